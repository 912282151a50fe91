#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class QlmConnection;

// One billing of a practice at a time, on this workstation and on every workstation sharing the
// office: a file lock (flock) on ".quillmate-billing.lock" in the practice folder, and on a shared
// PostgreSQL office the server's advisory lock too. Both end with the process that holds them,
// however it ends, so a killed run never leaves a practice locked; the lock file names who holds
// it, for the refusal, and is removed when its holder lets go.
class PracticeLock
{
public:
    ~PracticeLock();
    PracticeLock(const PracticeLock &) = delete;
    PracticeLock &operator=(const PracticeLock &) = delete;

    // Takes the lock of `practice`, whose documents lie in `folder`. Null when another run holds
    // it (`refusal` names who bills the practice, where and since when) or it cannot be taken
    // (`refusal` says why). Never waits.
    static std::unique_ptr<PracticeLock> take(const QString &practice, const QString &folder, QString *refusal);

    // The lock of "Organize Billled Files" on the temporary billing folder: one pass at a time.
    static std::unique_ptr<PracticeLock> takeOrganizing(const QString &tempFolder, QString *refusal);

    // Who holds a lock, as the refusal tells it.
    struct Holder
    {
        QString user;
        QString host;
        qint64 pid = 0;
        QDateTime since;
    };
    static QString refusalText(const QString &practice, const Holder &holder);
    static QString holderText(const Holder &holder); // "by jdoe on ws1 (process 12) since 6/5/2026 10:12:33 AM"

private:
    PracticeLock() = default;
    // Locks `lockName` in `folder`; `refused` makes the text for a lock held by someone else.
    bool takeFile(const QString &folder, const QString &lockName, const QString &what,
                  const std::function<QString(const Holder &)> &refused, QString *refusal);
    bool takeServer(const QString &practice, QString *refusal);

    int m_fd = -1;
    QString m_file;
    std::unique_ptr<QlmConnection> m_server;
};

// Who this run is: the user's login name and the machine's name.
namespace RunOwner {
QString user();
QString host();
} // namespace RunOwner
