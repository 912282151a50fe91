/*
 * Exercises the main MDI window through a GoogleTest fixture built on QlmTest, which supplies
 * settings(), the scripted user interface m_ui, path() and m_dir. Command handlers, window
 * factories and the login handler are static registrations on frmQLMMainForm, shared by every main
 * window, so a test that registers one clears it again with an empty function. RecordingForm
 * stands in for real child windows. It appends "name:action" strings to a log the test owns, so
 * the order in which the main window dispatches Save, Print or close can be compared as a list. A
 * few plain tests check ToolIcons and Messages directly.
 */
#include "ChildForm.h"
#include "Messages.h"
#include "OfficeProcesses.h"
#include "ProgressWindow.h"
#include "QlmTest.h"
#include "ToolIcons.h"
#include "Values.h"
#include "frmQLMAbout.h"
#include "frmQLMDirectory.h"
#include "frmQLMMainForm.h"
#include "WordApp.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMovie>
#include <QThread>
#include <QToolBar>

namespace {

// Scripted through m_ui->expectMessage as the first-start question, so the form's wording must
// match it exactly.
const QString kAccessQuestion =
    "Do you want to use the database functions of Quillmate (billing history and the referral database)?";
// Follows kAccessQuestion when the answer is No; the tests script the two boxes in that order.
const QString kNoAccessMessage =
    "The database functions of Quillmate (billing history and the referral database) are turned off.\n\n"
    "To use them later, go to Tools, Options and check the box "
    "'Use the database functions (billing history and the referral database)'";
// The four commands the database switch governs. LaterStartsReadTheDatabaseSwitch checks only the
// first three against the switch, because Create/Append stays off at every start.
const QStringList kDatabaseItems = {"mnuReferringDoctorReport", "mnuHistoricReports",
                                    "mnuUpdateReferralDatabase", "mnuCreateAppendReferralDatabase"};

// A child window that records what the main window asked of it.
class RecordingForm : public ChildForm
{
public:
    // The log pointer is stored, not copied, and each test declares its log before creating forms.
    // savable and printable set the ChildForm flags that decide whether Save, Save As and Print
    // reach this form.
    explicit RecordingForm(QStringList *log, QString name, bool savable = true, bool printable = true)
        : m_log(log), m_name(std::move(name))
    {
        // The object name also picks the help page, as <objectName>.html; the title lets tests
        // recognise the window among the children.
        setObjectName(m_name);
        setWindowTitle(m_name);
        blnSavableForm = savable;
        blnPrintableForm = printable;
    }
    // Each override only logs, so a test can compare the log against the expected dispatch.
    void Save() override { m_log->append(m_name + ":save"); }
    void SaveAs() override { m_log->append(m_name + ":saveas"); }
    void Print() override { m_log->append(m_name + ":print"); }
    // Logs before answering, so a refused close still shows in the log; the shutdown test uses
    // this to see where closing stopped.
    bool queryClose() override
    {
        m_log->append(m_name + ":close");
        return allowClose;
    }
    // Public so a test can flip it between close attempts; false makes queryClose refuse, and the
    // main window's close() then returns false.
    bool allowClose = true;

private:
    QStringList *m_log;
    QString m_name;
};

// The visible texts of a menu, "-" for a separator.
QStringList menuLayout(QMenu *menu)
{
    // Walks the actions in display order; texts keep their '&' mnemonic markers, which is why the
    // expected lists contain them.
    QStringList items;
    for (QAction *a : menu->actions())
        items.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return items;
}

} // namespace

class MainFormTest : public QlmTest
{
protected:
    void SetUp() override
    {
        // Base setup first, then the database handlers, then the form. A command without a handler
        // stays disabled whatever the switch says, so without these the switch's effect could not
        // be seen.
        QlmTest::SetUp();
        // The database commands as the program plugs them in, so the database switch shows.
        for (const QString &item : kDatabaseItems)
            frmQLMMainForm::setCommandHandler(item, [](frmQLMMainForm &) {});
        main = std::make_unique<frmQLMMainForm>();
    }
    void TearDown() override
    {
        // Handlers outlive the fixture, so they are cleared to keep the next test from inheriting
        // them; the form goes before the base teardown.
        for (const QString &item : kDatabaseItems)
            frmQLMMainForm::setCommandHandler(item, {});
        main.reset();
        QlmTest::TearDown();
    }
    // The "<missing>" default lets an assertion tell an absent key from an empty value.
    QString get(const QString &key) { return settings().get(Values::kSettings, key, "<missing>"); }
    // action() is dereferenced unchecked, so item must be an existing action name.
    bool enabled(const QString &item) { return main->action(item)->isEnabled(); }

    // Rebuilt in every SetUp; tests that need another start build a local frmQLMMainForm, which
    // sees the same settings and static handlers.
    std::unique_ptr<frmQLMMainForm> main;
};

TEST_F(MainFormTest, MenusAndToolbarStandInTheirOrder)
{
    EXPECT_EQ(main->windowTitle(), "Quillmate");
    QStringList menus;
    for (QAction *a : main->menuBar()->actions())
        menus.append(a->text());
    EXPECT_EQ(menus, (QStringList{"&File", "&View", "&Reports", "&Tools", "&Billing", "&Production", "&Window", "&Help"}));

    // Menus are found by object name; menuLayout dereferences the result, so these names are part
    // of what is checked.
    auto menu = [&](const char *name) { return main->findChild<QMenu *>(name); };
    EXPECT_EQ(menuLayout(menu("mnuFile")),
              (QStringList{"&Close", "-", "&Save", "Save &As...", "Export…", "-", "&Print", "-", "Login as New User", "-",
                           "Backup Settings", "Restore Settings", "-", "Open the &Demonstration Office", "-", "E&xit"}));
    EXPECT_EQ(menuLayout(menu("mnuTools")),
              (QStringList{"Transcription Projects", "-", "&Distribute Work", "-", "&Transcriptionist Information",
                           "&Practice Information", "-", "&Update Referral Database",
                           "Create/Append Referral Database", "-", "&Options"}));
    EXPECT_EQ(menuLayout(menu("mnuReports")),
              (QStringList{"&Doctor Average Lines", "Pro&fitability", "Print Doctor Phone/Fax Directory",
                           "Print Trans Phone/Fax Directory", "Referring Doctor Report", "Historic Reports", "-",
                           "Office at a &Glance"}));
    EXPECT_EQ(menuLayout(menu("mnuBilling")), (QStringList{"Open Billing Report", "Process Billing", "Organize Billled Files"}));
    EXPECT_EQ(menuLayout(menu("mnuProduction")),
              (QStringList{"&Update Production", "Production Summary", "Update Initial Trans Data", "Update Initial Doctor Data"}));
    EXPECT_EQ(menuLayout(menu("mnuHelp")), (QStringList{"&Contents", "-", "&About Quillmate"}));
    EXPECT_EQ(main->action("mnuSave")->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(main->action("mnuDistributeWork")->shortcut(), QKeySequence("Ctrl+D"));
    EXPECT_EQ(main->action("mnuUpdateReferralDatabase")->shortcut(), QKeySequence("Ctrl+U"));

    // The toolbar's own tips show once their commands are plugged in.
    for (const char *command : {"mnuTransProjects", "mnuDistributeWork", "mnuProcessBilling"})
        frmQLMMainForm::setCommandHandler(command, [](frmQLMMainForm &) {});
    // The tips are read only after handlers exist for the three toolbar commands that otherwise
    // have none; unregistered, a tip reads "Not available yet". A shortcut is shown in
    // parentheses, e.g. "Save File (Ctrl+S)".
    QStringList keys, tips;
    for (QAction *a : main->findChild<QToolBar *>("tlbToolbar")->actions()) {
        keys.append(a->objectName());
        tips.append(a->toolTip());
    }
    EXPECT_EQ(keys, (QStringList{"closeFile", "saveFile", "printFile", "login", "transProject", "distributeWork",
                                 "billing", "updateDatabase", "help"}));
    EXPECT_EQ(tips, (QStringList{"Close File", "Save File (Ctrl+S)", "Print File (Ctrl+P)", "Login",
                                 "Transcription Projects", "Distribute Work (Ctrl+D)", "Process Billing",
                                 "Update Referral Database (Ctrl+U)", "Get Help (F1)"}));
    // Cleared at once so later tests start with these three unregistered.
    for (const char *command : {"mnuTransProjects", "mnuDistributeWork", "mnuProcessBilling"})
        frmQLMMainForm::setCommandHandler(command, {});

    // The state the window starts in.
    EXPECT_FALSE(enabled("mnuLogin"));
    // Login stays off until a password login succeeds, as
    // PasswordProtectionRunsTheLoginAndEndsWhenItIsCancelled shows.
    EXPECT_FALSE(main->toolButton("login")->isEnabled());
    EXPECT_FALSE(enabled("mnuCreateAppendReferralDatabase"));
    // Without password protection every command is open, the profitability report too.
    EXPECT_TRUE(main->action("mnuProfitability")->isVisible());
    // "Ready" is the idle status text, which ProgressWindow also restores when it ends.
    EXPECT_EQ(main->statusText(), "Ready");
}

TEST_F(MainFormTest, FirstStartWithTheDatabaseAsksOnceAndKeepsTheAnswer)
{
    // The scripted Yes answers the first box startUp shows; m_ui->shown() keeps every box shown,
    // so its buttons and icon can be checked afterwards.
    m_ui->expectMessage(kAccessQuestion, QMessageBox::Yes);
    ASSERT_TRUE(main->startUp());
    EXPECT_EQ(m_ui->shown().first().buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(m_ui->shown().first().icon, QMessageBox::Question);
    // Saved as the strings "True" and "Done", the values a later start reads back.
    EXPECT_EQ(get("Access"), "True");
    EXPECT_EQ(get("InitialSetup"), "Done");
    EXPECT_TRUE(main->blnAccess);
    EXPECT_FALSE(main->PermissionsActive);
    EXPECT_TRUE(enabled("mnuHistoricReports"));
    // Create/Append waits for the options window even with the database there.
    EXPECT_FALSE(enabled("mnuCreateAppendReferralDatabase"));
    // Only a first start opens a child, the setup instructions; the second start below opens none.
    ASSERT_EQ(main->childWindows().size(), 1);
    EXPECT_EQ(main->childWindows().first()->windowTitle(), "Quick Start/Setup Instructions");

    // The second start asks nothing.
    frmQLMMainForm second;
    ASSERT_TRUE(second.startUp());
    EXPECT_TRUE(second.blnAccess);
    EXPECT_TRUE(second.childWindows().isEmpty());
    EXPECT_EQ(m_ui->shown().size(), 1);
}

TEST_F(MainFormTest, FirstStartWithoutTheDatabaseDisablesItsItems)
{
    // Two boxes scripted in order: the question answered No, then the notice that the functions
    // are off.
    m_ui->expectMessage(kAccessQuestion, QMessageBox::No).expectMessage(kNoAccessMessage);
    ASSERT_TRUE(main->startUp());
    EXPECT_EQ(get("Access"), "False");
    EXPECT_EQ(get("InitialSetup"), "Done");
    EXPECT_FALSE(main->blnAccess);
    for (const QString &item : kDatabaseItems)
        EXPECT_FALSE(enabled(item)) << item.toStdString();
}

TEST_F(MainFormTest, LaterStartsReadTheDatabaseSwitch)
{
    // Three cases: the key absent, "False" and "True". Only the exact string "True" turns the
    // items on, e.g. the empty case deletes the key, on is false and the first three items stay
    // disabled.
    for (const QString &access : {QString(), QString("False"), QString("True")}) {
        // InitialSetup=Done skips the first-start question, which is why shown() is still empty at
        // the end.
        settings().save(Values::kSettings, "InitialSetup", "Done");
        if (access.isEmpty())
            settings().deleteKey(Values::kSettings, "Access");
        else
            settings().save(Values::kSettings, "Access", access);
        // A fresh form each pass, destroyed at the end of the pass, so each reads the settings
        // just written.
        frmQLMMainForm form;
        ASSERT_TRUE(form.startUp());
        const bool on = access == "True";
        EXPECT_EQ(form.blnAccess, on);
        for (const QString &item : kDatabaseItems.mid(0, 3))
            EXPECT_EQ(form.action(item)->isEnabled(), on) << item.toStdString();
        // Create/Append stays off whatever the switch says.
        EXPECT_FALSE(form.action("mnuCreateAppendReferralDatabase")->isEnabled());
    }
    EXPECT_TRUE(m_ui->shown().isEmpty());
}

TEST_F(MainFormTest, PasswordProtectionRunsTheLoginAndEndsWhenItIsCancelled)
{
    settings().save(Values::kSettings, "InitialSetup", "Done");
    settings().save(Values::kSettings, "EnablePassword", "True");
    // Captured by reference, so one registered handler fails the first start and succeeds the
    // second; on success it calls loggedIn before returning true.
    bool succeed = false;
    frmQLMMainForm::setLoginHandler([&](frmQLMMainForm &form) {
        if (succeed)
            form.loggedIn("zeq-Kit");
        return succeed;
    });
    // With EnablePassword set, startUp runs the login handler, and its false makes startUp return
    // false.
    EXPECT_FALSE(main->startUp());

    succeed = true;
    frmQLMMainForm second;
    EXPECT_TRUE(second.startUp());
    EXPECT_TRUE(second.PermissionsActive);
    EXPECT_TRUE(second.action("mnuLogin")->isEnabled());
    // A successful login appends " - " and the user name to the title.
    EXPECT_EQ(second.windowTitle(), "Quillmate - zeq-Kit");
    // Visibility is worked out again on each loggedIn call: visible for the first user, hidden
    // after switching to the second.
    EXPECT_TRUE(second.action("mnuProfitability")->isVisible());
    second.loggedIn("jd-Jane");
    EXPECT_FALSE(second.action("mnuProfitability")->isVisible());
    // Cleared so later tests run without a login handler.
    frmQLMMainForm::setLoginHandler({});
}

TEST_F(MainFormTest, PermissionGateRefusesAndChangesNothing)
{
    // Counts factory calls, so a window created can be told from one merely brought forward.
    int opened = 0;
    frmQLMMainForm::setWindowFactory("mnuPracticeInfo", [&](frmQLMMainForm &) {
        ++opened;
        auto *form = new ChildForm;
        form->setObjectName("frmQLMPracticeInfo");
        return form;
    });
    // Permissions are read from a settings section named after CurrentUser; "0" under PracticeInfo
    // refuses the command.
    main->PermissionsActive = true;
    main->CurrentUser = "jd-Jane";
    settings().save("jd-Jane", "PracticeInfo", "0");
    // The refusal shows kNotAuthorized with the title checked below; neither the factory nor the
    // child list is touched.
    m_ui->expectMessage(Messages::kNotAuthorized);
    main->runCommand("mnuPracticeInfo");
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(main->childWindows().isEmpty());
    EXPECT_EQ(m_ui->last().title, "Quillmate");

    // With the permission the window opens, and a second command brings the same one forward.
    settings().save("jd-Jane", "PracticeInfo", "1");
    // Two runs but one factory call: the second run reuses the open window instead of building
    // another.
    main->runCommand("mnuPracticeInfo");
    main->runCommand("mnuPracticeInfo");
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(main->childWindows().size(), 1);

    // Without permissions active every command runs.
    main->PermissionsActive = false;
    settings().save("jd-Jane", "PracticeInfo", "0");
    // With PermissionsActive false the stored "0" is ignored and openWindow returns the window.
    EXPECT_NE(main->openWindow("mnuPracticeInfo"), nullptr);
    frmQLMMainForm::setWindowFactory("mnuPracticeInfo", {});
}

TEST_F(MainFormTest, EitherOfTwoPermissionsOpensDistribution)
{
    int ran = 0;
    frmQLMMainForm::setCommandHandler("mnuDistributeWork", [&](frmQLMMainForm &) { ++ran; });
    main->PermissionsActive = true;
    main->CurrentUser = "jd-Jane";
    // Only the limited permission is set, yet the handler runs, so either of the two permissions
    // is enough.
    settings().save("jd-Jane", "DistributeWorkLimited", "1");
    main->runCommand("mnuDistributeWork");
    EXPECT_EQ(ran, 1);
    frmQLMMainForm::setCommandHandler("mnuDistributeWork", {});
}

TEST_F(MainFormTest, AWindowWithNothingToShowIsClosedAtOnce)
{
    // QPointer turns null when its object is deleted, which shows the main window destroyed the
    // form the factory gave it.
    QPointer<ChildForm> made;
    frmQLMMainForm::setWindowFactory("mnuTransInfo", [&](frmQLMMainForm &) {
        made = new ChildForm;
        // Set by the form itself, this tells openWindow the form has nothing to show; openWindow
        // then deletes it and returns nullptr without adding a child.
        made->blnUnloadForm = true;
        return made.data();
    });
    EXPECT_EQ(main->openWindow("mnuTransInfo"), nullptr);
    EXPECT_TRUE(made.isNull());
    EXPECT_TRUE(main->childWindows().isEmpty());
    frmQLMMainForm::setWindowFactory("mnuTransInfo", {});
}

TEST_F(MainFormTest, FileCommandsGoToTheActiveWindowWhenItAllowsThem)
{
    QStringList log;
    // Nothing open: nothing happens.
    main->runCommand("mnuSave");
    main->runCommand("mnuPrint");

    // Neither savable nor printable, so none of the three commands reaches it and the log stays
    // empty.
    auto *plain = new RecordingForm(&log, "plain", false, false);
    main->addChild(plain);
    main->runCommand("mnuSave");
    main->runCommand("mnuSaveAs");
    main->runCommand("mnuPrint");
    EXPECT_TRUE(log.isEmpty());

    // Savable and printable by default; addChild makes it the active window, so the commands now
    // go to it rather than to plain.
    auto *report = new RecordingForm(&log, "report");
    main->addChild(report);
    main->runCommand("mnuSave");
    main->runCommand("mnuSaveAs");
    main->runCommand("mnuPrint");
    EXPECT_EQ(log, (QStringList{"report:save", "report:saveas", "report:print"}));
}

// The desktop's icon theme gives a button its picture where it has one; the program's own
// picture stands in for the rest.
TEST(ToolIconsTest, TheThemesPictureOrTheProgramsOwn)
{
    // The theme search paths and name are global to the application, so they are saved here and
    // restored at the end.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QTemporaryDir themes;
    // A minimal theme: one fixed 24x24 actions folder holding only document-save.png, filled solid
    // red so the centre pixel identifies it.
    QDir(themes.path()).mkpath("plain/24x24/actions");
    QFile index(themes.filePath("plain/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=plain\nDirectories=24x24/actions\n\n[24x24/actions]\nSize=24\nType=Fixed\n");
    index.close();
    QImage red(24, 24, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(themes.filePath("plain/24x24/actions/document-save.png")));
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName("plain");

    const auto pixel = [](const QIcon &icon) { return icon.pixmap(24, 24).toImage().pixelColor(12, 12); };
    // saveFile resolves to the theme's red picture. The other keys have no file in this theme, so
    // each must equal ToolIcons::ownIcon pixel for pixel.
    EXPECT_EQ(pixel(ToolIcons::icon("saveFile")), QColor(Qt::red)); // the theme has it
    for (const char *key : {"closeFile", "printFile", "login", "transProject", "distributeWork", "billing",
                            "updateDatabase", "help"}) {
        const QIcon own = ToolIcons::ownIcon(key);
        ASSERT_FALSE(own.isNull()) << key;
        EXPECT_EQ(ToolIcons::icon(key).pixmap(24, 24).toImage(), own.pixmap(24, 24).toImage()) << key;
    }
    // Restoring keeps the temporary theme from leaking into other tests after its folder is
    // deleted.
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);
}

TEST_F(MainFormTest, HelpShowsTheContentsWithoutAWindowAndTheActiveWindowsPage)
{
    // Help pages live in a "help" folder under the program folder: index.html with no child open,
    // otherwise the page named after the active child's object name.
    const QDir help(QDir(Places::programFolder()).filePath("help"));
    // expectHelp scripts the help viewer; m_ui->last().text then holds the path it was asked to
    // open.
    m_ui->expectHelp();
    main->runCommand("mnuContents");
    EXPECT_EQ(m_ui->last().text, help.filePath("index.html"));
    QStringList log;
    main->addChild(new RecordingForm(&log, "frmQLMPracticeInfo"));
    m_ui->expectHelp();
    // The toolbar's help button takes the same path as the menu item.
    main->toolButton("help")->trigger();
    EXPECT_EQ(m_ui->last().text, help.filePath("frmQLMPracticeInfo.html"));
}

TEST_F(MainFormTest, ShutdownClosesReportWindowsNewestFirstThenTheRest)
{
    QStringList log;
    auto *other = new RecordingForm(&log, "other");
    auto *first = new RecordingForm(&log, "report1");
    auto *second = new RecordingForm(&log, "report2");
    // Added in order other, report1, report2, so report2 is the newest.
    for (ChildForm *f : {static_cast<ChildForm *>(other), static_cast<ChildForm *>(first), static_cast<ChildForm *>(second)})
        main->addChild(f);
    // colBillingReport lists the report windows; shutdown asks these from the end of the list
    // first, then the remaining children.
    main->colBillingReport = {first, second};
    // Shown so close() runs the full close handling that asks each child.
    main->show();

    // A report whose question is cancelled keeps the program open.
    second->allowClose = false;
    // report2 refuses, so closing stops there: report1 and other are never asked, and close()
    // returns false.
    EXPECT_FALSE(main->close());
    EXPECT_EQ(log, QStringList{"report2:close"});

    log.clear();
    second->allowClose = true;
    EXPECT_TRUE(main->close());
    EXPECT_EQ(log, (QStringList{"report2:close", "report1:close", "other:close"}));
}

TEST_F(MainFormTest, ClosingWhileTheOfficeStartsEndsIt)
{
    // Lists office processes running from the word app's folder. It is polled because
    // startInBackground returns before the process exists.
    const auto officeProcesses = [this] { return OfficeProcesses::ofFolder(main->wordApp().officeFolder()); };
    main->show();
    main->wordApp().startInBackground();
    // Up to 1000 polls of 5 ms each, about five seconds, for the process to appear.
    for (int i = 0; i < 1000 && officeProcesses().isEmpty(); ++i)
        QThread::msleep(5);
    ASSERT_FALSE(officeProcesses().isEmpty()) << "the office did not start";
    // Closing must end the starting process at once; the list is checked straight away, with no
    // wait.
    EXPECT_TRUE(main->close());
    // Ended at once, not left to its start.
    EXPECT_EQ(officeProcesses(), QStringList());
}

TEST(MessagesTest, SharedPatterns)
{
    // The optional fourth argument goes right after the procedure name and defaults to "!", e.g.
    // "PrintFiles" with "!!" gives "We have a problem in PrintFiles!!".
    EXPECT_EQ(Messages::errorHandlerText("cmdFormat_Click", 91, "Object variable not set"),
              "We have a problem in cmdFormat_Click!\n\nError Number: 91\n\nError: Object variable not set");
    EXPECT_EQ(Messages::errorHandlerText("PrintFiles", 5, "x", "!!"),
              "We have a problem in PrintFiles!!\n\nError Number: 5\n\nError: x");
    // Sets the process-wide program folder that missingSupportFileText quotes; the file name
    // appears before and after it.
    Places::setProgramFolder("/opt/quillmate");
    EXPECT_EQ(Messages::missingSupportFileText("QLM Invoice.doc"),
              "'QLM Invoice.doc' is not in:\n\n/opt/quillmate\n\n'QLM Invoice.doc' must be in the same directory as 'Quillmate'");
}

TEST_F(MainFormTest, ProgressWindowShowsTheAnimationAndEndsReady)
{
    {
        // Scoped: while it lives the main window's status shows the operation; leaving the block
        // destroys it and the status returns to "Ready".
        ProgressWindow progress("Formatting Files...", "Formatting Files...", "Formatting file 1.");
        ASSERT_TRUE(progress.ok());
        EXPECT_TRUE(progress.window()->isVisible());
        EXPECT_EQ(progress.window()->windowTitle(), "Formatting Files...");
        EXPECT_EQ(progress.window()->lblMessage->text(), "Formatting file 1.");
        ASSERT_NE(progress.window()->movie, nullptr);
        EXPECT_TRUE(progress.window()->movie->isValid());
        // More than one frame proves the animation file loaded and really animates.
        EXPECT_GT(progress.window()->movie->frameCount(), 1);
        EXPECT_EQ(main->statusText(), "Formatting Files...");
    }
    EXPECT_EQ(main->statusText(), "Ready");

    // Without the animation beside the program the operation is abandoned with the message.
    Places::setProgramFolder(path("empty"));
    m_ui->expectMessage("'QLM filecopy.AVI' is not in:\n\n" + path("empty") +
                        "\n\n'QLM filecopy.AVI' must be in the same directory as 'Quillmate'");
    ProgressWindow missing("Working...", "Working...", "Working.");
    // ok() is false and the window stays hidden, so the caller is expected to give up the
    // operation; the status is left at "Ready".
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(missing.window()->isVisible());
    EXPECT_EQ(main->statusText(), "Ready");
}

TEST_F(MainFormTest, FolderChooserLeavesItsResultOnTheMainWindow)
{
    // The scripted pick makes chooseFolder return true and leaves the choice in blnUpdateFolder
    // and strUpdateFolder on the main window.
    m_ui->expectFolder(path("reports"));
    EXPECT_TRUE(main->chooseFolder(path("")));
    EXPECT_TRUE(main->blnUpdateFolder);
    EXPECT_EQ(main->strUpdateFolder, path("reports"));
    // nullopt stands for a cancelled picker: false is returned, the flag is cleared and the path
    // emptied.
    m_ui->expectFolder(std::nullopt);
    EXPECT_FALSE(main->chooseFolder(path("")));
    EXPECT_FALSE(main->blnUpdateFolder);
    EXPECT_TRUE(main->strUpdateFolder.isEmpty());

    // The window itself: the field always shows the folder picked in the tree.
    frmQLMDirectory chooser(m_dir.path());
    EXPECT_EQ(chooser.windowTitle(), "Select Directory");
    EXPECT_EQ(chooser.folder(), m_dir.path());
    EXPECT_TRUE(chooser.txtFolderName->isReadOnly());
}

TEST_F(MainFormTest, AboutShowsTheVersion)
{
    // expectDialog intercepts the modal frmQLMAbout by name, runs the checks on it and supplies
    // its result in place of a user.
    m_ui->expectDialog("frmQLMAbout", [](QDialog &about) {
        EXPECT_EQ(about.windowTitle(), "About Quillmate");
        EXPECT_EQ(about.findChild<QLabel *>("lblVersion")->text(), "Version 1.2.1");
        return QDialog::Accepted;
    });
    main->runCommand("mnuAbout");
    // systemInformation is static and runs without the dialog; the test expects a Linux host.
    EXPECT_TRUE(frmQLMAbout::systemInformation().contains("System: Linux"));
}

TEST_F(MainFormTest, CommandsWithoutHandlerAreDisabledUntilOneIsRegistered)
{
    // Nothing plugged in: the item and its toolbar button are off and say why.
    QAction *item = main->action("mnuProcessBilling");
    QAction *button = main->toolButton("billing");
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(item->toolTip(), "Not available yet");
    EXPECT_EQ(button->toolTip(), "Not available yet");
    // A disabled QAction emits nothing when triggered, so no handler runs and nothing needs
    // scripting.
    item->trigger(); // a disabled item runs nothing, and nothing is asked

    int ran = 0;
    // Registering after construction enables the existing window's item and button at once and
    // restores the real tip.
    frmQLMMainForm::setCommandHandler("mnuProcessBilling", [&](frmQLMMainForm &) { ++ran; });
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->toolTip(), "Process Billing");
    button->trigger();
    EXPECT_EQ(ran, 1);
    // Clearing with an empty function turns it off again.
    frmQLMMainForm::setCommandHandler("mnuProcessBilling", {});
    EXPECT_FALSE(item->isEnabled());

    // The window's own commands are always there.
    for (const char *own : {"mnuExit", "mnuCascade", "mnuTileHorizontal", "mnuTileVertical", "mnuArrangeIcons",
                            "mnuContents", "mnuAbout", "mnuToolbar", "mnuStatusBar"})
        EXPECT_TRUE(enabled(own)) << own;
}

TEST_F(MainFormTest, DatabaseSwitchAndMissingHandlerBothKeepAnItemOff)
{
    const QString item = "mnuUpdateReferralDatabase";
    // Switched off, then plugged in: still off.
    main->setDatabaseItemsEnabled(false);
    frmQLMMainForm::setCommandHandler(item, {});
    frmQLMMainForm::setCommandHandler(item, [](frmQLMMainForm &) {});
    EXPECT_FALSE(enabled(item));
    EXPECT_FALSE(main->toolButton("updateDatabase")->isEnabled());
    // Not plugged in, then switched on: still off, with the reason as its tip.
    frmQLMMainForm::setCommandHandler(item, {});
    main->setDatabaseItemsEnabled(true);
    EXPECT_FALSE(enabled(item));
    // The missing handler, not the switch, gives the "Not available yet" tip.
    EXPECT_EQ(main->action(item)->toolTip(), "Not available yet");
    // Both there: on.
    frmQLMMainForm::setCommandHandler(item, [](frmQLMMainForm &) {});
    EXPECT_TRUE(enabled(item));
    EXPECT_TRUE(main->toolButton("updateDatabase")->isEnabled());
}

TEST_F(MainFormTest, FileItemsFollowTheActiveWindow)
{
    main->resize(800, 600);
    // Shown with a real size so children become active and the file items track them.
    main->show();
    EXPECT_FALSE(enabled("mnuClose"));
    EXPECT_FALSE(enabled("mnuSave"));
    QStringList log;
    // A child that is neither savable nor printable turns on only Close.
    main->addChild(new RecordingForm(&log, "plain", false, false));
    EXPECT_TRUE(enabled("mnuClose"));
    EXPECT_FALSE(enabled("mnuSave"));
    EXPECT_FALSE(enabled("mnuPrint"));
    EXPECT_FALSE(main->toolButton("printFile")->isEnabled());
    main->addChild(new RecordingForm(&log, "report"));
    EXPECT_TRUE(enabled("mnuSave"));
    EXPECT_TRUE(enabled("mnuSaveAs"));
    EXPECT_TRUE(enabled("mnuPrint"));
    EXPECT_TRUE(main->toolButton("saveFile")->isEnabled());
}

// With a window maximized the work area has no scroll bars (shown as needed they and the
// maximized windows pushed each other back and forth for good, a billing run stuck in the middle);
// with none maximized they come back as needed.
TEST_F(MainFormTest, AMaximizedWindowTakesTheWorkAreasScrollBarsAway)
{
    // The policy follows the maximised state: any maximised child turns both bars always off, none
    // brings back as-needed.
    main->resize(900, 700);
    main->show();
    QStringList log;
    main->addChild(new RecordingForm(&log, "a"));
    QMdiSubWindow *first = main->mdiArea()->activeSubWindow();
    EXPECT_EQ(main->mdiArea()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    first->showMaximized();
    EXPECT_EQ(main->mdiArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(main->mdiArea()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // A window opened over a maximized one opens maximized: still none.
    main->addChild(new RecordingForm(&log, "b"));
    EXPECT_EQ(main->mdiArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Both must be restored before the policy returns; restoring only b would leave a maximised.
    main->mdiArea()->activeSubWindow()->showNormal();
    first->showNormal();
    EXPECT_EQ(main->mdiArea()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(main->mdiArea()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

// Large windows opened one after the other each lie wholly inside the work area; Cascade steps
// them down by a title bar and gives each the size it opened at, as far as the area allows.
TEST_F(MainFormTest, WindowsOpenInsideTheWorkAreaAndCascadeKeepsTheirSize)
{
    main->resize(900, 700);
    main->show();
    // The viewport rect and a subwindow's geometry share the area's own coordinates, so contains()
    // compares them directly.
    const QRect area = main->mdiArea()->viewport()->rect();
    QStringList log;
    QList<QMdiSubWindow *> subs;
    for (const char *name : {"a", "b", "c", "d"}) {
        auto *form = new RecordingForm(&log, name);
        // Three quarters of the area each way, e.g. 600x450 in an 800x600 viewport, large enough
        // that each opening offset could push a window past the edge.
        form->resize(area.width() * 3 / 4, area.height() * 3 / 4);
        main->addChild(form);
        subs.append(main->mdiArea()->activeSubWindow());
        EXPECT_TRUE(area.contains(subs.last()->geometry())) << name;
    }
    // All forms were sized alike, so the first one's opened size stands for every one of them.
    const QSize opened = subs.first()->size();
    // Tiling shrinks the windows first, so Cascade must rebuild their size from what they opened
    // at, not from their current size.
    main->runCommand("mnuTileVertical"); // narrow strips first
    main->runCommand("mnuCascade");
    for (int i = 0; i < subs.size(); ++i) {
        const QRect g = subs[i]->geometry();
        EXPECT_TRUE(area.contains(g)) << i;
        // At least the opened size or two thirds of the area, whichever is smaller, e.g. opened
        // 600 in an 800-wide area gives min(600, 533) = 533.
        EXPECT_GE(g.width(), std::min(opened.width(), area.width() * 2 / 3)) << i;
        EXPECT_GE(g.height(), std::min(opened.height(), area.height() * 2 / 3)) << i;
        if (i > 0) {
            // Each window sits strictly lower than the one before it.
            EXPECT_GT(g.top(), subs[i - 1]->geometry().top()) << i;
        }
    }
}

TEST_F(MainFormTest, WindowMenuTilesStacksAndLinesUpIcons)
{
    main->resize(900, 700);
    main->show();
    QStringList log;
    QList<QMdiSubWindow *> subs;
    for (const char *name : {"a", "b", "c"}) {
        main->addChild(new RecordingForm(&log, name));
        subs.append(main->mdiArea()->activeSubWindow());
    }
    const QRect area = main->mdiArea()->viewport()->rect();

    // Three full-width bands stacked without a gap, the last reaching the viewport's bottom edge.
    main->runCommand("mnuTileHorizontal"); // top to bottom, each across the whole width
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(subs[i]->geometry().left(), 0);
        EXPECT_EQ(subs[i]->geometry().width(), area.width());
        if (i > 0) {
            // QRect::bottom() is top + height - 1, so a neighbouring band starts at bottom() + 1.
            EXPECT_EQ(subs[i]->geometry().top(), subs[i - 1]->geometry().bottom() + 1);
        }
    }
    EXPECT_EQ(subs[2]->geometry().bottom(), area.bottom());

    // Three full-height columns side by side without a gap, the last reaching the right edge.
    main->runCommand("mnuTileVertical"); // side by side, each over the whole height
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(subs[i]->geometry().top(), 0);
        EXPECT_EQ(subs[i]->geometry().height(), area.height());
        if (i > 0) {
            EXPECT_EQ(subs[i]->geometry().left(), subs[i - 1]->geometry().right() + 1);
        }
    }
    EXPECT_EQ(subs[2]->geometry().right(), area.right());

    // Arrange Icons: the minimised windows along the bottom, left to right; the others stay.
    subs[0]->showMinimized();
    subs[2]->showMinimized();
    const QRect open = subs[1]->geometry();
    main->runCommand("mnuArrangeIcons");
    EXPECT_EQ(subs[0]->geometry().left(), 0);
    // The icons line up in child order without a gap along the area's bottom edge.
    EXPECT_EQ(subs[2]->geometry().left(), subs[0]->geometry().right() + 1);
    for (QMdiSubWindow *icon : {subs[0], subs[2]})
        EXPECT_EQ(icon->geometry().bottom(), area.bottom());
    EXPECT_EQ(subs[1]->geometry(), open);
}
