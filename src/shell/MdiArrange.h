#pragma once

class QMdiArea;

// The Window menu's arrangements of the windows inside the main window.
namespace MdiArrange {

// The open (not minimised) windows stacked top to bottom, each across the whole width.
void tileHorizontal(QMdiArea &area);
// The open (not minimised) windows side by side, each over the whole height.
void tileVertical(QMdiArea &area);
// The minimised windows lined up along the bottom, left to right, wrapping upwards.
void arrangeIcons(QMdiArea &area);

} // namespace MdiArrange
