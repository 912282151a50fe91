// Measuring: laid-out lines, pages, characters and paragraphs of a document or a selection.

#include "WordAppDetail.h"

using namespace wordproc_detail;

namespace wordproc_detail {

// Layout lines from the document start, walking the view cursor down (one remote call a line).
int countAllLines(DocState &d)
{
    // Lines are counted from the story start, one goDown per line; the cap stops the walk at a
    // million lines even if goDown still answers true.
    Reference<text::XTextViewCursor> vc = viewCursor(d);
    vc->gotoStart(false);
    int n = 1;
    while (d.viewMoves->goDown(1, false) && n < 1000000)
        ++n;
    // On the last line the first goDown only moves to its end: undo that count.
    d.lineCursor->gotoStartOfLine(false);
    if (d.viewMoves->goDown(1, false))
        --n;
    return n;
}

int lastPage(DocState &d)
{
    // The page cursor's number on the last page is the count; this leaves the view cursor there,
    // so documentStatistics runs it inside keepingSelection.
    viewCursor(d);
    d.pageCursor->jumpToLastPage();
    return d.pageCursor->getPage();
}

SavedSelection saveSelection(DocState &d)
{
    // Only the two ends are kept; restoreSelection selects from start to end, so the selection
    // comes back with its anchor at the start.
    Reference<text::XTextViewCursor> vc = viewCursor(d);
    return {vc->getStart(), vc->getEnd()};
}

void restoreSelection(DocState &d, const SavedSelection &s)
{
    Reference<text::XTextViewCursor> vc = viewCursor(d);
    vc->gotoRange(s.start, false);
    vc->gotoRange(s.end, true);
}

// Paragraph marks, line breaks, form feeds and cell marks never count; without spaces any other
// whitespace, tabs too, is dropped as well. "a b\r" gives 3 with spaces and 2 without.
int countChars(const QString &text, bool withSpaces)
{
    int n = 0;
    for (QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\f' || c == u'\a')
            continue;
        if (!withSpaces && c.isSpace())
            continue;
        ++n;
    }
    return n;
}

// Pieces between paragraph marks that are blank after trimming are skipped: "x\r\r y" gives 2, and
// empty text gives 0.
int countParagraphs(const QString &text)
{
    int n = 0;
    for (const QString &p : text.split(u'\r'))
        if (!p.trimmed().isEmpty())
            ++n;
    return n;
}

// Text of a range of the main text with the tables' cells, each cell ending in a paragraph mark.
QString fullText(DocState &d)
{
    if (!hasTables(d))
        return fromOffice(d.body->getString());
    QString out;
    Reference<container::XEnumerationAccess> ea(d.body, UNO_QUERY_THROW);
    Reference<container::XEnumeration> en = ea->createEnumeration();
    bool first = true;
    while (en->hasMoreElements()) {
        Any element = en->nextElement();
        Reference<text::XTextTable> tbl(element, UNO_QUERY);
        // The mark goes before every element but the first, so the text never ends in a separator
        // added here.
        if (!first)
            out += u'\r';
        first = false;
        if (tbl.is()) {
            const Sequence<OUString> names = tbl->getCellNames();
            QStringList cells;
            for (const OUString &n : names) {
                Reference<text::XText> c(tbl->getCellByName(n), UNO_QUERY);
                cells << (c.is() ? fromOffice(c->getString()) : QString());
            }
            // Cells follow getCellNames order and are joined by marks, so a table of four cells
            // adds three marks between its texts.
            out += cells.join(u'\r');
        } else {
            Reference<text::XTextRange> para(element, UNO_QUERY);
            if (para.is())
                out += fromOffice(para->getString());
        }
    }
    return out;
}

Statistics documentStatistics(DocState &d)
{
    Statistics s;
    // Lines and pages both move the view cursor, so they are taken inside keepingSelection; the
    // text comes from the model and needs no cursor.
    std::tie(s.lines, s.pages) = keepingSelection(d, [&] { return std::pair(countAllLines(d), lastPage(d)); });
    const QString all = fullText(d);
    s.characters = countChars(all, false);
    s.charactersWithSpaces = countChars(all, true);
    s.paragraphs = countParagraphs(all);
    return s;
}

} // namespace wordproc_detail

Statistics Document::statistics() const
{
    return onDoc(d, [&] {
        settleLayout(*d);
        return documentStatistics(*d);
    });
}

int Document::lineCount() const
{
    return onDoc(d, [&] { return keepingSelection(*d, [&] { return countAllLines(*d); }); });
}

int Document::pageCount() const
{
    return onDoc(d, [&] { return settledLastPage(*d); });
}

int Document::paragraphCount() const
{
    // Every paragraph mark plus one counts, blank paragraphs included, so an empty body gives 1,
    // where countParagraphs would give 0.
    return onDoc(d, [&] { return int(fromOffice(d->body->getString()).count(u'\r')) + 1; });
}

Statistics Selection::statistics() const
{
    return onDoc(d, [&] {
        if (d->wholeStory)
            return documentStatistics(*d);
        Reference<text::XTextViewCursor> vc = viewCursor(*d);
        const SavedSelection saved = saveSelection(*d);
        const QString text = fromOffice(selectionCursor(*d)->getString());
        Statistics s;
        s.characters = countChars(text, false);
        s.charactersWithSpaces = countChars(text, true);
        s.paragraphs = countParagraphs(text);

        const Reference<text::XTextRange> &startPoint = saved.start;
        const Reference<text::XTextRange> &endPoint = saved.end;
        // The end is visited first: its vertical position, whether it stands at a line start and
        // its page are read before the cursor goes to the start.
        vc->gotoRange(endPoint, false);
        const awt::Point endAt = vc->getPosition();
        // A range ending at the start of a line leaves that line out, unless it is the document's
        // last (empty) line: the whole text counts it, as the printed page shows it.
        Reference<text::XTextRangeCompare> compare(d->body, UNO_QUERY_THROW);
        const bool atStoryEnd = endPoint->getText() == d->body && compare->compareRegionEnds(endPoint, d->body->getEnd()) == 0;
        const bool endsAtLineStart = !text.isEmpty() && !atStoryEnd && d->lineCursor->isAtStartOfLine();
        const int lastPageNo = d->pageCursor->getPage();
        vc->gotoRange(startPoint, false);
        const int firstPageNo = d->pageCursor->getPage();
        // From the start line's beginning the cursor goes down a line at a time; a step that does
        // not go lower, or goes past the end's line, stops the count.
        d->lineCursor->gotoStartOfLine(false);
        awt::Point at = vc->getPosition();
        int lines = 1;
        while (d->viewMoves->goDown(1, false)) {
            const awt::Point next = vc->getPosition();
            // With lines at Y 0, 20 and 40 and the end on Y 40, three lines count; if that end
            // stands at the start of its line, the count stops at two.
            if (next.Y <= at.Y || next.Y > endAt.Y)
                break;
            if (next.Y == endAt.Y && endsAtLineStart)
                break;
            ++lines;
            at = next;
        }
        s.lines = lines;
        // A selection on one page gives 1, and the count never goes below 1.
        s.pages = std::max(1, lastPageNo - firstPageNo + 1);
        restoreSelection(*d, saved);
        return s;
    });
}

int Selection::pageCount() const
{
    return onDoc(d, [&] {
        if (d->wholeStory)
            return settledLastPage(*d);
        settleLayout(*d);
        Reference<text::XTextViewCursor> vc = viewCursor(*d);
        const SavedSelection saved = saveSelection(*d);
        // Collapsing to the end lets the page cursor read the end's page; the start is read next,
        // and the last step selects from the start to the end again.
        vc->collapseToEnd();
        const int last = d->pageCursor->getPage();
        vc->gotoRange(saved.start, false);
        const int first = d->pageCursor->getPage();
        vc->gotoRange(saved.end, true);
        return std::max(1, last - first + 1);
    });
}
