/*
 * Checks the billing database through both backends, the file beside the program and a PostgreSQL
 * test cluster, by running each parameterized case once per Backend. BillingHistory appends report
 * subtotals into tblQLMDoctor and tblQLMTrans. DataBinding reads, filters, orders and edits one
 * table's records. QlmDatabase's check functions show messages when the file is missing. SetUp
 * must make the cluster the active shared database before any QlmConnection opens, and TearDown
 * clears it so later cases fall back to the file. SharedHistoryTest runs only on the server and
 * cuts the connection partway through an append to check that the append is undone whole or
 * completed once on retry.
 */
#include "BillingHistory.h"
#include "DataBinding.h"
#include "QlmDatabase.h"
#include "ReportRows.h"

#include "PgCluster.h"
#include "QlmTest.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The database's cases run on both homes: the file beside the program and the office's server.
class DatabaseTest : public QlmTest, public ::testing::WithParamInterface<Backend>
{
protected:
    // On the server backend, the cluster is required and its target becomes the active shared
    // database. Every QlmConnection and DataBinding opened afterwards then talks to PostgreSQL
    // rather than the file.
    void SetUp() override
    {
        QlmTest::SetUp();
        if (onServer()) {
            QLM_REQUIRE_PG_CLUSTER();
            SharedDatabase::setActive(PgCluster::instance().target());
        }
    }

    void TearDown() override
    {
        // Setting an empty target leaves no server active, so the next case, possibly on the file
        // backend, does not inherit this one's connection.
        SharedDatabase::setActive({});
        QlmTest::TearDown();
    }

    // GetParam is the Backend value from INSTANTIATE_TEST_SUITE_P, so every TEST_P runs once with
    // File and once with Server.
    bool onServer() const { return GetParam() == Backend::Server; }

    // A copy of the delivered file in the temporary folder, made the program folder; on the
    // server, its empty tables.
    void useCopyOfDeliveredDatabase()
    {
        if (onServer())
            return;
        // The copy is taken from QlmDatabase::path() before the program folder moves; reversing
        // the two steps would copy from the empty temporary folder. Owner read/write is set so the
        // copy can be changed whatever permissions the source had.
        ASSERT_TRUE(QFile::copy(QlmDatabase::path(), path(QlmDatabase::kFileName)));
        QFile::setPermissions(path(QlmDatabase::kFileName), QFile::ReadOwner | QFile::WriteOwner);
        // From here on QlmDatabase::path() points at the copy, so the delivered file is never
        // written to.
        Places::setProgramFolder(m_dir.path());
    }

    // Runs a query and returns its first column as strings. A failed exec is recorded as a test
    // failure and gives an empty list.
    QStringList column(QlmConnection &c, const QString &sql)
    {
        QStringList out;
        QSqlQuery q(c.database());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

// Builds a report row from a M/d/yyyy date. The last field is the yyyyMMdd index, so "6/5/2003"
// gives "20030605", and the line count fills two fields.
ReportRow doc(const QString &date, const QString &doctor, const QString &trans, const QString &file, int lines)
{
    const QDate d = QDate::fromString(date, "M/d/yyyy");
    return makeReportRow({date, doctor, trans, file, "Note", QString::number(lines), QString::number(lines),
                          d.toString("yyyyMMdd")});
}

INSTANTIATE_TEST_SUITE_P(Backends, DatabaseTest, ::testing::Values(Backend::File, Backend::Server), backendName);

} // namespace

TEST_P(DatabaseTest, DeliveredFileHoldsTheThreeTables)
{
    // The delivered file is checked at its real path, before any case has copied it.
    ASSERT_TRUE(QlmDatabase::exists()) << QlmDatabase::path().toStdString();
    QlmConnection c;
    ASSERT_TRUE(c.open()) << c.errorString().toStdString();
    const struct
    {
        const char *table;
        QStringList fields;
    } tables[] = {
        {"tblQLMDoctor", {"fldPractice", "fldBillingDate", "fldDoctor", "fldTotalLines", "fldDateIndex"}},
        {"tblQLMTrans", {"fldPractice", "fldBillingDate", "fldTrans", "fldDoctor", "fldTransLines", "fldDateIndex"}},
        {"tblQLMDatabase",
         {"fldPTLastName", "fldPTFirstName", "fldPTSuffix", "fldDrLastName", "fldDrAddress", "fldDrTitle",
          "fldDateEntered", "fldDoctorInt"}},
    };
    for (const auto &t : tables) {
        // The server keeps unquoted names in lower case.
        const QSqlRecord record = c.database().record(onServer() ? QString(t.table).toLower() : QString(t.table));
        for (const QString &field : t.fields)
            EXPECT_TRUE(record.contains(field)) << t.table << "." << field.toStdString();
        // Every table ships with no rows.
        EXPECT_EQ(column(*&c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.table)), QStringList{"0"});
    }
}

TEST_P(DatabaseTest, MissingFileMessagesAndNoFileCreated)
{
    if (onServer())
        GTEST_SKIP() << "a shared database is no file beside the program";
    // The program folder becomes the empty temporary folder, so the database file is missing
    // there.
    Places::setProgramFolder(m_dir.path());
    const QString folder = m_dir.path();
    const QString head = "The QLM Database is not in the same directory as the QLM program.\n\n"
                         "Please put the file in the proper location and try again.";
    // Each check shows its own wording. checkBilling adds the sentence about access, and
    // checkCreateReferral ends with two blank lines.
    m_ui->expectMessage(head + "  You will not have access to the database.\n\nThe proper directory is: " + folder);
    EXPECT_FALSE(QlmDatabase::checkBilling());
    m_ui->expectMessage(head + "\n\nThe proper directory is: " + folder);
    EXPECT_FALSE(QlmDatabase::checkReports());
    m_ui->expectMessage(head + "\n\nThe proper directory is: " + folder + "\n\n");
    EXPECT_FALSE(QlmDatabase::checkCreateReferral());

    const QString question = head +
                             "\n\nNo database functions will be able to be performed until you correct the problem."
                             "\n\nThe proper directory is: " + folder + "\n\nWould you like to continue to format anyway?";
    // Answers are consumed in order: the first question gets No, so checkFormatting returns false;
    // the second gets Yes, so it returns true.
    m_ui->expectMessage(question, QMessageBox::No).expectMessage(question, QMessageBox::Yes);
    EXPECT_FALSE(QlmDatabase::checkFormatting());
    EXPECT_TRUE(QlmDatabase::checkFormatting());
    // The last message is the formatting question, with Yes and No buttons, No as the default and
    // a warning icon.
    const auto &asked = m_ui->last();
    EXPECT_EQ(asked.title, "Database not found!");
    EXPECT_EQ(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(asked.defaultButton, QMessageBox::No);
    EXPECT_EQ(asked.icon, QMessageBox::Warning);

    // Opening a connection with the file absent must fail without creating an empty file.
    QlmConnection c;
    EXPECT_FALSE(c.open());
    EXPECT_FALSE(QFile::exists(path(QlmDatabase::kFileName)));
}

TEST_P(DatabaseTest, AppendsOneRowPerSubtotalWithValuesCut)
{
    useCopyOfDeliveredDatabase();
    // 40 characters; the stored value is cut to 30.
    const QString longTrans = "ab-" + QString(37, 'x'); // 40 characters
    ReportRows rows{doc("6/5/2003", "ABC", "jd-Jane", "a.doc", 10), doc("6/5/2003", "ABC", longTrans, "b.doc", 5),
                    doc("6/6/2003", "ABC", "jd-Jane", "c.doc", 7), doc("6/6/2003", "ABC", longTrans, "d.doc", 3)};
    // Rows are sorted before processSubTotals, so each date's subtotal gathers all of that date's
    // rows.
    sortReportRows(rows);
    const ReportRows report = processSubTotals(rows);

    QlmConnection c;
    ASSERT_TRUE(c.open()) << c.errorString().toStdString();
    BillingHistory history(c.database());
    // The practice is cut to 30 characters, giving "A Practice Name Longer Than Th".
    ASSERT_TRUE(history.append("A Practice Name Longer Than Thirty Characters", report)) << history.errorString().toStdString();
    // There is one doctor row per date (15 = 10 + 5 on 6/5, 10 = 7 + 3 on 6/6) and one
    // transcriptionist row per transcriptionist per date, giving 2 and 4.
    EXPECT_EQ(history.doctorRowsAdded(), 2);
    EXPECT_EQ(history.transRowsAdded(), 4);

    EXPECT_EQ(column(c, "SELECT fldPractice || '|' || fldBillingDate || '|' || fldDoctor || '|' || fldTotalLines || "
                        "'|' || fldDateIndex FROM tblQLMDoctor ORDER BY ID"),
              QStringList({"A Practice Name Longer Than Th|6/5/2003|ABC|15|20030605",
                           "A Practice Name Longer Than Th|6/6/2003|ABC|10|20030606"}));
    const QString cut = longTrans.left(30);
    // Within each date the cut "ab-…" name comes before jd-Jane, which is the sorted order the
    // rows were appended in.
    EXPECT_EQ(column(c, "SELECT fldBillingDate || '|' || fldTrans || '|' || fldDoctor || '|' || fldTransLines || '|' || "
                        "fldDateIndex FROM tblQLMTrans ORDER BY ID"),
              QStringList({"6/5/2003|" + cut + "|ABC|5|20030605", "6/5/2003|jd-Jane|ABC|10|20030605",
                           "6/6/2003|" + cut + "|ABC|3|20030606", "6/6/2003|jd-Jane|ABC|7|20030606"}));

    // Billing the same dates again appends beside the old rows.
    ASSERT_TRUE(history.append("P", report));
    EXPECT_EQ(column(c, "SELECT COUNT(*) FROM tblQLMTrans"), QStringList{"8"});
}

TEST_P(DatabaseTest, ValuesAreBoundNotPastedIntoSql)
{
    useCopyOfDeliveredDatabase();
    QlmConnection c;
    ASSERT_TRUE(c.open());
    // Quotes and SQL in the practice are stored literally, cut to 30. The later SELECT on
    // tblQLMDoctor succeeding shows the table was not dropped.
    const QString practice = "O'Brien'); DROP TABLE tblQLMDoctor; --";
    ReportRows report = processSubTotals({doc("6/5/2003", "AB'", "o'-Neil", "a.doc", 1)});
    BillingHistory history(c.database());
    ASSERT_TRUE(history.append(practice, report)) << history.errorString().toStdString();
    EXPECT_EQ(column(c, "SELECT fldPractice FROM tblQLMDoctor"), QStringList{practice.left(30)});
    EXPECT_EQ(column(c, "SELECT fldTrans FROM tblQLMTrans"), QStringList{"o'-Neil"});
}

TEST_P(DatabaseTest, FailedAppendStoresNothing)
{
    useCopyOfDeliveredDatabase();
    QlmConnection c;
    ASSERT_TRUE(c.open());
    // With tblQLMTrans gone, the transcriptionist inserts fail. The doctor count of 0 shows the
    // doctor rows are not kept either.
    QSqlQuery(c.database()).exec("DROP TABLE tblQLMTrans");
    BillingHistory history(c.database());
    EXPECT_FALSE(history.append("P", processSubTotals({doc("6/5/2003", "AB", "jd-Jane", "a.doc", 1)})));
    EXPECT_TRUE(history.errorString().contains("tblQLMTrans", Qt::CaseInsensitive));
    EXPECT_EQ(column(c, "SELECT COUNT(*) FROM tblQLMDoctor"), QStringList{"0"});
}

TEST_P(DatabaseTest, BindingReadsSearchesAndChangesRecords)
{
    useCopyOfDeliveredDatabase();
    // The binding is named by table but reads only after setDatabaseName and refresh. The copied
    // table is empty, so it starts at eof with no records.
    DataBinding data("tblQLMDatabase");
    data.setDatabaseName(QlmDatabase::path());
    ASSERT_TRUE(data.refresh()) << data.errorString().toStdString();
    EXPECT_TRUE(data.eof());
    EXPECT_EQ(data.recordCount(), 0);

    const struct
    {
        const char *last, *doctor, *drName;
    } rows[] = {{"O'Brien", "AB", "Dr. Smith"}, {"Jones", "AB", "Dr. Lee"}, {"O'Brien", "AB", "Dr. Lee"}, {"O'Brien", "CD", "Dr. Kay"}};
    for (const auto &r : rows) {
        // Each addNew, setValue and update cycle inserts one record, and after update the new
        // record is current.
        data.addNew();
        data.setValue("fldPTLastName", r.last);
        data.setValue("fldDoctorInt", r.doctor);
        data.setValue("fldDrLastName", r.drName);
        ASSERT_TRUE(data.update()) << data.errorString().toStdString();
    }
    EXPECT_EQ(data.recordCount(), 4);
    EXPECT_EQ(data.text("fldDrLastName"), "Dr. Kay"); // the new record is current

    // A selection by bound values, ignoring case as the windows' searches do.
    data.setRecordSource("tblQLMDatabase", {{"fldPTLastName", "o'brien"}, {"fldDoctorInt", "ab"}});
    ASSERT_TRUE(data.refresh()) << data.errorString().toStdString();
    ASSERT_EQ(data.recordCount(), 2);
    EXPECT_EQ(data.absolutePosition(), 0);
    EXPECT_EQ(data.text("fldDrLastName"), "Dr. Smith");
    // findFirst lands on Dr. Lee at position 1. findNext finds no later Dr. Lee and sets noMatch.
    // findPrevious reaches Dr. Smith at position 0 and clears noMatch.
    EXPECT_TRUE(data.findFirst({{"fldDrLastName", "dr. lee"}}));
    EXPECT_EQ(data.absolutePosition(), 1);
    EXPECT_FALSE(data.findNext({{"fldDrLastName", "Dr. Lee"}}));
    EXPECT_TRUE(data.noMatch());
    EXPECT_TRUE(data.findPrevious({{"fldDrLastName", "Dr. Smith"}}));
    EXPECT_FALSE(data.noMatch());
    // Two moves from position 0 in a two-record set go past the last record.
    data.moveNext();
    data.moveNext();
    EXPECT_TRUE(data.eof());

    // Change the first record, delete the second; a fresh read sees both.
    data.moveFirst();
    data.setValue("fldDrAddress", "Dr. Smith\n1 Main St");
    ASSERT_TRUE(data.update());
    // The last record, O'Brien with Dr. Lee, is deleted. The new record added next is dropped by
    // cancelUpdate, so a full read holds 4 - 1 = 3 records with the first one's new address.
    data.moveLast();
    ASSERT_TRUE(data.deleteCurrent());
    data.addNew();
    data.setValue("fldPTLastName", "x");
    data.cancelUpdate();
    data.setRecordSource("tblQLMDatabase");
    ASSERT_TRUE(data.refresh());
    EXPECT_EQ(data.recordCount(), 3);
    EXPECT_EQ(data.text("fldDrAddress"), "Dr. Smith\n1 Main St");
}

TEST_P(DatabaseTest, BindingRefusesWhatItCannotDo)
{
    useCopyOfDeliveredDatabase();
    // Without a database name, refresh fails.
    DataBinding unnamed("tblQLMDatabase");
    EXPECT_FALSE(unnamed.refresh());

    DataBinding data;
    data.setDatabaseName(QlmDatabase::path());
    // A record source must be a bare table name, a filter key must be a plain field name, and an
    // unknown table is reported by name.
    data.setRecordSource("tblQLMDatabase; DROP TABLE tblQLMTrans");
    EXPECT_FALSE(data.refresh());
    data.setRecordSource("tblQLMDatabase", {{"fldPTLastName = 'x' OR 1", "y"}});
    EXPECT_FALSE(data.refresh());
    data.setRecordSource("tblQLMNothing");
    EXPECT_FALSE(data.refresh());
    EXPECT_TRUE(data.errorString().contains("tblQLMNothing", Qt::CaseInsensitive));

    data.setRecordSource("tblQLMTrans");
    ASSERT_TRUE(data.refresh());
    // tblQLMTrans is empty here, so there is no current record to delete.
    EXPECT_FALSE(data.deleteCurrent());
    data.addNew();
    data.setValue("ID", 7);
    // An insert that sets the ID field is refused.
    EXPECT_FALSE(data.update());
}

TEST_P(DatabaseTest, ChangesGoToTheTableTheRecordsCameFrom)
{
    useCopyOfDeliveredDatabase();
    QlmConnection c;
    ASSERT_TRUE(c.open());
    // One row in each table, so a change that went to the wrong table would show in the counts
    // below.
    QSqlQuery(c.database()).exec("INSERT INTO tblQLMDoctor (fldDoctor) VALUES ('AB')");
    QSqlQuery(c.database()).exec("INSERT INTO tblQLMTrans (fldDoctor) VALUES ('CD')");

    // A new record source takes effect at the next refresh: until then the record set, and
    // every change made through it, stays with the table it was read from.
    DataBinding data("tblQLMDoctor");
    data.setDatabaseName(QlmDatabase::path());
    ASSERT_TRUE(data.refresh());
    // The record set still belongs to tblQLMDoctor. The update turns AB into XY there, NEW is
    // added there, and moveFirst then delete removes XY, leaving only NEW.
    data.setRecordSource("tblQLMTrans");
    data.setValue("fldDoctor", "XY");
    ASSERT_TRUE(data.update()) << data.errorString().toStdString();
    data.addNew();
    data.setValue("fldDoctor", "NEW");
    ASSERT_TRUE(data.update()) << data.errorString().toStdString();
    data.moveFirst();
    ASSERT_TRUE(data.deleteCurrent());
    EXPECT_EQ(column(c, "SELECT fldDoctor FROM tblQLMDoctor ORDER BY ID"), QStringList{"NEW"});
    EXPECT_EQ(column(c, "SELECT fldDoctor FROM tblQLMTrans"), QStringList{"CD"});

    // Pointed at another file, it has no records until it reads them there.
    data.setDatabaseName(QlmDatabase::path());
    EXPECT_TRUE(data.eof());
    data.addNew();
    EXPECT_FALSE(data.update());

    // A name that is no table never reaches the SQL text, refreshed or not.
    DataBinding fresh;
    fresh.setDatabaseName(QlmDatabase::path());
    // This binding was never refreshed, and "tblQLMTrans --" is no table, so the insert is refused
    // and tblQLMTrans keeps its single row.
    fresh.setRecordSource("tblQLMTrans --");
    fresh.addNew();
    fresh.setValue("fldDoctor", "ZZ");
    EXPECT_FALSE(fresh.update());
    EXPECT_EQ(column(c, "SELECT COUNT(*) FROM tblQLMTrans"), QStringList{"1"});
}

TEST_P(DatabaseTest, BindingOrdersRecordsAndReportsARecordDeletedMeanwhile)
{
    useCopyOfDeliveredDatabase();
    DataBinding data("tblQLMDatabase");
    data.setDatabaseName(QlmDatabase::path());
    ASSERT_TRUE(data.refresh());
    for (const char *last : {"smith", "Adams", "Brown", "adams"}) {
        data.addNew();
        data.setValue("fldPTLastName", last);
        ASSERT_TRUE(data.update());
    }
    // Ordered without regard to case; equal names keep the order they were stored in.
    data.setRecordSource("tblQLMDatabase", {}, {"fldPTLastName"});
    ASSERT_TRUE(data.refresh());
    QStringList order;
    for (; !data.eof(); data.moveNext())
        order << data.text("fldPTLastName");
    EXPECT_EQ(order, (QStringList{"Adams", "adams", "Brown", "smith"}));
    // An order field carrying SQL is refused like a bad source.
    data.setRecordSource("tblQLMDatabase", {}, {"fldPTLastName; DROP TABLE tblQLMDatabase"});
    EXPECT_FALSE(data.refresh());

    // Another binding deletes the first two records after this one read them.
    data.setRecordSource("tblQLMDatabase");
    ASSERT_TRUE(data.refresh());
    DataBinding other("tblQLMDatabase");
    other.setDatabaseName(QlmDatabase::path());
    ASSERT_TRUE(other.refresh());
    // The other binding removes the first two records in table order, the ones this binding
    // currently points at.
    ASSERT_TRUE(other.deleteCurrent());
    ASSERT_TRUE(other.deleteCurrent());
    data.setValue("fldPTFirstName", "Ann");
    // The update touches no row because its record is gone, and that is reported as failure.
    EXPECT_FALSE(data.update()) << "a change that reached no record is not a success";
    data.moveNext();
    EXPECT_FALSE(data.deleteCurrent());
    EXPECT_EQ(data.recordCount(), 3);

    // A group of changes is kept whole on commit and dropped whole on rollback.
    const auto countRows = [] {
        DataBinding fresh("tblQLMDatabase");
        fresh.setDatabaseName(QlmDatabase::path());
        fresh.refresh();
        return fresh.recordCount();
    };
    // The table starts this loop with 2 rows (4 less the 2 deleted). The rollback pass adds 2 and
    // drops them, leaving 2; the commit pass keeps them, giving 4.
    for (const bool keep : {false, true}) {
        ASSERT_TRUE(data.beginChanges());
        for (int i = 0; i < 2; ++i) {
            data.addNew();
            data.setValue("fldPTLastName", "grouped");
            ASSERT_TRUE(data.update());
        }
        if (keep)
            ASSERT_TRUE(data.commitChanges()) << data.errorString().toStdString();
        else
            data.rollbackChanges();
        EXPECT_EQ(countRows(), keep ? 4 : 2);
    }
}

namespace {

// What the shared database does when its connection goes in the middle of a billing history
// append: the whole append is undone by the server, the user is told and may try again.
class SharedHistoryTest : public QlmTest
{
protected:
    // Unlike DatabaseTest this fixture has no backend parameter, so it always needs the cluster
    // and the server as active database.
    void SetUp() override
    {
        QlmTest::SetUp();
        QLM_REQUIRE_PG_CLUSTER();
        SharedDatabase::setActive(PgCluster::instance().target());
    }
    void TearDown() override
    {
        SharedDatabase::setActive({});
        QlmTest::TearDown();
    }

    // Two dates, one doctor, two transcriptionists: 2 doctor and 4 transcriptionist rows.
    static ReportRows report()
    {
        ReportRows rows{doc("6/5/2003", "ABC", "jd-Jane", "a.doc", 10), doc("6/5/2003", "ABC", "mk-Mike", "b.doc", 5),
                        doc("6/6/2003", "ABC", "jd-Jane", "c.doc", 7), doc("6/6/2003", "ABC", "mk-Mike", "d.doc", 3)};
        sortReportRows(rows);
        return processSubTotals(rows);
    }

    // Counts through a connection of its own and returns "doctor+trans", such as "2+4". When the
    // connection or query fails it returns the error text, so the mismatch shows why.
    static QString counts()
    {
        QlmConnection c;
        if (!c.open())
            return c.errorString();
        QSqlQuery q(c.database());
        q.exec("SELECT (SELECT COUNT(*) FROM tblQLMDoctor) || '+' || (SELECT COUNT(*) FROM tblQLMTrans)");
        return q.next() ? q.value(0).toString() : q.lastError().text();
    }

    // Stops the case if the setup SQL fails, with the server's error in the message.
    static void exec(QlmConnection &c, const QString &sql)
    {
        QSqlQuery q(c.database());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
};

// Only this prefix of the lost-connection message is matched.
const QString kLost = "The connection to the shared office database was lost";

} // namespace

TEST_F(SharedHistoryTest, ServerStoppedMidAppendLeavesNoRows)
{
    QlmConnection c;
    ASSERT_TRUE(c.open()) << c.errorString().toStdString();
    // Each transcriptionist row takes a while, so the server stops with part of the rows written.
    exec(c, "CREATE OR REPLACE FUNCTION slow_row() RETURNS trigger AS $$ BEGIN PERFORM pg_sleep(0.5); RETURN NEW; END $$ "
            "LANGUAGE plpgsql");
    exec(c, "CREATE TRIGGER slow_row BEFORE INSERT ON tblQLMTrans FOR EACH ROW EXECUTE FUNCTION slow_row()");
    PgCluster::instance().stopLater(1.2);
    // The user cancels, so the append gives up and returns false.
    m_ui->expectMessageContaining(kLost, QMessageBox::Cancel);
    BillingHistory history(c.database());
    EXPECT_FALSE(history.append("P", report()));
    EXPECT_EQ(m_ui->last().title, "Connection Lost");
    EXPECT_EQ(m_ui->last().buttons, QMessageBox::Retry | QMessageBox::Cancel);

    // After the server stops and starts again, "0+0" shows it undid the doctor rows and the
    // transcriptionist rows already written.
    ASSERT_TRUE(PgCluster::instance().waitStopped()) << PgCluster::instance().error().toStdString();
    ASSERT_TRUE(PgCluster::instance().start()) << PgCluster::instance().error().toStdString();
    EXPECT_EQ(counts(), "0+0");
}

TEST_F(SharedHistoryTest, ARetryAfterALostConnectionAppendsEveryRowOnce)
{
    QlmConnection c;
    ASSERT_TRUE(c.open()) << c.errorString().toStdString();
    // The connection drops at the second transcriptionist row of the first attempt only.
    exec(c, "CREATE SEQUENCE IF NOT EXISTS cut_rows");
    exec(c, "CREATE OR REPLACE FUNCTION cut_row() RETURNS trigger AS $$ BEGIN IF nextval('cut_rows') = 2 THEN "
            "PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
    exec(c, "CREATE TRIGGER cut_row BEFORE INSERT ON tblQLMTrans FOR EACH ROW EXECUTE FUNCTION cut_row()");
    m_ui->expectMessageContaining(kLost, QMessageBox::Retry);
    BillingHistory history(c.database());
    ASSERT_TRUE(history.append("P", report())) << history.errorString().toStdString();
    // After the Retry answer the rows appear exactly once, 2 and 4, with nothing left over from
    // the cut first attempt.
    EXPECT_EQ(counts(), "2+4");
    // Dropping the sequence lets a later run start counting from 1 again.
    exec(c, "DROP SEQUENCE cut_rows");
}
