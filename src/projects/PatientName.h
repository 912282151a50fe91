#pragma once

#include "ExtractedData.h"

#include <QString>

// Patient names as notes and letters give them ("Smith, John (Jack)", "John Smith Jr.").
namespace PatientName {

struct Parts
{
    QString last;
    QString first;
    QString suffix;
};

// Splits at "," (or at blanks without a comma): last name, first name, and a third part when
// there are exactly three. Missing names read "Last Name*" and "First Name*"; the first name
// ends before its first "(".
Parts parse(const QString &text);

// Paragraph marks, line breaks, tabs and page breaks taken out of a text.
QString removeMarks(const QString &text);

// Proper case: the first letter of each word upper case, the rest lower case.
QString properCase(const QString &text);

// The row's names without marks and in proper case; placeholders of missing names kept.
void properNames(ExtractedData::Row &row);

// Normalises the current row's names: marks removed, proper case, and a capital after a name
// prefix (McDonald, O'Brien) when the user confirms it. Asks through the Ui.
void FormatPatientName(ExtractedData::Row &row);

} // namespace PatientName
