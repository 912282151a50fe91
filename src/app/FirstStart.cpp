#include "FirstStart.h"

#include "DemoOffice.h"
#include "Places.h"
#include "PrivateFiles.h"
#include "ProgressWindow.h"
#include "SafeSave.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "Values.h"
#include "frmQLMMainForm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace FirstStart {

namespace {

const QString kSwitchCommand = QStringLiteral("mnuSwitchOffice");
const QString kDemoName = QStringLiteral("Demonstration office");
const QString kDemoWord = QStringLiteral("demonstration");
const QString kOwnWord = QStringLiteral("own");

// The user's own configuration folder, taken at start before an office is opened.
QString g_ownConfig;
Office g_current = Office::None;

void restartProgram()
{
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1)))
        msgBox(QStringLiteral("Quillmate could not be started again. Start it again yourself: it opens the office "
                              "you chose."),
               QMessageBox::Ok, QMessageBox::Warning);
}

std::function<void()> &restarter()
{
    static std::function<void()> restart = restartProgram;
    return restart;
}

QString rememberedFile()
{
    const QString folder = g_ownConfig.isEmpty() ? Places::configFolder() : g_ownConfig;
    return QDir(folder).filePath(QStringLiteral("last office"));
}

// Makes the demonstration office in its folder, with progress; false (the user told, `then` says
// which office Quillmate stays on) when it failed.
bool makeDemoOffice(frmQLMMainForm &main, const QString &folder, const QString &then)
{
    const QString supportFolder = Places::supportFolder();
    QString error;
    bool made = false;
    {
        ProgressWindow progress(QStringLiteral("Making the demonstration office..."),
                                QStringLiteral("Making the demonstration office..."), QString());
        made = DemoOffice::create(main.wordApp(), folder, supportFolder, Places::today(), &error,
                                  [&progress](const QString &step) {
                                      progress.setLabel(step);
                                      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                  });
    }
    if (!made)
        msgBox(QStringLiteral("The demonstration office could not be made in ") + folder + QStringLiteral(":\n\n") +
                   error + QStringLiteral("\n\n") + then,
               QMessageBox::Ok, QMessageBox::Warning);
    return made;
}

// The first start's question: true when the user chose the demonstration office.
bool askForDemoOffice()
{
    Ui::Message question;
    question.text = QStringLiteral(
        "Welcome to Quillmate. No office has been set up on this computer yet.\n\n"
        "The demonstration office has three sample practices with their doctors, three transcriptionists, "
        "several weeks of billing and production behind them and a week of typed notes, letters and labels "
        "to bill. It keeps its own settings, so your own office stays empty until you set it up; File offers "
        "either office later.");
    question.title = kProgramTitle;
    question.buttons = QMessageBox::Yes | QMessageBox::No;
    question.icon = QMessageBox::Question;
    question.defaultButton = QMessageBox::Yes;
    question.buttonTexts = {{QMessageBox::Yes, QStringLiteral("&Open the demonstration office")},
                            {QMessageBox::No, QStringLiteral("&Set up my own office")}};
    return ui().message(question) == QMessageBox::Yes;
}

// The caption and the File menu for the office now open.
void showOffice(frmQLMMainForm &main, Office office)
{
    g_current = office;
    if (office == Office::Demonstration) {
        main.setOfficeName(kDemoName);
    } else {
        const QString company = settings().get(Values::kSettings, QStringLiteral("CompanyName")).trimmed();
        main.setOfficeName(company.isEmpty() ? QStringLiteral("My office") : company);
    }
    if (QAction *item = main.action(kSwitchCommand))
        item->setText(office == Office::Demonstration ? QStringLiteral("Open My &Own Office")
                                                      : QStringLiteral("Open the &Demonstration Office"));
}

} // namespace

Office lastOffice()
{
    QFile file(rememberedFile());
    if (!file.open(QIODevice::ReadOnly))
        return Office::None;
    const QString word = QString::fromUtf8(file.readAll()).trimmed();
    if (word == kDemoWord)
        return Office::Demonstration;
    if (word == kOwnWord)
        return Office::Own;
    return Office::None;
}

bool rememberOffice(Office office, QString *error)
{
    const QString file = rememberedFile();
    if (!PrivateFiles::makeFolder(QFileInfo(file).path(), error))
        return false;
    const QString word = office == Office::Demonstration ? kDemoWord : kOwnWord;
    return SafeSave::saveWhole(file, word.toUtf8() + '\n', error, SafeSave::Access::Private);
}

void openOffice(frmQLMMainForm &main)
{
    // An office named on the command line is the one to work on, whatever was open last.
    if (QCoreApplication::arguments().contains(QStringLiteral("--office"))) {
        if (QAction *item = main.action(kSwitchCommand))
            item->setVisible(false);
        main.setOfficeName(QDir(QFileInfo(Places::configFolder()).path()).dirName());
        return;
    }
    g_ownConfig = Places::configFolder();
    frmQLMMainForm::setCommandHandler(kSwitchCommand, switchOffice);

    const QString demo = DemoOffice::defaultFolder();
    const bool demoExists = DemoOffice::exists(demo);
    const bool ownExists = !settings().sections().isEmpty();
    const Office remembered = lastOffice();
    Office office = remembered;
    if (!demoExists && !ownExists)
        office = askForDemoOffice()
                 && makeDemoOffice(main, demo, QStringLiteral("Quillmate starts on your own office.")) ? Office::Demonstration : Office::Own;
    else if (office == Office::None)
        // Offices made before the program remembered which was open: the one that is there.
        office = demoExists && !ownExists ? Office::Demonstration : Office::Own;
    else if (office == Office::Demonstration && !demoExists)
        office = Office::Own;

    if (office == Office::Demonstration)
        DemoOffice::use(demo);
    QString error;
    if (office != remembered && !rememberOffice(office, &error))
        msgBox(QStringLiteral("Quillmate could not note which office is open, so it may start on the other one "
                              "next time:\n\n") +
                   error,
               QMessageBox::Ok, QMessageBox::Warning);
    showOffice(main, office);
}

void switchOffice(frmQLMMainForm &main)
{
    const Office from = g_current == Office::Demonstration ? Office::Demonstration : Office::Own;
    const Office to = from == Office::Demonstration ? Office::Own : Office::Demonstration;
    const QString demo = DemoOffice::defaultFolder();
    if (to == Office::Demonstration && !DemoOffice::exists(demo) && !makeDemoOffice(main, demo, QStringLiteral("Quillmate stays on this office.")))
        return;
    QString error;
    if (!rememberOffice(to, &error)) {
        msgBox(QStringLiteral("Quillmate could not note the office to open, so it stays on this one:\n\n") + error,
               QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    // A window kept open (its changes not settled) keeps the program on this office.
    if (!main.close()) {
        rememberOffice(from);
        return;
    }
    restarter()();
}

void setRestart(std::function<void()> restart) { restarter() = restart ? std::move(restart) : restartProgram; }

} // namespace FirstStart
