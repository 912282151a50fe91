#pragma once

#include <QString>
#include <QStringList>

class SettingsStore;

// The users of the program are the transcriptionists: each one's section also holds the login
// password and the permission keys.
namespace Users {

// The permission keys the options window shows and saves, in the order it saves them.
inline const QStringList kPermissionKeys = {
    QStringLiteral("Projects"), QStringLiteral("DistributeWorkLimited"), QStringLiteral("DistributeWork"),
    QStringLiteral("UpdateProduction"), QStringLiteral("ProcessBilling"), QStringLiteral("CreateInvoices"),
    QStringLiteral("HistoricReports"), QStringLiteral("ReferringDoctorReport"), QStringLiteral("BillingReports"),
    QStringLiteral("DoctorTransDirectory"), QStringLiteral("ProductionSummary"), QStringLiteral("PracticeInfo"),
    QStringLiteral("DoctorInfo"), QStringLiteral("TransInfo"), QStringLiteral("UpdateReferralDatabase"),
    QStringLiteral("DoctorAvgLines"), QStringLiteral("ProfitabilityReports"), QStringLiteral("ChangePasswordInfo")};

inline const QString kProfitabilityReports = QStringLiteral("ProfitabilityReports");
inline const QString kChangePasswordInfo = QStringLiteral("ChangePasswordInfo");
inline const QString kPassword = QStringLiteral("Password");
inline const QString kInitialPasswordSetup = QStringLiteral("InitialPasswordSetup");
inline const QString kEnablePassword = QStringLiteral("EnablePassword");

// The TransEntry of every transcriptionist in "Trans" whose "Active" is 1, sorted.
QStringList activeUsers(const SettingsStore &store);

// The message to show when there is nobody to log in, or an empty text.
QString noUsersMessage(const SettingsStore &store);

// Pay type "Owner" or flexibility "Owner".
bool isOwner(const SettingsStore &store, const QString &user);

// The permission test: allowed exactly when the user's key reads as the number 1.
bool hasPermission(const SettingsStore &store, const QString &user, const QString &key);

// The very first password of the system has not been set yet.
bool initialPasswordPending(const SettingsStore &store);

} // namespace Users
