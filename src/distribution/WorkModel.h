#pragma once

#include "NumberForms.h"
#include "WorkPlanFile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace Production {
class ProductionData;
}

// The distribution window's work load and work plans as plain data: the grids show them cell
// for cell (a grid's row n is entry n - 1 here), so the distribution runs without widgets.
// Estimates and totals are held as numbers; only the grids turn them into text.
namespace Work {

using Production::Money;
// Hours and sides to two decimals, as the "#.00" form shows them and as they are summed.
using Hundredths = long long;

// Columns shared by the work load and the plans.
enum Column {
    ColBlank = 0, ColFileName = 1, ColFileDate = 2, ColDoctor = 3, ColComments = 4,
    ColLength = 5, ColUnits = 6,
    // plans only
    ColEstLines = 7, ColEstTime = 8, ColPayroll = 9, ColProfit = 10,
};
constexpr int kWorkLoadColumns = 7;
constexpr int kPlanColumns = 11;

using FileRow = std::array<QString, kWorkLoadColumns>;
// A plan grid row as shown.
using PlanRow = std::array<QString, kPlanColumns>;

inline const QString kDailySummary = QStringLiteral("Daily Summary");

// "#.00" text <-> hundredths; a text that is no number gives no value.
std::optional<Hundredths> hundredthsOf(const QString &text);
std::optional<Hundredths> hundredthsOf(const std::optional<double> &value);
QString formatHundredths(Hundredths value);

// One file of a plan with its estimates for the plan's transcriptionist. A figure without a
// value (the pay of a salaried transcriptionist) shows empty and is left out of the sums.
struct PlanFile
{
    FileRow file;
    int lines = 0;
    std::optional<Hundredths> hours;
    std::optional<Money> revenue; // kept, not shown
    std::optional<Money> payroll;
    std::optional<Money> profit;
};

// The "Daily Summary" of a plan: its totals; nothing before its first file.
struct DailySummary
{
    std::optional<Hundredths> sides;
    std::optional<long long> lines;
    std::optional<Hundredths> hours;
    std::optional<Money> payroll;
    std::optional<Money> profit;
};

struct WorkPlan
{
    QString trans; // the plan label: the owner's TransEntry
    DailySummary summary;
    QList<PlanFile> files;

    WorkPlan() = default;
    explicit WorkPlan(const QString &owner) : trans(owner) {}
    bool isEmpty() const { return files.isEmpty(); }
    // Back to an empty plan: no files and an empty Daily Summary.
    void reset() { *this = WorkPlan(trans); }
};

// "Daily Summary Total" over all plans; revenue is always payroll + profit.
struct GrandTotals
{
    std::optional<long long> lines;
    std::optional<Hundredths> hours;
    std::optional<Money> payroll;
    std::optional<Money> profit;
    std::optional<Money> revenue;
};

struct WorkData
{
    QList<FileRow> workLoad;
    QList<WorkPlan> plans;
    GrandTotals totals;
};

// The texts the grids show.
PlanRow displayRow(const PlanFile &file);
PlanRow displaySummary(const DailySummary &summary);
// "|Est. Lines|Est. Time|Revenue|Payroll|Profit" (column 0 empty).
QStringList displayTotals(const GrandTotals &totals);
QString displayLines(const std::optional<long long> &lines);
QString displayHours(const std::optional<Hundredths> &hours);
QString displayMoney(const std::optional<Money> &money);

// The text a file row travels as: columns 0 to 6 joined by tabs (column 0 empty).
QString rowText(const FileRow &row);
FileRow rowFromText(const QString &text);

// Works out a file's estimates for transcriptionist T (D, length and units of the file).
PlanFile estimate(const Production::ProductionData &data, const FileRow &file, const QString &trans);

// Appends one file to plan p with its estimates for transcriptionist T and adds them to the
// plan's Daily Summary and the Daily Summary Total. D, length and units are the file's.
void MoveDataToWorkPlan(WorkData &work, const Production::ProductionData &data, int p,
                        const QString &rowText, const QString &doctor, const QString &length,
                        const QString &units, const QString &trans);
// Takes file i out of plan p, taking its estimates off the Daily Summary and the Total.
FileRow removeFromPlan(WorkData &work, int p, int i);

// Puts a file at the end of the work load.
void addToWorkLoad(WorkData &work, const FileRow &file);
// Moves file i of plan `from` (-1: work load row i) to the end of plan `to` (-1: the work
// load), its estimates recomputed for the new owner. False when there is no such file.
bool moveFile(WorkData &work, const Production::ProductionData &data, int from, int i, int to);
// "Reset Work Load": every planned file, plan by plan, back to the work load; empty plans and
// an empty Daily Summary Total.
void resetWorkLoad(WorkData &work);

// The work plan file's records: the work load first, then every plan in order.
QList<WorkPlanRecord> toRecords(const WorkData &work);
// Puts the records read from the file back: work load entries into the work load, plan
// entries (estimates recomputed) into the plan of the same TransEntry among `plans`' owners.
void fromRecords(WorkData &work, const Production::ProductionData &data,
                 const QList<WorkPlanRecord> &records);

} // namespace Work
