#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class SettingsStore;

// A transcriptionist: one section of the settings store named by its TransEntry (initials, "-",
// display name), listed in "Trans" of "Settings". The same section holds the person's password
// and permissions as a user and the production and distribution figures.
struct TransRecord
{
    // Pick lists, stored by position (0 is the blank entry).
    static const QStringList kPayTypes;        // "", "Hourly", "Owner", "Per Line", "Per Page", "Salary"
    static const QStringList kPayFrequencies;  // "", "Weekly", "Bi-Weekly", "Monthly"
    static const QStringList kFlexibilities;   // "", "No More Than", "About", "No Less Than", "No Limit", "Owner"
    static const QStringList kUnits;           // "", "Hours", "Lines", "Side(s)", "Minutes"
    static constexpr int kPayOwner = 2;
    static constexpr int kFlexNoLimit = 4;
    static constexpr int kFlexOwner = 5;

    QString section; // the TransEntry

    bool active = true;
    QString initials;
    QString displayName;
    QString hireDate, terminationDate;
    QString fullName;
    QString address;
    QString ssNum;
    QString mainAreaCode, mainLine;
    QString faxAreaCode, faxLine;
    QString altAreaCode, altLine;
    QString eMail;
    int payType = 0;
    QString payRate;
    int payFrequency = 0;
    bool subContractor = false;
    int flexibility = 0;
    QString dailyProduction;
    int units = 0;
    bool bufferBox = false;
    QString buffer;
    bool trackProduction = false;
    QStringList ableToType;   // doctor initials
    QList<bool> typeIfNeeded; // one per entry of ableToType: type that doctor only if necessary

    static QString entry(const QString &initials, const QString &displayName);

    static TransRecord load(const SettingsStore &store, const QString &section);
    // Writes every key of the record to its section (not the "Trans" list). An inactive
    // transcriptionist loses its weekly totals.
    void save(SettingsStore &store) const;
    static void remove(SettingsStore &store, const QString &section);
    // Whether a new transcriptionist can be kept under this entry: "Trans" cannot hold an entry
    // with a comma, and the section must not be a practice's.
    static bool entryUsable(const SettingsStore &store, const QString &entry);

    // The initials of every active doctor of every active practice, sorted, each once.
    static QStringList offeredDoctors(const SettingsStore &store);

    // Field rules applied when the user leaves a field.
    // Social security number: 9 to 11 characters; nine digits take the form "###-##-####".
    static QString ssNumber(const QString &text);
    // Money in the US form ("$1,234.50"); anything that is no number is cleared.
    static QString money(const QString &text);
    // Daily production and buffer: "#.00" (".50", "12.00"); longer than 7 characters or no
    // number is cleared.
    static QString production(const QString &text);
};
