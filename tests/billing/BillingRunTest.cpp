/*
 * Tests billing from the pure counting rules up to whole runs on real documents. The first group
 * calls BillingCount directly on numbers, names and dates. The BillingRunTest fixture gives each
 * test a private program folder with a writable database copy, practice settings, and a main form
 * that owns a billing form. Each run test writes documents through one shared office instance,
 * adds projects the way a user would, and clicks Process. Every message or dialog the run will
 * show is queued on m_ui before the click. The test then checks the report rows, the history
 * tables, the files left on disk and the documents still open.
 */
#include "BillingCount.h"
#include "BillingRun.h"
#include "BillingTransaction.h"
#include "PracticeLock.h"
#include "frmQLMBillingForm.h"
#include "frmQLMBillingReport.h"

#include "Messages.h"
#include "ProgressWindow.h"
#include "QlmDatabase.h"
#include "QlmTest.h"
#include "QueryRows.h"
#include "SampleOffice.h"
#include "Values.h"
#include "WordApp.h"
#include "frmQLMAssignTempInfo.h"
#include "frmQLMMainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QThread>

#include <csignal>

namespace {

// ---- counting rules without a document ----

TEST(BillingCountRules, CharactersDividedRoundHalvesToEven)
{
    // Each case gives characters, characters per line and the expected whole lines, with halves
    // rounding to the even neighbour. For example 117 / 65 = 1.8 gives 2, 1300 / 65 gives exactly
    // 20, and zero characters give zero lines rather than an error.
    const struct
    {
        qint64 characters;
        double perLine;
        qint64 lines;
    } cases[] = {
        {1300, 65, 20}, // exact
        {130, 52, 2},   // 2.5 goes down to the even 2
        {182, 52, 4},   // 3.5 goes up to the even 4
        {117, 65, 2},   // 1.8
        {0, 65, 0},
    };
    // The streamed operands label a failing case with its own division, so one bad row is easy to
    // find among the five.
    for (const auto &c : cases)
        EXPECT_EQ(BillingCount::characterLines(c.characters, c.perLine), c.lines) << c.characters << "/" << c.perLine;
}

// A rush marker multiplies a document's total only when it follows the date prefix inside the
// name.
TEST(BillingCountRules, RushMultiplierOnlyInsideTheName)
{
    // The cases show that matching ignores case ("RUSH X2" gives 2) and reads more than one digit
    // ("x10" gives 10). A name gives 1 when it has no count, when its count is x1, or when the
    // marker opens the name.
    const struct
    {
        const char *name;
        int times;
    } cases[] = {
        {"6-5 smith rush x3.doc", 3}, {"6-5 Smith RUSH X2.doc", 2}, {"6-5 smith rush x10.doc", 10},
        {"rush x3 6-5 smith.doc", 1}, // the text must not start the name
        {"6-5 smith rush.doc", 1},    {"6-5 smith rush x1.doc", 1},
    };
    // The name is streamed on failure because several names differ only by letter case or
    // position.
    for (const auto &c : cases)
        EXPECT_EQ(BillingCount::rushMultiplier(c.name), c.times) << c.name;
}

// datePrefixes pads by putting a literal 0 in front, not by padding to a width of two, so December
// 15 gives "012-015" as well as "12-15". The prefix list always has four entries: each part is
// either padded or left plain.
TEST(BillingCountRules, PrefixesOfADateAndTheFilesTheyTake)
{
    // The order is padded month with padded day, padded month with plain day, plain month with
    // padded day, then plain month with plain day. The expected file lists below keep this order.
    EXPECT_EQ(BillingCount::datePrefixes(QDate(2003, 6, 5)), QStringList({"06-05", "06-5", "6-05", "6-5"}));
    EXPECT_EQ(BillingCount::datePrefixes(QDate(2003, 12, 15)), QStringList({"012-015", "012-15", "12-015", "12-15"}));

    // Which of these names each date bills, through any of its prefixes.
    const QStringList files = {"6-1 smith.doc", "6-15 smith.doc", "06-05 a.doc", "06-5 a.doc", "6-05 a.doc",
                               "6-5 a.doc",     "6-5 a.txt",      "6-50 a.doc",  "6-5.doc"};
    // The lambda collects matches prefix by prefix, so its result follows the prefix order first
    // and the file list order second.
    const auto billed = [&](const QDate &date) {
        QStringList out;
        for (const QString &prefix : BillingCount::datePrefixes(date))
            for (const QString &f : files)
                if (BillingCount::matchesPrefix(f, prefix))
                    out << f;
        return out;
    };
    // June 1 does not take "6-15 smith.doc". A prefix must therefore end where the name's date
    // ends, not just start the name.
    EXPECT_EQ(billed(QDate(2026, 6, 1)), QStringList({"6-1 smith.doc"}));
    EXPECT_EQ(billed(QDate(2026, 6, 15)), QStringList({"6-15 smith.doc"}));
    // The cases show that a prefix may be followed by a space or directly by the extension
    // ("6-5.doc"). "6-50 a.doc" is not the 5th, and "6-5 a.txt" is not taken at all.
    EXPECT_EQ(billed(QDate(2003, 6, 5)), QStringList({"06-05 a.doc", "06-5 a.doc", "6-05 a.doc", "6-5 a.doc", "6-5.doc"}));
}

// creationYear drops the time after the first space. With slashes it keeps the last
// slash-separated field. Without slashes it keeps the whole date part.
TEST(BillingCountRules, CreationYear)
{
    EXPECT_EQ(BillingCount::creationYear("6/5/2003 10:12:00 AM"), "2003");
    EXPECT_EQ(BillingCount::creationYear("2003-06-05 10:12"), "2003-06-05"); // no "/": the whole date text
}

// ---- runs on real documents ----

WordApp &word()
{
    // A function-local static starts one office on first use and keeps it for the rest of the test
    // program. Every test shares it, which is why TearDown closes whatever documents a test left
    // open.
    static WordApp app;
    return app;
}

// This is the practice whose folder gets documents in most tests. The other practice names are
// used only for projects with no files or with broken settings.
const QString kLakeside = QStringLiteral("Lakeside Family Practice");

class BillingRunTest : public QlmTest
{
protected:
    // The order matters: the database and animation file are copied and the program folder is set
    // before the main form exists, and the settings are written before the billing form is built,
    // so the forms see this test's files and practices.
    void SetUp() override
    {
        // The base SetUp runs first so that path() and settings() refer to this test's own
        // directory.
        QlmTest::SetUp();
        // A program folder of our own: the run writes history into its database copy.
        const QString program = path("program");
        QDir().mkpath(program);
        for (const QString &file : {QlmDatabase::kFileName, Messages::kAnimationFile}) {
            // ASSERT_TRUE stops SetUp on a failed copy, so no test runs against the shared support
            // database.
            ASSERT_TRUE(QFile::copy(Places::supportFile(file), QDir(program).filePath(file)));
            // QFile::copy carries over the source's permissions, so the copies are made
            // owner-writable here. Without that, the run could not record history in them.
            QFile::setPermissions(QDir(program).filePath(file), QFile::ReadOwner | QFile::WriteOwner);
        }
        Places::setProgramFolder(program);
        SampleOffice::writeSettings(settings(), path("practices"));
        main = std::make_unique<frmQLMMainForm>();
        form = new frmQLMBillingForm(word());
        // The billing form becomes a child of the main form, so destroying main also destroys the
        // form. The form is kept as a QPointer for that reason.
        main->addChild(form);
    }
    // Teardown runs in reverse: open documents are closed unsaved, report flags are cleared, then
    // the main form is destroyed, and only then is the base fixture torn down.
    void TearDown() override
    {
        // Closing without saving keeps the files as the test wrote them. Because the office is
        // shared, it also stops a later test from finding a document already open.
        for (Document &d : word().documents())
            d.close(false);
        // Reports are left dirty by a run: nobody is asked about them here.
        for (const auto &r : main->colBillingReport)
            if (auto *report = qobject_cast<frmQLMBillingReport *>(r.data()))
                report->boolDirty = false;
        // Destroying main deletes the billing form and its report windows. This must happen while
        // the test's program folder and settings still exist.
        main.reset();
        QlmTest::TearDown();
    }

    // The folder sits under the same "practices" path that SetUp passed to writeSettings, so it
    // matches where the practice settings point.
    QString folder(const QString &practice) const { return path("practices/" + practice); }

    // A sample document written under another name into a practice's folder.
    void put(const QString &practice, const QString &name, const QString &sampleName)
    {
        // The sample's content is written under a name the test chooses. The date prefix and rush
        // marker then come from the test, not from the sample's own name.
        const auto &d = SampleOffice::document(sampleName);
        SampleOffice::writeDocument(word(), QDir(folder(practice)).filePath(name), d.paragraphs, d.properties);
    }
    // This overload writes the given paragraphs and document properties directly. The tests use it
    // where exact line counts or a Comments property matter.
    void put(const QString &practice, const QString &name, const QStringList &paragraphs,
             const QList<QPair<DocProperty, QString>> &properties = {})
    {
        SampleOffice::writeDocument(word(), QDir(folder(practice)).filePath(name), paragraphs, properties);
    }

    // These three steps mirror the user: pick a practice, pick dates, click Add. A refusal from
    // Add (no practice, too long a range) comes through m_ui like any other message.
    void addProject(const QString &practice, const QDate &first, const QDate &last)
    {
        form->cmbPractice->setCurrentText(practice);
        form->mnvBillingDates->setDateRange(first, last);
        form->cmdAddBillingProject->click();
    }

    // The report's rows: file name, doctor, typist, total, trans; subtotal rows as "Sub Total".
    static QStringList summary(const frmQLMBillingReport &report)
    {
        // Each report row is joined as seven '|'-separated cells. Document rows read
        // date|doctor|typist|file|type|total|trans. Subtotal rows start "Sub Total" in an earlier
        // cell and leave the trailing cells empty.
        QStringList out;
        for (const ReportRow &r : report.rows())
            out << QStringList({r[0], r[1], r[2], r[3], r[4], r[5], r[6]}).join('|');
        return out;
    }

    // The file names of the report's document rows, in report order.
    static QStringList billedFiles(const frmQLMBillingReport &report)
    {
        // Subtotal rows are skipped, so the result lists each billed document in report order. A
        // document billed twice would appear twice.
        QStringList files;
        for (const ReportRow &r : report.rows())
            if (!isSubtotalRow(r))
                files << r[ReportColumn::FileName];
        return files;
    }

    // Lines as the office lays them out, measured apart from the run.
    static int laidOutLines(const QString &file)
    {
        // The document is opened separately from any run and closed unsaved. The count is the
        // office's own layout, which is the figure actual-lines billing is expected to reproduce.
        Document d = word().open(file);
        const int lines = d.lineCount();
        d.close(false);
        return lines;
    }

    QStringList history(const QString &sql)
    {
        // A fresh connection reads what the run committed. EXPECT_TRUE rather than ASSERT lets the
        // function still return a value as a helper.
        QlmConnection c;
        EXPECT_TRUE(c.open());
        // queryRows gives one string per row with its fields joined by '|', which is the form the
        // history expectations are written in.
        return queryRows(c.database(), sql);
    }

    // The main form is owned here. The billing form is only watched, because the main form owns
    // it.
    std::unique_ptr<frmQLMMainForm> main;
    QPointer<frmQLMBillingForm> form;
};

TEST_F(BillingRunTest, RangeOverAMonthEndGivesAnOpenDirtyReportWithSubtotalsAndHistory)
{
    // Access is turned on for this run because the history tables are read at the end of the test.
    main->blnAccess = true;
    // The November file reuses December sample content. The range crosses a month end, so both
    // files bill with the same count, m.
    put(kLakeside, "11-30 morgan.doc", "12-1 morgan.doc");
    put(kLakeside, "12-1 morgan.doc", "12-1 morgan.doc");
    // Writing "012-01 Li.doc" tests the doubly padded prefix. The report shows the name
    // lower-cased as "012-01 li.doc".
    put(kLakeside, "012-01 Li.doc", "12-1 li.doc"); // comments: 2 lines added by formatting
    put(kLakeside, "12-10 li.doc", "12-1 li.doc");  // the 10th, not the 1st
    put(kLakeside, "12-3 morgan letter.doc", "12-3 morgan letter.doc");
    // Counts are measured before the run so that every report and history figure can be compared
    // with the office's own layout.
    const int morgan = laidOutLines(QDir(folder(kLakeside)).filePath("12-1 morgan.doc"));
    const int li = laidOutLines(QDir(folder(kLakeside)).filePath("012-01 Li.doc"));
    const int letter = laidOutLines(QDir(folder(kLakeside)).filePath("12-3 morgan letter.doc"));

    // The range covers four days. December 2 has no file and so gives no rows, and the file dated
    // the 10th lies outside the range.
    addProject(kLakeside, QDate(2026, 11, 30), QDate(2026, 12, 3));
    ASSERT_EQ(form->projectCount(), 1);
    form->cmdProcessBilling->click();

    // A billed project leaves the project list.
    EXPECT_EQ(form->projectCount(), 0);
    ASSERT_EQ(form->lastReports().size(), 1);
    const frmQLMBillingReport &report = *form->lastReports().first();
    // A new report starts dirty, because nothing has saved it yet.
    EXPECT_TRUE(report.boolDirty);
    EXPECT_EQ(report.caption(), "Billing Report 1");
    EXPECT_EQ(report.description(), "Lakeside Family Practice  -  11/30/2026-12/3/2026");
    EXPECT_EQ(report.strStartDate, "11/30/2026");
    EXPECT_EQ(report.strEndDate, "12/3/2026");
    const QString m = QString::number(morgan), l = QString::number(li), t = QString::number(letter);
    // The rows are grouped by date, then doctor, then typist. Typist subtotals sum trans lines and
    // doctor subtotals sum totals. For KL, the typist subtotal is li - 2 (the two formatting lines
    // from Comments) while the doctor subtotal keeps the full li.
    EXPECT_EQ(summary(report),
              QStringList({
                  "11/30/2026|JRM|jd-Jane|11-30 morgan.doc|Note|" + m + "|" + m,
                  "11/30/2026|JRM|jd-Jane|Sub Total|" + m + "||",
                  "11/30/2026|JRM|Sub Total|" + m + "|||",
                  "12/1/2026|JRM|jd-Jane|12-1 morgan.doc|Note|" + m + "|" + m,
                  "12/1/2026|JRM|jd-Jane|Sub Total|" + m + "||",
                  "12/1/2026|JRM|Sub Total|" + m + "|||",
                  "12/1/2026|KL|mk-Maria|012-01 li.doc|Note|" + l + "|" + QString::number(li - 2),
                  "12/1/2026|KL|mk-Maria|Sub Total|" + QString::number(li - 2) + "||",
                  "12/1/2026|KL|Sub Total|" + l + "|||",
                  "12/3/2026|JRM|jd-Jane|12-3 morgan letter.doc|Letter|" + t + "|" + t,
                  "12/3/2026|JRM|jd-Jane|Sub Total|" + t + "||",
                  "12/3/2026|JRM|Sub Total|" + t + "|||",
              }));
    // Files are only read: the folder keeps them all, and the doctors' archive folders exist.
    EXPECT_EQ(QDir(folder(kLakeside)).entryList(QDir::Files).size(), 5);
    // Each doctor gets an archive folder named with the doctor and the billing year under the
    // practice folder. The folders are created even though no file is moved into them.
    EXPECT_TRUE(QDir(folder(kLakeside) + "/JRM/JRM 2026").exists());
    EXPECT_TRUE(QDir(folder(kLakeside) + "/KL/KL 2026").exists());
    // Every document the run opened has been closed in the office.
    EXPECT_TRUE(word().documents().isEmpty());

    // The doctor table has one row per date and doctor. fldDateIndex is the date as yyyymmdd, for
    // example November 30, 2026 gives 20261130.
    EXPECT_EQ(history("SELECT fldPractice, fldBillingDate, fldDoctor, fldTotalLines, fldDateIndex FROM tblQLMDoctor"),
              QStringList({kLakeside + "|11/30/2026|JRM|" + m + "|20261130", kLakeside + "|12/1/2026|JRM|" + m + "|20261201",
                           kLakeside + "|12/1/2026|KL|" + l + "|20261201", kLakeside + "|12/3/2026|JRM|" + t + "|20261203"}));
    // The typist table mirrors the report's typist rows. KL's typist line is li - 2, matching the
    // typist subtotal rather than the document total.
    EXPECT_EQ(history("SELECT fldTrans, fldDoctor, fldTransLines, fldDateIndex FROM tblQLMTrans"),
              QStringList({"jd-Jane|JRM|" + m + "|20261130", "jd-Jane|JRM|" + m + "|20261201",
                           "mk-Maria|KL|" + QString::number(li - 2) + "|20261201", "jd-Jane|JRM|" + t + "|20261203"}));
}

TEST_F(BillingRunTest, CountingMethodsOnRealDocuments)
{
    // 18 x "abcdefghi " + "ab": 182 characters with spaces, 164 without.
    const QString chars = QString("abcdefghi ").repeated(18) + "ab";
    // These six paragraphs contain three empty ones, two of them next to each other. The
    // blank-line rules are measured on this input.
    const QStringList blanks = {"Line one", "", "", "Line two", "", "Line three"};
    QStringList forty;
    for (int i = 1; i <= 40; ++i)
        forty << QString("Line %1").arg(i);
    QStringList twelve;
    for (int i = 1; i <= 12; ++i)
        twelve << QString("Label line %1").arg(i);

    // Each rule set copies the one before it and changes a field or two. For example, gross keeps
    // removeBlankLines set and still counts all 6 lines, because its method differs.
    BillingRules actual;
    actual.units = "Lines";
    actual.actualLines = true;
    BillingRules removeBlanks = actual;
    removeBlanks.removeBlankLines = true;
    BillingRules gross = removeBlanks;
    gross.method = BillingRules::Method::GrossLines;
    BillingRules withSpaces;
    withSpaces.units = "Lines";
    withSpaces.method = BillingRules::Method::CharacterLines;
    withSpaces.charactersPerLine = 52;
    withSpaces.withSpaces = true;
    BillingRules withoutSpaces = withSpaces;
    withoutSpaces.withSpaces = false;
    // Vbc65 is given no characters per line. Its expected 3 for the 164 characters without spaces
    // shows the method uses its own divisor of 65.
    BillingRules vbc;
    vbc.units = "Lines";
    vbc.method = BillingRules::Method::Vbc65;
    // A page practice still counts with actual lines on. The blank-line note gives a total of 1
    // page and 0 for the typist.
    BillingRules pages = actual;
    pages.units = "Pages";
    pages.method = BillingRules::Method::Pages;
    // Page terms without actual lines and without a divisor, to show that labels still count.
    BillingRules pagesNoDivisor = pages;
    pagesNoDivisor.actualLines = false;

    // Each case names the file to write, its paragraphs and properties, the document type and
    // rules to count with, and the expected total and typist lines.
    const struct
    {
        const char *name;
        QStringList paragraphs;
        QList<QPair<DocProperty, QString>> properties;
        const char *type;
        BillingRules rules;
        qint64 total, trans;
    } cases[] = {
        {"6-5 chars.doc", {chars}, {}, "Note", withSpaces, 4, 4},    // 182 / 52 = 3.5
        {"6-5 chars.doc", {chars}, {}, "Note", withoutSpaces, 3, 3}, // 164 / 52 = 3.15
        {"6-5 chars.doc", {chars}, {}, "Note", vbc, 3, 3},           // 164 / 65 = 2.52
        {"6-5 blanks.doc", blanks, {}, "Note", actual, 6, 6},
        // First pass collapses to 4 lines (the total), the second to 3 (the typist's).
        {"6-5 blanks.doc", blanks, {}, "Note", removeBlanks, 4, 3},
        {"6-5 blanks.doc", blanks, {}, "Note", gross, 6, 6}, // blank lines always count
        {"6-5 blanks.doc", blanks, {}, "Note", pages, 1, 0},
        // 40 lines: rush x3 triples the total only; 5 lines added by formatting are the typist's less.
        {"6-5 smith rush x3.doc", forty, {{DocProperty::Comments, "5"}}, "Note", actual, 120, 35},
        {"6-5 smith labels.doc", twelve, {{DocProperty::Comments, "5"}}, "Label", actual, 12, 12},
        // A page practice without characters per line counts its labels by paragraphs.
        {"6-5 smith labels.doc", twelve, {}, "Label", pagesNoDivisor, 12, 12},
        // More lines added by formatting than counted leaves the typist none, not fewer.
        {"6-5 blanks.doc", blanks, {{DocProperty::Comments, "9"}}, "Note", actual, 6, 0},
    };
    // Each case writes its file, opens it, counts it and closes it unsaved. The file name is
    // passed along because the rush multiplier is read from the name, not from the content.
    for (const auto &c : cases) {
        put(kLakeside, c.name, c.paragraphs, c.properties);
        Document doc = word().open(QDir(folder(kLakeside)).filePath(c.name));
        // Rush case: 40 lines times 3 gives a total of 120, while trans is 40 - 5 = 35 and is not
        // multiplied. For the label cases the Comments value of 5 changes nothing: both counts
        // stay 12.
        const BillingCount::Counts counts = BillingCount::countDocument(doc, c.name, c.type, c.rules);
        doc.close(false);
        // The method number is printed because the same file name is counted under several rule
        // sets.
        EXPECT_EQ(counts.total, c.total) << c.name << " method " << int(c.rules.method);
        EXPECT_EQ(counts.trans, c.trans) << c.name << " method " << int(c.rules.method);
    }
}

TEST_F(BillingRunTest, NoteWithAWideFirstTableCountsItsTablesAsText)
{
    // A header table of one row whose long first cell wraps in its narrow column, then two lines.
    // As text the row is one tabbed line, so the note has 3 lines.
    const auto writeTableNote = [&](const QString &name, int columns) {
        // The long name in a narrow cell wraps as laid out, which makes the table taller than one
        // line.
        QByteArray cells = "<table:table-cell><text:p>Smith, Johnathan Alexander</text:p></table:table-cell>";
        // Columns from the second onward hold short filler cells "C2", "C3" and so on, so only the
        // column count changes between cases.
        for (int c = 2; c <= columns; ++c)
            cells += "<table:table-cell><text:p>C" + QByteArray::number(c) + "</text:p></table:table-cell>";
        // A flat ODF text file is written by hand, because a table with an exact column count is
        // simplest to describe as XML.
        QFile f(path("table.fodt"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document"
                " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
                " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
                " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
                " office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
                "<office:body><office:text><table:table table:name=\"T1\"><table:table-column table:number-columns-repeated=\""
                + QByteArray::number(columns) + "\"/><table:table-row>" + cells
                + "</table:table-row></table:table><text:p>Body line one</text:p><text:p>Body line two</text:p>"
                  "</office:text></office:body></office:document>\n");
        f.close();
        // Opening the .fodt and saving it under the .doc name puts a real table document in the
        // practice folder.
        Document doc = word().open(path("table.fodt"));
        doc.saveAs(QDir(folder(kLakeside)).filePath(name));
        doc.close(false);
        return QDir(folder(kLakeside)).filePath(name);
    };
    BillingRules actual;
    actual.units = "Lines";
    actual.actualLines = true;

    const struct
    {
        const char *name;
        int columns;
        const char *type;
        bool asText;
    } cases[] = {
        {"6-5 wide.doc", 6, "Note", true},
        {"6-5 five.doc", 5, "Note", false},    // five columns: a table as laid out
        {"6-5 letter.doc", 6, "Letter", false}, // only notes are converted
    };
    // Checking asLaidOut > 3 shows the cell really wraps. The note's 3 can then only come from
    // counting the table as one tabbed line. Only the six-column note gets that count; the
    // five-column note and the six-column letter keep the laid-out count.
    for (const auto &c : cases) {
        const QString file = writeTableNote(c.name, c.columns);
        const int asLaidOut = laidOutLines(file);
        EXPECT_GT(asLaidOut, 3) << c.name; // the wrapped cell takes lines of its own
        Document doc = word().open(file);
        const BillingCount::Counts counts = BillingCount::countDocument(doc, c.name, c.type, actual);
        doc.close(false);
        EXPECT_EQ(counts.total, c.asText ? 3 : asLaidOut) << c.name;
        EXPECT_EQ(counts.trans, counts.total) << c.name;
    }
    // Counting changed only the office's copy: the file keeps its table.
    Document kept = word().open(QDir(folder(kLakeside)).filePath("6-5 wide.doc"));
    EXPECT_EQ(kept.tableCount(), 1);
}

TEST_F(BillingRunTest, LinesAgreeWithThePrintedPdf)
{
    // Every seventh of the 60 paragraphs is long enough to wrap, so the line count must exceed the
    // paragraph count.
    QStringList paragraphs;
    for (int i = 1; i <= 60; ++i)
        paragraphs << (i % 7 == 0 ? QString("A longer paragraph about the patient's history that wraps onto a second "
                                            "line of the page and perhaps a third one as well, number %1.")
                                        .arg(i)
                                  : QString("Paragraph %1 of the note.").arg(i));
    put(kLakeside, "6-5 long.doc", paragraphs);
    const QString file = QDir(folder(kLakeside)).filePath("6-5 long.doc");
    BillingRules actual;
    actual.units = "Lines";
    actual.actualLines = true;
    Document doc = word().open(file);
    // The count is taken before printing, on the same open document that is then printed.
    const qint64 counted = BillingCount::countDocument(doc, "6-5 long.doc", "Note", actual).total;
    PrintOptions pdf;
    pdf.pdfFile = path("long.pdf");
    doc.printOut(pdf);
    doc.close(false);

    // pdftotext with -layout keeps the printed line breaks, and "-" sends the text to standard
    // output. The test needs pdftotext on the path.
    QProcess text;
    text.start("pdftotext", {"-layout", path("long.pdf"), "-"});
    // The wait is bounded at 30 seconds. A missing or hung tool fails the assertion instead of
    // blocking the test.
    ASSERT_TRUE(text.waitForFinished(30000));
    int printed = 0;
    // Blank output lines are not counted, because pdftotext also writes empty lines between
    // paragraphs and pages.
    for (const QString &line : QString::fromUtf8(text.readAllStandardOutput()).split('\n'))
        printed += line.trimmed().isEmpty() ? 0 : 1;
    // A count above 60 proves wrapped paragraphs add lines. The equality then ties actual-lines
    // billing to the printed page.
    EXPECT_GT(counted, 60);
    EXPECT_EQ(counted, printed);
}

TEST_F(BillingRunTest, MergeFileShowsEachDocumentOnce)
{
    put(kLakeside, "12-1 morgan.doc", "12-1 morgan.doc");
    put(kLakeside, "12-1 li.doc", "12-1 li.doc");
    addProject(kLakeside, QDate(2026, 12, 1), QDate(2026, 12, 1));
    form->cmdProcessBilling->click();
    ASSERT_EQ(form->lastReports().size(), 1);
    // The first run's report is saved to disk so the second project can merge with it.
    ASSERT_TRUE(form->lastReports().first()->SaveReport(path("first.rpt")));

    // A December 2 file is added. The second range again covers December 1, whose files are
    // already in first.rpt.
    put(kLakeside, "12-2 morgan.doc", "12-1 morgan.doc");
    form->chkMergeBillingFile->setChecked(true);
    // The open-file dialog that Add shows when merging is answered with the saved report, and the
    // project list records that report by file name.
    m_ui->expectOpenFiles({path("first.rpt")});
    addProject(kLakeside, QDate(2026, 12, 1), QDate(2026, 12, 2));
    EXPECT_EQ(form->FG1->item(1, 3)->text(), "first.rpt");
    form->cmdProcessBilling->click();

    ASSERT_EQ(form->lastReports().size(), 1);
    const QStringList files = billedFiles(*form->lastReports().first());
    // The merged report lists first.rpt's documents, then only the new December 2 file. The
    // December 1 files found again are not billed a second time.
    EXPECT_EQ(files, QStringList({"12-1 morgan.doc", "12-1 li.doc", "12-2 morgan.doc"}));
}

TEST_F(BillingRunTest, ProjectWithoutDocumentsClosesItsReportAndLeavesTheList)
{
    put(kLakeside, "12-1 morgan.doc", "12-1 morgan.doc");
    // The Riverside project has no documents on its date, and it comes first so the test sees the
    // run continue past it.
    addProject("Riverside Pediatrics", QDate(2026, 12, 5), QDate(2026, 12, 5));
    addProject(kLakeside, QDate(2026, 12, 1), QDate(2026, 12, 1));
    m_ui->expectMessage("No billing files were found for the date(s) you selected for\n\nRiverside Pediatrics - "
                        "12/5/2026-12/5/2026\n\nPlease verify the dates to be billed and try again.");
    form->cmdProcessBilling->click();

    EXPECT_EQ(form->projectCount(), 0);
    // Only the Lakeside project produced a report. The empty project's report was closed, which
    // colBillingReport confirms below.
    ASSERT_EQ(form->lastReports().size(), 1); // the next project was billed all the same
    EXPECT_EQ(form->lastReports().first()->strPractice, kLakeside);
    EXPECT_EQ(main->colBillingReport.size(), 1);
}

TEST_F(BillingRunTest, BadInputsAreToldAndTheRunGoesOn)
{
    // The documents are set up so that one file bills and every other one hits a different
    // refusal.
    put(kLakeside, "12-1 morgan.doc", "12-1 morgan.doc");
    QFile empty(QDir(folder(kLakeside)).filePath("12-1 empty.doc"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    QFile text(QDir(folder(kLakeside)).filePath("12-1 notes.doc"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some notes\n");
    text.close();
    put(kLakeside, "12-1 open.doc", "12-1 li.doc");
    // Holding this file open in the shared office during the run makes it count as in use.
    Document open = word().open(QDir(folder(kLakeside)).filePath("12-1 open.doc"));
    put(kLakeside, "12-1 locked.doc", "12-1 li.doc"); // open in another office, which left its lock file
    // A lock file with this name beside the document marks it as held by another office. Only the
    // file's presence and name matter to the run here.
    QFile lock(QDir(folder(kLakeside)).filePath(".~lock.12-1 locked.doc#"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(",someone,otherhost,13.12.2026 09:00,file:///home/someone/.config/libreoffice/4;");
    lock.close();
    // The Northgate folder setting points at a path that was never created.
    settings().save("Northgate Cardiology", "PracticeFolder", path("nowhere"));

    addProject("Northgate Cardiology", QDate(2026, 12, 1), QDate(2026, 12, 1));
    addProject(kLakeside, QDate(2026, 12, 1), QDate(2026, 12, 1));
    // The messages come in this order: the unreadable folder, then that project's empty result,
    // then one message per bad file in name order (empty, locked, notes, open).
    m_ui->expectMessage("The folder of Northgate Cardiology cannot be read:\n\n" + path("nowhere") +
                        "\n\nPlease choose its folder on the Billing Information screen, then try again.");
    m_ui->expectMessage("No billing files were found for the date(s) you selected for\n\nNorthgate Cardiology - "
                        "12/1/2026-12/1/2026\n\nPlease verify the dates to be billed and try again.");
    m_ui->expectMessage("12-1 empty.doc is empty (0 bytes) and cannot be billed.\n\nIt is left where it is.");
    m_ui->expectMessage("12-1 locked.doc is already in use by LibreOffice outside of QLM\n\n"
                        "You must close this file before it can be processed by QLM.");
    m_ui->expectMessage("12-1 notes.doc cannot be read as a document.\n\nIt is left where it is.");
    m_ui->expectMessage("12-1 open.doc is already in use by LibreOffice outside of QLM\n\n"
                        "You must close this file before it can be processed by QLM.");
    form->cmdProcessBilling->click();
    // The document is closed only after the run, so it stayed open for the whole run.
    open.close(false);

    ASSERT_EQ(form->lastReports().size(), 1);
    const QStringList files = billedFiles(*form->lastReports().first());
    EXPECT_EQ(files, QStringList({"12-1 morgan.doc"}));
}

TEST_F(BillingRunTest, UnfinishedTermsAreRefusedBeforeTheRun)
{
    // Removing the billing units leaves the Lakeside terms incomplete.
    settings().deleteKey(kLakeside, "BillingUnits");
    addProject(kLakeside, QDate(2026, 12, 1), QDate(2026, 12, 1));
    m_ui->expectMessage(BillingMessages::incompleteTerms(kLakeside));
    EXPECT_TRUE(BillingMessages::incompleteTerms(kLakeside).contains("Billing Information screen of " + kLakeside));
    form->cmdProcessBilling->click();
    // A refused project stays in the list and makes no report.
    EXPECT_EQ(form->projectCount(), 1);
    EXPECT_TRUE(main->colBillingReport.isEmpty());
    // Which terms can count: character lines need their divisor, pages never do.
    const struct
    {
        // Each case gives the units, actual lines flag and characters per line to save, and
        // whether the rules should load.
        const char *units, *actual, *perLine;
        bool counts;
    } cases[] = {
        {"Lines", "True", "", true},  {"Lines", "False", "", false}, {"Lines", "False", "52.00", true},
        {"Pages", "False", "", true}, {"", "True", "", false},
    };
    // The cases show that lines need either actual lines or characters per line, pages need
    // neither, and empty units never load.
    for (const auto &c : cases) {
        settings().save("Acme", "BillingUnits", c.units);
        settings().save("Acme", "ActualLines", c.actual);
        settings().save("Acme", "CharactersPerLine", c.perLine);
        EXPECT_EQ(BillingRules::load(settings(), "Acme").has_value(), c.counts) << c.units << c.actual << c.perLine;
    }
}

// An unknown typist asks for a temporary assignment; `during` runs while that dialog is up.
void answerUnknownTypist(ScriptedUi &ui, const QString &file, std::function<void()> during)
{
    ui.expectMessage("QLM does not recognize the person that typed " + file +
                         ".\n\nWould you like to temporarily assign a Trans to this file?.",
                     QMessageBox::Yes);
    ui.expectDialog("frmQLMAssignTempInfo", [during](QDialog &d) {
        during();
        // The static_cast is sound only because the handler is registered for the
        // frmQLMAssignTempInfo dialog name.
        auto &dialog = static_cast<frmQLMAssignTempInfo &>(d);
        dialog.cmbTempInfo->setCurrentText("rt-Rob");
        dialog.cmdOk->click();
        return int(QDialog::Accepted);
    });
}

TEST_F(BillingRunTest, OfficeDeathMidRunCountsEveryDocumentOnce)
{
    put(kLakeside, "12-1 morgan.doc", "12-1 morgan.doc");
    put(kLakeside, "12-1 li.doc", "12-1 li.doc");
    // This document's last line names no known typist, so counting it stops at the assignment
    // question.
    put(kLakeside, "12-1 unknown.doc", {"PATIENT: Ann Doe", "Seen today.", "JRM/zz"});
    const int morgan = laidOutLines(QDir(folder(kLakeside)).filePath("12-1 morgan.doc"));
    addProject(kLakeside, QDate(2026, 12, 1), QDate(2026, 12, 1));

    // The office dies while the last document of the day is open and not yet counted.
    answerUnknownTypist(*m_ui, "12-1 unknown.doc", [] {
        ::kill(-static_cast<pid_t>(word().officeProcessId()), SIGKILL);
        QThread::msleep(300);
    });
    // The run reports the lost office through a message containing error number 462.
    m_ui->expectMessageContaining("Error Number: 462");
    form->cmdProcessBilling->click();

    ASSERT_EQ(form->lastReports().size(), 1);
    QStringList rows;
    for (const ReportRow &r : form->lastReports().first()->rows())
        if (!isSubtotalRow(r))
            rows << r[ReportColumn::FileName] + "|" + r[ReportColumn::Transcriptionist] + "|" + r[ReportColumn::TotalLines];
    // Three document rows, with no duplicates, show each file was counted once across the office's
    // death.
    EXPECT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows.contains("12-1 morgan.doc|jd-Jane|" + QString::number(morgan)));
    // The unknown document is still billed: 3 lines under the typist chosen in the dialog.
    EXPECT_TRUE(rows.contains("12-1 unknown.doc|rt-Rob|3"));
    EXPECT_TRUE(word().documents().isEmpty());
}

TEST_F(BillingRunTest, CancelBillsNothing)
{
    main->blnAccess = true;
    // Moving to a temporary folder is turned on, so a finished run would have emptied the practice
    // folder. That gives the cancel something to prove.
    settings().save("Settings", "SaveTempBillingFiles", "1");
    settings().save("Settings", "TempBillingFolder", path("temp"));
    QDir().mkpath(path("temp"));
    put(kLakeside, "12-1 morgan.doc", "12-1 morgan.doc");
    put(kLakeside, "12-2 unknown.doc", {"PATIENT: Ann Doe", "Seen today.", "JRM/zz"});
    put(kLakeside, "12-3 morgan letter.doc", "12-3 morgan letter.doc");
    addProject(kLakeside, QDate(2026, 12, 1), QDate(2026, 12, 3));

    answerUnknownTypist(*m_ui, "12-2 unknown.doc", [] {
        // The progress window is found among the main form's children while the modal dialog is
        // up. Its Cancel is clicked in the middle of the run.
        auto *progress = frmQLMMainForm::instance()->findChild<frmQLMProgress *>();
        ASSERT_NE(progress, nullptr);
        ASSERT_NE(progress->cmdCancel, nullptr);
        progress->cmdCancel->click();
    });
    m_ui->expectMessage("The billing of Lakeside Family Practice - 12/1/2026-12/3/2026 was cancelled.\n\n"
                        "Nothing was billed: its documents stay where they are.");
    form->cmdProcessBilling->click();

    // A run stopped half way is no billing at all: no report, no history, nothing moved.
    EXPECT_TRUE(form->lastReports().isEmpty());
    EXPECT_TRUE(main->colBillingReport.isEmpty());
    EXPECT_EQ(form->projectCount(), 1); // it stays to be run again
    EXPECT_TRUE(history("SELECT * FROM tblQLMDoctor").isEmpty());
    EXPECT_EQ(QDir(folder(kLakeside)).entryList({"*.doc"}, QDir::Files).size(), 3);
    // Nothing was moved to the temporary folder either.
    EXPECT_TRUE(QDir(path("temp")).isEmpty());
    EXPECT_TRUE(word().documents().isEmpty());
}

TEST_F(BillingRunTest, BilledFilesMoveToTheTemporaryFolder)
{
    settings().save("Settings", "SaveTempBillingFiles", "1");
    settings().save("Settings", "TempBillingFolder", path("temp"));
    QDir().mkpath(path("temp"));
    put(kLakeside, "12-1 morgan.doc", "12-1 morgan.doc");
    put(kLakeside, "12-1 li.doc", "12-1 li.doc");
    put(kLakeside, "12-1 kl.doc", "12-1 li.doc");
    // Copies already in the temporary folder make the move ask about replacing li and morgan. kl
    // has no copy, so it moves without a question.
    ASSERT_TRUE(QFile::copy(QDir(folder(kLakeside)).filePath("12-1 morgan.doc"), path("temp/12-1 morgan.doc")));
    ASSERT_TRUE(QFile::copy(QDir(folder(kLakeside)).filePath("12-1 li.doc"), path("temp/12-1 li.doc")));
    addProject(kLakeside, QDate(2026, 12, 1), QDate(2026, 12, 1));

    const auto already = [](const QString &f) {
        return "'" + f + "' alreadey exits in the destination directory.\n\nWould you like to replace the existing file?";
    };
    // Directory order: kl, li, morgan. li replaces the old copy; morgan is kept as a duplicate.
    m_ui->expectMessage(already("12-1 li.doc"), QMessageBox::Yes);
    m_ui->expectMessage(already("12-1 morgan.doc"), QMessageBox::No);
    m_ui->expectMessage("Would you like to save '12-1 morgan.doc'\n\nas 'Duplicate 12-1 morgan.doc'?", QMessageBox::Yes);
    form->cmdProcessBilling->click();

    // The first question is titled "Organizing Billed Files..." and defaults to No, so pressing
    // Enter keeps the existing copy.
    EXPECT_EQ(m_ui->shown().at(0).title, "Organizing Billed Files...");
    EXPECT_EQ(m_ui->shown().at(0).defaultButton, QMessageBox::No);
    // The third message shown is the duplicate question, which has a different title.
    EXPECT_EQ(m_ui->shown().at(2).title, "Organizing Billed Files");
    EXPECT_TRUE(QDir(folder(kLakeside)).entryList(QStringList{"*.doc"}, QDir::Files).isEmpty());
    // li was replaced, morgan's old copy stayed and the new one was saved beside it as a
    // duplicate, and kl moved. The practice folder has no documents left.
    EXPECT_EQ(QDir(path("temp")).entryList(QDir::Files),
              QStringList({"12-1 kl.doc", "12-1 li.doc", "12-1 morgan.doc", "Duplicate 12-1 morgan.doc"}));
}

TEST_F(BillingRunTest, AStoppedRunIsFinishedOnceAndItsReportShownAgain)
{
    main->blnAccess = true;
    settings().save("Settings", "SaveTempBillingFiles", "1");
    settings().save("Settings", "TempBillingFolder", path("temp"));
    QDir().mkpath(path("temp"));
    put(kLakeside, "12-1 morgan.doc", "12-1 morgan.doc");
    put(kLakeside, "12-1 li.doc", "12-1 li.doc");
    addProject(kLakeside, QDate(2026, 12, 1), QDate(2026, 12, 1));
    // The first run finishes normally and its report stays open, unsaved.
    form->cmdProcessBilling->click();
    ASSERT_EQ(form->lastReports().size(), 1);
    frmQLMBillingReport *report = form->lastReports().first();
    const QStringList rows = summary(*report);
    const QStringList doctors = history("SELECT * FROM tblQLMDoctor");
    ASSERT_EQ(doctors.size(), 2);
    // The journal is a hidden file, so the searches below include QDir::Hidden.
    const QStringList journals = {".quillmate-billing-*.journal"};
    // While the report is unsaved its run is not done: the journal stays beside the documents.
    EXPECT_EQ(QDir(folder(kLakeside)).entryList(journals, QDir::Files | QDir::Hidden).size(), 1);

    // The program is killed with the report unsaved: its journal is left, held by nobody.
    report->keepJournal(nullptr);
    report->boolDirty = false;
    report->parentWidget()->close();

    // The next start finishes the run without doing it twice and shows its report again.
    m_ui->expectMessage("An interrupted billing run of Lakeside Family Practice for 12/1/2026-12/1/2026 was completed");
    // At start-up the left journal is finished: its report comes back with the same rows and still
    // dirty.
    BillingReports::finishInterruptedRuns(*main);
    ASSERT_EQ(main->colBillingReport.size(), 1);
    auto *again = qobject_cast<frmQLMBillingReport *>(main->colBillingReport.first().data());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(summary(*again), rows);
    EXPECT_TRUE(again->boolDirty);
    // The doctor history is unchanged and the temporary folder holds each file once, so finishing
    // did not repeat the run.
    EXPECT_EQ(history("SELECT * FROM tblQLMDoctor"), doctors);
    EXPECT_EQ(QDir(path("temp")).entryList(QDir::Files), QStringList({"12-1 li.doc", "12-1 morgan.doc"}));

    // Saved, the run is done.
    m_ui->expectSaveFile(path("out.rpt"));
    EXPECT_TRUE(again->FileSaveProject());
    EXPECT_TRUE(QDir(folder(kLakeside)).entryList(journals, QDir::Files | QDir::Hidden).isEmpty());
    // With no journal left, a second call shows nothing and opens no second report.
    BillingReports::finishInterruptedRuns(*main); // nothing left to finish: no message
    EXPECT_EQ(main->colBillingReport.size(), 1);
}

TEST_F(BillingRunTest, ASecondRunOfAPracticeBeingBilledIsRefused)
{
    put(kLakeside, "12-1 morgan.doc", "12-1 morgan.doc");
    addProject(kLakeside, QDate(2026, 12, 1), QDate(2026, 12, 1));
    QString refusal;
    // Another run of the practice holds it (another program, another workstation).
    const auto other = PracticeLock::take(kLakeside, folder(kLakeside), &refusal);
    ASSERT_NE(other, nullptr) << refusal.toStdString();
    // The refusal names the holder after "billed by ". Only the fixed start is matched here, and
    // the fixed end is checked after the click.
    m_ui->expectMessageContaining("Lakeside Family Practice is being billed by ");
    form->cmdProcessBilling->click();
    EXPECT_TRUE(m_ui->last().text.endsWith(
        ".\n\nOne practice is billed by one run at a time: try again when that billing has finished."));
    EXPECT_TRUE(main->colBillingReport.isEmpty());
    EXPECT_EQ(form->projectCount(), 1);
    // The refused run moved nothing: the one document is still in the practice folder.
    EXPECT_EQ(QDir(folder(kLakeside)).entryList({"*.doc"}, QDir::Files).size(), 1);
}

TEST_F(BillingRunTest, WhatWouldRefuseIsFoundBeforeAnythingChanges)
{
    using BillingTransaction::Request;
    Request request;
    request.practice = kLakeside;
    request.folder = folder(kLakeside);
    request.first = request.last = QDate(2026, 12, 1);
    request.history = true;
    request.report = BillingJournal::ReportKind::Window;
    // An empty string means nothing would refuse this request.
    EXPECT_EQ(BillingTransaction::checkBefore(request), "");

    // A temporary folder that is not there, a database that takes no writes.
    settings().save("Settings", "SaveTempBillingFiles", "1");
    settings().save("Settings", "TempBillingFolder", path("no such folder"));
    EXPECT_EQ(BillingTransaction::checkBefore(request),
              "The temporary billing folder " + path("no such folder") +
                  " does not exist or cannot be written: billed documents cannot be moved there.\n\nNothing was billed.");
    // Moving is turned off again so the next check reaches only the database.
    settings().save("Settings", "SaveTempBillingFiles", "0");
    QFile db(QDir(Places::programFolder()).filePath(QlmDatabase::kFileName));
    // Overwriting the database copy with 4096 bytes of 'x' leaves a file that is not a usable
    // database, so history cannot be written.
    ASSERT_TRUE(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
    db.write(QByteArray(4096, 'x'));
    db.close();
    // Only the start of the message is fixed. The full text is printed on failure.
    EXPECT_TRUE(BillingTransaction::checkBefore(request).startsWith("The billing history cannot be recorded in " + db.fileName()))
        << BillingTransaction::checkBefore(request).toStdString();

    // A document longer than a report's line field holds (a 307-page note).
    BillingEntry big;
    big.fileName = "12-1 big.doc";
    big.doctor = "JRM";
    big.fileType = "Note";
    big.transInitials = "jd";
    big.transName = "Jane";
    // 39258 lines is more than the 32767 a report row holds, so plan must refuse before doing
    // anything.
    big.total = big.trans = 39258;
    big.billingDate = request.first;
    big.path = QDir(folder(kLakeside)).filePath("12-1 big.doc");
    QString refusal;
    EXPECT_FALSE(BillingTransaction::plan(request, {big}, &refusal));
    EXPECT_EQ(refusal, "12-1 big.doc counts 39258 lines: a billing report holds at most 32767 in a row.\n\n"
                       "The billing of Lakeside Family Practice for 12/1/2026-12/1/2026 was not done: nothing was billed.");
    // The practice folder holds no entries afterward, hidden ones included, so the refused plan
    // did not even write a journal.
    EXPECT_TRUE(QDir(folder(kLakeside)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(BillingRunTest, ProjectListAddAndRemove)
{
    // Adding with no practice chosen is refused.
    m_ui->expectMessage("You need to select a Practice before proceeding.");
    form->cmdAddBillingProject->click();
    addProject(kLakeside, QDate(2026, 12, 1), QDate(2026, 12, 3));
    addProject("Riverside Pediatrics", QDate(2026, 12, 5), QDate(2026, 12, 5));
    addProject("Northgate Cardiology", QDate(2026, 12, 7), QDate(2026, 12, 8));
    // Four rows are the heading row plus three projects. Column 2 holds the date range and column
    // 3 the merge file, which is "None" when not merging.
    ASSERT_EQ(form->FG1->rowCount(), 4);
    EXPECT_EQ(form->FG1->item(1, 2)->text(), "12/1/2026-12/3/2026");
    EXPECT_EQ(form->FG1->item(1, 3)->text(), "None");

    form->FG1->clearSelection();
    // One selected row gets the single-project question, which joins the name and dates with " -
    // ". Answering No keeps all three projects.
    form->FG1->selectRow(1);
    m_ui->expectMessage("Would you like to remove Lakeside Family Practice - 12/1/2026-12/3/2026 from the Billing "
                        "Project window?",
                        QMessageBox::No);
    form->cmdRemove->click();
    EXPECT_EQ(form->projectCount(), 3);

    // In multi-selection, row 1 is still selected and row 2 is added. Each removal is asked
    // separately, with " : " between name and dates.
    form->FG1->setSelectionMode(QAbstractItemView::MultiSelection);
    form->FG1->selectRow(2);
    m_ui->expectMessage("Would you like to remove Lakeside Family Practice : 12/1/2026-12/3/2026 from the Billing "
                        "Project window?",
                        QMessageBox::Yes);
    m_ui->expectMessage("Would you like to remove Riverside Pediatrics : 12/5/2026-12/5/2026 from the Billing "
                        "Project window?",
                        QMessageBox::Yes);
    form->cmdRemove->click();
    EXPECT_EQ(form->projectCount(), 1);
    // Only Northgate is left, now in the first project row.
    EXPECT_EQ(form->FG1->item(1, 1)->text(), "Northgate Cardiology");
    EXPECT_EQ(m_ui->shown().last().title, "Remove file?");
}

TEST_F(BillingRunTest, ARangeOfMoreThanAYearIsNotAddedAsAProject)
{
    // Documents are found by month and day: in 367 days January 1 comes twice.
    m_ui->expectMessage("The dates 1/1/2026-1/2/2027 cover 367 days, more than a year.\n\nThe file names of the documents "
                        "carry only the month and day, so a longer range would bill each document once for every year "
                        "it covers. One billing covers a year at most: 365 days, or 366 with a February 29.\n\n"
                        "Please select fewer dates and try again.");
    // 1/1/2026 to 1/2/2027 is 367 days counting both ends, so Add refuses with a warning and the
    // list stays empty.
    addProject(kLakeside, QDate(2026, 1, 1), QDate(2027, 1, 2));
    EXPECT_EQ(form->projectCount(), 0);
    EXPECT_EQ(m_ui->last().icon, QMessageBox::Warning);
    // A leap year's 366 days hold every month and day once.
    addProject(kLakeside, QDate(2024, 1, 1), QDate(2024, 12, 31));
    ASSERT_EQ(form->projectCount(), 1);
    EXPECT_EQ(form->FG1->item(1, 2)->text(), "1/1/2024-12/31/2024");
}

} // namespace

namespace {

using BillingFormOpening = QlmTest;

TEST_F(BillingFormOpening, MissingDatabaseIsToldPerBindingAndNoPracticesCloses)
{
    // The temporary test directory has no database file, so every binding that opens one fails.
    Places::setProgramFolder(m_dir.path()); // holds no database file
    frmQLMMainForm main;
    main.blnAccess = true;
    const QString missing = "The QLM Database is not in the same directory as the QLM program.\n\nPlease put the file in "
                            "the proper location and try again.  You will not have access to the database.\n\n"
                            "The proper directory is: " +
                            m_dir.path();
    // The missing-database message is queued twice, once per binding that tries the database.
    m_ui->expectMessage(missing);
    m_ui->expectMessage(missing);
    m_ui->expectMessage("There are no Practices.\nPlease go to the Practice Information screen, then try again.");
    frmQLMBillingForm form(word());
    // With no practices the form marks itself to be unloaded, but it still sets its title.
    EXPECT_TRUE(form.blnUnloadForm);
    EXPECT_EQ(form.windowTitle(), "QLM - Billing Window");
}

} // namespace

namespace {

using BillingCalendar = QlmTest;

// The centre of the day cell showing `day` in week `week` (0: the first week shown).
QPoint dayCell(QTableView &view, int week, const QString &day)
{
    // Row 0 is the heading row of week days, so week 0 is model row 1.
    const int row = week + 1; // below the heading of the week days
    // The row is scanned for the day's text. Grey days from the neighbouring month sit in the same
    // rows, so the first week can hold "30" before "1".
    for (int c = 0; c < view.model()->columnCount(); ++c) {
        const QModelIndex i = view.model()->index(row, c);
        if (i.data().toString() == day)
            return view.visualRect(i).center();
    }
    // A day that is not found records a failure and returns an empty point instead of stopping the
    // test.
    ADD_FAILURE() << "no day " << day.toStdString() << " in week " << week;
    return {};
}

// Dragged from the grey 30th of November (shown before December 1) to December 2, the range
// is the three days dragged over and December stays in view.
TEST_F(BillingCalendar, DraggingFromAGreyDayChoosesTheDaysDraggedOver)
{
    // Practice settings are needed here because the test ends by adding a Lakeside project.
    SampleOffice::writeSettings(settings(), path("practices"));
    frmQLMMainForm main;
    frmQLMBillingForm form(word());
    // The form must be shown so the view has real cell rectangles to press on.
    form.show();
    RangeCalendar *calendar = form.mnvBillingDates;
    auto *view = calendar->findChild<QTableView *>();
    ASSERT_NE(view, nullptr);
    QWidget *days = view->viewport();
    const QPoint nov30 = dayCell(*view, 0, "30");
    const QPoint dec1 = dayCell(*view, 0, "1");
    const QPoint dec2 = dayCell(*view, 0, "2");
    // Press, two moves and release replay a drag across three cells.
    QTest::mousePress(days, Qt::LeftButton, {}, nov30);
    QTest::mouseMove(days, dec1);
    QTest::mouseMove(days, dec2);
    QTest::mouseRelease(days, Qt::LeftButton, {}, dec2);
    EXPECT_EQ(calendar->firstDate(), QDate(2026, 11, 30));
    EXPECT_EQ(calendar->lastDate(), QDate(2026, 12, 2));
    // Starting on a grey November day does not switch the calendar to November: December stays in
    // view.
    EXPECT_EQ(calendar->monthShown(), 12);

    // A click picks one day; Shift stretches the range from it.
    const QPoint dec9 = dayCell(*view, 1, "9");
    // A plain click on the 8th resets the range to one day, and Shift-click on the 9th stretches
    // it.
    QTest::mouseClick(days, Qt::LeftButton, {}, dayCell(*view, 1, "8"));
    QTest::mouseClick(days, Qt::LeftButton, Qt::ShiftModifier, dec9);
    EXPECT_EQ(calendar->firstDate(), QDate(2026, 12, 8));
    EXPECT_EQ(calendar->lastDate(), QDate(2026, 12, 9));
    form.cmbPractice->setCurrentText(kLakeside);
    form.cmdAddBillingProject->click();
    // The project takes the calendar's range, written as first and last date.
    EXPECT_EQ(form.FG1->item(1, 2)->text(), "12/8/2026-12/9/2026");
}

} // namespace
