#include "ChildForm.h"

#include "Places.h"
#include "Ui.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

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

bool isInputField(const QWidget *w)
{
    if (!w)
        return false;
    // The edit and the drop-down list inside a pick list or a number box, and a grid's headings,
    // are that control's parts.
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || qobject_cast<const QAbstractItemView *>(p))
            return false;
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QTextEdit *>(w)
        || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractItemView *>(w);
}

// The text of a label as it is read out: no markup, no mnemonic, no trailing colon.
QString spoken(const QLabel *label)
{
    QString text = label->textFormat() == Qt::PlainText ? label->text()
                                                        : QTextDocumentFragment::fromHtml(label->text()).toPlainText();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

// "txtBillingContact" -> "Billing Contact": the object name without its kind prefix.
QString fromObjectName(const QString &name)
{
    static const QRegularExpression prefix(QStringLiteral("^[a-z]+(?=[A-Z0-9])"));
    QString rest = name;
    rest.remove(prefix);
    static const QRegularExpression words(QStringLiteral("(?<=[a-z0-9])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])"));
    return rest.split(words, Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

// The widget a label stands for in its layout: the next cell of its row, else the cell below
// it; in a row or column layout, the next item.
QWidget *describedField(QLayout *layout, int index)
{
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        for (const auto &[r, c] : {std::pair{row, column + columnSpan}, std::pair{row + rowSpan, column}})
            if (QLayoutItem *next = grid->itemAtPosition(r, c); next && isInputField(next->widget()))
                return next->widget();
        return nullptr;
    }
    if (qobject_cast<QBoxLayout *>(layout) && index + 1 < layout->count())
        if (QWidget *next = layout->itemAt(index + 1)->widget(); isInputField(next))
            return next;
    return nullptr;
}

} // namespace

void ChildForm::nameFields(QWidget *root)
{
    QList<QLayout *> layouts = root->findChildren<QLayout *>();
    for (QLayout *layout : std::as_const(layouts))
        for (int i = 0; i < layout->count(); ++i) {
            auto *label = qobject_cast<QLabel *>(layout->itemAt(i)->widget());
            if (!label || label->buddy() || spoken(label).isEmpty())
                continue;
            if (QWidget *field = describedField(layout, i))
                label->setBuddy(field);
        }
    for (const QLabel *label : root->findChildren<QLabel *>())
        if (QWidget *field = label->buddy(); field && field->accessibleName().isEmpty() && !spoken(label).isEmpty())
            field->setAccessibleName(spoken(label));
    for (QWidget *field : root->findChildren<QWidget *>()) {
        if (!isInputField(field) || !field->accessibleName().isEmpty())
            continue;
        const QString tip = field->toolTip();
        field->setAccessibleName(!tip.isEmpty() && tip != kNotAvailableYet ? tip : fromObjectName(field->objectName()));
    }
}

void ChildForm::showEvent(QShowEvent *event)
{
    if (!m_named) {
        m_named = true;
        nameFields(this);
    }
    QWidget::showEvent(event);
}

ChildForm::ChildForm(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void ChildForm::closeEvent(QCloseEvent *event)
{
    if (queryClose())
        event->accept();
    else
        event->ignore();
}

void ChildForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        ui().showHelp(QDir(Places::supportFile(QStringLiteral("help"))).filePath(helpTopic()));
        return;
    }
    QWidget::keyPressEvent(event);
}

void ChildForm::notAvailableYet(QWidget *control)
{
    control->setEnabled(false);
    control->setToolTip(kNotAvailableYet);
}

bool ChildForm::showsGrid() const
{
    // A grid on a tab page is one part of a form; a grid outside the tabs is the window's content.
    for (const QTableView *grid : findChildren<QTableView *>()) {
        bool onPage = false;
        for (const QWidget *w = grid->parentWidget(); w && w != this; w = w->parentWidget())
            onPage = onPage || qobject_cast<const QStackedWidget *>(w) != nullptr;
        if (!onPage)
            return true;
    }
    return false;
}

void ChildForm::scrollBody()
{
    QLayout *body = layout();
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

    const QMargins margins = body->contentsMargins();
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("scrollBody"));
    page->setLayout(body); // takes the layout and its widgets over from this window
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);

    auto *top = new QBoxLayout(direction, this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(scroll, 1);
    if (foot.isEmpty())
        return;
    const int gap = body->spacing() > 0 ? body->spacing() : margins.top();
    auto *buttons = new QVBoxLayout;
    if (direction == QBoxLayout::TopToBottom) {
        body->setContentsMargins(margins.left(), margins.top(), margins.right(), 0);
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

QSize ChildForm::fitToArea(const QSize &area)
{
    // The size the window asked for: its own, when it set one, or what its contents need.
    QSize wanted = testAttribute(Qt::WA_Resized) ? size().expandedTo(sizeHint()) : sizeHint();
    if (!m_fitted) {
        m_fitted = true;
        for (QTableView *grid : findChildren<QTableView *>()) {
            QHeaderView *header = grid->horizontalHeader();
            for (int c = 0; c < header->count(); ++c)
                if (header->sectionSize(c) < header->sectionSizeHint(c))
                    header->resizeSection(c, header->sectionSizeHint(c));
        }
        scrollBody();
    }
    if (!m_named) {
        m_named = true;
        nameFields(this);
    }
    if (showsGrid())
        wanted = wanted.expandedTo(area * 0.9);
    return wanted.boundedTo(area);
}
