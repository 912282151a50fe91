/*
 * A print dialog that sends a document either to one of the given printers or to a PDF file, or to
 * a PDF folder for multi-part projects, with a number of copies and, for single documents, a page
 * range. The PDF entry is always appended last to the printer list, and pdfChosen relies on that
 * position. printerChosen and update keep copies, the enabled fields and the OK button in step
 * with the choice. okClicked checks and prepares the PDF target and remembers its folder in the
 * settings. After accept(), choice() hands the result back.
 */
#include "frmQLMPrint.h"

#include "Messages.h"
#include "ReportExport.h"
#include "SettingsStore.h"
#include "Values.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>

namespace {

// Where the last PDF went: the folder only, so each print proposes its own file name.
const QString kPdfFolderKey = QStringLiteral("PdfFolder");

// Falls back in order: the stored folder, then the user's Documents folder, then home. A stored
// folder that no longer exists goes straight to home, not to Documents, because the isDir test
// comes after both.
QString lastPdfFolder()
{
    QString folder = settings().get(Values::kSettings, kPdfFolderKey);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return folder;
}

} // namespace

// Names the last combo entry, which differs for batches, where the output is a folder.
QString frmQLMPrint::pdfEntry(bool batches)
{
    return batches ? QStringLiteral("PDF file in a folder") : QStringLiteral("PDF file");
}

// An empty range means all pages. Each comma-separated piece must be a number or a from-to range,
// with spaces allowed. A pageCount of 0 or less skips the upper bound. With 4 pages, "1,3-4"
// passes, while "4-3", "5" and "1,,2" fail; a number too long for int converts to 0 and fails the
// from < 1 test.
bool frmQLMPrint::validPages(const QString &pages, int pageCount)
{
    if (pages.trimmed().isEmpty())
        return true;
    static const QRegularExpression part(QStringLiteral("^\\s*(\\d+)\\s*(?:-\\s*(\\d+)\\s*)?$"));
    for (const QString &piece : pages.split(QLatin1Char(','))) {
        const auto m = part.match(piece);
        if (!m.hasMatch())
            return false;
        const int from = m.captured(1).toInt();
        const int to = m.captured(2).isEmpty() ? from : m.captured(2).toInt();
        if (from < 1 || to < from || (pageCount > 0 && to > pageCount))
            return false;
    }
    return true;
}

frmQLMPrint::frmQLMPrint(const Ui::PrintRequest &request, const QStringList &printers, const QString &defaultPrinter,
                         QWidget *parent)
    : QDialog(parent), m_request(request)
{
    setObjectName(QStringLiteral("frmQLMPrint"));
    setWindowTitle(request.title.isEmpty() ? QStringLiteral("Print") : request.title);

    cmbPrinter = new QComboBox(this);
    cmbPrinter->setObjectName(QStringLiteral("cmbPrinter"));
    cmbPrinter->addItems(printers);
    cmbPrinter->addItem(pdfEntry(request.batches));
    lblPdf = new QLabel(request.batches ? QStringLiteral("PDF folder:") : QStringLiteral("PDF file:"), this);
    lblPdf->setObjectName(QStringLiteral("lblPdf"));
    txtPdf = new QLineEdit(this);
    txtPdf->setObjectName(QStringLiteral("txtPdf"));
    lblPdf->setBuddy(txtPdf);
    cmdBrowse = new QPushButton(QStringLiteral("Browse..."), this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    spnCopies = new QSpinBox(this);
    spnCopies->setObjectName(QStringLiteral("spnCopies"));
    // Copies run from 1 to 99.
    spnCopies->setRange(1, 99);
    lblPages = new QLabel(QStringLiteral("Pages:"), this);
    txtPages = new QLineEdit(this);
    txtPages->setObjectName(QStringLiteral("txtPages"));
    // The hint depends on the known page count: one page, several, or an unknown count (0 or
    // less).
    txtPages->setPlaceholderText(request.pageCount == 1 ? QStringLiteral("The one page")
                                 : request.pageCount > 1 ? QStringLiteral("All %1 pages, or for example 1,3-4").arg(request.pageCount)
                                                         : QStringLiteral("All pages, or for example 1,3-4"));
    lblPages->setBuddy(txtPages);
    auto *buttons = new QDialogButtonBox(this);
    cmdOK = buttons->addButton(QStringLiteral("Print"), QDialogButtonBox::AcceptRole);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = buttons->addButton(QDialogButtonBox::Cancel);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *pdfRow = new QHBoxLayout;
    pdfRow->addWidget(txtPdf, 1);
    pdfRow->addWidget(cmdBrowse);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Printer:"), cmbPrinter);
    form->addRow(lblPdf, pdfRow);
    form->addRow(QStringLiteral("Copies:"), spnCopies);
    form->addRow(lblPages, txtPages);
    form->addRow(buttons);
    // A project prints in many parts: all of it, no page range.
    lblPages->setVisible(!request.batches);
    txtPages->setVisible(!request.batches);
    // Wide enough for about 48 'x' characters, so a typical path is visible.
    txtPdf->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 48);

    const QString folder = lastPdfFolder();
    const QString name = ReportExport::fileNameOf(request.documentName.isEmpty() ? windowTitle() : request.documentName);
    // For batches the field proposes the folder itself. Otherwise it proposes a file in that
    // folder named from the document name, or from the window title when that name is empty, plus
    // ".pdf".
    txtPdf->setText(QDir::toNativeSeparators(request.batches ? folder : QDir(folder).filePath(name + QStringLiteral(".pdf"))));

    // The print service's standard printer, else its first; with none, the PDF.
    int start = printers.indexOf(defaultPrinter);
    if (start < 0)
        start = printers.isEmpty() ? cmbPrinter->count() - 1 : 0;
    cmbPrinter->setCurrentIndex(start);
    // Called directly so the first copies value and the enabling are set before the signal is
    // connected below.
    printerChosen();

    connect(cmbPrinter, &QComboBox::currentIndexChanged, this, &frmQLMPrint::printerChosen);
    connect(txtPdf, &QLineEdit::textChanged, this, &frmQLMPrint::update);
    connect(txtPages, &QLineEdit::textChanged, this, &frmQLMPrint::update);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmQLMPrint::browse);
    connect(cmdOK, &QPushButton::clicked, this, &frmQLMPrint::okClicked);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmQLMPrint::pdfChosen() const { return cmbPrinter->currentIndex() == cmbPrinter->count() - 1; }

void frmQLMPrint::printerChosen()
{
    // Copies of a PDF are the same pages again in one file: one is what is wanted there.
    spnCopies->setValue(pdfChosen() ? 1 : std::max(1, m_request.copies));
    update();
}

// For batches the page check gets a count of 0, so no upper bound applies to the hidden field. The
// tooltip explains a rejected range, and OK needs a valid range plus, for PDF, a non-empty path.
void frmQLMPrint::update()
{
    const bool pdf = pdfChosen();
    lblPdf->setEnabled(pdf);
    txtPdf->setEnabled(pdf);
    cmdBrowse->setEnabled(pdf);
    const bool pagesOk = validPages(txtPages->text(), m_request.batches ? 0 : m_request.pageCount);
    txtPages->setToolTip(pagesOk ? QString() : QStringLiteral("Give pages from 1 to %1, for example 1,3-4").arg(m_request.pageCount));
    cmdOK->setEnabled(pagesOk && (!pdf || !txtPdf->text().trimmed().isEmpty()));
}

// Batches choose a folder; single documents get a save dialog opened at the current file's folder.
// An empty result means cancel and leaves the field unchanged.
void frmQLMPrint::browse()
{
    const QString current = QDir::fromNativeSeparators(txtPdf->text().trimmed());
    if (m_request.batches) {
        if (const auto folder = ui().chooseFolder(current))
            txtPdf->setText(QDir::toNativeSeparators(*folder));
        return;
    }
    Ui::FileRequest request;
    request.title = QStringLiteral("PDF file");
    request.folder = QFileInfo(current).absolutePath();
    request.fileName = current;
    request.filter = QStringLiteral("PDF Files (*.pdf)");
    request.defaultSuffix = QStringLiteral("pdf");
    const QString chosen = ui().saveFile(request);
    if (!chosen.isEmpty())
        txtPdf->setText(QDir::toNativeSeparators(chosen));
}

// Returns early while OK is disabled. m_pdfTarget is cleared so a printer choice leaves it empty.
// The path is made absolute, and ".pdf" is added unless the suffix is already pdf in any case, so
// "report" becomes "report.pdf" and "a.PDF" stays as it is. mkpath also succeeds when the folder
// already exists. An existing file is replaced only after a Yes to a question that defaults to No.
void frmQLMPrint::okClicked()
{
    if (!cmdOK->isEnabled())
        return;
    m_pdfTarget.clear();
    if (pdfChosen()) {
        QString target = QFileInfo(QDir::fromNativeSeparators(txtPdf->text().trimmed())).absoluteFilePath();
        if (!m_request.batches && QFileInfo(target).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
            target += QStringLiteral(".pdf");
        const QString folder = m_request.batches ? target : QFileInfo(target).absolutePath();
        if (!QDir().mkpath(folder)) {
            msgBox(QStringLiteral("The folder ") + QDir::toNativeSeparators(folder)
                       + QStringLiteral(" cannot be made.\n\nPlease choose another folder."),
                   QMessageBox::Ok, QMessageBox::Warning);
            return;
        }
        if (!m_request.batches && QFileInfo(target).isDir()) {
            msgBox(QDir::toNativeSeparators(target) + QStringLiteral(" is a folder.\n\nPlease give a file name."),
                   QMessageBox::Ok, QMessageBox::Warning);
            return;
        }
        if (!m_request.batches && QFileInfo::exists(target)
            && msgBox(QDir::toNativeSeparators(target) + QStringLiteral(" already exists.\n\nDo you want to replace it?"),
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, kProgramTitle, QMessageBox::No)
                   != QMessageBox::Yes)
            return;
        // The next print offers the same folder; a store that refuses is said, the print goes on.
        Messages::settingsSaved(settings().save(Values::kSettings, kPdfFolderKey, folder), QStringLiteral("Print"));
        m_pdfTarget = target;
    }
    accept();
}

// Exactly one of printer, pdfFolder and pdfFile is set. Pages lose every space, so " 1, 3 - 4 "
// becomes "1,3-4", and they stay empty for batches.
Ui::PrintChoice frmQLMPrint::choice() const
{
    Ui::PrintChoice c;
    c.copies = spnCopies->value();
    if (!pdfChosen())
        c.printer = cmbPrinter->currentText();
    else if (m_request.batches)
        c.pdfFolder = m_pdfTarget;
    else
        c.pdfFile = m_pdfTarget;
    if (!m_request.batches)
        c.pages = txtPages->text().simplified().remove(QLatin1Char(' '));
    return c;
}
