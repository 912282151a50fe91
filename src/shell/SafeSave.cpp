#include "SafeSave.h"

#include <QSaveFile>

namespace SafeSave {

bool writeAll(QIODevice &device, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 written = device.write(bytes.constData() + done, bytes.size() - done);
        // A write that takes nothing would never finish; a full disk often ends in a short one.
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

bool saveWhole(const QString &fileName, const QByteArray &bytes, QString *error, Access access)
{
    QSaveFile file(fileName);
    // The temporary file is narrowed before the first byte goes in.
    const auto narrowed = [&] {
        return access != Access::Private || file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    if (file.open(QIODevice::WriteOnly) && narrowed() && writeAll(file, bytes) && file.flush() && file.commit())
        return true;
    if (error) {
        *error = file.errorString();
        if (error->isEmpty() || file.error() == QFileDevice::NoError)
            *error = QStringLiteral("%1 could not be written whole.").arg(fileName);
    }
    // The temporary file goes; the file that was there stays.
    file.cancelWriting();
    return false;
}

} // namespace SafeSave
