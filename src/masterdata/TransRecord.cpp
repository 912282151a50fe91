/*
 * Maps a transcriptionist's section of the settings store to and from a TransRecord and supplies
 * the field rules the editing window applies when a field is left. load reads each key with its
 * default, turns stored pick-list positions back into indexes kept inside the lists below, and
 * pairs the AbleToType and TypeIfNeeded name lists entry by entry. save writes the same keys
 * through one store batch and drops the weekly totals of an inactive person. entryUsable and
 * offeredDoctors consult the practice and doctor records, so a new entry cannot take a practice's
 * section and only active doctors are offered.
 */
#include "TransRecord.h"

#include "DoctorRecord.h"
#include "InputRules.h"
#include "PracticeRecord.h"
#include "SettingsStore.h"
#include "Values.h"

#include <QLocale>

// Records store the position, not the text, so reordering any of these lists would change the
// meaning of every saved record; kPayOwner, kFlexNoLimit and kFlexOwner in the header are
// positions in these lists.
const QStringList TransRecord::kPayTypes = {QString(), QStringLiteral("Hourly"), QStringLiteral("Owner"),
                                            QStringLiteral("Per Line"), QStringLiteral("Per Page"), QStringLiteral("Salary")};
const QStringList TransRecord::kPayFrequencies = {QString(), QStringLiteral("Weekly"), QStringLiteral("Bi-Weekly"),
                                                  QStringLiteral("Monthly")};
const QStringList TransRecord::kFlexibilities = {QString(), QStringLiteral("No More Than"), QStringLiteral("About"),
                                                 QStringLiteral("No Less Than"), QStringLiteral("No Limit"), QStringLiteral("Owner")};
const QStringList TransRecord::kUnits = {QString(), QStringLiteral("Hours"), QStringLiteral("Lines"),
                                         QStringLiteral("Side(s)"), QStringLiteral("Minutes")};

namespace {

// The current week's plan figures; save deletes all five together, using the presence of EstLines
// to decide whether there are any.
const QStringList kWeeklyTotals = {QStringLiteral("EstLines"), QStringLiteral("EstTime"), QStringLiteral("Revenue"),
                                   QStringLiteral("Payroll"), QStringLiteral("Profit")};

// A stored list position, kept inside the list.
int position(const QString &value, const QStringList &list)
{
    // For example, "3" against kPayTypes gives 3 ("Per Line"), while an out-of-range value such as
    // 9 or -1 falls back to 0, the blank entry.
    const int p = Values::toInt(value);
    return p >= 0 && p < list.size() ? p : 0;
}

} // namespace

QString TransRecord::entry(const QString &initials, const QString &displayName)
{
    // For example, "AB" and "Ann" give "AB-Ann", which is both the section name and the entry kept
    // in "Trans".
    return initials + QLatin1Char('-') + displayName;
}

TransRecord TransRecord::load(const SettingsStore &store, const QString &section)
{
    TransRecord r;
    r.section = section;
    auto get = [&](const char *key) { return store.get(section, QLatin1String(key)); };
    // Flags default to 0 (unchecked) when the key is absent; Active alone defaults to 1, so a
    // section with no Active key loads as active.
    auto check = [&](const char *key) { return Values::isChecked(store.get(section, QLatin1String(key), 0)); };
    r.active = Values::isChecked(store.get(section, QStringLiteral("Active"), 1));
    r.initials = get("Initials");
    r.displayName = get("DisplayName");
    r.hireDate = get("HireDate");
    r.terminationDate = get("TerminationDate");
    r.fullName = get("FullName");
    r.address = get("Address");
    r.ssNum = get("SSNum");
    r.mainAreaCode = get("MainAreaCode");
    r.mainLine = get("MainLine");
    r.faxAreaCode = get("FaxAreaCode");
    r.faxLine = get("FaxLine");
    r.altAreaCode = get("AltAreaCode");
    r.altLine = get("AltLine");
    r.eMail = get("EMail");
    r.payType = position(get("PayType"), kPayTypes);
    r.payRate = get("PayRate");
    r.payFrequency = position(get("PayFrequency"), kPayFrequencies);
    r.subContractor = check("SubContractor");
    r.flexibility = position(get("Flexibility"), kFlexibilities);
    r.dailyProduction = get("DailyProduction");
    r.units = position(get("Units"), kUnits);
    r.bufferBox = check("BufferBox");
    r.buffer = get("Buffer");
    r.trackProduction = check("TrackProduction");
    r.ableToType = Values::readNameList(store.get(section, QStringLiteral("AbleToType"), QStringLiteral("None")));
    const QStringList ticks = Values::readNameList(store.get(section, QStringLiteral("TypeIfNeeded"), QStringLiteral("None")));
    // typeIfNeeded is built to the length of ableToType: ticks.value gives an empty string past
    // the end, so a short TypeIfNeeded list leaves the remaining doctors false, extra ticks are
    // dropped, and only the exact text "True" counts as ticked.
    for (int i = 0; i < r.ableToType.size(); ++i)
        r.typeIfNeeded.append(ticks.value(i) == QLatin1String("True"));
    return r;
}

void TransRecord::save(SettingsStore &store) const
{
    // Every write and deletion of this save goes through this one batch, which lives for the whole
    // method.
    SettingsStore::Batch batch(store);
    auto put = [&](const char *key, const QString &value) { store.save(section, QLatin1String(key), value); };
    put("Initials", initials);
    put("Active", Values::checkValue(active));
    // An inactive transcriptionist takes no part in this week's plans.
    if (!active && store.hasKey(section, QStringLiteral("EstLines")))
        for (const QString &key : kWeeklyTotals)
            store.deleteKey(section, key);
    put("DisplayName", displayName);
    put("HireDate", hireDate);
    put("TerminationDate", terminationDate);
    put("FullName", fullName);
    put("Address", address);
    put("SSNum", ssNum);
    put("MainAreaCode", mainAreaCode);
    put("MainLine", mainLine);
    put("FaxAreaCode", faxAreaCode);
    put("FaxLine", faxLine);
    put("AltAreaCode", altAreaCode);
    put("AltLine", altLine);
    put("EMail", eMail);
    put("PayType", QString::number(payType));
    put("PayRate", payRate);
    put("PayFrequency", QString::number(payFrequency));
    put("SubContractor", Values::checkValue(subContractor));
    put("Flexibility", QString::number(flexibility));
    put("DailyProduction", dailyProduction);
    put("Units", QString::number(units));
    put("BufferBox", Values::checkValue(bufferBox));
    put("Buffer", buffer);
    put("TrackProduction", Values::checkValue(trackProduction));
    QStringList ticks;
    for (int i = 0; i < ableToType.size(); ++i)
        ticks.append(Values::yesNo(typeIfNeeded.value(i)));
    put("AbleToType", Values::writeNameList(ableToType));
    put("TypeIfNeeded", Values::writeNameList(ticks));
}

// Deletes the whole section; the entry in the "Trans" list is not touched here.
void TransRecord::remove(SettingsStore &store, const QString &section) { store.deleteSection(section); }

bool TransRecord::entryUsable(const SettingsStore &store, const QString &entry)
{
    // The practice check ignores case and covers inactive practices too, since names is called
    // without activeOnly; "ab-ann" is refused when a practice named "AB-Ann" exists.
    return !entry.contains(QLatin1Char(',')) && !PracticeRecord::names(store).contains(entry, Qt::CaseInsensitive);
}

QStringList TransRecord::offeredDoctors(const SettingsStore &store)
{
    QStringList doctors;
    // Only active practices and, within them, only active doctors; initials used in two practices
    // are added once.
    for (const QString &practice : PracticeRecord::names(store, true))
        for (const QString &initials : DoctorRecord::names(store, practice, true))
            if (!doctors.contains(initials))
                doctors.append(initials);
    // The duplicate check above is case-sensitive, so initials that differ only in case are both
    // kept; the sort then ignores case.
    doctors.sort(Qt::CaseInsensitive);
    return doctors;
}

QString TransRecord::ssNumber(const QString &text)
{
    // The length gate counts every character: "123456789" (9) and "123-45-6789" (11) pass, while
    // "12345678" is cleared.
    if (text.size() < 9 || text.size() > 11)
        return QString();
    QString digits;
    for (const QChar c : text)
        if (c.isDigit())
            digits.append(c);
    // "123 45 6789" has nine digits and becomes "123-45-6789"; "12345678a" has eight and is
    // returned as typed.
    if (digits.size() != 9)
        return text;
    return digits.left(3) + QLatin1Char('-') + digits.mid(3, 2) + QLatin1Char('-') + digits.mid(5);
}

QString TransRecord::money(const QString &text)
{
    QString plain = text.trimmed();
    // "$1234.5" is reduced to "1234.5", which the English/US locale shows as "$1,234.50"; when
    // InputRules::number finds no number the result is empty.
    plain.remove(QLatin1Char('$'));
    const auto value = InputRules::number(plain);
    return value ? QLocale(QLocale::English, QLocale::UnitedStates).toCurrencyString(*value) : QString();
}

QString TransRecord::production(const QString &text)
{
    const auto value = InputRules::number(text);
    // The length limit is judged on the trimmed typed text, not on the formatted result, so
    // "1234567" passes and comes back as "1234567.00".
    if (!value || text.trimmed().size() > 7)
        return QString();
    // 0.5 formats as "0.50" and loses its zero to become ".50"; -0.5 becomes "-.50"; 12 stays
    // "12.00".
    QString shown = QString::number(*value, 'f', 2);
    // "#.00" shows no leading zero.
    if (shown.startsWith(QLatin1String("0.")))
        shown.remove(0, 1);
    else if (shown.startsWith(QLatin1String("-0.")))
        shown.remove(1, 1);
    return shown;
}
