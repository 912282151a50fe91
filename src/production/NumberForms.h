#pragma once

#include <QString>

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

// Money is held as a whole number of ten-thousandths, as the fixed-point currency type does.
using Money = long long;
// Rounds to four decimals, halves to even; no value when out of range.
std::optional<Money> toMoney(double value);
std::optional<Money> parseMoney(const QString &text);
double moneyToDouble(Money value);

// "$1,234.56"; negative amounts in brackets: "($5.00)".
QString formatCurrency(Money value);
// The amount formatCurrency shows, as a number of dollars to the cent (-5.0 for "($5.00)").
double shownDollars(Money value);
inline QString zeroCurrency() { return QStringLiteral("$0.00"); }
// "#.00": two decimals, no digit before the point below 1 (0.5 -> ".50", 0 -> ".00").
QString formatHours(double value);

} // namespace Production
