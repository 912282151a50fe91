#pragma once

#include <QList>
#include <QString>
#include <QTableWidget>

class QMimeData;

// The grids of the distribution windows: built from a format string ("|<File Name|>Length"),
// widths in twips (0 hides a column, a negative width keeps the standard one), texts set cell by
// cell.
namespace WorkGrids {

// Screen pixels of a width given in twips (15 to a pixel).
inline int pixels(int twips) { return twips / 15; }

void setup(QTableWidget *grid, const QString &name, const QString &format, const QList<int> &twips);
QTableWidget *makeGrid(QWidget *parent, const QString &name, const QString &format, const QList<int> &twips);
void setCell(QTableWidget *grid, int row, int column, const QString &text);
QString cellText(const QTableWidget *grid, int row, int column);

template <typename Row>
void setRow(QTableWidget *grid, int row, const Row &cells)
{
    for (int c = 0; c < static_cast<int>(cells.size()) && c < grid->columnCount(); ++c)
        setCell(grid, row, c, cells[c]);
}

// Tall enough for every row, so the stacked plans scroll as one.
void fitHeight(QTableWidget *grid);

} // namespace WorkGrids

// A work load view or a work plan that files are dragged from and dropped on. A file travels
// as its row text (plain text, the seven work load columns joined by tabs) together with where
// it comes from; the only effect offered and accepted is a move. The drop makes the whole move
// (through `fileDropped`), so the source has nothing left to do when the drag ends.
class WorkGrid : public QTableWidget
{
    Q_OBJECT

public:
    // `place`: -1 for the unassigned work load, otherwise the plan's position in the list.
    WorkGrid(int place, QWidget *parent = nullptr);

    static inline const QString kMimeType = QStringLiteral("application/x-quillmate-work-file");

    int place() const { return m_place; }
    // The grid row that holds the first file: 0 in the work load, 1 in a plan (below the
    // Daily Summary).
    int firstFileRow() const { return m_place < 0 ? 0 : 1; }
    // The file index of a grid row, or -1 for the Daily Summary and empty rows.
    int fileAt(int row) const;
    // The drag data of a grid row; null when the row holds no file.
    QMimeData *fileMimeData(int row) const;

    // "Move to...": moves the selected file from the keyboard (Ctrl+M) or the context menu.
    QAction *moveToAction() const { return m_moveTo; }
    // Enables "Move to..." while the current row holds a file; called after the rows change.
    void updateMoveTo();

signals:
    // A file of place `from` (file index `file`, row text `text`) was dropped here.
    void fileDropped(int from, int file, int to, const QString &text);
    void dragStarted(int from);
    void dragEnded(int from);
    void moveToRequested(int from, int file);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool accepts(const QMimeData *data) const;

    int m_place;
    QAction *m_moveTo;
};
