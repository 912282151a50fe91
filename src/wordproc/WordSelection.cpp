// Selection: where it is, moving it, typing and inserting.

#include "WordAppDetail.h"

using namespace wordproc_detail;

namespace wordproc_detail {

// Typing at a collapsed selection goes in at the view cursor itself, which the office moves on
// past the text: a third of the round trips of replacing a selection. False, and nothing typed,
// when the selection is not collapsed.
bool typeAtCollapsed(DocState &d, const OUString &text)
{
    Reference<text::XTextViewCursor> vc = viewCursor(d);
    if (!vc->isCollapsed())
        return false;
    if (!text.isEmpty())
        vc->getText()->insertString(vc.get(), text, false);
    return true;
}

// The selection as a model cursor. Writer's view cursor reports a selection that covers a whole
// cell's text as empty, the model cursor over the same range does not.
Reference<text::XTextCursor> selectionCursor(DocState &d)
{
    Reference<text::XTextViewCursor> vc = viewCursor(d);
    Reference<text::XTextCursor> c = vc->getText()->createTextCursorByRange(vc->getStart());
    c->gotoRange(vc->getEnd(), true);
    return c;
}

// Replaces the selection by text and leaves the cursor after it (or the new text selected).
void replaceSelection(DocState &d, const OUString &text, bool keepSelected)
{
    if (!keepSelected && typeAtCollapsed(d, text))
        return;
    Reference<text::XTextCursor> c = selectionCursor(d);
    c->setString(OUString());
    if (!text.isEmpty())
        c->getText()->insertString(c.get(), text, true);
    Reference<text::XTextViewCursor> vc = viewCursor(d);
    if (keepSelected) {
        vc->gotoRange(c->getStart(), false);
        vc->gotoRange(c->getEnd(), true);
    } else {
        vc->gotoRange(c->getEnd(), false);
    }
}

const Reference<text::XTextCursor> &placeCursorAt(DocState &d, int at)
{
    if (!d.placeCursor.is())
        d.placeCursor = d.body->createTextCursor();
    d.placeCursor->gotoStart(false);
    moveBy(at, [&](sal_Int16 n) { d.placeCursor->goRight(n, false); });
    return d.placeCursor;
}

void placeSelection(DocState &d, int start, int end)
{
    // One cursor of the document's own is placed and the view cursor follows it: fewer round
    // trips than a new cursor and its two ends.
    const Reference<text::XTextRange> at(placeCursorAt(d, start).get());
    Reference<text::XTextViewCursor> vc = viewCursor(d);
    vc->gotoRange(at, false);
    if (end > start) {
        moveBy(end - start, [&](sal_Int16 n) { d.placeCursor->goRight(n, false); });
        vc->gotoRange(at, true);
    }
}

} // namespace wordproc_detail

// -------------------------------------------------------------------------------------- Selection

QString Selection::text() const
{
    return onDoc(d, [&] { return d->wholeStory ? fullText(*d) : fromOffice(selectionCursor(*d)->getString()); });
}

void Selection::setText(const QString &text)
{
    onEdit(d, [&] { replaceSelection(*d, toOffice(text), true); });
}

// The offset of the selection's start or end; inside a table, the table's place: just after the
// paragraph before it.
static int selectionOffset(DocState &d, bool atEnd)
{
    Reference<text::XTextViewCursor> vc = viewCursor(d);
    if (!hasTables(d))
        return offsetOfPoint(d, atEnd ? vc->getEnd() : vc->getStart());
    const Reference<beans::XPropertySet> &ps = viewProperties(d);
    Reference<text::XTextTable> table;
    ps->getPropertyValue("TextTable") >>= table;
    if (!table.is())
        return offsetOfPoint(d, atEnd ? vc->getEnd() : vc->getStart());
    Reference<text::XTextRange> before;
    Reference<container::XEnumerationAccess> ea(d.body, UNO_QUERY_THROW);
    Reference<container::XEnumeration> en = ea->createEnumeration();
    while (en->hasMoreElements()) {
        const Any element = en->nextElement();
        if (Reference<text::XTextTable>(element, UNO_QUERY) == table)
            break;
        Reference<text::XTextRange> para(element, UNO_QUERY);
        if (para.is())
            before = para;
    }
    return before.is() ? offsetOf(d, before->getEnd()) + 1 : 0;
}

int Selection::start() const
{
    return onDoc(d, [&] { return selectionOffset(*d, false); });
}

int Selection::end() const
{
    return onDoc(d, [&] { return selectionOffset(*d, true); });
}

void Selection::setRange(int start, int end)
{
    if (start < 0 || end < start)
        throw WordError(WordError::InvalidArgument, QStringLiteral("The range %1 to %2 is not valid.").arg(start).arg(end));
    onMove(d, [&] { placeSelection(*d, start, end); });
}

void Selection::homeKey(Unit unit, bool extend)
{
    onMove(d, [&] {
        Reference<text::XTextViewCursor> vc = viewCursor(*d);
        if (unit == Unit::Story)
            vc->gotoStart(extend);
        else
            d->lineCursor->gotoStartOfLine(extend);
    });
}

void Selection::endKey(Unit unit, bool extend)
{
    onMove(d, [&] {
        Reference<text::XTextViewCursor> vc = viewCursor(*d);
        if (unit == Unit::Story)
            vc->gotoRange(d->body->getEnd(), extend); // gotoEnd stops at the end of a table cell
        else
            d->lineCursor->gotoEndOfLine(extend);
    });
}

static void moveCells(DocState &d, int count)
{
    Reference<text::XTextViewCursor> vc = viewCursor(d);
    const Reference<beans::XPropertySet> &ps = viewProperties(d);
    Reference<text::XTextTable> tbl;
    ps->getPropertyValue("TextTable") >>= tbl;
    Reference<beans::XPropertySet> cellProps;
    ps->getPropertyValue("Cell") >>= cellProps;
    if (!tbl.is() || !cellProps.is())
        throw WordError(WordError::CommandFailed, QStringLiteral("The selection is not in a table."));
    OUString current;
    cellProps->getPropertyValue("CellName") >>= current;
    Sequence<OUString> names = tbl->getCellNames();
    int at = 0;
    for (int i = 0; i < names.getLength(); ++i)
        if (names[i] == current)
            at = i;
    int target = at + count;
    if (target >= names.getLength()) {
        // Moving on from the last cell adds rows, as Word's Tab does.
        const int columns = tbl->getColumns()->getCount();
        const int missing = (target - names.getLength()) / std::max(columns, 1) + 1;
        tbl->getRows()->insertByIndex(tbl->getRows()->getCount(), sal_Int16(missing));
        names = tbl->getCellNames();
        d.changed();
    }
    target = std::clamp(target, 0, int(names.getLength()) - 1);
    Reference<text::XText> c(tbl->getCellByName(names[target]), UNO_QUERY_THROW);
    vc->gotoRange(c->getStart(), false);
    vc->gotoRange(c->getEnd(), true);
}

void Selection::moveLeft(Unit unit, int count, bool extend)
{
    onMove(d, [&] {
        if (unit == Unit::Cell)
            return moveCells(*d, -count);
        Reference<text::XTextViewCursor> vc = viewCursor(*d);
        int n = count;
        if (!extend && !selectionCursor(*d)->isCollapsed()) {
            vc->collapseToStart();
            --n;
        }
        moveBy(n, [&](sal_Int16 k) { vc->goLeft(k, extend); });
    });
}

void Selection::moveRight(Unit unit, int count, bool extend)
{
    onMove(d, [&] {
        if (unit == Unit::Cell)
            return moveCells(*d, count);
        Reference<text::XTextViewCursor> vc = viewCursor(*d);
        int n = count;
        if (!extend && !selectionCursor(*d)->isCollapsed()) {
            vc->collapseToEnd();
            --n;
        }
        moveBy(n, [&](sal_Int16 k) { vc->goRight(k, extend); });
    });
}

void Selection::moveUp(int lines, bool extend)
{
    onMove(d, [&] {
        viewCursor(*d);
        moveBy(lines, [&](sal_Int16 k) { d->viewMoves->goUp(k, extend); });
    });
}

void Selection::moveDown(int lines, bool extend)
{
    onMove(d, [&] {
        viewCursor(*d);
        moveBy(lines, [&](sal_Int16 k) { d->viewMoves->goDown(k, extend); });
    });
}

void Selection::collapse(bool toStart)
{
    onMove(d, [&] {
        Reference<text::XTextViewCursor> vc = viewCursor(*d);
        if (toStart)
            vc->collapseToStart();
        else
            vc->collapseToEnd();
    });
}

bool Selection::goToPage(bool next)
{
    return onMove(d, [&] {
        settleLayout(*d);
        viewCursor(*d);
        const bool moved = next ? d->pageCursor->jumpToNextPage() : d->pageCursor->jumpToPreviousPage();
        if (moved)
            d->pageCursor->jumpToStartOfPage();
        return moved;
    });
}

void Selection::wholeStory()
{
    onDoc(d, [&] {
        Reference<text::XTextViewCursor> vc = viewCursor(*d);
        vc->gotoStart(false);
        vc->gotoEnd(true);
        d->wholeStory = true;
    });
}

void Selection::selectParagraph(int index)
{
    onMove(d, [&] {
        Reference<text::XTextRange> p = paragraphAt(*d, index);
        if (!p.is())
            throw WordError(WordError::NoSuchMember, QStringLiteral("The requested member of the collection does not exist."));
        selectRange(*d, p);
    });
}

void Selection::selectCell(int t, int row, int column)
{
    onMove(d, [&] { selectRange(*d, Reference<text::XTextRange>(cell(*d, t, row, column), UNO_QUERY_THROW)); });
}

void Selection::selectTable(int t)
{
    onMove(d, [&] {
        Reference<view::XSelectionSupplier> sel(d->model->getCurrentController(), UNO_QUERY_THROW);
        sel->select(Any(tableAt(*d, t)));
    });
}

bool Selection::inTable() const
{
    return onDoc(d, [&] {
        const Reference<beans::XPropertySet> &ps = viewProperties(*d);
        Reference<text::XTextTable> tbl;
        ps->getPropertyValue("TextTable") >>= tbl;
        return tbl.is();
    });
}

// A form feed in the text is typed as a manual page break, as insertBreak() makes it.
void Selection::typeText(const QString &text)
{
    onEdit(d, [&] {
        if (!text.contains(u'\f'))
            return replaceSelection(*d, toOffice(text), false);
        // A form feed is a manual page break, as insertBreak types it: so a whole run of lines
        // and breaks goes in with one insertion.
        QString withBreaks = text;
        withBreaks.replace(u'\f', QStringLiteral("\r\f"));
        Reference<text::XTextViewCursor> vc = viewCursor(*d);
        if (vc->isCollapsed()) {
            // At a collapsed selection the text goes in at the view cursor in one piece; then the
            // paragraphs the breaks begin are marked, counted back from where the typing ended.
            QString plain = withBreaks;
            const std::vector<int> breaks = takeBreaks(plain);
            const Reference<text::XText> at = vc->getText();
            at->insertString(vc.get(), toOffice(plain), false);
            Reference<text::XTextCursor> mark = at->createTextCursorByRange(vc->getStart());
            int back = 0; // characters the mark stands before the typing's end
            for (auto b = breaks.rbegin(); b != breaks.rend(); ++b) { // from the last break back
                const int fromEnd = int(plain.size()) - *b;
                moveBy(fromEnd - back, [&](sal_Int16 n) { mark->goLeft(n, false); });
                back = fromEnd;
                Reference<beans::XPropertySet>(mark, UNO_QUERY_THROW)->setPropertyValue("BreakType", Any(style::BreakType_PAGE_BEFORE));
            }
            return;
        }
        // The span takes the selection's place: clearing it is the span's first step.
        const Reference<text::XTextCursor> span = selectionCursor(*d);
        replaceSpan(*d, span, false, withBreaks);
        viewCursor(*d)->gotoRange(span->getEnd(), false);
    });
}

void Selection::typeParagraph()
{
    onEdit(d, [&] {
        replaceSelection(*d, OUString(), false);
        Reference<text::XTextViewCursor> vc = viewCursor(*d);
        vc->getText()->insertControlCharacter(vc.get(), text::ControlCharacter::PARAGRAPH_BREAK, false);
    });
}

void Selection::insertBreak()
{
    onEdit(d, [&] {
        replaceSelection(*d, OUString(), false);
        Reference<text::XTextViewCursor> vc = viewCursor(*d);
        vc->getText()->insertControlCharacter(vc.get(), text::ControlCharacter::PARAGRAPH_BREAK, false);
        viewProperties(*d)->setPropertyValue("BreakType", Any(style::BreakType_PAGE_BEFORE));
    });
}

void Selection::insertFile(const QString &path)
{
    QString file = path;
    if (!QFileInfo(file).isFile() && QFileInfo(file).suffix().isEmpty() && QFileInfo(file + QStringLiteral(".doc")).isFile())
        file += QStringLiteral(".doc"); // Word finds a document named without its ending
    if (!QFileInfo(file).isFile())
        throw WordError(WordError::FileNotFound, QStringLiteral("This file could not be found. (%1)").arg(path));
    onEdit(d, [&] {
        replaceSelection(*d, OUString(), false);
        Reference<text::XTextViewCursor> vc = viewCursor(*d);
        const OUString old = d->body->getString();
        const int before = old.getLength();
        const int at = offsetOf(*d, vc->getStart());
        const bool atParagraphStart = at == 0 || old[at - 1] == u'\n';
        Reference<text::XTextCursor> c = vc->getText()->createTextCursorByRange(vc->getStart());
        Reference<document::XDocumentInsertable> ins(c, UNO_QUERY_THROW);
        ins->insertDocumentFromURL(fileUrl(file), Sequence<beans::PropertyValue>());
        // Word keeps the inserted file's last paragraph mark and leaves the cursor after it.
        int added = d->body->getString().getLength() - before;
        if (atParagraphStart && added > 0) {
            // Writer splits off an empty paragraph in front of what it inserts there; Word does not.
            Reference<text::XTextCursor> lead = cursorAt(*d, at, at + 1);
            if (lead->getString() == "\n") {
                lead->setString(OUString());
                --added;
            }
        }
        selectRange(*d, cursorAt(*d, at + added, at + added));
        vc->getText()->insertControlCharacter(vc.get(), text::ControlCharacter::PARAGRAPH_BREAK, false);
    });
}

void Selection::deleteText(int count)
{
    onEdit(d, [&] {
        Reference<text::XTextCursor> c = selectionCursor(*d);
        if (c->isCollapsed())
            moveBy(count, [&](sal_Int16 k) { c->goRight(k, true); });
        c->setString(OUString());
        viewCursor(*d)->gotoRange(c->getStart(), false);
    });
}
