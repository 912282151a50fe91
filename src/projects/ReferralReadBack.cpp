/*
 * Keeps one process-wide referral source in a function-local static, which the application sets
 * and callers read back. It also builds a copy-to block from addresses and types it into a note,
 * either after a reference line or at the note's end.
 */
#include "ReferralReadBack.h"

#include "OfficeSteps.h"

namespace ReferralReadBack {

namespace {
Source &sourceSlot()
{
    static Source s;
    return s;
}
} // namespace

void setSource(Source s) { sourceSlot() = std::move(s); }
const Source &source() { return sourceSlot(); }

QString copyToBlock(const QStringList &addresses)
{
    // Example: the address "Dr A\n1 Main St" first becomes "Dr A\r1 Main St", then every "\r"
    // gains a tab, so the text is "\r\rCc:\tDr A\r\t1 Main St\r\r".
    QString text = QStringLiteral("\r\rCc:");
    for (const QString &address : addresses) {
        QString lines = address;
        lines.replace(u'\n', u'\r');
        lines.replace(QStringLiteral("\r"), QStringLiteral("\r\t"));
        text += u'\t' + lines + QStringLiteral("\r\r");
    }
    return text;
}

int typeCopyTo(Document &document, int noteEnd, const QString &reference, const QStringList &addresses)
{
    if (addresses.isEmpty())
        return 0;
    Selection sel = document.selection();
    int at = noteEnd;
    sel.setRange(noteEnd, noteEnd);
    // When the reference is found, typing starts at the end of its line. With an empty or unfound
    // reference, the block goes at noteEnd.
    if (!reference.isEmpty() && sel.find(OfficeSteps::find(reference, false, Wrap::Stop, true))) {
        sel.endKey(Unit::Line);
        at = sel.start();
    }
    sel.setRange(at, at);
    sel.typeText(copyToBlock(addresses));
    // The count is measured from the insertion point, not from noteEnd, so it is exactly the typed
    // block's length.
    return sel.end() - at;
}

} // namespace ReferralReadBack
