// Referral extraction while formatting: real documents through the office, rows kept in a real
// copy of the delivered database.

#include "FlatOdt.h"
#include "Places.h"
#include "ProjectTest.h"
#include "QlmDatabase.h"
#include "ReferralHook.h"
#include "ReferralReadBack.h"
#include "ReferralTable.h"
#include "windows.h"

#include <QFile>

namespace {

// The question text shown after an address that has no doctor. The tests prefix it with the
// address, its lines joined by newlines.
const QString kConfirm = QStringLiteral("\n\nThis Address does not have a doctor.  Would you like to add this address?");

// One flat-ODT paragraph. The text is HTML-escaped so characters such as &, < and > stay valid
// inside the element.
QByteArray p(const QString &text) { return "<text:p>" + text.toHtmlEscaped().toUtf8() + "</text:p>"; }

} // namespace

TEST(ReferralTextTest, AddressesCleanedAndDatesWritten)
{
    // A note's tail: the reference line, a copy-to address on one line, and two addresses with no
    // empty line between them.
    const QString tail = QStringLiteral("Plan: rest.\rJRM/jd\r\rCc:\tDr. John Smith, MD, 1 Main St., Springfield, PA 12345\r\r"
                                        "Mercy Hospital\r2 Oak Ave.\rDover, DE. 19901\rDr. Ann Lee\r3 Elm St.\rDover, DE 19902-1234\r");
    // Three blocks are expected, even though the last two have no empty line between them.
    const QStringList blocks = ReferralHook::addresses(tail);
    ASSERT_EQ(blocks.size(), 3) << blocks.join("|").toStdString();
    // The one-line copy-to address loses "Cc:" and its tab and is split at its commas into lines.
    // "Dr. John Smith, MD" keeps its comma as one line.
    EXPECT_EQ(ReferralHook::cleanUpAddress(blocks[0]), "Dr. John Smith, MD\r1 Main St.\rSpringfield, PA 12345");
    EXPECT_EQ(ReferralHook::cleanUpAddress(blocks[1]), "Mercy Hospital\r2 Oak Ave.\rDover, DE. 19901");
    // The ZIP+4 extension "-1234" is dropped, leaving "19902".
    EXPECT_EQ(ReferralHook::cleanUpAddress(blocks[2]), "Dr. Ann Lee\r3 Elm St.\rDover, DE 19902");
    // Two lines keep their line break.
    EXPECT_EQ(ReferralHook::cleanUpAddress("Dr. Ann Lee\rSpringfield, PA 12345"), "Dr. Ann Lee\rSpringfield, PA 12345");

    // Two-digit years map 26 to 2026 and 99 to 1999, and a trailing carriage return is dropped.
    // Text that cannot be read, including an all-zero date, comes back unchanged.
    const struct
    {
        const char *in, *out;
    } dates[] = {{"03/12/26", "March 12, 2026"}, {"3/4/99", "March 4, 1999"}, {"12/31/2003\r", "December 31, 2003"},
                 {"00/00/00", "00/00/00"}, {"MISSING DATA", "MISSING DATA"}};
    for (const auto &d : dates)
        EXPECT_EQ(ReferralHook::longDate(d.in), d.out) << d.in;
}

class ReferralExtractionTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        QDir().mkpath(path("program"));
        // Copies the delivered database and the second support file into a private program folder.
        // Each copy is made owner read-write, so the tests can write to it whatever the source's
        // permissions were.
        for (const QString &name : {QlmDatabase::kFileName, QStringLiteral("QLM filecopy.AVI")}) {
            const QString copy = QDir(path("program")).filePath(name);
            ASSERT_TRUE(QFile::copy(Places::supportFile(name), copy)) << name.toStdString();
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        }
        Places::setProgramFolder(path("program"));
        registerWindows();
        // Access is switched on, along with the per-doctor setting whose key is the initials
        // followed by the setting name; the tests here expect rows stored for JRM.
        main->blnAccess = true;
        settings().save("Lakeside Family Practice", "JRMMaintainRefferalDatabase", "1");
    }
    // A note headed by a one-cell table with the patient's name, then its date line, its text,
    // the reference line and two copy-to addresses, the second without "Dr.".
    QString note(const QString &name, const QString &patient)
    {
        // The date line "03/12/26" becomes the stored entry date "March 12, 2026". The patient
        // cell supplies the last and first names.
        const QByteArray body = "<table:table table:name=\"T1\"><table:table-column/><table:table-row><table:table-cell>"
                                + p(patient) + "</table:table-cell></table:table-row></table:table>"
                                + p("03/12/26 - INITIAL EVALUATION") + p("The patient is doing well.") + p("JRM/jd") + p("")
                                + p("Cc:\tDr. John Smith, MD") + p("\t1 Main St.") + p("\tSpringfield, PA 12345") + p("")
                                + p("Mercy Hospital") + p("2 Oak Ave.") + p("Dover, DE 19901");
        return fromFlat(name, flatOdt(body));
    }
    // JRM's rows in the copied database, in the order rowsOfDoctor returns them.
    QList<ReferralTable::Row> stored() { return ReferralTable::rowsOfDoctor(QlmDatabase::path(), "JRM"); }
};

TEST_F(ReferralExtractionTest, FormattingTwiceStoresTheReferringDoctorsOnceAndAsksForAddressesWithoutADoctor)
{
    add({note("12-4 morgan.doc", "o'brien, mary")});
    form->cmdSelectAll->click();

    // Format: the hospital is declined.
    m_ui->expectMessage("Mercy Hospital\n2 Oak Ave.\nDover, DE 19901" + kConfirm, QMessageBox::No);
    // The queued No answers the question about the hospital, so only Dr. Smith's row is stored by
    // this pass.
    form->cmdFormat->click();
    EXPECT_EQ(m_ui->last().title, "Caution! Confirm if you want to add data to database?");
    EXPECT_EQ(row(0)[frmQLMProjectForm::ColFormated], "Formated");
    QList<ReferralTable::Row> rows = stored();
    ASSERT_EQ(rows.size(), 1);
    // Proper case without the name-prefix questions: the apostrophe is stored as ":".
    EXPECT_EQ(rows[0].lastName, "O:brien");
    EXPECT_EQ(rows[0].firstName, "Mary");
    // Title and salutation name come from the first line of the address: "Dr." and "Dr. " plus the
    // last name.
    EXPECT_EQ(rows[0].drLastName, "Dr. Smith");
    EXPECT_EQ(rows[0].drTitle, "Dr.");
    EXPECT_EQ(rows[0].drAddress, "Dr. John Smith, MD\r1 Main St.\rSpringfield, PA 12345");
    EXPECT_EQ(rows[0].dateEntered, "March 12, 2026");
    EXPECT_EQ(rows[0].doctorInt, "JRM");

    // Create/Append Referral Database on the same note: Dr. Smith is not stored again, the
    // hospital is kept when confirmed, and the file is marked "Done".
    main->addChild(form);
    m_ui->expectMessage("Mercy Hospital\n2 Oak Ave.\nDover, DE 19901" + kConfirm, QMessageBox::Yes);
    main->action("mnuCreateAppendReferralDatabase")->trigger();
    // After the action, the create flag is off again and the file's state changes from "Formated"
    // to "Done".
    EXPECT_FALSE(form->blnCreateData);
    EXPECT_EQ(row(0)[frmQLMProjectForm::ColFormated], "Done");
    rows = stored();
    ASSERT_EQ(rows.size(), 2);
    // An address without "Dr." gets its first word as title and "Dr. " plus the last word of its
    // first line as name.
    EXPECT_EQ(rows[1].drLastName, "Dr. Hospital");
    EXPECT_EQ(rows[1].drTitle, "Mercy");

    // Once more: nothing is asked and nothing added.
    main->action("mnuCreateAppendReferralDatabase")->trigger();
    EXPECT_EQ(stored().size(), 2);
}

TEST_F(ReferralExtractionTest, ALetterStoresItsAddressAsAddressOnly)
{
    add({sample("12-3 morgan letter.doc")});
    form->cmdSelectAll->click();
    // Set by hand before formatting, as this test goes through the format button only.
    form->blnCreateData = true;
    m_ui->expectMessage("Angela Ross, M.D.\n15 Center Street\nSpringfield, IL 62703" + kConfirm, QMessageBox::Yes);
    form->cmdFormat->click();
    const QList<ReferralTable::Row> rows = stored();
    ASSERT_EQ(rows.size(), 1);
    // A letter has no patient, so its row gets placeholder names and a fixed entry date instead of
    // the note's date.
    EXPECT_EQ(rows[0].lastName, "AddressOnly");
    EXPECT_EQ(rows[0].firstName, "AddressOnly");
    EXPECT_EQ(rows[0].dateEntered, "01/01/2000");
    EXPECT_EQ(rows[0].drAddress, "Angela Ross, M.D.\r15 Center Street\rSpringfield, IL 62703");
}

TEST_F(ReferralExtractionTest, KnownAddressesAreTypedAfterTheReferenceLine)
{
    // The reference line is followed by another note, and noteEnd is the offset of "Next", where
    // that note starts.
    const QString name = fromFlat("12-5 read back.doc", flatOdt(p("The patient is doing well.") + p("JRM/jd") + p("Next note.")));
    Document doc = word().open(name);
    const int noteEnd = doc.text().indexOf("Next");
    const QStringList addresses = {"Dr. John Smith, MD\r1 Main St.\rSpringfield, PA 12345", "Dr. Ann Lee\nDover, DE 19901"};
    // Inserts the addresses after the "/jd" line and before noteEnd. The first address gets "Cc:"
    // and a tab, and each later line only a tab. Input lines split on either carriage return or
    // newline, and blocks are separated by empty paragraphs.
    const int typed = ReferralReadBack::typeCopyTo(doc, noteEnd, "/jd", addresses);
    const QString block = "\r\rCc:\tDr. John Smith, MD\r\t1 Main St.\r\tSpringfield, PA 12345\r\r"
                          "\tDr. Ann Lee\r\tDover, DE 19901\r\r";
    // The return value is the number of characters inserted.
    EXPECT_EQ(typed, block.size());
    EXPECT_TRUE(doc.text().startsWith("The patient is doing well.\rJRM/jd" + block + "\rNext note."))
        << doc.text().toStdString();
    doc.close(false);
}

TEST_F(ReferralExtractionTest, ANoteWithoutAddressesGetsItsPatientsKnownReferringDoctors)
{
    add({note("12-4 morgan.doc", "o'brien, mary")});
    form->cmdSelectAll->click();
    m_ui->expectMessage("Mercy Hospital\n2 Oak Ave.\nDover, DE 19901" + kConfirm, QMessageBox::No);
    form->cmdFormat->click();
    ASSERT_EQ(stored().size(), 1);

    // A later note of the same patient names no one: with read-back on, Dr. Smith is typed in.
    settings().save("Lakeside Family Practice", "JRMExtractRefferalDatabase", "1");
    // The patient is written "O'Brien, Mary" here, unlike "o'brien, mary" in the first note, yet
    // the earlier row is still found.
    const QByteArray body = "<table:table table:name=\"T1\"><table:table-column/><table:table-row><table:table-cell>"
                            + p("O'Brien, Mary") + "</table:table-cell></table:table-row></table:table>"
                            + p("03/19/26 - FOLLOW UP") + p("Better.") + p("JRM/jd");
    add({fromFlat("12-5 morgan.doc", flatOdt(body))});
    // Only the second file is checked, so the first note is not formatted again.
    form->cmdUnselectAll->click();
    form->lstSourceProjectFiles->item(1)->setCheckState(Qt::Checked);
    form->cmdFormat->click();
    const QString text = word().document("12-5 morgan.doc").text();
    EXPECT_TRUE(text.contains("JRM/jd\r\rCc:\tDr. John Smith, MD\r\t1 Main St.\r\tSpringfield, PA 12345\r"))
        << text.toStdString();
    EXPECT_EQ(stored().size(), 1) << "what was read back is not stored again";
}
