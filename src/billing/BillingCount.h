#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class Document;
class SettingsStore;

// How a practice's documents are counted, read once per billing project from its section.
struct BillingRules
{
    enum class Method {
        ActualLines,    // laid-out lines as the office lays them out
        CharacterLines, // characters (with or without spaces) divided by characters per line
        Pages,          // pages
        Vbc65,          // visible characters (no spaces) divided by 65
        GrossLines,     // every laid-out line, blank ones too: blank lines are never collapsed
    };

    Method method = Method::ActualLines;
    QString units;               // "Lines" or "Pages"
    bool actualLines = false;    // labels: paragraphs instead of characters
    double charactersPerLine = 0;
    bool withSpaces = false;
    bool removeBlankLines = false;
    bool expandFont = false;

    // The practice's terms; nothing when they cannot count anything (units never saved, or
    // character counting without characters per line).
    static std::optional<BillingRules> load(const SettingsStore &store, const QString &practice);
};

namespace BillingCount {

// Whole number nearest to value, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
qint64 roundHalfEven(double value);
// Characters divided by characters per line, rounded halves to even.
qint64 characterLines(qint64 characters, double perLine);

// The multiplier of a rush file ("6-5 smith rush x3.doc" -> 3), 1 when none. The text must
// not start the (lower-cased) name.
int rushMultiplier(const QString &fileName);

// The four file-name prefixes of a billed date, in search order: "06-05", "06-5", "6-05", "6-5".
QStringList datePrefixes(const QDate &date);
// Whether a file name is billed under a prefix: it begins with the prefix, the next character
// is not a digit, and it is a ".doc" file.
bool matchesPrefix(const QString &fileName, const QString &prefix);
// The names in a practice folder that a run looks at, in a fixed order: files and folders
// (a folder named like a document is told about), hidden ones too.
QStringList listFolder(const QString &folder);
// The files billed under a date, prefix by prefix in search order, each prefix's in the given order.
QStringList filesOfDate(const QStringList &files, const QDate &date);

// The year of a creation time text ("6/5/2003 10:12:00 AM" -> "2003").
QString creationYear(const QString &creationTime);

struct Counts
{
    qint64 total = 0;
    qint64 trans = 0;
};

// Counts an open document by the rules: a note whose first table has more than five columns after
// turning its tables into text, labels without preparation, other documents after the
// blank-line and font passes, the comments deduction on the trans count and the rush
// multiplier on the total. The document is changed for counting and must be closed unsaved.
// Throws WordError.
Counts countDocument(Document &doc, const QString &fileName, const QString &fileType, const BillingRules &rules);

} // namespace BillingCount
