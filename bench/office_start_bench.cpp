// The first document command after the main window shows, a user's pause later: with the office
// started in the background as the window shows (as the program does), and started on demand by
// the command itself. Also how long the window takes to show in both cases. The command opens a
// one-page note, reads its text and closes it through the window's word processor. The two ways
// alternate, each with a fresh window and office; the figures of every round are printed, then
// the least, median and most of each.
// Usage: office_start_bench [rounds=3] [pause ms=3000]

#include "Places.h"
#include "SettingsStore.h"
#include "WordApp.h"
#include "frmQLMMainForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Figures
{
    std::vector<double> shownMs;
    std::vector<double> firstCommandMs;
    std::vector<double> secondCommandMs;
    std::vector<double> startCallMs; // what starting in the background costs the window's thread
};

QString spread(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return QStringLiteral("%1 / %2 / %3 ms").arg(v.front(), 0, 'f', 0).arg(v[v.size() / 2], 0, 'f', 0).arg(v.back(), 0, 'f', 0);
}

double documentCommand(WordApp &word, const QString &note)
{
    QElapsedTimer t;
    t.start();
    Document doc = word.open(note);
    const QString text = doc.text();
    doc.close(false);
    if (!text.startsWith(QLatin1String("Line 1 ")))
        std::printf("warning: the note read back wrong\n");
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int pauseMs = argc > 2 ? std::max(0, atoi(argv[2])) : 3000;
    QTemporaryDir dir;
    Places::setConfigFolder(dir.filePath(QStringLiteral("config")));
    SettingsStore store(Places::settingsFile());
    setSettings(&store);

    // A note of one page, made by an office of its own that is gone before the rounds begin.
    const QString note = dir.filePath(QStringLiteral("note.doc"));
    {
        WordApp maker;
        QStringList paragraphs;
        for (int p = 1; p <= 40; ++p)
            paragraphs << QStringLiteral("Line %1 of the note: the patient is seen again in two weeks.").arg(p);
        Document doc = maker.addFromTemplate({});
        doc.selection().typeText(paragraphs.join(u'\r'));
        doc.saveAs(note);
        doc.close(false);
        maker.quit();
    }

    Figures onDemand, background;
    for (int round = 0; round < rounds; ++round) {
        // Alternating which goes first, so a disk cache warmed by one helps both alike.
        for (const bool early : {round % 2 == 0, round % 2 != 0}) {
            Figures &f = early ? background : onDemand;
            QElapsedTimer t;
            t.start();
            auto main = std::make_unique<frmQLMMainForm>();
            main->show();
            if (early) {
                QElapsedTimer call;
                call.start();
                main->wordApp().startInBackground();
                f.startCallMs.push_back(call.nsecsElapsed() / 1e6);
            }
            if (!QTest::qWaitForWindowExposed(main.get()))
                std::printf("warning: the window was not shown\n");
            QCoreApplication::processEvents();
            f.shownMs.push_back(t.nsecsElapsed() / 1e6);
            QTest::qWait(pauseMs); // the user reads the window
            f.firstCommandMs.push_back(documentCommand(main->wordApp(), note));
            f.secondCommandMs.push_back(documentCommand(main->wordApp(), note));
            std::printf("round %d, %-10s: window shown %5.0f ms, first document command %5.0f ms (the next %4.0f ms)\n",
                        round + 1, early ? "background" : "on demand", f.shownMs.back(), f.firstCommandMs.back(),
                        f.secondCommandMs.back());
            std::fflush(stdout);
            main->close();
            main.reset();
        }
    }
    std::printf("\nleast / median / most of %d rounds, the command %d ms after the window showed:\n", rounds, pauseMs);
    for (const auto &[name, f] : {std::pair<const char *, const Figures &>("on demand", onDemand),
                                  std::pair<const char *, const Figures &>("background", background)}) {
        std::printf("%-10s window shown %s, first document command %s, the next %s\n", name, qPrintable(spread(f.shownMs)),
                    qPrintable(spread(f.firstCommandMs)), qPrintable(spread(f.secondCommandMs)));
    }
    std::printf("the call that starts the office in the background: %s\n", qPrintable(spread(background.startCallMs)));
    setSettings(nullptr);
    return 0;
}
