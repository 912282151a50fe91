#pragma once

#include <QObject>

// The mouse wheel scrolls the form under the pointer: a drop-down list or a number box takes it
// only when it has the focus, so scrolling a long form never changes a value the pointer passes.
class WheelGuard : public QObject
{
    Q_OBJECT

public:
    // Watches every widget of the application while `owner` lives.
    static void install(QObject *owner);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
