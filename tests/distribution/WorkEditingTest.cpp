/*
 * Drives the work distribution window through the editing a user does by hand. The scenarios cover
 * file date and comment fields checked as focus leaves them, files added to and removed from the
 * work load, and files moved between the work load and the plans by drag or by Move To. They also
 * cover resetting a distribution, editing a transcriptionist's production data, clearing the
 * weekly totals, and a transcriptionist made inactive in another window. Each test seeds the plan
 * file or the store through the fixture, opens the window and acts on its widgets directly. Every
 * message box or dialog must be queued on m_ui before the click that raises it, and the queued
 * answers are consumed in order.
 */
#include "DistributeWorkFixture.h"

#include "WorkGrid.h"
#include "frmQLMMainForm.h"
#include "frmQLMTransInformation.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>

using namespace Work;
using namespace DistributeWorkTest;

namespace {

// Sends the focus-out event straight to the field, so its leave handler checks and reformats the
// text without a real focus change or a visible window.
void leave(QWidget *field)
{
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(field, &out);
}

void choose(QComboBox *list, const QString &text)
{
    // The failure message names the missing text, so a list that lacks an expected entry is easy
    // to spot.
    const int index = list->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    list->setCurrentIndex(index);
}

// Drops the file of `row` of `from` on `to` as the mouse would at the end of a drag. True when
// the drop was taken as a move.
bool drop(WorkGrid *from, int row, WorkGrid *to)
{
    // Null for the Daily Summary and for empty rows, as the drag test shows; no QDrag is made, so
    // the data is owned here and freed on return.
    std::unique_ptr<QMimeData> data(from->fileMimeData(row));
    if (!data)
        return false;
    const QPoint at(5, 5);
    // The target must accept the enter event before it is sent the move and drop events, as in a
    // real drag; a refused enter, such as on an unticked plan, ends the drop here.
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(to->viewport(), &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(to->viewport(), &move);
    QDropEvent event(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(to->viewport(), &event);
    // A drop that is ignored or taken as a copy counts as refused.
    return event.isAccepted() && event.dropAction() == Qt::MoveAction;
}

// Collects the texts of the given columns of row r; a missing item reads as an empty string
// through cell.
QStringList row(const QTableWidget *grid, int r, std::initializer_list<int> columns)
{
    QStringList cells;
    for (const int c : columns)
        cells << cell(grid, r, c);
    return cells;
}

// The file name and its four estimates, compared before and after a file changes hands.
const std::initializer_list<int> kEstimates = {ColFileName, ColEstLines, ColEstTime, ColPayroll, ColProfit};

} // namespace

TEST_F(DistributeWorkWindow, TheFileDateIsCheckedAndNormalisedWhenLeft)
{
    auto form = open();
    const QString invalid = "This is not a valid Date.  Please try again.\n\n";
    // Valid input is trimmed and MMDDYY is rewritten as M/DD/YY, keeping the day's leading zero
    // ("010503" gives "1/05/03"); blank passes; anything else is cleared after its message. The
    // too-short case's message differs from the rest by a quote before the second MM.
    const struct { const char *typed; const char *shown; QString message; } cases[] = {
        {"011503", "1/15/03", {}},
        {" 1/15/03 ", "1/15/03", {}},
        {"010503", "1/05/03", {}},
        {"", "", {}},
        {"0115", "", invalid + "'MM/DD/YY  or  MMDDYY'"},
        {"13/45/03", "", invalid + "MM/DD/YY  or MMDDYY'"},
        {"134503", "", invalid + "'MM/DD/YY  or MMDDYY'"},
        {"01a503", "", invalid + "'MM/DD/YY  or MMDDYY'"},
    };
    for (const auto &c : cases) {
        form->txtFileDate->setText(c.typed);
        if (!c.message.isEmpty())
            m_ui->expectMessage(c.message);
        leave(form->txtFileDate);
        EXPECT_EQ(form->txtFileDate->text(), c.shown) << c.typed;
    }
    // Only the four invalid dates raise a message; the valid and blank ones show none.
    EXPECT_EQ(m_ui->shown().size(), 4);

    // Comments are title-cased when left, "rush IME" becoming "Rush Ime".
    form->txtComments->setText("rush IME");
    leave(form->txtComments);
    EXPECT_EQ(form->txtComments->text(), "Rush Ime");
}

TEST_F(DistributeWorkWindow, AddFileRecordsTheDictationAndReadiesTheFieldsForTheNext)
{
    // With XY dictating in minutes, choosing XY switches the units to Minutes and fills the length
    // list with minute values instead of sides.
    settings().save("Alpha", "XYDoctorUnits", "Minutes");
    auto form = open();
    EXPECT_EQ(form->cmdAddFile->toolTip(), "Add file to unassigned work load");

    // Queued before the click, because m_ui answers messages in the order they are expected.
    m_ui->expectMessage("You must enter a Doctor before proceeding.");
    form->cmdAddFile->click();

    // The doctor's units choose the length list.
    choose(form->cmbDoctor, "XY");
    EXPECT_EQ(form->cmbWLUnits->currentText(), "Minutes");
    EXPECT_GE(form->cmbLength->findText("45"), 0);
    EXPECT_LT(form->cmbLength->findText("1/2"), 0);
    choose(form->cmbDoctor, "ABC");
    EXPECT_EQ(form->cmbWLUnits->currentText(), "Sides");
    EXPECT_EQ(form->cmbLength->currentIndex(), 0);
    EXPECT_EQ(form->cmbLength->itemText(0), "");
    EXPECT_GE(form->cmbLength->findText("1/2"), 0);

    // Without a length the office is asked; without a date the file cannot be added.
    const QString noLength = "You have not entered the Dictation Length/Units.\n\nWould you like to proceed anyway?";
    // Answering No stops the add; answering Yes goes on to the date check, which fails, so neither
    // click adds a file or marks the work dirty.
    m_ui->expectMessage(noLength, QMessageBox::No);
    form->cmdAddFile->click();
    m_ui->expectMessage(noLength, QMessageBox::Yes).expectMessage("You must enter a File Date before proceeding.");
    form->cmdAddFile->click();
    EXPECT_EQ(form->intWorkLoadCount, 0);
    EXPECT_FALSE(form->boolWorkDirty);

    form->txtFileDate->setText("1/15/03");
    choose(form->cmbLength, "1");
    form->txtComments->setText("2nd");
    leave(form->txtComments);
    form->cmdAddFile->click();
    // Both work load views show the same row; columns 1 to 6 hold the name built from the short
    // date, doctor and comments, then the date, doctor, comments, length and units.
    for (const QTableWidget *view : {form->FGWorkLoad1, static_cast<QTableWidget *>(form->FGWorkLoad2)}) {
        ASSERT_EQ(view->rowCount(), 1);
        EXPECT_EQ(row(view, 0, {1, 2, 3, 4, 5, 6}), QStringList({"1-15 ABC 2nd", "1-15", "ABC", "2nd", "1", "Sides"}));
    }
    EXPECT_EQ(form->intWorkLoadCount, 1);
    EXPECT_TRUE(form->boolWorkDirty);
    // The date stays for the next file of the same day; the doctor, comments and length are
    // cleared, and the units return to Sides.
    EXPECT_EQ(form->txtFileDate->text(), "1/15/03");
    EXPECT_EQ(form->cmbDoctor->currentText(), "");
    EXPECT_EQ(form->txtComments->text(), "");
    EXPECT_EQ(form->cmbWLUnits->currentText(), "Sides");
    EXPECT_EQ(form->cmbLength->currentIndex(), 0);

    // A second file without comments or length keeps the blank after the doctor.
    choose(form->cmbDoctor, "ABC");
    m_ui->expectMessage(noLength, QMessageBox::Yes);
    form->cmdAddFile->click();
    ASSERT_EQ(form->FGWorkLoad2->rowCount(), 2);
    // With no comments the name still ends in the blank that follows the doctor.
    EXPECT_EQ(row(form->FGWorkLoad2, 1, {1, 5}), QStringList({"1-15 ABC ", ""}));

    form->Save();
    const auto records = saved();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].fileName, "1-15 ABC 2nd");
    EXPECT_EQ(records[0].fileDate, "1-15");
    EXPECT_EQ(records[1].length, "");
}

TEST_F(DistributeWorkWindow, RemoveFileOffersEachSelectedFileAndKeepsTheOnesRefused)
{
    // Four files written straight into the work load, so the removal works on known names.
    ASSERT_EQ(WorkPlanFile::write(file(), {entry(9999, "", "12-13 ABC 1", "ABC", "1", "Sides"),
                                           entry(9999, "", "12-13 ABC 2", "ABC", "1", "Sides"),
                                           entry(9999, "", "12-13 ABC 3", "ABC", "1", "Sides"),
                                           entry(9999, "", "12-13 ABC 4", "ABC", "1", "Sides")}),
              "");
    auto form = open();
    // Rows 0 to 2 are selected; each is offered separately in row order, and refusing the second
    // keeps it beside the unselected fourth.
    for (const int r : {0, 1, 2})
        form->FGWorkLoad1->selectionModel()->select(form->FGWorkLoad1->model()->index(r, 1),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_ui->expectMessage("Would you like to remove 12-13 ABC 1 from the Work Load?", QMessageBox::Yes)
        .expectMessage("Would you like to remove 12-13 ABC 2 from the Work Load?", QMessageBox::No)
        .expectMessage("Would you like to remove 12-13 ABC 3 from the Work Load?", QMessageBox::Yes);
    form->cmdRemoveFile->click();
    // The question is titled "Remove file?" and defaults to No.
    EXPECT_EQ(m_ui->last().title, "Remove file?");
    EXPECT_EQ(m_ui->last().defaultButton, QMessageBox::No);
    ASSERT_EQ(form->intWorkLoadCount, 2);
    EXPECT_EQ(cell(form->FGWorkLoad2, 0, ColFileName), "12-13 ABC 2");
    EXPECT_EQ(cell(form->FGWorkLoad2, 1, ColFileName), "12-13 ABC 4");
    EXPECT_TRUE(form->boolWorkDirty);

    // The last files go, leaving the empty work load of one empty row.
    form->FGWorkLoad1->selectAll();
    m_ui->expectMessageContaining("ABC 2", QMessageBox::Yes).expectMessageContaining("ABC 4", QMessageBox::Yes);
    form->cmdRemoveFile->click();
    EXPECT_EQ(form->intWorkLoadCount, 0);
    EXPECT_EQ(form->FGWorkLoad1->rowCount(), 1);
    // With only the empty row left, no file is offered, so no message is queued.
    form->cmdRemoveFile->click(); // nothing to offer
}

TEST_F(DistributeWorkWindow, DraggingAFileMovesItsEstimatesToTheNewOwner)
{
    // Jane is paid .10 a line against Ann's .08, so a moved file's payroll and profit change: 138
    // x .10 = $13.80 pay, and $22.08 revenue less that gives $8.28 profit.
    settings().save("jd-Jane", "PayRate", "$0.10");
    ASSERT_EQ(WorkPlanFile::write(file(), {entry(9999, "", "12-13 ABC 2nd", "ABC", "1", "Sides"),
                                           entry(0, "aa-Ann", "12-13 ABC", "ABC", "1", "Sides")}),
              "");
    auto form = open();
    // Plan grids follow the transcriptionist order of the store, Ann first and Jane second.
    WorkGrid *ann = form->FGWorkPlan[0];
    WorkGrid *jane = form->FGWorkPlan[1];
    // 138 lines at 200 an hour; Ann is paid .08 a line, Jane .10; a line bills .16.
    EXPECT_EQ(row(ann, 1, kEstimates), QStringList({"12-13 ABC", "138", ".69", "$11.04", "$11.04"}));

    // The Daily Summary and an empty row are no files: no drag starts on them.
    EXPECT_EQ(ann->fileMimeData(0), nullptr);
    EXPECT_EQ(jane->fileMimeData(1), nullptr);

    // After the move Ann's plan is its Daily Summary and an empty row, with the summary's length,
    // lines and pay blank.
    ASSERT_TRUE(drop(ann, 1, jane));
    EXPECT_EQ(ann->rowCount(), 2);
    EXPECT_EQ(row(ann, 0, {ColLength, ColEstLines, ColPayroll}), QStringList({"", "", ""}));
    EXPECT_EQ(row(jane, 1, kEstimates), QStringList({"12-13 ABC", "138", ".69", "$13.80", "$8.28"}));
    // Jane's Daily Summary shows the one side as "1.00" and repeats the file's estimates.
    EXPECT_EQ(row(jane, 0, {ColLength, ColEstLines, ColEstTime, ColPayroll, ColProfit}),
              QStringList({"1.00", "138", ".69", "$13.80", "$8.28"}));
    // The grand totals read lines, time, revenue, payroll and profit; with one file they equal
    // Jane's.
    EXPECT_EQ(row(form->FGGrandTotals, 0, {1, 2, 3, 4, 5}), QStringList({"138", ".69", "$22.08", "$13.80", "$8.28"}));
    EXPECT_TRUE(form->boolWorkDirty);

    // The only file of the work load leaves it empty.
    ASSERT_TRUE(drop(form->FGWorkLoad2, 0, ann));
    EXPECT_EQ(form->intWorkLoadCount, 0);
    EXPECT_EQ(form->FGWorkLoad1->rowCount(), 1);
    EXPECT_EQ(cell(form->FGWorkLoad2, 0, ColFileName), "");
    EXPECT_EQ(row(ann, 1, kEstimates), QStringList({"12-13 ABC 2nd", "138", ".69", "$11.04", "$11.04"}));
    // Two 138-line files: revenue 2 x $22.08 = $44.16, payroll $11.04 + $13.80 = $24.84, profit
    // $44.16 - $24.84 = $19.32.
    EXPECT_EQ(row(form->FGGrandTotals, 0, {1, 3, 4, 5}), QStringList({"276", "$44.16", "$24.84", "$19.32"}));

    // An unticked transcriptionist's plan takes no file.
    form->lstTrans->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(jane->isEnabled());
    EXPECT_FALSE(form->lblTransWorkPlan[1]->isEnabled());
    EXPECT_FALSE(drop(ann, 1, jane));
    EXPECT_EQ(jane->rowCount(), 2);

    // Once saved, the work load file comes first and Jane's file follows as her plan entry.
    form->Save();
    const auto records = saved();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].kind, 0);
    EXPECT_EQ(records[0].fileName, "12-13 ABC 2nd");
    EXPECT_EQ(records[1].kind, 1);
    EXPECT_EQ(records[1].trans, "jd-Jane");
    EXPECT_EQ(records[1].fileName, "12-13 ABC");
}

TEST_F(DistributeWorkWindow, MoveToDoesFromTheKeyboardWhatADragDoes)
{
    ASSERT_EQ(WorkPlanFile::write(file(), {entry(9999, "", "12-13 ABC", "ABC", "1", "Sides")}), "");
    auto form = open();
    // The same Move To action is bound to Ctrl+M; on a plan's Daily Summary it is disabled.
    QAction *moveTo = form->FGWorkLoad2->moveToAction();
    EXPECT_EQ(moveTo->shortcut(), QKeySequence("Ctrl+M"));
    form->FGWorkPlan[0]->setCurrentCell(0, ColFileName);
    EXPECT_FALSE(form->FGWorkPlan[0]->moveToAction()->isEnabled()); // the Daily Summary stays
    form->FGWorkLoad2->setCurrentCell(0, ColFileName);
    EXPECT_TRUE(moveTo->isEnabled());
    QStringList offered;
    // The dialog offers every ticked plan; choosing row 1 sends the file to Jane's plan, where it
    // becomes row 1 under her Daily Summary.
    m_ui->expectDialog("dlgMoveTo", [&offered](QDialog &dialog) {
        auto *list = dialog.findChild<QListWidget *>("lstDestinations");
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        list->setCurrentRow(1);
        return int(QDialog::Accepted);
    });
    moveTo->trigger();
    EXPECT_EQ(offered, QStringList({"aa-Ann", "jd-Jane"}));
    EXPECT_EQ(cell(form->FGWorkPlan[1], 1, ColEstLines), "138");
    EXPECT_EQ(form->intWorkLoadCount, 0);

    // Back from the plan; an unticked plan is not offered, Cancel moves nothing.
    form->lstTrans->item(0)->setCheckState(Qt::Unchecked);
    form->FGWorkPlan[1]->setCurrentCell(1, ColFileName);
    m_ui->expectDialog("dlgMoveTo", [&offered](QDialog &dialog) {
        auto *list = dialog.findChild<QListWidget *>("lstDestinations");
        offered = {list->item(0)->text()};
        EXPECT_EQ(list->count(), 1);
        return int(QDialog::Rejected);
    });
    form->FGWorkPlan[1]->moveToAction()->trigger();
    EXPECT_EQ(offered, QStringList({"Work Load (Unassigned)"}));
    EXPECT_EQ(form->work.plans[1].files.size(), 1);
}

TEST_F(DistributeWorkWindow, ResetWorkLoadAfterADistributionGivesBackEveryFile)
{
    ASSERT_EQ(WorkPlanFile::write(file(), {entry(9999, "", "12-13 ABC 1", "ABC", "1", "Sides"),
                                           entry(9999, "", "12-13 ABC 2", "ABC", "1/2", "Sides"),
                                           entry(1, "jd-Jane", "12-13 ABC 3", "ABC", "1", "Sides")}),
              "");
    auto form = open();
    // The distribution empties the work load, and the plans are saved before the reset.
    form->cmdDistributeWork->click();
    ASSERT_EQ(form->intWorkLoadCount, 0);
    form->Save();
    form->cmdResetWorkLoad->click();
    // Resetting marks the work dirty again even though the plans had just been saved.
    EXPECT_TRUE(form->boolWorkDirty);
    ASSERT_EQ(form->intWorkLoadCount, 3);
    // Plan by plan, in each plan's order.
    EXPECT_EQ(cell(form->FGWorkLoad1, 0, ColFileName), "12-13 ABC 1");
    EXPECT_EQ(cell(form->FGWorkLoad1, 1, ColFileName), "12-13 ABC 2");
    EXPECT_EQ(cell(form->FGWorkLoad1, 2, ColFileName), "12-13 ABC 3");
    // A returned file keeps its own length, here "1/2".
    EXPECT_EQ(cell(form->FGWorkLoad2, 1, ColLength), "1/2");
    // Each plan is reduced to its Daily Summary with blank estimates and one empty row.
    for (const QTableWidget *plan : form->FGWorkPlan) {
        EXPECT_EQ(plan->rowCount(), 2);
        EXPECT_EQ(cell(plan, 0, ColFileName), "Daily Summary");
        EXPECT_EQ(cell(plan, 0, ColEstLines), "");
    }
    EXPECT_EQ(row(form->FGGrandTotals, 0, {1, 2, 3, 4, 5}), QStringList({"", "", "", "", ""}));
}

TEST_F(DistributeWorkWindow, EditingProductionDataAndChoosingOwner)
{
    // Jane's stored data is flexibility 3, 8.00 units of production and units code 1, shown
    // read-only until Edit.
    settings().save("jd-Jane", "Flexibility", "3");
    settings().save("jd-Jane", "DailyProduction", "8.00");
    settings().save("jd-Jane", "Units", "1");
    auto form = open();
    form->lstTrans->setCurrentRow(1);
    EXPECT_EQ(form->txtDailyProduction->text(), "8.00");
    EXPECT_FALSE(form->cmbFlexibility->isEnabled());
    EXPECT_FALSE(form->cmdUpdate->isEnabled());

    form->cmdEdit->click();
    EXPECT_TRUE(form->cmdUpdate->isEnabled());
    EXPECT_TRUE(form->txtDailyProduction->isEnabled());
    // While editing, every command that could leave or change the selection is disabled, so Update
    // is the only way out.
    for (const QWidget *w : std::initializer_list<const QWidget *>{form->cmdEdit, form->cmdClose, form->cmdDistributeWork,
                                                                   form->cmdResetWorkLoad, form->lstTrans})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    // Daily Production and Buffer are numbers "#.00" or nothing.
    for (const auto &[typed, shown] : {std::pair{"8", "8.00"}, std::pair{".5", ".50"}, std::pair{"eight", ""}, std::pair{"", ""}}) {
        form->txtDailyProduction->setText(typed);
        leave(form->txtDailyProduction);
        EXPECT_EQ(form->txtDailyProduction->text(), shown) << typed;
    }
    // The buffer field is enabled only while its box is checked.
    form->chkBuffer->click();
    EXPECT_TRUE(form->txtBuffer->isEnabled());
    form->txtBuffer->setText("1");
    leave(form->txtBuffer);
    EXPECT_EQ(form->txtBuffer->text(), "1.00");

    // Choosing Owner clears and disables production, units and buffer, since an owner has no
    // limits.
    choose(form->cmbFlexibility, "Owner");
    EXPECT_EQ(form->txtDailyProduction->text(), "");
    EXPECT_FALSE(form->txtDailyProduction->isEnabled());
    EXPECT_EQ(form->cmbUnits->currentIndex(), 0);
    EXPECT_FALSE(form->cmbUnits->isEnabled());
    EXPECT_FALSE(form->chkBuffer->isChecked());
    EXPECT_FALSE(form->chkBuffer->isEnabled());
    EXPECT_FALSE(form->txtBuffer->isEnabled());

    // Yes makes the change Jane's default: the store gets Flexibility 5, no production, units 0
    // and BufferBox 0, and the question defaults to No.
    m_ui->expectMessage("You have made changes to the Transcriptionist's Data.\n\n"
                        "Would you like this to be the Default Data for jd-Jane?",
                        QMessageBox::Yes);
    form->cmdUpdate->click();
    EXPECT_EQ(m_ui->last().defaultButton, QMessageBox::No);
    EXPECT_EQ(settings().get("jd-Jane", "Flexibility"), "5");
    EXPECT_EQ(settings().get("jd-Jane", "DailyProduction"), "");
    EXPECT_EQ(settings().get("jd-Jane", "Units"), "0");
    EXPECT_EQ(settings().get("jd-Jane", "BufferBox"), "0");
    EXPECT_EQ(row(form->FGTrans, 1, {1, 2, 3, 4}), QStringList({"5", "", "0", "0"}));
    EXPECT_TRUE(form->cmdEdit->isEnabled());
    EXPECT_TRUE(form->lstTrans->isEnabled());
    EXPECT_FALSE(form->cmbFlexibility->isEnabled());
    EXPECT_FALSE(form->boolTransDataChanged);

    // For today only: the window's table changes, the stored default does not.
    form->cmdEdit->click();
    // Answering No applies the edit to the window's table and to transSetups for this run only,
    // leaving the stored Flexibility at 5.
    choose(form->cmbFlexibility, "No More Than");
    form->txtDailyProduction->setText("6.00");
    choose(form->cmbUnits, "Hours");
    m_ui->expectMessageContaining("Default Data for jd-Jane?", QMessageBox::No);
    form->cmdUpdate->click();
    EXPECT_EQ(row(form->FGTrans, 1, {1, 2, 3}), QStringList({"1", "6.00", "1"}));
    EXPECT_EQ(settings().get("jd-Jane", "Flexibility"), "5");
    EXPECT_EQ(form->transSetups()[1].flexibility, FlexNoMoreThan);
}

TEST_F(DistributeWorkWindow, ClearWeeklyTotalsAsksAndLeavesInactiveTranscriptionistsAlone)
{
    // zz-Old is inactive and keeps weekly figures of its own, which the clear must leave alone.
    settings().save("Settings", "Trans", "aa-Ann,jd-Jane,zz-Old");
    settings().save("zz-Old", "Active", "0");
    settings().save("zz-Old", "EstLines", "50");
    settings().save("aa-Ann", "Payroll", "$4.00");
    auto form = open();
    // Ann's payroll shows in row 1, column 4 of the weekly totals.
    EXPECT_EQ(cell(form->FGWeeklyTotals, 1, 4), "$4.00");

    const QString question = "Are you sure that you want to Clear the Weekly Totals?";
    // No leaves the store untouched; the question is titled "Clear Weekly Totals?".
    m_ui->expectMessage(question, QMessageBox::No);
    form->cmdClearWeeklyTotals->click();
    EXPECT_EQ(m_ui->last().title, "Clear Weekly Totals?");
    EXPECT_EQ(settings().get("Settings", "EstLines"), "1200");

    // Yes removes the weekly keys from Settings and from each active transcriptionist, and blanks
    // all three rows of the grid.
    m_ui->expectMessage(question, QMessageBox::Yes);
    form->cmdClearWeeklyTotals->click();
    EXPECT_FALSE(settings().hasKey("Settings", "EstLines"));
    EXPECT_FALSE(settings().hasKey("aa-Ann", "Payroll"));
    EXPECT_FALSE(settings().hasKey("jd-Jane", "Revenue"));
    EXPECT_EQ(settings().get("zz-Old", "EstLines"), "50");
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(row(form->FGWeeklyTotals, r, {1, 2, 3, 4, 5}), QStringList({"", "", "", "", ""})) << r;
}

TEST_F(DistributeWorkWindow, ATranscriptionistMadeInactiveMeanwhileLeavesThePlans)
{
    frmQLMMainForm main;
    // The factories let the main form's commands create both windows inside the test.
    frmQLMMainForm::setWindowFactory("mnuDistributeWork", [](frmQLMMainForm &) { return new frmQLMDistributeWork; });
    frmQLMMainForm::setWindowFactory("mnuTransInfo", [](frmQLMMainForm &) { return new frmQLMTransInformation; });
    ASSERT_EQ(WorkPlanFile::write(file(), {entry(9999, "", "12-13 ABC 1", "ABC", "1", "Sides"),
                                           entry(0, "aa-Ann", "12-13 ABC 2", "ABC", "1", "Sides"),
                                           entry(1, "jd-Jane", "12-13 ABC 3", "ABC", "1", "Sides")}),
              "");
    settings().save("jd-Jane", "Initials", "jd");
    settings().save("jd-Jane", "DisplayName", "Jane");
    main.runCommand("mnuDistributeWork");
    auto *form = qobject_cast<frmQLMDistributeWork *>(main.childWindow("mnuDistributeWork"));
    ASSERT_TRUE(form);

    // Opened from the distribution window, Trans Information is flagged to update that window when
    // it saves.
    form->cmdTransInfo->click();
    auto *trans = qobject_cast<frmQLMTransInformation *>(main.childWindow("mnuTransInfo"));
    ASSERT_TRUE(trans);
    EXPECT_TRUE(trans->blnUpdateDistributionForm);
    choose(trans->cboSelectTrans, "jd-Jane");
    // Unticking Active and saving makes Jane inactive while her plan is open.
    trans->chkActive->click();
    m_ui->expectMessage("jd-Jane has been updated.");
    trans->Save();
    ASSERT_EQ(settings().get("jd-Jane", "Active"), "0");
    EXPECT_TRUE(trans->queryClose());

    // The distribution window rebuilds with Ann alone: one list entry, one plan and two weekly
    // rows, and both planned files are back in the work load after the one already there.
    ASSERT_EQ(form->lstTrans->count(), 1);
    EXPECT_EQ(form->FGWorkPlan.size(), 1);
    EXPECT_EQ(form->FGWeeklyTotals->rowCount(), 2);
    // Every planned file is back in the work load, to be distributed again.
    ASSERT_EQ(form->intWorkLoadCount, 3);
    EXPECT_EQ(cell(form->FGWorkLoad2, 1, ColFileName), "12-13 ABC 2");
    EXPECT_EQ(cell(form->FGWorkLoad2, 2, ColFileName), "12-13 ABC 3");
    EXPECT_EQ(cell(form->FGWorkPlan[0], 1, ColFileName), "");
    EXPECT_TRUE(form->boolWorkDirty);
    form->boolWorkDirty = false;
}
