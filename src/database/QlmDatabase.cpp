#include "QlmDatabase.h"

#include "Places.h"
#include "Ui.h"

#include <QFileInfo>
#include <QSqlError>

namespace QlmDatabase {

namespace {
const QString kNotThere = QStringLiteral("The QLM Database is not in the same directory as the QLM program.\n\n");
const QString kPutItThere = QStringLiteral("Please put the file in the proper location and try again.");
QString properDirectory() { return QStringLiteral("The proper directory is: ") + Places::programFolder(); }
} // namespace

QString path() { return Places::supportFile(kFileName); }

bool exists() { return QFileInfo(path()).isFile(); }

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
    return msgBox(missingTextFormatting(), QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning,
                  QStringLiteral("Database not found!"), QMessageBox::No) == QMessageBox::Yes;
}

} // namespace QlmDatabase

QlmConnection::QlmConnection()
{
    static int serial = 0;
    m_name = QStringLiteral("QlmConnection%1").arg(++serial);
}

QlmConnection::~QlmConnection()
{
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
}

bool QlmConnection::open(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile()) {
        m_error = QStringLiteral("The database file %1 does not exist.").arg(fileName);
        return false;
    }
    if (!m_db.isValid())
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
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
