#pragma once

#include "ReportRows.h"

#include <QList>
#include <QString>
#include <QTime>

#include <optional>

class SettingsStore;

// The arithmetic of a production update: time entry, what one update adds to the running
// totals, the queue of additions a production report holds until it is saved, and the
// Lines/Hour colouring.
namespace Production {

// One update's additions, queued by a production report window until the report is saved.
struct PendingProductionUpdate
{
    QString trans;    // TransEntry
    QString practice;
    QString doctor;   // initials
    int transLines = 0;
    double hours = 0;
    double sides = 0;
    int doctorLines = 0;
};

// Applies the queued additions in order and takes each one off the queue once it is stored,
// so that none is ever added twice. False (with the reason) when the store refused a value;
// the entries not yet applied stay queued.
bool commitPendingUpdates(SettingsStore &store, QList<PendingProductionUpdate> &pending, QString *error = nullptr);

// A start or stop time as typed: "9:30", "13:15", or without a colon "930", "1245" (the last two
// digits are the minutes). Blanks are ignored. No value for anything that is not a time of day.
std::optional<QTime> parseEntryTime(const QString &text);
// "h:mm".
QString entryTimeText(const QTime &time);
// The minutes from start to stop. A stop earlier than the start is taken as past noon
// (11:30 to 1:15 is 105 minutes), and when still earlier as past midnight; never negative.
int minutesWorked(const QTime &start, const QTime &stop);

// What the record held before the update and what was entered now.
struct UpdateEntry
{
    int lines = 0;              // Trans.'s Lines of the record (all its rows)
    QString previousTime;       // the start row's Time before the update
    QString previousLength;     // and its Length and Units
    QString previousUnits;
    QString totalTime;          // the total time box ("#.00")
    QString length;             // the length chosen
    QString units;              // the units chosen
};
struct Additions
{
    int transLines = 0;
    double hours = 0;
    int doctorLines = 0;
    double sides = 0;
};
// The transcriptionist's additions: all lines and hours the first time, later only the change
// of hours.
void addTransPart(const UpdateEntry &entry, Additions &out);
// The doctor's additions: the lines and the length in sides the first time, later only the
// change of length (each length converted by the units it was entered in).
void addDoctorPart(const UpdateEntry &entry, Additions &out);

// Lines/Hour against the transcriptionist's rate: below 90 % slow, above 110 % fast.
enum class RateMark { Normal, Slow, Fast };
RateMark rateMark(double linesPerHour, int rate);

// Rows of a production report as they are opened: duplicate files dropped (the row with fewer
// Total Lines; the later one when equal), then sorted by Transcriptionist, File Name, File Type,
// Total Lines and Trans.'s Lines as text without regard to case (rows that tie keep their order).
ReportRows productionOrder(const ReportRows &fileRows);

// Row kinds of a production report: updated (Time or Length written), continuation ("^^^").
inline const QString kContinued = QStringLiteral("^^^");
bool isUpdatedRow(const ReportRow &row);
bool isContinuationRow(const ReportRow &row);
// Whether two rows belong to one dictation: same doctor, transcriptionist and date index.
bool sameDictation(const ReportRow &a, const ReportRow &b);

} // namespace Production
