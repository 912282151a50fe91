#pragma once

#include "LengthUnits.h"
#include "NumberForms.h"

#include <QHash>
#include <QString>
#include <QStringList>

class SettingsStore;

namespace Production {

// The store as the calculations read it. Given `remember`, every value is read from the store
// once and kept, for a run (the distribution) that calls the calculations thousands of times
// over values that do not change meanwhile.
class ProductionData
{
public:
    explicit ProductionData(SettingsStore &store, bool remember = false);

    QString get(const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    // The practices of "Settings"/"Practice", in list order (empty for "None").
    QStringList practices() const;
    // A practice's "Doctors" list.
    QStringList doctors(const QString &practice) const;
    // The first practice, in list order, whose doctor list holds these initials exactly.
    QString practiceOf(const QString &doctor) const;
    // A stored running total or rate: a missing or unreadable value counts as 0.
    double number(const QString &section, const QString &key) const;

    // Lines per side of a doctor in its practice, lines per hour of a transcriptionist for a doctor.
    int doctorRate(const QString &practice, const QString &doctor) const;
    int transRate(const QString &trans, const QString &doctor) const;

private:
    SettingsStore &m_store;
    bool m_remember;
    mutable QHash<QString, QString> m_values;
    mutable QHash<QString, QStringList> m_lists;
};

// The texts the calculations show.
QString noPracticesText();
QString noDoctorDataText(const QString &doctor);

// Estimated typed lines of a dictation by doctor D; 0 when nothing can be estimated. May ask
// whether the office average is to be used.
int CalculateLines(const ProductionData &data, const QString &doctor, const QString &length,
                   const QString &units);
// Estimated typing hours of T for D's lines, "#.00"; empty when it cannot be estimated.
QString CalculateTime(const ProductionData &data, const QString &trans, const QString &doctor, int lines);
// The units practice P bills in when they are not lines ("Pages"); empty for a practice billed
// by the line, or without units, whose rate is taken per line.
QString otherBillingUnits(const ProductionData &data, const QString &practice);
// The money charged for D's lines, currency form; empty when it cannot be said (D's practice
// bills by the page, or its rate is no number).
QString CalculateRevenue(const ProductionData &data, const QString &doctor, int lines);
// T's pay for the lines or hours, currency form; empty for pay types that have no such pay.
QString CalculatePayroll(const ProductionData &data, const QString &trans, int lines, const QString &hours);

// The same over the program's settings store, read afresh.
int CalculateLines(const QString &doctor, const QString &length, const QString &units);
QString CalculateTime(const QString &trans, const QString &doctor, int lines);
QString CalculateRevenue(const QString &doctor, int lines);
QString CalculatePayroll(const QString &trans, int lines, const QString &hours);

// Pay types, stored by position (transcriptionist "PayType").
enum PayType { PayNone = 0, PayHourly = 1, PayOwner = 2, PayPerLine = 3, PayPerPage = 4, PaySalary = 5 };

} // namespace Production
