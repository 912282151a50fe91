/*
 * Distributes the unassigned work load among the plans of the ticked transcriptionists.
 * SetProfitRanking pairs each doctor in the work load with every ticked, non-owner
 * transcriptionist allowed to type that doctor, and orders the pairs by a cached profit on 1000
 * lines. limitsOf turns each transcriptionist's daily production, buffer and flexibility into a
 * minimum and a maximum. Run walks the ranking once and gives a transcriptionist a doctor's files
 * while they fit under its maximum. It then tops up "No Less Than" and then "About"
 * transcriptionists to their minimum, first from the work load and then from donor plans, and
 * every move goes through MoveDataToWorkPlan so the Daily Summaries that refresh reads stay
 * current.
 */
#include "Distribution.h"

#include "LengthUnits.h"
#include "NumberForms.h"
#include "ProductionCalc.h"
#include "Ui.h"
#include "Values.h"

#include <algorithm>

namespace Work {

using namespace Production;

// Both lists come from the transcriptionist's own section, with "None" as the stored default when
// a key is absent.
void TransSetup::readDoctors(const ProductionData &data)
{
    ableToType = Values::readNameList(data.get(name, QStringLiteral("AbleToType"), QStringLiteral("None")));
    typeIfNeeded = Values::readNameList(data.get(name, QStringLiteral("TypeIfNeeded"), QStringLiteral("None")));
}

bool TransSetup::typesRegularly(const QString &doctor) const
{
    // The lists run in parallel, so a doctor's flag sits at the doctor's index in ableToType.
    // QList::value gives an empty string past the end, so a doctor without a flag counts as typed
    // regularly.
    const qsizetype i = ableToType.indexOf(doctor);
    return i >= 0 && typeIfNeeded.value(i) != QLatin1String("True");
}

std::optional<Limits> limitsOf(const TransSetup &t)
{
    // An unparseable production or buffer counts as 0.
    const double p = parseNumber(t.dailyProduction).value_or(0);
    // The buffer counts whether or not "Build In A Buffer" is ticked.
    const double b = parseNumber(t.buffer).value_or(0);
    // Example: production 100 lines with buffer 10 and About gives 100/1.1+10 ≈ 100.9 to 120. In
    // sides the band is ±0.5 instead, so 8 sides gives 7.5 to 8.5.
    switch (t.flexibility) {
    case FlexNoMoreThan:
        return Limits{0, p + b};
    case FlexAbout:
        if (t.units == UnitsSides)
            return Limits{p - 0.5 + b, p + 0.5 + b};
        return Limits{p / 1.1 + b, p * 1.1 + b};
    case FlexNoLessThan:
        return Limits{p + b, p * 1.1 + b};
    case FlexNoLimit:
    case FlexOwner:
        // Zero at both ends means no minimum to top up to and no maximum to stop at.
        return Limits{0, 0};
    default:
        // Without a flexibility there are no limits, so full always reports this transcriptionist
        // as full and the first pass gives it nothing.
        return std::nullopt;
    }
}

namespace {

std::optional<Money> profitOf(const ProductionData &data, const QString &trans, const QString &doctor)
{
    // A fixed 1000 lines is used so that pairs compare on rate rather than on file size.
    const QString hours = CalculateTime(data, trans, doctor, 1000);
    const auto income = parseMoney(CalculateRevenue(data, doctor, 1000));
    // If there is no revenue for lines while the doctor's practice has other billing units, the
    // pair gets no profit and sorts after every pair that has one.
    if (!income && !otherBillingUnits(data, data.practiceOf(doctor)).isEmpty())
        return std::nullopt;
    const auto payroll = parseMoney(CalculatePayroll(data, trans, 1000, hours));
    // Missing or zero payroll, or missing revenue without other billing units, gives 0. A loss is
    // clamped to 0 as well, so all such pairs tie.
    if (!payroll || *payroll == 0 || !income)
        return 0;
    return std::max<Money>(*income - *payroll, 0);
}

} // namespace

QList<RankedPair> SetProfitRanking(const WorkData &work, const QList<TransSetup> &trans,
                                   const ProductionData &data, QHash<QString, std::optional<Money>> &profits)
{
    // Pairs are built doctor by doctor in order of first appearance, each with the
    // transcriptionists in list order; the stable sort keeps this as the tie order.
    QList<RankedPair> table;
    QStringList seen;
    for (const FileRow &row : work.workLoad) {
        const QString &d = row[ColDoctor];
        // Rows without a file name are skipped, and a doctor is paired only once, however many
        // files it has.
        if (row[ColFileName].isEmpty() || seen.contains(d))
            continue;
        seen.append(d);
        for (int t = 0; t < trans.size(); ++t) {
            const TransSetup &ts = trans[t];
            if (!ts.ticked || ts.flexibility == FlexOwner || !ts.mayType(d))
                continue;
            // The cache key is the list position, a tab, then the doctor. The hash belongs to the
            // caller, so repeated rankings in one run reuse each profit.
            const QString id = QString::number(t) + QLatin1Char('\t') + d;
            auto it = profits.constFind(id);
            if (it == profits.constEnd())
                it = profits.insert(id, profitOf(data, ts.name, d));
            table.append(RankedPair{d, t, *it});
        }
    }
    std::stable_sort(table.begin(), table.end(),
                     [](const RankedPair &a, const RankedPair &b) {
                         // Pairs with a profit come first, and among those the higher profit comes
                         // first.
                         if (a.profit.has_value() != b.profit.has_value())
                             return a.profit.has_value();
                         return a.profit.value_or(0) > b.profit.value_or(0);
                     });
    return table;
}

double amountOf(const ProductionData &data, const TransSetup &t, const FileRow &file)
{
    const QString &d = file[ColDoctor];
    const QString length = file[ColLength].trimmed();
    const QString &units = file[ColUnits];
    switch (t.units) {
    case UnitsHours:
        // The file is first estimated in lines, then those lines are converted to the time this
        // transcriptionist needs; an unparseable time counts as 0.
        return parseNumber(CalculateTime(data, t.name, d, CalculateLines(data, d, length, units))).value_or(0);
    case UnitsLines:
        return CalculateLines(data, d, length, units);
    case UnitsSides:
        // Sides as the Daily Summary counts them: a length in minutes is divided by 30.
        return lengthInSides(length, units).value_or(0);
    case UnitsMinutes:
        // Example: 1.5 sides gives 45 minutes.
        return lengthInSides(length, units).value_or(0) * 30.0;
    default:
        return 0;
    }
}

double assignedOf(const WorkPlan &plan, int units)
{
    const DailySummary &s = plan.summary;
    // The summary keeps hours and sides as hundredths, so a stored 250 reads as 2.5. Minutes are
    // derived from sides the same way amountOf derives them.
    switch (units) {
    case UnitsHours:
        return static_cast<double>(s.hours.value_or(0)) / 100.0;
    case UnitsLines:
        return static_cast<double>(s.lines.value_or(0));
    case UnitsSides:
        return static_cast<double>(s.sides.value_or(0)) / 100.0;
    case UnitsMinutes:
        return static_cast<double>(s.sides.value_or(0)) / 100.0 * 30.0;
    default:
        return 0;
    }
}

QString noTranscriptionistText(const QString &doctor)
{
    return QStringLiteral("There are not any Transcriptionists set up to type ") + doctor
           + QStringLiteral(".\n\nPlease select one or more Transcriptionists to type ") + doctor
           + QStringLiteral(" from the Transcriptionists Information screen and try again.");
}

namespace {

// Holds one distribution. m_limits and m_assigned run parallel to the transcriptionist list, and
// m_profits caches pair profits across every ranking built during the run.
class Run
{
public:
    Run(WorkData &work, const QList<TransSetup> &trans, const ProductionData &data)
        : m_work(work), m_trans(trans), m_data(data)
    {
        for (const TransSetup &t : trans) {
            m_limits.append(limitsOf(t));
            m_assigned.append(0);
        }
    }

    Outcome run()
    {
        // A first row without a file name counts as an empty work load.
        if (m_work.workLoad.isEmpty() || m_work.workLoad.first()[ColFileName].isEmpty()) {
            msgBox(kEmptyWorkLoadText);
            return Outcome::EmptyWorkLoad;
        }
        firstPass();
        // "No Less Than" transcriptionists are topped up before "About" ones, each group in list
        // order. The first failure ends the run, and files already moved stay moved.
        for (const int flexibility : {FlexNoLessThan, FlexAbout})
            for (int t = 0; t < m_trans.size(); ++t)
                if (m_trans[t].ticked && m_trans[t].flexibility == flexibility && !topUp(t))
                    return Outcome::NoTranscriptionist;
        return Outcome::Distributed;
    }

private:
    // Re-reads the amount from the plan's Daily Summary, so files placed there by any route are
    // counted.
    void refresh(int t) { m_assigned[t] = assignedOf(m_work.plans[t], m_trans[t].units); }

    bool full(int t) const
    {
        const auto &limits = m_limits[t];
        // A transcriptionist without limits is always full. Otherwise it is full when 110% of its
        // amount exceeds a nonzero maximum: with a maximum of 100, an amount of 91 is full (100.1
        // > 100) and 90 is not.
        return !limits || (limits->maximum != 0 && m_assigned[t] * 1.1 > limits->maximum);
    }

    void give(int t, int row, double amount)
    {
        // The row leaves the work load here, so a caller walking the rows must not advance past
        // it.
        const FileRow file = m_work.workLoad.takeAt(row);
        MoveDataToWorkPlan(m_work, m_data, t, rowText(file), file[ColDoctor], file[ColLength],
                           file[ColUnits], m_trans[t].name);
        // The amount is added here rather than re-read; the next refresh replaces it with the
        // summary's figure.
        m_assigned[t] += amount;
    }

    void firstPass()
    {
        const QList<RankedPair> ranking = SetProfitRanking(m_work, m_trans, m_data, m_profits);
        for (const RankedPair &pair : ranking) {
            if (m_work.workLoad.isEmpty())
                return;
            const int t = pair.trans;
            refresh(t);
            if (full(t))
                continue;
            const TransSetup &ts = m_trans[t];
            if (!ts.typesRegularly(pair.doctor))
                continue;
            // Limits exist at this point, because full returns true for any transcriptionist
            // without them.
            const double maximum = m_limits[t]->maximum;
            for (int row = 0; row < m_work.workLoad.size();) {
                const FileRow &file = m_work.workLoad[row];
                if (file[ColDoctor] == pair.doctor) {
                    const double amount = amountOf(m_data, ts, file);
                    // A file is given only while the total stays strictly under the maximum; a
                    // maximum of 0 takes every file of the doctor. row is not advanced after a
                    // give, because give removes the current row and the next file moves into its
                    // place.
                    if (maximum == 0 || m_assigned[t] + amount < maximum) {
                        give(t, row, amount);
                        continue;
                    }
                }
                ++row;
            }
        }
    }

    // Gives more work to transcriptionist t until it reaches its minimum: from the work load
    // while it holds files, then from the plans of donors. False: nobody may type what is left.
    bool topUp(int t)
    {
        refresh(t);
        const double minimum = m_limits[t] ? m_limits[t]->minimum : 0;
        while (m_assigned[t] < minimum) {
            if (!m_work.workLoad.isEmpty()) {
                // The ranking is rebuilt each round as the work load shrinks, and it reuses the
                // cached profits.
                const QList<RankedPair> ranking = SetProfitRanking(m_work, m_trans, m_data, m_profits);
                if (ranking.isEmpty()) {
                    // Files remain, but no pair could be formed from them. The message names the
                    // doctor of the first row.
                    msgBox(noTranscriptionistText(m_work.workLoad.first()[ColDoctor]));
                    return false;
                }
                // If the work load holds nothing for this transcriptionist, it stays under its
                // minimum and the run carries on.
                if (!giveRanked(t, ranking))
                    return true;
            } else if (!takeFromDonor(t)) {
                return true;
            }
        }
        return true;
    }

    bool giveRanked(int t, const QList<RankedPair> &ranking)
    {
        // The first ranked pair of this transcriptionist that still has a file in the work load
        // wins, and only its first such file moves. The maximum is not checked here.
        for (const RankedPair &pair : ranking) {
            if (pair.trans != t)
                continue;
            for (int row = 0; row < m_work.workLoad.size(); ++row) {
                if (m_work.workLoad[row][ColDoctor] == pair.doctor) {
                    give(t, row, amountOf(m_data, m_trans[t], m_work.workLoad[row]));
                    return true;
                }
            }
        }
        return false;
    }

    bool takeFromDonor(int t)
    {
        for (int donor = 0; donor < m_trans.size(); ++donor) {
            const TransSetup &ds = m_trans[donor];
            const int f = ds.flexibility;
            // Donors are ticked "No More Than", "No Limit" or "Owner" transcriptionists, taken in
            // list order. Since t is "No Less Than" or "About", it is never its own donor.
            if (!ds.ticked || (f != FlexNoMoreThan && f != FlexNoLimit && f != FlexOwner))
                continue;
            const QList<PlanFile> &files = m_work.plans[donor].files;
            // Files are taken from the end of the donor's plan: the first one found whose doctor
            // is in the donor's list.
            for (qsizetype i = files.size() - 1; i >= 0; --i) {
                if (!ds.mayType(files[i].file[ColDoctor]))
                    continue;
                // The file is copied before the move. The donor's entry is then removed by index,
                // which takes its figures off the donor's Daily Summary and the totals.
                const FileRow file = files[i].file;
                MoveDataToWorkPlan(m_work, m_data, t, rowText(file), file[ColDoctor],
                                   file[ColLength], file[ColUnits], m_trans[t].name);
                m_assigned[t] += amountOf(m_data, m_trans[t], file);
                removeFromPlan(m_work, donor, static_cast<int>(i));
                return true;
            }
        }
        return false;
    }

    WorkData &m_work;
    const QList<TransSetup> &m_trans;
    const ProductionData &m_data;
    QList<std::optional<Limits>> m_limits;
    QList<double> m_assigned;
    QHash<QString, std::optional<Money>> m_profits;
};

} // namespace

Outcome distributeWork(WorkData &work, const QList<TransSetup> &trans, const ProductionData &data)
{
    // Empty plans are appended so that every transcriptionist has a plan at its list position
    // before Run indexes them.
    for (qsizetype t = work.plans.size(); t < trans.size(); ++t)
        work.plans.append(WorkPlan(trans[t].name));
    return Run(work, trans, data).run();
}

} // namespace Work
