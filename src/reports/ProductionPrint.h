#pragma once

#include "TemplatePrinter.h"

#include <QList>
#include <QStringList>

class QTableWidget;
class frmQLMDoctorAvgLines;
class frmQLMProductionReport;
class frmQLMProductionSummary;

// The production summary and the doctor average lines on paper.
namespace ProductionPrint {

// The summary's shown rows, one section per group of four transcriptionist columns (grid columns
// 4 to 7, 8 to 11, ...), each with "<Trans1>" to "<Trans4>" set to the group's headings. Six cells
// a line: practice, doctor or money label, four values.
QList<ReportSection> summarySections(const QTableWidget &grid);
TemplateReport summaryReport();

// The doctor average lines' shown rows (grid row 1 onwards): practice, doctor, unit, length,
// average; a new practice leaves one empty line before its name.
QList<PrintLine> averageLines(const QList<QStringList> &shownRows);
TemplateReport averageReport();

// A production report's printed rows (eleven cells each, as the window gives them), one a line.
QList<PrintLine> reportLines(const QList<QStringList> &printRows);
TemplateReport productionReport();

// The windows' Print and File > Print.
TemplatePrinter::Result print(frmQLMProductionSummary &form, WordApp &word);
TemplatePrinter::Result print(frmQLMDoctorAvgLines &form, WordApp &word);
TemplatePrinter::Result print(frmQLMProductionReport &form, WordApp &word);

} // namespace ProductionPrint
