// Billing exactly once: the real quillmate binary bills a small practice in a child process and is
// killed with SIGKILL at each step that changes something (QUILLMATE_FAULT_AT) and at random
// moments; billing again must leave exactly what one undisturbed run leaves. Two runs of one
// practice at once, and the practice lock on the shared PostgreSQL office.

#include "BillingRun.h"
#include "OfficeProcesses.h"
#include "PgCluster.h"
#include "PracticeLock.h"
#include "QlmDatabase.h"
#include "QlmTest.h"
#include "QueryRows.h"
#include "ReportFile.h"
#include "SampleOffice.h"
#include "SettingsStore.h"
#include "SharedDatabase.h"
#include "StoreFaults.h"
#include "WordApp.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

const QString kLakeside = QStringLiteral("Lakeside Family Practice");

WordApp &office()
{
    static WordApp app;
    return app;
}

struct Outcome
{
    int code = -1; // -1: killed
    qint64 pid = 0;
    QString out;
    QString err;
};

// An office as `quillmate --demo` lays one out, small: Lakeside's five documents over three days,
// history on, billed documents moved to the temporary folder.
class BillingOnceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_template = new QTemporaryDir;
        const QString root = s_template->path();
        for (const char *sub : {"config", "program", "practices", "reports", "temp"})
            QDir(root).mkpath(QLatin1String(sub));
        for (const char *name : {"QLM Database.mdb", "QLM Invoice.doc"}) {
            const QString to = QDir(root).filePath(QStringLiteral("program/") + QLatin1String(name));
            ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(QLM_TEST_PROGRAM_DIR)).filePath(QLatin1String(name)), to));
            QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
        }
        {
            SettingsStore store(QDir(root).filePath(QStringLiteral("config/settings.sqlite")));
            SampleOffice::writeSettings(store, QDir(root).filePath(QStringLiteral("practices")));
            store.save("Settings", "Access", "True");
            store.save("Settings", "SaveTempBillingFiles", "1");
            store.save("Settings", "TempBillingFolder", QDir(root).filePath(QStringLiteral("temp")));
            store.save("Settings", "ReportFolder", QDir(root).filePath(QStringLiteral("reports")));
            store.save("Settings", "InvoiceNum", "1001");
        }
        const QDir lakeside(QDir(root).filePath(QStringLiteral("practices/") + kLakeside));
        // The first note is long (its findings dictated forty times over, some twenty pages), the
        // others a page: two offices billing side by side finish their documents out of turn.
        const struct
        {
            const char *name;
            const char *sample;
            int bodyTimes;
        } docs[] = {{"12-1 morgan.doc", "12-1 morgan.doc", 40},
                    {"12-1 li.doc", "12-1 li.doc", 1},
                    {"12-2 morgan.doc", "12-1 morgan.doc", 1},
                    {"12-2 li.doc", "12-1 li.doc", 1},
                    {"12-3 morgan letter.doc", "12-3 morgan letter.doc", 1}};
        for (const auto &d : docs) {
            const auto &sample = SampleOffice::document(QLatin1String(d.sample));
            // The head (patient, number, date, blank line) and the signature stay once.
            QStringList paragraphs = sample.paragraphs.mid(0, 4);
            for (int i = 0; i < d.bodyTimes; ++i)
                paragraphs << sample.paragraphs.mid(4, sample.paragraphs.size() - 7);
            paragraphs << sample.paragraphs.mid(sample.paragraphs.size() - 3);
            SampleOffice::writeDocument(office(), lakeside.filePath(QLatin1String(d.name)), paragraphs, sample.properties);
            s_documents << QLatin1String(d.name);
        }
        office().quit();
    }
    static void TearDownTestSuite()
    {
        delete s_template;
        s_template = nullptr;
    }

    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // A fresh copy of the office.
    QString freshOffice(const QString &name)
    {
        const QString root = m_dir.filePath(name);
        QProcess cp;
        cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), s_template->path(), root});
        cp.waitForFinished();
        EXPECT_EQ(cp.exitCode(), 0);
        // Its folders are its own.
        SettingsStore store(QDir(root).filePath(QStringLiteral("config/settings.sqlite")));
        for (const QString &practice : SampleOffice::practiceNames())
            store.save(practice, "PracticeFolder", QDir(root).filePath(QStringLiteral("practices/") + practice));
        store.save("Settings", "TempBillingFolder", QDir(root).filePath(QStringLiteral("temp")));
        store.save("Settings", "ReportFolder", QDir(root).filePath(QStringLiteral("reports")));
        return root;
    }

    static QStringList billArgs(const QString &root, bool invoice = false, int jobs = 1)
    {
        QStringList args = {QStringLiteral("--office"), root, QStringLiteral("bill"), QStringLiteral("--practice"), kLakeside,
                            QStringLiteral("--from"), QStringLiteral("12/1/2026"), QStringLiteral("--to"),
                            QStringLiteral("12/3/2026"), QStringLiteral("--report"), QDir(root).filePath("reports/out.rpt")};
        if (invoice)
            args << QStringLiteral("--invoice-pdf") << QDir(root).filePath(QStringLiteral("reports/invoice.pdf"));
        if (jobs > 1)
            args << QStringLiteral("--jobs") << QString::number(jobs);
        return args;
    }

    static QProcessEnvironment environment(const QString &fault = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("QUILLMATE_FAULT_AT"));
        if (!fault.isEmpty())
            env.insert(QStringLiteral("QUILLMATE_FAULT_AT"), fault);
        return env;
    }

    // Runs quillmate to its end, or kills it with SIGKILL after `killAfterMs`.
    static Outcome quillmate(const QStringList &args, const QString &fault = QString(), int killAfterMs = -1)
    {
        QProcess p;
        p.setProcessEnvironment(environment(fault));
        p.start(QStringLiteral(QLM_QUILLMATE), args);
        EXPECT_TRUE(p.waitForStarted());
        Outcome o;
        o.pid = p.processId();
        if (killAfterMs >= 0 && !p.waitForFinished(killAfterMs))
            ::kill(static_cast<pid_t>(o.pid), SIGKILL);
        p.waitForFinished(600000);
        o.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        o.out = QString::fromUtf8(p.readAllStandardOutput());
        o.err = QString::fromUtf8(p.readAllStandardError());
        return o;
    }

    static QStringList history(const QString &root)
    {
        QlmConnection c;
        EXPECT_TRUE(c.open(QDir(root).filePath(QStringLiteral("program/QLM Database.mdb"))));
        QStringList out;
        for (const char *sql : {"SELECT fldPractice, fldBillingDate, fldDoctor, fldTotalLines, fldDateIndex FROM tblQLMDoctor "
                                "ORDER BY fldDateIndex, fldDoctor",
                                "SELECT fldPractice, fldBillingDate, fldTrans, fldDoctor, fldTransLines, fldDateIndex FROM "
                                "tblQLMTrans ORDER BY fldDateIndex, fldDoctor, fldTrans"})
            out << queryRows(c.database(), QLatin1String(sql));
        return out;
    }

    // Every entry of a folder tree with its place below the office, files and folders alike.
    static QStringList tree(const QString &root, const QString &sub)
    {
        QStringList out;
        QDirIterator it(QDir(root).filePath(sub), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(root).relativeFilePath(it.next());
        out.sort();
        return out;
    }

    // The offices a killed program started.
    static QStringList officesOf(qint64 pid) { return OfficeProcesses::ofProgram(pid); }

    struct Result
    {
        QStringList history;
        QStringList practiceFolder;
        QStringList temp;
        ReportRows report;
        QString invoiceNum;
    };

    static Result resultOf(const QString &root)
    {
        Result r;
        r.history = history(root);
        r.practiceFolder = tree(root, QStringLiteral("practices"));
        r.temp = tree(root, QStringLiteral("temp"));
        ReportFile::Reader reader;
        EXPECT_TRUE(reader.read(QDir(root).filePath(QStringLiteral("reports/out.rpt")))) << reader.errorString().toStdString();
        EXPECT_TRUE(reader.warning().isEmpty()) << reader.warning().toStdString();
        r.report = reader.contents().rows;
        SettingsStore store(QDir(root).filePath(QStringLiteral("config/settings.sqlite")));
        r.invoiceNum = store.get("Settings", "InvoiceNum");
        return r;
    }

    // The undisturbed run's result, made once.
    const Result &baseline()
    {
        if (!s_baseline) {
            const QString root = freshOffice(QStringLiteral("baseline"));
            QElapsedTimer timer;
            timer.start();
            const Outcome o = quillmate(billArgs(root, true));
            s_baselineMs = timer.elapsed();
            EXPECT_EQ(o.code, 0) << o.err.toStdString();
            s_summary = o.out.section(QLatin1Char('\n'), 0, 0);
            s_baseline = new Result(resultOf(root));
        }
        return *s_baseline;
    }

    // After a kill: the next bill finishes what was begun and leaves what one run leaves. A run
    // whose worker was killed ends by itself (exit code 1) instead of being killed (-1).
    void billAgainAndCompare(const QString &root, const Outcome &killed, const QString &what, bool invoice, int killedCode = -1)
    {
        const Result &expected = baseline();
        SCOPED_TRACE(what.toStdString());
        EXPECT_EQ(killed.code, killedCode) << "not killed: " << killed.err.toStdString();
        // The office went with its program.
        QThread::msleep(200);
        EXPECT_TRUE(officesOf(killed.pid).isEmpty()) << officesOf(killed.pid).join(' ').toStdString();

        const Outcome again = quillmate(billArgs(root, invoice));
        if (killed.out.section(QLatin1Char('\n'), 0, 0) == s_summary) {
            // Killed on its way out, after it had told its result: everything was done, and the
            // next run finds nothing left to bill. What lies on disk is checked below all the same.
            EXPECT_EQ(again.code, 1) << again.err.toStdString();
            EXPECT_TRUE(again.err.contains(QStringLiteral("No billing files were found"))) << again.err.toStdString();
        } else {
            EXPECT_EQ(again.code, 0) << again.err.toStdString() << "\nthe killed run said: " << killed.out.toStdString();
            EXPECT_EQ(again.out.section(QLatin1Char('\n'), 0, 0), s_summary) << again.err.toStdString();
        }
        EXPECT_TRUE(officesOf(again.pid).isEmpty());

        const Result r = resultOf(root);
        EXPECT_EQ(r.history, expected.history);
        EXPECT_EQ(r.report, expected.report);
        // Every document once: in the temporary folder, none left behind, no lock or journal.
        EXPECT_EQ(r.practiceFolder, expected.practiceFolder);
        EXPECT_EQ(r.temp, expected.temp);
        // One invoice number used, by the one invoice made.
        EXPECT_EQ(r.invoiceNum, invoice ? expected.invoiceNum : QStringLiteral("1001"));
        EXPECT_EQ(QFile::exists(QDir(root).filePath(QStringLiteral("reports/invoice.pdf"))), invoice);
    }

    QTemporaryDir m_dir;
    static inline QTemporaryDir *s_template = nullptr;
    static inline QStringList s_documents;
    static inline Result *s_baseline = nullptr;
    static inline qint64 s_baselineMs = 0;
    static inline QString s_summary;
};

TEST_F(BillingOnceTest, UndisturbedRunMovesEveryDocumentOnceAndRecordsItsHistory)
{
    const Result &r = baseline();
    EXPECT_EQ(r.history.size(), 5 + 5); // one doctor row and one typist row per doctor and day
    QStringList moved;
    for (const QString &name : s_documents)
        moved << QStringLiteral("temp/") + name;
    moved.sort();
    EXPECT_EQ(r.temp, moved);
    // The practice folder keeps only the archive folders the filing will use.
    EXPECT_EQ(r.practiceFolder, QStringList({"practices/Lakeside Family Practice", "practices/Lakeside Family Practice/JRM", "practices/Lakeside Family Practice/JRM/JRM 2026",
                                             "practices/Lakeside Family Practice/KL", "practices/Lakeside Family Practice/KL/KL 2026",
                                             "practices/Northgate Cardiology", "practices/Riverside Pediatrics"}));
    EXPECT_EQ(r.report.size(), 5);
    EXPECT_EQ(r.invoiceNum, "1002");
}

TEST_F(BillingOnceTest, KilledAtEveryStepIsFinishedByTheNextRun)
{
    // counted:2 stops before anything is written down, journal after it, then the history, the
    // second move, the report file and the invoice (made only where it is the step in question:
    // each invoice starts an office of its own).
    for (const char *fault : {"counted:2", "journal", "history", "move:2", "report", "invoice"}) {
        const bool invoice = QLatin1String(fault) == QLatin1String("report") || QLatin1String(fault) == QLatin1String("invoice");
        const QString root = freshOffice(QString::fromLatin1(fault).section(QLatin1Char(':'), 0, 0));
        const Outcome killed = quillmate(billArgs(root, invoice), QLatin1String(fault));
        billAgainAndCompare(root, killed, QLatin1String(fault), invoice);
    }
}

TEST_F(BillingOnceTest, KilledAtRandomMomentsIsFinishedByTheNextRun)
{
    qint64 whole = std::max<qint64>(baseline().history.isEmpty() ? 0 : s_baselineMs, 3000);
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    for (int i = 0, office = 0, late = 0; i < 3; ++office) {
        const int at = 300 + random.bounded(static_cast<int>(whole - 300));
        const QString root = freshOffice(QStringLiteral("random%1").arg(office));
        QElapsedTimer timer;
        timer.start();
        const Outcome killed = quillmate(billArgs(root), QString(), at);
        // A run quicker than the baseline (it makes no invoice; the machine is less busy) may end
        // before the moment drawn: draw again within the time it took.
        if (killed.code == 0 && late++ < 5) {
            whole = std::max<qint64>(timer.elapsed() * 9 / 10, 600);
            continue;
        }
        billAgainAndCompare(root, killed, QStringLiteral("seed %1, killed after %2 ms").arg(seed).arg(at), false);
        ++i;
    }
}

// Two offices side by side: the long first note keeps one busy while the other takes the rest,
// and the run leaves exactly what one office leaves (the same history, report rows in the same
// order, the same documents moved, one invoice).
TEST_F(BillingOnceTest, TwoOfficesBillWhatOneBills)
{
    const QString root = freshOffice(QStringLiteral("jobs"));
    const Outcome o = quillmate(billArgs(root, true, 2));
    ASSERT_EQ(o.code, 0) << o.err.toStdString();
    EXPECT_EQ(o.out.section(QLatin1Char('\n'), 0, 0), s_summary);
    const Result r = resultOf(root);
    const Result &expected = baseline();
    EXPECT_EQ(r.history, expected.history);
    EXPECT_EQ(r.report, expected.report);
    EXPECT_EQ(r.practiceFolder, expected.practiceFolder);
    EXPECT_EQ(r.temp, expected.temp);
    EXPECT_EQ(r.invoiceNum, expected.invoiceNum);
    // Each document told once, whichever office took it.
    for (const QString &name : s_documents)
        EXPECT_EQ(o.err.count(QStringLiteral(": ") + name + QLatin1Char('\n')), 1) << name.toStdString() << "\n" << o.err.toStdString();
}

// A worker killed at its second document (each worker counts its own, so at least one of the two
// gets there): the run fails with nothing billed, whatever the other worker counted, and the next
// run bills every document once.
TEST_F(BillingOnceTest, AWorkerKilledInTheMiddleFailsTheRunWithNothingBilled)
{
    const QString root = freshOffice(QStringLiteral("worker"));
    const QStringList before = tree(root, QStringLiteral("practices"));
    const Outcome failed = quillmate(billArgs(root, true, 2), QStringLiteral("counted:2"));
    EXPECT_EQ(failed.code, 1) << failed.err.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("quillmate bill: Billing worker [12] of 2 ended with an error \\(exit code \\d+\\)\\.\n"))
                    .match(failed.err)
                    .hasMatch())
        << failed.err.toStdString();
    EXPECT_TRUE(failed.err.endsWith(QStringLiteral("quillmate bill: the documents were not all counted: nothing was billed\n")))
        << failed.err.toStdString();
    EXPECT_TRUE(failed.out.isEmpty()) << failed.out.toStdString();
    EXPECT_TRUE(history(root).isEmpty());
    EXPECT_EQ(tree(root, QStringLiteral("practices")), before);
    EXPECT_EQ(tree(root, QStringLiteral("temp")), QStringList());
    EXPECT_EQ(tree(root, QStringLiteral("reports")), QStringList());
    EXPECT_EQ(SettingsStore(QDir(root).filePath(QStringLiteral("config/settings.sqlite"))).get("Settings", "InvoiceNum"), "1001");
    billAgainAndCompare(root, failed, QStringLiteral("a worker killed"), true, 1);
}

TEST_F(BillingOnceTest, TwoRunsAtOnceBillOnce)
{
    const QString root = freshOffice(QStringLiteral("twice"));
    QProcess first, second;
    for (QProcess *p : {&first, &second}) {
        p->setProcessEnvironment(environment());
        p->start(QStringLiteral(QLM_QUILLMATE), billArgs(root));
    }
    for (QProcess *p : {&first, &second})
        p->waitForFinished(600000);
    const QString errors = QString::fromUtf8(first.readAllStandardError()) + QString::fromUtf8(second.readAllStandardError());
    QList<int> codes = {first.exitCode(), second.exitCode()};
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, QList<int>({0, 2})) << errors.toStdString();
    // The refused one says who bills the practice, where and since when.
    const QRegularExpression refusal(QStringLiteral(
        "quillmate bill: Lakeside Family Practice is being billed by \\S+ on \\S+ \\(process \\d+\\) since "
        "\\d+/\\d+/\\d{4} \\d+:\\d\\d:\\d\\d [AP]M\\. One practice is billed by one run at a time: try again when that "
        "billing has finished\\.\n"));
    EXPECT_TRUE(refusal.match(errors).hasMatch()) << errors.toStdString();
    EXPECT_EQ(history(root), baseline().history);
    EXPECT_EQ(tree(root, QStringLiteral("temp")), baseline().temp);
}

TEST_F(BillingOnceTest, AnInvoiceNumberThatCannotBeStoredRefusesBeforeAnything)
{
    const QString root = freshOffice(QStringLiteral("readonly"));
    refuseSavesOf(QDir(root).filePath(QStringLiteral("config/settings.sqlite")), QStringLiteral("InvoiceNum"));
    const Outcome o = quillmate(billArgs(root, true));
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.err, "quillmate bill: The next Invoice Number cannot be stored in the settings (refused). Nothing was billed.\n");
    EXPECT_TRUE(o.out.isEmpty());
    EXPECT_TRUE(history(root).isEmpty());
    EXPECT_EQ(tree(root, QStringLiteral("temp")), QStringList());
    EXPECT_FALSE(QFile::exists(QDir(root).filePath(QStringLiteral("reports/invoice.pdf"))));
}

// Issue 31 item 5: a document that brings the office down and a folder named like a document are
// named, listed as not billed, and the good documents are billed.
TEST_F(BillingOnceTest, DamagedDocumentAndFolderAreNamedAndTheRestBilled)
{
    const QString root = freshOffice(QStringLiteral("damaged"));
    const QDir lakeside(QDir(root).filePath(QStringLiteral("practices/") + kLakeside));
    QFile damaged(lakeside.filePath(QStringLiteral("12-1 damaged.doc")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    QByteArray bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    QRandomGenerator random(30);
    for (int i = 0; i < 512; ++i)
        bytes.append(static_cast<char>(random.bounded(256)));
    damaged.write(bytes);
    damaged.close();
    ASSERT_TRUE(lakeside.mkdir(QStringLiteral("12-2 x.doc")));

    const Outcome o = quillmate(billArgs(root));
    EXPECT_EQ(o.code, 1) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("quillmate: 12-2 x.doc is a folder, not a document, and cannot be billed. "
                                              "It is left where it is.\n")))
        << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("quillmate bill: not billed: ") + lakeside.filePath(QStringLiteral("12-2 x.doc"))));
    EXPECT_TRUE(o.err.contains(QStringLiteral("quillmate bill: not billed: ") + lakeside.filePath(QStringLiteral("12-1 damaged.doc"))));
    EXPECT_TRUE(o.err.contains(QStringLiteral("quillmate: 12-1 damaged.doc could not be read: the office stopped while opening "
                                              "it. It is left where it is.\n")))
        << o.err.toStdString();
    EXPECT_TRUE(o.out.startsWith(QStringLiteral("Lakeside Family Practice 12/1/2026-12/3/2026: 5 documents,"))) << o.out.toStdString();
    EXPECT_TRUE(officesOf(o.pid).isEmpty());
}

// The lock of a practice on the shared office database: a second holder is refused with who,
// where and since when, and the lock goes with its holder.
TEST(PracticeLockOnServer, ASecondRunIsRefusedUntilTheFirstEnds)
{
    QLM_REQUIRE_PG_CLUSTER();
    QTemporaryDir dir;
    Places::setConfigFolder(dir.filePath(QStringLiteral("config")));
    SharedDatabase::setActive(PgCluster::instance().target());
    // Two practice folders: only the server's lock stands between the two runs.
    QDir(dir.path()).mkpath(QStringLiteral("a"));
    QDir(dir.path()).mkpath(QStringLiteral("b"));
    QString refusal;
    auto first = PracticeLock::take(kLakeside, dir.filePath(QStringLiteral("a")), &refusal);
    ASSERT_NE(first, nullptr) << refusal.toStdString();
    auto second = PracticeLock::take(QStringLiteral("lakeside family practice"), dir.filePath(QStringLiteral("b")), &refusal);
    EXPECT_EQ(second, nullptr);
    const QRegularExpression text(QStringLiteral("^lakeside family practice is being billed by \\S+ on \\S+ \\(process %1\\) "
                                                 "since \\d+/\\d+/\\d{4} \\d+:\\d\\d:\\d\\d [AP]M\\.\n\n")
                                      .arg(::getpid()));
    EXPECT_TRUE(text.match(refusal).hasMatch()) << refusal.toStdString();
    // Another practice is not held up.
    EXPECT_NE(PracticeLock::take(QStringLiteral("Northgate Cardiology"), dir.filePath(QStringLiteral("b")), &refusal), nullptr);
    first.reset();
    EXPECT_NE(PracticeLock::take(kLakeside, dir.filePath(QStringLiteral("b")), &refusal), nullptr) << refusal.toStdString();
    SharedDatabase::setActive({});
}

} // namespace
