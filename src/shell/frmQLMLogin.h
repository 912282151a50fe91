#pragma once

#include <QDialog>

#include <functional>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login window: a user picks his name and types his password; a user without a password (the
// very first one of the system, or one whose password was reset) sets one here, and "Change
// Password" lets a user set a new one. Narrow normally; wide while a new password is asked for.
class frmQLMLogin : public QDialog
{
    Q_OBJECT

public:
    explicit frmQLMLogin(QWidget *parent = nullptr);

    // Shows the login window modally; true when somebody logged in. `onFirstPassword` is told
    // who set the very first password of the system.
    static bool showLogin(QWidget *parent, const std::function<void(const QString &)> &onFirstPassword = {});

    bool LoginSucceeded = false;

    bool isWide() const;

    QComboBox *cmbUserName;
    QLineEdit *txtPassword;
    QCheckBox *chkChangePassword;
    QLineEdit *txtNewPassword;
    QLineEdit *txtReEnterPassword;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

signals:
    void firstPasswordSet(const QString &user);

private:
    void userChosen();
    void setWide(bool wide);
    void okClicked();
    void cancelClicked();
    // Shows `text` (title "Login"), empties the fields and puts the focus in the first.
    void refuse(const QString &text, std::initializer_list<QLineEdit *> fields);
    // False, after telling the user, when the password could not be hashed or saved.
    bool savePassword(const QString &user, const QString &password);
    void succeed(const QString &user, bool grantOwner);

    QLabel *lblNewPassword;
    QLabel *lblReEnterPassword;
    bool m_wide = true;
};
