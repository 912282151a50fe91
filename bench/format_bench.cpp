// Formatting speed: a folder of generated one- to three-page notes formatted with continued pages
// on, as the project window's Format runs them, against the bare cost of opening, counting and
// closing the same files.

#include "Formatting.h"
#include "SampleOffice.h"
#include "SettingsStore.h"
#include "WordApp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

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
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("settings.db")));
    setSettings(&store);
    SampleOffice::writeSettings(store);

    // One-, two- and three-page notes by turns (about 18 paragraphs a page).
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 12;
    WordApp word;
    QList<ProjectFiles::Entry> files;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("12-%1 morgan.doc").arg(i + 1);
        const QString path = QDir(dir.path()).filePath(name);
        SampleOffice::writeDocument(word, path, note(i, 10 + 18 * (i % 3)));
        files.append({name, path, FileIdentity{QStringLiteral("JRM"), QStringLiteral("Lakeside Family Practice"),
                                               QStringLiteral("/jd"), QStringLiteral("Note")}});
    }

    // The bare cost first, while the files are as typed.
    wordprocBareLineCount(word, files.first().path);
    QElapsedTimer bare;
    bare.start();
    for (const ProjectFiles::Entry &f : files)
        wordprocBareLineCount(word, f.path);
    const double bareSeconds = bare.nsecsElapsed() / 1e9;

    Formatter formatter(word, {false, false});
    QElapsedTimer timer;
    timer.start();
    int pagesAfter = 0;
    for (const ProjectFiles::Entry &f : files) {
        formatter.formatFile(f);
        Document doc = word.document(f.name);
        pagesAfter += doc.pageCount();
        doc.close(false);
    }
    const double formatSeconds = timer.nsecsElapsed() / 1e9;

    std::printf("documents: %d (%d pages after formatting)\n", count, pagesAfter);
    std::printf("format: %.2f s, %.2f documents per second\n", formatSeconds, count / formatSeconds);
    std::printf("bare open + count + close: %.2f s, %.2f documents per second\n", bareSeconds, count / bareSeconds);
    std::printf("format/bare ratio: %.2f\n", formatSeconds / bareSeconds);
    word.quit();
    setSettings(nullptr);
    return 0;
}
