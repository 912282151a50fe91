#pragma once

#include <QString>

// Files the program keeps for itself (the settings store, the database, backups, working
// documents, journals, locks) hold patient, staff and money data: they are readable by their
// user only, whatever the umask, as SSH and GnuPG keep theirs: 0600 files in 0700 folders.
// Files in the office's shared folders (practice, report and invoice folders) are not made
// here: they follow their folder and the umask.
namespace PrivateFiles {

// Makes `folder` (and any missing parents) when it is not there; the folder itself ends up
// 0700, an existing one is tightened to it. False with `error` when that cannot be done.
bool makeFolder(const QString &folder, QString *error = nullptr);

// Makes the empty file `fileName` 0600 when it is not there; an existing one is tightened to
// 0600 at most (a file already narrower stays so). False with `error` when that cannot be done.
bool makeFile(const QString &fileName, QString *error = nullptr);

// Takes every permission of group and others off an existing file or folder; a missing one is
// left alone (true).
bool restrict(const QString &path, QString *error = nullptr);

// Copies `from` to `to` as a private file, whole or not at all; a file already at `to` is kept
// as it is (true). The copy is made beside `to` and put in place in one step, so a second copy
// of the program doing the same never sees half a file.
bool copyNew(const QString &from, const QString &to, QString *error = nullptr);

} // namespace PrivateFiles
