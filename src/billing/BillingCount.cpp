#include "BillingCount.h"

#include "PracticeRecord.h"
#include "SettingsStore.h"
#include "Values.h"
#include "WordApp.h"

#include <QDir>

#include <algorithm>
#include <cmath>

std::optional<BillingRules> BillingRules::load(const SettingsStore &store, const QString &practice)
{
    const BillingInfo info = BillingInfo::load(store, practice);
    BillingRules r;
    r.units = info.billingUnits;
    r.actualLines = info.actualLines;
    r.charactersPerLine = Values::toDouble(QString(info.charactersPerLine).remove(QLatin1Char(',')));
    r.withSpaces = info.withSpaces;
    r.removeBlankLines = info.removeBlankLines;
    r.expandFont = info.expandFont;

    if (r.units == QLatin1String("Pages")) {
        r.method = Method::Pages;
    } else if (r.units != QLatin1String("Lines")) {
        return std::nullopt;
    } else if (info.industryUnits == BillingInfo::kVbc65) {
        r.method = Method::Vbc65;
    } else if (info.industryUnits == BillingInfo::kGrossLines) {
        r.method = Method::GrossLines;
    } else if (r.actualLines) {
        r.method = Method::ActualLines;
    } else {
        r.method = Method::CharacterLines;
    }
    if (r.method == Method::CharacterLines && !(r.charactersPerLine > 0))
        return std::nullopt;
    return r;
}

namespace BillingCount {

qint64 roundHalfEven(double value)
{
    return static_cast<qint64>(std::nearbyint(value)); // the default rounding mode is to nearest, ties to even
}

qint64 characterLines(qint64 characters, double perLine)
{
    if (!(perLine > 0))
        return 0;
    return roundHalfEven(static_cast<double>(characters) / perLine);
}

int rushMultiplier(const QString &fileName)
{
    const QString name = fileName.toLower();
    for (int n = 2; n <= 10; ++n)
        if (name.indexOf(QStringLiteral("rush x") + QString::number(n)) > 0)
            return n;
    return 1;
}

QStringList datePrefixes(const QDate &date)
{
    const QString m = QString::number(date.month());
    const QString d = QString::number(date.day());
    const QString zero = QStringLiteral("0");
    return {zero + m + QLatin1Char('-') + zero + d, zero + m + QLatin1Char('-') + d, m + QLatin1Char('-') + zero + d,
            m + QLatin1Char('-') + d};
}

bool matchesPrefix(const QString &fileName, const QString &prefix)
{
    if (!fileName.startsWith(prefix, Qt::CaseInsensitive) || !fileName.endsWith(QStringLiteral(".doc"), Qt::CaseInsensitive))
        return false;
    if (fileName.size() == prefix.size())
        return false;
    const QChar next = fileName.at(prefix.size());
    return !(next >= QLatin1Char('0') && next <= QLatin1Char('9'));
}

QStringList listFolder(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

QStringList filesOfDate(const QStringList &files, const QDate &date)
{
    QStringList day;
    for (const QString &prefix : datePrefixes(date))
        for (const QString &file : files)
            if (matchesPrefix(file, prefix))
                day << file;
    return day;
}

QString creationYear(const QString &creationTime)
{
    const QString date = creationTime.section(QLatin1Char(' '), 0, 0);
    return date.split(QLatin1Char('/')).last();
}

namespace {

using Method = BillingRules::Method;

qint64 characters(const Statistics &s, bool withSpaces) { return withSpaces ? s.charactersWithSpaces : s.characters; }

// The count of the whole text by a lines method (the laid-out lines, or characters divided).
qint64 lineUnits(Document &doc, const BillingRules &rules)
{
    switch (rules.method) {
    case Method::ActualLines:
    case Method::GrossLines:
        return doc.lineCount();
    case Method::CharacterLines:
        return characterLines(characters(doc.statistics(), rules.withSpaces), rules.charactersPerLine);
    case Method::Vbc65:
        return characterLines(doc.statistics().characters, 65.0);
    case Method::Pages:
        break;
    }
    return doc.pageCount();
}

qint64 labelUnits(Document &doc, const BillingRules &rules)
{
    switch (rules.method) {
    case Method::Vbc65:
        return characterLines(doc.statistics().characters, 65.0);
    case Method::GrossLines:
        return doc.lineCount();
    default:
        break;
    }
    const Statistics s = doc.statistics();
    // A page practice keeps no characters per line unless it once counted lines: its labels
    // then count by paragraphs.
    if (rules.actualLines || !(rules.charactersPerLine > 0))
        return s.paragraphs;
    return characterLines(characters(s, rules.withSpaces), rules.charactersPerLine);
}

// Collapses pairs of empty paragraphs; answers whether anything changed.
bool collapseBlankLines(Document &doc)
{
    FindOptions f;
    f.text = QStringLiteral("^p^p");
    f.replacement = QStringLiteral("^p");
    f.wrap = Wrap::Continue;
    f.replace = Replace::All;
    return doc.selection().replaceAll(f) > 0;
}

} // namespace

Counts countDocument(Document &doc, const QString &fileName, const QString &fileType, const BillingRules &rules)
{
    doc.activate();
    // A note headed by a wide table (more than five columns) is counted as running text: all its
    // tables become tab-separated paragraphs first.
    if (fileType == QLatin1String("Note") && doc.tableCount() > 0 && doc.tableColumns(1) > 5)
        doc.convertTablesToText();
    Counts c;
    if (fileType == QLatin1String("Label")) {
        c.total = c.trans = labelUnits(doc, rules);
    } else {
        const bool collapse = rules.removeBlankLines && rules.method != Method::GrossLines;
        if (collapse)
            collapseBlankLines(doc);
        if (rules.expandFont) {
            Selection sel = doc.selection();
            sel.wholeStory();
            sel.setFontSize(12);
        }
        c.total = lineUnits(doc, rules);
        // The second pass counts again only when the second collapse changed the text; the
        // same text gives the same count.
        const bool changed = collapse && collapseBlankLines(doc);
        if (rules.method == Method::Pages) {
            if (changed)
                c.total = lineUnits(doc, rules);
            c.trans = 0; // a page practice pays no lines; the report needs a number
        } else {
            c.trans = changed ? lineUnits(doc, rules) : c.total;
            // Lines added by formatting are not the typist's; never fewer than none.
            c.trans = std::max<qint64>(0, c.trans - Values::toInt(doc.property(DocProperty::Comments)));
        }
    }
    c.total *= rushMultiplier(fileName);
    return c;
}

} // namespace BillingCount
