/*
 * Tests the referring-doctor report. build turns referral records into report lines for the chosen
 * fields and sort field. printRows lays those lines out for paper with doctor headings and page
 * breaks, and frmQLMReferringDoctorReport ties both to the field, sort and doctor choices. The
 * later tests go through the window: they fill the database with store or by typing into the
 * maintenance window, then compare the grid and the printed rows.
 */
#include "ReferralTest.h"
#include "ReferringDoctorReport.h"
#include "frmQLMReferringDoctorReport.h"
#include "frmQLMUpdateRefferalDatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace ReferringDoctorReport;

namespace {

class ReferringDoctorReportTest : public ReferralTest
{
protected:
    static QListWidgetItem *item(QListWidget *list, const QString &text)
    {
        // value(0) gives a null pointer when no item has the text, so a misspelt text makes the
        // caller dereference null instead of failing an expectation.
        return list->findItems(text, Qt::MatchExactly).value(0);
    }
    static QStringList ticked(QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                out << list->item(i)->text();
        return out;
    }
};

// Carriage returns separate the address lines as they are stored; the report shows them joined
// with ", ".
const QString kSmithAddress = QStringLiteral("Dr. John Smith\r1 Main St.\rCity, ST 12345");

} // namespace

TEST_F(ReferringDoctorReportTest, LinesMergeSameAddressesAndShowOnlyDoctorsNames)
{
    const QList<ReferralTable::Row> rows = {
        row("ABC", "Young", "Al", kSmithAddress, "Dr. Smith"),
        row("ABC", "Adams", "Bo", kSmithAddress, "Dr. Smith"),
        row("ABC", "Baker", "Cy", "Mercy Hospital\rRecords", "Dr. Hospital", "Mercy"),
        row("XYZ", "Cole", "Di", "Dr. Ann Lee\r3 Elm", "Dr. Lee"),
    };
    const QStringList fields = {"Patient Last Name", "Ref. Dr. Last Name", "Ref. Dr. Address"};

    // The Doctor column is put first. The referring doctor's last name loses its "Dr." prefix and
    // is empty where the title is not "Dr.", as in the hospital row. Sorting ascending on it puts
    // that empty name first.
    const Table sorted = build(rows, fields, "Ref. Dr. Last Name", false);
    EXPECT_EQ(sorted.heading, (QStringList{"Doctor", "Patient Last Name", "Ref. Dr. Last Name", "Ref. Dr. Address"}));
    const QList<QStringList> expected = {
        {"ABC", "Baker", "", "Mercy Hospital, Records"},
        {"XYZ", "Cole", "Lee", "Dr. Ann Lee, 3 Elm"},
        {"ABC", "Young", "Smith", "Dr. John Smith, 1 Main St., City, ST 12345"},
    };
    EXPECT_EQ(sorted.lines, expected) << "two patients referred to one address give one line";

    // Descending sorts every key the other way; without a sort field the selection order stays.
    const Table down = build(rows, fields, "Patient Last Name", true);
    // Sorted by patient, the two rows with one address are no longer next to each other, and all
    // four lines are expected.
    ASSERT_EQ(down.lines.size(), 4);
    EXPECT_EQ(down.lines.first().at(1), "Young");
    EXPECT_EQ(down.lines.last().at(1), "Adams");
    const Table unsorted = build(rows, fields, QString(), false);
    // Without a sort field the rows keep the order given, and the two neighbouring same-address
    // rows merge. That leaves three lines, with the hospital row second.
    ASSERT_EQ(unsorted.lines.size(), 3);
    EXPECT_EQ(unsorted.lines.at(1).at(1), "Baker");
}

TEST_F(ReferringDoctorReportTest, PrintedRowsRepeatTheDoctorHeadingOnANewPage)
{
    Table t;
    t.heading = {"Doctor", "Ref. Dr. Last Name", "Ref. Dr. Address"};
    for (int i = 1; i <= 40; ++i)
        t.lines.append({"ABC", QString("N%1").arg(i), QString("Addr %1").arg(i)});
    t.lines.append({"XYZ", "", "Hospital"});
    t.lines.append({"XYZ", "Lee", "Elm"});

    // Worked count: 1 heading and 35 lines, then 1 repeated heading and 5 lines, then XYZ's
    // heading and 2 lines, making 45.
    const QList<PrintRow> rows = printRows(t);
    // Page 1: the heading and 35 lines (37 rows with the count starting at one); page 2: the
    // heading again, lines 36 to 40, the next doctor's heading and its two lines.
    ASSERT_EQ(rows.size(), 45);
    EXPECT_TRUE(rows.at(0).heading);
    EXPECT_EQ(rows.at(0).first, "ABC");
    EXPECT_EQ(rows.at(35).first, "N35");
    EXPECT_TRUE(rows.at(36).newPage);
    EXPECT_TRUE(rows.at(36).heading);
    EXPECT_EQ(rows.at(36).first, "ABC");
    EXPECT_EQ(rows.at(37).first, "N36");
    EXPECT_TRUE(rows.at(42).heading);
    // A heading for the next doctor does not start a page of its own.
    EXPECT_FALSE(rows.at(42).newPage);
    EXPECT_EQ(rows.at(42).first, "XYZ");
    EXPECT_EQ(rows.at(43).first, "") << "an address without a doctor prints an empty first cell";
    EXPECT_EQ(rows.at(43).second, "Hospital");
    int pages = 0;
    for (const PrintRow &r : rows)
        pages += r.newPage;
    // Across all 45 rows there is exactly one page break.
    EXPECT_EQ(pages, 1);
}

TEST_F(ReferringDoctorReportTest, FieldAndSortChoicesKeepTheirRules)
{
    office();
    frmQLMReferringDoctorReport w;
    // On opening, the two referring-doctor fields are ticked and the order is ascending.
    EXPECT_EQ(ticked(w.lstFields), (QStringList{"Ref. Dr. Last Name", "Ref. Dr. Address"}));
    EXPECT_EQ(w.cmbSortOrder->currentText(), "Ascending");

    item(w.lstFields, "Ref. Dr. Address")->setCheckState(Qt::Unchecked);
    // The address field cannot be unticked; the window ticks it again.
    EXPECT_EQ(item(w.lstFields, "Ref. Dr. Address")->checkState(), Qt::Checked);

    item(w.lstSort, "Date Entered")->setCheckState(Qt::Checked);
    EXPECT_TRUE(ticked(w.lstSort).isEmpty()) << "a field not on the report is no sort field";
    item(w.lstSort, "Ref. Dr. Last Name")->setCheckState(Qt::Checked);
    item(w.lstSort, "Ref. Dr. Address")->setCheckState(Qt::Checked);
    // Only one sort field stays ticked, and the later tick replaces the earlier one.
    EXPECT_EQ(ticked(w.lstSort), (QStringList{"Ref. Dr. Address"}));

    // Moving a field ticks it; the first field goes no higher.
    w.lstFields->setCurrentRow(0);
    // Row 0 holds the first field, so Up leaves it where it is.
    w.cmdUp_Click();
    EXPECT_EQ(w.lstFields->item(0)->text(), "Patient First Name");
    w.cmdDown_Click();
    EXPECT_EQ(w.lstFields->item(1)->text(), "Patient First Name");
    // Moving a field ticks it, and the fields ticked before keep their ticks.
    EXPECT_EQ(ticked(w.lstFields), (QStringList{"Patient First Name", "Ref. Dr. Last Name", "Ref. Dr. Address"}));

    EXPECT_FALSE(w.cmdPrint->isEnabled());
    // Printing is switched off on this window and says so in its tooltip.
    EXPECT_EQ(w.cmdPrint->toolTip(), "Not available yet");
}

TEST_F(ReferringDoctorReportTest, RunFillsTheTableForTheChosenDoctor)
{
    office();
    store({row("ABC", "Young", "Al", kSmithAddress, "Dr. Smith"), row("ABC", "Adams", "Bo", kSmithAddress, "Dr. Smith"),
           row("XYZ", "Cole", "Di", "Dr. Ann Lee\r3 Elm", "Dr. Lee")});
    frmQLMReferringDoctorReport w;
    // NRD keeps no referral database, so the list holds All, ABC and XYZ.
    ASSERT_EQ(w.cmbDoctor->count(), 3);
    EXPECT_EQ(w.cmbDoctor->currentText(), "All");
    // The grid stays hidden until the first run.
    EXPECT_TRUE(w.FGReferringDoctor->isHidden());

    item(w.lstFields, "Patient Last Name")->setCheckState(Qt::Checked);
    w.cmdRun_Click();
    EXPECT_FALSE(w.FGReferringDoctor->isHidden());
    // The count is of lines after merging: the two ABC records with one address make one line, and
    // XYZ's record makes the other.
    EXPECT_EQ(w.lblTotalRecordCount->text(), "Total Records for All: 2");
    ASSERT_EQ(w.FGReferringDoctor->columnCount(), 4);
    EXPECT_EQ(w.FGReferringDoctor->horizontalHeaderItem(1)->text(), "Patient Last Name");
    // Selection order: by doctor, then patient; Young's line has Adams's address above it.
    EXPECT_EQ(w.FGReferringDoctor->item(0, 1)->text(), "Adams");
    EXPECT_EQ(w.FGReferringDoctor->item(1, 3)->text(), "Dr. Ann Lee, 3 Elm");
    EXPECT_EQ(w.printRows().size(), 4); // two doctor headings, two lines

    w.cmbDoctor->setCurrentText("XYZ");
    w.cmdRun_Click();
    // Running again for one doctor replaces the results and the count.
    EXPECT_EQ(w.lblTotalRecordCount->text(), "Total Records for XYZ: 1");
}

TEST_F(ReferringDoctorReportTest, OpeningWithoutDoctorsKeepsTheWindowOpen)
{
    addPractice("Main");
    addDoctor("Main", "NRD", false);
    m_ui->expectMessage("None of the active Doctors keeps a Referral Database.\n"
                        "Please tick 'Maintain Refferal Database' for a Doctor on the Doctor Information screen, then try again.");
    frmQLMReferringDoctorReport w;
    // The report window, unlike the maintenance window, stays open after the message. Its doctor
    // list holds only "All".
    EXPECT_FALSE(w.blnUnloadForm);
    EXPECT_EQ(w.cmbDoctor->count(), 1);
    EXPECT_EQ(w.cmbDoctor->currentText(), "All");
}

// Referring doctors typed into the maintenance window have their last name on the report, on
// screen and on paper, whether or not the address begins with "Dr.".
TEST_F(ReferringDoctorReportTest, RecordsTypedInTheMaintenanceWindowShowTheDoctorsLastName)
{
    office();
    {
        // The maintenance window lives in this block, so it is closed and destroyed before the
        // report reads the database.
        frmQLMUpdateRefferalDatabase typing;
        const struct
        {
            const char *last, *address;
        } typed[] = {{"Adams", "Paul Brown, MD\n2 Oak Ave."}, {"Baker", "Dr. Ann Lee Jr.\n3 Elm St."}};
        for (const auto &t : typed) {
            typing.cmdAdd_Click();
            QTest::keyClicks(typing.txtDoctorInt, "abc");
            // keyClicks sends keys without any focus change, so the lost-focus handler, which
            // checks the initials, is called by hand.
            typing.txtDoctorInt_LostFocus();
            QTest::keyClicks(typing.txtLastName, t.last);
            QTest::keyClicks(typing.txtFirstName, "Cy");
            const QStringList lines = QString(t.address).split('\n');
            for (int i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    QTest::keyClick(typing.txtAddress, Qt::Key_Return);
                QTest::keyClicks(typing.txtAddress, lines[i]);
            }
        }
        // The second record was not stored by any later Add; closing stores it, and the close must
        // be accepted.
        ASSERT_TRUE(typing.close());
    }
    frmQLMReferringDoctorReport w;
    item(w.lstSort, "Ref. Dr. Last Name")->setCheckState(Qt::Checked);
    w.cmdRun_Click();
    ASSERT_EQ(w.FGReferringDoctor->rowCount(), 2);
    // The last name comes from the address, both for an address without a "Dr." prefix and for one
    // ending in "Jr."; only the surname word is kept.
    EXPECT_EQ(w.FGReferringDoctor->item(0, 1)->text(), "Brown");
    EXPECT_EQ(w.FGReferringDoctor->item(1, 1)->text(), "Lee");
    const auto paper = w.printRows();
    ASSERT_EQ(paper.size(), 3); // the doctor's heading, two lines
    EXPECT_EQ(paper[1].first, "Brown");
    // On paper the address lines are joined with ", " in the second cell.
    EXPECT_EQ(paper[1].second, "Paul Brown, MD, 2 Oak Ave.");
    EXPECT_EQ(paper[2].first, "Lee");
}
