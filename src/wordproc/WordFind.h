#pragma once

#include <QRegularExpression>
#include <QString>

// Word's find codes on plain text: a snapshot of a document's text holds "\r" for each paragraph
// mark and "\f" for each manual page break.
namespace wordfind {

// True when the text uses "^p" or "^m", which the office's own search cannot match.
bool needsSnapshot(const QString &findText);
bool usesPageBreak(const QString &findText);
// True when the text uses codes that need a regular expression in the office's search.
bool usesCodes(const QString &findText);

// A regular expression (PCRE and ICU alike) for the text with its codes.
QString toPattern(const QString &findText);
// The replacement text with its codes expanded ("^p" -> "\r", "^t" -> "\t", "^m" -> "\f").
QString expandReplacement(const QString &replacement);
// The replacement for the office's regular-expression replace ("&", "$" and "\" literal).
QString officeReplacement(const QString &expanded);

QRegularExpression compile(const QString &findText, bool matchCase, bool wholeWord);

struct Match
{
    int start = -1;
    int length = 0;
    bool found() const { return start >= 0; }
};

// Forward: the first match starting at or after from. Backward: the last match ending at or before from.
Match search(const QString &haystack, const QRegularExpression &re, int from, bool forward);

} // namespace wordfind
