#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The billing history: every billing run appends its subtotal rows to tblQLMDoctor (one row
// per doctor per date) and tblQLMTrans (one per transcriptionist per doctor per date). History
// rows are never changed or deleted. tblQLMBillingRun names the runs whose rows are stored, so a
// run finished again after a crash never adds them twice.
class BillingHistory
{
public:
    explicit BillingHistory(QSqlDatabase db) : m_db(std::move(db)) {}

    // Appends a row for every subtotal row of the report's rows (the grid's texts, row 1 to
    // the last, twelve columns each): "Sub Total" in column 2 is a doctor subtotal, in
    // column 3 a transcriptionist subtotal. All rows are stored, or none. On a shared database
    // whose connection is lost, the user is asked whether to try the whole append again.
    bool append(const QString &practice, const QList<QStringList> &reportRows);

    // The same for one billing run, at most once: the run's id is stored with its rows in the
    // same transaction, and a run whose id is there already adds nothing (true).
    bool appendRun(const QString &runId, const QString &practice, const QString &dates, const QList<QStringList> &reportRows);
    // Whether the rows of a run are stored.
    bool hasRun(const QString &runId, bool *has);
    // Makes sure the runs can be recorded (the table of runs, a write the database accepts),
    // changing nothing else; false with errorString() when they cannot.
    bool checkWritable();

    int doctorRowsAdded() const { return m_doctorRows; }
    int transRowsAdded() const { return m_transRows; }
    QString errorString() const { return m_error; }

private:
    bool appendOnce(const QString &practice, const QList<QStringList> &reportRows, const QString &runId = QString(),
                    const QString &dates = QString());
    bool ensureRunTable();

    QSqlDatabase m_db;
    int m_doctorRows = 0;
    int m_transRows = 0;
    QString m_error;
};
