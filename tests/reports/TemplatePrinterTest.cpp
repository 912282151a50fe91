/*
 * Tests for printing reports: billing rows turned into print lines, how those lines are split into
 * pages, the billing window printing only what it shows and ending in its grand total, the
 * no-data, cancel and missing-template outcomes, and the transcriptionist and doctor phone/fax
 * directories. TemplatePrinterTest and DirectoryTest answer the print dialog with a PDF file in
 * the temporary folder and read each page back as text through pdftotext, so the checks look at
 * printed pages rather than at internal state. Each scripted dialog answer and expected message is
 * queued before the call that shows it, in the order the code shows them.
 */
#include "ReportsTest.h"

#include "BillingReportPrint.h"
#include "Directories.h"
#include "SettingsStore.h"
#include "frmQLMBillingReport.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Builds one billing row. The line count fills both the total-lines and trans-lines fields, and
// the last field is the date reformatted for sorting, e.g. "12/1/2026" parsed as M/d/yyyy gives
// "20261201".
ReportRow doc(const QString &date, const QString &doctor, const QString &trans, const QString &file, int lines)
{
    const QDate d = QDate::fromString(date, "M/d/yyyy");
    return makeReportRow({date, doctor, trans, file, QStringLiteral("Note"), QString::number(lines), QString::number(lines),
                          d.toString("yyyyMMdd")});
}

// Rows that differ only by file name and line count: files(3) gives file1.doc, file2.doc and
// file3.doc with 1, 2 and 3 lines, all dated 12/1/2026 for AB by jd-Jane.
ReportRows files(int count)
{
    ReportRows rows;
    for (int i = 1; i <= count; ++i)
        rows << doc("12/1/2026", "AB", "jd-Jane", QStringLiteral("file%1.doc").arg(i), i);
    return rows;
}

// The texts of a line's cells, "|" between them.
QString texts(const PrintLine &line)
{
    // Bold cells are wrapped in asterisks so the expected strings can show bold, e.g. a bold
    // subtotal of 20 reads "*20*".
    QStringList out;
    for (const TableCell &c : line.cells)
        out << (c.bold ? "*" + c.text + "*" : c.text);
    return out.join("|");
}

// A page's text without its heading lines: what the row table holds, blank lines kept.
QStringList tableLines(const QString &page)
{
    QStringList lines = page.split(u'\n');
    // Drops everything up to and including the first line that starts with the "Billing Date"
    // column header. If no line does, the result is empty. The survivors are simplified so
    // pdftotext's layout spacing does not matter, and blank lines stay as empty strings.
    while (!lines.isEmpty() && !lines.first().startsWith("Billing Date"))
        lines.removeFirst();
    if (!lines.isEmpty())
        lines.removeFirst();
    for (QString &l : lines)
        l = l.simplified();
    return lines;
}

} // namespace

class TemplatePrinterTest : public ReportsTest
{
protected:
    // Each call writes the same billing.pdf, so a second call in one test replaces the first
    // call's pages. The report is always the "Smith" practice's.
    QStringList printBilling(const ReportRows &rows)
    {
        m_ui->expectPrint(toPdf("billing.pdf"));
        m_ui->expectMessage("Printing of the Billing Report is complete.\n\n"
                            "If you would like to review or change the Billing Report, it is saved as a Word Document and is located at:\n\n"
                            + kept("QLM - Temp Billing Report.doc"));
        EXPECT_EQ(TemplatePrinter(word()).print(BillingReportPrint::report("Smith"), BillingReportPrint::lines(rows)),
                  TemplatePrinter::Result::Printed);
        return pdfPages(path("billing.pdf"));
    }
};

// 33 counted lines fill a page; the 34th begins page 2 and the first page says so.
TEST_F(TemplatePrinterTest, ThirtyThreeBillingLinesFillAPage)
{
    QStringList pages = printBilling(files(33));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("file33.doc"));
    EXPECT_FALSE(pages[0].contains("Continued"));
    EXPECT_FALSE(pages[0].contains("<"));

    pages = printBilling(files(34));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("file33.doc"));
    EXPECT_FALSE(pages[0].contains("file34.doc"));
    EXPECT_TRUE(pages[0].contains("Continued to Page 2"));
    // The text before the first column header is the page's heading; this checks that page 1's
    // heading carries no page caption.
    EXPECT_FALSE(pages[0].section("Billing Date", 0, 0).contains("Page")); // page 1 has no page caption
    EXPECT_TRUE(pages[1].contains("Page 2"));
    EXPECT_TRUE(pages[1].contains("file34.doc"));
    EXPECT_FALSE(pages[1].contains("Continued"));
    for (const QString &p : pages) {
        EXPECT_TRUE(p.contains("Smith")) << p.toStdString();
        EXPECT_TRUE(p.contains("Printed 12/13/26")) << p.toStdString();
    }
    EXPECT_TRUE(QFile::exists(kept("QLM - Temp Billing Report.doc")));
}

// Dates and doctors repeat only where they change; subtotals land in their own cells, bold.
TEST_F(TemplatePrinterTest, BillingLinesLeaveRowsWhereDateOrDoctorChanges)
{
    // The two subtotal rows carry fewer fields than a file row, and the expected lines show where
    // each one's caption and value end up in the printed cells.
    const ReportRows rows = {
        doc("12/1/2026", "AB", "jd-Jane", "a.doc", 10),
        doc("12/1/2026", "AB", "bk-Bob", "b.doc", 20),
        makeReportRow({"12/1/2026", "AB", "bk-Bob", "Sub Total", "20"}),
        makeReportRow({"12/1/2026", "AB", "Sub Total", "30"}),
        doc("12/1/2026", "CD", "bk-Bob", "c.doc", 5),
        doc("12/2/2026", "CD", "bk-Bob", "d.doc", 7),
    };
    QStringList got;
    QList<bool> tested;
    for (const PrintLine &l : BillingReportPrint::lines(rows)) {
        got << texts(l);
        // Records which lines the paginator may break before. In the expected list the empty
        // separator row carries the test, and the date or doctor lines that follow it inside the
        // same grid row do not (indexes 5, 7 and 8).
        tested << l.pageCheck;
    }
    EXPECT_EQ(got, QStringList({
                       "12/1/2026|AB|jd-Jane|a.doc|Note|10|10",
                       "||bk-Bob|b.doc|Note|20|20",
                       "||*Sub Total*||||*20*",
                       "|*Sub Total*||||*30*|",
                       "||||||",                    // a new doctor on the same date: the rest of the row stays empty
                       "|CD|bk-Bob|c.doc|Note|5|5", // (the transcriptionist follows a subtotal row, so it is named)
                       "||||||",                    // a new date: one empty row
                       "12/2/2026||||||",           // the date, then its doctor below it
                       "|CD||d.doc|Note|7|7",
                   }));
    // The page test comes before the first line each grid row makes.
    EXPECT_EQ(tested, QList<bool>({true, true, true, true, true, false, true, false, false}));
}

// Lines counted without a page test can step over the limit; the next tested line still breaks.
TEST_F(TemplatePrinterTest, PagesBreakOnceTheCountHasReachedTheLimit)
{
    // The first case is traced in the lines below. In the second case all nine lines are tested,
    // and the expected pages show page 1 holding 3 lines and each later page holding 2.
    TemplateReport r;
    r.newPageAt = 4;
    r.countAfterBreak = 1;
    QList<PrintLine> lines(6);
    lines[2].pageCheck = false;
    lines[3].pageCheck = false; // counts 3 and 4 untested
    EXPECT_EQ(TemplatePrinter::paginate(r, lines), (QList<QList<int>>{{0, 1, 2, 3}, {4, 5}}));
    r.countAfterBreak = 2; // the historic report's pages after the first hold one line fewer
    lines = QList<PrintLine>(9);
    EXPECT_EQ(TemplatePrinter::paginate(r, lines), (QList<QList<int>>{{0, 1, 2}, {3, 4}, {5, 6}, {7, 8}}));
}

// The report window prints what it shows: hidden rows neither print nor count.
TEST_F(TemplatePrinterTest, TheBillingWindowPrintsItsShownRows)
{
    // A transcriptionist, a practice and its doctor must exist before the billing window loads.
    settings().save("Settings", "Trans", "jd-Jane");
    settings().save("Settings", "Practice", "Smith");
    settings().save("Smith", "Doctors", "AB");
    main->show();
    frmQLMBillingReport *w = BillingReports::LoadNewBillingReport(*main);
    ASSERT_NE(w, nullptr);
    w->strPractice = "Smith";
    w->setRows({doc("12/1/2026", "AB", "jd-Jane", "keep.doc", 10), doc("12/1/2026", "AB", "jd-Jane", "hidden.doc", 20),
                doc("12/2/2026", "AB", "jd-Jane", "later.doc", 30)});
    // The assertions below expect the hidden grid row to be the one holding hidden.doc.
    w->FG1->setRowHidden(2, true);

    m_ui->expectPrint(toPdf("window.pdf"));
    m_ui->expectMessageContaining("Printing of the Billing Report is complete.");
    w->cmdPrint->click();
    const QStringList pages = pdfPages(path("window.pdf"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_FALSE(pages[0].contains("hidden.doc"));
    const QStringList table = tableLines(pages[0]);
    ASSERT_GE(table.size(), 5);
    EXPECT_EQ(table[0], "12/1/2026 AB jd-Jane keep.doc Note 10 10");
    // The same layout as the lines test: a blank row where the date changes, the date alone, then
    // the doctor's line under it.
    EXPECT_EQ(table[1], "");
    EXPECT_EQ(table[2], "12/2/2026");
    EXPECT_EQ(table[3], "AB later.doc Note 30 30");
    w->boolDirty = false;
}

// The report on screen and on paper ends in the whole report's grand total, outside its rows; the
// paper names the billed period, and "Sub Total" stands on one line.
TEST_F(TemplatePrinterTest, TheBillingReportNamesItsPeriodAndEndsInItsGrandTotal)
{
    settings().save("Settings", "Trans", "jd-Jane,bk-Bob");
    settings().save("Settings", "Practice", "Smith");
    settings().save("Smith", "Doctors", "AB,CDE");
    main->show();
    frmQLMBillingReport *w = BillingReports::LoadNewBillingReport(*main);
    ASSERT_NE(w, nullptr);
    w->strPractice = "Smith";
    w->strStartDate = "12/1/2026";
    w->strEndDate = "12/7/2026";
    w->setRows({doc("12/1/2026", "AB", "jd-Jane", "a.doc", 10), doc("12/1/2026", "CDE", "bk-Bob", "b.doc", 20),
                doc("12/2/2026", "AB", "bk-Bob", "c.doc", 30)});
    // Adds subtotal rows; the grand total goes to the separate FGGrandTotal table instead. Worked
    // numbers: 10 + 20 + 30 = 60 for both line columns, and 3 files plus 6 subtotals give 9 rows.
    w->ProcessSubTotals();
    QStringList footer;
    for (int c : {ReportColumn::FileName, ReportColumn::TotalLines, ReportColumn::TransLines})
        footer << w->FGGrandTotal->item(0, c)->text();
    EXPECT_EQ(footer, QStringList({"Grand Total", "60", "60"}));
    EXPECT_TRUE(w->FGGrandTotal->item(0, ReportColumn::TotalLines)->font().bold());
    EXPECT_EQ(w->rows().size(), 9) << "three files and their six subtotals; the grand total is no row";

    m_ui->expectPrint(toPdf("period.pdf"));
    m_ui->expectMessageContaining("Printing of the Billing Report is complete.");
    w->cmdPrint->click();
    const QStringList pages = pdfPages(path("period.pdf"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("Billing period 12/1/2026 - 12/7/2026")) << pages[0].toStdString();
    const QStringList table = tableLines(pages[0]);
    int subTotals = 0;
    for (const QString &line : table) {
        // A line that is just "Sub" or starts with "Total" would mean the caption had wrapped onto
        // two printed lines.
        subTotals += line.count("Sub Total");
        EXPECT_FALSE(line == "Sub" || line.startsWith("Total")) << line.toStdString();
    }
    EXPECT_EQ(subTotals, 6);
    QStringList filled = table;
    // Blank lines are removed so that the last entry is the last printed text, the grand total.
    filled.removeAll(QString());
    EXPECT_EQ(filled.last(), "Grand Total 60 60");
    w->boolDirty = false;
}

TEST_F(TemplatePrinterTest, NoDataMissingTemplateAndCancelledPrinting)
{
    m_ui->expectMessage("There is no Data in the Billing Report.\nPlease try again.");
    // An empty line list gives NoData before anything is written, so no kept document appears.
    EXPECT_EQ(TemplatePrinter(word()).print(BillingReportPrint::report("Smith"), QList<PrintLine>{}), TemplatePrinter::Result::NoData);
    EXPECT_FALSE(QFile::exists(kept("QLM - Temp Billing Report.doc")));

    // Cancelling asks; No shows the dialog again, Yes keeps the filled document unprinted.
    m_ui->expectPrint(std::nullopt);
    m_ui->expectMessage("You clicked cancel.\n\nWould you like to cancel printing the Billing Report?", QMessageBox::No);
    m_ui->expectPrint(std::nullopt);
    m_ui->expectMessage("You clicked cancel.\n\nWould you like to cancel printing the Billing Report?", QMessageBox::Yes);
    EXPECT_EQ(TemplatePrinter(word()).print(BillingReportPrint::report("Smith"), BillingReportPrint::lines(files(2))),
              TemplatePrinter::Result::Cancelled);
    // shown() accumulates over the whole test: index 0 is the no-data message, 1 the first print
    // dialog and 2 the first cancel question.
    EXPECT_EQ(m_ui->shown()[2].title, "Cancel print?");
    EXPECT_EQ(m_ui->shown()[2].defaultButton, QMessageBox::No);
    // Even a cancelled print leaves the filled document in the program folder.
    Document d = word().open(kept("QLM - Temp Billing Report.doc"));
    EXPECT_TRUE(d.text().contains("file2.doc"));
    d.close(false);

    // Removing the template copy from the test's program folder makes the print fail with a
    // message that names that folder.
    QFile::remove(kept("QLM Billing Report.doc"));
    m_ui->expectMessage("'QLM Billing Report.doc' is not in:\n\n" + path("program")
                        + "\n\n'QLM Billing Report.doc' must be in the same directory as 'Quillmate'");
    EXPECT_EQ(TemplatePrinter(word()).print(BillingReportPrint::report("Smith"), BillingReportPrint::lines(files(2))),
              TemplatePrinter::Result::Failed);
}

// The print function is passed in so both directories share one check. The report title is the PDF
// name up to its first dot, e.g. "Trans Phone/Fax Directory.pdf" gives "Trans Phone/Fax
// Directory".
class DirectoryTest : public ReportsTest
{
protected:
    // Printed through the print dialog like every other report, one copy proposed.
    QStringList printed(void (*print)(WordApp &), const QString &name, const QString &keptName)
    {
        m_ui->expectPrint(toPdf(name));
        m_ui->expectMessage("Printing of the " + name.section('.', 0, 0) + " is complete.\n\n"
                            "If you would like to review or change the " + name.section('.', 0, 0) + ", it is saved as a Word Document and is located at:\n\n"
                            + kept(keptName));
        print(word());
        // The first thing shown must be the print dialog itself, offering one copy under the
        // report's title.
        const ScriptedUi::Shown &asked = m_ui->shown().first();
        EXPECT_EQ(asked.kind, ScriptedUi::Kind::Print);
        EXPECT_EQ(asked.print.copies, 1);
        EXPECT_EQ(asked.print.documentName, name.section('.', 0, 0));
        return pdfPages(path(name));
    }
};

// Names exactly at their limits print whole, one character more is cut with "..."; one empty row
// (with no page test of its own) parts two practices, and none comes before the first.
TEST(DirectoryLines, NamesAtTheirLimitsAndTheRowBetweenPractices)
{
    // Runs without the fixture, against a store of its own in a temporary folder, and checks the
    // lines directly rather than printed pages.
    QTemporaryDir dir;
    SettingsStore store(QDir(dir.path()).filePath("store.db"));
    const auto texts = [](const QList<PrintLine> &lines) {
        QList<QStringList> out;
        for (const PrintLine &line : lines) {
            QStringList cells;
            for (const TableCell &cell : line.cells)
                cells << cell.text;
            out << cells;
        }
        return out;
    };

    store.save("Settings", "Trans", "ma-Margaret,mx-Max");
    for (const char *t : {"ma-Margaret", "mx-Max"}) {
        store.save(t, "Active", "1");
        store.save(t, "FullName", "Margaret Alexandra Worthington-Fitzgera");
    }
    // The full name has 39 characters, so " - mawf" makes 46, which prints whole. " - mawfx" makes
    // 47, which keeps the first 44 characters and adds "...", giving 47 again.
    store.save("ma-Margaret", "Initials", "mawf");  // 46 characters in all
    store.save("mx-Max", "Initials", "mawfx");      // 47
    EXPECT_EQ(texts(Directories::transLines(store)),
              (QList<QStringList>{{"Margaret Alexandra Worthington-Fitzgera - mawf", "", "", ""},
                                  {"Margaret Alexandra Worthington-Fitzgera - ma...", "", "", ""}}));

    // The same cut holds for every column checked here: over the limit keeps two characters fewer
    // than the limit, then "...". Practice 32 prints whole; 33 becomes 30 + "...". Contact 14
    // prints whole; 15 becomes 12 + "...". Doctor 32 prints whole; 33 becomes 30 + "...".
    const QString at = "Springfield Family Health Center";     // 32 characters
    const QString over = "Springfield Family Health Centers";  // 33
    store.save("Settings", "Practice", "Closed," + at + "," + over);
    // The inactive first practice leaves no lines, and no separator row comes before the first
    // listed practice.
    store.save("Closed", "Active", "0");
    store.save("Closed", "Doctors", "ZZ");
    for (const QString &p : {at, over})
        store.save(p, "Active", "1");
    store.save(at, "Contact1", "Front Desk Amy");    // 14
    store.save(at, "Doctors", "AW");
    store.save(at, "AWDoctorFullName", "Alexandra Worthington-Smith");  // with " - AW": 32
    store.save(at, "AWDoctorContact1", "Front Desk Amy");
    store.save(over, "Contact1", "Front Desk Anne"); // 15
    store.save(over, "Doctors", "AWS");
    store.save(over, "AWSDoctorFullName", "Alexandra Worthington-Smith"); // with " - AWS": 33
    store.save(over, "AWSDoctorContact1", "Front Desk Anne");
    const QList<PrintLine> lines = Directories::doctorLines(store);
    EXPECT_EQ(texts(lines), (QList<QStringList>{{"Springfield Family Health Center", "Front Desk Amy", "", "", ""},
                                                {"Alexandra Worthington-Smith - AW", "Front Desk Amy", "", "", ""},
                                                {"", "", "", "", ""},
                                                {"Springfield Family Health Cent...", "Front Desk A...", "", "", ""},
                                                {"Alexandra Worthington-Smith - ...", "Front Desk A...", "", "", ""}}));
    ASSERT_EQ(lines.size(), 5);
    // Only the separator row between practices has no page test of its own.
    EXPECT_TRUE(lines[0].pageCheck);
    EXPECT_FALSE(lines[2].pageCheck);
    EXPECT_TRUE(lines[3].pageCheck);
}

// 41 transcriptionists fill a page; the 42nd begins page 2. Long names are cut, inactive ones left out.
TEST_F(DirectoryTest, TranscriptionistsFortyOneToAPage)
{
    // Typist 5 is inactive, so 42 are listed. Page 1 holds t01 to t04 and t06 to t42, 41 lines,
    // and t43 starts page 2.
    QStringList entries;
    for (int i = 1; i <= 43; ++i) {
        // Two-digit, zero-padded numbers, e.g. i = 3 gives "t03-Typist 03" with initials "t03".
        const QString entry = QStringLiteral("t%1-Typist %1").arg(i, 2, 10, QLatin1Char('0'));
        entries << entry;
        settings().save(entry, "Active", i == 5 ? "0" : "1");
        settings().save(entry, "Initials", QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0')));
        settings().save(entry, "FullName", QStringLiteral("Typist Number %1").arg(i));
        settings().save(entry, "MainAreaCode", "412");
        settings().save(entry, "MainLine", QStringLiteral("555-%1").arg(1000 + i));
    }
    // 40 + " - " + 4 = 47 characters: the first 44 and "...".
    settings().save(entries[1], "FullName", "Margaret Alexandra Worthington-Fitzgeral");
    settings().save(entries[1], "Initials", "mawf");
    // entries[2] is t03. Its main number is 555-1003 (1000 + 3), and it is the one entry with a
    // fax number, checked on the last line of this test.
    settings().save(entries[2], "FaxAreaCode", "724");
    settings().save(entries[2], "FaxLine", "555-9999");
    settings().save("Settings", "Trans", entries.join(','));

    const QStringList pages = printed(Directories::printTransDirectory, "Trans Phone/Fax Directory.pdf", "QLM TempTransDirectory.doc");
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("Typist Number 42 - t42"));
    EXPECT_FALSE(pages[0].contains("Typist Number 43"));
    EXPECT_TRUE(pages[0].contains("Continued to Page 2"));
    EXPECT_TRUE(pages[1].contains("Page 2"));
    EXPECT_TRUE(pages[1].contains("Typist Number 43 - t43"));
    EXPECT_FALSE(pages[0].contains("Typist Number 5 "));
    EXPECT_TRUE(pages[0].contains("Margaret Alexandra Worthington-Fitzgeral - m..."));
    // The initials are lost to the cut, so "mawf" appears nowhere on the page.
    EXPECT_FALSE(pages[0].contains("mawf"));
    EXPECT_TRUE(pages[0].simplified().contains("Typist Number 3 - t03 412-555-1003 724-555-9999"));
}

// The kept document holds the office's names and numbers: its user's alone, even where an older
// version left it open, while the PDF the user chose follows the umask like any saved file.
TEST_F(DirectoryTest, TheKeptDocumentIsItsUsersAloneWhateverTheUmask)
{
    // Sets umask 022 for this test; the scope guard restores the previous mask when the test ends.
    const auto restore = qScopeGuard([before = ::umask(022)] { ::umask(before); });
    settings().save("jd-Jane", "Active", "1");
    settings().save("jd-Jane", "FullName", "Jane Doe");
    settings().save("Settings", "Trans", "jd-Jane");
    QFile old(kept("QLM TempTransDirectory.doc"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old kept file is created with mode 0644 so the check below shows the print tightens it
    // to 0600.
    old.close();
    ::chmod(QFile::encodeName(old.fileName()).constData(), 0644);

    ASSERT_EQ(printed(Directories::printTransDirectory, "Trans Phone/Fax Directory.pdf", "QLM TempTransDirectory.doc").size(), 1);
    const auto mode = [](const QString &file) {
        struct stat st {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    EXPECT_EQ(mode(kept("QLM TempTransDirectory.doc")), 0600);
    // The PDF follows the umask: 0666 with 022 masked out gives 0644.
    EXPECT_EQ(mode(path("Trans Phone/Fax Directory.pdf")), 0644);
    // No working copy is left beside it.
    EXPECT_EQ(QDir(path("program")).entryList({".~*"}, QDir::Files | QDir::Hidden), QStringList());
}

// AB has no numbers of its own, so the practice's main and fax numbers print, each marked "*". CD
// has its own main number, printed unmarked, and a starred practice fax. EF is inactive and the
// whole closed practice is inactive, so neither prints.
TEST_F(DirectoryTest, DoctorsWithoutANumberShowThePracticesMarked)
{
    settings().save("Settings", "Practice", "Closed Practice,Smith Family Medicine");
    settings().save("Closed Practice", "Active", "0");
    settings().save("Closed Practice", "Doctors", "ZZ");
    settings().save("Closed Practice", "ZZDoctorFullName", "Zed Zulu");
    settings().save("Smith Family Medicine", "Active", "1");
    settings().save("Smith Family Medicine", "Contact1", "Mary Receptionist");
    settings().save("Smith Family Medicine", "MainAreaCode", "412");
    settings().save("Smith Family Medicine", "MainLine", "555-1234");
    settings().save("Smith Family Medicine", "FaxAreaCode", "412");
    settings().save("Smith Family Medicine", "FaxLine", "555-4321");
    settings().save("Smith Family Medicine", "Doctors", "AB,CD,EF");
    settings().save("Smith Family Medicine", "ABDoctorFullName", "Alan Baker");
    settings().save("Smith Family Medicine", "ABDoctorInitials", "AB");
    settings().save("Smith Family Medicine", "CDDoctorFullName", "Carol Dunn");
    settings().save("Smith Family Medicine", "CDDoctorInitials", "CD");
    settings().save("Smith Family Medicine", "CDDoctorMainAreaCode", "724");
    settings().save("Smith Family Medicine", "CDDoctorMainNumber", "555-0000");
    settings().save("Smith Family Medicine", "EFActiveDoctor", "0");
    settings().save("Smith Family Medicine", "EFDoctorFullName", "Eve Fox");

    const QStringList pages = printed(Directories::printDoctorDirectory, "Doctor Phone/Fax Directory.pdf", "QLM TempDoctorDirectory.doc");
    ASSERT_EQ(pages.size(), 1);
    const QString text = pages[0].simplified();
    // "Mary Receptionist" has 17 characters; the 14-character contact limit keeps 12 and adds
    // "...".
    EXPECT_TRUE(text.contains("Smith Family Medicine Mary Recepti... 412-555-1234 412-555-4321")) << text.toStdString();
    EXPECT_TRUE(text.contains("Alan Baker - AB 412-555-1234* 412-555-4321*")) << text.toStdString();
    EXPECT_TRUE(text.contains("Carol Dunn - CD 724-555-0000 412-555-4321*")) << text.toStdString();
    EXPECT_FALSE(text.contains("Eve Fox"));
    EXPECT_FALSE(text.contains("Zed Zulu"));
    EXPECT_FALSE(text.contains("Closed Practice"));
}

TEST_F(DirectoryTest, NothingSetUpIsSaid)
{
    // Three empty states, in order: no transcriptionists listed, no practices listed, and a listed
    // practice that is inactive.
    m_ui->expectMessage("There are no Transcriptionists setup.\nPlease go to the Trans Information screen, then try again.");
    Directories::printTransDirectory(word());
    m_ui->expectMessage("There are no Practices setup.\nPlease go to the Practice Information screen, then try again.");
    Directories::printDoctorDirectory(word());
    settings().save("Settings", "Practice", "Smith");
    settings().save("Smith", "Active", "0");
    m_ui->expectMessage("There are not any Active Practices setup.\nPlease go to the Practice Information screen, then try again.");
    Directories::printDoctorDirectory(word());
}

// A printer that fails is reported and the report is not called complete; the filled copy is kept.
TEST_F(DirectoryTest, AFailedPrintIsNeverCalledComplete)
{
    settings().save("Settings", "Trans", "jd-Jane");
    settings().save("jd-Jane", "Active", "1");
    settings().save("jd-Jane", "FullName", "Jane Doe");
    // A printer name the print service does not know; the test expects error 4198 reported under
    // mnuReportsTransPhoneFax and no completion message.
    Ui::PrintChoice printer;
    printer.printer = "No Such Printer";
    m_ui->expectPrint(printer);
    m_ui->expectMessageContaining("We have a problem in mnuReportsTransPhoneFax!\n\nError Number: 4198\n\n"
                                  "Error: The printer \"No Such Printer\" is not available. The print service says: ");
    Directories::printTransDirectory(word());
    // The filled copy is still kept after the failed print and holds the transcriptionist's name.
    Document d = word().open(kept("QLM TempTransDirectory.doc"));
    EXPECT_TRUE(d.text().contains("Jane Doe"));
    d.close(false);
}
