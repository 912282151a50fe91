#pragma once

#include "ExtractedData.h"
#include "ProjectFiles.h"
#include "WordApp.h"

#include <QList>
#include <QString>

#include <functional>

// Reading the patient data and the copy-to addresses of a note document into rows, one per
// note and one more for each further address. Formatting hands the rows to the referral store;
// cover letters, labels and the dictation summary read them.
struct ExtractMode
{
    bool referral = true;     // the rows go to the referral store, prepared for it
    bool coverLetters = false; // a note ends after its reference line (the copy-to block is in it)
    bool summary = false;     // a dictation summary follows: every note keeps its row
    bool customData = false;  // the line in front of each address holds up to five custom values
    bool readBack = false;    // a note without addresses gets its patient's known referring doctors
};
// Returns false when the document holds no address at all. Then, outside referral mode and
// without a summary, the user is told and no rows are made.
bool ExtractDataFromSourceFile(Document &document, const ProjectFiles::Entry &file, ExtractedData &data,
                               const ExtractMode &mode = {});
// The addresses of a letter or a label-only document (fields 6 and 7); false when there is none.
bool ExtractDataForLabels(Document &document, const ProjectFiles::Entry &file, ExtractedData &data,
                          bool referral = true);

namespace ReferralHook {

// Stores one document's prepared rows for the dictating doctor `initials`; `letter` marks the
// addresses of a letter. The application sets it to the referral table; unset, nothing is kept.
using Store = std::function<void(const QString &initials, const QList<ExtractedData::Row> &rows, bool letter)>;
void setStore(Store store);
Store &store();

// The progress caption while referrals are extracted.
extern const QString kCaption;

// The address blocks of a text (paragraphs ending in "\r"): each ends at a ZIP code (a blank and
// five digits with a comma four or five characters before the blank) and starts after the empty
// line before it, or right after the previous address when no empty line parts them.
QStringList addresses(const QString &text);

// An address block as it is kept: "Cc:" and tabs removed, cut after its ZIP code, trimmed, and a
// block of one or two paragraphs split into name, street and city lines at its commas.
QString cleanUpAddress(const QString &block);

// A date read from a note ("03/12/26", marks removed) written as "March 12, 2026"; a text that is
// no date is kept as it is.
QString longDate(const QString &date);

// The custom values of a custom-data line: up to five, separated by ","; the first loses its
// "*"s, missing ones read "MISSING DATA".
QStringList customValues(const QString &line);

// Escapes text read from a document for a find or replacement text ("^" is the codes' mark).
QString literal(const QString &text);

// A row made ready for the referral table: names in proper case, date written out, address
// cleaned, all fields trimmed (a letter's row: only the address and trimming).
void prepareRow(ExtractedData::Row &row, bool letter);

} // namespace ReferralHook
