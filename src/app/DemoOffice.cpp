/*
 * Builds the demonstration office in a folder of its own and points the program at it. layout
 * derives every part of the office from the root folder. create refuses a folder that is not new
 * or empty, makes the folders, copies the support files, writes the sample office's settings and
 * has the word processor write a week of sample documents. When any step fails it returns false
 * with a message, and a scope guard removes what was made.
 */
#include "DemoOffice.h"

#include "Places.h"
#include "PrivateFiles.h"
#include "SampleOffice.h"
#include "SettingsStore.h"
#include "Values.h"
#include "WordApp.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>

namespace DemoOffice {

namespace {

// Copies the support files of a program folder (every file that is not a program), folders too,
// as the office's own private files: the database among them gets its history.
bool copySupportFiles(const QString &from, const QString &to, QString *error)
{
    // Subdirectories walks the whole tree, so a file in a nested folder lands in the same nested
    // place under `to`, with its folder made first.
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        // Only non-executable files are copied; the program folder's executables stay where they
        // are.
        if (file.isExecutable())
            continue;
        const QString relative = QDir(from).relativeFilePath(file.filePath());
        const QString target = QDir(to).filePath(relative);
        QString why;
        // The copy fails if the folder or the copy could not be made, or if the target's size
        // differs from the source's; trimmed() drops the trailing space when `why` is empty.
        if (!PrivateFiles::makeFolder(QFileInfo(target).path(), &why) || !PrivateFiles::copyNew(file.filePath(), target, &why)
            || QFileInfo(target).size() != file.size()) {
            *error = QStringLiteral("The support file %1 could not be copied to %2. %3").arg(file.filePath(), target, why).trimmed();
            return false;
        }
    }
    return true;
}

// A sample document moved to another day: its name's date, its dates of service and a letter's
// date line follow the day.
SampleOffice::TypedDocument onDay(SampleOffice::TypedDocument d, const QDate &day)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // The name's date is everything before its first space, rewritten as month-day without leading
    // zeros: "12-1 morgan.doc" moved to month 3, day 9 becomes "3-9 morgan.doc".
    d.fileName = QStringLiteral("%1-%2").arg(day.month()).arg(day.day()) + d.fileName.mid(d.fileName.indexOf(QLatin1Char(' ')));
    static const QRegularExpression serviceDate(QStringLiteral("\\d\\d/\\d\\d/\\d\\d\\d\\d"));
    // The \b on both sides keeps this two-digit-year pattern off the dates just rewritten with
    // four digits: in 03/09/2026 the third pair is followed by a digit.
    static const QRegularExpression shortServiceDate(QStringLiteral("\\b\\d\\d/\\d\\d/\\d\\d\\b"));
    static const QRegularExpression longDate(QStringLiteral("^[A-Z][a-z]+ \\d{1,2}, \\d{4}$"));
    for (QString &p : d.paragraphs) {
        p.replace(serviceDate, day.toString(QStringLiteral("MM/dd/yyyy")));
        p.replace(shortServiceDate, day.toString(QStringLiteral("MM/dd/yy")));
        // A paragraph that is nothing but a long date, such as a letter's date line, is replaced
        // whole; the fixed US English locale keeps the month name English whatever the system
        // locale.
        if (longDate.match(p).hasMatch())
            p = us.toString(day, QStringLiteral("MMMM d, yyyy"));
    }
    return d;
}

bool saveAll(SettingsStore &store, const QList<QPair<QString, QString>> &values, QString *error)
{
    for (const auto &[key, value] : values) {
        if (!store.save(Values::kSettings, key, value)) {
            *error = QStringLiteral("The demonstration office's settings could not be saved.");
            return false;
        }
    }
    return true;
}

} // namespace

Layout layout(const QString &dir)
{
    const QDir root(QDir(dir).absolutePath());
    return {root.absolutePath(), root.filePath(QStringLiteral("config")), root.filePath(QStringLiteral("program")),
            root.filePath(QStringLiteral("practices")), root.filePath(QStringLiteral("reports"))};
}

QDate weekStart(const QDate &today)
{
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so a Wednesday steps back 2 days to its own
    // Monday and then 7 more; a Sunday steps back 6 and then 7.
    return today.addDays(-(today.dayOfWeek() - 1) - 7);
}

QDate weekEnd(const QDate &today)
{
    return weekStart(today).addDays(6);
}

bool exists(const QString &dir)
{
    return QFileInfo::exists(QDir(layout(dir).configFolder).filePath(QStringLiteral("settings.sqlite")));
}

bool create(WordApp &word, const QString &dir, const QString &sourceProgramFolder, const QDate &today,
            QString *error, const std::function<void(const QString &)> &step)
{
    QString ignored;
    // A null `error` is pointed at a local string, so each step below can write its message
    // without checking.
    if (!error)
        error = &ignored;
    const auto tell = [&](const QString &text) {
        if (step)
            step(text);
    };
    const Layout where = layout(dir);
    if (exists(dir)) {
        *error = QStringLiteral("%1 already holds an office; choose a new or empty folder.").arg(where.root);
        return false;
    }
    if (!QDir(where.root).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        *error = QStringLiteral("%1 is not empty; choose a new or empty folder.").arg(where.root);
        return false;
    }
    // Half an office is no office: what was made goes again when a step fails.
    const bool existed = QDir(where.root).exists();
    auto cleanUp = qScopeGuard([&] {
        // A root that create made itself is removed whole; a root that already existed was checked
        // empty above, so removing the four folders leaves it as it was.
        if (!existed) {
            QDir(where.root).removeRecursively();
            return;
        }
        for (const QString &folder : {where.configFolder, where.programFolder, where.practicesFolder, where.reportsFolder})
            QDir(folder).removeRecursively();
    });
    // The office's settings and program folder are private; its practice and report folders are
    // the office's shared folders and follow the umask.
    for (const QString &folder : {where.configFolder, where.programFolder}) {
        if (!PrivateFiles::makeFolder(folder, error))
            return false;
    }
    for (const QString &folder : {where.practicesFolder, where.reportsFolder}) {
        if (!QDir().mkpath(folder)) {
            *error = QStringLiteral("The folder %1 could not be made.").arg(folder);
            return false;
        }
    }

    tell(QStringLiteral("Copying the support files to %1").arg(where.programFolder));
    if (!copySupportFiles(sourceProgramFolder, where.programFolder, error))
        return false;

    tell(QStringLiteral("Writing the settings to %1").arg(where.configFolder));
    {
        // The store lives only in this block, so it is destroyed before the documents are written.
        SettingsStore store(QDir(where.configFolder).filePath(QStringLiteral("settings.sqlite")));
        SampleOffice::writeSettings(store, where.practicesFolder);
        // The demonstration uses the database (billing history, referrals) and keeps its files.
        if (!saveAll(store,
                     {{QStringLiteral("Access"), QStringLiteral("True")},
                      {QStringLiteral("InitialSetup"), QStringLiteral("Done")},
                      {QStringLiteral("ProjectFolder"), where.practicesFolder},
                      {QStringLiteral("ReportFolder"), where.reportsFolder},
                      {QStringLiteral("InvoiceFolder"), where.reportsFolder},
                      {QStringLiteral("TempBillingFolder"), where.reportsFolder},
                      {QStringLiteral("SaveTempBillingFiles"), QStringLiteral("0")},
                      {QStringLiteral("InvoiceNum"), QStringLiteral("1001")}},
                     error))
            return false;
        // Every value the sample office wrote must be there: a store that lost saves is no office.
        if (Values::readNameList(store.get(Values::kSettings, Values::kPracticeList)) != SampleOffice::practiceNames()) {
            *error = QStringLiteral("The demonstration office's settings could not be saved.");
            return false;
        }
    }

    const QList<SampleOffice::TypedDocument> samples = SampleOffice::documents();
    const QDate monday = weekStart(today);
    // Five weekdays times the number of samples: with 12 samples the progress counts up to 60.
    const int total = 5 * static_cast<int>(samples.size());
    int made = 0;
    // A WordError from any write ends the loop; the return leaves the guard armed, so the folders
    // are removed.
    try {
        for (int d = 0; d < 5; ++d) {
            for (const SampleOffice::TypedDocument &sample : samples) {
                const SampleOffice::TypedDocument doc = onDay(sample, monday.addDays(d));
                const QString path = QDir(QDir(where.practicesFolder).filePath(doc.practice)).filePath(doc.fileName);
                tell(QStringLiteral("Writing %1 (%2 of %3)").arg(QDir(where.root).relativeFilePath(path)).arg(++made).arg(total));
                SampleOffice::writeDocument(word, path, doc);
                // A missing file also has size 0, so this catches a write that produced no file at
                // all.
                if (QFileInfo(path).size() <= 0) {
                    *error = QStringLiteral("The document %1 could not be written.").arg(path);
                    return false;
                }
            }
        }
    } catch (const WordError &e) {
        *error = QStringLiteral("The word processor failed while writing the documents: %1 (%2)")
                     .arg(e.description())
                     .arg(e.number());
        return false;
    }
    // The guard is dismissed only here, once every document is on disk.
    cleanUp.dismiss();
    return true;
}

void use(const QString &dir)
{
    const Layout where = layout(dir);
    Places::setConfigFolder(where.configFolder);
    Places::setProgramFolder(where.programFolder);
    resetSettings();
}

QString defaultFolder()
{
    // The folder is created by create when it is missing, because mkpath and makeFolder make
    // parent folders as needed.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Quillmate/Demonstration office"));
}

} // namespace DemoOffice
