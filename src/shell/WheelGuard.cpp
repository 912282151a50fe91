#include "WheelGuard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>

void WheelGuard::install(QObject *owner)
{
    if (!owner->findChild<WheelGuard *>(QString(), Qt::FindDirectChildrenOnly))
        qApp->installEventFilter(new WheelGuard(owner));
}

bool WheelGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    if (event->type() == QEvent::Polish) {
        // A turn of the wheel would give these boxes the focus first (their standard policy),
        // and with it the turn: they take the focus from a click or Tab only.
        auto *widget = static_cast<QWidget *>(watched);
        if ((qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractSpinBox *>(widget))
            && widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (event->type() != QEvent::Wheel)
        return false;
    // The box itself or a part of it (the text field of an editable list or a number box).
    QWidget *box = nullptr;
    for (auto *w = static_cast<QWidget *>(watched); w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)) {
            box = w;
            break;
        }
    if (!box)
        return false;
    const QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == box || box->isAncestorOf(focus)))
        return false;
    // Left unaccepted, the wheel goes on to the parents: the form scrolls.
    event->ignore();
    return true;
}
