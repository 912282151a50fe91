/*
 * Reads practice, doctor and transcriptionist figures from the settings store through
 * ProductionData and turns them into estimates of lines, typing hours, revenue and payroll.
 * ProductionData either passes each read straight to the store or, with remember set, keeps every
 * value and name list it reads in two mutable hashes, so that const calculations can fill them.
 * CalculateLines and CalculateTime fall back to pooled averages over every practice's doctors when
 * a doctor or pairing has no rate of its own, and CalculateRevenue and CalculatePayroll price the
 * resulting lines or hours.
 */
#include "ProductionCalc.h"

#include "Messages.h"

#include "SettingsStore.h"
#include "Ui.h"
#include "Values.h"

namespace Production {

ProductionData::ProductionData(SettingsStore &store, bool remember)
    : m_store(store), m_remember(remember)
{
}

QString ProductionData::get(const QString &section, const QString &key, const QString &defaultValue) const
{
    if (!m_remember)
        return m_store.get(section, key, defaultValue);
    // The cache key joins the case-folded section and key with the default value. The same key
    // read with two different defaults is cached twice, while section or key names that differ
    // only in case share one entry.
    const QString id = section.toCaseFolded() + QChar(0x1f) + key.toCaseFolded() + QChar(0x1f) + defaultValue;
    auto it = m_values.constFind(id);
    if (it == m_values.constEnd())
        it = m_values.insert(id, m_store.get(section, key, defaultValue));
    return *it;
}

QStringList ProductionData::practices() const
{
    // The practice list shares m_lists with the doctor lists and is kept under the empty id.
    return doctors(QString());
}

QStringList ProductionData::doctors(const QString &practice) const
{
    // The empty practice name stands for the practice list itself.
    const auto read = [&] {
        return practice.isEmpty()
                   ? Values::readNameList(get(Values::kSettings, Values::kPracticeList, QStringLiteral("None")))
                   : Values::readNameList(get(practice, Values::kDoctorList, QStringLiteral("None")));
    };
    if (!m_remember)
        return read();
    const QString id = practice.toCaseFolded();
    auto it = m_lists.constFind(id);
    if (it == m_lists.constEnd())
        it = m_lists.insert(id, read());
    return *it;
}

QString ProductionData::practiceOf(const QString &doctor) const
{
    // The match is exact and case-sensitive. When two practices list the same initials, the
    // earlier practice in the list wins.
    for (const QString &practice : practices())
        if (doctors(practice).contains(doctor))
            return practice;
    return QString();
}

double ProductionData::number(const QString &section, const QString &key) const
{
    return parseNumber(get(section, key)).value_or(0.0);
}

int ProductionData::doctorRate(const QString &practice, const QString &doctor) const
{
    // The practice's stored Lines and Time under the doctor's key feed rateOf; these are the same
    // figures that the office average in CalculateLines pools.
    return rateOf(number(practice, Values::doctorKey(doctor, QStringLiteral("Lines"))),
                  number(practice, Values::doctorKey(doctor, QStringLiteral("Time"))));
}

int ProductionData::transRate(const QString &trans, const QString &doctor) const
{
    return rateOf(number(trans, Values::doctorKey(doctor, QStringLiteral("RunningTotalLines"))),
                  number(trans, Values::doctorKey(doctor, QStringLiteral("RunningTotalTime"))));
}

QString noPracticesText()
{
    return QStringLiteral("There are no Practices setup.\nPlease go to the Practice Information screen, then try again.");
}

QString noDoctorDataText(const QString &doctor)
{
    return doctor + QStringLiteral(" does not have any data to calculate Lines.\n\n"
                                   "Would you like to use the average Lines?");
}

namespace {

int linesFor(int rate, const std::optional<double> &sides)
{
    // A missing length gives 0 lines, and so does a product that toInt16 does not accept. For
    // example, a rate of 40 over 2.5 sides asks toInt16 for 100.0.
    return toInt16(rate * sides.value_or(0.0)).value_or(0);
}

} // namespace

int CalculateLines(const ProductionData &data, const QString &doctor, const QString &length,
                   const QString &units)
{
    const QStringList practices = data.practices();
    // This check comes before the doctor lookup, so a missing practice list is reported to the
    // user instead of silently giving 0.
    if (practices.isEmpty()) {
        msgBox(noPracticesText());
        return 0;
    }
    const QString practice = data.practiceOf(doctor);
    // A doctor listed in no practice yields 0 without any message.
    if (practice.isEmpty())
        return 0;
    const std::optional<double> sides = lengthInSides(length, units);
    const int rate = data.doctorRate(practice, doctor);
    // A doctor's own rate wins, and only a doctor without one reaches the question about the
    // office average.
    if (rate != 0)
        return linesFor(rate, sides);

    // Asked once per doctor and session: estimates are made again whenever a window opens or work moves.
    if (Messages::askOnce(QStringLiteral("averageLines:") + doctor,
                          {noDoctorDataText(doctor), kProgramTitle, QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning})
        != QMessageBox::Yes)
        return 0;
    // The average pools lines and time before dividing, so doctors with more recorded time weigh
    // more. For example, 300 lines over time 2 and 100 lines over time 2 give rateOf(400, 4), not
    // a mean of two rates.
    double lineSum = 0;
    double timeSum = 0;
    for (const QString &p : practices) {
        for (const QString &d : data.doctors(p)) {
            lineSum += data.number(p, Values::doctorKey(d, QStringLiteral("Lines")));
            timeSum += data.number(p, Values::doctorKey(d, QStringLiteral("Time")));
        }
    }
    // With no recorded data anywhere, the result is 0 even after the user accepted the average.
    if (lineSum == 0 || timeSum == 0)
        return 0;
    return linesFor(rateOf(lineSum, timeSum), sides);
}

QString CalculateTime(const ProductionData &data, const QString &trans, const QString &doctor, int lines)
{
    // For example, 300 lines at a rate of 150 format as 2 hours.
    const int rate = data.transRate(trans, doctor);
    if (rate != 0)
        return formatHours(static_cast<double>(lines) / rate);
    // Without a rate of its own, only an hourly-paid transcriptionist gets an estimate; every
    // other pay type gets zero hours.
    if (Values::toInt(data.get(trans, QStringLiteral("PayType"))) != PayHourly)
        return formatHours(0);

    const QStringList practices = data.practices();
    if (practices.isEmpty()) {
        msgBox(noPracticesText());
        return formatHours(0);
    }
    double lineSum = 0;
    double timeSum = 0;
    // Doctors come from the practice lists, but their totals are read from the transcriptionist's
    // section. Doctors with no recorded time are skipped, so their lines cannot inflate the
    // average.
    for (const QString &p : practices) {
        for (const QString &d : data.doctors(p)) {
            const double time = data.number(trans, Values::doctorKey(d, QStringLiteral("RunningTotalTime")));
            if (time != 0) {
                lineSum += data.number(trans, Values::doctorKey(d, QStringLiteral("RunningTotalLines")));
                timeSum += time;
            }
        }
    }
    if (lineSum == 0 || timeSum == 0)
        return formatHours(0);
    const int average = rateOf(lineSum, timeSum);
    // Unlike the zero-sum case above, a pooled rate of 0 gives an empty text rather than zero
    // hours.
    if (average == 0)
        return QString();
    return formatHours(static_cast<double>(lines) / average);
}

QString otherBillingUnits(const ProductionData &data, const QString &practice)
{
    const QString units = data.get(practice, QStringLiteral("BillingUnits"));
    return units.isEmpty() || units == QLatin1String("Lines") ? QString() : units;
}

QString CalculateRevenue(const ProductionData &data, const QString &doctor, int lines)
{
    const QStringList practices = data.practices();
    if (practices.isEmpty()) {
        msgBox(noPracticesText());
        return zeroCurrency();
    }
    QString result;
    // Only the first practice listing the doctor is priced. A practice with no doctors sets the
    // fallback to zero currency, and that fallback is returned only when no practice lists the
    // doctor.
    for (const QString &p : practices) {
        const QStringList doctors = data.doctors(p);
        if (doctors.isEmpty()) {
            result = zeroCurrency();
            continue;
        }
        if (!doctors.contains(doctor))
            continue;
        // A rate per page (or any unit but the line) is never multiplied by lines: what such a
        // practice earns on estimated lines cannot be said.
        if (!otherBillingUnits(data, p).isEmpty())
            return QString();
        // Zero lines give zero currency before the rate is read, even if the rate would not parse.
        if (lines == 0)
            return zeroCurrency();
        const std::optional<Millionths> rate = parseMillionths(data.get(p, QStringLiteral("BillingRate")));
        return rate ? formatCurrency(moneyProduct(*rate, millionthsOf(lines))) : QString();
    }
    return result;
}

QString CalculatePayroll(const ProductionData &data, const QString &trans, int lines, const QString &hours)
{
    const std::optional<Millionths> rate = parseMillionths(data.get(trans, QStringLiteral("PayRate")));
    // A missing PayType reads as "0", which is PayNone. PayNone falls to the default branch and
    // gives an empty text, as do per-page and salary pay.
    const int payType = Values::toInt(data.get(trans, QStringLiteral("PayType"), QStringLiteral("0")));
    switch (payType) {
    case PayPerLine:
        return rate ? formatCurrency(moneyProduct(*rate, millionthsOf(lines))) : QString();
    case PayHourly:
        // Hourly pay needs both the rate and the hours text to parse; if either fails, the result
        // is empty.
        if (const auto h = parseMillionths(hours); rate && h)
            return formatCurrency(moneyProduct(*rate, *h));
        return QString();
    case PayOwner:
        return zeroCurrency();
    default:
        return QString();
    }
}

int CalculateLines(const QString &doctor, const QString &length, const QString &units)
{
    // Each call builds a non-remembering ProductionData, so every read goes to the store and
    // nothing is kept between calls.
    return CalculateLines(ProductionData(settings()), doctor, length, units);
}

QString CalculateTime(const QString &trans, const QString &doctor, int lines)
{
    return CalculateTime(ProductionData(settings()), trans, doctor, lines);
}

QString CalculateRevenue(const QString &doctor, int lines)
{
    return CalculateRevenue(ProductionData(settings()), doctor, lines);
}

QString CalculatePayroll(const QString &trans, int lines, const QString &hours)
{
    return CalculatePayroll(ProductionData(settings()), trans, lines, hours);
}

} // namespace Production
