/*
 * The program's main window: a work area of child windows, with menus, a toolbar and a status
 * line. Each menu item made by addItem and each tool button passes its command name to runCommand.
 * runCommand checks the item's permissions, then runs a built-in action, a registered window
 * factory or a registered command handler. Factories and handlers sit in process-wide tables, so
 * they can be registered before or after the window exists, and registering refreshes which items
 * are enabled. After construction, startUp handles the password login and first-run setup. Closing
 * the window closes the billing and production report windows first, then the rest, then stops the
 * word processor.
 */
#include "frmQLMMainForm.h"

#include "ChildForm.h"
#include "Messages.h"
#include "Places.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "Users.h"
#include "Values.h"
#include "WheelGuard.h"
#include "WordApp.h"
#include "MdiArrange.h"
#include "WindowFit.h"
#include "ReportExport.h"
#include "ToolIcons.h"
#include "frmQLMAbout.h"
#include "frmQLMQuickStart.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

namespace {

// The pointer instance() returns. Each constructor sets it, and a destructor clears it only while
// it still points to that window, so the static registration functions can refresh the live
// window.
frmQLMMainForm *g_instance = nullptr;

// A function-local static, so the table exists on first use even when a factory is registered
// before any main window is built. Keys are command names, the same as the menu items' object
// names.
QHash<QString, frmQLMMainForm::WindowFactory> &windowFactories()
{
    static QHash<QString, frmQLMMainForm::WindowFactory> factories;
    return factories;
}

// Handlers take the main window. runCommand looks here only after the window factories, so a
// factory wins when a name is in both tables.
QHash<QString, frmQLMMainForm::CommandHandler> &commandHandlers()
{
    static QHash<QString, frmQLMMainForm::CommandHandler> handlers;
    return handlers;
}

// Stays empty until setLoginHandler. While it is empty, startUp refuses to start when passwords
// are enabled, and "Login as New User" does nothing.
frmQLMMainForm::LoginHandler &loginHandler()
{
    static frmQLMMainForm::LoginHandler handler;
    return handler;
}

// Why File > Export is off.
const QString kNoReportToExport = QStringLiteral("Open a report window to export its grid");
// Shown when the active window can export but currently cannot; the other text is shown when the
// active window cannot export at all.
const QString kNoRowsToExport = QStringLiteral("The report has no rows to export yet");

// The help pages lie in the "help" folder beside the program, one page per window.
QString helpPage(const QString &topic)
{
    // Falls back to the index page when the topic's page is missing, e.g. a topic with no file in
    // the help folder. The index path is returned even if that page itself is absent.
    const QDir help(Places::supportFile(QStringLiteral("help")));
    const QString page = help.filePath(topic);
    return QFileInfo::exists(page) ? page : help.filePath(QStringLiteral("index.html"));
}

} // namespace

frmQLMMainForm::frmQLMMainForm(QWidget *parent)
    : QMainWindow(parent)
{
    // Set first, so instance() already returns this window to code that runs while it is being
    // built.
    g_instance = this;
    setObjectName(QStringLiteral("frmQLMMainForm"));
    setWindowTitle(kProgramTitle);
    setWindowIcon(QIcon(Places::supportFile(QStringLiteral("QLM.png"))));

    WheelGuard::install(this);
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // These "as needed" policies are only the starting state; updateScrollBars turns both bars off
    // while a visible window is maximized.
    setCentralWidget(m_mdi);

    // The menus must come first: buildToolBar reads each button's icon target and shortcut from
    // the menu item of the same command through action(), which returns null for items not yet
    // built.
    buildMenus();
    buildToolBar();

    m_statusText = new QLabel(this);
    m_statusText->setObjectName(QStringLiteral("StatusText"));
    statusBar()->setObjectName(QStringLiteral("sbStatusBar"));
    statusBar()->addWidget(m_statusText, 1);

    // The word processor lives as long as this window; the office itself starts on first use.
    m_wordApp = std::make_unique<WordApp>();

    // Login stays off until a login succeeds (startUp or loggedIn enable it). Create/Append is
    // enabled again only by setDatabaseItemsEnabled with includeCreateAppend set.
    action(QStringLiteral("mnuLogin"))->setEnabled(false);
    toolButton(QStringLiteral("login"))->setEnabled(false);
    action(QStringLiteral("mnuCreateAppendReferralDatabase"))->setEnabled(false);
    // Decided on the permission state at construction; startUp and loggedIn decide again once a
    // user is known.
    updateProfitabilityItem();
    // Without this, the tool tips that setAvailable and updateExportItem put on menu items would
    // not show inside the menus.
    for (QMenu *menu : menuBar()->findChildren<QMenu *>())
        menu->setToolTipsVisible(true);
    // Items whose command is neither built in nor registered are gated off here and carry the "not
    // available yet" tip.
    updateAvailability();
    // Close, Save, Save As and Print follow the active window: on only when it has them.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &frmQLMMainForm::updateFileItems);
    // Also refreshed when the File menu opens, because whether the active report can export can
    // change without any window being activated.
    connect(m_fileMenu, &QMenu::aboutToShow, this, &frmQLMMainForm::updateFileItems);
    updateFileItems();
    setStatusText(Messages::kReady);
}

// Once shutdown has begun, this acts as if no window were active, so the items turn off instead of
// querying windows that are closing. Every command here is built in, so its availability gate
// stays open and these enable calls decide the state.
void frmQLMMainForm::updateFileItems()
{
    ChildForm *form = m_shuttingDown ? nullptr : activeChild();
    const bool savable = form && form->blnSavableForm;
    const bool printable = form && form->blnPrintableForm;
    for (const char *name : {"mnuSave", "mnuSaveAs"})
        action(QString::fromLatin1(name))->setEnabled(savable);
    action(QStringLiteral("mnuPrint"))->setEnabled(printable);
    action(QStringLiteral("mnuClose"))->setEnabled(form != nullptr);
    toolButton(QStringLiteral("saveFile"))->setEnabled(savable);
    toolButton(QStringLiteral("printFile"))->setEnabled(printable);
    toolButton(QStringLiteral("closeFile"))->setEnabled(form != nullptr);
    updateExportItem();
}

// dynamic_cast, because exporting a grid and exporting a chart are optional interfaces a child
// window may also implement. A null window gives two nulls. Example: an active chart window with
// nothing to draw is disabled and gets the "no rows" tip; a plain data-entry window gets the "open
// a report" tip.
void frmQLMMainForm::updateExportItem()
{
    ChildForm *form = m_shuttingDown ? nullptr : activeChild();
    const auto *report = dynamic_cast<const ExportableReport *>(form);
    const auto *chart = dynamic_cast<const ExportableChart *>(form);
    QAction *item = action(QStringLiteral("mnuExport"));
    const bool exportable = (report && report->canExport()) || (chart && chart->canExportChart());
    item->setEnabled(exportable);
    item->setToolTip(exportable ? QString() : report || chart ? kNoRowsToExport : kNoReportToExport);
}

// The instance check keeps this destructor from clearing the pointer of a newer main window.
frmQLMMainForm::~frmQLMMainForm()
{
    // The work area announces its windows going away while this window is already half gone.
    m_mdi->disconnect(this);
    if (g_instance == this)
        g_instance = nullptr;
}

frmQLMMainForm *frmQLMMainForm::instance() { return g_instance; }

// Valid for the window's whole life, because the constructor creates the word processor object and
// nothing shown here resets it.
WordApp &frmQLMMainForm::wordApp() { return *m_wordApp; }

// An empty factory unregisters the command. When no window exists yet, the constructor's
// updateAvailability picks up the registration later.
void frmQLMMainForm::setWindowFactory(const QString &command, WindowFactory factory)
{
    if (factory)
        windowFactories().insert(command, std::move(factory));
    else
        windowFactories().remove(command);
    if (g_instance)
        g_instance->updateAvailability();
}

void frmQLMMainForm::setCommandHandler(const QString &command, CommandHandler handler)
{
    if (handler)
        commandHandlers().insert(command, std::move(handler));
    else
        commandHandlers().remove(command);
    if (g_instance)
        g_instance->updateAvailability();
}

// These are the commands runCommand handles itself, so they are available without any
// registration. Other items, such as Backup Settings or Options, stay gated until code registers
// them.
bool frmQLMMainForm::isBuiltIn(const QString &command)
{
    static const QStringList builtIn = {
        QStringLiteral("mnuClose"),         QStringLiteral("mnuSave"),           QStringLiteral("mnuSaveAs"),
        QStringLiteral("mnuPrint"),         QStringLiteral("mnuLogin"),          QStringLiteral("mnuExit"),
        QStringLiteral("mnuToolbar"),       QStringLiteral("mnuStatusBar"),      QStringLiteral("mnuCascade"),
        QStringLiteral("mnuTileHorizontal"), QStringLiteral("mnuTileVertical"),  QStringLiteral("mnuArrangeIcons"),
        QStringLiteral("mnuContents"),      QStringLiteral("mnuAbout"),          QStringLiteral("mnuExport")};
    return builtIn.contains(command);
}

bool frmQLMMainForm::isAvailable(const QString &command)
{
    return isBuiltIn(command) || windowFactories().contains(command) || commandHandlers().contains(command);
}

// The group is made once per item and is parented to it, so it is deleted with the item. Exclusion
// policy None keeps checkable items such as Toolbar and Status Bar from behaving like radio
// buttons.
void frmQLMMainForm::setAvailable(QAction *item, bool available, const QString &toolTip)
{
    // Each item sits in a group of its own: a disabled group keeps the item disabled whatever
    // else enables it (the database switch, the login), and enabling the group gives the item
    // back the state those rules last set.
    auto *gate = item->actionGroup();
    if (!gate) {
        gate = new QActionGroup(item);
        gate->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
        gate->addAction(item);
    }
    gate->setEnabled(available);
    item->setToolTip(available ? toolTip : kNotAvailableYet);
}

// Menu items get an empty tip when available. Tool buttons get back the tip stored on them in
// buildToolBar, including the shortcut text.
void frmQLMMainForm::updateAvailability()
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        setAvailable(it.value(), isAvailable(it.key()), QString());
    for (auto it = m_toolButtons.cbegin(); it != m_toolButtons.cend(); ++it)
        setAvailable(it.value(), isAvailable(it.value()->property("command").toString()),
                     it.value()->property("tip").toString());
    // Export's tool tip says why it is off; the loop above cleared it.
    if (m_mdi)
        updateExportItem();
}

void frmQLMMainForm::setLoginHandler(LoginHandler handler) { loginHandler() = std::move(handler); }

// Records the item under its object name, both for action() and for runCommand's permission
// lookup. With several permission keys, any one of them is enough (see permitted); an empty list
// means no check.
QAction *frmQLMMainForm::addItem(QMenu *menu, const QString &objectName, const QString &text,
                                 const QStringList &permissions, const QKeySequence &shortcut)
{
    auto *item = menu->addAction(text);
    item->setObjectName(objectName);
    if (!shortcut.isEmpty())
        item->setShortcut(shortcut);
    m_actions.insert(objectName, item);
    m_commands.insert(objectName, {objectName, permissions});
    connect(item, &QAction::triggered, this, [this, objectName] { runCommand(objectName); });
    return item;
}

// Each item's object name is its command name, which runCommand, action() and the registries all
// use. The File menu is kept so its aboutToShow can refresh the file items.
void frmQLMMainForm::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    m_fileMenu = file;
    addItem(file, QStringLiteral("mnuClose"), QStringLiteral("&Close"));
    file->addSeparator();
    addItem(file, QStringLiteral("mnuSave"), QStringLiteral("&Save"), {}, QKeySequence(Qt::CTRL | Qt::Key_S));
    addItem(file, QStringLiteral("mnuSaveAs"), QStringLiteral("Save &As..."));
    addItem(file, QStringLiteral("mnuExport"), QStringLiteral("Export…"));
    file->addSeparator();
    addItem(file, QStringLiteral("mnuPrint"), QStringLiteral("&Print"), {}, QKeySequence(Qt::CTRL | Qt::Key_P));
    file->addSeparator();
    addItem(file, QStringLiteral("mnuLogin"), QStringLiteral("Login as New User"));
    file->addSeparator();
    addItem(file, QStringLiteral("mnuBackupSettings"), QStringLiteral("Backup Settings"));
    addItem(file, QStringLiteral("mnuRestoreSettings"), QStringLiteral("Restore Settings"));
    file->addSeparator();
    // Between the demonstration office and the user's own; the program names the other one here.
    addItem(file, QStringLiteral("mnuSwitchOffice"), QStringLiteral("Open the &Demonstration Office"));
    file->addSeparator();
    addItem(file, QStringLiteral("mnuExit"), QStringLiteral("E&xit"), {}, QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu *view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    QAction *toolbar = addItem(view, QStringLiteral("mnuToolbar"), QStringLiteral("&Toolbar"));
    toolbar->setCheckable(true);
    toolbar->setChecked(true);
    QAction *status = addItem(view, QStringLiteral("mnuStatusBar"), QStringLiteral("&Status &Bar"));
    status->setCheckable(true);
    status->setChecked(true);

    QMenu *reports = menuBar()->addMenu(QStringLiteral("&Reports"));
    reports->setObjectName(QStringLiteral("mnuReports"));
    addItem(reports, QStringLiteral("mnuDoctorAvgLines"), QStringLiteral("&Doctor Average Lines"), {QStringLiteral("DoctorAvgLines")});
    addItem(reports, QStringLiteral("mnuProfitability"), QStringLiteral("Pro&fitability"), {QStringLiteral("ProfitabilityReports")});
    addItem(reports, QStringLiteral("mnuDoctorDirectory"), QStringLiteral("Print Doctor Phone/Fax Directory"), {QStringLiteral("DoctorTransDirectory")});
    addItem(reports, QStringLiteral("mnuTransDirectory"), QStringLiteral("Print Trans Phone/Fax Directory"), {QStringLiteral("DoctorTransDirectory")});
    addItem(reports, QStringLiteral("mnuReferringDoctorReport"), QStringLiteral("Referring Doctor Report"), {QStringLiteral("ReferringDoctorReport")});
    addItem(reports, QStringLiteral("mnuHistoricReports"), QStringLiteral("Historic Reports"), {QStringLiteral("HistoricReports")});
    reports->addSeparator();
    // Billing per week, the waiting work and the typists' speeds in charts. It shows revenue and
    // pay, as the production summary does, so the same permission opens it.
    addItem(reports, QStringLiteral("mnuOfficeGlance"), QStringLiteral("Office at a &Glance"), {QStringLiteral("ProductionSummary")});

    QMenu *tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    addItem(tools, QStringLiteral("mnuTransProjects"), QStringLiteral("Transcription Projects"), {QStringLiteral("Projects")});
    tools->addSeparator();
    // A user holding either the full or the limited distribution permission may open this window.
    addItem(tools, QStringLiteral("mnuDistributeWork"), QStringLiteral("&Distribute Work"),
            {QStringLiteral("DistributeWork"), QStringLiteral("DistributeWorkLimited")}, QKeySequence(Qt::CTRL | Qt::Key_D));
    tools->addSeparator();
    addItem(tools, QStringLiteral("mnuTransInfo"), QStringLiteral("&Transcriptionist Information"), {QStringLiteral("TransInfo")},
            QKeySequence(Qt::CTRL | Qt::Key_T));
    addItem(tools, QStringLiteral("mnuPracticeInfo"), QStringLiteral("&Practice Information"), {QStringLiteral("PracticeInfo")});
    tools->addSeparator();
    addItem(tools, QStringLiteral("mnuUpdateReferralDatabase"), QStringLiteral("&Update Referral Database"),
            {QStringLiteral("UpdateReferralDatabase")}, QKeySequence(Qt::CTRL | Qt::Key_U));
    // Has no permission key; the constructor disables it and only setDatabaseItemsEnabled can turn
    // it back on.
    addItem(tools, QStringLiteral("mnuCreateAppendReferralDatabase"), QStringLiteral("Create/Append Referral Database"));
    tools->addSeparator();
    addItem(tools, QStringLiteral("mnuOptions"), QStringLiteral("&Options"));

    QMenu *billing = menuBar()->addMenu(QStringLiteral("&Billing"));
    billing->setObjectName(QStringLiteral("mnuBilling"));
    addItem(billing, QStringLiteral("mnuOpenBillingReport"), QStringLiteral("Open Billing Report"), {QStringLiteral("BillingReports")});
    addItem(billing, QStringLiteral("mnuProcessBilling"), QStringLiteral("Process Billing"), {QStringLiteral("ProcessBilling")});
    addItem(billing, QStringLiteral("mnuOrganizeBilledFiles"), QStringLiteral("Organize Billled Files"));

    QMenu *production = menuBar()->addMenu(QStringLiteral("&Production"));
    production->setObjectName(QStringLiteral("mnuProduction"));
    addItem(production, QStringLiteral("mnuUpdateProduction"), QStringLiteral("&Update Production"), {QStringLiteral("UpdateProduction")});
    addItem(production, QStringLiteral("mnuProductionSummary"), QStringLiteral("Production Summary"), {QStringLiteral("ProductionSummary")});
    addItem(production, QStringLiteral("mnuInitialTransData"), QStringLiteral("Update Initial Trans Data"));
    addItem(production, QStringLiteral("mnuInitialDoctorData"), QStringLiteral("Update Initial Doctor Data"));

    // The four arrange items are fixed; updateWindowMenu appends one entry per open window below
    // them each time the menu opens.
    m_windowMenu = menuBar()->addMenu(QStringLiteral("&Window"));
    m_windowMenu->setObjectName(QStringLiteral("mnuWindow"));
    addItem(m_windowMenu, QStringLiteral("mnuCascade"), QStringLiteral("&Cascade"));
    addItem(m_windowMenu, QStringLiteral("mnuTileHorizontal"), QStringLiteral("Tile &Horizontal"));
    addItem(m_windowMenu, QStringLiteral("mnuTileVertical"), QStringLiteral("Tile &Vertical"));
    addItem(m_windowMenu, QStringLiteral("mnuArrangeIcons"), QStringLiteral("&Arrange Icons"));
    connect(m_windowMenu, &QMenu::aboutToShow, this, &frmQLMMainForm::updateWindowMenu);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    // F1 opens the help of the active window wherever the focus is inside the main window.
    addItem(help, QStringLiteral("mnuContents"), QStringLiteral("&Contents"), {}, QKeySequence(Qt::Key_F1));
    help->addSeparator();
    addItem(help, QStringLiteral("mnuAbout"), QStringLiteral("&About Quillmate"));
}

// Each button is its own QAction, separate from the menu item but dispatched by the same command
// name. Its "command" and "tip" properties let updateAvailability gate it and restore its tip
// later.
void frmQLMMainForm::buildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Toolbar"));
    m_toolBar->setObjectName(QStringLiteral("tlbToolbar"));
    m_toolBar->setMovable(false);
    const struct
    {
        const char *key;
        const char *tip;
        const char *command;
    } buttons[] = {
        {"closeFile", "Close File", "mnuClose"},
        {"saveFile", "Save File", "mnuSave"},
        {"printFile", "Print File", "mnuPrint"},
        {"login", "Login", "mnuLogin"},
        {"transProject", "Transcription Projects", "mnuTransProjects"},
        {"distributeWork", "Distribute Work", "mnuDistributeWork"},
        {"billing", "Process Billing", "mnuProcessBilling"},
        {"updateDatabase", "Update Referral Database", "mnuUpdateReferralDatabase"},
        {"help", "Get Help", "mnuContents"},
    };
    for (const auto &b : buttons) {
        const QString key = QString::fromLatin1(b.key);
        const QString command = QString::fromLatin1(b.command);
        const QIcon icon = ToolIcons::icon(key);
        // The menu item of the same command shows the same picture.
        action(command)->setIcon(icon);
        // The tip names the command and, where it has one, its shortcut: "Save File (Ctrl+S)".
        QString tip = QString::fromLatin1(b.tip);
        if (const QKeySequence keys = action(command)->shortcut(); !keys.isEmpty())
            tip += QStringLiteral(" (%1)").arg(keys.toString(QKeySequence::NativeText));
        // The button's text stays the plain tip, and the tool tip adds the shortcut.
        auto *button = m_toolBar->addAction(icon, QString::fromLatin1(b.tip));
        button->setObjectName(key);
        button->setToolTip(tip);
        connect(button, &QAction::triggered, this, [this, command] { runCommand(command); });
        button->setProperty("command", command);
        button->setProperty("tip", tip);
        m_toolButtons.insert(key, button);
    }
}

// Returns null for a name that was never added. Callers in this file dereference the result
// directly, so the names they pass must match those built in buildMenus and buildToolBar.
QAction *frmQLMMainForm::action(const QString &objectName) const { return m_actions.value(objectName); }

QAction *frmQLMMainForm::toolButton(const QString &key) const { return m_toolButtons.value(key); }

// Resets first, so a cancelled choice leaves blnUpdateFolder false and strUpdateFolder empty. The
// return value matches blnUpdateFolder.
bool frmQLMMainForm::chooseFolder(const QString &startFolder)
{
    blnUpdateFolder = false;
    strUpdateFolder.clear();
    if (const auto folder = ui().chooseFolder(startFolder)) {
        blnUpdateFolder = true;
        strUpdateFolder = *folder;
    }
    return blnUpdateFolder;
}

// Without a main window, it asks the UI directly. Otherwise it goes through chooseFolder, so the
// main window's folder fields also hold the choice.
std::optional<QString> frmQLMMainForm::selectFolder(const QString &startFolder)
{
    frmQLMMainForm *main = instance();
    if (!main)
        return ui().chooseFolder(startFolder);
    if (!main->chooseFolder(startFolder))
        return std::nullopt;
    return main->strUpdateFolder;
}

void frmQLMMainForm::setStatusText(const QString &text) { m_statusText->setText(text); }

QString frmQLMMainForm::statusText() const { return m_statusText->text(); }

// When the window active at this moment is destroyed, the status goes back to Ready, but only if
// nothing else has replaced the text meanwhile. With no active window, the text stays until
// something replaces it.
void frmQLMMainForm::showResult(const QString &text)
{
    setStatusText(text);
    if (ChildForm *about = activeChild())
        connect(about, &QObject::destroyed, this, [this, text] {
            if (statusText() == text)
                setStatusText(Messages::kReady);
        });
}

// Example: Distribute Work lists two keys, so a user holding only the limited one is let through.
// The refusal message is shown only after every key has failed.
bool frmQLMMainForm::permitted(const QStringList &permissionKeys)
{
    if (!PermissionsActive || permissionKeys.isEmpty())
        return true;
    for (const QString &key : permissionKeys)
        if (Users::hasPermission(settings(), CurrentUser, key))
            return true;
    msgBox(Messages::kNotAuthorized);
    return false;
}

// Commands not in m_commands get an empty permission list, so they pass the check. The order of
// tests is built-ins, then window factories, then command handlers; a name found in none of them
// does nothing.
void frmQLMMainForm::runCommand(const QString &command)
{
    if (!permitted(m_commands.value(command).permissions))
        return;

    if (command == QLatin1String("mnuClose")) {
        if (QMdiSubWindow *sub = m_mdi->currentSubWindow())
            sub->close();
    } else if (command == QLatin1String("mnuSave")) {
        fileSave();
    } else if (command == QLatin1String("mnuSaveAs")) {
        fileSaveAs();
    } else if (command == QLatin1String("mnuPrint")) {
        filePrint();
    } else if (command == QLatin1String("mnuExport")) {
        fileExport();
    } else if (command == QLatin1String("mnuLogin")) {
        loginAsNewUser();
    } else if (command == QLatin1String("mnuExit")) {
        close();
    } else if (command == QLatin1String("mnuToolbar")) {
        // The triggered signal has already toggled the checkable item, so its new state decides
        // visibility.
        m_toolBar->setVisible(action(command)->isChecked());
    } else if (command == QLatin1String("mnuStatusBar")) {
        statusBar()->setVisible(action(command)->isChecked());
    } else if (command == QLatin1String("mnuCascade")) {
        MdiArrange::cascade(*m_mdi);
    } else if (command == QLatin1String("mnuTileHorizontal")) {
        MdiArrange::tileHorizontal(*m_mdi);
    } else if (command == QLatin1String("mnuTileVertical")) {
        MdiArrange::tileVertical(*m_mdi);
    } else if (command == QLatin1String("mnuArrangeIcons")) {
        MdiArrange::arrangeIcons(*m_mdi);
    } else if (command == QLatin1String("mnuContents")) {
        helpContents();
    } else if (command == QLatin1String("mnuAbout")) {
        // The dialog lives on the stack and is shown modally through the UI layer.
        frmQLMAbout about(this);
        ui().exec(about);
    } else if (windowFactories().contains(command)) {
        openWindow(command);
    } else if (commandHandlers().contains(command)) {
        commandHandlers().value(command)(*this);
    }
}

// One window per command: opening it again brings the existing window forward. m_openWindows holds
// guarded pointers, so a window that was closed reads as null and a new one is built.
ChildForm *frmQLMMainForm::openWindow(const QString &command)
{
    if (ChildForm *open = childWindow(command)) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(open->parentWidget()))
            m_mdi->setActiveSubWindow(sub);
        open->setFocus();
        return open;
    }
    const auto factory = windowFactories().value(command);
    if (!factory)
        return nullptr;
    ChildForm *form = factory(*this);
    if (!form)
        return nullptr;
    // A factory may return null, or a window that set blnUnloadForm while loading; in both cases
    // nothing is added and null is returned.
    if (form->blnUnloadForm) {
        // The window found nothing to show while loading.
        delete form;
        return nullptr;
    }
    addChild(form);
    m_openWindows.insert(command, form);
    return form;
}

// Sizes the new window to fit the work area, places it wholly inside, activates it and records its
// opening size.
void frmQLMMainForm::addChild(ChildForm *form)
{
    // The work area the window has to fit: the visible one, or the screen's before the main
    // window is shown.
    QSize area = m_mdi->viewport()->size();
    if (!m_mdi->isVisible())
        if (const QScreen *screen = this->screen())
            area = screen->availableSize();
    const QSize wanted = form->fitToArea(area);
    QMdiSubWindow *sub = m_mdi->addSubWindow(form);
    // The frame is the title bar and borders. Example: the form wants 800x600, the frame adds
    // 10x30, and the area is 1000x600, so the window becomes 810x630 bounded to 1000x600, which is
    // 810x600.
    const QSize frame = sub->sizeHint() - form->sizeHint();
    sub->resize((wanted + frame).boundedTo(area));
    // Closing the window deletes the frame and the form together. The destroyed connection closes
    // the frame when the form is deleted another way, so no empty frame is left behind.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    connect(form, &QObject::destroyed, sub, [sub] { sub->close(); });
    connect(sub, &QMdiSubWindow::windowStateChanged, this, &frmQLMMainForm::updateScrollBars);
    // Queued, so the maximized check runs after the destruction has finished instead of while the
    // closing window is still counted.
    connect(sub, &QObject::destroyed, this, &frmQLMMainForm::updateScrollBars, Qt::QueuedConnection);
    // Wholly inside the work area: where the work area would put it when it fits there, else on
    // a cascade from the top left corner. Window > Cascade gives it this size again.
    sub->move(WindowFit::placeInside(sub->pos(), sub->size(), area, int(m_mdi->subWindowList().size()) - 1));
    sub->setProperty(MdiArrange::kOpenedSize, sub->size());
    form->show();
    m_mdi->setActiveSubWindow(sub);
    updateScrollBars();
}

void frmQLMMainForm::updateScrollBars()
{
    // A maximized window fills the work area, so its scroll bars are off: shown as needed, they
    // and the maximized windows resized to the room they leave can push each other back and forth
    // without end (a billing run, working in the middle of that, then never returns).
    const QList<QMdiSubWindow *> subs = m_mdi->subWindowList();
    // Only visible windows count, so a hidden maximized window does not keep the scroll bars off.
    const bool maximized = std::any_of(subs.begin(), subs.end(), [](const QMdiSubWindow *sub) {
        return sub->isVisible() && sub->isMaximized();
    });
    const Qt::ScrollBarPolicy policy = maximized ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    m_mdi->setHorizontalScrollBarPolicy(policy);
    m_mdi->setVerticalScrollBarPolicy(policy);
}

ChildForm *frmQLMMainForm::childWindow(const QString &command) const
{
    return m_openWindows.value(command).data();
}

// Null when no window is active, or when the active window does not hold a ChildForm.
ChildForm *frmQLMMainForm::activeChild() const
{
    QMdiSubWindow *sub = m_mdi->currentSubWindow();
    return sub ? qobject_cast<ChildForm *>(sub->widget()) : nullptr;
}

QList<ChildForm *> frmQLMMainForm::childWindows() const
{
    QList<ChildForm *> forms;
    // Oldest first, as creation order gives.
    for (QMdiSubWindow *sub : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (auto *form = qobject_cast<ChildForm *>(sub->widget()))
            forms.append(form);
    return forms;
}

void frmQLMMainForm::fileSave()
{
    // Does nothing without an active window that declares itself savable; Save As and Print below
    // follow the same rule.
    if (ChildForm *form = activeChild(); form && form->blnSavableForm)
        form->Save();
}

void frmQLMMainForm::fileSaveAs()
{
    if (ChildForm *form = activeChild(); form && form->blnSavableForm)
        form->SaveAs();
}

void frmQLMMainForm::filePrint()
{
    if (ChildForm *form = activeChild(); form && form->blnPrintableForm)
        form->Print();
}

// Grid windows export as CSV; chart windows export in the formats their filters offer.
void frmQLMMainForm::fileExport()
{
    ChildForm *form = activeChild();
    auto *report = dynamic_cast<ExportableReport *>(form);
    auto *chart = dynamic_cast<ExportableChart *>(form);
    // The grid as CSV; the chart the window shows as a picture or a PDF page.
    const bool grid = report && report->canExport();
    const bool picture = chart && chart->canExportChart();
    if (!grid && !picture) {
        msgBox(report || chart ? kNoRowsToExport : kNoReportToExport);
        return;
    }
    // Static, so the folder of the last export is remembered for the rest of the session. It falls
    // back to Documents, then to the home folder, whenever the remembered folder no longer exists.
    static QString lastFolder;
    if (lastFolder.isEmpty() || !QFileInfo(lastFolder).isDir())
        lastFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(lastFolder).isDir())
        lastFolder = QDir::homePath();
    QStringList filters;
    if (grid)
        filters << QStringLiteral("CSV Files (*.csv)");
    if (picture)
        filters << kChartExportFilters;
    filters << QStringLiteral("All Files (*)");
    Ui::FileRequest request;
    request.title = QStringLiteral("Export");
    request.folder = lastFolder;
    // The suggested name is the window's own export name plus the suffix: the grid's name with
    // "csv" when a grid can be exported, else the chart's name with "png".
    request.defaultSuffix = grid ? QStringLiteral("csv") : QStringLiteral("png");
    request.fileName = QDir(lastFolder).filePath((grid ? report->exportName() : chart->chartExportName())
                                                 + u'.' + request.defaultSuffix);
    request.filter = filters.join(QStringLiteral(";;"));
    const QString fileName = ui().saveFile(request);
    if (fileName.isEmpty())
        return;
    lastFolder = QFileInfo(fileName).absolutePath();
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    const bool chartSuffix = QStringList{QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("pdf")}.contains(suffix);
    // The suffix picks the format when both are possible. Example: a window with both, saved as
    // "x.pdf", exports its chart; saved as "x.txt", it exports the grid as CSV. A window with only
    // a chart exports the chart whatever the suffix.
    const bool asChart = picture && (chartSuffix || !grid);
    QString error;
    const bool saved = asChart ? chart->exportChart(fileName, &error) : ReportExport::save(fileName, report->exportTable(), &error);
    if (!saved) {
        // The message names the kind exported, the file, and the error text the exporter reported.
        msgBox(QStringLiteral("The %1 was not exported to %2.\n\n%3")
                   .arg(asChart ? QStringLiteral("chart") : QStringLiteral("report"), QDir::toNativeSeparators(fileName), error),
               QMessageBox::Ok, QMessageBox::Critical);
        return;
    }
    showResult(QStringLiteral("Exported to %1").arg(QDir::toNativeSeparators(fileName)));
}

void frmQLMMainForm::helpContents()
{
    // The page of the active window, or the contents when none is open.
    const ChildForm *form = activeChild();
    // A topic with no page of its own still lands on the index page through helpPage.
    ui().showHelp(helpPage(form ? form->helpTopic() : QStringLiteral("index.html")));
}

void frmQLMMainForm::loginAsNewUser()
{
    // The handler's result is ignored here; nothing in this method changes the user or the
    // permissions.
    if (loginHandler())
        loginHandler()(*this);
}

void frmQLMMainForm::setOfficeName(const QString &name)
{
    m_officeName = name;
    updateCaption();
}

// Segments that are empty are left out. Example: office "North" with no user gives the program
// title followed by " - North".
void frmQLMMainForm::updateCaption()
{
    QString caption = kProgramTitle;
    if (!m_officeName.isEmpty())
        caption += QStringLiteral(" - ") + m_officeName;
    if (!CurrentUser.isEmpty())
        caption += QStringLiteral(" - ") + CurrentUser;
    setWindowTitle(caption);
}

// Login turns permission checks on from here on, enables the login items and decides
// Profitability's visibility again for the new user.
void frmQLMMainForm::loggedIn(const QString &user)
{
    CurrentUser = user;
    PermissionsActive = true;
    updateCaption();
    action(QStringLiteral("mnuLogin"))->setEnabled(true);
    toolButton(QStringLiteral("login"))->setEnabled(true);
    updateProfitabilityItem();
}

// Hides or shows the Profitability item itself, instead of disabling it. With permissions off,
// everybody sees it.
void frmQLMMainForm::updateProfitabilityItem()
{
    bool shown = !PermissionsActive;
    if (!shown) {
        // Who sees the report besides those granted it is a setting.
        const SettingsStore &store = settings();
        const QString profitUser = store.get(Values::kSettings, QStringLiteral("ProfitabilityUser"), QStringLiteral("zeq-Kit"));
        shown = CurrentUser == profitUser || Users::hasPermission(store, CurrentUser, Users::kProfitabilityReports);
    }
    action(QStringLiteral("mnuProfitability"))->setVisible(shown);
}

// Create/Append changes only when asked, because it follows its own rule from construction.
void frmQLMMainForm::setDatabaseItemsEnabled(bool enabled, bool includeCreateAppend)
{
    for (const char *name : {"mnuReferringDoctorReport", "mnuHistoricReports", "mnuUpdateReferralDatabase"})
        action(QString::fromLatin1(name))->setEnabled(enabled);
    toolButton(QStringLiteral("updateDatabase"))->setEnabled(enabled);
    if (includeCreateAppend)
        action(QStringLiteral("mnuCreateAppendReferralDatabase"))->setEnabled(enabled);
}

// Returns false when passwords are enabled and no login succeeds, including when no login handler
// is set; the word processor is told to quit first. Settings are stored as text and read through
// Values::isTrue.
bool frmQLMMainForm::startUp()
{
    SettingsStore &store = settings();
    if (!Values::isTrue(store.get(Values::kSettings, QStringLiteral("EnablePassword"), QStringLiteral("False")))) {
        PermissionsActive = false;
    } else {
        const bool loginSucceeded = loginHandler() ? loginHandler()(*this) : false;
        if (!loginSucceeded) {
            m_wordApp->quit();
            return false;
        }
        PermissionsActive = true;
        action(QStringLiteral("mnuLogin"))->setEnabled(true);
        toolButton(QStringLiteral("login"))->setEnabled(true);
    }
    updateProfitabilityItem();

    // The question is asked only until InitialSetup is saved as Done, which happens whichever
    // answer is given. The Quick Start window opens only on that first run.
    if (store.get(Values::kSettings, QStringLiteral("InitialSetup"), QStringLiteral("Incomplete")) != QLatin1String("Done")) {
        const auto answer = msgBox(QStringLiteral("Do you want to use the database functions of Quillmate "
                                                  "(billing history and the referral database)?"),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Question);
        if (answer == QMessageBox::Yes) {
            store.save(Values::kSettings, QStringLiteral("Access"), QStringLiteral("True"));
            blnAccess = true;
            store.save(Values::kSettings, QStringLiteral("InitialSetup"), QStringLiteral("Done"));
        } else {
            msgBox(QStringLiteral("The database functions of Quillmate (billing history and the referral "
                                  "database) are turned off.\n\n"
                                  "To use them later, go to Tools, Options and check the box "
                                  "'Use the database functions (billing history and the referral database)'"));
            store.save(Values::kSettings, QStringLiteral("Access"), QStringLiteral("False"));
            store.save(Values::kSettings, QStringLiteral("InitialSetup"), QStringLiteral("Done"));
            blnAccess = false;
            setDatabaseItemsEnabled(false);
        }
        addChild(new frmQLMQuickStart);
    } else if (!Values::isTrue(store.get(Values::kSettings, QStringLiteral("Access"), QStringLiteral("False")))) {
        blnAccess = false;
        setDatabaseItemsEnabled(false);
    } else {
        // Nothing is enabled here, because the database items are only ever disabled on the other
        // paths and start out enabled.
        blnAccess = true;
    }
    showGlanceAtStart();
    return true;
}

// Opens the glance window at start only when the setting is checked and a factory for it is
// registered.
void frmQLMMainForm::showGlanceAtStart()
{
    const QString command = QStringLiteral("mnuOfficeGlance");
    if (!Values::isChecked(settings().get(Values::kSettings, kShowGlanceAtStart)) || !isAvailable(command))
        return;
    // Without the permission the window quietly stays closed: nobody asked for it just now.
    const QStringList keys = m_commands.value(command).permissions;
    // Unlike permitted(), this check shows no message.
    if (PermissionsActive && !std::any_of(keys.begin(), keys.end(), [this](const QString &key) {
            return Users::hasPermission(settings(), CurrentUser, key);
        }))
        return;
    openWindow(command);
}

// Rebuilt each time the menu opens: old window entries, which are tagged "windowEntry", are
// removed and deleted later, then one entry per window is added in creation order.
void frmQLMMainForm::updateWindowMenu()
{
    const QList<QAction *> items = m_windowMenu->actions();
    for (QAction *item : items)
        if (item->property("windowEntry").toBool())
            m_windowMenu->removeAction(item), item->deleteLater();
    const QList<QMdiSubWindow *> subs = m_mdi->subWindowList(QMdiArea::CreationOrder);
    if (subs.isEmpty())
        return;
    QAction *separator = m_windowMenu->addSeparator();
    separator->setProperty("windowEntry", true);
    int number = 1;
    for (QMdiSubWindow *sub : subs) {
        // Example: the second window opened, titled "Billing Report", gets "&2 Billing Report",
        // with 2 as its mnemonic. The active window's entry is checked.
        QAction *entry = m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(number++).arg(sub->windowTitle()));
        entry->setProperty("windowEntry", true);
        entry->setCheckable(true);
        entry->setChecked(sub == m_mdi->currentSubWindow());
        connect(entry, &QAction::triggered, this, [this, sub] { m_mdi->setActiveSubWindow(sub); });
    }
}

// Entries whose window is already gone read as null and are skipped. The first window that refuses
// to close stops the loop and returns false, leaving the windows before it in the list open. Each
// window is activated first, so the user sees which one is asking.
bool frmQLMMainForm::closeReportWindows(QList<QPointer<ChildForm>> &windows)
{
    // Most recently opened first; each window asks about its unsaved changes itself.
    for (int i = windows.size() - 1; i >= 0; --i) {
        ChildForm *form = windows.value(i).data();
        if (!form)
            continue;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget())) {
            m_mdi->setActiveSubWindow(sub);
            if (!sub->close())
                return false;
        } else if (!form->close()) {
            return false;
        }
    }
    return true;
}

bool frmQLMMainForm::closeChildWindows()
{
    // Report windows go first, then every remaining window, newest first; any refusal stops the
    // rest.
    if (!closeReportWindows(colBillingReport) || !closeReportWindows(colProductionReport))
        return false;
    const QList<QMdiSubWindow *> subs = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (int i = subs.size() - 1; i >= 0; --i)
        if (!subs[i]->close())
            return false;
    return true;
}

void frmQLMMainForm::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the main window open when a child window refuses to close. The word
    // processor is stopped only when the close goes ahead.
    if (!closeChildWindows()) {
        event->ignore();
        return;
    }
    m_wordApp->quit();
    event->accept();
}
