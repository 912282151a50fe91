#pragma once

#include "MasterDataForm.h"
#include "frmQLMBillingInfo.h"
#include "frmQLMDoctorInfo.h"

#include <QPointer>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Practice Information": adds, changes and deletes practices and leads on to a practice's
// billing information and doctors.
class frmQLMPracticeInfo : public MasterDataForm
{
    Q_OBJECT

public:
    explicit frmQLMPracticeInfo(QWidget *parent = nullptr);

    bool queryClose() override;

    QComboBox *cboSelectPractice;
    QCheckBox *chkActive;
    QLabel *lblDisplayName;
    QLineEdit *txtDisplayName;
    QLineEdit *txtStartDate;
    QLineEdit *txtTerminationDate;
    QLineEdit *txtFullName;
    QPlainTextEdit *txtAddress;
    QLineEdit *txtMainAreaCode, *txtMainLine;
    QLineEdit *txtFaxAreaCode, *txtFaxLine;
    QLineEdit *txtAltAreaCode, *txtAltLine;
    std::array<QLineEdit *, 4> txtContact;
    std::array<QLineEdit *, 4> txtComments;
    QLineEdit *txtTATime;
    QPushButton *cmdAdd, *cmdDelete, *cmdSave, *cmdClose, *cmdBillingInfo, *cmdDoctorInfo;

    // The windows opened from here (null when closed).
    frmQLMBillingInfo *billingWindow() const { return m_billing; }
    frmQLMDoctorInfo *doctorWindow() const { return m_doctor; }

protected:
    bool saveRecord() override;

private:
    void buildForm();
    void loadWindow();
    void loadSelected();
    void clearForm();
    void add();
    void remove();
    void openBillingInfo();
    void openDoctorInfo();
    // Save question shared by Add and the two buttons that lead to other windows.
    QString proceedQuestion() const;
    QString selectedPractice() const;
    // "Billing Info" and "Doctor Info": after the save question, shows the billing or doctor
    // window (an open one, else a new one) on the selected practice; `information` names it in
    // the message when no practice is selected.
    template <typename Form>
    void openForPractice(QPointer<Form> &window, const QString &information);
    void closeWindowsOf(const QString &practice);

    QPointer<frmQLMBillingInfo> m_billing;
    QPointer<frmQLMDoctorInfo> m_doctor;
};
