// The office the program starts on: the first start's offer, the office remembered from one start
// to the next, File's switch between the two, and a demonstration office in which every window
// shows real numbers. A "start" here is what main.cpp does: a new main window that opens the office.

#include "ChildForm.h"
#include "DemoOffice.h"
#include "FirstStart.h"
#include "PrintedPdf.h"
#include "QlmTest.h"
#include "WordApp.h"
#include "DateField.h"
#include "frmQLMHistoricReport.h"
#include "frmQLMMainForm.h"
#include "frmQLMProductionSummary.h"
#include "frmQLMReferringDoctorReport.h"
#include "frmQLMUpdateProductionSelection.h"
#include "frmQLMUpdateRefferalDatabase.h"
#include "windows.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <set>

namespace {

const QString kOffer = "No office has been set up on this computer yet.";

// A window that will not close (its changes not settled).
class StubbornForm : public ChildForm
{
public:
    bool queryClose() override { return false; }
};

// The numbers of a grid's column, in rows whose `keyColumn` is not empty.
QList<double> numbers(const QTableWidget *grid, int keyColumn, int column)
{
    QList<double> out;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QTableWidgetItem *key = grid->item(r, keyColumn);
        const QTableWidgetItem *value = grid->item(r, column);
        if (key && !key->text().trimmed().isEmpty() && value)
            out << QString(value->text()).remove(QRegularExpression("[$,()]")).toDouble();
    }
    return out;
}

} // namespace

class OfficeTest : public QlmTest
{
protected:
    void SetUp() override
    {
        QlmTest::SetUp();
        ownConfig = Places::configFolder();
        // The demonstration office goes into the data folder of the test's own "user".
        qputenv("XDG_DATA_HOME", path("data").toUtf8());
        registerWindows();
        FirstStart::setRestart([this] { ++restarts; });
    }
    void TearDown() override
    {
        main.reset();
        FirstStart::setRestart({});
        qunsetenv("XDG_DATA_HOME");
        QlmTest::TearDown();
    }

    // A start of the program on a fresh process: the user's own folders, then the office last open.
    void start()
    {
        main.reset();
        Places::setConfigFolder(ownConfig);
        Places::setProgramFolder(QStringLiteral(QLM_TEST_PROGRAM_DIR));
        useSettingsStore(Places::settingsFile());
        main = std::make_unique<frmQLMMainForm>();
        FirstStart::openOffice(*main);
        useSettingsStore(Places::settingsFile());
    }
    QString switchText() const { return main->action("mnuSwitchOffice")->text(); }
    bool inDemo() const { return Places::configFolder() == DemoOffice::layout(DemoOffice::defaultFolder()).configFolder; }

    std::unique_ptr<frmQLMMainForm> main;
    QString ownConfig;
    int restarts = 0;
};

// Choosing one's own office makes no demonstration office; the offer comes back only while
// neither office exists, and the caption names the office.
TEST_F(OfficeTest, TheOfferStandsOnlyWhileNeitherOfficeExists)
{
    m_ui->expectMessage(kOffer, QMessageBox::No, true);
    start();
    EXPECT_EQ(m_ui->last().buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_FALSE(DemoOffice::exists(DemoOffice::defaultFolder()));
    EXPECT_EQ(FirstStart::lastOffice(), FirstStart::Office::Own);
    EXPECT_EQ(main->windowTitle(), "Quillmate - My office");
    EXPECT_EQ(switchText(), "Open the &Demonstration Office");

    // Nothing set up yet: asked again.
    m_ui->expectMessage(kOffer, QMessageBox::No, true);
    start();
    // Once the own office holds something, it opens without a question, named after the company.
    settings().save("Settings", "CompanyName", "Acme Transcription");
    start();
    EXPECT_FALSE(inDemo());
    EXPECT_EQ(main->windowTitle(), "Quillmate - Acme Transcription");
    EXPECT_EQ(m_ui->pending(), 0);
}

// The demonstration office is made once, opened at every start until the user switches, and shows
// every window with real numbers; the switch goes to one's own office and back.
TEST_F(OfficeTest, TheDemonstrationOfficeIsRememberedShowsRealNumbersAndSwitches)
{
    // A making cut off before (the program killed) left half an office: it is no office, and
    // taking the offer makes it over.
    const DemoOffice::Layout cutOff = DemoOffice::layout(DemoOffice::defaultFolder());
    ASSERT_TRUE(QDir().mkpath(cutOff.configFolder) && QDir().mkpath(cutOff.reportsFolder));
    for (const QString &file : {QDir(cutOff.configFolder).filePath("settings.sqlite"), QDir(cutOff.root).filePath(".making")}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(DemoOffice::exists(cutOff.root));
    m_ui->expectMessage(kOffer, QMessageBox::Yes, true);
    start();
    ASSERT_TRUE(inDemo());
    const DemoOffice::Layout demo = DemoOffice::layout(DemoOffice::defaultFolder());
    EXPECT_EQ(main->windowTitle(), "Quillmate - Demonstration office");
    EXPECT_EQ(FirstStart::lastOffice(), FirstStart::Office::Demonstration);

    // The next start lands on it without a question.
    start();
    ASSERT_TRUE(inDemo());
    EXPECT_EQ(main->windowTitle(), "Quillmate - Demonstration office");
    EXPECT_EQ(switchText(), "Open My &Own Office");

    // Production entered over weeks: every tracked typist has a pace for some doctor, every doctor
    // an average, and the ranking has profits.
    auto *summary = qobject_cast<frmQLMProductionSummary *>(main->openWindow("mnuProductionSummary"));
    ASSERT_NE(summary, nullptr);
    for (int column = 4; column < summary->FGLinesPerHour->columnCount(); ++column) {
        const QList<double> paces = numbers(summary->FGLinesPerHour, 3, column);
        EXPECT_GT(*std::max_element(paces.begin(), paces.end()), 100) << column;
    }
    auto *averages = qobject_cast<frmQLMDoctorAvgLines *>(main->openWindow("mnuDoctorAvgLines"));
    ASSERT_NE(averages, nullptr);
    const QList<double> perUnit = numbers(averages->FGLinesPerUnit, 2, 5);
    EXPECT_EQ(perUnit.size(), 6); // the heading and the five doctors
    for (int i = 1; i < perUnit.size(); ++i)
        EXPECT_GT(perUnit[i], 150) << i;
    auto *profits = qobject_cast<frmQLMProfitability *>(main->openWindow("mnuProfitability"));
    ASSERT_NE(profits, nullptr);
    EXPECT_GT(numbers(profits->FGProfitability, 0, 2).value(1), 0);

    // Weeks of billing history: the historic report has every billed day of the weeks before.
    auto *historic = qobject_cast<frmQLMHistoricReport *>(main->openWindow("mnuHistoricReports"));
    ASSERT_NE(historic, nullptr);
    historic->cmdCheckAllPractice->click();
    historic->cmdCheckAllDoctor->click();
    historic->cmdCheckAllTrans->click();
    historic->dtpStartDate->setDate(Places::today().addDays(-60));
    historic->dtpEndDate->setDate(Places::today());
    historic->cmdRun->click();
    std::set<QString> days;
    for (const HistoricReport::Row &row : historic->gridRows())
        if (row.value(6).count('/') == 2)
            days.insert(row.value(6));
    EXPECT_EQ(days.size(), 20u);

    // One doctor keeps a referral database that already holds his patients' referring doctors.
    auto *referrals = qobject_cast<frmQLMUpdateRefferalDatabase *>(main->openWindow("mnuUpdateReferralDatabase"));
    ASSERT_NE(referrals, nullptr);
    EXPECT_EQ(referrals->binding().recordCount(), 6);
    auto *referring = qobject_cast<frmQLMReferringDoctorReport *>(main->openWindow("mnuReferringDoctorReport"));
    ASSERT_NE(referring, nullptr);
    referring->cmdRun_Click();
    std::set<QString> referringDoctors;
    for (const QStringList &line : referring->table().lines)
        referringDoctors.insert(line.value(1));
    EXPECT_EQ(referringDoctors, (std::set<QString>{"Hale", "Ross", "Shah"}));

    // The weeks' report files wait for production in the report folder.
    auto *selection = qobject_cast<frmQLMUpdateProductionSelection *>(main->openWindow("mnuUpdateProduction"));
    ASSERT_NE(selection, nullptr);
    selection->cmbPractice->setCurrentText("Lakeside Family Practice");
    EXPECT_EQ(selection->cmbReportName->count(), 4);

    // The printer's defaults are set, so Print does not stop for them.
    EXPECT_NE(settings().get("Settings", "PagesPerMinute", "0"), "0");
    EXPECT_NE(settings().get("Settings", "PrinterMaxPages", "0"), "0");

    // Notes and letters are on US Letter paper like every template.
    const QDate monday = DemoOffice::weekStart(Places::today());
    const QString day = QStringLiteral("Lakeside Family Practice/%1-%2 ").arg(monday.month()).arg(monday.day());
    for (const QString &name : {day + "morgan.doc", day + "morgan letter.doc"}) {
        Document doc = main->wordApp().open(QDir(demo.practicesFolder).filePath(name));
        PrintOptions pdf;
        pdf.pdfFile = path("paper.pdf");
        doc.printOut(pdf);
        doc.close(false);
        EXPECT_TRUE(PrintedPdf::runTool("pdfinfo", {pdf.pdfFile}).contains("612 x 792 pts (letter)")) << name.toStdString();
    }

    // Billed documents wait in a folder of their own: an invoice saved among the reports is never
    // taken for a billed document.
    EXPECT_EQ(settings().get("Settings", "TempBillingFolder"), demo.billedFolder);
    settings().save("Settings", "SaveTempBillingFiles", "1");
    ASSERT_TRUE(QFile::copy(QDir(demo.practicesFolder).filePath(day + "morgan letter.doc"),
                            QDir(demo.reportsFolder).filePath("12-11-26 - lakeside family practice - invoice.doc")));
    main->runCommand("mnuOrganizeBilledFiles");
    EXPECT_TRUE(QFile::exists(QDir(demo.reportsFolder).filePath("12-11-26 - lakeside family practice - invoice.doc")));

    // A window that stays open keeps the program on this office.
    auto *stubborn = new StubbornForm;
    main->addChild(stubborn);
    main->runCommand("mnuSwitchOffice");
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(FirstStart::lastOffice(), FirstStart::Office::Demonstration);
    delete stubborn;

    // File switches to one's own office: the program starts again on it...
    main->runCommand("mnuSwitchOffice");
    EXPECT_EQ(restarts, 1);
    start();
    EXPECT_FALSE(inDemo());
    EXPECT_EQ(main->windowTitle(), "Quillmate - My office");
    EXPECT_EQ(switchText(), "Open the &Demonstration Office");
    // ...and back to the demonstration office, which is not made again.
    main->runCommand("mnuSwitchOffice");
    EXPECT_EQ(restarts, 2);
    start();
    EXPECT_TRUE(inDemo());
    EXPECT_EQ(m_ui->pending(), 0);
}
