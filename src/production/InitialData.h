#pragma once

#include <QString>

#include <optional>

class SettingsStore;

// The starting figures of the running totals: the questions asked the first time a pair has
// production, and the Production menu's "Update Initial Trans Data" / "Update Initial Doctor
// Data". Every input box can be cancelled, which ends the command without storing anything.
namespace Production {

inline const QString kInvalidNumber =
    QStringLiteral("You have not entered a valid number.\n\nPlease hit OK and try again.");

// Asks until a whole number > 0 (or a number > 0) is typed; nothing when cancelled.
std::optional<qint64> askWholeNumber(const QString &prompt);
std::optional<double> askPositiveNumber(const QString &prompt);
// "Is this length in Sides or Minutes?" until one of the two; nothing when cancelled.
std::optional<QString> askLengthUnits();

// A transcriptionist's lines and hours for a doctor, asked with the first-time texts.
struct TransStart
{
    qint64 lines = 0;
    double hours = 0;
};
std::optional<TransStart> askTransStart(const QString &trans, const QString &doctor);
bool storeTransStart(SettingsStore &store, const QString &trans, const QString &doctor, const TransStart &start);

// A doctor's lines and dictation length (in sides).
struct DoctorStart
{
    qint64 lines = 0;
    double sides = 0;
};
std::optional<DoctorStart> askDoctorStart(const QString &doctor);
bool storeDoctorStart(SettingsStore &store, const QString &practice, const QString &doctor, const DoctorStart &start);

// The two Production menu commands.
void UpdateInitialTransData();
void UpdateInitialDoctorData();

// Shown when a value could not be stored.
void storeFailed();

} // namespace Production
