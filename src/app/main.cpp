#include "CommandLine.h"
#include "FirstStart.h"
#include "Places.h"
#include "SettingsStore.h"
#include "StoreCheck.h"
#include "WordApp.h"
#include "frmQLMBillingReport.h"
#include "frmQLMMainForm.h"
#include "windows.h"

#include <QApplication>
#include <QLocale>
#include <QScopeGuard>

int main(int argc, char **argv)
{
    // Dates, numbers and money follow the United States conventions whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The command line is read before anything needs a display: a bad one ends here.
    if (const std::optional<int> code = CommandLine::prepare(argc, argv))
        return *code;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmate"));
    QApplication::setOrganizationName(QStringLiteral("Quillmate"));

    // The settings store holds a database connection: it closes while Qt is still there, never in
    // the exit handlers after main has returned. Declared after the application, it ends before it.
    const auto closeSettings = qScopeGuard([] { resetSettings(); });

    registerWindows();
    // A job of the command line (a bill, the demonstration office) runs without a window.
    if (const std::optional<int> code = CommandLine::run())
        return *code;
    if (!StoreCheck::checkAtStart(Places::settingsFile()))
        return 0;
    // A folder that cannot be made shows at the first file written there.
    Places::makeProgramFolder();

    // The main window owns the word processor and every child window; it too ends here.
    frmQLMMainForm main;
    main.showMaximized();
    // The office starts while the user reads the window, so the first document command finds it
    // ready; nothing here waits for it.
    main.wordApp().startInBackground();
    FirstStart::openOffice(main);
    if (!main.startUp())
        return 0;
    // A billing run a killed program left unfinished is finished before anything else.
    BillingReports::finishInterruptedRuns(main);
    return QApplication::exec();
}
