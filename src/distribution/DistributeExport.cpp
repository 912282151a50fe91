// File > "Export…" in the distribution window: the work plans from the model, figures as numbers.
#include "frmQLMDistributeWork.h"

#include "Places.h"

using ReportExport::Cell;
using namespace Work;

namespace {

// Hours are kept in hundredths, so dividing by 100 and showing two decimals turns 250 into the
// number 2.50. A missing value gives an empty cell, not zero.
Cell hours(const std::optional<Hundredths> &value)
{
    return value ? Cell::ofNumber(static_cast<double>(*value) / 100.0, 2) : Cell::empty();
}

Cell money(const std::optional<Money> &value)
{
    // Money goes through Production::shownDollars and is shown with two decimals. A missing value
    // gives an empty cell.
    return value ? Cell::ofNumber(Production::shownDollars(*value), 2) : Cell::empty();
}

Cell lines(const std::optional<long long> &value)
{
    // Lines are whole numbers, so the cell has no decimals.
    return value ? Cell::ofNumber(static_cast<double>(*value), 0) : Cell::empty();
}

// A length as chosen: a plain number of minutes or sides is a number, a length label a text.
Cell length(const QString &text)
{
    // A text that plainNumber reads as a number, such as "15", is exported as that number. Any
    // other text stays text, so a length label is never lost.
    const std::optional<double> value = ReportExport::plainNumber(text);
    return value ? Cell::ofNumber(*value) : Cell::ofText(text);
}

} // namespace

// True when at least one plan is not empty. With no plans, or only empty ones, there is nothing to
// export.
bool frmQLMDistributeWork::canExport() const
{
    for (const WorkPlan &plan : work.plans)
        if (!plan.isEmpty())
            return true;
    return false;
}

QString frmQLMDistributeWork::exportName() const
{
    // The name carries today's date from Places::today in yyyy-MM-dd form.
    return QStringLiteral("Work Plans %1").arg(Places::today().toString(QStringLiteral("yyyy-MM-dd")));
}

ReportExport::Table frmQLMDistributeWork::exportTable() const
{
    // When the window hides money, Payroll and Profit are left out of both the headings and every
    // row.
    const bool withMoney = !moneyHidden();
    ReportExport::Table table;
    table.headings = QStringList{QStringLiteral("Transcriptionist"), QStringLiteral("File Name"), QStringLiteral("Length"),
                                 QStringLiteral("Units"), QStringLiteral("Est. Lines"), QStringLiteral("Est. Time")};
    if (withMoney)
        table.headings << QStringLiteral("Payroll") << QStringLiteral("Profit");
    // add appends the money cells only when withMoney holds, so every row has as many cells as
    // there are headings.
    const auto add = [&](QList<Cell> cells, const Cell &payroll, const Cell &profit) {
        if (withMoney)
            cells << payroll << profit;
        table.rows << cells;
    };
    for (const WorkPlan &plan : work.plans) {
        if (plan.isEmpty())
            continue;
        const DailySummary &s = plan.summary;
        // Each plan that is not empty starts with its daily summary row. Its sides go in the
        // Length column in hundredths, shown like hours, and Units is empty. One row per file
        // follows.
        add({Cell::ofText(plan.trans), Cell::ofText(kDailySummary), hours(s.sides), Cell::empty(), lines(s.lines),
             hours(s.hours)},
            money(s.payroll), money(s.profit));
        for (const PlanFile &f : plan.files)
            add({Cell::ofText(plan.trans), Cell::ofText(f.file[ColFileName]), length(f.file[ColLength]),
                 Cell::ofText(f.file[ColUnits]), lines(f.lines), hours(f.hours)},
                money(f.payroll), money(f.profit));
    }
    // The grand totals end the table with no transcriptionist, length or units.
    const GrandTotals &t = work.totals;
    add({Cell::empty(), Cell::ofText(QStringLiteral("Daily Summary Total")), Cell::empty(), Cell::empty(), lines(t.lines),
         hours(t.hours)},
        money(t.payroll), money(t.profit));
    return table;
}
