/*
 * Builds and runs the program's Options dialog: seven tabs of company, print, file location,
 * billing, password, site correction and shared database settings, read from and written to the
 * settings store. The constructor builds the tabs, empties every field, fills the file locations
 * grid and only then loads the stored values, because the billing tab's folder is read from that
 * grid. The password tab acts on the main window at once: logging in, turning protection off and
 * choosing whose permissions are shown. OK checks the Print fields, writes everything in one
 * batch, then the shared database, and closes only when both succeed.
 */
#include "frmQLMOptions.h"

#include "InputRules.h"
#include "Messages.h"
#include "Places.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "Users.h"
#include "Values.h"
#include "frmQLMLogin.h"
#include "frmQLMMainForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The settings section that holds the program-wide options; per-user permissions and per-practice
// folders live in sections named after the user or practice instead.
const QString kSettings = Values::kSettings;

// One fixed row of the file locations grid: the caption shown and the settings key its folder is
// stored under.
struct Location
{
    const char *label;
    const char *key;
};

// The six fixed rows of the file locations grid, in order.
constexpr Location kLocations[] = {
    {"Project Files", "ProjectFolder"},       {"Invoices", "InvoiceFolder"},
    {"Reports", "ReportFolder"},              {"Backup Files", "BackupFolder"},
    {"Temp Billing Files", "TempBillingFolder"}, {"Form Letter Files", "FormLetterFolder"},
};
// The number of entries in kLocations: okClicked saves rows below this index by kLocations' keys
// and treats every row from it on as a practice row.
constexpr int kFixedRows = 6;

// One permission check box: key is both the settings key stored under each user and the box's
// object name after "chk" (for example "Projects" gives chkProjects).
struct Permission
{
    const char *key;
    const char *caption;
};

// Boxes of the "Daily Activities" frame, in the order they are shown.
constexpr Permission kDailyActivities[] = {
    {"Projects", "Projects"},
    {"DistributeWork", "Distribute Work"},
    {"DistributeWorkLimited", "Distribute Work (Limited)"},
    {"UpdateProduction", "Update Production"},
    {"ProcessBilling", "Process Billing"},
    {"CreateInvoices", "Create Invoices"},
};
// Boxes of the "Reports" frame; "ProfitabilityReports" is the permission behind the main window's
// Profitability item.
constexpr Permission kReports[] = {
    {"ProductionSummary", "Production Summary"},
    {"DoctorAvgLines", "Doctor Avg. Lines"},
    {"ProfitabilityReports", "Profitability"},
    {"HistoricReports", "Historic Reports"},
    {"ReferringDoctorReport", "Referring Doctor Report"},
    {"BillingReports", "Billing Reports"},
    {"DoctorTransDirectory", "Doctor/Trans Directory"},
};
// Boxes of the "Administrative" frame; holding "ChangePasswordInfo" is what lets a logged-in user
// change the password tab.
constexpr Permission kAdministrative[] = {
    {"PracticeInfo", "Practice Information"},
    {"DoctorInfo", "Doctor Information"},
    {"TransInfo", "Transcriptionist Information"},
    {"UpdateReferralDatabase", "Update Referral Database"},
    {"ChangePasswordInfo", "Change Password Info"},
};

// Makes a named line edit; a maxLength of zero or less leaves Qt's default limit in place.
QLineEdit *lineEdit(const QString &name, QWidget *parent, int maxLength = 0)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

QCheckBox *checkBox(const QString &name, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// Applies a rule when the field is left.
void onLeave(QLineEdit *edit, QString (*rule)(const QString &))
{
    // editingFinished fires on Return or when focus leaves, so the rule runs once per visit and
    // not on each key.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, rule] { edit->setText(rule(edit->text())); });
}

// Applies a rule on every change, keeping the cursor where it was.
void onChange(QLineEdit *edit, QString (*rule)(const QString &))
{
    // textEdited fires only for the user's own typing, so values loaded with setText are shown as
    // stored and never rewritten by the rule.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, rule](const QString &text) {
        const QString ruled = rule(text);
        // Leaving unchanged text alone keeps the cursor and undo history as they were; setText
        // would otherwise move the cursor to the end.
        if (ruled == text)
            return;
        const int cursor = edit->cursorPosition();
        edit->setText(ruled);
        edit->setCursorPosition(cursor);
    });
}

// Typing "ABC" into the initials gives "abc", the cursor staying after the last letter typed.
QString lowerCase(const QString &text) { return text.toLower(); }

// Text the number check rejects is replaced by an empty string when the field is left, which
// okClicked then refuses as missing.
QString numberOrNothing(const QString &text) { return InputRules::isNumberOrEmpty(text) ? text : QString(); }

// Lays out an area code field (at most 3 characters, 48 pixels wide) and a stretching number field
// (at most 8 characters), each tidied by its InputRules function when left.
QWidget *phoneRow(QLineEdit *areaCode, QLineEdit *line, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    areaCode->setMaxLength(3);
    areaCode->setFixedWidth(48);
    line->setMaxLength(8);
    layout->addWidget(areaCode);
    layout->addWidget(line, 1);
    onLeave(areaCode, InputRules::areaCode);
    onLeave(line, InputRules::line);
    return row;
}

// The folder text of a grid row, from column 2; empty for a row that has no item there.
QString location(const QTableWidget &grid, int row)
{
    const QTableWidgetItem *item = grid.item(row, 2);
    return item ? item->text() : QString();
}

} // namespace

// The order of steps matters: clearForm resets every control and the user list, fillLocations
// builds the grid that loadSettings reads the temp billing folder from, and loadSettings may check
// "Enable Password", which runs enableChosen.
frmQLMOptions::frmQLMOptions(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQLMOptions"));
    setWindowTitle(QStringLiteral("Options"));

    // Tab index 1 must stay "Print": okClicked switches to it when it refuses a print field.
    tabOptions = new QTabWidget(this);
    tabOptions->setObjectName(QStringLiteral("tabOptions"));
    tabOptions->addTab(buildCompanyTab(), QStringLiteral("Company Info"));
    tabOptions->addTab(buildPrintTab(), QStringLiteral("Print"));
    tabOptions->addTab(buildLocationsTab(), QStringLiteral("Default File Locations"));
    tabOptions->addTab(buildBillingTab(), QStringLiteral("Billing"));
    tabOptions->addTab(buildPasswordTab(), QStringLiteral("Password"));
    tabOptions->addTab(buildSiteTab(), QStringLiteral("Site Corrections"));
    tabOptions->addTab(buildSharedTab(), QStringLiteral("Shared office database"));

    cmdOK = button(QStringLiteral("cmdOK"), QStringLiteral("OK"), this);
    cmdCancel = button(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabOptions);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmQLMOptions::okClicked);
    // Whatever the password tab already did to the login state stays.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Ending the loading here lets disableChosen tell the user's own choice apart from the radio
    // being set by clearForm.
    tabOptions->setCurrentIndex(0);
    clearForm();
    fillLocations();
    loadSettings();
    m_loading = false;
}

// The company page; its values load in loadSettings and are saved in okClicked under keys matching
// their field names.
QWidget *frmQLMOptions::buildCompanyTab()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    txtCompanyName = lineEdit(QStringLiteral("txtCompanyName"), page);
    txtCompanyAddress = new QPlainTextEdit(page);
    txtCompanyAddress->setObjectName(QStringLiteral("txtCompanyAddress"));
    // With this set, Tab moves on to the next field instead of typing a tab character into the
    // address.
    txtCompanyAddress->setTabChangesFocus(true);
    txtMainAreaCode = lineEdit(QStringLiteral("txtMainAreaCode"), page);
    txtMainLine = lineEdit(QStringLiteral("txtMainLine"), page);
    txtFaxAreaCode = lineEdit(QStringLiteral("txtFaxAreaCode"), page);
    txtFaxLine = lineEdit(QStringLiteral("txtFaxLine"), page);
    txtPhoneInAreaCode = lineEdit(QStringLiteral("txtPhoneInAreaCode"), page);
    txtPhoneInLine = lineEdit(QStringLiteral("txtPhoneInLine"), page);
    txtCompanyContact = lineEdit(QStringLiteral("txtCompanyContact"), page);
    txtEmailAddress = lineEdit(QStringLiteral("txtEmailAddress"), page);
    txtWebSiteAddress = lineEdit(QStringLiteral("txtWebSiteAddress"), page);
    txtDefaultInitials = lineEdit(QStringLiteral("txtDefaultInitials"), page, 3);
    txtDefaultName = lineEdit(QStringLiteral("txtDefaultName"), page);
    chkAccess = checkBox(QStringLiteral("chkAccess"), QStringLiteral("Use the database functions (billing history and the referral database)"), page);

    form->addRow(QStringLiteral("Company Name"), txtCompanyName);
    form->addRow(QStringLiteral("Address"), txtCompanyAddress);
    form->addRow(QStringLiteral("Phone Number"), phoneRow(txtMainAreaCode, txtMainLine, page));
    form->addRow(QStringLiteral("Fax Number"), phoneRow(txtFaxAreaCode, txtFaxLine, page));
    form->addRow(QStringLiteral("Phone-in dictation"), phoneRow(txtPhoneInAreaCode, txtPhoneInLine, page));
    form->addRow(QStringLiteral("Contact Person"), txtCompanyContact);
    form->addRow(QStringLiteral("E-mail Address"), txtEmailAddress);
    form->addRow(QStringLiteral("Web Site Address"), txtWebSiteAddress);
    form->addRow(QStringLiteral("Default Initials (for files created by QLM)"), txtDefaultInitials);
    form->addRow(QStringLiteral("Default Name (for files created by QLM)"), txtDefaultName);
    form->addRow(chkAccess);
    chkShowGlanceAtStart = checkBox(QStringLiteral("chkShowGlanceAtStart"),
                                    QStringLiteral("Show Office at a Glance when Quillmate starts"), page);
    form->addRow(chkShowGlanceAtStart);

    // The company's initials stand for it as the typist and are always lower case.
    onChange(txtDefaultInitials, lowerCase);
    // Each change to the default name is put into proper case as it is typed.
    onChange(txtDefaultName, InputRules::properCase);
    return page;
}

// The print page: question page settings and the two printer numbers that okClicked requires.
QWidget *frmQLMOptions::buildPrintTab()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    chkDoctorBreak = checkBox(QStringLiteral("chkDoctorBreak"), QStringLiteral("Print Doctor Break in between Files"), page);
    chkPrintQuestionPagesFirst = checkBox(QStringLiteral("chkPrintQuestionPagesFirst"),
                                          QStringLiteral("Print Pages with 'Questions' First"), page);
    lblQuestionSymbol = new QLabel(QStringLiteral("Symbol used to identify 'Question' pages"), page);
    lblQuestionSymbol->setObjectName(QStringLiteral("lblQuestionSymbol"));
    txtQuestionSymbol = lineEdit(QStringLiteral("txtQuestionSymbol"), page);
    chkPromptQuestions = checkBox(QStringLiteral("chkPromptQuestions"), QStringLiteral("Prompt User if file still has 'Questions'."), page);
    // Capacity up to four digits and pages per minute up to three; both are cleared when left
    // holding anything other than a number.
    txtPrinterMaxPages = lineEdit(QStringLiteral("txtPrinterMaxPages"), page, 4);
    txtPagesPerMinute = lineEdit(QStringLiteral("txtPagesPerMinute"), page, 3);

    form->addRow(chkDoctorBreak);
    form->addRow(chkPrintQuestionPagesFirst);
    form->addRow(lblQuestionSymbol, txtQuestionSymbol);
    form->addRow(chkPromptQuestions);
    form->addRow(QStringLiteral("Maximum printer paper capacity."), txtPrinterMaxPages);
    form->addRow(QStringLiteral("Printer Pages Per Minute"), txtPagesPerMinute);

    // Toggling "Print Pages with 'Questions' First" enables or disables the symbol field and its
    // label.
    connect(chkPrintQuestionPagesFirst, &QCheckBox::toggled, this, &frmQLMOptions::applyDependencies);
    onLeave(txtPrinterMaxPages, numberOrNothing);
    onLeave(txtPagesPerMinute, numberOrNothing);
    return page;
}

// The locations page: a read-only grid of folders changed only through Browse.
QWidget *frmQLMOptions::buildLocationsTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    FG1 = new QTableWidget(0, 3, page);
    FG1->setObjectName(QStringLiteral("FG1"));
    FG1->setHorizontalHeaderLabels({QString(), QStringLiteral("File types:"), QStringLiteral("Location:")});
    // Column 0 is hidden and holds, for each practice row, the practice's settings section name;
    // the fixed rows leave it empty.
    FG1->setColumnHidden(0, true);
    // 2000 and 6310 twips.
    FG1->setColumnWidth(1, 133);
    FG1->setColumnWidth(2, 421);
    FG1->setSelectionBehavior(QAbstractItemView::SelectRows);
    FG1->setSelectionMode(QAbstractItemView::SingleSelection);
    // No cell editing: folders change only through browseLocation or browseTempFolder, which keeps
    // each path a chosen folder.
    FG1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FG1->verticalHeader()->setVisible(false);
    cmdBrowse = button(QStringLiteral("cmdBrowse"), QStringLiteral("Browse"), page);
    layout->addWidget(FG1);
    layout->addWidget(cmdBrowse, 0, Qt::AlignRight);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmQLMOptions::browseLocation);
    return page;
}

// The billing page; its folder field mirrors the grid's temp billing row.
QWidget *frmQLMOptions::buildBillingTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    chkSaveTempBillingFiles = checkBox(QStringLiteral("chkSaveTempBillingFiles"),
                                       QStringLiteral("Save billed files in a temporary folder to be Organized later (Recommended)"), page);
    lblTempBillingFolder = new QLabel(QStringLiteral("Folder Name:"), page);
    lblTempBillingFolder->setObjectName(QStringLiteral("lblTempBillingFolder"));
    txtTempBillingFolder = lineEdit(QStringLiteral("txtTempBillingFolder"), page);
    // Read-only so the folder only changes through Browse, and setTempFolder keeps it and the grid
    // in step.
    txtTempBillingFolder->setReadOnly(true);
    cmdBrowseTemp = button(QStringLiteral("cmdBrowseTemp"), QStringLiteral("Browse"), page);
    auto *row = new QHBoxLayout;
    row->addWidget(lblTempBillingFolder);
    row->addWidget(txtTempBillingFolder, 1);
    row->addWidget(cmdBrowseTemp);
    layout->addWidget(chkSaveTempBillingFiles);
    layout->addLayout(row);
    layout->addStretch();
    connect(chkSaveTempBillingFiles, &QCheckBox::toggled, this, &frmQLMOptions::applyDependencies);
    connect(cmdBrowseTemp, &QPushButton::clicked, this, &frmQLMOptions::browseTempFolder);
    return page;
}

// The password page: the protection choice, the user whose permissions are shown, the three
// permission frames and their buttons; these controls stay disabled until protection is chosen and
// allowed.
QWidget *frmQLMOptions::buildPasswordTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    optEnablePassword = new QRadioButton(QStringLiteral("Enable Password Protection"), page);
    optEnablePassword->setObjectName(QStringLiteral("optEnablePassword"));
    optDisablePassword = new QRadioButton(QStringLiteral("Disable Password Protection"), page);
    optDisablePassword->setObjectName(QStringLiteral("optDisablePassword"));
    cmbSelectTrans = new QComboBox(page);
    cmbSelectTrans->setObjectName(QStringLiteral("cmbSelectTrans"));

    // Generic over the three permission arrays; each box is registered in chkPermission by key,
    // and showPermissions, savePermissions and setAllPermissions look up a box for each key of
    // Users::kPermissionKeys, so every such key needs one here.
    auto frame = [this, page](const QString &name, const QString &title, const auto &permissions) {
        auto *box = new QGroupBox(title, page);
        box->setObjectName(name);
        auto *boxLayout = new QVBoxLayout(box);
        for (const Permission &p : permissions) {
            const QString key = QString::fromLatin1(p.key);
            QCheckBox *check = checkBox(QStringLiteral("chk") + key, QString::fromLatin1(p.caption), box);
            chkPermission.insert(key, check);
            boxLayout->addWidget(check);
        }
        return box;
    };
    fraDailyActivities = frame(QStringLiteral("fraDailyActivities"), QStringLiteral("Daily Activities"), kDailyActivities);
    fraReports = frame(QStringLiteral("fraReports"), QStringLiteral("Reports"), kReports);
    fraAdministrative = frame(QStringLiteral("fraAdministrative"), QStringLiteral("Administrative"), kAdministrative);

    cmdCheckAll = button(QStringLiteral("cmdCheckAll"), QStringLiteral("Check All"), page);
    cmdClearAll = button(QStringLiteral("cmdClearAll"), QStringLiteral("Clear All"), page);
    cmdResetPassword = button(QStringLiteral("cmdResetPassword"), QStringLiteral("Reset Password"), page);
    cmdResetPassword->setToolTip(QStringLiteral("Click here to reset this Transcriptionist's password"));

    auto *options = new QHBoxLayout;
    options->addWidget(optEnablePassword);
    options->addWidget(optDisablePassword);
    auto *userRow = new QHBoxLayout;
    userRow->addWidget(new QLabel(QStringLiteral("Select Transcriptionist"), page));
    userRow->addWidget(cmbSelectTrans, 1);
    auto *frames = new QHBoxLayout;
    frames->addWidget(fraDailyActivities);
    frames->addWidget(fraReports);
    frames->addWidget(fraAdministrative);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdCheckAll);
    buttons->addWidget(cmdClearAll);
    buttons->addWidget(cmdResetPassword);
    layout->addLayout(options);
    layout->addLayout(userRow);
    layout->addLayout(frames);
    layout->addLayout(buttons);

    // The two distribution permissions exclude each other.
    QCheckBox *full = chkPermission.value(QStringLiteral("DistributeWork"));
    QCheckBox *limited = chkPermission.value(QStringLiteral("DistributeWorkLimited"));
    // Ticking either distribution box clears the other, so a user never holds both the full and
    // the limited one.
    connect(full, &QCheckBox::toggled, limited, [limited](bool on) { if (on) limited->setChecked(false); });
    connect(limited, &QCheckBox::toggled, full, [full](bool on) { if (on) full->setChecked(false); });

    // Only the radio being switched on acts; the toggled-off signal of the other radio is ignored,
    // so one choice runs one handler.
    connect(optEnablePassword, &QRadioButton::toggled, this, [this](bool on) { if (on) enableChosen(); });
    connect(optDisablePassword, &QRadioButton::toggled, this, [this](bool on) { if (on) disableChosen(); });
    // Switching user first saves the ticks of the user shown before, then shows the new user's
    // stored permissions.
    connect(cmbSelectTrans, &QComboBox::currentIndexChanged, this, &frmQLMOptions::userSelected);
    connect(cmdCheckAll, &QPushButton::clicked, this, [this] { setAllPermissions(true); });
    connect(cmdClearAll, &QPushButton::clicked, this, [this] { setAllPermissions(false); });
    connect(cmdResetPassword, &QPushButton::clicked, this, &frmQLMOptions::resetPassword);
    return page;
}

// Returns the dialog to its empty state: every line edit and check box is cleared, including the
// permission boxes.
void frmQLMOptions::clearForm()
{
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        edit->clear();
    txtCompanyAddress->clear();
    for (QCheckBox *box : findChildren<QCheckBox *>())
        box->setChecked(false);
    // With both check boxes now unticked, the question symbol and temp folder controls are
    // disabled.
    applyDependencies();

    const SettingsStore &store = settings();
    m_shownUser.clear();
    {
        // Signals are blocked so refilling the list does not run userSelected, which would save
        // the blank permission boxes over a user's stored ones.
        const QSignalBlocker block(cmbSelectTrans);
        cmbSelectTrans->clear();
        // The blank first entry means no user is shown; savePermissions saves nothing while it is
        // selected.
        cmbSelectTrans->addItem(QString());
        cmbSelectTrans->addItems(Users::activeUsers(store));
    }
    // Before any transcriptionist is set up there is nobody to give a password to yet, and the
    // setup is not that far: nothing to warn about (choosing password protection still says so).
    const bool nobodySetUp = Values::readNameList(store.get(kSettings, Values::kTransList, QStringLiteral("None"))).isEmpty();
    // The warning shows only when a message is given and at least one transcriptionist is listed.
    if (const QString none = Users::noUsersMessage(store); !none.isEmpty() && !nobodySetUp)
        msgBox(none);
    // Protection starts off and its controls disabled; loadSettings switches it on when stored so.
    optDisablePassword->setChecked(true);
    setPasswordControlsEnabled(false);
}

// Fills the grid: the six fixed rows from kLocations, each defaulting to the program folder, then
// one row per active practice.
void frmQLMOptions::fillLocations()
{
    const SettingsStore &store = settings();
    const QString programFolder = Places::programFolder();
    auto addRow = [this](const QString &hidden, const QString &label, const QString &folder) {
        const int row = FG1->rowCount();
        FG1->insertRow(row);
        FG1->setItem(row, 0, new QTableWidgetItem(hidden));
        FG1->setItem(row, 1, new QTableWidgetItem(label));
        FG1->setItem(row, 2, new QTableWidgetItem(folder));
    };
    FG1->setRowCount(0);
    for (const Location &l : kLocations)
        addRow(QString(), QString::fromLatin1(l.label), store.get(kSettings, QString::fromLatin1(l.key), programFolder));
    for (const QString &practice : Values::readNameList(store.get(kSettings, Values::kPracticeList, QStringLiteral("None"))))
        if (Values::toInt(store.get(practice, QStringLiteral("Active"), 1)) == 1)
            addRow(practice, practice + QStringLiteral(" Billing"), store.get(practice, QStringLiteral("PracticeFolder"), programFolder));
}

// Reads the stored options into the controls, using the defaults given here for values never
// saved.
void frmQLMOptions::loadSettings()
{
    const SettingsStore &store = settings();
    auto get = [&store](const char *key, const QString &defaultValue = QString()) {
        return store.get(kSettings, QString::fromLatin1(key), defaultValue);
    };
    auto check = [&get](QCheckBox *box, const char *key) { box->setChecked(Values::isChecked(get(key))); };

    txtCompanyName->setText(get("CompanyName"));
    txtCompanyAddress->setPlainText(get("CompanyAddress"));
    txtMainAreaCode->setText(get("MainAreaCode"));
    txtMainLine->setText(get("MainLine"));
    txtFaxAreaCode->setText(get("FaxAreaCode"));
    txtFaxLine->setText(get("FaxLine"));
    txtPhoneInAreaCode->setText(get("PhoneInAreaCode"));
    txtPhoneInLine->setText(get("PhoneInLine"));
    txtCompanyContact->setText(get("CompanyContact"));
    txtEmailAddress->setText(get("EmailAddress"));
    txtWebSiteAddress->setText(get("WebSiteAddress"));
    txtDefaultInitials->setText(get("DefaultInitials", QStringLiteral("qlm")));
    txtDefaultName->setText(get("DefaultName", QStringLiteral("Quillmate")));
    // Checked for any stored value except exactly "False"; a missing value reads as "False" and
    // leaves it unchecked.
    chkAccess->setChecked(get("Access", QStringLiteral("False")) != QLatin1String("False"));
    chkShowGlanceAtStart->setChecked(Values::isChecked(store.get(kSettings, frmQLMMainForm::kShowGlanceAtStart)));

    check(chkDoctorBreak, "DoctorBreak");
    check(chkPrintQuestionPagesFirst, "PrintQuestionPagesFirst");
    txtQuestionSymbol->setText(get("QuestionSymbol", QStringLiteral("*")));
    check(chkPromptQuestions, "PromptQuestions");
    txtPrinterMaxPages->setText(get("PrinterMaxPages"));
    txtPagesPerMinute->setText(get("PagesPerMinute"));

    check(chkSaveTempBillingFiles, "SaveTempBillingFiles");
    // The billing tab's folder is taken from the grid row filled by fillLocations, not from a
    // setting of its own.
    txtTempBillingFolder->setText(location(*FG1, kTempBillingRow));
    // Run again after the stored check boxes are set, because setChecked on a box already in that
    // state emits no toggled signal.
    applyDependencies();

    // Checking the radio runs enableChosen, which may show the login window while the dialog is
    // still being built.
    if (Values::isTrue(get("EnablePassword", QStringLiteral("False"))))
        optEnablePassword->setChecked(true);
    loadSiteCorrections();
    loadSharedDatabase();
}

// Enables the controls that depend on the two check boxes; called from their toggled signals and
// after loading or clearing.
void frmQLMOptions::applyDependencies()
{
    const bool questions = chkPrintQuestionPagesFirst->isChecked();
    txtQuestionSymbol->setEnabled(questions);
    lblQuestionSymbol->setEnabled(questions);
    const bool temp = chkSaveTempBillingFiles->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(lblTempBillingFolder), static_cast<QWidget *>(txtTempBillingFolder),
                       static_cast<QWidget *>(cmdBrowseTemp)})
        w->setEnabled(temp);
}

// The temp billing folder is saved from the grid row in okClicked, so both the billing field and
// the grid must get the new folder.
void frmQLMOptions::setTempFolder(const QString &folder)
{
    txtTempBillingFolder->setText(folder);
    FG1->item(kTempBillingRow, 2)->setText(folder);
}

void frmQLMOptions::browseLocation()
{
    // With no row selected, Browse changes the first row, "Project Files".
    const int row = FG1->currentRow() < 0 ? 0 : FG1->currentRow();
    // Through the main window's folder chooser; a cancelled choice returns nothing and leaves the
    // row as it was.
    const auto folder = frmQLMMainForm::selectFolder(location(*FG1, row));
    if (!folder)
        return;
    if (row == kTempBillingRow)
        setTempFolder(*folder);
    else
        FG1->item(row, 2)->setText(*folder);
}

// Same as Browse on the temp billing row, reached from the billing tab.
void frmQLMOptions::browseTempFolder()
{
    if (const auto folder = frmQLMMainForm::selectFolder(txtTempBillingFolder->text()))
        setTempFolder(*folder);
}

// ---- the password tab ----

bool frmQLMOptions::currentUserMayChange() const
{
    // False when there is no main window or when its current user lacks the "ChangePasswordInfo"
    // permission.
    const frmQLMMainForm *main = frmQLMMainForm::instance();
    return main && Users::hasPermission(settings(), main->CurrentUser, Users::kChangePasswordInfo);
}

// Enables or disables everything on the password tab except the two protection radios.
void frmQLMOptions::setPasswordControlsEnabled(bool enabled)
{
    for (QWidget *w : {static_cast<QWidget *>(cmbSelectTrans), static_cast<QWidget *>(fraDailyActivities),
                       static_cast<QWidget *>(fraReports), static_cast<QWidget *>(fraAdministrative),
                       static_cast<QWidget *>(cmdCheckAll), static_cast<QWidget *>(cmdClearAll),
                       static_cast<QWidget *>(cmdResetPassword)})
        w->setEnabled(enabled);
}

// Runs when "Enable Password Protection" is chosen: protection needs a logged-in user who holds
// "ChangePasswordInfo"; otherwise the choice goes back to disabled.
void frmQLMOptions::enableChosen()
{
    // Set while this dialog puts the radios back itself, so that change does not run the handler
    // again.
    if (m_revertingChoice)
        return;
    frmQLMMainForm *main = frmQLMMainForm::instance();
    const bool loggedIn = main && main->PermissionsActive && !main->CurrentUser.isEmpty();
    if (!loggedIn) {
        // Protection needs somebody logged in; the login window sets PermissionsActive and the
        // main window's login items on success.
        const bool ok = frmQLMLogin::showLogin(this, [this](const QString &user) { firstPasswordSet(user); });
        if (!ok) {
            // The flag is restored when the scope ends; while it is set, the toggle to "Disable"
            // only resets the controls in disableChosen.
            const QScopedValueRollback revert(m_revertingChoice, true);
            optDisablePassword->setChecked(true);
            return;
        }
    }
    if (currentUserMayChange()) {
        setPasswordControlsEnabled(true);
    } else {
        const QScopedValueRollback revert(m_revertingChoice, true);
        optDisablePassword->setChecked(true);
    }
}

// Runs when "Disable Password Protection" is chosen; the change to the main window happens at
// once, not on OK.
void frmQLMOptions::disableChosen()
{
    // A choice made by the dialog itself, while loading or reverting, only resets the controls and
    // shows the blank user.
    if (m_revertingChoice || m_loading) {
        setPasswordControlsEnabled(false);
        cmbSelectTrans->setCurrentIndex(0);
        return;
    }
    frmQLMMainForm *main = frmQLMMainForm::instance();
    // With protection not active there is nothing to turn off in the main window.
    if (!main || !main->PermissionsActive) {
        setPasswordControlsEnabled(false);
        return;
    }
    // The radio stays on "Disable" here and the controls remain as they were.
    if (!currentUserMayChange()) {
        msgBox(QStringLiteral("You are not authorized to make this change."));
        return;
    }
    setPasswordControlsEnabled(false);
    cmbSelectTrans->setCurrentIndex(0);
    // Turns protection off for the whole program: nobody is logged in, both login controls are
    // disabled, Profitability is recomputed and the caption drops the user.
    main->PermissionsActive = false;
    main->action(QStringLiteral("mnuLogin"))->setEnabled(false);
    main->toolButton(QStringLiteral("login"))->setEnabled(false);
    main->CurrentUser.clear();
    main->updateProfitabilityItem();
    main->setWindowTitle(kProgramTitle);
}

// Runs on each change of the user list, including the one setCurrentText makes in
// firstPasswordSet.
void frmQLMOptions::userSelected()
{
    // The user shown before keeps what was ticked for him.
    Messages::settingsSaved(savePermissions(), QStringLiteral("cmbSelectTrans"));
    showPermissions(cmbSelectTrans->currentText());
}

// Shows the stored permissions of a user; a blank user unticks every box.
void frmQLMOptions::showPermissions(const QString &user)
{
    m_shownUser = user;
    const SettingsStore &store = settings();
    for (const QString &key : Users::kPermissionKeys) {
        QCheckBox *box = chkPermission.value(key);
        // Blocked so the distribution boxes' exclusion handlers do not untick a stored permission
        // while the boxes are loaded.
        const QSignalBlocker block(box);
        box->setChecked(!user.isEmpty() && Values::isChecked(store.get(user, key, 0)));
    }
}

// Writes the ticks shown to the user in m_shownUser in one batch; nothing to do, and success, when
// no user is shown.
bool frmQLMOptions::savePermissions()
{
    if (m_shownUser.isEmpty())
        return true;
    SettingsStore &store = settings();
    SettingsStore::Batch batch(store);
    for (const QString &key : Users::kPermissionKeys) {
        const bool ticked = chkPermission.value(key)->isChecked();
        // Owners always keep the right to manage permissions.
        const bool granted = key == Users::kChangePasswordInfo && Users::isOwner(store, m_shownUser) ? true : ticked;
        store.save(m_shownUser, key, Values::checkValue(granted));
    }
    // All keys are written together by the batch; the result is the commit's.
    return batch.commit();
}

// Clear All unticks every box; Check All ticks all but the limited distribution box, which would
// otherwise clear the full one through their exclusion.
void frmQLMOptions::setAllPermissions(bool ticked)
{
    for (const QString &key : Users::kPermissionKeys)
        chkPermission.value(key)->setChecked(ticked && key != QLatin1String("DistributeWorkLimited"));
}

// Saves an empty password for the selected user at once; the blank entry resets nothing.
void frmQLMOptions::resetPassword()
{
    const QString user = cmbSelectTrans->currentText();
    if (!user.isEmpty())
        Messages::settingsSaved(settings().save(user, Users::kPassword, QString()), QStringLiteral("cmdResetPassword"));
}

// Selecting the user runs userSelected, which shows his stored permissions; the ticked
// "ChangePasswordInfo" is then saved with OK or the next change of user.
void frmQLMOptions::firstPasswordSet(const QString &user)
{
    setPasswordControlsEnabled(true);
    cmbSelectTrans->setCurrentText(user);
    chkPermission.value(Users::kChangePasswordInfo)->setChecked(true);
}

// ---- OK ----

void frmQLMOptions::okClicked()
{
    // The three checks are all about fields of the "Print" tab.
    const auto refuse = [this](const QString &text, QLineEdit *field) {
        // Shows the refusal, then opens the Print tab and puts focus on the field at fault.
        msgBox(text);
        tabOptions->setCurrentIndex(1);
        field->setFocus();
    };
    // Empty, blank or "0" counts as missing; for example "0 " is refused while "10" passes.
    const auto isZeroOrEmpty = [](const QLineEdit *edit) {
        return edit->text().trimmed().isEmpty() || edit->text().trimmed() == QLatin1String("0");
    };
    // The symbol is required only when question pages are printed first.
    if (chkPrintQuestionPagesFirst->isChecked() && txtQuestionSymbol->text().isEmpty())
        return refuse(QStringLiteral("You must enter a Symbol to identify 'Questions.'"), txtQuestionSymbol);
    if (isZeroOrEmpty(txtPrinterMaxPages))
        return refuse(QStringLiteral("You must enter the Maximum page capacity for your printer."), txtPrinterMaxPages);
    if (isZeroOrEmpty(txtPagesPerMinute))
        return refuse(QStringLiteral("You must enter the approximate Pages Per Minute of your printer."), txtPagesPerMinute);

    // Every setting below is collected in one batch and written only by the commit further down.
    SettingsStore &store = settings();
    SettingsStore::Batch batch(store);
    auto save = [&store](const char *key, const QString &value) { store.save(kSettings, QString::fromLatin1(key), value); };

    save("PrintQuestionPagesFirst", Values::checkValue(chkPrintQuestionPagesFirst->isChecked()));
    save("PromptQuestions", Values::checkValue(chkPromptQuestions->isChecked()));
    save("SaveTempBillingFiles", Values::checkValue(chkSaveTempBillingFiles->isChecked()));

    // The main window's database state and items change here, ahead of the commit.
    const bool access = chkAccess->isChecked();
    save("Access", Values::yesNo(access));
    if (frmQLMMainForm *main = frmQLMMainForm::instance()) {
        main->blnAccess = access;
        main->setDatabaseItemsEnabled(access);
    }

    save("DoctorBreak", Values::checkValue(chkDoctorBreak->isChecked()));
    save("QuestionSymbol", txtQuestionSymbol->text());
    save("PrinterMaxPages", txtPrinterMaxPages->text());
    save("PagesPerMinute", txtPagesPerMinute->text());
    // The six fixed rows are saved by kLocations' keys, in grid order; the temp billing row
    // carries the folder setTempFolder chose.
    for (int row = 0; row < kFixedRows; ++row)
        save(kLocations[row].key, location(*FG1, row));
    save("CompanyName", txtCompanyName->text());
    save("CompanyAddress", txtCompanyAddress->toPlainText());
    save("MainAreaCode", txtMainAreaCode->text());
    save("MainLine", txtMainLine->text());
    save("FaxAreaCode", txtFaxAreaCode->text());
    save("FaxLine", txtFaxLine->text());
    save("PhoneInAreaCode", txtPhoneInAreaCode->text());
    save("PhoneInLine", txtPhoneInLine->text());
    save("CompanyContact", txtCompanyContact->text());
    save("EmailAddress", txtEmailAddress->text());
    save("WebSiteAddress", txtWebSiteAddress->text());
    save("DefaultInitials", txtDefaultInitials->text());
    save("DefaultName", txtDefaultName->text());
    store.save(kSettings, frmQLMMainForm::kShowGlanceAtStart, Values::checkValue(chkShowGlanceAtStart->isChecked()));

    // Practice rows are saved under the practice's own section, named by the hidden column 0.
    for (int row = kFixedRows; row < FG1->rowCount(); ++row)
        store.save(FG1->item(row, 0)->text(), QStringLiteral("PracticeFolder"), location(*FG1, row));

    // A logged-in user without "ChangePasswordInfo" sees protection as off but may not turn it off.
    frmQLMMainForm *main = frmQLMMainForm::instance();
    // The protection choice and the shown user's permissions are saved when protection is inactive
    // or the current user holds "ChangePasswordInfo".
    if (!(main && main->PermissionsActive) || currentUserMayChange()) {
        save("EnablePassword", Values::yesNo(optEnablePassword->isChecked()));
        savePermissions();
    }
    saveSiteCorrections();
    // A refused save keeps the window open with what the user entered.
    if (!Messages::settingsSaved(batch.commit(), QStringLiteral("cmdOK")))
        return;
    // The shared database is saved after the settings batch has been committed; when it fails the
    // dialog stays open with the settings already written.
    if (!saveSharedDatabase())
        return;
    // The logged-in user may have granted himself the profitability report.
    if (main)
        main->updateProfitabilityItem();
    // Closes the dialog as accepted only after both saves succeeded.
    accept();
}
