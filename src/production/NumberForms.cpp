/*
 * Reads stored number and currency texts and converts figures between doubles, 16-bit rates,
 * millionths and cents. parseNumber and parseMillionths share withoutSign for the sign and
 * currency wrapping, then read the digits differently. moneyProduct is where millionths become
 * cents, and parseMoney goes through it. formatHours shapes hours for display.
 */
#include "NumberForms.h"

#include "InvoiceLines.h"

#include <cmath>
#include <limits>

namespace Production {

namespace {

// A stored number's text without its sign and currency forms: "(…)", a leading "-" and "$".
// False when what is left cannot be a number's digits.
bool withoutSign(QString &t, bool &negative)
{
    t = t.trimmed();
    negative = false;
    // Brackets and a leading '-' each flip the sign, so "(-5)" reads as a positive 5. A sign still
    // left after stripping, as in "--5" or "$-5", is refused.
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    if (t.startsWith(QLatin1Char('-'))) {
        negative = !negative;
        t = t.mid(1).trimmed();
    }
    if (t.startsWith(QLatin1Char('$')))
        t = t.mid(1);
    return !t.startsWith(QLatin1Char('-')) && !t.startsWith(QLatin1Char('+'));
}

} // namespace

std::optional<double> parseNumber(const QString &text)
{
    QString t = text;
    bool negative = false;
    if (!withoutSign(t, negative))
        return std::nullopt;
    // Commas are dropped wherever they stand, and a trailing point becomes ".0". Only digits, '.',
    // 'e' and 'E' may remain, so "1e3" reads as 1000 while "1e-3" is refused.
    t.remove(QLatin1Char(','));
    if (t.endsWith(QLatin1Char('.')))
        t.append(QLatin1Char('0'));
    if (t.isEmpty())
        return std::nullopt;
    for (const QChar c : t)
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('e') && c != QLatin1Char('E'))
            return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
    // An overflowing text such as "1e999" gives no value rather than infinity.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<int> toInt16(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // nearbyint rounds halves to even in the default rounding mode.
    const double rounded = std::nearbyint(value);
    if (rounded < -32768.0 || rounded > 32767.0)
        return std::nullopt;
    return static_cast<int>(rounded);
}

int rateOf(double numerator, double denominator)
{
    // A zero denominator gives 0, and so does a quotient outside the 16-bit range: 70000 / 1 is 0.
    if (denominator == 0.0)
        return 0;
    return toInt16(numerator / denominator).value_or(0);
}

std::optional<Millionths> parseMillionths(const QString &text)
{
    QString t = text;
    bool negative = false;
    if (!withoutSign(t, negative))
        return std::nullopt;
    // Invoice::parseMillionths reads the unsigned digits; the sign found here is applied
    // afterwards.
    const std::optional<qint64> value = Invoice::parseMillionths(t);
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

// The product is taken in 128 bits because two millionth values overflow 64 bits. The divisor is
// scaled by 1e10 so one rounded division does both jobs: 0.15 (150000) x 1000 (1000000000) / 1e10
// = 15000 cents, $150.00.
Money moneyProduct(Millionths a, Millionths b, qint64 divisor)
{
    // millionths x millionths = 1e-12 dollars; a cent is 1e10 of them.
    return Invoice::roundedQuotient(static_cast<__int128>(a) * b, static_cast<__int128>(divisor) * 10000000000LL);
}

std::optional<Money> parseMoney(const QString &text)
{
    const std::optional<Millionths> value = parseMillionths(text);
    // "$1.23" is 1230000 millionths; times 1000000 over 1e10 gives 123 cents.
    return value ? std::optional<Money>(moneyProduct(*value, millionthsOf(1))) : std::nullopt;
}

QString formatCurrency(Money value) { return Invoice::currencyText(value); }

double shownDollars(Money value) { return static_cast<double>(value) / 100.0; }

QString formatHours(double value)
{
    // Hundredths are rounded from the absolute value, and the minus shows only when they are
    // nonzero: 12.25 gives "12.25" and -0.004 gives ".00".
    if (!std::isfinite(value))
        return QStringLiteral(".00");
    const bool negative = value < 0;
    const long long hundredths = std::llround(std::fabs(value) * 100.0);
    const long long whole = hundredths / 100;
    QString text = QStringLiteral(".%1").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
    if (whole != 0)
        text.prepend(QString::number(whole));
    if (negative && hundredths != 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

} // namespace Production
