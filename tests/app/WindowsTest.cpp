/*
 * Opens every window of the program inside a main window whose MDI work area is resized to each
 * test size. Each window is filled with sample rows and then checked: it must lie wholly inside
 * the area, with its buttons, tabs and grid columns uncut. SetUp builds a private program folder,
 * settings, a report file, a referral and a history row before the main form is shown, so the
 * windows have data to lay out. check handles MDI children and expectDialog handles modal ones
 * through the scripted UI; both share expectSeen for geometry, keepPicture for optional pictures,
 * and a help-page check. A dialog's handler must be registered before the command that opens that
 * dialog runs.
 */
#include "QlmTest.h"

#include "BilledFiles.h"
#include "ChildForm.h"
#include "GridColumns.h"
#include "Places.h"
#include "QlmDatabase.h"
#include "ReferralTable.h"
#include "ReportFile.h"
#include "ReportRows.h"
#include "SampleOffice.h"
#include "Values.h"
#include "WindowFit.h"
#include "frmQLMBillingForm.h"
#include "frmQLMBillingInfo.h"
#include "frmQLMBillingReport.h"
#include "frmQLMDistributeWork.h"
#include "DateField.h"
#include "frmQLMHistoricReport.h"
#include "frmQLMInvoiceForm.h"
#include "frmQLMLogin.h"
#include "frmQLMMainForm.h"
#include "frmQLMPracticeInfo.h"
#include "frmQLMProductionReport.h"
#include "frmQLMQuickStart.h"
#include "frmQLMTransInformation.h"
#include "frmQLMReferringDoctorReport.h"
#include "frmQLMUpdateProduction.h"
#include "frmQLMUpdateProductionSelection.h"
#include "windows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <functional>

namespace {

const QString kReportName = "12-13-2026 - Lakeside Family Practice Report.rpt";
const QString kLakeside = "Lakeside Family Practice";

// Builds one report row from an M/d/yyyy date; the last field repeats the date as yyyyMMdd, a form
// whose text order is also date order. A date that does not parse gives an invalid QDate, whose
// toString is empty.
ReportRow fileRow(const QString &date, const QString &doctor, const QString &trans, const QString &file, int lines)
{
    const QDate d = QDate::fromString(date, "M/d/yyyy");
    return makeReportRow({date, doctor, trans, file, "Note", QString::number(lines), QString::number(lines),
                          d.toString("yyyyMMdd")});
}

// The same three rows go into the report file written in SetUp and into the billing report filled
// in the test.
const ReportRows kRows = {
    fileRow("12/7/2026", "JRM", "mk-Maria", "12-7 morgan-whitfield.doc", 29912),
    fileRow("12/7/2026", "KL", "jd-Jane", "12-7 abernathy.doc", 41),
    fileRow("12/8/2026", "JRM", "rt-Rob", "12-8 okonkwo.doc", 57),
};

// Walks from w up through its parents; the walk ends at a top-level widget, whose parent is null,
// and a null w gives false at once.
bool inScrolledBody(const QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (w->objectName() == QLatin1String("scrollBody"))
            return true;
    return false;
}

// What a user sees of a window in the work area `area` (in the coordinates of `origin`): it
// lies wholly inside, every button it shows is wholly shown without scrolling, and every grid
// column is as wide as its heading and its contents.
void expectSeen(QWidget *window, QWidget *frame, const QRect &area, QWidget *origin)
{
    // Inside the main window's work area, or on the screen (origin null).
    const auto at = [origin](const QWidget *w) { return origin ? w->mapTo(origin, QPoint(0, 0)) : w->mapToGlobal(QPoint(0, 0)); };
    // The frame is measured, not the window: for an MDI child it is the sub-window with its title
    // bar that must fit, while for a dialog both are the same widget.
    const QRect placed(at(frame), frame->size());
    EXPECT_TRUE(area.contains(placed)) << "placed at " << placed.x() << "," << placed.y() << " " << placed.width()
                                       << "x" << placed.height() << " in " << area.width() << "x" << area.height();
    // A button counts as uncut only when the bounding rectangle of its visible region equals its
    // whole rect, which fails if any ancestor clips part of it.
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        // The buttons of a body that scrolls are reached by scrolling; the rest stay in view.
        if (!button->isVisible() || inScrolledBody(button))
            continue;
        SCOPED_TRACE(button->objectName().toStdString() + " \"" + button->text().toStdString() + "\"");
        EXPECT_EQ(button->visibleRegion().boundingRect(), button->rect()) << "cut or scrolled away";
        EXPECT_TRUE(area.contains(QRect(at(button), button->size())));
    }
    // Every tab of a tab row in view, none behind its scroll arrows.
    for (QTabBar *tabs : window->findChildren<QTabBar *>()) {
        if (tabs->isVisible()) {
            // A tab bar narrower than its size hint shows scroll arrows; the last tab's text names
            // the bar that failed.
            EXPECT_GE(tabs->width(), tabs->sizeHint().width()) << "tabs cut: " << tabs->tabText(tabs->count() - 1).toStdString();
        }
    }
    for (QTableView *grid : window->findChildren<QTableView *>()) {
        if (!grid->isVisible())
            continue;
        const QHeaderView *header = grid->horizontalHeader();
        for (int c = 0; c < header->count(); ++c) {
            // Hidden and zero-width sections are left out on purpose by the window, so they are
            // not measured.
            if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
                continue;
            SCOPED_TRACE(grid->objectName().toStdString() + " column " + std::to_string(c) + " \""
                         + grid->model()->headerData(c, Qt::Horizontal).toString().toStdString() + "\"");
            // The heading is checked only when the header is shown; a hidden header needs no room
            // for its text.
            if (header->isVisible()) {
                EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << "cut heading";
            }
            // sizeHintForColumn is protected in QTableView but public in QAbstractItemView, so the
            // cast to the base class is what reaches it.
            const int cells = static_cast<QAbstractItemView *>(grid)->sizeHintForColumn(c);
            // The cell rule is capped: a column must be as wide as its widest cell or
            // GridColumns::kWidestCell, whichever is smaller, so very long text may still be cut.
            EXPECT_TRUE(header->sectionSize(c) >= std::min(cells, GridColumns::kWidestCell))
                << "cut cell: " << header->sectionSize(c) << " < " << cells;
        }
    }
}

} // namespace

// Every window of the program in a work area of 1024 x 600, of 1024 x 500 (what a 1024 x 600
// screen leaves) and of 1280 x 800, filled the way the sample office fills it. With
// QLM_WINDOW_SHOTS set to a folder, a picture of each is kept there.
class WindowsTest : public QlmTest, public ::testing::WithParamInterface<QSize>
{
protected:
    void SetUp() override
    {
        QlmTest::SetUp();
        // A program folder of the test's own: the database gets rows.
        const QDir build(QStringLiteral(QLM_TEST_PROGRAM_DIR));
        // Only files named "QLM *" and the help folder are copied; the help checks later expect
        // every page under program/help of this copy.
        QDir(m_dir.path()).mkpath("program/help");
        for (const QString &name : build.entryList({"QLM *"}, QDir::Files))
            QFile::copy(build.filePath(name), path("program/" + name));
        for (const QString &name : QDir(build.filePath("help")).entryList(QDir::Files))
            QFile::copy(build.filePath("help/" + name), path("program/help/" + name));
        // Pointing the program folder at the copy makes the help paths the windows report equal to
        // path("program/help/...").
        Places::setProgramFolder(path("program"));

        SettingsStore &s = settings();
        SampleOffice::writeSettings(s, path("practices"));
        s.save("Settings", "InitialSetup", "Done");
        s.save("Settings", "Access", "True");
        s.save("Settings", "ReportFolder", m_dir.path());
        s.save(kLakeside, "JRMMaintainRefferalDatabase", "1");
        ReportFile::Writer writer;
        // The report is written under kReportName into the report folder set just above, so the
        // update-production selection can pick it by that name.
        ASSERT_TRUE(writer.write(path(kReportName), kLakeside + "  -  12/7/2026-12/13/2026", kRows))
            << writer.errorString().toStdString();
        ReferralTable::Row referral;
        referral.lastName = "Morgan-Whitfield";
        referral.firstName = "Annabelle";
        referral.drAddress = "Dr. Theodore Okonkwo-Lindqvist\n4471 Riverside Parkway, Suite 300\nSpringfield";
        referral.dateEntered = "12/7/2026";
        // One row is passed in, so a count of 1 is expected back.
        ASSERT_EQ(ReferralTable::storeDocument({referral}, "JRM", false), 1);
        addHistory();

        registerWindows();
        main = std::make_unique<frmQLMMainForm>();
        main->resize(1400, 1000);
        main->show();
        // The frame, menus and toolbar make up the gap between the main window and its viewport,
        // so adding the wanted size minus the current viewport to the window size yields the
        // target. For instance, a 1380x900 viewport in a 1400x1000 window with 1024x600 wanted
        // gives a resize to 1044x700; the ASSERT catches a gap that changed.
        const QSize area = main->mdiArea()->viewport()->size();
        main->resize(main->size() + GetParam() - area);
        ASSERT_EQ(main->mdiArea()->viewport()->size(), GetParam());
    }
    void TearDown() override
    {
        // The main form and its child windows are destroyed while the base fixture's folder and
        // settings still exist.
        main.reset();
        QlmTest::TearDown();
    }

    // Adds one earlier transcription row for the practice; the values bind in column order, the
    // last being the date index as yyyyMMdd.
    void addHistory()
    {
        QlmConnection db;
        ASSERT_TRUE(db.open());
        QSqlQuery q(db.database());
        q.prepare("INSERT INTO tblQLMTrans (fldPractice, fldBillingDate, fldTrans, fldDoctor, fldTransLines, fldDateIndex) "
                  "VALUES (?, ?, ?, ?, ?, ?)");
        for (const QVariant &v : QVariantList{kLakeside, "11/30/2026", "mk-Maria", "JRM", "29912", "20261130"})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec());
    }

    // The viewport's own rect starts at 0,0, which matches the viewport being passed as origin to
    // expectSeen.
    QRect area() const { return main->mdiArea()->viewport()->rect(); }

    // A window inside the main window, checked where it opened, then asked for its help page.
    void check(ChildForm *form, const QString &page)
    {
        ASSERT_NE(form, nullptr);
        SCOPED_TRACE(form->objectName().toStdString());
        QTest::qWait(0); // the grids fit their columns once their rows are in
        // An MDI child's parent is its QMdiSubWindow; a failed cast means the form did not open
        // inside the work area.
        auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
        ASSERT_NE(sub, nullptr);
        // Activated first so the picture shows this form in front and the help command below
        // answers for it.
        main->mdiArea()->setActiveSubWindow(sub);
        expectSeen(form, sub, area(), main->mdiArea()->viewport());
        keepPicture(form->objectName());
        // The help expectation is queued before the command that opens help, so the scripted UI
        // has an answer ready.
        m_ui->expectHelp();
        main->runCommand("mnuContents");
        EXPECT_EQ(m_ui->last().text, path("program/help/" + page));
        EXPECT_TRUE(QFileInfo::exists(m_ui->last().text));
    }

    // A modal window, checked while it is open; its help key opens its page.
    void expectDialog(const QString &name, const QString &page, std::function<void(QDialog &)> act = {})
    {
        // The handler runs while the dialog is open; whatever act does, it ends by returning
        // Rejected.
        m_ui->expectDialog(name, [=, this](QDialog &d) {
            SCOPED_TRACE(name.toStdString());
            QTest::qWait(0);
            const QRect work = WindowFit::workArea();
            // Below the menu bar and the toolbar, with room for its title bar above it.
            EXPECT_GE(d.geometry().top(), work.top() + 20);
            expectSeen(&d, &d, work, nullptr);
            keepPicture(name, &d);
            m_ui->expectHelp();
            // F1 is triggered by emitting the shortcut's signal rather than sending a key; a
            // dialog with no F1 shortcut never asks for help, and the two checks after the loop
            // fail.
            for (QShortcut *key : d.findChildren<QShortcut *>())
                if (key->key() == QKeySequence(Qt::Key_F1))
                    emit key->activated();
            EXPECT_EQ(m_ui->last().kind, ScriptedUi::Kind::Help);
            EXPECT_EQ(m_ui->last().text, path("program/help/" + page));
            // act runs after this dialog's own checks, so any dialog it opens is checked in turn
            // while this one stays open.
            if (act)
                act(d);
            return int(QDialog::Rejected);
        });
    }

    void keepPicture(const QString &name, QWidget *dialog = nullptr)
    {
        // Pictures are kept only when the variable names a folder; the file name joins the window
        // name and the area size, such as frmQLMAbout-1024x600.png.
        const QString folder = qEnvironmentVariable("QLM_WINDOW_SHOTS");
        if (folder.isEmpty())
            return;
        const QString file = QDir(folder).filePath(
            QStringLiteral("%1-%2x%3.png").arg(name).arg(GetParam().width()).arg(GetParam().height()));
        if (dialog) {
            // The dialog over the main window, where it lies on the screen.
            QPixmap shot = main->grab();
            QPainter p(&shot);
            // Both geometries are screen positions of top-level windows, so their difference
            // places the dialog's picture over the main window's.
            p.drawPixmap(dialog->geometry().topLeft() - main->geometry().topLeft(), dialog->grab());
            p.end();
            shot.save(file);
        } else {
            main->grab().save(file);
        }
    }

    ChildForm *open(const QString &command)
    {
        // The window the command opened is taken to be the active child; null means the command
        // opened none.
        main->runCommand(command);
        return main->activeChild();
    }

    void closeAll()
    {
        // qWait(0) lets the pending closes finish before the next window opens.
        main->mdiArea()->closeAllSubWindows();
        QTest::qWait(0);
    }

    std::unique_ptr<frmQLMMainForm> main;
};

TEST_P(WindowsTest, EveryWindowOpensInsideWithItsButtonsAndWholeColumns)
{
    // The windows of the menus, each filled as the sample office fills it.
    const struct
    {
        // Every entry pairs a menu command with the help page its window must report.
        const char *command;
        const char *page;
        // fill sets the window up as a user would before it is checked; an empty fill leaves it as
        // opened.
        std::function<void(ChildForm *)> fill;
        QStringList inView = {}; // buttons that never scroll away
    } menuWindows[] = {
        {"mnuPracticeInfo", "frmQLMPracticeInfo.html",
         [](ChildForm *f) { static_cast<frmQLMPracticeInfo *>(f)->cboSelectPractice->setCurrentText(kLakeside); }},
        {"mnuTransInfo", "frmQLMTransInformation.html",
         [](ChildForm *f) {
             auto *w = static_cast<frmQLMTransInformation *>(f);
             w->cboSelectTrans->setCurrentText("mk-Maria");
             w->tabTrans->setCurrentIndex(1);
         }},
        {"mnuTransProjects", "frmQLMProjectForm.html", {}},
        {"mnuDistributeWork", "frmQLMDistributeWork.html", {}},
        {"mnuProcessBilling", "frmQLMBillingForm.html",
         [](ChildForm *f) {
             auto *w = static_cast<frmQLMBillingForm *>(f);
             w->cmbPractice->setCurrentText(kLakeside);
             // The billing dates are set before a project is added, so the project takes this
             // range.
             w->mnvBillingDates->setDateRange(QDate(2026, 11, 30), QDate(2026, 12, 4));
             w->cmdAddBillingProject_Click();
         }},
        {"mnuUpdateProduction", "frmQLMUpdateProductionSelection.html", {}},
        {"mnuProductionSummary", "frmQLMProductionSummary.html", {}},
        {"mnuDoctorAvgLines", "frmQLMDoctorAvgLines.html", {}},
        {"mnuProfitability", "frmQLMProfitability.html", {}},
        {"mnuOfficeGlance", "frmQLMOfficeGlance.html", {}},
        {"mnuUpdateReferralDatabase", "frmQLMUpdateRefferalDatabase.html", {}},
        {"mnuReferringDoctorReport", "frmQLMReferringDoctorReport.html",
         [](ChildForm *f) {
             auto *w = static_cast<frmQLMReferringDoctorReport *>(f);
             for (int i = 0; i < w->lstFields->count(); ++i)
                 w->lstFields->item(i)->setCheckState(Qt::Checked);
             // Every field is checked before the report runs, so the grid is shown filled.
             w->cmdRun->click();
         }},
        {"mnuHistoricReports", "frmQLMHistoricReport.html",
         [](ChildForm *f) {
             auto *w = static_cast<frmQLMHistoricReport *>(f);
             for (QListWidget *list : {w->lstPractice, w->lstDoctor, w->lstTrans})
                 for (int i = 0; i < list->count(); ++i)
                     list->item(i)->setCheckState(Qt::Checked);
             w->dtpStartDate->setDate(QDate(2026, 11, 1));
             w->dtpEndDate->setDate(QDate(2026, 12, 31));
             w->cmdRun->click();
         },
         {"cmdRun", "cmdPrint", "cmdClose"}},
    };
    for (const auto &w : menuWindows) {
        SCOPED_TRACE(w.command);
        // These messages are queued before the window opens, because it asks them while opening;
        // each is answered No.
        if (QLatin1String(w.command) == QLatin1String("mnuProfitability"))
            // No doctor of the sample office has figures yet: each is asked about once.
            for (const char *doctor : {"JRM", "KL", "DPW", "SAN", "EOR"})
                m_ui->expectMessage(QString(doctor) + " does not have any data to calculate Lines.\n\n"
                                                      "Would you like to use the average Lines?",
                                    QMessageBox::No);
        ChildForm *form = open(w.command);
        ASSERT_NE(form, nullptr);
        if (w.fill)
            w.fill(form);
        check(form, w.page);
        // Each button listed must lie outside the scrolling body, so it stays reachable at every
        // size.
        for (const QString &name : w.inView) {
            auto *button = form->findChild<QPushButton *>(name);
            ASSERT_NE(button, nullptr) << name.toStdString();
            EXPECT_FALSE(inScrolledBody(button)) << name.toStdString();
        }
        closeAll();
    }

    // The windows opened from other windows.
    main->addChild(new frmQLMQuickStart);
    // The quick start window has no menu command here, so it is added to the main form directly.
    check(main->activeChild(), "frmQLMQuickStart.html");
    closeAll();

    auto *practice = static_cast<frmQLMPracticeInfo *>(open("mnuPracticeInfo"));
    practice->cboSelectPractice->setCurrentText(kLakeside);
    // The billing and doctor windows open from the practice window's buttons and are reached
    // through its accessors.
    practice->cmdBillingInfo->click();
    check(practice->billingWindow(), "frmQLMBillingInfo.html");
    practice->cmdDoctorInfo->click();
    check(practice->doctorWindow(), "frmQLMDoctorInfo.html");
    closeAll();

    auto *selection = static_cast<frmQLMUpdateProductionSelection *>(open("mnuUpdateProduction"));
    selection->cmbPractice->setCurrentText(kLakeside);
    selection->cmbReportName->setCurrentText(kReportName);
    // cmdOk_Click returns the production window it opened for the chosen report; cells of row 1
    // are then set after it is open, so edited values are in the grid when its columns are
    // measured.
    frmQLMProductionReport *production = selection->cmdOk_Click();
    ASSERT_NE(production, nullptr);
    // A record updated as the update window fills it.
    for (const auto &[column, text] : {std::pair{ReportColumn::Time, "12.25"}, std::pair{ReportColumn::LinesPerHour, "2443"},
                                       std::pair{ReportColumn::Length, "-3-1/2"}, std::pair{ReportColumn::Units, "Minutes"}})
        production->setCell(1, column, text);
    check(production, "frmQLMProductionReport.html");
    closeAll();

    // The billing report is filled, sorted and given subtotals before it is checked.
    frmQLMBillingReport *billing = BillingReports::LoadNewBillingReport(*main);
    ASSERT_NE(billing, nullptr);
    billing->setDescription(kLakeside + "  -  12/7/2026-12/13/2026");
    billing->setRows(kRows);
    billing->DoSort();
    billing->ProcessSubTotals();
    check(billing, "frmQLMBillingReport.html");

    // The modal windows: over the work area, never over the menu bar.
    expectDialog("frmQLMInvoiceForm", "frmQLMInvoiceForm.html", [this](QDialog &d) {
        expectDialog("frmQLMBillingInfoOptions", "frmQLMBillingInfo.html");
        static_cast<frmQLMInvoiceForm &>(d).cmdBillingOptions->click();
    });
    // Clicking Create Invoices opens the invoice dialog, which the handler above checks and
    // rejects.
    billing->cmdCreateInvoices->click();
    billing->boolDirty = false;
    closeAll();

    // Each handler is queued before the command that shows its dialog.
    expectDialog("frmQLMOptions", "frmQLMOptions.html");
    main->runCommand("mnuOptions");
    expectDialog("frmQLMAbout", "frmQLMAbout.html");
    main->runCommand("mnuAbout");
    expectDialog("frmQLMLogin", "frmQLMLogin.html");
    frmQLMLogin::showLogin(main.get());
    // Every scripted answer has been used.
    EXPECT_EQ(m_ui->pending(), 0);
}

// Each instance is named after its area size, such as 1024x500.
INSTANTIATE_TEST_SUITE_P(WorkAreas, WindowsTest, ::testing::Values(QSize(1024, 600), QSize(1024, 500), QSize(1280, 800)),
                         [](const auto &info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });
