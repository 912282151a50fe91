/*
 * Passes every user interaction the program asks of Ui to Qt widgets parented to the active
 * window: message boxes, text and password prompts, file, folder and print dialogs, other modal
 * dialogs and help. ui() hands out the file-local QtUi unless setUi has installed another
 * implementation, so callers reach it only through ui() or msgBox. The file, folder and print
 * requests each build a WaitingStatus first. Its lifetime spans the modal exec, so the main
 * window's status bar shows a waiting notice only while the dialog is open.
 */
#include "Ui.h"

#include "frmQLMDirectory.h"
#include "frmQLMHelp.h"
#include "WindowFit.h"
#include "frmQLMMainForm.h"
#include "frmQLMPrint.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QInputDialog>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPointer>

namespace {

QWidget *activeWindow() { return QApplication::activeWindow(); }

// While a file, folder or print dialog waits for the user, the status bar says so instead of
// "Ready"; afterwards it shows what it showed before, unless the command changed it meanwhile.
class WaitingStatus
{
public:
    // The title is trimmed before the dots are chopped, so "Save Backup File... " becomes "Save
    // Backup File". A title made only of dots or ellipses falls back to "Waiting".
    explicit WaitingStatus(const QString &title)
        : m_main(frmQLMMainForm::instance())
    {
        // With no main window, nothing is recorded, and the destructor's null check then makes it
        // do nothing.
        if (!m_main)
            return;
        m_before = m_main->statusText();
        // "Open Report..." reads "Open Report: waiting for your choice...".
        QString what = title.trimmed();
        while (what.endsWith(QLatin1Char('.')) || what.endsWith(QChar(0x2026)))
            what.chop(1);
        m_shown = (what.isEmpty() ? QStringLiteral("Waiting") : what) + QStringLiteral(": waiting for your choice...");
        m_main->setStatusText(m_shown);
    }
    // It restores the old text only if the status still reads the waiting notice. A status the
    // command set while the dialog was open stays.
    ~WaitingStatus()
    {
        if (m_main && m_main->statusText() == m_shown)
            m_main->setStatusText(m_before);
    }
    WaitingStatus(const WaitingStatus &) = delete;
    WaitingStatus &operator=(const WaitingStatus &) = delete;

private:
    // A QPointer becomes null if the main form is destroyed while the dialog runs, so the
    // destructor never touches a freed window.
    QPointer<frmQLMMainForm> m_main;
    QString m_before;
    QString m_shown;
};

class QtUi final : public Ui
{
public:
    Button message(const Message &m) override
    {
        QMessageBox box(m.icon, m.title, m.text, m.buttons, activeWindow());
        if (m.defaultButton != QMessageBox::NoButton)
            box.setDefaultButton(m.defaultButton);
        // box.button returns null for a button not among m.buttons, so a text for such a button is
        // ignored.
        for (const auto &[button, text] : m.buttonTexts)
            if (QAbstractButton *b = box.button(button))
                b->setText(text);
        // exec returns the standard button that was clicked, which maps one to one onto Button.
        return static_cast<Button>(box.exec());
    }

    std::optional<QString> input(const QString &prompt, const QString &title, const QString &defaultText) override
    {
        bool ok = false;
        QString text = QInputDialog::getText(activeWindow(), title, prompt, QLineEdit::Normal, defaultText, &ok);
        // Cancel gives nullopt, while OK on an empty field gives an empty string, so callers can
        // tell the two apart.
        if (!ok)
            return std::nullopt;
        return text;
    }

    std::optional<QString> password(const QString &prompt, const QString &title) override
    {
        bool ok = false;
        QString text = QInputDialog::getText(activeWindow(), title, prompt, QLineEdit::Password, QString(), &ok);
        if (!ok)
            return std::nullopt;
        return text;
    }

    QStringList openFiles(const FileRequest &r) override
    {
        const WaitingStatus waiting(r.title);
        QFileDialog dialog(activeWindow(), r.title, r.folder, r.filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(r.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        if (!r.fileName.isEmpty())
            dialog.selectFile(r.fileName);
        // A cancelled dialog returns an empty list, which callers treat as "nothing chosen".
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return dialog.selectedFiles();
    }

    QString saveFile(const FileRequest &r) override
    {
        const WaitingStatus waiting(r.title);
        QFileDialog dialog(activeWindow(), r.title, r.folder, r.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(r.defaultSuffix);
        if (!r.fileName.isEmpty())
            dialog.selectFile(r.fileName);
        // Choosing another kind of file ("PDF Document (*.pdf)") changes the name's ending to it.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
            static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.(\\w+)"));
            const QString suffix = pattern.match(filter).captured(1);
            if (suffix.isEmpty())
                return;
            dialog.setDefaultSuffix(suffix);
            const QString typed = dialog.selectedFiles().value(0);
            const QFileInfo info(typed);
            if (!typed.isEmpty() && !info.isDir() && !info.completeBaseName().isEmpty())
                dialog.selectFile(info.completeBaseName() + u'.' + suffix);
        });
        // An accepted dialog with no selection is treated like Cancel and returns an empty name.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().first();
    }

    std::optional<QString> chooseFolder(const QString &startFolder) override
    {
        const WaitingStatus waiting(QStringLiteral("Select Directory"));
        frmQLMDirectory dialog(startFolder, activeWindow());
        WindowFit::placeDialog(dialog);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.folder();
    }

    std::optional<PrintChoice> print(const PrintRequest &request) override
    {
        const WaitingStatus waiting(request.title);
        // The print service's printers as Qt sees them (CUPS), and a PDF.
        frmQLMPrint dialog(request, QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName(),
                           activeWindow());
        WindowFit::placeDialog(dialog);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.choice();
    }

    // Lets callers run their own dialogs, positioned by WindowFit in the same way as the built-in
    // ones.
    int exec(QDialog &dialog) override
    {
        WindowFit::placeDialog(dialog);
        return dialog.exec();
    }

    void showHelp(const QString &topicFile) override
    {
        frmQLMHelp::showHelp(topicFile);
    }
};

QtUi g_qtUi;
// When this is null, ui() falls back to g_qtUi, so setUi(nullptr) brings back the Qt
// implementation.
Ui *g_ui = nullptr;

} // namespace

Ui &ui() { return g_ui ? *g_ui : static_cast<Ui &>(g_qtUi); }

void setUi(Ui *implementation) { g_ui = implementation; }

Ui::Button msgBox(const QString &text, Ui::Buttons buttons, Ui::Icon icon, const QString &title,
                  Ui::Button defaultButton)
{
    // The arguments fill Message in its field order. buttonTexts stays empty, so the buttons keep
    // their standard labels.
    return ui().message({text, title, buttons, icon, defaultButton});
}
