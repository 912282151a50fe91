/*
 * Keeps the work load and plans of a WorkData in step with their figures. estimate prices a file
 * for a transcriptionist. MoveDataToWorkPlan appends the file to a plan, and account adds its
 * figures to that plan's Daily Summary and the grand totals; removeFromPlan takes them off again.
 * moveFile, resetWorkLoad and fromRecords build on these operations, and toRecords and fromRecords
 * convert to and from saved records. The display helpers turn optional figures into text that is
 * empty when a figure is absent.
 */
#include "WorkModel.h"

#include "LengthUnits.h"
#include "ProductionCalc.h"

#include <cmath>

namespace Work {

using namespace Production;

std::optional<Hundredths> hundredthsOf(const std::optional<double> &value)
{
    // Non-finite input has no value. Anything else is rounded to the nearest hundredth, half away
    // from zero: 2.5 gives 250 and 1.234 gives 123.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return std::llround(*value * 100.0);
}

std::optional<Hundredths> hundredthsOf(const QString &text)
{
    return hundredthsOf(parseNumber(text));
}

QString formatHundredths(Hundredths value)
{
    return formatHours(static_cast<double>(value) / 100.0);
}

QString displayLines(const std::optional<long long> &lines)
{
    return lines ? QString::number(*lines) : QString();
}

QString displayHours(const std::optional<Hundredths> &hours)
{
    return hours ? formatHundredths(*hours) : QString();
}

QString displayMoney(const std::optional<Money> &money)
{
    return money ? formatCurrency(*money) : QString();
}

PlanRow displayRow(const PlanFile &f)
{
    PlanRow row;
    std::copy(f.file.begin(), f.file.end(), row.begin());
    // The file columns are copied first and the estimate columns follow. Lines are always shown;
    // the other estimates are empty when unknown.
    row[ColEstLines] = QString::number(f.lines);
    row[ColEstTime] = displayHours(f.hours);
    row[ColPayroll] = displayMoney(f.payroll);
    row[ColProfit] = displayMoney(f.profit);
    return row;
}

PlanRow displaySummary(const DailySummary &s)
{
    PlanRow row;
    row[ColFileName] = kDailySummary;
    // The summary's Length column holds the sides total, which is kept in hundredths and formatted
    // like hours.
    row[ColLength] = displayHours(s.sides);
    row[ColEstLines] = displayLines(s.lines);
    row[ColEstTime] = displayHours(s.hours);
    row[ColPayroll] = displayMoney(s.payroll);
    row[ColProfit] = displayMoney(s.profit);
    return row;
}

QStringList displayTotals(const GrandTotals &t)
{
    return {QString(), displayLines(t.lines), displayHours(t.hours), displayMoney(t.revenue),
            displayMoney(t.payroll), displayMoney(t.profit)};
}

QString rowText(const FileRow &row)
{
    return QStringList(row.begin(), row.end()).join(QLatin1Char('\t'));
}

FileRow rowFromText(const QString &text)
{
    FileRow row;
    const QStringList parts = text.split(QLatin1Char('\t'));
    // Missing columns stay empty, and parts past kWorkLoadColumns are dropped.
    for (int c = 0; c < kWorkLoadColumns && c < parts.size(); ++c)
        row[c] = parts[c];
    return row;
}

namespace {

// Adds (sign 1) or takes off (sign -1) a figure. A figure without a value leaves the total as
// it is; a total without a value counts as 0.
template <typename T, typename V>
void addTo(std::optional<T> &total, const std::optional<V> &value, int sign)
{
    // Example: an empty total and a value of 5 with sign -1 give -5.
    if (value)
        total = total.value_or(0) + sign * static_cast<T>(*value);
}

// Adds a file's figures to (sign 1) or takes them off (sign -1) its plan's Daily Summary and
// the Daily Summary Total.
void account(WorkData &work, WorkPlan &plan, const PlanFile &f, int sign)
{
    DailySummary &s = plan.summary;
    // Sides come from the file's own length and units, rounded to hundredths.
    addTo(s.sides, hundredthsOf(lengthInSides(f.file[ColLength].trimmed(), f.file[ColUnits])), sign);
    addTo(s.lines, std::optional<long long>(f.lines), sign);
    addTo(s.hours, f.hours, sign);
    addTo(s.payroll, f.payroll, sign);
    addTo(s.profit, f.profit, sign);

    GrandTotals &t = work.totals;
    // Adding to totals that have no lines yet starts them afresh, which clears any other figures
    // left over.
    if (sign > 0 && !t.lines)
        t = GrandTotals();
    addTo(t.lines, std::optional<long long>(f.lines), sign);
    addTo(t.hours, f.hours, sign);
    addTo(t.payroll, f.payroll, sign);
    addTo(t.profit, f.profit, sign);
    // Revenue is not summed but derived as payroll plus profit, and only while both exist.
    if (t.payroll && t.profit)
        t.revenue = *t.payroll + *t.profit;
}

} // namespace

PlanFile estimate(const ProductionData &data, const FileRow &file, const QString &trans)
{
    PlanFile f;
    f.file = file;
    const QString &d = file[ColDoctor];
    f.lines = CalculateLines(data, d, file[ColLength].trimmed(), file[ColUnits]);
    const QString hours = CalculateTime(data, trans, d, f.lines);
    f.hours = hundredthsOf(hours);
    f.revenue = parseMoney(CalculateRevenue(data, d, f.lines));
    f.payroll = parseMoney(CalculatePayroll(data, trans, f.lines, hours));
    // Profit exists only when both revenue and payroll parsed. If either is missing, profit stays
    // empty and addTo skips it.
    if (f.revenue && f.payroll)
        f.profit = *f.revenue - *f.payroll;
    return f;
}

void MoveDataToWorkPlan(WorkData &work, const ProductionData &data, int p, const QString &text,
                        const QString &doctor, const QString &length, const QString &units,
                        const QString &trans)
{
    // An out-of-range plan position is ignored.
    if (p < 0 || p >= work.plans.size())
        return;
    WorkPlan &plan = work.plans[p];
    const bool first = plan.isEmpty();
    FileRow file = rowFromText(text);
    // An appended row is estimated from its own columns; the first from the arguments.
    FileRow estimated = file;
    // For the first file of a plan, the estimate uses the doctor, length and units passed in;
    // later files are estimated from their own row columns.
    if (first) {
        estimated[ColDoctor] = doctor;
        estimated[ColLength] = length;
        estimated[ColUnits] = units;
    }
    PlanFile f = estimate(data, estimated, trans);
    // The stored row keeps the text's own columns, even when the estimate used the arguments.
    f.file = file;
    // The first file starts a fresh Daily Summary.
    if (first)
        plan.summary = DailySummary();
    plan.files.append(f);
    account(work, plan, f, 1);
}

FileRow removeFromPlan(WorkData &work, int p, int i)
{
    WorkPlan &plan = work.plans[p];
    // i must be a valid index: moveFile checks it first, and takeFromDonor takes it from walking
    // the plan.
    const PlanFile f = plan.files.takeAt(i);
    account(work, plan, f, -1);
    if (plan.isEmpty())
        plan.reset();
    return f.file;
}

void addToWorkLoad(WorkData &work, const FileRow &file)
{
    work.workLoad.append(file);
}

bool moveFile(WorkData &work, const ProductionData &data, int from, int i, int to)
{
    // -1 names the work load at either end; any other position must be an existing plan.
    if (from < -1 || from >= work.plans.size() || to < -1 || to >= work.plans.size())
        return false;
    if (from == -1 ? (i < 0 || i >= work.workLoad.size())
                   : (i < 0 || i >= work.plans[from].files.size()))
        return false;
    // The file leaves its source first, so moving it within the same plan appends it at the end
    // and prices it again, and moving it within the work load sends it to the end.
    const FileRow file = from == -1 ? work.workLoad.takeAt(i) : removeFromPlan(work, from, i);
    if (to == -1)
        addToWorkLoad(work, file);
    else
        MoveDataToWorkPlan(work, data, to, rowText(file), file[ColDoctor], file[ColLength],
                           file[ColUnits], work.plans[to].trans);
    return true;
}

void resetWorkLoad(WorkData &work)
{
    for (WorkPlan &plan : work.plans) {
        for (const PlanFile &f : std::as_const(plan.files))
            if (!f.file[ColFileName].isEmpty())
                addToWorkLoad(work, f.file);
        plan.reset();
    }
    work.totals = GrandTotals();
}

QList<WorkPlanRecord> toRecords(const WorkData &work)
{
    QList<WorkPlanRecord> records;
    const auto record = [](int kind, const QString &trans, const FileRow &row) {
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
        // The work load is saved only up to its first row without a file name.
        if (row[ColFileName].isEmpty())
            break;
        records.append(record(WorkPlanRecord::kWorkLoadKind, QString(), row));
    }
    for (int p = 0; p < work.plans.size(); ++p)
        for (const PlanFile &f : work.plans[p].files)
            if (!f.file[ColFileName].isEmpty())
                records.append(record(p, work.plans[p].trans, f.file));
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
        // When there are no plans, plan records are dropped.
        if (work.plans.isEmpty())
            continue;
        // Compared as saved, so a TransEntry longer than its field still finds its plan.
        for (int p = 0; p < work.plans.size(); ++p)
            if (WorkPlanFile::storedTrans(work.plans[p].trans) == r.trans)
                owner = p; // the last equal item wins
        // A record whose transcriptionist matches no plan goes to the plan of the previous plan
        // record, or to plan 0 if there was none.
        MoveDataToWorkPlan(work, data, owner, rowText(row), r.doctor, r.length, r.units,
                           work.plans[owner].trans);
    }
}

} // namespace Work
