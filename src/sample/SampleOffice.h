#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class SettingsStore;
class WordApp;
enum class DocProperty;

// A small transcription office: three practices with five doctors and their formatting
// profiles, three transcriptionists, and a day's typed notes, letters and a label file.
//
//   SampleOffice::writeSettings(settings(), folderForPracticeFolders);
//   const QStringList paths = SampleOffice::makeDocuments(word, folder);
//
// Every document knows what recognition should find in it (SampleOffice::documents()).
namespace SampleOffice {

struct Doctor
{
    QString practice;
    QString initials;
    QString fullName;
    QStringList additionalInitials;
    bool dictationSummary = false; // sends a dictation summary with each day's notes
};

struct Typist
{
    QString entry;    // the section name, "jd-Jane"
    QString initials; // "jd"
    QString fullName;
};

struct TypedDocument
{
    QString fileName; // lower case, as the project lists it
    QStringList paragraphs;
    // What recognition finds: doctor initials, practice, "/" + typist, "Note"/"Letter"/"Label".
    QString doctor, practice, trans, fileType;
    // Processing marks already in the document's properties.
    QList<QPair<DocProperty, QString>> properties;
    // Indexes into paragraphs: those set alone in a one-cell table (a note's patient name), and
    // those that begin a new page (the next note of a day's file).
    QList<int> nameCells = {};
    QList<int> newPages = {};
};

QStringList practiceNames(); // in the stored (alphabetical) order
QList<Doctor> doctors();     // practice by practice, in stored order
QList<Typist> typists();
QList<TypedDocument> documents();
const TypedDocument &document(const QString &fileName);

// Writes the whole office into the store. With `practiceFolderRoot` each practice's
// "PracticeFolder" is a folder named after it below that root (made when missing); without it
// the key is left out and readers take the program folder.
void writeSettings(SettingsStore &store, const QString &practiceFolderRoot = QString());

// Writes every sample document into `folder` as a Word 97 file; returns their full paths in
// the order of documents().
QStringList makeDocuments(WordApp &word, const QString &folder);
// Types the paragraphs into a new blank document, sets the properties and saves it as `path`.
void writeDocument(WordApp &word, const QString &path, const QStringList &paragraphs,
                   const QList<QPair<DocProperty, QString>> &properties = {});
// A sample document with its name tables and page breaks, on US Letter paper.
void writeDocument(WordApp &word, const QString &path, const TypedDocument &document);

} // namespace SampleOffice
