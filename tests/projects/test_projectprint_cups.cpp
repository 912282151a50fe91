// Printing through the print service: a private CUPS scheduler made for this test program, with
// one queue whose backend keeps every job as a file in a folder, with the copies and title it was
// given. CUPS_SERVER points the whole program at that scheduler, so this is a test program of its
// own. Skipped only where no scheduler can run here (CUPS not installed, or not run as root).

#include "PrintedPdf.h"
#include "ProjectTest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <map>
#include <vector>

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
    struct Job
    {
        QString file; // what the printer got
        int copies = 0;
        QString title;
    };
    // The jobs the queue has finished, in the order they came.
    std::vector<Job> jobs() const
    {
        std::map<int, Job> byNumber;
        const QDir out(outFolder());
        for (const QString &f : out.entryList({QStringLiteral("job-*.out")}, QDir::Files)) {
            const QString base = QFileInfo(f).completeBaseName();
            Job job;
            job.file = out.filePath(f);
            QFile info(out.filePath(base + QStringLiteral(".info")));
            if (info.open(QIODevice::ReadOnly))
                for (const QByteArray &line : info.readAll().split('\n')) {
                    if (line.startsWith("copies="))
                        job.copies = line.mid(7).toInt();
                    else if (line.startsWith("title="))
                        job.title = QString::fromUtf8(line.mid(6));
                }
            byNumber[base.mid(4).toInt()] = job;
        }
        std::vector<Job> list;
        for (const auto &[number, job] : byNumber)
            list.push_back(job);
        return list;
    }
    // Waits a little for the queue to have finished count jobs; the jobs it has then.
    std::vector<Job> waitForJobs(size_t count) const
    {
        QElapsedTimer clock;
        clock.start();
        while (jobs().size() < count && clock.elapsed() < 10000)
            QThread::msleep(50);
        return jobs();
    }
    // Runs lpadmin against the private scheduler; its complaint, empty when it did the job.
    static QString lpadmin(const QStringList &args)
    {
        QProcess admin;
        admin.start(QStringLiteral("/usr/sbin/lpadmin"), args);
        if (!admin.waitForFinished(10000) || admin.exitStatus() != QProcess::NormalExit || admin.exitCode() != 0)
            return QStringLiteral("lpadmin ") + args.join(u' ') + QStringLiteral(": ") + QString::fromUtf8(admin.readAllStandardError());
        return {};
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
                     "printf 'copies=%s\\ntitle=%s\\n' \"$4\" \"$3\" > \"$dir/job-$1.info\"\n"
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
        // lp run by this program from now on talks to the private scheduler only.
        qputenv("CUPS_SERVER", (d + QStringLiteral("/cups.sock")).toUtf8());
        const QString made = lpadmin({QStringLiteral("-p"), kQueue, QStringLiteral("-E"), QStringLiteral("-v"),
                                      QStringLiteral("qlmout:") + outFolder(), QStringLiteral("-m"), QStringLiteral("raw")});
        return made.isEmpty() ? QString() : QStringLiteral("the test queue cannot be made: ") + made;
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
        jobsBefore = CupsQueue::instance().jobs().size();
    }
    // The jobs this test sent, once the queue has finished count of them.
    std::vector<CupsQueue::Job> newJobs(size_t count)
    {
        std::vector<CupsQueue::Job> all = CupsQueue::instance().waitForJobs(jobsBefore + count);
        return {all.begin() + qsizetype(jobsBefore), all.end()};
    }
    size_t jobsBefore = 0;
};

TEST_F(CupsPrintTest, AProjectReachesThePrintQueue)
{
    settings().save("Settings", "PrinterMaxPages", "50");
    settings().save("Settings", "PagesPerMinute", "600000");
    settings().save("Lakeside Family Practice", "JRMNotePaperType", "2");
    add({typed("12-5 morgan.doc", {"alpha first page", "JRM/jd"})});
    Ui::PrintChoice choice;
    choice.printer = kQueue;
    m_ui->expectPrint(choice);
    m_ui->expectMessageContaining("Total sheets needed: 1");
    m_ui->expectMessage("Did the Projects print okay?", QMessageBox::Yes);
    m_ui->expectMessage("Would you like to close the files that were printed?", QMessageBox::No);
    form->cmdPrint->click();
    EXPECT_EQ(form->cell(0, frmQLMProjectForm::ColPrinted), "Printed");

    const std::vector<CupsQueue::Job> jobs = newJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, "12-5 morgan.doc");
    EXPECT_EQ(jobs[0].copies, 1);
    EXPECT_EQ(PrintedPdf::pageCount(jobs[0].file), 1);
    EXPECT_TRUE(PrintedPdf::text(jobs[0].file).contains("alpha first page"));
}

// The page list goes once, the copies are the print service's; the default destination is used
// when no printer is named, and its absence is said plainly.
TEST_F(CupsPrintTest, PagesCopiesAndTheDefaultPrinter)
{
    Document doc = word().addFromTemplate(QString());
    Selection sel = doc.selection();
    for (int page = 1; page <= 3; ++page) {
        if (page > 1)
            sel.insertBreak();
        sel.typeText(QStringLiteral("Queue page %1").arg(page));
    }
    PrintOptions options;
    options.printer = kQueue;
    options.pages = "1, 3";
    options.copies = 2;
    doc.printOut(options);
    std::vector<CupsQueue::Job> jobs = newJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].copies, 2);
    EXPECT_EQ(jobs[0].title, doc.name());
    const QStringList pages = PrintedPdf::pages(jobs[0].file);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("Queue page 1")) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains("Queue page 3")) << pages[1].toStdString();

    PrintOptions standard;
    try {
        doc.printOut(standard);
        ADD_FAILURE() << "printed with no default printer";
    } catch (const WordError &e) {
        EXPECT_EQ(e.number(), WordError::CommandFailed);
        EXPECT_TRUE(e.description().startsWith("No printer is installed.")) << e.description().toStdString();
    }
    ASSERT_EQ(CupsQueue::lpadmin({"-d", kQueue}), "");
    // A job named by the caller (a report printed from a temporary copy).
    standard.title = "QLM Trans Directory.doc";
    doc.printOut(standard);
    jobs = newJobs(2);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1].copies, 1);
    EXPECT_EQ(jobs[1].title, "QLM Trans Directory.doc");
    EXPECT_EQ(PrintedPdf::pageCount(jobs[1].file), 3);
    doc.close(false);
}

TEST_F(CupsPrintTest, APrinterTheServiceDoesNotKnowIsNamed)
{
    Document doc = word().addFromTemplate(QString());
    doc.selection().typeText("unsent");
    PrintOptions options;
    options.printer = "Front Desk Laser";
    try {
        doc.printOut(options);
        ADD_FAILURE() << "an unknown printer took the job";
    } catch (const WordError &e) {
        EXPECT_EQ(e.number(), WordError::CommandFailed);
        EXPECT_EQ(e.description(), "The printer \"Front Desk Laser\" is not available. The print service says: lp: Error - "
                                   "The printer or class does not exist.");
    }
    doc.close(false);
    EXPECT_EQ(CupsQueue::instance().jobs().size(), jobsBefore);
}
