#pragma once

#include <QDialog>

#include <optional>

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
    // The same, telling a cancel (nothing) from "OK" with nothing to choose (an empty text).
    static std::optional<QString> pick(const QString &label, const QString &caption, const QStringList &items,
                                       QWidget *parent = nullptr);

    // Asks whether to assign a doctor to a file recognition could not place ("Assign Temp
    // Doctor", Yes/No) and, on Yes, lets the user choose one. Empty when refused or cancelled.
    static QString askDoctor(const QString &problem, const QStringList &doctors, QWidget *parent = nullptr);

private:
    void cmdOk_Click();
    void cmdCancel_Click();
};
