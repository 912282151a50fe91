#include "ReferralHook.h"

void ExtractDataFromSourceFile(Document &, const ProjectFiles::Entry &, ExtractedData &) {}

void ExtractDataForLabels(Document &, const ProjectFiles::Entry &, ExtractedData &) {}
