#pragma once

#include "ChildForm.h"
#include "ProjectFileTable.h"
#include "ProjectFiles.h"

#include <QList>

class Identifier;
class QPushButton;
class WordApp;

// The project window: a batch of typed documents held open in the office while the project
// runs, each recognised (doctor, practice, typist, file type) and shown with its processing
// marks on its own row of one table.
class frmQLMProjectForm : public ChildForm
{
    Q_OBJECT

public:
    explicit frmQLMProjectForm(WordApp &word, QWidget *parent = nullptr);
    ~frmQLMProjectForm() override;

    // The file list (the ticked names) and the status grid are one table, so a file's status is
    // always read on its own row: both names stand for it.
    ProjectFileTable *FGStatus = nullptr;
    ProjectFileTable *lstSourceProjectFiles = nullptr;
    QPushButton *cmdAddProject = nullptr;
    QPushButton *cmdRemoveProject = nullptr;
    QPushButton *cmdFormat = nullptr;
    QPushButton *cmdLettersLabels = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdRenameFiles = nullptr;
    QPushButton *cmdSelectAll = nullptr;
    QPushButton *cmdUnselectAll = nullptr;
    QPushButton *cmdClose = nullptr;

    // ProjectFiles with each file's FileIdentity, in list order.
    ProjectFiles projectFiles;
    QString strProjectFolder;
    // Set while Close runs "Remove File(s)".
    bool blnClosing = false;
    // Set by the main window's "Create/Append Referral Database": Format then only extracts
    // referrals and marks the files "Done".
    bool blnCreateData = false;

    // The status columns, counted from the first of them.
    enum Column { ColFormated = 0, ColCoverLetters = 1, ColLabels = 2, ColPrinted = 3 };
    QString cell(int row, int column) const;

    void cmdAddProject_Click();
    void cmdRemoveProject_Click();
    void cmdFormat_Click(); // in ProjectFormat.cpp
    void cmdLettersLabels_Click(); // in CoverLetters.cpp
    void cmdPrint_Click();  // in ProjectPrinting.cpp
    void cmdRenameFiles_Click();
    void cmdSelectAll_Click();
    void cmdUnselectAll_Click();
    void cmdClose_Click();

    bool queryClose() override;
    // Room for the table's columns.
    QSize sizeHint() const override { return {880, 420}; }
    // File > Print runs the window's Print.
    void Print() override { cmdPrint_Click(); }

private:
    friend class LettersLabels; // Create Cover Letters/Labels (CoverLetters.cpp)
    friend class ProjectPrinter;
    struct AddContext;

    void ResetGrid();
    void HighlightRow(int row);
    void setCell(int row, int column, const QString &text);
    // What recognition found for file `row`, kept and shown on its row.
    void setIdentity(int row, const FileIdentity &identity);
    QList<int> tickedRows() const;
    // The ticked rows; with none ticked the user is told to select files first.
    QList<int> tickedRowsOrTell() const;
    void tickAll(bool ticked);
    void setStatus(const QString &text);

    bool addFile(const QString &path, AddContext &context);
    void appendFile(const QString &path);
    void showMarks(int row, const QString &name);
    QString askTempDoctor(const QString &problem, const Identifier &identifier);
    void removeUnidentified(const QString &name);
    // Takes file `index` out of the list, the grid and the project state.
    void dropFile(int index);
    // Closes a project document without saving; a document no longer open is passed over.
    void closeDocument(const QString &name);
    void removeSome();
    void removeAll();
    void reidentify(class ProgressWindow &progress);

    WordApp &m_word;
};
