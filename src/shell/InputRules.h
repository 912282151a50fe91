#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The rules a master-data window applies to a field when the user leaves it. Each takes the
// text as typed and gives the text the field shows afterwards; an empty result clears the
// field. They hold no widget, so the practice, billing, doctor, transcriptionist and options
// windows share them.
//
//   txtMainAreaCode->setText(InputRules::areaCode(txtMainAreaCode->text()));
//   const auto date = InputRules::date(txtStartDate->text());
//   if (!date.valid) { msgBox(InputRules::kInvalidDateMessage); ... }
namespace InputRules {

// Shown (with an OK button) when a date field is left holding something that is no date.
inline const QString kInvalidDateMessage =
    QStringLiteral("This is not a valid Date.  Please try again.\n\n'MM/DD/YY  or  MMDDYY'");

// Phone area code: fewer than 3 characters is cleared.
QString areaCode(const QString &text);

// Phone line: empty stays empty; seven digits take the form "###-####"; another text of 7 or 8
// characters that is not all digits ("555-1234") stays as it is; anything else is cleared.
QString line(const QString &text);

struct DateResult
{
    bool valid = true; // false: show kInvalidDateMessage, clear the field, focus it again
    QString text;      // what the field shows when valid
};

// Date field: blanks are removed; empty is fine. With "/" the text must be a date and stays;
// without, 5 to 8 digits are laid out as "##/##/##" (010203 gives 01/02/03) and must then be
// a date.
DateResult date(const QString &text);

// A date as the date fields show it: month/day with a two- or four-digit year. Two-digit years
// 00-29 are 2000-2029, 30-99 are 1930-1999. An invalid QDate when the text is none.
QDate parseDate(const QString &text);

// First letter of every word upper case; the other letters stay as typed (so "McDonald" and
// "O'Neil" survive).
QString properCase(const QString &text);

// A number typed into a money or count field, in the US form (1,234.5); nothing when the text
// is no number.
std::optional<double> number(const QString &text);

// Billing rate "##.####": a number keeps at most four decimals, without trailing zeros;
// anything else is cleared.
QString rate(const QString &text);

// Characters per line: a number with two decimals and thousands separators (1,234.50);
// anything else is cleared.
QString charactersPerLine(const QString &text);

// Tax rate "##.00%": a number is shown times 100 with two decimals and a percent sign
// (0.0725 gives 7.25%); other text stays when it holds "%" and is cleared otherwise.
QString taxRate(const QString &text);

// A whole-number field ("Max number of blank lines", "Smallest Font for Letters"): true when
// the text is empty or a number.
bool isNumberOrEmpty(const QString &text);

} // namespace InputRules
