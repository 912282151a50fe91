#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

// The rows of a billing or production report as the grid shows them: twelve texts per row,
// in file order. Subtotal rows live only on the screen and on paper.
namespace ReportColumn {
enum : int {
    BillingDate = 0,
    Doctor = 1,
    Transcriptionist = 2,
    FileName = 3,
    FileType = 4,
    TotalLines = 5,
    TransLines = 6,
    DateIndex = 7,
    Time = 8,
    LinesPerHour = 9,
    Length = 10,
    Units = 11,
    Count = 12
};
}

using ReportRow = QStringList;
using ReportRows = QList<ReportRow>;

inline const QString kSubTotal = QStringLiteral("Sub Total");

// A row of twelve empty texts, or the given texts padded to twelve.
ReportRow makeReportRow(const QStringList &cells = {});
// "Sub Total" in column 2 (doctor) or column 3 (transcriptionist).
bool isSubtotalRow(const ReportRow &row);
bool isDoctorSubtotalRow(const ReportRow &row);
bool isTransSubtotalRow(const ReportRow &row);
ReportRows withoutSubtotalRows(const ReportRows &rows);

// A line count as the grid holds it; empty or unreadable text counts as 0.
qint64 lineCount(const QString &text);

// Sorts on Date Index, Doctor, Transcriptionist, File Name and File Type as text, ignoring
// case; rows that compare equal keep their order.
void sortReportRows(ReportRows &rows);
// The same on other columns, in the order given.
void sortReportRowsBy(ReportRows &rows, std::initializer_list<int> keys);

// Rebuilds the subtotal rows of sorted rows and removes duplicate files (the row with fewer
// Total Lines). Sums are kept wide so large reports never wrap on screen.
ReportRows processSubTotals(const ReportRows &sortedRows);
// The same subtotal rows, with every file kept (the invoice's re-sorted copy).
ReportRows withSubTotals(const ReportRows &sortedRows);

// The whole report's Total Lines and Trans.'s Lines: what its doctor and transcriptionist
// subtotals add up to, so a file listed twice (a merged report) counts once, as it is billed.
// Subtotal rows and blank rows among `rows` are passed over; the rows need not be sorted.
struct ReportTotals
{
    qint64 totalLines = 0;
    qint64 transLines = 0;
};
ReportTotals grandTotals(const ReportRows &rows);

// Dates as the report shows them (M/d/yyyy) and reads them back; two-digit years fall in
// 1930-2029.
QString reportDateText(const QDate &date);
QDate parseReportDate(const QString &text);
QString dateIndexText(const QDate &date); // yyyymmdd
