// Document: opening state, saving, closing, text, paragraphs and tables.

#include "WordAppDetail.h"

using namespace wordproc_detail;

namespace wordproc_detail {

// Caches the view cursor and, in the same pass, its line, view-move and page interfaces, so later
// callers read the fields without querying again. UNO_QUERY_THROW throws when the controller lacks
// any one of them.
Reference<text::XTextViewCursor> viewCursor(DocState &d)
{
    if (!d.vc.is()) {
        Reference<text::XTextViewCursorSupplier> sup(d.model->getCurrentController(), UNO_QUERY_THROW);
        d.vc = sup->getViewCursor();
        d.lineCursor.set(d.vc, UNO_QUERY_THROW);
        d.viewMoves.set(d.vc, UNO_QUERY_THROW);
        d.pageCursor.set(d.vc, UNO_QUERY_THROW);
    }
    return d.vc;
}

// Each query of the office's object is a round trip of its own: the faces are asked for once.
const Reference<beans::XPropertySet> &viewProperties(DocState &d)
{
    if (!d.viewProperties.is())
        d.viewProperties.set(viewCursor(d), UNO_QUERY_THROW);
    return d.viewProperties;
}

const Reference<beans::XPropertyState> &viewStates(DocState &d)
{
    if (!d.viewStates.is())
        d.viewStates.set(viewCursor(d), UNO_QUERY_THROW);
    return d.viewStates;
}

Reference<container::XIndexAccess> tables(DocState &d)
{
    // The office's collection follows the document: it is asked for once.
    if (!d.tables.is()) {
        Reference<text::XTextTablesSupplier> sup(d.model, UNO_QUERY_THROW);
        d.tables.set(sup->getTextTables(), UNO_QUERY_THROW);
    }
    return d.tables;
}

const Reference<document::XDocumentProperties> &documentProperties(DocState &d)
{
    if (!d.properties.is())
        d.properties = Reference<document::XDocumentPropertiesSupplier>(d.model, UNO_QUERY_THROW)->getDocumentProperties();
    return d.properties;
}

// index is 1-based: index 1 reads getByIndex(0). When there are no tables, every index throws
// NoSuchMember.
Reference<text::XTextTable> tableAt(DocState &d, int index)
{
    Reference<container::XIndexAccess> all = tables(d);
    if (index < 1 || index > all->getCount())
        throw WordError(WordError::NoSuchMember, QStringLiteral("The requested member of the collection does not exist."));
    return Reference<text::XTextTable>(all->getByIndex(index - 1), UNO_QUERY_THROW);
}

Reference<text::XText> cell(DocState &d, int t, int row, int column)
{
    // UNO_QUERY rather than the throwing form, so a cell name the table does not have leaves c
    // empty and turns into NoSuchMember below.
    Reference<text::XText> c(tableAt(d, t)->getCellByName(ou(cellName(row, column))), UNO_QUERY);
    if (!c.is())
        throw WordError(WordError::NoSuchMember, QStringLiteral("The requested member of the collection does not exist."));
    return c;
}

// Character offset of a point of the main text.
int offsetOf(DocState &d, const Reference<text::XTextRange> &point)
{
    return offsetOfPoint(d, point->getStart());
}

int offsetOfPoint(DocState &d, const Reference<text::XTextRange> &point)
{
    // One measuring cursor is created and then reused. It is reset to the start before each use,
    // so nothing from the previous measurement carries over.
    if (!d.measureCursor.is())
        d.measureCursor = d.body->createTextCursor();
    d.measureCursor->gotoStart(false);
    // Selects from the start of the body to point. The length of the selected string is therefore
    // the offset, for example 5 when point sits after "Hello".
    d.measureCursor->gotoRange(point, true);
    return d.measureCursor->getString().getLength();
}

int settledLastPage(DocState &d)
{
    // The view's page count lays the whole document out first, in one call.
    if (!d.viewSettings.is())
        d.viewSettings.set(d.model->getCurrentController(), UNO_QUERY_THROW);
    sal_Int32 pages = 1;
    // If PageCount cannot be read, pages stays 1. The max keeps the result at 1 or more even when
    // the value is 0.
    d.viewSettings->getPropertyValue("PageCount") >>= pages;
    // Marks the layout as current for this version, so settleLayout does nothing until the version
    // changes.
    d.layoutVersion = d.version;
    return std::max(1, int(pages));
}

void settleLayout(DocState &d)
{
    if (d.layoutVersion != d.version)
        settledLastPage(d);
}

QString mainText(DocState &d)
{
    // The body string is fetched again only after the document's version has changed.
    if (d.textVersion != d.version) {
        d.text = fromOffice(d.body->getString());
        d.textVersion = d.version;
    }
    return d.text;
}

bool hasTables(DocState &d)
{
    if (d.tablesVersion != d.version) {
        d.hasTables = tables(d)->getCount() > 0;
        d.tablesVersion = d.version;
    }
    return d.hasTables;
}

Reference<text::XTextCursor> cursorAt(DocState &d, int start, int end)
{
    // A new cursor on each call, unlike offsetOfPoint, because the caller keeps the returned
    // range.
    Reference<text::XTextCursor> c = d.body->createTextCursor();
    c->gotoStart(false);
    moveBy(start, [&](sal_Int16 n) { c->goRight(n, false); });
    // Moves with selection on, so the cursor spans the end - start characters after start.
    moveBy(end - start, [&](sal_Int16 n) { c->goRight(n, true); });
    return c;
}

} // namespace wordproc_detail

// --------------------------------------------------------------------------------------- Document

bool Document::isOpen() const
{
    // A document counts as closed once its core has gone or has moved to another generation, even
    // when open is still set.
    if (!d || !d->open)
        return false;
    auto core = d->core.lock();
    return core && core->generation == d->generation;
}

QString Document::name() const
{
    coreOf(d);
    return d->name;
}

QString Document::fullName() const
{
    coreOf(d);
    return d->path.isEmpty() ? d->name : d->path;
}

void Document::activate()
{
    coreOf(d).active = d;
}

void Document::close(bool saveChanges)
{
    Core &core = coreOf(d);
    guarded(core, [&] {
        // Saves only when asked to and when there are unsaved changes, and throws for a document
        // without a path, before anything is closed.
        if (saveChanges && !saved())
            save();
        Reference<util::XCloseable> c(d->component, UNO_QUERY);
        try {
            // true hands ownership to any listener that vetoes the close.
            if (c.is())
                c->close(true);
            else
                d->component->dispose();
        } catch (const util::CloseVetoException &) {
            // A veto does not stop the close: the component is disposed anyway, so core.remove
            // always runs after a close that did not throw.
            d->component->dispose();
        }
        core.remove(d);
    });
}

void Document::save()
{
    coreOf(d);
    // A document that has never been saved has no path, so there is nothing to store to.
    if (d->path.isEmpty())
        throw WordError(WordError::CommandFailed, QStringLiteral("%1 has not been saved yet: save it under a name first.").arg(d->name));
    onDoc(d, [&] {
        // Writer's store() keeps the format the file was read in; a new .doc name gets Word 97.
        Reference<frame::XStorable> st(d->model, UNO_QUERY_THROW);
        // Without a location, the model has not been stored yet, so saving goes through saveAs
        // with the recorded path.
        if (st->hasLocation())
            st->store();
        else
            saveAs(d->path);
    });
}

void Document::saveAs(const QString &path)
{
    // Word adds its document ending to a name without a known one ("QLM - Dr. Smith - Report").
    QString target = path;
    // A suffix that filterFor has no filter for gets ".doc" appended, so "Report" becomes
    // "Report.doc" and "notes.v2" becomes "notes.v2.doc".
    if (filterFor(QFileInfo(target).suffix()).isEmpty())
        target += QStringLiteral(".doc");
    const QFileInfo info(target);
    onDoc(d, [&] {
        Reference<frame::XStorable> st(d->model, UNO_QUERY_THROW);
        const OUString filter = ou(filterFor(info.suffix()));
        const auto args = seq({prop("FilterName", Any(filter)), prop("Overwrite", Any(true))});
        if (info.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
            // PDF is an export: storeToURL writes the file but leaves the document's path and name
            // as they were.
            st->storeToURL(fileUrl(target), args);
            return;
        }
        st->storeAsURL(fileUrl(target), args);
        // Only a real save-as moves the document, so save() later writes to this file.
        d->path = info.absoluteFilePath();
        d->name = info.fileName();
    });
}

bool Document::saved() const
{
    return onDoc(d, [&] {
        Reference<util::XModifiable> m(d->model, UNO_QUERY_THROW);
        // Saved means not modified, and setSaved writes the inverse.
        return !m->isModified();
    });
}

void Document::setSaved(bool isSaved)
{
    onDoc(d, [&] {
        Reference<util::XModifiable> m(d->model, UNO_QUERY_THROW);
        m->setModified(!isSaved);
    });
}

QString Document::text() const
{
    return onDoc(d, [&] {
        // The cached main text is used only when the document has no tables. With tables, fullText
        // builds the result.
        return wordproc_detail::hasTables(*d) ? fullText(*d) : mainText(*d);
    });
}

QString Document::range(int start, int end) const
{
    // Only the order of the bounds is checked here, and a range past the end of the text is left
    // to the cursor.
    if (start < 0 || end < start)
        throw WordError(WordError::InvalidArgument, QStringLiteral("The range %1 to %2 is not valid.").arg(start).arg(end));
    return onDoc(d, [&] { return fromOffice(cursorAt(*d, start, end)->getString()); });
}

Reference<text::XTextRange> wordproc_detail::paragraphAt(DocState &d, int index)
{
    Reference<container::XEnumerationAccess> ea(d.body, UNO_QUERY_THROW);
    Reference<container::XEnumeration> en = ea->createEnumeration();
    // Paragraphs are counted from 1 in enumeration order. An index below 1 or past the last
    // element reaches the throw.
    for (int i = 1; en->hasMoreElements(); ++i) {
        Any element = en->nextElement();
        if (i == index)
            return Reference<text::XTextRange>(element, UNO_QUERY);
    }
    throw WordError(WordError::NoSuchMember, QStringLiteral("The requested member of the collection does not exist."));
}

QString Document::paragraph(int index) const
{
    return onDoc(d, [&] {
        Reference<text::XTextRange> p = paragraphAt(*d, index);
        // An element that is not a text range gives an empty reference, which yields an empty
        // string.
        return p.is() ? fromOffice(p->getString()) : QString();
    });
}

int Document::tableCount() const
{
    return onDoc(d, [&] { return int(tables(*d)->getCount()); });
}

int Document::tableRows(int t) const
{
    return onDoc(d, [&] { return int(tableAt(*d, t)->getRows()->getCount()); });
}

int Document::tableColumns(int t) const
{
    return onDoc(d, [&] { return int(tableAt(*d, t)->getColumns()->getCount()); });
}

QString Document::cellText(int t, int row, int column) const
{
    return onDoc(d, [&] { return fromOffice(cell(*d, t, row, column)->getString()); });
}

void Document::clearTableBorders(int t)
{
    onChange(d, [&] {
        Reference<beans::XPropertySet> ps(tableAt(*d, t), UNO_QUERY_THROW);
        table::TableBorder2 b;
        // Every valid flag is set, so each default line and the default distance are applied to
        // the whole table.
        b.IsTopLineValid = b.IsBottomLineValid = b.IsLeftLineValid = b.IsRightLineValid = true;
        b.IsHorizontalLineValid = b.IsVerticalLineValid = b.IsDistanceValid = true;
        ps->setPropertyValue("TableBorder2", Any(b));
        // A default ShadowFormat is written together with the borders.
        ps->setPropertyValue("ShadowFormat", Any(table::ShadowFormat()));
    });
}

Selection Document::selection() const
{
    coreOf(d);
    // The selection shares this document's state rather than holding a copy of the cursor.
    return Selection(d);
}
