#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class WordApp;

// The demonstration office: the sample office (practices, doctors, transcriptionists) in a folder
// of its own, so trying the program never touches the user's own settings.
//
//   DIR/config/settings.sqlite   its settings store
//   DIR/program/                 a copy of the program folder's support files (templates, the
//                                database "QLM Database.mdb", help pages, animation)
//   DIR/practices/<practice>/    each practice's folder, with a week of typed notes, letters and
//                                labels named by their day ("12-1 morgan.doc")
//   DIR/reports/                 where report files, invoices and directories go, with the
//                                report files of the weeks billed before (DemoHistory)
//   DIR/billed/                  the temporary folder for billed documents (Organize Billled Files)
//
// The documents are dated Monday to Friday of the week before `today`; the week to bill runs
// Monday to Sunday. The weeks before it were billed and their production entered (DemoHistory);
// the printer's defaults are set, one doctor keeps a referral database, and every document, letter,
// label sheet, invoice and report is on US Letter paper.
namespace DemoOffice {

struct Layout
{
    QString root;
    QString configFolder;
    QString programFolder;
    QString practicesFolder;
    QString reportsFolder;
    QString billedFolder;
};
Layout layout(const QString &dir);

// The week of the documents: Monday and Sunday of the week before `today`.
QDate weekStart(const QDate &today);
QDate weekEnd(const QDate &today);

// Whether `dir` holds a whole office: its settings file, and no mark of a making that was cut off.
bool exists(const QString &dir);

// Makes the office in `dir` (made when missing; it must be empty, or hold an office whose making
// was cut off, which is made over), copying the support files from `sourceProgramFolder`. Tells
// each step to `step` when given. Throws nothing: false with `error` when a file could not be
// written or the office failed, and what was made goes again.
bool create(WordApp &word, const QString &dir, const QString &sourceProgramFolder, const QDate &today,
            QString *error, const std::function<void(const QString &step)> &step = {});

// Points the program at the office in `dir`: its settings store and its program folder.
void use(const QString &dir);

// Where the first start puts the demonstration office: the user's data folder.
QString defaultFolder();

} // namespace DemoOffice
