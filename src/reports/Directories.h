#pragma once

#include "TemplatePrinter.h"

class SettingsStore;

// The phone/fax directories of the Reports menu: every active practice with its active doctors,
// and every active transcriptionist, 41 rows a page, printed once without a dialog.
namespace Directories {

// "412" and "555-1234" give "412-555-1234"; no line gives an empty cell.
QString phoneText(const QString &areaCode, const QString &line);

// The printed lines; empty with the reason shown already when there is nothing set up.
QList<PrintLine> transLines(SettingsStore &store, bool *setUp = nullptr);
QList<PrintLine> doctorLines(SettingsStore &store, bool *setUp = nullptr);

TemplateReport transReport();
TemplateReport doctorReport();

void printTransDirectory(WordApp &word);
void printDoctorDirectory(WordApp &word);

} // namespace Directories
