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
// returns false then. Other office failures are passed over.
bool ProcessDictationSummarySheet(WordApp &word, Document &note, const ExtractedData &data,
                                  const DictationSummaryOptions &options);
