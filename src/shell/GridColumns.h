#pragma once

class QTableView;

// Grid columns wide enough for what they show: each column is as wide as its heading and its
// widest cell. A width the window gives a column is its least width; a column never gets
// narrower than that, and a cell wider than kWidestCell is the one thing left cut.
namespace GridColumns {

inline constexpr int kWidestCell = 600;

// Sizes the columns now.
void fit(QTableView &grid);

// Sizes the columns now and again whenever the grid's rows, cells or headings change. Widths the
// window (or the user) sets afterwards become the columns' new least widths. Once per grid.
void keepFitted(QTableView &grid);

} // namespace GridColumns
