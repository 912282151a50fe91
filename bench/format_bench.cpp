// Formatting speed: a folder of generated one- to three-page notes formatted with continued pages
// on, as the project window's Format runs them, against the bare cost of opening, counting and
// closing the same files.
// Usage: format_bench [N=12] [--rounds R=5]
// Each round times the bare cost and then formats a fresh copy of the typed notes; the ratio
// printed last is the median of the rounds', so one round slowed by the machine does not decide it.

#include "Formatting.h"
#include "SampleOffice.h"
#include "SettingsStore.h"
#include "WordApp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int wordprocBareLineCount(WordApp &app, const QString &path);

namespace {

QStringList note(int index, int paragraphs)
{
    QStringList text = {QStringLiteral("PATIENT: Walter Adams %1").arg(index), QStringLiteral("DATE OF SERVICE: 12/01/2026"), QString(),
                        QStringLiteral("ALLERGIES:"), QString(), QStringLiteral("Penicillin."), QString(), QString(), QString()};
    for (int p = 1; p <= paragraphs; ++p) {
        text << QStringLiteral("Paragraph %1. The patient describes the course of the illness in detail, with the "
                               "medications tried and the results of each, and the examination that followed.")
                    .arg(p)
             << QString();
    }
    text << QStringLiteral("James R. Morgan, M.D.") << QStringLiteral("JRM/jd");
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    int rounds = 5;
    if (const qsizetype at = args.indexOf(QStringLiteral("--rounds")); at >= 0) {
        rounds = std::max(1, args.value(at + 1).toInt());
        args.remove(at, std::min<qsizetype>(2, args.size() - at));
    }
    const int count = !args.isEmpty() ? std::max(1, args.first().toInt()) : 12;
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("settings.db")));
    setSettings(&store);
    SampleOffice::writeSettings(store);

    // One-, two- and three-page notes by turns (about 18 paragraphs a page).
    WordApp word;
    const QDir typed(dir.filePath(QStringLiteral("typed")));
    typed.mkpath(QStringLiteral("."));
    QStringList names;
    for (int i = 0; i < count; ++i) {
        names << QStringLiteral("12-%1 morgan.doc").arg(i + 1);
        SampleOffice::writeDocument(word, typed.filePath(names.last()), note(i, 10 + 18 * (i % 3)));
    }
    wordprocBareLineCount(word, typed.filePath(names.first())); // the office warmed up

    std::vector<double> ratios;
    int pagesAfter = 0;
    for (int round = 1; round <= rounds; ++round) {
        // The bare cost first, on the files as typed.
        QElapsedTimer bare;
        bare.start();
        for (const QString &name : names)
            wordprocBareLineCount(word, typed.filePath(name));
        const double bareSeconds = bare.nsecsElapsed() / 1e9;

        // Then a fresh copy of them formatted.
        const QDir copy(dir.filePath(QStringLiteral("round %1").arg(round)));
        copy.mkpath(QStringLiteral("."));
        QList<ProjectFiles::Entry> files;
        for (const QString &name : names) {
            if (!QFile::copy(typed.filePath(name), copy.filePath(name))) {
                std::printf("could not copy %s\n", qPrintable(name));
                return 1;
            }
            files.append({name, copy.filePath(name), FileIdentity{QStringLiteral("JRM"), QStringLiteral("Lakeside Family Practice"),
                                                                   QStringLiteral("/jd"), QStringLiteral("Note")}});
        }
        Formatter formatter(word, {false, false});
        QElapsedTimer timer;
        timer.start();
        pagesAfter = 0;
        for (const ProjectFiles::Entry &f : files) {
            formatter.formatFile(f);
            Document doc = word.document(f.name);
            pagesAfter += doc.pageCount();
            doc.close(false);
        }
        const double formatSeconds = timer.nsecsElapsed() / 1e9;
        ratios.push_back(formatSeconds / bareSeconds);
        std::printf("round %d: format %.2f s (%.2f documents per second), bare open + count + close %.2f s (%.2f documents per "
                    "second): %.2f\n",
                    round, formatSeconds, count / formatSeconds, bareSeconds, count / bareSeconds, ratios.back());
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("documents: %d (%d pages after formatting), %d rounds\n", count, pagesAfter, rounds);
    std::printf("format/bare ratio: %.2f (median; rounds from %.2f to %.2f)\n", ratios[ratios.size() / 2], ratios.front(),
                ratios.back());
    word.quit();
    setSettings(nullptr);
    return 0;
}
