/*
 * Works out what one production update adds to a transcriptionist's and a doctor's running totals,
 * writes queued additions to the settings store, and reads the typed start and stop times.
 * addTransPart and addDoctorPart fill an Additions from an UpdateEntry. commitPendingUpdates later
 * reads each stored total, adds the queued amounts and saves the sums, one batch per update. The
 * other functions order and classify production report rows and mark a Lines/Hour figure against a
 * rate.
 */
#include "ProductionUpdate.h"

#include "LengthUnits.h"
#include "NumberForms.h"
#include "SettingsStore.h"
#include "Values.h"

#include <algorithm>

namespace Production {

namespace {

double storedNumber(const SettingsStore &store, const QString &section, const QString &key)
{
    // A missing or unreadable value counts as 0, so the first update of a total starts from
    // nothing.
    return parseNumber(store.get(section, key)).value_or(0.0);
}

// Up to 15 significant digits with no fixed decimals, so 12.5 is stored as "12.5" and not padded
// with zeros.
QString plain(double value) { return QString::number(value, 'g', 15); }

} // namespace

bool commitPendingUpdates(SettingsStore &store, QList<PendingProductionUpdate> &pending, QString *error)
{
    while (!pending.isEmpty()) {
        const PendingProductionUpdate &u = pending.first();
        const QString practice = u.practice.trimmed();
        const QString doctor = u.doctor.trimmed();
        const QString linesKey = Values::doctorKey(doctor, QStringLiteral("RunningTotalLines"));
        const QString timeKey = Values::doctorKey(doctor, QStringLiteral("RunningTotalTime"));
        const QString docTimeKey = Values::doctorKey(doctor, QStringLiteral("Time"));
        const QString docLinesKey = Values::doctorKey(doctor, QStringLiteral("Lines"));

        // One update is read and raised in one batch: another copy of the program raising the
        // same totals waits for it, and a failure (or a kill) raises none of its four totals.
        SettingsStore::Batch batch(store);
        // Transcriptionist totals live in the u.trans section and doctor totals in the practice
        // section, each under a key built from the doctor's initials.
        const double newHours = storedNumber(store, u.trans, timeKey) + u.hours;
        const double newLength = storedNumber(store, practice, docTimeKey) + u.sides;
        bool ok = true;
        // When the sum of hours is zero (or, below, the sum of length), that pair of totals is not
        // written.
        if (newHours != 0) {
            const double lines = storedNumber(store, u.trans, linesKey) + u.transLines;
            ok = store.save(u.trans, linesKey, plain(lines)) && store.save(u.trans, timeKey, plain(newHours));
        }
        if (ok && newLength != 0) {
            const double lines = storedNumber(store, practice, docLinesKey) + u.doctorLines;
            ok = store.save(practice, docTimeKey, plain(newLength)) && store.save(practice, docLinesKey, plain(lines));
        }
        // commit runs even after a failed save, so the batch is always closed; the update counts
        // as stored only when both succeeded.
        ok = batch.commit() && ok;
        if (!ok) {
            if (error)
                *error = QStringLiteral("The production totals of %1/%2 could not be stored.").arg(u.trans, u.doctor);
            return false;
        }
        // The update leaves the queue only here, so after a failure it is still first and the next
        // call starts again from it.
        pending.removeFirst();
    }
    return true;
}

std::optional<QTime> parseEntryTime(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(' '));
    if (t.isEmpty())
        return std::nullopt;
    if (!t.contains(QLatin1Char(':'))) {
        if (t.size() < 3 || t.size() > 4)
            return std::nullopt;
        for (const QChar c : t)
            if (!c.isDigit())
                return std::nullopt;
        // The last two digits become the minutes: "930" becomes "9:30" and "1245" becomes "12:45".
        t.insert(t.size() - 2, QLatin1Char(':'));
    }
    for (const char *format : {"h:mm", "h:mm:ss", "h:mmAP", "h:mmap"}) {
        const QTime time = QTime::fromString(t, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

QString entryTimeText(const QTime &time) { return time.toString(QStringLiteral("h:mm")); }

int minutesWorked(const QTime &start, const QTime &stop)
{
    // Each of the two checks below adds 12 hours. For 23:00 (1380) to 1:00 (60), the first gives
    // 780, still earlier, and the second gives 1500, so the result is 120 minutes.
    const int from = start.hour() * 60 + start.minute();
    int to = stop.hour() * 60 + stop.minute();
    // A typist writes 1:15 for a quarter past one in the afternoon.
    if (to < from)
        to += 12 * 60;
    if (to < from)
        to += 12 * 60;
    return to - from;
}

void addTransPart(const UpdateEntry &entry, Additions &out)
{
    const double total = parseNumber(entry.totalTime).value_or(0.0);
    // A blank previous time marks the record's first update. Later updates add no lines and only
    // the hours beyond the previous total: "2.00" after "1.50" adds 0.5.
    if (entry.previousTime.trimmed().isEmpty()) {
        out.transLines = entry.lines;
        out.hours = total;
    } else {
        out.transLines = 0;
        out.hours = total - parseNumber(entry.previousTime).value_or(0.0);
    }
}

void addDoctorPart(const UpdateEntry &entry, Additions &out)
{
    // When no length is chosen, the doctor fields of out keep whatever they held.
    if (entry.length.trimmed().isEmpty())
        return;
    const double sides = lengthInSides(entry.length, entry.units).value_or(0.0);
    if (entry.previousLength.trimmed().isEmpty()) {
        out.doctorLines = entry.lines;
        out.sides = sides;
    } else {
        out.doctorLines = 0;
        // Any previous units other than sides are converted as minutes.
        const QString previousUnits = entry.previousUnits.trimmed() == kSides ? kSides : kMinutes;
        out.sides = sides - lengthInSides(entry.previousLength.trimmed(), previousUnits).value_or(0.0);
    }
}

RateMark rateMark(double linesPerHour, int rate)
{
    // A rate of 0 gives nothing to compare with. With a rate of 100, 89 is slow, 111 is fast, and
    // 90 through 110 are normal.
    if (rate == 0)
        return RateMark::Normal;
    if (linesPerHour < 0.9 * rate)
        return RateMark::Slow;
    if (linesPerHour > 1.1 * rate)
        return RateMark::Fast;
    return RateMark::Normal;
}

ReportRows productionOrder(const ReportRows &fileRows)
{
    ReportRows rows;
    for (const ReportRow &row : fileRows) {
        // A row counts as a duplicate only when it comes directly after one with the same File
        // Name. The kept row is replaced only by one with strictly more Total Lines, so on a tie
        // the earlier row stays.
        if (!rows.isEmpty() && rows.last().at(ReportColumn::FileName) == row.at(ReportColumn::FileName)) {
            if (lineCount(row.at(ReportColumn::TotalLines)) > lineCount(rows.last().at(ReportColumn::TotalLines)))
                rows.last() = row;
            continue;
        }
        rows.append(row);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const ReportRow &a, const ReportRow &b) {
        for (int c : {ReportColumn::Transcriptionist, ReportColumn::FileName, ReportColumn::FileType,
                      ReportColumn::TotalLines, ReportColumn::TransLines}) {
            // The comparison is by text, so a Total Lines of "10" sorts before "9".
            const int order = a.at(c).compare(b.at(c), Qt::CaseInsensitive);
            if (order != 0)
                return order < 0;
        }
        return false;
    });
    return rows;
}

bool isUpdatedRow(const ReportRow &row)
{
    return !row.value(ReportColumn::Time).isEmpty() || !row.value(ReportColumn::Length).isEmpty();
}

bool isContinuationRow(const ReportRow &row)
{
    return row.value(ReportColumn::Time) == kContinued || row.value(ReportColumn::Length) == kContinued;
}

bool sameDictation(const ReportRow &a, const ReportRow &b)
{
    // Only the Doctor is trimmed; the transcriptionist and the date index must match exactly.
    return a.value(ReportColumn::Doctor).trimmed() == b.value(ReportColumn::Doctor).trimmed() &&
           a.value(ReportColumn::Transcriptionist) == b.value(ReportColumn::Transcriptionist) &&
           a.value(ReportColumn::DateIndex) == b.value(ReportColumn::DateIndex);
}

} // namespace Production
