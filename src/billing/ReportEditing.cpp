/*
 * Checks the text typed into a report cell, column by column, and turns accepted text into the
 * form the cell keeps. readLookups reads the doctor and transcriptionist names from the settings
 * store, and checkCell compares entries against them. A Billing Date also yields the row's new
 * Date Index. Every check returns a Result that carries either the text to store or the message to
 * show.
 */
#include "ReportEditing.h"

#include "ReportRows.h"
#include "SettingsStore.h"
#include "Values.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace ReportEditing {

// Doctors of every practice are appended into one list, so a name kept by two practices appears
// twice. The company's own entry is added as "initials-name", by default "qlm-Quillmate".
Lookups readLookups(SettingsStore &store)
{
    Lookups l;
    const QStringList practices = Values::readNameList(store.get(Values::kSettings, Values::kPracticeList, QStringLiteral("None")));
    // When this is false, checkCell refuses every Doctor entry, whatever the doctor lists hold.
    l.hasPractices = !practices.isEmpty();
    for (const QString &practice : practices)
        l.doctors += Values::readNameList(store.get(practice, Values::kDoctorList, QStringLiteral("None")));
    l.transcriptionists = Values::readNameList(store.get(Values::kSettings, Values::kTransList, QStringLiteral("None")));
    l.transcriptionists.append(store.get(Values::kSettings, QStringLiteral("DefaultInitials"), QStringLiteral("qlm")) +
                               QLatin1Char('-') +
                               store.get(Values::kSettings, QStringLiteral("DefaultName"), QStringLiteral("Quillmate")));
    return l;
}

namespace {

Result accept(const QString &text) { return Result{true, text, {}, {}}; }
Result refuse(const QString &message) { return Result{false, {}, {}, message}; }

Result checkLines(const QString &entry, const QString &notNumber)
{
    // Accepts an optional sign with digits, a trailing point or a leading point ("+12", "3.",
    // ".5"); exponents and blanks inside are refused.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = entry.trimmed();
    if (!number.match(t).hasMatch())
        return refuse(notNumber);
    // std::round takes halves away from zero: "2.5" is stored as 3 and "-2.5" as -3. "32767.6"
    // rounds to 32768 and is refused as too large.
    const double rounded = std::round(t.toDouble());
    if (rounded > std::numeric_limits<qint16>::max() || rounded < std::numeric_limits<qint16>::min())
        return refuse(kTooLarge);
    return accept(QString::number(static_cast<int>(rounded)));
}

} // namespace

Result checkBillingDate(const QString &entry)
{
    QString t = entry;
    // Blanks are removed anywhere, so "6 / 5 / 03" is read as "6/5/03".
    t.remove(QLatin1Char(' '));
    if (t.isEmpty())
        return accept(QString());

    QDate date;
    if (t.contains(QLatin1Char('/'))) {
        date = parseReportDate(t);
    } else if (t.size() >= 5 && t.size() <= 8 && QRegularExpression(QStringLiteral("^\\d+$")).match(t).hasMatch()) {
        // As "##/##/##" lays the digits out from the right: 060503 is 6/05/03, 20030605 is 2003/06/05.
        const QString digits = QString::number(t.toLongLong());
        if (digits.size() >= 5)
            date = parseReportDate(digits.chopped(4) + QLatin1Char('/') + digits.mid(digits.size() - 4, 2) +
                                   QLatin1Char('/') + digits.right(2));
    }
    if (!date.isValid())
        return refuse(kBadDate);
    // The stored text is rewritten as M/d/yyyy and the Date Index as yyyyMMdd, e.g. "6/5/2003" and
    // "20030605".
    Result r = accept(reportDateText(date));
    r.dateIndex = dateIndexText(date);
    return r;
}

Result checkCell(int column, const QString &entry, const Lookups &lookups)
{
    switch (column) {
    case ReportColumn::BillingDate:
        return checkBillingDate(entry);
    case ReportColumn::Doctor: {
        if (!lookups.hasPractices)
            return refuse(kNoPractices);
        // The entry is upper-cased and then compared exactly, so only list names written in
        // capitals can match.
        const QString doctor = entry.trimmed().toUpper();
        return lookups.doctors.contains(doctor) ? accept(doctor) : refuse(kUnknownDoctor);
    }
    case ReportColumn::Transcriptionist: {
        const QString trans = entry.trimmed();
        // Compared case-sensitively after trimming, so "qlm-Quillmate" must be typed with that
        // case.
        return lookups.transcriptionists.contains(trans) ? accept(trans) : refuse(kUnknownTrans);
    }
    case ReportColumn::FileName:
        // The name is stored untrimmed, surrounding blanks included; only an all-blank entry is
        // refused.
        return entry.trimmed().isEmpty() ? refuse(kNoFileName) : accept(entry);
    case ReportColumn::FileType: {
        const QString type = entry.trimmed();
        static const QStringList types{QStringLiteral("Note"), QStringLiteral("Letter"), QStringLiteral("Labels")};
        // The comparison is case-sensitive: "note" is refused.
        return types.contains(type) ? accept(type) : refuse(kBadFileType);
    }
    case ReportColumn::TotalLines:
        return checkLines(entry, kTotalLinesNotNumber);
    case ReportColumn::TransLines:
        return checkLines(entry, kTransLinesNotNumber);
    default:
        // Every other column takes its text as typed.
        return accept(entry);
    }
}

} // namespace ReportEditing
