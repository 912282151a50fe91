/*
 * Checks the chart module in three layers: the table and export cells built from a ChartData, the
 * PNG, SVG and PDF files that save writes, and the ChartPanel widget that draws views and switches
 * to a table. One fixture, revenue(), feeds most cases. The files are checked by their contents,
 * not only their existence: the PNG is sampled for colours, the SVG is parsed by QSvgRenderer, and
 * the PDF is read back through the external pdfinfo and pdftotext programs. The panel cases set a
 * palette before setViews or setData and then inspect its child widgets directly.
 */
#include "ChartPanel.h"

#include "QtWarnings.h"

#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Charts;

namespace {

// Two practices over three weeks; Northside has no rate, so its revenue has no figures.
ChartData revenue()
{
    ChartData d;
    d.title = "Revenue billed per week";
    d.kind = Kind::StackedBars;
    d.measure = Measure::Cents;
    d.valueTitle = "Dollars";
    d.categoryTitle = "Week of";
    d.categories = {"11/23", "11/30", "12/7"};
    d.categoryDates = {QDate(2026, 11, 23), QDate(2026, 11, 30), QDate(2026, 12, 7)};
    // Values are cents: 123450 shows as $1,234.50 and 2925 as $29.25. A nullopt is a missing
    // figure, which is not the same as the 0 in week two; that 0 still shows as $0.00.
    d.series = {{"Lakeside", {123450, 0, 2925}}, {"Northside", {std::nullopt, std::nullopt, std::nullopt}}};
    d.note = "Lakeside: 195 lines this week, 12% below its 4-week average.";
    return d;
}

// Runs an external program, waits up to 60 seconds and returns its standard output as UTF-8. If
// the program cannot start, the output is empty, so the checks that use it fail instead of
// crashing.
QString programOutput(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(ChartTable, StackedBarsAddATotalAndMissingFiguresStayEmpty)
{
    // The Total column adds each row across the series and skips missing figures. For 11/23 that
    // is 123450 + nothing = $1,234.50. Northside's cells stay an empty string rather than $0.00.
    EXPECT_EQ(tableTexts(revenue()),
              (QList<QStringList>{{"Week of", "Lakeside", "Northside", "Total"},
                                  {"11/23", "$1,234.50", "", "$1,234.50"},
                                  {"11/30", "$0.00", "", "$0.00"},
                                  {"12/7", "$29.25", "", "$29.25"}}));
    // The export: dollars as numbers with their cents, weeks with their ISO dates.
    const ReportExport::Table t = table(revenue());
    // Naming the category column in dateColumns is what makes the export write categoryDates as
    // real dates, while the display keeps the short "11/23" text.
    EXPECT_EQ(t.dateColumns, QStringList{"Week of"});
    EXPECT_EQ(t.rows[0][0].date, QDate(2026, 11, 23));
    EXPECT_EQ(t.rows[0][1].kind, ReportExport::Cell::Kind::Number);
    EXPECT_DOUBLE_EQ(t.rows[0][1].value, 1234.5);
    EXPECT_EQ(t.rows[0][1].decimals, 2);
    EXPECT_EQ(t.rows[0][2].kind, ReportExport::Cell::Kind::Empty);

    // A chart counts as empty when no series has a figure, even though it has categories. Revenue
    // is not empty because Lakeside has values, including the zero.
    ChartData none = revenue();
    none.series = {{"Northside", {std::nullopt, std::nullopt, std::nullopt}}};
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(revenue().isEmpty());
}

TEST(ChartFiles, PngSvgAndPdfAreValidFilesOfTheChart)
{
    QTemporaryDir dir;
    QString error;
    // save chooses the format from the file ending. On failure it fills error, which is streamed
    // into the assertion message.
    ASSERT_TRUE(save(revenue(), dir.filePath("week.png"), &error)) << error.toStdString();
    const QImage png(dir.filePath("week.png"));
    // The PNG is drawn at a fixed 1200x750 size, whatever the screen.
    EXPECT_EQ(png.size(), QSize(1200, 750));
    // More than 20 distinct colours separates a drawn chart from a blank or single-colour image.
    EXPECT_GT(colourCount(png), 20); // bars, labels and legend, not a blank page

    ASSERT_TRUE(save(revenue(), dir.filePath("week.svg"), &error)) << error.toStdString();
    EXPECT_TRUE(QSvgRenderer(dir.filePath("week.svg")).isValid());
    QFile svg(dir.filePath("week.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray svgText = svg.readAll();
    EXPECT_TRUE(svgText.contains("<title>Revenue billed per week</title>"));

    ASSERT_TRUE(save(revenue(), dir.filePath("week.pdf"), &error)) << error.toStdString();
    // The regex needs "Pages:", whitespace, a 1 and the end of the line, so a count such as 10 or
    // 12 does not match.
    EXPECT_TRUE(programOutput("pdfinfo", {dir.filePath("week.pdf")}).contains(QRegularExpression("Pages:\\s+1\\n")));
    // With "-" as the output name, pdftotext writes to standard output. The title and note are
    // therefore checked as real text in the PDF, not as pixels.
    const QString text = programOutput("pdftotext", {dir.filePath("week.pdf"), "-"});
    EXPECT_TRUE(text.contains("Revenue billed per week")) << text.toStdString();
    EXPECT_TRUE(text.contains("Lakeside: 195 lines this week, 12% below its 4-week average.")) << text.toStdString();

    // A chart with nothing to draw still makes a page that says so.
    ChartData empty;
    // This ChartData has no series, so the page shows emptyText in place of axes.
    empty.title = "Lines per week";
    empty.emptyText = "No billing history in this range.";
    ASSERT_TRUE(save(empty, dir.filePath("empty.pdf"), &error));
    EXPECT_TRUE(programOutput("pdftotext", {dir.filePath("empty.pdf"), "-"}).contains("No billing history in this range."));
}

TEST(ChartFiles, AnotherEndingOrAFolderThatIsNotThereIsRefused)
{
    QTemporaryDir dir;
    QString error;
    // An unsupported ending is refused before anything is written, and the message lists the three
    // accepted endings.
    EXPECT_FALSE(save(revenue(), dir.filePath("week.csv"), &error));
    EXPECT_EQ(error, "A chart is saved as a PNG, SVG or PDF file (a name ending in .png, .svg or .pdf).");
    EXPECT_FALSE(QFile::exists(dir.filePath("week.csv")));
    error.clear();
    // A missing subfolder is not created. Only the presence of some error text is checked, not its
    // wording.
    EXPECT_FALSE(save(revenue(), dir.filePath("missing/week.png"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ChartPanelView, DrawsInTheWindowsPaletteAndShowsTheSameNumbersAsATable)
{
    // The same checks run under the default palette and under a hand-made dark one, so colours
    // must come from the palette and not be fixed.
    for (const bool dark : {false, true}) {
        ChartPanel panel("chtTest");
        QPalette palette = panel.palette();
        if (dark) {
            palette.setColor(QPalette::Base, QColor(0x20, 0x20, 0x24));
            palette.setColor(QPalette::Window, QColor(0x30, 0x30, 0x34));
            palette.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
            palette.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
        }
        panel.setPalette(palette);
        ChartData lines = revenue();
        lines.title = "Lines billed per week";
        lines.measure = Measure::Count;
        lines.series = {{"Lakeside", {180, 0, 195}}};
        // The picker lists the views in the order given, so index 1 is the revenue chart.
        panel.setViews({lines, revenue()});

        // Any Qt warning that this object records during rendering fails the check below.
        QtWarnings warnings;
        const QImage image = renderedAt(panel, QSize(640, 400));
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
        EXPECT_GT(colourCount(image), 20);
        // The chart's ground is the palette's.
        const QPoint corner = panel.chartView()->mapTo(&panel, QPoint(2, 2));
        EXPECT_EQ(QColor(image.pixel(corner)), palette.color(QPalette::Base)) << (dark ? "dark" : "light");
        EXPECT_EQ(panel.chartView()->chart()->backgroundBrush().color(), palette.color(QPalette::Base));

        // The picker offers both views; the table shows the view picked.
        ASSERT_EQ(panel.viewPicker()->count(), 2);
        EXPECT_EQ(panel.viewPicker()->itemText(1), "Revenue billed per week");
        // Picking index 1 and then clicking the table button shows the revenue numbers. The table
        // has the same cells and Total header that tableTexts produced.
        panel.viewPicker()->setCurrentIndex(1);
        panel.tableButton()->click();
        EXPECT_TRUE(panel.showingTable());
        EXPECT_EQ(panel.tableView()->item(0, 1)->text(), "$1,234.50");
        EXPECT_EQ(panel.tableView()->horizontalHeaderItem(3)->text(), "Total");
        EXPECT_EQ(panel.noteLabel()->text(), "Lakeside: 195 lines this week, 12% below its 4-week average.");
    }
}

TEST(ChartPanelView, AnEmptyChartSaysWhyInsteadOfDrawingAxes)
{
    ChartPanel panel("chtTest");
    ChartData empty;
    empty.title = "Lines per hour";
    empty.emptyText = "No production has been entered yet.";
    panel.setData(empty);
    // With nothing to draw there is no chart, and the table button is disabled because there are
    // no numbers to list.
    EXPECT_FALSE(panel.hasChart());
    EXPECT_FALSE(panel.tableButton()->isEnabled());
    // The panel's stacked widget is found by type, and its current page must be a QLabel carrying
    // emptyText.
    auto *stack = panel.findChild<QStackedWidget *>();
    ASSERT_NE(stack, nullptr);
    auto *label = qobject_cast<QLabel *>(stack->currentWidget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "No production has been entered yet.");
}
