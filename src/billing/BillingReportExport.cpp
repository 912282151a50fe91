#include "frmQLMBillingReport.h"

#include <QFileInfo>
#include <QTableWidget>

using ReportExport::Cell;

bool frmQLMBillingReport::canExport() const { return hasData(); }

QString frmQLMBillingReport::exportName() const
{
    if (!strFileName.isEmpty())
        return QFileInfo(strFileName).completeBaseName();
    return ReportExport::fileNameOf(caption());
}

ReportExport::Table frmQLMBillingReport::exportTable() const
{
    // The grid is the report's model: dates as M/d/yyyy, counts, hours and rates as plain numbers.
    const auto reader = [this](int row, int column, const QString &text) {
        auto at = [this, row](int c) {
            const QTableWidgetItem *item = FG1->item(row, c);
            return item ? item->text() : QString();
        };
        if (column == ReportColumn::BillingDate && !text.isEmpty())
            return Cell::ofDate(text, parseReportDate(text));
        // A subtotal row holds its sum where a data row holds the file name or type.
        const bool sum = (column == ReportColumn::FileName && at(ReportColumn::Transcriptionist) == kSubTotal)
                         || (column == ReportColumn::FileType && at(ReportColumn::FileName) == kSubTotal);
        const bool figure = column >= ReportColumn::TotalLines && column <= ReportColumn::Length;
        if (sum || figure)
            if (const std::optional<double> value = ReportExport::plainNumber(text))
                return Cell::ofNumber(*value);
        return Cell::ofText(text);
    };
    ReportExport::Table table = ReportExport::fromGrid(*FG1, true, reader);
    table.dateColumns = {QStringLiteral("Billing Date")};
    return table;
}
