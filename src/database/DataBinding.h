#pragma once

#include "QlmDatabase.h"

#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// A window's hold on one table of the database file: a record source (a table, or the rows of
// a table whose fields equal given values), a current record, searches, and adding, changing
// and deleting records. Values are always bound, never pasted into SQL text; text comparisons
// ignore case, as the searches of the windows expect.
class DataBinding
{
public:
    using Criteria = QList<QPair<QString, QVariant>>; // field = value, all of them

    explicit DataBinding(const QString &table = QString());
    ~DataBinding();
    DataBinding(const DataBinding &) = delete;
    DataBinding &operator=(const DataBinding &) = delete;

    // The database file; without one nothing can be read or written. Records read from the
    // previous file are dropped.
    void setDatabaseName(const QString &fileName);
    QString databaseName() const { return m_fileName; }

    // Takes effect at the next refresh. The records come in the order of `orderBy` (field
    // names, text compared without regard to case), then in the order they were stored.
    void setRecordSource(const QString &table, const Criteria &where = {}, const QStringList &orderBy = {});

    // Runs the record source and goes to the first record; false on a database error.
    bool refresh();
    bool eof() const { return m_pos < 0 || m_pos >= m_records.size(); }
    int recordCount() const { return static_cast<int>(m_records.size()); }
    int absolutePosition() const { return eof() ? -1 : m_pos; }
    void moveFirst() { m_pos = m_records.isEmpty() ? -1 : 0; }
    void moveLast() { m_pos = static_cast<int>(m_records.size()) - 1; }
    void moveNext();
    void movePrevious();
    void moveTo(int position);

    // Searches among the records of the source; on no match the position stays (noMatch()).
    bool findFirst(const Criteria &criteria);
    bool findNext(const Criteria &criteria);
    bool findPrevious(const Criteria &criteria);
    bool findLast(const Criteria &criteria);
    bool noMatch() const { return m_noMatch; }

    QVariant value(const QString &field) const;
    QString text(const QString &field) const { return value(field).toString(); }

    // Starts a new record; setValue then fills it (or changes the current record) until
    // update stores it or cancelUpdate discards it.
    void addNew();
    void setValue(const QString &field, const QVariant &value);
    bool update();
    void cancelUpdate();
    bool deleteCurrent();

    // Groups the changes that follow into one durable write, so that many rows cost one
    // commit; commitChanges fails (and nothing of the group is kept) when the write fails.
    bool beginChanges();
    bool commitChanges();
    void rollbackChanges();

    QString errorString() const { return m_error; }

private:
    bool fail(const QString &error);
    bool find(const Criteria &criteria, int from, int step);
    bool ensureOpen();
    // On a shared database whose connection was lost (outside a group of changes): tells the
    // user and reconnects when they want to try again; true means run the statement again.
    bool retryLost(QSqlQuery &failed);
    QSqlRecord emptyRecord() const;

    QString m_fileName;
    QString m_table;      // the record source, from the next refresh on
    QString m_openTable;  // the table the records came from: where changes go
    Criteria m_where;
    QStringList m_orderBy;
    std::unique_ptr<QlmConnection> m_connection;
    QList<QSqlRecord> m_records;
    int m_pos = -1;
    bool m_noMatch = false;
    bool m_adding = false;
    bool m_inChanges = false;
    QList<QPair<QString, QVariant>> m_pending;
    QString m_error;
};
