#include "Places.h"
#include "SettingsStore.h"
#include "StoreCheck.h"
#include "frmQLMMainForm.h"
#include "windows.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char **argv)
{
    // Dates, numbers and money follow the United States conventions whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmate"));
    QApplication::setOrganizationName(QStringLiteral("Quillmate"));

    registerWindows();
    if (!StoreCheck::checkAtStart(Places::settingsFile()))
        return 0;

    frmQLMMainForm main;
    main.showMaximized();
    if (!main.startUp())
        return 0;
    return QApplication::exec();
}
