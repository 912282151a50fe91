#pragma once

#include <QSize>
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
    // Opens the help at a page of the help folder (F1 in every window).
    static void showHelpPage(const QString &topic);

    // Asked before the window closes; false keeps it open (the user cancelled).
    virtual bool queryClose() { return true; }

    // Readies a made window for a work area of `area` and answers the size it opens at: the
    // body scrolls when the area is too small while the rows of command buttons at its foot
    // stay in view; a window showing a grid opens across most of the area; grid columns are as
    // wide as their headings and contents (WindowFit). Called before the window is shown.
    QSize fitToArea(const QSize &area);

    // A control whose command is not there yet: disabled, with a tool tip saying so.
    static void notAvailableYet(QWidget *control);

    // Gives every input field under `root` a name a screen reader can say: the label beside it
    // (or above it) in its layout becomes its buddy and names it; a field without such a label
    // is named by its tool tip or its object name ("txtBillingContact": "Billing Contact").
    // Fields that already have a name keep it.
    static void nameFields(QWidget *root);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_named = false;
};

// The tool tip of a command that is not there yet.
inline const QString kNotAvailableYet = QStringLiteral("Not available yet");
