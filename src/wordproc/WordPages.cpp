// Where text falls on the printed pages: the page a selection starts on, and the stretches of the
// document that manual page breaks begin.

#include "WordAppDetail.h"

using namespace wordproc_detail;

// The view cursor is collapsed to the selection's start, and the page cursor reads the page it is
// on there; any page number below 1 comes back as 1.
int Selection::startPage() const
{
    return onDoc(d, [&] {
        settleLayout(*d);
        return keepingSelection(*d, [&] {
            Reference<text::XTextViewCursor> vc = viewCursor(*d);
            vc->collapseToStart();
            return std::max(1, int(d->pageCursor->getPage()));
        });
    });
}

// The list starts with one default section that gathers the text before the first manual break.
// Each later paragraph whose break is page-before or page-both opens a new section, holding the
// page that paragraph starts on; any other paragraph joins the current section after a '\r'. For
// example, paragraphs A, B (break, on page 3) and C give a default section with "A", then a page-3
// section with "B\rC".
QList<PageSection> Document::pageSections() const
{
    return onDoc(d, [&] {
        settleLayout(*d);
        return keepingSelection(*d, [&] {
            QList<PageSection> sections{PageSection{}};
            Reference<text::XTextViewCursor> vc = viewCursor(*d);
            Reference<container::XEnumerationAccess> ea(d->body, UNO_QUERY_THROW);
            Reference<container::XEnumeration> en = ea->createEnumeration();
            bool first = true;
            while (en->hasMoreElements()) {
                Reference<text::XTextRange> para(en->nextElement(), UNO_QUERY);
                // Tables begin no section here and their text is left out.
                if (!para.is() || Reference<text::XTextTable>(para, UNO_QUERY).is()) {
                    // A table still clears first, so a paragraph right after a leading table can
                    // open a section.
                    first = false;
                    continue;
                }
                style::BreakType type = style::BreakType_NONE;
                if (Reference<beans::XPropertySet> ps{para, UNO_QUERY}; ps.is())
                    ps->getPropertyValue("BreakType") >>= type;
                // The first element's break opens nothing, since the leading section already
                // stands for it.
                if (!first && (type == style::BreakType_PAGE_BEFORE || type == style::BreakType_PAGE_BOTH)) {
                    vc->gotoRange(para->getStart(), false);
                    sections.append(PageSection{int(d->pageCursor->getPage()), QString()});
                } else if (!first) {
                    sections.last().text += u'\r';
                }
                sections.last().text += fromOffice(para->getString());
                first = false;
            }
            return sections;
        });
    });
}
