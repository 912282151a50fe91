/*
 * Turns length labels and minute counts into sides and builds the drop-down choices for them.
 * ConvertUnits splits a label on '-' and reads it by the number of pieces. It uses the two
 * fraction tables for label forms and plainNumber for whole parts. lengthInSides chooses between
 * ConvertUnits and minutes / 30 by the units text. Every label that LengthChoiceList offers for
 * sides can be read by ConvertUnits.
 */
#include "LengthUnits.h"

#include "NumberForms.h"

#include <QComboBox>

#include <array>
#include <utility>

namespace Production {

namespace {

struct Fraction
{
    const char *label;
    double value;
};

// Labels that stand alone; "Blip" and "-1/2" never follow a whole number.
constexpr std::array<Fraction, 10> kAlone = {{
    {"Blip", 0.09}, {"1/8", 0.125}, {"1/4", 0.25}, {"1/4+", 0.29}, {"1/3", 0.33},
    {"-1/2", 0.43}, {"1/2", 0.5}, {"1/2+", 0.57}, {"2/3", 0.67}, {"3/4", 0.75},
}};

// Fractions that may follow a whole number after "-".
constexpr std::array<Fraction, 8> kAfterWhole = {{
    {"1/8", 0.125}, {"1/4", 0.25}, {"1/4+", 0.29}, {"1/3", 0.33},
    {"1/2", 0.5}, {"1/2+", 0.57}, {"2/3", 0.67}, {"3/4", 0.75},
}};

// Exact, case-sensitive match on the whole text; no value when no label matches.
template <std::size_t N>
std::optional<double> lookUp(const std::array<Fraction, N> &table, const QString &text)
{
    for (const Fraction &f : table)
        if (text == QLatin1String(f.label))
            return f.value;
    return std::nullopt;
}

// A plain decimal number, as a length or the whole part of a label.
std::optional<double> plainNumber(const QString &text)
{
    const QString t = text.trimmed();
    // Refusing '$' and '(' keeps currency forms, which parseNumber would accept, out of lengths.
    if (t.isEmpty() || t.contains(QLatin1Char('$')) || t.contains(QLatin1Char('(')))
        return std::nullopt;
    return parseNumber(t);
}

} // namespace

std::optional<double> ConvertUnits(const QString &label)
{
    const QString text = label.trimmed();
    const QStringList parts = text.split(QLatin1Char('-'));
    switch (parts.size()) {
    // One piece: a table label first ("Blip" gives 0.09), then "N+" as N + 0.1 ("3+" gives 3.1),
    // then a plain number ("3.5").
    case 1: {
        if (const auto value = lookUp(kAlone, text))
            return value;
        const int plus = text.indexOf(QLatin1Char('+'));
        if (plus >= 0) {
            const auto whole = plainNumber(text.left(plus));
            return whole ? std::optional<double>(*whole + 0.1) : std::nullopt;
        }
        return plainNumber(text);
    }
    case 2: {
        // With a leading '-', "-1/2" is 0.43; otherwise "-N" is N - 0.1, so "-3" gives 2.9.
        if (parts[0].isEmpty()) {
            if (text == QLatin1String("-1/2"))
                return 0.43;
            const auto whole = plainNumber(parts[1]);
            return whole ? std::optional<double>(*whole - 0.1) : std::nullopt;
        }
        // "N-fraction" adds the fraction: "3-1/4" gives 3.25, while an unlisted fraction such as
        // "3-1/5" gives no value.
        const auto fraction = lookUp(kAfterWhole, parts[1]);
        const auto whole = plainNumber(parts[0]);
        if (!fraction || !whole)
            return std::nullopt;
        return *whole + *fraction;
    }
    case 3: {
        // The form -N-1/2; the last part is not looked at.
        const auto whole = plainNumber(parts[1]);
        // "-3-1/2" gives 3 + 0.43 = 3.43.
        return whole ? std::optional<double>(*whole + 0.43) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// "45" minutes gives 1.5 sides; minutes go through plainNumber, never the label tables.
std::optional<double> lengthInSides(const QString &length, const QString &units)
{
    if (units == kSides)
        return ConvertUnits(length);
    const auto minutes = plainNumber(length);
    return minutes ? std::optional<double>(*minutes / 30.0) : std::nullopt;
}

QStringList LengthChoiceList(const QString &units)
{
    QStringList list{QString()};
    if (units == kSides) {
        for (const Fraction &f : kAlone)
            list.append(QLatin1String(f.label));
        // For each whole number from 1 to 21 there are twelve labels in rising value: "-3" (2.9),
        // "3", "3+", … "-3-1/2" (3.43), "3-1/2", … "3-3/4".
        for (int n = 1; n <= 21; ++n) {
            const QString w = QString::number(n);
            list << QLatin1Char('-') + w << w << w + QLatin1Char('+') << w + QLatin1String("-1/8")
                 << w + QLatin1String("-1/4") << w + QLatin1String("-1/4+")
                 << w + QLatin1String("-1/3") << QLatin1Char('-') + w + QLatin1String("-1/2")
                 << w + QLatin1String("-1/2") << w + QLatin1String("-1/2+")
                 << w + QLatin1String("-2/3") << w + QLatin1String("-3/4");
        }
        return list;
    }
    // Half-minute steps from 1 to 500: "1", "1.5", "2", … "500".
    for (int halves = 2; halves <= 1000; ++halves)
        list.append(halves % 2 == 0 ? QString::number(halves / 2)
                                    : QString::number(halves / 2) + QLatin1String(".5"));
    return list;
}

void fillLengthChoiceList(QComboBox &list, const QString &units)
{
    list.clear();
    list.addItems(LengthChoiceList(units));
    list.setCurrentIndex(0);
}

} // namespace Production
