#pragma once

#include "DoctorRecord.h"
#include "MasterDataForm.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

// "Doctor Information": a practice's doctors with their contact data and the formatting
// profile the document pipeline applies to their notes and letters.
class frmQLMDoctorInfo : public MasterDataForm
{
    Q_OBJECT

public:
    explicit frmQLMDoctorInfo(QWidget *parent = nullptr);

    bool queryClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Selects a practice (as the user would) and locks the practice selection.
    void lockPractice(const QString &practice);

    enum Tab { General, Format, Paper, SpecialFeatures, NoteHeader };

    QComboBox *cboSelectPractice, *cboSelectDoctor;
    QLineEdit *txtDisplayName; // hidden: the practice's display name
    QCheckBox *chkActiveDoctor;
    QTabWidget *tabDoctor;
    QPushButton *cmdAdd, *cmdDelete, *cmdSave, *cmdClose;

    // General
    QLineEdit *txtDoctorInitials, *txtDoctorFullName;
    QPlainTextEdit *txtDoctorAddress;
    std::array<QLineEdit *, 3> txtDoctorContact;
    std::array<QLineEdit *, 3> txtDoctorComments;
    QLineEdit *txtDoctorMainAreaCode, *txtDoctorMainNumber, *txtDoctorFaxAreaCode, *txtDoctorFaxNumber;
    QComboBox *cboDoctorUnits;
    QGroupBox *fraAdditionalDoctors;
    QTableWidget *grdAdditionalDoctors;
    QLineEdit *txtAdditionalInitials, *txtAdditionalName;
    QPushButton *cmdAddAdditionalDoctor, *cmdDeleteAdditionalDoctor;

    // Format
    QCheckBox *chkRemoveExtraBlankLines;
    QLabel *lblNumOfBlankLines;
    QLineEdit *txtNumOfBlankLines;
    QListWidget *lstHeadingsToRemove;
    QLineEdit *txtHeadingToRemove;
    QPushButton *cmdAddHeading, *cmdDeleteHeading;
    QCheckBox *chkNotePage2s, *chkLetterPage2s;
    QLineEdit *txtNoteLinesMin, *txtLetterLinesMin;
    QComboBox *cboNoteTokens, *cboLetterTokens;
    QPlainTextEdit *txtNoteFormat, *txtLetterFormat; // the display forms
    QPushButton *cmdAddNoteToken, *cmdUndoNoteToken, *cmdAddLetterToken, *cmdUndoLetterToken;
    QCheckBox *chkOkToShrinkFont;
    QLabel *lblSmallestFont;
    QLineEdit *txtSmallestFont;

    // Paper
    QComboBox *cboNoteFontSize, *cboLetterFontSize;
    QComboBox *cboNotePaperType, *cboLetterPaperType, *cboLetterPage2sPaperType, *cboLetterQuestionPaperType;

    // Special Features
    QCheckBox *chkMaintainRefferalDatabase, *chkExtractRefferalDatabase;
    QCheckBox *chkStandardCoverLetters, *chkCustomCoverLetters;
    QLabel *lblFormLetterFile;
    QComboBox *cboFormLetterFile;
    QComboBox *cboCustomFields;
    QListWidget *lstCustomFields;
    QPushButton *cmdAddCustomField, *cmdDeleteCustomField;
    QCheckBox *chkLabelsNotes, *chkLabelsLetters, *chkDictationSummary, *chkPrintHardcopy, *chkResaveFile;

    // Note Header
    QLabel *lblHeaderLayout;
    QTableWidget *grdHeader;
    QComboBox *cboHeaderLabel; // the floating label chooser
    QPushButton *cmdAddHeader, *cmdDeleteHeader;

    const PageFormatTokens &noteTokens() const { return m_noteTokens; }
    const PageFormatTokens &letterTokens() const { return m_letterTokens; }

protected:
    bool saveRecord() override;

private:
    struct TokenControls
    {
        QCheckBox *box;
        QLineEdit *linesMin;
        QComboBox *choice;
        QPlainTextEdit *display;
        QPushButton *add;
        QPushButton *undo;
        PageFormatTokens *tokens;
        bool undoAllowed = false;
    };

    void buildForm();
    QWidget *buildGeneralTab();
    QWidget *buildFormatTab();
    QWidget *buildPaperTab();
    QWidget *buildSpecialFeaturesTab();
    QWidget *buildNoteHeaderTab();
    void loadWindow();
    void loadPractice();
    void clearForm();
    void loadDoctor();
    void add();
    void remove();
    QString selectedDoctor() const;
    QString practice() const;
    bool access() const;

    // Dependency rules of the boxes, run on every change and after loading.
    void applyRules();
    // A box changed: its own rules, then the header-layout message when the layout has just
    // become needed by the user's tick.
    void boxTicked(QCheckBox *box, bool on);
    bool headerNeeded() const;

    // Header layout
    void showChooser(int row, int column);
    void commitChooser();
    void hideChooser();
    void deleteHeaderCell();
    bool layoutHolds(const QString &label) const;

    void addToken(TokenControls &t);
    void undoToken(TokenControls &t);
    void showTokens(TokenControls &t, bool undoAllowed);

    void addAdditionalDoctor();
    void deleteAdditionalDoctors();

    bool fail(const QString &message, Tab tab, QWidget *focus);

    PageFormatTokens m_noteTokens;
    PageFormatTokens m_letterTokens;
    TokenControls m_note{};
    TokenControls m_letter{};
    int m_chooserRow = -1;
    int m_chooserColumn = -1;
    bool m_loading = false;
};
