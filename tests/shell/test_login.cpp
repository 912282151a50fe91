/*
 * Tests password hashing and the login dialog. The password tests check PBKDF2 against fixed
 * digests and check that new hashes are salted argon2id. They also check that older stored forms,
 * PBKDF2 strings and plain text, still verify but ask to be hashed again. The login tests script
 * the dialog through the users fixture, with queued message boxes answered in order. Each then
 * checks what `showLogin` returns and what it leaves in the settings store and on the main form:
 * password values, the ChangePasswordInfo grant, the current user, permissions and menu item
 * visibility.
 */
#include "UsersFixture.h"

#include "Passwords.h"
#include "Users.h"
#include "windows.h"

#include <QAction>

namespace {

TEST(Passwords, Pbkdf2MatchesPublishedVectors)
{
    // PBKDF2-HMAC-SHA256 with "password"/"salt" (RFC 7914 section 11 style vectors).
    EXPECT_EQ(Passwords::pbkdf2Sha256("password", "salt", 1).toHex(),
              "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    EXPECT_EQ(Passwords::pbkdf2Sha256("password", "salt", 4096).toHex(),
              "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    // The fourth argument asks for 64 bytes, so the digest is 128 hex digits, split over two
    // literals.
    EXPECT_EQ(Passwords::pbkdf2Sha256("passwd", "salt", 1, 64).toHex(),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
}

TEST(Passwords, HashIsSaltedArgon2idAndVerifies)
{
    // Each hash gets its own salt, so two hashes of one password differ, yet both verify.
    const QString a = Passwords::hash("s3cret");
    const QString b = Passwords::hash("s3cret");
    // The stored value starts with the algorithm, version 19 and the memory parameter.
    EXPECT_TRUE(a.startsWith("$argon2id$v=19$m=")) << a.toStdString();
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.contains("s3cret"));
    EXPECT_TRUE(Passwords::verify("s3cret", a));
    EXPECT_TRUE(Passwords::verify("s3cret", b));
    EXPECT_FALSE(Passwords::needsRehash(a));
    // "t3cret" has the same length and differs only in its first character.
    for (const char *wrong : {"", "s3cre", "s3cret ", "S3cret", "t3cret"})
        EXPECT_FALSE(Passwords::verify(wrong, a)) << wrong;
    // A damaged value never lets anybody in.
    EXPECT_FALSE(Passwords::verify("s3cret", a.left(a.size() - 4)));
    // A PBKDF2-style value whose round count is not a number and whose salt and digest are empty
    // is refused.
    EXPECT_FALSE(Passwords::verify("s3cret", "pbkdf2-sha256$x$$"));
    // An empty stored value matches nothing, not even an empty entry, although plain stored text
    // otherwise verifies by exact match.
    EXPECT_FALSE(Passwords::verify("", ""));
}

TEST(Passwords, OlderValuesVerifyAndAskForANewHash)
{
    // "pw" derived with the salt "salt" and 1000 rounds, as the previous version stored it.
    const QString legacy = "pbkdf2-sha256$1000$c2FsdA==$"
        + QString::fromLatin1(Passwords::pbkdf2Sha256("pw", "salt", 1000).toBase64());
    EXPECT_TRUE(Passwords::verify("pw", legacy));
    EXPECT_FALSE(Passwords::verify("qw", legacy));
    EXPECT_TRUE(Passwords::needsRehash(legacy));
    // An empty or undecodable digest lets nobody in, whatever is typed.
    for (const char *damaged : {"pbkdf2-sha256$1000$c2FsdA==$", "pbkdf2-sha256$1000$c2FsdA==$!!!!"})
        for (const char *typed : {"", "pw", "qw"})
            EXPECT_FALSE(Passwords::verify(typed, damaged)) << damaged << " / " << typed;
    // A value kept as typed.
    EXPECT_TRUE(Passwords::verify("plain", "plain"));
    EXPECT_FALSE(Passwords::verify("plain", "plainer"));
    EXPECT_FALSE(Passwords::verify("qlain", "plain"));
    EXPECT_TRUE(Passwords::needsRehash("plain"));
    // Lower limits than today's (t=1, m=8 KiB) are raised at the next login.
    EXPECT_TRUE(Passwords::needsRehash("$argon2id$v=19$m=8,t=1,p=1$c29tZXNhbHQ$Dgw6F8HlMsAAnb4Uk6yABmSs8eDk3mV7o8I+WRnHuX4"));
}

using LoginTest = UsersFixture;

// On the system's first login, the user list starts with an empty entry. Choosing a user with no
// password widens the window so the password can be typed twice. A mismatch or an empty password
// is refused with the queued messages, in that order.
TEST_F(LoginTest, FirstLoginOfTheSystemSetsThePasswordAndGrantsChangePasswordInfo)
{
    QStringList users;
    m_ui->expectDialog("frmQLMLogin", [&users](QDialog &d) {
        auto &login = static_cast<frmQLMLogin &>(d);
        for (int i = 0; i < login.cmbUserName->count(); ++i)
            users.append(login.cmbUserName->itemText(i));
        EXPECT_FALSE(login.isWide());
        login.cmbUserName->setCurrentText("mk-Mary");
        EXPECT_TRUE(login.isWide());
        // The first password needs the password and the new password typed alike.
        login.txtPassword->setText("tulip");
        login.txtNewPassword->setText("tulips");
        login.cmdOK->click();
        // After a mismatch both fields are cleared, so the next click on OK has nothing typed and
        // gets the "must enter" message.
        EXPECT_TRUE(login.txtPassword->text().isEmpty());
        EXPECT_TRUE(login.txtNewPassword->text().isEmpty());
        login.cmdOK->click();
        login.txtPassword->setText("tulip");
        login.txtNewPassword->setText("tulip");
        // Input is masked: five characters show as five stars.
        EXPECT_EQ(login.txtPassword->displayText(), "*****");
        login.cmdOK->click();
        return login.result();
    });
    m_ui->expectMessage("When you put in your New Password it must be the same as your Password, try again!")
        .expectMessage("You must enter a Password, try again!")
        .expectMessage("New Password has been saved.");
    QString firstUser;
    EXPECT_TRUE(frmQLMLogin::showLogin(main.get(), [&firstUser](const QString &u) { firstUser = u; }));

    EXPECT_EQ(users, (QStringList{"", "jd-Jane", "mk-Mary", "ow-Olga"}));
    EXPECT_EQ(m_ui->shown().at(1).title, "Login");
    // Only the very first password's confirmation carries the program title.
    EXPECT_EQ(m_ui->last().text, "New Password has been saved.");
    EXPECT_EQ(m_ui->last().title, "Quillmate");
    EXPECT_EQ(firstUser, "mk-Mary");
    SettingsStore &s = settings();
    EXPECT_EQ(s.get("Settings", "InitialPasswordSetup"), "Done");
    // The first password of the system also grants its user ChangePasswordInfo and turns
    // permissions on.
    EXPECT_EQ(s.get("mk-Mary", "ChangePasswordInfo"), "1");
    EXPECT_TRUE(Passwords::isHashed(s.get("mk-Mary", "Password")));
    EXPECT_TRUE(Passwords::verify("tulip", s.get("mk-Mary", "Password")));
    EXPECT_EQ(main->CurrentUser, "mk-Mary");
    EXPECT_TRUE(main->PermissionsActive);
    EXPECT_EQ(main->windowTitle(), "Quillmate - mk-Mary");
    EXPECT_TRUE(main->action("mnuLogin")->isEnabled());
}

TEST_F(LoginTest, ResetPasswordIsAskedForAgainAndWrongPasswordsAreRefused)
{
    SettingsStore &s = settings();
    s.save("Settings", "InitialPasswordSetup", "Done");
    s.save("jd-Jane", "Password", Passwords::hash("old"));
    s.save("jd-Jane", "ChangePasswordInfo", "0");

    bool wide = true;
    // The `wide` flag records whether the dialog was wide; a wrong password for a user who has a
    // password leaves it narrow.
    expectLogin({"jd-Jane", "wrong"}, &wide);
    m_ui->expectMessage("Invalid Password, try again!");
    EXPECT_FALSE(frmQLMLogin::showLogin(main.get()));
    EXPECT_FALSE(wide);

    // "Reset Password" empties it: the next login asks for a new one, typed twice.
    s.save("jd-Jane", "Password", "");
    expectLogin({"jd-Jane", "fresh", "fresh"}, &wide);
    m_ui->expectMessage("New Password has been saved.");
    EXPECT_TRUE(frmQLMLogin::showLogin(main.get()));
    EXPECT_TRUE(wide);
    EXPECT_EQ(m_ui->last().title, "Login");
    EXPECT_TRUE(Passwords::verify("fresh", s.get("jd-Jane", "Password")));
    // Not an owner: what the options window gave stays.
    EXPECT_EQ(s.get("jd-Jane", "ChangePasswordInfo"), "0");

    expectLogin({"jd-Jane", "fresh"}, &wide);
    EXPECT_TRUE(frmQLMLogin::showLogin(main.get()));
    EXPECT_FALSE(wide);

    // A password restored from an older backup, kept as typed, lets its user in once and is
    // hashed from then on.
    // So does one stored by the older PBKDF2 hash.
    const QString legacy = "pbkdf2-sha256$1000$c2FsdA==$"
        + QString::fromLatin1(Passwords::pbkdf2Sha256("older", "salt", 1000).toBase64());
    // Both older forms, plain text and PBKDF2, are replaced with an argon2id hash after one
    // successful login.
    for (const auto &[stored, typed] : {std::pair{QString("typed"), QString("typed")}, std::pair{legacy, QString("older")}}) {
        s.save("mk-Mary", "Password", stored);
        expectLogin({"mk-Mary", typed});
        EXPECT_TRUE(frmQLMLogin::showLogin(main.get()));
        const QString now = s.get("mk-Mary", "Password");
        EXPECT_TRUE(now.startsWith("$argon2id$")) << now.toStdString();
        EXPECT_TRUE(Passwords::verify(typed, now));
    }
}

// Checking Change Password widens the window and unchecking narrows it again. For a user with no
// password it stays wide whatever the box says.
TEST_F(LoginTest, ChangePasswordWidensTheWindowExceptWhereANewPasswordIsNeededAnyway)
{
    settings().save("Settings", "InitialPasswordSetup", "Done");
    settings().save("jd-Jane", "Password", Passwords::hash("pw"));
    frmQLMLogin login;
    login.cmbUserName->setCurrentText("jd-Jane");
    EXPECT_FALSE(login.isWide());
    login.chkChangePassword->setChecked(true);
    EXPECT_TRUE(login.isWide());
    login.chkChangePassword->setChecked(false);
    EXPECT_FALSE(login.isWide());
    // mk-Mary has no password yet: she could not type the second one in a narrow window.
    login.cmbUserName->setCurrentText("mk-Mary");
    EXPECT_TRUE(login.isWide());
    login.chkChangePassword->setChecked(true);
    login.chkChangePassword->setChecked(false);
    EXPECT_TRUE(login.isWide());
}

TEST_F(LoginTest, ChangePasswordChecksTheOldOneAndTheReEntry)
{
    SettingsStore &s = settings();
    s.save("Settings", "InitialPasswordSetup", "Done");
    s.save("ow-Olga", "Password", "legacy");

    // Each refusal is one dialog run, with the message it must show: wrong old password,
    // mismatched re-entry, empty new password, and no user selected.
    const struct
    {
        Typed typed;
        const char *message;
    } refusals[] = {
        {{"ow-Olga", "nope", "new1", "new1", true}, "Invalid Password, try again!"},
        {{"ow-Olga", "legacy", "new1", "new2", true},
         "When you Re-Enter your Password it must be the same as your New Password, try again!"},
        {{"ow-Olga", "legacy", "", "", true}, "You must enter a New Password, try again!"},
        {{"", "legacy"}, "You must select a User Name."},
    };
    for (const auto &r : refusals) {
        expectLogin(r.typed);
        m_ui->expectMessage(r.message);
        EXPECT_FALSE(frmQLMLogin::showLogin(main.get())) << r.message;
    }
    // After all refusals the stored password and the grant are unchanged.
    EXPECT_EQ(s.get("ow-Olga", "Password"), "legacy");
    EXPECT_EQ(s.get("ow-Olga", "ChangePasswordInfo"), "");

    expectLogin({"ow-Olga", "legacy", "new1", "new1", true});
    m_ui->expectMessage("New Password has been saved.");
    EXPECT_TRUE(frmQLMLogin::showLogin(main.get()));
    EXPECT_EQ(m_ui->last().title, "Login");
    EXPECT_TRUE(Passwords::verify("new1", s.get("ow-Olga", "Password")));
    // An owner is always given the right to manage permissions.
    EXPECT_EQ(s.get("ow-Olga", "ChangePasswordInfo"), "1");
}

TEST_F(LoginTest, GuardedCommandsAskTheLoggedInUsersPermission)
{
    // The counter is static so the factory lambda, which captures nothing, can reach it.
    static int runs = 0;
    // The command's window is stood in for by a factory that counts and shows nothing.
    frmQLMMainForm::setWindowFactory("mnuDoctorAvgLines", [](frmQLMMainForm &) -> ChildForm * {
        ++runs;
        return nullptr;
    });
    runs = 0;
    // No user has logged in yet, so no permission is checked.
    main->runCommand("mnuDoctorAvgLines"); // protection off: everything runs
    EXPECT_EQ(runs, 1);

    settings().save("Settings", "InitialPasswordSetup", "Done");
    settings().save("jd-Jane", "Password", Passwords::hash("pw"));
    expectLogin({"jd-Jane", "pw"});
    ASSERT_TRUE(frmQLMLogin::showLogin(main.get()));

    m_ui->expectMessage("You are not authorized to perform this task.");
    main->runCommand("mnuDoctorAvgLines");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(m_ui->last().title, "Quillmate");

    // The permission is a "1" stored under the user's name, keyed by the command name without its
    // menu prefix.
    settings().save("jd-Jane", "DoctorAvgLines", "1");
    main->runCommand("mnuDoctorAvgLines");
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(Users::hasPermission(settings(), "jd-Jane", "DoctorAvgLines"));
    EXPECT_FALSE(Users::hasPermission(settings(), "jd-Jane", "ProcessBilling"));
}

// With password protection on, `startUp` fails when the login is cancelled and succeeds on a good
// login. Profitability is visible to the user logged in first, is hidden after a switch to the
// other user, and shows for that user once the ProfitabilityUser setting names them.
TEST_F(LoginTest, StartUpWithProtectionLogsInAndShowsProfitabilityToItsUserOnly)
{
    registerWindows();
    SettingsStore &s = settings();
    s.save("Settings", "EnablePassword", "True");
    s.save("Settings", "InitialSetup", "Done");
    s.save("Settings", "InitialPasswordSetup", "Done");
    s.save("Settings", "Trans", "jd-Jane,zeq-Kit");
    s.save("zeq-Kit", "Password", Passwords::hash("k"));
    s.save("jd-Jane", "Password", Passwords::hash("j"));

    m_ui->expectDialog("frmQLMLogin", [](QDialog &d) {
        static_cast<frmQLMLogin &>(d).cmdCancel->click();
        return d.result();
    });
    EXPECT_FALSE(main->startUp());

    expectLogin({"zeq-Kit", "k"});
    EXPECT_TRUE(main->startUp());
    EXPECT_TRUE(main->PermissionsActive);
    EXPECT_TRUE(main->action("mnuProfitability")->isVisible());

    // "Login as New User" replaces the user only on success.
    expectLogin({"jd-Jane", "x"});
    m_ui->expectMessage("Invalid Password, try again!");
    main->runCommand("mnuLogin");
    EXPECT_EQ(main->CurrentUser, "zeq-Kit");
    expectLogin({"jd-Jane", "j"});
    main->runCommand("mnuLogin");
    EXPECT_EQ(main->CurrentUser, "jd-Jane");
    EXPECT_FALSE(main->action("mnuProfitability")->isVisible());

    // Who sees it is a setting.
    s.save("Settings", "ProfitabilityUser", "jd-Jane");
    expectLogin({"jd-Jane", "j"});
    main->runCommand("mnuLogin");
    EXPECT_TRUE(main->action("mnuProfitability")->isVisible());
}

// The message is shown while the dialog is built. "None" means no transcriptionists, while a list
// none of whose users can log in gets the other message. The combo then holds only its empty
// entry.
TEST_F(LoginTest, NobodyToLogInIsSaid)
{
    settings().save("Settings", "Trans", "None");
    m_ui->expectMessage("There are no Transcriptionists setup.\nPlease go to the Transcriptionist Information screen, then try again.");
    frmQLMLogin none;
    settings().save("Settings", "Trans", "zz-Gone");
    m_ui->expectMessage("There are not any Trans setup.\nPlease go to the Transcriptionist Information screen, then try again.");
    frmQLMLogin inactive;
    EXPECT_EQ(inactive.cmbUserName->count(), 1);
}

} // namespace
