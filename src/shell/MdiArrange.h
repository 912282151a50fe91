#pragma once

class QMdiArea;

// The Window menu's arrangements of the windows inside the main window.
namespace MdiArrange {

// The property of a window inside the main window holding the size it opened at.
inline constexpr char kOpenedSize[] = "qlmOpenedSize";

// The open (not minimised) windows one below and right of the other by a title bar, each at the
// size it opened at as far as the work area allows; never smaller than two thirds of the area
// (or its own size): past that the cascade starts again at the top left corner.
void cascade(QMdiArea &area);

// The open (not minimised) windows stacked top to bottom, each across the whole width.
void tileHorizontal(QMdiArea &area);
// The open (not minimised) windows side by side, each over the whole height.
void tileVertical(QMdiArea &area);
// The minimised windows lined up along the bottom, left to right, wrapping upwards.
void arrangeIcons(QMdiArea &area);

} // namespace MdiArrange
