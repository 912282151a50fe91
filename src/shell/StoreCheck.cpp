/*
 * Decides at start-up whether the settings file can be used and, when it cannot, lets the user
 * keep it aside and restore from a backup, start empty or quit; then connects to the shared office
 * database if one is configured. problem opens the file on a throw-away SQLite connection, runs
 * the quick check and tells a lock from damage; checkFileAtStart acts on that answer. checkAtStart
 * runs the file check before the shared connection and stops at the first false. Each check uses
 * its own named connection and removes it before returning.
 */
#include "StoreCheck.h"

#include "Messages.h"
#include "SettingsBackup.h"
#include "SettingsStore.h"
#include "SharedDatabase.h"
#include "Ui.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace StoreCheck {

namespace {

// SQLITE_BUSY and SQLITE_LOCKED, with their extended codes: the store is in use, not damaged.
bool isBusy(const QSqlError &e)
{
    // Extended codes keep the primary code in the low byte: SQLITE_BUSY_RECOVERY, 261, masks to 5.
    const int code = e.nativeErrorCode().toInt() & 0xff;
    return code == 5 || code == 6;
}

QString checkWith(QSqlDatabase &db, bool *busy)
{
    // A failed open also sets busy, so a locked file is not reported as damaged.
    if (!db.open()) {
        *busy = isBusy(db.lastError());
        return db.lastError().text();
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA quick_check"))) {
        *busy = isBusy(q.lastError());
        // The driver's own text names the SQLite problem; the generic text is used when it has
        // none.
        return q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText();
    }
    QStringList findings;
    while (q.next())
        findings.append(q.value(0).toString());
    // A healthy file gives exactly one row, "ok"; anything else is a list of findings.
    if (findings == QStringList{QStringLiteral("ok")})
        return {};
    if (findings.isEmpty())
        return QStringLiteral("the integrity check gave no answer");
    // The first few findings say enough; a badly damaged file can have thousands.
    return findings.mid(0, 5).join(QLatin1Char('\n'));
}

// Renames the store `from` with its companions to `to`, replacing what is there.
bool moveStore(const QString &from, const QString &to, QString *error)
{
    // The empty suffix is the store itself. A companion missing at the source is skipped, but
    // whatever sits at the target under that name is removed first, so no stale "-wal" is left
    // beside the moved store.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        QFile::remove(to + suffix);
        if (QFile::exists(from + suffix) && !QFile::rename(from + suffix, to + suffix)) {
            *error = QStringLiteral("%1 could not be renamed to %2.").arg(from + suffix, to + suffix);
            return false;
        }
    }
    return true;
}

QString askText(const QString &fileName, const QString &what)
{
    return QStringLiteral("The settings file\n\n") + QDir::toNativeSeparators(fileName)
        + QStringLiteral("\n\ncannot be used:\n\n") + what
        + QStringLiteral("\n\nIt will be kept under a new name, as it is.\n\n"
                         "Yes: restore your settings from a backup file.\n"
                         "No: start with new, empty settings.\n"
                         "Cancel: quit Quillmate and leave the file as it is.");
}

} // namespace

QString problem(const QString &fileName, bool *busy)
{
    bool inUse = false;
    // A null busy points at a local flag, so callers that do not care may pass nothing.
    if (!busy)
        busy = &inUse;
    *busy = false;
    const QFileInfo info(fileName);
    // A missing or zero-length file counts as usable; opening it makes a new empty store.
    if (!info.exists() || (info.isFile() && info.size() == 0))
        return {};
    if (!info.isFile())
        return QStringLiteral("it is not a file");
    const QString connection = QStringLiteral("qlm-store-check");
    QString what;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(fileName);
        // Waiting as long as a save does means busy is reported only for a lock held longer than
        // that.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(SettingsStore::kBusyTimeoutMs));
        what = checkWith(db, busy);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return what;
}

QString keptName(const QString &fileName)
{
    return fileName + QStringLiteral(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
}

// Declared here so checkAtStart can call it before its definition below.
bool checkFileAtStart(const QString &fileName);

bool checkAtStart(const QString &fileName)
{
    return checkFileAtStart(fileName) && connectSharedAtStart(fileName);
}

bool connectSharedAtStart(const QString &fileName)
{
    SharedDatabase::Target target;
    {
        // The store is opened only to read the target and is closed at the end of the block,
        // before the settings are reset below.
        const SettingsStore local(fileName);
        target = SharedDatabase::configured(local);
    }
    // Any earlier target is cleared first, so a run that ignores or fails the connection works on
    // local data.
    SharedDatabase::setActive({});
    if (!target.isSet())
        return true;
    const QString connection = QStringLiteral("qlm-shared-check");
    bool connected = false;
    for (;;) {
        QString why;
        // The connection opened by openAsking is fetched without being opened again, and the
        // schema is checked on it.
        connected = SharedDatabase::openAsking(connection, target, &why) &&
                    SharedDatabase::ensureSchema(QSqlDatabase::database(connection, false), &why);
        if (connected)
            break;
        const Ui::Button answer = msgBox(
            QStringLiteral("The shared office database (%1) cannot be reached:\n\n%2\n\n"
                           "Retry: try again.\n"
                           "Ignore: work with this workstation's own data for this run.\n"
                           "Cancel: quit Quillmate.")
                .arg(target.describe(), why.trimmed()),
            QMessageBox::Retry | QMessageBox::Ignore | QMessageBox::Cancel, QMessageBox::Warning,
            QStringLiteral("Shared Office Database"), QMessageBox::Retry);
        if (answer == QMessageBox::Ignore)
            break;
        // Cancel, or closing the box, quits; Retry goes round again.
        if (answer != QMessageBox::Retry) {
            QSqlDatabase::removeDatabase(connection);
            return false;
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (connected)
        SharedDatabase::setActive(target);
    // The store is opened afresh, where this run keeps it, at its next use.
    resetSettings();
    return true;
}

bool checkFileAtStart(const QString &fileName)
{
    bool busy = false;
    const QString what = problem(fileName, &busy);
    if (what.isEmpty())
        return true;
    if (busy) {
        // Another program holds the store longer than a save waits: nothing is wrong with the
        // file, so it is left alone.
        msgBox(QStringLiteral("The settings file\n\n") + QDir::toNativeSeparators(fileName)
                   + QStringLiteral("\n\nis in use by another program (") + what
                   + QStringLiteral("). Quillmate will close; start it again when the other program is done."),
               QMessageBox::Ok, QMessageBox::Warning);
        return false;
    }

    // SQLite keeps a store's recent writes beside it ("-wal", "-shm"); they move with the store.
    QString kept;
    QString error;
    for (;;) {
        const Ui::Button answer = msgBox(askText(fileName, what), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                         QMessageBox::Critical, QStringLiteral("Quillmate"), QMessageBox::Yes);
        // Anything but Yes or No, including closing the box, is taken as quitting.
        if (answer != QMessageBox::Yes && answer != QMessageBox::No) {
            // Quitting leaves the damaged file where it was, so the next start asks again.
            if (!kept.isEmpty() && !moveStore(kept, fileName, &error))
                Messages::errorHandler(QStringLiteral("StartUp"), QFileDevice::RenameError, error);
            return false;
        }

        QString backup;
        if (answer == QMessageBox::Yes) {
            Ui::FileRequest request;
            request.title = QStringLiteral("Restore from Backup File...");
            request.folder = QFileInfo(fileName).absolutePath();
            request.filter = QStringLiteral("Backup File (*.bak)");
            const QStringList chosen = ui().openFiles(request);
            // Cancelling the file chooser asks the first question again; on the first round
            // nothing has been moved yet.
            if (chosen.isEmpty() || chosen.first().isEmpty())
                continue;
            backup = chosen.first();
        }

        // Only the first round renames the damaged file; later rounds, after a failed restore,
        // reuse the new store made at fileName.
        if (kept.isEmpty()) {
            kept = keptName(fileName);
            if (!moveStore(fileName, kept, &error)) {
                Messages::errorHandler(QStringLiteral("StartUp"), QFileDevice::RenameError, error);
                return false;
            }
            msgBox(QStringLiteral("The damaged settings file is kept as\n\n") + QDir::toNativeSeparators(kept));
        }

        // Opens a store at the name the damaged file has just left.
        SettingsStore store(fileName);
        if (!store.isOpen()) {
            Messages::errorHandler(QStringLiteral("StartUp"), store.lastErrorNumber(), store.lastError());
            return false;
        }
        // No backup chosen means the answer was No: the empty store is used as it is.
        if (backup.isEmpty())
            return true;
        int number = 0;
        // A negative result is a failed restore; number then carries the error number the handler
        // shows.
        if (SettingsBackup::restore(store, backup, &error, &number) >= 0) {
            msgBox(QStringLiteral("Your settings have been restored."));
            return true;
        }
        Messages::errorHandler(QStringLiteral("mnuFileRestore"), number, error, QStringLiteral("!!"));
        // The new store is still empty; the user may choose another backup or start empty.
    }
}

} // namespace StoreCheck
