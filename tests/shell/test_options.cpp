/*
 * Tests the options window by running the main form's "mnuOptions" command, working the window's
 * widgets inside a dialog callback, and then checking the settings store and main form. Each case
 * starts with saved printer figures and registered windows. A case queues its messages, folder
 * answers and login dialogs before the click that shows them. The cases cover the folder grid,
 * field conversions, checks on OK, per-user permissions, turning password protection on and off,
 * and a store that refuses saves.
 */
#include "UsersFixture.h"

#include "Passwords.h"
#include "StoreFaults.h"
#include "Values.h"
#include "frmQLMOptions.h"
#include "windows.h"

#include <QAction>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace {

class OptionsTest : public UsersFixture
{
protected:
    // Valid printer figures are saved up front, so the printer checks on OK pass unless a case
    // sets the fields itself.
    void SetUp() override
    {
        UsersFixture::SetUp();
        registerWindows();
        settings().save("Settings", "PrinterMaxPages", "250");
        settings().save("Settings", "PagesPerMinute", "12");
    }

    // Opens the options window through its command and lets `act` work it.
    void withOptions(const std::function<void(frmQLMOptions &)> &act)
    {
        // The expectation has to be queued before runCommand opens the window. The callback
        // returns whatever result the dialog ends with after `act`, so the command sees the button
        // that `act` pressed.
        m_ui->expectDialog("frmQLMOptions", [act](QDialog &d) {
            act(static_cast<frmQLMOptions &>(d));
            return d.result();
        });
        main->runCommand("mnuOptions");
    }

    // Marks the initial password setup as done, saves a hash of "pw" for the user and queues a
    // login with those credentials. Showing the login then makes the user main->CurrentUser.
    void logIn(const QString &user)
    {
        settings().save("Settings", "InitialPasswordSetup", "Done");
        settings().save(user, "Password", Passwords::hash("pw"));
        expectLogin({user, "pw"});
        frmQLMLogin::showLogin(main.get());
    }
};

// Pressing Return after typing runs the field's end-of-edit handling. For example, "5551234" in
// the main line comes back as "555-1234", while "20" in the area code is cleared.
void leave(QLineEdit *edit, const QString &typed)
{
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Transcriptionists come fourth in the setup: before any is set up, opening the options does not
// warn that there are none. Set up but none active, it still says so.
TEST_F(OptionsTest, NoTranscriptionistWarningBeforeAnyIsSetUp)
{
    // "None" is the stored form of an empty name list, so the window has no transcriptionists to
    // warn about.
    settings().save("Settings", "Trans", "None");
    withOptions([](frmQLMOptions &) {});
    EXPECT_TRUE(m_ui->messages().isEmpty());

    // The list now names one transcriptionist who is inactive, so the warning is expected.
    settings().save("Settings", "Trans", "zz-Gone");
    settings().save("zz-Gone", "Active", "0");
    m_ui->expectMessage("There are not any Trans setup.\nPlease go to the Transcriptionist Information screen, then try again.");
    withOptions([](frmQLMOptions &) {});
}

TEST_F(OptionsTest, ShowsTheStoredOptionsAndOkSavesThem)
{
    // Create/Append as it is once its command is plugged in.
    frmQLMMainForm::setCommandHandler("mnuCreateAppendReferralDatabase", [](frmQLMMainForm &) {});
    SettingsStore &s = settings();
    // "Closed Clinic" is inactive, so only Bay Clinic and Hill Medical get billing rows in the
    // grid.
    s.save("Settings", "Practice", "Bay Clinic,Closed Clinic,Hill Medical");
    s.save("Bay Clinic", "PracticeFolder", "/data/bay");
    s.save("Closed Clinic", "Active", "0");
    s.save("Settings", "ReportFolder", "/data/reports");
    s.save("Settings", "CompanyAddress", "1 Main St\nSuite 2");
    s.save("Settings", "Access", "True");
    const QString program = Places::programFolder();

    withOptions([&](frmQLMOptions &o) {
        QStringList types, hidden, where;
        // Column 0 holds the practice name behind a billing row (it is hidden), column 1 the row's
        // label and column 2 its folder.
        for (int row = 0; row < o.FG1->rowCount(); ++row) {
            hidden.append(o.FG1->item(row, 0)->text());
            types.append(o.FG1->item(row, 1)->text());
            where.append(o.FG1->item(row, 2)->text());
        }
        EXPECT_EQ(types, (QStringList{"Project Files", "Invoices", "Reports", "Backup Files", "Temp Billing Files",
                                      "Form Letter Files", "Bay Clinic Billing", "Hill Medical Billing"}));
        EXPECT_EQ(hidden.mid(6), (QStringList{"Bay Clinic", "Hill Medical"}));
        // Folders that are not saved show the program folder. The saved ReportFolder and Bay
        // Clinic's PracticeFolder show in their own rows.
        EXPECT_EQ(where, (QStringList{program, program, "/data/reports", program, program, program, "/data/bay", program}));
        EXPECT_TRUE(o.FG1->isColumnHidden(0));
        EXPECT_EQ(o.txtDefaultInitials->text(), "qlm");
        EXPECT_EQ(o.txtDefaultName->text(), "Quillmate");
        EXPECT_EQ(o.txtQuestionSymbol->text(), "*");
        EXPECT_EQ(o.txtCompanyAddress->toPlainText(), "1 Main St\nSuite 2");
        EXPECT_TRUE(o.chkAccess->isChecked());
        EXPECT_FALSE(o.txtQuestionSymbol->isEnabled());
        EXPECT_TRUE(o.optDisablePassword->isChecked());
        EXPECT_FALSE(o.cmbSelectTrans->isEnabled());

        o.txtCompanyName->setText("Quill Typing");
        // Two digits of area code are cleared when the field is left; three are kept.
        leave(o.txtMainAreaCode, "20");
        EXPECT_EQ(o.txtMainAreaCode->text(), "");
        leave(o.txtMainAreaCode, "207");
        leave(o.txtMainLine, "5551234");
        EXPECT_EQ(o.txtMainLine->text(), "555-1234");
        // Text that is not a number is cleared from the page capacity field.
        leave(o.txtPrinterMaxPages, "lots");
        EXPECT_EQ(o.txtPrinterMaxPages->text(), "");
        leave(o.txtPrinterMaxPages, "500");
        o.chkPrintQuestionPagesFirst->setChecked(true);
        // Ticking "print question pages first" is what enables the question symbol field.
        EXPECT_TRUE(o.txtQuestionSymbol->isEnabled());
        // Row 7 is "Hill Medical Billing". The folder picked through Browse is saved on OK as Hill
        // Medical's PracticeFolder.
        o.FG1->selectRow(7);
        m_ui->expectFolder(QString("/data/hill"));
        o.cmdBrowse->click();
        o.cmdOK->click();
    });

    EXPECT_EQ(s.get("Settings", "CompanyName"), "Quill Typing");
    EXPECT_EQ(s.get("Settings", "MainAreaCode"), "207");
    EXPECT_EQ(s.get("Settings", "MainLine"), "555-1234");
    EXPECT_EQ(s.get("Settings", "PrinterMaxPages"), "500");
    EXPECT_EQ(s.get("Settings", "PrintQuestionPagesFirst"), "1");
    // DoctorBreak is saved as "0" even though the case never touches it.
    EXPECT_EQ(s.get("Settings", "DoctorBreak"), "0");
    EXPECT_EQ(s.get("Settings", "ProjectFolder"), program);
    EXPECT_EQ(s.get("Settings", "DefaultInitials"), "qlm");
    EXPECT_EQ(s.get("Settings", "CompanyAddress"), "1 Main St\nSuite 2");
    EXPECT_EQ(s.get("Hill Medical", "PracticeFolder"), "/data/hill");
    // The inactive practice gets no folder key.
    EXPECT_FALSE(s.hasKey("Closed Clinic", "PracticeFolder"));
    EXPECT_EQ(s.get("Settings", "EnablePassword"), "False");
    // Confirming with the database box ticked enables every database item.
    EXPECT_EQ(s.get("Settings", "Access"), "True");
    // Confirming with the database box ticked sets blnAccess and enables the database menu item,
    // whose handler was installed above.
    EXPECT_TRUE(main->blnAccess);
    EXPECT_TRUE(main->action("mnuCreateAppendReferralDatabase")->isEnabled());
    frmQLMMainForm::setCommandHandler("mnuCreateAppendReferralDatabase", {});
}

TEST_F(OptionsTest, OkRefusesMissingPrintSettings)
{
    const struct
    {
        // Each case breaks one printer check. A capacity of "" and one of "0" both count as
        // missing.
        const char *symbol, *capacity, *perMinute, *message;
    } cases[] = {
        {"", "250", "12", "You must enter a Symbol to identify 'Questions.'"},
        {"*", "", "12", "You must enter the Maximum page capacity for your printer."},
        {"*", "0", "12", "You must enter the Maximum page capacity for your printer."},
        {"*", "250", "0", "You must enter the approximate Pages Per Minute of your printer."},
    };
    for (const auto &c : cases) {
        // The window is reopened for every case. OK shows the case's message and leaves the window
        // open.
        withOptions([&](frmQLMOptions &o) {
            o.chkPrintQuestionPagesFirst->setChecked(true);
            o.txtQuestionSymbol->setText(c.symbol);
            o.txtPrinterMaxPages->setText(c.capacity);
            o.txtPagesPerMinute->setText(c.perMinute);
            o.txtCompanyName->setText("Not saved");
            m_ui->expectMessage(c.message);
            o.cmdOK->click();
            EXPECT_TRUE(o.isVisible()) << c.message;
        });
    }
    // Every OK was refused, so the "Not saved" company name never reached the store.
    EXPECT_FALSE(settings().hasKey("Settings", "CompanyName"));
}

TEST_F(OptionsTest, TypedInitialsAndNameAreConvertedAndTheTempFolderShowsInBothPlaces)
{
    withOptions([&](frmQLMOptions &o) {
        o.txtDefaultInitials->clear();
        QTest::keyClicks(o.txtDefaultInitials, "ABCD");
        // Initials are cut to three letters and lower-cased: "ABCD" becomes "abc".
        EXPECT_EQ(o.txtDefaultInitials->text(), "abc");
        o.txtDefaultName->clear();
        QTest::keyClicks(o.txtDefaultName, "quill typing");
        // Each word of the name gets a capital first letter.
        EXPECT_EQ(o.txtDefaultName->text(), "Quill Typing");

        // The temp folder Browse button stays disabled until saving temp billing files is ticked.
        EXPECT_FALSE(o.cmdBrowseTemp->isEnabled());
        o.chkSaveTempBillingFiles->setChecked(true);
        EXPECT_TRUE(o.cmdBrowseTemp->isEnabled());
        m_ui->expectFolder(QString("/data/temp1"));
        o.cmdBrowseTemp->click();
        // The temp folder picked there also appears in the grid's temp billing row.
        EXPECT_EQ(o.FG1->item(frmQLMOptions::kTempBillingRow, 2)->text(), "/data/temp1");
        o.FG1->selectRow(frmQLMOptions::kTempBillingRow);
        // Two answers are queued: "/data/temp2", then no folder, which stands for a cancelled
        // picker.
        m_ui->expectFolder(QString("/data/temp2")).expectFolder(std::nullopt);
        o.cmdBrowse->click();
        EXPECT_EQ(o.txtTempBillingFolder->text(), "/data/temp2");
        o.cmdBrowse->click(); // cancelled: nothing changes
        EXPECT_EQ(o.txtTempBillingFolder->text(), "/data/temp2");
        EXPECT_EQ(m_ui->shown().last().text, "/data/temp2");
        o.cmdOK->click();
    });
    EXPECT_EQ(settings().get("Settings", "DefaultInitials"), "abc");
    EXPECT_EQ(settings().get("Settings", "DefaultName"), "Quill Typing");
    EXPECT_EQ(settings().get("Settings", "TempBillingFolder"), "/data/temp2");
    EXPECT_EQ(settings().get("Settings", "SaveTempBillingFiles"), "1");
}

TEST_F(OptionsTest, PermissionsAreEditedPerUserAndAnOwnerKeepsChangePasswordInfo)
{
    SettingsStore &s = settings();
    s.save("Settings", "EnablePassword", "True");
    // Jane may change password information, so as the logged-in user she can manage everyone's
    // permissions.
    s.save("jd-Jane", "ChangePasswordInfo", "1");
    s.save("ow-Olga", "Password", Passwords::hash("olga"));
    logIn("jd-Jane");
    ASSERT_EQ(main->CurrentUser, "jd-Jane");

    withOptions([&](frmQLMOptions &o) {
        EXPECT_TRUE(o.optEnablePassword->isChecked());
        EXPECT_TRUE(o.cmbSelectTrans->isEnabled());
        o.cmbSelectTrans->setCurrentText("ow-Olga");
        // Check All ticks DistributeWork but not DistributeWorkLimited. The two exclude each
        // other: ticking the limited one unticks the full one.
        o.cmdCheckAll->click();
        EXPECT_TRUE(o.chkPermission["DistributeWork"]->isChecked());
        EXPECT_FALSE(o.chkPermission["DistributeWorkLimited"]->isChecked());
        o.chkPermission["DistributeWorkLimited"]->setChecked(true);
        EXPECT_FALSE(o.chkPermission["DistributeWork"]->isChecked());
        o.chkPermission["ChangePasswordInfo"]->setChecked(false);
        // Resetting the password empties Olga's stored hash.
        o.cmdResetPassword->click();
        // Switching users saves the one shown before.
        o.cmbSelectTrans->setCurrentText("jd-Jane");
        EXPECT_EQ(s.get("ow-Olga", "DistributeWorkLimited"), "1");
        // Jane's saved ChangePasswordInfo shows ticked. Clear All then unticks it, and OK saves
        // "0".
        EXPECT_TRUE(o.chkPermission["ChangePasswordInfo"]->isChecked());
        o.cmdClearAll->click();
        o.chkPermission["Projects"]->setChecked(true);
        o.cmdOK->click();
    });
    EXPECT_EQ(s.get("ow-Olga", "Password"), "");
    EXPECT_EQ(s.get("ow-Olga", "DistributeWork"), "0");
    EXPECT_EQ(s.get("ow-Olga", "TransInfo"), "1");
    // Olga's ChangePasswordInfo stays "1" although it was unticked before her permissions were
    // saved.
    EXPECT_EQ(s.get("ow-Olga", "ChangePasswordInfo"), "1");
    EXPECT_EQ(s.get("jd-Jane", "Projects"), "1");
    EXPECT_EQ(s.get("jd-Jane", "ChangePasswordInfo"), "0");
    EXPECT_EQ(s.get("jd-Jane", "ProfitabilityReports"), "0");
    // Check All gave Olga ProfitabilityReports; Clear All took it from Jane.
    EXPECT_EQ(s.get("ow-Olga", "ProfitabilityReports"), "1");
    EXPECT_EQ(s.get("Settings", "EnablePassword"), "True");
}

// The profitability report is granted on the Password tab like every other report: the user
// given it sees the item and gets the window; without protection everybody does.
TEST_F(OptionsTest, ProfitabilityIsGrantedOnThePasswordTab)
{
    SettingsStore &s = settings();
    s.save("Settings", "EnablePassword", "True");
    s.save("jd-Jane", "ChangePasswordInfo", "1");
    logIn("jd-Jane");
    QAction *item = main->action("mnuProfitability");
    // Without the permission the item is hidden, and running its command shows the refusal
    // message.
    EXPECT_FALSE(item->isVisible());
    m_ui->expectMessage("You are not authorized to perform this task.");
    main->runCommand("mnuProfitability");

    withOptions([&](frmQLMOptions &o) {
        o.cmbSelectTrans->setCurrentText("jd-Jane");
        // The checkbox is looked up by object name inside the reports frame.
        QCheckBox *box = o.fraReports->findChild<QCheckBox *>("chkProfitabilityReports");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Profitability");
        box->click();
        o.cmdOK->click();
    });
    EXPECT_EQ(s.get("jd-Jane", "ProfitabilityReports"), "1");
    EXPECT_TRUE(item->isVisible());
    // The window opens; with no practice to rank it says so and closes again.
    const QString noPractices = "There are no Practices setup.\nPlease go to the Practice Information screen, then try again.";
    m_ui->expectMessage(noPractices);
    main->runCommand("mnuProfitability");

    // A user without it does not see it; without protection everybody does.
    main->loggedIn("mk-Mary");
    EXPECT_FALSE(item->isVisible());
    main->loggedIn("jd-Jane");
    withOptions([&](frmQLMOptions &o) {
        // Turning protection off clears PermissionsActive and shows the item to every user.
        o.optDisablePassword->click();
        o.cmdOK->click();
    });
    EXPECT_FALSE(main->PermissionsActive);
    EXPECT_TRUE(item->isVisible());
    m_ui->expectMessage(noPractices);
    main->runCommand("mnuProfitability");
}

TEST_F(OptionsTest, WithoutChangePasswordInfoProtectionCanNeitherBeManagedNorTurnedOff)
{
    SettingsStore &s = settings();
    s.save("Settings", "EnablePassword", "True");
    logIn("jd-Jane");
    withOptions([&](frmQLMOptions &o) {
        // Falls back silently.
        EXPECT_TRUE(o.optDisablePassword->isChecked());
        EXPECT_FALSE(o.cmbSelectTrans->isEnabled());
        o.optEnablePassword->click();
        EXPECT_TRUE(o.optDisablePassword->isChecked());
        o.cmdOK->click();
    });
    EXPECT_EQ(s.get("Settings", "EnablePassword"), "True");
    EXPECT_TRUE(main->PermissionsActive);
}

TEST_F(OptionsTest, EnablingLogsInTheFirstUserAndDisablingLogsOut)
{
    SettingsStore &s = settings();
    withOptions([&](frmQLMOptions &o) {
        // Cancelling the login puts the choice back.
        m_ui->expectDialog("frmQLMLogin", [](QDialog &d) {
            static_cast<frmQLMLogin &>(d).cmdCancel->click();
            return d.result();
        });
        o.optEnablePassword->click();
        EXPECT_TRUE(o.optDisablePassword->isChecked());

        // The second login sets a new password, "first", for jd-Jane and is accepted.
        m_ui->expectDialog("frmQLMLogin", [](QDialog &d) {
            auto &login = static_cast<frmQLMLogin &>(d);
            login.cmbUserName->setCurrentText("jd-Jane");
            login.txtPassword->setText("first");
            login.txtNewPassword->setText("first");
            login.cmdOK->click();
            return login.result();
        });
        m_ui->expectMessage("New Password has been saved.");
        o.optEnablePassword->click();
        EXPECT_TRUE(o.optEnablePassword->isChecked());
        EXPECT_TRUE(main->PermissionsActive);
        // The user who logged in is selected and given ChangePasswordInfo, so protection can be
        // managed straight away.
        EXPECT_EQ(o.cmbSelectTrans->currentText(), "jd-Jane");
        EXPECT_TRUE(o.chkPermission["ChangePasswordInfo"]->isChecked());
        EXPECT_TRUE(o.fraAdministrative->isEnabled());

        // Turning protection off logs the user out: no current user, the plain title and a
        // disabled login item.
        o.optDisablePassword->click();
        EXPECT_FALSE(main->PermissionsActive);
        EXPECT_TRUE(main->CurrentUser.isEmpty());
        EXPECT_EQ(main->windowTitle(), "Quillmate");
        EXPECT_FALSE(main->action("mnuLogin")->isEnabled());
        EXPECT_FALSE(o.cmbSelectTrans->isEnabled());
        o.cmdOK->click();
    });
    EXPECT_EQ(s.get("Settings", "EnablePassword"), "False");
    EXPECT_EQ(s.get("jd-Jane", "ChangePasswordInfo"), "1");
}

TEST_F(OptionsTest, NoActivePracticeLeavesTheSixFixedRows)
{
    settings().save("Settings", "Practice", "Closed Clinic");
    settings().save("Closed Clinic", "Active", "0");
    withOptions([](frmQLMOptions &o) {
        // With no active practice only the six fixed rows remain, from Project Files to Form
        // Letter Files.
        EXPECT_EQ(o.FG1->rowCount(), 6);
        // Cancel saves nothing, not even what the window loaded.
        o.cmdCancel->click();
    });
    EXPECT_FALSE(settings().hasKey("Settings", "CompanyName"));
}

// OK with a store that refuses the saves: the error is shown, nothing of the OK is kept and the
// window stays open with what was typed.
TEST_F(OptionsTest, OkThatTheStoreRefusesSaysSoAndKeepsTheWindowOpen)
{
    // Saves of the CompanyName key now fail, with error number 1811 and the text "refused"
    // reported by the store.
    refuseSavesOf(settings().fileName(), "CompanyName");
    withOptions([this](frmQLMOptions &o) {
        o.txtCompanyContact->setText("Ann");
        m_ui->expectMessage("We have a problem in cmdOK!\n\nError Number: 1811\n\nError: refused");
        o.cmdOK->click();
        EXPECT_TRUE(o.isVisible());
        // The window is closed by hand, because the refused OK left it open.
        o.reject();
    });
    // None of OK's saves is kept, CompanyContact included.
    EXPECT_FALSE(settings().hasKey("Settings", "CompanyContact"));
}

} // namespace
