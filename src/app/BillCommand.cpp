/*
 * Implements the "bill" command: parse() turns the arguments into Options, checking dates, the job
 * count, the report file to merge and the files to write, and run() then bills one practice over a
 * date range. run() first checks the stored settings, takes the practice lock and finishes any
 * billing a killed program left open. It then counts the documents, either in this process or
 * across worker processes, and plans, commits and applies a BillingTransaction before printing the
 * summary. Progress and RunUi share one standard-error line, so that dialog messages appear
 * between progress updates. Exit code 2 means the command was refused before billing, 1 means the
 * run failed, and 0 means success.
 */
#include "BillCommand.h"

#include "BillingCount.h"
#include "BillingDates.h"
#include "BillingRun.h"
#include "BillingTransaction.h"
#include "CliUi.h"
#include "ConsoleLines.h"
#include "InvoiceLines.h"
#include "ParallelBilling.h"
#include "Places.h"
#include "PracticeLock.h"
#include "PracticeRecord.h"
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

// Upper bound for --jobs; parse() rejects larger values with a message naming this number.
constexpr int kMaxJobs = 8;

using ConsoleLines::printErr;
using ConsoleLines::printOut;

// Returns 2, which keeps a refused command apart from the exit code 1 that run() gives for a
// billing that started and failed.
int bad(const QString &message)
{
    printErr(QStringLiteral("quillmate bill: ") + message);
    return 2;
}

// The progress of a run: one line rewritten in place on a terminal, plain lines otherwise.
class Progress
{
public:
    // Whether standard error is a terminal is checked once here, and that decides how every later
    // progress line is written.
    explicit Progress(int total) : m_total(total), m_terminal(isatty(fileno(stderr)) != 0) {}

    // On a terminal, "\r" plus the erase-line escape rewrites the same line with no newline, and
    // m_open records that the line is still unended; elsewhere each document gets a line of its
    // own.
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
    // Clears any open progress line first, so that the message starts on a fresh line instead of
    // being appended to "Billing 3 of 10".
    void message(const QString &line)
    {
        finish();
        printErr(line);
    }
    // Erases the line only when a progress line was left open, but always flushes, so it can be
    // called twice or with no documents at all.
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
    // The message text is flattened to one line and shown through the progress line; the reply is
    // whatever CliUi gives for these buttons and this default, so no prompt waits for input.
    Button message(const Message &message) override
    {
        const QString line = oneLine(message.text);
        m_progress.message(QStringLiteral("quillmate: ") + line);
        return answer(message.buttons, message.defaultButton);
    }

private:
    Progress &m_progress;
};

// Fills *all with the stored practice list, using "None" when none is stored, and returns the
// stored spelling of the first name that equals the trimmed wanted name, ignoring case; returns
// empty when no name matches, and run() then lists *all.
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
    // A folder is refused first; otherwise only the parent folder must exist and be writable, so a
    // file that does not exist yet is accepted.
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
    // The checks run in order (folder, unreadable file, no rows, impossible count), and
    // options.merged and mergeWarning are set only when all of them pass.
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

// A window's stopped run finished here: its billed rows go to a report file in the report folder,
// under the name the window proposes when it saves (numbered when that name is taken).
QString keepWindowReport(const BillingJournal &j, QString *error)
{
    // The report folder defaults to the program folder. The slashes of the last date are replaced
    // because they cannot appear in a file name; when the name is taken, " (2)", " (3)" and so on
    // are tried until one is free.
    const QString folder = settings().get(Values::kSettings, QStringLiteral("ReportFolder"), Places::programFolder());
    const QString base = reportDateText(j.last).replace(QLatin1Char('/'), QLatin1Char('-')) + QStringLiteral(" - ") +
                         j.practice + QStringLiteral(" Report");
    QString file = QDir(folder).filePath(base + QStringLiteral(".rpt"));
    for (int n = 2; QFileInfo::exists(file); ++n)
        file = QDir(folder).filePath(base + QStringLiteral(" (%1).rpt").arg(n));
    ReportFile::Writer writer;
    if (!writer.write(file, ReportFile::makeDescription(j.practice, reportDateText(j.first), reportDateText(j.last)), j.rows)) {
        *error = writer.errorString();
        // An empty path tells the caller the write failed; *error then holds the writer's reason.
        return QString();
    }
    return file;
}

// Finishes every billing run a killed program left unfinished, telling each on the standard
// error. The one of `practice` over first..last (this very billing, run again) comes back.
std::optional<BillingJournal> finishStopped(const QString &practice, const QDate &first, const QDate &last, bool *failed)
{
    std::optional<BillingJournal> same;
    // Each unfinished run has its problems printed. An incomplete one sets *failed and is skipped
    // without drop(), so its journal file stays.
    for (BillingTransaction::Finished &f : BillingTransaction::finishInterrupted({}, practice)) {
        const BillingJournal &j = f.journal;
        for (const QString &problem : f.applied.problems)
            printErr(QStringLiteral("quillmate bill: ") + CliUi::oneLine(problem));
        if (!f.applied.complete) {
            *failed = true;
            continue;
        }
        printErr(QStringLiteral("quillmate: ") + BillingTransaction::completedText(j));
        if (j.report == BillingJournal::ReportKind::Window && !j.rows.isEmpty()) {
            QString error;
            const QString file = keepWindowReport(j, &error);
            if (file.isEmpty()) {
                printErr(QStringLiteral("quillmate bill: the report of that run could not be written: ") + error);
                *failed = true;
                continue; // kept for the window to show
            }
            printErr(QStringLiteral("quillmate: its report: ") + file);
        }
        QString error;
        // A failed drop() is only reported; it neither sets *failed nor keeps the run from being
        // matched below.
        if (!f.file->drop(&error))
            printErr(QStringLiteral("quillmate bill: ") + error);
        // A run counts as this billing only when the practice matches ignoring case and both dates
        // match exactly; if several match, the last one is returned.
        if (j.practice.compare(practice, Qt::CaseInsensitive) == 0 && j.first == first && j.last == last)
            same = j;
    }
    return same;
}

// The result lines of a billing: the summary, the files written.
bool printResult(const BillingJournal &j, const std::optional<BillingRules> &rules)
{
    // Subtotal rows are skipped, so documents counts only real document rows, and lines sums their
    // TotalLines column.
    qint64 documents = 0;
    qint64 lines = 0;
    for (const ReportRow &r : j.rows) {
        if (isSubtotalRow(r))
            continue;
        ++documents;
        lines += lineCount(r.at(ReportColumn::TotalLines));
    }
    const Invoice::Terms terms = Invoice::Terms::load(settings(), j.practice);
    QString total = QStringLiteral("no total (the billing rate is not a number)");
    // The total is computed only when the billing rate parses; otherwise the summary says why it
    // has none.
    if (const std::optional<qint64> rate = Invoice::parseMillionths(terms.billingRate)) {
        const Invoice::Plan plan = Invoice::plan(Invoice::linesFromReport(j.rows, terms.sortDoctorDate), terms, *rate);
        total = QStringLiteral("total ") + Invoice::totals(plan, terms, *rate).total;
    }
    // Without rules, and for any units other than "Pages", the summary says "lines".
    const QString unit = rules && rules->units == QLatin1String("Pages") ? QStringLiteral("pages") : QStringLiteral("lines");
    printOut(QStringLiteral("%1 %2: %3 documents, %4 %5, %6").arg(j.practice, j.dates()).arg(documents).arg(lines).arg(unit, total));
    if (j.report == BillingJournal::ReportKind::File)
        printOut(QStringLiteral("Report file: ") + j.reportFile);
    // An invoice counts as made only when its PDF exists with a nonzero size. The result is false
    // only when a PDF was asked for and did not come out that way.
    const bool invoiced = !j.invoicePdf.isEmpty() && QFileInfo(j.invoicePdf).size() > 0;
    if (invoiced)
        printOut(QStringLiteral("Invoice PDF: ") + j.invoicePdf);
    return j.invoicePdf.isEmpty() || invoiced;
}

} // namespace

QDate parseDate(const QString &text)
{
    // Accepts one or two digits for month and day and four for the year, after trimming. QDate
    // turns an impossible date such as 2/30/2026 into an invalid one, which parse() then refuses.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
}

// Every option takes exactly one following value, and target points at the string that receives
// it. An option given twice or a value that is itself an option name is refused; the value is
// consumed with ++i.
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
    // The three required options are checked after the loop, in the order practice, from, to, so
    // that the first missing one is named.
    for (const auto &[name, value] : {std::pair{"--practice", o.practice}, {"--from", from}, {"--to", to}}) {
        if (value.trimmed().isEmpty()) {
            *error = QStringLiteral("%1 is missing (see quillmate --help)").arg(QLatin1String(name));
            return std::nullopt;
        }
    }
    // Both dates are parsed before either is checked, so the message names whichever of --from and
    // --to fails first.
    o.first = parseDate(from);
    o.last = parseDate(to);
    for (const auto &[name, value, date] : {std::tuple{"--from", from, o.first}, {"--to", to, o.last}}) {
        if (!date.isValid()) {
            *error = QStringLiteral("%1 \"%2\" is not a date in the form M/D/YYYY").arg(QLatin1String(name), value);
            return std::nullopt;
        }
    }
    // Equal dates are allowed, so a single day can be billed.
    if (o.first > o.last) {
        *error = QStringLiteral("--from %1 is after --to %2").arg(from, to);
        return std::nullopt;
    }
    if (const QString why = BillingDates::tooLong(o.first, o.last); !why.isEmpty()) {
        *error = CliUi::oneLine(why);
        return std::nullopt;
    }
    // --jobs is optional. "0", "9" and "two" are all refused here; when the option is absent,
    // o.jobs keeps the default of Options.
    if (!jobs.isEmpty()) {
        bool number = false;
        o.jobs = jobs.toInt(&number);
        if (!number || o.jobs < 1 || o.jobs > kMaxJobs) {
            *error = QStringLiteral("--jobs \"%1\" is not a number from 1 to %2").arg(jobs).arg(kMaxJobs);
            return std::nullopt;
        }
    }
    // The merge file is read during parsing, so a bad file stops the command before run() touches
    // settings or documents.
    if (!o.merge.isEmpty()) {
        if (const QString why = readMerge(o); !why.isEmpty()) {
            *error = why;
            return std::nullopt;
        }
    }
    // Output files are checked only when they were given; an empty name means that output was not
    // asked for.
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
    // A billing needs at least one transcriptionist in the stored list.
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
    // An invoice needs a rate that parses, and a tax rate that parses only when sales tax is on.
    // Without --invoice-pdf, a bad rate only removes the total from the summary.
    if (!options.invoicePdf.isEmpty() && (!rate || (terms.salesTax && !Invoice::parseTaxPercent(terms.taxRate))))
        return bad(QStringLiteral("the billing rate or tax rate of %1 is not a number; no invoice can be made").arg(practice));

    // A report file cut short is merged as the window merges it: its whole records, with a word.
    bool failed = false;
    // A merge warning does not stop the run, but it makes the exit code 1.
    if (!options.mergeWarning.isEmpty()) {
        printErr(QStringLiteral("quillmate bill: ") + options.mergeWarning);
        failed = true;
    }

    // Accepted: from here on the program's own folder may be written. The office starts while the
    // run gets ready, unless workers with offices of their own will do the counting.
    WordApp word;
    // The office is started here only for an in-process count; with --jobs above 1, the workers
    // start their own offices.
    if (options.jobs <= 1)
        word.startInBackground();
    // The program folder is created only after every check above has passed.
    if (QString why; !Places::makeProgramFolder(&why))
        return bad(why);

    // One billing of a practice at a time; runs stopped before their end are finished first.
    QString refusal;
    // The lock lives until run() returns, covering the finishing of stopped runs, the count and
    // the transaction.
    const std::unique_ptr<PracticeLock> lock = PracticeLock::take(practice, folder, &refusal);
    if (!lock)
        return bad(CliUi::oneLine(refusal));
    // When this same billing was stopped and has now been finished, its result is printed and
    // nothing is billed again.
    if (const std::optional<BillingJournal> again = finishStopped(practice, options.first, options.last, &failed)) {
        // This very billing was stopped and is finished now: it is not billed a second time.
        return printResult(*again, rules) && !failed ? 0 : 1;
    }

    BillingTransaction::Request request;
    request.practice = practice;
    request.folder = folder;
    request.first = options.first;
    request.last = options.last;
    request.merged = merged.rows;
    // The "Access" setting, default "False", decides request.history.
    request.history = Values::isTrue(settings().get(Values::kSettings, QStringLiteral("Access"), QStringLiteral("False")));
    if (!options.report.isEmpty()) {
        request.report = BillingJournal::ReportKind::File;
        request.reportFile = options.report;
    }
    request.invoicePdf = options.invoicePdf;
    refusal = BillingTransaction::checkBefore(request);
    if (!refusal.isEmpty())
        return bad(CliUi::oneLine(refusal));

    // The count: in this process, or shared among workers that each start an office. It changes
    // nothing, so a count that breaks off leaves everything as it was.
    const QStringList found = ParallelBilling::documents(folder, options.first, options.last);
    // The total shown in progress lines is the number of documents found before counting.
    Progress progress(static_cast<int>(found.size()));
    RunUi runUi(progress);
    // The global UI points at runUi, which lives on this stack frame, so every return after this
    // point clears it first.
    setUi(&runUi);
    QList<BillingEntry> entries;
    bool runFailed = false; // a worker ended badly: its documents are not known
    // Workers are used only when more than one job and more than one document are asked for, and
    // they are capped at the document count: --jobs 8 with 3 documents runs 3 workers.
    if (options.jobs > 1 && found.size() > 1) {
        ParallelBilling::Hooks hooks;
        hooks.onDocument = [&](const QString &name) { progress.document(name); };
        hooks.onMessage = [&](const QString &line) { progress.message(line); };
        QString error;
        if (!ParallelBilling::bill(QCoreApplication::applicationFilePath(), practice, options.first, options.last, found,
                                   std::min<int>(options.jobs, static_cast<int>(found.size())), hooks, entries, &error)) {
            progress.message(QStringLiteral("quillmate bill: ") + error);
            runFailed = true;
        }
    } else {
        BillingRun run(word);
        run.setOnDocument([&](const QString &name) { progress.document(name); });
        entries = run.bill(practice, *rules, options.first, options.last);
        // The office is quit as soon as the in-process count ends.
        word.quit();
    }
    progress.finish();
    if (runFailed) {
        setUi(nullptr);
        printErr(QStringLiteral("quillmate bill: the documents were not all counted: nothing was billed"));
        return 1;
    }

    // Every document the run should have billed and did not is listed.
    QSet<QString> billed;
    // Found names are compared lower-cased against these entry file names.
    for (const BillingEntry &e : entries)
        billed.insert(e.fileName);
    for (const QString &name : found) {
        if (!billed.contains(name.toLower())) {
            printErr(QStringLiteral("quillmate bill: not billed: ") + QDir(folder).filePath(name));
            failed = true;
        }
    }
    // When neither the merged rows nor this count leave anything to bill, the run stops with exit
    // code 1 before planning.
    if (withBilledEntries(merged.rows, entries).isEmpty()) {
        setUi(nullptr);
        printErr(QStringLiteral("quillmate bill: ") +
                 CliUi::oneLine(BillingMessages::noFiles(practice, reportDateText(options.first) + QLatin1Char('-') +
                                                                        reportDateText(options.last))));
        return 1;
    }

    // Planned (the user's answers about files in the way come through the run's lines), written
    // down, then done.
    std::optional<BillingJournal> journal = BillingTransaction::plan(request, entries, &refusal);
    setUi(nullptr);
    // commit() runs only when plan() produced a journal; either failure is reported through
    // refusal.
    std::unique_ptr<JournalFile> file = journal ? BillingTransaction::commit(*journal, &refusal) : nullptr;
    if (!file) {
        printErr(QStringLiteral("quillmate bill: ") + CliUi::oneLine(refusal));
        return 1;
    }
    const BillingTransaction::Applied applied = BillingTransaction::apply(*journal);
    for (const QString &problem : applied.problems)
        printErr(QStringLiteral("quillmate bill: ") + CliUi::oneLine(problem));
    failed = failed || !applied.problems.isEmpty();
    // The journal file is dropped only when the apply was complete; otherwise it stays in place.
    if (applied.complete) {
        QString error;
        if (!file->drop(&error)) {
            printErr(QStringLiteral("quillmate bill: ") + error);
            failed = true;
        }
    }
    // A missing or empty invoice PDF turns an otherwise good run into exit code 1.
    if (!printResult(*journal, rules))
        failed = true;
    return failed ? 1 : 0;
}

} // namespace BillCommand
