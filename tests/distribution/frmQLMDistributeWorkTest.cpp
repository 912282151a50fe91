/*
 * Drives the Distribute Work window through the DistributeWorkFixture helpers. Seeded settings and
 * a work plan file go in, and the tests check what the window shows, the messages it raises, and
 * the bytes and settings it leaves behind. On open the window fills the work-load grids and one
 * plan grid per transcriptionist from the file, working out estimates from the current settings.
 * Distributing moves work into plans and marks it dirty, and closing or saving writes the file
 * back through WorkPlanFile. Messages are answered in advance through m_ui, which also records
 * what was shown.
 */
#include "DistributeWorkFixture.h"

#include "frmQLMMainForm.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <memory>

using namespace Work;

using namespace DistributeWorkTest;

TEST_F(DistributeWorkWindow, NothingToPlanClosesTheWindow)
{
    const QString trans = "\nPlease go to the Transcriptionist Information screen, then try again.";
    const QString practice = "\nPlease go to the Practice Information screen, then try again.";
    using Saves = QList<QStringList>;
    // Each case takes away one thing the window needs: transcriptionists, active ones, practices,
    // active ones, or active doctors. Each must show its own message and set blnUnloadForm.
    const QList<std::pair<Saves, QString>> cases = {
        {{{"Settings", "Trans", "None"}}, "There are no Transcriptionists setup." + trans},
        {{{"aa-Ann", "Active", "0"}, {"jd-Jane", "Active", "0"}}, "There are not any Active Trans setup." + trans},
        {{{"Settings", "Practice", "None"}}, "There are no Practices setup." + practice},
        {{{"Alpha", "Active", "0"}}, "There are not any Active Practices setup." + practice},
        {{{"Alpha", "ABCActiveDoctor", "0"}, {"Alpha", "XYActiveDoctor", "0"}},
         "There are no Doctors setup or they are not Activated.\nPlease go to the Doctor Information screen, then try again."},
    };
    for (const auto &[saves, message] : cases) {
        seed();
        for (const QStringList &save : saves)
            settings().save(save[0], save[1], save[2]);
        m_ui->expectMessage(message);
        auto form = open();
        EXPECT_TRUE(form->blnUnloadForm) << message.toStdString();
    }
    // One message per case, five in all, so no case raises a second one.
    EXPECT_EQ(m_ui->shown().size(), 5);
}

TEST_F(DistributeWorkWindow, ShowsTheFileWithCurrentEstimatesAndSavesItBackByteForByte)
{
    const QList<WorkPlanRecord> records = {
        entry(9999, "", "12-13 ABC", "ABC", "-3-1/2", "Sides"),
        entry(9999, "", "12-13 XY 2nd", "XY", "15", "Minutes"),
        entry(1, "jd-Jane", "12-13 ABC Rush", "ABC", "1/2", "Sides"),
    };
    ASSERT_EQ(WorkPlanFile::write(file(), records), "");
    const QByteArray original = fileBytes();

    auto form = open();
    ASSERT_FALSE(form->blnUnloadForm);
    EXPECT_EQ(form->windowTitle(), "Distribute Work");
    EXPECT_EQ(form->lstTrans->count(), 2);
    EXPECT_EQ(form->lstTrans->item(1)->checkState(), Qt::Checked);
    // The two records of kind 9999 fill both work-load grids, and the length -3-1/2 is shown
    // unchanged.
    EXPECT_EQ(form->intWorkLoadCount, 2);
    for (const QTableWidget *view : std::initializer_list<const QTableWidget *>{form->FGWorkLoad1, form->FGWorkLoad2}) {
        ASSERT_EQ(view->rowCount(), 2);
        EXPECT_EQ(cell(view, 0, ColLength), "-3-1/2");
        EXPECT_EQ(cell(view, 1, ColComments), "");
        EXPECT_EQ(cell(view, 1, ColUnits), "Minutes");
    }
    const QTableWidget *jane = form->findChild<QTableWidget *>("FGWorkPlan1");
    ASSERT_TRUE(jane);
    EXPECT_EQ(form->findChild<QLabel *>("lblTransWorkPlan1")->text(), "jd-Jane");
    EXPECT_EQ(cell(jane, 0, ColFileName), "Daily Summary");
    EXPECT_EQ(cell(jane, 1, ColFileName), "12-13 ABC Rush");
    // Estimates come from the settings, not the file: the half side of 12-13 ABC Rush gives 69
    // lines here, and 100 below once ABCLines is 1300.
    EXPECT_EQ(cell(jane, 1, ColEstLines), "69");
    EXPECT_EQ(cell(jane, 1, ColEstTime), ".35");
    EXPECT_EQ(cell(jane, 1, ColPayroll), "$5.52");
    EXPECT_EQ(cell(jane, 1, ColProfit), "$5.52");
    EXPECT_EQ(cell(jane, 0, ColLength), ".50");
    EXPECT_EQ(form->FGWorkPlan[0]->rowCount(), 2); // Daily Summary and one empty row
    EXPECT_EQ(cell(form->FGGrandTotals, 0, 1), "69");
    EXPECT_EQ(cell(form->FGGrandTotals, 0, 3), "$11.04");
    EXPECT_EQ(cell(form->FGWeeklyTotals, 0, 0), "Totals");
    EXPECT_EQ(cell(form->FGWeeklyTotals, 0, 1), "1200");
    EXPECT_EQ(cell(form->FGWeeklyTotals, 2, 3), "$99.00");
    EXPECT_EQ(cell(form->FGWeeklyTotals, 1, 3), "");
    EXPECT_FALSE(form->FGWorkPlan[1]->isColumnHidden(ColPayroll));
    EXPECT_FALSE(form->boolWorkDirty);

    // The file is removed first, so the comparison below proves that Save wrote it again. The main
    // form exists only in this block, while its status text is read.
    QFile::remove(file());
    {
        frmQLMMainForm main;
        form->cmdSave->click();
        EXPECT_EQ(main.statusText(), "Work plan saved to " + file()); // the status bar says where
    }
    // Unchanged data comes back byte for byte, including the length -3-1/2.
    EXPECT_EQ(fileBytes(), original);
    form.reset(); // nothing changed: no question

    // New rates give new estimates for the same planned file.
    settings().save("Alpha", "ABCLines", "1300");
    form = open();
    EXPECT_EQ(cell(form->FGWorkPlan[1], 1, ColEstLines), "100");
}

TEST_F(DistributeWorkWindow, DistributingMarksTheWorkAndClosingOffersToSaveIt)
{
    ASSERT_EQ(WorkPlanFile::write(file(), {entry(9999, "", "12-13 ABC", "ABC", "1", "Sides")}), "");
    auto form = open();
    // Distributing the one load entry moves it into plan 0, aa-Ann. The work load empties, and the
    // plan's row 1 shows 138 lines for one side.
    form->cmdDistributeWork->click();
    EXPECT_TRUE(form->boolWorkDirty);
    EXPECT_EQ(form->intWorkLoadCount, 0);
    EXPECT_EQ(form->FGWorkLoad2->rowCount(), 1); // an empty work load is one empty row
    EXPECT_EQ(cell(form->FGWorkPlan[0], 1, ColEstLines), "138");

    m_ui->expectMessage("You have made changes to the Work Data.\n\nWould you like to save this data before exiting?",
                        QMessageBox::Yes);
    // Answering Yes saves and then allows the close. The saved record now carries kind 0 and trans
    // aa-Ann instead of the work-load kind.
    EXPECT_TRUE(form->queryClose());
    EXPECT_EQ(m_ui->last().title, "Save Changes?");
    const auto back = WorkPlanFile::read(file()).records;
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].kind, 0);
    EXPECT_EQ(back[0].trans, "aa-Ann");

    // An empty work load cannot be distributed.
    m_ui->expectMessage("You need to enter Work into the Work Load.");
    form->cmdDistributeWork->click();
}

TEST_F(DistributeWorkWindow, ASaveThatFailsWhileClosingKeepsTheWindowAndItsWork)
{
    ASSERT_EQ(WorkPlanFile::write(file(), {entry(9999, "", "12-13 ABC", "ABC", "1", "Sides")}), "");
    auto form = open();
    form->cmdDistributeWork->click();
    // A folder under the path of an existing file cannot exist, so writing the work plan there
    // fails.
    Places::setProgramFolder(file() + "/gone"); // the file can no longer be written

    const QString question = "You have made changes to the Work Data.\n\nWould you like to save this data before exiting?";
    m_ui->expectMessage(question, QMessageBox::Yes).expectMessageContaining("could not be saved");
    // After the failed save queryClose refuses the close, and the work stays dirty and in plan 0.
    // Answering No afterwards closes without saving.
    EXPECT_FALSE(form->queryClose());
    EXPECT_TRUE(form->boolWorkDirty);
    EXPECT_EQ(cell(form->FGWorkPlan[0], 1, ColFileName), "12-13 ABC");

    m_ui->expectMessage(question, QMessageBox::No);
    EXPECT_TRUE(form->queryClose());
}

TEST_F(DistributeWorkWindow, ChangedProductionDataCanBecomeTheDefault)
{
    auto form = open();
    form->lstTrans->setCurrentRow(1);
    form->cmbFlexibility->setCurrentIndex(3);
    form->txtDailyProduction->setText("8.00");
    form->cmbUnits->setCurrentIndex(1);
    EXPECT_TRUE(form->boolTransDataChanged);
    m_ui->expectMessage("You have made changes to the Transcriptionist's Data.\n\n"
                        "Would you like this to be the Default Data for jd-Jane?",
                        QMessageBox::Yes);
    form->close();
    form.release(); // deleted on close
    // The question defaults to No. The Yes answer stores all four values under jd-Jane, BufferBox
    // as 0, and no work plan file is written.
    EXPECT_EQ(m_ui->shown().last().defaultButton, QMessageBox::No);
    EXPECT_EQ(settings().get("jd-Jane", "Flexibility"), "3");
    EXPECT_EQ(settings().get("jd-Jane", "DailyProduction"), "8.00");
    EXPECT_EQ(settings().get("jd-Jane", "Units"), "1");
    EXPECT_EQ(settings().get("jd-Jane", "BufferBox"), "0");
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(DistributeWorkWindow, EmptyWorkIsSavedAsTheMarkerAndADamagedFileIsReported)
{
    auto form = open();
    form->Save();
    EXPECT_EQ(fileBytes(), WorkPlanFile::encode({}));
    form.reset();

    QByteArray bytes = WorkPlanFile::encode({entry(9999, "", "a", "ABC", "1", "Sides")});
    // Four extra bytes start a second slot that ends early. The window reports the damage and
    // still loads the one whole record.
    bytes.append("tail");
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    m_ui->expectMessageContaining("is damaged: The file ends inside record 2.");
    form = open();
    EXPECT_EQ(form->intWorkLoadCount, 1);
}

TEST_F(DistributeWorkWindow, ALimitedUserSeesNoMoneyColumns)
{
    frmQLMMainForm main;
    frmQLMMainForm::setWindowFactory("mnuDistributeWork", [](frmQLMMainForm &) { return new frmQLMDistributeWork; });
    main.PermissionsActive = true;
    main.CurrentUser = "aa-Ann";
    // With permissions on, the current user aa-Ann is limited in this window.
    settings().save("aa-Ann", "DistributeWorkLimited", "1");
    main.runCommand("mnuDistributeWork");
    auto *form = qobject_cast<frmQLMDistributeWork *>(main.childWindow("mnuDistributeWork"));
    ASSERT_TRUE(form);
    // Plan grids hide payroll and profit but keep the estimated time; the totals grids hide
    // columns 3 to 5 and keep column 2.
    for (const QTableWidget *plan : form->FGWorkPlan) {
        EXPECT_TRUE(plan->isColumnHidden(ColPayroll));
        EXPECT_TRUE(plan->isColumnHidden(ColProfit));
        EXPECT_FALSE(plan->isColumnHidden(ColEstTime));
    }
    for (const QTableWidget *totals : {form->FGGrandTotals, form->FGWeeklyTotals})
        for (int c : {3, 4, 5})
            EXPECT_TRUE(totals->isColumnHidden(c));
    EXPECT_FALSE(form->FGWeeklyTotals->isColumnHidden(2));

    // Nor in the end-of-day window.
    m_ui->expectDialog("frmQLMDisposeWork", [](QDialog &dialog) {
        const auto *grid = dialog.findChild<QTableWidget *>("FGWorkPlan");
        EXPECT_TRUE(grid->isColumnHidden(10));
        EXPECT_TRUE(grid->isColumnHidden(11));
        EXPECT_FALSE(grid->isColumnHidden(9));
        return int(QDialog::Rejected);
    });
    // The button opens the end-of-day dialog; the handler set above checks its grid and then
    // rejects the dialog.
    form->cmdUpdateWorkloadStatus->click();
}
