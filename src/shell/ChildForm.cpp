/*
 * Gives the windows inside the main window their shared behaviour: closing asks queryClose, F1
 * opens the window's help page, and an accepted close deletes the window. Before a window is first
 * shown or fitted, nameFields walks its layouts so that each input field gets an accessible name:
 * from a label in the neighbouring layout cell, else from its tool tip, else from its object name.
 * m_named makes this naming run once per window, whichever of showEvent and fitToArea comes first.
 * The helpers in the unnamed namespace decide what counts as a field, what a label says, and which
 * field a label sits next to.
 */
#include "ChildForm.h"

#include "Places.h"
#include "Ui.h"
#include "WindowFit.h"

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
    // Item views count as fields so that a grid gets a name too; the parent walk above has already
    // turned away the inner edit of an editable pick list, so such a list is named once, as the
    // combo box.
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QTextEdit *>(w)
        || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractItemView *>(w);
}

// The text of a label as it is read out: no markup, no mnemonic, no trailing colon.
QString spoken(const QLabel *label)
{
    QString text = label->textFormat() == Qt::PlainText ? label->text()
                                                        : QTextDocumentFragment::fromHtml(label->text()).toPlainText();
    // A lone "&" marks a mnemonic and is dropped. The lookahead keeps the first "&" of a pair, so
    // "&Name" gives "Name" and "A && B" gives "A & B".
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    text = text.simplified();
    // Every trailing colon goes, and the final trim catches a space that stood before one: "Name
    // :" gives "Name".
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

// "txtBillingContact" -> "Billing Contact": the object name without its kind prefix.
QString fromObjectName(const QString &name)
{
    // A name with no capital or digit after its leading lower-case run, such as "notes", does not
    // match and is kept whole. An empty object name gives an empty result.
    static const QRegularExpression prefix(QStringLiteral("^[a-z]+(?=[A-Z0-9])"));
    QString rest = name;
    rest.remove(prefix);
    // Splits between a lower-case letter or digit and a capital, and inside a run of capitals
    // before the last one: "HTMLFile" gives "HTML File".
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
        // The cell just past the label's span comes first. A label at row 2, column 0 with span 1
        // tries (2,1), then (3,0). itemAtPosition gives null for an empty or out-of-range cell.
        for (const auto &[r, c] : {std::pair{row, column + columnSpan}, std::pair{row + rowSpan, column}})
            if (QLayoutItem *next = grid->itemAtPosition(r, c); next && isInputField(next->widget()))
                return next->widget();
        return nullptr;
    }
    // Only the very next item is tried. A spacer or a nested layout has no widget, and
    // isInputField turns a null widget away.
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
            // A label that already has a buddy keeps it, and a label that says nothing is skipped
            // so that it cannot claim a field.
            if (!label || label->buddy() || spoken(label).isEmpty())
                continue;
            if (QWidget *field = describedField(layout, i))
                label->setBuddy(field);
        }
    // This pass also names buddies that were set before this call. A field's name is set only
    // while it is empty, so the first label found for a field wins.
    for (const QLabel *label : root->findChildren<QLabel *>())
        if (QWidget *field = label->buddy(); field && field->accessibleName().isEmpty() && !spoken(label).isEmpty())
            field->setAccessibleName(spoken(label));
    for (QWidget *field : root->findChildren<QWidget *>()) {
        if (!isInputField(field) || !field->accessibleName().isEmpty())
            continue;
        const QString tip = field->toolTip();
        // The "not available yet" tip describes the command rather than the field, so the object
        // name is used instead.
        field->setAccessibleName(!tip.isEmpty() && tip != kNotAvailableYet ? tip : fromObjectName(field->objectName()));
    }
}

void ChildForm::showEvent(QShowEvent *event)
{
    // Shared with fitToArea, so whichever of the two runs first does the naming.
    if (!m_named) {
        m_named = true;
        nameFields(this);
    }
    QWidget::showEvent(event);
}

ChildForm::ChildForm(QWidget *parent)
    : QWidget(parent)
{
    // An accepted close ends with the window deleted, so closeEvent's answer decides whether the
    // object survives.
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
    // F1 arrives here when the focused child leaves it unhandled. It is consumed rather than
    // passed to QWidget.
    if (event->key() == Qt::Key_F1) {
        showHelpPage(helpTopic());
        return;
    }
    QWidget::keyPressEvent(event);
}

void ChildForm::notAvailableYet(QWidget *control)
{
    control->setEnabled(false);
    // The tool tip doubles as the marker that nameFields skips when it names the control.
    control->setToolTip(kNotAvailableYet);
}

QSize ChildForm::fitToArea(const QSize &area)
{
    // Naming runs after the fit, on the widgets as the fit leaves them.
    const QSize wanted = WindowFit::fit(*this, area);
    if (!m_named) {
        m_named = true;
        nameFields(this);
    }
    return wanted;
}

void ChildForm::showHelpPage(const QString &topic)
{
    // The topic is joined onto the help folder's path, so a topic of "frmX.html" opens the file of
    // that name inside the help folder.
    ui().showHelp(QDir(Places::supportFile(QStringLiteral("help"))).filePath(topic));
}
