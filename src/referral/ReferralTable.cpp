/*
 * Reads and writes the referral rows of the QLM database through a DataBinding, one binding per
 * call for the read functions and for storeDocument. Every row written goes through storedRow, and
 * every patient lookup converts names the same way, so a stored row is found again from the names
 * a note shows. storeDocument groups storeExtracted in one set of changes: storeExtracted checks
 * contains before each add, and any database error rolls the whole document back. openWindow
 * checks the database, the practices and the doctors in that order and shows the message for the
 * first one missing.
 */
#include "ReferralTable.h"

#include "DataBinding.h"
#include "DoctorRecord.h"
#include "PracticeRecord.h"
#include "QlmDatabase.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "Values.h"

#include <QRegularExpression>

namespace ReferralTable {

namespace {

// Trims first, then keeps at most `width` characters; a width of 0 only trims. For example, cut("
// Smith ", 3) gives "Smi".
QString cut(const QString &value, int width)
{
    const QString trimmed = value.trimmed();
    return width > 0 ? trimmed.left(width) : trimmed;
}

// The pseudo-doctor that selects every row; openWindow puts it at the head of the doctor list.
const QString kAll = QStringLiteral("All");

} // namespace

QString storedName(const QString &name)
{
    // Works on a copy because replace changes the string in place; "O'Brien" becomes "O:Brien".
    QString stored = name;
    return stored.replace(QLatin1Char('\''), QLatin1Char(':'));
}

Row storedRow(const Row &row)
{
    // Only the patient names and the doctor's last name take the stored form; address and title
    // keep their apostrophes, and the date is only trimmed (width 0).
    Row s;
    s.lastName = cut(storedName(row.lastName), 30);
    s.firstName = cut(storedName(row.firstName), 30);
    s.suffix = cut(storedName(row.suffix), 10);
    s.drLastName = cut(storedName(row.drLastName), 30);
    s.drAddress = cut(row.drAddress, 200);
    s.drTitle = cut(row.drTitle, 30);
    s.dateEntered = cut(row.dateEntered, 0);
    s.doctorInt = cut(row.doctorInt, 3);
    return s;
}

DoctorName doctorNameOf(const QString &address)
{
    static const QRegularExpression lineBreak(QStringLiteral("[\\r\\n]"));
    static const QStringList suffixes = {QStringLiteral("Dr. II"), QStringLiteral("Dr. Jr."), QStringLiteral("Dr. III"),
                                         QStringLiteral("Dr. IV"), QStringLiteral("Dr. V")};
    // Only the text before the first CR or LF counts, after trimming the whole address. "Dr. John
    // Smith, MD\r\n12 Main St" gives the line "Dr. John Smith", so title "Dr." and last name "Dr.
    // Smith".
    QString line = address.trimmed().section(lineBreak, 0, 0);
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    if (comma >= 0)
        line.truncate(comma);
    // Split on single spaces, so a double or trailing space yields an empty word. split always
    // returns at least one element, so first() and last() are valid; an empty address gives an
    // empty title and "Dr. ".
    const QStringList words = line.split(QLatin1Char(' '));
    DoctorName name;
    name.title = words.first();
    name.lastName = QStringLiteral("Dr. ") + words.last();
    // The suffix test compares "Dr. " + last word, so a last word "Jr." matches "Dr. Jr.": "Dr.
    // Ann Lee Jr." gives "Dr. Lee".
    if (words.size() > 1 && (words.last().isEmpty() || suffixes.contains(name.lastName)))
        name.lastName = QStringLiteral("Dr. ") + words.at(words.size() - 2);
    return name;
}

void selectRowsOfDoctor(DataBinding &binding, const QString &initials)
{
    // With "All", every row is returned, ordered by doctor initials, then patient and address. One
    // doctor's rows are filtered on the initials and ordered without them.
    if (initials.isEmpty() || initials == kAll)
        binding.setRecordSource(kTable, {}, {kDoctorInt, kLastName, kFirstName, kDrAddress});
    else
        binding.setRecordSource(kTable, {{kDoctorInt, initials}}, {kLastName, kFirstName, kDrAddress});
}

void selectRowsOfPatient(DataBinding &binding, const QString &lastName, const QString &firstName,
                         const QString &initials)
{
    // Names are put in stored form and trimmed here, so callers may pass names as a note shows
    // them.
    binding.setRecordSource(kTable, {{kLastName, storedName(lastName).trimmed()},
                                     {kFirstName, storedName(firstName).trimmed()},
                                     {kDoctorInt, initials.trimmed()}});
}

Row current(const DataBinding &binding)
{
    Row r;
    r.lastName = binding.text(kLastName);
    r.firstName = binding.text(kFirstName);
    r.suffix = binding.text(kSuffix);
    r.drLastName = binding.text(kDrLastName);
    r.drAddress = binding.text(kDrAddress);
    r.drTitle = binding.text(kDrTitle);
    r.dateEntered = binding.text(kDateEntered);
    r.doctorInt = binding.text(kDoctorInt);
    return r;
}

bool contains(DataBinding &binding, const Row &row)
{
    const Row s = storedRow(row);
    selectRowsOfPatient(binding, s.lastName, s.firstName, s.doctorInt);
    // A failed refresh reads as "not there"; storeExtracted tells the two apart through
    // errorString.
    if (!binding.refresh())
        return false;
    // Only the stored doctor last name is compared, so two addresses under the same salutation
    // name count as one referring doctor.
    return binding.findFirst({{kDrLastName, s.drLastName}});
}

void setValues(DataBinding &binding, const Row &row)
{
    const Row s = storedRow(row);
    binding.setValue(kLastName, s.lastName);
    binding.setValue(kFirstName, s.firstName);
    binding.setValue(kSuffix, s.suffix);
    binding.setValue(kDrLastName, s.drLastName);
    binding.setValue(kDrAddress, s.drAddress);
    binding.setValue(kDrTitle, s.drTitle);
    binding.setValue(kDateEntered, s.dateEntered);
    binding.setValue(kDoctorInt, s.doctorInt);
}

bool add(DataBinding &binding, const Row &row)
{
    // The values go into the new record before update writes it; update's result is the error
    // signal.
    binding.addNew();
    setValues(binding, row);
    return binding.update();
}

int storeExtracted(DataBinding &binding, const QList<Row> &rows, const QString &initials, bool letter)
{
    int added = 0;
    // Each row is taken by value, so the changes below leave the caller's list untouched.
    for (Row row : rows) {
        row.doctorInt = initials;
        // Letter rows all share the pseudo patient kAddressOnly, so contains compares them with
        // the doctor's other address-only rows.
        if (letter) {
            row.lastName = row.firstName = kAddressOnly;
            row.suffix.clear();
            row.dateEntered = kAddressOnlyDate;
        }
        // Rows without an address are skipped before the name is derived, since doctorNameOf reads
        // the name from the address.
        if (row.drAddress.trimmed().isEmpty())
            continue;
        // If either the title or the salutation is missing, both are replaced from the address.
        if (row.drLastName.trimmed().isEmpty() || row.drTitle.trimmed().isEmpty()) {
            const DoctorName name = doctorNameOf(row.drAddress);
            row.drTitle = name.title;
            row.drLastName = name.lastName;
        }
        const Row s = storedRow(row);
        const QChar unread = QLatin1Char('*');
        if (s.lastName.contains(unread) || s.firstName.contains(unread) || s.drAddress.contains(unread)
            || s.drLastName.contains(unread))
            continue;
        // contains is false both when the row is absent and when the query failed; the errorString
        // test that follows ends the loop on failure, returning the count so far.
        if (contains(binding, s))
            continue;
        if (!binding.errorString().isEmpty())
            return added;
        // Any title other than exactly "Dr." asks the user; answering No skips only this row. CRs
        // become LFs so the address shows on separate lines.
        if (s.drTitle != QStringLiteral("Dr.")
            && msgBox(QString(s.drAddress).replace(QLatin1Char('\r'), QLatin1Char('\n')) + QStringLiteral("\n\nThis Address does not have a doctor.  Would you like to add this address?"),
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::NoIcon,
                      QStringLiteral("Caution! Confirm if you want to add data to database?"))
                   != QMessageBox::Yes)
            continue;
        if (!add(binding, s))
            return added;
        ++added;
    }
    return added;
}

int storeDocument(const QList<Row> &rows, const QString &initials, bool letter, QString *error)
{
    // Its own binding on the delivered file; if beginChanges fails, nothing is stored.
    DataBinding binding;
    binding.setDatabaseName(QlmDatabase::path());
    int added = 0;
    bool ok = binding.beginChanges();
    if (ok) {
        added = storeExtracted(binding, rows, initials, letter);
        // Commit is tried only when no error was recorded; otherwise everything is rolled back, so
        // the 0 returned matches what stays stored.
        ok = binding.errorString().isEmpty() && binding.commitChanges();
        if (!ok)
            binding.rollbackChanges();
    }
    if (!ok) {
        if (error)
            *error = binding.errorString();
        return 0;
    }
    return added;
}

namespace {

// Every row of the binding's record source; nothing (and the reason) when it cannot be read.
QList<Row> allRows(DataBinding &binding, QString *error)
{
    QList<Row> rows;
    // An empty list with the error set means the table could not be read; with no error it means
    // no rows match.
    if (!binding.refresh()) {
        if (error)
            *error = binding.errorString();
        return rows;
    }
    for (; !binding.eof(); binding.moveNext())
        rows.append(current(binding));
    return rows;
}

} // namespace

QList<Row> knownReferrals(const QString &lastName, const QString &firstName, const QString &initials, QString *error)
{
    // A "*" in either name, or an empty last name, returns nothing and leaves the error untouched.
    if (lastName.contains(u'*') || firstName.contains(u'*') || lastName.trimmed().isEmpty())
        return {};
    DataBinding binding;
    binding.setDatabaseName(QlmDatabase::path());
    selectRowsOfPatient(binding, lastName, firstName, initials);
    return allRows(binding, error);
}

QList<Row> rowsOfDoctor(const QString &databaseFile, const QString &initials, QString *error)
{
    DataBinding binding;
    binding.setDatabaseName(databaseFile);
    selectRowsOfDoctor(binding, initials);
    return allRows(binding, error);
}

QStringList referralDoctors(const SettingsStore &store)
{
    QStringList doctors;
    // Only active practices and their active doctors are considered; a missing setting defaults to
    // 0 (unticked). Initials listed under two practices are added twice.
    for (const QString &practice : PracticeRecord::names(store, true))
        for (const QString &initials : DoctorRecord::names(store, practice, true))
            if (Values::isChecked(store.get(practice, initials + QStringLiteral("MaintainRefferalDatabase"), 0)))
                doctors.append(initials);
    return doctors;
}

Opening openWindow(const SettingsStore &store)
{
    Opening opening;
    opening.databaseThere = QlmDatabase::checkReports();
    if (!opening.databaseThere)
        return opening;
    const QString again = QStringLiteral("\nPlease go to the Practice Information screen, then try again.");
    // practicesThere is set only once both practice checks pass.
    if (PracticeRecord::names(store).isEmpty()) {
        msgBox(QStringLiteral("There are no Practices setup.") + again);
        return opening;
    }
    if (PracticeRecord::names(store, true).isEmpty()) {
        msgBox(QStringLiteral("There are not any Active Practices setup.") + again);
        return opening;
    }
    opening.practicesThere = true;
    const QStringList doctors = referralDoctors(store);
    // Tells active doctors who do not keep the database apart from there being no active doctor at
    // all.
    if (doctors.isEmpty()) {
        bool anyActive = false;
        for (const QString &practice : PracticeRecord::names(store, true))
            anyActive = anyActive || !DoctorRecord::names(store, practice, true).isEmpty();
        if (anyActive)
            msgBox(QStringLiteral("None of the active Doctors keeps a Referral Database.\n"
                                  "Please tick 'Maintain Refferal Database' for a Doctor on the Doctor Information "
                                  "screen, then try again."));
        else
            msgBox(QStringLiteral("There are no Doctors setup or they are not Activated.\n"
                                  "Please go to the Doctor Information screen, then try again."));
        return opening;
    }
    opening.doctors = QStringList{kAll} + doctors;
    return opening;
}

} // namespace ReferralTable
