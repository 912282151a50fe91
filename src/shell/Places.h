#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// Where the program finds its files, its settings file and "today". The real program takes
// them from the system; tests point them at a temporary folder and pin the date.
//
// The program folder holds two kinds of files. The support files shipped with the program
// (templates, help pages, the empty database, the animation) are read only: they lie beside the
// executable in a build and in PREFIX/share/quillmate when installed. The files the program
// writes (the database in use, the work plan file, working documents, the kept report documents)
// live in the user's data folder ($XDG_DATA_HOME/Quillmate), private to the user and made from
// the shipped copies on first use. An office of its own (--office DIR) keeps both in one folder.
namespace Places {

// The folder the program writes in and every folder setting defaults to: the user's data folder,
// or the folder set below. Naming it makes nothing.
QString programFolder();
// Makes the user's data folder private (0700), or narrows one an older version left open, once a
// run is sure to work in it (the window has started, a command has been accepted).
bool makeProgramFolder(QString *error = nullptr);
// One folder for both kinds of files: an office of its own, or a test's folder. Empty goes back
// to the system's places.
void setProgramFolder(const QString &folder);

// The folder of the shipped support files.
QString supportFolder();
// Tests of the installed layout set it apart from the program folder (after setProgramFolder).
void setSupportFolder(const QString &folder);

// A support file ("QLM Invoice.doc", "help", ...): the user's own copy in the program folder when
// there is one (a form letter, a changed template), else the shipped one.
QString supportFile(const QString &name);

// A file of a folder setting that defaults to the program folder (the form letters'): there the
// shipped support files count too, the user's own first. The names of such a folder's files
// matching `patterns` come sorted, each once.
QString fileIn(const QString &folder, const QString &name);
QStringList fileNamesIn(const QString &folder, const QStringList &patterns);

// A file the program keeps for itself in the program folder ("QLM Database.mdb", a journal, a
// lock): its path, with the folder made first. A shipped file of that name is copied there,
// private, when the program folder has none yet. When the folder or the copy cannot be made,
// `error` says why and the path is still given: reading or writing it then fails as it should.
// Write the file itself private too (SafeSave's Access::Private, or open it with mode 0600).
QString privateFile(const QString &name, QString *error = nullptr);

// The per-user configuration folder holding the settings file.
QString configFolder();
void setConfigFolder(const QString &folder);
QString settingsFile();

QDate today();
void setToday(const QDate &date); // an invalid date goes back to the system clock

} // namespace Places
