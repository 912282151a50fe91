#pragma once

#include <QByteArray>
#include <QString>

// The single-byte code page of the program's record files (report files, the work plan file)
// and of older settings backups: Windows-1252, one byte per character.
namespace CodePage {

// Characters the code page lacks become one "?" each (an emoji too).
QByteArray toWindows1252(const QString &text);
// Bytes the code page leaves unassigned become U+FFFD.
QString fromWindows1252(const QByteArray &bytes);

} // namespace CodePage
