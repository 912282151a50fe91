/*
 * Holds one date, entered in a line edit or picked from a calendar popup beside it. When editing
 * finishes, the typed text goes through InputRules. The popup is built on first use, and both of
 * its pick signals feed setDate. setDate is the only place m_date changes. It rewrites the text
 * every time but emits dateChanged only when the date really differs. The constructor starts the
 * field on today's date.
 */
#include "DateField.h"

#include "InputRules.h"
#include "Ui.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// No leading zeros, yet the shown text still passes InputRules::parseDate, so leaving the field
// unchanged keeps the same date.
const QString kShown = QStringLiteral("M/d/yyyy");

} // namespace

DateField::DateField(QWidget *parent) : QWidget(parent)
{
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("txtDate"));
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("cmdCalendar"));
    m_button->setArrowType(Qt::DownArrow);
    m_button->setToolTip(QStringLiteral("Choose the date on a calendar"));
    // Without focus the button is skipped by Tab, and a click on it leaves focus in the edit.
    m_button->setFocusPolicy(Qt::NoFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_edit, 1);
    row->addWidget(m_button);
    setFocusProxy(m_edit);
    m_edit->installEventFilter(this);
    m_edit->setMinimumWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("12/30/2026")) + 16);

    connect(m_edit, &QLineEdit::editingFinished, this, &DateField::typed);
    connect(m_button, &QToolButton::clicked, this, &DateField::showCalendar);
    // m_date starts invalid, so this first setDate emits dateChanged before anyone can have
    // connected to it.
    setDate(QDate::currentDate());
}

void DateField::setDate(const QDate &date)
{
    // An invalid date is ignored; the field keeps its date and text.
    if (!date.isValid())
        return;
    // The text is rewritten even for the same date, so a typed "11/30/26" is shown back as
    // "11/30/2026".
    m_edit->setText(date.toString(kShown));
    if (date == m_date)
        return;
    m_date = date;
    emit dateChanged(m_date);
}

void DateField::typed()
{
    // Example: "113026" becomes "11/30/26" in InputRules::date, and parseDate then gives November
    // 30, 2026. Empty text counts as valid but parses to no date, so it falls through to the
    // restore below without a message.
    const InputRules::DateResult r = InputRules::date(m_edit->text());
    const QDate date = r.valid ? InputRules::parseDate(r.text) : QDate();
    if (date.isValid()) {
        setDate(date);
        return;
    }
    // Left empty, the date stays; anything else that is no date is said first.
    m_edit->setText(m_date.toString(kShown));
    if (!r.valid) {
        msgBox(InputRules::kInvalidDateMessage);
        m_edit->setFocus();
        m_edit->selectAll();
    }
}

void DateField::showCalendar()
{
    if (!m_popup) {
        m_popup = new QWidget(this, Qt::Popup);
        m_popup->setObjectName(QStringLiteral("popCalendar"));
        m_calendar = new QCalendarWidget(m_popup);
        m_calendar->setObjectName(QStringLiteral("calDate"));
        auto *layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_calendar);
        // clicked covers a mouse pick; activated covers Enter or a double click, so both close the
        // popup and take the date.
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate &date) {
            m_popup->hide();
            setDate(date);
        });
        connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate &date) {
            m_popup->hide();
            setDate(date);
        });
    }
    m_calendar->setSelectedDate(m_date);
    m_popup->adjustSize();
    // A Qt::Popup is a top-level window, so its position is given in screen coordinates, just
    // below the field.
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendar->setFocus();
}

bool DateField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        // What is typed replaces the date shown, wherever the field was clicked.
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, m_edit, [edit = m_edit] { edit->selectAll(); });
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier) || key->key() == Qt::Key_F4) {
                showCalendar();
                // Consumed so that the edit does not also act on Alt+Down or F4.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
