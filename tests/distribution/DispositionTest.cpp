/*
 * Checks how a transcriptionist's assigned files are disposed of. fractionStillToType reads the
 * percentage answer, remainingLength turns the sides still to type into a length label, and the
 * frmQLMDisposeWork dialog is driven from the distribute-work window. The fixture writes a work
 * plan file before each case, so every case starts from Ann's three files and Jane's one. Queued
 * inputs and message answers are consumed in the order the dialog asks. Accepting applies the
 * dispositions to the plans, the unassigned work load and the weekly totals held in settings;
 * rejecting changes nothing.
 */
#include "DistributeWorkFixture.h"

#include "frmQLMDisposeWork.h"

#include <QPushButton>

using namespace Work;
using namespace DistributeWorkTest;

TEST(Disposition, ThePercentageAnswerMeansTheFractionStillToType)
{
    // A whole number such as 30 or 50 is read as a percentage, and a decimal such as 0.5 or .5 as
    // the fraction itself. Blank, words or a lone % give no value.
    const struct { const char *answer; std::optional<double> fraction; } cases[] = {
        {"50", 0.5}, {"50%", 0.5}, {"0.5", 0.5}, {".5", 0.5}, {"100%", 1.0}, {"30", 0.3},
        {"", std::nullopt}, {"half", std::nullopt}, {"%", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fractionStillToType(c.answer), c.fraction) << c.answer;
}

TEST(Disposition, TheRemainderGoesUpToTheNextLengthLabel)
{
    // The label rounds up to the next step and keeps the whole sides in front, so 0.3 gives "1/3"
    // and 3.2 gives "3-1/4". Values near a full side, such as 0.95, become the next whole number.
    const struct { double sides; const char *label; } cases[] = {
        {1.0, "1"}, {0.3, "1/3"}, {0.05, "Blip"}, {3.05, "3+"}, {0.1, "1/8"}, {3.2, "3-1/4"},
        {0.27, "1/4+"}, {0.4, "-1/2"}, {3.4, "-3-1/2"}, {1.5, "1-1/2"}, {0.55, "1/2+"},
        {2.6, "2-2/3"}, {0.7, "3/4"}, {0.8, "-1"}, {3.8, "-4"}, {0.95, "1"}, {3.95, "4"},
        // Each step's upper bound still belongs to it.
        {0.09, "Blip"}, {3.09, "3+"}, {0.125, "1/8"}, {0.25, "1/4"}, {0.29, "1/4+"}, {0.33, "1/3"},
        {0.43, "-1/2"}, {0.5, "1/2"}, {0.57, "1/2+"}, {0.67, "2/3"}, {0.75, "3/4"}, {0.9, "-1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(remainingLength(c.sides), c.label) << c.sides;
}

namespace {

// %1 is the transcriptionist and %2 the file name.
const QString kKeep = "You have indicated that the file was not completed.\n\nWould you like %1 to keep %2 ?\n\n"
                      "Otherwise, click No and the file will be sent to the Unassigned Work Load.";

class DisposeWorkWindow : public DistributeWorkWindow
{
protected:
    void SetUp() override
    {
        DistributeWorkWindow::SetUp();
        // Ann (plan 0) gets 1 side, 2 sides and 45 minutes, and Jane (plan 1) gets 2-1/2 sides.
        // write returns an empty string when it succeeds.
        ASSERT_EQ(WorkPlanFile::write(file(), {entry(0, "aa-Ann", "12-13 A1", "ABC", "1", "Sides"),
                                               entry(0, "aa-Ann", "12-13 A2", "ABC", "2", "Sides"),
                                               entry(0, "aa-Ann", "12-13 A3", "ABC", "45", "Minutes"),
                                               entry(1, "jd-Jane", "12-13 J1", "ABC", "2-1/2", "Sides")}),
                  "");
    }

    QString keep(const QString &trans, const QString &name) const { return kKeep.arg(trans, name); }
};

} // namespace

TEST_F(DisposeWorkWindow, TypedWorkGoesToTheWeeklyTotalsAndTheRestBackIntoThePlans)
{
    auto form = open();
    EXPECT_EQ(form->cmdUpdateWorkloadStatus->toolTip(), "Loads work assigned previously to allow the user to update status");
    // The callback drives the dialog in place of a user, and its return value stands as the
    // dialog's result.
    m_ui->expectDialog("frmQLMDisposeWork", [](QDialog &dialog) {
        auto &dispose = static_cast<frmQLMDisposeWork &>(dialog);
        const QTableWidget *grid = dispose.FGWorkPlan;
        EXPECT_EQ(dispose.windowTitle(), "Update Workload Status");
        EXPECT_EQ(grid->rowCount(), 4);
        EXPECT_EQ(cell(grid, 3, 1), "jd-Jane");
        EXPECT_EQ(cell(grid, 3, 2), "12-13 J1");
        EXPECT_EQ(cell(grid, 0, 8), "138");
        EXPECT_EQ(cell(grid, 0, 10), "$11.04");

        // Finished marks the row Typed and Completed, colours it green and moves to the next row.
        dispose.cmdFinished->click();
        EXPECT_EQ(cell(grid, 0, 12), "Typed");
        EXPECT_EQ(cell(grid, 0, 13), "Completed");
        EXPECT_EQ(grid->item(0, 2)->background().color(), QColor(0, 255, 0));
        EXPECT_EQ(grid->currentRow(), 1);
        // The answers come from the queue below: "abc" is rejected with a message, then 50 is
        // accepted.
        dispose.cmdPart->click(); // "abc", then 50: half of 2 sides is still to type
        EXPECT_EQ(cell(grid, 1, 12), "Part Typed");
        EXPECT_EQ(cell(grid, 1, 13), "Finish");
        EXPECT_EQ(grid->item(1, 5)->background().color(), QColor(255, 255, 0));
        dispose.cmdPart->click(); // 50% of 45 minutes, sent back
        EXPECT_EQ(cell(grid, 2, 13), "Re-Assign");
        // 40% of 2-1/2 sides is 1 side still to type, so 1-1/2 sides count as typed.
        dispose.cmdPart->click(); // 40% of 2-1/2 sides
        EXPECT_EQ(grid->currentRow(), 3); // the last row stays current
        return int(QDialog::Accepted);
    });
    // Each input and message is answered in this order, matching the clicks inside the dialog.
    m_ui->expectInput("abc")
        .expectMessage("You have not entered a valid percentage.\n\nPlease hit OK and try again.")
        .expectInput("50")
        .expectMessage(keep("aa-Ann", "12-13 A2"), QMessageBox::Yes)
        .expectInput("50%")
        .expectMessage(keep("aa-Ann", "12-13 A3"), QMessageBox::No)
        .expectInput("40%")
        .expectMessage(keep("jd-Jane", "12-13 J1"), QMessageBox::Yes);
    form->cmdUpdateWorkloadStatus->click();
    EXPECT_EQ(m_ui->last().title, "File Disposition");

    // The remainders: 1 side of A2 and 1 side of J1 (2-1/2 less 1-1/2) stay; A3 goes back with
    // 22.5 minutes.
    ASSERT_EQ(form->work.plans[0].files.size(), 1);
    EXPECT_EQ(cell(form->FGWorkPlan[0], 1, ColFileName), "12-13 A2");
    EXPECT_EQ(cell(form->FGWorkPlan[0], 1, ColLength), "1");
    EXPECT_EQ(cell(form->FGWorkPlan[0], 1, ColEstLines), "138");
    ASSERT_EQ(form->work.plans[1].files.size(), 1);
    EXPECT_EQ(cell(form->FGWorkPlan[1], 1, ColLength), "1");
    ASSERT_EQ(form->intWorkLoadCount, 1);
    EXPECT_EQ(cell(form->FGWorkLoad2, 0, ColFileName), "12-13 A3");
    // A3 moves to the unassigned work load with 50% of 45 minutes.
    EXPECT_EQ(cell(form->FGWorkLoad2, 0, ColLength), "22.5");
    EXPECT_EQ(cell(form->FGWorkLoad2, 0, ColUnits), "Minutes");
    EXPECT_EQ(cell(form->FGGrandTotals, 0, 1), "276");
    EXPECT_TRUE(form->boolWorkDirty);

    // Ann typed A1 (138 lines), half of A2 (138) and half of A3 (22.5 minutes: 104 lines):
    // 380 lines, 1.90 hours, pay and profit 30.40 each. Jane typed 1-1/2 sides: 207 lines,
    // 1.03 hours (1.035 in binary falls just short), pay 16.56, profit 16.56. Her stored revenue
    // without lines is replaced, not added to.
    const QStringList ann = {"380", "1.90", "$60.80", "$30.40", "$30.40"};
    const QStringList jane = {"207", "1.03", "$33.12", "$16.56", "$16.56"};
    // 1787 is the stored 1200 lines plus Ann's 380 and Jane's 207. Hours, revenue, pay and profit
    // are the sums of the two rows.
    const QStringList totals = {"1787", "2.93", "$93.92", "$46.96", "$46.96"};
    const QStringList keys = {"EstLines", "EstTime", "Revenue", "Payroll", "Profit"};
    // Reads the five keys from one settings section, so the stored totals can be compared with the
    // grid.
    const auto stored = [&](const QString &section) {
        QStringList values;
        for (const QString &key : keys)
            values << settings().get(section, key);
        return values;
    };
    // Reads columns 1 to 5 of one weekly totals row.
    const auto shown = [&](int r) {
        QStringList values;
        for (int c = 1; c <= 5; ++c)
            values << cell(form->FGWeeklyTotals, r, c);
        return values;
    };
    EXPECT_EQ(shown(0), totals);
    EXPECT_EQ(shown(1), ann);
    EXPECT_EQ(shown(2), jane);
    EXPECT_EQ(stored("Settings"), totals);
    EXPECT_EQ(stored("aa-Ann"), ann);
    EXPECT_EQ(stored("jd-Jane"), jane);

    // Saved and opened again: the same plans, work load and weekly totals.
    form->cmdSave->click();
    form = open();
    EXPECT_EQ(cell(form->FGWorkPlan[0], 1, ColFileName), "12-13 A2");
    EXPECT_EQ(cell(form->FGWorkPlan[1], 1, ColFileName), "12-13 J1");
    EXPECT_EQ(cell(form->FGWorkLoad1, 0, ColLength), "22.5");
    EXPECT_EQ(shown(1), ann);
    EXPECT_EQ(shown(0), totals);
}

TEST_F(DisposeWorkWindow, NotStartedFilesStayOrGoAndCancelChangesNothing)
{
    auto form = open();
    m_ui->expectDialog("frmQLMDisposeWork", [](QDialog &dialog) {
        auto &dispose = static_cast<frmQLMDisposeWork &>(dialog);
        // Both clicks happen, but the dialog is rejected, so no disposition is applied, nothing is
        // marked dirty and no totals are written.
        dispose.cmdFinished->click();
        dispose.cmdNotStarted->click();
        return int(QDialog::Rejected);
    });
    m_ui->expectMessage(keep("aa-Ann", "12-13 A2"), QMessageBox::No);
    form->cmdUpdateWorkloadStatus->click();
    EXPECT_EQ(form->work.plans[0].files.size(), 3);
    EXPECT_EQ(form->intWorkLoadCount, 0);
    EXPECT_FALSE(form->boolWorkDirty);
    EXPECT_EQ(settings().get("aa-Ann", "EstLines"), "");

    // Not started: A1 kept, A2 sent back; a file without a status stays where it was.
    // Cancelling the percentage leaves the row without a status.
    m_ui->expectDialog("frmQLMDisposeWork", [](QDialog &dialog) {
        auto &dispose = static_cast<frmQLMDisposeWork &>(dialog);
        // The first Not Started keeps A1 and the second sends A2 back. Part on A3 gets a cancelled
        // input, so that row has no status and no colour.
        dispose.cmdNotStarted->click();
        dispose.cmdNotStarted->click();
        dispose.cmdPart->click();
        EXPECT_EQ(cell(dispose.FGWorkPlan, 2, 12), "");
        EXPECT_EQ(dispose.FGWorkPlan->item(2, 2)->background().style(), Qt::NoBrush);
        return int(QDialog::Accepted);
    });
    m_ui->expectMessage(keep("aa-Ann", "12-13 A1"), QMessageBox::Yes)
        .expectMessage(keep("aa-Ann", "12-13 A2"), QMessageBox::No)
        .expectInput(std::nullopt);
    form->cmdUpdateWorkloadStatus->click();
    ASSERT_EQ(form->work.plans[0].files.size(), 2);
    EXPECT_EQ(cell(form->FGWorkPlan[0], 1, ColFileName), "12-13 A1");
    EXPECT_EQ(cell(form->FGWorkPlan[0], 2, ColFileName), "12-13 A3");
    EXPECT_EQ(cell(form->FGWorkPlan[0], 2, ColLength), "45");
    EXPECT_EQ(cell(form->FGWorkPlan[1], 1, ColFileName), "12-13 J1");
    ASSERT_EQ(form->intWorkLoadCount, 1);
    // A2 goes back untouched, with its full 2 sides.
    EXPECT_EQ(cell(form->FGWorkLoad1, 0, ColLength), "2");
    // Nothing typed: the weekly totals are as they were.
    EXPECT_EQ(settings().get("Settings", "EstLines"), "1200");
    EXPECT_EQ(settings().get("aa-Ann", "EstLines"), "");
}
