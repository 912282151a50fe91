#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Files the program writes are replaced whole or not at all: written to a temporary name, every
// write checked, then renamed into place. On any failure the old file stays as it was.
namespace SafeSave {

// Writes every byte of `bytes` to `device`; false as soon as a write fails or comes back short.
bool writeAll(QIODevice &device, const QByteArray &bytes);

// Who may read the file written: a file in a shared folder keeps the mode of the file it
// replaces (a new one follows the umask); a private one is 0600 whatever was there before.
enum class Access { AsFolder, Private };

// Replaces `fileName` with `bytes`. False with `error` set when any byte or the final rename
// did not succeed.
bool saveWhole(const QString &fileName, const QByteArray &bytes, QString *error = nullptr,
               Access access = Access::AsFolder);

} // namespace SafeSave
