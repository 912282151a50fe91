#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The billing history: every billing run appends its subtotal rows to tblQLMDoctor (one row
// per doctor per date) and tblQLMTrans (one per transcriptionist per doctor per date). History
// rows are never changed or deleted.
class BillingHistory
{
public:
    explicit BillingHistory(QSqlDatabase db) : m_db(std::move(db)) {}

    // Appends a row for every subtotal row of the report's rows (the grid's texts, row 1 to
    // the last, twelve columns each): "Sub Total" in column 2 is a doctor subtotal, in
    // column 3 a transcriptionist subtotal. All rows are stored, or none. On a shared database
    // whose connection is lost, the user is asked whether to try the whole append again.
    bool append(const QString &practice, const QList<QStringList> &reportRows);

    int doctorRowsAdded() const { return m_doctorRows; }
    int transRowsAdded() const { return m_transRows; }
    QString errorString() const { return m_error; }

private:
    bool appendOnce(const QString &practice, const QList<QStringList> &reportRows);

    QSqlDatabase m_db;
    int m_doctorRows = 0;
    int m_transRows = 0;
    QString m_error;
};
