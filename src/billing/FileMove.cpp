#include "FileMove.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileMove {

namespace {

QString systemError(int number) { return QString::fromLocal8Bit(std::strerror(number)); }

// A copy of `from` beside `to`, complete on disk; empty with `error` when it could not be made.
QString copyBeside(const QString &from, const QString &to, QString *error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = source.errorString();
        return QString();
    }
    QTemporaryFile copy(QFileInfo(to).absolutePath() + QStringLiteral("/.moving-XXXXXX"));
    copy.setAutoRemove(true);
    if (!copy.open()) {
        *error = copy.errorString();
        return QString();
    }
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            *error = source.errorString();
            return QString();
        }
        if (copy.write(chunk) != chunk.size()) {
            *error = copy.errorString();
            return QString();
        }
    }
    if (!copy.flush() || ::fsync(copy.handle()) != 0 || copy.size() != source.size()) {
        *error = copy.errorString();
        return QString();
    }
    // The document keeps its own mode: a shared folder never makes it more open than it was.
    struct stat mode;
    if (::fstat(source.handle(), &mode) != 0 || ::fchmod(copy.handle(), mode.st_mode & 0777) != 0) {
        *error = systemError(errno);
        return QString();
    }
    copy.setAutoRemove(false);
    return copy.fileName();
}

} // namespace

Result move(const QString &from, const QString &to, bool replace, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    const QByteArray f = QFile::encodeName(from);
    const QByteArray t = QFile::encodeName(to);

    int rc = replace ? ::rename(f.constData(), t.constData())
                     : ::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE);
    if (rc == 0)
        return Result::Moved;
    int err = errno;
    if (err == EEXIST)
        return Result::TargetExists;
    if (!replace && (err == EINVAL || err == ENOSYS)) {
        // A file system without the no-replace rename: a hard link refuses an existing name too.
        rc = ::link(f.constData(), t.constData());
        if (rc == 0) {
            ::unlink(f.constData());
            return Result::Moved;
        }
        err = errno;
        if (err == EEXIST)
            return Result::TargetExists;
    }
    if (err != EXDEV && err != EPERM) {
        *error = systemError(err);
        return Result::Failed;
    }

    // Another file system: a whole copy beside the target, then the same one-step placement.
    if (!replace && QFileInfo::exists(to))
        return Result::TargetExists;
    const QString copy = copyBeside(from, to, error);
    if (copy.isEmpty())
        return Result::Failed;
    const QByteArray c = QFile::encodeName(copy);
    rc = replace ? ::rename(c.constData(), t.constData()) : ::link(c.constData(), t.constData());
    err = errno;
    ::unlink(c.constData());
    if (rc != 0) {
        if (err == EEXIST)
            return Result::TargetExists;
        *error = systemError(err);
        return Result::Failed;
    }
    if (::unlink(f.constData()) != 0) {
        err = errno;
        // The file is now in both places; the original stays where it was.
        *error = QStringLiteral("it was copied to its new place but could not be removed from the old one (") +
                 systemError(err) + QLatin1Char(')');
        return Result::Failed;
    }
    return Result::Moved;
}

} // namespace FileMove
