#include "windows.h"

#include "BillingReportPrint.h"
#include "ProductionPrint.h"
#include "ReferringDoctorReportPrint.h"
#include "Directories.h"
#include "frmQLMBillingForm.h"
#include "BilledFiles.h"
#include "ReportFile.h"
#include "frmQLMBillingReport.h"
#include "frmQLMInvoiceForm.h"
#include "frmQLMDistributeWork.h"
#include "frmQLMHistoricReport.h"
#include "frmQLMOfficeGlance.h"
#include "frmQLMLogin.h"
#include "frmQLMMainForm.h"
#include "frmQLMOptions.h"
#include "frmQLMPracticeInfo.h"
#include "frmQLMProjectForm.h"
#include "frmQLMReferringDoctorReport.h"
#include "frmQLMTransInformation.h"
#include "InitialData.h"
#include "frmQLMProductionReport.h"
#include "frmQLMProductionSummary.h"
#include "frmQLMUpdateProductionSelection.h"
#include "frmQLMUpdateRefferalDatabase.h"
#include "ReferralHook.h"
#include "ReferralReadBack.h"
#include "ReferralTable.h"
#include "SettingsBackup.h"
#include "Ui.h"

// One block per window or command; each names the menu item (object name) it answers.
void registerWindows()
{
    // Settings backup and restore (File menu).
    frmQLMMainForm::setCommandHandler(QStringLiteral("mnuBackupSettings"), [](frmQLMMainForm &) { SettingsBackup::backupCommand(); });
    frmQLMMainForm::setCommandHandler(QStringLiteral("mnuRestoreSettings"), [](frmQLMMainForm &) { SettingsBackup::restoreCommand(); });
    // The login window: at start-up and for "Login as New User".
    frmQLMMainForm::setLoginHandler([](frmQLMMainForm &main) { return frmQLMLogin::showLogin(&main); });
    // The options window (Tools menu), modal.
    frmQLMMainForm::setCommandHandler(QStringLiteral("mnuOptions"), [](frmQLMMainForm &main) {
        frmQLMOptions options(&main);
        ui().exec(options);
    });
    // Billing reports: "Open Billing Report" (Billing menu).
    frmQLMMainForm::setCommandHandler(QStringLiteral("mnuOpenBillingReport"),
                                      [](frmQLMMainForm &main) { BillingReports::OpenBillingReportCommand(main); });
    // Practice Information (Tools menu); the main window checks "PracticeInfo".
    frmQLMMainForm::setWindowFactory(QStringLiteral("mnuPracticeInfo"),
                                     [](frmQLMMainForm &) -> ChildForm * { return new frmQLMPracticeInfo; });
    // Transcriptionist Information (Tools menu); the main window checks "TransInfo".
    frmQLMMainForm::setWindowFactory(QStringLiteral("mnuTransInfo"),
                                     [](frmQLMMainForm &) -> ChildForm * { return new frmQLMTransInformation; });
    // Distribute Work (Tools menu); the main window checks "DistributeWork" or "DistributeWorkLimited".
    frmQLMMainForm::setWindowFactory(QStringLiteral("mnuDistributeWork"),
                                     [](frmQLMMainForm &) -> ChildForm * { return new frmQLMDistributeWork; });
    // Transcription Projects (Tools menu); the main window checks "Projects".
    frmQLMMainForm::setWindowFactory(QStringLiteral("mnuTransProjects"), [](frmQLMMainForm &main) -> ChildForm * {
        return new frmQLMProjectForm(main.wordApp());
    });
    // Production: "Update Production" opens the report selection ("UpdateProduction"), the summary
    // ("ProductionSummary"), the doctor average lines ("DoctorAvgLines"), profitability
    // ("ProfitabilityReports") and the two initial-data commands (no permission key).
    frmQLMMainForm::setWindowFactory(QStringLiteral("mnuUpdateProduction"),
                                     [](frmQLMMainForm &) -> ChildForm * { return new frmQLMUpdateProductionSelection; });
    frmQLMMainForm::setWindowFactory(QStringLiteral("mnuProductionSummary"),
                                     [](frmQLMMainForm &) -> ChildForm * { return new frmQLMProductionSummary; });
    frmQLMMainForm::setWindowFactory(QStringLiteral("mnuDoctorAvgLines"),
                                     [](frmQLMMainForm &) -> ChildForm * { return new frmQLMDoctorAvgLines; });
    frmQLMMainForm::setWindowFactory(QStringLiteral("mnuProfitability"),
                                     [](frmQLMMainForm &) -> ChildForm * { return new frmQLMProfitability; });
    frmQLMMainForm::setCommandHandler(QStringLiteral("mnuInitialTransData"),
                                      [](frmQLMMainForm &) { Production::UpdateInitialTransData(); });
    frmQLMMainForm::setCommandHandler(QStringLiteral("mnuInitialDoctorData"),
                                      [](frmQLMMainForm &) { Production::UpdateInitialDoctorData(); });
    // Process Billing (Billing menu and toolbar); the main window checks "ProcessBilling".
    frmQLMMainForm::setWindowFactory(QStringLiteral("mnuProcessBilling"), [](frmQLMMainForm &main) -> ChildForm * {
        return new frmQLMBillingForm(main.wordApp());
    });
    // Update Referral Database (Tools menu); the main window checks "UpdateReferralDatabase".
    frmQLMMainForm::setWindowFactory(QStringLiteral("mnuUpdateReferralDatabase"),
                                     [](frmQLMMainForm &) -> ChildForm * { return new frmQLMUpdateRefferalDatabase; });
    // Referring Doctor Report (Reports menu); the main window checks "ReferringDoctorReport".
    frmQLMMainForm::setWindowFactory(QStringLiteral("mnuReferringDoctorReport"),
                                     [](frmQLMMainForm &) -> ChildForm * { return new frmQLMReferringDoctorReport; });
    // Printed reports: the billing report's Print (its button and File > Print) and the two
    // directories of the Reports menu; the main window checks "DoctorTransDirectory".
    frmQLMBillingReport::printHandler = [](frmQLMBillingReport &form) {
        BillingReportPrint::print(form, frmQLMMainForm::instance()->wordApp());
    };
    frmQLMMainForm::setCommandHandler(QStringLiteral("mnuDoctorDirectory"),
                                      [](frmQLMMainForm &main) { Directories::printDoctorDirectory(main.wordApp()); });
    frmQLMMainForm::setCommandHandler(QStringLiteral("mnuTransDirectory"),
                                      [](frmQLMMainForm &main) { Directories::printTransDirectory(main.wordApp()); });
    // Historic Reports (Reports menu); the main window checks "HistoricReports".
    frmQLMMainForm::setWindowFactory(QStringLiteral("mnuHistoricReports"), [](frmQLMMainForm &main) -> ChildForm * {
        return new frmQLMHistoricReport(main.wordApp());
    });
    // Office at a Glance (Reports menu, and at start when the options say so); the main window
    // checks "ProductionSummary".
    frmQLMMainForm::setWindowFactory(QStringLiteral("mnuOfficeGlance"),
                                     [](frmQLMMainForm &) -> ChildForm * { return new frmQLMOfficeGlance; });
    // Invoices: the billing report window's "Create Invoices" opens the invoice window for its practice.
    frmQLMBillingReport::createInvoicesHandler = [](frmQLMBillingReport &report) {
        frmQLMMainForm *main = frmQLMMainForm::instance();
        if (!main)
            return;
        const QString practice = report.strPractice.isEmpty()
                                     ? ReportFile::descriptionPieces(report.description()).value(0)
                                     : report.strPractice;
        Invoices::CreateInvoicesCommand(main->wordApp(), practice, report.strStartDate, report.strEndDate,
                                        report.rows(), &report);
    };
    // "Organize Billled Files" (Billing menu): files the billed documents of the temporary folder.
    frmQLMMainForm::setCommandHandler(QStringLiteral("mnuOrganizeBilledFiles"),
                                      [](frmQLMMainForm &main) { BilledFiles::FileBilledFiles(main.wordApp()); });
    // Referral extraction while formatting keeps its rows in the referral table, one group of
    // changes per document; a database error leaves the document's rows out and formatting goes on.
    ReferralHook::setStore([](const QString &initials, const QList<ExtractedData::Row> &rows, bool letter) {
        QList<ReferralTable::Row> table;
        for (const ExtractedData::Row &r : rows) {
            ReferralTable::Row t;
            t.lastName = r[ExtractedData::LastName];
            t.firstName = r[ExtractedData::FirstName];
            t.suffix = r[ExtractedData::NameSuffix];
            t.drAddress = r[ExtractedData::Address];
            t.dateEntered = r[ExtractedData::Date];
            table.append(t);
        }
        ReferralTable::storeDocument(table, initials, letter);
    });
    // A note without copy-to addresses may get its patient's known referring doctors back.
    ReferralReadBack::setSource([](const QString &initials, const QString &lastName, const QString &firstName) {
        QList<ExtractedData::Row> rows;
        for (const ReferralTable::Row &t : ReferralTable::knownReferrals(lastName, firstName, initials)) {
            ExtractedData::Row r;
            r[ExtractedData::ReferringSalutation] = t.drLastName;
            r[ExtractedData::Address] = t.drAddress;
            r[ExtractedData::ReferringTitle] = t.drTitle;
            rows.append(r);
        }
        return rows;
    });
    // Create/Append Referral Database (Tools menu): the project window's Format, only extracting.
    frmQLMMainForm::setCommandHandler(QStringLiteral("mnuCreateAppendReferralDatabase"), [](frmQLMMainForm &main) {
        frmQLMProjectForm *projects = nullptr;
        for (ChildForm *child : main.childWindows())
            if (auto *p = qobject_cast<frmQLMProjectForm *>(child))
                projects = p;
        if (!projects)
            return;
        projects->blnCreateData = true;
        projects->cmdFormat_Click();
        projects->blnCreateData = false;
    });
    // The referring doctor report's Print (its button and File > Print).
    frmQLMReferringDoctorReport::printHandler = [](frmQLMReferringDoctorReport &form) {
        ReferringDoctorReportPrint::print(form, frmQLMMainForm::instance()->wordApp());
    };
    // The production summary's and the doctor average lines' Print (their buttons and File > Print).
    frmQLMProductionSummary::printHandler = [](frmQLMProductionSummary &form) {
        ProductionPrint::print(form, frmQLMMainForm::instance()->wordApp());
    };
    frmQLMDoctorAvgLines::printHandler = [](frmQLMDoctorAvgLines &form) {
        ProductionPrint::print(form, frmQLMMainForm::instance()->wordApp());
    };
    // A production report's Print (its button and File > Print).
    frmQLMProductionReport::productionPrintHandler = [](frmQLMProductionReport &form) {
        ProductionPrint::print(form, frmQLMMainForm::instance()->wordApp());
    };
}
