#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class SettingsStore;

// Printing a project in paper batches, without the office: which paper each page of a file
// needs, the batches practice by practice and doctor by doctor, the page lists of the print
// calls, and the sheets counted against the printer's tray.
namespace PrintPlan {

// The batches in the order they print; the operator loads one kind of paper for each.
enum class Batch { White, Letterhead, Special, Labels };
inline constexpr Batch kBatches[] = {Batch::White, Batch::Letterhead, Batch::Special, Batch::Labels};

// What one print call of a file's batch holds; the reprint question names it.
enum class Part { Questions, NotePages, LetterPage2s, LetterPages, SpecialPaper, Labels };

// The company's printing settings ("Settings").
struct Settings
{
    int pagesPerMinute = 0;
    int printerMaxPages = 0;
    bool questionPagesFirst = false;
    QString questionSymbol = QStringLiteral("*");
    bool doctorBreak = false;

    static Settings load(const SettingsStore &store);
};

// A doctor's paper settings (0 to 2 each) and whether printed files are saved under a new name.
struct DoctorPaper
{
    int notePaperType = 0;
    int letterQuestionPaperType = 0;
    int letterPage2sPaperType = 0;
    bool resaveFile = false;

    static DoctorPaper load(const SettingsStore &store, const QString &practice, const QString &doctor);
    // Question pages are looked for and printed first.
    bool marksQuestions(const Settings &settings) const
    {
        return settings.questionPagesFirst && letterQuestionPaperType == 2;
    }
};

// One file's plan: per page a paper mark and a question mark.
struct FilePlan
{
    enum class Paper { None, White, Letter };

    int file = -1; // the project entry
    QString name, practice, doctor, fileType;
    int pageCount = 0;
    QList<Paper> paper; // page n at n - 1
    QList<bool> star;
    bool special = false; // a note printed whole on special paper
    bool label = false;   // a label file, printed whole
    int labels = 0;       // labels it holds

    QList<int> whitePages() const;
    QList<int> letterPages() const;
    QList<int> questionPages() const;
    int whiteCount() const { return int(whitePages().size()); }
    int letterCount() const { return int(letterPages().size()); }
    // Pages planned in any batch.
    bool printsAnything() const;
};

// A note: with "NotePaperType" 2 every page but the question pages is white; with 1 it prints
// whole on special paper; otherwise it is not printed.
FilePlan planNote(int pageCount, const QList<int> &questionPages, const DoctorPaper &paper);
// A letter file of one or more letters, each beginning on a page of `letterStarts` (1 first).
// Pages 2 and later of a letter are white when "LetterPage2sPaperType" is 2; a letter holding a
// question page (`matchPages`) lists its first page and its white pages as question pages;
// every other page is letterhead.
FilePlan planLetter(int pageCount, const QList<int> &letterStarts, const QList<int> &matchPages, const DoctorPaper &paper);
FilePlan planLabels(int pageCount, int labels);

// The first pages of the letters in a letter file, from the stretches between its manual page
// breaks (their first pages and texts): a stretch begins a new letter when the stretch before it
// holds the typist's reference ("/" + initials), which closes a letter; a break inside a letter
// (its continued pages) does not. A file without the reference anywhere begins a letter at each
// stretch whose first paragraph reads as a date.
QList<int> letterStarts(const QList<QPair<int, QString>> &sections, const QString &trans);

// Page numbers joined by ",".
QString joinPages(const QList<int> &pages);
// The page lists of the print calls for one list: a list longer than 254 characters is cut at its
// commas into calls of the first 61 page numbers and then 60 each.
QStringList printCalls(const QString &pageList);

// One file's page list in a batch; it may take several print calls.
struct Job
{
    int plan = -1; // index into the plans
    Part part = Part::NotePages;
    QList<int> pages; // empty: the whole file
    int sheets = 0;
    QString pageList() const { return joinPages(pages); }
};

struct DoctorRun
{
    QString doctor;
    QList<Job> jobs;
};

struct PracticeRun
{
    QString practice;
    QList<DoctorRun> doctors;
    int sheets = 0; // what the loading prompt asks for
};

// A batch's work: practice by practice and doctor by doctor in the order of `plans` (already in
// practice, doctor and project order); practices and doctors without pages in it are left out.
QList<PracticeRun> batchRuns(const QList<FilePlan> &plans, Batch batch);

// The paper in the printer's tray: after each print call, a refill is due once the sheets sent
// since the last loading reach the tray's capacity (0: never).
class PaperTray
{
public:
    PaperTray(int capacity, int sheetsOfBatch) : m_capacity(capacity), m_remaining(sheetsOfBatch) {}
    // Counts a print call's pages; true when the user is to add paper now.
    bool sent(int pages);
    int remaining() const { return m_remaining; }

private:
    int m_capacity;
    int m_remaining;
    int m_sent = 0;
};

// The wait after a page list so that no more than `pagesPerMinute` pages go out a minute.
qint64 pacingMsecs(int pages, int pagesPerMinute, qint64 elapsedMsecs);

// The texts of each batch: loading prompt, refill prompt, status, the reprint question's part names.
QString loadingText(Batch batch, const QString &practice, int sheets);
// Labels load once for all practices; each label file gets a line with its name and labels.
QString labelsLoadingText(const QList<QPair<QString, int>> &labelFiles);
QString loadingTitle(Batch batch);
QString refillText(Batch batch, const QString &practice, int remaining);
QString refillTitle(Batch batch);
QString statusText(Batch batch);
QString reprintText(Part part, const QString &name, const QString &pageList);

} // namespace PrintPlan
