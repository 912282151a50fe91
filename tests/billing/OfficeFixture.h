#pragma once

#include "QlmTest.h"
#include "WordApp.h"

#include <QDir>
#include <QFile>
#include <QProcess>

// One office for the whole test program, as the main window holds one.
inline WordApp &office()
{
    static WordApp app;
    return app;
}

// Tests that drive the office: a program folder of their own (the invoice's working file is
// written there) holding copies of the build's support files, and no document left open.
class OfficeTest : public QlmTest
{
protected:
    void SetUp() override
    {
        QlmTest::SetUp();
        const QString program = path("program");
        QDir().mkpath(program);
        for (const char *name : {"QLM Invoice.doc", "QLM filecopy.AVI"})
            QFile::copy(QDir(QStringLiteral(QLM_TEST_PROGRAM_DIR)).filePath(QLatin1String(name)),
                        QDir(program).filePath(QLatin1String(name)));
        Places::setProgramFolder(program);
    }
    void TearDown() override
    {
        for (Document &d : office().documents())
            d.close(false);
        QlmTest::TearDown();
    }

    // The text of a PDF, page by page.
    static QStringList pdfPages(const QString &pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }
};
