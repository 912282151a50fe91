#pragma once

#include "ChartData.h"
#include "HistoricReport.h"

// The historic report's chart: the lines of its selection over time, one line per item of the
// outline's first level (transcriptionist, practice or doctor), from the same rows as the grid.
namespace HistoricReport {

enum class Period { Week, Month };

// Lines per week (Monday to Sunday) or per calendar month from `start` to `end`. Every period of
// the range is there, zero where nothing was billed. With the billing date as the first level the
// chart has one line of all the lines.
Charts::ChartData chart(const QList<Row> &rows, const QStringList &fields, Type type, const QDate &start,
                        const QDate &end, Period period);

} // namespace HistoricReport
