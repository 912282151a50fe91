/*
 * Turns the production windows' grids and row lists into print lines for a TemplatePrinter, and
 * gives each report its template settings. The summary grid is cut into sections of four
 * transcriptionist columns, each printed as its own run of pages with that group's headings filled
 * in. The average lines and the production report each become a single list of lines. Each print
 * overload pairs a report's settings with its lines and hands both to a TemplatePrinter on the
 * given WordApp.
 */
#include "ProductionPrint.h"

#include "frmQLMProductionReport.h"
#include "frmQLMProductionSummary.h"

#include <QTableWidget>

namespace ProductionPrint {

namespace {

// Transcriptionist columns start at grid column 4, four to a section: a 10-column grid gives
// sections at columns 4 and 8.
constexpr int kFirstTransColumn = 4;
constexpr int kTransPerGroup = 4;

QString cellText(const QTableWidget &grid, int row, int column)
{
    // A column past the grid's end reads as empty, so a last group with fewer than four
    // transcriptionists prints blank cells.
    const QTableWidgetItem *item = column < grid.columnCount() ? grid.item(row, column) : nullptr;
    return item ? item->text() : QString();
}

// A row counts as shown only when it is neither hidden nor squeezed to zero height.
bool shown(const QTableWidget &grid, int row) { return !grid.isRowHidden(row) && grid.rowHeight(row) > 0; }

// Rows carrying these labels in the doctor column are money rows; their label and values print
// bold.
bool isMoneyLabel(const QString &text)
{
    return text == QLatin1String("Average Revenue") || text == QLatin1String("Hourly Rate")
           || text == QLatin1String("Profit per Hour");
}

// pageCheck is false, so paginate never starts a new page on a spacer line.
PrintLine emptyLine(int cells) { return PrintLine{TableLine(cells), false}; }

// The production reports: today's date in the heading, 37 lines a page unless set otherwise.
TemplateReport datedReport(const QString &name, const QString &templateFile, const QString &workingName)
{
    TemplateReport r;
    r.name = name;
    r.templateFile = templateFile;
    r.workingName = workingName;
    r.placeholders = {{QStringLiteral("<Date>"), TemplatePrinter::todayText()}};
    // With the count reset to 1 after a break, the 38th counted line opens a new page, leaving 37
    // lines per page.
    r.newPageAt = 38;
    r.countAfterBreak = 1;
    return r;
}

} // namespace

QList<ReportSection> summarySections(const QTableWidget &grid)
{
    QList<ReportSection> sections;
    for (int first = kFirstTransColumn; first < grid.columnCount(); first += kTransPerGroup) {
        ReportSection section;
        for (int t = 0; t < kTransPerGroup; ++t)
            section.placeholders.append({QStringLiteral("<Trans%1>").arg(t + 1), cellText(grid, 0, first + t)});
        // Row 0 holds the headings, so data starts at row 1; a practice or doctor name prints only
        // when it differs from the previous shown row, and firstRow forces both names onto each
        // section's first line.
        bool firstRow = true;
        QString prevPractice, prevDoctor;
        for (int r = 1; r < grid.rowCount(); ++r) {
            if (!shown(grid, r))
                continue;
            const QString practice = cellText(grid, r, 1);
            const QString doctor = cellText(grid, r, 3);
            const bool money = isMoneyLabel(doctor);
            // On subtotal and grand total rows, all four values print bold.
            const bool totals = practice == QLatin1String("Practice Subtotals") || practice == QLatin1String("Grand Totals:");
            TableLine line(2 + kTransPerGroup);
            if (firstRow || practice != prevPractice)
                line[0] = {practice, true};
            if (firstRow || doctor != prevDoctor)
                line[1] = {doctor, money};
            for (int t = 0; t < kTransPerGroup; ++t)
                line[2 + t] = {cellText(grid, r, first + t), totals || money};
            section.lines << PrintLine{line, true};
            // A practice's or a doctor's money ends with an empty line; so does a closed practice.
            if (doctor == QLatin1String("Profit per Hour")
                || (practice == QLatin1String("Practice Subtotals") && r + 1 < grid.rowCount() && !shown(grid, r + 1)))
                section.lines << emptyLine(2 + kTransPerGroup);
            firstRow = false;
            prevPractice = practice;
            prevDoctor = doctor;
        }
        sections << section;
    }
    return sections;
}

TemplateReport summaryReport()
{
    return datedReport(QStringLiteral("Production Summary"), QStringLiteral("QLM Production Summary.doc"),
                       QStringLiteral("QLM - Temp Production Summary"));
}

QList<PrintLine> averageLines(const QList<QStringList> &shownRows)
{
    constexpr int kCells = 5;
    QList<PrintLine> out;
    // shownRows starts at the grid's first data row, so r == 0 is the first practice and gets no
    // empty line above it.
    for (int r = 0; r < shownRows.size(); ++r) {
        const QStringList &row = shownRows[r];
        TableLine line(kCells);
        const QString practice = row.value(1);
        if (r == 0 || practice != shownRows[r - 1].value(1)) {
            if (r > 0)
                out << emptyLine(kCells);
            line[0] = {practice, true};
        }
        // Row columns 2 to 5 go into cells 1 to 4; cell 0 holds the practice name only on that
        // practice's first line.
        for (int c = 2; c <= 5; ++c)
            line[c - 1].text = row.value(c);
        out << PrintLine{line, true};
    }
    return out;
}

TemplateReport averageReport()
{
    TemplateReport r = datedReport(QStringLiteral("Doctor Average Lines Report"),
                                   QStringLiteral("QLM Doctor Average Lines Report.doc"),
                                   QStringLiteral("QLM - Temp Doctor Average Lines Report"));
    r.progressName = QStringLiteral("Doctor Average Lines");
    return r;
}

QList<PrintLine> reportLines(const QList<QStringList> &printRows)
{
    QList<PrintLine> out;
    for (const QStringList &row : printRows) {
        TableLine line;
        for (const QString &text : row)
            line << TableCell{text, false};
        out << PrintLine{line, true};
    }
    return out;
}

TemplateReport productionReport()
{
    TemplateReport r = datedReport(QStringLiteral("Production Report"), QStringLiteral("QLM Production Report.doc"),
                                   QStringLiteral("QLM - Temp Production Report"));
    // With the count reset to 1 after each break, this gives 34 lines per page instead of 37.
    r.newPageAt = 35;
    return r;
}

TemplatePrinter::Result print(frmQLMProductionReport &form, WordApp &word)
{
    return TemplatePrinter(word).print(productionReport(), reportLines(form.printRows()));
}

TemplatePrinter::Result print(frmQLMProductionSummary &form, WordApp &word)
{
    TemplateReport report = summaryReport();
    // The chart as shown prints after the grid's pages.
    if (form.chtLinesPerHour && form.chtLinesPerHour->hasChart())
        report.appendix << Charts::printDocument(form.chtLinesPerHour->current());
    // The grid is read through summarySections, so only its shown rows reach the printed pages.
    return TemplatePrinter(word).print(report, summarySections(*form.FGLinesPerHour));
}

TemplatePrinter::Result print(frmQLMDoctorAvgLines &form, WordApp &word)
{
    return TemplatePrinter(word).print(averageReport(), averageLines(form.printRows()));
}

} // namespace ProductionPrint
