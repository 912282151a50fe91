#include "Places.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {
QString g_programFolder;
QString g_configFolder;
QDate g_today;
} // namespace

namespace Places {

QString programFolder()
{
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void setProgramFolder(const QString &folder) { g_programFolder = folder; }

QString supportFile(const QString &name) { return QDir(programFolder()).filePath(name); }

QString configFolder()
{
    if (!g_configFolder.isEmpty())
        return g_configFolder;
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("Quillmate"));
}

void setConfigFolder(const QString &folder) { g_configFolder = folder; }

QString settingsFile() { return QDir(configFolder()).filePath(QStringLiteral("settings.sqlite")); }

QDate today() { return g_today.isValid() ? g_today : QDate::currentDate(); }

void setToday(const QDate &date) { g_today = date; }

} // namespace Places
