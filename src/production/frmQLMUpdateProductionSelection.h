#pragma once

#include "ChildForm.h"

class QComboBox;
class QLabel;
class QPushButton;
class frmQLMProductionReport;

// "Open Production Report": picks a practice and one of its saved report files in the report
// folder, or with Browse a report file anywhere (one written by `quillmate bill --report`), and
// opens the file in a new production report window.
class frmQLMUpdateProductionSelection : public ChildForm
{
    Q_OBJECT

public:
    // Loading lists the active practices; with none it says so and sets blnUnloadForm.
    explicit frmQLMUpdateProductionSelection(QWidget *parent = nullptr);

    QComboBox *cmbPractice = nullptr;
    QComboBox *cmbReportName = nullptr;
    QLabel *lblReportFolder = nullptr; // the folder the list shows
    QPushButton *cmdBrowse = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

    void cmbPractice_Click();
    // Picks a report file anywhere; its practice (when its headers name one of the list) is
    // chosen with it.
    void cmdBrowse_Click();
    // Opens the chosen report; the new window, or null when nothing was opened.
    frmQLMProductionReport *cmdOk_Click();

protected:
    // Enter is "OK".
    void keyPressEvent(QKeyEvent *event) override;

private:
    void closeSelf();
};
