/*
 * Tests the printed production reports: the summary grid split into parts of four
 * transcriptionists, the doctor average lines, and the row-by-row production report. Each is
 * printed through TemplatePrinter into a PDF whose page text is then searched. The helpers build a
 * QTableWidget row by row and reduce a page's text to squeezed, non-blank lines, so each expected
 * row compares as a single string. The last test opens the summary windows from the main form and
 * clicks their Print buttons, using settings written just before, to check that the buttons reach
 * the same printing.
 */
#include "ReportsTest.h"

#include "ChildForm.h"
#include "ProductionPrint.h"
#include "SettingsStore.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// The page's lines, spaces squeezed, blank lines left out.
QStringList pageLines(const QString &page)
{
    // Simplifying before the emptiness check also drops lines that hold only spaces.
    QStringList out;
    for (const QString &l : page.split(u'\n'))
        if (!l.simplified().isEmpty())
            out << l.simplified();
    return out;
}

// Appends a row below the last, one item per given cell, and leaves any further columns without
// items; a hidden row is one the summary print is expected to keep off the paper.
void addRow(QTableWidget &grid, const QStringList &cells, bool hidden = false)
{
    const int r = grid.rowCount();
    grid.insertRow(r);
    for (int c = 0; c < cells.size(); ++c)
        grid.setItem(r, c, new QTableWidgetItem(cells[c]));
    grid.setRowHidden(r, hidden);
}

} // namespace

class ProductionPrintTest : public ReportsTest
{
};

// Six transcriptionists print as two parts: the second part's pages name the fifth and sixth and
// carry their values; the hidden money rows of a doctor and a practice stay off the paper.
TEST_F(ProductionPrintTest, TheSummaryPrintsFourTranscriptionistsAPart)
{
    // The first row is the header: the Practice and Doctor labels, then six transcriptionists,
    // which split 4 + 2 across the two printed parts.
    QTableWidget grid(0, 10);
    addRow(grid, {"", " Practice ", "", "Doctor ", "aa-Ann", "bb-Bob", "cc-Cy", "dd-Dee", "ee-Eve", "ff-Fay"});
    addRow(grid, {"-", "Smith", "*", ""});
    addRow(grid, {"", "Smith", "+", "AB", "40", "41", "42", "43", "44", "45"});
    // The hidden rows carry $9.99 and $7.77 so the checks below can show that no hidden value
    // reached the PDF.
    addRow(grid, {"", "Smith", "", "Average Revenue", "$9.99", "$9.99", "$9.99", "$9.99", "$9.99", "$9.99"}, true);
    addRow(grid, {"", "Practice Subtotals", "*", "", "50", "51", "52", "53", "54", "55"});
    addRow(grid, {"", "", "*", "Profit per Hour", "$7.77", "$7.77", "$7.77", "$7.77", "$7.77", "$7.77"}, true);
    addRow(grid, {"-", "Grand Total", "*", ""});
    addRow(grid, {"", "Grand Totals:", "*", "", "60", "61", "62", "63", "64", "65"});
    addRow(grid, {"", "", "*", "Profit per Hour", "$1.25", "$2.50", "$3.75", "$5.00", "$6.25", "$7.50"});

    // The scripted print goes to summary.pdf, and the completion message must name where the
    // document is kept, or the test fails.
    m_ui->expectPrint(toPdf("summary.pdf"));
    m_ui->expectMessage("Printing of the Production Summary is complete.\n\n"
                        "If you would like to review or change the Production Summary, it is saved as a Word Document and is located at:\n\n"
                        + kept("QLM - Temp Production Summary.doc"));
    EXPECT_EQ(TemplatePrinter(word()).print(ProductionPrint::summaryReport(), ProductionPrint::summarySections(grid)),
              TemplatePrinter::Result::Printed);

    const QStringList pages = pdfPages(path("summary.pdf"));
    // Two pages, one for each part: aa to dd on the first, ee and ff on the second.
    ASSERT_EQ(pages.size(), 2);
    const QStringList one = pageLines(pages[0]);
    const QStringList two = pageLines(pages[1]);
    EXPECT_TRUE(one.contains("Practice Doctor aa-Ann bb-Bob cc-Cy dd-Dee")) << pages[0].toStdString();
    EXPECT_TRUE(two.contains("Practice Doctor ee-Eve ff-Fay")) << pages[1].toStdString();
    EXPECT_TRUE(one.contains("Smith")) << "a practice's name is typed once, on its heading row";
    EXPECT_TRUE(one.contains("AB 40 41 42 43"));
    EXPECT_TRUE(two.contains("AB 44 45"));
    EXPECT_TRUE(one.contains("Practice Subtotals 50 51 52 53"));
    EXPECT_TRUE(one.contains("Profit per Hour $1.25 $2.50 $3.75 $5.00"));
    EXPECT_TRUE(two.contains("Profit per Hour $6.25 $7.50"));
    EXPECT_FALSE(pages.join("").contains("$9.99"));
    EXPECT_FALSE(pages.join("").contains("$7.77"));
    EXPECT_FALSE(pages[1].contains("Page 2")) << "each part numbers its pages from 1";
}

// Each practice's name once, in front of its first row, with an empty line before a new one.
TEST_F(ProductionPrintTest, TheDoctorAverageLinesPrintTheShownRows)
{
    // Heading rows have "-" or "+" in the first column and the practice name in the second; the
    // other rows carry doctor, unit, length and average.
    const QList<QStringList> rows = {
        {"-", "Smith", "", "", "", ""},
        {"", "Smith", "AB", "Sides", "1 Side", "42"},
        {"", "Smith", "CD", "Minutes", "30 Min", "17"},
        {"+", "Jones", "", "", "", ""},
    };
    // Smith's heading, its two doctors, an empty line, then Jones's heading make five lines.
    const QList<PrintLine> printed = ProductionPrint::averageLines(rows);
    ASSERT_EQ(printed.size(), 5);
    EXPECT_TRUE(printed[0].cells[0].bold);
    EXPECT_EQ(printed[3].cells[0].text, "") << "an empty line before the next practice";
    EXPECT_EQ(printed[4].cells[0].text, "Jones");

    m_ui->expectPrint(toPdf("average.pdf"));
    m_ui->expectMessageContaining("Printing of the Doctor Average Lines Report is complete.");
    EXPECT_EQ(TemplatePrinter(word()).print(ProductionPrint::averageReport(), printed), TemplatePrinter::Result::Printed);
    const QStringList pages = pdfPages(path("average.pdf"));
    ASSERT_EQ(pages.size(), 1);
    const QStringList lines = pageLines(pages[0]);
    EXPECT_TRUE(lines.contains("Practice Doctor Unit Length Average")) << pages[0].toStdString();
    EXPECT_TRUE(lines.contains("Smith"));
    EXPECT_TRUE(lines.contains("AB Sides 1 Side 42"));
    EXPECT_TRUE(lines.contains("CD Minutes 30 Min 17"));
    EXPECT_TRUE(lines.contains("Jones"));

    m_ui->expectMessage("There is no Data in the Doctor Average Lines Report.\nPlease try again.");
    // An empty row list shows the no-data message and returns NoData instead of printing.
    EXPECT_EQ(TemplatePrinter(word()).print(ProductionPrint::averageReport(), ProductionPrint::averageLines({})),
              TemplatePrinter::Result::NoData);
}

// A production report prints its rows as the window gives them, 34 to a page, under headings
// that name the transcriptionist before the doctor as the window's grid does.
TEST_F(ProductionPrintTest, AProductionReportPrintsItsRowsUnderItsHeadings)
{
    QList<QStringList> rows;
    // Thirty-six rows with the transcriptionist named only on the first; at 34 to a page, the last
    // two move to page 2.
    for (int i = 1; i <= 36; ++i)
        rows << QStringList{"12/1/2026", i == 1 ? "jd-Jane" : "", "AB", QString("file%1.doc").arg(i), "Note", "30", "28",
                            "0.5", "56", "2 Sides", "Sides"};
    m_ui->expectPrint(toPdf("production.pdf"));
    m_ui->expectMessage("Printing of the Production Report is complete.\n\n"
                        "If you would like to review or change the Production Report, it is saved as a Word Document and is located at:\n\n"
                        + kept("QLM - Temp Production Report.doc"));
    EXPECT_EQ(TemplatePrinter(word()).print(ProductionPrint::productionReport(), ProductionPrint::reportLines(rows)),
              TemplatePrinter::Result::Printed);

    const QStringList pages = pdfPages(path("production.pdf"));
    ASSERT_EQ(pages.size(), 2);
    const QString one = pages[0].simplified();
    ASSERT_TRUE(one.contains("Transcriptionist Doctor")) << pages[0].toStdString();
    EXPECT_TRUE(pageLines(pages[0]).contains("12/1/2026 jd-Jane AB file1.doc Note 30 28 0.5 56 2 Sides Sides"));
    EXPECT_TRUE(one.contains("file34.doc"));
    EXPECT_FALSE(one.contains("file35.doc"));
    EXPECT_TRUE(one.contains("Continued to Page 2"));
    // The carried-over row keeps its blank transcriptionist cell, so after squeezing there is no
    // name between the date and the doctor.
    EXPECT_TRUE(pageLines(pages[1]).contains("12/1/2026 AB file35.doc Note 30 28 0.5 56 2 Sides Sides"));
}

// The windows' Print buttons run the same print as File > Print: the summary of Jane typing
// Dr. AB at 150 lines an hour (1200 lines in 8 hours) and Dr. AB's 40 lines a side (400 in 10).
TEST_F(ProductionPrintTest, ThePrintButtonsOfTheSummaryWindowsPrint)
{
    // One practice, Smith, and one transcriptionist tracked for production, Jane, give each window
    // exactly one row to print.
    SettingsStore &s = settings();
    s.save("Settings", "Practice", "Smith");
    s.save("Smith", "Doctors", "AB");
    s.save("Smith", "ABLines", "400");
    s.save("Smith", "ABTime", "10");
    s.save("Settings", "Trans", "jd-Jane");
    s.save("jd-Jane", "TrackProduction", "1");
    s.save("jd-Jane", "ABRunningTotalLines", "1200");
    s.save("jd-Jane", "ABRunningTotalTime", "8");

    const struct
    {
        const char *command;
        const char *pdf;
        QString completion;
        QString printed;
        int pages; // the summary ends with its chart
    } windows[] = {
        {"mnuProductionSummary", "summary.pdf", "Printing of the Production Summary is complete.", "AB 150", 2},
        {"mnuDoctorAvgLines", "average.pdf", "Printing of the Doctor Average Lines Report is complete.", "AB Sides 1 Side 40", 1},
    };
    // Each window is opened by its menu command and its cmdPrint button clicked, then the PDF is
    // checked for its page count and one expected row.
    for (const auto &w : windows) {
        ChildForm *form = main->openWindow(w.command);
        ASSERT_NE(form, nullptr) << w.command;
        auto *print = form->findChild<QPushButton *>("cmdPrint");
        ASSERT_TRUE(print && print->isEnabled()) << w.command;
        m_ui->expectPrint(toPdf(w.pdf));
        m_ui->expectMessageContaining(w.completion);
        QTest::mouseClick(print, Qt::LeftButton);
        // Nothing left pending shows that the click used up both the scripted print and its
        // completion message.
        EXPECT_EQ(m_ui->pending(), 0) << w.command << ": the button printed nothing";
        const QStringList pages = pdfPages(path(w.pdf));
        ASSERT_EQ(pages.size(), w.pages) << w.command;
        EXPECT_TRUE(pageLines(pages[0]).contains(w.printed)) << pages[0].toStdString();
    }
}
