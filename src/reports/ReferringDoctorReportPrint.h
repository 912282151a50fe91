#pragma once

#include "ReferringDoctorReport.h"
#include "TemplatePrinter.h"

class frmQLMReferringDoctorReport;

// The referring doctor report on paper: two cells a line (the salutation name and the address),
// a bold heading with the dictating doctor's initials before each doctor's lines and again at
// the top of a page that starts within a doctor's lines.
namespace ReferringDoctorReportPrint {

// The printed lines of a report table; the headings repeated on a new page come from pageLead.
QList<PrintLine> lines(const ReferringDoctorReport::Table &table);

TemplateReport report(const QString &doctor, const QList<PrintLine> &lines);

// The window's Print and File > Print.
TemplatePrinter::Result print(frmQLMReferringDoctorReport &form, WordApp &word);

} // namespace ReferringDoctorReportPrint
