#include "InvoiceDocument.h"

#include "Places.h"
#include "PrivateFiles.h"
#include "SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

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

WorkingFolder::WorkingFolder()
{
    // Folders of programs that were killed before they could remove theirs go first.
    static const QRegularExpression owned(QStringLiteral("^quillmate-invoice-(\\d+)-"));
    const QDir temp(QDir::tempPath());
    for (const QString &name : temp.entryList({QStringLiteral("quillmate-invoice-*")}, QDir::Dirs)) {
        const pid_t owner = owned.match(name).captured(1).toInt();
        if (owner > 0 && owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH)
            QDir(temp.filePath(name)).removeRecursively();
    }
    QByteArray tmpl = QFile::encodeName(QDir::tempPath() + QStringLiteral("/quillmate-invoice-%1-XXXXXX").arg(::getpid()));
    if (::mkdtemp(tmpl.data())) // made 0700
        m_path = QFile::decodeName(tmpl);
}

WorkingFolder::~WorkingFolder()
{
    if (!m_path.isEmpty())
        QDir(m_path).removeRecursively();
}

Document create(WordApp &word, const QString &workingFolder, const Header &header, const Invoice::Plan &plan,
                const Invoice::Totals &totals, const QString &message, const StepFailed &failed)
{
    for (Document &open : word.documents())
        if (open.name().contains(kTemplate, Qt::CaseInsensitive))
            open.close(false);

    const QString templatePath = Places::supportFile(kTemplate);
    if (!QFileInfo(templatePath).isFile())
        throw WordError(WordError::FileNotFound, kTemplate);
    Document doc = word.open(templatePath);
    try {
        if (workingFolder.isEmpty())
            throw WordError(WordError::FileNotFound, kWorkingFile);
        doc.saveAs(QDir(workingFolder).filePath(QStringLiteral("QLM TempInvoice")));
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

bool writePdf(const QString &practice, const QString &endDate, qint64 number, const ReportRows &rows, const QString &pdf,
              QString *error)
{
    const Invoice::Terms terms = Invoice::Terms::load(settings(), practice);
    const std::optional<qint64> rate = Invoice::parseMillionths(terms.billingRate);
    if (!rate) {
        *error = QStringLiteral("The invoice of %1 could not be made: its billing rate is not a number").arg(practice);
        return false;
    }
    const Invoice::Plan plan = Invoice::plan(Invoice::linesFromReport(rows, terms.sortDoctorDate), terms, *rate);
    const Invoice::Totals totals = Invoice::totals(plan, terms, *rate);
    Header header;
    header.companyName = terms.companyName;
    header.companyAddress = terms.companyAddress;
    header.date = endDate;
    header.invoiceNumber = QString::number(number);
    header.practiceInfo = terms.billingAddress;
    header.terms = terms.billingTerms;
    const QString message = terms.messageCheck ? terms.message : QString();
    QStringList problems;
    const auto failed = [&](const WordError &e) { problems << QStringLiteral("%1 (%2)").arg(e.description()).arg(e.number()); };
    // Printed beside the target under a passing name, then put in its place whole.
    const QString target = QFileInfo(pdf).absoluteFilePath();
    const QString passing = QFileInfo(target).absolutePath() +
                            QStringLiteral("/.quillmate-invoice-%1.pdf").arg(QCoreApplication::applicationPid());
    QFile::remove(passing);
    WorkingFolder working;
    {
        WordApp word;
        try {
            Document doc = create(word, working.path(), header, plan, totals, message, failed);
            PrintOptions options;
            options.pdfFile = passing;
            doc.printOut(options);
            doc.close(false);
        } catch (const WordError &e) {
            problems << QStringLiteral("%1 (%2)").arg(e.description()).arg(e.number());
        }
        word.quit();
    }
    const bool placed = problems.isEmpty() && QFileInfo(passing).size() > 0 &&
                        ::rename(QFile::encodeName(passing).constData(), QFile::encodeName(target).constData()) == 0;
    QFile::remove(passing);
    if (!placed) {
        *error = QStringLiteral("The invoice of %1 (number %2) could not be written to %3: %4")
                     .arg(practice)
                     .arg(number)
                     .arg(pdf, problems.isEmpty() ? QStringLiteral("no file was made") : problems.join(QStringLiteral("; ")));
        return false;
    }
    return true;
}

} // namespace InvoiceDocument

namespace InvoiceNumbers {

namespace {
const QString kSettings = QStringLiteral("Settings");
const QString kInvoiceNum = QStringLiteral("InvoiceNum");
} // namespace

std::optional<Reservation> reserve(std::optional<qint64> wanted, const QString &proposed, QString *error, qint64 *next)
{
    SettingsStore &store = settings();
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString current = store.get(kSettings, kInvoiceNum);
        const qint64 counter = current.trimmed().toLongLong();
        if (next)
            *next = counter;
        const qint64 number = wanted ? *wanted : counter;
        if (wanted && !proposed.trimmed().isEmpty() && *wanted == proposed.trimmed().toLongLong() && counter > *wanted) {
            *error = QStringLiteral("Invoice number %1 has been given to another invoice since it was proposed.\n\n"
                                    "The next free Invoice Number is %2.")
                         .arg(number)
                         .arg(counter);
            return std::nullopt;
        }
        const QString after = QString::number(std::max(counter, number + 1));
        bool saved = false;
        if (!store.saveIf(kSettings, kInvoiceNum, current, after, &saved)) {
            *error = QStringLiteral("The next Invoice Number (%1) could not be stored in the settings: %2\n\n"
                                    "No invoice was made.")
                         .arg(after, store.lastError());
            return std::nullopt;
        }
        if (saved)
            return Reservation{number, current, after};
        // Another program moved the counter between the reading and the saving: read it again.
    }
    *error = QStringLiteral("The Invoice Number could not be reserved: the settings keep changing.\n\nNo invoice was made.");
    return std::nullopt;
}

void release(const Reservation &reservation)
{
    bool saved = false;
    settings().saveIf(kSettings, kInvoiceNum, reservation.after, reservation.before, &saved);
}

} // namespace InvoiceNumbers
