/*
 * Answers who may log in and what they may do, from the "Trans" list in "Settings" and each
 * transcriptionist's own section.
 */
#include "Users.h"

#include "SettingsStore.h"
#include "Values.h"

namespace Users {

QStringList activeUsers(const SettingsStore &store)
{
    QStringList users;
    // An entry with no "Active" key counts as active; a missing "Trans" list reads as "None",
    // giving nobody.
    for (const QString &entry : Values::readNameList(store.get(Values::kSettings, Values::kTransList, QStringLiteral("None"))))
        if (Values::toInt(store.get(entry, QStringLiteral("Active"), 1)) == 1)
            users.append(entry);
    users.sort(Qt::CaseInsensitive);
    return users;
}

QString noUsersMessage(const SettingsStore &store)
{
    const QString tail = QStringLiteral("\nPlease go to the Transcriptionist Information screen, then try again.");
    // The two texts tell an empty list from a list whose members are all inactive.
    if (Values::readNameList(store.get(Values::kSettings, Values::kTransList, QStringLiteral("None"))).isEmpty())
        return QStringLiteral("There are no Transcriptionists setup.") + tail;
    if (activeUsers(store).isEmpty())
        return QStringLiteral("There are not any Trans setup.") + tail;
    return {};
}

bool isOwner(const SettingsStore &store, const QString &user)
{
    return Values::toInt(store.get(user, QStringLiteral("PayType"))) == 2
        || Values::toInt(store.get(user, QStringLiteral("Flexibility"))) == 5;
}

bool hasPermission(const SettingsStore &store, const QString &user, const QString &key)
{
    // An empty user never has permission; a missing key reads as 0, and "1.0" passes through
    // toInt's decimal fallback.
    return !user.isEmpty() && Values::toInt(store.get(user, key, 0)) == 1;
}

bool initialPasswordPending(const SettingsStore &store)
{
    // A missing key counts as pending.
    return store.get(Values::kSettings, kInitialPasswordSetup, QStringLiteral("Incomplete")) == QLatin1String("Incomplete");
}

} // namespace Users
