#pragma once

#include "QlmTest.h"
#include "TemplatePrinter.h"
#include "frmQLMMainForm.h"
#include "windows.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <memory>

// A main window (with its office) over a program folder of the test's own that holds copies of
// the build's support files, so printed reports are kept in the temporary folder.
class ReportsTest : public QlmTest
{
protected:
    void SetUp() override
    {
        QlmTest::SetUp();
        const QDir build(QStringLiteral(QLM_TEST_PROGRAM_DIR));
        QDir(m_dir.path()).mkpath(QStringLiteral("program"));
        for (const QString &name : build.entryList({QStringLiteral("QLM *")}, QDir::Files))
            QFile::copy(build.filePath(name), path(QStringLiteral("program/") + name));
        Places::setProgramFolder(path(QStringLiteral("program")));
        main = std::make_unique<frmQLMMainForm>();
        registerWindows();
    }
    void TearDown() override
    {
        TemplatePrinter::setDirectTarget(std::nullopt);
        main.reset();
        QlmTest::TearDown();
    }

    WordApp &word() { return main->wordApp(); }

    // The print dialog answered with a PDF file in the temporary folder.
    Ui::PrintChoice toPdf(const QString &name)
    {
        Ui::PrintChoice c;
        c.pdfFile = path(name);
        return c;
    }

    // The text of each page of a PDF, laid out as printed.
    static QStringList pdfPages(const QString &pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }

    QString kept(const QString &name) const { return path(QStringLiteral("program/") + name); }

    std::unique_ptr<frmQLMMainForm> main;
};
