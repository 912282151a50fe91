#pragma once

#include "InvoiceLines.h"
#include "WordApp.h"

#include <QString>

#include <optional>

// Writes an invoice into the word processor: the template "QLM Invoice.doc" copied to the
// working file "QLM TempInvoice.doc" in a private folder of its own (WorkingFolder, so invoices
// made at the same time never share it), its placeholders filled, the lines typed into its line
// table cell by cell, and one more copy of the template for every page the lines continue on.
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

// A private folder (0700) for one invoice's working file, removed with the object.
class WorkingFolder
{
public:
    WorkingFolder();
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;
    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }

private:
    QString m_path;
};

// Opens the template (closing an invoice template left open), saves it as the working file in
// `workingFolder` and fills it. Throws WordError 5151 naming the file when the template or the working file cannot
// be used, and lets a lost connection (462) through so the caller can start over; every other
// failure goes to `failed` and the invoice is finished as far as it goes. The document is saved
// and left open.
Document create(WordApp &word, const QString &workingFolder, const Header &header, const Invoice::Plan &plan,
                const Invoice::Totals &totals, const QString &message, const StepFailed &failed);

// The invoice of a billed report, numbered `number`, printed to the PDF file `pdf` in an office of
// its own; the file is put in place whole. False with `error` when it could not be made.
bool writePdf(const QString &practice, const QString &endDate, qint64 number, const ReportRows &rows, const QString &pdf,
              QString *error);

} // namespace InvoiceDocument

// The invoice number counter ("InvoiceNum" in "Settings", the number the next invoice proposes).
// A number is reserved, the counter moved past it, before its invoice is made, in one step no
// other program can come between: no number is given to two invoices, and one whose invoice
// could not be made is given back.
namespace InvoiceNumbers {

struct Reservation
{
    qint64 number = 0;
    QString before; // the counter as it was
    QString after;  // the counter as this reservation left it
};

// Reserves `wanted` (the number the user gave; the counter then goes to wanted + 1, never back),
// or the counter's own number when nothing is given. A wanted number equal to `proposed` (what
// the counter said when it was offered) that another invoice took since is refused, as is a
// counter that cannot be stored: nothing then, with `error` for the user and `next` the next free
// number.
std::optional<Reservation> reserve(std::optional<qint64> wanted, const QString &proposed, QString *error,
                                   qint64 *next = nullptr);
// Gives the number back when the counter still stands where the reservation left it.
void release(const Reservation &reservation);

} // namespace InvoiceNumbers
