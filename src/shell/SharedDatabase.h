#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

class SettingsStore;

// An office that runs the program on several workstations can keep the settings store and the
// database on a PostgreSQL server instead of this workstation's own SQLite files. A store or a
// database is named by a text: a file path, or a server name made by Target::name()
// ("postgresql://user@host:port/database"). The password never appears in a name and is never
// stored: it comes from the user's ~/.pgpass, or is asked once a run and kept in memory.
namespace SharedDatabase {

inline const QString kScheme = QStringLiteral("postgresql://");

// Where the shared database is. `host` may be a folder, which means the server's Unix socket
// in that folder.
struct Target
{
    QString host;
    int port = 5432;
    QString database;
    QString user;

    bool isSet() const { return !host.isEmpty() && !database.isEmpty(); }
    QString name() const;
    // What the user reads: "database on host:port as user".
    QString describe() const;
    bool operator==(const Target &) const = default;
};

bool isServerName(const QString &name);

// The server's own words for an error, without the severity in front and the error code behind.
QString errorText(const QSqlError &e);
// The target a server name stands for; an unset target for a file path or a bad name.
Target fromName(const QString &name);

// The shared database this workstation is set up for, kept in its own SQLite settings store
// (section "Shared Office Database"): unset means the embedded files, the default.
Target configured(const SettingsStore &local);
bool setConfigured(SettingsStore &local, const Target &target);

// The shared database the program works with in this run (unset: the files).
Target active();
void setActive(const Target &target);

// The password typed for a target in this run.
void rememberPassword(const Target &target, const QString &password);

// Opens `connection` (a Qt SQL connection name, added when missing) on the server. Without a
// remembered password libpq looks in ~/.pgpass. False with `error` set when it cannot.
bool open(const QString &connection, const Target &target, QString *error);
// The server asked for a password that neither ~/.pgpass nor this run's memory had.
bool needsPassword(const QString &error);
// Opens the connection, asking for the password through the Ui while the server wants one.
// False when it cannot be opened or the user gave up; `error` says why.
bool openAsking(const QString &connection, const Target &target, QString *error);

// After a failed statement outside a transaction: whether the connection itself is gone (the
// server stopped, the network failed) rather than the statement being wrong.
bool connectionLost(QSqlDatabase db);
// Tells the user the connection was lost and asks whether to try again ("Retry"/"Cancel");
// true for Retry, after which the caller reopens the connection and repeats the whole write.
bool askRetry(const Target &target, const QString &error);
// Closes and reopens a lost connection with the same target and password.
bool reconnect(QSqlDatabase db, QString *error);

// Makes the tables of the settings store and of the database on the server when they are not
// there yet; several workstations may do this at once.
bool ensureSchema(QSqlDatabase db, QString *error);

// Whether the server's settings store or database already holds any row.
bool holdsData(QSqlDatabase db, bool *holds, QString *error);
// Replaces everything on the server by this workstation's settings (`local`) and the rows of
// its database file (`databaseFile`, when it exists), in one transaction: all or nothing.
bool copyWorkstation(QSqlDatabase db, const SettingsStore &local, const QString &databaseFile, QString *error);

} // namespace SharedDatabase
