#include "InvoiceDocument.h"

#include "Places.h"
#include "PrivateFiles.h"

#include <QDir>
#include <QFileInfo>

namespace InvoiceDocument {

namespace {

class Writer
{
public:
    Writer(Document doc, const Header &header, const StepFailed &failed)
        : m_doc(doc), m_header(header), m_failed(failed)
    {
    }

    // Runs one step; a lost office and a missing file end the invoice, anything else is told
    // and the next step follows.
    template <class F>
    void step(F &&work)
    {
        try {
            work();
        } catch (const WordError &e) {
            if (e.number() == WordError::LostConnection || e.number() == WordError::FileNotFound)
                throw;
            m_failed(e);
        }
    }

    // Replaces the first match after the cursor (wrapping) with the text.
    void fill(const QString &placeholder, const QString &text)
    {
        step([&] {
            Selection sel = m_doc.selection();
            FindOptions find;
            find.text = placeholder;
            find.wrap = Wrap::Continue;
            if (sel.find(find))
                sel.typeText(text);
        });
    }

    void fillHeader(const QString &pageText)
    {
        fill(QStringLiteral("<Company Name>"), m_header.companyName);
        fill(QStringLiteral("<Page>"), pageText);
        fill(QStringLiteral("<Company Address>"), m_header.companyAddress);
        fill(QStringLiteral("<Date>"), m_header.date);
        fill(QStringLiteral("<Invoice #>"), m_header.invoiceNumber);
        fill(QStringLiteral("<Practice Info>"), m_header.practiceInfo);
        fill(QStringLiteral("<Terms>"), m_header.terms);
        // The first cell of this page's line table, selected so the first line replaces it.
        step([&] {
            Selection sel = m_doc.selection();
            FindOptions find;
            find.text = QStringLiteral("<Start>");
            find.wrap = Wrap::Continue;
            m_atStart = sel.find(find);
        });
    }

    void writeRows(const QList<Invoice::Row> &rows)
    {
        bool first = true;
        for (const Invoice::Row &row : rows) {
            step([&] {
                Selection sel = m_doc.selection();
                if (!first)
                    sel.moveRight(Unit::Cell); // from the last cell: a new row
                for (qsizetype c = 0; c < row.cells.size(); ++c) {
                    if (c > 0)
                        sel.moveRight(Unit::Cell);
                    sel.setText(row.cells.at(c));
                    if (!row.cells.at(c).isEmpty())
                        sel.setBold(row.bold);
                }
            });
            first = false;
        }
        if (rows.isEmpty() && m_atStart)
            fill(QStringLiteral("<Start>"), QString());
    }

    void fillTotals(const Invoice::Totals &t, const QString &message)
    {
        fill(QStringLiteral("<Subtotal>"), t.subtotalLabel);
        fill(QStringLiteral("<Subtotal Qty>"), t.subtotalQuantity);
        fill(QStringLiteral("<SubtotalAmt>"), t.subtotalAmount);
        fill(QStringLiteral("<Sales Tax>"), t.salesTaxLabel);
        fill(QStringLiteral("<Tax Rate>"), t.taxRate);
        fill(QStringLiteral("<TaxAmt>"), t.taxAmount);
        fill(QStringLiteral("<Message>"), message);
        fill(QStringLiteral("<Total>"), t.total);
    }

    // The page being left says where the invoice goes on; a new copy of the template follows.
    void InsertAdditionalInvoice(int newPage)
    {
        Invoice::Totals continued;
        continued.total = QStringLiteral("Continued to Page ") + QString::number(newPage);
        fillTotals(continued, QString());
        Selection sel = m_doc.selection();
        sel.endKey(Unit::Story);
        sel.insertBreak();
        sel.insertFile(Places::supportFile(kTemplate));
        // The paragraph mark the insertion leaves after the copy would start a page of its own.
        step([&] {
            Selection s = m_doc.selection();
            s.moveLeft(Unit::Character, 1, true);
            if (s.text() == QStringLiteral("\r") || s.text().isEmpty())
                s.deleteText();
            else
                s.collapse(false);
        });
        fillHeader(QStringLiteral("Page ") + QString::number(newPage));
    }

private:
    Document m_doc;
    const Header &m_header;
    const StepFailed &m_failed;
    bool m_atStart = false;
};

} // namespace

Document create(WordApp &word, const Header &header, const Invoice::Plan &plan, const Invoice::Totals &totals,
                const QString &message, const StepFailed &failed)
{
    for (Document &open : word.documents())
        if (open.name().contains(kTemplate, Qt::CaseInsensitive))
            open.close(false);

    const QString templatePath = Places::supportFile(kTemplate);
    if (!QFileInfo(templatePath).isFile())
        throw WordError(WordError::FileNotFound, kTemplate);
    Document doc = word.open(templatePath);
    try {
        doc.saveAs(QDir(Places::programFolder()).filePath(QStringLiteral("QLM TempInvoice")));
        // The program's own working file, its user's alone (the office keeps this mode on later saves).
        if (QString why; !PrivateFiles::restrict(doc.fullName(), &why))
            throw WordError(WordError::CommandFailed, why);
    } catch (const WordError &e) {
        doc.close(false);
        if (e.number() == WordError::LostConnection)
            throw;
        throw WordError(WordError::FileNotFound, kWorkingFile);
    }

    Writer writer(doc, header, failed);
    writer.fillHeader(QString());
    for (qsizetype p = 0; p < plan.pages.size(); ++p) {
        if (p > 0)
            writer.InsertAdditionalInvoice(static_cast<int>(p + 1));
        writer.writeRows(plan.pages.at(p));
    }
    writer.fillTotals(totals, message);
    writer.step([&] {
        if (!doc.saved())
            doc.save();
    });
    return doc;
}

} // namespace InvoiceDocument
