#include "windows.h"

#include "frmQLMMainForm.h"
#include "frmQLMDistributeWork.h"
#include "frmQLMPracticeInfo.h"
#include "SettingsBackup.h"
#include "frmQLMLogin.h"
#include "frmQLMBillingReport.h"

// One block per window or command; each names the menu item (object name) it answers.
void registerWindows()
{
    // Settings backup and restore (File menu).
    frmQLMMainForm::setCommandHandler(QStringLiteral("mnuBackupSettings"), [](frmQLMMainForm &) { SettingsBackup::backupCommand(); });
    frmQLMMainForm::setCommandHandler(QStringLiteral("mnuRestoreSettings"), [](frmQLMMainForm &) { SettingsBackup::restoreCommand(); });
    // The login window: at start-up and for "Login as New User".
    frmQLMMainForm::setLoginHandler([](frmQLMMainForm &main) { return frmQLMLogin::showLogin(&main); });
    // Practice Information (Tools menu); the main window checks "PracticeInfo".
    frmQLMMainForm::setWindowFactory(QStringLiteral("mnuPracticeInfo"),
                                     [](frmQLMMainForm &) -> ChildForm * { return new frmQLMPracticeInfo; });
    // Distribute Work (Tools menu); the main window checks "DistributeWork" or "DistributeWorkLimited".
    frmQLMMainForm::setWindowFactory(QStringLiteral("mnuDistributeWork"),
                                     [](frmQLMMainForm &) -> ChildForm * { return new frmQLMDistributeWork; });
    // Billing reports: "Open Billing Report" (Billing menu).
    frmQLMMainForm::setCommandHandler(QStringLiteral("mnuOpenBillingReport"),
                                      [](frmQLMMainForm &main) { BillingReports::OpenBillingReportCommand(main); });
}
