/*
 * Drives the transcriptionist information form through its widgets against a settings store seeded
 * with practices and doctors, then checks what a save writes back, which controls are enabled and
 * which messages appear. SetUp seeds the store, open() builds a form and adds it to the main
 * window, and TearDown clears the form's dirty flag before deleting it. Each message is queued on
 * m_ui with expectMessage before the action that shows it, and the answer given there decides the
 * path the form takes.
 */
#include "MasterDataTest.h"
#include "TransRecord.h"
#include "frmQLMTransInformation.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>

namespace {

// Gathers item texts in row order, so one assertion checks both the contents and the order of a
// list.
QStringList texts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

} // namespace

class TransInformationTest : public MasterDataTest
{
protected:
    // Two active practices (one doctor, XY, in both; one inactive doctor) and an inactive one.
    void SetUp() override
    {
        // The base SetUp runs before any store() call here.
        MasterDataTest::SetUp();
        addPractice("Bay Clinic");
        addPractice("Hill Medical");
        addPractice("Old Practice");
        // Bay Clinic lists ZZ, but ZZActiveDoctor "0" keeps ZZ off the offered list; XY is listed
        // by two practices and is expected only once.
        store().save("Bay Clinic", "Doctors", "ABC,XY,ZZ");
        store().save("Bay Clinic", "ZZActiveDoctor", "0");
        store().save("Hill Medical", "Doctors", "DEF,XY");
        // Old Practice is saved with Active "0", so its doctor OLD is not offered to a new entry.
        store().save("Old Practice", "Doctors", "OLD");
        store().save("Old Practice", "Active", "0");
    }
    frmQLMTransInformation *open()
    {
        // m_form is a QPointer, so when a test deletes the form itself the pointer turns null and
        // TearDown does not delete it a second time.
        m_form = new frmQLMTransInformation;
        m_main->addChild(m_form);
        return m_form;
    }
    void TearDown() override
    {
        // The dirty flag is cleared before deletion so that the form is not left holding unsaved
        // changes when it is destroyed.
        if (m_form)
            m_form->boolDirty = false;
        delete m_form.data();
        MasterDataTest::TearDown();
    }
    // A new active hourly transcriptionist that passes every check but the doctors.
    void fillNew(frmQLMTransInformation *f, const QString &initials, const QString &name)
    {
        // Passes every save check except the doctors to type, so a test can reach that check or
        // fill the list itself.
        type(f->txtInitials, initials);
        type(f->txtDisplayName, name);
        choose(f->cboPayType, "Hourly");
        type(f->txtPayRate, "12.5");
        choose(f->cboFlexibility, "About");
        type(f->txtDailyProduction, "6");
        choose(f->cboUnits, "Hours");
    }
    void pick(QListWidget *list, const QString &text)
    {
        // Asserts exactly one exact match, so a duplicate or absent entry fails here instead of
        // selecting the wrong row.
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        list->setCurrentItem(found.first());
    }

    QPointer<frmQLMTransInformation> m_form;
};

// Each row gives a rule, the typed text and the expected display text; an empty expected text
// means the input is refused, as with 8 SSN digits or production "12345678".
TEST(TransRecordRules, FieldRules)
{
    const struct
    {
        QString (*rule)(const QString &);
        const char *typed, *shown;
    } cases[] = {
        {&TransRecord::ssNumber, "123456789", "123-45-6789"},
        {&TransRecord::ssNumber, "123-45-6789", "123-45-6789"},
        {&TransRecord::ssNumber, "12345678", ""},
        {&TransRecord::ssNumber, "", ""},
        {&TransRecord::money, "12.5", "$12.50"},
        {&TransRecord::money, "$1,234.5", "$1,234.50"},
        {&TransRecord::money, "abc", ""},
        {&TransRecord::production, "6", "6.00"},
        {&TransRecord::production, "0.5", ".50"},
        {&TransRecord::production, "1234.5", "1234.50"},
        {&TransRecord::production, "12345678", ""},
        {&TransRecord::production, "x", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.rule(c.typed), c.shown) << c.typed;
}

TEST_F(TransInformationTest, OffersActiveDoctorsOfActivePracticesOnce)
{
    auto *f = open();
    // The offered doctors come back sorted with XY only once, and the first row is selected.
    EXPECT_EQ(texts(f->lstAllDoctors), (QStringList{"ABC", "DEF", "XY"}));
    EXPECT_EQ(f->lstAllDoctors->currentRow(), 0);
    EXPECT_TRUE(f->chkActive->isChecked());
    EXPECT_FALSE(f->txtBuffer->isEnabled());
    EXPECT_TRUE(f->blnSavableForm);
    EXPECT_FALSE(f->blnPrintableForm);

    // A saved doctor whose practice is no longer active stays in the saved list.
    store().save("Settings", "Trans", "jd-Jane");
    // AbleToType and TypeIfNeeded pair up by position, so OLD is ticked and XY is not.
    store().save("jd-Jane", "AbleToType", "OLD,XY");
    store().save("jd-Jane", "TypeIfNeeded", "True,False");
    // Deleting the form nulls m_form, and the reopened form reads the entry saved just above.
    delete f;
    f = open();
    choose(f->cboSelectTrans, "jd-Jane");
    EXPECT_EQ(texts(f->lstAbleToType), (QStringList{"OLD", "XY"}));
    EXPECT_EQ(f->lstAbleToType->item(0)->checkState(), Qt::Checked);
    // Doctors already saved for the entry are taken off the offered list, while OLD stays in the
    // saved list even though its practice is inactive.
    EXPECT_EQ(texts(f->lstAllDoctors), (QStringList{"ABC", "DEF"}));
    // Initials are locked once an existing entry is loaded, since the section name is built from
    // them.
    EXPECT_FALSE(f->txtInitials->isEnabled());
    EXPECT_FALSE(f->boolDirty);
}

TEST_F(TransInformationTest, SaysWhenThereIsNothingToOffer)
{
    store().save("Bay Clinic", "Active", "0");
    store().save("Hill Medical", "Active", "0");
    // With no active practice, opening shows both messages in this order.
    m_ui->expectMessageContaining("There are not any Active Practices setup.")
        .expectMessage("There are no Doctors set up or they are not Activated. \n\n"
                       "You will not be able to add Doctors for this Trans to type.\n\n"
                       "Go to the Doctor Information Screen.");
    open();
}

TEST_F(TransInformationTest, OwnerSavesEmptyRateFrequencyZeroAndUnitsZero)
{
    auto *f = open();
    type(f->txtInitials, "OW");
    // Initials are lowered and the display name capitalised as typed, so the section becomes
    // "ow-Olga".
    EXPECT_EQ(f->txtInitials->text(), "ow");
    type(f->txtDisplayName, "olga");
    EXPECT_EQ(f->txtDisplayName->text(), "Olga");
    choose(f->cboPayType, "Hourly");
    type(f->txtPayRate, "20");
    choose(f->cboPayFrequency, "Weekly");
    choose(f->cboFlexibility, "About");
    type(f->txtDailyProduction, "7");
    choose(f->cboUnits, "Lines");
    // Choosing Owner forces the flexibility to "Owner" and disables the rate, production and
    // buffer controls.
    choose(f->cboPayType, "Owner");
    EXPECT_EQ(f->cboFlexibility->currentText(), "Owner");
    EXPECT_FALSE(f->cboFlexibility->isEnabled());
    EXPECT_FALSE(f->txtPayRate->isEnabled());
    EXPECT_FALSE(f->txtDailyProduction->isEnabled());
    EXPECT_FALSE(f->chkBufferBox->isEnabled());
    f->lstAllDoctors->setCurrentRow(0);
    click(f->cmdMoveRight);

    m_ui->expectMessage("ow-Olga has been updated.");
    click(f->cmdSave);
    EXPECT_EQ(get("Settings", "Trans"), "ow-Olga");
    // Pay type is stored as a number ("2" for Owner). Rate and production are stored empty, and
    // frequency and units are stored as "0" even though Weekly and Lines were chosen earlier.
    EXPECT_EQ(get("ow-Olga", "PayType"), "2");
    EXPECT_EQ(get("ow-Olga", "PayRate"), "");
    EXPECT_EQ(get("ow-Olga", "PayFrequency"), "0");
    EXPECT_EQ(get("ow-Olga", "Flexibility"), "5");
    EXPECT_EQ(get("ow-Olga", "DailyProduction"), "");
    EXPECT_EQ(get("ow-Olga", "Units"), "0");
    EXPECT_EQ(get("ow-Olga", "Active"), "1");
    EXPECT_FALSE(f->txtInitials->isEnabled());
    EXPECT_FALSE(f->boolDirty);

    // Back to another pay type: the fields come back, daily production stays off while the
    // flexibility is "Owner".
    choose(f->cboPayType, "Salary");
    EXPECT_TRUE(f->txtPayRate->isEnabled());
    EXPECT_TRUE(f->cboFlexibility->isEnabled());
    EXPECT_FALSE(f->txtDailyProduction->isEnabled());
    choose(f->cboFlexibility, "No More Than");
    EXPECT_TRUE(f->txtDailyProduction->isEnabled());
    f->chkBufferBox->setChecked(true);
    EXPECT_TRUE(f->txtBuffer->isEnabled());
}

TEST_F(TransInformationTest, TickedEntriesSaveTrueAtTheirPositionAndKeepTheirTickWhenMoved)
{
    auto *f = open();
    fillNew(f, "jd", "Jane");
    // Move-all keeps the offered order. A later move-right with an empty offered list changes
    // nothing and shows no message.
    click(f->cmdMoveAllRight);
    EXPECT_EQ(texts(f->lstAbleToType), (QStringList{"ABC", "DEF", "XY"}));
    EXPECT_EQ(f->lstAllDoctors->count(), 0);
    click(f->cmdMoveRight); // nothing left to move
    pick(f->lstAbleToType, "DEF");
    // After DEF is removed, the next row (XY) becomes current. A double-click appends DEF at the
    // end.
    click(f->cmdMoveLeft);
    EXPECT_EQ(texts(f->lstAllDoctors), (QStringList{"DEF"}));
    EXPECT_EQ(f->lstAbleToType->currentItem()->text(), "XY");
    pick(f->lstAllDoctors, "DEF");
    emit f->lstAllDoctors->itemDoubleClicked(f->lstAllDoctors->currentItem());
    EXPECT_EQ(texts(f->lstAbleToType), (QStringList{"ABC", "XY", "DEF"}));

    // The tick is set on XY before moving it, to show that the tick travels with the item.
    f->lstAbleToType->item(1)->setCheckState(Qt::Checked); // XY only if necessary
    pick(f->lstAbleToType, "XY");
    click(f->cmdUp);
    click(f->cmdUp); // already at the top
    EXPECT_EQ(texts(f->lstAbleToType), (QStringList{"XY", "ABC", "DEF"}));
    EXPECT_EQ(f->lstAbleToType->item(0)->checkState(), Qt::Checked);
    pick(f->lstAbleToType, "ABC");
    click(f->cmdDown);
    EXPECT_EQ(f->lstAbleToType->item(2)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(f->blnDistributionDataChanged);

    m_ui->expectMessage("jd-Jane has been updated.");
    click(f->cmdSave);
    // The two lists are saved in the same order: XY is True, DEF and ABC are False. "12.5" is
    // saved as "$12.50", "6" as "6.00", and Hours as units "1".
    EXPECT_EQ(get("jd-Jane", "AbleToType"), "XY,DEF,ABC");
    EXPECT_EQ(get("jd-Jane", "TypeIfNeeded"), "True,False,False");
    EXPECT_EQ(get("jd-Jane", "PayRate"), "$12.50");
    EXPECT_EQ(get("jd-Jane", "DailyProduction"), "6.00");
    EXPECT_EQ(get("jd-Jane", "Units"), "1");
}

// Each step fixes the previous refusal, so the sequence pins the order of the checks as well as
// the tab each refusal selects.
TEST_F(TransInformationTest, SaveChecksInOrderAndAnInactiveOneNeedsOnlyItsNames)
{
    auto *f = open();
    // Each refusal shows the tab of the control it names (0 "Personal Data", 1 "Production Data").
    const struct
    {
        std::function<void()> change;
        const char *message;
        int tab;
    } steps[] = {
        {[] {}, "You must enter the Transcriptionist's Initials before Saving.", 0},
        {[&] { type(f->txtInitials, "mk"); }, "You must enter the Transcriptionist's Display Name before Saving.", 0},
        {[&] { type(f->txtDisplayName, "Mary"); }, "You must select Doctors To Type since this is an Active Transcriptionist.", 1},
        {[&] { click(f->cmdMoveAllRight); }, "You must select a Pay Type.", 1},
        {[&] { choose(f->cboPayType, "Per Line"); }, "You must enter a Pay Rate.", 1},
        {[&] { type(f->txtPayRate, "0.01"); }, "You must enter this Trans Flexibility.", 1},
        {[&] { choose(f->cboFlexibility, "No Less Than"); }, "You must enter Daily Production.", 1},
        {[&] { type(f->txtDailyProduction, "900"); }, "You must select a Unit.", 1},
    };
    for (const auto &s : steps) {
        s.change();
        m_ui->expectMessage(s.message);
        // saveNow returns false when a check refuses the save.
        EXPECT_FALSE(f->saveNow()) << s.message;
        EXPECT_EQ(f->tabTrans->currentIndex(), s.tab) << s.message;
    }
    EXPECT_EQ(get("Settings", "Trans"), "<missing>");
    // "No Limit" needs no production figures.
    choose(f->cboFlexibility, "No Limit");
    m_ui->expectMessage("mk-Mary has been updated.");
    EXPECT_TRUE(f->saveNow());

    // Saved as inactive, the weekly totals go; only the names are needed.
    for (const char *key : {"EstLines", "EstTime", "Revenue", "Payroll", "Profit"})
        store().save("mk-Mary", key, "1");
    click(f->cmdMoveAllLeft);
    f->chkActive->setChecked(false);
    // Once the entry is inactive, an empty pay type and no doctors are accepted.
    choose(f->cboPayType, "");
    m_ui->expectMessage("mk-Mary has been updated.");
    EXPECT_TRUE(f->saveNow());
    EXPECT_EQ(get("mk-Mary", "Active"), "0");
    // Empty lists are stored as "None", not as an empty value.
    EXPECT_EQ(get("mk-Mary", "AbleToType"), "None");
    EXPECT_EQ(get("mk-Mary", "TypeIfNeeded"), "None");
    for (const char *key : {"EstLines", "EstTime", "Revenue", "Payroll", "Profit"})
        EXPECT_FALSE(store().hasKey("mk-Mary", key)) << key;
}

TEST_F(TransInformationTest, ExistingEntryAsksBeforeReplacingAndDeleteRemovesTheSection)
{
    store().save("Settings", "Trans", "jd-Jane");
    store().save("jd-Jane", "Password", "hash");
    store().save("jd-Jane", "Active", "0");
    auto *f = open();
    type(f->txtInitials, "jd");
    type(f->txtDisplayName, "jane");
    f->chkActive->setChecked(false);
    // The names match an existing inactive entry, so the form asks before replacing; answering No
    // refuses the save and leaves the selector on row 0.
    m_ui->expectMessage("jd-Jane already exists.", QMessageBox::No, true);
    EXPECT_FALSE(f->saveNow());
    EXPECT_EQ(m_ui->last().title, "Replace Existing Data?");
    EXPECT_EQ(f->cboSelectTrans->currentIndex(), 0);

    // The dirty flag is cleared so that selecting the saved entry does not raise a save question
    // first.
    f->boolDirty = false;
    choose(f->cboSelectTrans, "jd-Jane");
    // Answering No keeps the section (Password is still "hash"); answering Yes removes it.
    m_ui->expectMessage("Do you want to Delete jd-Jane?", QMessageBox::No);
    click(f->cmdDelete);
    EXPECT_EQ(get("jd-Jane", "Password"), "hash");
    m_ui->expectMessage("Do you want to Delete jd-Jane?", QMessageBox::Yes);
    click(f->cmdDelete);
    // last() is the delete question just answered; it carries the title "Save Changes?" and
    // defaults to No.
    EXPECT_EQ(m_ui->last().title, "Save Changes?");
    EXPECT_EQ(m_ui->last().defaultButton, QMessageBox::No);
    EXPECT_FALSE(store().hasKey("jd-Jane", "Password"));
    // With the only entry deleted, the Trans list becomes "None" and the selector keeps a single
    // row.
    EXPECT_EQ(get("Settings", "Trans"), "None");
    EXPECT_EQ(f->cboSelectTrans->count(), 1);
}

TEST_F(TransInformationTest, AnEntryTheStoreCannotKeepApartIsRefused)
{
    // A comma would split the entry in "Trans"; a practice's name would share its section, and
    // deleting the transcriptionist would delete the practice.
    addPractice("ab-Care");
    auto *f = open();
    // The entry is inactive, so only the names are required and this check is the one reached.
    f->chkActive->setChecked(false);
    const char *const message = "A Transcriptionist's Initials and Display Name cannot contain a comma, "
                                "and together cannot be the name of a Practice.";
    for (const auto &[initials, name] : {std::pair{"AB", "care"}, std::pair{"jd", "Smith, Jr"}, std::pair{"j,", "Doe"}}) {
        type(f->txtInitials, initials);
        type(f->txtDisplayName, name);
        m_ui->expectMessage(message);
        EXPECT_FALSE(f->saveNow()) << name;
    }
    EXPECT_EQ(get("Settings", "Trans"), "<missing>");
    // The practice section keeps its own keys, and no Initials key is written into it.
    EXPECT_EQ(get("ab-Care", "Initials"), "<missing>");
    EXPECT_EQ(get("ab-Care", "Active"), "1");
}

TEST_F(TransInformationTest, ClosingAfterADistributionChangeTellsTheDistributionWindow)
{
    auto *f = open();
    int told = 0;
    QObject::connect(f, &frmQLMTransInformation::distributionDataChanged, [&told] { ++told; });
    // The update flag is set by hand so the test can watch queryClose clear it.
    f->blnUpdateDistributionForm = true;
    // Closing with nothing changed asks nothing, still ends at "Ready" and leaves distribution alone.
    m_main->setStatusText("Working...");
    // With no changes made, queryClose returns true without asking anything.
    EXPECT_TRUE(f->queryClose());
    EXPECT_EQ(m_main->statusText(), "Ready");
    EXPECT_EQ(told, 0);
    m_main->setStatusText("Working...");
    // Moving one doctor makes a distribution change. Declining the save still emits the signal
    // once and clears the flag.
    f->lstAllDoctors->setCurrentRow(0);
    click(f->cmdMoveRight);
    m_ui->expectMessage("Do you want to save changes to this Transcriptionist before exiting?", QMessageBox::No);
    EXPECT_TRUE(f->queryClose());
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(f->blnUpdateDistributionForm);
    EXPECT_EQ(m_main->statusText(), "Ready");
}
