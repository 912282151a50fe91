/*
 * Turns each page of a PDF into a PNG by running pdftoppm into a temporary folder, then loads
 * those files as images in page order. The folder and its files are removed as the function
 * returns. Each failure returns an empty list and puts a sentence for the user in `error`.
 */
#include "PagePreview.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace PagePreview {

QList<QImage> pages(const QString &pdf, int dotsPerInch, QString *error)
{
    // Searched for on PATH, so a missing program is reported as such rather than as a failed
    // start.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (program.isEmpty()) {
        *error = QStringLiteral("The pages cannot be shown here: pdftoppm (poppler-utils) is not installed.");
        return {};
    }
    const QTemporaryDir dir;
    if (!dir.isValid()) {
        *error = QStringLiteral("The pages cannot be shown here: no temporary folder could be made.");
        return {};
    }
    QProcess draw;
    draw.start(program, {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dotsPerInch), pdf,
                         dir.filePath(QStringLiteral("page"))});
    // A wait over 30 seconds, a crash or a non-zero exit all kill the process and report what it
    // wrote to standard error.
    if (!draw.waitForFinished(30000) || draw.exitStatus() != QProcess::NormalExit || draw.exitCode() != 0) {
        draw.kill();
        draw.waitForFinished(5000);
        const QString said = QString::fromLocal8Bit(draw.readAllStandardError()).trimmed();
        *error = QStringLiteral("The pages cannot be shown here: pdftoppm failed") +
                 (said.isEmpty() ? QStringLiteral(".") : QStringLiteral(" (") + said + QStringLiteral(")."));
        return {};
    }
    // "page-1.png", or "page-01.png" when there are ten pages or more: in page order by name.
    QStringList files = QDir(dir.path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
    QList<QImage> out;
    for (const QString &file : files)
        out.append(QImage(dir.filePath(file)));
    // A run that succeeded but wrote no file still counts as a failure.
    if (out.isEmpty())
        *error = QStringLiteral("The pages cannot be shown here: pdftoppm drew no page.");
    return out;
}

} // namespace PagePreview
