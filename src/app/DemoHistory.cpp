/*
 * Makes a repeatable billing past for the demonstration office. For each sample practice it builds
 * kWeeks weeks of documents before the week to bill, writing each week as a report file and
 * appending its subtotals to the billing history in the database. Production figures for those
 * documents, and hand-entered ones for page-billed practices, are gathered in one pending list and
 * committed to the settings store in a single batch. Referral rows are written last. Dice seeds
 * make every value the same on each run, so the order of the rolls matters: adding or moving one
 * roll changes all the values after it.
 */
#include "DemoHistory.h"

#include "BillingHistory.h"
#include "DataBinding.h"
#include "LengthUnits.h"
#include "NumberForms.h"
#include "ProductionUpdate.h"
#include "QlmDatabase.h"
#include "ReferralTable.h"
#include "ReportFile.h"
#include "ReportRows.h"
#include "SampleOffice.h"
#include "SettingsStore.h"
#include "Values.h"

#include <QDir>

#include <cmath>

namespace DemoHistory {

namespace {

using Production::PendingProductionUpdate;

// A fixed run of numbers: the same past every time.
class Dice
{
public:
    // The same seed always gives the same run of rolls.
    explicit Dice(quint32 seed) : m_state(seed * 2654435761u + 1u) {}
    int roll(int low, int high)
    {
        m_state = m_state * 1664525u + 1013904223u;
        // Inclusive on both ends: roll(16, 34) takes the state's upper 24 bits modulo 19 and adds
        // 16.
        return low + static_cast<int>((m_state >> 8) % static_cast<quint32>(high - low + 1));
    }

private:
    quint32 m_state;
};

// What a doctor dictates on a day, and how it types and sounds.
struct DoctorHabits
{
    QString initials;
    // e.g. a " 2" ending of type Note gives a second note named "M-D surname 2.doc".
    QList<QPair<QString, QString>> files; // name ending and file type of each day's documents
    int linesPerSide;                     // lines one side (30 minutes) of the doctor's dictation gives
    int speedPercent;                     // how fast the doctor is typed, against a typist's usual pace
};

const QString kNote = QStringLiteral("Note");
const QString kLetter = QStringLiteral("Letter");

// billedWeek uses only the doctors here whose initials belong to the practice, and initialData
// only those in its saved doctor list.
QList<DoctorHabits> habits()
{
    return {
        {"JRM", {{"", kNote}, {" 2", kNote}, {" letter", kLetter}}, 260, 100},
        {"KL", {{"", kNote}, {" 2", kNote}}, 230, 90},
        {"DPW", {{"", kNote}, {" 2", kNote}}, 300, 110},
        {"SAN", {{"", kNote}, {" letter", kLetter}}, 240, 95},
        {"EOR", {{"", kNote}, {" 2", kNote}}, 220, 100},
    };
}

// A typist's usual lines per hour.
int usualPace(const QString &typistEntry)
{
    // Chosen by the start of the typist's entry; any other typist types 210 lines per hour.
    if (typistEntry.startsWith(QLatin1String("jd")))
        return 190;
    if (typistEntry.startsWith(QLatin1String("mk")))
        return 160;
    return 210;
}

// "James R. Morgan, M.D." -> "morgan".
QString surname(const QString &fullName)
{
    // Takes the text before the first comma, then its last space-separated word; a name with no
    // comma gives its last word.
    return fullName.section(QLatin1Char(','), 0, 0).section(QLatin1Char(' '), -1).toLower();
}

// The length label in sides nearest to `sides` ("1/4", "1/2+", ...), with its value.
QPair<QString, double> sidesLabel(double sides)
{
    // Labels that are empty, cannot be converted, or are not above zero are skipped. Ties keep the
    // earlier label, and with no usable label the result is an empty label with -1.
    static const QStringList labels = Production::LengthChoiceList(Production::kSides);
    QPair<QString, double> best{QString(), -1};
    for (const QString &label : labels) {
        const std::optional<double> value = Production::ConvertUnits(label);
        if (label.isEmpty() || !value || *value <= 0)
            continue;
        if (best.second < 0 || std::abs(*value - sides) < std::abs(best.second - sides))
            best = {label, *value};
    }
    return best;
}

struct Week
{
    ReportRows rows; // data rows, sorted
    QString firstDate, lastDate;
};

// One practice's billed documents of the week starting `monday`, with the production entered
// for them when `entered` (the additions to the running totals go to `pending`).
Week billedWeek(const SettingsStore &store, const QString &practice, const QDate &monday, bool entered,
                QList<PendingProductionUpdate> &pending)
{
    // A practice billed by pages gets 1 or 2 pages and 0 lines on each row, and no production
    // figures.
    const bool pages = store.get(practice, QStringLiteral("BillingUnits")) == QLatin1String("Pages");
    const QList<SampleOffice::Typist> typists = SampleOffice::typists();
    QStringList doctors;
    QHash<QString, QString> names;
    for (const SampleOffice::Doctor &d : SampleOffice::doctors()) {
        if (d.practice == practice) {
            doctors.append(d.initials);
            names.insert(d.initials, surname(d.fullName));
        }
    }
    Week week;
    // Julian day XOR the practice's hash, so each practice and week gets its own repeatable
    // documents.
    Dice dice(static_cast<quint32>(monday.toJulianDay()) ^ static_cast<quint32>(qHash(practice)));
    // Not reset per day or doctor, so typists take documents in turn across the whole week.
    int turn = 0;
    // Monday to Friday.
    for (int day = 0; day < 5; ++day) {
        const QDate date = monday.addDays(day);
        for (const DoctorHabits &h : habits()) {
            if (!doctors.contains(h.initials))
                continue;
            // Each doctor's length units, sides unless the doctor's saved units say otherwise.
            const QString units = store.get(practice, Values::doctorKey(h.initials, QStringLiteral("DoctorUnits")),
                                            Production::kSides);
            for (const auto &[ending, type] : h.files) {
                const QString typist = typists.at(turn++ % typists.size()).entry;
                // Letters run 16–34 lines and notes 28–64.
                const int lines = type == kLetter ? dice.roll(16, 34) : dice.roll(28, 64);
                ReportRow row = makeReportRow({reportDateText(date), h.initials, typist,
                                               QStringLiteral("%1-%2 %3%4.doc")
                                                   .arg(date.month())
                                                   .arg(date.day())
                                                   .arg(names.value(h.initials), ending),
                                               type, QString::number(pages ? dice.roll(1, 2) : lines),
                                               QString::number(pages ? 0 : lines), dateIndexText(date)});
                // Production is filled in only for weeks marked as entered in a practice billed by
                // lines.
                if (entered && !pages) {
                    // The typist's usual pace scaled by the doctor's speed and a random 85–115%,
                    // e.g. 190 × 100% × 100% = 190 lines/hour, so 57 lines take 0.3 hours.
                    const double pace = usualPace(typist) * h.speedPercent / 100.0 * dice.roll(85, 115) / 100.0;
                    // At least 0.05 hours. The time is formatted and parsed back so hours matches
                    // the Time text shown on the row.
                    const QString time = Production::formatHours(std::max(0.05, lines / pace));
                    const double hours = Production::parseNumber(time).value_or(0.05);
                    // Typed lines over the doctor's lines per side, give or take 10%, e.g. 52
                    // lines at 260 per side gives 0.2 sides.
                    const double sides = lines / double(h.linesPerSide) * dice.roll(90, 110) / 100.0;
                    QString length;
                    double sidesEntered = 0;
                    if (units == Production::kSides) {
                        std::tie(length, sidesEntered) = sidesLabel(sides);
                    } else {
                        // In minutes at 30 per side, rounded and at least 1; the sides entered
                        // come from the rounded minutes, e.g. 0.2 sides gives 6 minutes and 0.2
                        // sides.
                        const int minutes = std::max(1, static_cast<int>(std::lround(sides * 30)));
                        length = QString::number(minutes);
                        sidesEntered = minutes / 30.0;
                    }
                    row[ReportColumn::Time] = time;
                    // Worked out from the parsed hours, so it agrees with the Time shown.
                    row[ReportColumn::LinesPerHour] = QString::number(std::lround(lines / hours));
                    row[ReportColumn::Length] = length;
                    row[ReportColumn::Units] = units;
                    // Kept in pending, not stored; write() commits every practice's additions
                    // together.
                    pending.append({typist, practice, h.initials, lines, hours, sidesEntered, lines});
                }
                week.rows.append(row);
            }
        }
    }
    sortReportRows(week.rows);
    // The week's range runs Monday to Friday.
    week.firstDate = reportDateText(monday);
    week.lastDate = reportDateText(monday.addDays(4));
    return week;
}

// A practice billed by the page counts no typed lines: its doctor's and typists' figures were
// entered by hand (Production, "Update Initial ... Data").
void initialData(const SettingsStore &store, const QString &practice, QList<PendingProductionUpdate> &pending)
{
    // Only page-billed practices get these hand-entered figures. The seed is the practice's hash
    // alone, so they are the same whatever the week.
    if (store.get(practice, QStringLiteral("BillingUnits")) != QLatin1String("Pages"))
        return;
    Dice dice(static_cast<quint32>(qHash(practice)));
    for (const DoctorHabits &h : habits()) {
        // Uses the practice's saved doctor list rather than the sample doctors' practices.
        if (!Values::readNameList(store.get(practice, Values::kDoctorList, QStringLiteral("None"))).contains(h.initials))
            continue;
        for (const SampleOffice::Typist &t : SampleOffice::typists()) {
            // 600–900 lines per doctor and typist. The hours are formatted and parsed back like
            // billedWeek's, and fall to 1 if parsing fails.
            const int lines = dice.roll(600, 900);
            const double hours = Production::parseNumber(
                                     Production::formatHours(lines / (usualPace(t.entry) * h.speedPercent / 100.0)))
                                     .value_or(1);
            pending.append({t.entry, practice, h.initials, lines, hours, lines / double(h.linesPerSide), lines});
        }
    }
}

bool storeReferrals(const QString &databaseFile, const QDate &weekToBill, QString *error)
{
    // Address lines are separated by carriage returns.
    const QString hale = QStringLiteral("Dr. Martin Hale\r200 Oak Street\rSpringfield, IL 62701");
    const QString shah = QStringLiteral("Dr. Priya Shah\rSt. John's Children's Clinic\r800 East Carpenter Street\r"
                                        "Springfield, IL 62769");
    const QString ross = QStringLiteral("Dr. Angela Ross\r15 Center Street\rSpringfield, IL 62703");
    const struct
    {
        const char *last, *first;
        QString address;
        int weeksAgo;
    } patients[] = {
        {"Bennett", "Noah", hale, 4}, {"Bennett", "Noah", shah, 4}, {"Ortiz", "Sofia", ross, 3},
        {"Kim", "Grace", hale, 3},    {"Patel", "Arjun", ross, 2},  {"Nguyen", "Lily", shah, 1},
    };
    QList<ReferralTable::Row> rows;
    for (const auto &p : patients) {
        ReferralTable::Row r;
        r.lastName = QLatin1String(p.last);
        r.firstName = QLatin1String(p.first);
        r.drAddress = p.address;
        // Stored as MM/dd/yy: weeksAgo weeks before the week to bill, plus two days. With a
        // Monday, a weeksAgo of 1 gives the Wednesday of the week before.
        r.dateEntered = weekToBill.addDays(-7 * p.weeksAgo + 2).toString(QStringLiteral("MM/dd/yy"));
        rows.append(r);
    }
    DataBinding binding;
    binding.setDatabaseName(databaseFile);
    // All rows go in one transaction; since storeExtracted returns nothing, its error string is
    // checked before committing, and the changes are rolled back on any failure.
    bool ok = binding.beginChanges();
    if (ok) {
        ReferralTable::storeExtracted(binding, rows, QStringLiteral("EOR"), false);
        ok = binding.errorString().isEmpty() && binding.commitChanges();
        if (!ok)
            binding.rollbackChanges();
    }
    if (!ok)
        *error = QStringLiteral("The referral database could not be written: ") + binding.errorString();
    return ok;
}

} // namespace

bool write(SettingsStore &store, const Places &where, const QDate &weekToBill, QString *error)
{
    // One connection serves the billing history for every practice and week.
    QlmConnection connection;
    if (!connection.open(where.databaseFile)) {
        *error = QStringLiteral("The database %1 could not be opened: %2").arg(where.databaseFile, connection.errorString());
        return false;
    }
    BillingHistory history(connection.database());
    QList<PendingProductionUpdate> pending;
    for (const QString &practice : SampleOffice::practiceNames()) {
        // From the oldest week down to 1, so each practice's history is appended oldest week
        // first.
        for (int weeksAgo = kWeeks; weeksAgo >= 1; --weeksAgo) {
            // Only weeksAgo > 1 gets production entered: the latest past week is billed with no
            // production figures.
            const Week week = billedWeek(store, practice, weekToBill.addDays(-7 * weeksAgo), weeksAgo > 1, pending);
            const QString description = ReportFile::makeDescription(practice, week.firstDate, week.lastDate);
            // Slashes in the last date become dashes, since a slash cannot be part of a file name.
            const QString file = QDir(where.reportsFolder)
                                     .filePath(QString(week.lastDate).replace(QLatin1Char('/'), QLatin1Char('-')) +
                                               QStringLiteral(" - ") + practice + QStringLiteral(" Report.rpt"));
            ReportFile::Writer writer;
            if (!writer.write(file, description, week.rows)) {
                *error = QStringLiteral("The report %1 could not be written: %2").arg(file, writer.errorString());
                return false;
            }
            // The history gets the week's subtotals, worked out from the same rows the report file
            // holds.
            if (!history.append(practice, processSubTotals(week.rows))) {
                *error = QStringLiteral("The billing history could not be written: ") + history.errorString();
                return false;
            }
        }
        // Added after the practice's weeks, so page-billed practices also get production totals.
        initialData(store, practice, pending);
    }
    SettingsStore::Batch batch(store);
    QString failed;
    // The batch is committed only when every pending addition was applied, so the totals are
    // stored together.
    if (!Production::commitPendingUpdates(store, pending, &failed) || !batch.commit()) {
        *error = failed.isEmpty() ? QStringLiteral("The production totals could not be stored.") : failed;
        return false;
    }
    // Referrals go last, in a transaction of their own on the database file.
    return storeReferrals(where.databaseFile, weekToBill, error);
}

} // namespace DemoHistory
