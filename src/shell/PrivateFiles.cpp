/*
 * Creates files and folders that only their owner can reach, and tightens ones that already exist.
 * It uses POSIX stat, chmod, mkdir, open, fchmod and link so the mode is set at creation.
 * makeFolder and makeFile finish with restrict, which strips the group and other bits from
 * anything that was already there. copyNew writes a temporary file beside the target and
 * hard-links it into place, so the target name appears complete or not at all. On failure each
 * function returns false and, when `error` is given, fills it with the action, the path and the
 * system's message.
 */
#include "PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFiles {

namespace {

// Always returns false, so callers can write `return failed(...)`.
bool failed(QString *error, const QString &what, const QString &path, int number)
{
    if (error)
        *error = QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(number)));
    return false;
}

} // namespace

bool restrict(const QString &path, QString *error)
{
    const QByteArray p = QFile::encodeName(path);
    struct stat st;
    if (::stat(p.constData(), &st) != 0)
        return errno == ENOENT || failed(error, QStringLiteral("Cannot look at"), path, errno);
    // No group or other bits are set, so nothing changes.
    if ((st.st_mode & 077) == 0)
        return true;
    // The 07700 mask keeps the owner and special bits and drops group and other: 0755 becomes
    // 0700, and 0644 becomes 0600.
    if (::chmod(p.constData(), st.st_mode & 07700) != 0)
        return failed(error, QStringLiteral("Cannot make private"), path, errno);
    return true;
}

bool makeFolder(const QString &folder, QString *error)
{
    const QString absolute = QDir(folder).absolutePath();
    const QString parent = QFileInfo(absolute).path();
    // Parents are made with Qt's default mode; only the last folder is made 0700. errno may not be
    // set by mkpath, so EACCES stands in when it is zero.
    if (!QDir().mkpath(parent))
        return failed(error, QStringLiteral("Cannot make the folder"), parent, errno ? errno : EACCES);
    const QByteArray p = QFile::encodeName(absolute);
    // The umask can only narrow 0700. An existing entry is accepted here and then checked to be a
    // directory.
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
        return failed(error, QStringLiteral("Cannot make the folder"), absolute, errno);
    if (!QFileInfo(absolute).isDir())
        return failed(error, QStringLiteral("Cannot make the folder"), absolute, ENOTDIR);
    return restrict(absolute, error);
}

bool makeFile(const QString &fileName, QString *error)
{
    const QByteArray p = QFile::encodeName(fileName);
    // O_EXCL creates the file only when it is absent, in one step, so an existing file is never
    // truncated.
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno != EEXIST)
        return failed(error, QStringLiteral("Cannot make"), fileName, errno);
    return restrict(fileName, error);
}

bool copyNew(const QString &from, const QString &to, QString *error)
{
    if (QFileInfo::exists(to))
        return true;
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(from, source.errorString());
        return false;
    }
    // Made 0600 by QTemporaryFile, and removed on every path but the one that links it in.
    QTemporaryFile copy(QFileInfo(to).absolutePath() + QStringLiteral("/.") + QFileInfo(to).fileName()
                        + QStringLiteral(".XXXXXX"));
    if (!copy.open()) {
        if (error)
            *error = QStringLiteral("Cannot write beside %1: %2").arg(to, copy.errorString());
        return false;
    }
    // The mode is set explicitly on the handle, so it does not rest on what QTemporaryFile chose.
    if (::fchmod(copy.handle(), 0600) != 0)
        return failed(error, QStringLiteral("Cannot make private"), copy.fileName(), errno);
    for (;;) {
        // Reads in 1 MiB chunks. An empty chunk means either the end of the file or a failed read;
        // error() tells the two apart.
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty()) {
            if (source.error() != QFileDevice::NoError) {
                if (error)
                    *error = QStringLiteral("Cannot read %1: %2").arg(from, source.errorString());
                return false;
            }
            break;
        }
        if (copy.write(chunk) != chunk.size()) {
            if (error)
                *error = QStringLiteral("Cannot write %1: %2").arg(to, copy.errorString());
            return false;
        }
    }
    // The data is synced before linking, so the linked name never points at unwritten data. The
    // size check catches a short copy.
    if (!copy.flush() || ::fsync(copy.handle()) != 0 || copy.size() != source.size())
        return failed(error, QStringLiteral("Cannot write"), to, errno ? errno : EIO);
    // A link refuses an existing name: whoever was first keeps the file, and that is no failure.
    if (::link(QFile::encodeName(copy.fileName()).constData(), QFile::encodeName(to).constData()) != 0
        && errno != EEXIST)
        return failed(error, QStringLiteral("Cannot write"), to, errno);
    return true;
}

} // namespace PrivateFiles
