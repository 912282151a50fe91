// Document: turning tables into plain text.

#include "WordAppDetail.h"

#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XDispatchHelper.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>

using namespace wordproc_detail;

namespace {

// Converts one table with Writer's own command (the view cursor stands in its first cell), so the
// cells' text keeps its formatting. Answers whether the table went away.
bool convertTable(DocState &d, const Reference<frame::XDispatchHelper> &helper,
                  const Reference<frame::XDispatchProvider> &frame, const Reference<text::XTextTable> &table)
{
    const Sequence<OUString> names = table->getCellNames();
    if (!names.hasElements())
        return false;
    Reference<text::XText> first(table->getCellByName(names[0]), UNO_QUERY_THROW);
    Reference<text::XTextViewCursor> vc = viewCursor(d);
    vc->gotoRange(first->getStart(), false);
    const sal_Int32 before = tables(d)->getCount();
    helper->executeDispatch(frame, ".uno:ConvertTableToText", "", 0, seq({prop("Delimiter", Any(OUString("\t")))}));
    return tables(d)->getCount() < before;
}

} // namespace

void Document::convertTablesToText()
{
    onEdit(d, [&] {
        Reference<frame::XDispatchProvider> frame(d->model->getCurrentController()->getFrame(), UNO_QUERY_THROW);
        Reference<frame::XDispatchHelper> helper = frame::DispatchHelper::create(coreOf(d).remote);
        // Each round converts the first table, in document order, that the office lets go; a table
        // holding another may have to wait for the inner one.
        bool converted = true;
        while (converted) {
            Reference<container::XIndexAccess> all = tables(*d);
            converted = false;
            for (sal_Int32 i = 0; i < all->getCount() && !converted; ++i)
                converted = convertTable(*d, helper, frame, Reference<text::XTextTable>(all->getByIndex(i), UNO_QUERY_THROW));
        }
        // Tables in headers, footers and frames are not the document's text and may stay.
        const Reference<uno::XInterface> mainText(d->body, UNO_QUERY);
        Reference<container::XIndexAccess> left = tables(*d);
        for (sal_Int32 i = 0; i < left->getCount(); ++i) {
            Reference<text::XTextTable> table(left->getByIndex(i), UNO_QUERY_THROW);
            if (Reference<uno::XInterface>(table->getAnchor()->getText(), UNO_QUERY) == mainText)
                throw WordError(WordError::CommandFailed, QStringLiteral("The tables could not be converted to text."));
        }
        viewCursor(*d)->gotoStart(false);
    });
}
