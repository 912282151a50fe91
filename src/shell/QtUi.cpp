#include "Ui.h"

#include "frmQLMDirectory.h"
#include "frmQLMHelp.h"
#include "WindowFit.h"
#include "frmQLMMainForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QInputDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

namespace {

QWidget *activeWindow() { return QApplication::activeWindow(); }

// While a file, folder or print dialog waits for the user, the status bar says so instead of
// "Ready"; afterwards it shows what it showed before, unless the command changed it meanwhile.
class WaitingStatus
{
public:
    explicit WaitingStatus(const QString &title)
        : m_main(frmQLMMainForm::instance())
    {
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
    ~WaitingStatus()
    {
        if (m_main && m_main->statusText() == m_shown)
            m_main->setStatusText(m_before);
    }
    WaitingStatus(const WaitingStatus &) = delete;
    WaitingStatus &operator=(const WaitingStatus &) = delete;

private:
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
        for (const auto &[button, text] : m.buttonTexts)
            if (QAbstractButton *b = box.button(button))
                b->setText(text);
        return static_cast<Button>(box.exec());
    }

    std::optional<QString> input(const QString &prompt, const QString &title, const QString &defaultText) override
    {
        bool ok = false;
        QString text = QInputDialog::getText(activeWindow(), title, prompt, QLineEdit::Normal, defaultText, &ok);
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

    std::optional<PrintChoice> print(const QString &title, int pageCount) override
    {
        return printProposing(title, pageCount, 1);
    }

    std::optional<PrintChoice> printProposing(const QString &title, int pageCount, int copies) override
    {
        const WaitingStatus waiting(title);
        QPrinter printer;
        printer.setCopyCount(copies);
        QPrintDialog dialog(&printer, activeWindow());
        dialog.setWindowTitle(title);
        if (pageCount > 0)
            dialog.setMinMax(1, pageCount);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        PrintChoice choice;
        choice.copies = printer.copyCount();
        if (printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty())
            choice.pdfFile = printer.outputFileName();
        else
            choice.printer = printer.printerName();
        if (printer.printRange() == QPrinter::PageRange)
            choice.pages = QStringLiteral("%1-%2").arg(printer.fromPage()).arg(printer.toPage());
        return choice;
    }

    std::optional<PrintChoice> printBatches(const QString &title, int pageCount) override;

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

const QString kPdfFolderChoice = QStringLiteral("PDF file in a folder");

// The print service's printers (CUPS, as Qt sees them) and the PDF folder, with the copies.
std::optional<Ui::PrintChoice> QtUi::printBatches(const QString &title, int pageCount)
{
    (void)pageCount;
    const WaitingStatus waiting(title);
    QDialog dialog(activeWindow());
    dialog.setObjectName(QStringLiteral("dlgPrintBatches"));
    dialog.setWindowTitle(title);
    auto *printers = new QComboBox(&dialog);
    printers->setObjectName(QStringLiteral("cmbPrinter"));
    printers->addItems(QPrinterInfo::availablePrinterNames());
    const QString standard = QPrinterInfo::defaultPrinterName();
    printers->addItem(kPdfFolderChoice);
    printers->setCurrentIndex(standard.isEmpty() ? printers->count() - 1 : std::max(0, printers->findText(standard)));
    auto *folder = new QLineEdit(&dialog);
    folder->setObjectName(QStringLiteral("txtPdfFolder"));
    auto *browse = new QPushButton(QStringLiteral("Browse..."), &dialog);
    auto *copies = new QSpinBox(&dialog);
    copies->setObjectName(QStringLiteral("spnCopies"));
    copies->setRange(1, 99);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(folder, 1);
    folderRow->addWidget(browse);
    auto *form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("Printer:"), printers);
    form->addRow(QStringLiteral("Folder:"), folderRow);
    form->addRow(QStringLiteral("Copies:"), copies);
    form->addRow(buttons);

    const auto update = [&] {
        const bool toFolder = printers->currentText() == kPdfFolderChoice;
        folder->setEnabled(toFolder);
        browse->setEnabled(toFolder);
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!toFolder || !folder->text().trimmed().isEmpty());
    };
    QObject::connect(printers, &QComboBox::currentIndexChanged, &dialog, update);
    QObject::connect(folder, &QLineEdit::textChanged, &dialog, update);
    QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
        const QString chosen = QFileDialog::getExistingDirectory(&dialog, QStringLiteral("PDF folder"), folder->text());
        if (!chosen.isEmpty())
            folder->setText(chosen);
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    update();
    WindowFit::placeDialog(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    PrintChoice choice;
    choice.copies = copies->value();
    if (printers->currentText() == kPdfFolderChoice)
        choice.pdfFolder = folder->text().trimmed();
    else
        choice.printer = printers->currentText();
    return choice;
}

QtUi g_qtUi;
Ui *g_ui = nullptr;

} // namespace

Ui &ui() { return g_ui ? *g_ui : static_cast<Ui &>(g_qtUi); }

void setUi(Ui *implementation) { g_ui = implementation; }

Ui::Button msgBox(const QString &text, Ui::Buttons buttons, Ui::Icon icon, const QString &title,
                  Ui::Button defaultButton)
{
    return ui().message({text, title, buttons, icon, defaultButton});
}
