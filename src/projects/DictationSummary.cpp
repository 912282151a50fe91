#include "DictationSummary.h"

// Not built yet: makes no summary.
bool ProcessDictationSummarySheet(WordApp &word, Document &note, const ExtractedData &data,
                                  const DictationSummaryOptions &options)
{
    (void)word;
    (void)note;
    (void)data;
    (void)options;
    return false;
}
