#include "WorkModel.h"

#include "LengthUnits.h"
#include "NumberForms.h"
#include "ProductionCalc.h"

#include <cmath>

namespace Work {

using namespace Production;

QString rowText(const FileRow &row)
{
    return QStringList(row.begin(), row.end()).join(QLatin1Char('\t'));
}

FileRow rowFromText(const QString &text)
{
    FileRow row;
    const QStringList parts = text.split(QLatin1Char('\t'));
    for (int c = 0; c < kWorkLoadColumns && c < parts.size(); ++c)
        row[c] = parts[c];
    return row;
}

FileRow fileOf(const PlanRow &row)
{
    FileRow file;
    std::copy(row.begin(), row.begin() + kWorkLoadColumns, file.begin());
    return file;
}

namespace {

enum class Form { Lines, Hours, Money };

std::optional<double> valueOf(const QString &text, Form form)
{
    if (form == Form::Money) {
        const auto money = parseMoney(text);
        return money ? std::optional<double>(moneyToDouble(*money)) : std::nullopt;
    }
    return parseNumber(text);
}

QString formatted(double value, Form form)
{
    switch (form) {
    case Form::Lines:
        return QString::number(static_cast<long long>(std::llround(value)));
    case Form::Hours:
        return formatHours(value);
    case Form::Money:
        return formatCurrency(toMoney(value).value_or(0));
    }
    return QString();
}

// Adds (or with sign -1 takes off) a value to a total cell. A value that is empty or not a
// number leaves the cell as it is; an empty cell counts as 0.
void addTo(QString &cell, const std::optional<double> &value, Form form, int sign = 1)
{
    if (!value)
        return;
    double total = 0;
    if (!cell.trimmed().isEmpty()) {
        const auto current = valueOf(cell, form);
        if (!current)
            return;
        total = *current;
    }
    cell = formatted(total + sign * *value, form);
}

void addTo(QString &cell, const QString &value, Form form, int sign = 1)
{
    addTo(cell, valueOf(value, form), form, sign);
}

void setRevenue(GrandTotals &t)
{
    const auto pay = parseMoney(t.payroll);
    const auto profit = parseMoney(t.profit);
    if (pay && profit)
        t.revenue = formatCurrency(*pay + *profit);
}

// Adds a file's figures to (sign 1) or takes them off (sign -1) its plan's Daily Summary and
// the Daily Summary Total.
void account(WorkData &work, WorkPlan &plan, const PlanRow &row, int sign)
{
    PlanRow &s = plan.summary;
    addTo(s[ColLength], lengthInSides(row[ColLength].trimmed(), row[ColUnits]), Form::Hours, sign);
    addTo(s[ColEstLines], row[ColEstLines], Form::Lines, sign);
    addTo(s[ColEstTime], row[ColEstTime], Form::Hours, sign);
    addTo(s[ColPayroll], row[ColPayroll].trimmed(), Form::Money, sign);
    addTo(s[ColProfit], row[ColProfit], Form::Money, sign);

    GrandTotals &t = work.totals;
    if (sign > 0 && t.lines.isEmpty())
        t = GrandTotals();
    addTo(t.lines, row[ColEstLines], Form::Lines, sign);
    addTo(t.time, row[ColEstTime], Form::Hours, sign);
    addTo(t.payroll, row[ColPayroll], Form::Money, sign);
    addTo(t.profit, row[ColProfit], Form::Money, sign);
    setRevenue(t);
}

} // namespace

void MoveDataToWorkPlan(WorkData &work, const ProductionData &data, int p, const QString &text,
                        const QString &doctor, const QString &length, const QString &units,
                        const QString &trans)
{
    if (p < 0 || p >= work.plans.size())
        return;
    WorkPlan &plan = work.plans[p];
    const bool first = plan.isEmpty();
    PlanRow row;
    const FileRow file = rowFromText(text);
    std::copy(file.begin(), file.end(), row.begin());
    // An appended row is estimated from its own columns; the first from the arguments.
    const QString d = first ? doctor : row[ColDoctor];
    const QString len = (first ? length : row[ColLength]).trimmed();
    const QString u = first ? units : row[ColUnits];

    const int lines = CalculateLines(data, d, len, u);
    row[ColEstLines] = QString::number(lines);
    row[ColEstTime] = CalculateTime(data, trans, d, lines);
    const QString revenue = CalculateRevenue(data, d, lines);
    row[ColPayroll] = CalculatePayroll(data, trans, lines, row[ColEstTime]);
    const auto rev = parseMoney(revenue);
    const auto pay = parseMoney(row[ColPayroll]);
    if (rev && pay)
        row[ColProfit] = formatCurrency(*rev - *pay);

    if (first)
        plan.summary = WorkPlan(plan.trans).summary;
    plan.files.append(row);
    account(work, plan, row, 1);
}

FileRow removeFromPlan(WorkData &work, int p, int i)
{
    WorkPlan &plan = work.plans[p];
    const PlanRow row = plan.files.takeAt(i);
    account(work, plan, row, -1);
    if (plan.isEmpty())
        plan.reset();
    return fileOf(row);
}

QList<WorkPlanRecord> toRecords(const WorkData &work)
{
    QList<WorkPlanRecord> records;
    const auto record = [](int kind, const QString &trans, const auto &row) {
        WorkPlanRecord r;
        r.kind = kind;
        r.trans = trans;
        r.fileName = row[ColFileName];
        r.fileDate = row[ColFileDate];
        r.doctor = row[ColDoctor];
        r.comments = row[ColComments];
        r.length = row[ColLength];
        r.units = row[ColUnits];
        return r;
    };
    for (const FileRow &row : work.workLoad) {
        if (row[ColFileName].isEmpty())
            break;
        records.append(record(WorkPlanRecord::kWorkLoadKind, QString(), row));
    }
    for (int p = 0; p < work.plans.size(); ++p)
        for (const PlanRow &row : work.plans[p].files)
            if (!row[ColFileName].isEmpty())
                records.append(record(p, work.plans[p].trans, row));
    return records;
}

void fromRecords(WorkData &work, const ProductionData &data, const QList<WorkPlanRecord> &records)
{
    int owner = 0; // the plan of the previous plan entry, the first before any
    for (const WorkPlanRecord &r : records) {
        FileRow row;
        row[ColFileName] = r.fileName;
        row[ColFileDate] = r.fileDate;
        row[ColDoctor] = r.doctor;
        row[ColComments] = r.comments;
        row[ColLength] = r.length;
        row[ColUnits] = r.units;
        if (r.isWorkLoad()) {
            work.workLoad.append(row);
            continue;
        }
        if (work.plans.isEmpty())
            continue;
        // Compared as saved, so a TransEntry longer than its field still finds its plan.
        for (int p = 0; p < work.plans.size(); ++p)
            if (WorkPlanFile::storedTrans(work.plans[p].trans) == r.trans)
                owner = p; // the last equal item wins
        MoveDataToWorkPlan(work, data, owner, rowText(row), r.doctor, r.length, r.units,
                           work.plans[owner].trans);
    }
}

} // namespace Work
