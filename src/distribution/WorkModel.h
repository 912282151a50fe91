#pragma once

#include "WorkPlanFile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace Production {
class ProductionData;
}

// The distribution window's work load and work plans as plain data: the grids show them cell
// for cell (a grid's row n is entry n - 1 here), so the distribution runs without widgets.
namespace Work {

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
using PlanRow = std::array<QString, kPlanColumns>;

inline const QString kDailySummary = QStringLiteral("Daily Summary");

struct WorkPlan
{
    QString trans;       // the plan label: the owner's TransEntry
    PlanRow summary;     // the "Daily Summary" row (column 1 holds its caption)
    QList<PlanRow> files;

    WorkPlan() { summary[ColFileName] = kDailySummary; }
    explicit WorkPlan(const QString &owner) : WorkPlan() { trans = owner; }
    bool isEmpty() const { return files.isEmpty(); }
    // Back to an empty plan: no files and an empty Daily Summary.
    void reset() { *this = WorkPlan(trans); }
};

// "Daily Summary Total" over all plans.
struct GrandTotals
{
    QString lines, time, revenue, payroll, profit;
};

struct WorkData
{
    QList<FileRow> workLoad;
    QList<WorkPlan> plans;
    GrandTotals totals;
};

// The text a file row travels as: columns 0 to 6 joined by tabs (column 0 empty).
QString rowText(const FileRow &row);
FileRow rowFromText(const QString &text);
FileRow fileOf(const PlanRow &row);

// Appends one file to plan p with its estimates for transcriptionist T and adds them to the
// plan's Daily Summary and the Daily Summary Total. D, length and units are the file's.
void MoveDataToWorkPlan(WorkData &work, const Production::ProductionData &data, int p,
                        const QString &rowText, const QString &doctor, const QString &length,
                        const QString &units, const QString &trans);
// Takes file i out of plan p, taking its estimates off the Daily Summary and the Total.
FileRow removeFromPlan(WorkData &work, int p, int i);

// The work plan file's records: the work load first, then every plan in order.
QList<WorkPlanRecord> toRecords(const WorkData &work);
// Puts the records read from the file back: work load entries into the work load, plan
// entries (estimates recomputed) into the plan of the same TransEntry among `plans`' owners.
void fromRecords(WorkData &work, const Production::ProductionData &data,
                 const QList<WorkPlanRecord> &records);

} // namespace Work
