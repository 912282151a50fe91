#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QDialog;
class QWidget;

// Windows that open where they can be seen. A window is fitted once, before it is first shown:
// its grids keep their columns as wide as their headings and contents (GridColumns), and when the
// space it gets is too small its body scrolls while its command buttons stay in view.
namespace WindowFit {

// Readies `window` for a space of `area` and answers the size it asks for, at most `area`: its own
// size when it set one, else what its contents need; a window showing a grid as its content asks
// for most of the area. Fitting a window a second time only answers the size.
QSize fit(QWidget &window, const QSize &area);

// Whether a grid is the window's content (not one part of a form on a tab page).
bool showsGrid(const QWidget &window);

// Where a window of `size` goes in a work area of `area`: at `proposed` when it lies wholly
// inside from there, else on the `index`th step of a cascade from the top left corner, moved back
// as far as it must to lie inside.
QPoint placeInside(const QPoint &proposed, const QSize &size, const QSize &area, int index);

// One step of a cascade: the height of a window's title bar.
int cascadeStep(const QWidget &window);

// The work area of the main window on the screen (its child windows' space), or the screen's
// free area without a main window.
QRect workArea();

// Where a window of its own (not inside the main window) may lie: the work area less the frame
// the window manager draws around it.
QRect roomFor(const QWidget &window);

// Fits a modal window into the work area and places it there, centred: it never covers the
// menu bar or the toolbar and its buttons stay in view. Also gives it its help key (F1).
void placeDialog(QDialog &dialog);

} // namespace WindowFit
