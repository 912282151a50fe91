#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class DataBinding;
class SettingsStore;

// The referring doctors kept per patient and dictating doctor in tblQLMDatabase of "QLM
// Database.mdb". Rows are read and written through a DataBinding with bound values only, so a
// name holding "%", "_", a quote or a semicolon is stored and found as it is.
namespace ReferralTable {

inline const QString kTable = QStringLiteral("tblQLMDatabase");
inline const QString kLastName = QStringLiteral("fldPTLastName");
inline const QString kFirstName = QStringLiteral("fldPTFirstName");
inline const QString kSuffix = QStringLiteral("fldPTSuffix");
inline const QString kDrLastName = QStringLiteral("fldDrLastName");
inline const QString kDrAddress = QStringLiteral("fldDrAddress");
inline const QString kDrTitle = QStringLiteral("fldDrTitle");
inline const QString kDateEntered = QStringLiteral("fldDateEntered");
inline const QString kDoctorInt = QStringLiteral("fldDoctorInt");

// The patient names of rows taken from letters, and their date.
inline const QString kAddressOnly = QStringLiteral("AddressOnly");
inline const QString kAddressOnlyDate = QStringLiteral("01/01/2000");

struct Row
{
    QString lastName;
    QString firstName;
    QString suffix;
    QString drLastName;
    QString drAddress;
    QString drTitle;
    QString dateEntered;
    QString doctorInt;
};

// The stored form of a name: every apostrophe becomes ":". Rows stored by earlier
// installations hold names this way, so names are stored and searched in this form.
QString storedName(const QString &name);
// The row as it is stored: names in their stored form, every field trimmed and cut to the
// width the table keeps.
Row storedRow(const Row &row);

// The title and salutation name of an address: the first word of its first line (cut at the
// first ","), and "Dr. " + the last word of that line, or + the word before it when the last
// word is empty or a name suffix ("Dr. II", "Dr. Jr.", "Dr. III", "Dr. IV", "Dr. V").
struct DoctorName
{
    QString title;
    QString lastName;
};
DoctorName doctorNameOf(const QString &address);

// Record sources. `rowsOfDoctor` with "All" (or empty) gives every row, by doctor; one doctor's
// rows come by patient last name, first name and address.
void selectRowsOfDoctor(DataBinding &binding, const QString &initials);
void selectRowsOfPatient(DataBinding &binding, const QString &lastName, const QString &firstName,
                         const QString &initials);

Row current(const DataBinding &binding);

// Whether the table holds this referring doctor for the row's patient (or for the doctor's
// address-only rows); leaves the binding on that patient's rows.
bool contains(DataBinding &binding, const Row &row);
// Adds the row (in its stored form); false on a database error (binding.errorString()).
bool add(DataBinding &binding, const Row &row);
// Puts the values of the row into the binding's current or new record (stored form).
void setValues(DataBinding &binding, const Row &row);

// Stores the referring doctors read from one note (or, with `letter`, the addresses of one
// letter, kept as "AddressOnly" rows dated "01/01/2000") for the dictating doctor `initials`.
// The rows come prepared (names normalised, addresses cleaned, dates written out). A row without
// an address, with "*" (an unread word) in a name or the address, or whose referring doctor the
// patient already has, is not stored; an address that does not start with "Dr." is stored only
// when the user confirms it. Returns the number of rows added; a database error stops the rows
// and is left in binding.errorString(). A caller storing a whole document's notes groups them
// with binding.beginChanges() / commitChanges(), so the document costs one durable write.
int storeExtracted(DataBinding &binding, const QList<Row> &rows, const QString &initials, bool letter);

// Stores one document's rows into the delivered database file as one group of changes. A database
// error keeps nothing of the document and is passed over (returned in `error`); returns the
// number of rows added.
int storeDocument(const QList<Row> &rows, const QString &initials, bool letter, QString *error = nullptr);

// The referring doctors already known for a patient of the dictating doctor `initials`, to be
// read back into a note that names none. Names come as a note shows them (apostrophes are
// looked up in their stored form); nothing is read for a name holding "*" (an unread word).
// Rows come in the order they were stored.
QList<Row> knownReferrals(const QString &lastName, const QString &firstName, const QString &initials,
                          QString *error = nullptr);

// The rows of one doctor (or all), in the order the windows show them.
QList<Row> rowsOfDoctor(const QString &databaseFile, const QString &initials, QString *error = nullptr);

// The doctors whose referral database is kept: for each active practice in order, each doctor
// of its list who is active and maintains one.
QStringList referralDoctors(const SettingsStore &store);

// What a referral window finds when it opens: whether the database file is there, and the
// doctors it offers. Shows the messages of a window that finds nothing to work with.
struct Opening
{
    bool databaseThere = false;
    bool practicesThere = false;
    QStringList doctors; // "All" first, when any doctor keeps a referral database
};
Opening openWindow(const SettingsStore &store);

} // namespace ReferralTable
