#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <optional>
#include <memory>

class ChildForm;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class WordApp;

// The frame of the program: menus, toolbar, status bar and the child windows inside it. It holds
// the program-wide state the other windows share.
//
// The windows and commands of the other subsystems are plugged in by the program (src/app) with
// setWindowFactory/setCommandHandler under the command names below. A menu item or toolbar
// button whose command has neither (and is not one of the window's own) is disabled with the
// tool tip "Not available yet" until one is registered.
class frmQLMMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmQLMMainForm(QWidget *parent = nullptr);
    ~frmQLMMainForm() override;

    // The one main window of the program (null before it is made).
    static frmQLMMainForm *instance();

    // Runs the start-up sequence after the window is shown. False: the program is to end
    // (the login was cancelled).
    bool startUp();

    // The "Settings" key that opens "Office at a Glance" at start ("1"), set in the options.
    static inline const QString kShowGlanceAtStart = QStringLiteral("ShowGlanceAtStart");

    // ---- program-wide state ----
    bool PermissionsActive = false;
    QString CurrentUser;
    bool blnAccess = false;
    bool blnUpdateFolder = false;
    QString strUpdateFolder;
    QString strAssignTempInfo;
    bool blnUpdateTempInfo = false;
    QList<QPointer<ChildForm>> colBillingReport;
    int lBillingReportCount = 0;
    int lProductionReportCount = 0;
    QList<QPointer<ChildForm>> colProductionReport;
    QString strReportSaveName;
    // Answers to questions asked once per session (Messages::askOnce), by question.
    QHash<QString, QMessageBox::StandardButton> sessionAnswers;

    // The word processor, created with the window and quit at shutdown.
    WordApp &wordApp();

    // ---- the plug-in points ----
    using WindowFactory = std::function<ChildForm *(frmQLMMainForm &)>;
    using CommandHandler = std::function<void(frmQLMMainForm &)>;
    // Login window: answers whether the login succeeded (LoginSucceeded).
    using LoginHandler = std::function<bool(frmQLMMainForm &)>;
    static void setWindowFactory(const QString &command, WindowFactory factory);
    static void setCommandHandler(const QString &command, CommandHandler handler);
    static void setLoginHandler(LoginHandler handler);
    // Whether a command does something: one of the window's own, or one with a window or handler.
    static bool isAvailable(const QString &command);

    // Runs a command by its name (the menu item's object name, "mnuPracticeInfo"), as its
    // menu item would: the permission gate, then the window or the handler.
    void runCommand(const QString &command);

    // Opens (or brings forward) the window of a command, without a permission gate. Returns
    // the window, or null when it had nothing to show and was closed again.
    ChildForm *openWindow(const QString &command);
    // Puts an already made window inside the main window and shows it.
    void addChild(ChildForm *form);
    // The open child window of a command, if any.
    ChildForm *childWindow(const QString &command) const;
    ChildForm *activeChild() const;
    QList<ChildForm *> childWindows() const;

    // Shows the folder chooser ("Select Directory") and leaves its result in blnUpdateFolder
    // and strUpdateFolder; answers blnUpdateFolder.
    bool chooseFolder(const QString &startFolder);
    // The folder chooser for any window: through the main window's chooseFolder when there is
    // one, so its result lands there too; nothing when cancelled.
    static std::optional<QString> selectFolder(const QString &startFolder);

    // The permission gate: true when the command may run; otherwise shows the refusal.
    bool permitted(const QStringList &permissionKeys);

    void setStatusText(const QString &text);
    QString statusText() const;
    // The outcome of a command ("Saved ...", "Exported to ..."): shown until the status changes,
    // and taken back to "Ready" when the window it is about (the active one) closes.
    void showResult(const QString &text);

    // The office the program works on, named in the caption after the program title (and before
    // the user once someone has logged in); empty names none.
    void setOfficeName(const QString &name);
    QString officeName() const { return m_officeName; }
    // Closes every child window, report windows first (each asks about its unsaved changes);
    // false when one stayed open.
    bool closeChildWindows();

    // After a successful login: the caption names the user, the login item is enabled, and
    // "Profitability" shows for the user allowed to see it.
    void loggedIn(const QString &user);
    // "Profitability" shows for everybody without password protection; with it, for the user
    // named in the settings and for users holding its permission.
    void updateProfitabilityItem();
    // Enables or disables the database items (Referring Doctor Report, Historic Reports,
    // Update Referral Database, Create/Append Referral Database).
    void setDatabaseItemsEnabled(bool enabled, bool includeCreateAppend = true);

    QAction *action(const QString &objectName) const;
    QAction *toolButton(const QString &key) const;
    QMdiArea *mdiArea() const { return m_mdi; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct CommandInfo
    {
        QString name;        // object name of the menu item
        QStringList permissions; // any one of them suffices
    };

    static bool isBuiltIn(const QString &command);
    static void setAvailable(QAction *item, bool available, const QString &toolTip);
    void updateAvailability();
    void buildMenus();
    void buildToolBar();
    QAction *addItem(QMenu *menu, const QString &objectName, const QString &text,
                     const QStringList &permissions = {}, const QKeySequence &shortcut = {});
    void fileSave();
    void fileSaveAs();
    void filePrint();
    // File > "Export…": the active report window's grid as a CSV file, or the chart it shows as
    // a PNG, SVG or PDF file.
    void fileExport();
    void updateExportItem();
    void helpContents();
    void loginAsNewUser();
    void updateWindowMenu();
    void updateFileItems();
    bool closeReportWindows(QList<QPointer<ChildForm>> &windows);
    void updateCaption();
    void updateScrollBars();
    // Opens "Office at a Glance" when the Options say so and the user may see it.
    void showGlanceAtStart();

    QMdiArea *m_mdi = nullptr;
    QToolBar *m_toolBar = nullptr;
    QLabel *m_statusText = nullptr;
    QMenu *m_windowMenu = nullptr;
    QMenu *m_fileMenu = nullptr;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QAction *> m_toolButtons;
    QHash<QString, CommandInfo> m_commands;
    QHash<QString, QPointer<ChildForm>> m_openWindows;
    std::unique_ptr<WordApp> m_wordApp;
    bool m_shuttingDown = false;
    QString m_officeName;
};
