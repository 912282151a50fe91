#pragma once

#include "ReportRows.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class SettingsStore;

// What an invoice says, worked out without the word processor: money in whole cents, rates in
// millionths, the lines and subtotal lines page by page, and the totals. The invoice document
// (InvoiceDocument) only writes this down.
namespace Invoice {

using Cents = qint64;

// numerator / denominator rounded to the nearest whole number, halves away from zero: the one
// rounding every amount of money goes through.
qint64 roundedQuotient(__int128 numerator, __int128 denominator);
// Money as US currency text: "$1,234.50"; a negative amount in parentheses, "($7.50)".
QString currencyText(Cents amount);
// A quantity as "#,###,##0": "1,234".
QString quantityText(qint64 quantity);
// A decimal text ("0.15", "1,234.5", " 6 ") in millionths; nothing when it is no number.
std::optional<qint64> parseMillionths(const QString &text);
// A rate as "0.00##": at least two decimals, at most four.
QString rateText(qint64 rateMillionths);
// rate × quantity, rounded to the cent (halves away from zero).
Cents amount(qint64 rateMillionths, qint64 quantity);
// The tax on an amount at a percentage given in millionths of a percent, rounded to the cent.
Cents tax(Cents subtotal, qint64 percentMillionths);
// A tax rate as stored ("6%", "6", "6.50%") in millionths of a percent; nothing when unreadable.
std::optional<qint64> parseTaxPercent(const QString &taxRate);

// A practice's invoice terms and the company block, as the settings store keeps them.
struct Terms
{
    QString practice;
    QString billingAddress;
    QString billingTerms;
    QString itemDescription;
    QString billingRate; // as stored
    bool salesTax = false;
    QString taxRate; // as stored, read only with salesTax
    bool itemizedSummary = false;
    bool finalSummary = false;
    bool sortDoctorDate = false;
    bool includeBillingUnits = false;
    QString billingUnits;
    bool messageCheck = false;
    QString message;

    QString companyName;
    QString companyAddress; // with the main phone line: address + line break + "(217) 555-0100"
    QString invoiceFolder;

    static Terms load(const SettingsStore &store, const QString &practice);
};

// One invoice line: a doctor's lines of one billed date.
struct Line
{
    QString date;
    QString doctor;
    qint64 quantity = 0;
};

// The invoice lines of a report (its rows as the grid holds them, subtotal rows included): the
// doctor subtotal rows, in the report's order by date, or re-sorted by doctor then date.
QList<Line> linesFromReport(const ReportRows &rows, bool sortDoctorDate);

// One row of an invoice page's line table: date, doctor, quantity, description, rate, amount,
// tax mark. A row of empty cells is the gap left below a subtotal line.
struct Row
{
    QStringList cells;
    bool bold = false;
};

inline constexpr int kRowsPerPage = 34;

struct Plan
{
    QList<QList<Row>> pages; // never empty: an invoice has at least one page
    qint64 quantity = 0;     // all lines
    Cents lineTotal = 0;     // the sum of the line amounts
};

// Lays the lines out on pages of at most kRowsPerPage rows. With itemizing each group (by date,
// or by doctor when sorted so) ends in a bold subtotal line and a gap row; a group's subtotal and
// gap never split from the line that follows them.
Plan plan(const QList<Line> &lines, const Terms &terms, qint64 rateMillionths);

// The totals block of the last page. A tax rate that is no number counts as no tax; the window
// refuses such terms before it gets here.
struct Totals
{
    QString subtotalLabel, subtotalQuantity, subtotalAmount; // "<Subtotal>", "<Subtotal Qty>", "<SubtotalAmt>"
    QString salesTaxLabel, taxRate, taxAmount;                // "<Sales Tax>", "<Tax Rate>", "<TaxAmt>"
    QString total;                                            // "<Total>"
    Cents subtotal = 0;
    Cents tax = 0;
};

Totals totals(const Plan &plan, const Terms &terms, qint64 rateMillionths);

} // namespace Invoice
