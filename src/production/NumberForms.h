#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The number forms of the production figures: hours as "#.00", money in the US currency form,
// and the conversions the rates go through.
namespace Production {

// A number read from a stored text: plain decimals (".5", "1.", "7.5") and the currency form
// ("$1,234.56", "($3.00)") are understood; empty or anything else gives no value.
std::optional<double> parseNumber(const QString &text);

// The conversion to a 16-bit whole number: halves go to the even neighbour (2.5 -> 2,
// 3.5 -> 4); a value outside -32768..32767 (or not finite) does not convert.
std::optional<int> toInt16(double value);
// The same, with 0 for a value that does not convert (the rates).
int rateOf(double numerator, double denominator);

// Money is held as a whole number of cents, the unit invoices count in (Invoice::Cents). An
// amount is rounded once, halves away from zero, where it becomes money, so every figure made
// from it agrees to the cent wherever it is shown.
using Money = qint64;
// Exact decimals (rates as typed, hours as shown) in millionths.
using Millionths = qint64;

// A rate or amount as stored ("0.15", ".2", "$1,234.50", "($3.00)") in millionths; digits past
// the sixth decimal round the last one kept. Empty or anything else gives no value.
std::optional<Millionths> parseMillionths(const QString &text);
// a x b / divisor as money: both factors in millionths, rounded once to the cent.
Money moneyProduct(Millionths a, Millionths b, qint64 divisor = 1);
inline Millionths millionthsOf(qint64 whole) { return whole * 1000000; }
// A currency text ("$1,234.56", "($5.00)") to the cent; no value for anything else.
std::optional<Money> parseMoney(const QString &text);

// "$1,234.56"; negative amounts in brackets: "($5.00)".
QString formatCurrency(Money value);
// The amount formatCurrency shows, as a number of dollars (-5.0 for "($5.00)").
double shownDollars(Money value);
inline QString zeroCurrency() { return QStringLiteral("$0.00"); }
// "#.00": two decimals, no digit before the point below 1 (0.5 -> ".50", 0 -> ".00").
QString formatHours(double value);

} // namespace Production
