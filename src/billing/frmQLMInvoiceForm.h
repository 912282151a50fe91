#pragma once

#include "InvoiceDocument.h"
#include "InvoiceLines.h"
#include "ReportRows.h"
#include "WordApp.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTemporaryDir;

// "Create Invoices": the invoice of one billing report's practice. OK builds the invoice in the
// word processor from the report's doctor subtotals; Save and Print then work on it.
class frmQLMInvoiceForm : public QDialog
{
    Q_OBJECT

public:
    // The report's practice, first and last billed dates (empty: taken from the rows) and rows.
    frmQLMInvoiceForm(WordApp &word, const QString &practice, const QString &startDate, const QString &endDate,
                      const ReportRows &reportRows, QWidget *parent = nullptr);
    ~frmQLMInvoiceForm() override;

    QString strPractice;

    QLabel *lblPractice = nullptr;
    QLabel *lblBillingStartDate = nullptr;
    QLabel *lblBillingEndDate = nullptr;
    QLineEdit *txtInvoiceNum = nullptr;
    QLineEdit *txtInvoiceDate = nullptr;
    QGroupBox *fraMessages = nullptr;
    QCheckBox *chkMessage = nullptr;
    QLineEdit *txtMessage = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdBillingOptions = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdClose = nullptr;

    // The invoice made last, beside the form once OK has made it: its number and total, its pages
    // as printed, and its PDF for the system's viewer.
    QGroupBox *fraInvoiceMade = nullptr;
    QLabel *lblInvoiceMade = nullptr;
    QScrollArea *scrInvoicePages = nullptr;
    QPushButton *cmdOpenPdf = nullptr;
    // The PDF of the invoice shown (empty before OK) and the pages shown of it.
    QString previewPdf() const { return m_previewPdf; }
    QList<QLabel *> previewPages() const;

    bool invoiceCreated() const { return m_created; }
    bool invoiceUnsaved() const { return m_unsaved; }
    QString savedPath() const { return m_savedPath; }
    // The invoice document (null before OK).
    Document invoice() const { return m_invoice; }

    // The entry rules of the two fields; false when the entry was refused (and cleared).
    bool txtInvoiceNum_Validate();
    bool txtInvoiceDate_Validate();

    void cmdOK_Click();
    void cmdSave_Click();
    void cmdPrint_Click();
    void cmdBillingOptions_Click();

    // The proposed file name: invoice date with "-" + " - " + practice + " - Invoice".
    QString proposedName() const;

    void reject() override; // Close, Escape and the close box: the unsaved-invoice question
    // The question of an invoice not yet saved; false when the user cancelled.
    bool settleUnsavedInvoice();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readSettings();
    bool CreatePracticeInvoices(const QList<Invoice::Line> &lines, qint64 rateMillionths);
    bool saveAs(const QString &path);
    void closeInvoice();
    void showInvoice(const QString &number);
    void cmdOpenPdf_Click();

    WordApp &m_word;
    std::unique_ptr<InvoiceDocument::WorkingFolder> m_working; // the working file's folder
    QString m_proposedNumber; // what the counter proposed when the window opened
    ReportRows m_rows;
    Invoice::Terms m_terms;
    Document m_invoice;
    bool m_created = false;
    bool m_unsaved = false;
    QString m_savedPath;
    QString m_createdName; // the proposed name of the invoice last created
    QString m_total;       // the total of the invoice last created
    std::unique_ptr<QTemporaryDir> m_previewDir;
    QString m_previewPdf;
};

namespace Invoices {

// The report window's "Create Invoices": the invoice window for that report, modal.
void CreateInvoicesCommand(WordApp &word, const QString &practice, const QString &startDate, const QString &endDate,
                           const ReportRows &rows, QWidget *parent);

inline const QString kNoNumber = QStringLiteral("You must enter an Invoice Number before proceeding.");
inline const QString kNoDate = QStringLiteral("You must enter an Invoice Date before proceeding.");
inline const QString kBlankMessage = QStringLiteral("The Billing Message is blank.");
inline const QString kNotANumber = QStringLiteral("The Invoice Number must be a number only.");

} // namespace Invoices
