#pragma once

#include "ChartPanel.h"
#include "ChildForm.h"
#include "HistoricReport.h"
#include "QlmDatabase.h"
#include "ReportExport.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;
class WordApp;

// "QLM - Historic Reports": the billing history over a range of dates as a three-level outline
// (the first three fields of the chosen order), with subtotals, collapsible headings, summary and
// detailed views, printed through its template; beside it a chart of the lines per week or month.
class frmQLMHistoricReport : public ChildForm, public ExportableReport, public ExportablePanel
{
    Q_OBJECT

public:
    explicit frmQLMHistoricReport(WordApp &word, QWidget *parent = nullptr);

    QGroupBox *fraType = nullptr;
    QRadioButton *optTrans = nullptr;
    QRadioButton *optDoctor = nullptr;
    QDateEdit *dtpStartDate = nullptr;
    QDateEdit *dtpEndDate = nullptr;
    QListWidget *lstPractice = nullptr;
    QCheckBox *chkActivePractices = nullptr;
    QPushButton *cmdCheckAllPractice = nullptr;
    QPushButton *cmdClearAllPractice = nullptr;
    QListWidget *lstDoctor = nullptr;
    QCheckBox *chkActiveDoctors = nullptr;
    QPushButton *cmdCheckAllDoctor = nullptr;
    QPushButton *cmdClearAllDoctor = nullptr;
    QListWidget *lstTrans = nullptr;
    QCheckBox *chkActiveTrans = nullptr;
    QPushButton *cmdCheckAllTrans = nullptr;
    QPushButton *cmdClearAllTrans = nullptr;
    QListWidget *lstOrder = nullptr;
    QPushButton *cmdDown = nullptr; // "Move field up"
    QPushButton *cmdUp = nullptr;   // "Move field down"
    QCheckBox *chkSummaryReport = nullptr;
    QCheckBox *chkDetailedReport = nullptr;
    QPushButton *cmdRun = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdClose = nullptr;
    QTableWidget *FG1 = nullptr;
    // Lines per week or per month (its picker), one line per item of the first level.
    ChartPanel *chtHistoric = nullptr;

    void LoadPractices();
    void LoadDoctors();
    void LoadTrans();
    void ResetTransFlexGrid();
    void ResetDoctorFlexGrid();

    // The grid's rows (markers included) and which of them are shown.
    QList<HistoricReport::Row> gridRows() const;
    QList<bool> shownRows() const;
    // A double click on a cell (row of the grid's body, column).
    void toggle(int row, int column);

    void Print() override;

    // File > "Export…": the rows shown, billing dates with their ISO form, lines as numbers.
    bool canExport() const override;
    ReportExport::Table exportTable() const override;
    QString exportName() const override;

protected:
    const ChartPanel *exportPanel() const override { return chtHistoric; }

private:
    HistoricReport::Type type() const;
    // The chart of the rows a run read (`ran`), or of no run yet.
    void showChart(const QList<HistoricReport::Row> &rows, bool ran);
    QStringList fields() const;
    void resetGrid();
    void fillGrid(const QList<HistoricReport::Row> &rows);
    void paint();
    void setShown(int row, bool shown);
    bool isShown(int row) const;
    void chooseType();
    void moveField(int by);
    void cmdRun_Click();
    void showSummary();
    void showDetailed();

    WordApp &m_word;
    QlmConnection m_db;
};
