#pragma once

#include <QString>

class WordApp;

// Filing billed documents: every document the billing run left in the temporary billing folder
// is recognised again and moved into its practice's archive, practice folder / doctor /
// doctor + " " + year created.
namespace BilledFiles {

// The Billing menu's "Organize Billled Files".
void FileBilledFiles(WordApp &word);

// The year of a creation time read as text: the last "/" piece of the part before the first
// blank ("6/5/2003 10:12:00 AM" gives "2003"); empty when that is no year.
QString creationYear(const QString &creationTime);

} // namespace BilledFiles
