// Document::printOut: pages and copies to a printer or a PDF file.
//
// A printer gets the pages as PDF through the print service's lp command: the office this
// program runs may be built without a print service of its own, and lp works the same either way.

#include "WordAppDetail.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

using namespace wordproc_detail;

namespace {

// The pages as a PDF file; an empty page list stands for all pages.
void storePdf(DocState &d, const QString &file, const QString &pageList)
{
    Sequence<beans::PropertyValue> filterData = seq({prop("PageRange", Any(ou(pageList)))});
    Reference<frame::XStorable> st(d.model, UNO_QUERY_THROW);
    st->storeToURL(fileUrl(file), seq({prop("FilterName", Any(OUString("writer_pdf_Export"))), prop("FilterData", Any(filterData)),
                                       prop("Overwrite", Any(true))}));
}

// Hands a PDF file to the print service; an empty printer is the system's default destination.
// lp returns once the scheduler holds the whole file, so the file may go right after.
void sendToPrintService(const QString &pdf, const QString &printer, int copies, const QString &title)
{
    QStringList args;
    if (!printer.isEmpty())
        args << QStringLiteral("-d") << printer;
    args << QStringLiteral("-n") << QString::number(copies) << QStringLiteral("-o") << QStringLiteral("collate=true")
         << QStringLiteral("-t") << title << QStringLiteral("--") << pdf;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("lp"));
    QProcess lp;
    // The print service answers in the language of this program's own messages.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    lp.setProcessEnvironment(env);
    if (!program.isEmpty())
        lp.start(program, args);
    if (program.isEmpty() || !lp.waitForStarted(10000))
        throw WordError(WordError::CommandFailed,
                        QStringLiteral("The print service's lp command could not be run (%1); the CUPS client (cups-client) must be "
                                       "installed to print.")
                            .arg(program.isEmpty() ? QStringLiteral("not found") : lp.errorString()));
    if (!lp.waitForFinished(120000)) {
        lp.kill();
        lp.waitForFinished(5000);
        throw WordError(WordError::CommandFailed, QStringLiteral("The print service did not take the pages within two minutes."));
    }
    if (lp.exitStatus() == QProcess::NormalExit && lp.exitCode() == 0)
        return;
    QString said = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
    if (said.isEmpty())
        said = QString::fromLocal8Bit(lp.readAllStandardOutput()).trimmed();
    if (said.isEmpty())
        said = lp.exitStatus() == QProcess::NormalExit ? QStringLiteral("lp ended with status %1.").arg(lp.exitCode())
                                                       : QStringLiteral("lp stopped unexpectedly.");
    said.replace(u'\n', u' ');
    // lp names itself by the path it was started from.
    if (said.startsWith(program + QLatin1Char(':')))
        said.replace(0, program.size(), QStringLiteral("lp"));
    QString message;
    if (!printer.isEmpty())
        message = QStringLiteral("The printer \"%1\" is not available.").arg(printer);
    else if (said.contains(QLatin1String("default destination"), Qt::CaseInsensitive))
        message = QStringLiteral("No printer is installed.");
    else
        message = QStringLiteral("The default printer is not available.");
    throw WordError(WordError::CommandFailed, message + QStringLiteral(" The print service says: ") + said);
}

} // namespace

void Document::printOut(const PrintOptions &options)
{
    static const QRegularExpression pageList(QStringLiteral("^\\s*\\d+(\\s*-\\s*\\d+)?(\\s*,\\s*\\d+(\\s*-\\s*\\d+)?)*\\s*$"));
    const QString pages = options.pages.trimmed();
    if (!pages.isEmpty() && !pageList.match(pages).hasMatch())
        throw WordError(WordError::InvalidArgument, QStringLiteral("The page range \"%1\" is not valid.").arg(options.pages));
    if (options.copies < 1)
        throw WordError(WordError::InvalidArgument, QStringLiteral("The number of copies must be at least 1."));
    QString compact = pages;
    compact.remove(u' ');
    onDoc(d, [&] {
        const QString once = compact.isEmpty() ? QStringLiteral("1-%1").arg(pageCount()) : compact;
        if (!options.pdfFile.isEmpty()) {
            // The PDF holds what the printer would get: the page list once per copy, collated.
            QStringList all;
            for (int i = 0; i < options.copies; ++i)
                all << once;
            storePdf(*d, options.pdfFile, all.join(u','));
            return;
        }
        // The pages once, in the office's own temporary folder; the print service makes the copies.
        const QString officeTemp = coreOf(d).process.folder();
        QTemporaryFile pdf((officeTemp.isEmpty() ? QDir::tempPath() : officeTemp + QStringLiteral("/tmp"))
                           + QStringLiteral("/quillmate-print-XXXXXX.pdf"));
        if (!pdf.open())
            throw WordError(WordError::CommandFailed,
                            QStringLiteral("The pages could not be prepared for the printer: %1").arg(pdf.errorString()));
        pdf.close();
        storePdf(*d, pdf.fileName(), once);
        if (QFileInfo(pdf.fileName()).size() <= 0)
            throw WordError(WordError::CommandFailed, QStringLiteral("The pages could not be prepared for the printer."));
        const QString name = d->name.isEmpty() ? QFileInfo(d->path).fileName() : d->name;
        sendToPrintService(pdf.fileName(), options.printer, options.copies, options.title.isEmpty() ? name : options.title);
    });
}
