// Opens, counts the lines of and closes N one- to two-page .doc notes, alternately through the
// word-processor layer and through bare UNO calls on the same office, and prints both speeds.
// Usage: wordproc_bench [N=40]

#include "WordApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

int wordprocBareLineCount(WordApp &app, const QString &path);

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 40;
    QTemporaryDir dir;
    WordApp word;

    // Notes of 45 to 90 paragraphs, some wrapping, so one to two pages each.
    QStringList files;
    for (int i = 0; i < n; ++i) {
        QStringList paragraphs;
        const int count = 45 + (i * 7) % 46;
        for (int p = 1; p <= count; ++p)
            paragraphs << (p % 9 == 0 ? QStringLiteral("A longer paragraph about the patient's history that wraps onto a second line of the page. ").repeated(2)
                                      : QStringLiteral("Line %1 of note %2: follow-up in two weeks.").arg(p).arg(i));
        Document doc = word.addFromTemplate({});
        doc.selection().typeText(paragraphs.join(u'\r'));
        files << dir.filePath(QStringLiteral("note %1.doc").arg(i));
        doc.saveAs(files.last());
        doc.close(false);
    }

    // Warm both paths once, then alternate so drift in the office hits both alike.
    const int layerWarm = [&] { Document d = word.open(files[0]); const int l = d.lineCount(); d.close(false); return l; }();
    const int bareWarm = wordprocBareLineCount(word, files[0]);
    if (layerWarm != bareWarm)
        std::printf("warning: line counts differ on the first note (%d vs %d)\n", layerWarm, bareWarm);

    qint64 layerNs = 0, bareNs = 0;
    long layerLines = 0, bareLines = 0;
    QElapsedTimer t;
    for (int i = 0; i < n; ++i) {
        t.start();
        Document d = word.open(files[i]);
        layerLines += d.lineCount();
        d.close(false);
        layerNs += t.nsecsElapsed();

        t.start();
        bareLines += wordprocBareLineCount(word, files[i]);
        bareNs += t.nsecsElapsed();
    }
    const double layerRate = n / (layerNs / 1e9);
    const double bareRate = n / (bareNs / 1e9);
    std::printf("documents: %d, lines counted: layer %ld, bare %ld\n", n, layerLines, bareLines);
    std::printf("layer: %.1f documents/s (%.1f ms each)\n", layerRate, layerNs / 1e6 / n);
    std::printf("bare UNO: %.1f documents/s (%.1f ms each)\n", bareRate, bareNs / 1e6 / n);
    std::printf("layer/bare ratio: %.2f\n", double(layerNs) / double(bareNs));
    return layerLines == bareLines ? 0 : 1;
}
