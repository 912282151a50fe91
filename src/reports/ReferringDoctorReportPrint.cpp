#include "ReferringDoctorReportPrint.h"

#include "frmQLMReferringDoctorReport.h"

#include <QComboBox>

namespace ReferringDoctorReportPrint {

QList<PrintLine> lines(const ReferringDoctorReport::Table &table)
{
    // The rows the report itself lays out; its page breaks are the printer's to make, with the
    // same count (a heading and a line on a new page count two).
    QList<PrintLine> out;
    for (const ReferringDoctorReport::PrintRow &row : ReferringDoctorReport::printRows(table)) {
        if (row.newPage)
            continue;
        if (row.heading)
            out << PrintLine{{{row.first, true}, {QString(), false}}, false};
        else
            out << PrintLine{{{row.first, false}, {row.second, false}}, true};
    }
    return out;
}

TemplateReport report(const QString &doctor, const QList<PrintLine> &lines)
{
    TemplateReport r;
    r.name = QStringLiteral("Referring Doctor Report");
    r.templateFile = QStringLiteral("QLM Referring Doctor Report.doc");
    r.workingName = QStringLiteral("QLM - ") + doctor + QStringLiteral(" - Referring Doctor Report");
    r.placeholders = {{QStringLiteral("<Doctor>"), doctor}, {QStringLiteral("<Date>"), TemplatePrinter::todayText()}};
    r.newPageAt = 37;
    r.countAfterBreak = 2;
    // A page begins with the heading of the doctor whose line comes first on it.
    r.pageLead = [lines](int index) {
        for (int i = index; i >= 0; --i)
            if (!lines[i].pageCheck)
                return QList<PrintLine>{lines[i]};
        return QList<PrintLine>{};
    };
    return r;
}

TemplatePrinter::Result print(frmQLMReferringDoctorReport &form, WordApp &word)
{
    const QList<PrintLine> printed = lines(form.table());
    return TemplatePrinter(word).print(report(form.cmbDoctor->currentText(), printed), printed);
}

} // namespace ReferringDoctorReportPrint
