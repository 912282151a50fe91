#pragma once

#include "ExtractedData.h"
#include "ProjectFiles.h"
#include "WordApp.h"

#include <QList>
#include <QString>

#include <functional>

// Where formatting hands a note or letter to referral extraction: the copy-to addresses of each
// note (or the addresses of a letter) are read into rows, prepared, and handed to the referral
// store in one batch per document.
void ExtractDataFromSourceFile(Document &document, const ProjectFiles::Entry &file, ExtractedData &data);
void ExtractDataForLabels(Document &document, const ProjectFiles::Entry &file, ExtractedData &data);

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

// A row made ready for the referral table: names in proper case, date written out, address
// cleaned, all fields trimmed (a letter's row: only the address and trimming).
void prepareRow(ExtractedData::Row &row, bool letter);

} // namespace ReferralHook
