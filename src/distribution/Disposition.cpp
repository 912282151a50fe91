/*
 * Turns the user's disposition of each planned file into weekly totals and rebuilt work plans, and
 * reads, saves and clears those totals in the settings store. disposeRows lists every named file
 * of every plan; once the user has marked each row, applyDisposition resets the plans, adds typed
 * work to the weekly rows, and gives each file not fully typed back to a plan or the work load.
 * Weekly row 0 is the totals row, kept in the Values::kSettings section; each later row is one
 * transcriptionist, kept in a section of that name.
 */
#include "Disposition.h"

#include "LengthUnits.h"
#include "ProductionCalc.h"
#include "SettingsStore.h"
#include "Values.h"

#include <cmath>

namespace Work {

using namespace Production;

const QStringList &weeklyKeys()
{
    // The five keys are in the order display() returns its cells; saveWeeklyTotals pairs them by
    // index.
    static const QStringList keys = {QStringLiteral("EstLines"), QStringLiteral("EstTime"),
                                     QStringLiteral("Revenue"), QStringLiteral("Payroll"),
                                     QStringLiteral("Profit")};
    return keys;
}

QStringList WeeklyRow::display() const
{
    return {displayLines(lines), displayHours(hours), displayMoney(revenue), displayMoney(payroll),
            displayMoney(profit)};
}

void WeeklyRow::add(long long addLines, const std::optional<Hundredths> &addHours,
                    const std::optional<Money> &addPayroll, const std::optional<Money> &addProfit)
{
    // The first figures of the week are set; later ones are added to them.
    const bool first = !lines;
    const auto put = [first](auto &cell, const auto &value) {
        if (value)
            cell = first ? *value : cell.value_or(0) + *value;
    };
    put(lines, std::optional<long long>(addLines));
    put(hours, addHours);
    put(payroll, addPayroll);
    put(profit, addProfit);
    // Revenue is never added directly; it is derived as payroll plus profit whenever both are
    // known.
    if (payroll && profit)
        revenue = *payroll + *profit;
}

QList<WeeklyRow> readWeeklyTotals(SettingsStore &store, const QStringList &trans)
{
    QList<WeeklyRow> rows;
    const auto read = [&store](const QString &name, const QString &section) {
        const QStringList &keys = weeklyKeys();
        WeeklyRow row;
        row.name = name;
        // The number is rounded to a whole count of lines, so 120.6 becomes 121.
        if (const auto lines = parseNumber(store.get(section, keys[0])))
            row.lines = std::llround(*lines);
        row.hours = hundredthsOf(store.get(section, keys[1]));
        row.revenue = parseMoney(store.get(section, keys[2]));
        row.payroll = parseMoney(store.get(section, keys[3]));
        row.profit = parseMoney(store.get(section, keys[4]));
        return row;
    };
    // The totals row comes first, matching the r == 0 rule of saveWeeklyTotals.
    rows.append(read(kTotalsRow, Values::kSettings));
    for (const QString &t : trans)
        rows.append(read(t, t));
    return rows;
}

bool saveWeeklyTotals(SettingsStore &store, const QList<WeeklyRow> &rows)
{
    SettingsStore::Batch batch(store);
    bool saved = true;
    for (int r = 0; r < rows.size(); ++r) {
        const QString section = r == 0 ? Values::kSettings : rows[r].name;
        const QStringList values = rows[r].display();
        for (int k = 0; k < weeklyKeys().size(); ++k)
            saved = store.save(section, weeklyKeys()[k], values[k]) && saved;
    }
    return saved;
}

bool clearWeeklyTotals(SettingsStore &store, const QStringList &trans)
{
    // An empty EstLines in the totals section is taken to mean no totals are stored, so nothing is
    // deleted.
    if (store.get(Values::kSettings, weeklyKeys()[0]).isEmpty())
        return true;
    SettingsStore::Batch batch(store);
    bool cleared = true;
    for (const QString &section : QStringList{Values::kSettings} + trans)
        for (const QString &key : weeklyKeys())
            if (store.hasKey(section, key))
                cleared = store.deleteKey(section, key) && cleared;
    return cleared;
}

QString statusText(Status status)
{
    switch (status) {
    case Status::Typed:
        return QStringLiteral("Typed");
    case Status::PartTyped:
        return QStringLiteral("Part Typed");
    case Status::NotStarted:
        return QStringLiteral("Not Started");
    case Status::None:
        break;
    }
    return QString();
}

QString disposalText(Disposal disposal)
{
    switch (disposal) {
    case Disposal::Completed:
        return QStringLiteral("Completed");
    case Disposal::Finish:
        return QStringLiteral("Finish");
    case Disposal::ReAssign:
        return QStringLiteral("Re-Assign");
    case Disposal::None:
        break;
    }
    return QString();
}

QList<DisposeRow> disposeRows(const WorkData &work)
{
    QList<DisposeRow> rows;
    for (const WorkPlan &plan : work.plans)
        for (const PlanFile &f : plan.files)
            if (!f.file[ColFileName].isEmpty())
                rows.append(DisposeRow{plan.trans, f, Status::None, Disposal::None, 0});
    return rows;
}

std::optional<double> fractionStillToType(const QString &answer)
{
    QString text = answer.trimmed();
    const bool percent = text.contains(QLatin1Char('%'));
    text.remove(QLatin1Char('%'));
    const auto number = parseNumber(text);
    if (!number)
        return std::nullopt;
    if (percent)
        return *number / 100.0;
    // "0.5" is already a fraction; "50" is a percentage.
    return text.contains(QLatin1Char('.')) ? *number : *number / 100.0;
}

QString remainingLength(double sides)
{
    // Split as the number's text shows it, so 0.3 is read as three tenths.
    const QString text = QString::number(sides, 'g', 15);
    const int point = static_cast<int>(text.indexOf(QLatin1Char('.')));
    if (point < 0)
        return text;
    const long long n = text.left(point).toLongLong();
    const double x = (QStringLiteral("0") + text.mid(point)).toDouble();
    const QString whole = QString::number(n);
    const auto label = [&](const char *alone) {
        return n == 0 ? QString::fromLatin1(alone) : whole + QLatin1Char('-') + QLatin1String(alone);
    };
    if (x <= 0.09)
        return n == 0 ? QStringLiteral("Blip") : whole + QLatin1Char('+');
    if (x <= 0.125)
        return label("1/8");
    if (x <= 0.25)
        return label("1/4");
    if (x <= 0.29)
        return label("1/4+");
    if (x <= 0.33)
        return label("1/3");
    if (x <= 0.43)
        return n == 0 ? QStringLiteral("-1/2") : QLatin1Char('-') + whole + QStringLiteral("-1/2");
    if (x <= 0.5)
        return label("1/2");
    if (x <= 0.57)
        return label("1/2+");
    if (x <= 0.67)
        return label("2/3");
    if (x <= 0.75)
        return label("3/4");
    if (x <= 0.9)
        return QLatin1Char('-') + QString::number(n + 1);
    return QString::number(n + 1);
}

void applyDisposition(WorkData &work, QList<WeeklyRow> &weekly, const ProductionData &data,
                      const QList<DisposeRow> &rows)
{
    for (WorkPlan &plan : work.plans)
        plan.reset();
    work.totals = GrandTotals();
    if (weekly.isEmpty()) {
        // Makes sure row 0 exists as the totals row, which addTyped always adds to.
        weekly.append(WeeklyRow());
        weekly[0].name = kTotalsRow;
    }

    for (const DisposeRow &row : rows) {
        FileRow file = row.file.file;
        for (QString &cell : file)
            cell = cell.trimmed();
        if (file[ColFileName].isEmpty())
            continue;
        const QString trans = row.trans.trimmed();
        const QString &doctor = file[ColDoctor];
        const QString &units = file[ColUnits];

        const auto addTyped = [&](long long lines, const std::optional<Hundredths> &hours,
                                  const std::optional<Money> &pay, const std::optional<Money> &profit) {
            // Adds to the first weekly row of that transcriptionist, if there is one, and always
            // to the totals row.
            for (int r = 1; r < weekly.size(); ++r)
                if (weekly[r].name == trans) {
                    weekly[r].add(lines, hours, pay, profit);
                    break;
                }
            weekly[0].add(lines, hours, pay, profit);
        };

        switch (row.status) {
        case Status::Typed:
            addTyped(row.file.lines, row.file.hours, row.file.payroll, row.file.profit);
            // A typed file enters the weekly figures at its planned values and is not put back
            // into any plan.
            continue; // the file leaves the plans
        case Status::PartTyped: {
            const bool sides = units == kSides;
            const double whole = (sides ? ConvertUnits(file[ColLength]) : parseNumber(file[ColLength])).value_or(0);
            // Example: a length of 10 with stillToType 0.25 leaves 2.5 to type. The 7.5 that were
            // typed are priced through lines, time, revenue and payroll, and the file goes back
            // with length 2.5.
            const double remaining = row.stillToType * whole;
            const double typed = whole - remaining;
            const int lines = CalculateLines(data, doctor, QString::number(typed, 'g', 15), units);
            const QString hours = CalculateTime(data, trans, doctor, lines);
            const auto revenue = parseMoney(CalculateRevenue(data, doctor, lines));
            const auto pay = parseMoney(CalculatePayroll(data, trans, lines, hours));
            std::optional<Money> profit;
            if (revenue && pay)
                profit = *revenue - *pay;
            addTyped(lines, hundredthsOf(hours), pay, profit);
            file[ColLength] = sides ? remainingLength(remaining) : QString::number(remaining, 'g', 15);
            break;
        }
        case Status::NotStarted:
        case Status::None:
            break;
        }

        int plan = -1;
        // Re-Assign skips the search and so sends the file to the work load; otherwise, when
        // several plans have the same transcriptionist, the last one wins.
        if (row.disposal != Disposal::ReAssign)
            for (int p = 0; p < work.plans.size(); ++p)
                if (work.plans[p].trans == trans)
                    plan = p;
        // A file whose transcriptionist has no plan any more goes to the work load, not lost.
        if (plan < 0)
            addToWorkLoad(work, file);
        else
            MoveDataToWorkPlan(work, data, plan, rowText(file), doctor, file[ColLength], units, trans);
    }
}

} // namespace Work
