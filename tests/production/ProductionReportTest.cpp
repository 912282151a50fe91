/*
 * Tests the production-update workflow from a saved report to the stored running totals. The main
 * window's menu command opens a selection dialog, whose OK returns a report window listing the
 * file's rows. A single update window, reached through instance(), edits the selected record's
 * times and length. Each Update adds an entry to colPendingUpdates, and only Save adds those
 * entries to the running totals in the settings. The tests follow one order: select rows,
 * ProductionRecordSelection, answer any queued message, enter times, set a length, then click
 * Update.
 */
#include "frmQLMProductionReport.h"
#include "frmQLMUpdateProduction.h"
#include "frmQLMUpdateProductionSelection.h"

#include "QlmTest.h"
#include "ReportFile.h"
#include "frmQLMMainForm.h"
#include "windows.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// The only .rpt file in the report folder, so the selection combo must list it at index 0.
const QString kReportName = "6-30-2003 - Smith Report.rpt";
// Asked when a selection starts a run of rows for the same dictation; answering Yes widens a
// one-row selection to the whole run.
const QString kMultiFile = "The Record that you selected may be part of a multi-file record.\n\n"
                           "Should the selected records be considered a multi-file record?";

// Fills the report row's columns in file order: date, doctor AB, typist, file name, a note, the
// line count twice, and the date again as yyyyMMdd, so "6/2/2003" also gives "20030602".
ReportRow fileRow(const QString &date, const QString &trans, const QString &file, int lines)
{
    // The pattern M/d/yyyy accepts one-digit months and days, so "6/2/2003" parses; text in any
    // other form gives an invalid QDate and an empty last field.
    const QDate d = QDate::fromString(date, "M/d/yyyy");
    return makeReportRow({date, "AB", trans, file, "Note", QString::number(lines), QString::number(lines),
                          d.toString("yyyyMMdd")});
}

class ProductionReportTest : public QlmTest
{
protected:
    // Jane is tracked and Bob is not, which decides whether the update window enables the time
    // boxes for their records.
    void SetUp() override
    {
        QlmTest::SetUp();
        SettingsStore &s = settings();
        s.save("Settings", "Trans", "jd-Jane,bk-Bob");
        s.save("jd-Jane", "TrackProduction", "1");
        s.save("bk-Bob", "TrackProduction", "0");
        s.save("Settings", "Practice", "Smith");
        s.save("Smith", "Doctors", "AB");
        // Points the selection dialog at the test's own folder, so it lists only the file written
        // below.
        s.save("Settings", "ReportFolder", m_dir.path());
        // 1000 lines in 5 hours is 200 an hour, the rate a new record's lines per hour is coloured
        // against.
        s.save("jd-Jane", "ABRunningTotalLines", "1000");
        s.save("jd-Jane", "ABRunningTotalTime", "5");
        // Smith's AB figures are what Save adds to: ABLines grows by the record's lines, and
        // ABTime grows by the record's length, so a length of 1/2 takes 4 to 4.5.
        s.save("Smith", "ABLines", "600");
        s.save("Smith", "ABTime", "4");
        // Opened, the rows come sorted by transcriptionist: Bob's file first, then Jane's
        // three-file dictation of June 2 (rows 2 to 4) and her file of June 3 (row 5).
        ReportFile::Writer writer;
        // The header text is where the report window and Browse read the practice name, "Smith".
        ASSERT_TRUE(writer.write(path(kReportName), "Smith  -  6/1/2003-6/30/2003",
                                 {fileRow("6/2/2003", "jd-Jane", "0602a.doc", 100),
                                  fileRow("6/2/2003", "jd-Jane", "0602b.doc", 50),
                                  fileRow("6/2/2003", "jd-Jane", "0602c.doc", 30),
                                  fileRow("6/2/2003", "bk-Bob", "0602d.doc", 80),
                                  fileRow("6/3/2003", "jd-Jane", "0603a.doc", 40)}));
        // The report file and settings must exist before the main window is built, because every
        // test opens the report through it.
        main = std::make_unique<frmQLMMainForm>();
        registerWindows();
        main->show();
    }
    void TearDown() override
    {
        // The main window and the windows under it are destroyed before the base fixture tears
        // down.
        main.reset();
        QlmTest::TearDown();
    }

    // Returns the report window that cmdOk_Click gives, or nullptr if the dialog was never
    // created; the early return keeps the checks below from dereferencing a null pointer.
    frmQLMProductionReport *openReport()
    {
        main->runCommand("mnuUpdateProduction");
        auto *selection = main->findChild<frmQLMUpdateProductionSelection *>();
        EXPECT_NE(selection, nullptr);
        if (!selection)
            return nullptr;
        // Checked before choosing, so a missing report shows up as a failed EXPECT and not as a
        // silent wrong pick.
        EXPECT_EQ(selection->cmbReportName->findText(kReportName), 0);
        selection->cmbReportName->setCurrentText(kReportName);
        return selection->cmdOk_Click();
    }

    // Reads the text the report window holds for a row, by the file's logical column index, not by
    // the grid's visual order.
    QString cell(frmQLMProductionReport *r, int row, int column) { return r->row(row).at(column); }
    // Settings values come back as text, so totals are compared as strings such as "6.75" and
    // "4.5".
    QString stored(const QString &section, const QString &key) { return settings().get(section, key); }

    // Clicks Jane's June 2 dictation and takes its three files as one record.
    void selectJanesRecord(frmQLMProductionReport *r)
    {
        // The update window is one shared instance, so every helper and test checks the same
        // object's row markers.
        auto *u = frmQLMUpdateProduction::instance();
        r->selectRecord(2, 2);
        // An expected message must be queued before the call that shows it; the Yes here is what
        // makes the record rows 2 to 4.
        m_ui->expectMessage(kMultiFile, QMessageBox::Yes);
        r->ProductionRecordSelection();
        // An ASSERT inside a void helper ends only the helper, so the calling test keeps running
        // after a failure here.
        ASSERT_EQ(u->intCurrentStartRow, 2);
        ASSERT_EQ(u->intCurrentEndRow, 4);
    }
    void enterAndUpdate(const QString &hours, const QString &length)
    {
        auto *u = frmQLMUpdateProduction::instance();
        // The focus calls surround the text change as real focus events would; TimeLostFocus is
        // where the typed hours are checked and added into the total.
        u->TimeGotFocus(0);
        u->txtTime[0]->setText(hours);
        u->TimeLostFocus(0);
        u->cmbLength->setCurrentText(length);
        u->cmdUpdate_Click();
    }
    void updateJanesRecord(frmQLMProductionReport *r, const QString &hours, const QString &length)
    {
        selectJanesRecord(r);
        enterAndUpdate(hours, length);
    }

    std::unique_ptr<frmQLMMainForm> main;
};

} // namespace

// After opening, the update window already shows the first record, row 1, which is Bob's.
TEST_F(ProductionReportTest, OpensTheSavedReportForProduction)
{
    frmQLMProductionReport *r = openReport();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->windowTitle(), kReportName);
    EXPECT_EQ(r->strReportType, "Production");
    EXPECT_EQ(r->strPractice, "Smith");
    EXPECT_EQ(main->lProductionReportCount, 1);
    EXPECT_EQ(main->colProductionReport.size(), 1);
    EXPECT_EQ(main->statusText(), "Please select file(s) from the list to update production.");
    // Transcriptionist shown before Doctor; the rows keep the file's column order.
    QHeaderView *header = r->FG1->horizontalHeader();
    // The grid header moves the Transcriptionist column ahead visually, while cell() keeps using
    // the file's column indexes.
    EXPECT_LT(header->visualIndex(ReportColumn::Transcriptionist), header->visualIndex(ReportColumn::Doctor));
    EXPECT_EQ(cell(r, 1, ReportColumn::Transcriptionist), "bk-Bob");
    EXPECT_EQ(cell(r, 2, ReportColumn::FileName), "0602a.doc");
    // Bob is not tracked: his first record takes a length only.
    auto *u = frmQLMUpdateProduction::instance();
    EXPECT_TRUE(u->isVisible());
    EXPECT_EQ(u->lblTranscriptionist->text(), "bk-Bob");
    // Bob is untracked, so his time box stays disabled and only a length can be entered.
    EXPECT_FALSE(u->txtTime[0]->isEnabled());
    EXPECT_EQ(u->cmbUnits->currentText(), "Sides");

    // The same file cannot be opened twice.
    main->runCommand("mnuUpdateProduction");
    auto *selection = main->findChild<frmQLMUpdateProductionSelection *>();
    ASSERT_NE(selection, nullptr);
    selection->cmbReportName->setCurrentText(kReportName);
    m_ui->expectMessage("This file is already in use by QLM.\n\nPlease close the file and try again.");
    // cmdOk_Click returns nullptr when the report is already open in another window, after showing
    // the in-use message.
    EXPECT_EQ(selection->cmdOk_Click(), nullptr);
}

// Besides the report folder's files, Browse opens a report file from anywhere (one written by
// `quillmate bill --report`) for the practice its headers name.
TEST_F(ProductionReportTest, BrowseOpensAReportFileFromAnotherFolder)
{
    // The other folder sits inside the test folder, so the report folder's listing stays at one
    // file.
    QDir().mkpath(path("elsewhere"));
    ReportFile::Writer writer;
    ASSERT_TRUE(writer.write(path("elsewhere/june.rpt"), "Smith  -  6/1/2003-6/30/2003",
                             {fileRow("6/2/2003", "jd-Jane", "0602a.doc", 100)}));
    ASSERT_TRUE(writer.write(path("elsewhere/jones.rpt"), "Jones  -  6/1/2003-6/30/2003",
                             {fileRow("6/2/2003", "jd-Jane", "0602a.doc", 100)}));
    main->runCommand("mnuUpdateProduction");
    auto *selection = main->findChild<frmQLMUpdateProductionSelection *>();
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->lblReportFolder->text(), "Reports in " + QDir::toNativeSeparators(m_dir.path()));
    // Files outside the report folder are not listed; only Browse can reach them.
    EXPECT_EQ(selection->cmbReportName->count(), 1);

    // A report of a practice that is not set up is not taken.
    m_ui->expectOpenFiles({path("elsewhere/jones.rpt")});
    m_ui->expectMessage("The report " + QDir::toNativeSeparators(path("elsewhere/jones.rpt")) +
                        " is of Jones, which is not an active practice.\nPlease go to the Practice Information "
                        "screen, then try again.");
    // Jones has no practice in the settings, so after the message the combo still holds one entry.
    selection->cmdBrowse->click();
    EXPECT_EQ(selection->cmbReportName->count(), 1);

    m_ui->expectOpenFiles({path("elsewhere/june.rpt")});
    selection->cmdBrowse->click();
    // The open-file dialog starts in the report folder with the .rpt filter.
    EXPECT_EQ(m_ui->last().file.folder, m_dir.path());
    EXPECT_EQ(m_ui->last().file.filter, "Billing/Production Report (*.rpt)");
    // A browsed file appears in the combo by its full native path, while the window title is only
    // its file name and strFileName keeps the path as given.
    EXPECT_EQ(selection->cmbReportName->currentText(), QDir::toNativeSeparators(path("elsewhere/june.rpt")));
    frmQLMProductionReport *r = selection->cmdOk_Click();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->windowTitle(), "june.rpt");
    EXPECT_EQ(r->strFileName, path("elsewhere/june.rpt"));
    EXPECT_EQ(r->strPractice, "Smith");
    EXPECT_EQ(cell(r, 1, ReportColumn::FileName), "0602a.doc");
}

TEST_F(ProductionReportTest, UpdatesReachTheTotalsWhenSavedAndOnlyOnce)
{
    frmQLMProductionReport *r = openReport();
    ASSERT_NE(r, nullptr);
    auto *u = frmQLMUpdateProduction::instance();
    r->selectRecord(2, 2);
    m_ui->expectMessage(kMultiFile, QMessageBox::Yes);
    r->ProductionRecordSelection();
    // 11:30 to 1:15 is across noon: 1.75 hours.
    u->txtStartTime[0]->setText("11:30");
    // The bool names the box: false for the start time and true for the stop time.
    u->StartStopLostFocus(0, false);
    // A stop time typed without a colon is reformatted, so "115" becomes "1:15".
    u->txtStopTime[0]->setText("115");
    u->StartStopLostFocus(0, true);
    EXPECT_EQ(u->txtStopTime[0]->text(), "1:15");
    EXPECT_EQ(u->txtTime[0]->text(), "1.75");
    EXPECT_EQ(u->txtTotalTime->text(), "1.75");
    // The length is stored with the first row and later read by Save as sides, so "1/2" adds 0.5
    // to Smith's ABTime.
    u->cmbLength->setCurrentText("1/2");
    u->cmdUpdate_Click();

    // 180 lines in 1.75 hours: 103 an hour, slow against her 200.
    EXPECT_EQ(cell(r, 2, ReportColumn::Time), "1.75");
    // The record's 100 + 50 + 30 = 180 lines over 1.75 hours is 102.9, shown rounded as "103".
    EXPECT_EQ(cell(r, 2, ReportColumn::LinesPerHour), "103");
    EXPECT_EQ(r->FG1->item(2, ReportColumn::LinesPerHour)->background().color(), QColor(255, 0, 0));
    EXPECT_EQ(cell(r, 2, ReportColumn::Length), "1/2");
    EXPECT_EQ(cell(r, 2, ReportColumn::Units), "Sides");
    // The record's continuation rows carry "^^^" in every column from Time to Units.
    for (int row : {3, 4})
        for (int c = ReportColumn::Time; c <= ReportColumn::Units; ++c)
            EXPECT_EQ(cell(r, row, c), "^^^") << row << "," << c;
    // The next record is chosen; nothing reached the totals yet.
    EXPECT_EQ(u->intCurrentStartRow, 5);
    // Update only queues the change; the stored total stays 1000 until Save.
    EXPECT_TRUE(r->boolDirty);
    EXPECT_EQ(r->colPendingUpdates.size(), 1);
    EXPECT_EQ(stored("jd-Jane", "ABRunningTotalLines"), "1000");

    r->Save();
    EXPECT_FALSE(r->boolDirty);
    EXPECT_TRUE(r->colPendingUpdates.isEmpty());
    // Save adds the pending entry: 1000 + 180 = 1180 lines, 5 + 1.75 = 6.75 hours; Smith 600 + 180
    // = 780 lines, 4 + 0.5 = 4.5.
    EXPECT_EQ(stored("jd-Jane", "ABRunningTotalLines"), "1180");
    EXPECT_EQ(stored("jd-Jane", "ABRunningTotalTime"), "6.75");
    EXPECT_EQ(stored("Smith", "ABLines"), "780");
    EXPECT_EQ(stored("Smith", "ABTime"), "4.5");

    // Saving again adds nothing.
    r->boolDirty = true;
    // Save emptied the pending list, so a second Save, even when marked dirty, has nothing to add.
    r->Save();
    EXPECT_EQ(stored("jd-Jane", "ABRunningTotalLines"), "1180");
    EXPECT_EQ(stored("Smith", "ABTime"), "4.5");

    // Re-updating the whole record from 1.75 to 2.25 hours and "1/2" to "3/4" adds only the change.
    r->selectRecord(2, 4);
    // Selecting an already updated record asks before loading it, and the old 1.75 hours are
    // loaded back into the box.
    m_ui->expectMessageContaining("Already contains data that has been updated!", QMessageBox::Yes);
    r->ProductionRecordSelection();
    EXPECT_EQ(u->txtTime[0]->text(), "1.75");
    u->TimeGotFocus(0);
    u->txtTime[0]->setText("2.25");
    u->TimeLostFocus(0);
    u->cmbLength->setCurrentText("3/4");
    u->cmdUpdate_Click();
    r->Save();
    // Only the differences reach the totals: lines stay the same 180, hours go 6.75 + 0.5 = 7.25,
    // and Smith's sides go 4.5 + 0.25 = 4.75.
    EXPECT_EQ(stored("jd-Jane", "ABRunningTotalLines"), "1180");
    EXPECT_EQ(stored("jd-Jane", "ABRunningTotalTime"), "7.25");
    EXPECT_EQ(stored("Smith", "ABLines"), "780");
    EXPECT_EQ(stored("Smith", "ABTime"), "4.75");

    // The file holds the figures, in its own column order.
    ReportFile::Reader reader;
    ASSERT_TRUE(reader.read(path(kReportName)));
    const ReportRows rows = reader.contents().rows;
    // The file keeps the written order, so rows[0] is Jane's first file again.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[1].at(ReportColumn::FileName), "0602a.doc");
    EXPECT_EQ(rows[1].at(ReportColumn::Time), "2.25");
    EXPECT_EQ(rows[1].at(ReportColumn::Length), "3/4");
    EXPECT_EQ(rows[2].at(ReportColumn::Time), "^^^");
    EXPECT_EQ(reader.contents().practice, "Smith");
}

TEST_F(ProductionReportTest, ClosingWithNoLeavesTheTotals)
{
    frmQLMProductionReport *r = openReport();
    ASSERT_NE(r, nullptr);
    updateJanesRecord(r, "2", "1/2");
    ASSERT_EQ(r->colPendingUpdates.size(), 1);
    // Answering No closes the window without running Save, so the pending entry is dropped.
    m_ui->expectMessage("Do you want to save changes to " + kReportName + "?", QMessageBox::No);
    r->cmdClose->click();
    // Lets the queued close finish, so the window has left colProductionReport before the checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(main->colProductionReport.isEmpty());
    EXPECT_EQ(stored("jd-Jane", "ABRunningTotalLines"), "1000");
    EXPECT_EQ(stored("jd-Jane", "ABRunningTotalTime"), "5");
    EXPECT_EQ(stored("Smith", "ABTime"), "4");
    ReportFile::Reader reader;
    ASSERT_TRUE(reader.read(path(kReportName)));
    EXPECT_EQ(reader.contents().rows[0].at(ReportColumn::Time), "");
}

TEST_F(ProductionReportTest, FirstTimeQuestionsCanBeCancelledWithoutStoringAnything)
{
    // With no running totals stored, the first Update for Jane and AB asks for her starting
    // figures.
    settings().deleteKey("jd-Jane", "ABRunningTotalLines");
    settings().deleteKey("jd-Jane", "ABRunningTotalTime");
    frmQLMProductionReport *r = openReport();
    ASSERT_NE(r, nullptr);
    selectJanesRecord(r);
    const QString first = "This is the first time that you have entered date for jd-Jane/AB\n"
                          "Do you want to enter the initial Data for jd-Jane/AB?";
    m_ui->expectMessage(first, QMessageBox::Yes);
    // Answers are queued in the order the dialogs appear: two invalid entries, each refused with a
    // message, then 1200 lines, then Cancel on the hours, which stops the whole update.
    m_ui->expectInput("abc");
    m_ui->expectMessage("You have not entered a valid number.\n\nPlease hit OK and try again.");
    m_ui->expectInput("");
    m_ui->expectMessage("You have not entered a valid number.\n\nPlease hit OK and try again.");
    m_ui->expectInput("1200");
    m_ui->expectInput(std::nullopt); // Cancel on the hours
    enterAndUpdate("2", "1/2");
    // Cancelling the hours stores neither figure, queues nothing and leaves the record's rows
    // empty.
    EXPECT_FALSE(settings().hasKey("jd-Jane", "ABRunningTotalLines"));
    EXPECT_TRUE(r->colPendingUpdates.isEmpty());
    for (int row : {2, 3})
        EXPECT_EQ(cell(r, row, ReportColumn::Time), "") << row;

    // Answered, the figures are stored at once and the update goes on.
    r->selectRecord(2, 4);
    r->ProductionRecordSelection();
    m_ui->expectMessage(first, QMessageBox::Yes);
    m_ui->expectInput("1200");
    m_ui->expectInput("8");
    auto *u = frmQLMUpdateProduction::instance();
    u->txtTime[0]->setText("2.00");
    u->TimeLostFocus(0);
    u->cmbLength->setCurrentText("1/2");
    u->cmdUpdate_Click();
    // Starting figures are stored as soon as they are answered, unlike updates, which wait for
    // Save.
    EXPECT_EQ(stored("jd-Jane", "ABRunningTotalLines"), "1200");
    EXPECT_EQ(stored("jd-Jane", "ABRunningTotalTime"), "8");
    EXPECT_EQ(cell(r, 2, ReportColumn::Time), "2.00");
    EXPECT_EQ(r->colPendingUpdates.size(), 1);
}

// The running totals change only on Save: a No to the first-time question holds for the rest
// of the session, so the next record of the same pair goes on without it.
TEST_F(ProductionReportTest, FirstTimeQuestionAnsweredNoIsNotAskedAgain)
{
    settings().deleteKey("jd-Jane", "ABRunningTotalLines");
    settings().deleteKey("jd-Jane", "ABRunningTotalTime");
    frmQLMProductionReport *r = openReport();
    ASSERT_NE(r, nullptr);
    selectJanesRecord(r);
    m_ui->expectMessage("This is the first time that you have entered date for jd-Jane/AB\n"
                        "Do you want to enter the initial Data for jd-Jane/AB?",
                        QMessageBox::No);
    // After a No, this note is shown and the update still goes ahead.
    m_ui->expectMessage("You can come back and enter initial data later by selecting Update Initial Trans Data from "
                        "the Production Menu.");
    enterAndUpdate("2", "1/2");
    EXPECT_EQ(cell(r, 2, ReportColumn::Time), "2.00");
    // Update moved on to her next record, of the same doctor: no question, only the last row's
    // note that it now holds data.
    ASSERT_EQ(frmQLMUpdateProduction::instance()->intCurrentStartRow, 5);
    m_ui->expectMessageContaining("Already contains data that has been updated!", QMessageBox::No);
    enterAndUpdate("1", "1/4");
    EXPECT_EQ(cell(r, 5, ReportColumn::Time), "1.00");
    // The first-time question appeared only once across both updates.
    EXPECT_EQ(m_ui->messages().filter("This is the first time").size(), 1);
    EXPECT_EQ(r->colPendingUpdates.size(), 2);
}

TEST_F(ProductionReportTest, NonsenseTimesAreRefused)
{
    frmQLMProductionReport *r = openReport();
    ASSERT_NE(r, nullptr);
    // Row 5 is a one-file record, so no multi-file question is asked.
    r->selectRecord(5, 5);
    r->ProductionRecordSelection();
    auto *u = frmQLMUpdateProduction::instance();
    ASSERT_TRUE(u->txtStartTime[0]->isEnabled());
    // The hour 25 and the minutes 99 are out of range; the refused box is cleared.
    m_ui->expectMessage("This is not a valid Time.  Please try again.");
    u->txtStartTime[0]->setText("25:99");
    u->StartStopLostFocus(0, false);
    EXPECT_EQ(u->txtStartTime[0]->text(), "");
    // Neither text nor a negative number is accepted as hours, and each refused box is emptied.
    for (const char *typed : {"abc", "-2"}) {
        m_ui->expectMessage("Total Time is not a valid number.  Please try again.");
        u->txtTime[1]->setText(typed);
        u->TimeLostFocus(1);
        EXPECT_EQ(u->txtTime[1]->text(), "");
    }
    // No time at all: Update asks for one and changes nothing.
    EXPECT_EQ(u->txtTotalTime->text(), "");
    u->cmbLength->setCurrentText("1/2");
    m_ui->expectMessage("You have not entered a Time.\n\nPlease enter a valid Time to update this record or click Cancel.",
                        QMessageBox::Cancel);
    // Cancel on the no-time question hides the update window and leaves the row's length unset.
    u->cmdUpdate_Click();
    EXPECT_EQ(cell(r, 5, ReportColumn::Length), "");
    EXPECT_FALSE(u->isVisible());
}

TEST_F(ProductionReportTest, UntrackedTypistRecordsTheLengthOnly)
{
    frmQLMProductionReport *r = openReport();
    ASSERT_NE(r, nullptr);
    auto *u = frmQLMUpdateProduction::instance();
    // No selection is needed: the update window already holds Bob's row 1 from opening.
    u->cmbLength->setCurrentText("1");
    u->cmdUpdate_Click();
    EXPECT_EQ(cell(r, 1, ReportColumn::Time), "");
    EXPECT_EQ(cell(r, 1, ReportColumn::Length), "1");
    ASSERT_EQ(r->colPendingUpdates.size(), 1);
    // The pending entry takes the row's 80 lines, 1.0 side for the length "1", and 0 hours, since
    // Bob's time boxes are disabled.
    EXPECT_EQ(r->colPendingUpdates[0].doctorLines, 80);
    EXPECT_DOUBLE_EQ(r->colPendingUpdates[0].sides, 1.0);
    EXPECT_DOUBLE_EQ(r->colPendingUpdates[0].hours, 0.0);
}

TEST_F(ProductionReportTest, ARecordIsOneDictation)
{
    frmQLMProductionReport *r = openReport();
    ASSERT_NE(r, nullptr);
    // Bob's row and Jane's rows together: two transcriptionists.
    r->FG1->setCurrentCell(2, 0, QItemSelectionModel::NoUpdate);
    // The current cell is row 2 and the range reaches up to row 1, so the selection covers Bob's
    // and Jane's rows.
    r->FG1->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, ReportColumn::Count - 1), true);
    // Dragged downwards: the message as this window has always spelt it.
    m_ui->expectMessage("The selection you made containes more tham one Transcriptionist.\n\nPlease reselect.");
    r->ProductionRecordSelection();

    // A continuation row cannot be taken alone.
    updateJanesRecord(r, "2", "1/2");
    // Row 3 is a continuation row once Jane's record is updated, so it cannot be selected on its
    // own.
    r->selectRecord(3, 3);
    m_ui->expectMessage("The record that you selected is part of a multi-file record.\n"
                        "You must select the entire multi-file record to change the current data.");
    r->ProductionRecordSelection();
    EXPECT_FALSE(r->blnUpdateProduction);
}

TEST_F(ProductionReportTest, LinesPerHourColouredAgainstTheRate)
{
    frmQLMProductionReport *r = openReport();
    ASSERT_NE(r, nullptr);
    // Each case sets Jane's rate over 10 hours: 2300 gives 230 an hour, and the case comment's
    // bound 207 is nine tenths of that; 1700 gives 170, and 187 is eleven tenths of it.
    const struct
    {
        const char *lines;
        QColor background;
        bool bold, italic;
    } cases[] = {
        {"2300", QColor(255, 0, 0), false, true}, // 200 < 207
        {"1700", QColor(0, 255, 0), true, false}, // 200 > 187
        {"2000", r->palette().window().color(), false, false},
    };
    r->setCell(5, ReportColumn::LinesPerHour, "200");
    for (const auto &c : cases) {
        settings().save("jd-Jane", "ABRunningTotalLines", c.lines);
        settings().save("jd-Jane", "ABRunningTotalTime", "10");
        // colourLinesPerHour reads the running totals afresh on each call, so each case's new
        // settings decide its colour.
        r->colourLinesPerHour(5);
        const QTableWidgetItem *item = r->FG1->item(5, ReportColumn::LinesPerHour);
        EXPECT_EQ(item->background().color(), c.background) << c.lines;
        EXPECT_EQ(item->font().bold(), c.bold) << c.lines;
        EXPECT_EQ(item->font().italic(), c.italic) << c.lines;
    }
}

TEST_F(ProductionReportTest, ClickingAwayFromAnEnteredTimeAsksFirst)
{
    frmQLMProductionReport *r = openReport();
    ASSERT_NE(r, nullptr);
    selectJanesRecord(r);
    auto *u = frmQLMUpdateProduction::instance();
    u->txtTime[0]->setText("2.00");
    u->TimeLostFocus(0);
    const QString question = "Your Time has not been updated for...\n\njd-Jane\nAB\n6/2/2003\n\nDo you want to update now?";
    // The click point is in viewport coordinates, which is what the QTest mouse calls take.
    const QPoint onRow5 = r->FG1->visualItemRect(r->FG1->item(5, 0)).center();

    // Cancel stays on the record with the time.
    m_ui->expectMessage(question, QMessageBox::Cancel);
    // A full press and release goes through the grid's own mouse handling, which is where the
    // not-updated question is asked.
    QTest::mousePress(r->FG1->viewport(), Qt::LeftButton, {}, onRow5);
    QTest::mouseRelease(r->FG1->viewport(), Qt::LeftButton, {}, onRow5);
    EXPECT_EQ(u->intCurrentStartRow, 2);
    EXPECT_EQ(u->txtTotalTime->text(), "2.00");

    // No drops the entry and goes to the clicked record.
    m_ui->expectMessage(question, QMessageBox::No);
    QTest::mousePress(r->FG1->viewport(), Qt::LeftButton, {}, onRow5);
    QTest::mouseRelease(r->FG1->viewport(), Qt::LeftButton, {}, onRow5);
    // No discards the entered time without queuing it and moves the update window to the clicked
    // record.
    EXPECT_EQ(u->intCurrentStartRow, 5);
    EXPECT_EQ(u->txtTotalTime->text(), "");
    EXPECT_EQ(cell(r, 2, ReportColumn::Time), "");
    EXPECT_TRUE(r->colPendingUpdates.isEmpty());
}

// Typed as a user types, Tab after each box: the times stay and give the hours; a time box left
// empty is no entry; one emptied takes its row's times with it.
TEST_F(ProductionReportTest, TabbingThroughTheTimesKeepsThem)
{
    frmQLMProductionReport *r = openReport();
    ASSERT_NE(r, nullptr);
    r->selectRecord(5, 5);
    r->ProductionRecordSelection();
    auto *u = frmQLMUpdateProduction::instance();
    ASSERT_TRUE(u->isVisible());
    // The window must be active for typed keys and Tab to move focus through its boxes.
    u->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(u));

    // Selecting all first makes the typed text replace the box's contents; Tab then moves focus,
    // and that focus change runs the box's lost-focus handling.
    const auto typeAndTab = [](QLineEdit *box, const QString &typed) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Tab);
    };
    typeAndTab(u->txtStartTime[0], "930");
    typeAndTab(u->txtStopTime[0], "1000");
    EXPECT_EQ(u->txtStartTime[0]->text(), "9:30");
    EXPECT_EQ(u->txtStopTime[0]->text(), "10:00");
    // Hours below one are shown without a leading zero: 9:30 to 10:00 gives ".50".
    EXPECT_EQ(u->txtTime[0]->text(), ".50");
    EXPECT_EQ(u->txtTotalTime->text(), ".50");
    // Through the row's time box and the empty one below: nothing is said, nothing changes.
    typeAndTab(u->txtTime[0], "");
    EXPECT_EQ(u->txtStartTime[0]->text(), "9:30");
    EXPECT_EQ(u->txtTime[0]->text(), ".50");
    typeAndTab(u->txtTime[1], "");
    EXPECT_EQ(u->txtTotalTime->text(), ".50");
    // Tabbing through empty time boxes raised no message, the point of this part of the test.
    EXPECT_TRUE(m_ui->messages().isEmpty()) << m_ui->messages().join(" | ").toStdString();

    // Emptying the row's hours empties its times.
    u->txtTime[0]->setFocus();
    u->txtTime[0]->selectAll();
    // Delete on the selected text empties the box before Tab leaves it.
    QTest::keyClick(u->txtTime[0], Qt::Key_Delete);
    QTest::keyClick(u->txtTime[0], Qt::Key_Tab);
    EXPECT_EQ(u->txtStartTime[0]->text(), "");
    EXPECT_EQ(u->txtStopTime[0]->text(), "");
    EXPECT_EQ(u->txtTotalTime->text(), "");
}
