/*
 * Asks on a start with an empty settings store whether to open the demonstration office. If the
 * default folder holds no office yet, it makes one behind a progress window, then switches the
 * program to it. Declining, or a failed making, leaves the program on the current office.
 */
#include "FirstStart.h"

#include "DemoOffice.h"
#include "Places.h"
#include "ProgressWindow.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "frmQLMMainForm.h"

#include <QApplication>

namespace FirstStart {

void offerDemoOffice(frmQLMMainForm &main)
{
    // Any section in the current settings means an office is already set up, so nothing is asked.
    if (!settings().sections().isEmpty())
        return;
    Ui::Message question;
    question.text = QStringLiteral("Welcome to Quillmate. No office has been set up on this computer yet.\n\n"
                                   "The demonstration office has three sample practices with their doctors, three "
                                   "transcriptionists and a week of typed notes, letters and labels to bill. It keeps "
                                   "its own settings, so your own office stays empty until you set it up.");
    question.title = kProgramTitle;
    question.buttons = QMessageBox::Yes | QMessageBox::No;
    question.icon = QMessageBox::Question;
    question.defaultButton = QMessageBox::Yes;
    question.buttonTexts = {{QMessageBox::Yes, QStringLiteral("&Open the demonstration office")},
                            {QMessageBox::No, QStringLiteral("&Set up my own office")}};
    // Any answer but Yes leaves the program on its own, empty office.
    if (ui().message(question) != QMessageBox::Yes)
        return;

    const QString folder = DemoOffice::defaultFolder();
    if (!DemoOffice::exists(folder)) {
        const QString supportFolder = Places::supportFolder();
        QString error;
        bool made = false;
        {
            // The progress window lives only in this block, so it is gone before any warning below
            // is shown.
            ProgressWindow progress(QStringLiteral("Making the demonstration office..."),
                                    QStringLiteral("Making the demonstration office..."), QString());
            made = DemoOffice::create(main.wordApp(), folder, supportFolder, Places::today(), &error,
                                      [&progress](const QString &step) {
                                          progress.setLabel(step);
                                          // This repaints the new label between steps; user input
                                          // stays excluded so clicks cannot act while the office
                                          // is being made.
                                          QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                      });
        }
        if (!made) {
            msgBox(QStringLiteral("The demonstration office could not be made in ") + folder +
                       QStringLiteral(":\n\n") + error + QStringLiteral("\n\nQuillmate starts on your own office."),
                   QMessageBox::Ok, QMessageBox::Warning);
            // Without use the program stays on the office it started with.
            return;
        }
    }
    DemoOffice::use(folder);
    main.setWindowTitle(kProgramTitle + QStringLiteral(" - Demonstration office"));
}

} // namespace FirstStart
