#pragma once

#include "ChildForm.h"
#include "DataBinding.h"
#include "ReferralTable.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Update Referral Database": browse, search, add and delete the rows of the referral table one
// record at a time, for one dictating doctor or for all. Edits of the record shown are saved
// when the user moves to another record or closes the window.
class frmQLMUpdateRefferalDatabase : public ChildForm
{
    Q_OBJECT

public:
    explicit frmQLMUpdateRefferalDatabase(QWidget *parent = nullptr);

    QComboBox *cmbDoctorInt = nullptr;
    QLineEdit *txtSearchText = nullptr;
    QComboBox *cmbSearchField = nullptr;
    QCheckBox *chkWholeWord = nullptr;
    QPushButton *cmdFindNext = nullptr;
    QPushButton *cmdFindPrevious = nullptr;
    QLineEdit *txtDoctorInt = nullptr;
    QLineEdit *txtLastName = nullptr;      // txtFields(2)
    QLineEdit *txtFirstName = nullptr;     // txtFields(3)
    QPlainTextEdit *txtAddress = nullptr;  // txtFields(6)
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdClose = nullptr;
    QWidget *DataQLMDatabase = nullptr;   // the record bar: caption and moves
    QLabel *lblDataCaption = nullptr;     // "Record: 3"
    QPushButton *cmdMoveFirst = nullptr;
    QPushButton *cmdMovePrevious = nullptr;
    QPushButton *cmdMoveNext = nullptr;
    QPushButton *cmdMoveLast = nullptr;
    QLabel *lblTotalRecordCount = nullptr; // " out of 41"

    void cmbDoctorInt_Click();
    void cmdFindNext_Click() { search(true); }
    void cmdFindPrevious_Click() { search(false); }
    void cmdAdd_Click();
    void cmdDelete_Click();
    void txtDoctorInt_LostFocus();
    // The record bar's moves: first, previous, next, last.
    void move(int how);

    bool queryClose() override;

    const DataBinding &binding() const { return m_data; }
    bool adding() const { return m_adding; }

    enum Move { First, Previous, Next, Last };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search(bool forward);
    // Before the record shown is left: checks and saves its edits; false keeps the user on it.
    bool beforeChange();
    bool saveRecord(bool check);
    bool edited() const;
    void showRecord();
    void refreshAndFind(const QVariant &id);
    bool askTryAgain(const QString &reason);
    void cancelNewRecord();

    DataBinding m_data;
    QStringList m_doctors; // "All" and the doctors that keep a referral database
    QString m_doctorShown; // whose rows are shown
    ReferralTable::Row m_shown; // what the fields showed when the record was shown
    bool m_windowMove = false;
    bool m_noMatch = true;
    bool m_adding = false;
};
