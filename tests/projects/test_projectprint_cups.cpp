// Printing a project through the print service: a private CUPS scheduler made for this test
// program, with one queue whose backend keeps every job as a file in a folder. The office must
// see the scheduler from its start, so this is a test program of its own. Skipped where no
// scheduler can run here (CUPS not installed, or not run as root), or where the office cannot
// print to the print service at all.

#include "PrintedPdf.h"
#include "ProjectTest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <unistd.h>

namespace {

const QString kQueue = QStringLiteral("QuillmateTest");

// The scheduler and its queue, for the whole test program.
class CupsQueue
{
public:
    static CupsQueue &instance()
    {
        static CupsQueue queue;
        return queue;
    }
    ~CupsQueue()
    {
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            m_cupsd.waitForFinished(5000);
        }
    }

    // Why the queue is not there; empty when it is.
    QString unavailable() const { return m_unavailable; }
    QString outFolder() const { return m_dir.filePath(QStringLiteral("out")); }
    // The jobs the queue received, in the order they came.
    QStringList jobs() const
    {
        QStringList out;
        for (const QString &f : QDir(outFolder()).entryList(QDir::Files, QDir::Time | QDir::Reversed))
            out.append(QDir(outFolder()).filePath(f));
        return out;
    }

private:
    CupsQueue() { m_unavailable = start(); }

    static bool write(const QString &file, const QByteArray &text)
    {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size() && f.flush();
    }

    QString start()
    {
        if (!QFileInfo::exists(QStringLiteral("/usr/sbin/cupsd")) || !QFileInfo::exists(QStringLiteral("/usr/sbin/lpadmin")))
            return QStringLiteral("the CUPS scheduler is not installed (Debian packages cups-daemon, cups-client)");
        if (geteuid() != 0)
            return QStringLiteral("a private CUPS scheduler runs its jobs as user lp only when started as root");
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        const QString d = m_dir.path();
        // The scheduler's jobs run as lp: the folders must let it in.
        QFile::setPermissions(d, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                     | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                     | QFileDevice::ExeOther);
        for (const char *sub : {"cache", "spool", "tmp", "state", "ppd", "bin/backend", "out"})
            QDir(d).mkpath(QLatin1String(sub));
        QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("1777"), d + QStringLiteral("/out"), d + QStringLiteral("/tmp")});
        QFile::link(QStringLiteral("/usr/lib/cups/daemon"), d + QStringLiteral("/bin/daemon"));
        QFile::link(QStringLiteral("/usr/lib/cups/filter"), d + QStringLiteral("/bin/filter"));
        const QByteArray root = d.toUtf8();
        const bool written =
            write(d + QStringLiteral("/cupsd.conf"),
                  "Listen " + root + "/cups.sock\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n")
            && write(d + QStringLiteral("/cups-files.conf"),
                     "ServerRoot " + root + "\nCacheDir " + root + "/cache\nStateDir " + root + "/state\nRequestRoot " + root
                         + "/spool\nTempDir " + root + "/tmp\nErrorLog " + root + "/error_log\nAccessLog " + root
                         + "/access_log\nPageLog " + root + "/page_log\nServerBin " + root + "/bin\nDataDir /usr/share/cups\n")
            // The backend keeps each job under its number.
            && write(d + QStringLiteral("/bin/backend/qlmout"),
                     "#!/bin/sh\nif [ $# -eq 0 ]; then echo 'direct qlmout \"Unknown\" \"Quillmate test output\"'; exit 0; fi\n"
                     "dir=\"${DEVICE_URI#qlmout:}\"\n"
                     "if [ $# -ge 6 ]; then cat \"$6\" > \"$dir/job-$1.tmp\"; else cat > \"$dir/job-$1.tmp\"; fi\n"
                     "mv \"$dir/job-$1.tmp\" \"$dir/job-$1.out\"\n");
        if (!written)
            return QStringLiteral("the scheduler's files cannot be written");
        QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("755"), d + QStringLiteral("/bin/backend/qlmout")});

        m_cupsd.start(QStringLiteral("/usr/sbin/cupsd"),
                      {QStringLiteral("-f"), QStringLiteral("-c"), d + QStringLiteral("/cupsd.conf"), QStringLiteral("-s"),
                       d + QStringLiteral("/cups-files.conf")});
        if (!m_cupsd.waitForStarted(5000))
            return QStringLiteral("cupsd does not start");
        QElapsedTimer clock;
        clock.start();
        while (!QFileInfo::exists(d + QStringLiteral("/cups.sock")) && clock.elapsed() < 5000)
            QThread::msleep(50);
        if (!QFileInfo::exists(d + QStringLiteral("/cups.sock")))
            return QStringLiteral("cupsd does not listen");
        // The office started after this sees the private scheduler only.
        qputenv("CUPS_SERVER", (d + QStringLiteral("/cups.sock")).toUtf8());
        QProcess admin;
        admin.start(QStringLiteral("/usr/sbin/lpadmin"), {QStringLiteral("-p"), kQueue, QStringLiteral("-E"), QStringLiteral("-v"),
                                                          QStringLiteral("qlmout:") + outFolder(), QStringLiteral("-m"),
                                                          QStringLiteral("raw")});
        if (!admin.waitForFinished(10000) || admin.exitCode() != 0)
            return QStringLiteral("lpadmin cannot make the queue: ") + QString::fromUtf8(admin.readAllStandardError());
        return {};
    }

    QTemporaryDir m_dir{QStringLiteral("/tmp/qlm-cups-XXXXXX")};
    QProcess m_cupsd;
    QString m_unavailable;
};

} // namespace

class CupsPrintTest : public ProjectTest
{
protected:
    static void SetUpTestSuite() { CupsQueue::instance(); }
    void SetUp() override
    {
        if (!CupsQueue::instance().unavailable().isEmpty())
            GTEST_SKIP() << "No CUPS queue: " << CupsQueue::instance().unavailable().toStdString();
        ProjectTest::SetUp();
        settings().save("Settings", "PrinterMaxPages", "50");
        settings().save("Settings", "PagesPerMinute", "600000");
        settings().save("Lakeside Family Practice", "JRMNotePaperType", "2");
        // An office built without the print service (Debian's "nogui" LibreOffice) knows no
        // CUPS queue at all: there is then nothing this test can show.
        Document probe = word().addFromTemplate(QString());
        PrintOptions options;
        options.printer = kQueue;
        try {
            probe.printOut(options);
        } catch (const WordError &e) {
            probe.close(false);
            GTEST_SKIP() << "This LibreOffice does not print to CUPS queues (" << e.description().toStdString()
                         << "); Debian's libreoffice-writer-nogui is built without the print service";
        }
        probe.close(false);
        QElapsedTimer clock;
        clock.start();
        while (CupsQueue::instance().jobs().isEmpty() && clock.elapsed() < 10000)
            QThread::msleep(100);
        jobsBefore = int(CupsQueue::instance().jobs().size());
    }
    int jobsBefore = 0;
};

TEST_F(CupsPrintTest, APageListReachesThePrintQueue)
{
    add({typed("12-5 morgan.doc", {"alpha first page", "JRM/jd"})});
    Ui::PrintChoice choice;
    choice.printer = kQueue;
    m_ui->expectPrint(choice);
    m_ui->expectMessageContaining("Total sheets needed: 1");
    m_ui->expectMessage("Did the Projects print okay?", QMessageBox::Yes);
    m_ui->expectMessage("Would you like to close the files that were printed?", QMessageBox::No);
    form->cmdPrint->click();
    EXPECT_EQ(form->cell(0, frmQLMProjectForm::ColPrinted), "Printed");

    QElapsedTimer clock;
    clock.start();
    while (CupsQueue::instance().jobs().size() <= jobsBefore && clock.elapsed() < 10000)
        QThread::msleep(100);
    const QStringList jobs = CupsQueue::instance().jobs().mid(jobsBefore);
    ASSERT_EQ(jobs.size(), 1);
    QFile job(jobs.first());
    ASSERT_TRUE(job.open(QIODevice::ReadOnly));
    const QByteArray head = job.read(4);
    job.close();
    // The office sends the page as PDF or PostScript; either way it names the text.
    if (head == "%PDF") {
        EXPECT_EQ(PrintedPdf::pageCount(jobs.first()), 1);
        EXPECT_TRUE(PrintedPdf::text(jobs.first()).contains("alpha first page"));
    } else {
        EXPECT_EQ(head.left(2), "%!");
    }
}
