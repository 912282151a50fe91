/*
 * Shapes the report grid's rows: padding rows to full width, sorting them, inserting subtotal
 * rows, dropping repeated files and summing grand totals. withSubTotals treats each run of
 * adjacent rows as a group, so its input must already be sorted, as sortReportRows does.
 * withSubTotals, processSubTotals and grandTotals each strip old subtotal rows first, so they can
 * run again on their own output. Date helpers convert between QDate, the grid's M/d/yyyy text and
 * the yyyyMMdd Date Index.
 */
#include "ReportRows.h"

#include "InputRules.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

ReportRow makeReportRow(const QStringList &cells)
{
    // mid() drops cells beyond ReportColumn::Count, and the loop pads short rows with empty cells.
    ReportRow row = cells.mid(0, ReportColumn::Count);
    while (row.size() < ReportColumn::Count)
        row.append(QString());
    return row;
}

bool isDoctorSubtotalRow(const ReportRow &row)
{
    // The size check keeps a short row from being read out of range.
    return row.size() > ReportColumn::Transcriptionist && row.at(ReportColumn::Transcriptionist) == kSubTotal;
}

bool isTransSubtotalRow(const ReportRow &row)
{
    return row.size() > ReportColumn::FileName && row.at(ReportColumn::FileName) == kSubTotal;
}

bool isSubtotalRow(const ReportRow &row) { return isDoctorSubtotalRow(row) || isTransSubtotalRow(row); }

ReportRows withoutSubtotalRows(const ReportRows &rows)
{
    ReportRows kept = rows;
    kept.removeIf(isSubtotalRow);
    return kept;
}

qint64 lineCount(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Unparsable or non-finite text counts as 0. llround takes halves away from zero, so "12.5"
    // counts as 13.
    return ok && std::isfinite(value) ? static_cast<qint64>(std::llround(value)) : 0;
}

void sortReportRows(ReportRows &rows)
{
    sortReportRowsBy(rows, {ReportColumn::DateIndex, ReportColumn::Doctor, ReportColumn::Transcriptionist,
                            ReportColumn::FileName, ReportColumn::FileType});
}

void sortReportRowsBy(ReportRows &rows, std::initializer_list<int> keys)
{
    // Keys compare as case-insensitive text, and the stable sort keeps the order of rows equal on
    // every key. A Date Index therefore sorts as text, which matches date order for eight-digit
    // yyyyMMdd values; an empty index sorts first.
    std::stable_sort(rows.begin(), rows.end(), [keys](const ReportRow &a, const ReportRow &b) {
        for (int key : keys) {
            const int c = QString::compare(a.value(key), b.value(key), Qt::CaseInsensitive);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
}

namespace {

ReportRow transSubtotal(const ReportRow &of, qint64 sum)
{
    ReportRow row = makeReportRow();
    row[ReportColumn::BillingDate] = of.value(ReportColumn::BillingDate);
    row[ReportColumn::Doctor] = of.value(ReportColumn::Doctor);
    row[ReportColumn::Transcriptionist] = of.value(ReportColumn::Transcriptionist);
    // A transcriptionist subtotal carries its marker in File Name and its sum in File Type;
    // grandTotals reads the sum from that column.
    row[ReportColumn::FileName] = kSubTotal;
    row[ReportColumn::FileType] = QString::number(sum);
    row[ReportColumn::DateIndex] = of.value(ReportColumn::DateIndex);
    return row;
}

ReportRow doctorSubtotal(const ReportRow &of, qint64 sum)
{
    ReportRow row = makeReportRow();
    row[ReportColumn::BillingDate] = of.value(ReportColumn::BillingDate);
    row[ReportColumn::Doctor] = of.value(ReportColumn::Doctor);
    // A doctor subtotal carries its marker in Transcriptionist and its sum in File Name.
    row[ReportColumn::Transcriptionist] = kSubTotal;
    row[ReportColumn::FileName] = QString::number(sum);
    row[ReportColumn::DateIndex] = of.value(ReportColumn::DateIndex);
    return row;
}

// What a row adds to a running sum: all of it for another file, only its increase over the
// row before for the same file counted twice (a merged report).
qint64 addition(const ReportRow &r, const ReportRow &p, int column)
{
    // Example: the same file listed with 40 and then 55 Total Lines adds 15 for the second row; if
    // the second row shows 30, it adds 0.
    const qint64 value = lineCount(r.value(column));
    if (r.value(ReportColumn::FileName) != p.value(ReportColumn::FileName))
        return value;
    return std::max<qint64>(0, value - lineCount(p.value(column)));
}

} // namespace

ReportRows withSubTotals(const ReportRows &sortedRows)
{
    const ReportRows rows = withoutSubtotalRows(sortedRows);
    ReportRows out;
    if (rows.isEmpty())
        return out;

    // t is the running transcriptionist sum and d the running doctor sum, both started from the
    // first row.
    qint64 t = lineCount(rows.first().value(ReportColumn::TransLines));
    qint64 d = lineCount(rows.first().value(ReportColumn::TotalLines));
    out.append(rows.first());

    for (qsizetype i = 1; i < rows.size(); ++i) {
        const ReportRow &r = rows.at(i);
        const ReportRow &p = rows.at(i - 1);
        const qint64 rTrans = lineCount(r.value(ReportColumn::TransLines));
        const qint64 rTotal = lineCount(r.value(ReportColumn::TotalLines));
        const bool sameDate = r.value(ReportColumn::DateIndex) == p.value(ReportColumn::DateIndex);
        const bool sameTrans = r.value(ReportColumn::Transcriptionist) == p.value(ReportColumn::Transcriptionist);
        const bool sameDoctor = r.value(ReportColumn::Doctor) == p.value(ReportColumn::Doctor);

        // A new date, or the same transcriptionist under another doctor, closes both groups. For
        // example, rows (D1, T1) and then (D2, T1) on one date put both subtotals after the first
        // row.
        if (!sameDate || (sameTrans && !sameDoctor)) {
            out.append(transSubtotal(p, t));
            out.append(doctorSubtotal(p, d));
            t = rTrans;
            d = rTotal;
        } else if (!sameTrans) {
            out.append(transSubtotal(p, t));
            t = rTrans;
            if (!sameDoctor) {
                out.append(doctorSubtotal(p, d));
                d = rTotal;
            } else {
                d += addition(r, p, ReportColumn::TotalLines);
            }
        } else {
            t += addition(r, p, ReportColumn::TransLines);
            d += addition(r, p, ReportColumn::TotalLines);
        }
        out.append(r);
    }
    // The open groups are closed after the last row, summed with its values.
    out.append(transSubtotal(rows.last(), t));
    out.append(doctorSubtotal(rows.last(), d));
    return out;
}

ReportRows processSubTotals(const ReportRows &sortedRows)
{
    ReportRows out = withSubTotals(sortedRows);
    // The same file twice in a row: keep the one with more Total Lines (the upper on a tie).
    for (qsizetype i = 1; i < out.size();) {
        if (out.at(i).value(ReportColumn::FileName) != out.at(i - 1).value(ReportColumn::FileName)) {
            ++i;
            continue;
        }
        const qint64 upper = lineCount(out.at(i - 1).value(ReportColumn::TotalLines));
        const qint64 lower = lineCount(out.at(i).value(ReportColumn::TotalLines));
        out.removeAt(upper < lower ? i - 1 : i);
    }
    return out;
}

ReportTotals grandTotals(const ReportRows &rows)
{
    ReportRows data = withoutSubtotalRows(rows);
    // Rows blank in every cell are dropped before summing.
    data.removeIf([](const ReportRow &row) { return row.join(QString()).trimmed().isEmpty(); });
    sortReportRows(data);
    ReportTotals totals;
    // The totals are sums of the rebuilt subtotals, so a file listed twice in a row adds only its
    // increase.
    for (const ReportRow &row : withSubTotals(data)) {
        if (isDoctorSubtotalRow(row))
            totals.totalLines += lineCount(row.value(ReportColumn::FileName));
        else if (isTransSubtotalRow(row))
            totals.transLines += lineCount(row.value(ReportColumn::FileType));
    }
    return totals;
}

QString reportDateText(const QDate &date) { return date.isValid() ? date.toString(QStringLiteral("M/d/yyyy")) : QString(); }

QString dateIndexText(const QDate &date) { return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString(); }

QDate parseReportDate(const QString &text)
{
    // The year-first form is tried first, e.g. "2003/06/05" from checkBillingDate's digit layout;
    // any other text goes to InputRules::parseDate.
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
    const QString t = text.trimmed();
    if (const auto m = ymd.match(t); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return InputRules::parseDate(t);
}
