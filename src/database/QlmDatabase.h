#pragma once

#include <QSqlDatabase>
#include <QString>

// The database file delivered beside the program ("QLM Database.mdb", SQLite): billing
// history and the referral table. The program never creates it: a window that needs it and
// finds it missing says so and works without it. An office that shares one database among its
// workstations has it on its PostgreSQL server instead (SharedDatabase): then path() names the
// server and the file beside the program is not used.
namespace QlmDatabase {

inline const QString kFileName = QStringLiteral("QLM Database.mdb");

// Program folder + "QLM Database.mdb", or the shared database's name in this run.
QString path();
bool exists();

// The database-missing messages of the windows that use it.
QString missingTextBilling();         // billing window
QString missingTextReports();         // historic reports, referring doctor report, referral maintenance
QString missingTextCreateReferral();  // project window creating referral data
QString missingTextFormatting();      // project window formatting: a question

// Shows the window's missing message when the file is not there; true when it is.
bool checkBilling();
bool checkReports();
bool checkCreateReferral();
// Formatting asks whether to go on without the database ("Database not found!", Yes/No, No
// default): true when the file is there or the user chose Yes.
bool checkFormatting();

} // namespace QlmDatabase

// One connection to the database file, shared (not exclusive) with every other connection.
// Opening never creates the file. Given a shared database's name it connects to the server,
// making the tables there when the server has none yet.
class QlmConnection
{
public:
    QlmConnection();
    ~QlmConnection();
    QlmConnection(const QlmConnection &) = delete;
    QlmConnection &operator=(const QlmConnection &) = delete;

    bool open(const QString &fileName = QlmDatabase::path());
    bool isOpen() const;
    QSqlDatabase database() const { return m_db; }
    QString errorString() const { return m_error; }
    // On the office's PostgreSQL server rather than a file.
    bool isServer() const { return m_server; }

private:
    QString m_name;
    bool m_server = false;
    QSqlDatabase m_db;
    QString m_error;
};
