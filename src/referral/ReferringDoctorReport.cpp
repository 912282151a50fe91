/*
 * Turns referral rows into a report table and then into lines for printing. build picks the chosen
 * fields for each row, with the doctor's initials first, sorts when a sort field is given, and
 * drops a line whose address repeats the one before it. printRows walks that table, adding a
 * doctor heading whenever the doctor changes and a page break every kPageRows rows. cell is the
 * one place a field is formatted, for display and for sort keys alike.
 */
#include "ReferringDoctorReport.h"

#include <algorithm>

namespace ReferringDoctorReport {

namespace {

const QString kFirstNameField = QStringLiteral("Patient First Name");
const QString kLastNameField = QStringLiteral("Patient Last Name");
const QString kSuffixField = QStringLiteral("Patient Suffix");
const QString kDateField = QStringLiteral("Date Entered");

// Rows a printed page holds, its doctor heading included.
constexpr int kPageRows = 37;

// Strips CR and LF so a cell prints on one line.
QString withoutParagraphMarks(QString text)
{
    return text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
}

} // namespace

QStringList fieldNames()
{
    return {kFirstNameField, kLastNameField, kSuffixField, kDrLastNameField, kDrAddressField, kDateField};
}

QString cell(const ReferralTable::Row &row, const QString &field)
{
    if (field == kFirstNameField)
        return row.firstName;
    if (field == kLastNameField)
        return row.lastName;
    if (field == kSuffixField)
        return row.suffix;
    // Title "Dr." with "Dr. Smith" shows "Smith"; title "Mr." shows nothing.
    if (field == kDrLastNameField) {
        // Only a doctor has a salutation name worth showing.
        if (!row.drTitle.contains(QStringLiteral("Dr."), Qt::CaseInsensitive))
            return QString();
        QString name = row.drLastName;
        return name.remove(QStringLiteral("Dr."), Qt::CaseInsensitive).trimmed();
    }
    // CRLF is replaced first, so it becomes one ", " rather than two: "Dr. A\r\n1 Main St" gives
    // "Dr. A, 1 Main St".
    if (field == kDrAddressField) {
        QString address = row.drAddress;
        return address.replace(QStringLiteral("\r\n"), QStringLiteral(", "))
            .replace(QLatin1Char('\r'), QStringLiteral(", "))
            .replace(QLatin1Char('\n'), QStringLiteral(", "));
    }
    if (field == kDateField)
        return row.dateEntered;
    return QString();
}

Table build(const QList<ReferralTable::Row> &rows, const QStringList &fields, const QString &sortField,
            bool descending)
{
    Table table;
    table.heading = QStringList{QStringLiteral("Doctor")} + fields;
    struct Line
    {
        QStringList cells;
        QString sortKey, address;
    };
    QList<Line> lines;
    for (const ReferralTable::Row &row : rows) {
        Line line;
        line.cells << row.doctorInt;
        for (const QString &field : fields)
            line.cells << cell(row, field);
        // With no sort field, lines keep the order the rows came in.
        line.sortKey = sortField.isEmpty() ? QString() : cell(row, sortField);
        line.address = cell(row, kDrAddressField);
        lines.append(line);
    }
    if (!sortField.isEmpty()) {
        // Ties on the sort field fall to the address, then the doctor initials, all
        // case-insensitive; descending reverses every key, and stable_sort keeps the incoming
        // order on a full tie.
        std::stable_sort(lines.begin(), lines.end(), [descending](const Line &a, const Line &b) {
            const QString keysA[] = {a.sortKey, a.address, a.cells.first()};
            const QString keysB[] = {b.sortKey, b.address, b.cells.first()};
            for (int k = 0; k < 3; ++k) {
                const int c = QString::compare(keysA[k], keysB[k], Qt::CaseInsensitive);
                if (c != 0)
                    return descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
    // The formatted address is compared only with the line before, whatever the doctor, so equal
    // addresses that are not adjacent both stay.
    for (int i = 0; i < lines.size(); ++i)
        if (i == 0 || lines.at(i).address != lines.at(i - 1).address)
            table.lines.append(lines.at(i).cells);
    return table;
}

QList<PrintRow> printRows(const Table &table)
{
    // Heading indexes are -1 when the field was not chosen; the > 0 tests then give empty text,
    // since index 0 is the doctor column.
    const qsizetype nameColumn = table.heading.indexOf(kDrLastNameField);
    const qsizetype addressColumn = table.heading.indexOf(kDrAddressField);
    QList<PrintRow> out;
    int count = 0;
    for (int i = 0; i < table.lines.size(); ++i) {
        const QStringList &line = table.lines.at(i);
        const QString doctor = line.value(0);
        // count holds the rows on the current page, headings included.
        ++count;
        if (i == 0 || doctor != table.lines.at(i - 1).value(0)) {
            out.append({false, true, doctor, QString()});
            ++count;
        }
        // When count reaches kPageRows, a break row naming the doctor is added and count restarts
        // at 2, for the repeated heading and this line.
        if (count >= kPageRows) {
            out.append({true, true, doctor, QString()});
            count = 2;
        }
        out.append({false, false, withoutParagraphMarks(nameColumn > 0 ? line.value(nameColumn) : QString()),
                    withoutParagraphMarks(addressColumn > 0 ? line.value(addressColumn) : QString())});
    }
    return out;
}

} // namespace ReferringDoctorReport
