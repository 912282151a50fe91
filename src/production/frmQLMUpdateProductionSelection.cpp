/*
 * Builds the "Open Production Report" child window. It lists the .rpt files of the report folder
 * whose names contain the chosen active practice, and it opens the chosen file in a new production
 * report window. The constructor fills the practice list, and through cmbPractice_Click the report
 * list. Browse can add a file from anywhere; that item keeps the file's absolute path as its item
 * data, which is how cmdOk_Click tells it apart from folder files listed by name. cmdOk_Click
 * reads the file, hands its rows to a new report, points the shared update window at row 1, and
 * then closes this window or the MDI sub-window holding it.
 */
#include "frmQLMUpdateProductionSelection.h"

#include "Places.h"
#include "PracticeRecord.h"
#include "ProductionUpdate.h"
#include "ReportFile.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "Values.h"
#include "frmQLMMainForm.h"
#include "frmQLMProductionReport.h"
#include "frmQLMUpdateProduction.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The folder used by both the report list and the Browse dialog: the ReportFolder setting, with
// the program folder as its default.
QString reportFolder()
{
    return settings().get(Values::kSettings, QStringLiteral("ReportFolder"), Places::programFolder());
}

} // namespace

frmQLMUpdateProductionSelection::frmQLMUpdateProductionSelection(QWidget *parent)
    : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmQLMUpdateProductionSelection"));
    setWindowTitle(QStringLiteral("Open Production Report"));
    cmbPractice = new QComboBox(this);
    cmbPractice->setObjectName(QStringLiteral("cmbPractice"));
    cmbReportName = new QComboBox(this);
    cmbReportName->setObjectName(QStringLiteral("cmbReportName"));
    cmbReportName->setMinimumWidth(320);
    lblReportFolder = new QLabel(this);
    lblReportFolder->setObjectName(QStringLiteral("lblReportFolder"));
    lblReportFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblReportFolder->setText(QStringLiteral("Reports in ") + QDir::toNativeSeparators(reportFolder()));
    cmdBrowse = new QPushButton(QStringLiteral("&Browse..."), this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setAutoDefault(false);
    cmdBrowse->setToolTip(QStringLiteral("Open a report file from another folder"));
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Select Practice"), cmbPractice);
    auto *report = new QHBoxLayout;
    report->addWidget(cmbReportName, 1);
    report->addWidget(cmdBrowse);
    form->addRow(QStringLiteral("Select Report"), report);
    form->addRow(QString(), lblReportFolder);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Every change of practice rebuilds the report list, so any item added by Browse is dropped
    // when the practice changes.
    connect(cmbPractice, &QComboBox::currentIndexChanged, this, &frmQLMUpdateProductionSelection::cmbPractice_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmQLMUpdateProductionSelection::cmdBrowse_Click);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmQLMUpdateProductionSelection::closeSelf);

    SettingsStore &store = settings();
    const QStringList all = PracticeRecord::names(store);
    // With no practices at all, the constructor returns early with blnUnloadForm set and leaves
    // the report list empty.
    if (all.isEmpty()) {
        cmbPractice->addItem(QString());
        msgBox(QStringLiteral("There are no Practices setup.\nPlease go to the Practice Information screen, then try again."));
        blnUnloadForm = true;
        return;
    }
    // The second argument asks for active practices only, so only active practices are offered; an
    // empty result is reported as having no active practices.
    QStringList active = PracticeRecord::names(store, true);
    if (active.isEmpty()) {
        msgBox(QStringLiteral("There are not any Active Practices setup.\nPlease go to the Practice Information screen, then try again."));
        blnUnloadForm = true;
        return;
    }
    // Sorted case-insensitively; the first practice is selected and its reports are listed by the
    // explicit call.
    active.sort(Qt::CaseInsensitive);
    cmbPractice->addItems(active);
    cmbPractice->setCurrentIndex(0);
    cmbPractice_Click();
}

void frmQLMUpdateProductionSelection::cmbPractice_Click()
{
    // Cleared first, so an empty practice leaves an empty list.
    cmbReportName->clear();
    const QString practice = cmbPractice->currentText();
    if (practice.isEmpty())
        return;
    // The practice's name is matched literally, whatever characters it holds.
    QStringList names;
    // Only regular files ending in .rpt are listed, and each is added by name with no item data.
    // The match is a case-insensitive substring test: practice "Smith" lists both "june smith.rpt"
    // and "SMITHFIELD.rpt".
    const QFileInfoList files = QDir(reportFolder()).entryInfoList({QStringLiteral("*.rpt")}, QDir::Files);
    for (const QFileInfo &file : files)
        if (file.fileName().contains(practice, Qt::CaseInsensitive))
            names.append(file.fileName());
    names.sort(Qt::CaseInsensitive);
    cmbReportName->addItems(names);
}

void frmQLMUpdateProductionSelection::cmdBrowse_Click()
{
    Ui::FileRequest request;
    request.title = QStringLiteral("Open Production Report...");
    request.folder = reportFolder();
    request.filter = ReportFile::kFilter;
    // Only the first chosen path is used; it is empty when the dialog is cancelled.
    const QString path = ui().openFiles(request).value(0);
    if (path.isEmpty())
        return;
    ReportFile::Reader reader;
    // On a read failure the reader's error text is shown, and the selection is left as it was.
    if (!reader.read(path)) {
        msgBox(QStringLiteral("We have a problem in cmdBrowse!\n\nError Number : 75\nError        : ") + reader.errorString());
        return;
    }
    // The production entered goes to the practice the file was billed for.
    const QString practice = reader.contents().practice.trimmed();
    // A file whose headers name no practice keeps the current practice.
    if (!practice.isEmpty()) {
        // MatchFixedString compares whole names case-insensitively. Setting the index rebuilds the
        // report list, which is why the file is looked up only after this.
        const int index = cmbPractice->findText(practice, Qt::MatchFixedString);
        if (index < 0) {
            msgBox(QStringLiteral("The report ") + QDir::toNativeSeparators(path) + QStringLiteral(" is of ") + practice +
                   QStringLiteral(", which is not an active practice.\nPlease go to the Practice Information screen, then "
                                  "try again."));
            return;
        }
        cmbPractice->setCurrentIndex(index);
    }
    // A file of the report folder is its item of the list; one from elsewhere is listed by its path.
    const QFileInfo file(path);
    // The file counts as a folder file only if the same name in the report folder resolves to it.
    // Even then it is found only when its name contains the practice; otherwise findText gives -1
    // and the file is added by its path.
    int item = QFileInfo(QDir(reportFolder()).filePath(file.fileName())) == file ? cmbReportName->findText(file.fileName()) : -1;
    if (item < 0) {
        // The item shows native separators; its data holds the absolute path that cmdOk_Click
        // opens.
        cmbReportName->addItem(QDir::toNativeSeparators(file.absoluteFilePath()), file.absoluteFilePath());
        item = cmbReportName->count() - 1;
    }
    cmbReportName->setCurrentIndex(item);
}

void frmQLMUpdateProductionSelection::keyPressEvent(QKeyEvent *event)
{
    // Enter runs OK from any focused child; the returned window is ignored here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        cmdOk_Click();
        return;
    }
    ChildForm::keyPressEvent(event);
}

void frmQLMUpdateProductionSelection::closeSelf()
{
    // The form may sit inside an MDI sub-window; closing that closes its frame as well.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

frmQLMProductionReport *frmQLMUpdateProductionSelection::cmdOk_Click()
{
    const QString chosen = cmbReportName->currentText();
    if (chosen.isEmpty()) {
        msgBox(QStringLiteral("You must Select a Report before you can proceed."));
        cmbReportName->setFocus();
        return nullptr;
    }
    // Without the main window nothing can be opened.
    frmQLMMainForm *main = frmQLMMainForm::instance();
    if (!main)
        return nullptr;
    // A file browsed for carries its whole path; the folder's files are listed by name.
    const QString browsed = cmbReportName->currentData().toString();
    // Example: the item "A.rpt" with no data opens reportFolder/A.rpt, while a browsed item opens
    // its stored path.
    const QString path = browsed.isEmpty() ? QDir(reportFolder()).filePath(chosen) : browsed;
    const QString name = QFileInfo(path).fileName();
    // Open reports are matched by window title, which is the file name alone, so a same-named file
    // from another folder is refused too.
    for (const QPointer<ChildForm> &open : main->colProductionReport) {
        if (open && open->windowTitle() == name) {
            msgBox(QStringLiteral("This file is already in use by QLM.\n\nPlease close the file and try again."));
            return nullptr;
        }
    }

    ReportFile::Reader reader;
    if (!reader.read(path)) {
        msgBox(QStringLiteral("We have a problem in cmdOK!\n\nError Number : 75\nError        : ") + reader.errorString());
        return nullptr;
    }
    const ReportFile::Contents &contents = reader.contents();
    // A file without rows opens no window.
    if (contents.rows.isEmpty()) {
        msgBox(QStringLiteral("No billing files were in ") + path +
               QStringLiteral("for the file you selected.\nPlease verify the file to be opened and try again."));
        return nullptr;
    }

    // Hidden before the report is created; closeSelf removes it afterwards, whether or not a
    // report was made.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->hide();
    else
        hide();
    // If no report window could be made, this window is closed and nothing is returned.
    frmQLMProductionReport *report = Production::LoadNewProductionReport(*main);
    if (!report) {
        closeSelf();
        return nullptr;
    }
    // The grid is reset before the fields and rows are set. boolDirty is cleared so the freshly
    // loaded report does not count as changed. The title set here is what the in-use check above
    // compares.
    report->ResetProductionReportFlexGrid();
    report->boolDirty = false;
    report->strFileName = path;
    report->setWindowTitle(name);
    report->setDescription(contents.description);
    report->strStartDate = contents.startDate;
    report->strEndDate = contents.endDate;
    report->strPractice = cmbPractice->currentText();
    // The file's rows are put into production order before they are shown.
    report->setProductionRows(Production::productionOrder(contents.rows));

    // The update window is pointed at this report before row 1 is selected.
    // PopulateProductionComboBoxs may clear blnUpdateProduction, and in that case the window is
    // not shown.
    frmQLMUpdateProduction *update = frmQLMUpdateProduction::instance();
    update->report = report;
    report->selectRecord(1, 1);
    update->setRecord(1, 1);
    update->PopulateProductionComboBoxs(1, 1, report->strPractice);
    if (report->blnUpdateProduction)
        update->showForRecord();
    main->setStatusText(QStringLiteral("Please select file(s) from the list to update production."));
    closeSelf();
    return report;
}
