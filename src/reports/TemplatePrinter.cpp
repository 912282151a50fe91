#include "TemplatePrinter.h"

#include "Messages.h"
#include "Places.h"
#include "PrivateFiles.h"
#include "ProgressWindow.h"
#include "SafeSave.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace {

std::optional<Ui::PrintChoice> &directTarget()
{
    static std::optional<Ui::PrintChoice> target;
    return target;
}

// A lost office connection: the whole document is made again.
struct Restart
{
};

// Runs one step; an office error is reported and the report goes on with its next step.
template <class F>
bool step(const TemplateReport &report, F &&f)
{
    try {
        f();
        return true;
    } catch (const WordError &e) {
        if (e.number() == WordError::LostConnection)
            throw Restart{};
        Messages::errorHandler(report.operation, e.number(), e.description());
        return false;
    }
}

// A working document is the program's own file: its user's alone before a row is typed into
// it. The office keeps the mode of a file it saves over.
void makePrivate(const QString &file)
{
    QString why;
    if (!PrivateFiles::restrict(file, &why))
        throw WordError(WordError::CommandFailed, why);
}

void keepRepainting() { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// Replaces every occurrence: earlier pages hold none any more, so only the newest copy changes.
void replaceEverywhere(Selection sel, const QString &placeholder, const QString &value)
{
    FindOptions f;
    f.text = placeholder;
    f.replacement = QString(value).replace(u'^', QStringLiteral("^^")); // typed as is, never as a code
    f.wrap = Wrap::Continue;
    f.replace = Replace::All;
    sel.replaceAll(f);
}

// Empties the copy's "<Start>", which leaves the cursor in the first cell of its row table.
void goToStart(Selection sel)
{
    FindOptions f;
    f.text = QStringLiteral("<Start>");
    f.wrap = Wrap::Continue;
    f.replace = Replace::One;
    if (!sel.find(f))
        throw WordError(WordError::CommandFailed, QStringLiteral("The template holds no \"<Start>\"."));
}

QList<TableLine> cellsOf(const QList<PrintLine> &lines)
{
    QList<TableLine> out;
    out.reserve(lines.size());
    for (const PrintLine &l : lines)
        out << l.cells;
    return out;
}

} // namespace

void TemplatePrinter::setDirectTarget(const std::optional<Ui::PrintChoice> &target) { directTarget() = target; }

QString TemplatePrinter::todayText()
{
    const QDate d = Places::today();
    return QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year() % 100, 2, 10, QLatin1Char('0'));
}

QList<QList<int>> TemplatePrinter::paginate(const TemplateReport &report, const QList<PrintLine> &lines)
{
    QList<QList<int>> pages(1);
    int count = 0;
    for (int i = 0; i < lines.size(); ++i) {
        ++count;
        // "Reached" rather than "equal": extra lines counted without a test (a skipped row) may step
        // over the limit, and the next tested line must still begin a new page.
        if (lines[i].pageCheck && count >= report.newPageAt && !pages.last().isEmpty()) {
            pages.append(QList<int>());
            count = report.countAfterBreak;
        }
        pages.last() << i;
    }
    return pages;
}

TemplatePrinter::Result TemplatePrinter::print(const TemplateReport &report, const QList<PrintLine> &lines)
{
    return print(report, QList<ReportSection>{ReportSection{{}, lines}});
}

TemplatePrinter::Result TemplatePrinter::print(const TemplateReport &report, const QList<ReportSection> &sections)
{
    const QString progressName = report.progressName.isEmpty() ? report.name : report.progressName;
    const QString preparing = QStringLiteral("Preparing to print ") + progressName;
    ProgressWindow progress(preparing + QStringLiteral("..."), preparing + QStringLiteral("..."),
                            preparing + (report.labelEndsWithPeriod ? QStringLiteral(".") : QStringLiteral("...")));
    if (!progress.ok())
        return Result::Failed;
    const QString templatePath = Places::supportFile(report.templateFile);
    if (!QFileInfo(templatePath).isFile()) {
        Messages::missingSupportFile(report.templateFile);
        return Result::Failed;
    }
    bool any = false;
    for (const ReportSection &s : sections)
        any = any || !s.lines.isEmpty();
    if (!any) {
        msgBox(QStringLiteral("There is no Data in the ") + report.name + QStringLiteral(".\nPlease try again."));
        return Result::NoData;
    }

    const QString folder = Places::programFolder();
    const QString kept = QDir(folder).filePath(report.workingName + QStringLiteral(".doc"));
    const QString temporary = QDir(folder).filePath(QStringLiteral(".~") + report.workingName + QStringLiteral(".doc"));
    const QString pageCopy = QDir(folder).filePath(QStringLiteral(".~") + report.workingName + QStringLiteral(" page.doc"));
    // The working copies go on every path; the one kept has been renamed away by then.
    struct RemoveWorkingCopies
    {
        QStringList paths;
        ~RemoveWorkingCopies()
        {
            for (const QString &path : paths)
                QFile::remove(path);
        }
    } removeWorkingCopies{{pageCopy, temporary}};
    // The appendix documents as the report's own format, which the office inserts as it does a page copy.
    QStringList appendix;
    for (int i = 0; i < report.appendix.size(); ++i) {
        const QString flat = QDir(folder).filePath(QStringLiteral(".~%1 appendix %2.fodt").arg(report.workingName).arg(i + 1));
        const QString path = QDir(folder).filePath(QStringLiteral(".~%1 appendix %2.doc").arg(report.workingName).arg(i + 1));
        removeWorkingCopies.paths << flat << path;
        QString error;
        if (!SafeSave::saveWhole(flat, report.appendix[i], &error)) {
            Messages::errorHandler(report.operation, 0, error);
            return Result::Failed;
        }
        appendix << path;
    }
    for (int attempt = 1;; ++attempt) {
        Document doc;
        try {
            if (!step(report, [&] {
                    doc = m_word.open(templatePath);
                    // The report's own values are the same on every page: a copy of the template
                    // that holds them is what each new page inserts.
                    for (const auto &[placeholder, value] : report.placeholders)
                        replaceEverywhere(doc.selection(), placeholder, value);
                    doc.saveAs(pageCopy);
                    makePrivate(pageCopy);
                    doc.saveAs(temporary);
                    makePrivate(temporary);
                    doc.selection().homeKey(Unit::Story);
                }))
                return Result::Failed;
            step(report, [&] { doc.lockLayout(); });
            fill(doc, report, sections, pageCopy);
            for (const QString &path : std::as_const(appendix))
                step(report, [&] {
                    Document part = m_word.open(path.left(path.size() - 3) + QStringLiteral("fodt"));
                    part.saveAs(path);
                    part.close(false);
                    Selection sel = doc.selection();
                    sel.endKey(Unit::Story);
                    sel.insertBreak();
                    sel.insertFile(path);
                });
            step(report, [&] { doc.unlockLayout(); });
            const Result printed = printDocument(doc, report);
            if (!keep(doc, temporary, kept, report))
                return Result::Failed;
            m_kept = kept;
            // A print that failed was reported already; it is never called complete.
            if (printed != Result::Printed)
                return printed;
            msgBox(QStringLiteral("Printing of the ") + report.name + QStringLiteral(" is complete.\n\n")
                   + QStringLiteral("If you would like to review or change the ") + report.name
                   + QStringLiteral(", it is saved as a Word Document and is located at:\n\n")
                   + QDir::toNativeSeparators(kept));
            return Result::Printed;
        } catch (const Restart &) {
            QFile::remove(temporary);
            if (attempt >= 3) {
                Messages::errorHandler(report.operation, WordError::LostConnection,
                                       QStringLiteral("The connection to LibreOffice was lost."));
                return Result::Failed;
            }
        }
    }
}

bool TemplatePrinter::fill(Document &doc, const TemplateReport &report, const QList<ReportSection> &sections,
                           const QString &pageCopy)
{
    bool ok = true;
    for (int s = 0; s < sections.size(); ++s) {
        const ReportSection &section = sections[s];
        const QList<QPair<QString, QString>> &values = section.placeholders;
        const QList<QList<int>> pages = paginate(report, section.lines);
        for (int p = 0; p < pages.size(); ++p) {
            const int page = p + 1;
            ok = step(report, [&] {
                     Selection sel = doc.selection();
                     if (s > 0 || p > 0) {
                         // The page before says where the report goes on; a new section starts over at 1.
                         replaceEverywhere(sel, QStringLiteral("<Continued>"),
                                           p > 0 ? QStringLiteral("Continued to Page %1").arg(page) : QString());
                         sel.endKey(Unit::Story);
                         sel.insertBreak();
                         sel.insertFile(pageCopy);
                         // The copy's own last paragraph mark stays; the one the break made goes.
                         sel.endKey(Unit::Story);
                         sel.moveLeft(Unit::Character, 1, true);
                         if (sel.text().isEmpty() || sel.text() == QStringLiteral("\r"))
                             sel.deleteText();
                     }
                     for (const auto &[placeholder, value] : values)
                         replaceEverywhere(sel, placeholder, value);
                     replaceEverywhere(sel, QStringLiteral("<PageNum>"), page == 1 ? QString() : QStringLiteral("Page %1").arg(page));
                     goToStart(sel);
                     QList<PrintLine> lines;
                     if (p > 0 && report.pageLead)
                         lines = report.pageLead(pages[p].first());
                     for (int i : pages[p])
                         lines << section.lines[i];
                     sel.typeTable(cellsOf(lines));
                 }) && ok;
            keepRepainting();
        }
        ok = step(report, [&] { replaceEverywhere(doc.selection(), QStringLiteral("<Continued>"), QString()); }) && ok;
    }
    return ok;
}

TemplatePrinter::Result TemplatePrinter::printDocument(Document &doc, const TemplateReport &report)
{
    PrintOptions options;
    // The job is named after the report's kept file, not the temporary copy being printed.
    options.title = report.workingName + QStringLiteral(".doc");
    if (directTarget()) {
        options.printer = directTarget()->printer;
        options.pdfFile = directTarget()->pdfFile;
        return step(report, [&] { doc.printOut(options); }) ? Result::Printed : Result::Failed;
    }
    for (;;) {
        Ui::PrintRequest request;
        request.title = QStringLiteral("Print");
        step(report, [&] { request.pageCount = doc.pageCount(); });
        request.documentName = report.name;
        const std::optional<Ui::PrintChoice> choice = ui().print(request);
        if (!choice) {
            Ui::Message m;
            m.text = QStringLiteral("You clicked cancel.\n\nWould you like to cancel printing the ") + report.name + u'?';
            m.title = QStringLiteral("Cancel print?");
            m.buttons = QMessageBox::Yes | QMessageBox::No;
            m.icon = QMessageBox::Warning;
            m.defaultButton = QMessageBox::No;
            if (ui().message(m) == QMessageBox::Yes)
                return Result::Cancelled;
            continue;
        }
        options.printer = choice->printer;
        options.pdfFile = choice->pdfFile;
        options.copies = std::max(1, choice->copies);
        options.pages = choice->pages;
        return step(report, [&] { doc.printOut(options); }) ? Result::Printed : Result::Failed;
    }
}

bool TemplatePrinter::keep(Document &doc, const QString &temporary, const QString &kept, const TemplateReport &report)
{
    if (!step(report, [&] { doc.close(true); }))
        return false;
    // Renaming over the old copy is atomic: a reader sees the old document or the new, never half of one.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(kept).constData()) != 0) {
        Messages::errorHandler(report.operation, errno,
                               QStringLiteral("The document could not be saved as %1.").arg(QDir::toNativeSeparators(kept)));
        QFile::remove(temporary);
        return false;
    }
    return true;
}
