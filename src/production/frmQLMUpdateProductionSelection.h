#pragma once

#include "ChildForm.h"

class QComboBox;
class QPushButton;
class frmQLMProductionReport;

// "Open Production Report": picks a practice and one of its saved report files, and opens the
// file in a new production report window.
class frmQLMUpdateProductionSelection : public ChildForm
{
    Q_OBJECT

public:
    // Loading lists the active practices; with none it says so and sets blnUnloadForm.
    explicit frmQLMUpdateProductionSelection(QWidget *parent = nullptr);

    QComboBox *cmbPractice = nullptr;
    QComboBox *cmbReportName = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

    void cmbPractice_Click();
    // Opens the chosen report; the new window, or null when nothing was opened.
    frmQLMProductionReport *cmdOk_Click();

protected:
    // Enter is "OK".
    void keyPressEvent(QKeyEvent *event) override;

private:
    void closeSelf();
};
