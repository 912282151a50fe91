#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// Lets the user pick a doctor or transcriptionist for a file that recognition could not place.
// The choice lands in the main window's strAssignTempInfo / blnUpdateTempInfo.
class frmQLMAssignTempInfo : public QDialog
{
    Q_OBJECT

public:
    explicit frmQLMAssignTempInfo(QWidget *parent = nullptr);

    QComboBox *cmbTempInfo = nullptr;
    QLabel *lblTempInfo = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

    // Shows the dialog with its label, caption and (sorted) items, the first one chosen.
    // Returns the confirmed item, or empty when the user cancelled.
    static QString choose(const QString &label, const QString &caption, const QStringList &items,
                          QWidget *parent = nullptr);

private:
    void cmdOk_Click();
    void cmdCancel_Click();
};
