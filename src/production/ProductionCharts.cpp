#include "ProductionCharts.h"

#include "NumberForms.h"

namespace Production {

namespace {

constexpr int kFirstTrans = 4; // the summary's first transcriptionist column

// A money cell in cents, as the grid shows it; nothing for a text that is no amount.
std::optional<qint64> cents(const QString &text) { return parseMoney(text); }

struct DoctorRow
{
    QString practice, doctor;
    QList<int> rates;                   // lines per hour, 0 where there was no production
    QList<std::optional<qint64>> profit; // "Profit per Hour" in cents
};

// The doctor rows of the summary, each with its profit row: a doctor row has its marker ("+"
// or "-") in column 2 and its money rows follow it.
QList<DoctorRow> doctorRows(const Outline &o)
{
    QList<DoctorRow> out;
    const int trans = static_cast<int>(o.headings.size()) - kFirstTrans;
    for (int r = 0; r < o.rows.size(); ++r) {
        const QStringList &cells = o.rows[r].cells;
        const QString marker = cells.value(2);
        if (marker != QLatin1String("+") && marker != QLatin1String("-"))
            continue;
        DoctorRow row{cells.value(1), cells.value(3), {}, {}};
        QStringList profit;
        for (int m = r + 1; m < o.rows.size() && m <= r + 3; ++m)
            if (o.rows[m].cells.value(3) == QLatin1String("Profit per Hour"))
                profit = o.rows[m].cells;
        for (int t = 0; t < trans; ++t) {
            row.rates << parseNumber(cells.value(kFirstTrans + t)).value_or(0.0);
            row.profit << cents(profit.value(kFirstTrans + t));
        }
        out << row;
    }
    return out;
}

// The doctor's initials, with the practice where two practices have the same initials.
QStringList doctorLabels(const QList<DoctorRow> &rows)
{
    QStringList labels;
    for (const DoctorRow &r : rows) {
        int same = 0;
        for (const DoctorRow &o : rows)
            same += o.doctor == r.doctor ? 1 : 0;
        labels << (same > 1 ? r.doctor + QStringLiteral(" (") + r.practice + u')' : r.doctor);
    }
    return labels;
}

// One series per transcriptionist with production for some doctor; `value` gives the figure
// of a pair that had production.
template <class F>
Charts::ChartData summaryChart(const Outline &o, const QString &title, Charts::Measure measure, const QString &axis, F value)
{
    Charts::ChartData chart;
    chart.title = title;
    chart.kind = Charts::Kind::Bars;
    chart.measure = measure;
    chart.valueTitle = axis;
    chart.categoryTitle = QStringLiteral("Doctor");
    chart.emptyText = QStringLiteral("No production has been entered for the active doctors yet.");
    const QList<DoctorRow> rows = doctorRows(o);
    chart.categories = doctorLabels(rows);
    for (int t = 0; t + kFirstTrans < o.headings.size(); ++t) {
        Charts::Series s{o.headings[kFirstTrans + t], {}};
        bool any = false;
        for (const DoctorRow &r : rows) {
            const bool typed = r.rates.value(t) != 0;
            s.values << (typed ? value(r, t) : std::nullopt);
            any = any || typed;
        }
        if (any)
            chart.series << s;
    }
    return chart;
}

} // namespace

Charts::ChartData summarySpeedChart(const Outline &summary)
{
    return summaryChart(summary, QStringLiteral("Lines per hour"), Charts::Measure::Count, QStringLiteral("Lines per hour"),
                        [](const DoctorRow &r, int t) { return std::optional<qint64>(r.rates.value(t)); });
}

Charts::ChartData summaryProfitChart(const Outline &summary)
{
    return summaryChart(summary, QStringLiteral("Profit per hour"), Charts::Measure::Cents, QStringLiteral("Dollars per hour"),
                        [](const DoctorRow &r, int t) { return r.profit.value(t); });
}

Charts::ChartData profitabilityChart(const Outline &ranking)
{
    Charts::ChartData chart;
    chart.title = QStringLiteral("Profit per 1,000 lines");
    chart.kind = Charts::Kind::HorizontalBars;
    chart.measure = Charts::Measure::Cents;
    chart.valueTitle = QStringLiteral("Dollars per 1,000 lines");
    chart.categoryTitle = QStringLiteral("Doctor / Transcriptionist");
    chart.emptyText = QStringLiteral("No doctor has a transcriptionist allowed to type it.");
    Charts::Series s{QStringLiteral("Profit"), {}};
    for (const OutlineRow &r : ranking.rows) {
        chart.categories << r.cells.value(0) + QStringLiteral(" / ") + r.cells.value(1);
        s.values << cents(r.cells.value(2));
    }
    chart.series << s;
    return chart;
}

} // namespace Production
