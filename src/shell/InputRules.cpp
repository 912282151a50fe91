/*
 * Implements the per-field rules as pure string functions. Dates pass through two layers: date
 * normalises the typed text, and parseDate turns text into a QDate. layOut fills a "#" pattern
 * from the right and is shared by phone lines and digit-only dates. Numbers are always read in the
 * US English locale, whatever the system locale, and rate, charactersPerLine, taxRate and
 * isNumberOrEmpty all build on number.
 */
#include "InputRules.h"

#include <QLocale>
#include <QRegularExpression>

namespace InputRules {

namespace {

bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!c.isDigit())
            return false;
    return true;
}

// Digits laid out right to left into a pattern's "#" places; leftover digits go in front,
// as the pattern formats of the old office tools did.
QString layOut(const QString &digits, const QString &pattern)
{
    // Example: "5551234" into "###-####" fills "1234", then "-", then "555", giving "555-1234".
    // "11526" into "##/##/##" leaves the first "#" unfilled and gives "1/15/26".
    QString out;
    int d = int(digits.size()) - 1;
    for (int p = int(pattern.size()) - 1; p >= 0; --p) {
        if (pattern[p] == QLatin1Char('#')) {
            if (d >= 0)
                out.prepend(digits[d--]);
        } else {
            out.prepend(pattern[p]);
        }
    }
    if (d >= 0)
        out.prepend(digits.left(d + 1));
    return out;
}

const QLocale &us()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

} // namespace

QString areaCode(const QString &text)
{
    // The length is counted in characters, not digits, so "1a2" stays.
    return text.size() < 3 ? QString() : text;
}

QString line(const QString &text)
{
    if (text.isEmpty())
        return text;
    // The length is checked before the digits: any text of another length is cleared, digits or
    // not.
    if (text.size() != 7 && text.size() != 8)
        return QString();
    if (!allDigits(text))
        return text;
    // Eight digits would make nine characters, more than the field holds: no phone line.
    return text.size() == 7 ? layOut(text, QStringLiteral("###-####")) : QString();
}

QDate parseDate(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return {};
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year += year < 30 ? 2000 : 1900;
    // An out-of-range month or day makes QDate invalid, so "13/01/26" is no date.
    return QDate(year, m.captured(1).toInt(), m.captured(2).toInt());
}

DateResult date(const QString &text)
{
    QString typed = text;
    // Every blank goes, including inner ones: "11 / 30 / 26" becomes "11/30/26".
    typed.remove(QRegularExpression(QStringLiteral("\\s")));
    if (typed.isEmpty())
        return {true, QString()};
    if (typed.contains(QLatin1Char('/'))) {
        if (parseDate(typed).isValid())
            return {true, typed};
        return {false, QString()};
    }
    if (typed.size() < 5 || typed.size() > 8 || !allDigits(typed))
        return {false, QString()};
    const QString formatted = layOut(typed, QStringLiteral("##/##/##"));
    if (!parseDate(formatted).isValid())
        return {false, QString()};
    return {true, formatted};
}

QString properCase(const QString &text)
{
    QString out = text;
    bool wordStart = true;
    for (QChar &c : out) {
        // Only whitespace starts a word, so "o'neil" gives "O'neil" and a letter after a hyphen
        // stays as typed.
        if (c.isSpace()) {
            wordStart = true;
        } else {
            if (wordStart)
                c = c.toUpper();
            wordStart = false;
        }
    }
    return out;
}

std::optional<double> number(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = us().toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString rate(const QString &text)
{
    const auto value = number(text);
    if (!value)
        return QString();
    // Example: "12.50000" gives "12.5000", then "12.5". "3" gives "3.0000", then "3.", then "3". A
    // tiny negative such as -0.00001 rounds to "-0.0000", which trims to "-0" and is shown as "0".
    QString out = QString::number(*value, 'f', 4);
    while (out.endsWith(QLatin1Char('0')))
        out.chop(1);
    if (out.endsWith(QLatin1Char('.')))
        out.chop(1);
    return out == QLatin1String("-0") ? QStringLiteral("0") : out;
}

QString charactersPerLine(const QString &text)
{
    const auto value = number(text);
    // Example: 1234.5 gives "1,234.50".
    return value ? us().toString(*value, 'f', 2) : QString();
}

QString taxRate(const QString &text)
{
    const auto value = number(text);
    // A plain number is read as a fraction, so "7.25" gives "725.00%". "7.25%" is no number to the
    // locale and is kept as typed.
    if (value)
        return QString::number(*value * 100.0, 'f', 2) + QLatin1Char('%');
    return text.contains(QLatin1Char('%')) ? text : QString();
}

bool isNumberOrEmpty(const QString &text)
{
    return text.trimmed().isEmpty() || number(text).has_value();
}

} // namespace InputRules
