/*
 * Tests the CSV export of report tables and the File menu's Export command that writes it. A
 * strict CSV reader turns the exporter's bytes back into records of fields, each marked quoted or
 * bare, so a test checks both the text and whether text cells are quoted and numbers left bare.
 * The first tests build an export table directly, or fill a grid from a production outline, and
 * read back the result of `toCsv`. The fixture tests build the main form, load a billing report
 * with three document rows, sort and subtotal it, and then run the export command against scripted
 * save-dialog answers. They check the written file, the status line and the error messages.
 */
#include "ReportExport.h"

#include "ProductionOutlines.h"
#include "QlmTest.h"
#include "ReportRows.h"
#include "frmQLMBillingReport.h"
#include "frmQLMMainForm.h"
#include "windows.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QTableWidget>

namespace {

// One field as read back, and whether it was quoted.
struct Field
{
    // Holds the field's text after doubled quotes are undone, so `"a""b"` reads back as a"b.
    QString text;
    // True when the field began with a quote, so a quoted empty field and a bare empty field
    // compare unequal.
    bool quoted = false;
    // Compares the quoting as well as the text, so a number written as quoted text fails a test
    // that expects it bare.
    bool operator==(const Field &o) const { return text == o.text && quoted == o.quoted; }
};
using Record = QList<Field>;

// Lets gtest print a field in failure messages; inner quotes are not doubled again, so the printed
// form is for reading, not valid CSV.
void PrintTo(const Field &f, std::ostream *os) { *os << (f.quoted ? "\"" : "") << f.text.toStdString() << (f.quoted ? "\"" : ""); }

Field q(const QString &text) { return {text, true}; }
Field n(const QString &text) { return {text, false}; }

// A strict RFC 4180 reader: records end in CR LF, a quoted field doubles its quotes and may hold
// commas and line breaks, an unquoted field holds none of them nor a quote. Anything else fails.
QList<Record> readCsv(const QByteArray &bytes, QString *error)
{
    // A round trip through UTF-16 catches invalid UTF-8, since `fromUtf8` replaces bad sequences
    // and re-encoding then gives different bytes.
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes) {
        *error = "not UTF-8";
        return {};
    }
    QList<Record> records;
    Record record;
    // `i` counts UTF-16 code units of the decoded text, so error positions are in code units, not
    // in bytes of the file.
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size) {
        Field field;
        // In a quoted field, a pair of quotes adds one quote and a lone quote closes the field;
        // commas, CR and LF inside are kept as text.
        if (text[i] == '"') {
            field.quoted = true;
            ++i;
            for (;;) {
                if (i >= size) {
                    *error = "unclosed quote";
                    return {};
                }
                if (text[i] == '"') {
                    if (i + 1 < size && text[i + 1] == '"') {
                        field.text += '"';
                        i += 2;
                        continue;
                    }
                    // After the closing quote only a comma or CR LF may follow, so `"a"b` fails at
                    // the check for the record end.
                    ++i;
                    break;
                }
                field.text += text[i++];
            }
        } else {
            // A bare field ends at a comma or CR; when a comma comes at once, the field is empty,
            // as in `a,,b`.
            while (i < size && text[i] != ',' && text[i] != '\r') {
                if (text[i] == '"' || text[i] == '\n') {
                    *error = QString("bare quote or line break at %1").arg(i);
                    return {};
                }
                field.text += text[i++];
            }
        }
        record << field;
        if (i < size && text[i] == ',') {
            ++i;
            continue;
        }
        // At the end of the text `mid` returns fewer than two characters, so "a" with no CR LF
        // fails here at position 1.
        if (text.mid(i, 2) != "\r\n") {
            *error = QString("record not ended by CR LF at %1").arg(i);
            return {};
        }
        i += 2;
        records << record;
        record.clear();
    }
    // The only way to get here with a pending record is a comma as the last character, as in "a,":
    // the loop stops after the comma. The records read so far are still returned.
    if (!record.isEmpty())
        *error = "last record without CR LF";
    return records;
}

// The checks here are EXPECT, not ASSERT, so a file that fails to open gives an empty read and no
// record list; the caller's size check then stops the test.
QList<Record> readCsvFile(const QString &fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    QString error;
    const QList<Record> records = readCsv(file.readAll(), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return records;
}

using ReportExport::Cell;

// Writes dates as their shown text plus an ISO column after them, leaves a date that cannot be
// read as an empty bare ISO field, and quotes every text, even "-0". Numbers are written bare in
// plain notation: -0.0 becomes 0, 1e7 becomes 10000000, and two decimals turn 0.1 + 0.2 into 0.30.
TEST(ReportExportCsv, TextsQuotedNumbersBareDatesBesideInIso)
{
    ReportExport::Table table;
    table.headings = {"Billing Date", "Name", "Lines", "Amount"};
    // The name holds a comma, quotes and a line break, so the export has to quote it and double
    // its quotes.
    table.rows << QList<Cell>{Cell::ofDate("12/1/2026", QDate(2026, 12, 1)), Cell::ofText("Smith, \"Bud\"\nJr."),
                              Cell::ofNumber(1234, 0), Cell::ofNumber(1234.5)}
               << QList<Cell>{Cell::ofDate("n/a", QDate()), Cell::ofText("Zoë Ågren"), Cell::ofNumber(-3, 0),
                              Cell::ofNumber(0.1 + 0.2, 2)}
               << QList<Cell>{Cell::empty(), Cell::ofText("-0"), Cell::ofNumber(-0.0), Cell::ofNumber(1e7)};

    QString error;
    const QList<Record> records = readCsv(ReportExport::toCsv(table), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(records,
              (QList<Record>{
                  {q("Billing Date"), q("Billing Date (ISO 8601)"), q("Name"), q("Lines"), q("Amount")},
                  {q("12/1/2026"), q("2026-12-01"), q("Smith, \"Bud\"\nJr."), n("1234"), n("1234.5")},
                  {q("n/a"), n(""), q("Zoë Ågren"), n("-3"), n("0.30")},
                  {n(""), n(""), q("-0"), n("0"), n("10000000")},
              }));

    // A date column keeps its ISO column when no row exported holds a date (a summary view).
    ReportExport::Table summary;
    summary.headings = {"Billing Date", "Lines"};
    summary.dateColumns = {"Billing Date"};
    summary.rows << QList<Cell>{Cell::ofText("Subtotal"), Cell::ofNumber(75, 0)};
    // The ISO field for the text "Subtotal" is empty and bare, which shows up as two commas in a
    // row.
    EXPECT_EQ(ReportExport::toCsv(summary), "\"Billing Date\",\"Billing Date (ISO 8601)\",\"Lines\"\r\n\"Subtotal\",,75\r\n");
}

// Only a sign, digits and one decimal point count as a number, with spaces around them trimmed.
// Currency signs, thousands commas, fractions, exponents, words and the empty string give no
// value.
TEST(ReportExportCsv, PlainNumbersOnly)
{
    struct Case
    {
        QString text;
        // No value means the text is not taken as a number.
        std::optional<double> value;
    } cases[] = {{"12", 12}, {" 7.25 ", 7.25}, {".50", 0.5}, {"-3", -3}, {"1.", 1}, {"", {}},
                 {"$1,234.50", {}}, {"1/4+", {}}, {"1e3", {}}, {"Continued", {}}, {"12 ", 12}};
    for (const Case &c : cases)
        EXPECT_EQ(ReportExport::plainNumber(c.text), c.value) << c.text.toStdString();
}

// An outline grid keeps the numbers behind its money and rate texts; the export takes those,
// the shown rows only, and leaves out the marker columns that have no heading.
TEST(ReportExportCsv, OutlineGridExportsTheNumbersBehindItsTexts)
{
    Production::Outline outline;
    outline.headings = {"", "Practice", "Doctor", "Profit"};
    // The row whose first flag is false is the one missing from the expected records. The first
    // column has an empty heading and is dropped. The Profit values come from the number list, so
    // "$1,234.57" is exported as 1234.57.
    outline.rows = {
        {{"-", "Smith", "", ""}, true, true, true, {}},
        {{"", "Smith", "AB", "$1,234.57"}, true, false, false, {{}, {}, {}, 1234.57}},
        {{"", "Smith", "CD", "($5.00)"}, false, false, false, {{}, {}, {}, -5.0}},
        {{"", "Smith", "EF", "41"}, true, false, false, {{}, {}, {}, 41}},
    };
    QTableWidget grid;
    Production::fillOutlineGrid(grid, outline);
    QString error;
    const QList<Record> records = readCsv(ReportExport::toCsv(ReportExport::fromGrid(grid, true)), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(records, (QList<Record>{{q("Practice"), q("Doctor"), q("Profit")},
                                      {q("Smith"), n(""), n("")},
                                      {q("Smith"), q("AB"), n("1234.57")},
                                      {q("Smith"), q("EF"), n("41")}}));
}

// Runs each test with the main form built, shown and sized, after the settings for
// transcriptionists, practice and doctors are stored.
class ExportCommandTest : public QlmTest
{
protected:
    void SetUp() override
    {
        QlmTest::SetUp();
        settings().save("Settings", "Trans", "jd-Jane,bk-Bob");
        settings().save("Settings", "Practice", "Smith");
        settings().save("Smith", "Doctors", "AB,CD");
        main = std::make_unique<frmQLMMainForm>();
        registerWindows();
        main->resize(1000, 700);
        main->show();
    }
    void TearDown() override
    {
        // The form is destroyed before the base fixture's teardown runs.
        main.reset();
        QlmTest::TearDown();
    }

    // The eighth value is the date as yyyyMMdd, so 6/2/2003 gives 20030602.
    static ReportRow doc(const QString &date, const QString &doctor, const QString &trans, const QString &file,
                         int total, int transLines)
    {
        const QDate d = QDate::fromString(date, "M/d/yyyy");
        return makeReportRow({date, doctor, trans, file, "Note", QString::number(total), QString::number(transLines),
                              d.toString("yyyyMMdd")});
    }

    // Two rows share a date, doctor and transcriptionist, so sorting and then subtotalling adds
    // sum rows. The export test expects 63 (38 + 25) and 65 (40 + 25) in them. The first file name
    // holds a comma and quotes.
    frmQLMBillingReport *report()
    {
        frmQLMBillingReport *w = BillingReports::LoadNewBillingReport(*main);
        EXPECT_NE(w, nullptr);
        w->setDescription("Smith  -  6/1/2003-6/30/2003");
        w->setRows({doc("6/2/2003", "AB", "jd-Jane", "0602 Doe, \"Jo\".doc", 40, 38),
                    doc("6/2/2003", "AB", "jd-Jane", "0602 Roe.doc", 25, 25),
                    doc("6/3/2003", "CD", "bk-Bob", "0603 Poe.doc", 12, 12)});
        w->DoSort();
        w->ProcessSubTotals();
        return w;
    }

    // The item as the File menu shows it: the menu brings it up to date as it opens.
    QAction *exportItem()
    {
        emit main->findChild<QMenu *>("mnuFile")->aboutToShow();
        return main->action("mnuExport");
    }

    std::unique_ptr<frmQLMMainForm> main;
};

// The item's tooltip gives the reason it is off: first no report window, then a report with no
// rows, and no tooltip of its own once rows exist.
TEST_F(ExportCommandTest, OffWithATipUnlessTheActiveWindowHasAReport)
{
    ASSERT_NE(exportItem(), nullptr);
    EXPECT_EQ(exportItem()->text(), "Export…");
    EXPECT_FALSE(exportItem()->isEnabled());
    EXPECT_EQ(exportItem()->toolTip(), "Open a report window to export its grid");

    frmQLMBillingReport *empty = BillingReports::LoadNewBillingReport(*main);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(exportItem()->isEnabled());
    EXPECT_EQ(exportItem()->toolTip(), "The report has no rows to export yet");

    report();
    EXPECT_TRUE(exportItem()->isEnabled());
    EXPECT_EQ(exportItem()->toolTip(), "Export…"); // no tip of its own: the item text
}

TEST_F(ExportCommandTest, BillingReportExportsWhatItShowsWithCountsAsNumbers)
{
    frmQLMBillingReport *shown = report();
    const QString file = path("june.csv");
    m_ui->expectSaveFile(file);
    main->runCommand("mnuExport");
    ASSERT_EQ(m_ui->shown().size(), 1);
    // The suggested file name comes from the report window's title with a csv suffix.
    EXPECT_TRUE(m_ui->last().file.fileName.endsWith("/Billing Report 1.csv")) << m_ui->last().file.fileName.toStdString();
    EXPECT_EQ(m_ui->last().file.defaultSuffix, "csv");

    // The hidden columns (Date Index to Units) stay out; subtotal rows carry their sums as numbers.
    const QList<Record> header = {{q("Billing Date"), q("Billing Date (ISO 8601)"), q("Doctor"), q("Transcriptionist"),
                                   q("File Name"), q("File Type"), q("Total Lines"), q("Trans.'s Lines")}};
    const QList<Record> records = readCsvFile(file);
    ASSERT_GE(records.size(), 2);
    EXPECT_EQ(records.first(), header.first());
    EXPECT_TRUE(records.contains(Record{q("6/2/2003"), q("2003-06-02"), q("AB"), q("jd-Jane"), q("0602 Doe, \"Jo\".doc"),
                                        q("Note"), n("40"), n("38")}));
    EXPECT_TRUE(records.contains(Record{q("6/2/2003"), q("2003-06-02"), q("AB"), q("jd-Jane"), q("Sub Total"), n("63"),
                                        n(""), n("")}));
    EXPECT_TRUE(records.contains(Record{q("6/2/2003"), q("2003-06-02"), q("AB"), q("Sub Total"), n("65"), n(""), n(""),
                                        n("")}));
    EXPECT_TRUE(records.contains(Record{q("6/3/2003"), q("2003-06-03"), q("CD"), q("bk-Bob"), q("0603 Poe.doc"),
                                        q("Note"), n("12"), n("12")}));
    // The status line shows the chosen path with native separators.
    EXPECT_EQ(main->statusText(), "Exported to " + QDir::toNativeSeparators(file));
    // The line is about the report: it leaves with its window.
    shown->boolDirty = false;
    main->mdiArea()->closeAllSubWindows();
    // Deletions posted while closing the windows are carried out now, so the status line can be
    // checked after the report is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->statusText(), "Ready");
}

// Covers two write failures: a file in a folder that does not exist and a name that is itself a
// folder. Each one shows a critical message that names the path and leaves what was there
// unchanged.
TEST_F(ExportCommandTest, AFailedWriteIsReportedAndLeavesTheOldFile)
{
    report();
    // A folder that is not there.
    const QString missing = path("no such folder/june.csv");
    m_ui->expectSaveFile(missing);
    m_ui->expectMessageContaining("The report was not exported to " + QDir::toNativeSeparators(missing) + ".\n\n");
    main->runCommand("mnuExport");
    EXPECT_EQ(m_ui->last().icon, QMessageBox::Critical);
    EXPECT_FALSE(QFile::exists(missing));


    // A name that is a folder: nothing replaces it.
    m_ui->expectSaveFile(m_dir.path());
    m_ui->expectMessageContaining("The report was not exported to ");
    main->runCommand("mnuExport");
    EXPECT_TRUE(QFileInfo(m_dir.path()).isDir());
}

TEST_F(ExportCommandTest, CancellingTheDialogWritesNothing)
{
    report();
    // An empty name from the save dialog stands for Cancel.
    m_ui->expectSaveFile(QString());
    main->runCommand("mnuExport");
    EXPECT_TRUE(QDir(m_dir.path()).entryList({"*.csv"}).isEmpty());
}

} // namespace
