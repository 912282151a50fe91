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

TemplateReport report(const QString &practice);

// The grid's rows that are not hidden.
ReportRows shownRows(const frmQLMBillingReport &form);

// The report window's Print and File > Print.
TemplatePrinter::Result print(frmQLMBillingReport &form, WordApp &word);

} // namespace BillingReportPrint
