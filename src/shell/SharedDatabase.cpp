/*
 * Connects the program to a PostgreSQL server through Qt SQL's QPSQL driver and moves an office's
 * data onto it. A Target is turned into a server name and parsed back, its settings are kept in a
 * local SettingsStore section, and the active target and typed passwords are process-wide state
 * for this run. open() prepares a named connection with the remembered password, and openAsking()
 * repeats it while the server wants a password. After a failed write, connectionLost(), askRetry()
 * and reconnect() let a caller repeat it on a fresh connection. ensureSchema() creates the tables,
 * and copyWorkstation() replaces the server's content with this workstation's, each in one
 * transaction.
 */
#include "SharedDatabase.h"

#include "SettingsStore.h"
#include "Ui.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

namespace SharedDatabase {

namespace {

// The section that holds the configured target; copyWorkstation() skips it, case-insensitively, so
// each workstation keeps its own.
const QString kSection = QStringLiteral("Shared Office Database");
const QString kDriver = QStringLiteral("QPSQL");

// Percent-encoding keeps '@', ':' and '/' inside a user, host or database from splitting the name
// when fromName() parses it: a host folder "/run/db" becomes "%2Frun%2Fdb".
QString encode(const QString &part) { return QString::fromLatin1(QUrl::toPercentEncoding(part)); }
QString decode(const QString &part) { return QUrl::fromPercentEncoding(part.toLatin1()); }

Target g_active;
// Keyed by Target::name(), so changing the user, host, port or database needs the password again.
QHash<QString, QString> g_passwords; // by target name, this run only

// Returns false so callers can write `return failWith(...)`; with a null `error` the text is
// dropped.
bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool failWith(QString *error, const QSqlError &e) { return failWith(error, errorText(e)); }

// The history tables as the delivered database file has them; every value is text.
struct Table
{
    const char *name;
    QStringList fields;
};
// The columns copyWorkstation() reads from the database file; ID is left out, so the server
// numbers the copied rows itself.
const Table kTables[] = {
    {"tblQLMDoctor", {"fldPractice", "fldBillingDate", "fldDoctor", "fldTotalLines", "fldDateIndex"}},
    {"tblQLMTrans", {"fldPractice", "fldBillingDate", "fldTrans", "fldDoctor", "fldTransLines", "fldDateIndex"}},
    {"tblQLMDatabase",
     {"fldPTLastName", "fldPTFirstName", "fldPTSuffix", "fldDrLastName", "fldDrAddress", "fldDrTitle",
      "fldDateEntered", "fldDoctorInt"}},
};

// Serialises schema changes of workstations starting at the same moment.
constexpr int kSchemaLock = 24024;

// Run in this order by ensureSchema(); every statement is IF NOT EXISTS, so running them on a
// server that has the tables changes nothing.
const char *const kSchema[] = {
    // Names compare without case through their folded form, the key of the row; `seq` keeps the
    // order in which keys were first saved.
    "CREATE TABLE IF NOT EXISTS settings (seq BIGSERIAL NOT NULL,"
    " section_fold TEXT NOT NULL, key_fold TEXT NOT NULL,"
    " section TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL,"
    " PRIMARY KEY (section_fold, key_fold))",
    "CREATE TABLE IF NOT EXISTS tblQLMDoctor (ID BIGSERIAL PRIMARY KEY, fldPractice TEXT, fldBillingDate TEXT,"
    " fldDoctor TEXT, fldTotalLines TEXT, fldDateIndex TEXT)",
    "CREATE INDEX IF NOT EXISTS idxQLMDoctorDoctor ON tblQLMDoctor (fldDoctor)",
    "CREATE TABLE IF NOT EXISTS tblQLMTrans (ID BIGSERIAL PRIMARY KEY, fldPractice TEXT, fldBillingDate TEXT,"
    " fldTrans TEXT, fldDoctor TEXT, fldTransLines TEXT, fldDateIndex TEXT)",
    "CREATE INDEX IF NOT EXISTS idxQLMTransTransDoctor ON tblQLMTrans (fldTrans, fldDoctor)",
    "CREATE TABLE IF NOT EXISTS tblQLMBillingRun (fldRunId TEXT PRIMARY KEY, fldPractice TEXT,"
    " fldBillingDates TEXT, fldRecorded TEXT)",
    "CREATE TABLE IF NOT EXISTS tblQLMDatabase (ID BIGSERIAL PRIMARY KEY, fldPTLastName TEXT, fldPTFirstName TEXT,"
    " fldPTSuffix TEXT, fldDrLastName TEXT, fldDrAddress TEXT, fldDrTitle TEXT, fldDateEntered TEXT,"
    " fldDoctorInt TEXT)",
    "CREATE INDEX IF NOT EXISTS idxQLMDatabasePatient ON tblQLMDatabase (lower(fldPTLastName), lower(fldDoctorInt))",
    "CREATE INDEX IF NOT EXISTS idxQLMDatabaseDoctor ON tblQLMDatabase (lower(fldDoctorInt), lower(fldPTLastName),"
    " lower(fldPTFirstName), lower(fldDrAddress))",
};

bool exec(QSqlDatabase db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        return failWith(error, q.lastError());
    return true;
}

// Runs `work` in one transaction: committed when it succeeds, rolled back otherwise.
template<typename Work>
bool inTransaction(QSqlDatabase db, QString *error, Work work)
{
    if (!db.transaction())
        return failWith(error, db.lastError());
    if (!work() || !db.commit()) {
        // The first failure's own message is kept; the connection's last error is used only when
        // `work` left `error` empty.
        if (error && error->isEmpty())
            *error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

} // namespace

QString Target::name() const
{
    return kScheme + encode(user) + QLatin1Char('@') + encode(host) + QLatin1Char(':') + QString::number(port) +
           QLatin1Char('/') + encode(database);
}

QString Target::describe() const
{
    return QStringLiteral("database \"%1\" on %2:%3 as \"%4\"").arg(database, host).arg(port).arg(user);
}

bool isServerName(const QString &name) { return name.startsWith(kScheme); }

QString errorText(const QSqlError &e)
{
    static const QRegularExpression severity(QStringLiteral("^\\s*(ERROR|FATAL|PANIC):\\s*"));
    // Strips the five-character error code in parentheses that ends the text.
    static const QRegularExpression code(QStringLiteral("\\(\\w{5}\\)\\s*$"));
    QString text = e.databaseText();
    // Where in the server's own code it happened is no news to the user.
    const qsizetype context = text.indexOf(QLatin1String("\nCONTEXT:"));
    if (context >= 0)
        text.truncate(context);
    text.remove(severity);
    text.remove(code);
    text = text.trimmed();
    // When nothing is left of the server's words, Qt's own text of the error is used.
    return text.isEmpty() ? e.text().trimmed() : text;
}

Target fromName(const QString &name)
{
    if (!isServerName(name))
        return {};
    const QString rest = name.mid(kScheme.size());
    const qsizetype at = rest.indexOf(QLatin1Char('@'));
    // The database part starts at the first '/' after the '@'; encoded names hold no bare '/'.
    const qsizetype slash = rest.indexOf(QLatin1Char('/'), at + 1);
    if (at < 0 || slash < 0)
        return {};
    // Tracing "clerk@db1:6000/qlm": at is 5, slash is 14, so hostPort is "db1:6000", the host
    // "db1" and the port 6000.
    const QString hostPort = rest.mid(at + 1, slash - at - 1);
    const qsizetype colon = hostPort.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    Target t;
    t.user = decode(rest.left(at));
    t.host = decode(colon < 0 ? hostPort : hostPort.left(colon));
    // Without a colon the port is 5432; a colon followed by anything but a number gives an unset
    // target.
    t.port = colon < 0 ? 5432 : hostPort.mid(colon + 1).toInt(&ok);
    if (colon >= 0 && !ok)
        return {};
    t.database = decode(rest.mid(slash + 1));
    return t;
}

Target configured(const SettingsStore &local)
{
    Target t;
    t.host = local.get(kSection, QStringLiteral("Host"));
    // The port is read as text with 5432 as its default; text that is no number, zero or a
    // negative port also ends up as 5432.
    t.port = local.get(kSection, QStringLiteral("Port"), 5432).toInt();
    if (t.port <= 0)
        t.port = 5432;
    t.database = local.get(kSection, QStringLiteral("Database"));
    t.user = local.get(kSection, QStringLiteral("User"));
    return t;
}

bool setConfigured(SettingsStore &local, const Target &target)
{
    // An unset target removes the whole section, which sends the workstation back to its files.
    if (!target.isSet())
        return local.deleteSection(kSection);
    // The four keys are stored together or not at all; the saves' own results are not checked
    // because the batch records a failure and commit() reports it.
    SettingsStore::Batch batch(local);
    local.save(kSection, QStringLiteral("Host"), target.host);
    local.save(kSection, QStringLiteral("Port"), QString::number(target.port));
    local.save(kSection, QStringLiteral("Database"), target.database);
    local.save(kSection, QStringLiteral("User"), target.user);
    return batch.commit();
}

Target active() { return g_active; }

void setActive(const Target &target) { g_active = target; }

void rememberPassword(const Target &target, const QString &password) { g_passwords.insert(target.name(), password); }

bool open(const QString &connection, const Target &target, QString *error)
{
    if (!QSqlDatabase::isDriverAvailable(kDriver))
        return failWith(error, QStringLiteral("The PostgreSQL driver of Qt SQL is not installed."));
    // An existing connection of that name is closed and given the new parameters, so open() may be
    // called again on the same name.
    QSqlDatabase db = QSqlDatabase::contains(connection) ? QSqlDatabase::database(connection, false)
                                                         : QSqlDatabase::addDatabase(kDriver, connection);
    db.close();
    db.setHostName(target.host);
    db.setPort(target.port);
    db.setDatabaseName(target.database);
    db.setUserName(target.user);
    db.setPassword(g_passwords.value(target.name()));
    // libpq's connect_timeout is in seconds: an unreachable server fails after 10 instead of
    // hanging.
    db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=Quillmate"));
    if (!db.open())
        return failWith(error, db.lastError());
    return true;
}

bool needsPassword(const QString &error)
{
    // Matched on the message text, so it depends on the wording the server and libpq send.
    return error.contains(QLatin1String("no password supplied")) ||
           error.contains(QLatin1String("password authentication failed"));
}

bool openAsking(const QString &connection, const Target &target, QString *error)
{
    QString why;
    // Each typed password is remembered before the next try, so a wrong one leads to another
    // question; cancelling returns the last error.
    while (!open(connection, target, &why)) {
        if (!needsPassword(why))
            return failWith(error, why);
        const std::optional<QString> password =
            ui().password(QStringLiteral("Password for the shared office database, %1:").arg(target.describe()),
                          QStringLiteral("Shared Office Database"));
        if (!password)
            return failWith(error, why);
        rememberPassword(target, *password);
    }
    return true;
}

bool connectionLost(QSqlDatabase db)
{
    // A closed connection counts as lost. Inside a failed PostgreSQL transaction the server
    // refuses every statement, so this probe is only meaningful outside one.
    if (!db.isOpen())
        return true;
    QSqlQuery q(db);
    return !q.exec(QStringLiteral("SELECT 1"));
}

bool askRetry(const Target &target, const QString &error)
{
    return msgBox(QStringLiteral("The connection to the shared office database was lost (%1):\n%2\n\n"
                                 "Nothing of this change was stored. Would you like to try again?")
                      .arg(target.describe(), error.trimmed()),
                  QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Warning,
                  QStringLiteral("Connection Lost"), QMessageBox::Retry) == QMessageBox::Retry;
}

bool reconnect(QSqlDatabase db, QString *error)
{
    // Reopens with the host, port, user and password open() already set on the connection.
    db.close();
    if (!db.open())
        return failWith(error, db.lastError());
    return true;
}

bool ensureSchema(QSqlDatabase db, QString *error)
{
    // pg_advisory_xact_lock is held until the transaction ends, so workstations starting together
    // create the tables one after another rather than colliding on the same CREATE.
    return inTransaction(db, error, [&] {
        // "already exists, skipping" is no news.
        if (!exec(db, QStringLiteral("SET LOCAL client_min_messages = warning"), error) ||
            !exec(db, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kSchemaLock), error))
            return false;
        for (const char *sql : kSchema)
            if (!exec(db, QLatin1String(sql), error))
                return false;
        return true;
    });
}

bool holdsData(QSqlDatabase db, bool *holds, QString *error)
{
    QSqlQuery q(db);
    // `holds` is only written when the query succeeds.
    if (!q.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM settings) OR EXISTS (SELECT 1 FROM tblQLMDoctor)"
                               " OR EXISTS (SELECT 1 FROM tblQLMTrans) OR EXISTS (SELECT 1 FROM tblQLMDatabase)")) ||
        !q.next())
        return failWith(error, q.lastError());
    *holds = q.value(0).toBool();
    return true;
}

bool copyWorkstation(QSqlDatabase db, const SettingsStore &local, const QString &databaseFile, QString *error)
{
    if (!local.isOpen())
        return failWith(error, local.lastError());
    const QString fileConnection = QStringLiteral("qlm-copy-source");
    bool ok = inTransaction(db, error, [&] {
        // The old rows are deleted inside the same transaction, so a failed copy leaves the server
        // as it was.
        for (const char *sql : {"DELETE FROM settings", "DELETE FROM tblQLMDoctor", "DELETE FROM tblQLMTrans",
                                "DELETE FROM tblQLMDatabase"})
            if (!exec(db, QLatin1String(sql), error))
                return false;

        QSqlQuery insert(db);
        if (!insert.prepare(QStringLiteral(
                "INSERT INTO settings (section_fold, key_fold, section, key, value) VALUES (?, ?, ?, ?, ?)")))
            return failWith(error, insert.lastError());
        // sections() and getAll() give first-saved order, so the server's `seq` follows the same
        // order.
        for (const QString &section : local.sections()) {
            if (section.compare(kSection, Qt::CaseInsensitive) == 0)
                continue; // where the shared database is belongs to each workstation
            for (const auto &[key, value] : local.getAll(section)) {
                insert.bindValue(0, section.toCaseFolded());
                insert.bindValue(1, key.toCaseFolded());
                insert.bindValue(2, section);
                insert.bindValue(3, key);
                insert.bindValue(4, value);
                if (!insert.exec())
                    return failWith(error, insert.lastError());
            }
        }

        // Without a database file only the settings are copied and the history tables stay empty.
        if (!QFileInfo(databaseFile).isFile())
            return true;
        QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), fileConnection);
        file.setDatabaseName(databaseFile);
        file.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!file.open())
            return failWith(error, file.lastError());
        for (const Table &table : kTables) {
            const QString fields = table.fields.join(QStringLiteral(", "));
            QSqlQuery read(file);
            read.setForwardOnly(true);
            // ORDER BY ID keeps the file's row order, which the server's new IDs then follow.
            if (!read.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(fields, QLatin1String(table.name))))
                return failWith(error, read.lastError());
            QSqlQuery write(db);
            if (!write.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(QLatin1String(table.name), fields,
                                        QStringList(table.fields.size(), QStringLiteral("?")).join(QStringLiteral(", ")))))
                return failWith(error, write.lastError());
            while (read.next()) {
                for (int i = 0; i < table.fields.size(); ++i)
                    write.bindValue(i, read.value(i).isNull() ? QVariant() : QVariant(read.value(i).toString()));
                if (!write.exec())
                    return failWith(error, write.lastError());
            }
            // next() returns false on a read error as well as at the end, so the error is checked
            // here.
            if (read.lastError().isValid())
                return failWith(error, read.lastError());
        }
        return true;
    });
    // By now the lambda's `file` handle and queries are gone, so the file connection can be
    // removed without a connection still in use; this happens whether the copy succeeded or not.
    if (QSqlDatabase::contains(fileConnection)) {
        QSqlDatabase::database(fileConnection, false).close();
        QSqlDatabase::removeDatabase(fileConnection);
    }
    return ok;
}

} // namespace SharedDatabase
