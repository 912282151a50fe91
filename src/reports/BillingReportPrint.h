#pragma once

#include "ReportRows.h"
#include "TemplatePrinter.h"

class frmQLMBillingReport;

// The billing report on paper: seven cells a line (Billing Date, Doctor, Transcriptionist, File
// Name, File Type, Total Lines, Trans.'s Lines), 33 counted lines a page.
namespace BillingReportPrint {

// The printed lines of the report's shown rows (hidden rows already left out), in order. A
// date or doctor repeats only where it changes; a new date leaves one empty line before it and
// names its doctor on the line below; subtotals are bold.
QList<PrintLine> lines(const ReportRows &shownRows);

// The lines that end the printout: one empty line, then the grand total in bold ("Grand Total" in
// the File Name cell, the two sums in theirs).
QList<PrintLine> grandTotalLines(const ReportTotals &totals);

// The report's template and page heading: the practice, and the billed period when it is known
// ("Billing period 12/1/2026 - 12/7/2026").
TemplateReport report(const QString &practice, const QString &firstDate = QString(), const QString &lastDate = QString());

// The grid's rows that are not hidden.
ReportRows shownRows(const frmQLMBillingReport &form);

// The report window's Print and File > Print: its shown rows and the whole report's grand total.
TemplatePrinter::Result print(frmQLMBillingReport &form, WordApp &word);

} // namespace BillingReportPrint
