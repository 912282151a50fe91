/*
 * Builds the Distribute Work window and keeps its grids in step with the Work::WorkData held in
 * `work`: changes go through the Work functions, and showWork then redraws every grid from that
 * data. Opening reads the active transcriptionists and builds one plan and one grid per list row,
 * so plan p belongs to lstTrans row p; then come the weekly totals, the active doctors, the money
 * columns and the saved work plan file. A hidden grid holds each transcriptionist's production
 * settings, from which transSetups builds the input for distributeWork. boolWorkDirty and
 * boolTransDataChanged decide what queryClose asks before the window closes.
 */
#include "frmQLMDistributeWork.h"

#include "LengthUnits.h"
#include "Places.h"
#include "ProductionCalc.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "Users.h"
#include "Values.h"
#include "WorkGrid.h"
#include "WorkPlanFile.h"
#include "frmQLMMainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Work;
using namespace WorkGrids;

namespace {

// The work load grids carry an eighth column, Sort Order, after the seven file columns; the plan
// format's columns match Work's Column numbers up to ColProfit 10.
const QString kWorkLoadFormat = QStringLiteral("|<File Name||||>Length|>Units|Sort Order");
const QString kPlanFormat = QStringLiteral("|<File Name||||>Length|>Units|Est. Lines|Est. Time|>Payroll|>Profit");
const QString kGrandFormat = QStringLiteral("|Est. Lines|Est. Time|Revenue|Payroll|Profit");
const QString kWeeklyFormat = QStringLiteral("Transcriptionist|Est. Lines|Est. Time|Revenue|Payroll|Profit");
// Read for each transcriptionist into hidden grid columns 1 to 5 in this order; transSetups reads
// them back by the same column numbers, so the two must change together.
const QStringList kTransKeys = {QStringLiteral("Flexibility"), QStringLiteral("DailyProduction"), QStringLiteral("Units"),
                                QStringLiteral("BufferBox"), QStringLiteral("Buffer")};
constexpr int kMoneyWidth = 800;

const QList<int> kWorkLoadWidths = {0, 1415, 0, 0, 0, 700, 740, 0};
const QList<int> kPlanWidths = {0, 1415, 0, 0, 0, 700, 740, 900, 900, kMoneyWidth, kMoneyWidth};

// A setting counts as active when it reads as 1; 1 is also passed as the default, so a
// transcriptionist, practice or doctor without the key counts as active.
bool activeValue(const QString &section, const QString &key)
{
    return Values::toInt(settings().get(section, key, 1)) == 1;
}

} // namespace

QString frmQLMDistributeWork::workPlanFile() { return Places::privateFile(WorkPlanFile::kFileName); }

frmQLMDistributeWork::frmQLMDistributeWork(QWidget *parent)
    : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmQLMDistributeWork"));
    setWindowTitle(QStringLiteral("Distribute Work"));

    tabRTF = new QTabWidget(this);
    tabRTF->setObjectName(QStringLiteral("tabRTF"));
    const QStringList tabs = {QStringLiteral("Record Work"), QStringLiteral("Transcriptionists"),
                              QStringLiteral("Distributed Work"), QStringLiteral("Summary Info")};
    for (int i = 0; i < tabs.size(); ++i) {
        auto *frame = new QFrame(tabRTF);
        frame->setObjectName(QStringLiteral("fraTab%1").arg(i));
        fraTab << frame;
        tabRTF->addTab(frame, tabs[i]);
    }

    // "Record Work": the work load as received today.
    {
        auto *layout = new QVBoxLayout(fraTab[0]);
        layout->addWidget(buildRecordWork(fraTab[0]));
    }
    // "Transcriptionists": who works today and with what production.
    {
        auto *layout = new QHBoxLayout(fraTab[1]);
        auto *list = new QVBoxLayout;
        lblTrans = new QLabel(QStringLiteral("Transcriptionists"), fraTab[1]);
        lblTrans->setObjectName(QStringLiteral("lblTrans"));
        lstTrans = new QListWidget(fraTab[1]);
        lstTrans->setObjectName(QStringLiteral("lstTrans"));
        lstTrans->setToolTip(QStringLiteral("Check boxes of transcriptions working today"));
        lblTrans->setBuddy(lstTrans);
        list->addWidget(lblTrans);
        list->addWidget(lstTrans);
        layout->addLayout(list);
        layout->addWidget(buildProductionFields(fraTab[1]));
        // FGTrans is never shown: row p holds the name in column 0 and the five kTransKeys values
        // after it, which transSetups reads.
        FGTrans = makeGrid(fraTab[1], QStringLiteral("FGTrans"), QStringLiteral("|||||"), {});
        FGTrans->hide();
    }
    // "Distributed Work": the plans stacked, then the unassigned work load.
    {
        auto *layout = new QVBoxLayout(fraTab[2]);
        scrWorkPlans = new QScrollArea(fraTab[2]);
        scrWorkPlans->setObjectName(QStringLiteral("scrWorkPlans"));
        scrWorkPlans->setWidgetResizable(true);
        scrWorkPlans->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scrWorkPlans->verticalScrollBar()->setSingleStep(pixels(50) * 5);
        scrWorkPlans->verticalScrollBar()->setPageStep(pixels(150) * 5);
        layout->addWidget(scrWorkPlans, 3);
        auto *unassigned = new QLabel(QStringLiteral("Work Load (Unassigned)"), fraTab[2]);
        layout->addWidget(unassigned);
        // Built with -1, where buildPlans gives each plan grid its plan index.
        FGWorkLoad2 = new WorkGrid(-1, fraTab[2]);
        setup(FGWorkLoad2, QStringLiteral("FGWorkLoad2"), kWorkLoadFormat, kWorkLoadWidths);
        unassigned->setBuddy(FGWorkLoad2);
        connectGrid(FGWorkLoad2);
        layout->addWidget(FGWorkLoad2, 1);
        cmdUpdateWorkloadStatus = new QPushButton(QStringLiteral("Update Workload Status"), fraTab[2]);
        cmdUpdateWorkloadStatus->setObjectName(QStringLiteral("cmdUpdateWorkloadStatus"));
        cmdUpdateWorkloadStatus->setToolTip(QStringLiteral("Loads work assigned previously to allow the user to update status"));
        layout->addWidget(cmdUpdateWorkloadStatus);
        connect(cmdUpdateWorkloadStatus, &QPushButton::clicked, this, [this] { UpdateWorkloadStatus(); });
    }
    // "Summary Info".
    {
        auto *layout = new QVBoxLayout(fraTab[3]);
        layout->addWidget(new QLabel(QStringLiteral("Weekly Summary Total"), fraTab[3]));
        FGWeeklyTotals = makeGrid(fraTab[3], QStringLiteral("FGWeeklyTotals"), kWeeklyFormat,
                                  {1415, 900, 900, kMoneyWidth, kMoneyWidth, kMoneyWidth});
        layout->addWidget(FGWeeklyTotals);
        layout->addWidget(new QLabel(QStringLiteral("Daily Summary Total"), fraTab[3]));
        FGGrandTotals = makeGrid(fraTab[3], QStringLiteral("FGGrandTotals"), kGrandFormat,
                                 {0, 900, 900, kMoneyWidth, kMoneyWidth, kMoneyWidth});
        layout->addWidget(FGGrandTotals);
        cmdClearWeeklyTotals = new QPushButton(QStringLiteral("Clear Weekly Totals"), fraTab[3]);
        cmdClearWeeklyTotals->setObjectName(QStringLiteral("cmdClearWeeklyTotals"));
        layout->addWidget(cmdClearWeeklyTotals);
        connect(cmdClearWeeklyTotals, &QPushButton::clicked, this, [this] { ClearWeeklyTotals(); });
    }

    auto *buttons = new QVBoxLayout;
    const auto button = [&](QPushButton *&b, const QString &name, const QString &text) {
        b = new QPushButton(text, this);
        b->setObjectName(name);
        buttons->addWidget(b);
    };
    button(cmdDistributeWork, QStringLiteral("cmdDistributeWork"), QStringLiteral("Distribute Work"));
    button(cmdResetWorkLoad, QStringLiteral("cmdResetWorkLoad"), QStringLiteral("Reset Work Load"));
    button(cmdSave, QStringLiteral("cmdSave"), QStringLiteral("Save"));
    button(cmdClose, QStringLiteral("cmdClose"), QStringLiteral("Close"));
    buttons->addStretch();
    auto *top = new QHBoxLayout(this);
    top->addWidget(tabRTF, 1);
    top->addLayout(buttons);

    connect(cmdDistributeWork, &QPushButton::clicked, this, [this] { distributeWork(); });
    connect(cmdResetWorkLoad, &QPushButton::clicked, this, [this] { ResetWorkLoad(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });

    // Opening: nothing to plan without active transcriptionists and active doctors.
    tabRTF->setCurrentIndex(0);
    // Order matters: loadTranscriptionists fills lstTrans and builds the plans, which
    // ResetWeeklyTotalsFlexGrid, applyMoneyColumns and readWorkPlanFile all rely on. On any
    // failure blnUnloadForm is set, the rest is skipped and blnFormLoaded is not set.
    if (!loadTranscriptionists())
        return;
    ResetWeeklyTotalsFlexGrid();
    setEditing(false);
    if (!loadDoctors())
        return;
    // Index 0 is the blank entry loadDoctors puts first, so no doctor is preselected.
    cmbDoctor->setCurrentIndex(0);
    applyMoneyColumns();
    readWorkPlanFile();
    // Reading the saved file is not a change, so both flags start clear.
    boolWorkDirty = false;
    boolTransDataChanged = false;
    blnFormLoaded = true;
}

void frmQLMDistributeWork::showEvent(QShowEvent *event)
{
    ChildForm::showEvent(event);
    // Only the first show moves the MDI frame to the top-left corner; later shows leave it where
    // it is.
    if (m_placed)
        return;
    m_placed = true;
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->move(0, 0);
}

bool frmQLMDistributeWork::loadTranscriptionists()
{
    const QString tail = QStringLiteral("\nPlease go to the Transcriptionist Information screen, then try again.");
    const QStringList all = Values::readNameList(settings().get(Values::kSettings, Values::kTransList, QStringLiteral("None")));
    // No list signal fires while the list is cleared and refilled; the blocker ends with the
    // function.
    const QSignalBlocker blockList(lstTrans);
    lstTrans->clear();
    // No names at all shows a "None" row and stops the opening; names with none active also stops
    // it.
    if (all.isEmpty()) {
        lstTrans->addItem(QStringLiteral("None"));
        msgBox(QStringLiteral("There are no Transcriptionists setup.") + tail);
        blnUnloadForm = true;
        return false;
    }
    QStringList active;
    for (const QString &t : all)
        if (activeValue(t, QStringLiteral("Active")))
            active << t;
    if (active.isEmpty()) {
        msgBox(QStringLiteral("There are not any Active Trans setup.") + tail);
        blnUnloadForm = true;
        return false;
    }
    FGTrans->clearContents();
    FGTrans->setRowCount(static_cast<int>(active.size()));
    // Every active transcriptionist starts checked as working today; row p of lstTrans and row p
    // of FGTrans describe the same person.
    for (int p = 0; p < active.size(); ++p) {
        auto *item = new QListWidgetItem(active[p], lstTrans);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        QStringList row{active[p]};
        for (const QString &key : kTransKeys)
            row << settings().get(active[p], key);
        setRow(FGTrans, p, row);
    }
    lstTrans->setCurrentRow(0);
    showTransData(0);
    // buildPlans reads the list just filled, so it has to come after the loop.
    buildPlans();
    return true;
}

bool frmQLMDistributeWork::loadDoctors()
{
    const QString practiceTail = QStringLiteral("\nPlease go to the Practice Information screen, then try again.");
    const QStringList practices = Values::readNameList(settings().get(Values::kSettings, Values::kPracticeList, QStringLiteral("None")));
    if (practices.isEmpty()) {
        msgBox(QStringLiteral("There are no Practices setup.") + practiceTail);
        blnUnloadForm = true;
        return false;
    }
    QStringList doctors;
    bool anyPractice = false;
    // Doctors come only from active practices, and only when their own ActiveDoctor key is active;
    // a name found in two practices is listed twice, since nothing removes duplicates.
    for (const QString &p : practices) {
        if (!activeValue(p, QStringLiteral("Active")))
            continue;
        anyPractice = true;
        for (const QString &d : Values::readNameList(settings().get(p, Values::kDoctorList, QStringLiteral("None"))))
            if (activeValue(p, Values::doctorKey(d, QStringLiteral("ActiveDoctor"))))
                doctors << d;
    }
    // Having no active practice is reported apart from having active practices without active
    // doctors.
    if (!anyPractice) {
        msgBox(QStringLiteral("There are not any Active Practices setup.") + practiceTail);
        blnUnloadForm = true;
        return false;
    }
    if (doctors.isEmpty()) {
        msgBox(QStringLiteral("There are no Doctors setup or they are not Activated.\n"
                              "Please go to the Doctor Information screen, then try again."));
        blnUnloadForm = true;
        return false;
    }
    doctors.sort(Qt::CaseInsensitive);
    cmbDoctor->addItem(QString());
    cmbDoctor->addItems(doctors);
    return true;
}

void frmQLMDistributeWork::buildPlans()
{
    // work.plans, FGWorkPlan and the labels are emptied first, so any planned files are dropped
    // and plan p, grid p and list row p stay aligned.
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    work.plans.clear();
    FGWorkPlan.clear();
    lblTransWorkPlan.clear();
    for (int p = 0; p < lstTrans->count(); ++p) {
        const QString trans = lstTrans->item(p)->text();
        work.plans << WorkPlan(trans);
        auto *label = new QLabel(trans, holder);
        label->setObjectName(QStringLiteral("lblTransWorkPlan%1").arg(p));
        lblTransWorkPlan << label;
        auto *grid = new WorkGrid(p, holder);
        setup(grid, QStringLiteral("FGWorkPlan%1").arg(p), kPlanFormat, kPlanWidths);
        label->setBuddy(grid);
        connectGrid(grid);
        FGWorkPlan << grid;
        layout->addWidget(label);
        layout->addWidget(grid);
    }
    layout->addStretch();
    scrWorkPlans->setWidget(holder); // the plans of an earlier setup go with their holder
}

void frmQLMDistributeWork::ResetWeeklyTotalsFlexGrid()
{
    QStringList trans;
    for (int p = 0; p < lstTrans->count(); ++p)
        trans << lstTrans->item(p)->text();
    // The totals are read for the names now in the list, in list order.
    weeklyTotals = readWeeklyTotals(settings(), trans);
    showWeeklyTotals();
}

void frmQLMDistributeWork::showWeeklyTotals()
{
    FGWeeklyTotals->clearContents();
    FGWeeklyTotals->setRowCount(static_cast<int>(weeklyTotals.size()));
    for (int r = 0; r < weeklyTotals.size(); ++r)
        setRow(FGWeeklyTotals, r, QStringList{weeklyTotals[r].name} + weeklyTotals[r].display());
}

void frmQLMDistributeWork::saveWeeklyTotals()
{
    // The grid is redrawn before saving, so the totals stay shown even when the save fails.
    showWeeklyTotals();
    if (!Work::saveWeeklyTotals(settings(), weeklyTotals))
        msgBox(QStringLiteral("The weekly totals could not be saved to the settings store.\n"
                              "They are shown, but will be missing when the window is opened again."),
               QMessageBox::Ok, QMessageBox::Warning);
}

// Money is hidden only when a main form exists, its permissions are active and the current user
// has DistributeWorkLimited; without a main form everything shows.
bool frmQLMDistributeWork::moneyHidden()
{
    const frmQLMMainForm *main = frmQLMMainForm::instance();
    return main && main->PermissionsActive
           && Users::hasPermission(settings(), main->CurrentUser, QStringLiteral("DistributeWorkLimited"));
}

void frmQLMDistributeWork::applyMoneyColumns()
{
    const bool limited = moneyHidden();
    // Plans hide Payroll 9 and Profit 10, and the two total grids hide Revenue, Payroll and Profit
    // in columns 3 to 5; columns that are shown get kMoneyWidth again.
    const auto apply = [limited](QTableWidget *grid, std::initializer_list<int> columns) {
        for (const int c : columns) {
            grid->setColumnHidden(c, limited);
            if (!limited)
                grid->setColumnWidth(c, pixels(kMoneyWidth));
        }
    };
    for (QTableWidget *plan : std::as_const(FGWorkPlan))
        apply(plan, {ColPayroll, ColProfit});
    apply(FGGrandTotals, {3, 4, 5});
    apply(FGWeeklyTotals, {3, 4, 5});
}

void frmQLMDistributeWork::readWorkPlanFile()
{
    const WorkPlanFile::ReadResult read = WorkPlanFile::read(workPlanFile());
    // Everything is emptied before the records go back in, so reading twice does not add them
    // twice; the plan owners stay as buildPlans set them.
    work.workLoad.clear();
    work.totals = GrandTotals();
    for (WorkPlan &plan : work.plans)
        plan.reset();
    // One reading of the store for every estimate of the file.
    const Production::ProductionData data(settings(), true);
    fromRecords(work, data, read.records);
    showWork();
    // A damaged file still shows what could be read; the warning gives the path with native
    // separators.
    if (!read.error.isEmpty())
        msgBox(QStringLiteral("The work plan file \"%1\" is damaged: %2\n"
                              "What could be read before the damage is shown; saving replaces the file.")
                   .arg(QDir::toNativeSeparators(workPlanFile()), read.error),
               QMessageBox::Ok, QMessageBox::Warning);
}

void frmQLMDistributeWork::showWork()
{
    // Both work load grids show the same list, each with at least one row, so an empty list still
    // shows a blank row.
    for (QTableWidget *view : std::initializer_list<QTableWidget *>{FGWorkLoad1, FGWorkLoad2}) {
        view->clearContents();
        view->setRowCount(std::max<int>(1, static_cast<int>(work.workLoad.size())));
        for (int r = 0; r < work.workLoad.size(); ++r)
            setRow(view, r, work.workLoad[r]);
    }
    intWorkLoadCount = static_cast<int>(work.workLoad.size());
    FGWorkLoad2->updateMoveTo();

    for (int p = 0; p < FGWorkPlan.size() && p < work.plans.size(); ++p) {
        QTableWidget *grid = FGWorkPlan[p];
        const WorkPlan &plan = work.plans[p];
        grid->clearContents();
        // Row 0 holds the Daily Summary and the files start at row 1, with at least one file row:
        // 3 files give 4 rows, and an empty plan gives 2.
        grid->setRowCount(1 + std::max<int>(1, static_cast<int>(plan.files.size())));
        setRow(grid, 0, displaySummary(plan.summary));
        for (int r = 0; r < plan.files.size(); ++r)
            setRow(grid, r + 1, displayRow(plan.files[r]));
        fitHeight(grid);
        FGWorkPlan[p]->updateMoveTo();
    }

    // The Daily Summary Total is one row.
    FGGrandTotals->setRowCount(1);
    setRow(FGGrandTotals, 0, displayTotals(work.totals));
}

void frmQLMDistributeWork::MoveDataToWorkPlan(int p, const QString &rowText, const QString &doctor,
                                              const QString &length, const QString &units,
                                              const QString &trans)
{
    // A fresh ProductionData is read for this single move, then every grid is redrawn.
    Work::MoveDataToWorkPlan(work, Production::ProductionData(settings()), p, rowText, doctor,
                             length, units, trans);
    showWork();
}

QList<TransSetup> frmQLMDistributeWork::transSetups() const
{
    QList<TransSetup> setups;
    const auto cell = [this](int p, int c) { return cellText(FGTrans, p, c); };
    // One setup per list row, from its check box and the hidden grid's columns 1 to 5 in
    // kTransKeys order; column 4 is read as a check mark.
    for (int p = 0; p < lstTrans->count(); ++p) {
        TransSetup t;
        t.name = lstTrans->item(p)->text();
        t.ticked = lstTrans->item(p)->checkState() == Qt::Checked;
        t.flexibility = Values::toInt(cell(p, 1));
        t.dailyProduction = cell(p, 2);
        t.units = Values::toInt(cell(p, 3));
        t.bufferBox = Values::isChecked(cell(p, 4));
        t.buffer = cell(p, 5);
        setups << t;
    }
    return setups;
}

void frmQLMDistributeWork::distributeWork()
{
    // Each setup reads its doctors from the same ProductionData the distribution uses.
    QList<TransSetup> setups = transSetups();
    // The store does not change during a run: read each value once.
    const Production::ProductionData data(settings(), true);
    for (TransSetup &t : setups)
        t.readDoctors(data);
    const Outcome outcome = Work::distributeWork(work, setups, data);
    showWork();
    // Only a run that actually distributed marks the work as changed.
    if (outcome == Outcome::Distributed)
        boolWorkDirty = true;
}

void frmQLMDistributeWork::Save()
{
    // The whole of `work` is written, the work load first and then each plan.
    const QString error = WorkPlanFile::write(workPlanFile(), toRecords(work));
    if (!error.isEmpty()) {
        // Keep the changes marked, so closing still offers to save them.
        msgBox(QStringLiteral("The work plan could not be saved to \"%1\":\n%2")
                   .arg(QDir::toNativeSeparators(workPlanFile()), error),
               QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    // Success clears the flag and reports the path through the main form when one exists.
    boolWorkDirty = false;
    if (frmQLMMainForm *main = frmQLMMainForm::instance())
        main->showResult(QStringLiteral("Work plan saved to ") + QDir::toNativeSeparators(workPlanFile()));
}

bool frmQLMDistributeWork::queryClose()
{
    // Asked only when transcriptionist data changed and a transcriptionist is current; No is the
    // default button, and the flag is cleared either way, so the question comes once.
    if (boolTransDataChanged && lstTrans->currentItem()) {
        const QString trans = lstTrans->currentItem()->text();
        if (msgBox(QStringLiteral("You have made changes to the Transcriptionist's Data.\n\n"
                                  "Would you like this to be the Default Data for ")
                       + trans + QLatin1Char('?'),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, kProgramTitle, QMessageBox::No)
            == QMessageBox::Yes)
            saveTransDefaults();
        boolTransDataChanged = false;
    }
    // Answering No closes the window without saving the work.
    if (boolWorkDirty
        && msgBox(QStringLiteral("You have made changes to the Work Data.\n\n"
                                 "Would you like to save this data before exiting?"),
                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, QStringLiteral("Save Changes?"))
               == QMessageBox::Yes) {
        Save();
        // A save that failed leaves the work marked: stay open rather than lose it.
        return !boolWorkDirty;
    }
    return true;
}
