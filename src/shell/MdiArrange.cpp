/*
 * Arranges the visible sub-windows of an MDI area in three ways: it cascades the windows that are
 * not minimised, tiles them in equal bands, or lines the minimised ones along the bottom. Each
 * arrangement first gathers its windows through windows(). Before setting a window's geometry it
 * brings any maximised window back to normal. Cascade sizes each window from its kOpenedSize
 * property and falls back to the window's current size.
 */
#include "MdiArrange.h"

#include "WindowFit.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace {

// Keeps only visible windows whose minimised state equals `minimised`, in creation order, so each
// arrangement places them in the same order every time. Hidden windows are never moved.
QList<QMdiSubWindow *> windows(QMdiArea &area, bool minimised)
{
    QList<QMdiSubWindow *> result;
    for (QMdiSubWindow *sub : area.subWindowList(QMdiArea::CreationOrder))
        if (sub->isVisible() && sub->isMinimized() == minimised)
            result.append(sub);
    return result;
}

// Splits the area into equal bands, one per window; the last band takes the rounding rest.
void tile(QMdiArea &area, bool stacked)
{
    const QList<QMdiSubWindow *> subs = windows(area, false);
    if (subs.isEmpty())
        return;
    const QRect all = area.viewport()->rect();
    const int n = int(subs.size());
    // Integer division: a 1000-pixel height over 3 windows gives bands of 333, and the last band
    // then takes 1000 - 666 = 334.
    const int length = (stacked ? all.height() : all.width()) / n;
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *sub = subs[i];
        // Restored first so the window leaves its maximised state before the band geometry below
        // is set.
        if (sub->isMaximized())
            sub->showNormal();
        const int start = i * length;
        const int extent = i == n - 1 ? (stacked ? all.height() : all.width()) - start : length;
        sub->setGeometry(stacked ? QRect(0, start, all.width(), extent) : QRect(start, 0, extent, all.height()));
    }
}

} // namespace

namespace MdiArrange {

void cascade(QMdiArea &area)
{
    const QList<QMdiSubWindow *> subs = windows(area, false);
    if (subs.isEmpty())
        return;
    const QSize all = area.viewport()->size();
    const int step = WindowFit::cascadeStep(*subs.first());
    // How far the cascade goes before it starts again: a third of the area.
    const int steps = std::max(1, std::min(all.width(), all.height()) / 3 / step + 1);
    for (int i = 0; i < subs.size(); ++i) {
        QMdiSubWindow *sub = subs[i];
        if (sub->isMaximized())
            sub->showNormal();
        const int at = int(i % steps) * step;
        QSize size = sub->property(kOpenedSize).toSize();
        if (!size.isValid())
            size = sub->size();
        // Clipped to what the offset leaves of the area and never below the window's minimum size.
        // At offset 180 in a 900x600 area a window is at most 720x420.
        size = size.boundedTo(all - QSize(at, at)).expandedTo(sub->minimumSize());
        sub->setGeometry(QRect(QPoint(at, at), size));
        // Raised in turn, so the last window of the cascade ends on top.
        sub->raise();
    }
}

void tileHorizontal(QMdiArea &area) { tile(area, true); }

void tileVertical(QMdiArea &area) { tile(area, false); }

void arrangeIcons(QMdiArea &area)
{
    const QRect all = area.viewport()->rect();
    int x = 0;
    int bottom = all.height();
    // A row fills left to right from the bottom edge. When the next window would overrun the
    // width, the row moves up by that window's height. The x > 0 test puts an over-wide window
    // alone on its row instead of wrapping before it.
    for (QMdiSubWindow *sub : windows(area, true)) {
        const QSize size = sub->size();
        if (x > 0 && x + size.width() > all.width()) {
            x = 0;
            bottom -= size.height();
        }
        sub->move(x, bottom - size.height());
        x += size.width();
    }
}

} // namespace MdiArrange
