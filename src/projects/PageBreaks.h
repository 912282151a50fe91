#pragma once

#include "ExtractedData.h"
#include "WordApp.h"

#include <QHash>
#include <QString>
#include <QStringList>

// Splitting long notes and letters into continued pages. A document holds one or more notes
// (each ending with a manual page break) or letters; each one that runs over a page gets, page
// by page, a break point near the foot of the page, the doctor's continuation text ("Continued...",
// then the page number, patient name and date at the head of the next page) and a page break.
//
//   PageBreaks walk(doc, profile);
//   walk.homeKey();
//   do { walk.SelectNote(); walk.ProcessNotePageBreaks(); walk.AdvanceToNextNote(); } while (!walk.lastNote());
//   walk.linesAdded()   // lines the continuation texts added, for the Comments property
//
// Office failures inside a step are passed over as the step allows; a lost office (462)
// propagates to the caller.
class PageBreaks
{
public:
    // What the walk reads of the file's doctor (practice section, doctor-initial keys).
    struct Profile
    {
        QString trans;              // "/" + typist initials: the reference line
        QString noteFormat = QStringLiteral("None");
        QString letterFormat = QStringLiteral("None");
        int noteLinesMin = 0;
        int letterLinesMin = 0;
        bool okToShrinkFont = false;
        double letterFontSize = 0;  // 0 = not set
        double smallestFont = 0;    // 0 = not set
        // The doctor's table cells "r;c" by item name ("PT.Name", "ShortDate", ...), "None" when unset.
        QHash<QString, QString> cells;
        QString cellOf(const QString &item) const { return cells.value(item, QStringLiteral("None")); }

        static Profile load(const QString &practice, const QString &doctor, const QString &trans);
    };

    static const QString kPageBreakElement; // "{-----PageBreak-----}"

    PageBreaks(Document document, Profile profile);

    void homeKey();
    // Selects the current note: from its start up to the next manual page break or the end.
    void SelectNote();
    void ProcessNotePageBreaks();
    void ProcessLetterPageBreaks();
    void AdvanceToNextNote();
    // The selected note's end; text typed into it moves the end by `chars`.
    int noteEnd() const { return m_end; }
    void noteGrew(int chars) { m_end += chars; }
    const Profile &profile() const { return m_profile; }
    bool lastNote() const { return m_last; }

    // The current note's page count, measured over its selection.
    int measurePages();
    int pageCount() const { return m_pages; }

    int linesAdded() const { return m_linesAdded; }
    const ExtractedData::Row &row() const { return m_row; }

    // Whether reading the head asks about name prefixes (McDonald, O'Brien); referral
    // extraction reads names without asking.
    void setAskNames(bool ask) { m_askNames = ask; }
    // While cover letters are made a note ends at the first manual page break after its
    // reference line, so the copy-to block after it belongs to the note.
    void setCoverLetters(bool on) { m_coverLetters = on; }
    // Off: every measure and search of a break asks the office, as in a note with tables, instead
    // of the page foot read at once and the note's text. The breaks are the same, only slower.
    void setReadAtOnce(bool on) { m_readAtOnce = on; }

    // The head data of the current note or letter.
    bool GetDataForPageBreak();
    void GetDataForLetterPageBreak();
    // The patient data of the current note for letters, labels and the referral table: from the
    // doctor's cells in a table note ("MISSING DATA" for an item without a cell, "00/00/00" for a
    // missing date), else the name in the first cell, the first date and the rest of its line.
    void GetDataForCoverLetter();
    void DetermineNumberOfPages();
    // Returns false when no break was made (nothing left to break, or no format set up).
    bool InsertPageBreak();
    void TrimOffSpaces();

    // The elements of a continuation format.
    static QStringList elements(const QString &format);

private:
    // A match of a search: its start and end, or none.
    struct Hit
    {
        int start = -1;
        int end = -1;
        QString text; // the match, where the text was searched or it was asked for
        bool found() const { return start >= 0; }
    };

    Selection sel() const { return m_doc.selection(); }
    int storyEnd();
    // Lines of the text from `from` to `to`; from above the page foot, 2 stands for 2 or more.
    int linesBetween(int from, int to);
    // The same, counted only up to `cap`.
    int linesUpTo(int from, int to, int cap);
    // Whether the line holding `at` has nothing but blanks.
    bool lineIsEmpty(int at);
    bool findFrom(int at, const QString &text, bool forward, Wrap wrap, bool matchCase = false);
    // The same search answered from the document's text where it can be: only the office's own
    // search leaves the match selected.
    Hit locate(int at, const QString &text, bool forward, Wrap wrap, bool matchCase = false, bool withText = false);
    // The text of a note without tables, read once after each change; null for one with tables,
    // whose positions the office counts.
    QString plainText();
    void setFields(const QString &name);
    // Position `count` lines above `at`, at the start of that line.
    int linesUp(int at, int count);
    bool atLineStart(int at);
    // The first table of the current note, 0 when it has none.
    int noteTable();
    void compactCopies(int from);
    void typeContinuation(int breakAt, int headSize);
    QString fieldOf(const QString &element) const;
    void normaliseNames();
    // Where the selection would be had the measures answered from the page foot moved it as the
    // office's do; put there before a break is given up, so the next one starts from the same place.
    void leave(int start, int end) { m_mark = {start, end, false}; }
    void restoreMark();

    Document m_doc;
    Profile m_profile;
    bool m_letter = false;
    int m_depth = 0;
    int m_start = 0;
    int m_end = 0;
    int m_pages = 0;
    int m_pageNum = 2;
    bool m_simpleHead = false;
    bool m_last = false;
    bool m_askNames = true;
    bool m_coverLetters = false;
    bool m_readAtOnce = true;
    int m_linesAdded = 0;
    int m_charsAdded = 0;
    ExtractedData::Row m_row;
    // The lines of the page foot being broken, read once per break; empty when they could not
    // be read (a document with tables) or the text has changed since.
    LineSpan m_foot;
    struct Mark
    {
        int start = 0;
        int end = 0;
        bool office = true; // the office's selection is already where the last step left it
    } m_mark;
};
