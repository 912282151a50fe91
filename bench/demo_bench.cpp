// Time to make the demonstration office, as the first start makes it: the whole, and each step it
// reports on its progress window (support files, settings, the weeks billed before, the week's
// documents). The first run starts the office too, as the first start does; the later ones find it
// running.
//
//   demo_bench [runs]     (3 runs unless told)

#include "DemoOffice.h"
#include "Places.h"
#include "WordApp.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    const QString programFolder = Places::programFolder();
    WordApp word;
    for (int run = 1; run <= runs; ++run) {
        QTemporaryDir dir;
        QElapsedTimer whole, step;
        QString current = QStringLiteral("start");
        QList<QPair<QString, qint64>> steps;
        const auto tell = [&](const QString &text) {
            // The documents are one step, however many there are.
            const QString name = text.startsWith(QLatin1String("Writing practices")) ? QStringLiteral("the week's documents")
                                                                                      : text.section(QLatin1Char(' '), 0, 3);
            if (name == current)
                return;
            steps.append({current, step.restart()});
            current = name;
        };
        whole.start();
        step.start();
        QString error;
        const bool made = DemoOffice::create(word, dir.filePath(QStringLiteral("demo")), programFolder,
                                             QDate::currentDate(), &error, tell);
        steps.append({current, step.elapsed()});
        const qint64 total = whole.elapsed();
        if (!made) {
            std::fprintf(stderr, "the demonstration office was not made: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("run %d%s: %.2f s\n", run, run == 1 ? " (the office started too)" : "", total / 1000.0);
        for (const auto &[name, ms] : steps)
            if (name != QLatin1String("start") || ms > 0)
                std::printf("  %-40s %6.2f s\n", qPrintable(name), ms / 1000.0);
    }
    return 0;
}
