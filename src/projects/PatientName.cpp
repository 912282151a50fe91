/*
 * Splits a patient name into last, first and suffix parts, and tidies a row's names in place.
 * parse works on raw text. properNames strips marks and proper-cases the names. FormatPatientName
 * runs properNames first and then offers to capitalise the letter after a known prefix.
 * Placeholders ending in "*" pass through both steps unchanged.
 */
#include "PatientName.h"

#include "Ui.h"

#include <QRegularExpression>

namespace PatientName {

Parts parse(const QString &text)
{
    Parts p;
    const QString t = text.trimmed();
    QStringList parts;
    if (!t.isEmpty()) {
        // Any comma makes the split comma-based. Otherwise the first blank-separated word becomes
        // the last name, so "John Smith" gives last "John" and first "Smith".
        if (t.contains(u','))
            parts = t.split(u',');
        else
            parts = t.split(u' ', Qt::SkipEmptyParts);
    }
    for (QString &part : parts)
        part = part.trimmed();
    p.last = parts.value(0);
    p.first = parts.value(1);
    // A suffix is taken only when there are exactly three parts; with four or more, everything
    // after the second part is dropped.
    if (parts.size() == 3)
        p.suffix = parts.at(2);
    // "John (Jack)" becomes "John".
    const int paren = p.first.indexOf(u'(');
    if (paren >= 0)
        p.first = p.first.left(paren).trimmed();
    if (p.last.isEmpty())
        p.last = QStringLiteral("Last Name*");
    if (p.first.isEmpty())
        p.first = QStringLiteral("First Name*");
    return p;
}

QString removeMarks(const QString &text)
{
    QString out = text;
    static const QRegularExpression marks(QStringLiteral("[\\r\\n\\t\\f\\v]"));
    out.remove(marks);
    return out;
}

QString properCase(const QString &text)
{
    QString out = text.toLower();
    bool wordStart = true;
    // Only whitespace starts a new word, so "o'brien" gives "O'brien" and "mary-ann" gives
    // "Mary-ann"; the prefix step in FormatPatientName offers the inner capital.
    for (QChar &c : out) {
        if (c.isLetter()) {
            if (wordStart)
                c = c.toUpper();
            wordStart = false;
        } else {
            wordStart = c.isSpace();
        }
    }
    return out;
}

void properNames(ExtractedData::Row &row)
{
    // The placeholders of a missing name stay as they are.
    const auto proper = [](const QString &s) { return s.endsWith(u'*') ? s : properCase(s); };
    row[ExtractedData::FirstName] = proper(removeMarks(row[ExtractedData::FirstName]));
    row[ExtractedData::LastName] = proper(removeMarks(row[ExtractedData::LastName]));
    row[ExtractedData::NameSuffix] = properCase(row[ExtractedData::NameSuffix]);
}

void FormatPatientName(ExtractedData::Row &row)
{
    QString &first = row[ExtractedData::FirstName];
    QString &last = row[ExtractedData::LastName];
    properNames(row);
    // A placeholder last name gets no prefix questions.
    if (last.endsWith(u'*'))
        return;
    static const QStringList prefixes = {QStringLiteral("'"),  QStringLiteral("-"),  QStringLiteral("Von"),
                                         QStringLiteral("Der"), QStringLiteral("Di"), QStringLiteral("De"),
                                         QStringLiteral("Mc"),  QStringLiteral("Du"), QStringLiteral("Le"),
                                         QStringLiteral("La"),  QStringLiteral("Mac")};
    // Each prefix is tested on its own, so one name can raise several questions, and each one sees
    // the changes already accepted.
    for (const QString &prefix : prefixes) {
        if (!last.contains(prefix, Qt::CaseInsensitive))
            continue;
        // contains ignores case but indexOf does not, so a hit found only case-insensitively gives
        // at < 0 and is skipped. Example: "Mcdonald" gives at 0 and next 2; 'd' is lower case, so
        // the user is offered "McDonald".
        const int at = last.indexOf(prefix);
        const int next = at + int(prefix.size());
        if (at < 0 || next >= last.size() || !last.at(next).isLower())
            continue;
        QString changed = last;
        changed[next] = changed.at(next).toUpper();
        const bool mc = prefix == QLatin1String("Mc") || prefix == QLatin1String("Mac");
        // Only Mc and Mac drop the question mark from the title.
        const QString title = mc ? QStringLiteral("Caution! Correct Last Name") : QStringLiteral("Caution! Correct Last Name?");
        const QString text = QStringLiteral("Replace: ") + first + u' ' + last + QStringLiteral("\n\nWith:       ") + first
            + u' ' + changed;
        // last refers into the row, so a Yes writes the corrected name straight into it.
        if (msgBox(text, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoIcon, title) == QMessageBox::Yes)
            last = changed;
    }
}

} // namespace PatientName
