#pragma once

#include <QString>
#include <QStringList>

#include <array>

class SettingsStore;

// A practice as the rest of the program reads it: one section of the settings store named by
// the practice's display name, listed in "Practice" of "Settings". Its billing terms and its
// doctors live in the same section (BillingInfo below, DoctorRecord).
struct PracticeRecord
{
    QString section; // the display name the practice was saved under

    bool active = true;
    QString displayName;
    QString startDate;
    QString terminationDate;
    QString fullName;
    QString address;
    QString mainAreaCode, mainLine;
    QString faxAreaCode, faxLine;
    QString altAreaCode, altLine;
    std::array<QString, 4> contacts;
    std::array<QString, 4> comments;
    QString taTime;

    static PracticeRecord load(const SettingsStore &store, const QString &section);
    // Writes every key of the practice to its section (not the "Practice" list).
    void save(SettingsStore &store) const;

    // The practices of "Settings"/"Practice", in stored order; optionally only the active ones.
    static QStringList names(const SettingsStore &store, bool activeOnly = false);
    // Whether a new practice can be kept under this display name: "Practice" cannot hold a name
    // with a comma, and the section must not be one the store keeps for other things
    // ("Settings", a transcriptionist's).
    static bool nameUsable(const SettingsStore &store, const QString &name);
    // Removes the practice's section, with its billing terms and doctors.
    static void remove(SettingsStore &store, const QString &section);
};

// How a practice is billed; the keys of its section that the billing information window edits.
struct BillingInfo
{
    QString section;

    QString billingAddress; // falls back to the practice's "Address" when empty
    QString billingContact;
    QString billingComments;
    QString billingRate;       // "##.####"
    QString billingUnits;      // "", "Lines", "Pages"
    int billingFrequency = 0;  // position in "", "Weekly", "Bi-Weekly", "Monthly"
    bool actualLines = false;
    bool characterLines = false;
    QString charactersPerLine; // "#,##0.00"
    bool withSpaces = false;
    bool withoutSpaces = false;
    bool includeBillingUnits = false;
    bool expandFont = false;
    bool removeBlankLines = false;
    bool salesTax = false;
    QString taxRate; // "6.50%"
    bool itemizedSummary = false;
    bool finalSummary = false;
    bool sortDateDoctor = true;
    bool sortDoctorDate = false;
    QString invoiceItemDesc;
    QString billingTerms;
    bool messageCheck = false;
    QString message;
    QString practiceFolder; // defaults to the program folder
    // Industry units a "Lines" practice may count by instead of actual or character lines:
    // empty (none), kVbc65 or kGrossLines; kept under "IndustryUnits".
    QString industryUnits;
    static inline const QString kVbc65 = QStringLiteral("VBC 65");
    static inline const QString kGrossLines = QStringLiteral("Gross lines");

    // Reads the terms; `address` fall-back applied without saving it.
    static BillingInfo load(const SettingsStore &store, const QString &section);
    // Saves every key, in the order the billing window saves them.
    void save(SettingsStore &store) const;
};
