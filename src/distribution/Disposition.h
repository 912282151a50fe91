#pragma once

#include "WorkModel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class SettingsStore;

namespace Production {
class ProductionData;
}

// The weekly totals and the end-of-day disposition of the planned work: what was typed is
// added to the weekly totals, what is left goes back into a plan or to the work load.
namespace Work {

// One row of "Weekly Summary Total": "Totals" (from section "Settings") or a transcriptionist
// (from its own section).
struct WeeklyRow
{
    QString name;
    std::optional<long long> lines;
    std::optional<Hundredths> hours;
    std::optional<Money> revenue;
    std::optional<Money> payroll;
    std::optional<Money> profit;

    // The texts shown and stored: "Est. Lines", "Est. Time", "Revenue", "Payroll", "Profit".
    QStringList display() const;
    // Sets the figures when there are none yet, adds them otherwise; revenue = pay + profit.
    void add(long long addLines, const std::optional<Hundredths> &addHours,
             const std::optional<Money> &addPayroll, const std::optional<Money> &addProfit);
};

inline const QString kTotalsRow = QStringLiteral("Totals");
// The keys of the weekly totals, in the column order of the grid.
const QStringList &weeklyKeys();

// Row 0 "Totals", then one row per transcriptionist, read from the store.
QList<WeeklyRow> readWeeklyTotals(SettingsStore &store, const QStringList &trans);
// Writes every row's figures as shown. False when the store refused a value.
bool saveWeeklyTotals(SettingsStore &store, const QList<WeeklyRow> &rows);
// "Clear Weekly Totals": nothing when "Settings" holds no "EstLines"; otherwise the five keys go
// from "Settings" and from every listed transcriptionist. False when the store refused.
bool clearWeeklyTotals(SettingsStore &store, const QStringList &trans);

// A planned file's status at the end of the day.
enum class Status { None, Typed, PartTyped, NotStarted };
enum class Disposal { None, Completed, Finish, ReAssign };

QString statusText(Status status);
QString disposalText(Disposal disposal);

struct DisposeRow
{
    QString trans; // the plan owner
    PlanFile file;
    Status status = Status::None;
    Disposal disposal = Disposal::None;
    double stillToType = 0; // fraction, set by "Partially Done"
};

// Every file of every plan, plans in list order.
QList<DisposeRow> disposeRows(const WorkData &work);

// The fraction of a file still to type from the answer to the percentage question: "50",
// "50%" and "0.5" all mean half. Nothing when the answer is no number.
std::optional<double> fractionStillToType(const QString &answer);

// The length label of a remainder in sides, rounded up to the next step of the length labels
// (0.3 gives "1/3", 1.0 gives "1").
QString remainingLength(double sides);

// "OK": rebuilds the plans from the rows (typed work leaves them, the rest returns to its plan
// or goes to the work load) and adds the typed work to `weekly` (row 0 "Totals").
void applyDisposition(WorkData &work, QList<WeeklyRow> &weekly,
                      const Production::ProductionData &data, const QList<DisposeRow> &rows);

} // namespace Work
