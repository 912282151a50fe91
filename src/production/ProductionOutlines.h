#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class QTableWidget;
class SettingsStore;

// The rows of the production summary, the doctor average lines and the profitability ranking,
// built from the running totals without any window; and the folding of the outline grids.
namespace Production {

struct OutlineRow
{
    QStringList cells;
    bool shown = true;
    bool bold = false;
    bool heading = false; // a practice or total heading: silver background
    // Beside cells: the number a figure shows (a whole number of lines, dollars to the cent);
    // null for a text. The grid keeps them for the export.
    QList<QVariant> numbers = {};
};

struct Outline
{
    QStringList headings;
    QList<OutlineRow> rows;
    QString problem; // the message that ends the opening; empty when the outline was built
};

// Lines per hour of each active, tracked transcriptionist for each active doctor, with the
// money rows (revenue, pay and profit per hour), practice subtotals and grand totals.
Outline productionSummary(const SettingsStore &store);
// The doctor rate (lines per unit) of every active doctor of every active practice.
Outline doctorAverageLines(const SettingsStore &store);
// Every active doctor paired with each transcriptionist allowed to type it, ranked by the profit
// on 1000 typed lines (the calculations may ask their questions). `notes` collects the
// practices that have no active doctor (a message each).
Outline profitability(SettingsStore &store, QStringList *notes = nullptr);

// Fills a grid: row 0 the headings (bold), then the rows.
void fillOutlineGrid(QTableWidget &grid, const Outline &outline);
// Opens or closes the outline level of a row: markers "-" open, "+" closed, "*" not a level.
// `doctorMarker` is the summary's doctor-level marker column (-1 when there is none).
void toggleOutline(QTableWidget &grid, int row, int markerColumn, int doctorMarker);
// The rows shown (row 0 excepted), their texts: what a printout carries.
QList<QStringList> shownRows(const QTableWidget &grid);

} // namespace Production
