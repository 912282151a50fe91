/*
 * Builds the plain outputs of a ChartData: the emptiness test, value texts and axis values,
 * per-category totals, the export table and the text table, and the week helpers. The export table
 * and the text table both take their headings and row values from the same two helpers, so their
 * columns line up. Those helpers share hasTotal, so the Total column appears in both or in
 * neither.
 */
#include "ChartData.h"

#include "InvoiceLines.h"

namespace Charts {

bool ChartData::isEmpty() const
{
    // With no categories the chart is empty even when series hold values.
    if (categories.isEmpty())
        return true;
    for (const Series &s : series)
        for (const std::optional<qint64> &v : s.values)
            if (v)
                return false;
    return true;
}

QString valueText(Measure measure, qint64 value)
{
    if (measure == Measure::Cents)
        return Invoice::currencyText(value);
    return Invoice::quantityText(value);
}

double axisValue(Measure measure, qint64 value)
{
    return measure == Measure::Cents ? static_cast<double>(value) / 100.0 : static_cast<double>(value);
}

std::optional<qint64> categoryTotal(const ChartData &data, int category)
{
    std::optional<qint64> total;
    // value(category) gives an empty optional for a series shorter than the categories; the total
    // stays empty until some series has a value, e.g. 3, none, 5 gives 8.
    for (const Series &s : data.series)
        if (const std::optional<qint64> v = s.values.value(category))
            total = total.value_or(0) + *v;
    return total;
}

namespace {

// Only stacked bars with at least two series get a Total column.
bool hasTotal(const ChartData &data) { return data.kind == Kind::StackedBars && data.series.size() > 1; }

QStringList headings(const ChartData &data)
{
    QStringList h{data.categoryTitle};
    for (const Series &s : data.series)
        h << s.name;
    if (hasTotal(data))
        h << QStringLiteral("Total");
    return h;
}

// The values of a category's row, the total last where there is one.
QList<std::optional<qint64>> rowValues(const ChartData &data, int category)
{
    QList<std::optional<qint64>> values;
    for (const Series &s : data.series)
        values << s.values.value(category);
    if (hasTotal(data))
        values << categoryTotal(data, category);
    return values;
}

} // namespace

ReportExport::Table table(const ChartData &data)
{
    using ReportExport::Cell;
    ReportExport::Table t;
    t.headings = headings(data);
    for (int c = 0; c < data.categories.size(); ++c) {
        QList<Cell> row;
        // categoryDates may be shorter than the categories or empty; value(c) then gives an
        // invalid date and the cell falls back to plain text.
        const QDate date = data.categoryDates.value(c);
        row << (date.isValid() ? Cell::ofDate(data.categories[c], date) : Cell::ofText(data.categories[c]));
        // Money goes out as dollars with two decimals, counts with none.
        for (const std::optional<qint64> &v : rowValues(data, c))
            row << (v ? Cell::ofNumber(axisValue(data.measure, *v), data.measure == Measure::Cents ? 2 : 0)
                      : Cell::empty());
        t.rows << row;
    }
    if (!data.categoryDates.isEmpty())
        t.dateColumns = {data.categoryTitle};
    return t;
}

QList<QStringList> tableTexts(const ChartData &data)
{
    QList<QStringList> out{headings(data)};
    for (int c = 0; c < data.categories.size(); ++c) {
        QStringList row{data.categories[c]};
        for (const std::optional<qint64> &v : rowValues(data, c))
            row << (v ? valueText(data.measure, *v) : QString());
        out << row;
    }
    return out;
}

// dayOfWeek runs from 1 (Monday) to 7 (Sunday), so a Sunday steps back 6 days.
QDate weekStart(const QDate &date) { return date.addDays(1 - date.dayOfWeek()); }

QString weekLabel(const QDate &monday, int thisYear)
{
    if (monday.year() == thisYear)
        return QStringLiteral("%1/%2").arg(monday.month()).arg(monday.day());
    // The year is written as two digits, zero-padded: 2005 gives "05".
    return QStringLiteral("%1/%2/%3").arg(monday.month()).arg(monday.day()).arg(monday.year() % 100, 2, 10, QLatin1Char('0'));
}

} // namespace Charts
