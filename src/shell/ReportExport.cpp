/*
 * Turns a report grid into a table of typed cells and writes it out as CSV bytes, saving them
 * through SafeSave. fromGrid picks the columns in the order shown and the rows that are not
 * hidden. gridCell then types each cell from its kValueRole data, or else through the caller's
 * reader. toCsv first decides which columns get an ISO date twin, and only then writes the heading
 * record and every row, so every record has the same number of fields. The Cell factories turn an
 * empty text or a non-finite number into an Empty cell, which is written as an empty field and
 * makes fromGrid drop a row when all its cells are Empty.
 */
#include "ReportExport.h"

#include "SafeSave.h"

#include <QHeaderView>
#include <QLocale>
#include <QRegularExpression>
#include <QTableWidget>

#include <cmath>

namespace ReportExport {

Cell Cell::ofText(const QString &text)
{
    Cell cell;
    if (!text.isEmpty()) {
        cell.kind = Kind::Text;
        cell.text = text;
    }
    return cell;
}

// NaN and infinities become Empty cells, so an empty field is written instead of "nan" or "inf".
Cell Cell::ofNumber(double value, int decimals)
{
    Cell cell;
    if (std::isfinite(value)) {
        cell.kind = Kind::Number;
        cell.value = value;
        cell.decimals = decimals;
    }
    return cell;
}

// The cell is always a Date, even when the text is empty or the date is invalid. In those cases
// field() or the ISO column writes nothing.
Cell Cell::ofDate(const QString &shown, const QDate &date)
{
    Cell cell;
    cell.kind = Kind::Date;
    cell.text = shown;
    cell.date = date;
    return cell;
}

namespace {

const QString kIsoSuffix = QStringLiteral(" (ISO 8601)");

// Quotes are doubled as CSV requires: He said "hi" becomes "He said ""hi""".
QString quoted(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString numberText(double value, int decimals)
{
    // The comparison is also true for -0.0, and assigning 0 drops the sign. For example, (2.5, 2)
    // gives "2.50", and (2.5, -1) gives the shortest form, "2.5".
    if (value == 0)
        value = 0; // no "-0"
    // Always the C form: a point for decimals, no grouping, whatever the locale.
    return QString::number(value, 'f', decimals < 0 ? QLocale::FloatingPointShortest : decimals);
}

QString field(const Cell &cell)
{
    switch (cell.kind) {
    case Cell::Kind::Empty:
        return QString();
    case Cell::Kind::Number:
        return numberText(cell.value, cell.decimals);
    case Cell::Kind::Text:
    case Cell::Kind::Date:
        return cell.text.isEmpty() ? QString() : quoted(cell.text);
    }
    return QString();
}

Cell gridCell(const QTableWidget &grid, int row, int column, const CellReader &reader)
{
    const QTableWidgetItem *item = grid.item(row, column);
    const QString text = item ? item->text() : QString();
    const QVariant value = item ? item->data(kValueRole) : QVariant();
    // Typed data wins over the shown text. For example, a cell showing "$1,234.50" that holds the
    // double 1234.5 is written as 1234.5. Integer types get 0 decimals, and doubles get the
    // shortest form.
    switch (value.typeId()) {
    case QMetaType::QDate:
        return Cell::ofDate(text, value.toDate());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Cell::ofNumber(value.toDouble(), 0);
    case QMetaType::Double:
        return Cell::ofNumber(value.toDouble());
    default:
        break;
    }
    return reader ? reader(row, column, text) : Cell::ofText(text);
}

} // namespace

Table fromGrid(const QTableWidget &grid, bool headingRow, const CellReader &reader)
{
    Table table;
    QList<int> columns;
    const QHeaderView *header = grid.horizontalHeader();
    // The loop walks visual positions, so columns the user has moved are written in their
    // on-screen order. A logical index of -1 is skipped.
    for (int visual = 0; visual < grid.columnCount(); ++visual) {
        const int c = header->logicalIndex(visual);
        if (c < 0 || grid.isColumnHidden(c))
            continue;
        const QTableWidgetItem *item = headingRow ? grid.item(0, c) : grid.horizontalHeaderItem(c);
        const QString heading = item ? item->text().trimmed() : QString();
        if (heading.isEmpty())
            continue;
        columns << c;
        table.headings << heading;
    }
    // With headingRow set, row 0 holds the headings and is not written as data.
    for (int r = headingRow ? 1 : 0; r < grid.rowCount(); ++r) {
        if (grid.isRowHidden(r))
            continue;
        QList<Cell> cells;
        bool blank = true;
        for (const int c : columns) {
            cells << gridCell(grid, r, c, reader);
            // A row is blank only if every chosen cell is Empty.
            blank = blank && cells.last().kind == Cell::Kind::Empty;
        }
        // The empty row a grid keeps under its headings is no part of the report.
        if (!blank)
            table.rows << cells;
    }
    return table;
}

QByteArray toCsv(const Table &table)
{
    const int columns = static_cast<int>(table.headings.size());
    // A column gets its ISO twin if its heading is listed in dateColumns or if any row has a Date
    // cell in it.
    QList<bool> dated(columns, false);
    for (int c = 0; c < columns; ++c)
        dated[c] = table.dateColumns.contains(table.headings[c]);
    for (const QList<Cell> &row : table.rows)
        for (int c = 0; c < columns && c < row.size(); ++c)
            dated[c] = dated[c] || row[c].kind == Cell::Kind::Date;

    // CR LF also ends the last record.
    const QString recordEnd = QStringLiteral("\r\n");
    QString out;
    QStringList fields;
    for (int c = 0; c < columns; ++c) {
        fields << quoted(table.headings[c]);
        if (dated[c])
            fields << quoted(table.headings[c] + kIsoSuffix);
    }
    out += fields.join(QLatin1Char(',')) + recordEnd;
    for (const QList<Cell> &row : table.rows) {
        fields.clear();
        for (int c = 0; c < columns; ++c) {
            // A row shorter than the headings gets default Empty cells, and so empty fields,
            // through value().
            const Cell cell = row.value(c);
            fields << field(cell);
            if (dated[c])
                fields << (cell.kind == Cell::Kind::Date && cell.date.isValid()
                               ? quoted(cell.date.toString(Qt::ISODate))
                               : QString());
        }
        out += fields.join(QLatin1Char(',')) + recordEnd;
    }
    // The text is encoded as UTF-8 with no byte order mark.
    return out.toUtf8();
}

bool save(const QString &fileName, const Table &table, QString *error)
{
    return SafeSave::saveWhole(fileName, toCsv(table), error);
}

std::optional<double> plainNumber(const QString &text)
{
    // The pattern accepts "12", "-3", ".50" and "7.". It rejects "+5", "1e3", "1,000" and a bare
    // "-". The ok check still guards the conversion.
    static const QRegularExpression plain(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString trimmed = text.trimmed();
    if (!plain.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// For example, "Sales: Q1/Q2" becomes "Sales- Q1-Q2". Leading dots are removed, so ".x" becomes
// "x". A name left empty falls back to "Report".
QString fileNameOf(const QString &caption)
{
    QString name;
    for (const QChar ch : caption)
        name += ch.category() == QChar::Other_Control || QStringLiteral("\\/:*?\"<>|").contains(ch) ? QLatin1Char('-') : ch;
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("Report") : name;
}

} // namespace ReportExport

bool ExportableGrid::canExport() const
{
    const QTableWidget *grid = exportGrid();
    // The whole table is built just to see whether any data row below the heading row is not
    // blank.
    return grid && !ReportExport::fromGrid(*grid, true).rows.isEmpty();
}

ReportExport::Table ExportableGrid::exportTable() const
{
    const QTableWidget *grid = exportGrid();
    // Without a grid, the result is an empty Table with no headings and no rows.
    return grid ? ReportExport::fromGrid(*grid, true) : ReportExport::Table{};
}
