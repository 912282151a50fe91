#pragma once

#include <QString>

// The settings store is checked before the program uses it. A store that cannot be opened or
// fails SQLite's quick check is never used as if it were empty (that would skip the login and
// lose every save): the user is told the file's path and what is wrong, the damaged file is kept
// under a new name, and the user chooses a restore from a backup file or a new empty store, or
// quits. A missing or zero-length file simply becomes a new empty store.
namespace StoreCheck {

// What is wrong with the store in `fileName`; empty when it can be used. `busy` tells a store that
// another process kept locked for longer than a save waits from a damaged one.
QString problem(const QString &fileName, bool *busy = nullptr);

// The name the damaged store is kept under: "<file>.damaged-<yyyyMMdd-hhmmss>".
QString keptName(const QString &fileName);

// Runs the check and the user's choice, then connects to the shared office database when this
// workstation is set up for one. False when the program should end.
bool checkAtStart(const QString &fileName);

// Connects to the shared office database named in the store `fileName`, asking for the password
// when ~/.pgpass has none; when the server cannot be reached the user chooses to try again, to
// work with this workstation's own data for this run, or to quit (false).
bool connectSharedAtStart(const QString &fileName);

} // namespace StoreCheck
