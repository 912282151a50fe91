#pragma once

#include <QString>
#include <QStringList>

class SettingsStore;

// Corrections that one site applies to the documents of particular practices while formatting:
// pruning the addresses of some doctors, dropping a date placeholder, adding back spacing. They
// are that site's data, kept in the "Settings" section; nothing is set by default, so no
// practice is treated specially until the office configures it.
struct SiteCorrections
{
    QString addressPruningPractice;
    QString addressPruningZip;    // five digits
    QStringList prunedSurnames;   // doctors whose addresses may be pruned (also used for labels)
    QString datePlaceholderPractice;
    QStringList spacingPractices;
    // Cover letters: the doctor (initials) whose letters go only to rows whose first custom value
    // is "cl", and the doctor whose form letters are "QLM <initials> Form" / "... FU Form" in the
    // program folder. Empty: no doctor.
    QString coverLetterRuleDoctor;
    QString ownFormLetterDoctor;

    bool hasCoverLetterRule(const QString &doctor) const;
    bool hasOwnFormLetters(const QString &doctor) const;

    bool prunesAddresses(const QString &practice) const;
    bool removesDatePlaceholder(const QString &practice) const;
    bool addsSpacing(const QString &practice) const;

    static SiteCorrections load(const SettingsStore &store);
    // False when a value could not be stored.
    bool save(SettingsStore &store) const;
};
