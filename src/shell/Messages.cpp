/*
 * Builds and shows the message texts the windows share: an error report from an operation, number,
 * description and ending mark; a note that a support file is missing from the support folder; and
 * the report of a failed settings save. askOnce and answeredThisSession keep one answer per key in
 * the main window's sessionAnswers map. Remembered answers therefore last as long as that window
 * does.
 */
#include "Messages.h"

#include "Places.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "frmQLMMainForm.h"

#include <QDir>

namespace Messages {

QString errorHandlerText(const QString &operation, long number, const QString &description, const QString &mark)
{
    return QStringLiteral("We have a problem in ") + operation + mark + QStringLiteral("\n\n")
        + QStringLiteral("Error Number: ") + QString::number(number) + QStringLiteral("\n\n")
        + QStringLiteral("Error: ") + description;
}

void errorHandler(const QString &operation, long number, const QString &description, const QString &mark)
{
    msgBox(errorHandlerText(operation, number, description, mark));
}

bool settingsSaved(bool saved, const QString &operation, const QString &mark)
{
    // The number and text are the settings store's last error, so this must run right after the
    // failed save.
    if (!saved)
        errorHandler(operation, settings().lastErrorNumber(), settings().lastError(), mark);
    return saved;
}

QString missingSupportFileText(const QString &fileName)
{
    return QStringLiteral("'") + fileName + QStringLiteral("' is not in:\n\n")
        + QDir::toNativeSeparators(Places::supportFolder()) + QStringLiteral("\n\n'") + fileName
        + QStringLiteral("' must be in the same directory as 'Quillmate'");
}

Ui::Button askOnce(const QString &key, const Ui::Message &question, Ui::Buttons remember)
{
    frmQLMMainForm *main = frmQLMMainForm::instance();
    // Without a main window nothing is looked up or stored, so the question is asked every time.
    if (main && main->sessionAnswers.contains(key))
        return main->sessionAnswers.value(key);
    const Ui::Button answer = ui().message(question);
    // With the default Yes|No, a Cancel answer is not stored and will be asked again.
    if (main && remember.testFlag(answer))
        main->sessionAnswers.insert(key, answer);
    return answer;
}

bool answeredThisSession(const QString &key)
{
    const frmQLMMainForm *main = frmQLMMainForm::instance();
    return main && main->sessionAnswers.contains(key);
}

void missingSupportFile(const QString &fileName) { msgBox(missingSupportFileText(fileName)); }

} // namespace Messages
