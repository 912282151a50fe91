#pragma once

#include "Ui.h"

#include <functional>

// The benches' Ui: no window ever opens. Message boxes are counted and answered by `answer`
// (No unless told otherwise); every other request is cancelled.
class BenchUi final : public Ui
{
public:
    int messages = 0;
    std::function<Button(const Message &)> answer = [](const Message &) { return QMessageBox::No; };

    Button message(const Message &m) override
    {
        ++messages;
        return answer(m);
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override { return {}; }
    QStringList openFiles(const FileRequest &) override { return {}; }
    QString saveFile(const FileRequest &) override { return {}; }
    std::optional<QString> chooseFolder(const QString &) override { return {}; }
    std::optional<PrintChoice> print(const PrintRequest &) override { return {}; }
    int exec(QDialog &) override { return 0; }
    void showHelp(const QString &) override {}
};
