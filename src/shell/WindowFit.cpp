#include "WindowFit.h"

#include "ChildForm.h"
#include "GridColumns.h"
#include "frmQLMMainForm.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMdiArea>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// The room a title bar takes beside its caption: the window's icon and three buttons.
constexpr int kTitleBarButtons = 4 * 28;
// The room a tab row takes beside its tabs.
constexpr int kTabRowEnds = 8;

// A row of command buttons: push buttons and spaces only, possibly in nested rows.
bool isButtonRow(QLayoutItem *item)
{
    if (QWidget *w = item->widget())
        return qobject_cast<QPushButton *>(w) != nullptr;
    QLayout *layout = item->layout();
    if (!layout)
        return false;
    bool anyButton = false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *child = layout->itemAt(i);
        if (child->spacerItem())
            continue;
        if (!isButtonRow(child))
            return false;
        anyButton = true;
    }
    return anyButton;
}

// The last rows of a grid that hold command buttons only, taken out of it as one row.
QList<QLayoutItem *> takeButtonRows(QGridLayout &grid)
{
    QList<int> taken;
    for (int row = grid.rowCount() - 1; row > 0; --row) {
        QList<int> cells;
        bool buttons = true;
        for (int i = 0; i < grid.count(); ++i) {
            int r = 0, c = 0, rowSpan = 0, columnSpan = 0;
            grid.getItemPosition(i, &r, &c, &rowSpan, &columnSpan);
            if (r <= row && row < r + rowSpan) {
                cells.append(i);
                buttons = buttons && rowSpan == 1 && isButtonRow(grid.itemAt(i));
            }
        }
        if (!buttons)
            break;
        taken += cells;
    }
    if (taken.isEmpty() || taken.size() == grid.count())
        return {};
    auto *row = new QHBoxLayout;
    std::sort(taken.begin(), taken.end(), std::greater<int>());
    QList<QLayoutItem *> items;
    for (int i : std::as_const(taken))
        items.prepend(grid.takeAt(i));
    for (QLayoutItem *item : std::as_const(items))
        if (QWidget *w = item->widget()) {
            row->addWidget(w);
            delete item;
        } else if (QLayout *l = item->layout()) {
            row->addLayout(l);
        } else {
            row->addItem(item);
        }
    return {row};
}

bool showsGridImpl(const QWidget &window)
{
    // A grid on a tab page is one part of a form; a grid outside the tabs is the window's content.
    for (const QTableView *grid : window.findChildren<QTableView *>()) {
        bool onPage = false;
        for (const QWidget *w = grid->parentWidget(); w && w != &window; w = w->parentWidget())
            onPage = onPage || qobject_cast<const QStackedWidget *>(w) != nullptr;
        if (!onPage)
            return true;
    }
    return false;
}

void scrollBody(QWidget &window)
{
    QLayout *body = window.layout();
    if (!body)
        return;
    // The rows of command buttons at the foot of a column layout stay outside the scrolled part.
    // In a row layout, a column of buttons at its end stays beside the scrolled part.
    QList<QLayoutItem *> foot;
    auto direction = QBoxLayout::TopToBottom;
    if (auto *box = qobject_cast<QBoxLayout *>(body);
        box && (box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::LeftToRight)) {
        direction = box->direction();
        while (box->count() > 1 && isButtonRow(box->itemAt(box->count() - 1)))
            foot.prepend(box->takeAt(box->count() - 1));
    }
    if (auto *grid = qobject_cast<QGridLayout *>(body))
        foot = takeButtonRows(*grid);
    // A column of buttons at the end of a column layout's first row stays beside the scrolled part
    // too, at the top right where it was.
    QLayout *side = nullptr;
    if (auto *box = qobject_cast<QBoxLayout *>(body); box && direction == QBoxLayout::TopToBottom && box->count() > 1)
        if (auto *row = qobject_cast<QBoxLayout *>(box->itemAt(0)->layout());
            row && row->direction() == QBoxLayout::LeftToRight) {
            int last = row->count() - 1;
            while (last > 0 && row->itemAt(last)->spacerItem())
                --last;
            if (last > 0 && row->itemAt(last)->layout() && isButtonRow(row->itemAt(last)))
                side = row->takeAt(last)->layout();
        }

    const QMargins margins = body->contentsMargins();
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("scrollBody"));
    page->setLayout(body); // takes the layout and its widgets over from this window
    auto *scroll = new QScrollArea(&window);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);

    auto *top = new QBoxLayout(direction, &window);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    const int gap = body->spacing() > 0 ? body->spacing() : margins.top();
    if (side) {
        auto *middle = new QHBoxLayout;
        middle->setSpacing(0);
        middle->addWidget(scroll, 1);
        body->setContentsMargins(margins.left(), margins.top(), 0, foot.isEmpty() ? margins.bottom() : 0);
        auto *column = new QVBoxLayout;
        column->setContentsMargins(gap, margins.top(), margins.right(), 0);
        column->addLayout(side);
        column->addStretch();
        middle->addLayout(column);
        top->addLayout(middle, 1);
    } else {
        top->addWidget(scroll, 1);
    }
    if (foot.isEmpty())
        return;
    auto *buttons = new QVBoxLayout;
    if (direction == QBoxLayout::TopToBottom) {
        body->setContentsMargins(margins.left(), margins.top(), side ? 0 : margins.right(), 0);
        buttons->setContentsMargins(margins.left(), gap, margins.right(), margins.bottom());
    } else {
        body->setContentsMargins(margins.left(), margins.top(), 0, margins.bottom());
        buttons->setContentsMargins(gap, margins.top(), margins.right(), margins.bottom());
    }
    for (QLayoutItem *item : foot) {
        if (QWidget *w = item->widget()) {
            buttons->addWidget(w, 0, item->alignment());
            delete item;
        } else if (QLayout *row = item->layout()) {
            buttons->addLayout(row);
        } else {
            buttons->addItem(item);
        }
    }
    top->addLayout(buttons);
}

} // namespace

namespace WindowFit {

// A body that scrolls one way needs room for the scroll bar the other way.
QSize withScrollBar(const QWidget &window, QSize wanted, const QSize &area)
{
    const int bar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &window);
    if (wanted.height() > area.height())
        wanted.rwidth() += bar;
    else if (wanted.width() > area.width())
        wanted.rheight() += bar;
    return wanted;
}

bool showsGrid(const QWidget &window) { return showsGridImpl(window); }

// The size the window asked for: its own, when it set one, or what its contents need.
QSize askedSize(const QWidget &window)
{
    QSize asked = window.testAttribute(Qt::WA_Resized) ? window.size().expandedTo(window.sizeHint()) : window.sizeHint();
    // Wide enough for its caption beside the title bar's icon and buttons, which title bars
    // draw in bold.
    QFont bold = window.font();
    bold.setBold(true);
    const int caption = QFontMetrics(bold).horizontalAdvance(window.windowTitle());
    asked.setWidth(std::max(asked.width(), caption + kTitleBarButtons));
    // Every tab of a tab row in view, none behind its scroll arrows.
    int tabsWider = 0;
    for (const QTabWidget *tabs : window.findChildren<QTabWidget *>())
        if (!tabs->isHidden())
            tabsWider = std::max(tabsWider, tabs->tabBar()->sizeHint().width() + kTabRowEnds - tabs->sizeHint().width());
    asked.rwidth() += tabsWider;
    return asked;
}

// Fits the grids once; with `scroll` the body scrolls from now on.
void prepare(QWidget &window, bool scroll)
{
    if (window.property("qlmFitted").toBool())
        return;
    window.setProperty("qlmFitted", true);
    for (QTableView *grid : window.findChildren<QTableView *>())
        GridColumns::keepFitted(*grid);
    if (scroll)
        scrollBody(window);
}

QSize fit(QWidget &window, const QSize &area)
{
    QSize wanted = askedSize(window);
    prepare(window, true);
    if (showsGrid(window))
        wanted = wanted.expandedTo(area * 0.9);
    return withScrollBar(window, wanted, area).boundedTo(area);
}

int cascadeStep(const QWidget &window)
{
    return window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window) + 4;
}

QPoint placeInside(const QPoint &proposed, const QSize &size, const QSize &area, int index)
{
    const QRect inside(QPoint(0, 0), area);
    if (inside.contains(QRect(proposed, size)))
        return proposed;
    // Each step down and right by a title bar; a window that would leave the area from there goes
    // back as far as it must, so a large window ends up in the top left corner.
    const int step = std::max(1, qApp ? qApp->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4 : 24);
    const int steps = std::max(1, std::min(area.width(), area.height()) / 3 / step);
    const int at = (index % steps) * step;
    return {std::max(0, std::min(at, area.width() - size.width())), std::max(0, std::min(at, area.height() - size.height()))};
}

QRect workArea()
{
    if (frmQLMMainForm *main = frmQLMMainForm::instance(); main && main->isVisible()) {
        const QWidget *viewport = main->mdiArea()->viewport();
        return {viewport->mapToGlobal(QPoint(0, 0)), viewport->size()};
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 600);
}

QRect roomFor(const QWidget &window)
{
    // Room for the frame the window manager draws around it: a title bar above, a border around.
    const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8;
    const int border = 4;
    return workArea().adjusted(border, titleBar, -border, -border);
}

void placeDialog(QDialog &dialog)
{
    if (!dialog.property("qlmHelpKey").toBool()) {
        dialog.setProperty("qlmHelpKey", true);
        auto *help = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
        QObject::connect(help, &QShortcut::activated, &dialog, [&dialog] {
            // A window inside the dialog has the page; the dialog's own otherwise.
            const auto *form = dialog.findChild<ChildForm *>();
            ChildForm::showHelpPage(form ? form->helpTopic() : dialog.objectName() + QStringLiteral(".html"));
        });
    }
    const QRect room = roomFor(dialog);
    // A window shown as a dialog keeps its own buttons in view: it scrolls its body itself.
    QSize formWanted;
    for (ChildForm *form : dialog.findChildren<ChildForm *>(Qt::FindDirectChildrenOnly))
        formWanted = formWanted.expandedTo(form->fitToArea(room.size()));
    dialog.ensurePolished();
    // A dialog scrolls only when it has to: some change their size as they are used.
    const QSize least = dialog.minimumSizeHint();
    QSize wanted = askedSize(dialog).expandedTo(formWanted).expandedTo(least);
    const bool scrolls = !QRect(QPoint(0, 0), room.size()).contains(QRect(QPoint(0, 0), least));
    prepare(dialog, scrolls);
    if (scrolls)
        wanted = withScrollBar(dialog, wanted, room.size());
    const QSize size = wanted.expandedTo(dialog.minimumSizeHint()).boundedTo(room.size());
    dialog.resize(size);
    // Centred in the work area, wholly inside it.
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(room.center());
    placed.moveLeft(std::max(room.left(), std::min(placed.left(), room.right() - size.width() + 1)));
    placed.moveTop(std::max(room.top(), std::min(placed.top(), room.bottom() - size.height() + 1)));
    dialog.move(placed.topLeft());
}

} // namespace WindowFit
