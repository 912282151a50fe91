#pragma once

#include "ChartData.h"
#include "ProductionOutlines.h"

// The charts of the production windows, built from the same outlines their grids show: the
// figures come from the grid's cells, so a chart never says other than its grid.
namespace Production {

// Lines per hour of each transcriptionist for each doctor (grouped bars). A transcriptionist
// who never typed a doctor has no bar there; one who never typed anybody has no series.
Charts::ChartData summarySpeedChart(const Outline &summary);
// Profit per hour of the same pairs; a pair without production has no figure.
Charts::ChartData summaryProfitChart(const Outline &summary);
// Profit on 1,000 lines of every pairing, as ranked (horizontal bars, the best at the top).
Charts::ChartData profitabilityChart(const Outline &ranking);

} // namespace Production
