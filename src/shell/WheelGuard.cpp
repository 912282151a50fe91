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
    if (event->type() != QEvent::Wheel || !watched->isWidgetType())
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
