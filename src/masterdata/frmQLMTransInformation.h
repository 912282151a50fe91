#pragma once

#include "MasterDataForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
struct TransRecord;

// "Transcriptionist Information": adds, changes and deletes transcriptionists, their pay and
// production data and the doctors each can type.
class frmQLMTransInformation : public MasterDataForm
{
    Q_OBJECT

public:
    explicit frmQLMTransInformation(QWidget *parent = nullptr);

    bool queryClose() override;

    // Set by the work distribution window when it opens this window.
    bool blnUpdateDistributionForm = false;
    // Something that distribution uses was changed.
    bool blnDistributionDataChanged = false;

    QComboBox *cboSelectTrans;
    QCheckBox *chkActive;
    QTabWidget *tabTrans;

    // Personal Data
    QLabel *lblInitials;
    QLineEdit *txtInitials;
    QLabel *lblDisplayName;
    QLineEdit *txtDisplayName;
    QLineEdit *txtHireDate, *txtTerminationDate;
    QLineEdit *txtFullName;
    QPlainTextEdit *txtAddress;
    QLineEdit *txtSSNum;
    QLineEdit *txtMainAreaCode, *txtMainLine;
    QLineEdit *txtFaxAreaCode, *txtFaxLine;
    QLineEdit *txtAltAreaCode, *txtAltLine;
    QLineEdit *txtEMail;

    // Production Data
    QComboBox *cboPayType;
    QLabel *lblPayRate;
    QLineEdit *txtPayRate;
    QLabel *lblPayFrequency;
    QComboBox *cboPayFrequency;
    QCheckBox *chkSubContractor;
    QLabel *lblFlexibility;
    QComboBox *cboFlexibility;
    QLabel *lblDailyProduction;
    QLineEdit *txtDailyProduction;
    QLabel *lblUnits;
    QComboBox *cboUnits;
    QCheckBox *chkBufferBox;
    QLabel *lblBuffer;
    QLineEdit *txtBuffer;
    QCheckBox *chkTrackProduction;
    QListWidget *lstAllDoctors;
    QListWidget *lstAbleToType;
    QPushButton *cmdMoveRight, *cmdMoveAllRight, *cmdMoveLeft, *cmdMoveAllLeft, *cmdUp, *cmdDown;

    QPushButton *cmdAdd, *cmdDelete, *cmdSave, *cmdClose;

signals:
    // Closing after a change that distribution uses, when the distribution window opened this one:
    // that window sets up its work load again.
    void distributionDataChanged();

protected:
    bool saveRecord() override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildPersonalTab();
    QWidget *buildProductionTab();
    void buildButtons(QWidget *root);

    // Fills "All Doctors:" with the doctors offered, saying why when there are none.
    void fillAllDoctors(bool fromClearForm);
    void clearForm();
    void loadSelected();
    void showRecord(const TransRecord &r);
    void add();
    void remove();

    void applyPayType();
    void applyFlexibility();
    void applyBufferBox();

    void moveRight();
    void moveLeft();
    // ">>" and "<<": every entry of `from` to the end of `to`, the first entry of `to` selected.
    void moveAll(QListWidget *from, QListWidget *to);
    void moveUpDown(int step);
    void listsChanged();

    QString selectedEntry() const;
    QString typedEntry() const;
    void setNameFieldsEnabled(bool enabled);
};
