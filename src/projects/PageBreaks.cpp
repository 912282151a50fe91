/*
 * Splits a note or letter that runs past one page into continued pages, typing a continuation head
 * at each break from the doctor's format settings. The calls need this order: SelectNote sets
 * m_start and m_end, measurePages sets m_pages, then ProcessNotePageBreaks or
 * ProcessLetterPageBreaks, then AdvanceToNextNote moves the selection to the next note. The head's
 * values are read into m_row first, and DetermineNumberOfPages then calls InsertPageBreak once for
 * each page after the first. InsertPageBreak picks the break by counting lines, reading the lines
 * around the page foot into m_foot once and searching a copy of the text when the note has no
 * tables. m_mark tracks whether the office's own selection already sits where the work last left
 * it.
 */
#include "PageBreaks.h"

#include "OfficeSteps.h"
#include "PatientName.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "Values.h"
#include "WordFind.h"

#include <QRegularExpression>

#include <algorithm>

// The format element for the manual page break; InsertPageBreak counts the elements before it as
// the head's size in lines.
const QString PageBreaks::kPageBreakElement = QStringLiteral("{-----PageBreak-----}");

namespace {

const QString kNoteFormatMissing =
    QStringLiteral("You have not set up the multiple page format information for this doctor.");
const QString kFormatMissing = QStringLiteral("You have not set up multiple page format information for this doctor.");
// First line of the simple head, typed before the page break in place of a format.
const QString kSimpleContinued = QStringLiteral("Continued...");
// One step of indent: a default tab stop of a Word document, half an inch.
constexpr double kIndentStep = 36.0;

// The selection's paragraphs moved one step to the right; with `hanging`, all lines but the first.
void indentOneStep(Selection &s, bool hanging)
{
    Indents indents = s.indents();
    indents.left += kIndentStep;
    if (hanging)
        indents.firstLine = -kIndentStep;
    s.setIndents(indents);
}

// The items of a table note read from the doctor's cells besides the name and the date.
const QList<QPair<QString, ExtractedData::Field>> kCellItems = {
    {QStringLiteral("Appt.Desc."), ExtractedData::AppointmentDescription},
    {QStringLiteral("DOB"), ExtractedData::DateOfBirth},
    {QStringLiteral("Dr.Name"), ExtractedData::DoctorName},
    {QStringLiteral("Pt.Number"), ExtractedData::PatientNumber},
    {QStringLiteral("SSN"), ExtractedData::SocialSecurityNumber},
};

// "r;c" of a doctor's cell setting; false for "None" or a malformed value.
bool cellPlace(const QString &setting, int &row, int &column)
{
    // "2;3" gives row 2, column 3; "None" splits into one part and is refused, and "0;3" fails the
    // positive check.
    const QStringList parts = setting.split(u';');
    if (parts.size() != 2)
        return false;
    bool okRow = false, okColumn = false;
    row = parts[0].trimmed().toInt(&okRow);
    column = parts[1].trimmed().toInt(&okColumn);
    return okRow && okColumn && row > 0 && column > 0;
}

} // namespace

// Every key is read under the practice with the doctor's prefix; the two formats and every cell
// default to "None", and shrinking is allowed only for the value 1.
PageBreaks::Profile PageBreaks::Profile::load(const QString &practice, const QString &doctor, const QString &trans)
{
    const SettingsStore &store = settings();
    const auto get = [&](const char *key, const QString &defaultValue = QString()) {
        return store.get(practice, Values::doctorKey(doctor, QLatin1String(key)), defaultValue);
    };
    Profile p;
    p.trans = trans;
    p.noteFormat = get("MultiPageNoteFormat", QStringLiteral("None"));
    p.letterFormat = get("MultiPageLetterFormat", QStringLiteral("None"));
    p.noteLinesMin = Values::toInt(get("NoteLinesMin"));
    p.letterLinesMin = Values::toInt(get("LetterLinesMin"));
    p.okToShrinkFont = Values::toInt(get("OkToShrinkFont")) == 1;
    p.smallestFont = Values::toDouble(get("SmallestFont"));
    // The letter size is the practice's, as the doctor window last saved it.
    p.letterFontSize = Values::toDouble(store.get(practice, QStringLiteral("LetterFontSize")));
    // All eight cell items are stored, even as "None", so that cellOf can look up any of them.
    for (const char *item : {"PT.Name", "Appt.Desc.", "DOB", "Dr.Name", "ShortDate", "LongDate", "Pt.Number", "SSN"})
        p.cells.insert(QLatin1String(item), get(item, QStringLiteral("None")));
    return p;
}

PageBreaks::PageBreaks(Document document, Profile profile) : m_doc(std::move(document)), m_profile(std::move(profile)) {}

// "'Pt.LastName';{Return};'Date'" gives three elements; an empty format gives one empty element.
QStringList PageBreaks::elements(const QString &format)
{
    return format.split(u';');
}

void PageBreaks::homeKey()
{
    sel().homeKey(Unit::Story);
}

// The whole text comes back only when reading at once is on and the document has no tables;
// otherwise, or when the office fails the read, the result is a null string, which callers test
// with isNull to choose the office path instead.
QString PageBreaks::plainText()
{
    QString all;
    bool plain = false;
    OfficeSteps::step([&] {
        if (m_readAtOnce && !m_doc.hasTables()) {
            all = m_doc.text();
            plain = true;
        }
    });
    return plain ? all : QString();
}

// The length of the plain text when there is one, else the office's end-of-story position.
int PageBreaks::storyEnd()
{
    if (const QString all = plainText(); !all.isNull())
        return int(all.size());
    Selection s = sel();
    s.endKey(Unit::Story);
    return s.start();
}

// Searches from a collapsed position at `at`; a failed search counts as not found, and when found
// the office's selection holds the match.
bool PageBreaks::findFrom(int at, const QString &text, bool forward, Wrap wrap, bool matchCase)
{
    Selection s = sel();
    s.setRange(at, at);
    bool found = false;
    OfficeSteps::step([&] { found = s.find(OfficeSteps::find(text, forward, wrap, matchCase)); });
    return found;
}

// Returns the match's start, end and, on the office path only when `withText` is set, its text.
// With Wrap::Continue and no match after `at`, the plain search starts again from the text's start
// going forward or from its end going backward.
PageBreaks::Hit PageBreaks::locate(int at, const QString &text, bool forward, Wrap wrap, bool matchCase, bool withText)
{
    Hit hit;
    // A note without tables is searched in its text, read once after each change; a manual page
    // break is found by the office.
    const QString all = wordfind::usesPageBreak(text) ? QString() : plainText();
    if (!all.isNull()) {
        const QRegularExpression re = wordfind::compile(text, matchCase, false);
        wordfind::Match m = wordfind::search(all, re, at, forward);
        if (!m.found() && wrap == Wrap::Continue)
            m = wordfind::search(all, re, forward ? 0 : int(all.size()), forward);
        if (m.found()) {
            hit = {m.start, m.start + m.length, all.mid(m.start, m.length)};
            leave(hit.start, hit.end);
        } else {
            leave(at, at);
        }
        return hit;
    }
    // The office's selection moves in this search, so the recorded mark is no longer ahead of it.
    m_mark.office = true;
    if (findFrom(at, text, forward, wrap, matchCase))
        OfficeSteps::step([&] {
            Selection s = sel();
            hit = {s.start(), s.end(), withText ? s.text() : QString()};
        });
    return hit;
}

// Applies the last recorded range to the office's selection when it was only recorded; afterwards
// the selection and the mark agree.
void PageBreaks::restoreMark()
{
    if (!m_mark.office)
        OfficeSteps::step([&] { sel().setRange(m_mark.start, m_mark.end); });
    m_mark.office = true;
}

int PageBreaks::linesBetween(int from, int to)
{
    const int a = std::min(from, to), b = std::max(from, to);
    const int first = m_foot.lineOf(a), last = m_foot.lineOf(b);
    // A range that ends where a line starts leaves that line out; the text's very end is the
    // office's to measure.
    if (last >= 0 && !(m_foot.atStoryEnd && b == m_foot.end())) {
        if (first >= 0) {
            leave(a, b);
            return std::max(1, last - first + 1 - (b > a && m_foot.starts[last] == b ? 1 : 0));
        }
        // From above the foot to past its first line's start: that line and one above at least.
        if (b > m_foot.starts.front()) {
            leave(a, b);
            return 2;
        }
    }
    m_mark.office = true;
    int lines = 0;
    OfficeSteps::step([&] {
        Selection s = sel();
        s.setRange(std::min(from, to), std::max(from, to));
        lines = s.statistics().lines;
    });
    return lines;
}

int PageBreaks::linesUpTo(int from, int to, int cap)
{
    // Walks down at most `cap` lines instead of measuring the whole range: the rules only ask
    // whether a range is shorter than a few lines.
    if (int line = m_foot.lineOf(from); line >= 0) {
        int lines = 1;
        while (lines < cap) {
            if (line + 1 >= m_foot.starts.size()) {
                if (!m_foot.atStoryEnd)
                    line = -1; // the walk would leave the foot: measured by the office below
                break;
            }
            ++line; // the selection moves on to this line whether it counts or not
            if (m_foot.starts[line] > to)
                break;
            ++lines;
        }
        if (line >= 0) {
            leave(m_foot.starts[line], m_foot.starts[line]);
            return lines;
        }
    }
    m_mark.office = true;
    int lines = 1;
    OfficeSteps::step([&] {
        Selection s = sel();
        s.setRange(from, from);
        s.homeKey(Unit::Line);
        // With `cap` at 1 or less the loop never runs, so the line's start is not read.
        int at = lines < cap ? s.start() : 0; // each line's start is read once
        while (lines < cap) {
            const int before = at;
            s.moveDown(1);
            s.homeKey(Unit::Line);
            at = s.start();
            // A start that did not advance means moveDown hit the last line; one past `to` means
            // the range is passed.
            if (at <= before || at > to)
                break;
            ++lines;
        }
    });
    return lines;
}

// Returns the start of the line `count` lines above the one holding `at`; a count of 0 gives the
// start of that line itself. With line starts 100, 140, 180, at 190 and count 2 give 100; a count
// reaching above the cached lines goes to the office.
int PageBreaks::linesUp(int at, int count)
{
    if (const int line = m_foot.lineOf(at); line >= 0 && line >= count) {
        const int start = m_foot.starts[line - count];
        leave(start, start);
        return start;
    }
    m_mark.office = true;
    Selection s = sel();
    s.setRange(at, at);
    if (count > 0)
        s.moveUp(count);
    s.homeKey(Unit::Line);
    return s.start();
}

// Only a paragraph mark before the position counts, so a position after a wrapped line is not at a
// line start.
bool PageBreaks::atLineStart(int at)
{
    if (at <= 0)
        return true;
    if (const QString all = plainText(); !all.isNull() && at <= all.size())
        return all.at(at - 1) == u'\r';
    return m_doc.range(at - 1, at) == QLatin1String("\r");
}

// The line is empty when it holds only blanks; either path leaves the selection at the line's
// start.
bool PageBreaks::lineIsEmpty(int at)
{
    if (const int line = m_foot.lineOf(at); line >= 0) {
        leave(m_foot.starts[line], m_foot.starts[line]);
        return m_foot.lineText(line).trimmed().isEmpty();
    }
    m_mark.office = true;
    Selection s = sel();
    s.setRange(at, at);
    s.homeKey(Unit::Line);
    s.endKey(Unit::Line, true);
    const bool empty = s.text().trimmed().isEmpty();
    s.collapse(true);
    return empty;
}

// m_depth counts the calls: the first note starts at the story's start, each later one at the
// selection, where AdvanceToNextNote left it. The note runs to the next manual page break, or to
// the story's end when nothing but blanks follows that break. For cover letters the search for the
// break starts after the reference text.
void PageBreaks::SelectNote()
{
    ++m_depth;
    m_pageNum = 2;
    m_charsAdded = 0;
    Selection s = sel();
    m_start = m_depth == 1 ? 0 : s.start();
    const int end = storyEnd();
    m_last = true;
    m_end = end;
    int from = m_start;
    if (m_coverLetters && !m_profile.trans.isEmpty() && findFrom(m_start, m_profile.trans, true, Wrap::Stop))
        from = sel().end();
    if (findFrom(from, QStringLiteral("^m"), true, Wrap::Stop)) {
        const int next = sel().start();
        // A break with nothing after it ends the last note.
        const auto rest = [&] {
            const QString all = plainText();
            return all.isNull() ? m_doc.range(next, end) : all.mid(next, end - next);
        };
        if (next > m_start && next < end && !rest().trimmed().isEmpty()) {
            m_end = next - 1; // before the note's closing paragraph mark
            m_last = false;
        }
    }
    s.setRange(m_start, m_end);
}

// Zero when the office fails to count, which the callers treat as one page or fewer.
int PageBreaks::measurePages()
{
    m_pages = 0;
    OfficeSteps::step([&] {
        Selection s = sel();
        s.setRange(m_start, m_end);
        m_pages = s.pageCount();
    });
    return m_pages;
}

// The next page after the last note's end is the next note's start, since notes are parted by
// manual page breaks.
void PageBreaks::AdvanceToNextNote()
{
    if (m_last)
        return;
    Selection s = sel();
    s.setRange(m_end, m_end);
    s.goToPage(true);
}

// m_letter chooses the letter or the note format and minimum lines in InsertPageBreak; a note on
// one page is left alone.
void PageBreaks::ProcessNotePageBreaks()
{
    m_letter = false;
    if (m_pages < 2)
        return;
    if (!GetDataForPageBreak())
        return;
    DetermineNumberOfPages();
}

// With letter size 12 and smallest 10, sizes 11.5, 11, 10.5 and 10 are tried, stopping at the
// first that fits one page. When none fits, the letter stays at the smallest size and is broken
// with the last page count. Letters always use the profile's letter format, never the simple head.
void PageBreaks::ProcessLetterPageBreaks()
{
    m_letter = true;
    if (m_pages < 2)
        return;
    if (m_profile.okToShrinkFont && m_profile.letterFontSize > 0 && m_profile.smallestFont > 0) {
        int pages = m_pages;
        for (double size = m_profile.letterFontSize - 0.5; size >= m_profile.smallestFont - 1e-9; size -= 0.5) {
            OfficeSteps::step([&] {
                Selection s = sel();
                s.setRange(m_start, m_end);
                s.setFontSize(size);
            });
            pages = measurePages();
            if (pages == 1)
                return; // fits: the letter keeps this size and is not broken
        }
        m_pages = pages;
    }
    GetDataForLetterPageBreak();
    m_simpleHead = false;
    DetermineNumberOfPages();
}

// The first table that starts inside the note, or 0 when none does or the office fails.
int PageBreaks::noteTable()
{
    int found = 0;
    OfficeSteps::step([&] {
        const int count = m_doc.tableCount();
        Selection s = sel();
        for (int t = 1; t <= count && !found; ++t) {
            s.selectTable(t);
            const int at = s.start();
            if (at >= m_start && at <= m_end)
                found = t;
        }
    });
    return found;
}

// The parsed name fills the last name, first name and suffix fields.
void PageBreaks::setFields(const QString &name)
{
    const PatientName::Parts parts = PatientName::parse(name);
    m_row[ExtractedData::LastName] = parts.last;
    m_row[ExtractedData::FirstName] = parts.first;
    m_row[ExtractedData::NameSuffix] = parts.suffix;
}

void PageBreaks::TrimOffSpaces()
{
    for (QString &field : m_row)
        field = field.trimmed();
}

// A note whose table has fewer than six columns, or that has no table, gets the simple head: name
// from the first cell and the first date of the form nn/nn/nn. Otherwise only the items the note
// format names are read from the doctor's cells. False only when that format is "None", after
// telling the user.
bool PageBreaks::GetDataForPageBreak()
{
    m_row = {};
    const int table = noteTable();
    int columns = 0;
    if (table > 0)
        OfficeSteps::step([&] { columns = m_doc.tableColumns(table); });
    m_simpleHead = columns < 6;
    const auto cellText = [&](int row, int column) {
        QString text;
        OfficeSteps::step([&] { text = m_doc.cellText(table, row, column); });
        return text;
    };
    if (m_simpleHead) {
        setFields(table > 0 ? cellText(1, 1) : QString());
        // Wrap::Continue lets the date search start again from the story's start when no date
        // follows m_start.
        if (const Hit date = locate(m_start, QStringLiteral("^#^#/^#^#/^#^#"), true, Wrap::Continue, false, true); date.found())
            m_row[ExtractedData::Date] = date.text;
    } else {
        const QString format = m_profile.noteFormat;
        if (format == QLatin1String("None")) {
            msgBox(kNoteFormatMissing);
            return false;
        }
        const auto fromCell = [&](const QString &item) {
            int row = 0, column = 0;
            return cellPlace(m_profile.cellOf(item), row, column) ? cellText(row, column) : QString();
        };
        const auto hasCell = [&](const QString &item) { return m_profile.cellOf(item) != QLatin1String("None"); };
        bool nameRead = false;
        for (const QString &element : elements(format)) {
            // The name cell is read once, whichever of the two name elements comes first.
            if (element == QLatin1String("'Pt.FirstName'") || element == QLatin1String("'Pt.LastName'")) {
                if (!nameRead && hasCell(QStringLiteral("PT.Name")))
                    setFields(fromCell(QStringLiteral("PT.Name")));
                nameRead = true;
            } else if (element == QLatin1String("'Date'")) {
                if (hasCell(QStringLiteral("ShortDate")))
                    m_row[ExtractedData::Date] = fromCell(QStringLiteral("ShortDate"));
                else if (hasCell(QStringLiteral("LongDate")))
                    m_row[ExtractedData::Date] = fromCell(QStringLiteral("LongDate"));
                else
                    m_row[ExtractedData::Date] = QStringLiteral("00/00/00");
            } else {
                for (const auto &[item, field] : kCellItems)
                    if (element == u'\'' + item + u'\'' && hasCell(item))
                        m_row[field] = fromCell(item);
            }
        }
        // A format with no name element leaves the name fields cleared.
        if (!nameRead)
            setFields(QString());
    }
    // The reads above may leave cell text selected; collapsing keeps later typing from replacing
    // it.
    OfficeSteps::step([&] { sel().collapse(true); });
    TrimOffSpaces();
    normaliseNames();
    m_row[ExtractedData::Date] = PatientName::removeMarks(m_row[ExtractedData::Date]);
    return true;
}

// Unlike the note version, every item is filled: an item the doctor has no cell for, or whose cell
// is empty, reads "MISSING DATA", and a missing date reads "00/00/00".
void PageBreaks::GetDataForCoverLetter()
{
    m_row = {};
    const QString missing = QStringLiteral("MISSING DATA");
    const int table = noteTable();
    int columns = 0;
    if (table > 0)
        OfficeSteps::step([&] { columns = m_doc.tableColumns(table); });
    const auto cellText = [&](int row, int column) {
        QString text;
        OfficeSteps::step([&] { text = m_doc.cellText(table, row, column); });
        return text;
    };
    if (columns >= 6) {
        // Empty when the doctor has no cell for the item, or the cell is empty or reads "None".
        const auto fromCell = [&](const QString &item) {
            int row = 0, column = 0;
            if (!cellPlace(m_profile.cellOf(item), row, column))
                return QString();
            const QString text = cellText(row, column);
            return text.trimmed() == QLatin1String("None") ? QString() : PatientName::removeMarks(text).trimmed();
        };
        setFields(fromCell(QStringLiteral("PT.Name")));
        QString date = fromCell(QStringLiteral("ShortDate"));
        if (date.isEmpty())
            date = fromCell(QStringLiteral("LongDate"));
        m_row[ExtractedData::Date] = date.isEmpty() ? QStringLiteral("00/00/00") : date;
        for (const auto &[item, field] : kCellItems) {
            const QString text = fromCell(item);
            m_row[field] = text.isEmpty() ? missing : text;
        }
    } else {
        setFields(table > 0 ? cellText(1, 1) : QString());
        m_row[ExtractedData::Date] = QStringLiteral("00/00/00");
        // In a simple note the date's line also gives the description, the text after the date
        // with its leading blanks and dashes removed.
        if (findFrom(m_start, QStringLiteral("^#^#/^#^#/^#^#"), true, Wrap::Continue)) {
            OfficeSteps::step([&] {
                Selection s = sel();
                m_row[ExtractedData::Date] = s.text();
                s.collapse(false);
                s.endKey(Unit::Line, true);
                // "03/12/26 - INITIAL EVALUATION": the description follows the dash.
                static const QRegularExpression lead(QStringLiteral("^[\\s\\-]+"));
                m_row[ExtractedData::AppointmentDescription] = PatientName::removeMarks(s.text()).remove(lead);
            });
        }
        for (int field : {int(ExtractedData::DateOfBirth), int(ExtractedData::DoctorName), int(ExtractedData::PatientNumber),
                          int(ExtractedData::SocialSecurityNumber)})
            m_row[field] = missing;
    }
    OfficeSteps::step([&] { sel().collapse(true); });
    TrimOffSpaces();
    normaliseNames();
    m_row[ExtractedData::Date] = PatientName::removeMarks(m_row[ExtractedData::Date]);
}

void PageBreaks::normaliseNames()
{
    if (m_askNames)
        PatientName::FormatPatientName(m_row);
    else
        PatientName::properNames(m_row);
}

// The letter's date is its first paragraph, read from at most its first 400 characters; the
// patient's name is the rest of the "RE:" line, searched with case matched.
void PageBreaks::GetDataForLetterPageBreak()
{
    m_row = {};
    OfficeSteps::step([&] {
        const QString head = m_doc.range(m_start, std::min(m_end, m_start + 400));
        m_row[ExtractedData::Date] = head.section(u'\r', 0, 0);
    });
    QString name;
    if (findFrom(m_start, QStringLiteral("RE:"), true, Wrap::Continue, true)) {
        OfficeSteps::step([&] {
            Selection s = sel();
            s.collapse(false);
            s.endKey(Unit::Line, true);
            name = s.text();
            s.collapse(true);
        });
    }
    setFields(name);
    TrimOffSpaces();
    normaliseNames();
}

// Types one continuation per page from 2 to the measured count. The typed heads may push text onto
// one more page, so the note is measured again, a little inside its ends, and one more break is
// added when the count grew.
void PageBreaks::DetermineNumberOfPages()
{
    const int pages = m_pages;
    for (m_pageNum = 2; m_pageNum <= pages; ++m_pageNum)
        OfficeSteps::step([&] { InsertPageBreak(); });
    int now = 0;
    OfficeSteps::step([&] {
        Selection s = sel();
        s.setRange(std::min(m_start + 2, m_end), std::max(m_start, m_end - 3));
        now = s.pageCount();
    });
    if (now > pages) {
        OfficeSteps::step([&] {
            // From the start of the page before the note's last.
            Selection s = sel();
            s.setRange(m_end, m_end);
            s.goToPage(false);
            m_pageNum = pages + 1;
            InsertPageBreak();
        });
    }
}

// Maps a format element to its value from m_row; 'PageNum' gives the current page number, and any
// other element is typed as it stands, such as literal text.
QString PageBreaks::fieldOf(const QString &element) const
{
    static const QList<QPair<QString, ExtractedData::Field>> tokens = {
        {QStringLiteral("'Pt.FirstName'"), ExtractedData::FirstName},
        {QStringLiteral("'Pt.LastName'"), ExtractedData::LastName},
        {QStringLiteral("'Date'"), ExtractedData::Date},
        {QStringLiteral("'Appt.Desc.'"), ExtractedData::AppointmentDescription},
        {QStringLiteral("'DOB'"), ExtractedData::DateOfBirth},
        {QStringLiteral("'Dr.Name'"), ExtractedData::DoctorName},
        {QStringLiteral("'Pt.Number'"), ExtractedData::PatientNumber},
        {QStringLiteral("'SSN'"), ExtractedData::SocialSecurityNumber},
    };
    if (element == QLatin1String("'PageNum'"))
        return QString::number(m_pageNum);
    for (const auto &[token, field] : tokens)
        if (element == token)
            return m_row[field];
    return element;
}

// Finds where the next page should begin and types the continuation there. Returns false when the
// format is "None", when no next page starts inside the note, when compacting the copy-to block
// makes the note fit one page, or when the break would fall at or before the note's start.
bool PageBreaks::InsertPageBreak()
{
    // 1. The head's size in lines.
    int headSize = 2;
    if (!m_simpleHead) {
        const QString format = m_letter ? m_profile.letterFormat : m_profile.noteFormat;
        if (format == QLatin1String("None")) {
            msgBox(kFormatMissing);
            return false;
        }
        const QStringList all = elements(format);
        // For "'Pt.LastName';{Return};'Date';{-----PageBreak-----};…" the break element is at
        // index 3, so the head takes 3 lines; without that element every element counts.
        headSize = int(all.indexOf(kPageBreakElement));
        if (headSize < 0)
            headSize = int(all.size());
    }

    // 2. The candidate: the head's lines above the next page's first line.
    Selection s = sel();
    // The first break searches from the note's start; later ones go on from where the previous
    // typing left the selection.
    if (m_pageNum == 2)
        s.setRange(m_start, m_start);
    if (!s.goToPage(true) || s.start() > m_end)
        return false;
    const int nextPage = s.start();
    const int linesMin = m_letter ? m_profile.letterLinesMin : m_profile.noteLinesMin;
    // The rules below look a few lines up and down from the candidate: the page foot's lines are
    // read once for all of them.
    m_foot = {};
    m_mark.office = true;
    // Up: the head and three lines more, as far as the common cases look; the rarer ones that
    // look further ask the office. Down: as far as a count of lines after the candidate may
    // reach past the next page's first line.
    const int keep = std::max(linesMin, 0);
    if (m_readAtOnce)
        OfficeSteps::step([&] { m_foot = m_doc.lines(nextPage, headSize + 3, std::max(std::max(keep, 4) - headSize, 0) + 1); });
    int breakAt = linesUp(nextPage, headSize);

    // 3. Keep the reference block together.
    const QString reference = m_profile.trans;
    if (!reference.isEmpty()) {
        // The reference text is searched backward with case matched. If the match lies before the
        // note, the break goes one line up; if fewer than 4 lines follow it in the note, or no
        // "Cc:" follows it inside the note, two lines up; otherwise the copy-to block is compacted
        // and the break goes two lines above the reference line.
        if (const Hit found = locate(breakAt, reference, false, Wrap::Stop, true); found.found()) {
            if (found.start < m_start) {
                breakAt = linesUp(breakAt, 1);
            } else {
                const int referenceLine = linesUp(found.start, 0);
                if (linesUpTo(referenceLine, m_end, 4) < 4) {
                    breakAt = linesUp(breakAt, 2);
                } else if (const Hit copies = locate(found.start, QStringLiteral("Cc:"), true, Wrap::Stop);
                           !copies.found() || copies.start > m_end) {
                    breakAt = linesUp(breakAt, 2);
                } else {
                    compactCopies(copies.start);
                    m_foot = {}; // the text below has changed
                    m_mark.office = true;
                    if (measurePages() < 2)
                        return false;
                    breakAt = linesUp(referenceLine, 2);
                }
            }
        }
    }

    // 4. Enough lines go to the new page before the reference line.
    if (linesMin > 0 && !reference.isEmpty()) {
        // With a minimum of 5 lines and only 3 between the break and the reference's end, the
        // break moves up 2 lines.
        if (const Hit found = locate(breakAt, reference, true, Wrap::Continue, true); found.found()) {
            const int lines = linesUpTo(breakAt, found.end, linesMin);
            if (lines < linesMin)
                breakAt = linesUp(breakAt, linesMin - lines);
        }
    }

    // 5. No paragraph leaves one line behind or takes one line over.
    if (!lineIsEmpty(breakAt)) {
        // When the paragraph ends one line after the break, the break moves up one line, and one
        // more unless that line is empty, so no single last line moves alone; when it ends two
        // lines after, one line up. Then a paragraph that would leave only one line above the
        // break moves whole.
        if (const Hit end = locate(breakAt, QStringLiteral("^p^p"), true, Wrap::Stop); end.found()) {
            const int toEnd = linesUpTo(breakAt, end.start, 3);
            if (toEnd == 1) {
                breakAt = linesUp(breakAt, 1);
                if (!lineIsEmpty(breakAt))
                    breakAt = linesUp(breakAt, 1);
            } else if (toEnd == 2) {
                breakAt = linesUp(breakAt, 1);
            }
        }
        const Hit before = locate(breakAt, QStringLiteral("^p^p"), false, Wrap::Stop);
        const int paragraphStart = before.found() ? before.end : m_start;
        if (paragraphStart >= m_start && paragraphStart < breakAt && linesBetween(paragraphStart, breakAt) <= 1)
            breakAt = paragraphStart;
    }
    m_foot = {};
    // Nothing is typed; the selection goes back to the last recorded place.
    if (breakAt <= m_start) {
        restoreMark();
        return false;
    }

    typeContinuation(breakAt, headSize);
    return true;
}

// Types the continuation at the break and updates m_end by what was typed, so the next break still
// finds the note's end.
void PageBreaks::typeContinuation(int breakAt, int headSize)
{
    Selection s = sel();
    s.setRange(breakAt, breakAt);
    // 6. Split the paragraph at the break point. The rest of a numbered item goes on as the same
    // item: no number of its own, indented one step.
    bool indentRest = false;
    // In a note without tables the typing's positions are counted here: each typed character
    // takes one, and the selection is left after what was typed.
    const bool plain = !plainText().isNull();
    bool split = false;
    // The paragraph is split only when a head is typed and the break falls inside a paragraph. The
    // new paragraph keeps its list number only when it starts with a lower-case letter; otherwise
    // the number goes and the rest is indented later.
    if (headSize > 0 && !atLineStart(breakAt)) {
        s.typeParagraph();
        split = true;
        OfficeSteps::step([&] {
            const int at = plain ? breakAt + 1 : s.start();
            const QString next = plain ? plainText().mid(at, 1) : m_doc.range(at, at + 1);
            Selection item = sel();
            if (!plain)
                item.setRange(at, at);
            if (item.countNumberedItems() > 0 && !(next.size() == 1 && next.at(0).isLower())) {
                item.removeNumbers();
                indentRest = true;
            }
        });
    }
    const int typedFrom = plain ? breakAt + (split ? 1 : 0) : s.start();
    int typedTo = -1;
    OfficeSteps::step([&] {
        // The head does not take on the bold, underline or italic of the text at the break.
        s.setBold(false);
        s.setUnderline(false);
        s.setItalic(false);
    });
    if (m_simpleHead) {
        // One insertion: "\f" is the manual page break.
        const QString head = u'\r' + kSimpleContinued + u'\f' + QStringLiteral("Page ") + QString::number(m_pageNum) + u'\r'
                             + m_row[ExtractedData::FirstName] + u' ' + m_row[ExtractedData::LastName] + u'\r'
                             + m_row[ExtractedData::Date] + QStringLiteral("\r\r");
        s.typeText(head);
        if (plain)
            typedTo = typedFrom + int(head.size()); // the page break's "\f" stands for its paragraph mark
        // The simple head adds four lines to the count.
        m_linesAdded += 4;
    } else {
        const QStringList all = elements(m_letter ? m_profile.letterFormat : m_profile.noteFormat);
        for (int i = 0; i < all.size(); ++i) {
            const QString &element = all[i];
            // A break or return typed away from a line start ends a line that the head added.
            if (element == kPageBreakElement || element == QLatin1String("{Return}")) {
                if (!atLineStart(s.start()))
                    ++m_linesAdded;
                if (element == kPageBreakElement) {
                    s.insertBreak();
                    // When the page break comes first and the line after it holds text, a
                    // paragraph is typed so that the head starts on a line of its own, with the
                    // caret back before it.
                    if (i == 0) {
                        const int at = s.start();
                        s.endKey(Unit::Line, true);
                        const bool holdsText = !s.text().trimmed().isEmpty();
                        s.setRange(at, at);
                        if (holdsText) {
                            s.typeParagraph();
                            s.setRange(at, at);
                        }
                    }
                } else {
                    s.typeParagraph();
                }
            } else if (element == QLatin1String("{BoldON}")) {
                OfficeSteps::step([&] { s.setBold(true); });
            } else if (element == QLatin1String("{BoldOff}")) {
                OfficeSteps::step([&] { s.setBold(false); });
            } else if (element == QLatin1String("{UnderlineOn}")) {
                OfficeSteps::step([&] { s.setUnderline(true); });
            } else if (element == QLatin1String("{UnderlineOff}")) {
                OfficeSteps::step([&] { s.setUnderline(false); });
            } else if (element == QLatin1String("{ItalicOn}")) {
                OfficeSteps::step([&] { s.setItalic(true); });
            } else if (element == QLatin1String("{ItalicOff}")) {
                OfficeSteps::step([&] { s.setItalic(false); });
            } else {
                // Empty values type nothing, so a missing item leaves no blank text.
                const QString text = fieldOf(element);
                if (!text.isEmpty())
                    s.typeText(text);
            }
        }
    }
    // 7. The continuation carries no list numbering; the note grows by it.
    if (typedTo < 0)
        typedTo = s.start();
    // Numbering is removed across the whole typed range, from just after the split to where typing
    // ended.
    OfficeSteps::step([&] { m_doc.removeNumbers(typedFrom, typedTo); });
    // The head's paragraphs were split off the item's rest, so the rest is indented only now.
    if (indentRest)
        OfficeSteps::step([&] {
            Selection rest = sel();
            rest.setRange(typedTo, typedTo);
            indentOneStep(rest, false);
        });
    // The selection is left where the typing ended, collapsed.
    m_charsAdded = typedTo - breakAt;
    m_end += m_charsAdded;
}

// Tidies the copy-to block from `from` to the note's end: each address, found by its ending blank
// and five-digit code, loses its tabs, and one spanning three or more lines is joined with ", ",
// so "A\rB\rC 12345" becomes "A, B, C 12345". Only addresses that change are replaced.
void PageBreaks::compactCopies(int from)
{
    QString text;
    if (!OfficeSteps::step([&] { text = m_doc.range(from, m_end); }))
        return;
    // Each address of the copy-to block ends at a blank and five digits.
    static const QRegularExpression zip(QStringLiteral(" \\d{5}(-\\d{4})?"));
    struct Span
    {
        int start, end;
        QString replacement;
        bool joined;
    };
    QList<Span> spans;
    // Text with no paragraph mark has no address lines, and nothing is changed.
    int at = int(text.indexOf(u'\r')) + 1; // the addresses start on the line after "Cc:"
    if (at <= 0)
        return;
    for (auto it = zip.globalMatch(text, at); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int end = int(m.capturedEnd());
        // Leading paragraph marks and blanks are skipped, so each address starts at its first
        // character.
        while (at < end && (text[at] == u'\r' || text[at].isSpace()))
            ++at;
        QString address = text.mid(at, end - at);
        QString compact = address;
        compact.remove(u'\t');
        const bool joined = compact.count(u'\r') >= 2;
        if (joined)
            compact.replace(QStringLiteral("\r"), QStringLiteral(", "));
        if (compact != address)
            spans.append({from + at, from + end, compact, joined});
        at = end;
    }
    // From the last address back, so the earlier positions stay valid.
    for (auto it = spans.crbegin(); it != spans.crend(); ++it) {
        OfficeSteps::step([&] {
            Selection s = sel();
            s.setRange(it->start, it->end);
            s.setText(it->replacement);
            // The note's end follows each replacement's change in length.
            m_end += int(it->replacement.size()) - (it->end - it->start);
            // A joined address that wraps shows its further lines one tab in.
            if (it->joined)
                indentOneStep(s, true);
        });
    }
}
