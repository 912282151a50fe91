/*
 * Runs a modal dialog that turns the doctor subtotals of billing report rows into one invoice for
 * a practice. The constructor lays out the entry widgets, takes the billing dates from its
 * arguments or else from the rows, proposes the invoice number stored in the settings and loads
 * the practice's terms. OK checks the entries and terms, settles any earlier unsaved invoice,
 * reserves the number and builds the document through m_word, then shows its pages as a preview.
 * Save and Print act on that document. Close and the destructor both close it, and only Close asks
 * whether to save it first. m_invoice, m_created, m_unsaved and m_proposedNumber carry this state
 * between the buttons.
 */
#include "frmQLMInvoiceForm.h"

#include "InputRules.h"
#include "InvoiceDocument.h"
#include "Messages.h"
#include "PagePreview.h"
#include "Places.h"
#include "ProgressWindow.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "Values.h"
#include "frmQLMBillingInfo.h"
#include "frmQLMMainForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shown by txtInvoiceDate_Validate when a refused entry contains a slash; the next message is for
// an entry of five to eight characters without one.
const QString kInvalidSlashDate = QStringLiteral("This is not a valid Date.  Please try again.\n\nMM/DD/YY  or MMDDYY'");
const QString kInvalidDigitsDate = QStringLiteral("This is not a valid Date.  Please try again.\n\n'MM/DD/YY  or MMDDYY'");
// Settings key, under Values::kSettings, holding the invoice number proposed when the window
// opens.
const QString kInvoiceNumKey = QStringLiteral("InvoiceNum");
// The width of a page in the preview, in pixels, and the fineness it is drawn at.
constexpr int kPreviewWidth = 460;
// Pages are drawn from the PDF at this resolution and then scaled down to kPreviewWidth for
// display.
constexpr int kPreviewDotsPerInch = 96;

// The status text reaches the main window only when an instance exists; otherwise the call does
// nothing.
void setStatus(const QString &text)
{
    if (frmQLMMainForm *main = frmQLMMainForm::instance())
        main->setStatusText(text);
}

// The first and last billed dates of report rows, by their Date Index.
QPair<QString, QString> billedDates(const ReportRows &rows)
{
    // first and last hold Date Index texts compared as strings, so "10" sorts before "9";
    // firstText and lastText are the Billing Date texts of the rows that hold them.
    QString first, last, firstText, lastText;
    for (const ReportRow &row : rows) {
        const QString index = row.value(ReportColumn::DateIndex).trimmed();
        // Subtotal rows and rows without an index are skipped so they cannot widen the range; when
        // no row is left, both returned texts stay empty.
        if (index.isEmpty() || isSubtotalRow(row))
            continue;
        // The strict comparisons keep the first row seen when two rows share an index.
        if (first.isEmpty() || index < first) {
            first = index;
            firstText = row.value(ReportColumn::BillingDate).trimmed();
        }
        if (last.isEmpty() || index > last) {
            last = index;
            lastText = row.value(ReportColumn::BillingDate).trimmed();
        }
    }
    return {firstText, lastText};
}

// A piece of a file name: a folder separator would put the file somewhere else.
QString fileNamePiece(QString text)
{
    // An invoice date such as "MM/DD/YY" becomes "MM-DD-YY", so it stays one piece of the name
    // instead of a folder path.
    text.replace(QLatin1Char('/'), QLatin1Char('-'));
    text.replace(QLatin1Char('\\'), QLatin1Char('-'));
    return text;
}

// The billing information window for one practice, run modally: its close ends the dialog.
class BillingOptionsDialog : public QDialog
{
public:
    // The billing information form is the dialog's only child, with no margins, and the filter
    // installed on it lets the dialog notice when it hides.
    explicit BillingOptionsDialog(QWidget *parent)
        : QDialog(parent)
    {
        setObjectName(QStringLiteral("frmQLMBillingInfoOptions"));
        setWindowTitle(QStringLiteral("Billing Information"));
        form = new frmQLMBillingInfo(this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(form);
        form->installEventFilter(this);
    }

    // Escape or the title bar close the inner form instead of ending the dialog; if the form
    // ignores the close it stays visible and the dialog stays open.
    void reject() override { form->close(); }

    frmQLMBillingInfo *form;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The dialog ends as Accepted whenever the form really hides while the dialog is still
        // shown, whichever of the form's own buttons hid it; the caller never checks the result.
        if (watched == form && event->type() == QEvent::Hide && !form->isVisible() && isVisible())
            QDialog::done(QDialog::Accepted);
        return QDialog::eventFilter(watched, event);
    }
};

} // namespace

// m_rows keeps a copy of the report rows, which OK later turns into invoice lines.
frmQLMInvoiceForm::frmQLMInvoiceForm(WordApp &word, const QString &practice, const QString &startDate,
                                     const QString &endDate, const ReportRows &reportRows, QWidget *parent)
    : QDialog(parent), strPractice(practice), m_word(word), m_rows(reportRows)
{
    setObjectName(QStringLiteral("frmQLMInvoiceForm"));
    setWindowTitle(QStringLiteral("Create Invoices"));
    setModal(true);

    // The helpers set object names on the widgets; buttons lose autoDefault so that Enter triggers
    // only cmdOK, the default button.
    auto label = [this](const char *name, const QString &text = QString()) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    lblPractice = label("lblPractice");
    lblPractice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblBillingStartDate = label("lblBillingStartDate");
    lblBillingEndDate = label("lblBillingEndDate");
    txtInvoiceNum = new QLineEdit(this);
    txtInvoiceNum->setObjectName(QStringLiteral("txtInvoiceNum"));
    txtInvoiceDate = new QLineEdit(this);
    txtInvoiceDate->setObjectName(QStringLiteral("txtInvoiceDate"));
    fraMessages = new QGroupBox(QStringLiteral("Billing Messages"), this);
    fraMessages->setObjectName(QStringLiteral("fraMessages"));
    chkMessage = new QCheckBox(QStringLiteral("Include Message"), fraMessages);
    chkMessage->setObjectName(QStringLiteral("chkMessage"));
    txtMessage = new QLineEdit(fraMessages);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    txtMessage->setMaxLength(75);
    cmdOK = button("cmdOK", QStringLiteral("OK"));
    cmdOK->setDefault(true);
    cmdBillingOptions = button("cmdBillingOptions", QStringLiteral("Options"));
    cmdBillingOptions->setToolTip(QStringLiteral("Click here to change billing/invoice options"));
    cmdSave = button("cmdSave", QStringLiteral("Save"));
    cmdPrint = button("cmdPrint", QStringLiteral("Print"));
    cmdClose = button("cmdClose", QStringLiteral("Close"));
    fraInvoiceMade = new QGroupBox(QStringLiteral("Invoice Made"), this);
    fraInvoiceMade->setObjectName(QStringLiteral("fraInvoiceMade"));
    lblInvoiceMade = new QLabel(fraInvoiceMade);
    lblInvoiceMade->setObjectName(QStringLiteral("lblInvoiceMade"));
    QFont made = lblInvoiceMade->font();
    made.setBold(true);
    lblInvoiceMade->setFont(made);
    lblInvoiceMade->setTextInteractionFlags(Qt::TextSelectableByMouse);
    scrInvoicePages = new QScrollArea(fraInvoiceMade);
    scrInvoicePages->setObjectName(QStringLiteral("scrInvoicePages"));
    scrInvoicePages->setWidgetResizable(true);
    scrInvoicePages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Leaves 60 pixels beside a page's width for the frame and the vertical scroll bar.
    scrInvoicePages->setMinimumSize(kPreviewWidth + 60, 300);
    cmdOpenPdf = new QPushButton(QStringLiteral("Open PDF"), fraInvoiceMade);
    cmdOpenPdf->setObjectName(QStringLiteral("cmdOpenPdf"));
    cmdOpenPdf->setAutoDefault(false);
    cmdOpenPdf->setToolTip(QStringLiteral("Open the invoice as a PDF file in the system's viewer"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Practice:"), this), 0, 0, Qt::AlignTop);
    grid->addWidget(lblPractice, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Billing Start Date:"), this), 1, 0);
    grid->addWidget(lblBillingStartDate, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Billing End Date:"), this), 2, 0);
    grid->addWidget(lblBillingEndDate, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Invoice #:"), this), 3, 0);
    grid->addWidget(txtInvoiceNum, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Invoice Date:"), this), 4, 0);
    grid->addWidget(txtInvoiceDate, 4, 1);
    auto *messages = new QGridLayout(fraMessages);
    messages->addWidget(chkMessage, 0, 0, 1, 2);
    messages->addWidget(new QLabel(QStringLiteral("Message:"), fraMessages), 1, 0);
    messages->addWidget(txtMessage, 1, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdOK, cmdBillingOptions, cmdSave, cmdPrint, cmdClose})
        buttons->addWidget(b);
    auto *invoiceMade = new QVBoxLayout(fraInvoiceMade);
    invoiceMade->addWidget(lblInvoiceMade);
    invoiceMade->addWidget(scrInvoicePages, 1);
    invoiceMade->addWidget(cmdOpenPdf, 0, Qt::AlignRight);
    // The Invoice Made frame stays hidden until showInvoice fills it; its stretch factor of 1 lets
    // the preview take the width that is added.
    fraInvoiceMade->hide();
    auto *entries = new QVBoxLayout;
    entries->addLayout(grid);
    entries->addWidget(fraMessages);
    entries->addStretch();
    entries->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(entries);
    layout->addWidget(fraInvoiceMade, 1);

    connect(cmdOK, &QPushButton::clicked, this, &frmQLMInvoiceForm::cmdOK_Click);
    connect(cmdBillingOptions, &QPushButton::clicked, this, &frmQLMInvoiceForm::cmdBillingOptions_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmQLMInvoiceForm::cmdSave_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmQLMInvoiceForm::cmdPrint_Click);
    // Close goes through the reject override, as Escape does, so an unsaved invoice is settled
    // before the window ends.
    connect(cmdClose, &QPushButton::clicked, this, &frmQLMInvoiceForm::reject);
    connect(cmdOpenPdf, &QPushButton::clicked, this, &frmQLMInvoiceForm::cmdOpenPdf_Click);
    connect(chkMessage, &QCheckBox::toggled, txtMessage, &QWidget::setEnabled);
    // Both boxes are filtered so that losing focus validates them and the date box selects its
    // text when it gains focus.
    txtInvoiceNum->installEventFilter(this);
    txtInvoiceDate->installEventFilter(this);

    // Opening: nothing to save or print yet.
    cmdSave->setEnabled(false);
    cmdPrint->setEnabled(false);
    txtMessage->setEnabled(false);
    // The stored number is kept apart from the box's text because reserve receives it as the
    // number proposed to this window.
    m_proposedNumber = settings().get(Values::kSettings, kInvoiceNumKey);
    txtInvoiceNum->setText(m_proposedNumber);
    // Trimmed dates passed in win; the dates found in the rows fill in only blank ones.
    const auto [first, last] = billedDates(reportRows);
    lblBillingStartDate->setText(startDate.trimmed().isEmpty() ? first : startDate.trimmed());
    lblBillingEndDate->setText(endDate.trimmed().isEmpty() ? last : endDate.trimmed());
    const QDate end = InputRules::parseDate(lblBillingEndDate->text());
    // The invoice date defaults to the billing end date written as MM/dd/yy, or stays empty when
    // the end date cannot be parsed.
    txtInvoiceDate->setText(end.isValid() ? end.toString(QStringLiteral("MM/dd/yy")) : QString());
    // readSettings runs last and sets the message box's enabled state again from the terms,
    // overriding the earlier disable.
    readSettings();
}

// Unlike Close, destruction asks nothing, so an unsaved invoice is closed without being saved.
frmQLMInvoiceForm::~frmQLMInvoiceForm()
{
    // A window that goes without Close leaves no invoice open in the office.
    closeInvoice();
}

void frmQLMInvoiceForm::readSettings()
{
    // The terms are loaded again for the practice on every call, so option changes take effect;
    // the Practice label shows the billing address, not the name.
    m_terms = Invoice::Terms::load(settings(), strPractice);
    lblPractice->setText(m_terms.billingAddress);
    chkMessage->setChecked(m_terms.messageCheck);
    txtMessage->setEnabled(m_terms.messageCheck);
    txtMessage->setText(m_terms.message);
}

bool frmQLMInvoiceForm::eventFilter(QObject *watched, QEvent *event)
{
    // selectAll is queued so that it runs after the line edit has handled its own focus-in, which
    // would otherwise undo the selection.
    if (watched == txtInvoiceDate && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtInvoiceDate, &QLineEdit::selectAll);
    // Validation happens only while the dialog is visible, so focus lost as the window closes or
    // hides raises no messages.
    if (event->type() == QEvent::FocusOut && isVisible()) {
        if (watched == txtInvoiceNum)
            txtInvoiceNum_Validate();
        else if (watched == txtInvoiceDate)
            txtInvoiceDate_Validate();
    }
    return QDialog::eventFilter(watched, event);
}

bool frmQLMInvoiceForm::txtInvoiceNum_Validate()
{
    // One to nine digits are accepted, so "0012" passes and later becomes invoice number 12; an
    // empty box passes here and is refused by cmdOK instead.
    static const QRegularExpression whole(QStringLiteral("^\\d{1,9}$"));
    const QString text = txtInvoiceNum->text().trimmed();
    if (text.isEmpty() || whole.match(text).hasMatch())
        return true;
    msgBox(Invoices::kNotANumber);
    txtInvoiceNum->clear();
    txtInvoiceNum->setFocus();
    return false;
}

bool frmQLMInvoiceForm::txtInvoiceDate_Validate()
{
    // Spaces are removed before parsing, and a valid entry is replaced by the normalized text that
    // InputRules::date returns.
    QString text = txtInvoiceDate->text();
    text.remove(QLatin1Char(' '));
    const InputRules::DateResult result = InputRules::date(text);
    if (result.valid) {
        txtInvoiceDate->setText(result.text);
        return true;
    }
    // The message depends on the form of the refused text: one with a slash, five to eight
    // characters without a slash, or anything else.
    if (text.contains(QLatin1Char('/')))
        msgBox(kInvalidSlashDate);
    else if (text.size() >= 5 && text.size() <= 8)
        msgBox(kInvalidDigitsDate);
    else
        msgBox(InputRules::kInvalidDateMessage);
    txtInvoiceDate->clear();
    txtInvoiceDate->setFocus();
    return false;
}

QString frmQLMInvoiceForm::proposedName() const
{
    // Date "MM/DD/YY" and practice "A/B" give "MM-DD-YY - A-B - Invoice", which becomes the
    // proposed save name and the print job's document name.
    return fileNamePiece(txtInvoiceDate->text()) + QStringLiteral(" - ") + fileNamePiece(strPractice) +
           QStringLiteral(" - Invoice");
}

void frmQLMInvoiceForm::cmdOK_Click()
{
    // The validators accept empty boxes, so emptiness is checked separately afterwards with its
    // own messages.
    if (!txtInvoiceNum_Validate() || !txtInvoiceDate_Validate())
        return;
    if (txtInvoiceNum->text().trimmed().isEmpty()) {
        msgBox(Invoices::kNoNumber);
        txtInvoiceNum->setFocus();
        return;
    }
    if (txtInvoiceDate->text().trimmed().isEmpty()) {
        msgBox(Invoices::kNoDate);
        txtInvoiceDate->setFocus();
        return;
    }
    // The message is not trimmed here, so a message of only spaces passes.
    if (chkMessage->isChecked() && txtMessage->text().isEmpty()) {
        msgBox(Invoices::kBlankMessage);
        txtMessage->setFocus();
        return;
    }
    // Terms the invoice cannot be computed from are refused before anything is made.
    const auto rate = Invoice::parseMillionths(m_terms.billingRate);
    if (!rate) {
        Messages::errorHandler(QStringLiteral("CreateInvoices"), 13,
                               QStringLiteral("The Billing Rate \"") + m_terms.billingRate + QStringLiteral("\" of ") +
                                   strPractice + QStringLiteral(" is not a number."),
                               QStringLiteral("!!"));
        return;
    }
    if (m_terms.salesTax && !Invoice::parseTaxPercent(m_terms.taxRate)) {
        Messages::errorHandler(QStringLiteral("CreateInvoices"), 13,
                               QStringLiteral("The Tax Rate \"") + m_terms.taxRate + QStringLiteral("\" of ") +
                                   strPractice + QStringLiteral(" is not a number."),
                               QStringLiteral("!!"));
        return;
    }
    // Lines are built only from doctor subtotals and ordered as the terms' sortDoctorDate choice
    // says; with none, no number is reserved.
    const QList<Invoice::Line> lines = Invoice::linesFromReport(m_rows, m_terms.sortDoctorDate);
    if (lines.isEmpty()) {
        msgBox(QStringLiteral("There are no doctor subtotals in this report to invoice."));
        return;
    }
    // The invoice made before is settled first: the new one takes the same working file.
    if (!settleUnsavedInvoice())
        return;
    closeInvoice();

    // The number is taken before the invoice is made, so no other invoice gets it meanwhile;
    // an invoice that could not be made gives it back.
    QString refusal;
    qint64 next = 0;
    // When refused, reserve may report the next free number: if the entry was 100 and next is 105,
    // the box and m_proposedNumber become 105 for the next try. A smaller next leaves the box
    // unchanged.
    const std::optional<InvoiceNumbers::Reservation> reservation =
        InvoiceNumbers::reserve(txtInvoiceNum->text().trimmed().toLongLong(), m_proposedNumber, &refusal, &next);
    if (!reservation) {
        msgBox(refusal);
        if (next > txtInvoiceNum->text().trimmed().toLongLong()) {
            m_proposedNumber = QString::number(next);
            txtInvoiceNum->setText(m_proposedNumber);
        }
        return;
    }
    // From here the number in the box is this window's own.
    m_proposedNumber.clear();

    // The window stays up while the invoice is made: hiding a modal window would end it.
    const bool created = CreatePracticeInvoices(lines, *rate);
    // A document that could not be built returns the reserved number, so it can be given out
    // again.
    if (!created) {
        InvoiceNumbers::release(*reservation);
        return;
    }
    cmdSave->setEnabled(true);
    cmdPrint->setEnabled(true);
    // The new invoice counts as unsaved with no saved path, so Close asks about it; its name is
    // fixed now from the current invoice date.
    m_created = true;
    m_unsaved = true;
    m_savedPath.clear();
    m_createdName = proposedName();
    showInvoice(QString::number(reservation->number));
}

QList<QLabel *> frmQLMInvoiceForm::previewPages() const
{
    return scrInvoicePages->findChildren<QLabel *>(QStringLiteral("lblInvoicePage"));
}

void frmQLMInvoiceForm::showInvoice(const QString &number)
{
    // m_total was set by CreatePracticeInvoices when the document was built.
    lblInvoiceMade->setText(QStringLiteral("Invoice %1 for %2\nTotal: %3").arg(number, strPractice, m_total));
    // The pages as printed: the document's own PDF, drawn page by page.
    QString problem;
    QList<QImage> pages;
    // One temporary folder serves every preview of this window, each PDF named after its invoice
    // number, and it lives as long as the window does.
    if (!m_previewDir)
        m_previewDir = std::make_unique<QTemporaryDir>();
    m_previewPdf = m_previewDir->isValid() ? m_previewDir->filePath(QStringLiteral("Invoice %1.pdf").arg(number)) : QString();
    // A failure to write the PDF clears its path so that Open PDF is disabled. A rendering problem
    // reported by PagePreview keeps the PDF path and shows the problem below any pages.
    try {
        if (m_previewPdf.isEmpty())
            throw WordError(WordError::CommandFailed, QStringLiteral("no temporary folder could be made"));
        PrintOptions pdf;
        pdf.pdfFile = m_previewPdf;
        m_invoice.printOut(pdf);
        pages = PagePreview::pages(m_previewPdf, kPreviewDotsPerInch, &problem);
    } catch (const WordError &e) {
        m_previewPdf.clear();
        problem = QStringLiteral("The invoice's pages cannot be shown: ") + e.description();
    }
    auto *sheet = new QWidget;
    auto *column = new QVBoxLayout(sheet);
    for (const QImage &page : pages) {
        auto *label = new QLabel(sheet);
        label->setObjectName(QStringLiteral("lblInvoicePage"));
        label->setPixmap(QPixmap::fromImage(page.scaledToWidth(kPreviewWidth, Qt::SmoothTransformation)));
        label->setFrameShape(QFrame::Box);
        column->addWidget(label);
    }
    if (!problem.isEmpty()) {
        auto *label = new QLabel(problem, sheet);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    column->addStretch();
    scrInvoicePages->setWidget(sheet); // the pages of the invoice before go with their sheet
    cmdOpenPdf->setEnabled(!m_previewPdf.isEmpty());
    fraInvoiceMade->show();
    // The dialog grows to fit the newly shown Invoice Made frame.
    adjustSize();
}

void frmQLMInvoiceForm::cmdOpenPdf_Click()
{
    if (m_previewPdf.isEmpty())
        return;
    // The PDF opens in the desktop's default viewer; without one, the user is told where the file
    // is.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(m_previewPdf)))
        msgBox(QStringLiteral("No program to show PDF files was found. The invoice's PDF is:\n\n") +
                   QDir::toNativeSeparators(m_previewPdf),
               QMessageBox::Ok, QMessageBox::Warning);
}

bool frmQLMInvoiceForm::CreatePracticeInvoices(const QList<Invoice::Line> &lines, qint64 rateMillionths)
{
    // The plan and totals come only from the lines, the terms and the rate, before any document
    // work begins.
    const Invoice::Plan plan = Invoice::plan(lines, m_terms, rateMillionths);
    const Invoice::Totals totals = Invoice::totals(plan, m_terms, rateMillionths);
    InvoiceDocument::Header header;
    header.companyName = m_terms.companyName;
    header.companyAddress = m_terms.companyAddress;
    // The header date is the Billing End Date label; the Invoice Date box is used only in the file
    // name.
    header.date = lblBillingEndDate->text();
    // Passing through toLongLong drops leading zeros, so "007" is printed as 7.
    header.invoiceNumber = QString::number(txtInvoiceNum->text().trimmed().toLongLong());
    header.practiceInfo = m_terms.billingAddress;
    header.terms = m_terms.billingTerms;
    const QString message = chkMessage->isChecked() ? txtMessage->text() : QString();

    ProgressWindow progress(QStringLiteral("Creating Invoices..."), QStringLiteral("Creating Invoices for..."),
                            strPractice);
    // When the progress window cannot start, nothing is built and false makes cmdOK release the
    // reserved number.
    if (!progress.ok()) {
        setStatus(QStringLiteral("Ready..."));
        return false;
    }
    // Also passed into create, so errors that create reports itself appear the same way.
    const auto failed = [](const WordError &e) {
        Messages::errorHandler(QStringLiteral("CreateInvoices"), e.number(), e.description(), QStringLiteral("!!"));
    };
    // A lost office is started again and the invoice made over once.
    m_working = std::make_unique<InvoiceDocument::WorkingFolder>();
    // LostConnection on the first attempt retries once; a second failure, or any other error, ends
    // the loop and is reported.
    for (int attempt = 0;; ++attempt) {
        try {
            m_invoice = InvoiceDocument::create(m_word, m_working->path(), header, plan, totals, message, failed);
            m_total = totals.total;
            break;
        } catch (const WordError &e) {
            // Resetting to a null document makes Save, Print and closeInvoice treat the window as
            // having no invoice.
            m_invoice = Document();
            if (e.number() == WordError::LostConnection && attempt == 0)
                continue;
            progress.end();
            // The error's description names the missing file: the working file when it equals
            // kWorkingFile, otherwise the template is reported.
            if (e.number() == WordError::FileNotFound)
                Messages::missingSupportFile(e.description() == InvoiceDocument::kWorkingFile ? InvoiceDocument::kWorkingFile
                                                                                              : InvoiceDocument::kTemplate);
            else
                failed(e);
            // Any open document with the working file's name is closed unsaved, so a later attempt
            // can build in it again.
            for (Document &open : m_word.documents())
                if (open.name().compare(InvoiceDocument::kWorkingFile, Qt::CaseInsensitive) == 0)
                    open.close(false);
            setStatus(QStringLiteral("Ready..."));
            return false;
        }
    }
    progress.end();
    setStatus(QStringLiteral("Ready..."));
    return true;
}

// On a failed save the error is reported and the state is left as it was, so the invoice still
// counts as unsaved.
bool frmQLMInvoiceForm::saveAs(const QString &path)
{
    try {
        m_invoice.activate();
        m_invoice.saveAs(path);
    } catch (const WordError &e) {
        Messages::errorHandler(QStringLiteral("cmdSave"), e.number(), e.description(), QStringLiteral("!!"));
        return false;
    }
    // The recorded path is the document's own full name after saving, which may differ from the
    // path that was asked for.
    m_savedPath = m_invoice.fullName();
    m_unsaved = false;
    cmdSave->setEnabled(false);
    return true;
}

void frmQLMInvoiceForm::cmdSave_Click()
{
    // Also called from settleUnsavedInvoice, so it does nothing unless Save is enabled and a
    // document exists.
    if (!cmdSave->isEnabled() || m_invoice.isNull())
        return;
    Ui::FileRequest request;
    request.title = QStringLiteral("Save Practice Invoice... ");
    request.folder = m_terms.invoiceFolder;
    request.fileName = m_createdName;
    request.filter = QStringLiteral("Document (*.doc)");
    request.defaultSuffix = QStringLiteral("doc");
    // Cancelling the file dialog asks whether to give up, with No as the default; No shows the
    // dialog again. A failed save returns without asking again.
    for (;;) {
        const QString chosen = ui().saveFile(request);
        if (!chosen.isEmpty()) {
            saveAs(chosen);
            return;
        }
        const auto answer = msgBox(QStringLiteral("You clicked cancel.\n\nWould you like to cancel saving the Saving of the ") +
                                       strPractice + QStringLiteral(" invoice?"),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning,
                                   QStringLiteral("Cancel save?"), QMessageBox::No);
        if (answer != QMessageBox::No)
            return;
    }
}

void frmQLMInvoiceForm::cmdPrint_Click()
{
    if (!cmdPrint->isEnabled() || m_invoice.isNull())
        return;
    Ui::PrintRequest request;
    request.title = QStringLiteral("Print Invoice");
    request.copies = 2; // one for the practice, one for the files
    request.documentName = m_createdName;
    for (;;) {
        try {
            // The page count is read again on every pass; when it cannot be read, 0 lets the
            // dialog skip its page range check.
            request.pageCount = m_invoice.pageCount();
        } catch (const WordError &) {
            request.pageCount = 0; // the dialog then checks no page range
        }
        const auto choice = ui().print(request);
        // An empty choice means the print dialog was cancelled, and the same give-up question as
        // in Save follows.
        if (!choice) {
            const auto answer = msgBox(QStringLiteral("You clicked cancel.\n\nWould you like to cancel printing the Invoices?"),
                                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning,
                                       QStringLiteral("Cancel print?"), QMessageBox::No);
            if (answer != QMessageBox::No)
                return;
            continue;
        }
        PrintOptions options;
        options.copies = choice->copies;
        options.printer = choice->printer;
        options.pdfFile = choice->pdfFile;
        options.pages = choice->pages;
        try {
            m_invoice.activate();
            m_invoice.printOut(options);
        } catch (const WordError &e) {
            // Print errors are reported and the loop ends either way; printing is never retried.
            Messages::errorHandler(QStringLiteral("cmdPrint"), e.number(), e.description());
        }
        return;
    }
}

void frmQLMInvoiceForm::cmdBillingOptions_Click()
{
    // The dialog is built on the stack; when the inner form sets blnUnloadForm while loading, it
    // is never shown.
    BillingOptionsDialog dialog(this);
    frmQLMBillingInfo *form = dialog.form;
    if (form->blnUnloadForm)
        return;
    form->lockPractice(strPractice);
    // Only the invoice's own choices are offered here: the counting settings and the tax rate
    // belong to the billing run.
    const QList<QWidget *> counting{form->cboBillingUnits, form->fraCountDetails, form->optActualLines,
                                    form->optCharacterLines, form->fraCharactersPerLine, form->lblCharactersPerLine,
                                    form->txtCharactersPerLine, form->optWithSpaces, form->optWithoutSpaces,
                                    form->chkExpandFont, form->chkRemoveBlankLines, form->lblTaxRate, form->txtTaxRate};
    for (QWidget *w : counting)
        w->setEnabled(false);
    // The handler runs on every Sales Tax toggle, after any handler connected before it, and keeps
    // the tax rate widgets disabled.
    connect(form->chkSalesTax, &QCheckBox::toggled, form, [form] {
        form->lblTaxRate->setEnabled(false);
        form->txtTaxRate->setEnabled(false);
    });
    // Ensures that one sort order is chosen, defaulting to date then doctor.
    if (!form->optSortDateDoctor->isChecked() && !form->optSortDoctorDate->isChecked())
        form->optSortDateDoctor->setChecked(true);
    // Cleared after the setup above, so the changes made here are not counted as the user's edits.
    form->boolDirty = false;
    ui().exec(dialog);
    // The terms are read again however the dialog ended, so the Practice label and message follow
    // the stored settings.
    readSettings();
}

bool frmQLMInvoiceForm::settleUnsavedInvoice()
{
    // There is nothing to ask about when no invoice was made, it is already saved, or its document
    // is gone.
    if (!m_created || !m_unsaved || m_invoice.isNull())
        return true;
    raise();
    const auto answer = msgBox(QStringLiteral("Do you want to save changes to this Invoice?"),
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question,
                               QStringLiteral("Save Changes?"));
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::No) {
        closeInvoice();
        return true;
    }
    // Yes saves straight into the invoice folder under the proposed name with ".doc". If that file
    // exists, the save dialog is used instead, and success means it cleared m_unsaved.
    const QString target = QDir(m_terms.invoiceFolder).filePath(m_createdName + QStringLiteral(".doc"));
    // An invoice already saved under that name is never replaced without the save dialog's question.
    if (QFileInfo::exists(target)) {
        cmdSave_Click();
        return !m_unsaved;
    }
    return saveAs(target);
}

void frmQLMInvoiceForm::closeInvoice()
{
    if (m_invoice.isNull())
        return;
    // Errors while closing are swallowed, so resetting the state below always happens.
    try {
        if (m_invoice.isOpen())
            m_invoice.close(false);
    } catch (const WordError &) {
        // Gone with its office: nothing left to close.
    }
    m_invoice = Document();
    m_unsaved = false;
    // The working folder goes only after the document built in it has been closed.
    m_working.reset();
}

void frmQLMInvoiceForm::reject()
{
    // Cancel in the save question keeps the window open.
    if (!settleUnsavedInvoice())
        return;
    closeInvoice();
    setStatus(Messages::kReady);
    QDialog::reject();
}

namespace Invoices {

// Builds the invoice window for the report and runs it modally; the call returns when the window
// closes.
void CreateInvoicesCommand(WordApp &word, const QString &practice, const QString &startDate, const QString &endDate,
                           const ReportRows &rows, QWidget *parent)
{
    frmQLMInvoiceForm form(word, practice, startDate, endDate, rows, parent);
    ui().exec(form);
}

} // namespace Invoices
