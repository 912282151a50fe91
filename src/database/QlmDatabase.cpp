/*
 * Decides where the program's database is: the shared server named in this run, or else the
 * private file. It checks that the database exists and shows each window's missing-database
 * message. QlmConnection registers a Qt SQL connection under a name unique to each instance,
 * switches between the SQLite and PostgreSQL drivers as the target requires, and unregisters in
 * its destructor.
 */
#include "QlmDatabase.h"

#include "Places.h"
#include "SharedDatabase.h"
#include "Ui.h"

#include <QFileInfo>
#include <QSqlError>

namespace QlmDatabase {

namespace {
const QString kNotThere = QStringLiteral("The QLM Database is not in the same directory as the QLM program.\n\n");
const QString kPutItThere = QStringLiteral("Please put the file in the proper location and try again.");
QString properDirectory() { return QStringLiteral("The proper directory is: ") + Places::programFolder(); }
} // namespace

QString path()
{
    const SharedDatabase::Target shared = SharedDatabase::active();
    if (shared.isSet())
        return shared.name();
    // Made from the shipped empty database on first use; without one it is missing, as the
    // windows then say.
    return Places::privateFile(kFileName);
}

// A shared database is always there; whether it can be reached shows when it is opened.
bool exists() { return SharedDatabase::isServerName(path()) || QFileInfo(path()).isFile(); }

QString missingTextBilling()
{
    return kNotThere + kPutItThere + QStringLiteral("  You will not have access to the database.\n\n") + properDirectory();
}

QString missingTextReports() { return kNotThere + kPutItThere + QStringLiteral("\n\n") + properDirectory(); }

QString missingTextCreateReferral() { return missingTextReports() + QStringLiteral("\n\n"); }

QString missingTextFormatting()
{
    return kNotThere + kPutItThere +
           QStringLiteral("\n\nNo database functions will be able to be performed until you correct the problem.\n\n") +
           properDirectory() + QStringLiteral("\n\nWould you like to continue to format anyway?");
}

namespace {
bool check(const QString &message)
{
    // Only a missing file shows the message; a server name always passes here, and whether the
    // server can be reached shows when it is opened.
    if (exists())
        return true;
    msgBox(message);
    return false;
}
} // namespace

bool checkBilling() { return check(missingTextBilling()); }
bool checkReports() { return check(missingTextReports()); }
bool checkCreateReferral() { return check(missingTextCreateReferral()); }

bool checkFormatting()
{
    if (exists())
        return true;
    // Returns true only when the user picks Yes; No is the default button.
    return msgBox(missingTextFormatting(), QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning,
                  QStringLiteral("Database not found!"), QMessageBox::No) == QMessageBox::Yes;
}

} // namespace QlmDatabase

QlmConnection::QlmConnection()
{
    static int serial = 0;
    // Each instance gets its own name, such as "QlmConnection3", so the connections of different
    // windows never share one registered Qt connection.
    m_name = QStringLiteral("QlmConnection%1").arg(++serial);
}

QlmConnection::~QlmConnection()
{
    if (QSqlDatabase::contains(m_name)) {
        // The handle is closed and dropped before removeDatabase, which expects no QSqlDatabase
        // copies of the connection to remain in use.
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
}

bool QlmConnection::open(const QString &fileName)
{
    if (SharedDatabase::isServerName(fileName)) {
        m_db = QSqlDatabase();
        // A same-named connection registered for another driver is removed so that the server
        // connection can take the name.
        if (QSqlDatabase::contains(m_name) &&
            QSqlDatabase::database(m_name, false).driverName() != QLatin1String("QPSQL"))
            QSqlDatabase::removeDatabase(m_name);
        const SharedDatabase::Target target = SharedDatabase::fromName(fileName);
        // The server's tables are made by the first workstation that uses it.
        if (!SharedDatabase::open(m_name, target, &m_error) ||
            !SharedDatabase::ensureSchema(QSqlDatabase::database(m_name, false), &m_error))
            return false;
        // Fetched with open set to false, so taking the handle does not itself try to open it.
        m_db = QSqlDatabase::database(m_name, false);
        m_server = true;
        m_error.clear();
        return true;
    }
    // Checked first because SQLite opening a missing file would create an empty one.
    if (!QFileInfo(fileName).isFile()) {
        m_error = QStringLiteral("The database file %1 does not exist.").arg(fileName);
        return false;
    }
    m_server = false;
    if (m_db.isValid() && m_db.driverName() != QLatin1String("QSQLITE")) {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    if (!m_db.isValid())
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    // Closed before the name and options change, since they take effect at the next open.
    m_db.close();
    m_db.setDatabaseName(fileName);
    // Several windows may hold the file at once; wait a little for one another's writes.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_db.open()) {
        m_error = m_db.lastError().text();
        return false;
    }
    m_error.clear();
    return true;
}

bool QlmConnection::isOpen() const { return m_db.isValid() && m_db.isOpen(); }
