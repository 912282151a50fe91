#pragma once

#include "ExtractedData.h"
#include "ProjectFiles.h"
#include "WordApp.h"

// Where formatting hands a note or letter to referral extraction: the copy-to addresses go into
// the referral table. The referral table's code fills these in; until then they do nothing.
void ExtractDataFromSourceFile(Document &document, const ProjectFiles::Entry &file, ExtractedData &data);
void ExtractDataForLabels(Document &document, const ProjectFiles::Entry &file, ExtractedData &data);
