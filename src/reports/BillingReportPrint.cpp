#include "BillingReportPrint.h"

#include "ReportFile.h"
#include "frmQLMBillingReport.h"

#include <QTableWidget>

namespace BillingReportPrint {

namespace {
constexpr int kCells = 7;
}

QList<PrintLine> lines(const ReportRows &shownRows)
{
    QList<PrintLine> out;
    // The first row's transcriptionist is compared with the heading, so it is always typed.
    QString prevDate, prevDoctor, prevTrans = QStringLiteral("Transcriptionist");
    for (int r = 0; r < shownRows.size(); ++r) {
        const ReportRow row = makeReportRow(shownRows[r]);
        const bool first = r == 0;
        // The first line a row makes is where the page test is made.
        bool tested = false;
        TableLine line(kCells);
        auto endLine = [&] {
            out << PrintLine{line, !tested};
            tested = true;
            line = TableLine(kCells);
        };
        const QString date = row[ReportColumn::BillingDate];
        const QString doctor = row[ReportColumn::Doctor];
        const QString trans = row[ReportColumn::Transcriptionist];
        const bool dateChanged = !first && date != prevDate;
        if (dateChanged)
            endLine(); // one empty line before a new date
        if (first || dateChanged)
            line[0].text = date;
        // A new date names its doctor too, on the line below the date, as a new doctor does.
        const bool doctorChanged = !first && (dateChanged || doctor != prevDoctor);
        if (doctorChanged)
            endLine();
        if (first || doctorChanged)
            line[1].text = doctor;
        if (isDoctorSubtotalRow(row)) {
            line[1] = {kSubTotal, true};
            line[5] = {row[ReportColumn::FileName], true};
        } else if (isTransSubtotalRow(row)) {
            line[2] = {kSubTotal, true};
            line[6] = {row[ReportColumn::FileType], true};
        } else {
            if (trans != prevTrans)
                line[2].text = trans;
            for (int c = ReportColumn::FileName; c <= ReportColumn::TransLines; ++c)
                line[c].text = row[c];
        }
        endLine();
        prevDate = date;
        prevDoctor = doctor;
        prevTrans = trans;
    }
    return out;
}

QList<PrintLine> grandTotalLines(const ReportTotals &totals)
{
    TableLine line(kCells);
    line[ReportColumn::FileName] = {QStringLiteral("Grand Total"), true};
    line[ReportColumn::TotalLines] = {QString::number(totals.totalLines), true};
    line[ReportColumn::TransLines] = {QString::number(totals.transLines), true};
    return {PrintLine{TableLine(kCells), true}, PrintLine{line, false}};
}

TemplateReport report(const QString &practice, const QString &firstDate, const QString &lastDate)
{
    TemplateReport r;
    r.name = QStringLiteral("Billing Report");
    r.templateFile = QStringLiteral("QLM Billing Report.doc");
    r.workingName = QStringLiteral("QLM - Temp Billing Report");
    const QString period = firstDate.trimmed().isEmpty() && lastDate.trimmed().isEmpty()
                               ? QString()
                               : QStringLiteral("Billing period ") + firstDate.trimmed() + QStringLiteral(" - ") +
                                     lastDate.trimmed();
    r.placeholders = {{QStringLiteral("<Practice>"), practice},
                      {QStringLiteral("<Period>"), period},
                      {QStringLiteral("<Date>"), TemplatePrinter::todayText()}};
    r.newPageAt = 34;
    r.countAfterBreak = 1;
    return r;
}

ReportRows shownRows(const frmQLMBillingReport &form)
{
    ReportRows out;
    const QTableWidget *grid = form.FG1;
    const ReportRows all = form.rows();
    for (int r = 1; r < grid->rowCount() && r - 1 < all.size(); ++r) {
        if (grid->isRowHidden(r) || grid->rowHeight(r) == 0)
            continue;
        if (all[r - 1].join(QString()).trimmed().isEmpty())
            continue; // the blank row the grid keeps below its headings
        out << all[r - 1];
    }
    return out;
}

TemplatePrinter::Result print(frmQLMBillingReport &form, WordApp &word)
{
    // An opened report file names its dates in its headers; a report without them by its description.
    const QStringList pieces = ReportFile::descriptionPieces(form.description());
    const QString first = form.strStartDate.isEmpty() ? pieces.value(1) : form.strStartDate;
    const QString last = form.strEndDate.isEmpty() ? pieces.value(2) : form.strEndDate;
    QList<PrintLine> printed = lines(shownRows(form));
    // Nothing shown prints nothing: no grand total on its own.
    if (!printed.isEmpty())
        printed += grandTotalLines(grandTotals(form.rows()));
    return TemplatePrinter(word).print(report(form.strPractice, first, last), printed);
}

} // namespace BillingReportPrint
