/*
 * Answers every dialog of a run with no person at once: each message is kept and printed on the
 * standard error as one line, then given a button by answer(), while input boxes, choosers and
 * print dialogs come back empty and any modal window is rejected.
 */
#include "CliUi.h"

#include "ConsoleLines.h"

#include <QDialog>

Ui::Button CliUi::answer(Buttons buttons, Button defaultButton)
{
    // The default button wins only when the box offers it; otherwise No, then Cancel, then OK are
    // tried in that order.
    if (defaultButton != QMessageBox::NoButton && buttons.testFlag(defaultButton))
        return defaultButton;
    for (const Button b : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok})
        if (buttons.testFlag(b))
            return b;
    // Any other box: its first button.
    for (int bit = 0; bit < 32; ++bit) {
        // Walks the flag bits from the lowest up, so the lowest set bit is taken.
        const auto b = static_cast<Button>(1u << bit);
        if (buttons.testFlag(b))
            return b;
    }
    // Reached only when no button flag is set at all.
    return QMessageBox::Ok;
}

QString CliUi::oneLine(const QString &text)
{
    return text.simplified();
}

Ui::Button CliUi::message(const Message &message)
{
    const QString line = oneLine(message.text);
    // Kept before printing, so shown() lists every message in the order it came.
    m_shown.append(line);
    ConsoleLines::printErr(QStringLiteral("quillmate: ") + line);
    return answer(message.buttons, message.defaultButton);
}

std::optional<QString> CliUi::input(const QString &, const QString &, const QString &)
{
    return std::nullopt;
}

QStringList CliUi::openFiles(const FileRequest &)
{
    return {};
}

QString CliUi::saveFile(const FileRequest &)
{
    return {};
}

std::optional<QString> CliUi::chooseFolder(const QString &)
{
    return std::nullopt;
}

std::optional<Ui::PrintChoice> CliUi::print(const PrintRequest &)
{
    return std::nullopt;
}

int CliUi::exec(QDialog &)
{
    return QDialog::Rejected;
}

void CliUi::showHelp(const QString &) {}
