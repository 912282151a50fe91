/*
 * Runs the login dialog: a user list headed by a blank entry, a password field and a Change
 * Password box, plus New Password and Re-Enter Password fields shown only in the wide layout.
 * userChosen sets the width from the chosen user and the box. okClicked then takes one of four
 * paths in order: the first-ever password setup, a password change, a check against the stored
 * hash, or a first password for a user who has none. Each refusal goes through refuse, each save
 * of a password through savePassword, and each success through succeed, which sets the
 * LoginSucceeded flag that showLogin returns.
 */
#include "frmQLMLogin.h"

#include "Messages.h"
#include "Passwords.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "Users.h"
#include "Values.h"
#include "frmQLMMainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Used as the title of the refusal and saved messages, so they read as coming from this window.
const QString kLoginTitle = QStringLiteral("Login");
const QString kSaved = QStringLiteral("New Password has been saved.");
const QString kPasswordsDiffer =
    QStringLiteral("When you put in your New Password it must be the same as your Password, try again!");
const QString kEnterPassword = QStringLiteral("You must enter a Password, try again!");
const QString kInvalid = QStringLiteral("Invalid Password, try again!");

// 3810 and 7000 twips at 15 twips a pixel.
constexpr int kNarrowWidth = 254;
constexpr int kWideWidth = 467;

// Makes one masked field; all three password fields share this setup.
QLineEdit *passwordField(const QString &name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setEchoMode(QLineEdit::Password);
    // A "*" for each character, whatever the style's own mask is.
    field->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    return field;
}

// A user without a password matches only an empty one.
bool matchesStored(const QString &typed, const QString &stored)
{
    // For example, with no stored value an empty entry matches and anything typed does not;
    // Passwords::verify checks only a stored value.
    return stored.isEmpty() ? typed.isEmpty() : Passwords::verify(typed, stored);
}

} // namespace

frmQLMLogin::frmQLMLogin(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQLMLogin"));
    setWindowTitle(kLoginTitle);

    cmbUserName = new QComboBox(this);
    cmbUserName->setObjectName(QStringLiteral("cmbUserName"));
    txtPassword = passwordField(QStringLiteral("txtPassword"), this);
    chkChangePassword = new QCheckBox(QStringLiteral("Change Password"), this);
    chkChangePassword->setObjectName(QStringLiteral("chkChangePassword"));
    txtNewPassword = passwordField(QStringLiteral("txtNewPassword"), this);
    txtReEnterPassword = passwordField(QStringLiteral("txtReEnterPassword"), this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *lblUserName = new QLabel(QStringLiteral("&User Name:"), this);
    lblUserName->setBuddy(cmbUserName);
    auto *lblPassword = new QLabel(QStringLiteral("&Password:"), this);
    lblPassword->setBuddy(txtPassword);
    lblNewPassword = new QLabel(QStringLiteral("&New Password:"), this);
    lblNewPassword->setBuddy(txtNewPassword);
    lblReEnterPassword = new QLabel(QStringLiteral("&Re-Enter Password:"), this);
    lblReEnterPassword->setBuddy(txtReEnterPassword);

    // Two columns in the same rows: the user and password on the left, the new-password pair on
    // the right beside them. The buttons sit under the left column, so the narrow layout still
    // shows them.
    auto *grid = new QGridLayout(this);
    grid->addWidget(lblUserName, 0, 0);
    grid->addWidget(cmbUserName, 1, 0);
    grid->addWidget(lblPassword, 2, 0);
    grid->addWidget(txtPassword, 3, 0);
    grid->addWidget(chkChangePassword, 4, 0);
    grid->addWidget(lblNewPassword, 0, 1);
    grid->addWidget(txtNewPassword, 1, 1);
    grid->addWidget(lblReEnterPassword, 2, 1);
    grid->addWidget(txtReEnterPassword, 3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 5, 0);

    // Both signals lead to userChosen, which reads the list and the box itself rather than using
    // the signal's argument.
    connect(cmbUserName, &QComboBox::currentIndexChanged, this, &frmQLMLogin::userChosen);
    connect(chkChangePassword, &QCheckBox::toggled, this, &frmQLMLogin::userChosen);
    connect(cmdOK, &QPushButton::clicked, this, &frmQLMLogin::okClicked);
    connect(cmdCancel, &QPushButton::clicked, this, &frmQLMLogin::cancelClicked);

    const SettingsStore &store = settings();
    // The blank first entry leaves no user chosen at the start; okClicked refuses it.
    cmbUserName->addItem(QString());
    cmbUserName->addItems(Users::activeUsers(store));
    if (const QString none = Users::noUsersMessage(store); !none.isEmpty())
        msgBox(none);
    // Starts narrow, with the new-password fields hidden.
    setWide(false);
}

bool frmQLMLogin::showLogin(QWidget *parent, const std::function<void(const QString &)> &onFirstPassword)
{
    frmQLMLogin login(parent);
    // The dialog is the connection's context, so the callback is disconnected when the dialog goes
    // out of scope at the end of this call.
    if (onFirstPassword)
        connect(&login, &frmQLMLogin::firstPasswordSet, &login, onFirstPassword);
    ui().exec(login);
    // Set to true by succeed and to false by cancelClicked.
    return login.LoginSucceeded;
}

bool frmQLMLogin::isWide() const { return m_wide; }

void frmQLMLogin::setWide(bool wide)
{
    m_wide = wide;
    for (QWidget *w : {static_cast<QWidget *>(lblNewPassword), static_cast<QWidget *>(txtNewPassword),
                       static_cast<QWidget *>(lblReEnterPassword), static_cast<QWidget *>(txtReEnterPassword)})
        w->setVisible(wide);
    // A fixed width also keeps the user from resizing the dialog sideways.
    setFixedWidth(wide ? kWideWidth : kNarrowWidth);
}

void frmQLMLogin::userChosen()
{
    const QString user = cmbUserName->currentText();
    const SettingsStore &store = settings();
    // A user who has no password yet must set one, so clearing "Change Password" keeps the
    // new-password fields in view for him.
    const bool mustSet = !user.isEmpty()
        && (Users::initialPasswordPending(store) || store.get(user, Users::kPassword).isEmpty());
    // While the first setup is pending, any named user gets the wide layout. After that only a
    // user whose stored password is empty gets it, unless the box is ticked.
    setWide(mustSet || chkChangePassword->isChecked());
}

void frmQLMLogin::refuse(const QString &text, std::initializer_list<QLineEdit *> fields)
{
    // The message is titled Login; the listed fields are cleared, and the first of them gets the
    // focus with its text selected.
    msgBox(text, QMessageBox::Ok, QMessageBox::NoIcon, kLoginTitle);
    for (QLineEdit *field : fields)
        field->clear();
    if (fields.size() > 0) {
        (*fields.begin())->setFocus();
        (*fields.begin())->selectAll();
    }
}

bool frmQLMLogin::savePassword(const QString &user, const QString &password)
{
    const QString hashed = Passwords::hash(password);
    // An empty result from Passwords::hash is taken as a failure.
    if (hashed.isEmpty()) {
        // Never store an empty value: it would read as "no password yet".
        Messages::errorHandler(QStringLiteral("cmdOK"), 7, QStringLiteral("There is not enough memory to hash the password."));
        return false;
    }
    // The outcome of the save goes to Messages::settingsSaved, whose answer is returned, so
    // callers stop when it is false.
    return Messages::settingsSaved(settings().save(user, Users::kPassword, hashed), QStringLiteral("cmdOK"));
}

void frmQLMLogin::okClicked()
{
    SettingsStore &store = settings();
    const QString user = cmbUserName->currentText();
    // The blank first entry of the list.
    if (user.isEmpty()) {
        msgBox(QStringLiteral("You must select a User Name."));
        txtPassword->clear();
        cmbUserName->setFocus();
        return;
    }
    const QString password = txtPassword->text();
    const QString newPassword = txtNewPassword->text();
    // Read once; an empty value means the user has no password yet.
    const QString stored = store.get(user, Users::kPassword);

    // First setup of the program: Password and New Password must agree, with no Re-Enter. The wide
    // layout is forced so the second field is in view.
    if (Users::initialPasswordPending(store)) {
        setWide(true);
        if (password != newPassword)
            return refuse(kPasswordsDiffer, {txtPassword, txtNewPassword});
        if (password.isEmpty())
            return refuse(kEnterPassword, {txtPassword, txtNewPassword});
        {
            // The setup flag, the permission and the password go into one batch, which is
            // committed only after the password was saved; an early return leaves the commit out.
            SettingsStore::Batch batch(store);
            store.save(Values::kSettings, Users::kInitialPasswordSetup, QStringLiteral("Done"));
            // The first user of the system can always manage the permissions.
            store.save(user, Users::kChangePasswordInfo, QStringLiteral("1"));
            if (!savePassword(user, password) || !Messages::settingsSaved(batch.commit(), QStringLiteral("cmdOK")))
                return;
        }
        emit firstPasswordSet(user);
        msgBox(kSaved);
        // No owner grant here: the permission was already saved in the batch.
        return succeed(user, false);
    }

    if (chkChangePassword->isChecked()) {
        // The old password is needed to change it; for a user with none stored, an empty Password
        // passes.
        if (!matchesStored(password, stored))
            return refuse(kInvalid, {txtPassword});
        if (newPassword != txtReEnterPassword->text())
            return refuse(QStringLiteral("When you Re-Enter your Password it must be the same as your New Password, try again!"),
                          {txtNewPassword, txtReEnterPassword});
        if (newPassword.isEmpty())
            return refuse(QStringLiteral("You must enter a New Password, try again!"), {txtNewPassword, txtReEnterPassword});
        if (!savePassword(user, newPassword))
            return;
        msgBox(kSaved, QMessageBox::Ok, QMessageBox::NoIcon, kLoginTitle);
        return succeed(user, true);
    }

    // The usual path: an empty password is refused before any hash is checked.
    if (!stored.isEmpty()) {
        if (password.isEmpty() || !Passwords::verify(password, stored))
            return refuse(kInvalid, {txtPassword});
        // A password kept as typed (an older backup) or by an older hash, or hashed with lower
        // limits, is stored with the current hash from this login on. The login itself was
        // right, so it goes on even when that save fails (which the user is told).
        if (Passwords::needsRehash(stored))
            savePassword(user, password);
        return succeed(user, true);
    }

    // A user with no password yet must give one twice, in Password and New Password, which
    // userChosen has put in view.
    if (password != newPassword)
        return refuse(kPasswordsDiffer, {txtPassword, txtNewPassword});
    if (password.isEmpty())
        return refuse(kEnterPassword, {txtPassword, txtNewPassword});
    if (!savePassword(user, password))
        return;
    msgBox(kSaved, QMessageBox::Ok, QMessageBox::NoIcon, kLoginTitle);
    succeed(user, true);
}

void frmQLMLogin::succeed(const QString &user, bool grantOwner)
{
    // Set before accept, so showLogin reads true once exec returns.
    LoginSucceeded = true;
    // Owners can always manage permissions; other users keep what the options window gave them.
    if (grantOwner && Users::isOwner(settings(), user))
        settings().save(user, Users::kChangePasswordInfo, QStringLiteral("1"));
    // The main window, when there is one, is told which user logged in.
    if (frmQLMMainForm *main = frmQLMMainForm::instance())
        main->loggedIn(user);
    accept();
}

void frmQLMLogin::cancelClicked()
{
    LoginSucceeded = false;
    reject();
}
