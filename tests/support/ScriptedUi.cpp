/*
 * Answers every prompt the program shows from a queue of scripted expectations and records each
 * prompt. The expect methods append Expectations to m_queue in the order the prompts must come.
 * Each Ui override first appends a Shown to m_shown and then asks take() for the front
 * expectation. take() removes it only when the kind, and for messages and modal windows the text,
 * agrees; otherwise it fails the test and the override gives its default answer. The constructor
 * installs the object as the program's Ui, and the destructor fails for every expectation still
 * queued.
 */
#include "ScriptedUi.h"

#include "WindowFit.h"

#include <QDialog>

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {
// Names a prompt kind in failure messages; "?" covers a value outside the enum.
const char *kindName(ScriptedUi::Kind kind)
{
    switch (kind) {
    case ScriptedUi::Kind::Message: return "message box";
    case ScriptedUi::Kind::Input: return "input box";
    case ScriptedUi::Kind::OpenFiles: return "open dialog";
    case ScriptedUi::Kind::SaveFile: return "save dialog";
    case ScriptedUi::Kind::Folder: return "folder chooser";
    case ScriptedUi::Kind::Print: return "print dialog";
    case ScriptedUi::Kind::Dialog: return "modal window";
    case ScriptedUi::Kind::Help: return "help";
    }
    return "?";
}
} // namespace

// take() compares this text only for messages and modal windows; for other kinds it stays empty,
// and any prompt of that kind matches.
ScriptedUi::Expectation ScriptedUi::expectation(Kind kind, const QString &text)
{
    Expectation e;
    e.kind = kind;
    e.text = text;
    return e;
}

ScriptedUi::Shown ScriptedUi::shownAs(Kind kind, const QString &text, const QString &title)
{
    Shown s;
    s.kind = kind;
    s.text = text;
    s.title = title;
    return s;
}

ScriptedUi::ScriptedUi() { setUi(this); }

ScriptedUi::~ScriptedUi()
{
    for (const Expectation &e : m_queue)
        ADD_FAILURE() << "expected " << kindName(e.kind) << " never shown: " << e.text.toStdString();
    setUi(nullptr);
}

// Drops the queued expectations without failing the test, together with the record of what was
// shown.
void ScriptedUi::clear()
{
    m_queue.clear();
    m_shown.clear();
}

QStringList ScriptedUi::messages() const
{
    QStringList texts;
    for (const Shown &s : m_shown)
        if (s.kind == Kind::Message)
            texts.append(s.text);
    return texts;
}

ScriptedUi &ScriptedUi::expectMessage(const QString &text, Button answer, bool contains)
{
    Expectation e = expectation(Kind::Message, text);
    e.contains = contains;
    e.button = answer;
    m_queue.push_back(e);
    return *this;
}

ScriptedUi &ScriptedUi::expectMessageContaining(const QString &part, Button answer)
{
    return expectMessage(part, answer, true);
}

ScriptedUi &ScriptedUi::expectInput(std::optional<QString> answer)
{
    Expectation e = expectation(Kind::Input);
    e.textAnswer = std::move(answer);
    m_queue.push_back(e);
    return *this;
}

ScriptedUi &ScriptedUi::expectOpenFiles(QStringList answer)
{
    Expectation e = expectation(Kind::OpenFiles);
    e.files = std::move(answer);
    m_queue.push_back(e);
    return *this;
}

// The answer always holds a value, so saveFile() returns this string, even an empty one.
ScriptedUi &ScriptedUi::expectSaveFile(QString answer)
{
    Expectation e = expectation(Kind::SaveFile);
    e.textAnswer = std::move(answer);
    m_queue.push_back(e);
    return *this;
}

ScriptedUi &ScriptedUi::expectFolder(std::optional<QString> answer)
{
    Expectation e = expectation(Kind::Folder);
    e.textAnswer = std::move(answer);
    m_queue.push_back(e);
    return *this;
}

ScriptedUi &ScriptedUi::expectPrint(std::optional<PrintChoice> answer)
{
    Expectation e = expectation(Kind::Print);
    e.printAnswer = std::move(answer);
    m_queue.push_back(e);
    return *this;
}

// The object name is matched exactly; a null act makes exec() reject the window without showing
// it.
ScriptedUi &ScriptedUi::expectDialog(const QString &objectName, std::function<int(QDialog &)> act)
{
    Expectation e = expectation(Kind::Dialog, objectName);
    e.act = std::move(act);
    m_queue.push_back(e);
    return *this;
}

ScriptedUi &ScriptedUi::expectHelp()
{
    m_queue.push_back(expectation(Kind::Help));
    return *this;
}

// A program that keeps asking after unscripted answers (a dialog shown again after its cancel
// question was answered No) would run until the test's time-out: the test program ends instead.
void ScriptedUi::unexpected()
{
    // Unscripted prompts 1 to 49 return here; the 50th ends the process.
    if (++m_unexpected < 50)
        return;
    std::fprintf(stderr, "The program went on asking after %d unscripted prompts; the test program ends here.\n",
                 m_unexpected);
    std::fflush(stderr);
    // _Exit skips destructors and atexit handlers, so the queue left over is not reported.
    std::_Exit(1);
}

std::optional<ScriptedUi::Expectation> ScriptedUi::take(Kind kind, const QString &what)
{
    if (m_queue.empty()) {
        ADD_FAILURE() << "unexpected " << kindName(kind) << ": " << what.toStdString();
        unexpected();
        return std::nullopt;
    }
    // On a mismatch the front stays queued, so the next prompt is compared with the same
    // expectation: with a queued message "Save?" and an input box shown, the test fails, input()
    // gives nullopt, and "Save?" still waits.
    Expectation e = m_queue.front();
    bool matches = e.kind == kind;
    // An empty expected text accepts any message; otherwise the text must be equal, or with
    // contains hold it as a substring.
    if (matches && kind == Kind::Message && !e.text.isEmpty())
        matches = e.contains ? what.contains(e.text) : what == e.text;
    if (matches && kind == Kind::Dialog)
        matches = e.text == what;
    if (!matches) {
        ADD_FAILURE() << "expected " << kindName(e.kind) << " \"" << e.text.toStdString() << "\" but got "
                      << kindName(kind) << " \"" << what.toStdString() << "\"";
        unexpected();
        return std::nullopt;
    }
    m_queue.pop_front();
    return e;
}

Ui::Button ScriptedUi::message(const Message &m)
{
    Shown shown = shownAs(Kind::Message, m.text, m.title);
    shown.buttons = m.buttons;
    shown.icon = m.icon;
    shown.defaultButton = m.defaultButton;
    m_shown.append(shown);
    auto e = take(Kind::Message, m.text);
    // The unscripted answer is Cancel if offered, else No, else Ok even when Ok is not among the
    // buttons: Yes|No|Cancel gives Cancel, and Yes|No gives No.
    if (!e) {
        if (m.buttons & QMessageBox::Cancel)
            return QMessageBox::Cancel;
        if (m.buttons & QMessageBox::No)
            return QMessageBox::No;
        return QMessageBox::Ok;
    }
    return e->button;
}

std::optional<QString> ScriptedUi::input(const QString &prompt, const QString &title, const QString &defaultText)
{
    Shown s = shownAs(Kind::Input, prompt, title);
    // The proposed text is kept in file.fileName so a test can read it from shown().
    s.file.fileName = defaultText;
    m_shown.append(s);
    auto e = take(Kind::Input, prompt);
    return e ? e->textAnswer : std::nullopt;
}

QStringList ScriptedUi::openFiles(const FileRequest &request)
{
    Shown s = shownAs(Kind::OpenFiles, request.title, request.title);
    s.file = request;
    m_shown.append(s);
    auto e = take(Kind::OpenFiles, request.title);
    return e ? e->files : QStringList();
}

QString ScriptedUi::saveFile(const FileRequest &request)
{
    Shown s = shownAs(Kind::SaveFile, request.title, request.title);
    s.file = request;
    m_shown.append(s);
    auto e = take(Kind::SaveFile, request.title);
    // An unscripted save dialog returns an empty name.
    return e && e->textAnswer ? *e->textAnswer : QString();
}

std::optional<QString> ScriptedUi::chooseFolder(const QString &startFolder)
{
    m_shown.append(shownAs(Kind::Folder, startFolder, QStringLiteral("Select Directory")));
    auto e = take(Kind::Folder, startFolder);
    return e ? e->textAnswer : std::nullopt;
}

std::optional<Ui::PrintChoice> ScriptedUi::print(const PrintRequest &request)
{
    m_shown.append(shownAs(Kind::Print, request.title, request.title));
    m_shown.last().copies = request.copies;
    m_shown.last().print = request;
    auto e = take(Kind::Print, request.title);
    return e ? e->printAnswer : std::nullopt;
}

int ScriptedUi::exec(QDialog &dialog)
{
    m_shown.append(shownAs(Kind::Dialog, dialog.objectName(), dialog.windowTitle()));
    auto e = take(Kind::Dialog, dialog.objectName());
    // An unscripted window, or one scripted without act, is rejected and never shown.
    if (!e || !e->act)
        return QDialog::Rejected;
    // Where the program puts it, so a test sees it as the user does.
    WindowFit::placeDialog(dialog);
    dialog.show();
    // act works the window while it is shown; what it returns becomes exec's result.
    const int result = e->act(dialog);
    dialog.hide();
    return result;
}

void ScriptedUi::showHelp(const QString &topicFile)
{
    m_shown.append(shownAs(Kind::Help, topicFile));
    // Help returns nothing, so only the failure take() may report matters.
    take(Kind::Help, topicFile);
}
