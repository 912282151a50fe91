#include "SettingsStore.h"

#include "Places.h"
#include "PrivateFiles.h"
#include "SharedDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace {

// SQLite's NOCASE only folds ASCII; fold in Qt so that every letter compares without case.
QString fold(const QString &name) { return name.toCaseFolded(); }

std::atomic<int> g_connectionCounter{0};

} // namespace

struct SettingsStore::Impl
{
    QString fileName;
    QString connection;
    // On the office's PostgreSQL server instead of a file of this workstation.
    bool server = false;
    SharedDatabase::Target target;
    bool open = false;
    int batchDepth = 0;
    bool batchFailed = false;
    int errorNumber = 0;
    QString error;

    QSqlDatabase db() const { return QSqlDatabase::database(connection, false); }

    void fail(const QSqlError &e)
    {
        bool ok = false;
        const int native = e.nativeErrorCode().toInt(&ok);
        errorNumber = ok ? native : 1; // SQLITE_ERROR when the driver gives no number
        if (server)
            error = SharedDatabase::errorText(e);
        else
            error = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        if (error.isEmpty())
            error = QStringLiteral("The settings store cannot be written.");
    }

    // Undoes the open transaction, keeping the error that caused it.
    void rollback()
    {
        const int number = errorNumber;
        const QString text = error;
        QSqlQuery q(db());
        q.exec(QStringLiteral("ROLLBACK"));
        errorNumber = number;
        error = text;
    }

    void notOpen()
    {
        errorNumber = 14; // SQLITE_CANTOPEN
        error = QStringLiteral("The settings store %1 cannot be opened.").arg(fileName);
    }

    // The column that keeps the order in which rows were first saved.
    QString order() const { return server ? QStringLiteral("seq") : QStringLiteral("rowid"); }

    // Prepares and runs one statement. On the server, a connection lost outside a batch is told
    // to the user, who may try again on a new connection; inside a batch the server has undone
    // the batch, so it fails as a whole.
    bool execute(QSqlQuery &q, const QString &sql, const QVariantList &values)
    {
        for (;;) {
            q = QSqlQuery(db());
            bool ok = q.prepare(sql);
            for (const QVariant &value : values)
                q.addBindValue(value);
            ok = ok && q.exec();
            if (ok || !server || batchDepth > 0)
                return ok;
            const QSqlError e = q.lastError();
            q.finish();
            if (!SharedDatabase::connectionLost(db()))
                return false;
            fail(e);
            if (!SharedDatabase::askRetry(target, error))
                return false;
            SharedDatabase::reconnect(db(), nullptr);
        }
    }

    bool read(QSqlQuery &q, const QString &sql, const QVariantList &values = {})
    {
        if (!open)
            return false;
        return execute(q, sql, values);
    }

    // A write: refused inside a batch that already failed, so that a batch is all or none.
    bool write(const QString &sql, const QVariantList &values)
    {
        if (!open) {
            notOpen();
            return false;
        }
        if (batchDepth > 0 && batchFailed)
            return false;
        QSqlQuery q;
        const bool ok = execute(q, sql, values);
        // Nothing of a write stays open once it is done.
        q.finish();
        if (!ok) {
            fail(q.lastError());
            if (batchDepth > 0)
                batchFailed = true;
        }
        return ok;
    }

    bool run(const QString &sql)
    {
        QSqlQuery q(db());
        const bool ok = q.exec(sql);
        if (!ok)
            fail(q.lastError());
        return ok;
    }

    void openFile();
    void openServer();
};

void SettingsStore::Impl::openFile()
{
    // The store holds password hashes, pay and patient-facing data: its folder and its files are
    // its user's alone, whatever the umask. SQLite gives its journal files the store's own mode.
    QString why;
    if (!PrivateFiles::makeFolder(QFileInfo(fileName).absolutePath(), &why) || !PrivateFiles::makeFile(fileName, &why)
        || !PrivateFiles::restrict(fileName + QStringLiteral("-wal"), &why)
        || !PrivateFiles::restrict(fileName + QStringLiteral("-shm"), &why)) {
        errorNumber = 14; // SQLITE_CANTOPEN
        error = why;
        return;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(fileName);
    // Another copy of the program may be writing: wait for its lock instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open()) {
        fail(db.lastError());
        return;
    }
    QSqlQuery q(db);
    // WAL with full synchronisation: each committed save has reached the disk when it returns.
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    open = q.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS settings ("
        " section_fold TEXT NOT NULL, key_fold TEXT NOT NULL,"
        " section TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL,"
        " PRIMARY KEY (section_fold, key_fold))"));
    if (!open)
        fail(q.lastError());
}

void SettingsStore::Impl::openServer()
{
    server = true;
    target = SharedDatabase::fromName(fileName);
    QString why;
    // The server makes every committed save durable; it waits for other workstations' row locks.
    open = target.isSet() && SharedDatabase::open(connection, target, &why) && SharedDatabase::ensureSchema(db(), &why);
    if (!open) {
        errorNumber = 14; // as SQLite's "cannot open"
        error = why.isEmpty() ? QStringLiteral("%1 is not a shared database.").arg(fileName) : why;
    }
}

SettingsStore::SettingsStore(const QString &fileName)
    : d(std::make_unique<Impl>())
{
    d->fileName = fileName;
    d->connection = QStringLiteral("qlm-settings-%1").arg(++g_connectionCounter);
    if (SharedDatabase::isServerName(fileName))
        d->openServer();
    else
        d->openFile();
}

SettingsStore::~SettingsStore()
{
    {
        QSqlDatabase db = d->db();
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(d->connection);
}

bool SettingsStore::isOpen() const { return d->open; }

QString SettingsStore::fileName() const { return d->fileName; }

QString SettingsStore::get(const QString &section, const QString &key, const QString &defaultValue) const
{
    QSqlQuery q;
    if (!d->read(q, QStringLiteral("SELECT value FROM settings WHERE section_fold = ? AND key_fold = ?"),
                 {fold(section), fold(key)}) ||
        !q.next())
        return defaultValue;
    return q.value(0).toString();
}

QString SettingsStore::get(const QString &section, const QString &key, int defaultValue) const
{
    return get(section, key, QString::number(defaultValue));
}

bool SettingsStore::hasKey(const QString &section, const QString &key) const
{
    QSqlQuery q;
    return d->read(q, QStringLiteral("SELECT 1 FROM settings WHERE section_fold = ? AND key_fold = ?"),
                   {fold(section), fold(key)}) &&
           q.next();
}

bool SettingsStore::save(const QString &section, const QString &key, const QString &value)
{
    if (section.isEmpty() || key.isEmpty())
        return false;
    // One statement, so no read of this save is still open when it writes, and two workstations
    // saving the same new key at once both succeed. The names keep the spelling they were first
    // saved with, as the registry does.
    return d->write(QStringLiteral(
                        "INSERT INTO settings (section_fold, key_fold, section, key, value)"
                        " SELECT ?, ?, COALESCE((SELECT section FROM settings WHERE section_fold = ? LIMIT 1), ?), ?, ?"
                        " WHERE true"
                        " ON CONFLICT (section_fold, key_fold) DO UPDATE SET value = excluded.value"),
                    {fold(section), fold(key), fold(section), section, key,
                     value.isNull() ? QStringLiteral("") : value});
}

bool SettingsStore::deleteKey(const QString &section, const QString &key)
{
    return d->write(QStringLiteral("DELETE FROM settings WHERE section_fold = ? AND key_fold = ?"),
                    {fold(section), fold(key)});
}

bool SettingsStore::deleteSection(const QString &section)
{
    return d->write(QStringLiteral("DELETE FROM settings WHERE section_fold = ?"), {fold(section)});
}

int SettingsStore::lastErrorNumber() const { return d->errorNumber; }

QString SettingsStore::lastError() const { return d->error; }

QList<QPair<QString, QString>> SettingsStore::getAll(const QString &section) const
{
    QList<QPair<QString, QString>> result;
    QSqlQuery q;
    if (!d->read(q, QStringLiteral("SELECT key, value FROM settings WHERE section_fold = ? ORDER BY %1").arg(d->order()),
                 {fold(section)}))
        return result;
    while (q.next())
        result.append({q.value(0).toString(), q.value(1).toString()});
    return result;
}

QStringList SettingsStore::sections() const
{
    QStringList result;
    QSqlQuery q;
    // Every row of a section carries the spelling it was first saved with.
    if (!d->read(q, QStringLiteral("SELECT MIN(section) FROM settings GROUP BY section_fold ORDER BY MIN(%1)")
                        .arg(d->order())))
        return result;
    while (q.next())
        result.append(q.value(0).toString());
    return result;
}

SettingsStore::Batch::Batch(SettingsStore &store)
    : m_store(store)
{
    Impl &d = *m_store.d;
    if (d.batchDepth++ > 0)
        return;
    d.batchFailed = false;
    if (!d.open) {
        d.notOpen();
        d.batchFailed = true;
        return;
    }
    // Taking the write lock now (not at the first write) means the batch never has to upgrade
    // a read lock, which another writer could make impossible.
    if (!d.server) {
        if (!d.run(QStringLiteral("BEGIN IMMEDIATE")))
            d.batchFailed = true;
        return;
    }
    // A connection lost before the batch begins may be tried again, as a single save may.
    while (!d.run(QStringLiteral("BEGIN"))) {
        if (!SharedDatabase::connectionLost(d.db()) || !SharedDatabase::askRetry(d.target, d.error)) {
            d.batchFailed = true;
            return;
        }
        SharedDatabase::reconnect(d.db(), nullptr);
    }
    // The write lock at once, as on a file: a batch that reads a value and saves it raised (a
    // running total) must not read what another workstation is about to change. Reads go on.
    if (!d.run(QStringLiteral("LOCK TABLE settings IN SHARE ROW EXCLUSIVE MODE")))
        d.batchFailed = true;
}

SettingsStore::Batch::~Batch()
{
    commit();
}

bool SettingsStore::Batch::commit()
{
    if (m_done)
        return m_result;
    m_done = true;
    Impl &d = *m_store.d;
    if (--d.batchDepth > 0)
        return m_result = !d.batchFailed;
    if (!d.open)
        return m_result = false;
    if (d.batchFailed || !d.run(QStringLiteral("COMMIT"))) {
        d.rollback();
        return m_result = false;
    }
    return m_result = true;
}

namespace {
std::unique_ptr<SettingsStore> g_default;
SettingsStore *g_override = nullptr;
} // namespace

SettingsStore &settings()
{
    if (g_override)
        return *g_override;
    if (!g_default) {
        const SharedDatabase::Target shared = SharedDatabase::active();
        g_default = std::make_unique<SettingsStore>(shared.isSet() ? shared.name() : Places::settingsFile());
    }
    return *g_default;
}

void setSettings(SettingsStore *store) { g_override = store; }

void resetSettings() { g_default.reset(); }
