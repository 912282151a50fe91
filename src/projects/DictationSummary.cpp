/*
 * Builds the dictation summary sheet and appends it to a note. lines() turns each extracted row
 * into a sortable line, pages() splits the sorted lines into page tables, and
 * ProcessDictationSummarySheet writes those pages into the note through office calls. Lines and
 * pages are worked out first and the templates are checked next, so a missing template stops the
 * command before the note changes. Each page is inserted from its template at the end of the note,
 * its placeholders are filled, and its table is typed at the "<Start>" mark. The progress bar
 * follows each page's last line index.
 */
#include "DictationSummary.h"

#include "InputRules.h"
#include "Messages.h"
#include "OfficeSteps.h"
#include "PatientName.h"
#include "ProgressWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace DictationSummary {

namespace {

// A note's date as notes and the doctors' date cells write it: 03/04/03, 3-4-2003, March 4, 2003.
QDate noteDate(const QString &text)
{
    QString t = text.trimmed();
    // The anchored pattern only matches a whole dashed date such as 3-4-2003, which becomes
    // 3/4/2003 so the same parser reads it.
    static const QRegularExpression dashed(QStringLiteral("^\\d{1,2}-\\d{1,2}-(\\d{2}|\\d{4})$"));
    if (dashed.match(t).hasMatch())
        t.replace(u'-', u'/');
    QDate d = InputRules::parseDate(t);
    const QLocale english(QLocale::English);
    // English month names are tried only while the date is still invalid, full name first and then
    // short, so both "March 4, 2003" and "Mar 4, 2003" parse and the first success is kept.
    for (const QString &form : {QStringLiteral("MMMM d, yyyy"), QStringLiteral("MMM d, yyyy")}) {
        if (!d.isValid())
            d = english.toDate(t, form);
    }
    return d;
}

// Both name parts pass through here: marks are removed, the text is trimmed, then it is put in
// proper case.
QString name(const QString &text) { return PatientName::properCase(PatientName::removeMarks(text).trimmed()); }

} // namespace

QList<Line> lines(const ExtractedData &data, bool coverLetterRule)
{
    QList<Line> out;
    out.reserve(data.rows.size());
    // The index carries over from row to row, starting at 0, so a row whose date neither parses
    // nor reads as a number sorts with the row before it.
    qlonglong index = 0;
    for (const ExtractedData::Row &row : data.rows) {
        const QString date = PatientName::removeMarks(row[ExtractedData::Date]);
        const QDate d = noteDate(date);
        // A date that is none keeps its text; when that is a number ("00/00/00" gives 0) it is the
        // index, otherwise the row before's index stays.
        QString digits = d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : date;
        digits.remove(u'/');
        bool numeric = false;
        // Worked cases: "March 4, 2003" gives "20030304" and index 20030304; "00/00/00" does not
        // parse, loses its slashes to "000000" and gives 0; "MISSING DATA" is not numeric, so the
        // previous index stays.
        const qlonglong value = digits.trimmed().toLongLong(&numeric);
        if (numeric)
            index = value;

        Line line;
        line.dateIndex = QString::number(index);
        line.patientName = name(row[ExtractedData::LastName]) + QStringLiteral(", ") + name(row[ExtractedData::FirstName]);
        line.dateOfNote = d.isValid() ? d.toString(QStringLiteral("MM/dd/yy")) : date;
        line.typeOfNote = PatientName::removeMarks(row[ExtractedData::AppointmentDescription]);
        // A row counts as having a cover letter when it has an address. Under the cover-letter
        // rule it also needs its first custom field to read "cl", compared after trimming and in
        // any letter case.
        bool letter = !row[ExtractedData::Address].trimmed().isEmpty();
        if (letter && coverLetterRule)
            letter = row[ExtractedData::Custom1].trimmed().toLower() == QLatin1String("cl");
        line.coverLetter = letter ? QStringLiteral("Yes") : QStringLiteral("No");
        out.append(line);
    }
    // The keys are compared as text, case-blind. The stable sort keeps extraction order for lines
    // equal on all three keys.
    std::stable_sort(out.begin(), out.end(), [](const Line &a, const Line &b) {
        // The keys are tried in turn through member pointers, and the first one that differs
        // decides the order.
        for (auto key : {&Line::dateIndex, &Line::patientName, &Line::dateOfNote}) {
            const int c = QString::compare(a.*key, b.*key, Qt::CaseInsensitive);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    return out;
}

QList<Page> pages(const QList<Line> &lines)
{
    // The list starts with one page, so an empty input still yields a single page with no rows and
    // lastLine -1.
    QList<Page> out(1);
    int used = 0;
    // previous only ever points at kept lines, so a skipped line without a type of note never
    // starts a new date group.
    const Line *previous = nullptr;
    for (int i = 0; i < lines.size(); ++i) {
        const Line &line = lines[i];
        if (line.typeOfNote.trimmed().isEmpty())
            continue;
        const bool newDate = previous && previous->dateIndex != line.dateIndex;
        // A line whose date index differs from the last kept line needs an empty separator row as
        // well, except at the top of a page that has no rows yet.
        int needed = newDate && !out.last().rows.isEmpty() ? 2 : 1;
        // Example: with 31 rows used, a new date needs 2, and 33 > 32 opens a new page. The
        // separator is dropped and the line becomes row 1 there.
        if (used + needed > kRowsPerPage) {
            out.append(Page());
            used = 0;
            needed = 1;
        }
        if (needed == 2)
            out.last().rows.append(QStringList(4, QString()));
        out.last().rows.append({line.patientName.trimmed(), line.dateOfNote.trimmed(), line.typeOfNote.trimmed(),
                                line.coverLetter.trimmed()});
        out.last().lastLine = i;
        used += needed;
        previous = &line;
    }
    return out;
}

} // namespace DictationSummary

namespace {

using namespace DictationSummary;

// Replaces the first `placeholder` from the cursor on, the value typed as it is.
void fill(Selection sel, const QString &placeholder, const QString &value)
{
    FindOptions f = OfficeSteps::find(placeholder, true, Wrap::Continue);
    // In office find-and-replace text a caret starts a special code, so each "^" in the value is
    // doubled to be typed literally.
    f.replacement = QString(value).replace(u'^', QStringLiteral("^^"));
    f.replace = Replace::One;
    sel.find(f);
}

// Inserts a page template at the cursor, at the start of the paragraph a page break began, and
// takes out the paragraph mark the insertion leaves after it. The cursor returns to the
// template's start.
void insertPage(Selection sel, const QString &file)
{
    const int at = sel.start();
    sel.insertFile(file);
    // The selection is extended one character back from where the insertion left the cursor. It is
    // deleted only when it is empty or a lone paragraph mark; any other character stays.
    sel.moveLeft(Unit::Character, 1, true);
    const QString mark = sel.text();
    if (mark.isEmpty() || mark == QStringLiteral("\r"))
        sel.deleteText();
    sel.setRange(at, at);
}

// Empties the page's "<Start>", which leaves the cursor in the first cell to fill, and takes the
// borders off its table (the page's table is the last one of the document).
void prepareTable(Document &note)
{
    FindOptions f = OfficeSteps::find(QStringLiteral("<Start>"), true, Wrap::Continue);
    f.replace = Replace::One;
    // A template without "<Start>" throws. The caller runs this inside step(), whose false result
    // then skips typing the table.
    if (!note.selection().find(f))
        throw WordError(WordError::CommandFailed, QStringLiteral("The template holds no \"<Start>\"."));
    note.clearTableBorders(note.tableCount());
}

// Each string of a row becomes one cell of a TableLine, in the same order.
QList<TableLine> tableLines(const QList<QStringList> &rows)
{
    QList<TableLine> out;
    out.reserve(rows.size());
    for (const QStringList &row : rows) {
        TableLine line;
        for (const QString &cell : row)
            line.append(TableCell{cell});
        out.append(line);
    }
    return out;
}

} // namespace

bool ProcessDictationSummarySheet(WordApp &word, Document &note, const ExtractedData &data,
                                  const DictationSummaryOptions &options)
{
    (void)word;
    // The maximum is at least 1, so empty data still gives the progress bar a nonzero range.
    const int maximum = std::max(1, int(data.rows.size()));
    ProgressWindow progress(QStringLiteral("Processing Dictation Summary Sheet..."),
                            QStringLiteral("Processing Dictation Summary Sheet for..."), options.doctorFullName);
    if (!progress.ok())
        return false;
    progress.setProgress(0, maximum);

    const QList<Page> summary = pages(lines(data, options.coverLetterRule));
    // Both templates are looked for before the note changes, so a missing one leaves no empty
    // page behind in the note.
    const QDir folder(options.programFolder);
    const QString firstPage = folder.filePath(kFirstPageTemplate);
    const QString nextPage = folder.filePath(kNextPageTemplate);
    // The second template is only required when the summary has more than one page.
    for (const QString &name : {kFirstPageTemplate, kNextPageTemplate}) {
        if (name == kNextPageTemplate && summary.size() < 2)
            break;
        if (!QFileInfo(folder.filePath(name)).isFile()) {
            Messages::missingSupportFile(name);
            return false;
        }
    }

    using OfficeSteps::step;
    Selection sel;
    // The summary starts on a new page after the note's last text.
    step([&] {
        note.activate();
        sel = note.selection();
        sel.endKey(Unit::Story);
        sel.insertBreak();
    });
    // When the first step fails, sel is never assigned, its document stays null, and the summary
    // stops without changing the note.
    if (sel.document().isNull())
        return false;
    for (int p = 0; p < summary.size(); ++p) {
        // Every page after the first is preceded by a centred "Continued..." and a break at the
        // end of the note.
        if (p > 0) {
            step([&] {
                sel.endKey(Unit::Story);
                sel.centre();
                sel.typeText(QStringLiteral("Continued..."));
                sel.insertBreak();
            });
        }
        const QString &templateName = p == 0 ? kFirstPageTemplate : kNextPageTemplate;
        try {
            // A lost connection goes up to the caller and a missing file ends the summary with the
            // message. Any other insertion error is passed over and the page's fields are still
            // filled.
            insertPage(sel, p == 0 ? firstPage : nextPage);
        } catch (const WordError &e) {
            if (e.number() == WordError::LostConnection)
                throw;
            if (e.number() == WordError::FileNotFound) {
                Messages::missingSupportFile(templateName);
                return false;
            }
        }
        // Only later pages carry a page number. p counts from 0, so the second page shows 2.
        if (p > 0)
            step([&] { fill(sel, QStringLiteral("<PageNumber>"), QString::number(p + 1)); });
        step([&] { fill(sel, QStringLiteral("<Doctor>"), options.doctorFullName); });
        // The table is typed only when "<Start>" was found and the page has rows.
        if (step([&] { prepareTable(note); }) && !summary[p].rows.isEmpty())
            step([&] { note.selection().typeTable(tableLines(summary[p].rows)); });
        // An empty page has lastLine -1, which puts the bar at 0 for that page. The value is
        // capped at the maximum.
        progress.setProgress(std::min(summary[p].lastLine + 1, maximum), maximum);
    }

    try {
        // Saving only happens when the note changed. A lost connection is rethrown; any other
        // failure is reported under this function's name and ends with false.
        if (!note.saved())
            note.save();
    } catch (const WordError &e) {
        if (e.number() == WordError::LostConnection)
            throw;
        Messages::errorHandler(QStringLiteral("ProcessDictationSummarySheet"), e.number(), e.description());
        return false;
    }
    progress.setProgress(maximum, maximum);
    return true;
}
