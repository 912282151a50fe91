#pragma once

#include "ChildForm.h"
#include "ReportExport.h"
#include "ReportRows.h"

#include <QMessageBox>

#include <QDate>

#include <functional>
#include <memory>

class JournalFile;
class QLabel;
namespace BillingTransaction {
struct Finished;
}
class QLineEdit;
class QPushButton;
class QTableWidget;
class frmQLMMainForm;

// A billing report: one row per billed document with transcriptionist and doctor subtotals,
// edited in place, saved to and opened from a report file (*.rpt).
class frmQLMBillingReport : public ChildForm, public ExportableReport
{
    Q_OBJECT

public:
    // Loading checks the master data; with nothing to bill it says so and sets blnUnloadForm.
    explicit frmQLMBillingReport(QWidget *parent = nullptr);

    QString strReportType = QStringLiteral("Billing");
    QString strPractice;
    QString strStartDate;
    QString strEndDate;
    QString strFileName;
    bool boolDirty = false;
    bool blnSaveAs = true;
    int Tag = 0;

    // The data records of the file last opened, kept for a billing run that merges them.
    ReportRows BillingFileEntries;
    int lRecordsRead = 0;

    QLabel *lblReportHeading = nullptr;
    QLabel *lblReportDescription = nullptr;
    QTableWidget *FG1 = nullptr;
    // One row below the grid, in its columns: the whole report's Total Lines and Trans.'s Lines.
    // It is no row of the report: never sorted, edited, saved or subtotalled.
    QTableWidget *FGGrandTotal = nullptr;
    QLineEdit *TxtEdit = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdAddRow = nullptr;
    QPushButton *cmdDeleteRow = nullptr;
    QPushButton *cmdRefresh = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCreateInvoices = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdClose = nullptr;

    // Printing (through a template) and invoices are plugged in by their subsystems.
    static std::function<void(frmQLMBillingReport &)> printHandler;
    static std::function<void(frmQLMBillingReport &)> createInvoicesHandler;

    QString description() const;
    void setDescription(const QString &text);
    QString caption() const { return windowTitle(); }

    // The grid's rows 1 to the last, twelve texts each; setting them shows subtotal rows bold.
    ReportRows rows() const;
    void setRows(const ReportRows &rows);
    bool hasData() const; // row 1, column 0 holds something
    bool isEditMode() const { return m_editMode; }

    void ResetBillingReportFlexGrid();
    void DoSort();
    void ProcessSubTotals();
    // Writes the report to a file; false with the reason in lastError().
    virtual bool SaveReport(const QString &fileName);
    bool FileSaveProject();
    bool FileSaveAs();
    // Reads a report file into this window (headers, rows and the entries for a merge).
    bool OpenBillingReport(const QString &fileName);
    QString lastError() const { return m_lastError; }

    void Save() override;
    void SaveAs() override;
    void Print() override;
    bool queryClose() override;

    // The journal of the billing run that filled this window: its run is done only when the
    // report is saved or the user closes it without saving. Until then a killed program finds
    // the journal at its next start and shows the report again.
    void keepJournal(std::unique_ptr<JournalFile> journal);
    bool holdsJournal() const { return m_journal != nullptr; }

    // File > "Export…" (BillingReportExport.cpp): the grid as shown, dates and counts as such.
    bool canExport() const override;
    ReportExport::Table exportTable() const override;
    QString exportName() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Brings the window to the front and asks whether to save its changes (Yes/No/Cancel).
    QMessageBox::StandardButton askSaveChanges();

private:
    void cmdEdit_Click();
    void cmdAddRow_Click();
    void cmdDeleteRow_Click();
    void cmdRefresh_Click();
    void cmdCreateInvoices_Click();
    void cmdClose_Click();
    void setViewMode();
    void mergeEqualCells();
    void updateGrandTotal();
    void openEditor(int row, int column, const QString &text);
    // Validates the editor's entry for its cell; true when accepted (or nothing was open).
    bool commitEditor();
    // rows() without the blank ones (the grid keeps one below its headings; Add Row makes more).
    ReportRows filledRows() const;
    void removeRowsWhere(const std::function<bool(const ReportRow &)> &test);
    bool savedAs(const QString &fileName);
    QString askFileName(const QString &title, const QString &proposed, const QString &cancelName);

    bool m_editMode = false;
    int m_fixedCols = 7;
    int m_editRow = -1;
    int m_editColumn = -1;
    bool m_rejected = false;
    QString m_lastError;
    int m_lastErrorNumber = 0;
    std::shared_ptr<JournalFile> m_journal;
    void dropJournal();
};

namespace BillingReports {

// Creates, numbers and shows a new billing report window; null when it had nothing to show.
frmQLMBillingReport *LoadNewBillingReport(frmQLMMainForm &main);
// Shows a new report window inside the main window as report number `number` under `caption`
// and keeps it in `windows`; a window that had nothing to show is deleted (null).
frmQLMBillingReport *showNewReport(frmQLMMainForm &main, frmQLMBillingReport *form, QList<QPointer<ChildForm>> &windows,
                                   int number, const QString &caption);
// Billing, "Open Billing Report": picks a report file and shows it in a new window.
void OpenBillingReportCommand(frmQLMMainForm &main);
// Shows the report of a billing run: `rows` as billed, unsaved, holding the run's journal.
frmQLMBillingReport *showBilledReport(frmQLMMainForm &main, const QString &practice, const QDate &first, const QDate &last,
                                      const ReportRows &rows, std::unique_ptr<JournalFile> journal);
// Tells the user of a stopped billing run that was finished now and opens its report (null
// when there is none to show).
frmQLMBillingReport *showFinishedRun(frmQLMMainForm &main, BillingTransaction::Finished &finished);
// Finishes the billing runs a killed program left unfinished, tells the user and opens their
// reports (the program's start does this before anything else).
void finishInterruptedRuns(frmQLMMainForm &main);

inline const QString kNoDataToSave = QStringLiteral("There is no data in the report to save.\n\nYour file was not saved.");
inline const QString kNoDataToSaveAs =
    QStringLiteral("There is no data in the billing report to save.\n\nYour file was not saved.");
inline const QString kFileInUse = QStringLiteral("This file is already in use by QLM.\n\nPlease close the file and try again.");
inline const QString kConfirmDelete = QStringLiteral("Are you sure that you want to Delete this row?");

} // namespace BillingReports
