/*
 * Carries a counted billing run through its checks, its journal and the changes it makes, so that
 * a run stopped part way can be finished later from the journal alone. checkBefore and plan only
 * read, ask the user or refuse; commit reserves an invoice number and writes the journal; apply
 * then records the history, makes the archive folders, moves the documents, writes the report file
 * and the invoice. Every step of apply works only from the journal, so finishInterrupted can
 * replay it after a restart from the journals found in the practice folders and in the program's
 * own folder. Moves are made repeatable by moveOne, which treats a document already at its target
 * as moved.
 */
#include "BillingTransaction.h"

#include "BillingHistory.h"
#include "FileMove.h"
#include "InvoiceDocument.h"
#include "Places.h"
#include "PrivateFiles.h"
#include "PracticeLock.h"
#include "PracticeRecord.h"
#include "QlmDatabase.h"
#include "ReportFile.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "Values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <algorithm>

namespace BillingTransaction {

namespace {

const QString kTitleReplace = QStringLiteral("Organizing Billed Files...");
// The most lines a report file keeps in a row (a 16-bit field).
constexpr qint64 kMostLines = 32767;
const QString kTitleDuplicate = QStringLiteral("Organizing Billed Files");

bool writableFolder(const QString &folder)
{
    const QFileInfo info(folder);
    // Both tests are needed: an existing file, or a folder without write permission, cannot take
    // the journal or the moved documents.
    return info.isDir() && info.isWritable();
}

// Where a run's journal lies: beside the documents it moves, so a run on any workstation billing
// from that folder finds it, or in this program's own folder when the practice folder is read only.
QString journalFolder(const QString &practiceFolder)
{
    // Only the practice folder's own writability decides; the result is never checked here, the
    // journal writer reports a failure.
    return writableFolder(practiceFolder) ? practiceFolder : runsFolder();
}

// The temporary folder's name for a billed document: its own, or after the user's answers the
// one it replaces, a "Duplicate" beside it, or none (it stays in the practice folder).
std::optional<BillingJournal::Move> planMove(const QString &from, const QString &tempFolder, const QSet<QString> &taken)
{
    const QString name = QFileInfo(from).fileName();
    const QDir temp(tempFolder);
    QString target = temp.filePath(name);
    // A name is free only when no file has it on disk and no earlier move of this run has claimed
    // it through `taken`.
    if (!QFileInfo::exists(target) && !taken.contains(target))
        return BillingJournal::Move{from, target, false};
    // The default answer is No, so a dismissed question never replaces a file; the replace flag
    // makes the later move overwrite.
    if (msgBox(QStringLiteral("'") + name + QStringLiteral("'") +
                   QStringLiteral(" alreadey exits in the destination directory.\n\nWould you like to replace the existing file?"),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, kTitleReplace, QMessageBox::No) == QMessageBox::Yes)
        return BillingJournal::Move{from, target, true};
    // Declining this second question too leaves the document in the practice folder: no move is
    // planned for it.
    if (msgBox(QStringLiteral("Would you like to save '") + name + QStringLiteral("'\n\nas 'Duplicate ") + name +
                   QStringLiteral("'?"),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, kTitleDuplicate) != QMessageBox::Yes)
        return std::nullopt;
    target = temp.filePath(QStringLiteral("Duplicate ") + name);
    // "Duplicate <file>" is taken too: the next free "Duplicate (n) <file>".
    for (int n = 2; QFileInfo::exists(target) || taken.contains(target); ++n)
        target = temp.filePath(QStringLiteral("Duplicate (%1) ").arg(n) + name);
    return BillingJournal::Move{from, target, false};
}

bool recordHistory(const BillingJournal &j, QString *error)
{
    QlmConnection connection;
    // The database path comes from the journal, not the current settings, so a run finished at a
    // later start writes to the database it was planned against.
    if (!connection.open(j.historyDatabase)) {
        *error = connection.errorString();
        return false;
    }
    BillingHistory history(connection.database());
    // The run's id goes with its rows, tying the stored history to this journal.
    if (!history.appendRun(j.id, j.practice, j.dates(), j.rows)) {
        *error = history.errorString();
        return false;
    }
    return true;
}

// One move, repeatable: a document already at its new place (and gone from the old one) is moved.
void moveOne(const BillingJournal::Move &m, QStringList &problems)
{
    // Four cases follow: only the source gone (done, or lost when the target is missing too), an
    // identical copy already at the target, or an ordinary move.
    const bool there = QFileInfo::exists(m.to);
    if (!QFileInfo::exists(m.from)) {
        if (!there)
            problems << QStringLiteral("%1 was billed but is no longer in %2 nor in %3.")
                            .arg(QFileInfo(m.from).fileName(), QDir::toNativeSeparators(QFileInfo(m.from).absolutePath()),
                                 QDir::toNativeSeparators(QFileInfo(m.to).absolutePath()));
        return;
    }
    // A move across file systems stopped after the copy was in place: the original goes.
    if (there && !m.replace && FileMove::sameContents(m.from, m.to)) {
        if (!QFile::remove(m.from))
            problems << QStringLiteral("%1 is in %2 and could not be removed from %3.")
                            .arg(QFileInfo(m.from).fileName(), QDir::toNativeSeparators(QFileInfo(m.to).absolutePath()),
                                 QDir::toNativeSeparators(QFileInfo(m.from).absolutePath()));
        return;
    }
    QString error;
    const FileMove::Result r = FileMove::move(m.from, m.to, m.replace, &error);
    // Only a non-replacing move reports TargetExists, meaning a file took the name after planning;
    // the document is then left in place.
    if (r == FileMove::Result::TargetExists)
        error = QStringLiteral("another file of that name came into its place");
    if (r != FileMove::Result::Moved)
        problems << QStringLiteral("The file %1 could not be moved to %2 (%3); it stays where it was.")
                        .arg(QDir::toNativeSeparators(m.from), QDir::toNativeSeparators(m.to), error);
}

} // namespace

QString runsFolder()
{
    // The program's own: private (a failure shows when a file is made in it).
    const QString folder = QDir(Places::configFolder()).filePath(QStringLiteral("billing-runs"));
    // Made each time the folder is asked for, so callers can create files in it straight away.
    PrivateFiles::makeFolder(folder);
    return folder;
}

QString completedText(const BillingJournal &journal)
{
    return QStringLiteral("An interrupted billing run of %1 for %2 was completed").arg(journal.practice, journal.dates());
}

QString checkBefore(const Request &r)
{
    const QString nothing = QStringLiteral("\n\nNothing was billed.");
    // The temporary folder is only checked when moving billed files there is switched on; the
    // default "0" leaves it off.
    if (Values::isChecked(settings().get(Values::kSettings, QStringLiteral("SaveTempBillingFiles"), QStringLiteral("0")))) {
        const QString temp = settings().get(Values::kSettings, QStringLiteral("TempBillingFolder"), Places::programFolder());
        if (!writableFolder(temp))
            return QStringLiteral("The temporary billing folder %1 does not exist or cannot be written: billed documents "
                                  "cannot be moved there.")
                       .arg(QDir::toNativeSeparators(temp)) +
                   nothing;
        if (!writableFolder(r.folder))
            return QStringLiteral("The folder of %1 (%2) cannot be written: its billed documents cannot be moved out of it.")
                       .arg(r.practice, QDir::toNativeSeparators(r.folder)) +
                   nothing;
    }
    if (r.history) {
        QlmConnection connection;
        // An empty database handle stands in when the connection fails; the error text is then
        // taken from the connection, not the history.
        BillingHistory history(connection.open() ? connection.database() : QSqlDatabase());
        if (!connection.isOpen() || !history.checkWritable())
            return QStringLiteral("The billing history cannot be recorded in %1 (%2).")
                       .arg(QlmDatabase::path(), connection.isOpen() ? history.errorString() : connection.errorString()) +
                   nothing;
    }
    if (!r.invoicePdf.isEmpty()) {
        // The invoice's number is stored before the invoice is made: a store that takes no
        // writes is found out now, not after the documents are counted.
        const QString number = settings().get(Values::kSettings, QStringLiteral("InvoiceNum"));
        bool saved = false;
        if (!settings().saveIf(Values::kSettings, QStringLiteral("InvoiceNum"), number, number, &saved))
            return QStringLiteral("The next Invoice Number cannot be stored in the settings (%1).").arg(settings().lastError()) +
                   nothing;
    }
    if (r.report == BillingJournal::ReportKind::File) {
        const QFileInfo parent(QFileInfo(r.reportFile).absolutePath());
        // The parent folder must exist and take writes, and the report path must not itself name a
        // folder.
        if (!parent.isDir() || !parent.isWritable() || QFileInfo(r.reportFile).isDir())
            return QStringLiteral("The report file %1 cannot be written.").arg(r.reportFile) + nothing;
    }
    return QString();
}

std::optional<BillingJournal> plan(const Request &r, const QList<BillingEntry> &entries, QString *refusal)
{
    BillingJournal j;
    // A fresh id for each planned run; apply passes it with the history rows.
    j.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    j.practice = r.practice;
    j.folder = r.folder;
    j.first = r.first;
    j.last = r.last;
    j.user = RunOwner::user();
    j.host = RunOwner::host();
    j.started = QDateTime::currentDateTime();
    j.history = r.history;
    j.historyDatabase = QlmDatabase::path();
    j.report = r.report;
    // Absolute paths are kept so the journal still points at the same files when replayed from
    // another working folder.
    j.reportFile = r.report == BillingJournal::ReportKind::File ? QFileInfo(r.reportFile).absoluteFilePath() : QString();
    j.invoicePdf = r.invoicePdf.isEmpty() ? QString() : QFileInfo(r.invoicePdf).absoluteFilePath();

    // The report as the billing window makes it: merged rows first, then the new ones, sorted and
    // subtotalled (a document billed twice is kept once).
    ReportRows rows = withBilledEntries(r.merged, entries);
    sortReportRows(rows);
    // Subtotals are only computed when there are rows; an empty report stays empty.
    j.rows = rows.isEmpty() ? rows : processSubTotals(rows);

    // What cannot be kept in a report file is refused now, before anything is recorded.
    for (const BillingEntry &e : entries) {
        // The larger of the two counts decides: a document of 40000 total lines is refused even if
        // its trans count fits in 32767.
        if (std::max(e.total, e.trans) > kMostLines) {
            *refusal = QStringLiteral("%1 counts %2 lines: a billing report holds at most %3 in a row.\n\n"
                                      "The billing of %4 for %5 was not done: nothing was billed.")
                           .arg(e.fileName)
                           .arg(std::max(e.total, e.trans))
                           .arg(kMostLines)
                           .arg(r.practice, j.dates());
            return std::nullopt;
        }
    }
    ReportFile::Writer writer;
    // The report is encoded in memory only to find out now whether it can be written; an empty
    // encoding means it cannot, and the run is refused before the journal exists.
    if (!j.rows.isEmpty() &&
        writer.encode(ReportFile::makeDescription(r.practice, reportDateText(r.first), reportDateText(r.last)), j.rows)
            .isEmpty()) {
        *refusal = QStringLiteral("The billing of %1 for %2 cannot be kept in a billing report: %3\n\nNothing was billed.")
                       .arg(r.practice, j.dates(), writer.errorString());
        return std::nullopt;
    }

    // The archive folders the filing of billed documents moves them into.
    const QString folder = r.folder;
    // Archive folders are planned only when the practice folder is given as a path; for folder
    // "P", doctor "ABC" and creation year Y the folder is "P/ABC/ABC Y", listed once however many
    // documents share it.
    if (folder.contains(QLatin1Char('/')) || folder.contains(QLatin1Char('\\'))) {
        QSet<QString> seen;
        for (const BillingEntry &e : entries) {
            const QString year = QDir(QDir(folder).filePath(e.doctor)).filePath(e.doctor + QLatin1Char(' ') + e.creationYear);
            if (!seen.contains(year)) {
                seen.insert(year);
                j.folders << year;
            }
        }
    }
    if (Values::isChecked(settings().get(Values::kSettings, QStringLiteral("SaveTempBillingFiles"), QStringLiteral("0")))) {
        const QString temp = settings().get(Values::kSettings, QStringLiteral("TempBillingFolder"), Places::programFolder());
        QSet<QString> taken;
        for (const BillingEntry &e : entries) {
            // `taken` keeps two documents of this run from being planned into the same target
            // name.
            if (const auto move = planMove(e.path, temp, taken)) {
                taken.insert(move->to);
                j.moves << *move;
            }
        }
    }
    return j;
}

std::unique_ptr<JournalFile> commit(BillingJournal &journal, QString *refusal)
{
    std::optional<InvoiceNumbers::Reservation> reservation;
    if (!journal.invoicePdf.isEmpty()) {
        // When no invoice is wanted nothing is reserved, and a failed journal write below has
        // nothing to release.
        reservation = InvoiceNumbers::reserve(std::nullopt, QString(), refusal);
        if (!reservation) {
            // The reservation's refusal speaks of the invoice only; here the whole run is refused,
            // so the text says so.
            refusal->replace(QStringLiteral("No invoice was made."), QStringLiteral("Nothing was billed."));
            return nullptr;
        }
        journal.invoiceNumber = reservation->number;
    }
    QString error;
    const QString folder = journalFolder(journal.folder);
    std::unique_ptr<JournalFile> file = JournalFile::write(folder, journal, &error);
    if (!file) {
        if (reservation)
            InvoiceNumbers::release(*reservation);
        *refusal = error + QStringLiteral("\n\nNothing was billed.");
        return nullptr;
    }
    BillingFaults::point("journal");
    return file;
}

Applied apply(const BillingJournal &j)
{
    Applied a;
    // The history first: once it is stored the rest only files documents and writes files, each
    // of which the next start can do again.
    if (j.history) {
        QString error;
        if (!recordHistory(j, &error)) {
            // The rest is skipped while the history is not stored, so a later replay still finds
            // every step undone after it.
            a.complete = false;
            a.problems << QStringLiteral("The billing history of %1 for %2 could not be recorded: %3\n\n"
                                         "The billing will be completed at the next start of Quillmate.")
                              .arg(j.practice, j.dates(), error);
            return a;
        }
        BillingFaults::point("history");
    }
    for (const QString &folder : j.folders)
        if (!QDir().mkpath(folder))
            a.problems << QStringLiteral("The folder %1 could not be made.").arg(QDir::toNativeSeparators(folder));
    for (const BillingJournal::Move &m : j.moves) {
        // A failed move is only a problem for the user; the document stays where it was and is not
        // retried.
        moveOne(m, a.problems);
        BillingFaults::point("move");
    }
    if (j.report == BillingJournal::ReportKind::File) {
        ReportFile::Writer writer;
        if (!writer.write(j.reportFile, ReportFile::makeDescription(j.practice, reportDateText(j.first), reportDateText(j.last)),
                          j.rows)) {
            a.complete = false;
            a.problems << QStringLiteral("The report file %1 could not be written: %2\n\n"
                                         "It will be written at the next start of Quillmate.")
                              .arg(j.reportFile, writer.errorString());
            // Returning here leaves the invoice unmade, so a replay at the next start writes both
            // the report and the invoice.
            return a;
        }
        BillingFaults::point("report");
    }
    if (!j.invoicePdf.isEmpty()) {
        QString error;
        // The invoice carries the number reserved at commit, and its failure leaves the run
        // complete.
        if (!InvoiceDocument::writePdf(j.practice, reportDateText(j.last), j.invoiceNumber, j.rows, j.invoicePdf, &error))
            a.problems << error;
        BillingFaults::point("invoice");
    }
    return a;
}

std::vector<Finished> finishInterrupted(const QStringList &practices, const QString &lockedPractice)
{
    // With no practices given, every practice of the settings list is searched, "None" being the
    // list read when the setting is missing.
    const QStringList wanted =
        practices.isEmpty()
            ? Values::readNameList(settings().get(Values::kSettings, Values::kPracticeList, QStringLiteral("None")))
            : practices;
    QStringList folders;
    for (const QString &practice : wanted) {
        const QString folder = BillingInfo::load(settings(), practice).practiceFolder;
        // Practices sharing one folder have their journals read only once.
        if (!folders.contains(folder))
            folders << folder;
    }
    // The program's own folder is searched too, for journals of practice folders that could not be
    // written.
    folders << QDir(Places::configFolder()).filePath(QStringLiteral("billing-runs"));

    std::vector<Finished> out;
    for (const QString &folder : folders) {
        for (const QString &path : JournalFile::inFolder(folder)) {
            Finished f;
            QString error;
            f.file = JournalFile::claim(path, &f.journal, &error);
            if (!f.file) {
                // An empty error means the journal is passed over without a message, left for a
                // later start.
                if (!error.isEmpty())
                    msgBox(error);
                continue;
            }
            bool ours = false;
            for (const QString &p : wanted)
                ours = ours || p.compare(f.journal.practice, Qt::CaseInsensitive) == 0;
            if (!ours)
                continue;
            std::unique_ptr<PracticeLock> lock;
            // The caller's own practice is not locked again; any other practice's lock is held
            // only until this iteration ends, after apply.
            if (f.journal.practice.compare(lockedPractice, Qt::CaseInsensitive) != 0) {
                QString refusal;
                lock = PracticeLock::take(f.journal.practice, f.journal.folder, &refusal);
                if (!lock)
                    continue; // being billed right now: that run, or the next start, finishes it
            }
            f.applied = apply(f.journal);
            // The claimed file stays with the result, so the caller decides whether to drop the
            // journal from `applied.complete`.
            out.push_back(std::move(f));
        }
    }
    return out;
}

} // namespace BillingTransaction
