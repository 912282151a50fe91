#pragma once

#include <QDialog>
#include <QHash>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

// The options window: company details, printing, default file locations, the temporary billing
// folder, whether the database is installed, and password protection with the users'
// permissions. Nothing is stored before "OK".
class frmQLMOptions : public QDialog
{
    Q_OBJECT

public:
    explicit frmQLMOptions(QWidget *parent = nullptr);

    QTabWidget *tabOptions;

    // Company Info
    QLineEdit *txtCompanyName;
    QPlainTextEdit *txtCompanyAddress;
    QLineEdit *txtMainAreaCode;
    QLineEdit *txtMainLine;
    QLineEdit *txtFaxAreaCode;
    QLineEdit *txtFaxLine;
    QLineEdit *txtPhoneInAreaCode;
    QLineEdit *txtPhoneInLine;
    QLineEdit *txtCompanyContact;
    QLineEdit *txtEmailAddress;
    QLineEdit *txtWebSiteAddress;
    QLineEdit *txtDefaultInitials;
    QLineEdit *txtDefaultName;
    QCheckBox *chkAccess;
    QCheckBox *chkShowGlanceAtStart; // "Office at a Glance" opens when the program starts

    // Print
    QCheckBox *chkDoctorBreak;
    QCheckBox *chkPrintQuestionPagesFirst;
    QLabel *lblQuestionSymbol;
    QLineEdit *txtQuestionSymbol;
    QCheckBox *chkPromptQuestions;
    QLineEdit *txtPrinterMaxPages;
    QLineEdit *txtPagesPerMinute;

    // Default File Locations
    QTableWidget *FG1;
    QPushButton *cmdBrowse;

    // Billing
    QCheckBox *chkSaveTempBillingFiles;
    QLabel *lblTempBillingFolder;
    QLineEdit *txtTempBillingFolder;
    QPushButton *cmdBrowseTemp;

    // Password
    QRadioButton *optEnablePassword;
    QRadioButton *optDisablePassword;
    QComboBox *cmbSelectTrans;
    QGroupBox *fraDailyActivities;
    QGroupBox *fraReports;
    QGroupBox *fraAdministrative;
    QHash<QString, QCheckBox *> chkPermission; // by permission key
    QPushButton *cmdCheckAll;
    QPushButton *cmdClearAll;
    QPushButton *cmdResetPassword;

    // Site Corrections (frmQLMOptionsSite.cpp)
    QLineEdit *txtAddressPruningPractice = nullptr;
    QLineEdit *txtAddressPruningZip = nullptr;
    QPlainTextEdit *txtPrunedSurnames = nullptr; // one surname a line
    QLineEdit *txtDatePlaceholderPractice = nullptr;
    QPlainTextEdit *txtSpacingPractices = nullptr; // one practice a line
    // Cover letters of two particular doctors (initials)
    QLineEdit *txtCoverLetterRuleDoctor = nullptr;
    QLineEdit *txtOwnFormLetterDoctor = nullptr;

    // Shared Office Database (frmQLMOptionsShared.cpp): where this workstation keeps the
    // settings store and the database; kept in this workstation's own store, never the password.
    QCheckBox *chkSharedDatabase = nullptr;
    QLineEdit *txtSharedHost = nullptr;
    QLineEdit *txtSharedPort = nullptr;
    QLineEdit *txtSharedDatabase = nullptr;
    QLineEdit *txtSharedUser = nullptr;
    QPushButton *cmdTestConnection = nullptr;
    QPushButton *cmdCopyToShared = nullptr;

    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    // Row of the file locations grid that holds the temporary billing folder.
    static constexpr int kTempBillingRow = 4;

private:
    QWidget *buildCompanyTab();
    QWidget *buildPrintTab();
    QWidget *buildLocationsTab();
    QWidget *buildBillingTab();
    QWidget *buildPasswordTab();

    // Site Corrections (frmQLMOptionsSite.cpp)
    QWidget *buildSiteTab();
    void loadSiteCorrections();
    void saveSiteCorrections();

    // Shared Office Database (frmQLMOptionsShared.cpp)
    QWidget *buildSharedTab();
    void loadSharedDatabase();
    void applySharedDependencies();
    bool saveSharedDatabase(); // false when it could not be stored
    void testConnection();
    void copyToShared();

    void clearForm();
    void fillLocations();
    void loadSettings();
    void applyDependencies();
    void browseLocation();
    void browseTempFolder();
    void setTempFolder(const QString &folder);

    void setPasswordControlsEnabled(bool enabled);
    void enableChosen();
    void disableChosen();
    void userSelected();
    void showPermissions(const QString &user);
    bool savePermissions(); // false when the store refused the saves
    void setAllPermissions(bool ticked);
    void resetPassword();
    void firstPasswordSet(const QString &user);
    // The logged-in user may manage passwords and permissions.
    bool currentUserMayChange() const;

    void okClicked();

    bool m_loading = true;
    bool m_revertingChoice = false;
    QString m_shownUser;
};
