// Bills N generated one- to two-page notes of the sample office's Lakeside practice through the
// billing run's own procedures (window-less: no progress window), and in the same run opens,
// counts and closes the same files through bare office calls; prints both speeds and their ratio,
// in R rounds by turns, and last the median of the rounds' ratios.
// Usage: billing_bench [N=40] [--rounds R=3]
//
// With --jobs J it bills the same files once with one worker office and once with J side by side
// (each worker a `quillmate bill-worker` process beside this program, as `quillmate bill --jobs`
// runs them, office start-up included) and prints both times and the speed-up. It does so in R
// rounds, one worker and then J by turns, and the speed-up printed last is the median of the
// rounds', so one round slowed by the machine does not decide it.
// Usage: billing_bench [N=40] --jobs J [--rounds R=3]
// Each billing also prints the processor time its workers and their offices used, and how many
// processors that kept busy on average: one worker with its office keeps about one busy, so J of
// them speed up by J only while J processors are free for them.
//
// With --memory it bills 200 and then 1,000 notes in one run (each billing with a fresh office)
// and prints the peak resident memory (VmHWM) of this program and of its office for each, and how
// much the peaks grow from 200 to 1,000: what a long billing keeps per document shows there.
// Usage: billing_bench --memory

#include "BillingCount.h"
#include "BillingRun.h"
#include "ParallelBilling.h"
#include "Places.h"
#include "SampleOffice.h"
#include "SettingsStore.h"
#include "WordApp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <sys/resource.h>

int wordprocBareLineCount(WordApp &app, const QString &path);

namespace {

// Notes of 45 to 90 paragraphs, some wrapping, so one to two pages each, numbered from `from`.
QStringList writeNotes(WordApp &word, const QString &folder, const QString &prefix, int from, int count)
{
    QStringList files;
    for (int i = from; i < from + count; ++i) {
        QStringList paragraphs = {QStringLiteral("PATIENT: Patient %1").arg(i), QString()};
        const int lines = 45 + (i * 7) % 46;
        for (int p = 1; p <= lines; ++p)
            paragraphs << (p % 9 == 0 ? QStringLiteral("A longer paragraph about the patient's history that wraps onto a second line of the page. ").repeated(2)
                                      : QStringLiteral("Line %1 of note %2: follow-up in two weeks.").arg(p).arg(i));
        paragraphs << QString() << QStringLiteral("James R. Morgan, M.D.") << QStringLiteral("JRM/jd");
        files << QDir(folder).filePath(QStringLiteral("%1 note %2.doc").arg(prefix).arg(i, 4, 10, QLatin1Char('0')));
        SampleOffice::writeDocument(word, files.last(), paragraphs);
    }
    return files;
}

// Processor seconds of this program's ended children and theirs (the workers and their offices).
double childrenCpuSeconds()
{
    rusage use{};
    getrusage(RUSAGE_CHILDREN, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// The peak resident memory of a process in KiB (VmHWM of /proc/PID/status), 0 when unknown.
qint64 peakKiB(const QString &pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Starts the peak of this process afresh (Linux: "5" to clear_refs resets VmHWM).
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Bills 200 notes, then 1,000 (the 200 and 800 more on the next day), each with a fresh office,
// and prints the peaks. Exit status 0 when every note was billed both times.
int memoryRun(WordApp &word, const QString &practice, const QString &folder, const BillingRules &rules)
{
    const QDate day(2026, 12, 1);
    writeNotes(word, folder, QStringLiteral("12-1"), 0, 200);
    writeNotes(word, folder, QStringLiteral("12-2"), 200, 800);
    word.quit();
    struct Peak
    {
        qint64 program = 0, office = 0;
    };
    const auto billed = [&](int n, const QDate &last, Peak &peak) {
        resetPeak();
        WordApp office;
        office.start();
        BillingRun run(office);
        const QList<BillingEntry> entries = run.bill(practice, rules, day, last);
        peak.program = peakKiB(QStringLiteral("self"));
        peak.office = peakKiB(QString::number(office.officeProcessId()));
        office.quit();
        std::printf("billing %d documents (%lld billed): peak memory of the program %.1f MiB, of its office %.1f MiB\n", n,
                    static_cast<long long>(entries.size()), peak.program / 1024.0, peak.office / 1024.0);
        return entries.size() == n;
    };
    Peak small, large;
    const bool ok = billed(200, day, small) && billed(1000, day.addDays(1), large);
    const auto growth = [](qint64 from, qint64 to) { return from > 0 ? 100.0 * double(to - from) / double(from) : 0.0; };
    std::printf("peak memory growth from 200 to 1,000 documents: program %+.1f%%, office %+.1f%%\n",
                growth(small.program, large.program), growth(small.office, large.office));
    setSettings(nullptr);
    return ok && small.office > 0 && large.office > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    int jobs = 0;
    if (const qsizetype at = args.indexOf(QStringLiteral("--jobs")); at >= 0) {
        jobs = std::max(1, args.value(at + 1).toInt());
        args.remove(at, std::min<qsizetype>(2, args.size() - at));
    }
    int rounds = 3;
    if (const qsizetype at = args.indexOf(QStringLiteral("--rounds")); at >= 0) {
        rounds = std::max(1, args.value(at + 1).toInt());
        args.remove(at, std::min<qsizetype>(2, args.size() - at));
    }
    const bool memory = args.removeAll(QStringLiteral("--memory")) > 0;
    const int n = !args.isEmpty() ? std::max(40, args.first().toInt()) : 40;
    QTemporaryDir dir;
    Places::setConfigFolder(dir.filePath(QStringLiteral("config")));
    SettingsStore store(Places::settingsFile());
    setSettings(&store);
    SampleOffice::writeSettings(store, dir.filePath(QStringLiteral("practices")));
    const QString practice = QStringLiteral("Lakeside Family Practice");
    const QString folder = dir.filePath(QStringLiteral("practices/") + practice);
    WordApp word;

    const BillingRules rules = *BillingRules::load(store, practice);
    if (memory)
        return memoryRun(word, practice, folder, rules);

    // All typed on Dec 1.
    const QStringList files = writeNotes(word, folder, QStringLiteral("12-1"), 0, n);
    const QDate day(2026, 12, 1);

    if (jobs > 0) {
        // The files are written; this program's office is not needed by the workers.
        word.quit();
        const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quillmate"));
        const auto timed = [&](int count, qint64 &lines) {
            QList<BillingEntry> entries;
            QString error;
            const double cpuBefore = childrenCpuSeconds();
            QElapsedTimer t;
            t.start();
            if (!ParallelBilling::bill(program, practice, day, day, ParallelBilling::documents(folder, day, day), count, {}, entries,
                                       &error))
                std::printf("jobs %d: %s\n", count, qPrintable(error));
            const qint64 ns = t.nsecsElapsed();
            lines = 0;
            for (const BillingEntry &e : entries)
                lines += e.total;
            std::printf("jobs %d: %lld documents, %lld lines in %.2f s (%.2f documents/s)\n", count,
                        static_cast<long long>(entries.size()), static_cast<long long>(lines), ns / 1e9,
                        entries.size() / (ns / 1e9));
            const double cpu = childrenCpuSeconds() - cpuBefore;
            std::printf("jobs %d: the workers and their offices used %.2f s of processor time, %.2f processors busy\n", count,
                        cpu, cpu / (ns / 1e9));
            return entries.size() == n ? ns : qint64(0);
        };
        std::vector<double> speedUps;
        bool ok = true;
        for (int round = 1; round <= rounds && ok; ++round) {
            qint64 oneLines = 0, manyLines = 0;
            const qint64 one = timed(1, oneLines);
            const qint64 many = timed(jobs, manyLines);
            ok = one > 0 && many > 0 && oneLines == manyLines;
            if (ok) {
                speedUps.push_back(double(one) / double(many));
                std::printf("round %d: speed-up %.2fx\n", round, speedUps.back());
            }
        }
        if (ok) {
            std::sort(speedUps.begin(), speedUps.end());
            std::printf("speed-up of %d jobs over 1: %.2fx (on %d processors; median of %d rounds, from %.2fx to %.2fx)\n", jobs,
                        speedUps[speedUps.size() / 2], QThread::idealThreadCount(), rounds, speedUps.front(), speedUps.back());
        }
        setSettings(nullptr);
        return ok ? 0 : 1;
    }

    // Warm both paths once, then time each over all the files.
    wordprocBareLineCount(word, files[0]);
    {
        BillingRun warm(word);
        warm.bill(practice, rules, day.addDays(1), day.addDays(1));
    }

    std::vector<double> ratios;
    bool ok = true;
    for (int round = 1; round <= rounds; ++round) {
        QElapsedTimer t;
        t.start();
        BillingRun run(word);
        const QList<BillingEntry> billed = run.bill(practice, rules, day, day);
        const qint64 billingNs = t.nsecsElapsed();

        t.start();
        long bareLines = 0;
        for (const QString &f : files)
            bareLines += wordprocBareLineCount(word, f);
        const qint64 bareNs = t.nsecsElapsed();

        long billedLines = 0;
        for (const BillingEntry &e : billed)
            billedLines += e.total;
        const double billingRate = n / (billingNs / 1e9);
        const double bareRate = n / (bareNs / 1e9);
        ratios.push_back(double(billingNs) / double(bareNs));
        std::printf("round %d: documents: %d billed %lld, lines: billing %ld, bare %ld\n", round, n,
                    static_cast<long long>(billed.size()), billedLines, bareLines);
        std::printf("round %d: billing %.1f documents/s (%.1f ms each), bare UNO %.1f documents/s (%.1f ms each): %.2f\n", round,
                    billingRate, billingNs / 1e6 / n, bareRate, bareNs / 1e6 / n, ratios.back());
        ok = ok && billed.size() == n && billedLines == bareLines;
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("billing/bare ratio: %.2f (median of %d rounds, from %.2f to %.2f)\n", ratios[ratios.size() / 2], rounds,
                ratios.front(), ratios.back());
    setSettings(nullptr);
    return ok ? 0 : 1;
}
