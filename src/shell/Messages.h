#pragma once

#include "Ui.h"

#include <QString>

// The message patterns every window shares.
namespace Messages {

inline const QString kNotAuthorized = QStringLiteral("You are not authorized to perform this task.");
inline const QString kReady = QStringLiteral("Ready");
inline const QString kAnimationFile = QStringLiteral("QLM filecopy.AVI");

// "We have a problem in <operation>!" with the error number and description; `mark` is the
// ending the operation uses ("!", "!!" or none).
void errorHandler(const QString &operation, long number, const QString &description,
                  const QString &mark = QStringLiteral("!"));
QString errorHandlerText(const QString &operation, long number, const QString &description,
                         const QString &mark = QStringLiteral("!"));

// A save to the settings store that failed even after waiting for the store: when `saved` is false,
// shows the error handler's message for `operation` with the store's error. Returns `saved`, so
// that a window never goes on to say it has saved.
bool settingsSaved(bool saved, const QString &operation, const QString &mark = QStringLiteral("!"));

// A question asked once per program session for each `key` ("averageLines:ABC"): a remembered
// answer is given back without asking again. Only the answers in `remember` are kept (a Cancel
// that ends a command is asked again next time). Without a main window it always asks.
Ui::Button askOnce(const QString &key, const Ui::Message &question,
                   Ui::Buttons remember = QMessageBox::Yes | QMessageBox::No);
// Whether the question of `key` has a remembered answer.
bool answeredThisSession(const QString &key);

// "'<file>' is not in:" ... "must be in the same directory as 'Quillmate'".
void missingSupportFile(const QString &fileName);
QString missingSupportFileText(const QString &fileName);

} // namespace Messages
