/*
 * Copies the subtotal rows of a billing report into the doctor and transcriptionist history tables
 * inside one transaction, and can record a run id in that same transaction. appendRun drives the
 * work: it makes sure the run table exists, then calls appendOnce, and after a lost PostgreSQL
 * connection it asks the user and reconnects before calling appendOnce again. appendOnce prepares
 * both inserts once and rebinds them for each row. checkWritable probes the database with an
 * insert that is always rolled back.
 */
#include "BillingHistory.h"

#include "SharedDatabase.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// The report grid's columns that the history keeps.
enum : int { BillingDate = 0, Doctor = 1, Transcriptionist = 2, FileName = 3, FileType = 4, DateIndex = 7 };
// Marks a subtotal row; the column that holds it decides which table the row goes to.
const QString kSubTotal = QStringLiteral("Sub Total");
} // namespace

bool BillingHistory::append(const QString &practice, const QList<QStringList> &reportRows)
{
    // An empty run id skips the run table entirely, so appending the same rows twice stores them
    // twice.
    return appendRun(QString(), practice, QString(), reportRows);
}

bool BillingHistory::ensureRunTable()
{
    // Databases delivered before runs were recorded do not have the table yet.
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS tblQLMBillingRun (fldRunId TEXT PRIMARY KEY, "
                               "fldPractice TEXT, fldBillingDates TEXT, fldRecorded TEXT)"))) {
        m_error = q.lastError().text();
        return false;
    }
    return true;
}

bool BillingHistory::hasRun(const QString &runId, bool *has)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM tblQLMBillingRun WHERE fldRunId = ?"));
    q.addBindValue(runId);
    // A missing result row also counts as a failure; *has is written only on success, so callers
    // must check the return value first.
    if (!q.exec() || !q.next()) {
        m_error = q.lastError().text();
        return false;
    }
    *has = q.value(0).toInt() > 0;
    return true;
}

bool BillingHistory::checkWritable()
{
    m_error.clear();
    if (!m_db.isOpen()) {
        m_error = m_db.lastError().text();
        return false;
    }
    // ensureRunTable fills m_error itself, so the database's error is used only when nothing is
    // set yet, that is, when starting the transaction failed.
    if (!ensureRunTable() || !m_db.transaction()) {
        if (m_error.isEmpty())
            m_error = m_db.lastError().text();
        return false;
    }
    // A row written and taken back: a file or server that refuses writes says so here.
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO tblQLMBillingRun (fldRunId) VALUES (?)"));
    q.addBindValue(QStringLiteral("write check"));
    const bool ok = q.exec();
    if (!ok)
        m_error = q.lastError().text();
    // Rolled back whether the insert worked or not, so the probe row never stays.
    m_db.rollback();
    return ok;
}

bool BillingHistory::appendRun(const QString &runId, const QString &practice, const QString &dates,
                               const QList<QStringList> &reportRows)
{
    if (!runId.isEmpty() && !ensureRunTable())
        return false;
    for (;;) {
        if (appendOnce(practice, reportRows, runId, dates))
            return true;
        // The transaction is gone with a lost connection, so nothing of the rows is stored:
        // the user may try the whole append again once the server is back.
        if (m_db.driverName() != QLatin1String("QPSQL") || !SharedDatabase::connectionLost(m_db))
            return false;
        const SharedDatabase::Target target{m_db.hostName(), m_db.port(), m_db.databaseName(), m_db.userName()};
        if (!SharedDatabase::askRetry(target, m_error))
            return false;
        // The loop runs appendOnce afresh; with a run id, a run that hasRun already finds stored
        // returns true without adding rows.
        SharedDatabase::reconnect(m_db, nullptr);
    }
}

bool BillingHistory::appendOnce(const QString &practice, const QList<QStringList> &reportRows, const QString &runId,
                                const QString &dates)
{
    // Zeroed first so that a failed append reports no rows added; the real counts are set only
    // after the commit.
    m_doctorRows = m_transRows = 0;
    m_error.clear();

    QSqlQuery doctor(m_db);
    QSqlQuery trans(m_db);
    if (!m_db.transaction() ||
        !doctor.prepare(QStringLiteral("INSERT INTO tblQLMDoctor (fldPractice, fldBillingDate, fldDoctor, "
                                       "fldTotalLines, fldDateIndex) VALUES (?, ?, ?, ?, ?)")) ||
        !trans.prepare(QStringLiteral("INSERT INTO tblQLMTrans (fldPractice, fldBillingDate, fldTrans, fldDoctor, "
                                      "fldTransLines, fldDateIndex) VALUES (?, ?, ?, ?, ?, ?)"))) {
        // The transcriptionist statement's error wins, then the doctor statement's, then the
        // connection's.
        m_error = doctor.lastError().isValid() ? doctor.lastError().text() : m_db.lastError().text();
        if (trans.lastError().isValid())
            m_error = trans.lastError().text();
        m_db.rollback();
        return false;
    }

    if (!runId.isEmpty()) {
        // Stored already (a run finished again after a crash): nothing to add.
        bool stored = false;
        // Checked inside the transaction that inserts the run, so the id and the rows are written
        // together or not at all.
        if (!hasRun(runId, &stored)) {
            m_db.rollback();
            return false;
        }
        if (stored) {
            m_db.rollback();
            return true;
        }
        QSqlQuery run(m_db);
        run.prepare(QStringLiteral("INSERT INTO tblQLMBillingRun (fldRunId, fldPractice, fldBillingDates, fldRecorded) "
                                   "VALUES (?, ?, ?, ?)"));
        run.addBindValue(runId);
        run.addBindValue(practice);
        run.addBindValue(dates);
        run.addBindValue(QDateTime::currentDateTime().toString(Qt::ISODate));
        if (!run.exec()) {
            m_error = run.lastError().text();
            m_db.rollback();
            return false;
        }
    }

    int doctorRows = 0, transRows = 0;
    for (const QStringList &row : reportRows) {
        QSqlQuery *query = nullptr;
        // A row such as {date, "ABC", "Sub Total", "120", …} is a doctor subtotal whose line count
        // sits in the file-name column. "Sub Total" in the file-name column instead makes a
        // transcriptionist subtotal whose count sits in the file-type column. Texts are cut to 30,
        // 3, 10 and 12 characters as bound.
        if (row.value(Transcriptionist) == kSubTotal) {
            doctor.bindValue(0, practice.left(30));
            doctor.bindValue(1, row.value(BillingDate));
            doctor.bindValue(2, row.value(Doctor).left(3));
            doctor.bindValue(3, row.value(FileName).left(10));
            doctor.bindValue(4, row.value(DateIndex).left(12));
            query = &doctor;
            ++doctorRows;
        } else if (row.value(FileName) == kSubTotal) {
            trans.bindValue(0, practice.left(30));
            trans.bindValue(1, row.value(BillingDate));
            trans.bindValue(2, row.value(Transcriptionist).left(30));
            trans.bindValue(3, row.value(Doctor).left(3));
            trans.bindValue(4, row.value(FileType).left(10));
            trans.bindValue(5, row.value(DateIndex).left(12));
            query = &trans;
            ++transRows;
        } else {
            continue;
        }
        // Any failed insert rolls back everything stored so far, including the run id.
        if (!query->exec()) {
            m_error = query->lastError().text();
            m_db.rollback();
            return false;
        }
    }
    if (!m_db.commit()) {
        m_error = m_db.lastError().text();
        m_db.rollback();
        return false;
    }
    m_doctorRows = doctorRows;
    m_transRows = transRows;
    return true;
}
