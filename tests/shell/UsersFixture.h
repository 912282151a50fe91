#pragma once

#include "QlmTest.h"

#include "frmQLMLogin.h"
#include "frmQLMMainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

// A main window and an office of users: jd-Jane and mk-Mary, the owner ow-Olga (pay type
// "Owner") and the inactive zz-Gone.
class UsersFixture : public QlmTest
{
protected:
    void SetUp() override
    {
        QlmTest::SetUp();
        SettingsStore &s = settings();
        s.save("Settings", "Trans", "jd-Jane,mk-Mary,ow-Olga,zz-Gone");
        s.save("ow-Olga", "PayType", "2");
        s.save("zz-Gone", "Active", "0");
        main = std::make_unique<frmQLMMainForm>();
    }
    void TearDown() override
    {
        main.reset();
        QlmTest::TearDown();
    }

    struct Typed
    {
        QString user;
        QString password;
        QString newPassword = {};
        QString reEnter = {};
        bool change = false;
    };

    // Queues the login window: types, clicks OK, and answers with its result.
    void expectLogin(const Typed &t, bool *wideWhenChosen = nullptr)
    {
        m_ui->expectDialog("frmQLMLogin", [t, wideWhenChosen](QDialog &d) {
            auto &login = static_cast<frmQLMLogin &>(d);
            login.cmbUserName->setCurrentText(t.user);
            if (wideWhenChosen)
                *wideWhenChosen = login.isWide();
            login.chkChangePassword->setChecked(t.change);
            login.txtPassword->setText(t.password);
            login.txtNewPassword->setText(t.newPassword);
            login.txtReEnterPassword->setText(t.reEnter);
            login.cmdOK->click();
            return login.result();
        });
    }

    std::unique_ptr<frmQLMMainForm> main;
};
