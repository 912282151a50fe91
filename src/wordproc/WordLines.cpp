// Laid-out lines of a stretch of the main text, read in one walk of the view cursor.

#include "WordAppDetail.h"

#include <algorithm>

using namespace wordproc_detail;

int LineSpan::lineOf(int at) const
{
    if (starts.isEmpty() || at < starts.front() || at > end())
        return -1;
    return int(std::upper_bound(starts.cbegin(), starts.cend(), at) - starts.cbegin()) - 1;
}

QString LineSpan::lineText(int line) const
{
    if (line < 0 || line >= starts.size())
        return QString();
    const int from = starts[line] - starts.front();
    const int to = line + 1 < starts.size() ? starts[line + 1] - starts.front() : int(text.size());
    return text.mid(from, to - from);
}

LineSpan Document::lines(int at, int above, int below) const
{
    if (at < 0 || above < 0 || below < 0)
        throw WordError(WordError::InvalidArgument, QStringLiteral("The lines around %1 are not valid.").arg(at));
    return onDoc(d, [&] {
        settleLayout(*d);
        LineSpan span;
        // In a table the view cursor's text and the main text's positions part ways.
        if (wordproc_detail::hasTables(*d))
            return span;
        return keepingSelection(*d, [&] {
            Reference<text::XTextViewCursor> vc = viewCursor(*d);
            placeSelection(*d, at, at);
            d->lineCursor->gotoStartOfLine(false);
            if (above > 0)
                d->viewMoves->goUp(sal_Int16(std::min(above, 32767)), false);
            d->lineCursor->gotoStartOfLine(false);
            const int first = offsetOfPoint(*d, vc->getStart());
            span.starts.append(first);
            // The selection grows from the first line's start a line at a time: the length of its
            // text is where each line starts, one read a line instead of a position's three.
            int atLine = at >= first ? 0 : -1;
            const int most = above + below + 64; // a stop for a layout that will not move on
            while (span.starts.size() < most && !(atLine >= 0 && span.starts.size() - 1 - atLine >= below)) {
                if (!d->viewMoves->goDown(1, true)) {
                    span.atStoryEnd = true;
                    break;
                }
                d->lineCursor->gotoStartOfLine(true);
                const int next = first + vc->getString().getLength();
                if (next <= span.starts.last()) { // the last line: the move only reached its end
                    span.atStoryEnd = true;
                    break;
                }
                span.starts.append(next);
                if (next <= at)
                    atLine = int(span.starts.size()) - 1;
            }
            d->lineCursor->gotoEndOfLine(true);
            span.text = fromOffice(vc->getString());
            return span;
        });
    });
}

bool Document::hasTables() const
{
    return onDoc(d, [&] { return wordproc_detail::hasTables(*d); });
}
