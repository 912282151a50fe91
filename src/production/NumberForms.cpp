#include "NumberForms.h"

#include <cmath>
#include <limits>

namespace Production {

std::optional<double> parseNumber(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool negative = false;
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
    t.remove(QLatin1Char(','));
    if (t.endsWith(QLatin1Char('.')))
        t.append(QLatin1Char('0'));
    if (t.isEmpty() || t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
        return std::nullopt;
    for (const QChar c : t)
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('e') && c != QLatin1Char('E'))
            return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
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
    if (denominator == 0.0)
        return 0;
    return toInt16(numerator / denominator).value_or(0);
}

std::optional<Money> toMoney(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double scaled = std::nearbyint(value * 10000.0);
    if (std::fabs(scaled) > 9.2e17)
        return std::nullopt;
    return static_cast<Money>(scaled);
}

std::optional<Money> parseMoney(const QString &text)
{
    const std::optional<double> value = parseNumber(text);
    return value ? toMoney(*value) : std::nullopt;
}

double moneyToDouble(Money value) { return static_cast<double>(value) / 10000.0; }

namespace {

QString grouped(long long whole)
{
    QString digits = QString::number(whole);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits;
}

} // namespace

namespace {

// To the cent, halves away from zero.
long long shownCents(Money magnitude) { return (magnitude + 50) / 100; }

} // namespace

double shownDollars(Money value)
{
    const long long cents = shownCents(value < 0 ? -value : value);
    return static_cast<double>(value < 0 ? -cents : cents) / 100.0;
}

QString formatCurrency(Money value)
{
    const bool negative = value < 0;
    const long long magnitude = negative ? -value : value;
    const long long cents = shownCents(magnitude);
    const QString text = QStringLiteral("$%1.%2")
                             .arg(grouped(cents / 100))
                             .arg(cents % 100, 2, 10, QLatin1Char('0'));
    if (negative && cents != 0)
        return QLatin1Char('(') + text + QLatin1Char(')');
    return text;
}

QString formatHours(double value)
{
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
