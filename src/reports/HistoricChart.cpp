/*
 * Turns the historic report's grid rows into chart data. There is one category per week or month
 * across the range, and one series of summed lines per first-level value, or a single "Lines"
 * series when the billing date is the first field. Only data rows count and headings and subtotals
 * are skipped, so outlined rows can be passed as they are.
 */
#include "HistoricChart.h"

#include <QLocale>

namespace HistoricReport {

namespace {

QDate periodStart(const QDate &date, Period period)
{
    return period == Period::Week ? Charts::weekStart(date) : QDate(date.year(), date.month(), 1);
}

// Steps from a period start, so month steps stay on the first day of the month.
QDate nextPeriod(const QDate &date, Period period) { return period == Period::Week ? date.addDays(7) : date.addMonths(1); }

QString periodLabel(const QDate &date, Period period, int thisYear)
{
    if (period == Period::Week)
        return Charts::weekLabel(date, thisYear);
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QStringLiteral("MMM yyyy"));
}

} // namespace

Charts::ChartData chart(const QList<Row> &rows, const QStringList &fields, Type type, const QDate &start,
                        const QDate &end, Period period)
{
    Charts::ChartData data;
    const bool weeks = period == Period::Week;
    data.title = weeks ? QStringLiteral("Lines per week") : QStringLiteral("Lines per month");
    data.kind = Charts::Kind::Lines;
    data.valueTitle = QStringLiteral("Lines");
    data.categoryTitle = weeks ? QStringLiteral("Week of") : QStringLiteral("Month");
    data.emptyText = QStringLiteral("No billing history in this range.");
    // A missing or reversed range returns the titles with no categories or series.
    if (!start.isValid() || !end.isValid() || end < start)
        return data;

    // The first category is the period that holds start, so a mid-month start still begins at the
    // first of its month.
    for (QDate d = periodStart(start, period); d <= end; d = nextPeriod(d, period)) {
        data.categoryDates << d;
        data.categories << periodLabel(d, period, end.year());
    }
    const bool byDate = fields.value(0) == QLatin1String("Billing Date");
    const int value = valueColumn(type);
    // The date index is the last grid column, as headings() builds it.
    const int dateIndex = static_cast<int>(headings(fields).size()) - 1;
    const auto periodOf = [&](const QDate &date) {
        return static_cast<int>(data.categoryDates.indexOf(periodStart(date, period)));
    };
    for (const Row &row : rows) {
        if (kindOf(row) != Kind::Data)
            continue;
        const QDate date = QDate::fromString(row.value(dateIndex).trimmed(), QStringLiteral("yyyyMMdd"));
        bool ok = false;
        const qint64 lines = row.value(value).trimmed().toLongLong(&ok);
        // Rows with an unparseable date, a non-numeric line count or a date outside every category
        // are dropped.
        const int at = date.isValid() ? periodOf(date) : -1;
        if (!ok || at < 0)
            continue;
        const QString name = byDate ? QStringLiteral("Lines") : row.value(1);
        auto series = std::find_if(data.series.begin(), data.series.end(),
                                   [&](const Charts::Series &s) { return s.name == name; });
        if (series == data.series.end()) {
            // A new series starts at zero in every category, so periods without billing show 0
            // rather than a gap. Series appear in the order their first row is met.
            data.series << Charts::Series{name, QList<std::optional<qint64>>(data.categories.size(), qint64(0))};
            series = data.series.end() - 1;
        }
        series->values[at] = *series->values[at] + lines;
    }
    return data;
}

} // namespace HistoricReport
