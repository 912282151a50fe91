/*
 * Widens table columns to fit their headings and contents. fit sizes them once. keepFitted
 * attaches a Fitter: a child QObject of the grid, found again by its object name, that remembers
 * each column's least width and refits after model changes. Refits are coalesced through a
 * zero-time timer, so a burst of model signals gives one pass. Stretched, resize-to-contents and
 * filling last columns are left to the header.
 */
#include "GridColumns.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <QTimer>

#include <algorithm>

namespace {

// The width a column needs: its least width, its heading and its widest cell (up to a limit).
int neededWidth(QTableView &grid, int column, int least)
{
    QHeaderView *header = grid.horizontalHeader();
    int width = least;
    if (!header->isHidden())
        width = std::max(width, header->sectionSizeHint(column));
    // sizeHintForColumn is protected in QTableView but public in QAbstractItemView, so it is
    // called through the base; the virtual call still reaches the table's own version.
    const int cells = static_cast<QAbstractItemView &>(grid).sizeHintForColumn(column);
    // The cell width is capped at kWidestCell, or at the least width when that is larger. Example:
    // least 80, heading 120, widest cell 900 gives 600; with least 700 it gives 700; with widest
    // cell 50 it gives 120.
    return std::max(width, std::min(cells, std::max(least, GridColumns::kWidestCell)));
}

// Columns the heading sizes itself: stretched ones (the last one too, when it fills the rest) and
// those sized to their contents already.
bool fitsByItself(const QHeaderView *header, int column)
{
    const auto mode = header->sectionResizeMode(column);
    if (mode == QHeaderView::Stretch || mode == QHeaderView::ResizeToContents)
        return true;
    if (!header->stretchLastSection())
        return false;
    // Walks visual positions from the end to find the last visible section; only that one is
    // stretched by stretchLastSection.
    for (int v = header->count() - 1; v >= 0; --v)
        if (const int logical = header->logicalIndex(v); !header->isSectionHidden(logical))
            return logical == column;
    return false;
}

const QString kFitterName = QStringLiteral("gridColumnFitter");

// Watches one grid: remembers the least width of each column (the last one given by anyone
// but itself) and fits the columns once after each burst of changes.
class Fitter : public QObject
{
public:
    explicit Fitter(QTableView &grid)
        : QObject(&grid), m_grid(&grid)
    {
        setObjectName(kFitterName);
        QHeaderView *header = grid.horizontalHeader();
        // The widths at attach time are the first least widths.
        for (int c = 0; c < header->count(); ++c)
            m_least.insert(c, header->sectionSize(c));
        connect(header, &QHeaderView::sectionResized, this, [this, header](int column, int, int size) {
            // The fitter's own resizes are ignored, as are hidings (size 0) and columns the header
            // sizes itself.
            if (!m_fitting && size > 0 && !fitsByItself(header, column))
                m_least.insert(column, size);
        });
        // Without a model, nothing triggers a refit; only explicit fit calls size the columns.
        if (QAbstractItemModel *model = grid.model()) {
            connect(model, &QAbstractItemModel::modelReset, this, &Fitter::schedule);
            connect(model, &QAbstractItemModel::layoutChanged, this, &Fitter::schedule);
            connect(model, &QAbstractItemModel::rowsInserted, this, &Fitter::schedule);
            connect(model, &QAbstractItemModel::columnsInserted, this, &Fitter::schedule);
            connect(model, &QAbstractItemModel::dataChanged, this, &Fitter::schedule);
            connect(model, &QAbstractItemModel::headerDataChanged, this, &Fitter::schedule);
        }
    }

    void fit()
    {
        // Cleared first, so a change arriving after this pass schedules a new one.
        m_pending = false;
        if (!m_grid)
            return;
        QHeaderView *header = m_grid->horizontalHeader();
        m_fitting = true;
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c) || fitsByItself(header, c))
                continue;
            // A column with no recorded width, such as one inserted later, starts from the
            // header's default section size.
            const int least = m_least.value(c, header->defaultSectionSize());
            const int width = neededWidth(*m_grid, c, least);
            if (header->sectionSize(c) != width)
                header->resizeSection(c, width);
        }
        m_fitting = false;
    }

private:
    void schedule()
    {
        if (m_pending)
            return;
        m_pending = true;
        // The context object drops the call if the fitter is destroyed before the timer fires.
        QTimer::singleShot(0, this, [this] { fit(); });
    }

    QPointer<QTableView> m_grid;
    QHash<int, int> m_least;
    bool m_fitting = false;
    bool m_pending = false;
};

} // namespace

namespace GridColumns {

void fit(QTableView &grid)
{
    if (QObject *fitter = grid.findChild<QObject *>(kFitterName, Qt::FindDirectChildrenOnly)) {
        // Going through the fitter keeps its recorded least widths instead of taking the current
        // sizes.
        static_cast<Fitter *>(fitter)->fit();
        return;
    }
    QHeaderView *header = grid.horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c) && !fitsByItself(header, c))
            header->resizeSection(c, neededWidth(grid, c, header->sectionSize(c)));
}

void keepFitted(QTableView &grid)
{
    if (grid.findChild<QObject *>(kFitterName, Qt::FindDirectChildrenOnly))
        return;
    (new Fitter(grid))->fit();
}

} // namespace GridColumns
