/*
 * Tests the billing report window through a real main form, with every message box and file dialog
 * answered by the scripted m_ui: each expectation is queued before the command that raises it. The
 * fixture stores one practice, two doctors and two transcriptionists; newReport then makes a
 * window the way opening a file shows one, sorted and with subtotal rows. The tests cover window
 * numbering, refusal without master data, opening good, bad and empty files, cell editing and its
 * validation, moving between rows, deleting rows, Save and Save As, and the prompts on closing.
 */
#include "frmQLMBillingReport.h"

#include "ReportEditing.h"
#include "ReportFile.h"

#include "Messages.h"
#include "QlmTest.h"
#include "Values.h"
#include "frmQLMMainForm.h"
#include "windows.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Builds one report row; the eighth column is the sort key made from the date, so "6/5/2003" gives
// "20030605". The file type is always "Note", and both line counts are stored as text.
ReportRow doc(const QString &date, const QString &doctor, const QString &trans, const QString &file, int total,
              int transLines)
{
    // Callers pass dates in M/d/yyyy form without leading zeros; the key is built from the parsed
    // date, not from the text.
    const QDate d = QDate::fromString(date, "M/d/yyyy");
    return makeReportRow({date, doctor, trans, file, "Note", QString::number(total), QString::number(transLines),
                          d.toString("yyyyMMdd")});
}

class BillingReportWindowTest : public QlmTest
{
protected:
    // The base SetUp runs first so that settings() and m_dir exist before they are written to.
    void SetUp() override
    {
        QlmTest::SetUp();
        // These values are the master data that editing checks against: AB and CD are known
        // doctors, so "ZZ" is refused later, and "xx-Nobody" is refused as a transcriptionist.
        settings().save("Settings", "Trans", "jd-Jane,bk-Bob");
        settings().save("Settings", "Practice", "Smith");
        settings().save("Smith", "Doctors", "AB,CD");
        // The temporary folder doubles as the report folder, so the open and save dialogs are
        // expected to start there.
        settings().save("Settings", "ReportFolder", m_dir.path());
        main = std::make_unique<frmQLMMainForm>();
        registerWindows();
        main->show();
    }
    void TearDown() override
    {
        // The main form and its report windows go before the base fixture is torn down.
        main.reset();
        QlmTest::TearDown();
    }

    // Marks the window dirty so the save and close tests meet their prompts; a test that needs a
    // clean window resets boolDirty itself. Passing an empty description makes the Save As title
    // end at "for ".
    frmQLMBillingReport *newReport(const ReportRows &rows, const QString &description = "Smith  -  6/1/2003-6/30/2003")
    {
        frmQLMBillingReport *w = BillingReports::LoadNewBillingReport(*main);
        EXPECT_NE(w, nullptr);
        w->setDescription(description);
        w->setRows(rows);
        w->boolDirty = true;
        // Sorting comes before subtotalling, so each subtotal row follows the group it totals.
        w->DoSort();
        w->ProcessSubTotals();
        return w;
    }

    QString cell(frmQLMBillingReport *w, int row, int column)
    {
        // A cell with no item reads as an empty string, so tests compare text without a null
        // check.
        const QTableWidgetItem *item = w->FG1->item(row, column);
        return item ? item->text() : QString();
    }

    // Types into a cell the way a user does: the first key opens the editor, Enter ends it.
    void typeInto(frmQLMBillingReport *w, int row, int column, const QString &text)
    {
        // The text must not be empty, and its first character must be Latin-1, because it is sent
        // as a single key to the grid.
        w->FG1->setCurrentCell(row, column);
        QTest::keyClick(w->FG1, text.at(0).toLatin1());
        // A failed ASSERT here returns only from this helper; the calling test goes on running.
        ASSERT_TRUE(w->TxtEdit->isVisible()) << "no editor at " << row << "," << column;
        QTest::keyClicks(w->TxtEdit, text.mid(1));
        QTest::keyClick(w->TxtEdit, Qt::Key_Return);
    }

    // Reads a saved file back; its rows carry no subtotal rows, which exist only on screen.
    ReportRows fileRows(const QString &name)
    {
        ReportFile::Reader reader;
        EXPECT_TRUE(reader.read(name)) << reader.errorString().toStdString();
        return reader.contents().rows;
    }

    std::unique_ptr<frmQLMMainForm> main;
};

} // namespace

TEST_F(BillingReportWindowTest, NewWindowsAreNumberedAndNeedMasterData)
{
    frmQLMBillingReport *first = BillingReports::LoadNewBillingReport(*main);
    frmQLMBillingReport *second = BillingReports::LoadNewBillingReport(*main);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->caption(), "Billing Report 1");
    EXPECT_EQ(second->caption(), "Billing Report 2");
    // Tag carries the same number as the caption.
    EXPECT_EQ(second->Tag, 2);
    EXPECT_EQ(main->colBillingReport.size(), 2);
    // A new window holds the heading row and one empty row.
    EXPECT_EQ(first->FG1->rowCount(), 2);
    EXPECT_EQ(cell(first, 0, 6), "Trans.'s Lines");
    EXPECT_EQ(cell(first, 0, 11), "Units");
    EXPECT_TRUE(first->FG1->isColumnHidden(7));
    // Adding rows is possible only in edit mode, which cmdEdit starts.
    EXPECT_FALSE(first->cmdAddRow->isEnabled());
    EXPECT_TRUE(first->cmdEdit->isEnabled());

    // Each setting is switched to "None" in turn, the load is refused with its message, and the
    // old value is put back so that only one thing is missing at a time.
    const struct
    {
        const char *section, *key, *value;
        QString message;
    } cases[] = {
        {"Settings", "Trans", "None", ReportEditing::kNoTrans},
        {"Settings", "Practice", "None", ReportEditing::kNoPractices},
        {"Smith", "Doctors", "None", ReportEditing::kNoDoctors},
    };
    for (const auto &c : cases) {
        const QString old = settings().get(c.section, c.key);
        settings().save(c.section, c.key, c.value);
        m_ui->expectMessage(c.message);
        EXPECT_EQ(BillingReports::LoadNewBillingReport(*main), nullptr) << c.key;
        settings().save(c.section, c.key, old);
    }
    // Refused loads add no window, yet they still use up numbers: two windows were made and three
    // were refused, so the next caption is 6.
    EXPECT_EQ(main->colBillingReport.size(), 2);
    EXPECT_EQ(BillingReports::LoadNewBillingReport(*main)->caption(), "Billing Report 6");
}

TEST_F(BillingReportWindowTest, OpenShowsTheFileSortedWithBoldSubtotalsAndRefusesItTwice)
{
    const QString name = path("June.rpt");
    ReportFile::Writer writer;
    // Written unsorted on purpose: bk-Bob sorts before jd-Jane on screen.
    ASSERT_TRUE(writer.write(name, "Smith  -  6/1/2003-6/30/2003",
                             {doc("6/5/2003", "AB", "bk-Bob", "c.doc", 5, 5), doc("6/5/2003", "AB", "jd-Jane", "a.doc", 10, 10),
                              doc("6/5/2003", "AB", "jd-Jane", "b.doc", 20, 20)}));

    m_ui->expectOpenFiles({name});
    main->runCommand("mnuOpenBillingReport");
    ASSERT_EQ(main->colBillingReport.size(), 1);
    auto *w = qobject_cast<frmQLMBillingReport *>(main->colBillingReport.first().data());
    ASSERT_TRUE(w);
    const auto &asked = m_ui->shown().first();
    EXPECT_EQ(asked.title, "Open Report...");
    EXPECT_EQ(asked.file.folder, m_dir.path());
    EXPECT_EQ(asked.file.filter, "Billing/Production Report (*.rpt)");

    EXPECT_EQ(w->caption(), "June.rpt");
    EXPECT_EQ(w->strFileName, name);
    EXPECT_FALSE(w->boolDirty);
    EXPECT_EQ(w->strPractice, "Smith");
    EXPECT_EQ(w->strEndDate, "6/30/2003");
    EXPECT_EQ(w->lblReportDescription->text(), "Smith  -  6/1/2003-6/30/2003");
    EXPECT_EQ(w->lRecordsRead, 3);
    EXPECT_EQ(w->BillingFileEntries.size(), 3);
    // Seven rows: the heading, c.doc, bk-Bob's subtotal, a.doc, b.doc, jd-Jane's subtotal of
    // 10+20=30 in column 4, and the doctor's total of 5+10+20=35.
    ASSERT_EQ(w->FG1->rowCount(), 7);
    const QStringList column3 = {cell(w, 1, 3), cell(w, 2, 3), cell(w, 3, 3), cell(w, 4, 3), cell(w, 5, 3), cell(w, 6, 3)};
    EXPECT_EQ(column3, QStringList({"c.doc", "Sub Total", "a.doc", "b.doc", "Sub Total", "35"}));
    EXPECT_EQ(cell(w, 5, 4), "30");
    // The doctor is padded in the file; on screen and in the export it is trimmed.
    EXPECT_EQ(cell(w, 1, 1), "AB");
    const ReportExport::Table exported = w->exportTable();
    const qsizetype doctor = exported.headings.indexOf("Doctor");
    ASSERT_GE(doctor, 0);
    EXPECT_EQ(exported.rows.first().at(doctor).text, "AB");
    EXPECT_TRUE(w->FG1->item(2, 0)->font().bold());
    EXPECT_FALSE(w->FG1->item(3, 0)->font().bold());
    // Equal cells of a group show as one; a column joins only where the one before it does.
    EXPECT_EQ(w->FG1->rowSpan(1, 0), 6);
    EXPECT_EQ(w->FG1->rowSpan(1, 2), 2);
    EXPECT_EQ(w->FG1->rowSpan(3, 2), 3);
    EXPECT_EQ(w->FG1->rowSpan(3, 4), 1);

    // Choosing the open file again is refused with a message, and choosing nothing opens nothing,
    // so one window remains.
    m_ui->expectOpenFiles({name}).expectMessage("This file is already in use by QLM.\n\nPlease close the file and try again.");
    main->runCommand("mnuOpenBillingReport");
    m_ui->expectOpenFiles({});
    main->runCommand("mnuOpenBillingReport");
    EXPECT_EQ(main->colBillingReport.size(), 1);

    // With permissions in force the user needs "BillingReports".
    main->PermissionsActive = true;
    main->CurrentUser = "jd-Jane";
    m_ui->expectMessage(Messages::kNotAuthorized);
    main->runCommand("mnuOpenBillingReport");
    settings().save("jd-Jane", "BillingReports", "1");
    m_ui->expectOpenFiles({});
    main->runCommand("mnuOpenBillingReport");
}

TEST_F(BillingReportWindowTest, OpenReportsBadAndEmptyFiles)
{
    QFile bad(path("bad.rpt"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // 300 bytes of 'x' cannot be read as a report, so the error names record 1 and no window is
    // opened.
    bad.write(QByteArray(300, 'x'));
    bad.close();
    m_ui->expectOpenFiles({path("bad.rpt")})
        .expectMessage("We have a problem in mnuOpenBillingReport!\n\nError Number: 75\n\nError: bad.rpt is not a "
                       "report file: record 1 holds no valid date.");
    main->runCommand("mnuOpenBillingReport");
    EXPECT_TRUE(main->colBillingReport.isEmpty());

    QFile empty(path("empty.rpt"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // An empty file still opens a window, but one with no data.
    m_ui->expectOpenFiles({path("empty.rpt")})
        .expectMessage("No billing files were in " + path("empty.rpt") +
                       "for the file you selected.\nPlease verify the file to be opened and try again.");
    main->runCommand("mnuOpenBillingReport");
    ASSERT_EQ(main->colBillingReport.size(), 1);
    auto *w = qobject_cast<frmQLMBillingReport *>(main->colBillingReport.first().data());
    EXPECT_FALSE(w->hasData());
}

TEST_F(BillingReportWindowTest, EditingValidatesEveryEntryAndRefreshSubtotals)
{
    frmQLMBillingReport *w = newReport({doc("6/5/2003", "AB", "jd-Jane", "a.doc", 10, 10)});
    // Cleared so the typing below can be shown to set it again.
    w->boolDirty = false;
    // One document row plus the transcriptionist subtotal and the doctor subtotal.
    EXPECT_EQ(w->FG1->rowCount(), 4); // row, transcriptionist and doctor subtotal

    // View mode: the first seven columns are fixed.
    w->FG1->setCurrentCell(1, 5);
    QTest::keyClick(w->FG1, '7');
    EXPECT_FALSE(w->TxtEdit->isVisible());

    EXPECT_EQ(w->FG1->rowSpan(1, 0), 3);
    QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
    // Edit mode removes the subtotal rows and disables Save and Close until Refresh.
    EXPECT_EQ(w->FG1->rowCount(), 2); // subtotal rows gone
    EXPECT_FALSE(w->cmdSave->isEnabled());
    EXPECT_FALSE(w->cmdClose->isEnabled());
    EXPECT_TRUE(w->cmdRefresh->isEnabled());

    // Numbers are rounded to whole lines: 12.6 is stored as 13.
    typeInto(w, 1, 5, "12.6");
    EXPECT_EQ(cell(w, 1, 5), "13");
    EXPECT_TRUE(w->boolDirty);
    // A rejected entry leaves the old value in place and closes the editor; 40000 is rejected as
    // too large as well.
    m_ui->expectMessage(ReportEditing::kTransLinesNotNumber);
    typeInto(w, 1, 6, "many");
    EXPECT_EQ(cell(w, 1, 6), "10");
    EXPECT_FALSE(w->TxtEdit->isVisible());
    m_ui->expectMessage(ReportEditing::kTooLarge);
    typeInto(w, 1, 6, "40000");
    EXPECT_EQ(cell(w, 1, 6), "10");

    // A new row is editable in every column.
    QTest::mouseClick(w->cmdAddRow, Qt::LeftButton);
    ASSERT_EQ(w->FG1->rowCount(), 3);
    EXPECT_EQ(w->FG1->currentRow(), 2);
    // Six digits are read as MMddyy and also fill the hidden date key in column 7; "0631" is
    // refused as a bad date.
    typeInto(w, 2, 0, "060503");
    EXPECT_EQ(cell(w, 2, 0), "6/5/2003");
    EXPECT_EQ(cell(w, 2, 7), "20030605");
    m_ui->expectMessage(ReportEditing::kBadDate);
    typeInto(w, 2, 0, "0631");
    EXPECT_EQ(cell(w, 2, 0), "6/5/2003");
    typeInto(w, 2, 1, "cd");
    EXPECT_EQ(cell(w, 2, 1), "CD");
    m_ui->expectMessage(ReportEditing::kUnknownDoctor);
    typeInto(w, 2, 1, "ZZ");
    m_ui->expectMessage(ReportEditing::kUnknownTrans);
    typeInto(w, 2, 2, "xx-Nobody");
    // "qlm-Quillmate" is accepted although it is not in the stored Trans list.
    typeInto(w, 2, 2, "qlm-Quillmate");
    typeInto(w, 2, 3, "z.doc");
    m_ui->expectMessage("The File Type must be one of the following:\n\nNote             Letter             Labels");
    typeInto(w, 2, 4, "Memo");
    typeInto(w, 2, 4, "Letter");
    typeInto(w, 2, 5, "4");
    typeInto(w, 2, 6, "4");
    // In edit mode rows() has no subtotals, so the added row sits at index 1.
    EXPECT_EQ(w->rows()[1], makeReportRow({"6/5/2003", "CD", "qlm-Quillmate", "z.doc", "Letter", "4", "4", "20030605"}));

    // Escape leaves the cell as it was.
    w->FG1->setCurrentCell(2, 3);
    // Space opens the editor on the cell's current text, and Escape throws the typing away.
    QTest::keyClick(w->FG1, Qt::Key_Space);
    EXPECT_EQ(w->TxtEdit->text(), "z.doc");
    QTest::keyClicks(w->TxtEdit, "x");
    QTest::keyClick(w->TxtEdit, Qt::Key_Escape);
    EXPECT_EQ(cell(w, 2, 3), "z.doc");

    // An added row left without a date goes at Refresh.
    QTest::mouseClick(w->cmdAddRow, Qt::LeftButton);
    QTest::mouseClick(w->cmdRefresh, Qt::LeftButton);
    EXPECT_FALSE(w->isEditMode());
    EXPECT_TRUE(w->cmdSave->isEnabled());
    QStringList column3;
    for (const ReportRow &row : w->rows())
        column3 << row[3];
    EXPECT_EQ(column3, QStringList({"a.doc", "Sub Total", "13", "z.doc", "Sub Total", "4"}));
}

TEST_F(BillingReportWindowTest, UpAndDownLeaveTheEditorForTheNextRowUnlessRefused)
{
    frmQLMBillingReport *w = newReport({doc("6/5/2003", "AB", "jd-Jane", "a.doc", 10, 10),
                                        doc("6/5/2003", "AB", "jd-Jane", "b.doc", 3, 3)});
    QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
    w->FG1->setCurrentCell(1, 5);
    QTest::keyClick(w->FG1, '8');
    // Down commits the entry and moves to the same column one row lower.
    QTest::keyClick(w->TxtEdit, Qt::Key_Down);
    EXPECT_EQ(cell(w, 1, 5), "8");
    EXPECT_EQ(w->FG1->currentRow(), 2);
    EXPECT_EQ(w->FG1->currentColumn(), 5);

    QTest::keyClick(w->FG1, 'x');
    // An entry that is not a number keeps the editor on its row, and the cell keeps 3.
    m_ui->expectMessage(ReportEditing::kTotalLinesNotNumber);
    QTest::keyClick(w->TxtEdit, Qt::Key_Up);
    EXPECT_EQ(w->FG1->currentRow(), 2);
    EXPECT_EQ(cell(w, 2, 5), "3");

    QTest::keyClick(w->FG1, Qt::Key_Space);
    QTest::keyClick(w->TxtEdit, Qt::Key_Up);
    EXPECT_EQ(w->FG1->currentRow(), 1);
    QTest::keyClick(w->FG1, '9');
    // On the first row, Up still commits 9 but stays where it is.
    QTest::keyClick(w->TxtEdit, Qt::Key_Up); // no row above the first
    EXPECT_EQ(w->FG1->currentRow(), 1);
    EXPECT_EQ(cell(w, 1, 5), "9");
}

TEST_F(BillingReportWindowTest, DeleteRowAsksFirst)
{
    frmQLMBillingReport *w = newReport({doc("6/5/2003", "AB", "jd-Jane", "a.doc", 10, 10),
                                        doc("6/5/2003", "AB", "jd-Jane", "b.doc", 3, 3)});
    QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
    w->FG1->setCurrentCell(1, 0);
    // Answering No leaves both rows; Yes then deletes the current row, which holds a.doc.
    m_ui->expectMessage("Are you sure that you want to Delete this row?", QMessageBox::No);
    QTest::mouseClick(w->cmdDeleteRow, Qt::LeftButton);
    EXPECT_EQ(w->rows().size(), 2);
    const auto &asked = m_ui->last();
    EXPECT_EQ(asked.title, "Confirm Delete");
    EXPECT_EQ(asked.icon, QMessageBox::Question);
    m_ui->expectMessage("Are you sure that you want to Delete this row?", QMessageBox::Yes);
    QTest::mouseClick(w->cmdDeleteRow, Qt::LeftButton);
    ASSERT_EQ(w->rows().size(), 1);
    EXPECT_EQ(w->rows()[0][3], "b.doc");
}

TEST_F(BillingReportWindowTest, SaveAsksOnceThenWritesSilently)
{
    frmQLMBillingReport *w = newReport({doc("6/5/2003", "AB", "jd-Jane", "a.doc", 10, 10)});
    const QString name = path("6-30-2003 - Smith Report");

    // Cancelling the dialog asks; No shows it again, Yes gives up.
    const QString cancelQuestion = "You clicked cancel.\n\nWould you like to cancel the saving of Billing Report 1?";
    // An empty name means the dialog was cancelled: No shows the dialog again and Yes gives up, so
    // the window stays dirty.
    m_ui->expectSaveFile("").expectMessage(cancelQuestion, QMessageBox::No).expectSaveFile("").expectMessage(
        cancelQuestion, QMessageBox::Yes);
    w->cmdSave->click();
    EXPECT_TRUE(w->boolDirty);
    EXPECT_EQ(m_ui->shown()[1].title, "Cancel save?");
    EXPECT_EQ(m_ui->shown()[1].defaultButton, QMessageBox::No);

    m_ui->clear();
    // The name is given without a suffix, and ".rpt" is added to the saved name and to the
    // caption.
    m_ui->expectSaveFile(name);
    main->runCommand("mnuSave");
    const auto &asked = m_ui->shown().first();
    EXPECT_EQ(asked.title, "Save for... Smith  -  6/1/2003-6/30/2003");
    EXPECT_EQ(asked.file.fileName, "6-30-2003 - Smith Report");
    EXPECT_EQ(asked.file.folder, m_dir.path());
    EXPECT_EQ(asked.file.defaultSuffix, "rpt"); // so the overwrite prompt sees the name written
    EXPECT_EQ(w->caption(), "6-30-2003 - Smith Report.rpt");
    EXPECT_EQ(w->strFileName, name + ".rpt");
    EXPECT_FALSE(w->boolDirty);
    EXPECT_EQ(main->statusText(), "Billing Report saved to " + name + ".rpt");
    EXPECT_EQ(fileRows(name + ".rpt").size(), 1); // subtotal rows stay on the screen

    // Changed again: the same file, no dialog.
    QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
    typeInto(w, 1, 5, "11");
    QTest::mouseClick(w->cmdRefresh, Qt::LeftButton);
    w->cmdSave->click();
    EXPECT_EQ(fileRows(name + ".rpt")[0][5], "11");
    EXPECT_FALSE(w->boolDirty);
    // The saved report's line leaves with its window.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->statusText(), "Ready");
}

TEST_F(BillingReportWindowTest, SaveAsAndTheErrorsOfSaving)
{
    frmQLMBillingReport *empty = BillingReports::LoadNewBillingReport(*main);
    empty->boolDirty = true;
    // A window without data refuses both Save and Save As before any dialog is shown.
    m_ui->expectMessage(BillingReports::kNoDataToSave);
    empty->cmdSave->click();
    EXPECT_EQ(m_ui->last().title, "Cancel Save!");
    EXPECT_EQ(m_ui->last().icon, QMessageBox::Warning);
    m_ui->expectMessage(BillingReports::kNoDataToSaveAs);
    main->runCommand("mnuSaveAs");

    // A line count the file cannot hold is refused, and nothing is written.
    frmQLMBillingReport *w = newReport({doc("6/5/2003", "AB", "jd-Jane", "a.doc", 40000, 10)}, QString());
    // 40000 is checked only when the file is written, against the limit of 32767; nothing is
    // written and the window stays dirty.
    m_ui->expectSaveFile(path("big.rpt"))
        .expectMessage("We have a problem in mnuFileSaveReport!!\n\nError Number: 6\n\nError: Row 1 cannot be saved: "
                       "the Total Lines \"40000\" is too large for a report file (at most 32767).");
    w->cmdSave->click();
    EXPECT_FALSE(QFile::exists(path("big.rpt")));
    EXPECT_TRUE(w->boolDirty);

    frmQLMBillingReport *ok = newReport({doc("6/5/2003", "AB", "jd-Jane", "a.doc", 4, 4)}, QString());
    // Save As offers the window's current file name in the dialog, here a file that does not
    // exist.
    ok->strFileName = path("old.rpt");
    m_ui->expectSaveFile(path("copy.rpt"));
    main->runCommand("mnuSaveAs");
    EXPECT_EQ(m_ui->last().title, "Save As... for ");
    EXPECT_EQ(m_ui->last().file.fileName, path("old.rpt"));
    EXPECT_EQ(m_ui->last().file.defaultSuffix, "rpt");
    EXPECT_EQ(ok->caption(), "copy.rpt");
    ASSERT_EQ(fileRows(path("copy.rpt")).size(), 1);

    // After a cancel, the question names the window by its saved file path rather than by its
    // caption.
    m_ui->expectSaveFile("").expectMessage(
        "You clicked cancel.\n\nWould you like to cancel the saving of " + path("copy.rpt") + "?", QMessageBox::Yes);
    main->runCommand("mnuSaveAs");
}

TEST_F(BillingReportWindowTest, SaveWithoutTheAnimationIsAbandoned)
{
    frmQLMBillingReport *w = newReport({doc("6/5/2003", "AB", "jd-Jane", "a.doc", 10, 10)});
    // The program folder is pointed at a folder without "QLM filecopy.AVI", so the save is
    // abandoned: no file is written, and both the caption and the dirty flag stay as they were.
    Places::setProgramFolder(m_dir.path());
    m_ui->expectSaveFile(path("r.rpt")).expectMessage(Messages::missingSupportFileText("QLM filecopy.AVI"));
    w->cmdSave->click();
    EXPECT_FALSE(QFile::exists(path("r.rpt")));
    EXPECT_TRUE(w->boolDirty);
    EXPECT_EQ(w->caption(), "Billing Report 1");
}

TEST_F(BillingReportWindowTest, ClosingAsksAboutUnsavedChanges)
{
    frmQLMBillingReport *w = newReport({doc("6/5/2003", "AB", "jd-Jane", "a.doc", 10, 10)});
    QPointer<frmQLMBillingReport> guard(w);
    const QString question = "Do you want to save changes to Billing Report 1?";

    // Cancel keeps the window; the question offers Yes, No and Cancel.
    m_ui->expectMessage(question, QMessageBox::Cancel);
    w->cmdClose->click();
    ASSERT_TRUE(guard);
    EXPECT_EQ(m_ui->last().title, "Save Changes?");
    EXPECT_EQ(m_ui->last().buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);

    // Yes, then giving up the save dialog, keeps the window and its changes.
    m_ui->expectMessage(question, QMessageBox::Yes)
        .expectSaveFile("")
        .expectMessage("You clicked cancel.\n\nWould you like to cancel the saving of Billing Report 1?", QMessageBox::Yes);
    w->cmdClose->click();
    ASSERT_TRUE(guard);

    // Yes with a file name saves and closes the window; the deferred delete removes it from
    // colBillingReport.
    m_ui->expectMessage(question, QMessageBox::Yes).expectSaveFile(path("kept.rpt"));
    w->cmdClose->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guard);
    EXPECT_TRUE(QFile::exists(path("kept.rpt")));
    EXPECT_TRUE(main->colBillingReport.isEmpty());
    EXPECT_EQ(main->statusText(), "Ready");

    frmQLMBillingReport *other = newReport({doc("6/5/2003", "AB", "jd-Jane", "a.doc", 10, 10)});
    m_ui->expectMessage("Do you want to save changes to Billing Report 2?", QMessageBox::No);
    // mnuClose acts on the remaining window; No closes it without saving.
    main->runCommand("mnuClose");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main->colBillingReport.isEmpty());
    Q_UNUSED(other);
}
