#pragma once

#include "ReportExport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a chart shows, as plain data: the windows' models are turned into a ChartData by plain
// functions beside them (no widget involved), and a ChartPanel draws it and shows the same
// numbers as a table.
//
// Values are whole numbers: lines, lines per hour, or money in cents (the integer amounts the
// grids show). A value without a figure (a typist who never typed a doctor) is drawn as
// nothing and shows as an empty cell in the table.
namespace Charts {

enum class Kind {
    Bars,           // one bar per series in each category, side by side
    StackedBars,    // the series of a category stacked into one bar
    HorizontalBars, // one series, categories top to bottom in their order
    Lines,          // one line per series over the categories (a time axis when dates are given)
};

enum class Measure { Count, Cents };

struct Series
{
    QString name;
    QList<std::optional<qint64>> values; // one per category
};

struct ChartData
{
    QString title;          // over the chart, and the name of its exports
    Kind kind = Kind::Bars;
    Measure measure = Measure::Count;
    QString valueTitle;     // the value axis: "Lines", "Dollars", "Lines per hour"
    QString categoryTitle;  // the table's first heading: "Week of", "Doctor"
    QStringList categories;
    // The date each category begins, when the categories are weeks or months: the export adds
    // their ISO form.
    QList<QDate> categoryDates = {};
    QList<Series> series;
    QString note;           // sentences shown under the chart; also written below it on paper
    QString emptyText;      // shown instead of the chart when it has nothing to draw

    // Nothing to draw: no category, no series, or no value anywhere.
    bool isEmpty() const;
};

// A value as the table and the chart's labels show it: "1,234" or "$1,234.50" ("($7.50)").
QString valueText(Measure measure, qint64 value);
// A value in the unit of the value axis (dollars for cents).
double axisValue(Measure measure, qint64 value);

// The sum of a category over the series (for stacked bars); nothing when no series has a value.
std::optional<qint64> categoryTotal(const ChartData &data, int category);

// The table of a chart's numbers: the categories down, the series across, and a "Total" column
// for stacked bars. Texts as the table view shows them; numbers as numbers (dollars for money).
ReportExport::Table table(const ChartData &data);
// The same as the texts shown, heading row first.
QList<QStringList> tableTexts(const ChartData &data);

// A Monday-to-Sunday week: the Monday on or before a date.
QDate weekStart(const QDate &date);
// "3/2" for a week's Monday (the year when it is not `thisYear`: "12/29/25").
QString weekLabel(const QDate &monday, int thisYear);

} // namespace Charts
