#pragma once

#include "Ui.h"

#include <QList>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

// The tests' answer to every dialog. A test queues what it expects to be asked, in order, with
// the answer to give; every prompt is recorded. A prompt that was not expected fails the test
// (and is answered with Cancel/No/nothing), and so does an expectation left unused at the end.
class ScriptedUi final : public Ui
{
public:
    enum class Kind { Message, Input, OpenFiles, SaveFile, Folder, Print, Dialog, Help };

    struct Shown
    {
        Kind kind = Kind::Message;
        QString text;  // message text, input prompt, dialog object name, help topic
        QString title;
        Buttons buttons;
        Icon icon = QMessageBox::NoIcon;
        Button defaultButton = QMessageBox::NoButton;
        FileRequest file; // for OpenFiles and SaveFile
        int copies = 0;   // for Print: the copies proposed
        PrintRequest print; // for Print: what the command asked
    };

    ScriptedUi();  // installs itself as the program's Ui
    ~ScriptedUi() override; // checks that every expectation was used and uninstalls

    // Expect a message box whose text equals `text` (or contains it with `contains`); answer it.
    ScriptedUi &expectMessage(const QString &text, Button answer = QMessageBox::Ok, bool contains = false);
    // Expect a message box whose text contains `part`.
    ScriptedUi &expectMessageContaining(const QString &part, Button answer = QMessageBox::Ok);
    ScriptedUi &expectInput(std::optional<QString> answer);
    ScriptedUi &expectOpenFiles(QStringList answer);
    ScriptedUi &expectSaveFile(QString answer);
    ScriptedUi &expectFolder(std::optional<QString> answer);
    ScriptedUi &expectPrint(std::optional<PrintChoice> answer);
    // Expect a modal window with this object name; `act` works it like a user and returns its result.
    ScriptedUi &expectDialog(const QString &objectName, std::function<int(QDialog &)> act);
    ScriptedUi &expectHelp();

    const QList<Shown> &shown() const { return m_shown; }
    QStringList messages() const; // the texts of every message box shown
    const Shown &last() const { return m_shown.last(); }
    int pending() const { return static_cast<int>(m_queue.size()); }
    void clear();

    Button message(const Message &message) override;
    std::optional<QString> input(const QString &prompt, const QString &title, const QString &defaultText) override;
    QStringList openFiles(const FileRequest &request) override;
    QString saveFile(const FileRequest &request) override;
    std::optional<QString> chooseFolder(const QString &startFolder) override;
    std::optional<PrintChoice> print(const PrintRequest &request) override;
    int exec(QDialog &dialog) override;
    void showHelp(const QString &topicFile) override;

private:
    struct Expectation
    {
        Kind kind = Kind::Message;
        QString text;
        bool contains = false;
        Button button = QMessageBox::Ok;
        std::optional<QString> textAnswer;
        QStringList files;
        std::optional<PrintChoice> printAnswer;
        std::function<int(QDialog &)> act;
    };

    static Expectation expectation(Kind kind, const QString &text = {});
    static Shown shownAs(Kind kind, const QString &text, const QString &title = {});
    std::optional<Expectation> take(Kind kind, const QString &what);

    std::deque<Expectation> m_queue;
    int m_unexpected = 0; // prompts answered without a script
    void unexpected();
    QList<Shown> m_shown;
};
