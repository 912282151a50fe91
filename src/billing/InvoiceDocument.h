#pragma once

#include "InvoiceLines.h"
#include "WordApp.h"

#include <QString>

// Writes an invoice into the word processor: the template "QLM Invoice.doc" copied to the
// working file "QLM TempInvoice.doc" in the program folder, its placeholders filled, the lines
// typed into its line table cell by cell, and one more copy of the template for every page the
// lines continue on.
namespace InvoiceDocument {

inline const QString kTemplate = QStringLiteral("QLM Invoice.doc");
inline const QString kWorkingFile = QStringLiteral("QLM TempInvoice.doc");

// The texts of a page's top block.
struct Header
{
    QString companyName;
    QString companyAddress;
    QString date;
    QString invoiceNumber;
    QString practiceInfo;
    QString terms;
};

// Reports a step that failed; the writer goes on with the next step.
using StepFailed = std::function<void(const WordError &)>;

// Opens the template (closing an invoice template left open), saves it as the working file and
// fills it. Throws WordError 5151 naming the file when the template or the working file cannot
// be used, and lets a lost connection (462) through so the caller can start over; every other
// failure goes to `failed` and the invoice is finished as far as it goes. The document is saved
// and left open.
Document create(WordApp &word, const Header &header, const Invoice::Plan &plan, const Invoice::Totals &totals,
                const QString &message, const StepFailed &failed);

} // namespace InvoiceDocument
