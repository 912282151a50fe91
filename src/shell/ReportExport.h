#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <QtCore/qnamespace.h>

#include <functional>
#include <optional>

class QTableWidget;

// File > "Export…": a report grid written as CSV (RFC 4180, UTF-8, CR LF between records).
//
// A report window describes what it shows as a Table of typed cells. Texts are written quoted,
// numbers bare and in plain form ("1234.5", never "$1,234.50"), so a spreadsheet or a script
// reads them as numbers; a column holding dates is followed by a column of the same dates in
// ISO 8601 ("2026-12-01"), headed by the column's heading and " (ISO 8601)".
namespace ReportExport {

struct Cell
{
    enum class Kind { Empty, Text, Number, Date };
    Kind kind = Kind::Empty;
    QString text;     // Text; for Date the shown form
    double value = 0; // Number
    int decimals = -1; // Number: fixed decimals, -1 as few as the value needs
    QDate date;       // Date: may be invalid (shown text that is no date), then its ISO cell is empty

    static Cell empty() { return {}; }
    static Cell ofText(const QString &text);
    static Cell ofNumber(double value, int decimals = -1);
    static Cell ofDate(const QString &shown, const QDate &date);
};

struct Table
{
    QStringList headings;
    QList<QList<Cell>> rows;
    // Headings of the columns that hold dates: they get their ISO column even when no row
    // exported holds a date (a summary view), so the columns stay the same from view to view.
    // A column with a date cell gets one anyway.
    QStringList dateColumns = {};
};

// A grid item's number or date, set beside its text by a grid that formats figures for display;
// the export takes it instead of the text. Holds an int, a long long, a double or a QDate.
inline constexpr int kValueRole = Qt::UserRole + 0x4551;

// How the export reads a grid cell (logical row and column) that carries no kValueRole.
using CellReader = std::function<Cell(int row, int column, const QString &text)>;

// The table a grid shows: its columns in the order shown, hidden ones and those without a
// heading (outline markers) left out, and its rows that are not hidden. Headings come from
// grid row 0 when `headingRow` is set, otherwise from the header. Cells with a kValueRole are
// numbers or dates; the others are read by `reader`, or are texts without one.
Table fromGrid(const QTableWidget &grid, bool headingRow, const CellReader &reader = {});

// The CSV text of a table.
QByteArray toCsv(const Table &table);

// Writes the table to `fileName` whole or not at all; false with the reason in `error`.
bool save(const QString &fileName, const Table &table, QString *error = nullptr);

// A number in a grid text: plain decimals only ("12", "-3", ".50", "7.25"); nothing otherwise.
std::optional<double> plainNumber(const QString &text);

// A name for a file made of a window's caption: characters a file name cannot hold become "-".
QString fileNameOf(const QString &caption);

} // namespace ReportExport

// What a window showing a report offers File > "Export…".
class ExportableReport
{
public:
    virtual ~ExportableReport() = default;
    // False while there is nothing to export (the report has no rows yet).
    virtual bool canExport() const = 0;
    virtual ReportExport::Table exportTable() const = 0;
    // The file name the save dialog proposes, without ".csv".
    virtual QString exportName() const = 0;
};

// What a window showing a chart offers File > "Export…" besides its grid: the chart it shows
// now, as a PNG, SVG or PDF file.
class ExportableChart
{
public:
    virtual ~ExportableChart() = default;
    // False while the window shows no chart with something to draw.
    virtual bool canExportChart() const = 0;
    // The file name the save dialog proposes, without its ending.
    virtual QString chartExportName() const = 0;
    // Writes the chart to `fileName`, the format by its ending ("png", "svg", "pdf"); false with
    // the reason in `error`, the file then left as it was.
    virtual bool exportChart(const QString &fileName, QString *error) const = 0;
};

// The save dialog's filters of a chart, in the order offered.
inline const QStringList kChartExportFilters = {QStringLiteral("PNG Image (*.png)"), QStringLiteral("SVG Image (*.svg)"),
                                                QStringLiteral("PDF Document (*.pdf)")};

// A window whose report is one grid with its headings in row 0, exported as it shows.
class ExportableGrid : public ExportableReport
{
public:
    bool canExport() const override;
    ReportExport::Table exportTable() const override;

protected:
    virtual const QTableWidget *exportGrid() const = 0;
};
