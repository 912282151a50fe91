// Bills N generated one- to two-page notes of the sample office's Lakeside practice through the
// billing run's own procedures (window-less: no progress window), and in the same run opens,
// counts and closes the same files through bare office calls; prints both speeds and their ratio.
// Usage: billing_bench [N=40]

#include "BillingCount.h"
#include "BillingRun.h"
#include "Places.h"
#include "SampleOffice.h"
#include "SettingsStore.h"
#include "WordApp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

int wordprocBareLineCount(WordApp &app, const QString &path);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int n = argc > 1 ? std::max(40, atoi(argv[1])) : 40;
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
