/*
 * Turns Word-style find and replace text, where "^" introduces a code, into regular expressions
 * and replacement strings, and runs searches over a plain-text snapshot. Every converter goes
 * through walk, which splits the input into codes and literal characters, so all of them agree on
 * what counts as a code. The usesCode checks tell a caller whether a snapshot or a regular
 * expression is needed. compile builds the expression that search then runs forwards or backwards
 * from an offset.
 */
#include "WordFind.h"

namespace wordfind {

namespace {

// Walks the text, giving each code its expansion and each literal character itself.
template <class Code, class Literal>
void walk(const QString &text, Code code, Literal literal)
{
    for (int i = 0; i < text.size(); ++i) {
        // A "^" that is last, or that is followed by a letter outside p, t, m, # and ^, is not a
        // code and goes to literal as itself, so "a^x" gives literal 'a', '^', 'x'.
        if (text[i] == u'^' && i + 1 < text.size()) {
            const QChar c = text[i + 1];
            if (c == u'p' || c == u't' || c == u'm' || c == u'#' || c == u'^') {
                code(c);
                // Skips the code letter so that it is not seen again as a literal.
                ++i;
                continue;
            }
        }
        literal(text[i]);
    }
}

// True when the text uses one of the codes (letters after "^"); any code when codes is empty.
bool usesCode(const QString &text, QStringView codes)
{
    bool any = false;
    // The literal callback does nothing because only codes matter here.
    walk(text, [&](QChar c) { any |= codes.isEmpty() || codes.contains(c); }, [](QChar) {});
    return any;
}

} // namespace

bool needsSnapshot(const QString &findText)
{
    // Paragraph marks and manual page breaks are the codes the office's own search cannot match.
    return usesCode(findText, u"pm");
}

bool usesPageBreak(const QString &findText)
{
    return usesCode(findText, u"m");
}

bool usesCodes(const QString &findText)
{
    // An empty view makes any code count, so "^t" or "^#" also returns true.
    return usesCode(findText, {});
}

QString toPattern(const QString &findText)
{
    QString out;
    walk(
        findText,
        [&](QChar c) {
            // Worked example: "a.^p" gives "a\.\r", because "." is not a letter or digit and is
            // escaped, and the code ^p becomes the pattern \r.
            if (c == u'p')
                out += QStringLiteral("\\r");
            else if (c == u't')
                out += QStringLiteral("\\t");
            else if (c == u'm')
                out += QStringLiteral("\\f");
            else if (c == u'#')
                out += QStringLiteral("[0-9]");
            else
                out += QStringLiteral("\\^");
        },
        [&](QChar c) {
            // Every other character is escaped with a backslash, so punctuation never acts as a
            // regular-expression operator.
            if (c.isLetterOrNumber() || c == u' ')
                out += c;
            else if (c == u'\t')
                out += QStringLiteral("\\t");
            else
                out += u'\\', out += c;
        });
    return out;
}

QString expandReplacement(const QString &replacement)
{
    QString out;
    walk(
        replacement,
        [&](QChar c) {
            if (c == u'p')
                out += u'\r';
            else if (c == u't')
                out += u'\t';
            else if (c == u'm')
                out += u'\f';
            else if (c == u'#')
                out += QStringLiteral("^#");
            else
                out += u'^';
        },
        [&](QChar c) { out += c; });
    return out;
}

QString officeReplacement(const QString &expanded)
{
    QString out;
    for (QChar c : expanded) {
        // The backslash goes in front of the character, so "&" becomes "\&" and "$" becomes "\$".
        if (c == u'\\' || c == u'&' || c == u'$')
            out += u'\\';
        // A tab is written as the two characters "\t" rather than a literal tab.
        if (c == u'\t')
            out += QStringLiteral("\\t");
        else
            out += c;
    }
    return out;
}

QRegularExpression compile(const QString &findText, bool matchCase, bool wholeWord)
{
    QString pattern = toPattern(findText);
    if (wholeWord)
        pattern = QStringLiteral("(?<!\\w)(?:") + pattern + QStringLiteral(")(?!\\w)");
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!matchCase)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(pattern, options);
}

Match search(const QString &haystack, const QRegularExpression &re, int from, bool forward)
{
    Match m;
    if (forward) {
        // from is clamped to the haystack, so a negative value searches from 0 and a value past
        // the end finds only a match at the end.
        const QRegularExpressionMatch r = re.match(haystack, qBound(0, from, int(haystack.size())));
        if (r.hasMatch())
            m = {int(r.capturedStart()), int(r.capturedLength())};
        return m;
    }
    auto it = re.globalMatch(haystack);
    while (it.hasNext()) {
        const QRegularExpressionMatch r = it.next();
        // Matches come in order of position, so the first one that ends after from ends the scan,
        // and m keeps the last one that fit.
        if (r.capturedEnd() > from)
            break;
        // An empty match sitting exactly at from is dropped when an earlier match was already
        // found.
        if (r.capturedLength() == 0 && r.capturedStart() == from && m.found())
            break;
        m = {int(r.capturedStart()), int(r.capturedLength())};
    }
    return m;
}

} // namespace wordfind
