// Moving files by hand in the distribution window: drag and drop and "Move to...", "Reset Work
// Load", the resets of the grids, the weekly totals and the end-of-day disposition.
#include "frmQLMDistributeWork.h"

#include "ProductionCalc.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "WorkGrid.h"
#include "frmQLMDisposeWork.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

using namespace Work;

void frmQLMDistributeWork::connectGrid(WorkGrid *grid)
{
    // fileDropped gives the source (-1 for the work load, otherwise a plan index), the file index
    // and the row text taken when the drag began. The bounds and text checks drop the move if that
    // file is no longer at that place, for example after another change to the lists.
    connect(grid, &WorkGrid::fileDropped, this, [this](int from, int file, int to, const QString &text) {
        // Only a file of this window, still where the drag found it, is moved.
        const bool known = from == -1 ? file >= 0 && file < work.workLoad.size() && rowText(work.workLoad[file]) == text
                                      : from >= 0 && from < work.plans.size() && file >= 0
                                            && file < work.plans[from].files.size()
                                            && rowText(work.plans[from].files[file].file) == text;
        if (known)
            MoveFile(from, file, to);
    });
    // While a file is on its way, the grids it comes from take no drop.
    const auto sources = [this](int from) {
        // The work load shows in two grids and a plan in one. FGWorkPlan.value gives null for an
        // index out of range, and both loops skip null.
        return from == -1 ? QList<QTableWidget *>{FGWorkLoad1, FGWorkLoad2}
                          : QList<QTableWidget *>{FGWorkPlan.value(from)};
    };
    connect(grid, &WorkGrid::dragStarted, this, [sources](int from) {
        for (QTableWidget *g : sources(from))
            if (g)
                g->setEnabled(false);
    });
    connect(grid, &WorkGrid::dragEnded, this, [this, sources](int from) {
        for (QTableWidget *g : sources(from)) {
            if (!g)
                continue;
            // At the end of the drag the work-load grids come back on. A plan grid comes back only
            // if its transcriptionist is still ticked, which keeps the rule transTicked sets.
            // Selecting the current row again restores its highlight.
            g->setEnabled(from == -1 || lstTrans->item(from)->checkState() == Qt::Checked);
            if (g->currentRow() >= 0)
                g->selectRow(g->currentRow());
        }
    });
    connect(grid, &WorkGrid::moveToRequested, this, [this](int from, int file) { MoveTo(from, file); });
}

bool frmQLMDistributeWork::MoveFile(int from, int file, int to)
{
    // The production settings are read fresh for each move. On failure the window is neither
    // redrawn nor marked dirty.
    if (!Work::moveFile(work, Production::ProductionData(settings()), from, file, to)) {
        msgBox(from == -1 ? QStringLiteral("We have a problem in FGWorkLoad2_OLECompleteDrag!!")
                          : QStringLiteral("We have a problem in FGWorkPlan_OLECompleteDrag!!"));
        return false;
    }
    showWork();
    boolWorkDirty = true;
    return true;
}

void frmQLMDistributeWork::MoveTo(int from, int file)
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgMoveTo"));
    dialog.setWindowTitle(QStringLiteral("Move to"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(QStringLiteral("&Move the file to:"), &dialog);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstDestinations"));
    label->setBuddy(list);
    layout->addWidget(label);
    layout->addWidget(list);
    const auto offer = [list](const QString &text, int place) {
        auto *item = new QListWidgetItem(text, list);
        item->setData(Qt::UserRole, place);
    };
    // The work load is offered only to a file that comes from a plan. Each item stores its place
    // in Qt::UserRole, with -1 for the work load.
    if (from != -1)
        offer(QStringLiteral("Work Load (Unassigned)"), -1);
    // Both counts bound p, because a plan index is also used as a row of lstTrans. Only ticked
    // transcriptionists other than the source are offered.
    for (int p = 0; p < work.plans.size() && p < lstTrans->count(); ++p)
        if (p != from && lstTrans->item(p)->checkState() == Qt::Checked)
            offer(work.plans[p].trans, p);
    // With no destination to offer, no dialog is shown.
    if (list->count() == 0)
        return;
    list->setCurrentRow(0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    // OK and a double click both accept. Without a current item nothing moves.
    if (ui().exec(dialog) != QDialog::Accepted || !list->currentItem())
        return;
    MoveFile(from, file, list->currentItem()->data(Qt::UserRole).toInt());
}

void frmQLMDistributeWork::ResetWorkPlanFlexGrid(int p)
{
    // An index out of range only redraws.
    if (p >= 0 && p < work.plans.size())
        work.plans[p].reset();
    showWork();
}

void frmQLMDistributeWork::ResetGrandTotalsFlexGrid()
{
    // Only the grand totals are cleared. The plans and the work load stay as they are, and the
    // window is not marked dirty.
    work.totals = GrandTotals();
    showWork();
}

void frmQLMDistributeWork::ResetWorkLoad()
{
    Work::resetWorkLoad(work);
    showWork();
    // The plans change with the work load, so the window is marked dirty.
    boolWorkDirty = true;
}

void frmQLMDistributeWork::ClearWeeklyTotals()
{
    if (msgBox(QStringLiteral("Are you sure that you want to Clear the Weekly Totals?"),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, QStringLiteral("Clear Weekly Totals?"))
        != QMessageBox::Yes)
        return;
    QStringList trans;
    // Row 0 of weeklyTotals is "Totals", so the transcriptionists are the rows from 1 on.
    for (int r = 1; r < weeklyTotals.size(); ++r)
        trans << weeklyTotals[r].name;
    if (!clearWeeklyTotals(settings(), trans))
        msgBox(QStringLiteral("The weekly totals could not all be cleared in the settings store."),
               QMessageBox::Ok, QMessageBox::Warning);
    // The grid is reset even when the store refused some of the keys.
    ResetWeeklyTotalsFlexGrid();
}

void frmQLMDistributeWork::UpdateWorkloadStatus()
{
    // The dialog gets one row per planned file. The work changes only when it is accepted, and
    // then the typed work is added to weeklyTotals and the totals are saved through the member
    // saveWeeklyTotals.
    frmQLMDisposeWork dispose(disposeRows(work), moneyHidden(), this);
    if (ui().exec(dispose) != QDialog::Accepted)
        return;
    applyDisposition(work, weeklyTotals, Production::ProductionData(settings()), dispose.rows);
    showWork();
    boolWorkDirty = true;
    saveWeeklyTotals();
}
