/*
 * Builds and drives the table grids of the distribution windows. WorkGrids::setup reads a
 * '|'-separated format in which a '>' or '<' prefix sets a column's alignment; it stores that
 * alignment as a widget property for setCell to apply to each new item, and converts twip widths
 * to pixels. WorkGrid adds file moves. A drag or Ctrl+M starts from a row that fileAt maps to a
 * file index, and the drag carries the row text plus a "place file" pair. A drop only emits
 * fileDropped, which leaves the actual move to whoever receives the signal.
 */
#include "WorkGrid.h"

#include <QAction>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>

namespace WorkGrids {

void setup(QTableWidget *grid, const QString &name, const QString &format, const QList<int> &twips)
{
    grid->setObjectName(name);
    // Example: "|<File Name|>Length" gives three columns: an empty heading, "File Name" aligned
    // left and "Length" aligned right.
    const QStringList columns = format.split(QLatin1Char('|'));
    grid->setColumnCount(static_cast<int>(columns.size()));
    QStringList headings;
    for (int c = 0; c < columns.size(); ++c) {
        QString heading = columns[c];
        Qt::Alignment align = Qt::AlignLeft;
        if (heading.startsWith(QLatin1Char('>')) || heading.startsWith(QLatin1Char('<'))) {
            align = heading.startsWith(QLatin1Char('>')) ? Qt::AlignRight : Qt::AlignLeft;
            heading.remove(0, 1);
        }
        headings << heading;
        // Stored per column as "align0", "align1" and so on for setCell to read; vertical centring
        // is always added.
        grid->setProperty(QByteArray("align") + QByteArray::number(c), static_cast<int>(align | Qt::AlignVCenter));
    }
    grid->setHorizontalHeaderLabels(headings);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Widths past the column count are ignored, and columns without a width keep the default. For
    // example, 1500 twips gives 100 pixels, 0 hides the column, and a negative width only unhides
    // it.
    for (int c = 0; c < twips.size() && c < grid->columnCount(); ++c) {
        grid->setColumnHidden(c, twips[c] == 0);
        if (twips[c] > 0)
            grid->setColumnWidth(c, pixels(twips[c]));
    }
}

QTableWidget *makeGrid(QWidget *parent, const QString &name, const QString &format, const QList<int> &twips)
{
    auto *grid = new QTableWidget(parent);
    setup(grid, name, format, twips);
    return grid;
}

void setCell(QTableWidget *grid, int row, int column, const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // A column with no stored property reads as 0, which means no alignment flags.
    item->setTextAlignment(Qt::Alignment(grid->property(QByteArray("align") + QByteArray::number(column)).toInt()));
    grid->setItem(row, column, item);
}

QString cellText(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    // A cell that was never set reads as an empty string, which fileAt treats as an empty row.
    return item ? item->text() : QString();
}

void fitHeight(QTableWidget *grid)
{
    // The height covers the header, both frame edges, a 4-pixel margin and every row, so the grid
    // itself never needs to scroll.
    int height = grid->horizontalHeader()->height() + 2 * grid->frameWidth() + 4;
    for (int r = 0; r < grid->rowCount(); ++r)
        height += grid->rowHeight(r);
    grid->setFixedHeight(height);
}

} // namespace WorkGrids

namespace {

constexpr int kFileNameColumn = 1;
constexpr int kFileColumns = 7;

} // namespace

WorkGrid::WorkGrid(int place, QWidget *parent)
    : QTableWidget(parent), m_place(place)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    // Item views receive drops on their viewport, so the viewport must accept them too.
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);

    m_moveTo = new QAction(QStringLiteral("Move to..."), this);
    m_moveTo->setObjectName(QStringLiteral("actMoveTo"));
    m_moveTo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    // The shortcut fires only while this grid has focus, so each grid's Ctrl+M acts on its own
    // current row.
    m_moveTo->setShortcutContext(Qt::WidgetShortcut);
    addAction(m_moveTo);
    // The context menu lists the actions added to the widget.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(this, &QTableWidget::currentCellChanged, this, [this] { updateMoveTo(); });
    connect(m_moveTo, &QAction::triggered, this, [this] {
        const int file = fileAt(currentRow());
        if (file >= 0)
            emit moveToRequested(m_place, file);
    });
}

void WorkGrid::updateMoveTo()
{
    // Only a file can be moved: not the Daily Summary, not the empty row of an empty grid.
    m_moveTo->setEnabled(fileAt(currentRow()) >= 0);
}

int WorkGrid::fileAt(int row) const
{
    // Example: in a plan, row 0 is the Daily Summary, so row 3 is file 2; in the work load, row 3
    // is file 3.
    if (row < firstFileRow() || row >= rowCount())
        return -1;
    if (WorkGrids::cellText(this, row, kFileNameColumn).isEmpty())
        return -1;
    return row - firstFileRow();
}

QMimeData *WorkGrid::fileMimeData(int row) const
{
    const int file = fileAt(row);
    if (file < 0)
        return nullptr;
    QStringList parts;
    for (int c = 0; c < kFileColumns; ++c)
        parts << WorkGrids::cellText(this, row, c);
    auto *data = new QMimeData;
    data->setText(parts.join(QLatin1Char('\t')));
    // The custom format carries the source as "place file", for example "-1 4" for the fifth work
    // load file; dropEvent parses it back.
    data->setData(kMimeType, QByteArray::number(m_place) + ' ' + QByteArray::number(file));
    return data;
}

void WorkGrid::startDrag(Qt::DropActions)
{
    // The Daily Summary and the empty row of an empty grid are no files: they stay.
    QMimeData *data = fileMimeData(currentRow());
    if (!data)
        return;
    auto *drag = new QDrag(this);
    // QDrag takes ownership of the mime data.
    drag->setMimeData(data);
    emit dragStarted(m_place);
    // exec blocks until the drag finishes. dragStarted and dragEnded bracket it, and the drag
    // itself removes nothing.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    emit dragEnded(m_place);
}

bool WorkGrid::accepts(const QMimeData *data) const
{
    // A disabled grid refuses every drop, and only data in the custom format is taken; plain text
    // alone does not qualify.
    return isEnabled() && data && data->hasFormat(kMimeType);
}

void WorkGrid::dragEnterEvent(QDragEnterEvent *event)
{
    // Enter is handled like a move, so the first hover already shows the move cursor.
    dragMoveEvent(event);
}

void WorkGrid::dragMoveEvent(QDragMoveEvent *event)
{
    if (!accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void WorkGrid::dropEvent(QDropEvent *event)
{
    if (!accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    const QList<QByteArray> from = event->mimeData()->data(kMimeType).split(' ');
    bool okPlace = false;
    bool okFile = false;
    const int place = from.value(0).toInt(&okPlace);
    const int file = from.value(1).toInt(&okFile);
    // Source data that does not parse as two integers is refused rather than emitted.
    if (!okPlace || !okFile) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Always at the end of this grid, never at the row under the pointer.
    emit fileDropped(place, file, m_place, event->mimeData()->text());
}
