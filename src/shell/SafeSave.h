#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Files the program writes are replaced whole or not at all: written to a temporary name, every
// write checked, then renamed into place. On any failure the old file stays as it was.
namespace SafeSave {

// Writes every byte of `bytes` to `device`; false as soon as a write fails or comes back short.
bool writeAll(QIODevice &device, const QByteArray &bytes);

// Replaces `fileName` with `bytes`. False with `error` set when any byte or the final rename
// did not succeed.
bool saveWhole(const QString &fileName, const QByteArray &bytes, QString *error = nullptr);

} // namespace SafeSave
