#pragma once

#include "ExtractedData.h"
#include "ProjectFiles.h"
#include "SiteCorrections.h"
#include "WordApp.h"

#include <QHash>
#include <QString>

class frmQLMProjectForm;

// The project window's "Create Cover Letters/Labels": for each ticked note or letter, the
// patient and copy-to data are read into rows, one cover letter per address is filled from the
// doctor's form letter into the doctor's cover-letter document, the addresses go onto the
// doctor's label sheet, and the dictation summary is appended where the doctor wants one. The
// cover-letter and label documents join the project.
class LettersLabels
{
public:
    LettersLabels(frmQLMProjectForm &form, WordApp &word);
    void run();

    // What the command reads of a file's doctor.
    struct Doctor
    {
        QString initials;
        QString practice;
        bool standardCoverLetters = false;
        bool customCoverLetters = false;
        bool labelsNotes = false;
        bool labelsLetters = false;
        bool dictationSummary = false;
        bool printHardcopy = true;
        QString fullName;
        QString formLetterFile;
        bool makesLetters() const { return standardCoverLetters || customCoverLetters; }
        static Doctor load(const FileIdentity &identity);
    };

    // The salutation of a row's address (fields 4 and 5), and fields 8 to 17 without marks.
    static void FormatDataForCoverLetters(ExtractedData::Row &row);
    // The placeholders of a form letter with what replaces them for one row.
    static QList<QPair<QString, QString>> placeholders(const ExtractedData::Row &row, const Doctor &doctor,
                                                       const QString &defaultInitials);

private:
    // Steps 2 to 6 for one ticked file; false stops the command.
    bool processFile(int row);
    // False when the command has to stop (a template or form letter is missing).
    bool PutDataIntoCoverLetters(int row, ExtractedData &data, const Doctor &doctor);
    // False when the label template is missing.
    bool PutLabelsOnForm(int row, ExtractedData &data, const Doctor &doctor, bool cleaned);
    // A new cover-letter or label document named by the user and added to the project;
    // false when the user gave up naming it (the document is then closed).
    bool addToProject(Document &doc, int sourceRow, const QString &what, const QString &fileType, const Doctor &doctor);
    // The doctor's cover-letter or label document of the project ("Cover Letters", "Labels"), or a
    // new one from its template named by the user; a missing template is reported.
    enum class Made { Found, New, Missing, Cancelled };
    Made projectDocument(Document &doc, int row, const QString &what, const QString &fileType, const Doctor &doctor);
    // The index of the last project file whose name holds `mark` (letter case ignored), or -1.
    int projectFileWith(const QString &mark) const;
    QString formLetterOf(const ExtractedData::Row &row, const Doctor &doctor) const;
    // The row's address cleaned for a letter or label; its line count follows.
    static void cleanAddress(ExtractedData::Row &row);
    // The row made ready for its letter: names (asking about prefixes once per name), date.
    void prepareForLetter(ExtractedData::Row &row);
    void setCell(int row, int column, const QString &text);

    frmQLMProjectForm &m_form;
    WordApp &m_word;
    SiteCorrections m_site;
    QString m_defaultInitials;
    // Last names as the user confirmed or kept them, by the name as read.
    QHash<QString, QString> m_lastNames;
};
