#pragma once

#include "InputRules.h"

#include <QString>
#include <QStringList>

class SettingsStore;

// The rules a report cell's new text must pass, by column, and the texts of the report window.
namespace ReportEditing {

// The date fields' own message: a Billing Date is typed the same way.
inline const QString &kBadDate = InputRules::kInvalidDateMessage;
inline const QString kUnknownDoctor = QStringLiteral(
    "The Doctor that you entered is not in the system.\n\n"
    "Either correct the Doctor's Name or add the new Doctor from the Doctor Information screen.");
inline const QString kUnknownTrans = QStringLiteral(
    "The Transcriptionist that you entered is not in the system.\n\n"
    "Either correct the Trans Name or add the new Trans from the Transcriptionist Information screen.");
inline const QString kNoFileName = QStringLiteral("You must enter a File Name.");
inline const QString kBadFileType =
    QStringLiteral("The File Type must be one of the following:\n\nNote             Letter             Labels");
inline const QString kTotalLinesNotNumber = QStringLiteral("The Total Lines must be a number only.");
inline const QString kTransLinesNotNumber = QStringLiteral("The Transcriptionist's Lines must be a number only.");
inline const QString kTooLarge = QStringLiteral("The number that you entered is too large.\n\nPlease try again.");
inline const QString kNoTrans = QStringLiteral(
    "There are no Transcriptionists setup.\nPlease go to the Transcriptionist Information screen, then try again.");
inline const QString kNoPractices =
    QStringLiteral("There are no Practices setup.\nPlease go to the Practice Information screen, then try again.");
inline const QString kNoDoctors =
    QStringLiteral("There are no Doctors setup.\nPlease go to the Doctor Information screen, then try again.");

// What the checks compare against, read from the settings store.
struct Lookups
{
    bool hasPractices = false;
    QStringList doctors;           // the "Doctors" lists of every practice
    QStringList transcriptionists; // the "Trans" list and the company's own entry
};
Lookups readLookups(SettingsStore &store);

struct Result
{
    bool accepted = false;
    QString text;      // the cell's new text
    QString dateIndex; // Billing Date only: the row's new Date Index (empty date: unchanged)
    QString message;   // why it was refused
};

Result checkBillingDate(const QString &entry);
Result checkCell(int column, const QString &entry, const Lookups &lookups);

} // namespace ReportEditing
