#pragma once

#include "ExtractedData.h"
#include "WordApp.h"

#include <QString>

class ProgressWindow;

// The dictation summary sheet appended to a note document: one line per extracted row (patient,
// date of note, type of note, whether a cover letter goes with it), sorted and grouped by date,
// on pages made from "QLM Dictation Summary.doc" and "QLM Dictation Summary2.doc" in the program
// folder.
struct DictationSummaryOptions
{
    QString programFolder;    // where the two summary templates are
    QString doctorFullName;   // the doctor's "DoctorFullName"
    bool coverLetterRule = false; // an addressed row reads "Yes" only when its first custom field is "cl"
};

// Appends the summary to `note` (made active) from `data` and saves the note when it changed.
// A template that cannot be inserted shows the missing-support-file message and ends the summary;
// returns false then, as when the note cannot be saved (reported). Other office failures are
// passed over; a lost office (462) goes up to the caller.
bool ProcessDictationSummarySheet(WordApp &word, Document &note, const ExtractedData &data,
                                  const DictationSummaryOptions &options);

// The summary's lines and pages, worked out before the note is touched.
namespace DictationSummary {

inline const QString kFirstPageTemplate = QStringLiteral("QLM Dictation Summary.doc");
inline const QString kNextPageTemplate = QStringLiteral("QLM Dictation Summary2.doc");
// Table rows on one page, empty rows between date groups included.
constexpr int kRowsPerPage = 32;

// One line of the summary: the date as a number yyyymmdd (the sort key), "Last, First" in proper
// case, the date written mm/dd/yy, the appointment description without marks, "Yes" or "No".
struct Line
{
    QString dateIndex;
    QString patientName;
    QString dateOfNote;
    QString typeOfNote;
    QString coverLetter;
};

// The rows' lines sorted by date index, patient name and date (as text, case-blind). A date that
// is none ("MISSING DATA") takes the index of the row before it; "00/00/00" gives 0.
QList<Line> lines(const ExtractedData &data, bool coverLetterRule);

// The table rows of each page, four cells each (an empty row parts two dates). A line without a
// type of note is left out. A page holds at most kRowsPerPage rows; a date that starts a page
// needs no empty row above it. `lastLine` is the index into `lines` of each page's last line.
struct Page
{
    QList<QStringList> rows;
    int lastLine = -1;
};
QList<Page> pages(const QList<Line> &lines);

} // namespace DictationSummary
