#include "PracticeLock.h"
#include "BillingTransaction.h"

#include "Places.h"
#include "QlmDatabase.h"
#include "SharedDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RunOwner {

QString user()
{
    if (const passwd *pw = ::getpwuid(::getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(::getuid());
}

QString host()
{
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return QString::fromLocal8Bit(name);
}

} // namespace RunOwner

namespace {

const QString kLockName = QStringLiteral(".quillmate-billing.lock");
// The server's advisory locks of this program: the first key names the kind of lock.
constexpr int kBillingLockClass = 24025;
// The holder's session name on the server (at most 63 bytes reach it).
const QString kServerTag = QStringLiteral("qlm billing:");
const QString kCompactTime = QStringLiteral("yyyyMMddHHmmss");

// The practice's key among the advisory locks: its name without regard to case.
qint32 practiceKey(const QString &practice)
{
    const QByteArray digest = QCryptographicHash::hash(practice.trimmed().toLower().toUtf8(), QCryptographicHash::Sha1);
    return qFromBigEndian<qint32>(digest.constData());
}

// "user|host|pid|since" as the holder writes it into the lock file.
QByteArray holderRecord()
{
    return QStringList{RunOwner::user(), RunOwner::host(), QString::number(::getpid()),
                       QDateTime::currentDateTime().toString(Qt::ISODate)}
               .join(QLatin1Char('|'))
               .toUtf8();
}

PracticeLock::Holder holderFrom(const QString &record)
{
    const QStringList f = record.trimmed().split(QLatin1Char('|'));
    PracticeLock::Holder h;
    h.user = f.value(0);
    h.host = f.value(1);
    h.pid = f.value(2).toLongLong();
    h.since = QDateTime::fromString(f.value(3), Qt::ISODate);
    if (!h.since.isValid())
        h.since = QDateTime::fromString(f.value(3), kCompactTime);
    return h;
}

QString readHolder(int fd)
{
    char buffer[1024] = {};
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    return n > 0 ? QString::fromUtf8(buffer, static_cast<qsizetype>(n)) : QString();
}

} // namespace

QString PracticeLock::holderText(const Holder &h)
{
    QString who = QStringLiteral("by ") + (h.user.isEmpty() ? QStringLiteral("another run") : h.user);
    if (!h.host.isEmpty())
        who += QStringLiteral(" on ") + h.host;
    if (h.pid > 0)
        who += QStringLiteral(" (process %1)").arg(h.pid);
    if (h.since.isValid())
        who += QStringLiteral(" since ") + h.since.toString(QStringLiteral("M/d/yyyy h:mm:ss AP"));
    return who;
}

QString PracticeLock::refusalText(const QString &practice, const Holder &h)
{
    return practice + QStringLiteral(" is being billed ") + holderText(h) +
           QStringLiteral(".\n\nOne practice is billed by one run at a time: try again when that billing has finished.");
}

PracticeLock::~PracticeLock()
{
    if (m_fd >= 0) {
        // Removed while still held, so nobody takes a lock on a file about to go.
        ::unlink(QFile::encodeName(m_file).constData());
        ::close(m_fd);
    }
    m_server.reset(); // the server lets go of the lock with the session
}

std::unique_ptr<PracticeLock> PracticeLock::take(const QString &practice, const QString &folder, QString *refusal)
{
    std::unique_ptr<PracticeLock> lock(new PracticeLock);
    if (!lock->takeFile(folder, kLockName, QStringLiteral("The billing of ") + practice,
                        [&](const Holder &h) { return refusalText(practice, h); }, refusal))
        return nullptr;
    if (SharedDatabase::active().isSet() && !lock->takeServer(practice, refusal))
        return nullptr;
    return lock;
}

std::unique_ptr<PracticeLock> PracticeLock::takeOrganizing(const QString &tempFolder, QString *refusal)
{
    std::unique_ptr<PracticeLock> lock(new PracticeLock);
    const auto refused = [&](const Holder &h) {
        return QStringLiteral("The billed files in %1 are being organized %2.\n\nTry again when that is done.")
            .arg(QDir::toNativeSeparators(tempFolder), holderText(h));
    };
    if (!lock->takeFile(tempFolder, QStringLiteral(".quillmate-organize.lock"), QStringLiteral("Organizing the billed files"),
                        refused, refusal))
        return nullptr;
    return lock;
}

bool PracticeLock::takeFile(const QString &folder, const QString &lockName, const QString &what,
                            const std::function<QString(const Holder &)> &refused, QString *refusal)
{
    // In the practice folder, so that runs on every workstation that bills from it meet; in the
    // program's own folder of runs when the practice folder cannot be written.
    QString file = QDir(folder).filePath(lockName);
    const auto openLock = [](const QString &path) {
        return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    };
    int fd = openLock(file);
    if (fd < 0) {
        const QString runs = BillingTransaction::runsFolder();
        const QByteArray key = QCryptographicHash::hash(QDir(folder).absolutePath().toUtf8(), QCryptographicHash::Sha1).toHex();
        file = QDir(runs).filePath(QString::fromLatin1(key.left(16)) + lockName);
        fd = openLock(file);
    }
    for (int attempt = 0;; ++attempt) {
        if (fd < 0) {
            *refusal = QStringLiteral("%1 cannot be locked (%2): %3").arg(what, file, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // The holder writes who it is right after it takes the lock: give it a moment.
            QString record;
            for (int wait = 0; wait < 20 && record.isEmpty(); ++wait) {
                record = readHolder(fd);
                if (record.isEmpty())
                    ::usleep(10000);
            }
            ::close(fd);
            *refusal = refused(holderFrom(record));
            return false;
        }
        // The holder before us removes the file as it lets go: a lock on a file no longer there
        // holds nothing, so it is taken again on the file that is.
        struct stat held = {}, there = {};
        if (::fstat(fd, &held) == 0 && ::stat(QFile::encodeName(file).constData(), &there) == 0 &&
            held.st_ino == there.st_ino && held.st_dev == there.st_dev)
            break;
        ::close(fd);
        if (attempt == 10) {
            *refusal = QStringLiteral("%1 cannot be locked (%2): it keeps changing").arg(what, file);
            return false;
        }
        fd = openLock(file);
    }
    const QByteArray record = holderRecord();
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, record.constData(), static_cast<size_t>(record.size()), 0) != record.size()) {
        // Only the message of a refused run would lack its words; the lock itself holds.
    }
    m_fd = fd;
    m_file = file;
    return true;
}

bool PracticeLock::takeServer(const QString &practice, QString *refusal)
{
    m_server = std::make_unique<QlmConnection>();
    if (!m_server->open(QlmDatabase::path())) {
        *refusal = QStringLiteral("The billing of %1 cannot be locked on the shared office database: %2")
                       .arg(practice, m_server->errorString());
        return false;
    }
    QSqlQuery q(m_server->database());
    q.prepare(QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"));
    q.addBindValue(kBillingLockClass);
    q.addBindValue(practiceKey(practice));
    if (!q.exec() || !q.next()) {
        *refusal = QStringLiteral("The billing of %1 cannot be locked on the shared office database: %2")
                       .arg(practice, SharedDatabase::errorText(q.lastError()));
        return false;
    }
    if (!q.value(0).toBool()) {
        // Who holds it: the holder's session carries its name (every session may read that).
        QSqlQuery who(m_server->database());
        who.prepare(QStringLiteral("SELECT a.application_name FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                                   "WHERE l.locktype = 'advisory' AND l.granted AND l.classid = ?::oid AND l.objid = ?::oid "
                                   "AND l.objsubid = 2"));
        who.addBindValue(kBillingLockClass);
        who.addBindValue(static_cast<quint32>(practiceKey(practice)));
        QString name;
        if (who.exec() && who.next())
            name = who.value(0).toString();
        Holder h;
        if (name.startsWith(kServerTag))
            h = holderFrom(name.mid(kServerTag.size()));
        *refusal = refusalText(practice, h);
        return false;
    }
    const QStringList parts{RunOwner::user().left(12), RunOwner::host().left(16), QString::number(::getpid()),
                            QDateTime::currentDateTime().toString(kCompactTime)};
    QSqlQuery tag(m_server->database());
    tag.prepare(QStringLiteral("SELECT set_config('application_name', ?, false)"));
    tag.addBindValue((kServerTag + parts.join(QLatin1Char('|'))).left(63));
    tag.exec();
    return true;
}
