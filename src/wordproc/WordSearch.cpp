// Find and replace: the office's own search, and the text snapshot for paragraph marks and page breaks.

#include "WordAppDetail.h"

using namespace wordproc_detail;

namespace {

// Stands for a table in the snapshot: no find pattern matches it, so no match reaches into a table
// or joins a paragraph to one.
constexpr QChar kTableMark(0xFFFC);

// The text offsets of the paragraphs that a manual page break puts on a new page, ascending, in a
// document without tables whose text is `text`. Each of them begins a page, so only the pages'
// first lines are looked at, not every paragraph: the break is read where the page starts, and
// the place only where a page starts with one.
std::vector<int> manualBreakOffsets(DocState &d, const QString &text)
{
    return keepingSelection(d, [&] {
        std::vector<int> offsets;
        Reference<text::XTextViewCursor> vc = viewCursor(d);
        const Reference<beans::XPropertySet> &properties = viewProperties(d);
        const int pages = lastPage(d);
        for (int page = 2; page <= pages; ++page) {
            if (!d.pageCursor->jumpToPage(sal_Int16(std::min(page, 32767))) || !d.pageCursor->jumpToStartOfPage())
                continue;
            style::BreakType type = style::BreakType_NONE;
            properties->getPropertyValue("BreakType") >>= type;
            if (type != style::BreakType_PAGE_BEFORE && type != style::BreakType_PAGE_BOTH)
                continue;
            // The break is the paragraph's: a page that starts inside it is not its first.
            const int at = offsetOfPoint(d, vc->getStart());
            if (at > 0 && at <= text.size() && text.at(at - 1) == u'\r' && (offsets.empty() || at > offsets.back()))
                offsets.push_back(at);
        }
        return offsets;
    });
}

// The main text for the searches with "^p"/"^m"; "\f" marks paragraphs that start a new page.
void refreshSnapshot(DocState &d, bool withBreaks)
{
    if (d.snapshotVersion == d.version && (d.snapshotHasBreaks || !withBreaks))
        return;
    d.breakIndexes.clear();
    d.runs.clear();
    d.tableMarks.clear();
    if (!hasTables(d)) {
        // Without tables the text is one run: read at once (or as Document::text() last read it),
        // the breaks put in after their marks.
        const QString text = mainText(d);
        if (!withBreaks) {
            d.snapshot = text;
        } else {
            QString out;
            int from = 0;
            for (int at : manualBreakOffsets(d, text)) {
                out += QStringView(text).mid(from, at - from);
                d.breakIndexes.push_back(int(out.size()));
                out += u'\f';
                from = at;
            }
            out += QStringView(text).mid(from);
            d.snapshot = out;
        }
        d.runs.push_back({0, {}}); // the text's start: no cursor needs to mark it
    } else {
        QString out;
        Reference<container::XEnumerationAccess> ea(d.body, UNO_QUERY_THROW);
        Reference<container::XEnumeration> en = ea->createEnumeration();
        bool runStart = true;
        while (en->hasMoreElements()) {
            const Any element = en->nextElement();
            Reference<text::XTextTable> table(element, UNO_QUERY);
            if (table.is()) {
                d.tableMarks.emplace_back(table, int(out.size()));
                out += kTableMark;
                runStart = true;
                continue;
            }
            Reference<text::XTextRange> para(element, UNO_QUERY);
            if (!para.is())
                continue;
            if (runStart) {
                d.runs.push_back({int(out.size()), d.body->createTextCursorByRange(para->getStart())});
            } else {
                out += u'\r';
                Reference<beans::XPropertySet> ps(para, UNO_QUERY);
                style::BreakType type = style::BreakType_NONE;
                if (withBreaks && ps.is())
                    ps->getPropertyValue("BreakType") >>= type;
                if (type == style::BreakType_PAGE_BEFORE || type == style::BreakType_PAGE_BOTH) {
                    d.breakIndexes.push_back(out.size());
                    out += u'\f';
                }
            }
            out += fromOffice(para->getString());
            runStart = false;
        }
        if (d.runs.empty()) // only tables: matches are impossible, but every index needs a run
            d.runs.push_back({int(out.size()), d.body->createTextCursorByRange(d.body->getEnd())});
        d.snapshot = out;
    }
    d.snapshotVersion = d.version;
    d.snapshotHasBreaks = withBreaks;
}

// Whether the snapshot is one run from the text's start (no tables): its indexes, less the breaks
// put in, are then the text's own offsets.
bool oneRunFromStart(const DocState &d)
{
    return d.runs.size() == 1 && d.runs.front().at == 0;
}

// The run holding a snapshot index: the last that begins at or before it.
const DocState::Run &runAt(const DocState &d, int index)
{
    auto it = std::upper_bound(d.runs.begin(), d.runs.end(), index, [](int i, const DocState::Run &r) { return i < r.at; });
    return it == d.runs.begin() ? d.runs.front() : *(it - 1);
}

// Characters of the text from the start of a run to a snapshot index in it.
int textOffset(const DocState &d, const DocState::Run &run, int index)
{
    int n = index - run.at;
    for (int b : d.breakIndexes)
        if (b >= run.at && b < index)
            --n;
    return n;
}

// A cursor over the text of the snapshot's [start, end); none when that would reach past its run.
Reference<text::XTextCursor> spanCursor(DocState &d, int start, int end)
{
    const DocState::Run &run = runAt(d, start);
    if (runAt(d, end).at != run.at)
        return {};
    const int a = textOffset(d, run, start);
    const int b = textOffset(d, run, end);
    Reference<text::XTextCursor> c;
    if (run.start.is()) {
        c = d.body->createTextCursorByRange(run.start->getStart());
    } else {
        c = d.body->createTextCursor();
        c->gotoStart(false);
    }
    moveBy(a, [&](sal_Int16 n) { c->goRight(n, false); });
    moveBy(b - a, [&](sal_Int16 n) { c->goRight(n, true); });
    return c;
}

// The snapshot index of the selection's start or end; in a table, that table's mark.
int snapshotIndex(DocState &d, bool atEnd)
{
    Reference<text::XTextViewCursor> vc = viewCursor(d);
    Reference<text::XTextTable> table;
    if (!d.tableMarks.empty())
        viewProperties(d)->getPropertyValue("TextTable") >>= table;
    if (table.is()) {
        for (const auto &[t, at] : d.tableMarks)
            if (t == table)
                return at;
        return 0;
    }
    const Reference<text::XTextRange> point = atEnd ? vc->getEnd() : vc->getStart();
    const DocState::Run *run = &d.runs.front();
    if (d.runs.size() > 1) {
        Reference<text::XTextRangeCompare> compare(d.body, UNO_QUERY_THROW);
        for (auto r = d.runs.rbegin(); r != d.runs.rend(); ++r) {
            if (compare->compareRegionStarts(r->start->getStart(), point) >= 0) {
                run = &*r;
                break;
            }
        }
    }
    int index = 0;
    if (oneRunFromStart(d)) {
        index = offsetOfPoint(d, point);
    } else {
        Reference<text::XTextCursor> c = d.body->createTextCursorByRange(run->start->getStart());
        c->gotoRange(point, true);
        index = run->at + c->getString().getLength();
    }
    for (int b : d.breakIndexes) {
        if (b < run->at)
            continue;
        if (b >= index)
            break;
        ++index;
    }
    return index;
}

// The office's search for the find text: a regular expression when it uses codes.
void describe(const Reference<util::XSearchDescriptor> &desc, const FindOptions &o)
{
    const bool regex = wordfind::usesCodes(o.text);
    desc->setSearchString(regex ? ou(wordfind::toPattern(o.text)) : ou(o.text));
    desc->setPropertyValue("SearchRegularExpression", Any(regex));
    desc->setPropertyValue("SearchCaseSensitive", Any(o.matchCase));
    desc->setPropertyValue("SearchWords", Any(o.matchWholeWord));
    desc->setPropertyValue("SearchBackwards", Any(!o.forward));
}

// The office's own search, which also looks into tables.
bool findNative(DocState &d, const FindOptions &o)
{
    Reference<util::XSearchable> searchable(d.model, UNO_QUERY_THROW);
    const QString key = QStringLiteral("%1|%2%3%4").arg(o.text).arg(o.matchCase).arg(o.matchWholeWord).arg(o.forward);
    if (!d.searchDescriptor.is() || d.searchKey != key) {
        d.searchDescriptor.clear();
        Reference<util::XSearchDescriptor> desc = searchable->createSearchDescriptor();
        describe(desc, o);
        d.searchDescriptor = desc;
        d.searchKey = key;
    }
    const Reference<util::XSearchDescriptor> &desc = d.searchDescriptor;
    Reference<text::XTextViewCursor> vc = viewCursor(d);
    Reference<text::XTextCursor> from = vc->getText()->createTextCursorByRange(o.forward ? vc->getEnd() : vc->getStart());
    Reference<text::XTextRange> found(searchable->findNext(from, desc), UNO_QUERY);
    if (!found.is() && o.wrap == Wrap::Continue)
        found.set(searchable->findFirst(desc), UNO_QUERY);
    if (!found.is())
        return false;
    selectRange(d, found);
    return true;
}

bool findInSnapshot(DocState &d, const FindOptions &o)
{
    refreshSnapshot(d, wordfind::usesPageBreak(o.text));
    const QRegularExpression re = wordfind::compile(o.text, o.matchCase, o.matchWholeWord);
    wordfind::Match m = wordfind::search(d.snapshot, re, snapshotIndex(d, o.forward), o.forward);
    if (!m.found() && o.wrap == Wrap::Continue)
        m = wordfind::search(d.snapshot, re, o.forward ? 0 : int(d.snapshot.size()), o.forward);
    if (!m.found())
        return false;
    if (oneRunFromStart(d)) {
        const DocState::Run &run = d.runs.front();
        placeSelection(d, textOffset(d, run, m.start), textOffset(d, run, m.start + m.length));
        return true;
    }
    const Reference<text::XTextCursor> match = spanCursor(d, m.start, m.start + m.length);
    if (!match.is())
        return false;
    selectRange(d, match);
    return true;
}

} // namespace

namespace wordproc_detail {

std::vector<int> takeBreaks(QString &text)
{
    std::vector<int> breaks;
    for (int i = 0; i < text.size();) {
        if (text[i] == u'\f') {
            breaks.push_back(i);
            text.remove(i, 1);
        } else {
            ++i;
        }
    }
    return breaks;
}

// Replaces the text under the cursor by an expanded replacement, its "\f"s becoming page breaks;
// the cursor then covers the new text.
void replaceSpan(DocState &d, const Reference<text::XTextCursor> &span, bool spanHadBreak, const QString &replacement)
{
    QString plain = replacement;
    const std::vector<int> breaks = takeBreaks(plain);
    const Reference<text::XText> text = span->getText();
    span->setString(OUString());
    if (!plain.isEmpty())
        text->insertString(span.get(), toOffice(plain), true);
    auto setBreak = [&](int chars, bool on) {
        Reference<text::XTextCursor> c = text->createTextCursorByRange(span->getStart());
        moveBy(chars, [&](sal_Int16 n) { c->goRight(n, false); });
        Reference<beans::XPropertySet>(c, UNO_QUERY_THROW)
            ->setPropertyValue("BreakType", Any(on ? style::BreakType_PAGE_BEFORE : style::BreakType_NONE));
    };
    for (int b : breaks)
        setBreak(b, true);
    if (spanHadBreak && breaks.empty())
        setBreak(int(plain.size()), false);
    d.changed();
}

} // namespace wordproc_detail

bool Selection::find(const FindOptions &options)
{
    if (options.replace == Replace::All)
        return replaceAll(options) > 0;
    return onDoc(d, [&] {
        const bool found = wordfind::needsSnapshot(options.text) ? findInSnapshot(*d, options) : findNative(*d, options);
        if (found)
            d->wholeStory = false;
        if (found && options.replace == Replace::One) {
            const QString r = wordfind::expandReplacement(options.replacement);
            if (r.contains(u'\f') || wordfind::needsSnapshot(options.text)) {
                const Reference<text::XTextCursor> span = selectionCursor(*d);
                replaceSpan(*d, span, wordfind::usesPageBreak(options.text), r);
                selectRange(*d, span);
            } else {
                replaceSelection(*d, toOffice(r), true);
                d->changed();
            }
        }
        return found;
    });
}

int Selection::replaceAll(FindOptions o)
{
    if (o.text.isEmpty())
        return 0;
    return onDoc(d, [&] {
        const QString replacement = wordfind::expandReplacement(o.replacement);
        const bool snapshot = wordfind::needsSnapshot(o.text) || replacement.contains(u'\f');
        if (!snapshot && o.wrap == Wrap::Continue) {
            Reference<util::XReplaceable> rep(d->model, UNO_QUERY_THROW);
            Reference<util::XReplaceDescriptor> desc = rep->createReplaceDescriptor();
            describe(desc.get(), o);
            desc->setPropertyValue("SearchBackwards", Any(false));
            desc->setReplaceString(wordfind::usesCodes(o.text) ? ou(wordfind::officeReplacement(replacement)) : ou(replacement));
            d->changed();
            return int(rep->replaceAll(desc.get()));
        }
        if (!snapshot) {
            // From the selection to the end (or the start), tables included, match by match.
            Reference<util::XSearchable> searchable(d->model, UNO_QUERY_THROW);
            Reference<util::XSearchDescriptor> desc = searchable->createSearchDescriptor();
            describe(desc, o);
            Reference<text::XTextViewCursor> vc = viewCursor(*d);
            Reference<text::XTextRange> from = o.forward ? vc->getStart() : vc->getEnd();
            const OUString text = toOffice(replacement);
            int replaced = 0;
            for (;;) {
                Reference<text::XTextRange> found(searchable->findNext(from, desc), UNO_QUERY);
                if (!found.is())
                    return replaced;
                Reference<text::XTextCursor> c = found->getText()->createTextCursorByRange(found);
                c->setString(OUString());
                if (!text.isEmpty())
                    c->getText()->insertString(c.get(), text, true);
                from = o.forward ? c->getEnd() : c->getStart();
                ++replaced;
                d->changed();
            }
        }
        // "^p"/"^m": matches in the snapshot, replaced from the last so earlier offsets stay valid.
        refreshSnapshot(*d, wordfind::usesPageBreak(o.text) || replacement.contains(u'\f'));
        const QRegularExpression re = wordfind::compile(o.text, o.matchCase, o.matchWholeWord);
        int from = 0;
        int until = int(d->snapshot.size());
        if (o.wrap == Wrap::Stop) {
            if (o.forward)
                from = snapshotIndex(*d, false);
            else
                until = snapshotIndex(*d, true);
        }
        struct Span { int a, b; bool hadBreak; };
        std::vector<Span> spans;
        auto it = re.globalMatch(d->snapshot, from);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (m.capturedEnd() > until)
                break;
            if (m.capturedLength() == 0)
                continue;
            spans.push_back({int(m.capturedStart()), int(m.capturedEnd()), m.captured().contains(u'\f')});
        }
        // A text of one run without page breaks changes here only as the replacing says: its
        // snapshot is kept up to date instead of read again (it is all the passes over a
        // document read between their replacements).
        const bool keep = oneRunFromStart(*d) && d->breakIndexes.empty()
                          && std::none_of(replacement.cbegin(), replacement.cend(), [](QChar c) { return c.unicode() < 0x20 && c != u'\r' && c != u'\t'; });
        QString kept = keep ? d->snapshot : QString();
        int replaced = 0;
        for (auto s = spans.rbegin(); s != spans.rend(); ++s) {
            if (const Reference<text::XTextCursor> span = spanCursor(*d, s->a, s->b); span.is()) {
                replaceSpan(*d, span, s->hadBreak, replacement);
                if (keep)
                    kept.replace(s->a, s->b - s->a, replacement);
                ++replaced;
            }
        }
        if (keep && replaced > 0) {
            d->snapshot = kept;
            d->snapshotVersion = d->version;
            d->text = kept;
            d->textVersion = d->version;
            d->tablesVersion = d->version; // and it has no tables still
        }
        return replaced;
    });
}
