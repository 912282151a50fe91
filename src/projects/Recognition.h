#pragma once

#include "WordApp.h"

#include <QList>
#include <QString>
#include <QStringList>

class SettingsStore;

// The kinds of typed file a project holds.
namespace FileTypes {
inline const QString kNote = QStringLiteral("Note");
inline const QString kLetter = QStringLiteral("Letter");
inline const QString kLabel = QStringLiteral("Label");
} // namespace FileTypes

// What recognition learns about one project file.
struct FileIdentity
{
    QString doctor;   // the doctor's initials
    QString practice; // the practice's display name
    QString trans;    // "/" + the typist's initials
    QString fileType; // "Note", "Letter" or "Label"

    bool operator==(const FileIdentity &) const = default;
};

// Everyone recognition looks for, read from the settings store in one go so that a batch of
// files costs the store reads once.
struct OfficeDirectory
{
    struct Doctor
    {
        QString initials;
        QString fullName;
        QStringList additionalInitials; // other people who dictate for this doctor
    };
    struct Practice
    {
        QString name;
        QList<Doctor> doctors; // in the order of the practice's "Doctors"
    };
    struct Trans
    {
        QString entry;    // "jd-Jane"
        QString initials; // "jd"
    };

    QList<Practice> practices; // in the order of "Practice"
    QList<Trans> trans;        // in the order of "Trans"
    QString defaultInitials;   // the service's own typing initials

    bool hasPractices() const { return !practices.isEmpty(); }
    // Every doctor's initials, practice by practice, in list order.
    QStringList allDoctorInitials() const;
    QStringList transEntries() const;
    QString transInitials(const QString &entry) const;

    static OfficeDirectory load(const SettingsStore &store);
};

// The recognition rules over a document's whole text (paragraphs end in "\r"). Every search is
// case-sensitive and counts a match anywhere in the text, like the word processor's find over
// the whole document; reading the text once and searching it here gives the same answers as one
// find per doctor, at a fraction of the cost.
namespace Recognition {

// The doctor's initials, "Label" for a label file that names no known doctor, or empty.
QString doctor(const QString &text, const QString &fileName, const OfficeDirectory &office);
// "Label" for a label doctor, otherwise "Letter" when the first paragraph reads as a date.
QString fileType(const QString &firstParagraph, const QString &doctor);
// The doctor of a label file, from its file name.
QString labelDoctor(const QString &fileName, const OfficeDirectory &office);
// The first practice whose doctor list holds exactly these initials.
QString practice(const QString &doctor, const OfficeDirectory &office);
// "/" + the typist's initials, or empty; label files are always the service's own.
QString transcriptionist(const QString &text, const QString &fileType, const OfficeDirectory &office);

// True when the upper-cased name holds "LABEL" somewhere after its first character.
bool namesLabel(const QString &fileName);
// The text of the first paragraph.
QString firstParagraph(const QString &text);
// Whether a text reads as a date in the United States forms ("March 3, 2003", "3/3/2003", ...).
bool readsAsDate(const QString &text);

} // namespace Recognition

// "There are no Practices setup." ...
extern const QString kNoPracticesMessage;

// The identification procedures of the main window, used by projects, billing and filing. Each
// takes the name of a document open in the office and reads the settings store afresh; an empty
// result means not recognised. Without any practice they show the no-practices message.
QString AssignDoctor(WordApp &word, const QString &fileName);
QString AssignFileType(WordApp &word, const QString &fileName, const QString &doctor);
QString AssignDoctorForLabel(const QString &fileName);
QString AssignPractice(const QString &doctor);
QString AssignTranscriptionist(WordApp &word, const QString &fileName, const QString &fileType);

// The same procedures for a batch of files: the office directory is read once and each
// document's text once, however many procedures ask for it.
class Identifier
{
public:
    Identifier(WordApp &word, OfficeDirectory office);
    explicit Identifier(WordApp &word);

    const OfficeDirectory &office() const { return m_office; }

    QString AssignDoctor(const QString &fileName);
    QString AssignFileType(const QString &fileName, const QString &doctor);
    QString AssignDoctorForLabel(const QString &fileName);
    QString AssignPractice(const QString &doctor);
    QString AssignTranscriptionist(const QString &fileName, const QString &fileType);

    // All four facts in their order, without prompts.
    FileIdentity identify(const QString &fileName);

    // The open document's whole text, read from the office once per opened document (a caller
    // that changes the document asks a new Identifier); empty when it cannot be read.
    QString textOf(const QString &fileName);

private:
    bool practicesOrMessage() const;

    WordApp &m_word;
    OfficeDirectory m_office;
    Document m_textDocument; // whose text m_text is
    QString m_text;
};
