#pragma once

#include "ChildForm.h"
#include "Disposition.h"
#include "ReportExport.h"
#include "Distribution.h"
#include "WorkModel.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;
class WorkGrid;

// "Distribute Work": the day's work load, one work plan per transcriptionist working today,
// the distribution and the daily and weekly totals. The work load and the plans live in
// `work`; the grids show it (a grid's row n, counting the heading as row 0, is entry n - 1).
// The plan grids are named "FGWorkPlan0", "FGWorkPlan1", ... and their labels
// "lblTransWorkPlan0", ... by the transcriptionist's position in lstTrans.
//
// The window's code is split by tab: frmQLMDistributeWork.cpp (opening, showing, saving,
// closing), DistributeRecordWork.cpp ("Record Work"), DistributeTrans.cpp ("Transcriptionists"),
// DistributeMoves.cpp (moving files, resets, weekly totals, the disposition), DistributeExport.cpp
// (File > "Export…" of the plans).
class frmQLMDistributeWork : public ChildForm, public ExportableReport
{
    Q_OBJECT

public:
    explicit frmQLMDistributeWork(QWidget *parent = nullptr);

    // ---- controls ----
    QTabWidget *tabRTF = nullptr;
    QList<QFrame *> fraTab;
    QTableWidget *FGWorkLoad1 = nullptr;
    WorkGrid *FGWorkLoad2 = nullptr;
    // "Record Work"
    QLineEdit *txtFileDate = nullptr;
    QComboBox *cmbDoctor = nullptr;
    QLineEdit *txtComments = nullptr;
    QComboBox *cmbLength = nullptr;
    QComboBox *cmbWLUnits = nullptr;
    QPushButton *cmdAddFile = nullptr;
    QPushButton *cmdRemoveFile = nullptr;
    // "Transcriptionists"
    QLabel *lblTrans = nullptr;
    QListWidget *lstTrans = nullptr;
    QTableWidget *FGTrans = nullptr; // hidden: the production parameters per transcriptionist
    QLabel *lblFlexibility = nullptr;
    QComboBox *cmbFlexibility = nullptr;
    QLabel *lblDailyProduction = nullptr;
    QLineEdit *txtDailyProduction = nullptr;
    QLabel *lblUnits = nullptr;
    QComboBox *cmbUnits = nullptr;
    QCheckBox *chkBuffer = nullptr;
    QLabel *lblBuffer = nullptr;
    QLineEdit *txtBuffer = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdTransInfo = nullptr;
    // "Distributed Work"
    QScrollArea *scrWorkPlans = nullptr;
    QList<WorkGrid *> FGWorkPlan;
    QList<QLabel *> lblTransWorkPlan;
    QPushButton *cmdUpdateWorkloadStatus = nullptr;
    // "Summary Info"
    QTableWidget *FGGrandTotals = nullptr;
    QTableWidget *FGWeeklyTotals = nullptr;
    QPushButton *cmdClearWeeklyTotals = nullptr;
    // beside the tabs
    QPushButton *cmdDistributeWork = nullptr;
    QPushButton *cmdResetWorkLoad = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdClose = nullptr;

    // ---- state ----
    bool boolWorkDirty = false;
    bool boolTransDataChanged = false; // production fields edited (set by their edits)
    bool blnFormLoaded = false;        // edits before this is set are not changes
    int intWorkLoadCount = 0;
    Work::WorkData work;
    QList<Work::WeeklyRow> weeklyTotals; // row 0 "Totals", then one per item of lstTrans

    // Gives one file to plan p and shows its estimates and the new totals.
    void MoveDataToWorkPlan(int p, const QString &rowText, const QString &doctor,
                            const QString &length, const QString &units, const QString &trans);
    // Today's transcriptionists with their parameters as this window holds them.
    QList<Work::TransSetup> transSetups() const;
    // Shows the work load, every plan and the Daily Summary Total again from `work`.
    void showWork();

    // "Record Work"
    void PopulateProductionBoxes();
    void PopulateLengthBox();
    void AddFile();
    void RemoveFile();
    // "Transcriptionists"
    void Edit();
    void Update();
    // Opens "Transcriptionist Information"; a change there that distribution uses sets this
    // window up again when that window closes.
    void OpenTransInformation();
    // Puts every planned file back into the work load and loads today's transcriptionists anew.
    void TransDataChanged();
    // Moving files: `from` and `to` are places (-1 the unassigned work load, p plan p).
    bool MoveFile(int from, int file, int to);
    // "Move to...": asks where the file goes.
    void MoveTo(int from, int file);
    void ResetWorkLoad();
    void ClearWeeklyTotals();
    void ResetWorkPlanFlexGrid(int p);
    void ResetGrandTotalsFlexGrid();
    void ResetWeeklyTotalsFlexGrid();
    // "Update Workload Status": the disposition window.
    void UpdateWorkloadStatus();
    // Stores the weekly totals as shown; a refusal of the store is reported.
    void saveWeeklyTotals();
    void showWeeklyTotals();

    void Save() override;
    bool queryClose() override;

    // File > "Export…": every plan with files, its Daily Summary first, then the Daily Summary
    // Total; without the money columns for a user who may not see them.
    bool canExport() const override;
    ReportExport::Table exportTable() const override;
    QString exportName() const override;

    static QString workPlanFile();
    // A user limited to distributing work sees no pay, profit or revenue.
    static bool moneyHidden();

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    // The window opens at the top left of the main window's client area.
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildRecordWork(QWidget *parent);
    QWidget *buildProductionFields(QWidget *parent);
    bool loadTranscriptionists();
    bool loadDoctors();
    void buildPlans();
    void readWorkPlanFile();
    void showTransData(int p);
    void applyMoneyColumns();
    void distributeWork();
    void saveTransDefaults();
    void setEditing(bool editing);
    void applyFlexibilityRule();
    void applyBufferRule();
    void productionFieldLeft(QLineEdit *field);
    void fileDateLeft();
    void commentsLeft();
    void transTicked(QListWidgetItem *item);
    void connectGrid(WorkGrid *grid);
    void markTransChanged();
    // The practices are gone while the window is open: says so and closes the window.
    bool checkPractices();

    bool m_placed = false;
    bool m_checkingDate = false;
};
