#pragma once

#include <QList>
#include <QString>

class SettingsStore;

// The settings backup file: one record per line, `"section","key","value"` ended by CR LF.
//
// Values may hold a double quote or a line break (multi-line addresses, comments). A double quote
// inside a field is written twice (""), and a line break is written as it is, inside the quotes;
// a reader takes everything up to the closing quote. A plain file without such values reads the
// same as before. The text is written as UTF-8; a file that is not valid UTF-8 is read in the
// Windows code page (windows-1252), which older installations wrote.
namespace SettingsBackup {

struct Record
{
    QString section;
    QString key;
    QString value;
    bool operator==(const Record &) const = default;
};

// "Settings", then each transcriptionist of "Trans", then each practice of "Practice", every key of
// each section in the store's order. Keys and values lose their leading and trailing blanks.
QList<Record> collect(const SettingsStore &store);

QByteArray encode(const QList<Record> &records);
// Records with fewer than three fields are skipped.
QList<Record> decode(const QByteArray &bytes);

// Writes the backup of `store` to `fileName` whole (never half a file). False with `error` set
// when the file could not be written.
bool write(const SettingsStore &store, const QString &fileName, QString *error = nullptr);
// Saves every record of the file into `store` (merging; nothing is deleted), all of them or none.
// Returns the number of records saved, or -1 with `error` and `errorNumber` set when the file
// could not be read, holds no records, or the store refused the saves (then none was kept).
int restore(SettingsStore &store, const QString &fileName, QString *error = nullptr, int *errorNumber = nullptr);

// The File menu's "Backup Settings" and "Restore Settings": dialogs, file and closing message.
void backupCommand();
void restoreCommand();

} // namespace SettingsBackup
