/*
 * Checks whether a billing date range repeats any month and day, and builds the message shown when
 * it does; tooLong relies on withinOneYear and formats both dates with reportDateText.
 */
#include "BillingDates.h"

#include "ReportRows.h"

namespace BillingDates {

bool withinOneYear(const QDate &first, const QDate &last)
{
    // Both ends count: 1/1/2024 to 12/31/2024 gives 365 + 1 = 366 days, which passes only because
    // 2/29/2024 lies within.
    const qint64 days = first.daysTo(last) + 1;
    if (days <= 365)
        return true;
    if (days > 366)
        return false;
    // 366 days: only a February 29 among them keeps the first month and day from coming back.
    for (int year = first.year(); year <= last.year(); ++year) {
        const QDate leapDay(year, 2, 29);
        if (leapDay.isValid() && leapDay >= first && leapDay <= last)
            return true;
    }
    return false;
}

QString tooLong(const QDate &first, const QDate &last)
{
    if (withinOneYear(first, last))
        return {};
    return QStringLiteral("The dates %1-%2 cover %3 days, more than a year.\n\n"
                          "The file names of the documents carry only the month and day, so a longer range would "
                          "bill each document once for every year it covers. One billing covers a year at most: "
                          "365 days, or 366 with a February 29.")
        .arg(reportDateText(first), reportDateText(last))
        .arg(first.daysTo(last) + 1);
}

} // namespace BillingDates
