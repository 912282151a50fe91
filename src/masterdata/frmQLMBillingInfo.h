#pragma once

#include "MasterDataForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// "Billing Information": how a practice is counted, billed and invoiced.
class frmQLMBillingInfo : public MasterDataForm
{
    Q_OBJECT

public:
    explicit frmQLMBillingInfo(QWidget *parent = nullptr);

    bool queryClose() override;

    // Selects a practice (as the user would) and locks the practice selection.
    void lockPractice(const QString &practice);

    QComboBox *cboSelectPractice;
    QLineEdit *txtDisplayName; // hidden: the practice the form shows
    QTabWidget *tabBilling;
    QPushButton *cmdSave, *cmdClose;

    // "Billing Information" tab
    QPlainTextEdit *txtBillingAddress;
    QLineEdit *txtBillingContact, *txtBillingComments, *txtBillingRate;
    QComboBox *cboBillingUnits, *cboBillingFrequency;
    QGroupBox *fraCountDetails;
    QRadioButton *optActualLines, *optCharacterLines;
    QRadioButton *optVbc65, *optGrossLines; // industry units, off unless chosen
    QGroupBox *fraCharactersPerLine;
    QLabel *lblCharactersPerLine;
    QLineEdit *txtCharactersPerLine;
    QRadioButton *optWithSpaces, *optWithoutSpaces;
    QCheckBox *chkIncludeBillingUnits, *chkExpandFont, *chkRemoveBlankLines, *chkSalesTax;
    QLabel *lblTaxRate;
    QLineEdit *txtTaxRate;
    QLineEdit *txtPracticeFolder;
    QPushButton *cmdBrowse;

    // "Invoice Information" tab
    QCheckBox *chkItemizedSummary, *chkFinalSummary;
    QRadioButton *optSortDateDoctor, *optSortDoctorDate;
    QLineEdit *txtInvoiceItemDesc;
    QComboBox *cboBillingTerms;
    QCheckBox *chkMessageCheck;
    QLabel *lblMessage;
    QLineEdit *txtMessage;

protected:
    bool saveRecord() override;

private:
    void buildForm();
    void loadWindow();
    void clearForm();
    void loadSelected();
    void unitsChanged();
    void countOptionChanged();
    void browse();
    bool fail(const QString &message, QWidget *focus);

    QButtonGroup *m_countOptions;
    QButtonGroup *m_spaceOptions;
};
