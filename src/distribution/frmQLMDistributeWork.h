#pragma once

#include "ChildForm.h"
#include "Distribution.h"
#include "WorkModel.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;

// "Distribute Work": the day's work load, one work plan per transcriptionist working today,
// the distribution and the daily and weekly totals. The work load and the plans live in
// `work`; the grids show it (a grid's row n, counting the heading as row 0, is entry n - 1).
// The plan grids are named "FGWorkPlan0", "FGWorkPlan1", ... and their labels
// "lblTransWorkPlan0", ... by the transcriptionist's position in lstTrans.
class frmQLMDistributeWork : public ChildForm
{
    Q_OBJECT

public:
    explicit frmQLMDistributeWork(QWidget *parent = nullptr);

    // ---- controls ----
    QTabWidget *tabRTF = nullptr;
    QList<QFrame *> fraTab;
    QTableWidget *FGWorkLoad1 = nullptr;
    QTableWidget *FGWorkLoad2 = nullptr;
    QListWidget *lstTrans = nullptr;
    QTableWidget *FGTrans = nullptr; // hidden: the production parameters per transcriptionist
    QComboBox *cmbDoctor = nullptr;
    QComboBox *cmbFlexibility = nullptr;
    QLineEdit *txtDailyProduction = nullptr;
    QComboBox *cmbUnits = nullptr;
    QCheckBox *chkBuffer = nullptr;
    QLineEdit *txtBuffer = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QScrollArea *scrWorkPlans = nullptr;
    QList<QTableWidget *> FGWorkPlan;
    QList<QLabel *> lblTransWorkPlan;
    QTableWidget *FGGrandTotals = nullptr;
    QTableWidget *FGWeeklyTotals = nullptr;
    QPushButton *cmdUpdateWorkloadStatus = nullptr;
    QPushButton *cmdClearWeeklyTotals = nullptr;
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

    // Gives one file to plan p and shows its estimates and the new totals.
    void MoveDataToWorkPlan(int p, const QString &rowText, const QString &doctor,
                            const QString &length, const QString &units, const QString &trans);
    // Today's transcriptionists with their parameters as this window holds them.
    QList<Work::TransSetup> transSetups() const;
    // Shows the work load, every plan and the Daily Summary Total again from `work`.
    void showWork();

    void Save() override;
    bool queryClose() override;

    static QString workPlanFile();

protected:
    // The window opens at the top left of the main window's client area.
    void showEvent(QShowEvent *event) override;

private:
    bool loadTranscriptionists();
    bool loadDoctors();
    void buildPlans();
    void fillWeeklyTotals();
    void readWorkPlanFile();
    void showTransData(int p);
    void applyMoneyColumns();
    void distributeWork();
    void saveTransDefaults();

    bool m_placed = false;
};
