// The project window's Print command: the ticked files planned page by page, printed in paper
// batches with the loading and refill prompts, paced to the printer, offered for reprinting, and
// closed (or saved under a new name) once printed. What goes where is PrintPlan's.

#include "frmQLMProjectForm.h"

#include "Messages.h"
#include "OfficeSteps.h"
#include "Places.h"
#include "PrintPlan.h"
#include "ProgressWindow.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "Values.h"
#include "WordApp.h"
#include "frmQLMOptions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>

using namespace PrintPlan;

namespace {

// Support file for the break page that is printed before each doctor's jobs when doctorBreak is
// set; run checks that it exists before printing, and printBreakPage stops the run if it is
// missing later.
const QString kBreakPage = QStringLiteral("QLM Doctor Break.doc");

// Yes/No warning whose answer callers compare with Yes or No; defaultButton sets the preselected
// button, as in the cancel questions that preselect No.
Ui::Button ask(const QString &text, const QString &title = kProgramTitle, Ui::Button defaultButton = QMessageBox::NoButton)
{
    return msgBox(text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, title, defaultButton);
}

// Shared report for office errors that do not end the whole run, such as one file failing to plan,
// a break page failing, or a save failing on close.
void printError(const WordError &e)
{
    msgBox(QStringLiteral("We have a problem in cmdPrint\n\nError #: ") + QString::number(e.number())
           + QStringLiteral("\nError: ") + e.description());
}

// Labels in a label file: the filled cells of its label sheet, or without a table the blocks of
// lines between empty paragraphs.
int countLabels(const Document &doc)
{
    // Tables, rows and cells are 1-based, and any non-blank cell of any table counts as one label,
    // whatever the sheet's layout.
    int labels = 0;
    if (doc.tableCount() > 0) {
        for (int t = 1; t <= doc.tableCount(); ++t)
            for (int r = 1; r <= doc.tableRows(t); ++r)
                for (int c = 1; c <= doc.tableColumns(t); ++c)
                    if (!doc.cellText(t, r, c).trimmed().isEmpty())
                        ++labels;
        return labels;
    }
    // Each run of filled paragraphs counts once, at its first line: paragraphs A, B, an empty one,
    // then C give 2 labels.
    bool inLabel = false;
    for (const QString &line : doc.text().split(QLatin1Char('\r'))) {
        const bool filled = !line.trimmed().isEmpty();
        if (filled && !inLabel)
            ++labels;
        inLabel = filled;
    }
    return labels;
}

} // namespace

// One run of the Print command.
class ProjectPrinter
{
public:
    // Holds references to the form and the office for the whole run; the settings, plans and
    // counters are filled in by run's steps, in order.
    ProjectPrinter(frmQLMProjectForm &form, WordApp &word) : m_form(form), m_word(word), m_store(settings()) {}

    void run();

    // The pages of the document holding the question symbol (match case, no wrap), ascending.
    static QList<int> RecordSourceStars(Document &doc, const QString &symbol);

private:
    bool setupReady();
    bool planFiles();
    FilePlan planFile(const ProjectFiles::Entry &entry, const DoctorPaper &paper);
    bool choosePrinter();
    void printBatch(Batch batch);
    // After each print call `sent` learns its pages (the paper tray's count).
    using Sent = std::function<void(int pages)>;
    bool printJob(const Job &job, const Sent &sent = {});
    // Sends one page list (empty: the whole document of `wholePages`) in as many calls as it
    // takes; false when the printer refused, after telling the user which pages of which file
    // did not print.
    bool send(Document doc, const QString &name, const QString &pageList, int wholePages, const Sent &sent = {});
    bool printBreakPage(const QString &doctor);
    QString nextPdf(const QString &name);
    void markPrinted(const FilePlan &plan, const QString &mark);
    void reprint();
    void closePrinted();

    frmQLMProjectForm &m_form;
    WordApp &m_word;
    SettingsStore &m_store;
    Settings m_settings;
    // m_plans and m_papers are appended together in planFiles, so index i of both is the same
    // file; every per-plan list below uses that index, and so does Job::plan.
    QList<FilePlan> m_plans;
    QList<DoctorPaper> m_papers;
    QList<int> m_jobsPlanned; // per plan: page lists in all batches
    // Counts successful printJob calls per plan, reprints included; closePrinted treats a plan as
    // done when this count reaches m_jobsPlanned.
    QList<int> m_jobsSent;
    QList<QList<Job>> m_sentJobs; // per plan, in the order printed
    Ui::PrintChoice m_choice;
    // Highest number already in use in the PDF folder; nextPdf raises it before building each
    // name.
    int m_pdfNumber = 0;
    std::optional<ProgressWindow> m_progress;
    // Set when a page list, the break page or its template fails; later batches and the
    // did-it-print question are then skipped, but closePrinted still runs.
    bool m_stopped = false;
};

// The printer lives only for this click, so its counters, plans and PDF numbering start afresh
// each time.
void frmQLMProjectForm::cmdPrint_Click()
{
    ProjectPrinter printer(*this, m_word);
    printer.run();
    setStatus(Messages::kReady);
}

void ProjectPrinter::run()
{
    m_form.setStatus(QStringLiteral("Printing all open files."));
    if (m_form.tickedRowsOrTell().isEmpty())
        return;
    // The order matters: planning needs the loaded settings, and choosePrinter shows the total of
    // the planned pages; a false from any step ends the run.
    if (!setupReady() || !planFiles() || !choosePrinter())
        return;
    // Checked before anything prints, so a missing break page cannot stop the run halfway through.
    if (m_settings.doctorBreak && !QFileInfo::exists(Places::supportFile(kBreakPage))) {
        Messages::missingSupportFile(kBreakPage);
        return;
    }
    m_progress.emplace(QStringLiteral("Printing all open files."), QStringLiteral("Printing..."), QString());
    if (!m_progress->ok())
        return;
    // Batches go in kBatches order, each with its own loading prompt; once a failure sets
    // m_stopped, the remaining batches are skipped.
    for (Batch batch : kBatches)
        if (!m_stopped)
            printBatch(batch);
    m_progress->end();
    m_progress.reset();

    if (!m_stopped && ask(QStringLiteral("Did the Projects print okay?")) == QMessageBox::No
        && ask(QStringLiteral("Would you like to reprint selected Projects?")) == QMessageBox::Yes)
        reprint();
    // Runs even after a stop; only plans whose every planned job was sent are offered for closing.
    closePrinted();
}

bool ProjectPrinter::setupReady()
{
    // Reloads the settings after each visit to the options dialog; the loop ends only when both
    // the printer speed and the capacity are non-zero, or when the user declines to set them up.
    for (;;) {
        m_settings = Settings::load(m_store);
        if (m_settings.pagesPerMinute != 0 && m_settings.printerMaxPages != 0)
            break;
        if (ask(QStringLiteral("You have not set up your default printer information.  You must set up the printer "
                               "before you can print.\n\nWould you like to set up your default printer information now?"),
                QStringLiteral("Set Printer Defaults?"))
            != QMessageBox::Yes)
            return false;
        frmQLMOptions options(&m_form);
        // Opened on the tab holding the printer's capacity and speed.
        options.tabOptions->setCurrentIndex(1);
        ui().exec(options);
    }
    // Printing needs at least one practice and at least one doctor; planFiles orders the files by
    // this same directory.
    const OfficeDirectory office = OfficeDirectory::load(m_store);
    if (!office.hasPractices()) {
        msgBox(QStringLiteral("There are no Practices setup.\nPlease go to the Practice Information screen, then try again."));
        return false;
    }
    if (office.allDoctorInitials().isEmpty()) {
        msgBox(QStringLiteral("There are no Doctors setup.\nPlease go to the Doctor Information screen, then try again."));
        return false;
    }
    return true;
}

QList<int> ProjectPrinter::RecordSourceStars(Document &doc, const QString &symbol)
{
    QList<int> pages;
    // When no symbol is set, no question pages are found.
    if (symbol.isEmpty())
        return pages;
    doc.activate();
    Selection sel = doc.selection();
    // The search starts from the top of the story, so marks that sit before the current cursor are
    // found too.
    sel.homeKey(Unit::Story);
    const FindOptions find = OfficeSteps::find(symbol, true, Wrap::Stop, true);
    int lastStart = -1, repeats = 0;
    // A match inside a table reports the table's place; the walk still ends at the document end.
    while (repeats < 50 && sel.find(find)) {
        const int start = sel.start();
        // Counts finds that land on the same start in a row; after 50 of them the loop ends, so a
        // find that keeps landing in one place cannot loop forever.
        repeats = start == lastStart ? repeats + 1 : 0;
        lastStart = start;
        const int page = sel.startPage();
        // Each page is listed once, however many marks it holds.
        if (!pages.contains(page))
            pages.append(page);
        // Moves to the end of the match, so the next find starts after it.
        sel.collapse(false);
    }
    std::sort(pages.begin(), pages.end());
    return pages;
}

FilePlan ProjectPrinter::planFile(const ProjectFiles::Entry &entry, const DoctorPaper &paper)
{
    const FileIdentity &id = entry.identity;
    Document doc = m_word.document(entry.name);
    const int pages = doc.pageCount();
    FilePlan plan;
    // The recognised file type picks the plan: labels are planned by their label count, letters by
    // their page sections and the typist, and every other type is planned as a note.
    if (id.fileType == FileTypes::kLabel) {
        plan = planLabels(pages, countLabels(doc));
    } else if (id.fileType == FileTypes::kLetter) {
        QList<QPair<int, QString>> sections;
        for (const PageSection &s : doc.pageSections())
            sections.append({s.firstPage, s.text});
        // Question pages are searched only when the paper marks questions under these settings;
        // otherwise the plan gets an empty list.
        const QList<int> matches = paper.marksQuestions(m_settings) ? RecordSourceStars(doc, m_settings.questionSymbol) : QList<int>();
        plan = planLetter(pages, letterStarts(sections, id.trans), matches, paper);
    } else {
        // Other types are searched only when notePaperType is 2 as well.
        const QList<int> matches = paper.marksQuestions(m_settings) && paper.notePaperType == 2
            ? RecordSourceStars(doc, m_settings.questionSymbol)
            : QList<int>();
        plan = planNote(pages, matches, paper);
    }
    // Name, practice and doctor are copied from the entry after planning, which overwrites
    // anything the plan functions set there; printJob later finds the table row by this name.
    plan.name = entry.name;
    plan.practice = id.practice;
    plan.doctor = id.doctor;
    return plan;
}

bool ProjectPrinter::planFiles()
{
    const QList<int> ticked = m_form.tickedRows();
    ProgressWindow progress(QStringLiteral("Preparing to print Source files..."),
                            QStringLiteral("Preparing to print Source Files..."), QString());
    if (!progress.ok())
        return false;
    // Practice by practice, doctor by doctor, then the project's order; files of doctors no
    // longer set up come last.
    QList<int> order;
    // order.contains keeps each row once. If rows 0 and 2 are ticked and only row 2 matches the
    // first practice's first doctor, order becomes 2, then 0.
    for (const OfficeDirectory::Practice &p : OfficeDirectory::load(m_store).practices)
        for (const OfficeDirectory::Doctor &d : p.doctors)
            for (int row : ticked)
                if (!order.contains(row) && m_form.projectFiles.at(row).identity.practice == p.name
                    && m_form.projectFiles.at(row).identity.doctor == d.initials)
                    order.append(row);
    for (int row : ticked)
        if (!order.contains(row))
            order.append(row);

    QStringList unplanned;
    for (int k = 0; k < order.size(); ++k) {
        const ProjectFiles::Entry &entry = m_form.projectFiles.at(order[k]);
        progress.setLabel(entry.name);
        progress.setProgress(k, int(order.size()));
        // An office error on one file is reported and that file is left out; the remaining files
        // are still planned.
        try {
            const DoctorPaper paper = DoctorPaper::load(m_store, entry.identity.practice, entry.identity.doctor);
            FilePlan plan = planFile(entry, paper);
            // plan.file keeps the table row, which reprint and closePrinted later use to put files
            // in table order.
            plan.file = order[k];
            // Files with nothing to print are collected and named in one message instead of
            // failing the run.
            if (!plan.printsAnything()) {
                unplanned.append(entry.name);
                continue;
            }
            m_papers.append(paper);
            m_plans.append(plan);
        } catch (const WordError &e) {
            printError(e);
        }
    }
    progress.end();
    if (!unplanned.isEmpty())
        msgBox(QStringLiteral("These files have no paper set up for their doctor and will not be printed:\n\n")
               + unplanned.join(QLatin1Char('\n')));
    // Jobs are counted by walking every batch through batchRuns, as printBatch does, so a plan
    // counts as done only when all of its jobs in all batches were sent.
    m_jobsPlanned = QList<int>(m_plans.size(), 0);
    m_jobsSent = QList<int>(m_plans.size(), 0);
    m_sentJobs = QList<QList<Job>>(m_plans.size());
    for (Batch batch : kBatches)
        for (const PracticeRun &run : batchRuns(m_plans, batch))
            for (const DoctorRun &doctor : run.doctors)
                for (const Job &job : doctor.jobs)
                    ++m_jobsPlanned[job.plan];
    // With no printable plan, run ends here.
    return !m_plans.isEmpty();
}

bool ProjectPrinter::choosePrinter()
{
    int pages = 0;
    for (const FilePlan &plan : m_plans)
        pages += plan.pageCount;
    for (;;) {
        // An empty answer counts as a cancel: the user is asked whether to stop, with No
        // preselected, and otherwise the dialog opens again.
        if (const auto choice = ui().printBatches(QStringLiteral("Print"), pages)) {
            m_choice = *choice;
            // When only a PDF file is given, its folder becomes the output folder, so the PDF is
            // written under nextPdf's numbered names.
            if (m_choice.pdfFolder.isEmpty() && !m_choice.pdfFile.isEmpty())
                m_choice.pdfFolder = QFileInfo(m_choice.pdfFile).absolutePath();
            break;
        }
        if (ask(QStringLiteral("You clicked cancel.\n\nWould you like to cancel printing the Project?"),
                QStringLiteral("Cancel print?"), QMessageBox::No)
            == QMessageBox::Yes)
            return false;
    }
    // A copy count below 1 is printed as 1.
    m_choice.copies = std::max(1, m_choice.copies);
    if (!m_choice.pdfFolder.isEmpty()) {
        // Numbering goes on after the PDFs already in the folder, so none is overwritten.
        static const QRegularExpression numbered(QStringLiteral("^(\\d+) .*\\.pdf$"), QRegularExpression::CaseInsensitiveOption);
        if (!QDir().mkpath(m_choice.pdfFolder)) {
            msgBox(QStringLiteral("The folder ") + QDir::toNativeSeparators(m_choice.pdfFolder)
                   + QStringLiteral(" cannot be made.\n\nNothing was printed."));
            return false;
        }
        // Only files named as digits, then a space, then a name ending in .pdf are counted: "007
        // smith.pdf" raises m_pdfNumber to 7, and the next PDF is numbered 008.
        for (const QString &file : QDir(m_choice.pdfFolder).entryList(QDir::Files)) {
            const auto m = numbered.match(file);
            if (m.hasMatch())
                m_pdfNumber = std::max(m_pdfNumber, m.captured(1).toInt());
        }
    }
    return true;
}

void ProjectPrinter::printBatch(Batch batch)
{
    // A batch with no runs prints nothing and shows no loading prompt.
    const QList<PracticeRun> runs = batchRuns(m_plans, batch);
    if (runs.isEmpty())
        return;
    m_progress->setStatusText(statusText(batch));
    int labelSheets = 0;
    // Labels are loaded once for the whole batch: one prompt lists each file with its label count,
    // and a single tray covers the sheets of every practice.
    if (batch == Batch::Labels) {
        QList<QPair<QString, int>> files;
        for (const PracticeRun &run : runs)
            for (const DoctorRun &doctor : run.doctors)
                for (const Job &job : doctor.jobs)
                    files.append({m_plans[job.plan].name, m_plans[job.plan].labels});
        msgBox(labelsLoadingText(files), QMessageBox::Ok, QMessageBox::Warning, loadingTitle(batch));
        for (const PracticeRun &run : runs)
            labelSheets += run.sheets;
    }
    std::optional<PaperTray> tray;
    if (batch == Batch::Labels)
        tray.emplace(m_settings.printerMaxPages, labelSheets);
    for (const PracticeRun &run : runs) {
        // Every other batch is loaded per practice, each with a fresh tray sized to that
        // practice's sheets.
        if (batch != Batch::Labels) {
            msgBox(loadingText(batch, run.practice, run.sheets), QMessageBox::Ok, QMessageBox::Warning, loadingTitle(batch));
            tray.emplace(m_settings.printerMaxPages, run.sheets);
        }
        for (const DoctorRun &doctor : run.doctors) {
            // The break page prints before each doctor's jobs; a false result has already set
            // m_stopped and ends this batch.
            if (m_settings.doctorBreak && !printBreakPage(doctor.doctor))
                return;
            for (const Job &job : doctor.jobs) {
                // send calls this after each print call with that call's page count; when the tray
                // reports that it needs paper, the refill prompt shows what is left. The tray is
                // set on every path before this runs.
                const auto refill = [&](int pages) {
                    if (tray->sent(pages))
                        msgBox(refillText(batch, run.practice, tray->remaining()), QMessageBox::Ok, QMessageBox::Warning,
                               refillTitle(batch));
                };
                // A failed job has already set m_stopped, so returning here also skips the
                // remaining batches.
                if (!printJob(job, refill))
                    return;
            }
        }
    }
}

// One file's page list: printed, then the pause the printer's speed asks for.
bool ProjectPrinter::printJob(const Job &job, const Sent &sent)
{
    const FilePlan &plan = m_plans[job.plan];
    // The row is looked up by name for each job; a file that is no longer in the project still
    // prints, just without highlighting.
    const int row = m_form.projectFiles.indexOf(plan.name);
    if (row >= 0) {
        m_form.lstSourceProjectFiles->setCurrentRow(row);
        m_form.HighlightRow(row);
    }
    m_progress->setLabel(QStringLiteral("Printing ") + plan.name);
    QElapsedTimer clock;
    // The clock starts before the document is fetched and sent, and the elapsed time goes to
    // pacingMsecs together with the sheet count and the pages per minute.
    clock.start();
    Document doc;
    try {
        // A file closed since planning stops the whole run, and the message names the pages left
        // unprinted.
        doc = m_word.document(plan.name);
    } catch (const WordError &e) {
        msgBox(plan.name + QStringLiteral(" did not print: it is no longer open.\n\nPages not printed: ")
                   + (job.pages.isEmpty() ? QStringLiteral("all") : job.pageList())
                   + QStringLiteral("\n\nPrinting has stopped; the files that did not print stay in the project."),
               QMessageBox::Ok, QMessageBox::Critical);
        m_stopped = true;
        return false;
    }
    if (!send(doc, plan.name, job.pageList(), plan.pageCount, sent))
        return false;
    // Counters and the Printed mark change only after every call of the page list was sent.
    ++m_jobsSent[job.plan];
    m_sentJobs[job.plan].append(job);
    markPrinted(plan, QStringLiteral("Printed"));
    const qint64 wait = pacingMsecs(job.sheets, m_settings.pagesPerMinute, clock.elapsed());
    m_progress->wait(wait, QStringLiteral("Waiting for the printer to print ") + QString::number(job.sheets)
                               + QStringLiteral(" pages of ") + plan.name + QStringLiteral(":"));
    return true;
}

bool ProjectPrinter::send(Document doc, const QString &name, const QString &pageList, int wholePages, const Sent &sent)
{
    // printCalls splits the page list into calls that are sent one by one; a call with an empty
    // page string prints the whole document and counts as wholePages pages.
    const QStringList calls = printCalls(pageList);
    for (qsizetype k = 0; k < calls.size(); ++k) {
        PrintOptions options;
        options.pages = calls[k];
        options.copies = m_choice.copies;
        options.printer = m_choice.printer;
        QString pdf;
        try {
            if (!m_choice.pdfFolder.isEmpty()) {
                // Each call gets its own numbered PDF, and any .part file left from before is
                // removed first.
                pdf = nextPdf(name);
                // Written beside its final name and renamed once whole, so a half PDF never
                // carries a batch's number.
                options.pdfFile = pdf + QStringLiteral(".part");
                QFile::remove(options.pdfFile);
            }
            doc.printOut(options);
            if (!pdf.isEmpty()) {
                // A .part file that is empty, missing or cannot be renamed is removed and raised
                // as a WordError, so it is reported like a refused print.
                if (QFileInfo(options.pdfFile).size() <= 0 || !QFile::rename(options.pdfFile, pdf)) {
                    QFile::remove(options.pdfFile);
                    throw WordError(WordError::CommandFailed,
                                    QStringLiteral("The PDF file ") + QDir::toNativeSeparators(pdf) + QStringLiteral(" could not be written."));
                }
            }
        } catch (const WordError &e) {
            // The pages not printed are this call and all later ones: with calls "1,2" and "3", a
            // failure at the second reports 3.
            const QString notPrinted = pageList.isEmpty() ? QStringLiteral("all") : calls.mid(k).join(QLatin1Char(','));
            msgBox(QStringLiteral("The printer did not take ") + name + QStringLiteral(".\n\nPages not printed: ")
                       + notPrinted + QStringLiteral("\n\n") + e.description()
                       + QStringLiteral("\n\nPrinting has stopped; the files that did not print stay in the project."),
                   QMessageBox::Ok, QMessageBox::Critical);
            m_stopped = true;
            return false;
        }
        if (sent)
            sent(calls[k].isEmpty() ? wholePages : int(calls[k].count(QLatin1Char(',')) + 1));
    }
    return true;
}

QString ProjectPrinter::nextPdf(const QString &name)
{
    // Numbers are zero-padded to at least three digits and the last extension is dropped: after 7,
    // "smith.doc" becomes "008 smith.pdf"; past 999 the number simply grows wider.
    return QDir(m_choice.pdfFolder)
        .filePath(QStringLiteral("%1 %2.pdf").arg(++m_pdfNumber, 3, 10, QLatin1Char('0')).arg(QFileInfo(name).completeBaseName()));
}

bool ProjectPrinter::printBreakPage(const QString &doctor)
{
    Document page;
    try {
        // A new document is made from the break template, with every "<Doctor>" replaced by the
        // run's doctor.
        page = m_word.addFromTemplate(Places::supportFile(kBreakPage));
        FindOptions f = OfficeSteps::find(QStringLiteral("<Doctor>"), true, Wrap::Continue, true);
        f.replacement = doctor;
        page.selection().replaceAll(f);
    } catch (const WordError &e) {
        // A missing template stops printing; any other error is reported, and printing goes on
        // without this break page.
        if (e.number() == WordError::FileNotFound) {
            Messages::missingSupportFile(kBreakPage);
            m_stopped = true;
            return false;
        }
        printError(e);
        return true;
    }
    // Sent as a one-page whole document with no callback, so break pages do not count against the
    // paper tray.
    const bool sent = send(page, kBreakPage, QString(), 1);
    try {
        page.close(false);
    } catch (const WordError &) {
        // Gone with its office: nothing is left to close.
    }
    return sent;
}

void ProjectPrinter::markPrinted(const FilePlan &plan, const QString &mark)
{
    // Files no longer in the project are left unmarked.
    const int row = m_form.projectFiles.indexOf(plan.name);
    if (row >= 0)
        m_form.setCell(row, frmQLMProjectForm::ColPrinted, mark);
}

void ProjectPrinter::reprint()
{
    // A fresh progress window, because run has already ended and dropped the first one.
    m_progress.emplace(QStringLiteral("Printing all open files."), QStringLiteral("Printing..."), QString());
    if (!m_progress->ok())
        return;
    QList<int> byFile(m_plans.size());
    std::iota(byFile.begin(), byFile.end(), 0);
    // Reprint offers follow table row order, not print order.
    std::sort(byFile.begin(), byFile.end(), [&](int a, int b) { return m_plans[a].file < m_plans[b].file; });
    for (int i : byFile) {
        // Copied, because printJob appends each reprinted job to this same list.
        const QList<Job> jobs = m_sentJobs[i];
        for (const Job &job : jobs) {
            // Each sent page list is offered on its own; answering No skips just that one.
            if (ask(reprintText(job.part, m_plans[i].name, job.pageList())) != QMessageBox::Yes)
                continue;
            // A failed reprint stops all further reprinting.
            if (!printJob(job)) {
                m_progress->end();
                return;
            }
            markPrinted(m_plans[i], QStringLiteral("Re-Printed"));
        }
    }
    m_progress->end();
}

void ProjectPrinter::closePrinted()
{
    QList<int> done;
    // A plan counts as printed when it had jobs and at least as many were sent; a failure leaves
    // it short, and its file stays open in the project.
    for (int i = 0; i < m_plans.size(); ++i)
        if (m_jobsPlanned[i] > 0 && m_jobsSent[i] >= m_jobsPlanned[i])
            done.append(i);
    if (done.isEmpty())
        return;
    std::sort(done.begin(), done.end(), [&](int a, int b) { return m_plans[a].file < m_plans[b].file; });
    if (ask(QStringLiteral("Would you like to close the files that were printed?"), QStringLiteral("Close files?"))
        != QMessageBox::Yes)
        return;
    ProgressWindow progress(QStringLiteral("Removing printed Project Files..."), QStringLiteral("Removing files..."), QString());
    for (int i : done) {
        const FilePlan &plan = m_plans[i];
        // The row is looked up by name again for each file, because dropFile removes rows and
        // shifts the ones after them, so plan.file could point at the wrong row.
        const int row = m_form.projectFiles.indexOf(plan.name);
        if (row < 0)
            continue;
        progress.setLabel(QStringLiteral("Closing... ") + plan.name);
        // When the doctor's paper does not have resaveFile set, the file is simply closed and
        // dropped from the project.
        if (!m_papers[i].resaveFile) {
            m_form.closeDocument(plan.name);
            m_form.dropFile(row);
            continue;
        }
        Ui::FileRequest request;
        request.title = QStringLiteral("Save As... for ") + plan.name;
        // The save dialog opens in the practice's stored PracticeFolder, or in the program folder
        // when none is stored.
        request.folder = m_store.get(plan.practice, QStringLiteral("PracticeFolder"), Places::programFolder());
        request.filter = QStringLiteral("Word Documents (*.doc)");
        QString target;
        bool withoutSaving = false;
        // The dialog repeats until a name is chosen or the user agrees to close without renaming;
        // answering No to that question opens the dialog again.
        while (target.isEmpty() && !withoutSaving) {
            target = ui().saveFile(request);
            if (target.isEmpty())
                withoutSaving = ask(QStringLiteral("You clicked cancel.\n\nWould you close ") + plan.name
                                        + QStringLiteral(" without renaming?"),
                                    QStringLiteral("Cancel save?"), QMessageBox::No)
                    == QMessageBox::Yes;
        }
        if (!withoutSaving) {
            try {
                Document doc = m_word.document(plan.name);
                doc.saveAs(target);
                doc.close(false);
            } catch (const WordError &e) {
                // Not saved: the file stays in the project rather than be closed and lost.
                printError(e);
                continue;
            }
        } else {
            // Closing without renaming closes the document as it stands and drops it from the
            // project, as a saved one would be.
            m_form.closeDocument(plan.name);
        }
        m_form.dropFile(row);
    }
    progress.end();
}
