/*
 * Edits the billing and invoice terms of one practice at a time. Construction builds two tabs of
 * controls, attaches the leave-field rules and the handlers that enable and disable dependent
 * controls, then fills the practice picker. Choosing a practice clears the form and copies its
 * BillingInfo into the controls; Save checks the controls, copies them back into a BillingInfo and
 * writes it inside one settings batch. The enabled state of the count, characters-per-line, tax
 * and message controls follows the units combo, the count options and two check boxes, so loading
 * depends on clearForm disabling them first and the signal handlers enabling them again as values
 * are set. boolDirty marks unsaved edits and is reset after every load and successful save.
 */
#include "frmQLMBillingInfo.h"

#include "InputRules.h"
#include "Messages.h"
#include "PracticeRecord.h"
#include "SettingsStore.h"
#include "Values.h"
#include "frmQLMMainForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Unchecks every option of an exclusive group.
void clearOptions(QButtonGroup *group)
{
    // An exclusive QButtonGroup does not let its checked button be unchecked, so exclusivity is
    // switched off for the reset and restored so the user can still pick only one option.
    group->setExclusive(false);
    for (QAbstractButton *b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

void setOption(QRadioButton *option, bool on)
{
    // Only ever checks; unchecking is left to clearForm, and within an exclusive group checking
    // one option unchecks the others, so the last true flag of a group wins.
    if (on)
        option->setChecked(true);
}

} // namespace

frmQLMBillingInfo::frmQLMBillingInfo(QWidget *parent)
    : MasterDataForm(parent)
{
    setObjectName(QStringLiteral("frmQLMBillingInfo"));
    setWindowTitle(QStringLiteral("Billing Information"));
    // buildForm must run first, since loadWindow fills and clears the controls it creates.
    buildForm();
    // When the store lists no practice, loadWindow shows a message and sets blnUnloadForm instead
    // of clearing the form.
    loadWindow();
}

void frmQLMBillingInfo::buildForm()
{
    auto *top = new QVBoxLayout(this);
    auto *select = new QHBoxLayout;
    select->addWidget(new QLabel(QStringLiteral("Select Practice"), this));
    cboSelectPractice = makeControl<QComboBox>(this, "cboSelectPractice");
    select->addWidget(cboSelectPractice, 1);
    top->addLayout(select);
    txtDisplayName = makeControl<QLineEdit>(this, "txtDisplayName");
    // Stays hidden; it holds the loaded practice's name, which saveRecord uses as the section to
    // write and the save questions show.
    txtDisplayName->hide();

    tabBilling = makeControl<QTabWidget>(this, "tabBilling");
    top->addWidget(tabBilling);

    // Billing Information
    auto *billing = new QWidget;
    billing->setObjectName(QStringLiteral("tabBillingInformation"));
    auto *g = new QGridLayout(billing);
    int row = 0;
    // Puts a label in column 0 and the widget in column 1 of the current row, then moves to the
    // next row.
    auto addRow = [&](const QString &label, QWidget *w) {
        auto *l = new QLabel(label, billing);
        g->addWidget(l, row, 0);
        g->addWidget(w, row++, 1);
        return l;
    };
    txtBillingAddress = makeControl<QPlainTextEdit>(billing, "txtBillingAddress");
    // Tab moves focus out of the address box instead of typing a tab character into it.
    txtBillingAddress->setTabChangesFocus(true);
    addRow(QStringLiteral("Billing Address"), txtBillingAddress);
    txtBillingContact = makeControl<QLineEdit>(billing, "txtBillingContact");
    addRow(QStringLiteral("Billing Contact "), txtBillingContact);
    txtBillingComments = makeControl<QLineEdit>(billing, "txtBillingComments");
    addRow(QStringLiteral("Comments"), txtBillingComments);
    txtBillingRate = makeControl<QLineEdit>(billing, "txtBillingRate");
    addRow(QStringLiteral("Billing Rate"), txtBillingRate);
    cboBillingUnits = makeControl<QComboBox>(billing, "cboBillingUnits");
    cboBillingUnits->addItems({QString(), QStringLiteral("Lines"), QStringLiteral("Pages")});
    addRow(QStringLiteral("Billing Units"), cboBillingUnits);
    cboBillingFrequency = makeControl<QComboBox>(billing, "cboBillingFrequency");
    cboBillingFrequency->addItems(
        {QString(), QStringLiteral("Weekly"), QStringLiteral("Bi-Weekly"), QStringLiteral("Monthly")});
    addRow(QStringLiteral("Billing Frequency"), cboBillingFrequency);

    fraCountDetails = makeControl<QGroupBox>(billing, "fraCountDetails", QStringLiteral("Count Details"));
    auto *count = new QVBoxLayout(fraCountDetails);
    optActualLines = makeControl<QRadioButton>(fraCountDetails, "optActualLines", QStringLiteral("Actual Lines"));
    optCharacterLines = makeControl<QRadioButton>(fraCountDetails, "optCharacterLines", QStringLiteral("Character/Lines"));
    // The industry options show the BillingInfo constants, the same strings saveRecord stores
    // under IndustryUnits and loadSelected compares against.
    optVbc65 = makeControl<QRadioButton>(fraCountDetails, "optVbc65", BillingInfo::kVbc65);
    optVbc65->setToolTip(QStringLiteral("Visible characters without spaces, 65 to a line"));
    optGrossLines = makeControl<QRadioButton>(fraCountDetails, "optGrossLines", BillingInfo::kGrossLines);
    optGrossLines->setToolTip(
        QStringLiteral("Every laid-out line counts whole, blank ones too (blank lines are never removed)"));
    count->addWidget(optActualLines);
    count->addWidget(optCharacterLines);
    count->addWidget(optVbc65);
    count->addWidget(optGrossLines);
    // The four count options share one exclusive group, so only one counting method can be chosen;
    // saveRecord tests checkedButton of this group.
    m_countOptions = new QButtonGroup(this);
    for (QRadioButton *option : {optActualLines, optCharacterLines, optVbc65, optGrossLines})
        m_countOptions->addButton(option);
    // Count Details and the Characters per Line box share one grid row; row advances only after
    // the second is placed.
    g->addWidget(fraCountDetails, row, 0);

    fraCharactersPerLine = makeControl<QGroupBox>(billing, "fraCharactersPerLine");
    auto *cpl = new QGridLayout(fraCharactersPerLine);
    lblCharactersPerLine = makeControl<QLabel>(fraCharactersPerLine, "lblCharactersPerLine", QStringLiteral("Characters per Line"));
    txtCharactersPerLine = makeControl<QLineEdit>(fraCharactersPerLine, "txtCharactersPerLine");
    optWithSpaces = makeControl<QRadioButton>(fraCharactersPerLine, "optWithSpaces", QStringLiteral("with spaces"));
    optWithoutSpaces = makeControl<QRadioButton>(fraCharactersPerLine, "optWithoutSpaces", QStringLiteral("without spaces"));
    cpl->addWidget(lblCharactersPerLine, 0, 0);
    cpl->addWidget(txtCharactersPerLine, 0, 1);
    cpl->addWidget(optWithSpaces, 1, 0);
    cpl->addWidget(optWithoutSpaces, 1, 1);
    m_spaceOptions = new QButtonGroup(this);
    m_spaceOptions->addButton(optWithSpaces);
    m_spaceOptions->addButton(optWithoutSpaces);
    g->addWidget(fraCharactersPerLine, row++, 1);

    chkIncludeBillingUnits = makeControl<QCheckBox>(billing, "chkIncludeBillingUnits", QStringLiteral("Include Billing Units on Invoice"));
    chkExpandFont = makeControl<QCheckBox>(billing, "chkExpandFont", QStringLiteral("Expand font before Count"));
    chkRemoveBlankLines = makeControl<QCheckBox>(billing, "chkRemoveBlankLines", QStringLiteral("Remove blank lines before Count"));
    for (QCheckBox *c : {chkIncludeBillingUnits, chkExpandFont, chkRemoveBlankLines})
        g->addWidget(c, row++, 0, 1, 2);
    chkSalesTax = makeControl<QCheckBox>(billing, "chkSalesTax", QStringLiteral("Practice is subject to Sales Tax"));
    g->addWidget(chkSalesTax, row, 0);
    auto *tax = new QHBoxLayout;
    lblTaxRate = makeControl<QLabel>(billing, "lblTaxRate", QStringLiteral(" - Tax Rate"));
    txtTaxRate = makeControl<QLineEdit>(billing, "txtTaxRate");
    // Six characters to type, but the formatted rate ("150.00%") must not be cut to that.
    txtTaxRate->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral(".{0,6}")), txtTaxRate));
    tax->addWidget(lblTaxRate);
    tax->addWidget(txtTaxRate);
    g->addLayout(tax, row++, 1);

    auto *location = makeControl<QGroupBox>(billing, "fraLocation", QStringLiteral("Location of files to bill"));
    auto *loc = new QHBoxLayout(location);
    loc->addWidget(new QLabel(QStringLiteral("Folder Name:"), location));
    txtPracticeFolder = makeControl<QLineEdit>(location, "txtPracticeFolder");
    txtPracticeFolder->setReadOnly(true);
    cmdBrowse = makeControl<QPushButton>(location, "cmdBrowse", QStringLiteral("Browse"));
    loc->addWidget(txtPracticeFolder, 1);
    loc->addWidget(cmdBrowse);
    g->addWidget(location, row++, 0, 1, 2);
    tabBilling->addTab(billing, QStringLiteral("Billing Information"));

    // Invoice Information
    auto *invoice = new QWidget;
    invoice->setObjectName(QStringLiteral("tabInvoiceInformation"));
    auto *iv = new QGridLayout(invoice);
    row = 0;
    chkItemizedSummary = makeControl<QCheckBox>(invoice, "chkItemizedSummary", QStringLiteral("Include Itemized Summary"));
    chkFinalSummary = makeControl<QCheckBox>(invoice, "chkFinalSummary", QStringLiteral("Include Final Summary"));
    iv->addWidget(chkItemizedSummary, row++, 0, 1, 2);
    iv->addWidget(chkFinalSummary, row++, 0, 1, 2);
    auto *sort = makeControl<QGroupBox>(invoice, "fraSort");
    auto *sortLayout = new QVBoxLayout(sort);
    optSortDateDoctor = makeControl<QRadioButton>(sort, "optSortDateDoctor", QStringLiteral("Sort by Date Then Doctor"));
    optSortDoctorDate = makeControl<QRadioButton>(sort, "optSortDoctorDate", QStringLiteral("Sort by Doctor Then Date"));
    sortLayout->addWidget(optSortDateDoctor);
    sortLayout->addWidget(optSortDoctorDate);
    iv->addWidget(sort, row++, 0, 1, 2);
    txtInvoiceItemDesc = makeControl<QLineEdit>(invoice, "txtInvoiceItemDesc");
    txtInvoiceItemDesc->setToolTip(QStringLiteral("i.e., lines, characters, pages, etc."));
    iv->addWidget(new QLabel(QStringLiteral("Invoice Item Description"), invoice), row, 0);
    iv->addWidget(txtInvoiceItemDesc, row++, 1);
    cboBillingTerms = makeControl<QComboBox>(invoice, "cboBillingTerms");
    cboBillingTerms->setEditable(true);
    cboBillingTerms->addItems({QString(), QStringLiteral("1% 10 Net 30"), QStringLiteral("2% 10 Net 30"),
                               QStringLiteral("Due on receipt"), QStringLiteral("Net 15"), QStringLiteral("Net 30"),
                               QStringLiteral("Net 60")});
    iv->addWidget(new QLabel(QStringLiteral("Invoice Terms"), invoice), row, 0);
    iv->addWidget(cboBillingTerms, row++, 1);
    chkMessageCheck = makeControl<QCheckBox>(invoice, "chkMessageCheck", QStringLiteral("Include Billing Message"));
    iv->addWidget(chkMessageCheck, row++, 0, 1, 2);
    lblMessage = makeControl<QLabel>(invoice, "lblMessage", QStringLiteral("Message:"));
    txtMessage = makeControl<QLineEdit>(invoice, "txtMessage");
    iv->addWidget(lblMessage, row, 0);
    iv->addWidget(txtMessage, row++, 1);
    tabBilling->addTab(invoice, QStringLiteral("Invoice Information"));

    auto *buttons = new QHBoxLayout;
    cmdSave = makeControl<QPushButton>(this, "cmdSave", QStringLiteral("Save"));
    cmdClose = makeControl<QPushButton>(this, "cmdClose", QStringLiteral("Close"));
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    top->addLayout(buttons);

    // Each of these fields has its text passed through the named InputRules function when the user
    // leaves it.
    onLeave(txtBillingContact, &InputRules::properCase);
    onLeave(txtBillingRate, &InputRules::rate);
    onLeave(txtCharactersPerLine, &InputRules::charactersPerLine);
    onLeave(txtTaxRate, &InputRules::taxRate);

    // A change of units re-evaluates the count controls and, for Lines, prefills the invoice item
    // description.
    connect(cboBillingUnits, &QComboBox::currentIndexChanged, this, &frmQLMBillingInfo::unitsChanged);
    connect(optActualLines, &QRadioButton::toggled, this, &frmQLMBillingInfo::countOptionChanged);
    // Choosing Character/Lines defaults the space option to "with spaces"; focus moves only while
    // the window is showing, so loading a practice does not move it.
    connect(optCharacterLines, &QRadioButton::toggled, this, [this](bool on) {
        countOptionChanged();
        if (on) {
            optWithSpaces->setChecked(true);
            if (isVisible())
                txtCharactersPerLine->setFocus();
        }
    });
    // The tax rate controls follow the check box, so loading a practice with sales tax enables
    // them through this handler.
    connect(chkSalesTax, &QCheckBox::toggled, this, [this](bool on) {
        lblTaxRate->setEnabled(on);
        txtTaxRate->setEnabled(on);
        if (on && isVisible())
            txtTaxRate->setFocus();
    });
    // Same pattern as sales tax: the message controls follow the check box, and focus moves only
    // while the window is showing.
    connect(chkMessageCheck, &QCheckBox::toggled, this, [this](bool on) {
        lblMessage->setEnabled(on);
        txtMessage->setEnabled(on);
        if (on && isVisible())
            txtMessage->setFocus();
    });
    connect(cmdBrowse, &QPushButton::clicked, this, &frmQLMBillingInfo::browse);
    connect(cmdSave, &QPushButton::clicked, this, [this] { saveNow(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    trackChanges(this, {cboSelectPractice});
    // The selection watcher gets a question naming the currently loaded practice and loadSelected
    // as the load for a new selection.
    watchSelection(
        cboSelectPractice,
        [this] { return proceedingQuestion(txtDisplayName->text(), QStringLiteral("Practice")); },
        [this] { loadSelected(); });
}

void frmQLMBillingInfo::loadWindow()
{
    // Fills the picker from the "Practice" list of "Settings", with "None" as the default when
    // that key is absent.
    fillQuietly(cboSelectPractice, settings().get(Values::kSettings, Values::kPracticeList, QStringLiteral("None")));
    // Index 0 is the blank entry that loadSelected ignores, so one item or fewer means there is no
    // practice to pick.
    if (cboSelectPractice->count() <= 1) {
        msgBox(QStringLiteral("There are no Practices.\nPlease go to the Practice Information screen, then try again."));
        blnUnloadForm = true;
        return;
    }
    tabBilling->setCurrentIndex(0);
    clearForm();
}

void frmQLMBillingInfo::clearForm()
{
    // Re-enables every control except the picker, whose state is left as it is.
    for (QWidget *w : findChildren<QWidget *>())
        if (w != cboSelectPractice)
            w->setEnabled(true);
    // Line edits whose parent is a combo box are skipped, so the editable terms combo is reset
    // through its index and edit text below; the hidden txtDisplayName is cleared here too.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (!qobject_cast<QComboBox *>(e->parentWidget()))
            e->clear();
    txtBillingAddress->clear();
    cboBillingUnits->setCurrentIndex(0);
    cboBillingFrequency->setCurrentIndex(0);
    cboBillingTerms->setCurrentIndex(0);
    // Index 0 is blank, but text typed into the editable combo would otherwise remain, so the edit
    // text is cleared as well.
    cboBillingTerms->setEditText(QString());
    clearOptions(m_countOptions);
    clearOptions(m_spaceOptions);
    // Unchecking fires the sales tax and message handlers; the explicit disabling below sets the
    // final state either way.
    for (QCheckBox *c : findChildren<QCheckBox *>())
        c->setChecked(false);
    // The two sort options are in no button group; as radio buttons in the same group box they
    // exclude each other, so checking this one clears the other.
    optSortDateDoctor->setChecked(true);
    // Dependent controls start disabled and are enabled again only through unitsChanged,
    // countOptionChanged and the check-box handlers as values are loaded or chosen.
    for (QWidget *w : std::initializer_list<QWidget *>{fraCountDetails, optActualLines, optCharacterLines,
                                                       optVbc65, optGrossLines, fraCharactersPerLine, lblCharactersPerLine,
                                                       txtCharactersPerLine, optWithSpaces, optWithoutSpaces,
                                                       lblTaxRate, txtTaxRate, lblMessage, txtMessage})
        w->setEnabled(false);
    // A freshly cleared form counts as unchanged.
    boolDirty = false;
}

void frmQLMBillingInfo::unitsChanged()
{
    // Compares the shown text, so it relies on "Lines" being the item added in buildForm.
    const bool lines = cboBillingUnits->currentText() == QLatin1String("Lines");
    fraCountDetails->setEnabled(lines);
    optActualLines->setEnabled(lines);
    optCharacterLines->setEnabled(lines);
    optVbc65->setEnabled(lines);
    optGrossLines->setEnabled(lines);
    // Choosing Lines overwrites the invoice item description; during loadSelected the stored
    // description is set later, so a saved description survives a load.
    if (lines)
        txtInvoiceItemDesc->setText(QStringLiteral("Lines"));
    // countOptionChanged also depends on the units, so leaving Lines disables the
    // characters-per-line controls even while Character/Lines stays checked.
    countOptionChanged();
}

void frmQLMBillingInfo::countOptionChanged()
{
    // Units "Lines" with Character/Lines checked enables the five controls; "Pages" with the same
    // option checked disables them.
    const bool on = cboBillingUnits->currentText() == QLatin1String("Lines") && optCharacterLines->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{fraCharactersPerLine, lblCharactersPerLine,
                                                       txtCharactersPerLine, optWithSpaces, optWithoutSpaces})
        w->setEnabled(on);
}

void frmQLMBillingInfo::loadSelected()
{
    clearForm();
    // Index 0, the blank entry, leaves the form cleared with no practice loaded.
    if (cboSelectPractice->currentIndex() <= 0)
        return;
    const QString section = cboSelectPractice->currentText();
    SettingsStore &store = settings();
    // A missing DisplayName falls back to the section name, and the check below does the same for
    // an empty stored one, so a blank name still shows the section.
    txtDisplayName->setText(store.get(section, QStringLiteral("DisplayName"), section));
    if (txtDisplayName->text().isEmpty())
        txtDisplayName->setText(section);
    // A practice that never had billing terms is billed at its own address from now on.
    if (store.get(section, QStringLiteral("BillingAddress")).isEmpty())
        store.save(section, QStringLiteral("BillingAddress"), store.get(section, QStringLiteral("Address")));
    // Read after the address write above, so the address shown is the one now stored.
    const BillingInfo b = BillingInfo::load(store, section);

    txtBillingAddress->setPlainText(b.billingAddress);
    txtBillingContact->setText(b.billingContact);
    txtBillingComments->setText(b.billingComments);
    txtBillingRate->setText(b.billingRate);
    // findText gives -1 for a stored unit not in the list, which maps to the blank entry; a change
    // of index fires unitsChanged, enabling the count options before they are checked below.
    const int units = cboBillingUnits->findText(b.billingUnits);
    cboBillingUnits->setCurrentIndex(units < 0 ? 0 : units);
    // Frequency is a stored position; anything outside the combo's items shows the blank entry.
    cboBillingFrequency->setCurrentIndex(
        b.billingFrequency >= 0 && b.billingFrequency < cboBillingFrequency->count() ? b.billingFrequency : 0);
    // With all four flags false, the count options stay unchecked as clearForm left them; if
    // several are true, the last one set wins because the group is exclusive.
    setOption(optActualLines, b.actualLines);
    setOption(optCharacterLines, b.characterLines);
    setOption(optVbc65, b.industryUnits == BillingInfo::kVbc65);
    setOption(optGrossLines, b.industryUnits == BillingInfo::kGrossLines);
    txtCharactersPerLine->setText(b.charactersPerLine);
    // Checking Character/Lines above already checked "with spaces" through its handler; these two
    // calls then restore the stored choice, so a saved "without spaces" replaces that default.
    setOption(optWithSpaces, b.withSpaces);
    setOption(optWithoutSpaces, b.withoutSpaces);
    chkIncludeBillingUnits->setChecked(b.includeBillingUnits);
    chkExpandFont->setChecked(b.expandFont);
    chkRemoveBlankLines->setChecked(b.removeBlankLines);
    chkSalesTax->setChecked(b.salesTax);
    txtTaxRate->setText(b.taxRate);
    chkItemizedSummary->setChecked(b.itemizedSummary);
    chkFinalSummary->setChecked(b.finalSummary);
    // Doctor-then-date is used only when it is stored that way and date-then-doctor is not; every
    // other combination, both or neither, shows date-then-doctor.
    if (b.sortDoctorDate && !b.sortDateDoctor)
        optSortDoctorDate->setChecked(true);
    else
        optSortDateDoctor->setChecked(true);
    txtInvoiceItemDesc->setText(b.invoiceItemDesc);
    // Either way the stored text is then shown through setEditText, including terms that are not
    // in the list, since the combo is editable.
    if (b.billingTerms.isEmpty())
        cboBillingTerms->setCurrentIndex(0);
    cboBillingTerms->setEditText(b.billingTerms);
    chkMessageCheck->setChecked(b.messageCheck);
    txtMessage->setText(b.message);
    txtPracticeFolder->setText(b.practiceFolder);
    // Filling the controls is not a user edit, so the form counts as unchanged once loaded.
    boolDirty = false;
}

void frmQLMBillingInfo::browse()
{
    // When no folder comes back, the current folder stays as it is.
    if (const auto folder = frmQLMMainForm::selectFolder(txtPracticeFolder->text()))
        txtPracticeFolder->setText(*folder);
}

bool frmQLMBillingInfo::fail(const QString &message, QWidget *focus)
{
    // Each validation failure goes through here, passing the tab widget with the message and the
    // control to focus; its result is what saveRecord returns.
    return refuseSave(tabBilling, message, focus);
}

// The checks run in the order below, and the first one that fails stops the save with its own
// message and focus target.
bool frmQLMBillingInfo::saveRecord()
{
    const bool lines = cboBillingUnits->currentText() == QLatin1String("Lines");
    if (txtBillingRate->text().isEmpty())
        return fail(QStringLiteral("You must enter the a Billing Rate before updating."), txtBillingRate);
    if (cboBillingUnits->currentText().isEmpty())
        return fail(QStringLiteral("You must enter the Billing Units."), cboBillingUnits);
    // Under Lines one of the four count options must be checked; under Pages the options are not
    // checked for at all.
    if (lines && !m_countOptions->checkedButton())
        return fail(QStringLiteral("You must choose how the Lines are counted under Count Details: "
                                   "Actual Lines, Character/Lines, ") + BillingInfo::kVbc65 + QStringLiteral(" or ")
                        + BillingInfo::kGrossLines + QLatin1Char('.'),
                    optActualLines);
    if (lines && optCharacterLines->isChecked() && txtCharactersPerLine->text().isEmpty())
        return fail(QStringLiteral("You must enter the Characters Per Line."), txtCharactersPerLine);
    // Focus goes to the Sales Tax check box rather than to the empty rate field.
    if (chkSalesTax->isChecked() && txtTaxRate->text().isEmpty())
        return fail(QStringLiteral("You must enter a Tax Rate."), chkSalesTax);
    if (chkMessageCheck->isChecked() && txtMessage->text().isEmpty())
        return fail(QStringLiteral("The Billing Message is blank."), txtMessage);

    const QString practice = txtDisplayName->text();
    // Without a practice there is no section to write to.
    if (practice.isEmpty())
        return fail(QStringLiteral("You must select a Practice before you can process Billing Information."),
                    cboSelectPractice);
    // Points the picker back at the practice being saved before its section is written.
    selectQuietly(cboSelectPractice, practice);

    BillingInfo b;
    b.section = practice;
    b.billingAddress = txtBillingAddress->toPlainText();
    b.billingContact = txtBillingContact->text();
    b.billingComments = txtBillingComments->text();
    b.billingRate = txtBillingRate->text();
    b.billingUnits = cboBillingUnits->currentText();
    // The index is stored as it is, matching the position that BillingInfo reads back as
    // billingFrequency.
    b.billingFrequency = cboBillingFrequency->currentIndex();
    b.actualLines = optActualLines->isChecked();
    b.characterLines = optCharacterLines->isChecked();
    b.charactersPerLine = txtCharactersPerLine->text();
    b.withSpaces = optWithSpaces->isChecked();
    b.withoutSpaces = optWithoutSpaces->isChecked();
    b.includeBillingUnits = chkIncludeBillingUnits->isChecked();
    b.expandFont = chkExpandFont->isChecked();
    b.removeBlankLines = chkRemoveBlankLines->isChecked();
    b.salesTax = chkSalesTax->isChecked();
    b.taxRate = txtTaxRate->text();
    b.itemizedSummary = chkItemizedSummary->isChecked();
    b.finalSummary = chkFinalSummary->isChecked();
    b.sortDateDoctor = optSortDateDoctor->isChecked();
    b.sortDoctorDate = optSortDoctorDate->isChecked();
    b.invoiceItemDesc = txtInvoiceItemDesc->text();
    // currentText of the editable combo is whatever is shown, so typed terms not in the list are
    // saved as well.
    b.billingTerms = cboBillingTerms->currentText();
    b.messageCheck = chkMessageCheck->isChecked();
    b.message = txtMessage->text();
    b.practiceFolder = txtPracticeFolder->text();
    // VBC 65 and Gross lines go to industryUnits by name; Actual Lines, Character/Lines or no
    // choice leave it empty.
    b.industryUnits = optVbc65->isChecked() ? BillingInfo::kVbc65
                      : optGrossLines->isChecked() ? BillingInfo::kGrossLines
                                                   : QString();
    // Every key of b.save goes into this batch; if the commit is not confirmed the method returns
    // false with boolDirty still set, so the changes remain pending.
    SettingsStore::Batch batch(settings());
    b.save(settings());
    if (!Messages::settingsSaved(batch.commit(), QStringLiteral("cmdSave")))
        return false;

    // Reset only after a confirmed commit, so a failed write still counts as unsaved.
    boolDirty = false;
    msgBox(practice + QStringLiteral(" has been updated."));
    return true;
}

void frmQLMBillingInfo::lockPractice(const QString &practice)
{
    // Passes the picker and the practice name on to lockPracticeSelection.
    lockPracticeSelection(cboSelectPractice, practice);
}

bool frmQLMBillingInfo::queryClose()
{
    // The question names the practice currently loaded; whether the window may close is what
    // saveChangesBeforeClose returns.
    return saveChangesBeforeClose(QStringLiteral("Do you want to save changes to the Billing Information for ")
                                  + txtDisplayName->text() + QStringLiteral("?"));
}
