// Editing in bulk: many rows typed into a table at once (a page of a printed report is one array
// of texts and a few format calls, where cell-by-cell typing costs several office round trips per
// cell), and the layout held back while a long series of edits is made.

#include "WordAppDetail.h"

#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextTable.hpp>

#include <algorithm>
#include <vector>

using wordproc_detail::onEdit;
using wordproc_detail::viewCursor;

namespace {

// Writer's cell names: columns A to Z, then a to z; rows from 1.
QString writerCellName(int column, int row)
{
    const QChar letter = column < 26 ? QChar(u'A' + column) : QChar(u'a' + (column - 26));
    return letter + QString::number(row + 1);
}

// "B12" -> column 1, row 11.
bool parseCellName(const QString &name, int &column, int &row)
{
    if (name.size() < 2 || !name.at(0).isLetter() || name.at(1).isLetter())
        return false;
    const QChar c = name.at(0);
    column = c.isUpper() ? c.unicode() - u'A' : 26 + (c.unicode() - u'a');
    bool ok = false;
    row = name.mid(1).toInt(&ok) - 1;
    return ok && row >= 0;
}

rtl::OUString cellText(const QString &s)
{
    // Paragraph marks typed inside a cell would split it into paragraphs; keep them as line breaks.
    QString t = s;
    t.replace(u'\r', u'\n');
    return rtl::OUString(reinterpret_cast<const sal_Unicode *>(t.utf16()), t.size());
}

} // namespace

void Selection::typeTable(const QList<TableLine> &lines)
{
    onEdit(d, [&] {
        const Reference<frame::XModel> &model = d->model;
        Reference<text::XTextViewCursor> vc = viewCursor(*d);
        const Reference<beans::XPropertySet> &ps = viewProperties(*d);
        Reference<text::XTextTable> table;
        ps->getPropertyValue("TextTable") >>= table;
        Reference<beans::XPropertySet> cellProps;
        ps->getPropertyValue("Cell") >>= cellProps;
        if (!table.is() || !cellProps.is())
            throw WordError(WordError::CommandFailed, QStringLiteral("The selection is not in a table."));
        rtl::OUString current;
        cellProps->getPropertyValue("CellName") >>= current;
        int column = 0, row = 0;
        if (!parseCellName(QString(reinterpret_cast<const QChar *>(current.getStr()), current.getLength()), column, row))
            throw WordError(WordError::CommandFailed, QStringLiteral("The table's cells are split or merged."));
        if (lines.isEmpty())
            return;

        // The view lays the document out once at the end, not after every row and cell.
        model->lockControllers();
        struct Unlock
        {
            const Reference<frame::XModel> &model;
            ~Unlock()
            {
                try {
                    model->unlockControllers();
                } catch (const uno::Exception &) {
                }
            }
        } unlock{model};
        const int columns = table->getColumns()->getCount();
        const int width = columns - column;
        const int count = int(lines.size());
        // Add the missing rows first, all copies of the table's plain last row.
        Reference<table::XTableRows> rows = table->getRows();
        for (int missing = row + count - rows->getCount(); missing > 0;) {
            const int step = std::min(missing, 30000);
            rows->insertByIndex(rows->getCount(), sal_Int16(step));
            missing -= step;
        }

        Reference<table::XCellRange> cells(table, UNO_QUERY_THROW);
        const QString rangeName = writerCellName(column, row) + u':' + writerCellName(column + width - 1, row + count - 1);
        Reference<table::XCellRange> range = cells->getCellRangeByName(cellText(rangeName));
        Sequence<Sequence<Any>> data(count);
        Sequence<Any> *out = data.getArray();
        for (int i = 0; i < count; ++i) {
            out[i].realloc(width);
            Any *cellsOut = out[i].getArray();
            for (int c = 0; c < width; ++c)
                cellsOut[c] <<= cellText(c < lines[i].size() ? lines[i][c].text : QString());
        }
        Reference<sheet::XCellRangeData>(range, UNO_QUERY_THROW)->setDataArray(data);

        // Bold in runs of neighbouring cells, one call per run.
        for (int i = 0; i < count; ++i) {
            const TableLine &line = lines[i];
            for (int c = 0; c < std::min(width, int(line.size()));) {
                if (!line[c].bold) {
                    ++c;
                    continue;
                }
                int end = c;
                while (end + 1 < std::min(width, int(line.size())) && line[end + 1].bold)
                    ++end;
                const QString name = writerCellName(column + c, row + i) + u':' + writerCellName(column + end, row + i);
                Reference<beans::XPropertySet> props(cells->getCellRangeByName(cellText(name)), UNO_QUERY_THROW);
                props->setPropertyValue("CharWeight", Any(awt::FontWeight::BOLD));
                c = end + 1;
            }
        }

        // The cursor ends after the last cell typed.
        const int lastWidth = std::clamp(int(lines.last().size()), 1, width);
        Reference<text::XText> last(cells->getCellByPosition(column + lastWidth - 1, row + count - 1), UNO_QUERY_THROW);
        vc->gotoRange(last->getEnd(), false);
    });
}

void Document::lockLayout()
{
    onEdit(d, [&] { d->model->lockControllers(); });
}

void Document::unlockLayout()
{
    onEdit(d, [&] {
        if (d->model->hasControllersLocked())
            d->model->unlockControllers();
    });
}
