#pragma once

#include "ExtractedData.h"
#include "WordApp.h"

#include <QList>
#include <QString>

#include <functional>

// Reading a known patient's referring doctors back into a note that names none: the referral
// table is asked for the patient's rows, and their addresses are typed as the note's copy-to
// block after its reference line.
namespace ReferralReadBack {

// The referring doctors kept for a patient (prepared last and first name) of the dictating
// doctor `initials`, as rows with the patient and address fields filled. The application sets it
// to the referral table; unset, nothing is read back.
using Source = std::function<QList<ExtractedData::Row>(const QString &initials, const QString &lastName,
                                                       const QString &firstName)>;
void setSource(Source source);
const Source &source();

// The text typed for the addresses: "\r\rCc:", then for each address a tab and its lines, each
// further line indented by a tab, and an empty line after it.
QString copyToBlock(const QStringList &addresses);

// Types the copy-to block into the note that ends at `noteEnd`: after the line of the last
// `reference` ("/" + typist initials) before that end, or at the end when the note has none.
// Returns the number of characters typed (the note's end moves by as many).
int typeCopyTo(Document &document, int noteEnd, const QString &reference, const QStringList &addresses);

} // namespace ReferralReadBack
