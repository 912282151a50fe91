/*
 * Drives the practice window inside a real main window through the user's own steps and checks
 * both the fields and what reaches the settings store. The steps are choosing, adding, typing,
 * saving, deleting and closing. The practice list sits under the settings section's "Practice" key
 * as comma-joined names, and each practice has a section of its own named after it. Each expected
 * message box is queued on m_ui before the click that raises it, together with the button the user
 * answers. Each test opens a fresh window, and TearDown deletes it if it is still alive.
 */
#include "MasterDataTest.h"
#include "StoreFaults.h"
#include "frmQLMBillingInfo.h"
#include "frmQLMDoctorInfo.h"
#include "frmQLMPracticeInfo.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>

namespace {
// This key in the settings section holds the comma-joined practice names.
const QString kList = QStringLiteral("Practice");
}

class PracticeInfoTest : public MasterDataTest
{
protected:
    // The window opens as a child of the main window and is remembered so that TearDown can delete
    // it.
    frmQLMPracticeInfo *open()
    {
        m_form = new frmQLMPracticeInfo;
        m_main->addChild(m_form);
        return m_form;
    }
    void TearDown() override
    {
        // The QPointer is null if a test has already deleted the window, and deleting a null
        // pointer does nothing.
        delete m_form.data();
        MasterDataTest::TearDown();
    }
    // The result is "<missing>" when no list has ever been saved.
    QString practiceList() { return get(Values::kSettings, kList); }

    QPointer<frmQLMPracticeInfo> m_form;
};

TEST_F(PracticeInfoTest, OpensOnTheFirstPracticeWithItsNameLocked)
{
    addPractice(QStringLiteral("Zeta Clinic"));
    addPractice(QStringLiteral("Acme Medical"), QStringLiteral("1 Main St\nSpringfield"));
    // The inactive practice comes first by name, so it is the one the window opens on.
    store().save(QStringLiteral("Acme Medical"), QStringLiteral("Active"), QStringLiteral("0"));
    store().save(QStringLiteral("Acme Medical"), QStringLiteral("MainLine"), QStringLiteral("555-1234"));
    m_main->show();
    auto *f = open();
    // The window's frame is placed at the top-left corner of the work area.
    EXPECT_EQ(f->parentWidget()->pos(), QPoint(0, 0));

    // The list holds a blank first item plus the two practices.
    ASSERT_EQ(f->cboSelectPractice->count(), 3); // inactive practices are listed too
    EXPECT_EQ(f->cboSelectPractice->itemText(0), QString());
    EXPECT_EQ(f->cboSelectPractice->currentText(), QStringLiteral("Acme Medical"));
    EXPECT_EQ(f->txtDisplayName->text(), QStringLiteral("Acme Medical"));
    EXPECT_EQ(f->txtAddress->toPlainText(), QStringLiteral("1 Main St\nSpringfield"));
    EXPECT_EQ(f->txtMainLine->text(), QStringLiteral("555-1234"));
    EXPECT_FALSE(f->chkActive->isChecked());
    // A saved practice's display name names its store section, so the field and its label stay
    // disabled until Add.
    EXPECT_FALSE(f->txtDisplayName->isEnabled());
    EXPECT_FALSE(f->lblDisplayName->isEnabled());
    // Filling the fields while loading does not mark the window dirty.
    EXPECT_FALSE(f->boolDirty);
    EXPECT_TRUE(f->blnSavableForm);
    EXPECT_FALSE(f->blnPrintableForm);
}

TEST_F(PracticeInfoTest, AddAndSaveANewPracticeWithItsInputRules)
{
    addPractice(QStringLiteral("Zeta Clinic"));
    auto *f = open();
    // Add selects the blank item, unlocks the display name and starts with Active checked.
    click(f->cmdAdd);
    EXPECT_EQ(f->cboSelectPractice->currentIndex(), 0);
    EXPECT_TRUE(f->txtDisplayName->isEnabled());
    EXPECT_TRUE(f->chkActive->isChecked());

    type(f->txtDisplayName, QStringLiteral("Acme Medical"));
    // Each rule runs when editing finishes, so the field shows its shown form at once: "010203"
    // becomes "01/02/03".
    type(f->txtStartDate, QStringLiteral("010203"));
    // The next three entries break a rule: a two-digit area code, a six-digit fax line and an
    // eight-digit line are all cleared.
    type(f->txtMainAreaCode, QStringLiteral("55"));
    type(f->txtMainLine, QStringLiteral("5551234"));
    type(f->txtFaxAreaCode, QStringLiteral("555"));
    type(f->txtFaxLine, QStringLiteral("555123"));
    type(f->txtAltLine, QStringLiteral("55512345"));
    type(f->txtContact[0], QStringLiteral("mary o'neil"));
    f->txtAddress->setPlainText(QStringLiteral("1 Main St\nSpringfield"));
    EXPECT_EQ(f->txtStartDate->text(), QStringLiteral("01/02/03"));
    EXPECT_EQ(f->txtMainAreaCode->text(), QString());
    EXPECT_EQ(f->txtMainLine->text(), QStringLiteral("555-1234"));
    EXPECT_EQ(f->txtFaxLine->text(), QString());
    EXPECT_EQ(f->txtAltLine->text(), QString());
    EXPECT_EQ(f->txtContact[0]->text(), QStringLiteral("Mary O'neil"));
    EXPECT_TRUE(f->boolDirty);

    // The confirmation must be queued before the click that shows it.
    m_ui->expectMessage(QStringLiteral("Acme Medical has been updated."));
    click(f->cmdSave);
    EXPECT_FALSE(f->boolDirty);
    EXPECT_FALSE(f->blnSaveFailed);
    EXPECT_FALSE(f->txtDisplayName->isEnabled());
    EXPECT_EQ(f->cboSelectPractice->currentText(), QStringLiteral("Acme Medical"));
    // A new name joins the list in case-insensitive order.
    EXPECT_EQ(practiceList(), QStringLiteral("Acme Medical,Zeta Clinic"));
    const QString s = QStringLiteral("Acme Medical");
    EXPECT_EQ(get(s, QStringLiteral("Active")), QStringLiteral("1"));
    EXPECT_EQ(get(s, QStringLiteral("DisplayName")), s);
    EXPECT_EQ(get(s, QStringLiteral("StartDate")), QStringLiteral("01/02/03"));
    EXPECT_EQ(get(s, QStringLiteral("MainAreaCode")), QString());
    EXPECT_EQ(get(s, QStringLiteral("MainLine")), QStringLiteral("555-1234"));
    EXPECT_EQ(get(s, QStringLiteral("FaxAreaCode")), QStringLiteral("555"));
    EXPECT_EQ(get(s, QStringLiteral("Contact1")), QStringLiteral("Mary O'neil"));
    // Fields that were never filled are saved as empty values rather than left out.
    EXPECT_EQ(get(s, QStringLiteral("Contact4")), QString());
    EXPECT_EQ(get(s, QStringLiteral("Address")), QStringLiteral("1 Main St\nSpringfield"));
    EXPECT_EQ(get(s, QStringLiteral("TATime")), QString());
}

TEST_F(PracticeInfoTest, ABadDateIsRefusedClearedAndRefocused)
{
    auto *f = open();
    m_ui->expectMessage(QStringLiteral("This is not a valid Date.  Please try again.\n\n'MM/DD/YY  or  MMDDYY'"));
    // The date rule runs on leaving the field: the Ok-only warning is shown and the field is
    // emptied.
    type(f->txtTerminationDate, QStringLiteral("13/45/03"));
    EXPECT_EQ(f->txtTerminationDate->text(), QString());
    EXPECT_EQ(m_ui->last().buttons, QMessageBox::Ok);
}

TEST_F(PracticeInfoTest, SavingValidatesTheDisplayName)
{
    auto *f = open();
    click(f->cmdAdd);
    type(f->txtFullName, QStringLiteral("No name"));
    m_ui->expectMessage(QStringLiteral("You must enter the Practice's Display Name before updating."));
    click(f->cmdSave);
    // A refused save keeps the window dirty and writes no practice list.
    EXPECT_TRUE(f->blnSaveFailed);
    EXPECT_TRUE(f->boolDirty);
    EXPECT_EQ(practiceList(), QStringLiteral("<missing>"));
}

TEST_F(PracticeInfoTest, ANameTheStoreCannotKeepApartIsRefused)
{
    // A comma would split the name in "Practice"; "Settings" and a transcriptionist's entry
    // would share their sections with the practice, and deleting it would delete them.
    addPractice(QStringLiteral("Zeta Clinic"));
    // This transcriptionist is listed in the settings and has a section of its own.
    store().save(Values::kSettings, Values::kTransList, QStringLiteral("jd-Jane Doe"));
    store().save(QStringLiteral("jd-Jane Doe"), QStringLiteral("PayRate"), QStringLiteral("0.08"));
    auto *f = open();
    // The name checks ignore case, so "settings" and "JD-Jane Doe" are refused like exact matches.
    for (const char *name : {"Smith, Jones & Co", "settings", "JD-Jane Doe"}) {
        // After the first refused attempt the window is dirty, so Add asks first, and answering No
        // drops that entry.
        if (f->boolDirty)
            m_ui->expectMessage(QStringLiteral("Do you want to save changes to this Practice?"), QMessageBox::No);
        click(f->cmdAdd);
        type(f->txtDisplayName, QLatin1String(name));
        m_ui->expectMessage(QStringLiteral("A Practice's Display Name cannot contain a comma, and cannot be "
                                           "\"Settings\" or the name of a Transcriptionist."));
        click(f->cmdSave);
        EXPECT_TRUE(f->blnSaveFailed) << name;
        // Only the blank item and "Zeta Clinic" stay listed.
        EXPECT_EQ(f->cboSelectPractice->count(), 2) << name;
    }
    EXPECT_EQ(practiceList(), QStringLiteral("Zeta Clinic"));
    // Neither the transcriptionist's section nor the settings section gained practice keys.
    EXPECT_EQ(get(QStringLiteral("jd-Jane Doe"), QStringLiteral("Active")), QStringLiteral("<missing>"));
    EXPECT_EQ(get(Values::kSettings, QStringLiteral("Active")), QStringLiteral("<missing>"));
}

TEST_F(PracticeInfoTest, ANewPracticeWithAnExistingNameAnsweredNoChangesNothing)
{
    addPractice(QStringLiteral("Acme Medical"));
    store().save(QStringLiteral("Acme Medical"), QStringLiteral("FullName"), QStringLiteral("Old"));
    auto *f = open();
    click(f->cmdAdd);
    type(f->txtDisplayName, QStringLiteral("Acme Medical"));
    type(f->txtFullName, QStringLiteral("New"));
    m_ui->expectMessage(QStringLiteral("Acme Medical already exists.\n\nDo you want to overwrite the existing data?"),
                        QMessageBox::No);
    click(f->cmdSave);
    // last() is the most recent message shown, and its title, buttons, default and icon are
    // checked.
    const auto &q = m_ui->last();
    EXPECT_EQ(q.title, QStringLiteral("Replace Existing Data?"));
    EXPECT_EQ(q.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(q.defaultButton, QMessageBox::No);
    EXPECT_EQ(q.icon, QMessageBox::Question);
    EXPECT_TRUE(f->blnSaveFailed);
    // Answering No keeps the unsaved new entry on the blank item, with its fields intact.
    EXPECT_EQ(f->cboSelectPractice->currentIndex(), 0);
    EXPECT_EQ(f->cboSelectPractice->count(), 2);
    EXPECT_EQ(practiceList(), QStringLiteral("Acme Medical"));
    EXPECT_EQ(get(QStringLiteral("Acme Medical"), QStringLiteral("FullName")), QStringLiteral("Old"));
}

TEST_F(PracticeInfoTest, ANameDifferingOnlyInCaseIsTheSamePracticeAndIsAskedFor)
{
    // Sections ignore case: saving "acme medical" blindly would overwrite "Acme Medical".
    addPractice(QStringLiteral("Acme Medical"));
    auto *f = open();
    click(f->cmdAdd);
    type(f->txtDisplayName, QStringLiteral("acme medical"));
    type(f->txtFullName, QStringLiteral("New"));
    // Yes saves into the existing section, and the confirmation uses the stored spelling "Acme
    // Medical".
    m_ui->expectMessage(QStringLiteral("acme medical already exists.\n\nDo you want to overwrite the existing data?"),
                        QMessageBox::Yes);
    m_ui->expectMessage(QStringLiteral("Acme Medical has been updated."));
    click(f->cmdSave);
    EXPECT_EQ(practiceList(), QStringLiteral("Acme Medical"));
    EXPECT_EQ(f->cboSelectPractice->count(), 2);
    EXPECT_EQ(get(QStringLiteral("Acme Medical"), QStringLiteral("FullName")), QStringLiteral("New"));
    // The stored display name keeps its original case, and no second list entry is made.
    EXPECT_EQ(get(QStringLiteral("Acme Medical"), QStringLiteral("DisplayName")), QStringLiteral("Acme Medical"));
}

TEST_F(PracticeInfoTest, DeletingTheOnlyPracticeRemovesItsSectionAndStoresNone)
{
    const QString s = QStringLiteral("Acme Medical");
    addPractice(s);
    store().save(s, QStringLiteral("BillingRate"), QStringLiteral("0.15"));
    store().save(s, QStringLiteral("Doctors"), QStringLiteral("ABC"));
    store().save(s, QStringLiteral("ABCDoctorFullName"), QStringLiteral("Dr. A"));
    auto *f = open();

    // Answering No leaves the practice and its list entry in place.
    m_ui->expectMessage(QStringLiteral("Are you sure that you want to Delete Acme Medical and all of the associated Data?"),
                        QMessageBox::No);
    click(f->cmdDelete);
    EXPECT_EQ(m_ui->last().title, QStringLiteral("Save Changes?"));
    EXPECT_EQ(m_ui->last().defaultButton, QMessageBox::No);
    EXPECT_EQ(practiceList(), s);

    m_ui->expectMessage(QStringLiteral("Are you sure that you want to Delete Acme Medical and all of the associated Data?"),
                        QMessageBox::Yes);
    click(f->cmdDelete);
    // Deleting the last practice stores "None" rather than an empty list, and the section is
    // emptied, doctors' keys included.
    EXPECT_EQ(practiceList(), QStringLiteral("None"));
    EXPECT_TRUE(store().getAll(s).isEmpty());
    EXPECT_EQ(f->cboSelectPractice->count(), 1);
    EXPECT_EQ(f->txtDisplayName->text(), QString());
    EXPECT_FALSE(f->boolDirty);

    // With nothing selected, the question names no practice.
    m_ui->expectMessage(QStringLiteral("Are you sure that you want to Delete this Practice?"), QMessageBox::Yes);
    click(f->cmdDelete);
}

TEST_F(PracticeInfoTest, ChangingPracticeWithUnsavedChangesAsksFirst)
{
    addPractice(QStringLiteral("Acme Medical"));
    addPractice(QStringLiteral("Zeta Clinic"));
    auto *f = open();
    const QString question = QStringLiteral("Do you want to save changes to Acme Medical before proceeding?");

    type(f->txtFullName, QStringLiteral("Acme Full"));
    // Cancel leaves the earlier practice selected and keeps the unsaved text in the field.
    m_ui->expectMessage(question, QMessageBox::Cancel);
    choose(f->cboSelectPractice, QStringLiteral("Zeta Clinic"));
    EXPECT_EQ(m_ui->last().buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(f->cboSelectPractice->currentText(), QStringLiteral("Acme Medical"));
    EXPECT_EQ(f->txtFullName->text(), QStringLiteral("Acme Full"));
    EXPECT_TRUE(f->boolDirty);
    EXPECT_EQ(f->pendingSelection(f->cboSelectPractice), MasterDataForm::Pending::Okay);

    // Yes saves first and then loads the chosen practice, so both messages are queued in that
    // order.
    m_ui->expectMessage(question, QMessageBox::Yes);
    m_ui->expectMessage(QStringLiteral("Acme Medical has been updated."));
    choose(f->cboSelectPractice, QStringLiteral("Zeta Clinic"));
    EXPECT_EQ(get(QStringLiteral("Acme Medical"), QStringLiteral("FullName")), QStringLiteral("Acme Full"));
    EXPECT_EQ(f->cboSelectPractice->currentText(), QStringLiteral("Zeta Clinic"));
    EXPECT_EQ(f->txtDisplayName->text(), QStringLiteral("Zeta Clinic"));
    EXPECT_FALSE(f->boolDirty);

    type(f->txtFullName, QStringLiteral("Zeta Full"));
    // No drops the edit, so Zeta's full name is never written.
    m_ui->expectMessage(QStringLiteral("Do you want to save changes to Zeta Clinic before proceeding?"), QMessageBox::No);
    choose(f->cboSelectPractice, QStringLiteral("Acme Medical"));
    EXPECT_EQ(f->txtFullName->text(), QStringLiteral("Acme Full"));
    EXPECT_EQ(get(QStringLiteral("Zeta Clinic"), QStringLiteral("FullName")), QStringLiteral("<missing>"));
}

TEST_F(PracticeInfoTest, ANewPracticeSavedOnTheWayToAnotherIsListedAndTheOtherLoaded)
{
    addPractice(QStringLiteral("Zeta Clinic"));
    auto *f = open();
    click(f->cmdAdd);
    type(f->txtDisplayName, QStringLiteral("Acme Medical"));
    m_ui->expectMessage(QStringLiteral("Do you want to save changes to Acme Medical before proceeding?"), QMessageBox::Yes);
    m_ui->expectMessage(QStringLiteral("Acme Medical has been updated."));
    // The new practice is saved and listed before the chosen one is loaded.
    choose(f->cboSelectPractice, QStringLiteral("Zeta Clinic"));
    EXPECT_EQ(practiceList(), QStringLiteral("Acme Medical,Zeta Clinic"));
    EXPECT_EQ(f->cboSelectPractice->currentText(), QStringLiteral("Zeta Clinic"));
    EXPECT_EQ(f->txtDisplayName->text(), QStringLiteral("Zeta Clinic"));
}

TEST_F(PracticeInfoTest, AddAsksAboutUnsavedChanges)
{
    addPractice(QStringLiteral("Acme Medical"));
    auto *f = open();
    type(f->txtFullName, QStringLiteral("Changed"));
    m_ui->expectMessage(QStringLiteral("Do you want to save changes to Acme Medical?"), QMessageBox::Cancel);
    // Cancel keeps the edits, and No discards them and clears the form for a new entry.
    click(f->cmdAdd);
    EXPECT_EQ(f->txtFullName->text(), QStringLiteral("Changed"));
    m_ui->expectMessage(QStringLiteral("Do you want to save changes to Acme Medical?"), QMessageBox::No);
    click(f->cmdAdd);
    EXPECT_EQ(f->txtFullName->text(), QString());
    EXPECT_EQ(f->cboSelectPractice->currentIndex(), 0);
    EXPECT_FALSE(f->boolDirty);
}

TEST_F(PracticeInfoTest, ClosingAsksAndStaysOpenWhenTheSaveFails)
{
    auto *f = open();
    // The status text shows whether closing went ahead, because a completed close sets it to
    // "Ready".
    m_main->setStatusText(QStringLiteral("Busy"));
    click(f->cmdAdd);
    type(f->txtFullName, QStringLiteral("No name"));
    m_ui->expectMessage(QStringLiteral("Do you want to save changes to this Practice before exiting?"), QMessageBox::Yes);
    m_ui->expectMessage(QStringLiteral("You must enter the Practice's Display Name before updating."));
    // Yes with a save that fails keeps the window open.
    EXPECT_FALSE(f->queryClose());
    m_ui->expectMessage(QStringLiteral("Do you want to save changes to this Practice before exiting?"), QMessageBox::Cancel);
    // Cancel keeps the window open and leaves the status text untouched.
    EXPECT_FALSE(f->queryClose());
    EXPECT_EQ(m_main->statusText(), QStringLiteral("Busy"));
    m_ui->expectMessage(QStringLiteral("Do you want to save changes to this Practice before exiting?"), QMessageBox::No);
    // No closes without saving and resets the status text to "Ready".
    EXPECT_TRUE(f->queryClose());
    EXPECT_EQ(m_main->statusText(), QStringLiteral("Ready"));
}

TEST_F(PracticeInfoTest, BillingAndDoctorButtonsNeedAPracticeAndThePermission)
{
    auto *f = open();
    // With no practice selected, both buttons warn and open no window.
    m_ui->expectMessage(QStringLiteral("You must select a Practice before you can process Billing Information."));
    click(f->cmdBillingInfo);
    m_ui->expectMessage(QStringLiteral("You must select a Practice before you can process Doctor Information."));
    click(f->cmdDoctorInfo);
    EXPECT_EQ(f->billingWindow(), nullptr);
    EXPECT_EQ(f->doctorWindow(), nullptr);

    // Doctor windows are one at a time, whichever practice window opened them.
    addPractice(QStringLiteral("Acme Medical"));
    // Deleting the window also nulls m_form, so TearDown does not delete it twice.
    delete f;
    f = open();
    // This second window is not held by m_form, so the test deletes it by hand.
    auto *other = new frmQLMPracticeInfo;
    m_main->addChild(other);
    click(other->cmdDoctorInfo);
    ASSERT_NE(other->doctorWindow(), nullptr);
    click(f->cmdDoctorInfo);
    // The second button reuses the doctor window already open rather than opening another.
    EXPECT_EQ(f->doctorWindow(), other->doctorWindow());
    delete f->doctorWindow();
    delete other;

    // With permissions on, the current user's "DoctorInfo" value of "0" refuses the doctor window.
    m_main->PermissionsActive = true;
    m_main->CurrentUser = QStringLiteral("jd-Jane");
    store().save(QStringLiteral("jd-Jane"), QStringLiteral("DoctorInfo"), QStringLiteral("0"));
    m_ui->expectMessage(QStringLiteral("You are not authorized to perform this task."));
    click(f->cmdDoctorInfo);
}

TEST_F(PracticeInfoTest, DeletingAPracticeClosesItsBillingAndDoctorWindows)
{
    const QString s = QStringLiteral("Acme Medical");
    addPractice(s);
    auto *f = open();
    click(f->cmdBillingInfo);
    click(f->cmdDoctorInfo);
    QPointer<frmQLMBillingInfo> billing = f->billingWindow();
    QPointer<frmQLMDoctorInfo> doctor = f->doctorWindow();
    ASSERT_TRUE(billing && doctor);
    // Both windows hold unsaved changes, yet no save question is queued for them.
    billing->boolDirty = true;
    doctor->boolDirty = true;

    m_ui->expectMessage(QStringLiteral("Are you sure that you want to Delete Acme Medical and all of the associated Data?"),
                        QMessageBox::Yes);
    click(f->cmdDelete);
    // The windows are removed through deferred-delete events, so those events are sent before the
    // pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Left open, their next save would bring the deleted practice's section back.
    EXPECT_TRUE(billing.isNull());
    EXPECT_TRUE(doctor.isNull());
    EXPECT_TRUE(store().getAll(s).isEmpty());
}

// A save the store refuses is never reported as done: the error handler names the failure, the
// window keeps the changes to save again, and nothing of that save is in the store.
TEST_F(PracticeInfoTest, ASaveTheStoreRefusesSaysSoAndKeepsNothing)
{
    addPractice(QStringLiteral("Acme Medical"));
    // Saves of "TATime" are refused, and "FullName" from the same update must not remain either.
    refuseSavesOf(store().fileName(), QStringLiteral("TATime"));
    auto *f = open();
    type(f->txtFullName, QStringLiteral("Acme Medical Group"));
    // The error handler's message names cmdSave, the error number and the store's refusal text.
    m_ui->expectMessage(QStringLiteral("We have a problem in cmdSave!\n\nError Number: 1811\n\nError: refused"));
    click(f->cmdSave);
    EXPECT_TRUE(f->boolDirty);
    EXPECT_EQ(get(QStringLiteral("Acme Medical"), QStringLiteral("FullName")), QStringLiteral("<missing>"));
}
