/*
 * Builds the project window's file table as a read-only grid with one selectable row at a time and
 * fixed pixel column widths, and gives it list-like helpers. appendFile adds a ticked name cell
 * and fills every other column through setText. setText creates a non-editable item where a cell
 * has none, so after appendFile every cell of the row has an item. text returns an empty string
 * for a cell without an item. showIdentity writes the recognised values into the identity columns
 * of a row that already exists.
 */
#include "ProjectFileTable.h"

#include "Recognition.h"

#include <QHeaderView>

namespace {

// Twips to pixels at the usual 96 dots per inch.
constexpr int twips(int value) { return value / 15; }

} // namespace

ProjectFileTable::ProjectFileTable(QWidget *parent)
    : QTableWidget(0, ColumnCount, parent)
{
    setHorizontalHeaderLabels({QStringLiteral("File"), QStringLiteral("Doctor"), QStringLiteral("Practice"),
                               QStringLiteral("Typist"), QStringLiteral("Type"), QStringLiteral("Formated"),
                               QStringLiteral("Cover Letters"), QStringLiteral("Labels"), QStringLiteral("Printed")});
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    // Widths are in twips, one per column in Column order, so the array must keep ColumnCount
    // entries; integer division truncates, e.g. 2700 becomes 180 px and 800 becomes 53 px.
    const int widths[] = {2700, 900, 2550, 900, 800, 1000, 1400, 1000, 1000};
    for (int c = 0; c < ColumnCount; ++c)
        setColumnWidth(c, twips(widths[c]));
    horizontalHeader()->setStretchLastSection(false);
}

void ProjectFileTable::setCurrentRow(int row) { setCurrentCell(row, FileName); }

void ProjectFileTable::appendFile(const QString &name)
{
    const int row = rowCount();
    setRowCount(row + 1);
    auto *file = new QTableWidgetItem(name);
    // Only the name cell is user-checkable; its check state is the file's tick, and it starts
    // ticked.
    file->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    file->setCheckState(Qt::Checked);
    QTableWidget::setItem(row, FileName, file);
    for (int c = FileName + 1; c < ColumnCount; ++c)
        setText(row, c, QString());
}

QString ProjectFileTable::text(int row, int column) const
{
    const QTableWidgetItem *cell = QTableWidget::item(row, column);
    return cell ? cell->text() : QString();
}

void ProjectFileTable::setText(int row, int column, const QString &text)
{
    // An existing item is reused, so rewriting a cell keeps its flags, including the name cell's
    // check box.
    if (QTableWidgetItem *cell = QTableWidget::item(row, column)) {
        cell->setText(text);
        return;
    }
    auto *cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    QTableWidget::setItem(row, column, cell);
}

void ProjectFileTable::showIdentity(int row, const FileIdentity &identity)
{
    setText(row, Doctor, identity.doctor);
    setText(row, Practice, identity.practice);
    // Recognition finds the typist by "/" and the initials.
    setText(row, Typist, identity.trans.startsWith(QLatin1Char('/')) ? identity.trans.mid(1) : identity.trans);
    setText(row, Type, identity.fileType);
}
