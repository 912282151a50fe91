// Bills N generated one- to two-page notes of the sample office's Lakeside practice through the
// billing run's own procedures (window-less: no progress window), and in the same run opens,
// counts and closes the same files through bare office calls; prints both speeds and their ratio.
// Usage: billing_bench [N=40]
//
// With --jobs J it bills the same files once with one worker office and once with J side by side
// (each worker a `quillmate bill-worker` process beside this program, as `quillmate bill --jobs`
// runs them, office start-up included) and prints both times and the speed-up.
// Usage: billing_bench [N=40] --jobs J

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

#include <cstdio>

int wordprocBareLineCount(WordApp &app, const QString &path);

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
    const int n = !args.isEmpty() ? std::max(40, args.first().toInt()) : 40;
    QTemporaryDir dir;
    Places::setConfigFolder(dir.filePath(QStringLiteral("config")));
    SettingsStore store(Places::settingsFile());
    setSettings(&store);
    SampleOffice::writeSettings(store, dir.filePath(QStringLiteral("practices")));
    const QString practice = QStringLiteral("Lakeside Family Practice");
    const QString folder = dir.filePath(QStringLiteral("practices/") + practice);
    WordApp word;

    // Notes of 45 to 90 paragraphs, some wrapping, so one to two pages each, all typed on Dec 1.
    QStringList files;
    for (int i = 0; i < n; ++i) {
        QStringList paragraphs = {QStringLiteral("PATIENT: Patient %1").arg(i), QString()};
        const int count = 45 + (i * 7) % 46;
        for (int p = 1; p <= count; ++p)
            paragraphs << (p % 9 == 0 ? QStringLiteral("A longer paragraph about the patient's history that wraps onto a second line of the page. ").repeated(2)
                                      : QStringLiteral("Line %1 of note %2: follow-up in two weeks.").arg(p).arg(i));
        paragraphs << QString() << QStringLiteral("James R. Morgan, M.D.") << QStringLiteral("JRM/jd");
        files << QDir(folder).filePath(QStringLiteral("12-1 note %1.doc").arg(i, 3, 10, QLatin1Char('0')));
        SampleOffice::writeDocument(word, files.last(), paragraphs);
    }
    const BillingRules rules = *BillingRules::load(store, practice);
    const QDate day(2026, 12, 1);

    if (jobs > 0) {
        // The files are written; this program's office is not needed by the workers.
        word.quit();
        const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quillmate"));
        const auto timed = [&](int count, qint64 &lines) {
            QList<BillingEntry> entries;
            QString error;
            QElapsedTimer t;
            t.start();
            if (!ParallelBilling::bill(program, practice, day, day, count, {}, entries, &error))
                std::printf("jobs %d: %s\n", count, qPrintable(error));
            const qint64 ns = t.nsecsElapsed();
            lines = 0;
            for (const BillingEntry &e : entries)
                lines += e.total;
            std::printf("jobs %d: %lld documents, %lld lines in %.2f s (%.2f documents/s)\n", count,
                        static_cast<long long>(entries.size()), static_cast<long long>(lines), ns / 1e9,
                        entries.size() / (ns / 1e9));
            return entries.size() == n ? ns : qint64(0);
        };
        qint64 oneLines = 0, manyLines = 0;
        const qint64 one = timed(1, oneLines);
        const qint64 many = timed(jobs, manyLines);
        if (one > 0 && many > 0)
            std::printf("speed-up of %d jobs over 1: %.2fx (on %d processors)\n", jobs, double(one) / double(many),
                        QThread::idealThreadCount());
        setSettings(nullptr);
        return one > 0 && many > 0 && oneLines == manyLines ? 0 : 1;
    }

    // Warm both paths once, then time each over all the files.
    wordprocBareLineCount(word, files[0]);
    {
        BillingRun warm(word);
        warm.bill(practice, rules, day.addDays(1), day.addDays(1));
    }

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
    std::printf("documents: %d billed %lld, lines: billing %ld, bare %ld\n", n, static_cast<long long>(billed.size()),
                billedLines, bareLines);
    std::printf("billing: %.1f documents/s (%.1f ms each)\n", billingRate, billingNs / 1e6 / n);
    std::printf("bare UNO: %.1f documents/s (%.1f ms each)\n", bareRate, bareNs / 1e6 / n);
    std::printf("billing/bare ratio: %.2f\n", double(billingNs) / double(bareNs));
    setSettings(nullptr);
    return billed.size() == n && billedLines == bareLines ? 0 : 1;
}
