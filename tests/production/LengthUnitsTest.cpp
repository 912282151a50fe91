/*
 * Checks the length and number helpers. ConvertUnits reads a side label such as "3-1/4+" as a
 * number of sides; lengthInSides also applies minutes; and LengthChoiceList builds the labels
 * offered in a combo box. The NumberForms helpers round rates, format hours, format money held as
 * whole cents, and parse typed amounts.
 */
#include "LengthUnits.h"
#include "NumberForms.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <cmath>

using namespace Production;

TEST(ConvertUnits, LabelsAndTheirValueInSides)
{
    // "+" and a leading "-" adjust the plain value: "-3" is 2.9 and "3+" is 3.1. "1-2-3" reads as
    // 2.43, the value of "-2-1/2".
    const struct { const char *label; double sides; } cases[] = {
        {"Blip", 0.09}, {"1/8", 0.125}, {"1/4", 0.25}, {"1/4+", 0.29}, {"1/3", 0.33},
        {"-1/2", 0.43}, {"1/2", 0.5}, {"1/2+", 0.57}, {"2/3", 0.67}, {"3/4", 0.75},
        {"3", 3}, {"-3", 2.9}, {"3+", 3.1}, {"3-1/4", 3.25}, {"3-1/4+", 3.29}, {"3-3/4", 3.75},
        {"-3-1/2", 3.43}, {"7.5", 7.5}, {"21-2/3", 21.67}, {" 2 ", 2},
        // The last part of -N-1/2 is not looked at.
        {"1-2-3", 2.43},
    };
    for (const auto &c : cases) {
        const auto value = ConvertUnits(QString::fromLatin1(c.label));
        ASSERT_TRUE(value.has_value()) << c.label;
        EXPECT_NEAR(*value, c.sides, 1e-9) << c.label;
    }
}

TEST(ConvertUnits, UnreadableLabelsGiveNoValue)
{
    // These are refused: fractions outside the table such as 1/5, Blip after a whole number,
    // doubled or trailing dashes, four parts, and a currency sign.
    for (const char *label : {"3-Blip", "3--1/2", "1-2-3-4", "", "abc", "x+", "-x", "3-", "3-1/5", "$3"})
        EXPECT_FALSE(ConvertUnits(QString::fromLatin1(label)).has_value()) << label;
}

TEST(LengthInSides, MinutesAreDividedByThirtyAndOnlyExactlySidesIsSides)
{
    // Minutes are divided by 30, so 15 gives 0.5. Lowercase "sides" is not kSides, so 45 is read
    // as minutes and gives 1.5, and a fraction read as minutes gives no value.
    EXPECT_DOUBLE_EQ(*lengthInSides(QStringLiteral("15"), kMinutes), 0.5);
    EXPECT_DOUBLE_EQ(*lengthInSides(QStringLiteral("1/2"), kSides), 0.5);
    EXPECT_DOUBLE_EQ(*lengthInSides(QStringLiteral("45"), QStringLiteral("sides")), 1.5);
    EXPECT_FALSE(lengthInSides(QStringLiteral("1/2"), kMinutes).has_value());
}

TEST(LengthChoiceList, MinutesAndSidesLists)
{
    const QStringList minutes = LengthChoiceList(kMinutes);
    // After a blank first entry, minutes run from 1 to 500 in half steps: 999 values plus the
    // blank makes 1000.
    ASSERT_EQ(minutes.size(), 1000);
    EXPECT_EQ(minutes.mid(0, 4), (QStringList{QString(), "1", "1.5", "2"}));
    EXPECT_EQ(minutes.last(), "500");

    const QStringList sides = LengthChoiceList(kSides);
    ASSERT_EQ(sides.size(), 263);
    EXPECT_EQ(sides.mid(0, 12), (QStringList{QString(), "Blip", "1/8", "1/4", "1/4+", "1/3", "-1/2",
                                             "1/2", "1/2+", "2/3", "3/4", "-1"}));
    // Each whole number N contributes the same run of labels, starting at "-N" and ending at
    // "N-3/4".
    const int two = sides.indexOf("-2");
    EXPECT_EQ(sides.mid(two, 12), (QStringList{"-2", "2", "2+", "2-1/8", "2-1/4", "2-1/4+", "2-1/3",
                                               "-2-1/2", "2-1/2", "2-1/2+", "2-2/3", "2-3/4"}));
    EXPECT_EQ(sides.last(), "21-3/4");
    // Every entry offered reads back as a length.
    for (const QString &label : sides.mid(1))
        EXPECT_TRUE(ConvertUnits(label).has_value()) << label.toStdString();

    QComboBox box;
    // Filling the combo box adds the same 263 labels and leaves the blank entry selected.
    fillLengthChoiceList(box, kSides);
    EXPECT_EQ(box.count(), 263);
    EXPECT_EQ(box.currentIndex(), 0);
}

TEST(NumberForms, RatesRoundHalvesToEvenWithinSixteenBits)
{
    // Halves go to the even number. A zero divisor gives 0, and so does a result outside the
    // signed 16-bit range: 40000 does, while -32768 is kept.
    EXPECT_EQ(rateOf(5, 2), 2);   // 2.5
    EXPECT_EQ(rateOf(7, 2), 4);   // 3.5
    EXPECT_EQ(rateOf(900, 6.5), 138);
    EXPECT_EQ(rateOf(1, 0), 0);
    EXPECT_EQ(rateOf(40000, 1), 0);
    EXPECT_EQ(rateOf(-32768, 1), -32768);
}

TEST(NumberForms, HoursAndCurrency)
{
    // Hours are shown with two decimals and no leading zero, so 7.246 becomes "7.25".
    EXPECT_EQ(formatHours(0.5), ".50");
    EXPECT_EQ(formatHours(0), ".00");
    EXPECT_EQ(formatHours(7.246), "7.25");
    EXPECT_EQ(formatHours(12), "12.00");
    EXPECT_EQ(formatHours(-0.25), "-.25");

    // Money in whole cents: a product of two exact decimals is rounded once, halves away from zero.
    EXPECT_EQ(formatCurrency(4000), "$40.00");
    EXPECT_EQ(formatCurrency(123456789), "$1,234,567.89");
    EXPECT_EQ(formatCurrency(-500), "($5.00)");
    EXPECT_EQ(formatCurrency(0), "$0.00");
    // 0.125 times 1 is 12.5 cents, rounded away from zero to 13 (or -13). 0.004951 is 0.4951 cents
    // and rounds once, to 0.
    EXPECT_EQ(moneyProduct(*parseMillionths("0.125"), millionthsOf(1)), 13);
    EXPECT_EQ(moneyProduct(*parseMillionths("-0.125"), millionthsOf(1)), -13);
    EXPECT_EQ(moneyProduct(*parseMillionths("0.004951"), millionthsOf(1)), 0); // not first to 0.0050, then 0.01
    EXPECT_EQ(moneyProduct(*parseMillionths("0.15"), millionthsOf(131), 2), 983); // 0.15 x 131 / 2 = 9.825

    // A dollar sign, thousands commas, parentheses for a negative and a bare leading point are all
    // accepted.
    EXPECT_EQ(*parseMoney("$1,234.56"), 123456);
    EXPECT_EQ(*parseMoney("($5.00)"), -500);
    EXPECT_EQ(*parseMoney(".5"), 50);
    for (const char *bad : {"", "abc", "$", "1.2.3", "--5"})
        EXPECT_FALSE(parseMoney(bad).has_value()) << bad;
    // A leading or trailing point is accepted. Empty text, letters and a second point give no
    // value.
    EXPECT_DOUBLE_EQ(*parseNumber(".50"), 0.5);
    EXPECT_DOUBLE_EQ(*parseNumber("1."), 1.0);
    EXPECT_FALSE(parseNumber("").has_value());
    EXPECT_FALSE(parseNumber("abc").has_value());
    EXPECT_FALSE(parseNumber("1.2.3").has_value());
}
