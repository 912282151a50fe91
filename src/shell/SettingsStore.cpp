#include "SettingsStore.h"

#include "Places.h"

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

    bool exec(QSqlQuery &q) const
    {
        if (!open)
            return false;
        return q.exec();
    }

    // A write: refused inside a batch that already failed, so that a batch is all or none.
    bool write(QSqlQuery &q)
    {
        if (!open) {
            notOpen();
            return false;
        }
        if (batchDepth > 0 && batchFailed)
            return false;
        const bool ok = q.exec();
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
};

SettingsStore::SettingsStore(const QString &fileName)
    : d(std::make_unique<Impl>())
{
    d->fileName = fileName;
    d->connection = QStringLiteral("qlm-settings-%1").arg(++g_connectionCounter);
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d->connection);
    db.setDatabaseName(fileName);
    // Another copy of the program may be writing: wait for its lock instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open()) {
        d->fail(db.lastError());
        return;
    }
    QSqlQuery q(db);
    // WAL with full synchronisation: each committed save has reached the disk when it returns.
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    d->open = q.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS settings ("
        " section_fold TEXT NOT NULL, key_fold TEXT NOT NULL,"
        " section TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL,"
        " PRIMARY KEY (section_fold, key_fold))"));
    if (!d->open)
        d->fail(q.lastError());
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
    QSqlQuery q(d->db());
    q.prepare(QStringLiteral("SELECT value FROM settings WHERE section_fold = ? AND key_fold = ?"));
    q.addBindValue(fold(section));
    q.addBindValue(fold(key));
    if (!d->exec(q) || !q.next())
        return defaultValue;
    return q.value(0).toString();
}

QString SettingsStore::get(const QString &section, const QString &key, int defaultValue) const
{
    return get(section, key, QString::number(defaultValue));
}

bool SettingsStore::hasKey(const QString &section, const QString &key) const
{
    QSqlQuery q(d->db());
    q.prepare(QStringLiteral("SELECT 1 FROM settings WHERE section_fold = ? AND key_fold = ?"));
    q.addBindValue(fold(section));
    q.addBindValue(fold(key));
    return d->exec(q) && q.next();
}

bool SettingsStore::save(const QString &section, const QString &key, const QString &value)
{
    if (section.isEmpty() || key.isEmpty())
        return false;
    QSqlQuery q(d->db());
    // One statement, so no read of this save is still open when it writes. The names keep the
    // spelling they were first saved with, as the registry does.
    q.prepare(QStringLiteral(
        "INSERT INTO settings (section_fold, key_fold, section, key, value)"
        " SELECT ?, ?, COALESCE((SELECT section FROM settings WHERE section_fold = ? LIMIT 1), ?), ?, ?"
        " WHERE true"
        " ON CONFLICT (section_fold, key_fold) DO UPDATE SET value = excluded.value"));
    q.addBindValue(fold(section));
    q.addBindValue(fold(key));
    q.addBindValue(fold(section));
    q.addBindValue(section);
    q.addBindValue(key);
    q.addBindValue(value.isNull() ? QStringLiteral("") : value);
    return d->write(q);
}

bool SettingsStore::deleteKey(const QString &section, const QString &key)
{
    QSqlQuery q(d->db());
    q.prepare(QStringLiteral("DELETE FROM settings WHERE section_fold = ? AND key_fold = ?"));
    q.addBindValue(fold(section));
    q.addBindValue(fold(key));
    return d->write(q);
}

bool SettingsStore::deleteSection(const QString &section)
{
    QSqlQuery q(d->db());
    q.prepare(QStringLiteral("DELETE FROM settings WHERE section_fold = ?"));
    q.addBindValue(fold(section));
    return d->write(q);
}

int SettingsStore::lastErrorNumber() const { return d->errorNumber; }

QString SettingsStore::lastError() const { return d->error; }

QList<QPair<QString, QString>> SettingsStore::getAll(const QString &section) const
{
    QList<QPair<QString, QString>> result;
    QSqlQuery q(d->db());
    q.prepare(QStringLiteral("SELECT key, value FROM settings WHERE section_fold = ? ORDER BY rowid"));
    q.addBindValue(fold(section));
    if (!d->exec(q))
        return result;
    while (q.next())
        result.append({q.value(0).toString(), q.value(1).toString()});
    return result;
}

QStringList SettingsStore::sections() const
{
    QStringList result;
    QSqlQuery q(d->db());
    q.prepare(QStringLiteral("SELECT section FROM settings GROUP BY section_fold ORDER BY MIN(rowid)"));
    if (!d->exec(q))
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
    if (!d.run(QStringLiteral("BEGIN IMMEDIATE")))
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
    if (!g_default)
        g_default = std::make_unique<SettingsStore>(Places::settingsFile());
    return *g_default;
}

void setSettings(SettingsStore *store) { g_override = store; }

void resetSettings() { g_default.reset(); }
