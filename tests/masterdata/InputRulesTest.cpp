/*
 * Table-driven checks of the text rules a field applies when the user leaves it. They cover area
 * codes, phone lines, dates, proper case and the billing number formats. Each rule maps the typed
 * text to the text shown, and an empty result means the entry was cleared. Dates also report
 * whether the entry was valid.
 */
#include "InputRules.h"

#include <gtest/gtest.h>

namespace {

// Each row holds the text typed and the text the rule must return for it.
struct Case
{
    const char *typed;
    const char *shown;
};

using Rule = QString (*)(const QString &);

// Each failure message names the typed text, because one test runs many rows.
void expectTable(Rule rule, std::initializer_list<Case> cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(rule(QString::fromUtf8(c.typed)), QString::fromUtf8(c.shown)) << "typed: " << c.typed;
}

} // namespace

TEST(InputRules, AreaCodeClearsShortCodes)
{
    // Fewer than three digits clear the field rather than being kept.
    expectTable(&InputRules::areaCode, {{"", ""}, {"5", ""}, {"55", ""}, {"555", "555"}});
}

TEST(InputRules, LineTakesThePhoneFormOrIsCleared)
{
    // Seven digits become "###-####", and any other length clears the field.
    expectTable(&InputRules::line, {
        {"", ""},
        {"5551234", "555-1234"},
        {"0551234", "055-1234"},   // a leading zero is a digit like any other
        {"555-1234", "555-1234"},  // already in form
        {"55512345", ""},          // eight digits do not fit the field once formatted
        {"555123", ""},            // 6 characters
        {"555123456", ""},         // 9 characters
        {"12", ""},
    });
}

TEST(InputRules, DateFormsAndRefusals)
{
    struct DateCase
    {
        const char *typed;
        bool valid;
        const char *shown;
    };
    // A valid result with empty text means a blank entry is allowed. Invalid entries come back
    // empty so the field is cleared. Five digits take a one-digit month, so "10203" gives
    // "1/02/03".
    const DateCase cases[] = {
        {"", true, ""},
        {"   ", true, ""},
        {"010203", true, "01/02/03"},
        {"01 02 03", true, "01/02/03"}, // blanks go first
        {"10203", true, "1/02/03"},
        {"1/2/2003", true, "1/2/2003"},
        {"12/31/99", true, "12/31/99"},
        {"2/29/2024", true, "2/29/2024"},
        {"13/45/03", false, ""},
        {"2/30/2024", false, ""},
        {"133103", false, ""},     // month 13 after the layout
        {"1234", false, ""},       // too short without "/"
        {"123456789", false, ""},  // too long
        {"12252026", false, ""},   // eight digits do not make "##/##/##" a date
        {"ab/cd/ef", false, ""},
        {"Jan-2-03", false, ""},
    };
    // The validity flag and the shown text are checked separately, because a blank entry is valid
    // but still empty.
    for (const DateCase &c : cases) {
        const InputRules::DateResult r = InputRules::date(QString::fromUtf8(c.typed));
        EXPECT_EQ(r.valid, c.valid) << "typed: " << c.typed;
        EXPECT_EQ(r.text, QString::fromUtf8(c.shown)) << "typed: " << c.typed;
    }
    // Two-digit years land in two centuries: "03" is read as 2003 and "45" as 1945.
    EXPECT_EQ(InputRules::parseDate(QStringLiteral("1/2/03")), QDate(2003, 1, 2));
    EXPECT_EQ(InputRules::parseDate(QStringLiteral("1/2/45")), QDate(1945, 1, 2));
    EXPECT_EQ(InputRules::kInvalidDateMessage,
              QStringLiteral("This is not a valid Date.  Please try again.\n\n'MM/DD/YY  or  MMDDYY'"));
}

TEST(InputRules, ProperCaseRaisesFirstLetters)
{
    // A letter at the start or after a blank is raised, and every other letter keeps its case. So
    // "mcDonald" becomes "McDonald", and the letter after the apostrophe in "o'neil" stays
    // lower-case.
    expectTable(&InputRules::properCase, {
        {"", ""},
        {"jane doe", "Jane Doe"},
        {"  mary  ann", "  Mary  Ann"},
        {"dr. mcDonald", "Dr. McDonald"},
        {"o'neil", "O'neil"},
    });
}

TEST(InputRules, BillingNumberPatterns)
{
    // Rates round to four decimals ("1.23456" gives "1.2346") and lose trailing zeros and
    // thousands separators. Text that is not one number comes back empty.
    expectTable(&InputRules::rate, {
        {"", ""},
        {"0.125", "0.125"},
        {"1", "1"},
        {"1.23456", "1.2346"},
        {"12.50", "12.5"},
        {"1,200.5", "1200.5"},
        {"abc", ""},
        {"1.2.3", ""},
    });
    // Characters per line are shown with two decimals and thousands separators.
    expectTable(&InputRules::charactersPerLine, {
        {"65", "65.00"},
        {"1234.5", "1,234.50"},
        {"65 chars", ""},
        {"", ""},
    });
    // A tax rate is typed as a fraction and shown as a percentage with two decimals, so 0.0725
    // gives "7.25%".
    expectTable(&InputRules::taxRate, {
        {"0.0725", "7.25%"},
        {"0.065", "6.50%"},
        {".5", "50.00%"},
        {"7.25%", "7.25%"}, // not a number, but a percentage stays
        {"abc", ""},
        {"", ""},
    });
    // An empty entry counts as acceptable here.
    EXPECT_TRUE(InputRules::isNumberOrEmpty(QString()));
    EXPECT_TRUE(InputRules::isNumberOrEmpty(QStringLiteral("3")));
    EXPECT_FALSE(InputRules::isNumberOrEmpty(QStringLiteral("three")));
}
