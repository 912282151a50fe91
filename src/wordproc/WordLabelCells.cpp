// Document: label sheets, whose labels are the cells of one table filled one at a time.

#include "WordAppDetail.h"

#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XTextTable.hpp>

using namespace wordproc_detail;

void Document::setCellText(int table, int row, int column, const QString &text)
{
    onEdit(d, [&] {
        Reference<text::XTextTable> t = tableAt(*d, table);
        Reference<table::XTableRows> rows = t->getRows();
        // Rows missing below the table are added as copies of its last row.
        if (const int missing = row - int(rows->getCount()); missing > 0)
            rows->insertByIndex(rows->getCount(), sal_Int16(missing));
        cell(*d, table, row, column)->setString(toOffice(text));
        d->changed();
    });
}

int Document::cellLineCount(int table, int row, int column) const
{
    return onDoc(d, [&] {
        Reference<text::XText> c = cell(*d, table, row, column);
        Reference<text::XTextViewCursor> vc = viewCursor(*d);
        vc->gotoRange(c->getEnd(), false);
        const sal_Int32 endY = vc->getPosition().Y;
        vc->gotoRange(c->getStart(), false);
        sal_Int32 y = vc->getPosition().Y;
        int lines = 1;
        // Down line by line while the cursor stays in the cell, up to its last line.
        while (y < endY && d->viewMoves->goDown(1, false)) {
            const sal_Int32 next = vc->getPosition().Y;
            if (next <= y || next > endY)
                break;
            y = next;
            ++lines;
        }
        vc->gotoRange(c->getStart(), false);
        return lines;
    });
}
