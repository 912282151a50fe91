// What formatting makes of documents: notes of many lengths and shapes and the sample office's
// notes and letters, each printed with its pages, added lines and its text cut at the manual page
// breaks. Run by two builds, a diff of the outputs shows whether a change altered any break.
//
//   format_dump > before.txt; (change, build) format_dump > after.txt; diff before.txt after.txt

#include "BenchUi.h"
#include "Formatting.h"
#include "SampleOffice.h"
#include "SettingsStore.h"
#include "WordApp.h"
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

// variant 0: paragraphs with blank lines between; 1: some one-line paragraphs and fewer blanks;
// 2: some three-line paragraphs and a copy-to block after the reference line.
static QStringList note(int index, int paragraphs, int variant)
{
    QStringList text = {QStringLiteral("PATIENT: Walter Adams %1").arg(index), QStringLiteral("DATE OF SERVICE: 12/01/2026"), QString(),
                        QStringLiteral("ALLERGIES:"), QString(), QStringLiteral("Penicillin."), QString(), QString(), QString()};
    for (int p = 1; p <= paragraphs; ++p) {
        QString para = QStringLiteral("Paragraph %1. The patient describes the course of the illness in detail, with the "
                               "medications tried and the results of each, and the examination that followed.").arg(p);
        if (variant == 1 && p % 3 == 0) para = QStringLiteral("Short line %1.").arg(p);
        if (variant == 2 && p % 4 == 0) para += QStringLiteral(" More words here to wrap over a third line of text, so the paragraph runs longer than two lines in the page.");
        text << para;
        if (!(variant == 1 && p % 2 == 0)) text << QString();
    }
    text << QStringLiteral("James R. Morgan, M.D.") << QStringLiteral("JRM/jd");
    if (variant == 2) text << QString() << QStringLiteral("Cc:") << QStringLiteral("Dr. A Smith\t\r123 Main St\rSpringfield, IL 62701");
    return text;
}


int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Message boxes are printed with the output and answered Yes (or OK).
    BenchUi ui;
    ui.answer = [](const Ui::Message &m) {
        std::printf("MSG %s\n", qPrintable(m.text));
        return m.buttons & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok;
    };
    setUi(&ui);
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("settings.db")));
    setSettings(&store);
    SampleOffice::writeSettings(store, dir.path());
    WordApp word;
    QList<ProjectFiles::Entry> files;
    for (int variant = 0; variant < 3; ++variant)
        for (int n = 8; n <= 70; n += 3) {
            const QString name = QStringLiteral("12-%1-%2 morgan.doc").arg(variant).arg(n);
            const QString path = QDir(dir.path()).filePath(name);
            SampleOffice::writeDocument(word, path, note(n, n, variant));
            files.append({name, path, FileIdentity{QStringLiteral("JRM"), QStringLiteral("Lakeside Family Practice"), QStringLiteral("/jd"), QStringLiteral("Note")}});
        }
    const QString sampleDir = dir.filePath(QStringLiteral("sample"));
    QDir().mkpath(sampleDir);
    const QStringList paths = SampleOffice::makeDocuments(word, sampleDir);
    const QList<SampleOffice::TypedDocument> docs = SampleOffice::documents();
    for (int i = 0; i < docs.size(); ++i)
        if (docs[i].fileType == QLatin1String("Note") || docs[i].fileType == QLatin1String("Letter"))
            files.append({QFileInfo(paths[i]).fileName(), paths[i], FileIdentity{docs[i].doctor, docs[i].practice, docs[i].trans, docs[i].fileType}});
    Formatter formatter(word, {false, false});
    for (const ProjectFiles::Entry &f : files) {
        formatter.formatFile(f);
        Document doc = word.document(f.name);
        QString t = doc.text();
        t.replace(u'\r', QStringLiteral("\\r\n"));
        std::printf("=== %s pages=%d comments=%s\n%s\n", qPrintable(f.name), doc.pageCount(), qPrintable(doc.property(DocProperty::Comments)), qPrintable(t));
        for (const PageSection &s : doc.pageSections())
            std::printf("--- section page %d: %d chars\n", s.firstPage, int(s.text.size()));
        doc.close(false);
    }
    word.quit();
    setSettings(nullptr);
    return 0;
}
