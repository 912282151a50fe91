#pragma once

#include <QDate>
#include <QString>

// Where the program finds its folder, its settings file and "today". The real program takes
// them from the system; tests point them at a temporary folder and pin the date.
namespace Places {

// The folder that holds the executable and its support files.
QString programFolder();
void setProgramFolder(const QString &folder);

// Full path of a support file in the program folder ("QLM Invoice.doc", ...).
QString supportFile(const QString &name);

// The per-user configuration folder holding the settings file.
QString configFolder();
void setConfigFolder(const QString &folder);
QString settingsFile();

QDate today();
void setToday(const QDate &date); // an invalid date goes back to the system clock

} // namespace Places
