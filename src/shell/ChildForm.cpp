#include "ChildForm.h"

#include "Places.h"
#include "Ui.h"

#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>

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
