#pragma once

#include "WorkModel.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Production {
class ProductionData;
}

// "Distribute Work": the work load goes into the plans of the transcriptionists working today
// by profit ranking, within each one's daily production and flexibility.
namespace Work {

enum Flexibility { FlexNone = 0, FlexNoMoreThan = 1, FlexAbout = 2, FlexNoLessThan = 3, FlexNoLimit = 4, FlexOwner = 5 };
enum Units { UnitsNone = 0, UnitsHours = 1, UnitsLines = 2, UnitsSides = 3, UnitsMinutes = 4 };

// One transcriptionist of the window's list: today's parameters (as held in the window) and
// the doctors it may type (from its section).
struct TransSetup
{
    QString name;             // TransEntry; also its plan's label
    bool ticked = true;       // working today
    int flexibility = FlexNone;
    QString dailyProduction;
    int units = UnitsNone;
    bool bufferBox = false;
    QString buffer;
    QStringList ableToType;
    QStringList typeIfNeeded; // "True"/"False" per entry of ableToType

    // The store's values for the doctor lists; the parameters are the window's.
    void readDoctors(const Production::ProductionData &data);
    bool mayType(const QString &doctor) const { return ableToType.contains(doctor); }
    // In the list and not marked to be typed only if needed.
    bool typesRegularly(const QString &doctor) const;
};

// The daily limits in the transcriptionist's units; none without a flexibility. 0: no limit.
struct Limits
{
    double minimum = 0;
    double maximum = 0;
};
std::optional<Limits> limitsOf(const TransSetup &t);

struct RankedPair
{
    QString doctor;
    int trans = 0; // position in the list
    // Of 1000 lines. None when the doctor's practice bills by the page: such a pair is ranked
    // after every pair with a profit, as a rate per page is never multiplied by lines.
    std::optional<Money> profit;
};

// Builds the ranking table for the current work load, highest profit first (equal profits keep
// the order doctors appear in the work load and transcriptionists in the list). Profits are
// worked out once per doctor and transcriptionist and kept in `profits`.
QList<RankedPair> SetProfitRanking(const WorkData &work, const QList<TransSetup> &trans,
                                   const Production::ProductionData &data,
                                   QHash<QString, std::optional<Money>> &profits);

// The amount a file stands for in a transcriptionist's units.
double amountOf(const Production::ProductionData &data, const TransSetup &t, const FileRow &file);
// A plan's amount in the transcriptionist's units, from its Daily Summary.
double assignedOf(const WorkPlan &plan, int units);

enum class Outcome { Distributed, EmptyWorkLoad, NoTranscriptionist };

inline const QString kEmptyWorkLoadText = QStringLiteral("You need to enter Work into the Work Load.");
QString noTranscriptionistText(const QString &doctor);

// Runs the distribution over `work` (whose plans follow `trans` position for position), showing
// its two messages. Distributed: the work changed.
Outcome distributeWork(WorkData &work, const QList<TransSetup> &trans,
                       const Production::ProductionData &data);

} // namespace Work
