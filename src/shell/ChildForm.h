#pragma once

#include <QString>
#include <QWidget>

class frmQLMMainForm;

// What every window inside the main window offers the main window: whether the File menu's
// Save, Save As and Print apply to it, whether it found nothing to show while loading, its help
// topic, and the question it asks before it closes.
class ChildForm : public QWidget
{
    Q_OBJECT

public:
    explicit ChildForm(QWidget *parent = nullptr);

    bool blnSavableForm = false;
    bool blnPrintableForm = false;
    // Set while loading when the window has nothing to show; the main window closes it at once.
    bool blnUnloadForm = false;

    // The File menu's commands; only called while the matching flag is true.
    virtual void Save() {}
    virtual void SaveAs() {}
    virtual void Print() {}

    // The help page of this window (a file name in the program's help folder).
    virtual QString helpTopic() const { return objectName() + QStringLiteral(".html"); }

    // Asked before the window closes; false keeps it open (the user cancelled).
    virtual bool queryClose() { return true; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
