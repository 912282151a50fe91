/*
 * Tests ReferralTable against the database at QlmDatabase::path(). They cover storing rows,
 * finding them again, listing a doctor's rows, choosing referral doctors from the fixture's
 * practice store, and reading a patient's known referrals back. Apostrophes in names are stored as
 * colons. Names compare without regard to case but literally, so pattern characters and quotes
 * neither match other rows nor change a statement. store and storeExtracted write rows; contains,
 * rowsOfDoctor and knownReferrals read them.
 */
#include "ReferralTest.h"

#include <QSqlQuery>

using namespace ReferralTable;

namespace {

class ReferralTableTest : public ReferralTest
{
protected:
    // The last names as they lie in the file.
    QStringList storedLastNames()
    {
        // Reads the column with plain SQL, so the stored form, colons included, is seen as it
        // lies. Rows are ordered by ID.
        QlmConnection c;
        EXPECT_TRUE(c.open());
        QSqlQuery q(c.database());
        EXPECT_TRUE(q.exec("SELECT fldPTLastName FROM tblQLMDatabase ORDER BY ID"));
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    bool found(const Row &r)
    {
        // A fresh binding on each call, pointed at the same database file as the one written.
        DataBinding b;
        b.setDatabaseName(QlmDatabase::path());
        return contains(b, r);
    }
};

} // namespace

TEST_F(ReferralTableTest, ApostropheIsStoredAsColonAndFoundAgain)
{
    store({row("ABC", "O'Brien", "Mary Ann", "Dr. John Smith\r1 Main St.\rCity, ST 12345", "Dr. Smith")});
    // A row an earlier installation stored, with the colon already in place.
    QlmConnection c;
    ASSERT_TRUE(c.open());
    QSqlQuery q(c.database());
    // Inserted directly in the colon form. The found() calls below must match it when given
    // apostrophes.
    ASSERT_TRUE(q.exec("INSERT INTO tblQLMDatabase (fldPTLastName, fldPTFirstName, fldDrLastName, fldDoctorInt) "
                       "VALUES ('D:Angelo', 'Rosa', 'Dr. O:Neil', 'ABC')"));

    EXPECT_EQ(storedLastNames(), (QStringList{"O:Brien", "D:Angelo"}));
    EXPECT_TRUE(found(row("ABC", "O'Brien", "Mary Ann", "", "Dr. Smith")));
    // The dictating doctor's initials, patient names and doctor name all compare without regard to
    // case.
    EXPECT_TRUE(found(row("abc", "o'brien", "MARY ANN", "", "dr. smith"))) << "names compare without regard to case";
    EXPECT_TRUE(found(row("ABC", "D'Angelo", "Rosa", "", "Dr. O'Neil")));
    EXPECT_FALSE(found(row("XYZ", "O'Brien", "Mary Ann", "", "Dr. Smith"))) << "another dictating doctor's patient";
    EXPECT_FALSE(found(row("ABC", "O'Brien", "Mary Ann", "", "Dr. Jones")));
}

TEST_F(ReferralTableTest, NamesWithPatternAndQuoteCharactersAreLiteral)
{
    store({row("ABC", "Smith", "Ann", "addr", "Dr. A"), row("ABC", "Smooth", "Ann", "addr", "Dr. A")});
    // Neither pattern characters nor quotes may match other rows or change the statement.
    const QStringList odd = {"Sm_th", "%", "Sm%", "Smi\"th", "Smi;th", "x'; DELETE FROM t; --"};
    for (const QString &name : odd)
        EXPECT_FALSE(found(row("ABC", name, "Ann", "", "Dr. A"))) << name.toStdString();
    for (const QString &name : odd)
        store({row("ABC", name, "Ann", "addr", "Dr. A")});
    for (const QString &name : odd)
        EXPECT_TRUE(found(row("ABC", name, "Ann", "", "Dr. A"))) << name.toStdString();
    // Every name is stored verbatim except the apostrophe, which becomes a colon.
    EXPECT_EQ(storedLastNames(), (QStringList{"Smith", "Smooth", "Sm_th", "%", "Sm%", "Smi\"th", "Smi;th",
                                              "x:; DELETE FROM t; --"}));
}

TEST_F(ReferralTableTest, ValuesAreTrimmedAndCutToTheWidthsKept)
{
    // Trimmed, then cut: last name 40 to 30, first name 35 to 30, suffix 12 to 10, doctor name 44
    // to 30, address 250 to 200, initials 4 to 3.
    Row r = row("abcd", "  " + QString(40, 'L') + " ", QString(35, 'F'), QString(250, 'a'), "Dr. " + QString(40, 'n'));
    r.suffix = QString(12, 's');
    const Row s = storedRow(r);
    EXPECT_EQ(s.lastName, QString(30, 'L'));
    EXPECT_EQ(s.firstName, QString(30, 'F'));
    EXPECT_EQ(s.suffix, QString(10, 's'));
    EXPECT_EQ(s.drLastName.size(), 30);
    EXPECT_EQ(s.drAddress.size(), 200);
    // The initials are cut but not upper-cased.
    EXPECT_EQ(s.doctorInt, "abc");
}

TEST_F(ReferralTableTest, TitleAndSalutationNameOfAnAddress)
{
    const struct
    {
        const char *address, *title, *lastName;
    } cases[] = {
        {"Dr. John Smith\r1 Main St.\rCity, ST 12345", "Dr.", "Dr. Smith"},
        {"Dr. John Smith, M.D.\r1 Main St.", "Dr.", "Dr. Smith"},
        {"Dr. John Smith Jr.\r1 Main St.", "Dr.", "Dr. Smith"},
        {"Dr. Paul Brown III, MD\n2 Oak Ave.", "Dr.", "Dr. Brown"},
        {"Dr. Ann Lee \r3 Elm", "Dr.", "Dr. Lee"},
        {"Mercy Hospital\rRecords", "Mercy", "Dr. Hospital"},
    };
    for (const auto &c : cases) {
        const DoctorName n = doctorNameOf(QString::fromUtf8(c.address));
        EXPECT_EQ(n.title, c.title) << c.address;
        EXPECT_EQ(n.lastName, c.lastName) << c.address;
    }
}

TEST_F(ReferralTableTest, ReferralDoctorsAreActiveDoctorsOfActivePracticesThatKeepTheTable)
{
    addPractice("Main");
    addDoctor("Main", "ABC");
    addDoctor("Main", "NRD", false);
    addDoctor("Main", "OFF", true, false);
    addPractice("Closed", false);
    addDoctor("Closed", "CLO");
    addPractice("Second");
    addDoctor("Second", "DEF");
    // The doctor added with false as third argument, the one with false as fourth, and the doctor
    // of the practice added with false are all left out. ABC and DEF follow the order they were
    // added.
    EXPECT_EQ(referralDoctors(*m_store), (QStringList{"ABC", "DEF"}));
}

TEST_F(ReferralTableTest, StoringANoteOrLetterTwiceAddsItsReferringDoctorsOnce)
{
    DataBinding b;
    b.setDatabaseName(QlmDatabase::path());
    const QString hospital = "Mercy Hospital\rRecords\rTown, ST 12345";
    const QString confirm = "Mercy Hospital\nRecords\nTown, ST 12345\n\n"
                            "This Address does not have a doctor.  Would you like to add this address?";
    const QList<Row> note = {
        row("", "O'Brien", "Mary", "Dr. John Smith, MD\r1 Main St.\rCity, ST 12345", "", ""),
        row("", "O'Brien", "Mary", "Dr. Ann Lee\r3 Elm", "", ""),
        row("", "O'Brien", "Mary", hospital, "", ""),
        row("", "O'Brien", "Mary", "", "", ""),                     // no address
        row("", "O'Brien", "Ma*", "Dr. Kay Unread\r1 Oak", "", ""),  // an unread name
        row("", "O'Brien", "Mary", "Dr. * Kay\r1 Oak", "", ""),      // an unread word in the address
    };
    m_ui->expectMessage(confirm, QMessageBox::No);
    // Smith and Lee are added. The hospital is asked about and declined, and the rows with no
    // address or with "*" are skipped. The return value counts added rows.
    EXPECT_EQ(storeExtracted(b, note, "ABC", false), 2);
    m_ui->expectMessage(confirm, QMessageBox::Yes);
    // Only the declined hospital is new, and this time it is confirmed.
    EXPECT_EQ(storeExtracted(b, note, "ABC", false), 1) << "the same note again adds only what was declined";
    EXPECT_EQ(storeExtracted(b, note, "ABC", false), 0);
    // Rows are kept per dictating doctor, so the same referral for XYZ is added.
    EXPECT_EQ(storeExtracted(b, note.mid(0, 1), "XYZ", false), 1) << "another dictating doctor's patient";

    const QList<Row> letter = {row("", "", "", "Dr. John Smith, MD\r1 Main St.\rCity, ST 12345", "", "")};
    // With the letter flag true, the address is stored under "AddressOnly" names. A second store
    // finds that row and adds nothing.
    EXPECT_EQ(storeExtracted(b, letter, "ABC", true), 1);
    EXPECT_EQ(storeExtracted(b, letter, "ABC", true), 0);

    const auto rows = ReferralTable::rowsOfDoctor(QlmDatabase::path(), "ABC");
    ASSERT_EQ(rows.size(), 4);
    // The "AddressOnly" row comes first in rowsOfDoctor's order even though it was stored last.
    // Index 3 is the hospital.
    const Row &addressOnly = rows.at(0);
    EXPECT_EQ(addressOnly.lastName, "AddressOnly");
    EXPECT_EQ(addressOnly.firstName, "AddressOnly");
    EXPECT_EQ(addressOnly.dateEntered, "01/01/2000");
    EXPECT_EQ(addressOnly.drLastName, "Dr. Smith");
    EXPECT_EQ(rows.at(1).lastName, "O:Brien");
    EXPECT_EQ(rows.at(1).drTitle, "Dr.");
    EXPECT_EQ(rows.at(1).dateEntered, "March 4, 2026");
    EXPECT_EQ(rows.at(3).drAddress, hospital);
    EXPECT_EQ(rows.at(3).drTitle, "Mercy");
}

TEST_F(ReferralTableTest, KnownReferralsOfAPatientAreReadBackInStoredOrder)
{
    DataBinding b;
    b.setDatabaseName(QlmDatabase::path());
    const QList<Row> note = {
        row("", "O'Brien", "Mary", "Dr. John Smith, MD\r1 Main St.\rCity, ST 12345", "", ""),
        row("", "O'Brien", "Mary", "Dr. Ann Lee\r3 Elm\rTown, ST 54321", "", ""),
        row("", "O'Brien", "Maria", "Dr. Kay Other\r1 Oak\rTown, ST 54321", "", ""),
    };
    ASSERT_EQ(storeExtracted(b, note, "ABC", false), 3);
    ASSERT_EQ(storeExtracted(b, note.mid(0, 1), "XYZ", false), 1);

    // Matches the patient's last and first name and the dictating doctor; "Maria" is another
    // patient. Rows come back in stored order.
    const QList<Row> known = knownReferrals("O'Brien", "Mary", "ABC");
    ASSERT_EQ(known.size(), 2);
    EXPECT_EQ(known.at(0).drAddress, "Dr. John Smith, MD\r1 Main St.\rCity, ST 12345");
    EXPECT_EQ(known.at(1).drLastName, "Dr. Lee");
    EXPECT_EQ(knownReferrals("O'Brien", "Mary", "XYZ").size(), 1);
    // A first name holding "*" returns no rows.
    EXPECT_TRUE(knownReferrals("O'Brien", "Ma*", "ABC").isEmpty()) << "an unread name reads nothing back";
    EXPECT_TRUE(knownReferrals("O_Brien", "Mary", "ABC").isEmpty()) << "names are compared literally";
}
