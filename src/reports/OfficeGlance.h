#pragma once

#include "ChartData.h"
#include "WorkPlanFile.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

class SettingsStore;
namespace Production {
class ProductionData;
}

// The office at a glance, without a window: what the billing history says about the last weeks,
// the work waiting in the work plan with what it should bring in and cost, and how fast each
// typist types. Each part is a plain function of the stored data, turned into charts.
namespace OfficeGlance {

// ---- billing history ----

// One doctor subtotal of the billing history: a practice's lines (or pages) of one billed date.
struct Billed
{
    QString practice; // as the history keeps it: its first 30 characters
    QDate date;
    qint64 quantity = 0;
};

// The doctor subtotals billed from `from` to `to` inclusive, by their date index.
QList<Billed> readBilled(QSqlDatabase db, const QDate &from, const QDate &to, QString *error = nullptr);

// How a practice bills: by the page or by the line, and its rate per unit (millionths of a
// dollar; nothing when it has none that reads as a number).
struct Terms
{
    QString practice;
    bool pages = false;
    std::optional<qint64> rate;
};
// The practices of the practice list, active or not, in list order.
QList<Terms> practiceTerms(const SettingsStore &store);

// One practice's billing week by week: quantity in its own unit, revenue in cents (each billed
// date's amount rounded to the cent as its invoice line is; nothing without a rate).
struct PracticeWeeks
{
    QString practice;
    bool pages = false;
    QList<qint64> quantity;
    QList<std::optional<qint64>> revenue;
};

struct Weeks
{
    QList<QDate> mondays; // oldest first; the last is this week
    QList<PracticeWeeks> practices;
};

// The `count` weeks (Monday to Sunday) up to the one holding `today`, for every active practice
// and every other one billed in them; a week without billing is zero. `active` names the active
// practices of `terms`.
Weeks weeks(const QList<Billed> &billed, const QList<Terms> &terms, const QStringList &active, const QDate &today,
            int count = 12);

// Stacked bars of the practices billed in lines (or, `pages`, in pages) per week.
Charts::ChartData quantityChart(const Weeks &weeks, bool pages);
// Stacked bars of every practice's revenue per week.
Charts::ChartData revenueChart(const Weeks &weeks);
// This week against the average of the four before it, one sentence per practice:
// "Lakeside Family Practice: 195 lines this week, 12% below its 4-week average". While nothing
// has been billed this week yet, last week against the four before it.
QStringList comparisons(const Weeks &weeks);
QString comparison(const QString &practice, bool pages, qint64 latest, const QList<qint64> &previous, bool thisWeek);

// ---- the waiting work ----

struct Waiting
{
    QString owner; // a plan's transcriptionist, or "Unassigned" for the work load
    int files = 0;
    qint64 lines = 0;
    qint64 revenue = 0;         // cents
    std::optional<qint64> pay;  // cents; nothing when no file has a pay (salaried, unassigned)
};

struct WaitingWork
{
    QList<Waiting> owners; // the work load first, then each plan with files
    // Files whose doctor has no lines per side recorded (or is in no practice): not estimated,
    // so that nobody is asked about the office average here.
    int notEstimated = 0;
    QStringList doctorsWithoutRates;
};

// The work plan file's records with their estimates at today's rates, as the distribution
// window would put them into the plans of `planOwners` (the active transcriptionists).
WaitingWork waitingWork(const Production::ProductionData &data, const QList<WorkPlanRecord> &records,
                        const QStringList &planOwners);
// Grouped bars of the estimated revenue and pay of each plan and of the unassigned work.
Charts::ChartData waitingChart(const WaitingWork &work);

// ---- the typists ----

// Lines per hour of every active transcriptionist over the active doctors of the active
// practices; a typist without recorded hours is left out.
Charts::ChartData typistSpeedChart(const SettingsStore &store);

} // namespace OfficeGlance
