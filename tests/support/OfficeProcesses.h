#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

// Live office processes found by their command lines, which name the office's own folder
// ("quillmate-office-PID-XXXXXX", PID being the program's). A zombie's command line is empty.
namespace OfficeProcesses {

inline QStringList naming(const QByteArray &mark)
{
    QStringList out;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (entry.toInt() > 0 && cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(mark))
            out << entry;
    }
    return out;
}

// The offices the program `pid` started.
inline QStringList ofProgram(qint64 pid) { return naming("quillmate-office-" + QByteArray::number(pid) + '-'); }

// The processes of the office of `folder`.
inline QStringList ofFolder(const QString &folder) { return naming(QFile::encodeName(QFileInfo(folder).fileName())); }

} // namespace OfficeProcesses
