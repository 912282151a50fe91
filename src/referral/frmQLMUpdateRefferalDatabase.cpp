/*
 * Edits the referral rows one at a time through the DataBinding m_data, whose rows are limited to
 * the doctor picked in cmbDoctorInt. showRecord copies the current row into the boxes and keeps
 * that copy in m_shown. Every way of leaving a record (moving, searching, switching doctor,
 * adding, closing) first calls beforeChange, which compares the boxes with m_shown and saves any
 * change through saveRecord. Add creates no row at once: m_adding marks the boxes as a new record,
 * and saveRecord calls addNew only when that record is stored. m_windowMove switches off the
 * required-field checks on existing records for the next beforeChange only.
 */
#include "frmQLMUpdateRefferalDatabase.h"

#include "Places.h"
#include "QlmDatabase.h"
#include "SettingsStore.h"
#include "Ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace ReferralTable;

namespace {

// The names shown in cmbSearchField; search maps each to its column, and any other name falls back
// to the last name.
const QString kLastNameField = QStringLiteral("Patient's Last Name");
const QString kFirstNameField = QStringLiteral("Patient's First Name");
const QString kAddressField = QStringLiteral("Referring Doctor's Address");

// Addresses keep their lines apart with paragraph marks (carriage returns); the box shows
// ordinary line breaks.
QString addressShown(const QString &stored)
{
    // "\r\n" must be replaced before a lone "\r", otherwise one line break would become two: "12
    // Main St\r\nTown" shows as "12 Main St\nTown".
    QString shown = stored;
    return shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QString addressStored(const QString &shown)
{
    // Each shown "\n" becomes a single "\r", so an address stored with "\r\n" comes back with "\r"
    // once it is retyped.
    QString stored = shown;
    return stored.replace(QLatin1Char('\n'), QLatin1Char('\r'));
}

template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

frmQLMUpdateRefferalDatabase::frmQLMUpdateRefferalDatabase(QWidget *parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmQLMUpdateRefferalDatabase"));
    setWindowTitle(QStringLiteral("Update Referral Database"));

    cmbDoctorInt = named(new QComboBox, "cmbDoctorInt");
    txtSearchText = named(new QLineEdit, "txtSearchText");
    cmbSearchField = named(new QComboBox, "cmbSearchField");
    chkWholeWord = named(new QCheckBox(QStringLiteral("Find Whole Word &Only")), "chkWholeWord");
    cmdFindNext = named(new QPushButton(QStringLiteral("Find &Next")), "cmdFindNext");
    cmdFindPrevious = named(new QPushButton(QStringLiteral("Find &Previous")), "cmdFindPrevious");
    txtDoctorInt = named(new QLineEdit, "txtDoctorInt");
    txtDoctorInt->setMaxLength(50);
    txtLastName = named(new QLineEdit, "txtFields2");
    txtLastName->setMaxLength(30);
    txtFirstName = named(new QLineEdit, "txtFields3");
    txtFirstName->setMaxLength(30);
    txtAddress = named(new QPlainTextEdit, "txtFields6");
    cmdAdd = named(new QPushButton(QStringLiteral("&Add")), "cmdAdd");
    cmdDelete = named(new QPushButton(QStringLiteral("&Delete")), "cmdDelete");
    cmdClose = named(new QPushButton(QStringLiteral("&Close")), "cmdClose");
    DataQLMDatabase = named(new QWidget, "DataQLMDatabase");
    lblDataCaption = named(new QLabel, "lblDataCaption");
    cmdMoveFirst = named(new QPushButton(QStringLiteral("|<")), "cmdMoveFirst");
    cmdMovePrevious = named(new QPushButton(QStringLiteral("<")), "cmdMovePrevious");
    cmdMoveNext = named(new QPushButton(QStringLiteral(">")), "cmdMoveNext");
    cmdMoveLast = named(new QPushButton(QStringLiteral(">|")), "cmdMoveLast");
    lblTotalRecordCount = named(new QLabel, "lblTotalRecordCount");
    cmdMoveFirst->setAccessibleName(QStringLiteral("First record"));
    cmdMovePrevious->setAccessibleName(QStringLiteral("Previous record"));
    cmdMoveNext->setAccessibleName(QStringLiteral("Next record"));
    cmdMoveLast->setAccessibleName(QStringLiteral("Last record"));

    auto *search = new QFormLayout;
    search->addRow(QStringLiteral("Select Doctor"), cmbDoctorInt);
    search->addRow(QStringLiteral("Enter Search 'Text' here."), txtSearchText);
    search->addRow(QStringLiteral("Search Field"), cmbSearchField);
    search->addRow(chkWholeWord);
    auto *findButtons = new QHBoxLayout;
    findButtons->addWidget(cmdFindNext);
    findButtons->addWidget(cmdFindPrevious);
    search->addRow(findButtons);

    auto *record = new QFormLayout;
    record->addRow(QStringLiteral("Doctor's Initials:"), txtDoctorInt);
    record->addRow(QStringLiteral("Patients's Last Name:"), txtLastName);
    record->addRow(QStringLiteral("Patients's First Name:"), txtFirstName);
    record->addRow(QStringLiteral("Referring Doctor's Address:"), txtAddress);

    auto *bar = new QHBoxLayout(DataQLMDatabase);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(cmdMoveFirst);
    bar->addWidget(cmdMovePrevious);
    bar->addWidget(lblDataCaption, 1);
    bar->addWidget(cmdMoveNext);
    bar->addWidget(cmdMoveLast);
    auto *position = new QHBoxLayout;
    position->addWidget(DataQLMDatabase, 1);
    position->addWidget(lblTotalRecordCount);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdDelete);
    buttons->addStretch();
    buttons->addWidget(cmdClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addLayout(record);
    layout->addLayout(position);
    layout->addLayout(buttons);

    // activated fires only on a user's pick, not for the setCurrentText calls below.
    connect(cmbDoctorInt, &QComboBox::activated, this, [this] { cmbDoctorInt_Click(); });
    // New search text means earlier hits no longer count, so a search that then finds nothing
    // reports "not found" instead of wrapping.
    connect(txtSearchText, &QLineEdit::textEdited, this, [this] { m_noMatch = true; });
    connect(cmdFindNext, &QPushButton::clicked, this, [this] { cmdFindNext_Click(); });
    connect(cmdFindPrevious, &QPushButton::clicked, this, [this] { cmdFindPrevious_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    connect(cmdMoveFirst, &QPushButton::clicked, this, [this] { move(First); });
    connect(cmdMovePrevious, &QPushButton::clicked, this, [this] { move(Previous); });
    connect(cmdMoveNext, &QPushButton::clicked, this, [this] { move(Next); });
    connect(cmdMoveLast, &QPushButton::clicked, this, [this] { move(Last); });
    // Lets eventFilter check the initials when the box loses focus.
    txtDoctorInt->installEventFilter(this);

    // Opening.
    cmbSearchField->addItems({kLastNameField, kFirstNameField, kAddressField});
    chkWholeWord->setChecked(true);
    const Opening opening = openWindow(settings());
    // With no doctors the rest of opening is skipped and blnUnloadForm is set; the binding never
    // gets a database.
    if (opening.doctors.isEmpty()) {
        blnUnloadForm = true;
        return;
    }
    m_data.setDatabaseName(QlmDatabase::path());
    m_doctors = opening.doctors;
    cmbDoctorInt->addItems(m_doctors);
    cmbDoctorInt->setCurrentIndex(0);
    // Shows the first doctor's rows. Setting m_windowMove false afterwards makes the first move
    // after opening run the required-field checks.
    cmbDoctorInt_Click();
    m_windowMove = false;
    m_noMatch = true;
    txtDoctorInt->setEnabled(false);
}

bool frmQLMUpdateRefferalDatabase::eventFilter(QObject *watched, QEvent *event)
{
    // The box is enabled only while a new record is typed, so the initials are checked only then.
    // The event is still passed on.
    if (watched == txtDoctorInt && event->type() == QEvent::FocusOut && txtDoctorInt->isEnabled())
        txtDoctorInt_LostFocus();
    return ChildForm::eventFilter(watched, event);
}

void frmQLMUpdateRefferalDatabase::cmbDoctorInt_Click()
{
    m_windowMove = true;
    // With m_windowMove set, beforeChange skips the checks on existing records, so it fails only
    // for a new record that lacks a field. The box is then set back, with signals blocked, to the
    // doctor whose rows are still shown.
    if (!beforeChange()) {
        // A new record that cannot be stored yet keeps its doctor's rows in view.
        const QSignalBlocker quiet(cmbDoctorInt);
        cmbDoctorInt->setCurrentText(m_doctorShown);
        return;
    }
    m_doctorShown = cmbDoctorInt->currentText();
    selectRowsOfDoctor(m_data, m_doctorShown);
    m_data.refresh();
    showRecord();
    // Set again after the save, so the next beforeChange also runs without the checks.
    m_windowMove = true;
    m_noMatch = true;
}

void frmQLMUpdateRefferalDatabase::showRecord()
{
    // Undoes any override cursor still set when a record is shown.
    QApplication::restoreOverrideCursor();
    const Row r = current(m_data);
    m_shown = r;
    // m_shown keeps the address in its shown form, so edited() compares like with like.
    m_shown.drAddress = addressShown(r.drAddress);
    txtDoctorInt->setText(r.doctorInt);
    txtLastName->setText(r.lastName);
    txtFirstName->setText(r.firstName);
    txtAddress->setPlainText(m_shown.drAddress);
    // At eof (a doctor with no rows, for example) the boxes and Delete are disabled. txtDoctorInt
    // is not in the list: it is enabled only while adding.
    const bool onRecord = !m_data.eof();
    for (QWidget *w : {static_cast<QWidget *>(txtLastName), static_cast<QWidget *>(txtFirstName),
                       static_cast<QWidget *>(txtAddress), static_cast<QWidget *>(cmdDelete)})
        w->setEnabled(onRecord);
    lblDataCaption->setText(QStringLiteral("Record: ") + QString::number(m_data.absolutePosition() + 1));
    lblTotalRecordCount->setText(QStringLiteral(" out of ") + QString::number(m_data.recordCount()));
}

bool frmQLMUpdateRefferalDatabase::edited() const
{
    // Compares the raw text, so even a trailing space counts as an edit.
    return txtDoctorInt->text() != m_shown.doctorInt || txtLastName->text() != m_shown.lastName
        || txtFirstName->text() != m_shown.firstName || txtAddress->toPlainText() != m_shown.drAddress;
}

bool frmQLMUpdateRefferalDatabase::beforeChange()
{
    // The checks run unless m_windowMove was set; the flag is cleared here, so it covers one
    // change only.
    const bool check = !m_windowMove;
    m_windowMove = false;
    return saveRecord(check);
}

bool frmQLMUpdateRefferalDatabase::saveRecord(bool check)
{
    // Checked first, so an untouched new record is cancelled before any required-field message.
    if (m_adding && txtDoctorInt->text().trimmed().isEmpty() && txtLastName->text().trimmed().isEmpty()
        && txtFirstName->text().trimmed().isEmpty() && txtAddress->toPlainText().trimmed().isEmpty()) {
        // A new record nothing was typed into is dropped, not stored empty.
        cancelNewRecord();
        return true;
    }
    // An existing record that is unchanged, or no record at all, needs no save; returning true
    // lets the move go ahead.
    if (!m_adding && (m_data.eof() || !edited()))
        return true;

    // A new record is always checked: a row without initials or names is found by nobody.
    if (check || m_adding) {
        const struct
        {
            QWidget *field;
            QString empty;
            const char *message;
        } required[] = {
            {txtDoctorInt, txtDoctorInt->text(),
             "Doctor's Initials is a required field.\n\nPlease enter your Doctor's initials."},
            {txtLastName, txtLastName->text(), "The Patient's Last Name is required.\n\nPlease enter the Patient's Last Name."},
            {txtFirstName, txtFirstName->text(),
             "The Patient's First Name is required.\n\nPlease enter the Patient's First Name."},
            {txtAddress, txtAddress->toPlainText(),
             "The Reffering Doctor's Address is a required.\n\nPlease enter the Reffering Doctor's Address."},
        };
        // Fields are tested in the array's order, so the first empty one (after trimming) is the
        // one reported and focused, and the save stops.
        for (const auto &r : required)
            if (r.empty.trimmed().isEmpty()) {
                msgBox(QString::fromUtf8(r.message));
                r.field->setFocus();
                return false;
            }
    }

    // An existing row starts from its stored values, so columns without a box here are kept.
    Row row = m_adding ? Row{} : current(m_data);
    // Initials are trimmed and upper-cased: "jd " is stored as "JD".
    row.doctorInt = txtDoctorInt->text().trimmed().toUpper();
    row.lastName = txtLastName->text();
    row.firstName = txtFirstName->text();
    const bool addressTyped = txtAddress->toPlainText() != m_shown.drAddress;
    // A name worked out from the address before follows the address; one a note gave stays.
    const bool nameFromAddress = row.drLastName.trimmed().isEmpty()
        || (addressTyped && row.drLastName == doctorNameOf(addressStored(m_shown.drAddress)).lastName);
    if (addressTyped)
        row.drAddress = addressStored(txtAddress->toPlainText());
    if (nameFromAddress && !row.drAddress.trimmed().isEmpty()) {
        // Every address typed here is a referring doctor's, with or without "Dr." in front
        // ("Paul Brown, MD"), so the report shows the doctor's name as it does for notes.
        row.drTitle = QStringLiteral("Dr.");
        row.drLastName = doctorNameOf(row.drAddress).lastName;
    }
    if (m_adding) {
        // Uses the English (US) month name, the day without a leading zero and a four-digit year,
        // whatever the system's locale.
        row.dateEntered = QLocale(QLocale::English, QLocale::UnitedStates).toString(Places::today(), QStringLiteral("MMMM d, yyyy"));
        m_data.addNew();
    }
    setValues(m_data, row);
    const bool wasAdding = m_adding;
    // m_adding is cleared and the initials box disabled before update(), so a failed save does not
    // leave the form in adding mode.
    m_adding = false;
    txtDoctorInt->setEnabled(false);
    if (!m_data.update()) {
        msgBox(QStringLiteral("The changes to this record could not be saved.\n\n") + m_data.errorString());
        // The record may be gone (deleted by another window): read the rows again.
        const int at = m_data.absolutePosition();
        m_data.refresh();
        // The old position is clamped to the rows left: at 40 with 40 rows now, it moves to 39.
        // Returning true still lets the user leave.
        m_data.moveTo(qBound(0, at, m_data.recordCount() - 1));
        showRecord();
        return true;
    }
    if (wasAdding)
        refreshAndFind(m_data.value(QStringLiteral("ID")));
    return true;
}

void frmQLMUpdateRefferalDatabase::refreshAndFind(const QVariant &id)
{
    m_data.refresh();
    m_data.findFirst({{QStringLiteral("ID"), id}});
}

void frmQLMUpdateRefferalDatabase::move(int how)
{
    if (!beforeChange())
        return;
    switch (how) {
    case First: m_data.moveFirst(); break;
    case Previous:
        // movePrevious at the first row reaches eof, and this puts the cursor back on the first
        // row.
        m_data.movePrevious();
        if (m_data.eof())
            m_data.moveFirst();
        break;
    case Next:
        m_data.moveNext();
        if (m_data.eof())
            m_data.moveLast();
        break;
    // Covers Last and any other value of how.
    default: m_data.moveLast(); break;
    }
    showRecord();
}

void frmQLMUpdateRefferalDatabase::search(bool forward)
{
    // A new record is stored (or dropped) before the rows are searched.
    if (m_adding && !saveRecord(true))
        return;
    const QString field = cmbSearchField->currentText();
    // Names are compared in storedName form, while the address is compared as typed.
    const QString column = field == kFirstNameField ? kFirstName : field == kAddressField ? kDrAddress : kLastName;
    // Names are kept in their stored form; the text is matched as typed, without wildcards.
    const QString text = field == kAddressField ? txtSearchText->text() : storedName(txtSearchText->text());
    const bool whole = chkWholeWord->isChecked();
    // Stored values pass through addressShown as well, so "\r" line breaks compare with typed
    // "\n".
    const QString wanted = addressShown(text);
    const int here = m_data.absolutePosition();
    QList<int> hits;
    for (int i = 0; i < m_data.recordCount(); ++i) {
        m_data.moveTo(i);
        const QString value = addressShown(m_data.text(column));
        // Whole-word mode compares the whole field, ignoring case: "smith" matches "Smith" but not
        // "Smithson". Otherwise any substring matches.
        if (whole ? value.compare(wanted, Qt::CaseInsensitive) == 0 : value.contains(wanted, Qt::CaseInsensitive))
            hits.append(i);
    }
    // The scan moves the cursor over every row; this puts it back before a hit is chosen.
    m_data.moveTo(here);
    // The jump below is not checked for required fields. An early return leaves the flag set for
    // the next beforeChange.
    m_windowMove = true;
    int found = -1;
    // Forward takes the first hit after here and stops; backward keeps overwriting, so it ends on
    // the last hit before here. With hits {2, 5, 9} and here 5, forward gives 9 and backward gives
    // 2.
    for (int i : hits)
        if (forward ? i > here : i < here) {
            found = i;
            if (forward)
                break;
        }
    if (found < 0) {
        if (m_noMatch || hits.isEmpty()) {
            msgBox(QStringLiteral("QLM has finished searching the Referral Database.  The search item was not found."));
            return;
        }
        msgBox(QStringLiteral("QLM has finished searching the Referral Database."));
        // With no hit beyond here, forward takes the last hit and backward the first: with hits
        // {2, 3} and here 5, forward gives 3.
        found = forward ? hits.last() : hits.first();
    }
    m_noMatch = false;
    // When the hit is the record already shown, nothing is saved or moved.
    if (found == here)
        return;
    if (!beforeChange())
        return;
    m_data.moveTo(found);
    showRecord();
}

void frmQLMUpdateRefferalDatabase::cmdAdd_Click()
{
    // The record being typed is stored first (or the user is told what it still needs), so a
    // second Add never types over it.
    if (!beforeChange())
        return;
    // Rereads the current record before the boxes are cleared.
    showRecord();
    m_adding = true;
    txtDoctorInt->setEnabled(true);
    for (QWidget *w : {static_cast<QWidget *>(txtLastName), static_cast<QWidget *>(txtFirstName),
                       static_cast<QWidget *>(txtAddress), static_cast<QWidget *>(cmdDelete)})
        w->setEnabled(true);
    // An empty m_shown makes edited() treat anything typed into the blank record as an edit.
    m_shown = Row{};
    txtDoctorInt->clear();
    txtLastName->clear();
    txtFirstName->clear();
    txtAddress->clear();
    m_noMatch = true;
    txtDoctorInt->setFocus();
}

bool frmQLMUpdateRefferalDatabase::askTryAgain(const QString &reason)
{
    // Yes clears the initials and keeps the new record; No drops it. Callers ignore the result.
    const bool again = msgBox(reason + QStringLiteral("\n\nWould you like to try again?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Question)
                    == QMessageBox::Yes;
    if (again) {
        txtDoctorInt->clear();
        txtDoctorInt->setFocus();
    } else {
        cancelNewRecord();
    }
    return again;
}

void frmQLMUpdateRefferalDatabase::cancelNewRecord()
{
    m_adding = false;
    // No row was created by addNew yet unless a save had started, and the boxes are refilled from
    // the current row.
    m_data.cancelUpdate();
    txtDoctorInt->setEnabled(false);
    showRecord();
}

void frmQLMUpdateRefferalDatabase::txtDoctorInt_LostFocus()
{
    if (!m_adding)
        return;
    const QString initials = txtDoctorInt->text().trimmed().toUpper();
    if (initials.isEmpty()) {
        askTryAgain(QStringLiteral("You must enter a Doctor in order to proceed."));
        return;
    }
    txtDoctorInt->setText(initials);
    // The first entry of m_doctors is "All", so it is not accepted as a doctor's initials.
    if (!m_doctors.mid(1).contains(initials))
        askTryAgain(QStringLiteral("The program does not maintain a database for the Doctor you entered."));
}

void frmQLMUpdateRefferalDatabase::cmdDelete_Click()
{
    if (msgBox(QStringLiteral("Do you want to delete this record?"), QMessageBox::Ok | QMessageBox::Cancel,
               QMessageBox::NoIcon, QStringLiteral("Delete Record"))
        != QMessageBox::Ok)
        return;
    // A new record only needs to be cancelled, since nothing was stored for it.
    if (m_adding) {
        cancelNewRecord();
        return;
    }
    if (!m_data.deleteCurrent())
        msgBox(QStringLiteral("The record could not be deleted.\n\n") + m_data.errorString());
    // Deleting the last row leaves the cursor at eof, so it steps back to the new last row.
    if (m_data.eof())
        m_data.moveLast();
    showRecord();
}

bool frmQLMUpdateRefferalDatabase::queryClose()
{
    // A new record missing a field makes this false, keeping the window open. Existing records are
    // checked unless m_windowMove is set.
    const bool ok = beforeChange();
    QApplication::restoreOverrideCursor();
    return ok;
}
