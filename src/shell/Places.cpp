/*
 * Resolves the program's folders, files and "today" from module-level overrides, falling back to
 * system locations while an override is empty or invalid. programFolder only names the data
 * folder; makeProgramFolder and privateFile create it through PrivateFiles, and g_dataFolderMade
 * keeps it from being made twice in a run. supportFile, fileIn and fileNamesIn prefer a copy in
 * the program folder over the shipped one. setProgramFolder sets the program and support folders
 * together, so setSupportFolder must come after it to set them apart.
 */
#include "Places.h"

#include "PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString g_programFolder;
QString g_supportFolder;
QString g_configFolder;
QDate g_today;
QString g_dataFolderMade; // the data folder made private in this run

QString executableFolder()
{
    // Without an application object the executable's folder cannot be asked for, so the working
    // directory stands in.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

QString dataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("Quillmate"));
}
} // namespace

namespace Places {

QString programFolder()
{
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    // Only named here: a command that is refused must not leave the folder behind.
    return dataFolder();
}

bool makeProgramFolder(QString *error)
{
    // A folder set from outside is not made or narrowed here; privateFile makes it only when it is
    // missing.
    if (!g_programFolder.isEmpty())
        return true;
    const QString folder = dataFolder();
    // Made (or narrowed, when an older version left it open) once per run.
    if (g_dataFolderMade == folder)
        return true;
    if (!PrivateFiles::makeFolder(folder, error))
        return false;
    g_dataFolderMade = folder;
    return true;
}

void setProgramFolder(const QString &folder)
{
    g_programFolder = folder;
    g_supportFolder = folder;
}

QString supportFolder()
{
    if (!g_supportFolder.isEmpty())
        return g_supportFolder;
    // Installed: PREFIX/bin/quillmate with PREFIX/share/quillmate. A build: beside the program.
    const QString executable = executableFolder();
    const QString installed = QDir::cleanPath(executable + QStringLiteral("/../share/quillmate"));
    // The share folder is used only if it exists as a directory; otherwise the files are taken
    // from beside the executable.
    return QFileInfo(installed).isDir() ? installed : executable;
}

void setSupportFolder(const QString &folder) { g_supportFolder = folder; }

QString supportFile(const QString &name)
{
    const QString own = QDir(programFolder()).filePath(name);
    // When both folders are the same, the own copy and the shipped file are one path, so the
    // shipped path is returned directly.
    if (supportFolder() != programFolder() && QFileInfo::exists(own))
        return own;
    return QDir(supportFolder()).filePath(name);
}

namespace {
// cleanPath makes "a/b/" and "a/./b" equal to "a/b"; symbolic links are not resolved.
bool isProgramFolder(const QString &folder) { return QDir::cleanPath(folder) == QDir::cleanPath(programFolder()); }
} // namespace

QString fileIn(const QString &folder, const QString &name)
{
    return isProgramFolder(folder) ? supportFile(name) : QDir(folder).filePath(name);
}

QStringList fileNamesIn(const QString &folder, const QStringList &patterns)
{
    // A name found in both folders is listed once. Sorting gives the returned order.
    QStringList names = QDir(folder).entryList(patterns, QDir::Files);
    if (isProgramFolder(folder))
        names += QDir(supportFolder()).entryList(patterns, QDir::Files);
    names.sort();
    names.removeDuplicates();
    return names;
}

QString privateFile(const QString &name, QString *error)
{
    const QString folder = programFolder();
    // The data folder is made private; a folder set from outside is only made when missing.
    const QString path = QDir(folder).filePath(name);
    // The path is returned even on failure, so the caller's later read or write fails on it.
    if (!makeProgramFolder(error))
        return path;
    if (!QFileInfo(folder).isDir() && !PrivateFiles::makeFolder(folder, error))
        return path;
    const QString shipped = QDir(supportFolder()).filePath(name);
    // The copy happens only when the file is absent, the support folder is a different folder and
    // it ships the file. A failed copy leaves its message in `error`, but the path is still
    // returned.
    if (!QFileInfo::exists(path) && supportFolder() != folder && QFileInfo(shipped).isFile())
        PrivateFiles::copyNew(shipped, path, error);
    return path;
}

QString configFolder()
{
    if (!g_configFolder.isEmpty())
        return g_configFolder;
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("Quillmate"));
}

void setConfigFolder(const QString &folder) { g_configFolder = folder; }

QString settingsFile() { return QDir(configFolder()).filePath(QStringLiteral("settings.sqlite")); }

// The default date is invalid, so the system date applies until setToday gives a valid one.
QDate today() { return g_today.isValid() ? g_today : QDate::currentDate(); }

void setToday(const QDate &date) { g_today = date; }

} // namespace Places
