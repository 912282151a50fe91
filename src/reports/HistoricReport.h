#pragma once

#include "TemplatePrinter.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>

// The historic report's outline, without a window: the rows read from the billing history, their
// sort, subtotals, headings and markers, the initial view, and the printed lines.
//
// Grid columns for the fields f1..fn in the chosen order: 0 marker, 1 f1, 2 marker, 3 f2,
// 4 marker, 5 f3, then f4.. one per column, and last "Date Index". The marker columns belong to
// levels 1 to 3 and hold "-" (heading, expanded), "+" (heading, collapsed), "*" (a fixed row at
// that level) or " " (a member of the group above).
namespace HistoricReport {

enum class Type { Trans, Doctor };

using Row = QStringList;

QStringList defaultFields(Type type);
QStringList headings(const QStringList &fields); // the grid's heading row
int valueColumn(Type type);                      // the summed lines column: 7 or 6

// The history rows of every ticked transcriptionist (transcriptionist report) and doctor, in list
// order, whose date index lies from start to end inclusive, as grid rows. A name is compared on
// what the history stores of it (its first 30 characters).
QList<Row> read(QSqlDatabase db, Type type, const QStringList &fields, const QStringList &trans,
                const QStringList &doctors, const QDate &start, const QDate &end, QString *error = nullptr);

// Sorted by all columns as text, case ignored, billing dates by their date index.
void sort(QList<Row> &rows, const QStringList &fields);

enum class Kind { Data, Heading1, Heading2, Heading3, Subtotal1, Subtotal2, Subtotal3 };
Kind kindOf(const Row &row);

// Subtotal rows after each group and heading rows before it (two data rows or more; one stays plain).
QList<Row> outline(const QList<Row> &sortedRows, const QStringList &fields, Type type);

// The rows shown at first: headings and subtotals of levels 1 and 2, level-2 headings collapsed
// (their marker becomes "+" in rows). True = shown.
QList<bool> initialView(QList<Row> &rows);

// The printed lines of the shown rows (five cells each) with the heading of every page after the
// first: the group the page goes on with.
// rowOfLine receives the row index each line was printed from.
QList<PrintLine> printLines(const QList<Row> &rows, const QList<bool> &shown, const QStringList &fields, Type type,
                            QList<int> *rowOfLine = nullptr);
QList<PrintLine> pageLead(const Row &row);

TemplateReport report(const QStringList &fields, Type type, const QDate &start, const QDate &end);

} // namespace HistoricReport
