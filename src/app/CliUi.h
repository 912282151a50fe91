#pragma once

#include "Ui.h"

#include <QStringList>

// The dialogs of a command-line job: nothing waits for a person. Every message is written to the
// standard error as one line ("quillmate: " and the text, its line breaks as blanks) and answered
// at once:
//   - a box with only OK: OK;
//   - a question: its default button when it has one, otherwise No (then Cancel), so a run never
//     assigns a doctor or typist by guess, never replaces or renames a file, and never cancels;
//   - input boxes, file and folder choosers, print dialogs and modal windows: cancelled;
//   - help: nothing.
class CliUi : public Ui
{
public:
    Button message(const Message &message) override;
    std::optional<QString> input(const QString &prompt, const QString &title, const QString &defaultText) override;
    QStringList openFiles(const FileRequest &request) override;
    QString saveFile(const FileRequest &request) override;
    std::optional<QString> chooseFolder(const QString &startFolder) override;
    std::optional<PrintChoice> print(const PrintRequest &request) override;
    int exec(QDialog &dialog) override;
    void showHelp(const QString &topicFile) override;

    // Every message shown so far, as written.
    const QStringList &shown() const { return m_shown; }

    // The answer a question gets (see above).
    static Button answer(Buttons buttons, Button defaultButton);
    // A message as one line: line breaks and runs of blanks become one blank.
    static QString oneLine(const QString &text);

private:
    QStringList m_shown;
};
