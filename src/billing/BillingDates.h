#pragma once

#include <QDate>
#include <QString>

// The dates one billing project covers. A run finds a date's documents by the month and day
// their file names begin with ("6-5 smith.doc"), whatever the year, so a range that holds one
// month and day twice would bill those documents twice. A range therefore covers one year at
// most: 365 days, or 366 when one of them is a February 29.
namespace BillingDates {

// Whether every month and day of first..last comes only once.
bool withinOneYear(const QDate &first, const QDate &last);

// Why first..last cannot be billed, in two paragraphs; empty when it can.
QString tooLong(const QDate &first, const QDate &last);

} // namespace BillingDates
