/*
 * Files the billed documents from the temporary billing folder, and only when the settings keep
 * billed files there. Each document is opened in the office and recognised to find its doctor,
 * practice and creation year. When recognition fails, the user is asked to pick a doctor or
 * practice, and declining leaves the file where it is. A placed document is moved into practice
 * folder / doctor / doctor + " " + year, asking before a file already there is replaced or a
 * duplicate name is taken. A practice lock keeps a second pass out while one runs, and the status
 * bar reports how many of the listed documents were filed.
 */
#include "BilledFiles.h"

#include "FileMove.h"
#include "Messages.h"
#include "Places.h"
#include "PracticeLock.h"
#include "ProgressWindow.h"
#include "Recognition.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "Values.h"
#include "WordApp.h"
#include "frmQLMAssignTempInfo.h"
#include "frmQLMMainForm.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace BilledFiles {

namespace {

// Serves as the progress window's caption and label and as the title of the replace question.
const QString kTitle = QStringLiteral("Organizing Billed Files...");
const QString kOperation = QStringLiteral("cmdFileBilledFiles");

// Every reported problem goes to the shared error handler under this one operation name, with the
// number and text given here.
void problem(long number, const QString &description) { Messages::errorHandler(kOperation, number, description); }

Ui::Button ask(const QString &text, const QString &title, Ui::Icon icon, Ui::Button defaultButton = QMessageBox::NoButton)
{
    return msgBox(text, QMessageBox::Yes | QMessageBox::No, icon, title, defaultButton);
}

// Gathers the doctors of every practice in the practice list, practice by practice, with no
// removal of duplicates; "None" is the default passed when a list is missing.
QStringList allDoctors(const SettingsStore &store)
{
    QStringList doctors;
    for (const QString &practice : Values::readNameList(store.get(Values::kSettings, Values::kPracticeList, QStringLiteral("None"))))
        doctors += Values::readNameList(store.get(practice, Values::kDoctorList, QStringLiteral("None")));
    return doctors;
}

// The assignment dialog, shown with the normal pointer over the pass's hourglass.
QString choose(const QString &label, const QString &caption, const QStringList &items)
{
    // The arrow cursor is pushed for the dialog and popped right after, so the caller's cursor
    // comes back whatever is chosen.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const QString chosen = frmQLMAssignTempInfo::choose(label, caption, items);
    QApplication::restoreOverrideCursor();
    return chosen;
}

// The doctor question and dialog; empty when the user declined (and was told).
QString assignDoctor(const QString &question, const QString &file)
{
    QString chosen;
    if (ask(question + QStringLiteral("\n\nWould you like to temporarily assign a Doctor to this file?"),
            QStringLiteral("Assign Temp Doctor"), QMessageBox::Warning) == QMessageBox::Yes)
        chosen = choose(QStringLiteral("Select Doctor"), QStringLiteral("Assign temporary Doctor"), allDoctors(settings()));
    // The file stays in the temporary folder for the next pass: it is not removed from anywhere.
    if (chosen.isEmpty())
        msgBox(file + QStringLiteral(" will be left in its present location.\n\nFix this problem and then re-process the file."));
    return chosen;
}

// Same pattern as assignDoctor, offering the practice list; empty means declined or nothing
// chosen, and the user has been told the file stays.
QString assignPractice(const QString &file)
{
    QString chosen;
    if (ask(QStringLiteral("QLM does not recognize the Practice that should be assigned to ") + file +
                QStringLiteral(".\n\nWould you like to temporarily assign a Practice to this file?"),
            QStringLiteral("Assign Temp Practice"), QMessageBox::Warning) == QMessageBox::Yes)
        chosen = choose(
            QStringLiteral("Select Practice"), QStringLiteral("Assign temporary Practice"),
            Values::readNameList(settings().get(Values::kSettings, Values::kPracticeList, QStringLiteral("None"))));
    if (chosen.isEmpty())
        msgBox(file + QStringLiteral(" will be left in its present location.\n\nFix this problem and then re-process the file."));
    return chosen;
}

// Where recognition puts one document, read with the document open in the office.
struct Placement
{
    bool placed = false;
    QString doctor;
    QString practice;
    QString year;
};

// Answers with placed false whenever a doctor or practice stays unknown; WordErrors from opening
// or recognition pass to the caller.
Placement recognise(WordApp &word, const QString &path, const QString &file)
{
    Placement p;
    Document doc = word.open(path);
    // The guard closes the document with close(false) on every way out, the early returns and
    // exceptions included; a WordError while closing is swallowed because a destructor must not
    // throw.
    struct Closer
    {
        Document &doc;
        ~Closer()
        {
            try {
                if (doc.isOpen())
                    doc.close(false);
            } catch (const WordError &) {
            }
        }
    } closer{doc};
    if (auto *main = frmQLMMainForm::instance())
        main->setStatusText(QStringLiteral("Initializing ") + file);

    Identifier id(word);
    p.doctor = id.AssignDoctor(file);
    if (p.doctor.isEmpty()) {
        p.doctor = assignDoctor(QStringLiteral("QLM does not recognize the person that dictated ") + file + QLatin1Char('.'), file);
        if (p.doctor.isEmpty())
            return p;
    }
    // A label file's dictating person is not its doctor, so the doctor is recognised again from
    // the label itself.
    if (id.AssignFileType(file, p.doctor) == FileTypes::kLabel) {
        p.doctor = id.AssignDoctorForLabel(file);
        if (p.doctor.isEmpty()) {
            p.doctor = assignDoctor(
                QStringLiteral("QLM does not recognize what Doctor these Labels belong to: ") + file + QLatin1Char('.'), file);
            if (p.doctor.isEmpty())
                return p;
        }
    }
    p.practice = id.AssignPractice(p.doctor);
    if (p.practice.isEmpty()) {
        p.practice = assignPractice(file);
        if (p.practice.isEmpty())
            return p;
    }
    // A creation time that cannot be read is reported but does not stop the filing; the year then
    // falls back below.
    try {
        p.year = creationYear(doc.property(DocProperty::CreationTime));
    } catch (const WordError &e) {
        problem(e.number(), e.description());
    }
    // A document without a readable creation time is filed by the year its file was last written.
    if (p.year.isEmpty())
        p.year = QString::number(QFileInfo(path).lastModified().date().year());
    p.placed = true;
    return p;
}

// Moves the document into its year folder, asking before any file there is touched; true when moved.
bool fileInto(const QString &from, const QString &yearFolder, const QString &file)
{
    const QDir folder(yearFolder);
    QString target = folder.filePath(file);
    bool replace = false;
    for (;;) {
        // The same document already there: a move across file systems stopped after its copy
        // was in place. Only the original is left to go.
        if (!replace && FileMove::sameContents(from, target)) {
            // A failed removal is reported, yet the document still counts as filed because the
            // archive copy is in place.
            if (!QFile::remove(from))
                problem(75, QStringLiteral("'") + file + QStringLiteral("' is filed in ") + QDir::toNativeSeparators(yearFolder) +
                                QStringLiteral(" but could not be removed from ") +
                                QDir::toNativeSeparators(QFileInfo(from).absolutePath()) + QLatin1Char('.'));
            return true;
        }
        QString error;
        const FileMove::Result result = FileMove::move(from, target, replace, &error);
        if (result == FileMove::Result::Moved)
            return true;
        if (result == FileMove::Result::Failed) {
            problem(75, QStringLiteral("'") + file + QStringLiteral("' could not be moved to ") +
                            QDir::toNativeSeparators(yearFolder) + QStringLiteral(": ") + error +
                            QStringLiteral("\n\nThe file is still in ") +
                            QDir::toNativeSeparators(QFileInfo(from).absolutePath()) + QLatin1Char('.'));
            return false;
        }
        // Only the first clash, at the plain name, asks the user; later clashes search silently.
        if (target == folder.filePath(file)) {
            if (msgBox(QStringLiteral("'") + file + QStringLiteral("' alreadey exits in the destination directory.\n\n"
                                                                   "Would you like to replace the existing file?"),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, kTitle, QMessageBox::No) ==
                QMessageBox::Yes) {
                replace = true;
                continue;
            }
            if (ask(QStringLiteral("Would you like to save '") + file + QStringLiteral("'\n\nas 'Duplicate ") + file +
                        QStringLiteral("'?"),
                    QStringLiteral("Organizing Billed Files"), QMessageBox::Question) != QMessageBox::Yes)
                return false;
            target = folder.filePath(QStringLiteral("Duplicate ") + file);
            continue;
        }
        // "Duplicate <file>" is taken too: the next free "Duplicate (n) <file>".
        for (int n = 2;; ++n) {
            // Starts at 2: if "Duplicate x.doc" and "Duplicate (2) x.doc" both exist, "Duplicate
            // (3) x.doc" is tried.
            target = folder.filePath(QStringLiteral("Duplicate (%1) ").arg(n) + file);
            if (!QFileInfo::exists(target))
                break;
        }
    }
}

} // namespace

// Only a last piece of exactly four digits counts: " 2003-06-05 10:12" trims to first part
// "2003-06-05", which has no "/", so the whole part is tested and the result is empty.
QString creationYear(const QString &creationTime)
{
    static const QRegularExpression year(QStringLiteral("^\\d{4}$"));
    const QString date = creationTime.trimmed().section(QLatin1Char(' '), 0, 0);
    const QString last = date.section(QLatin1Char('/'), -1);
    return year.match(last).hasMatch() ? last : QString();
}

void FileBilledFiles(WordApp &word)
{
    ProgressWindow progress(kTitle, kTitle, QStringLiteral("Preparing to File Billed Files."));
    if (!progress.ok())
        return;
    SettingsStore &store = settings();
    const QString tempFolder = store.get(Values::kSettings, QStringLiteral("TempBillingFolder"), Places::programFolder());
    QStringList files;
    std::unique_ptr<PracticeLock> lock;
    // When billed files are not kept, no lock is taken and the list stays empty, so the loop is
    // skipped and the status bar says why.
    const bool kept = Values::toInt(store.get(Values::kSettings, QStringLiteral("SaveTempBillingFiles"), QStringLiteral("0"))) == 1;
    if (kept) {
        // One pass at a time: two would offer the same documents and ask twice about each.
        QString refusal;
        // The lock lives in the unique_ptr until this function returns, covering the whole pass.
        lock = PracticeLock::takeOrganizing(tempFolder, &refusal);
        if (!lock) {
            progress.end();
            msgBox(refusal, QMessageBox::Ok, QMessageBox::Warning);
            return;
        }
        // Only *.doc files, in name order ignoring case, so the pass goes through the folder
        // alphabetically.
        files = QDir(tempFolder).entryList({QStringLiteral("*.doc")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    }
    int filed = 0;

    progress.setCaption(kTitle);
    progress.setLabel(kTitle);
    // At least 1, so an empty folder still gives the progress bar a range.
    const int maximum = std::max<int>(1, static_cast<int>(files.size()));
    progress.setProgress(0, maximum);

    for (qsizetype i = 0; i < files.size(); ++i) {
        progress.setProgress(std::min<int>(static_cast<int>(i) + 1, maximum), maximum);
        const QString listed = files.at(i);
        progress.setStatusText(QStringLiteral("Opening ") + listed);
        // The lower-cased name is used for the in-use test, the messages and the name the document
        // gets in the archive.
        const QString file = listed.toLower();
        const QString from = QDir(tempFolder).filePath(listed);

        bool inUse = false;
        // A substring match: any open document whose name contains this file's name counts as in
        // use, and the file is skipped for this pass.
        for (const Document &open : word.documents())
            inUse = inUse || open.name().contains(file, Qt::CaseInsensitive);
        if (inUse) {
            msgBox(file + QStringLiteral(" is already in use by Word outside of QLM\n\n"
                                         "You must close this file before it can be processed by QLM."));
            continue;
        }

        Placement p;
        // Any failure of the first attempt leads to a second one; only a lost connection skips the
        // report before retrying. p stays unplaced unless an attempt succeeds.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                p = recognise(word, from, file);
                break;
            } catch (const WordError &e) {
                // A lost office: started again, the document is opened once more.
                if (e.number() == WordError::LostConnection && attempt == 0)
                    continue;
                problem(e.number(), e.description());
            }
        }
        if (!p.placed)
            continue;

        // Read per recognised practice, with the program folder as the default when the practice
        // has none set.
        const QString practiceFolder = store.get(p.practice, QStringLiteral("PracticeFolder"), Places::programFolder());
        // Only a full path names a place for the archive; anything else leaves the file for later.
        if (!QDir::isAbsolutePath(practiceFolder))
            continue;
        const QString doctorFolder = QDir(practiceFolder).filePath(p.doctor);
        // For example, practice folder C:/P, doctor Smith and year 2003 give C:/P/Smith/Smith
        // 2003.
        const QString yearFolder = QDir(doctorFolder).filePath(p.doctor + QLatin1Char(' ') + p.year);
        if (!QDir().mkpath(yearFolder)) {
            problem(76, QStringLiteral("The folder ") + QDir::toNativeSeparators(yearFolder) +
                            QStringLiteral(" could not be created.\n\n'") + file + QStringLiteral("' is still in ") +
                            QDir::toNativeSeparators(tempFolder) + QLatin1Char('.'));
            continue;
        }
        // Counts only documents that reached the archive; declined questions and failed moves
        // leave them in the temporary folder for a later pass.
        filed += fileInto(from, yearFolder, file) ? 1 : 0;
    }
    progress.setProgress(maximum, maximum);
    progress.end();
    // The status bar tells what was filed, or why nothing was.
    if (auto *main = frmQLMMainForm::instance())
        main->showResult(!kept ? QStringLiteral("Nothing filed: billed files are not kept in a temporary folder "
                                                "(Tools, Options, Billing)")
                         : files.isEmpty() ? QStringLiteral("Nothing filed: no billed documents in ")
                                                 + QDir::toNativeSeparators(tempFolder)
                                           : QStringLiteral("Filed %1 of %2 billed documents from %3")
                                                 .arg(filed)
                                                 .arg(files.size())
                                                 .arg(QDir::toNativeSeparators(tempFolder)));
}

} // namespace BilledFiles
