/*
 * Keeps an in-memory copy of one table's records, read by refresh through a QlmConnection that
 * ensureOpen opens on demand, and walks and searches that copy by position. Changes collect in
 * m_pending through addNew and setValue. update writes them keyed by the ID field and then patches
 * the copy rather than reading it again; deleteCurrent removes by ID in the same way. Each
 * statement runs in a loop that runs it again after retryLost reconnects a lost server, except
 * inside a beginChanges group.
 */
#include "DataBinding.h"

#include "SharedDatabase.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

namespace {

// Table and field names go into SQL text, so only plain names are allowed.
bool isName(const QString &name)
{
    // Letters, digits and underscores, not starting with a digit: "tblQLMDoctor" passes, while
    // "tbl x" and "a;b" fail.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

bool equalValues(const QVariant &a, const QVariant &b)
{
    // Compares the string forms, so the number 5 matches "5" and "ABC" matches "abc"; two null
    // values both give an empty string and match.
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive) == 0;
}

// Every record is identified by this field: it ends each ORDER BY and selects the row in UPDATE
// and DELETE.
const QString kId = QStringLiteral("ID");
// Another window (or program) deleted the record after it was read.
const QString kGone = QStringLiteral("The record no longer exists; it was deleted meanwhile.");

} // namespace

DataBinding::DataBinding(const QString &table) : m_table(table) {}

DataBinding::~DataBinding() = default;

void DataBinding::setDatabaseName(const QString &fileName)
{
    m_fileName = fileName;
    m_connection.reset();
    // Records of another file must not be changed through this one.
    m_records.clear();
    m_openTable.clear();
    m_pos = -1;
}

void DataBinding::setRecordSource(const QString &table, const Criteria &where, const QStringList &orderBy)
{
    m_table = table;
    m_where = where;
    m_orderBy = orderBy;
}

bool DataBinding::fail(const QString &error)
{
    m_error = error;
    return false;
}

QSqlRecord DataBinding::emptyRecord() const
{
    // The fields as a query gives them, which both engines name alike.
    QSqlQuery probe(m_connection->database());
    // WHERE 1 = 0 returns no rows but still gives the field list, which update uses to shape a new
    // record when none has been read.
    probe.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(m_openTable));
    return probe.record();
}

bool DataBinding::retryLost(QSqlQuery &failed)
{
    // A group of changes went with the connection: the group fails whole, its caller says so.
    if (!m_connection->isServer() || m_inChanges)
        return false;
    const QString error = SharedDatabase::errorText(failed.lastError());
    failed.finish();
    QSqlDatabase db = m_connection->database();
    if (!SharedDatabase::connectionLost(db))
        return false;
    const SharedDatabase::Target target{db.hostName(), db.port(), db.databaseName(), db.userName()};
    if (!SharedDatabase::askRetry(target, error))
        return false;
    SharedDatabase::reconnect(db, nullptr);
    // True tells the caller's loop to prepare and run its statement again.
    return true;
}

bool DataBinding::ensureOpen()
{
    if (m_fileName.isEmpty())
        return fail(QStringLiteral("No database file is set."));
    // An open connection is reused; otherwise a fresh one replaces it, so a failed open is tried
    // again on the next call.
    if (m_connection && m_connection->isOpen())
        return true;
    m_connection = std::make_unique<QlmConnection>();
    if (!m_connection->open(m_fileName))
        return fail(m_connection->errorString());
    return true;
}

bool DataBinding::refresh()
{
    // Cleared before anything can fail, so a failed refresh leaves no records and no open table,
    // and update refuses until a refresh succeeds.
    m_records.clear();
    m_openTable.clear();
    m_pos = -1;
    m_noMatch = false;
    cancelUpdate();
    if (!isName(m_table))
        return fail(QStringLiteral("\"%1\" is not a table name.").arg(m_table));
    if (!ensureOpen())
        return false;

    // Text compares without case: SQLite through its NOCASE collation, the server through lower().
    const bool server = m_connection->isServer();
    const auto folded = [server](const QString &field) {
        return server ? QStringLiteral("lower(CAST(%1 AS TEXT))").arg(field) : field + QStringLiteral(" COLLATE NOCASE");
    };
    QString sql = QStringLiteral("SELECT * FROM %1").arg(m_table);
    QStringList conditions;
    for (const auto &[field, value] : m_where) {
        if (!isName(field))
            return fail(QStringLiteral("\"%1\" is not a field name.").arg(field));
        // For where {Doctor = "abc"} and orderBy {Name}, SQLite gets "… WHERE Doctor = ? COLLATE
        // NOCASE ORDER BY Name COLLATE NOCASE, ID". The server gets "… WHERE lower(CAST(Doctor AS
        // TEXT)) = lower(CAST(? AS TEXT)) ORDER BY lower(CAST(Name AS TEXT)), ID".
        conditions << (server ? folded(field) + QStringLiteral(" = lower(CAST(? AS TEXT))")
                              : field + QStringLiteral(" = ? COLLATE NOCASE"));
    }
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    QStringList order;
    for (const QString &field : m_orderBy) {
        if (!isName(field))
            return fail(QStringLiteral("\"%1\" is not a field name.").arg(field));
        order << folded(field);
    }
    order << kId;
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));

    QSqlQuery query(m_connection->database());
    for (;;) {
        query = QSqlQuery(m_connection->database());
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            return fail(query.lastError().text());
        // Values are bound by position in m_where's order, the order in which the conditions were
        // joined.
        for (int i = 0; i < m_where.size(); ++i)
            query.bindValue(i, m_where.at(i).second);
        if (query.exec())
            break;
        if (!retryLost(query))
            return fail(query.lastError().text());
    }
    while (query.next())
        m_records.append(query.record());
    m_openTable = m_table;
    moveFirst();
    m_error.clear();
    return true;
}

void DataBinding::moveNext()
{
    // Stops one past the last record, where eof() is true; movePrevious likewise stops at -1.
    if (m_pos < m_records.size())
        ++m_pos;
}

void DataBinding::movePrevious()
{
    if (m_pos >= 0)
        --m_pos;
}

// Not clamped: an out-of-range position reads as eof, and value then returns an empty QVariant.
void DataBinding::moveTo(int position) { m_pos = position; }

bool DataBinding::find(const Criteria &criteria, int from, int step)
{
    // Walks from `from` by `step` (1 or -1) while inside the records; every criterion must match,
    // so empty criteria match the first record visited.
    for (int i = from; i >= 0 && i < m_records.size(); i += step) {
        bool all = true;
        for (const auto &[field, value] : criteria)
            all = all && equalValues(m_records.at(i).value(field), value);
        if (all) {
            m_pos = i;
            m_noMatch = false;
            return true;
        }
    }
    m_noMatch = true;
    return false;
}

bool DataBinding::findFirst(const Criteria &criteria) { return find(criteria, 0, 1); }
bool DataBinding::findNext(const Criteria &criteria) { return find(criteria, m_pos + 1, 1); }
bool DataBinding::findPrevious(const Criteria &criteria) { return find(criteria, m_pos - 1, -1); }
bool DataBinding::findLast(const Criteria &criteria) { return find(criteria, recordCount() - 1, -1); }

QVariant DataBinding::value(const QString &field) const
{
    return eof() ? QVariant() : m_records.at(m_pos).value(field);
}

void DataBinding::addNew()
{
    m_adding = true;
    m_pending.clear();
}

void DataBinding::setValue(const QString &field, const QVariant &value)
{
    // Names match without case, so setting "doctor" after "Doctor" replaces the value and keeps
    // the first spelling and place.
    for (auto &pending : m_pending)
        if (pending.first.compare(field, Qt::CaseInsensitive) == 0) {
            pending.second = value;
            return;
        }
    m_pending.append({field, value});
}

void DataBinding::cancelUpdate()
{
    m_adding = false;
    m_pending.clear();
}

bool DataBinding::update()
{
    if (m_openTable.isEmpty())
        return fail(QStringLiteral("The record source has not been read."));
    if (!ensureOpen())
        return false;
    if (!m_adding && eof())
        return fail(QStringLiteral("There is no current record to change."));
    QStringList fields;
    for (const auto &pending : m_pending) {
        // ID cannot be set, because the copy and every UPDATE and DELETE rely on it as the key.
        if (!isName(pending.first) || pending.first.compare(kId, Qt::CaseInsensitive) == 0)
            return fail(QStringLiteral("\"%1\" is not a field that can be set.").arg(pending.first));
        fields << pending.first;
    }

    QSqlQuery query(m_connection->database());
    QString sql;
    if (m_adding) {
        // With no fields set, the new record takes every column's default.
        sql = fields.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_openTable)
                               : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(m_openTable, fields.join(QStringLiteral(", ")),
                                          QStringList(fields.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    } else {
        if (fields.isEmpty())
            return true;
        // Joining with " = ?, " turns fields A and B into "UPDATE t SET A = ?, B = ? WHERE ID =
        // ?", with the current record's ID bound after the pending values.
        sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                  .arg(m_openTable, fields.join(QStringLiteral(" = ?, ")), kId);
    }
    for (;;) {
        query = QSqlQuery(m_connection->database());
        if (!query.prepare(sql))
            return fail(query.lastError().text());
        int i = 0;
        for (const auto &pending : m_pending)
            query.bindValue(i++, pending.second);
        if (!m_adding)
            query.bindValue(i, m_records.at(m_pos).value(kId));
        if (query.exec())
            break;
        if (!retryLost(query))
            return fail(query.lastError().text());
    }
    // No row changed means the record was deleted through another connection after it was read.
    if (!m_adding && query.numRowsAffected() == 0)
        return fail(kGone);

    // Keep the record set in step without running the source again.
    if (m_adding) {
        // Takes the field layout of the first record read, or of emptyRecord when there is none,
        // and clears every value before ID and the set values are filled in.
        QSqlRecord record = m_records.isEmpty() ? emptyRecord() : m_records.first();
        for (int f = 0; f < record.count(); ++f)
            record.setValue(f, QVariant());
        record.setValue(kId, query.lastInsertId());
        for (const auto &pending : m_pending)
            record.setValue(pending.first, pending.second);
        m_records.append(record);
        // The new record is placed last whatever the source's order, and becomes current.
        m_pos = static_cast<int>(m_records.size()) - 1;
    } else {
        for (const auto &pending : m_pending)
            m_records[m_pos].setValue(pending.first, pending.second);
    }
    cancelUpdate();
    m_error.clear();
    return true;
}

bool DataBinding::deleteCurrent()
{
    if (eof())
        return fail(QStringLiteral("There is no current record to delete."));
    if (!ensureOpen())
        return false;
    QSqlQuery query(m_connection->database());
    for (;;) {
        query = QSqlQuery(m_connection->database());
        if (!query.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_openTable, kId)))
            return fail(query.lastError().text());
        query.bindValue(0, m_records.at(m_pos).value(kId));
        if (query.exec())
            break;
        if (!retryLost(query))
            return fail(query.lastError().text());
    }
    // The copy drops the record whether or not the database still had it; the next record then
    // takes the current position, or eof when the removed one was last.
    const bool gone = query.numRowsAffected() == 0;
    m_records.removeAt(m_pos);
    if (gone)
        return fail(kGone);
    m_error.clear();
    return true;
}

bool DataBinding::beginChanges()
{
    if (!ensureOpen())
        return false;
    if (!m_connection->database().transaction())
        return fail(m_connection->database().lastError().text());
    // While set, retryLost does not reconnect, so a lost connection fails the whole group rather
    // than running on outside the transaction.
    m_inChanges = true;
    return true;
}

bool DataBinding::commitChanges()
{
    if (!m_connection || !m_connection->isOpen())
        return fail(QStringLiteral("No changes were begun."));
    QSqlDatabase db = m_connection->database();
    m_inChanges = false;
    if (!db.commit()) {
        const QString error = db.lastError().text();
        db.rollback();
        return fail(error);
    }
    return true;
}

void DataBinding::rollbackChanges()
{
    m_inChanges = false;
    if (m_connection && m_connection->isOpen())
        m_connection->database().rollback();
}
