/*
 * Works out, per file, which pages print on white paper, on letterhead or on special paper, and
 * which pages go out first as question pages. It then groups those pages into batch runs by
 * practice and doctor, and cuts long page lists into print calls. The plan functions start from
 * blankPlan and fill in each page's paper and star marks. The FilePlan page queries feed
 * batchRuns, while joinPages and printCalls turn a Job into call strings. PaperTray and
 * pacingMsecs are consulted after each call, and the remaining functions give the prompt texts.
 */
#include "PrintPlan.h"

#include "Recognition.h"
#include "SettingsStore.h"
#include "Values.h"

#include <algorithm>
#include <functional>

namespace PrintPlan {

namespace {

// Windows' print calls took a page list of at most 255 characters.
constexpr int kLongestPageList = 254;
// These are counts of page numbers per call, not characters; they apply only once a list exceeds
// kLongestPageList.
constexpr int kFirstCallPages = 61;
constexpr int kLaterCallPages = 60;

// A company setting missing from the store reads as "0" unless another default is given.
QString setting(const SettingsStore &store, const char *key, const QString &defaultValue = QStringLiteral("0"))
{
    return store.get(Values::kSettings, QLatin1String(key), defaultValue);
}

// The test gets 0-based indexes and the result holds 1-based page numbers. For example, if indexes
// 0 and 2 pass, the result is {1, 3}.
QList<int> pagesWhere(int count, const std::function<bool(int)> &test)
{
    QList<int> pages;
    for (int i = 0; i < count; ++i)
        if (test(i))
            pages.append(i + 1);
    return pages;
}

// A negative count becomes 0. paper and star get one entry per page, which keeps the index lookups
// of the page queries in range.
FilePlan blankPlan(int pageCount)
{
    FilePlan plan;
    plan.pageCount = std::max(0, pageCount);
    plan.paper = QList<FilePlan::Paper>(plan.pageCount, FilePlan::Paper::None);
    plan.star = QList<bool>(plan.pageCount, false);
    return plan;
}

bool onPage(int page, int count) { return page >= 1 && page <= count; }

} // namespace

Settings Settings::load(const SettingsStore &store)
{
    Settings s;
    s.pagesPerMinute = Values::toInt(setting(store, "PagesPerMinute"));
    s.printerMaxPages = Values::toInt(setting(store, "PrinterMaxPages"));
    // Each flag is on only for the exact value 1.
    s.questionPagesFirst = Values::toInt(setting(store, "PrintQuestionPagesFirst")) == 1;
    s.questionSymbol = setting(store, "QuestionSymbol", QStringLiteral("*"));
    s.doctorBreak = Values::toInt(setting(store, "DoctorBreak")) == 1;
    return s;
}

DoctorPaper DoctorPaper::load(const SettingsStore &store, const QString &practice, const QString &doctor)
{
    // Doctor keys are read from the practice's section; a missing key counts as 0.
    const auto value = [&](const char *key) {
        return Values::toInt(store.get(practice, Values::doctorKey(doctor, QLatin1String(key)), QStringLiteral("0")));
    };
    DoctorPaper p;
    p.notePaperType = value("NotePaperType");
    p.letterQuestionPaperType = value("LetterQuestionPaperType");
    p.letterPage2sPaperType = value("LetterPage2sPaperType");
    p.resaveFile = value("ResaveFile") == 1;
    return p;
}

QList<int> FilePlan::whitePages() const
{
    // A starred page is left out of the white and letterhead lists, so it prints only once, in the
    // question part.
    return pagesWhere(pageCount, [this](int i) { return paper[i] == Paper::White && !star[i]; });
}

QList<int> FilePlan::letterPages() const
{
    return pagesWhere(pageCount, [this](int i) { return paper[i] == Paper::Letter && !star[i]; });
}

QList<int> FilePlan::questionPages() const
{
    return pagesWhere(pageCount, [this](int i) { return bool(star[i]); });
}

bool FilePlan::printsAnything() const
{
    return special || label || !questionPages().isEmpty() || whiteCount() > 0 || letterCount() > 0;
}

FilePlan planNote(int pageCount, const QList<int> &questionPages, const DoctorPaper &paper)
{
    FilePlan plan = blankPlan(pageCount);
    plan.fileType = FileTypes::kNote;
    // Special paper prints the whole file, so no page gets a mark.
    if (paper.notePaperType == 1) {
        plan.special = true;
        return plan;
    }
    // With any type other than 1 or 2, nothing is planned and printsAnything stays false.
    if (paper.notePaperType != 2)
        return plan;
    // Question pages outside the file are ignored.
    for (int page : questionPages)
        if (onPage(page, plan.pageCount))
            plan.star[page - 1] = true;
    for (int i = 0; i < plan.pageCount; ++i)
        if (!plan.star[i])
            plan.paper[i] = FilePlan::Paper::White;
    return plan;
}

FilePlan planLetter(int pageCount, const QList<int> &letterStarts, const QList<int> &matchPages, const DoctorPaper &paper)
{
    FilePlan plan = blankPlan(pageCount);
    plan.fileType = FileTypes::kLetter;
    // Page 1 always starts a letter. Starts are sorted, duplicates are dropped and starts outside
    // the file are removed. For example, {5, 3, 3, 12} with 10 pages becomes {1, 3, 5}.
    QList<int> starts = letterStarts;
    starts.append(1);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    starts.removeIf([&](int p) { return !onPage(p, plan.pageCount); });

    const bool page2sWhite = paper.letterPage2sPaperType == 2;
    for (int k = 0; k < starts.size(); ++k) {
        const int first = starts[k];
        // A letter runs up to the page before the next start. With starts {1, 3, 5} and 10 pages,
        // the letters are 1–2, 3–4 and 5–10.
        const int last = k + 1 < starts.size() ? starts[k + 1] - 1 : plan.pageCount;
        // page2sWhite is part of the loop condition, so no page turns white unless the type is 2.
        for (int page = first + 1; page <= last && page2sWhite; ++page)
            plan.paper[page - 1] = FilePlan::Paper::White;
        const bool holdsQuestion = std::any_of(matchPages.begin(), matchPages.end(),
                                               [&](int p) { return p >= first && p <= last; });
        if (!holdsQuestion)
            continue;
        // The letter goes out with the question pages: its first page and its white pages.
        plan.star[first - 1] = true;
        for (int page = first + 1; page <= last; ++page)
            if (plan.paper[page - 1] == FilePlan::Paper::White)
                plan.star[page - 1] = true;
        // Match pages are starred even when they stay letterhead. For a question on page 7 of
        // letter 5–10 without white page 2s, only pages 5 and 7 are starred; with white page 2s,
        // pages 5 to 10 are all starred.
        for (int p : matchPages)
            if (p >= first && p <= last)
                plan.star[p - 1] = true;
    }
    // Every remaining page becomes letterhead, starred first pages included; letterPages leaves
    // starred pages out.
    for (int i = 0; i < plan.pageCount; ++i)
        if (plan.paper[i] != FilePlan::Paper::White)
            plan.paper[i] = FilePlan::Paper::Letter;
    return plan;
}

FilePlan planLabels(int pageCount, int labels)
{
    FilePlan plan = blankPlan(pageCount);
    plan.fileType = FileTypes::kLabel;
    plan.label = true;
    plan.labels = labels;
    return plan;
}

QList<int> letterStarts(const QList<QPair<int, QString>> &sections, const QString &trans)
{
    // The first stretch is never tested; the file's first letter begins on page 1.
    QList<int> starts{1};
    // The reference rule or the date rule is chosen once for the whole file.
    const bool anyReference = !trans.isEmpty()
        && std::any_of(sections.begin(), sections.end(),
                       [&](const QPair<int, QString> &s) { return s.second.contains(trans, Qt::CaseInsensitive); });
    for (int k = 1; k < sections.size(); ++k) {
        const bool begins = anyReference ? sections[k - 1].second.contains(trans, Qt::CaseInsensitive)
                                         : Recognition::readsAsDate(Recognition::firstParagraph(sections[k].second));
        // A stretch with nothing but blanks never starts a letter.
        if (begins && !sections[k].second.trimmed().isEmpty())
            starts.append(sections[k].first);
    }
    return starts;
}

QString joinPages(const QList<int> &pages)
{
    QStringList parts;
    for (int p : pages)
        parts.append(QString::number(p));
    return parts.join(QLatin1Char(','));
}

QStringList printCalls(const QString &pageList)
{
    if (pageList.size() <= kLongestPageList)
        return {pageList};
    const QStringList numbers = pageList.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList calls;
    // Example: a long list of 150 numbers gives calls of 61, 60 and 29 numbers.
    for (qsizetype at = 0; at < numbers.size();) {
        const qsizetype take = calls.isEmpty() ? kFirstCallPages : kLaterCallPages;
        calls.append(numbers.mid(at, take).join(QLatin1Char(',')));
        at += take;
    }
    return calls;
}

QList<PracticeRun> batchRuns(const QList<FilePlan> &plans, Batch batch)
{
    QList<PracticeRun> runs;
    // Jobs with no sheets are skipped, so practices and doctors appear only with pages. A new run
    // starts whenever the practice or doctor differs from the last one added, so a practice that
    // comes back after another one gets a second run.
    const auto add = [&](const FilePlan &plan, int index, Part part, const QList<int> &pages, int sheets) {
        if (sheets <= 0)
            return;
        if (runs.isEmpty() || runs.last().practice != plan.practice)
            runs.append(PracticeRun{plan.practice, {}, 0});
        PracticeRun &run = runs.last();
        if (run.doctors.isEmpty() || run.doctors.last().doctor != plan.doctor)
            run.doctors.append(DoctorRun{plan.doctor, {}});
        run.doctors.last().jobs.append(Job{index, part, pages, sheets});
        run.sheets += sheets;
    };
    for (int i = 0; i < plans.size(); ++i) {
        const FilePlan &plan = plans[i];
        const bool letter = plan.fileType == FileTypes::kLetter;
        switch (batch) {
        case Batch::White: {
            // In the white batch, each file's question pages come before its white pages, as
            // separate jobs.
            const QList<int> questions = plan.questionPages();
            add(plan, i, Part::Questions, questions, int(questions.size()));
            const QList<int> white = plan.whitePages();
            add(plan, i, letter ? Part::LetterPage2s : Part::NotePages, white, int(white.size()));
            break;
        }
        case Batch::Letterhead: {
            // Only letter files add letterhead pages.
            const QList<int> pages = letter ? plan.letterPages() : QList<int>();
            add(plan, i, Part::LetterPages, pages, int(pages.size()));
            break;
        }
        case Batch::Special:
            // An empty page list means the whole file, so the sheets are the file's page count.
            if (plan.special)
                add(plan, i, Part::SpecialPaper, {}, plan.pageCount);
            break;
        case Batch::Labels:
            if (plan.label)
                add(plan, i, Part::Labels, {}, plan.pageCount);
            break;
        }
    }
    return runs;
}

bool PaperTray::sent(int pages)
{
    m_sent += pages;
    m_remaining = std::max(0, m_remaining - pages);
    // With capacity 100 and a batch of 250 sheets, the call that reaches 100 sent returns true
    // (150 remain). Once the whole batch is sent, remaining is 0 and the result is false.
    if (m_capacity <= 0 || m_sent < m_capacity)
        return false;
    // The count restarts at 0; sheets beyond the capacity in that call are not carried over.
    m_sent = 0;
    // Nothing left of the batch for this load: the next loading prompt asks for paper anyway.
    return m_remaining > 0;
}

qint64 pacingMsecs(int pages, int pagesPerMinute, qint64 elapsedMsecs)
{
    if (pagesPerMinute <= 0 || pages <= 0)
        return 0;
    // Taken to the second, as the start time is.
    const qint64 due = qint64(pages) * 60000 / pagesPerMinute;
    return std::max<qint64>(0, due - elapsedMsecs);
}

QString loadingText(Batch batch, const QString &practice, int sheets)
{
    QString begin, load;
    switch (batch) {
    case Batch::White:
        begin = QStringLiteral("Printing is about to begin for ");
        load = QStringLiteral("Please make sure that the printer on and loaded with white paper for ") + practice + QStringLiteral(".");
        break;
    case Batch::Letterhead:
        begin = QStringLiteral("Printing of Letters is about to begin for ");
        load = QStringLiteral("Please make sure that the printer on and loaded with Letterhead for ") + practice
            + QStringLiteral(" Letters.");
        break;
    case Batch::Special:
        begin = QStringLiteral("Printing of Special paper is about to begin for ");
        load = QStringLiteral("Please make sure that the printer on and loaded with Special paper for ") + practice
            + QStringLiteral(".");
        break;
    case Batch::Labels:
        // The labels prompt names no practice and no sheet count.
        return labelsLoadingText({});
    }
    return begin + practice + QStringLiteral(".\n\n") + load + QStringLiteral("\n\nTotal sheets needed: ")
        + QString::number(sheets);
}

QString labelsLoadingText(const QList<QPair<QString, int>> &labelFiles)
{
    QString text = QStringLiteral("Printing of Labels is about to begin.\n\nPlease make sure that the printer is on and loaded with Labels.");
    for (qsizetype i = 0; i < labelFiles.size(); ++i)
        text += (i == 0 ? QStringLiteral("\n\n") : QStringLiteral("\n")) + QStringLiteral("Label File: ")
            + labelFiles[i].first + QStringLiteral(" contains: ") + QString::number(labelFiles[i].second)
            + QStringLiteral(" labels.");
    return text;
}

QString loadingTitle(Batch batch)
{
    switch (batch) {
    case Batch::White: return QStringLiteral("Printing notes.");
    case Batch::Letterhead: return QStringLiteral("Printing Letters.");
    case Batch::Special: return QStringLiteral("Printing Special Paper.");
    case Batch::Labels: return QStringLiteral("Printing Labels.");
    }
    // Reached only for a value outside the enum's named values.
    return {};
}

QString refillText(Batch batch, const QString &practice, int remaining)
{
    QString add;
    switch (batch) {
    case Batch::White:
        add = QStringLiteral("Please add more white paper to the printer for ") + practice + QStringLiteral("notes.");
        break;
    case Batch::Letterhead:
        add = QStringLiteral("Please add more Letterhead to the printer for ") + practice + QStringLiteral(".");
        break;
    case Batch::Special:
        add = QStringLiteral("Please add more Special Paper to the printer for ") + practice + QStringLiteral(".");
        break;
    case Batch::Labels:
        add = QStringLiteral("Please add more Labels to the printer.");
        break;
    }
    return add + QStringLiteral("\n\nThen click OK.\n\nPages remaining to print: ") + QString::number(remaining);
}

QString refillTitle(Batch batch)
{
    switch (batch) {
    case Batch::White: return QStringLiteral("Add note paper.");
    case Batch::Letterhead: return QStringLiteral("Add Letterhead.");
    case Batch::Special: return QStringLiteral("Add Special Paper.");
    case Batch::Labels: return QStringLiteral("Add Labels.");
    }
    return {};
}

QString statusText(Batch batch)
{
    switch (batch) {
    case Batch::White: return QStringLiteral("Printing note pages...");
    case Batch::Letterhead: return QStringLiteral("Printing Letterhead...");
    case Batch::Special: return QStringLiteral("Printing Special paper...");
    case Batch::Labels: return QStringLiteral("Printing Labels...");
    }
    return {};
}

QString reprintText(Part part, const QString &name, const QString &pageList)
{
    QString what;
    switch (part) {
    case Part::NotePages: what = QStringLiteral("Note Pages: ") + pageList; break;
    case Part::LetterPages: what = QStringLiteral("Letter Pages: ") + pageList; break;
    case Part::LetterPage2s: what = QStringLiteral("Page 2's: ") + pageList; break;
    case Part::Questions: what = QStringLiteral("Question Pages: ") + pageList; break;
    case Part::SpecialPaper: what = QStringLiteral("Special Paper Pages?"); break;
    case Part::Labels: what = QStringLiteral("Labels?"); break;
    }
    // The page list is shown only for the parts printed by page list; special paper and labels
    // print the whole file.
    return QStringLiteral("Do you want to reprint... ") + name + QStringLiteral("\n\n") + what;
}

} // namespace PrintPlan
