/*
 * Drives the doctor information window through its widgets as a user would, then checks what it
 * shows and what it writes to the store. SetUp seeds one practice with an address, a forms folder
 * holding two .doc files and one text file, and a settings entry that points at that folder. Each
 * test stores doctors with storeDoctor, opens the window locked to the practice, acts through
 * click, type, choose and putInHeader, and reads keys back with get. A doctor's keys are the
 * initials followed by a field name, and the bare field name is the practice-level copy. Every
 * message box the test expects is registered with expectMessage before the action that raises it,
 * sometimes together with the button to answer.
 */
#include "MasterDataTest.h"
#include "frmQLMDoctorInfo.h"
#include "frmQLMPracticeInfo.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

// Shared state is the practice name p and a guarded pointer to the window under test, which
// TearDown deletes after each test.
class DoctorInfoTest : public MasterDataTest
{
protected:
    // The folder mixes .doc files with a .txt file so the form-file list can be checked to offer
    // only the .doc names plus a blank entry.
    void SetUp() override
    {
        MasterDataTest::SetUp();
        addPractice(p, QStringLiteral("1 Main St"));
        QDir().mkpath(path(QStringLiteral("forms")));
        // Opening each file for writing creates it empty, and a failed open stops the test before
        // it starts.
        for (const char *name : {"Standard.doc", "Referral.doc", "notes.txt"}) {
            QFile f(path(QStringLiteral("forms/")) + QLatin1String(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // The window finds the form letter files through this settings entry.
        store().save(Values::kSettings, QStringLiteral("FormLetterFolder"), path(QStringLiteral("forms")));
    }
    void TearDown() override
    {
        // m_form is a QPointer, so a window that is already gone reads as null here, and deleting
        // null does nothing.
        delete m_form.data();
        MasterDataTest::TearDown();
    }

    // Creates the window, attaches it to the main window and locks it to practice p; keeping it in
    // m_form is what lets TearDown free it.
    frmQLMDoctorInfo *open()
    {
        m_form = new frmQLMDoctorInfo;
        m_main->addChild(m_form);
        m_form->lockPractice(p);
        return m_form;
    }
    // A stored doctor of the practice, listed in "Doctors".
    void storeDoctor(const QString &initials, const QList<QPair<QString, QString>> &values = {})
    {
        // An empty doctor list is stored as "None", as the last delete test shows, so that is the
        // default read here.
        QStringList doctors = Values::readNameList(store().get(p, Values::kDoctorList, QStringLiteral("None")));
        doctors.append(initials);
        // Sorting keeps the list alphabetical, so storing XYZ and then ABC gives "ABC" first, and
        // the window opens on ABC.
        doctors.sort();
        store().save(p, Values::kDoctorList, Values::writeNameList(doctors));
        // Each stored doctor gets the full name "Dr. " plus the initials, for example "Dr. ABC".
        store().save(p, initials + QStringLiteral("DoctorFullName"), QStringLiteral("Dr. ") + initials);
        // Each extra pair is stored under the initials plus its key, so {"DoctorUnits", "Minutes"}
        // for ABC becomes ABCDoctorUnits = "Minutes".
        for (const auto &[key, value] : values)
            store().save(p, initials + key, value);
    }
    // Everything a plain new doctor needs to save.
    void fillNew(frmQLMDoctorInfo *f, const QString &initials)
    {
        // cmdAdd starts a blank new doctor; the initials box takes lower case, but the window
        // shows it upper case.
        click(f->cmdAdd);
        type(f->txtDoctorInitials, initials);
        type(f->txtDoctorFullName, QStringLiteral("Dr. ") + initials);
        choose(f->cboNoteFontSize, QStringLiteral("10"));
        choose(f->cboLetterFontSize, QStringLiteral("12"));
        // Paper types are chosen by index, and the save test shows that a new doctor cannot save
        // until each of the four is set.
        f->cboNotePaperType->setCurrentIndex(1);
        f->cboLetterPaperType->setCurrentIndex(2);
        f->cboLetterPage2sPaperType->setCurrentIndex(1);
        f->cboLetterQuestionPaperType->setCurrentIndex(2);
    }
    // The user puts a label into a header cell with the floating chooser.
    void putInHeader(frmQLMDoctorInfo *f, int row, int column, const QString &label)
    {
        // The chooser works on the current cell, so the cell is picked first; it stays hidden
        // until cmdAddHeader shows it, and Return writes the choice and hides it again.
        f->grdHeader->setCurrentCell(row, column);
        click(f->cmdAddHeader);
        ASSERT_FALSE(f->cboHeaderLabel->isHidden());
        choose(f->cboHeaderLabel, label);
        QTest::keyClick(f->cboHeaderLabel, Qt::Key_Return);
        ASSERT_TRUE(f->cboHeaderLabel->isHidden());
    }
    // Collects every label the chooser offers, including its blank first entry; labels already
    // placed in the grid are left out.
    QStringList choices(frmQLMDoctorInfo *f)
    {
        QStringList items;
        for (int i = 0; i < f->cboHeaderLabel->count(); ++i)
            items.append(f->cboHeaderLabel->itemText(i));
        return items;
    }
    QString cell(frmQLMDoctorInfo *f, int row, int column)
    {
        // A cell that was never filled has no item, and it reads as an empty string.
        const QTableWidgetItem *item = f->grdHeader->item(row, column);
        return item ? item->text() : QString();
    }
    // Registers the success message, saves, and fails the test at once if the window flagged the
    // save as failed.
    void save(frmQLMDoctorInfo *f, const QString &initials)
    {
        m_ui->expectMessage(initials + QStringLiteral(" has been updated."));
        click(f->cmdSave);
        ASSERT_FALSE(f->blnSaveFailed);
    }

    const QString p = QStringLiteral("Acme Medical");
    QPointer<frmQLMDoctorInfo> m_form;
};

TEST_F(DoctorInfoTest, OpensFromThePracticeWindowOnItsFirstDoctor)
{
    storeDoctor(QStringLiteral("XYZ"));
    storeDoctor(QStringLiteral("ABC"), {{QStringLiteral("DoctorUnits"), QStringLiteral("Minutes")},
                                        {QStringLiteral("DoctorMainNumber"), QStringLiteral("555-1234")}});
    // Opens the window through the practice window's doctor button instead of open(), then takes
    // it over with doctorWindow. The checks go on after the practice window is deleted, and m_form
    // frees the doctor window in TearDown.
    auto *practice = new frmQLMPracticeInfo;
    m_main->addChild(practice);
    click(practice->cmdDoctorInfo);
    m_form = practice->doctorWindow();
    ASSERT_NE(m_form, nullptr);
    auto *f = m_form.data();
    delete practice;

    EXPECT_EQ(f->cboSelectPractice->currentText(), p);
    EXPECT_FALSE(f->cboSelectPractice->isEnabled());
    // Three entries for two stored doctors; ABC comes first because storeDoctor sorts the list,
    // although XYZ was stored first.
    EXPECT_EQ(f->cboSelectDoctor->count(), 3);
    EXPECT_EQ(f->cboSelectDoctor->currentText(), QStringLiteral("ABC"));
    EXPECT_EQ(f->txtDoctorInitials->text(), QStringLiteral("ABC"));
    EXPECT_FALSE(f->txtDoctorInitials->isEnabled());
    EXPECT_EQ(f->txtDoctorFullName->text(), QStringLiteral("Dr. ABC"));
    EXPECT_EQ(f->txtDoctorMainNumber->text(), QStringLiteral("555-1234"));
    EXPECT_EQ(f->cboDoctorUnits->currentText(), QStringLiteral("Minutes"));
    EXPECT_TRUE(f->chkActiveDoctor->isChecked());
    EXPECT_TRUE(f->chkPrintHardcopy->isChecked());
    EXPECT_EQ(f->fraAdditionalDoctors->title(), QStringLiteral("Additional Doctors who could be dictating for ABC"));
    EXPECT_EQ(f->cboFormLetterFile->count(), 3); // blank, Referral.doc, Standard.doc
    EXPECT_FALSE(f->cboFormLetterFile->isEnabled());
    EXPECT_FALSE(f->grdHeader->isEnabled());
    EXPECT_FALSE(f->chkExtractRefferalDatabase->isEnabled());
    // Loading the stored values does not count as a change by the user.
    EXPECT_FALSE(f->boolDirty);
    // Loading took the practice's address over for the doctor at once.
    EXPECT_EQ(get(p, QStringLiteral("ABCDoctorAddress")), QStringLiteral("1 Main St"));
}

TEST_F(DoctorInfoTest, ANewDoctorStartsFromTheDoctorSavedLastInThePractice)
{
    auto *f = open();
    // The lower-case initials typed here show as "ABC".
    fillNew(f, QStringLiteral("abc"));
    EXPECT_EQ(f->txtDoctorInitials->text(), QStringLiteral("ABC"));
    // A new doctor's address starts as the practice address stored in SetUp.
    EXPECT_EQ(f->txtDoctorAddress->toPlainText(), QStringLiteral("1 Main St"));
    type(f->txtHeadingToRemove, QStringLiteral("PLAN"));
    click(f->cmdAddHeading);
    // The message comes when multi-page notes are switched on, because that option needs a note
    // header layout.
    m_ui->expectMessage(QStringLiteral("Because you want to process multiple pages for Notes, you must enter Note Header information."));
    f->chkNotePage2s->setChecked(true);
    type(f->txtNoteLinesMin, QStringLiteral("5"));
    choose(f->cboNoteTokens, QStringLiteral("CONTINUED"));
    click(f->cmdAddNoteToken);
    // Cells are stored one-based as "row;column", with the spaces of the label dropped from the
    // key: PT. Name at cell (0,0) becomes PT.Name = "1;1", and Long Date at (0,1) becomes LongDate
    // = "1;2".
    putInHeader(f, 0, 0, QStringLiteral("PT. Name"));
    putInHeader(f, 0, 1, QStringLiteral("Long Date"));
    save(f, QStringLiteral("ABC"));

    EXPECT_EQ(get(p, Values::kDoctorList), QStringLiteral("ABC"));
    EXPECT_EQ(get(p, QStringLiteral("ABCNoteFontSize")), QStringLiteral("10"));
    EXPECT_EQ(get(p, QStringLiteral("ABCLetterPaperType")), QStringLiteral("2"));
    EXPECT_EQ(get(p, QStringLiteral("ABCHeadingsToRemove")), QStringLiteral("PLAN"));
    EXPECT_EQ(get(p, QStringLiteral("ABCPT.Name")), QStringLiteral("1;1"));
    EXPECT_EQ(get(p, QStringLiteral("ABCLongDate")), QStringLiteral("1;2"));
    // A date label that was not placed is saved as "None".
    EXPECT_EQ(get(p, QStringLiteral("ABCShortDate")), QStringLiteral("None"));
    EXPECT_EQ(get(p, QStringLiteral("ABCHeadings")), QString());
    EXPECT_EQ(get(p, QStringLiteral("ABCMultiPageNoteFormat")), QStringLiteral("CONTINUED"));
    // The letter format stays empty because multi-page letters were never switched on.
    EXPECT_EQ(get(p, QStringLiteral("ABCMultiPageLetterFormat")), QString());
    EXPECT_EQ(get(p, QStringLiteral("ABCAdditionalDoctorsInt")), QStringLiteral("None"));
    // Units and hardcopy were not touched, so they are saved with the defaults "Sides" and "1".
    EXPECT_EQ(get(p, QStringLiteral("ABCDoctorUnits")), QStringLiteral("Sides"));
    EXPECT_EQ(get(p, QStringLiteral("ABCPrintHardcopy")), QStringLiteral("1"));
    // The practice copies hold the values of the doctor saved last.
    EXPECT_EQ(get(p, QStringLiteral("NoteFontSize")), QStringLiteral("10"));
    EXPECT_EQ(get(p, QStringLiteral("LetterQuestionPaperType")), QStringLiteral("2"));
    EXPECT_EQ(get(p, QStringLiteral("PT.Name")), QStringLiteral("1;1"));

    // A second new doctor starts from the values of the doctor saved last, the practice copies
    // checked above. The initials are cleared and unlocked, and the header layout is not carried
    // over.
    click(f->cmdAdd);
    EXPECT_TRUE(f->txtDoctorInitials->isEnabled());
    EXPECT_EQ(f->txtDoctorInitials->text(), QString());
    EXPECT_EQ(f->cboNoteFontSize->currentText(), QStringLiteral("10"));
    EXPECT_EQ(f->cboLetterFontSize->currentText(), QStringLiteral("12"));
    EXPECT_EQ(f->cboNotePaperType->currentIndex(), 1);
    EXPECT_EQ(f->cboLetterQuestionPaperType->currentIndex(), 2);
    ASSERT_EQ(f->lstHeadingsToRemove->count(), 1);
    EXPECT_EQ(f->lstHeadingsToRemove->item(0)->text(), QStringLiteral("PLAN"));
    EXPECT_EQ(f->txtNoteFormat->toPlainText(), QStringLiteral("CONTINUED"));
    EXPECT_EQ(cell(f, 0, 0), QString()); // the layout is not carried over
    EXPECT_FALSE(f->boolDirty);
}

TEST_F(DoctorInfoTest, LoadingCopiesAnEmptyFontFromThePracticeAtOnce)
{
    // The practice holds a note font and a paper type. The doctor's font is stored empty, and its
    // paper type is not stored at all.
    store().save(p, QStringLiteral("NoteFontSize"), QStringLiteral("11"));
    store().save(p, QStringLiteral("NotePaperType"), QStringLiteral("2"));
    storeDoctor(QStringLiteral("ABC"), {{QStringLiteral("NoteFontSize"), QString()}});
    auto *f = open();
    // Both gaps are filled from the practice copies, and the two checks after queryClose show that
    // these values were also written back under the ABC keys while loading.
    EXPECT_EQ(f->cboNoteFontSize->currentText(), QStringLiteral("11"));
    EXPECT_EQ(f->cboNotePaperType->currentIndex(), 2);
    EXPECT_TRUE(f->queryClose()); // nothing to ask: the copy is not a change of the user
    EXPECT_EQ(get(p, QStringLiteral("ABCNoteFontSize")), QStringLiteral("11"));
    EXPECT_EQ(get(p, QStringLiteral("ABCNotePaperType")), QStringLiteral("2"));
}

TEST_F(DoctorInfoTest, ADateLabelTakesBothDatesAndDeletingItBringsThemBack)
{
    // LabelsNotes "1" enables the header grid. Stored one-based positions show zero-based in the
    // grid: ShortDate "2;3" appears at cell (1,2), and Headings "1;1" at (0,0).
    storeDoctor(QStringLiteral("ABC"), {{QStringLiteral("LabelsNotes"), QStringLiteral("1")},
                                        {QStringLiteral("ShortDate"), QStringLiteral("2;3")},
                                        {QStringLiteral("Headings"), QStringLiteral("1;1")}});
    auto *f = open();
    ASSERT_TRUE(f->grdHeader->isEnabled());
    EXPECT_EQ(cell(f, 1, 2), QStringLiteral("Short Date"));
    EXPECT_EQ(cell(f, 0, 0), QStringLiteral("Heading"));

    putInHeader(f, 0, 1, QStringLiteral("PT. Name"));
    // The offer at an empty cell leaves out the placed labels: PT. Name, Heading and Short Date.
    // Long Date is left out too, because one date label in the grid stands for both dates. The
    // rest are sorted after the blank entry.
    f->grdHeader->setCurrentCell(3, 5);
    click(f->cmdAddHeader);
    EXPECT_EQ(choices(f), (QStringList{QString(), QStringLiteral("Appt. Desc."), QStringLiteral("DOB"),
                                       QStringLiteral("Dr. Name"), QStringLiteral("Heading"),
                                       QStringLiteral("PT. Number"), QStringLiteral("SSN")}));
    // Escape hides the chooser without writing anything to the cell.
    QTest::keyClick(f->cboHeaderLabel, Qt::Key_Escape);
    EXPECT_TRUE(f->cboHeaderLabel->isHidden());
    EXPECT_EQ(cell(f, 3, 5), QString());

    f->grdHeader->setCurrentCell(1, 2);
    // Deleting a cell writes "None" for its label to the store at once, not at save, and both date
    // labels are offered again.
    click(f->cmdDeleteHeader);
    EXPECT_EQ(cell(f, 1, 2), QString());
    EXPECT_EQ(get(p, QStringLiteral("ABCShortDate")), QStringLiteral("None")); // at once
    click(f->cmdAddHeader);
    EXPECT_TRUE(choices(f).contains(QStringLiteral("Short Date")));
    EXPECT_TRUE(choices(f).contains(QStringLiteral("Long Date")));
    // The arrow keys write the choice and move one row down.
    choose(f->cboHeaderLabel, QStringLiteral("Long Date"));
    // Down writes the choice into cell (1,2), moves the current row from 1 to 2 and marks the
    // window dirty.
    QTest::keyClick(f->cboHeaderLabel, Qt::Key_Down);
    EXPECT_EQ(cell(f, 1, 2), QStringLiteral("Long Date"));
    EXPECT_EQ(f->grdHeader->currentRow(), 2);
    EXPECT_TRUE(f->boolDirty);
    // Typing in a cell opens the chooser there, as a double-click does.
    QTest::keyClick(f->grdHeader, Qt::Key_D);
    EXPECT_FALSE(f->cboHeaderLabel->isHidden());
    QTest::keyClick(f->cboHeaderLabel, Qt::Key_Escape);
    // The signal is emitted directly, so no mouse event is needed; the current cell still moves to
    // the clicked row.
    emit f->grdHeader->cellDoubleClicked(3, 0);
    EXPECT_FALSE(f->cboHeaderLabel->isHidden());
    EXPECT_EQ(f->grdHeader->currentRow(), 3);
}

TEST_F(DoctorInfoTest, SaveValidatesInOrderOnTheTabsItNames)
{
    store().save(Values::kSettings, QStringLiteral("FormLetterFolder"), path(QStringLiteral("forms")));
    auto *f = open();
    click(f->cmdAdd);
    using Tab = frmQLMDoctorInfo::Tab;
    // Each call registers the expected message, saves, and checks both the failure flag and the
    // tab the window switched to, naming the message if a check fails. The steps below fix one
    // check at a time, so the messages follow the order in which save validates.
    auto saveFails = [&](const char *message, Tab tab) {
        m_ui->expectMessage(QString::fromUtf8(message));
        click(f->cmdSave);
        EXPECT_TRUE(f->blnSaveFailed) << message;
        EXPECT_EQ(f->tabDoctor->currentIndex(), tab) << message;
    };
    saveFails("You must enter the Doctor's Initials before Saving.", Tab::General);
    type(f->txtDoctorInitials, QStringLiteral("ABC"));
    saveFails("You must enter the Doctor's Full Name before Saving.", Tab::General);
    type(f->txtDoctorFullName, QStringLiteral("Dr. A"));
    // Checking this box enables the blank-line count and makes it required.
    f->chkRemoveExtraBlankLines->setChecked(true);
    EXPECT_TRUE(f->txtNumOfBlankLines->isEnabled());
    saveFails("You must enter the Number of Blank Lines that are allowed.", Tab::Format);
    // A non-digit is rejected while typing, with its own message, and the box is left empty.
    m_ui->expectMessage(QStringLiteral("The Number of Blank Lines must be a number."));
    type(f->txtNumOfBlankLines, QStringLiteral("x"));
    EXPECT_EQ(f->txtNumOfBlankLines->text(), QString());
    type(f->txtNumOfBlankLines, QStringLiteral("2"));
    // Allowing the font to shrink makes the smallest font size required.
    f->chkOkToShrinkFont->setChecked(true);
    saveFails("You must enter a Minimum Font Size for Letters.", Tab::Format);
    type(f->txtSmallestFont, QStringLiteral("9"));
    saveFails("You must enter Note Font Size.", Tab::Paper);
    choose(f->cboNoteFontSize, QStringLiteral("10"));
    saveFails("You must enter Note Paper Type.", Tab::Paper);
    f->cboNotePaperType->setCurrentIndex(1);
    saveFails("You must enter Letter Font Size.", Tab::Paper);
    choose(f->cboLetterFontSize, QStringLiteral("12"));
    saveFails("You must enter Letter Paper Type.", Tab::Paper);
    f->cboLetterPaperType->setCurrentIndex(1);
    saveFails("You must enter Letter Multiple Page Paper Type.", Tab::Paper);
    f->cboLetterPage2sPaperType->setCurrentIndex(1);
    saveFails("You must enter Letter Question Paper Type.", Tab::Paper);
    f->cboLetterQuestionPaperType->setCurrentIndex(1);

    // Standard cover letters need the note header, so checking the box raises this message once
    // and adds the header checks to save.
    m_ui->expectMessage(QStringLiteral("Because you want to Create Cover Letters from Notes, you must enter Note Header information."));
    f->chkStandardCoverLetters->setChecked(true);
    choose(f->cboCustomFields, QStringLiteral("<DOB>"));
    // Adding a custom field puts the chooser back on its first entry; the <DOB> field also makes
    // save require a DOB cell.
    click(f->cmdAddCustomField);
    EXPECT_EQ(f->cboCustomFields->currentIndex(), 0);
    saveFails("You must decide where to put the PT. Name.", Tab::NoteHeader);
    putInHeader(f, 0, 0, QStringLiteral("PT. Name"));
    saveFails("You must decide where to put the Date.", Tab::NoteHeader);
    // Either date label satisfies the Date check; Short Date is used here.
    putInHeader(f, 0, 1, QStringLiteral("Short Date"));
    saveFails("You must decide where to put the DOB.", Tab::NoteHeader);
    putInHeader(f, 1, 0, QStringLiteral("DOB"));
    f->chkLetterPage2s->setChecked(true); // not a header-need box: no message
    saveFails("You must enter the Minimum Letter Lines.", Tab::Format);
    type(f->txtLetterLinesMin, QStringLiteral("4"));
    // The form-file check comes last, on the Special Features tab.
    saveFails("You must select a Form file for the Cover Letters", Tab::SpecialFeatures);
    choose(f->cboFormLetterFile, QStringLiteral("Standard.doc"));
    save(f, QStringLiteral("ABC"));
    EXPECT_EQ(get(p, QStringLiteral("ABCFormLetterFile")), QStringLiteral("Standard.doc"));
    EXPECT_EQ(get(p, QStringLiteral("ABCCustomFields")), QStringLiteral("<DOB>"));
    // DOB placed at cell (1,0) is saved one-based as "2;1".
    EXPECT_EQ(get(p, QStringLiteral("ABCDOB")), QStringLiteral("2;1"));
    // Once saved, the initials are locked like those of a loaded doctor.
    EXPECT_FALSE(f->txtDoctorInitials->isEnabled());
}

TEST_F(DoctorInfoTest, DictationSummaryWithoutApptDescFailsOnTheNoteHeaderTab)
{
    auto *f = open();
    fillNew(f, QStringLiteral("ABC"));
    m_ui->expectMessage(QStringLiteral("Because you want a Dictation Summary, you must enter Note Header information."));
    f->chkDictationSummary->setChecked(true);
    putInHeader(f, 0, 0, QStringLiteral("PT. Name"));
    putInHeader(f, 0, 1, QStringLiteral("Long Date"));
    // Leaving the General tab current shows that it was the failed save that moved the window to
    // Note Header.
    f->tabDoctor->setCurrentIndex(frmQLMDoctorInfo::General);
    m_ui->expectMessage(QStringLiteral("You must decide where to put the Appt. Desc."));
    click(f->cmdSave);
    EXPECT_TRUE(f->blnSaveFailed);
    EXPECT_EQ(f->tabDoctor->currentIndex(), frmQLMDoctorInfo::NoteHeader);
    // The failed save wrote nothing, so not even the doctor list key exists.
    EXPECT_EQ(get(p, Values::kDoctorList), QStringLiteral("<missing>"));
    putInHeader(f, 1, 0, QStringLiteral("Appt. Desc."));
    save(f, QStringLiteral("ABC"));
}

TEST_F(DoctorInfoTest, CoverLetterBoxesExcludeEachOtherAndCustomClearsExtract)
{
    // blnAccess on the main window decides whether the referral database box can be used.
    m_main->blnAccess = true;
    auto *f = open();
    click(f->cmdAdd);
    EXPECT_TRUE(f->chkMaintainRefferalDatabase->isEnabled());
    m_ui->expectMessage(QStringLiteral("Because you want to Maintain a Referral Database from Notes, you must enter Note Header information."));
    // Maintaining the database needs the header and enables the grid, but extracting stays
    // disabled until standard cover letters are on.
    f->chkMaintainRefferalDatabase->setChecked(true);
    EXPECT_TRUE(f->grdHeader->isEnabled());
    EXPECT_FALSE(f->chkExtractRefferalDatabase->isEnabled());
    f->chkStandardCoverLetters->setChecked(true); // the layout is already needed: no message
    EXPECT_TRUE(f->chkExtractRefferalDatabase->isEnabled());
    EXPECT_TRUE(f->cboFormLetterFile->isEnabled());
    f->chkExtractRefferalDatabase->setChecked(true);

    // Custom and standard cover letters exclude each other. Choosing custom clears and disables
    // extracting, and the form file stays enabled for either kind.
    f->chkCustomCoverLetters->setChecked(true);
    EXPECT_FALSE(f->chkStandardCoverLetters->isChecked());
    EXPECT_FALSE(f->chkExtractRefferalDatabase->isChecked());
    EXPECT_FALSE(f->chkExtractRefferalDatabase->isEnabled());
    EXPECT_TRUE(f->cboFormLetterFile->isEnabled());
    f->chkStandardCoverLetters->setChecked(true);
    EXPECT_FALSE(f->chkCustomCoverLetters->isChecked());
    // With neither kind of cover letter checked, the form file and the custom field list are
    // disabled.
    f->chkStandardCoverLetters->setChecked(false);
    EXPECT_FALSE(f->cboFormLetterFile->isEnabled());
    EXPECT_FALSE(f->lstCustomFields->isEnabled());
}

TEST_F(DoctorInfoTest, WithoutTheDatabaseMaintainReferralsIsDisabledAndNeedsNoHeader)
{
    storeDoctor(QStringLiteral("ABC"), {{QStringLiteral("MaintainRefferalDatabase"), QStringLiteral("1")},
                                        {QStringLiteral("StandardCoverLetters"), QStringLiteral("0")}});
    // Without blnAccess the stored box shows checked but disabled, and it neither enables the
    // header grid nor allows extracting.
    m_main->blnAccess = false;
    auto *f = open();
    EXPECT_FALSE(f->chkMaintainRefferalDatabase->isEnabled());
    EXPECT_TRUE(f->chkMaintainRefferalDatabase->isChecked());
    EXPECT_FALSE(f->grdHeader->isEnabled());
    EXPECT_FALSE(f->cmdAddHeader->isEnabled());
    EXPECT_FALSE(f->chkExtractRefferalDatabase->isEnabled());
}

TEST_F(DoctorInfoTest, AStoredFormFileThatIsGoneIsClearedOnLoad)
{
    // ABC names a file that is not in the forms folder, so loading clears it in the window and in
    // the store. XYZ's file exists, and it is kept when XYZ is selected.
    storeDoctor(QStringLiteral("ABC"), {{QStringLiteral("FormLetterFile"), QStringLiteral("Gone.doc")}});
    storeDoctor(QStringLiteral("XYZ"), {{QStringLiteral("FormLetterFile"), QStringLiteral("Referral.doc")}});
    auto *f = open();
    EXPECT_EQ(f->cboFormLetterFile->currentText(), QString());
    EXPECT_EQ(get(p, QStringLiteral("ABCFormLetterFile")), QString());
    choose(f->cboSelectDoctor, QStringLiteral("XYZ"));
    EXPECT_EQ(f->cboFormLetterFile->currentText(), QStringLiteral("Referral.doc"));
    EXPECT_EQ(get(p, QStringLiteral("XYZFormLetterFile")), QStringLiteral("Referral.doc"));
}

TEST_F(DoctorInfoTest, TokenListsShowTheirDisplayFormAndUndo)
{
    storeDoctor(QStringLiteral("ABC"), {{QStringLiteral("LetterPage2s"), QStringLiteral("1")},
                                        {QStringLiteral("MultiPageLetterFormat"), QStringLiteral("Page")}});
    auto *f = open();
    // The loaded format is a single step, and undo stays off for it.
    EXPECT_EQ(f->txtLetterFormat->toPlainText(), QStringLiteral("Page"));
    EXPECT_FALSE(f->cmdUndoLetterToken->isEnabled()); // a single loaded step is not undone
    EXPECT_TRUE(f->cmdAddLetterToken->isEnabled());
    // Note tokens stay off because multi-page notes are not on for this doctor.
    EXPECT_FALSE(f->cmdAddNoteToken->isEnabled());

    choose(f->cboLetterTokens, QStringLiteral("{Return}"));
    click(f->cmdAddLetterToken);
    // Text typed into the chooser is added as a token, as a listed entry would be.
    f->cboLetterTokens->setEditText(QStringLiteral("of Dr. Smith")); // typed text is a token too
    click(f->cmdAddLetterToken);
    // The stored form ends each added token with a semicolon. The display form writes each token's
    // text one after another and puts a line break after {Return}.
    EXPECT_EQ(f->letterTokens().stored(), QStringLiteral("Page;{Return};of Dr. Smith;"));
    EXPECT_EQ(f->txtLetterFormat->toPlainText(), QStringLiteral("Page{Return}\nof Dr. Smith"));
    ASSERT_TRUE(f->cmdUndoLetterToken->isEnabled());
    // Undo removes the last token from both the stored and the displayed form.
    click(f->cmdUndoLetterToken);
    EXPECT_EQ(f->letterTokens().stored(), QStringLiteral("Page;{Return};"));
    EXPECT_EQ(f->txtLetterFormat->toPlainText(), QStringLiteral("Page{Return}\n"));

    // Switching multi-page letters off disables both adding and undoing.
    f->chkLetterPage2s->setChecked(false);
    EXPECT_FALSE(f->cmdUndoLetterToken->isEnabled());
    EXPECT_FALSE(f->cmdAddLetterToken->isEnabled());
}

TEST_F(DoctorInfoTest, AdditionalDoctorsAndTheOtherLists)
{
    // Every font and paper value is stored, so the final save needs no more input.
    storeDoctor(QStringLiteral("ABC"), {{QStringLiteral("NoteFontSize"), QStringLiteral("10")},
                                        {QStringLiteral("LetterFontSize"), QStringLiteral("10")},
                                        {QStringLiteral("NotePaperType"), QStringLiteral("1")},
                                        {QStringLiteral("LetterPaperType"), QStringLiteral("1")},
                                        {QStringLiteral("LetterPage2sPaperType"), QStringLiteral("1")},
                                        {QStringLiteral("LetterQuestionPaperType"), QStringLiteral("1")},
                                        {QStringLiteral("AdditionalDoctorsInt"), QStringLiteral("JD")},
                                        {QStringLiteral("AdditionalDoctorsName"), QStringLiteral("John Doe")}});
    auto *f = open();
    auto *grid = f->grdAdditionalDoctors;
    ASSERT_EQ(grid->rowCount(), 1);
    // Column 1 of the grid holds the initials.
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("JD"));

    m_ui->expectMessage(QStringLiteral("You must enter the Doctor's Initials."));
    // Empty initials are rejected first, then an empty full name, each with its own message and
    // without adding a row.
    click(f->cmdAddAdditionalDoctor);
    type(f->txtAdditionalInitials, QStringLiteral("mk"));
    m_ui->expectMessage(QStringLiteral("You must enter the Doctor's Full Name."));
    click(f->cmdAddAdditionalDoctor);
    // A comma would split the name in the stored list and pair the names after it with the
    // wrong initials.
    f->txtAdditionalName->setText(QStringLiteral("Mary Kay, MD"));
    m_ui->expectMessage(QStringLiteral("The Doctor's Initials and Full Name cannot contain a comma."));
    click(f->cmdAddAdditionalDoctor);
    ASSERT_EQ(grid->rowCount(), 1);
    f->txtAdditionalName->setText(QStringLiteral("Mary Kay"));
    click(f->cmdAddAdditionalDoctor);
    ASSERT_EQ(grid->rowCount(), 2);
    // Initials typed as "mk" are stored upper case, and the input boxes are cleared after the row
    // is added.
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("MK"));
    EXPECT_EQ(f->txtAdditionalInitials->text(), QString());
    EXPECT_TRUE(f->boolDirty);

    grid->selectRow(0);
    // Removal asks for confirmation in a warning box whose default button is No; the answer given
    // here is Yes.
    m_ui->expectMessage(QStringLiteral("Would you like to remove JD from the Additional Doctor List?"), QMessageBox::Yes);
    click(f->cmdDeleteAdditionalDoctor);
    EXPECT_EQ(m_ui->last().title, QStringLiteral("Remove Doctor?"));
    EXPECT_EQ(m_ui->last().icon, QMessageBox::Warning);
    EXPECT_EQ(m_ui->last().defaultButton, QMessageBox::No);
    ASSERT_EQ(grid->rowCount(), 1);

    // Deleting from the headings list or the custom field list with nothing selected only shows a
    // message.
    m_ui->expectMessage(QStringLiteral("You have not selected any Headings to Delete.\n\nSelect a Heading and try again."));
    click(f->cmdDeleteHeading);
    m_ui->expectMessage(QStringLiteral("Because you want to Create Custom Cover Letters from Notes, you must enter Note Header information."));
    // The custom field list is used only with custom cover letters, which also need the header, so
    // the box is checked before that delete and unchecked again afterwards.
    f->chkCustomCoverLetters->setChecked(true);
    m_ui->expectMessage(QStringLiteral("You have not selected any Custom Fields to Delete.\n\nSelect a Custom Field and try again."));
    click(f->cmdDeleteCustomField);
    f->chkCustomCoverLetters->setChecked(false);

    save(f, QStringLiteral("ABC"));
    // JD was removed, so only the added doctor is saved in both lists.
    EXPECT_EQ(get(p, QStringLiteral("ABCAdditionalDoctorsInt")), QStringLiteral("MK"));
    EXPECT_EQ(get(p, QStringLiteral("ABCAdditionalDoctorsName")), QStringLiteral("Mary Kay"));
}

TEST_F(DoctorInfoTest, DeleteAndExistingInitials)
{
    storeDoctor(QStringLiteral("ABC"));
    storeDoctor(QStringLiteral("XYZ"));
    // A key with the ABC prefix that is not a doctor field; the delete below leaves it in place
    // while ABC's full name goes.
    store().save(p, QStringLiteral("ABCLines"), QStringLiteral("300"));
    auto *f = open();

    // A new doctor with initials that exist, answered No: nothing changes.
    fillNew(f, QStringLiteral("xyz"));
    // Answering No to the overwrite question fails the save, keeps the selector on its first entry
    // and writes nothing under XYZ.
    m_ui->expectMessage(QStringLiteral("XYZ already exists.\n\nDo you want to overwrite the existing data?"), QMessageBox::No);
    click(f->cmdSave);
    EXPECT_TRUE(f->blnSaveFailed);
    EXPECT_EQ(f->cboSelectDoctor->currentIndex(), 0);
    EXPECT_EQ(get(p, QStringLiteral("XYZNoteFontSize")), QStringLiteral("<missing>"));

    // The unsaved new doctor triggers this question when another doctor is chosen; answering No
    // discards it.
    m_ui->expectMessage(QStringLiteral("Do you want to save changes to XYZ before proceeding?"), QMessageBox::No);
    choose(f->cboSelectDoctor, QStringLiteral("ABC"));
    m_ui->expectMessage(QStringLiteral("Are you sure that you want to Delete ABC and all of the associated Data?"),
                        QMessageBox::Yes);
    click(f->cmdDelete);
    // After the delete the list holds only XYZ, and the selector drops to two entries with its
    // first one selected.
    EXPECT_EQ(get(p, Values::kDoctorList), QStringLiteral("XYZ"));
    EXPECT_EQ(get(p, QStringLiteral("ABCDoctorFullName")), QStringLiteral("<missing>"));
    EXPECT_EQ(get(p, QStringLiteral("ABCLines")), QStringLiteral("300"));
    EXPECT_EQ(f->cboSelectDoctor->count(), 2);
    EXPECT_EQ(f->cboSelectDoctor->currentIndex(), 0);

    choose(f->cboSelectDoctor, QStringLiteral("XYZ"));
    m_ui->expectMessage(QStringLiteral("Are you sure that you want to Delete XYZ and all of the associated Data?"),
                        QMessageBox::Yes);
    click(f->cmdDelete);
    // Deleting the last doctor stores the list as "None".
    EXPECT_EQ(get(p, Values::kDoctorList), QStringLiteral("None"));
}

TEST_F(DoctorInfoTest, WithoutPracticesTheWindowDoesNotOpen)
{
    // A practice list of "None" means that no practice is set up.
    store().save(Values::kSettings, Values::kPracticeList, QStringLiteral("None"));
    m_ui->expectMessage(QStringLiteral("There are no Practices set up.\nPlease go to the Practice Information screen, then try again."));
    // This window is built on the stack without m_form, so TearDown has nothing to delete;
    // building it shows the message and sets blnUnloadForm.
    frmQLMDoctorInfo f;
    EXPECT_TRUE(f.blnUnloadForm);
}
