#pragma once

#include "ReferralTable.h"

#include <QList>
#include <QString>
#include <QStringList>

// The referring doctor report without its window: the lines of the on-screen table and the rows
// its printout takes.
namespace ReferringDoctorReport {

// The fields a report can show, in their first order.
QStringList fieldNames();
inline const QString kDrLastNameField = QStringLiteral("Ref. Dr. Last Name");
inline const QString kDrAddressField = QStringLiteral("Ref. Dr. Address");

// One cell of a field for a row of the table.
QString cell(const ReferralTable::Row &row, const QString &field);

// The table: the heading ("Doctor" and the fields) and one line per row. With a sort field the
// lines are sorted by it, then by the address, then by the doctor (text, case ignored); a line
// whose address equals the one above it is then left out.
struct Table
{
    QStringList heading;
    QList<QStringList> lines;
};
Table build(const QList<ReferralTable::Row> &rows, const QStringList &fields, const QString &sortField,
            bool descending);

// A row of the printed two-cell table.
struct PrintRow
{
    bool newPage = false; // a new page starts with this row
    bool heading = false; // the dictating doctor's initials, in bold, in the first cell
    QString first;
    QString second;
};
// The printed rows of a table's lines: a doctor heading before each doctor's lines, repeated at
// the top of each new page, a new page every 36 rows; only the salutation name and the address.
QList<PrintRow> printRows(const Table &table);

} // namespace ReferringDoctorReport
