#include "BillCommand.h"

#include "BillingCount.h"
#include "BillingDates.h"
#include "BillingHistory.h"
#include "BillingRun.h"
#include "CliUi.h"
#include "ConsoleLines.h"
#include "InvoiceDocument.h"
#include "InvoiceLines.h"
#include "ParallelBilling.h"
#include "Places.h"
#include "PracticeRecord.h"
#include "QlmDatabase.h"
#include "ReportFile.h"
#include "ReportRows.h"
#include "SettingsStore.h"
#include "Values.h"
#include "WordApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cstdio>
#include <unistd.h>

namespace BillCommand {

namespace {

constexpr int kMaxJobs = 8;

using ConsoleLines::printErr;
using ConsoleLines::printOut;

int bad(const QString &message)
{
    printErr(QStringLiteral("quillmate bill: ") + message);
    return 2;
}

// The progress of a run: one line rewritten in place on a terminal, plain lines otherwise.
class Progress
{
public:
    explicit Progress(int total) : m_total(total), m_terminal(isatty(fileno(stderr)) != 0) {}

    void document(const QString &name)
    {
        ++m_done;
        const QString text = QStringLiteral("Billing %1 of %2: %3").arg(m_done).arg(m_total).arg(name);
        if (m_terminal) {
            std::fprintf(stderr, "\r\033[K%s", text.toLocal8Bit().constData());
            m_open = true;
            std::fflush(stderr);
        } else {
            printErr(text);
        }
    }
    void message(const QString &line)
    {
        finish();
        printErr(line);
    }
    void finish()
    {
        if (m_open)
            std::fprintf(stderr, "\r\033[K");
        m_open = false;
        std::fflush(stderr);
    }

private:
    int m_total;
    int m_done = 0;
    bool m_terminal;
    bool m_open = false;
};

// The CliUi's lines go through the progress line.
class RunUi : public CliUi
{
public:
    explicit RunUi(Progress &progress) : m_progress(progress) {}
    Button message(const Message &message) override
    {
        const QString line = oneLine(message.text);
        m_progress.message(QStringLiteral("quillmate: ") + line);
        return answer(message.buttons, message.defaultButton);
    }

private:
    Progress &m_progress;
};

QString storedPracticeName(const QString &wanted, QStringList *all)
{
    *all = Values::readNameList(settings().get(Values::kSettings, Values::kPracticeList, QStringLiteral("None")));
    for (const QString &name : *all)
        if (name.compare(wanted.trimmed(), Qt::CaseInsensitive) == 0)
            return name;
    return {};
}

// Why a file named on the command line cannot be written; empty when it can.
QString notWritable(const QString &option, const QString &file)
{
    if (QFileInfo(file).isDir())
        return QStringLiteral("%1 %2 is a folder; give the name of the file to write").arg(option, file);
    const QFileInfo parent(QFileInfo(file).absolutePath());
    if (!parent.isDir() || !parent.isWritable())
        return QStringLiteral("%1 %2: its folder does not exist or cannot be written").arg(option, file);
    return {};
}

// Reads the report file to merge into `options`; the reason when it cannot be merged.
QString readMerge(Options &options)
{
    const QString &file = options.merge;
    if (QFileInfo(file).isDir())
        return QStringLiteral("the report file to merge %1 is a folder").arg(file);
    ReportFile::Reader reader;
    if (!QFileInfo(file).isFile() || !reader.read(file))
        return QStringLiteral("the report file to merge %1 cannot be read%2")
            .arg(file, reader.errorString().isEmpty() ? QString() : QStringLiteral(": ") + reader.errorString());
    if (reader.contents().rows.isEmpty())
        return QStringLiteral("the report file to merge %1 holds no records of billed documents").arg(file);
    if (const QString why = ReportFile::impossibleCount(reader.contents()); !why.isEmpty())
        return QStringLiteral("the report file to merge %1 cannot be merged: %2").arg(file, why);
    options.merged = reader.contents();
    options.mergeWarning = reader.warning();
    return {};
}

// Writes the invoice of the report into the office and prints it to a PDF file.
bool writeInvoicePdf(const QString &practice, const QString &endDate, const Invoice::Terms &terms,
                     const Invoice::Plan &plan, const Invoice::Totals &totals, const QString &pdf, QString *error)
{
    InvoiceDocument::Header header;
    header.companyName = terms.companyName;
    header.companyAddress = terms.companyAddress;
    header.date = endDate;
    const qint64 number = settings().get(Values::kSettings, QStringLiteral("InvoiceNum")).trimmed().toLongLong();
    header.invoiceNumber = QString::number(number);
    header.practiceInfo = terms.billingAddress;
    header.terms = terms.billingTerms;
    const QString message = terms.messageCheck ? terms.message : QString();
    QStringList problems;
    const auto failed = [&](const WordError &e) { problems << QStringLiteral("%1 (%2)").arg(e.description()).arg(e.number()); };
    // Printed beside the target under a passing name, then put in its place whole.
    const QString target = QFileInfo(pdf).absoluteFilePath();
    const QString passing = QFileInfo(target).absolutePath() + QStringLiteral("/.quillmate-invoice-%1.pdf").arg(QCoreApplication::applicationPid());
    QFile::remove(passing);
    WordApp word;
    try {
        Document doc = InvoiceDocument::create(word, header, plan, totals, message, failed);
        PrintOptions options;
        options.pdfFile = passing;
        doc.printOut(options);
        doc.close(false);
    } catch (const WordError &e) {
        problems << QStringLiteral("%1 (%2)").arg(e.description()).arg(e.number());
    }
    word.quit();
    bool placed = false;
    if (problems.isEmpty() && QFileInfo(passing).size() > 0) {
        QFile::remove(target);
        placed = QFile::rename(passing, target);
    }
    QFile::remove(passing);
    if (!placed) {
        *error = QStringLiteral("The invoice of %1 could not be written to %2: %3")
                     .arg(practice, pdf, problems.isEmpty() ? QStringLiteral("no file was made") : problems.join(QStringLiteral("; ")));
        return false;
    }
    // The number is used up, as when the invoice window makes an invoice.
    if (!settings().save(Values::kSettings, QStringLiteral("InvoiceNum"), QString::number(number + 1))) {
        *error = QStringLiteral("The next invoice number (%1) could not be stored in the settings.").arg(number + 1);
        return false;
    }
    return true;
}

} // namespace

QDate parseDate(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
}

std::optional<Options> parse(const QStringList &args, QString *error)
{
    Options o;
    QString from, to, jobs;
    QSet<QString> seen;
    const QStringList names = {"--practice", "--from", "--to", "--merge", "--report", "--invoice-pdf", "--jobs"};
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        QString *target = nullptr;
        if (arg == QLatin1String("--practice"))
            target = &o.practice;
        else if (arg == QLatin1String("--from"))
            target = &from;
        else if (arg == QLatin1String("--to"))
            target = &to;
        else if (arg == QLatin1String("--merge"))
            target = &o.merge;
        else if (arg == QLatin1String("--report"))
            target = &o.report;
        else if (arg == QLatin1String("--invoice-pdf"))
            target = &o.invoicePdf;
        else if (arg == QLatin1String("--jobs"))
            target = &jobs;
        if (!target) {
            *error = QStringLiteral("unknown argument \"%1\" (see quillmate --help)").arg(arg);
            return std::nullopt;
        }
        if (seen.contains(arg)) {
            *error = QStringLiteral("%1 is given twice").arg(arg);
            return std::nullopt;
        }
        seen.insert(arg);
        // "--from --to 12/1/2026": the date is missing, the next option is no date.
        if (i + 1 >= args.size() || args.at(i + 1).isEmpty() || names.contains(args.at(i + 1))) {
            *error = target == &from || target == &to ? QStringLiteral("%1 has no date (give it as M/D/YYYY)").arg(arg)
                                                      : QStringLiteral("%1 needs a value").arg(arg);
            return std::nullopt;
        }
        *target = args.at(++i);
    }
    for (const auto &[name, value] : {std::pair{"--practice", o.practice}, {"--from", from}, {"--to", to}}) {
        if (value.trimmed().isEmpty()) {
            *error = QStringLiteral("%1 is missing (see quillmate --help)").arg(QLatin1String(name));
            return std::nullopt;
        }
    }
    o.first = parseDate(from);
    o.last = parseDate(to);
    for (const auto &[name, value, date] : {std::tuple{"--from", from, o.first}, {"--to", to, o.last}}) {
        if (!date.isValid()) {
            *error = QStringLiteral("%1 \"%2\" is not a date in the form M/D/YYYY").arg(QLatin1String(name), value);
            return std::nullopt;
        }
    }
    if (o.first > o.last) {
        *error = QStringLiteral("--from %1 is after --to %2").arg(from, to);
        return std::nullopt;
    }
    if (const QString why = BillingDates::tooLong(o.first, o.last); !why.isEmpty()) {
        *error = CliUi::oneLine(why);
        return std::nullopt;
    }
    if (!jobs.isEmpty()) {
        bool number = false;
        o.jobs = jobs.toInt(&number);
        if (!number || o.jobs < 1 || o.jobs > kMaxJobs) {
            *error = QStringLiteral("--jobs \"%1\" is not a number from 1 to %2").arg(jobs).arg(kMaxJobs);
            return std::nullopt;
        }
    }
    if (!o.merge.isEmpty()) {
        if (const QString why = readMerge(o); !why.isEmpty()) {
            *error = why;
            return std::nullopt;
        }
    }
    for (const auto &[name, file] : {std::pair{"--report", o.report}, {"--invoice-pdf", o.invoicePdf}}) {
        if (const QString why = file.isEmpty() ? QString() : notWritable(QLatin1String(name), file); !why.isEmpty()) {
            *error = why;
            return std::nullopt;
        }
    }
    return o;
}

int run(const Options &options)
{
    // What the run needs, checked before any document is touched.
    QStringList practices;
    const QString practice = storedPracticeName(options.practice, &practices);
    if (practice.isEmpty())
        return bad(QStringLiteral("there is no practice \"%1\" (practices: %2)")
                       .arg(options.practice, practices.isEmpty() ? QStringLiteral("none") : practices.join(QStringLiteral(", "))));
    if (Values::readNameList(settings().get(Values::kSettings, Values::kTransList, QStringLiteral("None"))).isEmpty())
        return bad(CliUi::oneLine(BillingMessages::noTranscriptionists()));
    const std::optional<BillingRules> rules = BillingRules::load(settings(), practice);
    if (!rules)
        return bad(CliUi::oneLine(BillingMessages::incompleteTerms(practice)));
    const QString folder = BillingInfo::load(settings(), practice).practiceFolder;
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir() || !folderInfo.isReadable())
        return bad(QStringLiteral("the folder of %1 cannot be read: %2").arg(practice, folder));
    const ReportFile::Contents &merged = options.merged;
    const Invoice::Terms terms = Invoice::Terms::load(settings(), practice);
    const std::optional<qint64> rate = Invoice::parseMillionths(terms.billingRate);
    if (!options.invoicePdf.isEmpty() && (!rate || (terms.salesTax && !Invoice::parseTaxPercent(terms.taxRate))))
        return bad(QStringLiteral("the billing rate or tax rate of %1 is not a number; no invoice can be made").arg(practice));

    // A report file cut short is merged as the window merges it: its whole records, with a word.
    bool failed = false;
    if (!options.mergeWarning.isEmpty()) {
        printErr(QStringLiteral("quillmate bill: ") + options.mergeWarning);
        failed = true;
    }

    // Accepted: from here on the program's own folder may be written.
    if (QString why; !Places::makeProgramFolder(&why))
        return bad(why);

    // The run: in this process, or shared among workers that each start an office.
    const QStringList found = ParallelBilling::documents(folder, options.first, options.last);
    Progress progress(static_cast<int>(found.size()));
    RunUi runUi(progress);
    setUi(&runUi);
    QList<BillingEntry> entries;
    bool runFailed = false; // a worker ended badly: its documents are not known
    if (options.jobs > 1 && found.size() > 1) {
        ParallelBilling::Hooks hooks;
        hooks.onDocument = [&](const QString &name) { progress.document(name); };
        hooks.onMessage = [&](const QString &line) { progress.message(line); };
        QString error;
        if (!ParallelBilling::bill(QCoreApplication::applicationFilePath(), practice, options.first, options.last,
                                   std::min<int>(options.jobs, static_cast<int>(found.size())), hooks, entries, &error)) {
            progress.message(QStringLiteral("quillmate bill: ") + error);
            failed = runFailed = true;
        }
    } else {
        WordApp word;
        BillingRun run(word);
        run.setOnDocument([&](const QString &name) { progress.document(name); });
        entries = run.bill(practice, *rules, options.first, options.last);
        word.quit();
    }
    progress.finish();
    setUi(nullptr);

    // Every document the run should have billed and did not is listed.
    QSet<QString> billed;
    for (const BillingEntry &e : entries)
        billed.insert(e.fileName);
    for (const QString &name : found) {
        if (!billed.contains(name.toLower())) {
            printErr(QStringLiteral("quillmate bill: not billed: ") + QDir(folder).filePath(name));
            failed = true;
        }
    }

    // The report as the billing window makes it: merged rows first, then the new ones, sorted
    // and subtotalled (a document billed twice is kept once).
    ReportRows rows = withBilledEntries(merged.rows, entries);
    const QString firstText = reportDateText(options.first);
    const QString lastText = reportDateText(options.last);
    const QString dates = firstText + QLatin1Char('-') + lastText;
    if (rows.isEmpty()) {
        printErr(QStringLiteral("quillmate bill: ") + CliUi::oneLine(BillingMessages::noFiles(practice, dates)));
        return 1;
    }
    sortReportRows(rows);
    rows = processSubTotals(rows);

    // Like a cancelled run in the window, a run that broke off is not the practice's billing for
    // these dates: it leaves no history.
    if (runFailed) {
        printErr(QStringLiteral("quillmate bill: the billing history is not recorded for an incomplete run"));
    } else if (Values::isTrue(settings().get(Values::kSettings, QStringLiteral("Access"), QStringLiteral("False")))) {
        QlmConnection connection;
        BillingHistory history(connection.open() ? connection.database() : QSqlDatabase());
        if (!connection.isOpen() || !history.append(practice, rows)) {
            printErr(QStringLiteral("quillmate bill: the billing history could not be recorded: ") +
                     (connection.isOpen() ? history.errorString() : connection.errorString()));
            failed = true;
        }
    }

    if (!options.report.isEmpty()) {
        ReportFile::Writer writer;
        if (!writer.write(options.report, ReportFile::makeDescription(practice, firstText, lastText), rows)) {
            printErr(QStringLiteral("quillmate bill: the report file %1 could not be written: %2")
                         .arg(options.report, writer.errorString()));
            return 1;
        }
    }

    qint64 documents = 0;
    qint64 lines = 0;
    for (const ReportRow &r : rows) {
        if (isSubtotalRow(r))
            continue;
        ++documents;
        lines += lineCount(r.at(ReportColumn::TotalLines));
    }
    QString total = QStringLiteral("no total (the billing rate is not a number)");
    const QList<Invoice::Line> invoiceLines = Invoice::linesFromReport(rows, terms.sortDoctorDate);
    if (rate) {
        const Invoice::Plan plan = Invoice::plan(invoiceLines, terms, *rate);
        const Invoice::Totals totals = Invoice::totals(plan, terms, *rate);
        total = QStringLiteral("total ") + totals.total;
        if (!options.invoicePdf.isEmpty()) {
            QString error;
            if (!writeInvoicePdf(practice, lastText, terms, plan, totals, options.invoicePdf, &error)) {
                printErr(QStringLiteral("quillmate bill: ") + error);
                failed = true;
            }
        }
    }
    const QString unit = rules->units == QLatin1String("Pages") ? QStringLiteral("pages") : QStringLiteral("lines");
    printOut(QStringLiteral("%1 %2: %3 documents, %4 %5, %6").arg(practice, dates).arg(documents).arg(lines).arg(unit, total));
    if (!options.report.isEmpty())
        printOut(QStringLiteral("Report file: ") + QFileInfo(options.report).absoluteFilePath());
    if (!options.invoicePdf.isEmpty() && QFileInfo(options.invoicePdf).size() > 0)
        printOut(QStringLiteral("Invoice PDF: ") + QFileInfo(options.invoicePdf).absoluteFilePath());
    return failed ? 1 : 0;
}

} // namespace BillCommand
