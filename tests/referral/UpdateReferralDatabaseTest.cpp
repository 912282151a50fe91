/*
 * Tests the referral maintenance window: the checks that make it refuse to open, browsing all or
 * one doctor's records, whole-word and part-word searching, adding, deleting, and saving edits.
 * Records are seeded with store and checked with allRows. Each message the window should show is
 * announced to m_ui before the call that shows it, together with the button the test answers with.
 * Most tests call the public handlers directly; the last one shows the window and types through
 * QTest so that real focus changes run.
 */
#include "ReferralTest.h"
#include "frmQLMUpdateRefferalDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace ReferralTable;

namespace {

// Shown when a search reaches the end after having matched before.
const QString kFinished = QStringLiteral("QLM has finished searching the Referral Database.");
// Shown when the search text matches no record at all; it adds a second sentence to kFinished.
const QString kNotFound = QStringLiteral("QLM has finished searching the Referral Database.  The search item was not found.");

class UpdateReferralDatabaseTest : public ReferralTest
{
protected:
    std::unique_ptr<frmQLMUpdateRefferalDatabase> open()
    {
        auto w = std::make_unique<frmQLMUpdateRefferalDatabase>();
        // Fails the test if the window decided during construction to close.
        EXPECT_FALSE(w->blnUnloadForm);
        return w;
    }
    static QString shown(frmQLMUpdateRefferalDatabase &w)
    {
        return w.txtDoctorInt->text() + "|" + w.txtLastName->text() + "|" + w.txtFirstName->text();
    }
    static QString position(frmQLMUpdateRefferalDatabase &w)
    {
        // Caption and count run together, as in "Record: 1 out of 3".
        return w.lblDataCaption->text() + w.lblTotalRecordCount->text();
    }
    static void searchFor(frmQLMUpdateRefferalDatabase &w, const QString &text, bool whole)
    {
        w.txtSearchText->setText(text);
        // setText does not emit textEdited, so the signal is emitted by hand for the window to
        // react as it would to typing.
        emit w.txtSearchText->textEdited(text);
        w.chkWholeWord->setChecked(whole);
    }
};

} // namespace

TEST_F(UpdateReferralDatabaseTest, OpeningWithNothingToWorkWithSaysWhyAndCloses)
{
    const QString practices = "Please go to the Practice Information screen, then try again.";
    // Each check builds and destroys a window, expecting the message and the close flag to be set.
    const auto opensNot = [&](const QString &message) {
        m_ui->expectMessage(message);
        frmQLMUpdateRefferalDatabase w;
        EXPECT_TRUE(w.blnUnloadForm) << message.toStdString();
    };
    opensNot("There are no Practices setup.\n" + practices);
    addPractice("Main", false);
    opensNot("There are not any Active Practices setup.\n" + practices);
    // The Active flag is saved directly, because addPractice would list "Main" a second time.
    m_store->save("Main", "Active", "1");
    // An inactive doctor does not count, even though he keeps a referral database.
    addDoctor("Main", "OFF", true, false);
    opensNot("There are no Doctors setup or they are not Activated.\n"
             "Please go to the Doctor Information screen, then try again.");
    // An active doctor who keeps no referral database: that is what is missing.
    addDoctor("Main", "NRD", false);
    opensNot("None of the active Doctors keeps a Referral Database.\n"
             "Please tick 'Maintain Refferal Database' for a Doctor on the Doctor Information screen, then try again.");

    addDoctor("Main", "ABC");
    {
        auto w = open();
        // The list holds ABC and the entry in front of it, the "All" entry that a later test
        // chooses.
        EXPECT_EQ(w->cmbDoctorInt->count(), 2);
        EXPECT_EQ(w->cmbDoctorInt->itemText(1), "ABC") << "a doctor who keeps no referral database is not listed";
    }
    // With the database file gone, the message names the test folder as the proper directory.
    ASSERT_TRUE(QFile::remove(path(QlmDatabase::kFileName)));
    opensNot("The QLM Database is not in the same directory as the QLM program.\n\n"
             "Please put the file in the proper location and try again.\n\nThe proper directory is: "
             + m_dir.path());
}

TEST_F(UpdateReferralDatabaseTest, BrowsesAllOrOneDoctorInOrder)
{
    office();
    store({row("XYZ", "Young", "Al", "a"), row("ABC", "Smith", "Bo", "b"), row("ABC", "Adams", "Cy", "c")});
    auto w = open();
    // Records open in doctor order, then last-name order: ABC's records come before XYZ's, and
    // within ABC the earlier surname comes first.
    EXPECT_EQ(shown(*w), "ABC|Adams|Cy");
    EXPECT_EQ(position(*w), "Record: 1 out of 3");
    w->move(frmQLMUpdateRefferalDatabase::Last);
    EXPECT_EQ(shown(*w), "XYZ|Young|Al");
    EXPECT_EQ(position(*w), "Record: 3 out of 3");
    w->cmbDoctorInt->setCurrentText("XYZ");
    // Setting the text does not run the handler, so it is called by hand. Filtering to XYZ
    // restarts the count at 1 of 1.
    w->cmbDoctorInt_Click();
    EXPECT_EQ(shown(*w), "XYZ|Young|Al");
    EXPECT_EQ(position(*w), "Record: 1 out of 1");
    // The initials box is only enabled while adding.
    EXPECT_FALSE(w->txtDoctorInt->isEnabled());
}

TEST_F(UpdateReferralDatabaseTest, WholeWordAndPartWordSearches)
{
    office();
    store({row("ABC", "Jones", "Al", "a"), row("ABC", "Smith", "Bo", "b"), row("ABC", "Smithson", "Cy", "c"),
           row("ABC", "O'Brien", "Di", "d")});
    auto w = open(); // on Jones

    searchFor(*w, "zzz", true);
    m_ui->expectMessage(kNotFound);
    // With no match the window stays on the record it showed.
    w->cmdFindNext_Click();
    EXPECT_EQ(w->txtLastName->text(), "Jones");

    searchFor(*w, "smith", true);
    // A whole-word search ignores case and skips the longer surname that only begins with the
    // word.
    w->cmdFindNext_Click();
    EXPECT_EQ(w->txtLastName->text(), "Smith");
    m_ui->expectMessage(kFinished);
    // With nothing further to find, the window says it has finished and stays on the last match.
    w->cmdFindNext_Click();
    EXPECT_EQ(w->txtLastName->text(), "Smith") << "stays on the last match";

    // Going back to the first record lets the part-word search start over.
    w->move(frmQLMUpdateRefferalDatabase::First);
    searchFor(*w, "smith", false);
    w->cmdFindNext_Click();
    EXPECT_EQ(w->txtLastName->text(), "Smith");
    w->cmdFindNext_Click();
    EXPECT_EQ(w->txtLastName->text(), "Smithson");
    m_ui->expectMessage(kFinished);
    w->cmdFindNext_Click();
    EXPECT_EQ(w->txtLastName->text(), "Smithson");
    // Find Previous steps back from the longer name to the shorter match.
    w->cmdFindPrevious_Click();
    EXPECT_EQ(w->txtLastName->text(), "Smith");

    // The name is kept with a colon; the user types the apostrophe.
    searchFor(*w, "o'brien", true);
    w->cmdFindPrevious_Click();
    // The search ignores case, and an apostrophe typed in it matches the colon stored in its
    // place.
    EXPECT_EQ(w->txtLastName->text(), "O:Brien");
    // A pattern character is a character like any other.
    searchFor(*w, "Sm_th", false);
    m_ui->expectMessage(kNotFound);
    // "_" is matched as itself, not as a wildcard, so nothing is found.
    w->cmdFindPrevious_Click();
}

TEST_F(UpdateReferralDatabaseTest, AddingChecksTheDoctorAndTheRequiredFields)
{
    office();
    store({row("ABC", "Adams", "Cy", "c")});
    auto w = open();

    // Unknown initials, then giving up: no new record.
    w->cmdAdd_Click();
    EXPECT_TRUE(w->txtDoctorInt->isEnabled());
    // The spaces around the initials are trimmed and case is ignored, so they are checked as NRD,
    // a doctor with no referral database.
    w->txtDoctorInt->setText(" nrd ");
    m_ui->expectMessage("The program does not maintain a database for the Doctor you entered.\n\nWould you like to try again?",
                        QMessageBox::No);
    w->txtDoctorInt_LostFocus();
    // Answering No drops the new record, disables the initials box and shows the record from
    // before the Add.
    EXPECT_FALSE(w->adding());
    EXPECT_FALSE(w->txtDoctorInt->isEnabled());
    EXPECT_EQ(shown(*w), "ABC|Adams|Cy");

    // Empty initials, trying again; then a doctor in lower case.
    w->cmdAdd_Click();
    m_ui->expectMessage("You must enter a Doctor in order to proceed.\n\nWould you like to try again?", QMessageBox::Yes);
    // Answering Yes keeps the Add going so the initials can be typed again.
    w->txtDoctorInt_LostFocus();
    EXPECT_TRUE(w->adding());
    w->txtDoctorInt->setText("xyz");
    w->txtDoctorInt_LostFocus();
    // The initials are stored in upper case.
    EXPECT_EQ(w->txtDoctorInt->text(), "XYZ");
    w->txtFirstName->setText("Eve");
    w->txtAddress->setPlainText("Dr. Paul Brown, MD\n2 Oak Ave.\nTown, ST 12345");
    m_ui->expectMessage("The Patient's Last Name is required.\n\nPlease enter the Patient's Last Name.");
    // Moving without a last name shows the message, keeps the record open and stores nothing.
    w->move(frmQLMUpdateRefferalDatabase::First);
    EXPECT_TRUE(w->adding()) << "the user stays on the record to complete it";
    EXPECT_EQ(allRows().size(), 1);

    w->txtLastName->setText("O'Hara");
    w->move(frmQLMUpdateRefferalDatabase::First);
    EXPECT_FALSE(w->adding());
    const auto rows = allRows();
    ASSERT_EQ(rows.size(), 2);
    const Row &added = rows.at(1);
    EXPECT_EQ(added.doctorInt, "XYZ");
    EXPECT_EQ(added.lastName, "O:Hara");
    // The apostrophe is stored as a colon and the box's newlines as carriage returns. The title
    // "Dr." and the last name "Dr. Brown" are taken from the first address line.
    EXPECT_EQ(added.drAddress, "Dr. Paul Brown, MD\r2 Oak Ave.\rTown, ST 12345");
    EXPECT_EQ(added.drTitle, "Dr.");
    EXPECT_EQ(added.drLastName, "Dr. Brown");
    EXPECT_EQ(added.dateEntered, "December 13, 2026");
    EXPECT_EQ(shown(*w), "ABC|Adams|Cy");
    // After storing, the move goes to the first record, and the count now includes the new one.
    EXPECT_EQ(position(*w), "Record: 1 out of 2");

    // A new record nothing was typed into is not stored.
    w->cmdAdd_Click();
    // Closing with an untouched new record succeeds and stores nothing.
    ASSERT_TRUE(w->close());
    EXPECT_EQ(allRows().size(), 2);
}

TEST_F(UpdateReferralDatabaseTest, DeleteShowsTheNextRecordOrTheNewLast)
{
    office();
    store({row("ABC", "A", "1", "a"), row("ABC", "B", "2", "b"), row("ABC", "C", "3", "c")});
    auto w = open();
    const QString ask = "Do you want to delete this record?";
    // Cancel keeps the record.
    m_ui->expectMessage(ask, QMessageBox::Cancel);
    w->cmdDelete_Click();
    EXPECT_EQ(allRows().size(), 3);

    m_ui->expectMessage(ask, QMessageBox::Ok);
    w->cmdDelete_Click();
    // Deleting the first record shows the one after it. The confirmation carries the title "Delete
    // Record".
    EXPECT_EQ(w->txtLastName->text(), "B");
    EXPECT_EQ(m_ui->last().title, "Delete Record");
    w->move(frmQLMUpdateRefferalDatabase::Last);
    m_ui->expectMessage(ask, QMessageBox::Ok);
    w->cmdDelete_Click();
    EXPECT_EQ(w->txtLastName->text(), "B");
    // Deleting the last record shows the new last one, and the count drops to 1.
    EXPECT_EQ(position(*w), "Record: 1 out of 1");
    ASSERT_EQ(allRows().size(), 1);
    EXPECT_EQ(allRows().first().lastName, "B");
}

TEST_F(UpdateReferralDatabaseTest, EditsAreSavedOnMovingAndARowDeletedMeanwhileIsReported)
{
    office();
    store({row("ABC", "A", "1", "Dr. X Y\r1 St."), row("ABC", "B", "2", "b"), row("ABC", "C", "3", "c")});
    auto w = open();
    w->txtFirstName->setText("One");
    w->move(frmQLMUpdateRefferalDatabase::Next);
    EXPECT_EQ(w->txtLastName->text(), "B");
    // Moving to the next record saves the first name edited on the one left.
    EXPECT_EQ(allRows().at(0).firstName, "One");
    EXPECT_EQ(allRows().at(0).drAddress, "Dr. X Y\r1 St.") << "an address left alone keeps its stored form";

    // Another window deletes the record shown while it is being edited.
    w->txtFirstName->setText("Two");
    DataBinding other;
    other.setDatabaseName(QlmDatabase::path());
    // A second binding on the same file selects ABC's rows; moveNext puts it on the second row,
    // the one the window is showing.
    selectRowsOfDoctor(other, "ABC");
    ASSERT_TRUE(other.refresh());
    other.moveNext();
    ASSERT_TRUE(other.deleteCurrent());
    // Saving the edit onto the vanished row fails with a message, and the window then counts the
    // two rows left.
    m_ui->expectMessageContaining("could not be saved");
    w->move(frmQLMUpdateRefferalDatabase::Next);
    EXPECT_EQ(position(*w).right(8), "out of 2");
    m_ui->expectMessage("Do you want to delete this record?", QMessageBox::Ok);
    w->cmdDelete_Click();
    // The record shown after the failed save can still be deleted, leaving one.
    EXPECT_EQ(allRows().size(), 1);
}

// Typed as a user types: Add, the record, Add again. Every way of leaving a new record stores
// it or says what it still needs; nothing typed is lost or typed over.
TEST_F(UpdateReferralDatabaseTest, AddAgainStoresTheRecordTyped)
{
    office();
    auto w = open();
    w->show();
    w->activateWindow();
    // The window must be shown and active for keyboard focus, Tab and hasFocus to behave as they
    // do for a user.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // An empty table reads "0 out of 0".
    EXPECT_EQ(position(*w), "Record: 0 out of 0");

    const auto type = [&](const QString &initials, const QString &last, const QString &first, const QString &address) {
        QTest::keyClicks(w->txtDoctorInt, initials);
        // Tab leaves the initials box, so its check runs through a real focus change.
        QTest::keyClick(w->txtDoctorInt, Qt::Key_Tab);
        QTest::keyClicks(w->txtLastName, last);
        QTest::keyClicks(w->txtFirstName, first);
        QTest::keyClicks(w->txtAddress, address);
    };
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    // Add puts the focus in the initials box.
    ASSERT_TRUE(w->txtDoctorInt->hasFocus());
    type("abc", "Adams", "Cy", "Dr. Paul Brown");
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    // The second Add stores the first record and starts another, empty one.
    EXPECT_EQ(position(*w), "Record: 1 out of 1");
    EXPECT_TRUE(w->adding());
    EXPECT_EQ(shown(*w), "||");
    ASSERT_EQ(allRows().size(), 1);
    EXPECT_EQ(allRows().at(0).lastName, "Adams");

    // Choosing another doctor with a record half typed: it is kept, with the doctor's rows.
    type("xyz", "Young", "", "");
    m_ui->expectMessage("The Patient's First Name is required.\n\nPlease enter the Patient's First Name.");
    // Down asks the combo for the next doctor. With the first name missing the change is refused,
    // so the combo stays on All and the half-typed record is kept.
    QTest::keyClick(w->cmbDoctorInt, Qt::Key_Down);
    EXPECT_EQ(w->cmbDoctorInt->currentText(), "All");
    EXPECT_TRUE(w->adding());
    EXPECT_EQ(shown(*w), "XYZ|Young|");
    QTest::keyClicks(w->txtFirstName, "Al");
    QTest::keyClicks(w->txtAddress, "Dr. Ann Lee");
    QTest::keyClick(w->cmbDoctorInt, Qt::Key_Down);
    // Once the record is complete the doctor change goes through, the record is stored and adding
    // ends.
    EXPECT_EQ(w->cmbDoctorInt->currentText(), "ABC");
    EXPECT_FALSE(w->adding());
    EXPECT_EQ(allRows().size(), 2);
}
