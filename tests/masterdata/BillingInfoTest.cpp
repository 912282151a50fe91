/*
 * Tests the billing information window of a practice, opened from the practice window inside the
 * main MDI area that MasterDataTest provides. The fixture opens it by choosing a practice and
 * clicking the billing button, and it deletes both windows afterwards. Each test types into
 * fields, clicks Save, and compares the stored settings, read through get, with the values the
 * window formats. The cases cover how opening fills the form, the order of the save checks, the
 * formatting of rates, how billing units enable the count details, the close question, and how the
 * mouse wheel reaches lists inside the scrolling form.
 */
#include "MasterDataTest.h"
#include "PracticeRecord.h"
#include "frmQLMBillingInfo.h"
#include "frmQLMPracticeInfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>

class BillingInfoTest : public MasterDataTest
{
protected:
    // Opens the practice window on `practice` and from there its billing information.
    frmQLMBillingInfo *open(const QString &practice)
    {
        m_practice = new frmQLMPracticeInfo;
        m_main->addChild(m_practice);
        choose(m_practice->cboSelectPractice, practice);
        m_practice->cmdBillingInfo->click();
        return m_practice->billingWindow();
    }
    // A practice whose terms pass the first save checks.
    void addPracticeBilledBy(const QString &units)
    {
        // The rate 0.15 and the given units are the first two things Save checks, so a test can go
        // on to the later checks.
        addPractice(s);
        store().save(s, QStringLiteral("BillingRate"), QStringLiteral("0.15"));
        store().save(s, QStringLiteral("BillingUnits"), units);
    }
    void TearDown() override
    {
        // The billing window is deleted first, through the practice window that still knows it. If
        // the practice window is already gone, data() is null and the delete does nothing.
        if (m_practice)
            delete m_practice->billingWindow();
        delete m_practice.data();
        MasterDataTest::TearDown();
    }

    // A QPointer becomes null when its window is destroyed, which is what the check in TearDown
    // relies on.
    QPointer<frmQLMPracticeInfo> m_practice;
    const QString s = QStringLiteral("Acme Medical");
};

TEST_F(BillingInfoTest, APracticeWithoutTermsGetsItsAddressAsBillingAddressAtOnce)
{
    // With a second practice present, the window has to show the chosen practice rather than the
    // only one.
    addPractice(QStringLiteral("Zeta Clinic"));
    addPractice(s, QStringLiteral("1 Main St\nSpringfield"));
    auto *b = open(s);
    ASSERT_NE(b, nullptr);
    // Opening stores the practice address as the billing address right away, not only in the
    // field.
    EXPECT_EQ(get(s, QStringLiteral("BillingAddress")), QStringLiteral("1 Main St\nSpringfield"));
    EXPECT_EQ(b->txtBillingAddress->toPlainText(), QStringLiteral("1 Main St\nSpringfield"));
    EXPECT_EQ(b->cboSelectPractice->currentText(), s);
    EXPECT_FALSE(b->cboSelectPractice->isEnabled());
    EXPECT_EQ(b->txtDisplayName->text(), s);
    EXPECT_TRUE(b->optSortDateDoctor->isChecked());
    EXPECT_FALSE(b->fraCountDetails->isEnabled());
    EXPECT_FALSE(b->txtTaxRate->isEnabled());
    EXPECT_FALSE(b->txtMessage->isEnabled());
    EXPECT_EQ(b->txtPracticeFolder->text(), Places::programFolder());
    EXPECT_FALSE(b->boolDirty);
}

TEST_F(BillingInfoTest, TheOpenWindowComesForwardOnAPracticeSavedSinceItOpened)
{
    addPractice(s);
    m_main->show();
    auto *b = open(s);
    ASSERT_NE(b, nullptr);
    click(m_practice->cmdAdd);
    type(m_practice->txtDisplayName, QStringLiteral("Beta Care"));
    m_ui->expectMessage(QStringLiteral("Beta Care has been updated."));
    click(m_practice->cmdSave);

    m_main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(m_practice->parentWidget()));
    // Clicking the billing button again brings forward the existing billing window. It now shows
    // the newly saved practice, and its list stays locked.
    click(m_practice->cmdBillingInfo);
    EXPECT_EQ(m_practice->billingWindow(), b);
    EXPECT_EQ(m_main->activeChild(), b);
    EXPECT_EQ(b->cboSelectPractice->currentText(), QStringLiteral("Beta Care"));
    EXPECT_EQ(b->txtDisplayName->text(), QStringLiteral("Beta Care"));
    EXPECT_FALSE(b->cboSelectPractice->isEnabled());
}

TEST_F(BillingInfoTest, SaveValidatesInOrderThenStoresEveryKey)
{
    addPractice(s, QStringLiteral("1 Main St"));
    auto *b = open(s);
    ASSERT_NE(b, nullptr);
    auto saveFails = [&](const char *message) {
        m_ui->expectMessage(QString::fromUtf8(message));
        b->cmdSave->click();
        EXPECT_TRUE(b->blnSaveFailed) << message;
    };
    // The contact is kept with each word capitalized.
    type(b->txtBillingContact, QStringLiteral("jane doe"));
    EXPECT_EQ(b->txtBillingContact->text(), QStringLiteral("Jane Doe"));

    // Starting on the second tab shows that a failed check switches to the tab that holds the
    // field at fault.
    b->tabBilling->setCurrentIndex(1);
    saveFails("You must enter the a Billing Rate before updating.");
    EXPECT_EQ(b->tabBilling->currentIndex(), 0); // the rate's tab
    // The rate is rounded to four decimals: 0.12345 becomes 0.1235.
    type(b->txtBillingRate, QStringLiteral("0.12345"));
    EXPECT_EQ(b->txtBillingRate->text(), QStringLiteral("0.1235"));
    saveFails("You must enter the Billing Units.");
    // Choosing Lines enables the count details and copies the units into the invoice item text.
    choose(b->cboBillingUnits, QStringLiteral("Lines"));
    EXPECT_TRUE(b->fraCountDetails->isEnabled());
    EXPECT_EQ(b->txtInvoiceItemDesc->text(), QStringLiteral("Lines"));
    saveFails("You must choose how the Lines are counted under Count Details: Actual Lines, Character/Lines, VBC 65 or Gross lines.");
    b->optCharacterLines->setChecked(true);
    EXPECT_TRUE(b->txtCharactersPerLine->isEnabled());
    EXPECT_TRUE(b->optWithSpaces->isChecked());
    saveFails("You must enter the Characters Per Line.");
    // Numbers get two decimals (65 becomes 65.00), and the tax rate is shown as a percent (0.0725
    // becomes 7.25%).
    type(b->txtCharactersPerLine, QStringLiteral("65"));
    EXPECT_EQ(b->txtCharactersPerLine->text(), QStringLiteral("65.00"));
    b->chkSalesTax->setChecked(true);
    EXPECT_TRUE(b->txtTaxRate->isEnabled());
    saveFails("You must enter a Tax Rate.");
    type(b->txtTaxRate, QStringLiteral("0.0725"));
    EXPECT_EQ(b->txtTaxRate->text(), QStringLiteral("7.25%"));
    b->chkMessageCheck->setChecked(true);
    saveFails("The Billing Message is blank.");
    EXPECT_EQ(b->tabBilling->currentIndex(), 1); // the message's tab
    b->txtMessage->setText(QStringLiteral("Thank you"));
    // Bi-Weekly is stored as 2, while the terms keep the free text typed into the editable list.
    choose(b->cboBillingFrequency, QStringLiteral("Bi-Weekly"));
    b->cboBillingTerms->setEditText(QStringLiteral("Net 45")); // free text is accepted
    b->optSortDoctorDate->setChecked(true);
    b->chkFinalSummary->setChecked(true);

    m_ui->expectMessage(QStringLiteral("Acme Medical has been updated."));
    b->cmdSave->click();
    EXPECT_FALSE(b->blnSaveFailed);
    EXPECT_FALSE(b->boolDirty);
    // Option buttons are stored as True or False and check boxes as 0 or 1. Every listed key is
    // written, the empty comments included.
    const QList<QPair<const char *, const char *>> expected = {
        {"BillingAddress", "1 Main St"}, {"BillingContact", "Jane Doe"}, {"BillingComments", ""},
        {"BillingRate", "0.1235"}, {"BillingUnits", "Lines"}, {"BillingFrequency", "2"},
        {"ActualLines", "False"}, {"CharacterLines", "True"}, {"CharactersPerLine", "65.00"},
        {"WithSpaces", "True"}, {"WithoutSpaces", "False"}, {"IncludeBillingUnits", "0"},
        {"ExpandFont", "0"}, {"RemoveBlankLines", "0"}, {"SalesTax", "1"}, {"TaxRate", "7.25%"},
        {"ItemizedSummary", "0"}, {"FinalSummary", "1"}, {"SortDateDoctor", "False"},
        {"SortDoctorDate", "True"}, {"InvoiceItemDesc", "Lines"}, {"BillingTerms", "Net 45"},
        {"MessageCheck", "1"}, {"Message", "Thank you"},
    };
    for (const auto &[key, value] : expected)
        EXPECT_EQ(get(s, QLatin1String(key)), QString::fromUtf8(value)) << key;
    EXPECT_EQ(get(s, QStringLiteral("PracticeFolder")), Places::programFolder());
}

TEST_F(BillingInfoTest, TheTaxRateTakesSixTypedCharactersButKeepsItsFormattedRateWhole)
{
    addPracticeBilledBy(QStringLiteral("Pages"));
    auto *b = open(s);
    ASSERT_NE(b, nullptr);
    b->chkSalesTax->setChecked(true);
    // keyClicks sends one key at a time, so the six-character limit drops the seventh digit.
    QTest::keyClicks(b->txtTaxRate, QStringLiteral("1234567"));
    EXPECT_EQ(b->txtTaxRate->text(), QStringLiteral("123456"));
    // The formatted rate, 1.5 shown as 150.00%, has seven characters and is still kept and saved
    // whole.
    type(b->txtTaxRate, QStringLiteral("1.5"));
    EXPECT_EQ(b->txtTaxRate->text(), QStringLiteral("150.00%"));
    m_ui->expectMessage(QStringLiteral("Acme Medical has been updated."));
    b->cmdSave->click();
    EXPECT_EQ(get(s, QStringLiteral("TaxRate")), QStringLiteral("150.00%"));
}

TEST_F(BillingInfoTest, PagesDisablesTheCountDetailsButKeepsTheStoredOptions)
{
    addPracticeBilledBy(QStringLiteral("Lines"));
    store().save(s, QStringLiteral("ActualLines"), QStringLiteral("True"));
    store().save(s, QStringLiteral("InvoiceItemDesc"), QStringLiteral("lines typed"));
    auto *b = open(s);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->optActualLines->isChecked());
    EXPECT_EQ(b->txtInvoiceItemDesc->text(), QStringLiteral("lines typed")); // loading keeps the stored text
    EXPECT_FALSE(b->txtCharactersPerLine->isEnabled());

    choose(b->cboBillingUnits, QStringLiteral("Pages"));
    // Pages disables the whole count-details frame and its options, yet saving keeps ActualLines
    // at True.
    EXPECT_FALSE(b->fraCountDetails->isEnabled());
    EXPECT_FALSE(b->optActualLines->isEnabled());
    m_ui->expectMessage(QStringLiteral("Acme Medical has been updated."));
    b->cmdSave->click();
    EXPECT_EQ(get(s, QStringLiteral("BillingUnits")), QStringLiteral("Pages"));
    EXPECT_EQ(get(s, QStringLiteral("ActualLines")), QStringLiteral("True"));
}

TEST_F(BillingInfoTest, ClosingWithAFailingSaveKeepsTheWindowOpen)
{
    addPracticeBilledBy(QStringLiteral("Pages"));
    auto *b = open(s);
    ASSERT_NE(b, nullptr);
    b->chkMessageCheck->setChecked(true);
    const QString question = QStringLiteral("Do you want to save changes to the Billing Information for Acme Medical?");
    // Yes makes Save run, and Save stops at the blank message. queryClose then keeps the window
    // open, and the last message carries the program title.
    m_ui->expectMessage(question, QMessageBox::Yes);
    m_ui->expectMessage(QStringLiteral("The Billing Message is blank."));
    EXPECT_FALSE(b->queryClose());
    EXPECT_EQ(m_ui->last().title, QString(kProgramTitle));

    m_ui->expectFolder(QStringLiteral("/tmp/folder"));
    b->cmdBrowse->click();
    EXPECT_EQ(b->txtPracticeFolder->text(), QStringLiteral("/tmp/folder"));
}

TEST_F(BillingInfoTest, WithoutPracticesTheWindowDoesNotOpen)
{
    m_ui->expectMessage(QStringLiteral("There are no Practices.\nPlease go to the Practice Information screen, then try again."));
    // With no practices stored, constructing the window shows the message and marks the window for
    // unloading.
    frmQLMBillingInfo b;
    EXPECT_TRUE(b.blnUnloadForm);
}

TEST_F(BillingInfoTest, IndustryUnitsAreOffUnlessChosenAndComeBackWhenReopened)
{
    addPracticeBilledBy(QStringLiteral("Lines"));
    store().save(s, QStringLiteral("ActualLines"), QStringLiteral("True"));
    auto *b = open(s);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->optActualLines->isChecked());
    EXPECT_FALSE(b->optVbc65->isChecked());
    EXPECT_FALSE(b->optGrossLines->isChecked());
    EXPECT_TRUE(b->optGrossLines->isEnabled());

    // Each case picks one line-count option and saves. The two industry options store their name
    // in IndustryUnits with ActualLines False. Actual Lines clears IndustryUnits and stores True.
    // CharacterLines stays False throughout, and BillingInfo::load reads back the same value.
    const struct
    {
        QRadioButton *option;
        const char *industry, *actual;
    } cases[] = {
        {b->optVbc65, "VBC 65", "False"},
        {b->optGrossLines, "Gross lines", "False"},
        {b->optActualLines, "", "True"},
    };
    for (const auto &c : cases) {
        c.option->setChecked(true);
        m_ui->expectMessage(QStringLiteral("Acme Medical has been updated."));
        b->cmdSave->click();
        EXPECT_EQ(get(s, QStringLiteral("IndustryUnits")), QLatin1String(c.industry));
        EXPECT_EQ(get(s, QStringLiteral("ActualLines")), QLatin1String(c.actual));
        EXPECT_EQ(get(s, QStringLiteral("CharacterLines")), QStringLiteral("False"));
        EXPECT_EQ(BillingInfo::load(store(), s).industryUnits, QLatin1String(c.industry));
    }

    // The window is reopened after the stored value changes, so loading must check the option from
    // the settings; choosing Pages then disables it.
    store().save(s, QStringLiteral("IndustryUnits"), QStringLiteral("Gross lines"));
    delete b;
    m_practice->cmdBillingInfo->click();
    b = m_practice->billingWindow();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->optGrossLines->isChecked());
    choose(b->cboBillingUnits, QStringLiteral("Pages"));
    EXPECT_FALSE(b->optGrossLines->isEnabled());
}

namespace {

// A turn of the mouse wheel over `widget`, delivered through the application as the window
// system's are (which first gives the focus to a widget that takes it from the wheel); a widget
// that leaves it unaccepted passes it on to its parents.
void wheel(QWidget *widget, int steps)
{
    // The event is placed at the widget's centre. angleDelta is -120 per step, so -1 gives +120,
    // one notch away from the user, and 1 gives -120.
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent turn(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // Marking the event spontaneous makes QApplication::notify handle it as a window-system event,
    // including the focus change described above.
    QSpontaneKeyEvent::setSpontaneous(&turn);
    QApplication::instance()->notify(widget, &turn);
}

} // namespace

// Scrolling a long form with the wheel passes over its lists and number boxes; only the one
// with the focus takes the wheel.
TEST_F(BillingInfoTest, TheWheelScrollsTheFormAndChangesOnlyTheFocusedList)
{
    addPracticeBilledBy(QStringLiteral("Lines"));
    // A small main window makes the form taller than its scroll area, so there is something to
    // scroll.
    m_main->resize(640, 360);
    m_main->show();
    auto *b = open(s);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
    auto *scroll = b->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    ASSERT_NE(scroll, nullptr);
    QScrollBar *bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the form fits: nothing to scroll";
    // Bringing the units list into view moves the bar above zero, which leaves room for the wheel
    // to scroll back up.
    scroll->ensureWidgetVisible(b->cboBillingUnits);
    const int before = bar->value();
    ASSERT_GT(before, 0);

    b->txtDisplayName->setFocus();
    const QWidget *focus = QApplication::focusWidget();
    // One notch up over the unfocused list leaves it at Lines and scrolls the form up, so the bar
    // value drops. The focus stays on the display name and nothing is marked dirty.
    wheel(b->cboBillingUnits, -1);
    EXPECT_EQ(b->cboBillingUnits->currentText(), QStringLiteral("Lines"));
    EXPECT_LT(bar->value(), before) << "the form scrolls under the pointer";
    EXPECT_EQ(QApplication::focusWidget(), focus) << "the wheel takes the focus nowhere";
    EXPECT_FALSE(b->boolDirty);

    b->cboBillingUnits->setFocus();
    // Once the list has the focus, one notch down changes it from Lines to Pages.
    wheel(b->cboBillingUnits, 1);
    EXPECT_EQ(b->cboBillingUnits->currentText(), QStringLiteral("Pages"));
}
