/*
 * Asks for and stores the starting running-total figures of transcriptionist/doctor pairs and of
 * doctors. Every question loops until the input is valid and returns nothing when cancelled, so
 * each caller returns at the first empty result and stores nothing. The two menu commands pick the
 * person, ask the figures, confirm before overwriting nonzero stored totals, and write through the
 * store functions. storeFailed is shown when a save returns false. Lengths typed in minutes are
 * stored as sides, divided by 30.
 */
#include "InitialData.h"

#include "DoctorRecord.h"
#include "LengthUnits.h"
#include "NumberForms.h"
#include "PracticeRecord.h"
#include "ProductionCalc.h"
#include "SettingsStore.h"
#include "TransRecord.h"
#include "Ui.h"
#include "Values.h"
#include "frmQLMAssignTempInfo.h"

#include <cmath>
#include <limits>

namespace Production {

namespace {

// Repeats the prompt until the trimmed text parses and passes accept; a cancelled box ends it with
// no value. Text containing '$' is refused here, although parseNumber reads the currency form, so
// "$5" counts as invalid.
template <typename Accept>
std::optional<double> askNumber(const QString &prompt, Accept accept)
{
    for (;;) {
        const std::optional<QString> answer = ui().input(prompt, kProgramTitle, QString());
        if (!answer)
            return std::nullopt;
        const QString text = answer->trimmed();
        const std::optional<double> value = text.contains(QLatin1Char('$')) ? std::nullopt : parseNumber(text);
        if (value && accept(*value))
            return value;
        msgBox(kInvalidNumber);
    }
}

// Lowercases the text, then uppercases each letter that starts it or follows whitespace: "sIDES"
// becomes "Sides". A letter after a digit or punctuation stays lower.
QString properCase(const QString &text)
{
    QString out = text.toLower();
    bool start = true;
    for (QChar &c : out) {
        if (start && c.isLetter())
            c = c.toUpper();
        start = c.isSpace();
    }
    return out;
}

// True only for Yes; No is the default button, so pressing Enter keeps the stored data.
bool confirmOverwrite(const QString &who)
{
    return msgBox(QStringLiteral("There is already data saved for ") + who +
                      QStringLiteral(".\nIf you continue you will overwrite the existing data.\n\nDo you want to continue?"),
                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, QStringLiteral("Confirm Change"),
                  QMessageBox::No) == QMessageBox::Yes;
}

// Up to 15 significant digits with no trailing zeros, so 7.5 is stored as "7.5".
QString plain(double value) { return QString::number(value, 'g', 15); }

// Offers the initials of the doctors of every practice that PracticeRecord::names returns. Both a
// cancelled picker and OK with nothing chosen give an empty string, and callers stop on either.
QString chooseDoctor(const SettingsStore &store)
{
    QStringList doctors;
    for (const QString &practice : PracticeRecord::names(store, true))
        for (const QString &initials : DoctorRecord::names(store, practice, true))
            doctors.append(initials);
    // Cancel just closes the picker; "OK" with nothing chosen says so.
    const auto doctor = frmQLMAssignTempInfo::pick(QStringLiteral("Select Doctor"),
                                                   QStringLiteral("Select Doctor to Update"), doctors);
    if (doctor && doctor->isEmpty())
        msgBox(QStringLiteral("You have not selected a Doctor.\n\nYou must select a Doctor to continue, try again."));
    return doctor.value_or(QString());
}

} // namespace

std::optional<qint64> askWholeNumber(const QString &prompt)
{
    // Accepted: above zero, no fraction, at most the 32-bit maximum. 0, 12.5 and 3000000000 are
    // each asked again.
    const auto value = askNumber(prompt, [](double v) {
        return v > 0 && v == std::floor(v) && v <= std::numeric_limits<qint32>::max();
    });
    return value ? std::optional<qint64>(static_cast<qint64>(*value)) : std::nullopt;
}

std::optional<double> askPositiveNumber(const QString &prompt)
{
    return askNumber(prompt, [](double v) { return v > 0; });
}

std::optional<QString> askLengthUnits()
{
    for (;;) {
        const std::optional<QString> answer =
            ui().input(QStringLiteral("Is this length in Sides or Minutes?"), kProgramTitle, QString());
        if (!answer)
            return std::nullopt;
        const QString units = properCase(answer->trimmed());
        if (units == kSides || units == kMinutes)
            return units;
        msgBox(QStringLiteral("You must enter either Sides or Minutes\n\nPlease try again."));
    }
}

std::optional<TransStart> askTransStart(const QString &trans, const QString &doctor)
{
    const QString pair = trans + QLatin1Char('/') + doctor + QLatin1Char('.');
    const auto lines = askWholeNumber(QStringLiteral("Please enter the Total Lines for ") + pair);
    if (!lines)
        return std::nullopt;
    const auto hours = askPositiveNumber(QStringLiteral("Please enter the Total Time(Hours) for ") + pair);
    if (!hours)
        return std::nullopt;
    return TransStart{*lines, *hours};
}

bool storeTransStart(SettingsStore &store, const QString &trans, const QString &doctor, const TransStart &start)
{
    // && stops at the first failed save, so the time is not written when the lines were not.
    return store.save(trans, Values::doctorKey(doctor, QStringLiteral("RunningTotalLines")), QString::number(start.lines)) &&
           store.save(trans, Values::doctorKey(doctor, QStringLiteral("RunningTotalTime")), plain(start.hours));
}

std::optional<DoctorStart> askDoctorStart(const QString &doctor)
{
    const auto lines = askWholeNumber(QStringLiteral("Please enter the existing Lines for ") + doctor + QLatin1Char('.'));
    if (!lines)
        return std::nullopt;
    const auto length = askPositiveNumber(QStringLiteral("Please enter the existing Length (in decimal form EG: 18.75) for ") +
                                          doctor + QLatin1Char('.'));
    if (!length)
        return std::nullopt;
    // properCase lets "minutes" or "MINUTES" match. Minutes become sides by dividing by 30, so 45
    // minutes is stored as 1.5 sides.
    const auto units = askLengthUnits();
    if (!units)
        return std::nullopt;
    // The length was typed as a decimal number, so sides are taken as they are.
    const double sides = *units == kSides ? *length : *length / 30.0;
    return DoctorStart{*lines, sides};
}

bool storeDoctorStart(SettingsStore &store, const QString &practice, const QString &doctor, const DoctorStart &start)
{
    // The doctor's figures go in the practice's section, and the length in sides is stored under
    // the key "Time".
    return store.save(practice, Values::doctorKey(doctor, QStringLiteral("Lines")), QString::number(start.lines)) &&
           store.save(practice, Values::doctorKey(doctor, QStringLiteral("Time")), plain(start.sides));
}

void storeFailed()
{
    msgBox(QStringLiteral("The figures could not be stored in the settings.\n\nNothing was changed; please try again."),
           QMessageBox::Ok, QMessageBox::Critical);
}

void UpdateInitialTransData()
{
    SettingsStore &store = settings();
    QStringList active;
    // Only transcriptionists whose Active value reads as checked are offered; a missing Active
    // value counts as 1.
    for (const QString &entry : Values::readNameList(store.get(Values::kSettings, Values::kTransList, QStringLiteral("None"))))
        if (Values::isChecked(store.get(entry, QStringLiteral("Active"), 1)))
            active.append(entry);
    const auto picked = frmQLMAssignTempInfo::pick(QStringLiteral("Select Transcriptionist"),
                                                   QStringLiteral("Select Transcriptionist to Update."), active);
    if (!picked)
        return;
    const QString trans = *picked;
    if (trans.isEmpty()) {
        msgBox(QStringLiteral("You have not selected a Transcriptionist.\n\nYou must select a Transcriptionist to continue, try again."));
        return;
    }
    const QString doctor = chooseDoctor(store);
    if (doctor.isEmpty())
        return;
    // The figures are asked before the stored totals are read, so refusing the overwrite discards
    // what was just typed.
    const auto start = askTransStart(trans, doctor);
    if (!start)
        return;
    const ProductionData data(store);
    // Confirmation is asked only when either stored running total is nonzero; answering No leaves
    // both as they were.
    if ((data.number(trans, Values::doctorKey(doctor, QStringLiteral("RunningTotalLines"))) != 0 ||
         data.number(trans, Values::doctorKey(doctor, QStringLiteral("RunningTotalTime"))) != 0) &&
        !confirmOverwrite(trans + QLatin1Char('/') + doctor))
        return;
    if (!storeTransStart(store, trans, doctor, *start))
        storeFailed();
}

void UpdateInitialDoctorData()
{
    SettingsStore &store = settings();
    const QString doctor = chooseDoctor(store);
    if (doctor.isEmpty())
        return;
    const auto lines = askWholeNumber(QStringLiteral("Please enter the existing Lines for ") + doctor + QLatin1Char('.'));
    if (!lines)
        return;
    const auto length = askPositiveNumber(QStringLiteral("Please enter the existing Length (in decimal form EG: 18.75) for ") +
                                          doctor + QLatin1Char('.'));
    if (!length)
        return;
    const ProductionData data(store);
    // A doctor with no practice found ends the command with no message and no save.
    const QString practice = data.practiceOf(doctor);
    if (practice.isEmpty())
        return;
    if ((data.number(practice, Values::doctorKey(doctor, QStringLiteral("Time"))) != 0 ||
         data.number(practice, Values::doctorKey(doctor, QStringLiteral("Lines"))) != 0) &&
        !confirmOverwrite(doctor))
        return;
    // Here the units are asked only after the practice is found and the overwrite confirmed. 90
    // minutes gives 3 sides, the same as in askDoctorStart.
    const auto units = askLengthUnits();
    if (!units)
        return;
    const DoctorStart start{*lines, *units == kSides ? *length : *length / 30.0};
    if (!storeDoctorStart(store, practice, doctor, start))
        storeFailed();
}

} // namespace Production
