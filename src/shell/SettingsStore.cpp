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

    QSqlDatabase db() const { return QSqlDatabase::database(connection, false); }

    bool exec(QSqlQuery &q) const
    {
        if (!open)
            return false;
        return q.exec();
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
    if (!db.open())
        return;
    QSqlQuery q(db);
    // WAL with full synchronisation: each committed save has reached the disk when it returns.
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    d->open = q.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS settings ("
        " section_fold TEXT NOT NULL, key_fold TEXT NOT NULL,"
        " section TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL,"
        " PRIMARY KEY (section_fold, key_fold))"));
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
    // The names keep the spelling they were first saved with, as the registry does.
    q.prepare(QStringLiteral(
        "INSERT INTO settings (section_fold, key_fold, section, key, value) VALUES (?, ?, ?, ?, ?)"
        " ON CONFLICT (section_fold, key_fold) DO UPDATE SET value = excluded.value"));
    q.addBindValue(fold(section));
    q.addBindValue(fold(key));
    QSqlQuery existing(d->db());
    existing.prepare(QStringLiteral("SELECT section FROM settings WHERE section_fold = ? LIMIT 1"));
    existing.addBindValue(fold(section));
    QString sectionName = section;
    if (d->exec(existing) && existing.next())
        sectionName = existing.value(0).toString();
    q.addBindValue(sectionName);
    q.addBindValue(key);
    q.addBindValue(value.isNull() ? QStringLiteral("") : value);
    return d->exec(q);
}

bool SettingsStore::deleteKey(const QString &section, const QString &key)
{
    QSqlQuery q(d->db());
    q.prepare(QStringLiteral("DELETE FROM settings WHERE section_fold = ? AND key_fold = ?"));
    q.addBindValue(fold(section));
    q.addBindValue(fold(key));
    return d->exec(q);
}

bool SettingsStore::deleteSection(const QString &section)
{
    QSqlQuery q(d->db());
    q.prepare(QStringLiteral("DELETE FROM settings WHERE section_fold = ?"));
    q.addBindValue(fold(section));
    return d->exec(q);
}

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
    if (m_store.d->batchDepth++ == 0 && m_store.d->open)
        m_store.d->db().transaction();
}

SettingsStore::Batch::~Batch()
{
    if (--m_store.d->batchDepth == 0 && m_store.d->open)
        m_store.d->db().commit();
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
