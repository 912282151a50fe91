#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Reading back what a test printed to a PDF file (poppler's pdfinfo and pdftotext).
namespace PrintedPdf {

inline QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The page count, -1 when the file cannot be read.
inline int pageCount(const QString &pdf)
{
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(runTool(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of the whole file, laid out as printed.
inline QString text(const QString &pdf)
{
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// The text of each page.
inline QStringList pages(const QString &pdf)
{
    QStringList out;
    for (int n = 1; n <= pageCount(pdf); ++n)
        out.append(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"),
                                                          QString::number(n), QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
    return out;
}

} // namespace PrintedPdf
