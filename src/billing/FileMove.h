#pragma once

#include <QString>

// Moving a file so that it is never lost: it is either at its new place or still at its old
// one, whatever fails on the way, and a file already at the new place is replaced only when
// the caller says so.
namespace FileMove {

enum class Result { Moved, TargetExists, Failed };

// Moves `from` to `to`. Without `replace` a file at `to` is left alone (TargetExists); with it,
// that file is replaced in one step. Across file systems the file is copied beside the target
// first and put in place whole. On Failed, `error` says why and `from` is where it was.
Result move(const QString &from, const QString &to, bool replace, QString *error);

// Whether two files both exist and hold the same bytes.
bool sameContents(const QString &a, const QString &b);

} // namespace FileMove
