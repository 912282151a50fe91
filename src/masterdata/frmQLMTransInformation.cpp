/*
 * Edits transcriptionist records kept in the settings store. The constructor builds a selector
 * row, a personal tab, a production tab and a button row, then fills the doctor list and the
 * selector from stored settings. Choosing an entry runs loadSelected, which clears the form and
 * shows the stored TransRecord with the initials and display name locked. Pay type, flexibility
 * and buffer box enable, disable or clear the production fields, and two lists move doctor
 * initials between "All Doctors" and "Able To Type". saveRecord checks the fields and writes the
 * record together with the master list in one settings batch; queryClose emits
 * distributionDataChanged once both distribution flags are set.
 */
#include "frmQLMTransInformation.h"

#include "InputRules.h"
#include "Messages.h"
#include "PracticeRecord.h"
#include "SettingsStore.h"
#include "TransRecord.h"
#include "Values.h"
#include "frmQLMMainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// Kind word passed to proceedingQuestion and exitingQuestion so their questions name this kind of
// record.
const QString kKind = QStringLiteral("Transcriptionist");

// Only a positive maxLength caps input: 3 for initials and area codes, 8 for phone lines, 11 for
// the social security number, 7 for production and buffer. Zero keeps Qt's own limit.
QLineEdit *lineEdit(QWidget *parent, const char *name, int maxLength = 0)
{
    auto *edit = makeControl<QLineEdit>(parent, name);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

// Items go in the given order, so index 0 is the list's first item; saveRecord treats index 0 of
// pay type, flexibility and units as nothing chosen.
QComboBox *pickList(QWidget *parent, const char *name, const QStringList &items)
{
    auto *list = makeControl<QComboBox>(parent, name);
    list->addItems(items);
    return list;
}

QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    return makeControl<QLabel>(parent, name, text);
}

// Builds an entry for "Able To Type": its check box means "type only if necessary" and is ticked
// when onlyIfNeeded is true. The item belongs to no list until a caller adds it.
QListWidgetItem *ableItem(const QString &initials, bool onlyIfNeeded)
{
    auto *item = new QListWidgetItem(initials);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(onlyIfNeeded ? Qt::Checked : Qt::Unchecked);
    return item;
}

// Lets a label and its control be switched on or off together in one call.
void enable(std::initializer_list<QWidget *> widgets, bool enabled)
{
    for (QWidget *w : widgets)
        w->setEnabled(enabled);
}

} // namespace

frmQLMTransInformation::frmQLMTransInformation(QWidget *parent)
    : MasterDataForm(parent)
{
    setObjectName(QStringLiteral("frmQLMTransInformation"));
    setWindowTitle(QStringLiteral("Transcriptionist Information"));
    blnSavableForm = true;
    blnPrintableForm = false;

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    cboSelectTrans = makeControl<QComboBox>(this, "cboSelectTrans");
    chkActive = makeControl<QCheckBox>(this, "chkActive", QStringLiteral("Active Transcriptionist"));
    top->addWidget(new QLabel(QStringLiteral("Select Transcriptionist"), this));
    top->addWidget(cboSelectTrans, 1);
    top->addWidget(chkActive);
    layout->addLayout(top);

    tabTrans = makeControl<QTabWidget>(this, "tabTrans");
    // buildPersonalTab runs before buildProductionTab because the production tab connects
    // txtInitials and txtDisplayName to the distribution flag, and those edits must already exist.
    tabTrans->addTab(buildPersonalTab(), QStringLiteral("Personal Data"));
    tabTrans->addTab(buildProductionTab(), QStringLiteral("Production Data"));
    layout->addWidget(tabTrans);
    // buildButtons casts the form's layout to QVBoxLayout, so it must run after the vertical
    // layout above has been set on this form.
    buildButtons(this);

    trackChanges(this, {cboSelectTrans});
    // Before the selection changes, the question comes from proceedingQuestion with the entry
    // typed in the name fields; after it changes, loadSelected shows the new entry.
    watchSelection(
        cboSelectTrans,
        [this] { return proceedingQuestion(typedEntry(), kKind); },
        [this] { loadSelected(); });

    // Load window.
    fillAllDoctors(false);
    // Fills the selector from the stored transcriptionist list, with "None" as the value used when
    // that setting is absent.
    fillQuietly(cboSelectTrans, settings().get(Values::kSettings, Values::kTransList, QStringLiteral("None")));
    tabTrans->setCurrentIndex(0);
    // The buffer box starts unticked and its toggled signal has not fired yet, so the buffer field
    // and its label are disabled here by hand.
    enable({txtBuffer, lblBuffer}, false);
    chkActive->setChecked(true);
    // Both flags are reset after the initial fill, so loading the form leaves no change to save
    // and nothing for distribution.
    boolDirty = false;
    blnDistributionDataChanged = false;
}

QWidget *frmQLMTransInformation::buildPersonalTab()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    int row = 0;
    // Puts the label in column 0. A single control spans columns 1 and 2, while a pair such as
    // area code and line takes column 1 and column 2.
    auto addRow = [&](QLabel *l, QWidget *a, QWidget *b = nullptr) {
        grid->addWidget(l, row, 0);
        grid->addWidget(a, row, 1, 1, b ? 1 : 2);
        if (b)
            grid->addWidget(b, row, 2);
        ++row;
    };
    auto plain = [page](const QString &text) { return new QLabel(text, page); };

    txtInitials = lineEdit(page, "txtInitials", 3);
    lblInitials = label(page, "lblInitials", QStringLiteral("Trans. Initials"));
    addRow(lblInitials, txtInitials);
    txtDisplayName = lineEdit(page, "txtDisplayName");
    lblDisplayName = label(page, "lblDisplayName", QStringLiteral("Display Name"));
    addRow(lblDisplayName, txtDisplayName);
    txtHireDate = lineEdit(page, "txtHireDate");
    addRow(plain(QStringLiteral("Hire Date")), txtHireDate);
    txtTerminationDate = lineEdit(page, "txtTerminationDate");
    addRow(plain(QStringLiteral("Termination Date")), txtTerminationDate);
    txtFullName = lineEdit(page, "txtFullName");
    addRow(plain(QStringLiteral("Trans. Full Name")), txtFullName);
    txtAddress = makeControl<QPlainTextEdit>(page, "txtAddress");
    txtAddress->setTabChangesFocus(true);
    addRow(plain(QStringLiteral("Address")), txtAddress);
    txtSSNum = lineEdit(page, "txtSSNum", 11);
    addRow(plain(QStringLiteral("Social Security Number")), txtSSNum);
    txtMainAreaCode = lineEdit(page, "txtMainAreaCode", 3);
    txtMainLine = lineEdit(page, "txtMainLine", 8);
    addRow(plain(QStringLiteral("Phone Number")), txtMainAreaCode, txtMainLine);
    txtFaxAreaCode = lineEdit(page, "txtFaxAreaCode", 3);
    txtFaxLine = lineEdit(page, "txtFaxLine", 8);
    addRow(plain(QStringLiteral("Fax Number")), txtFaxAreaCode, txtFaxLine);
    txtAltAreaCode = lineEdit(page, "txtAltAreaCode", 3);
    txtAltLine = lineEdit(page, "txtAltLine", 8);
    addRow(plain(QStringLiteral("Alternate Number")), txtAltAreaCode, txtAltLine);
    txtEMail = lineEdit(page, "txtEMail");
    addRow(plain(QStringLiteral("E-Mail Address")), txtEMail);

    // Each field is paired with a text converter for when it is left: initials are lowercased,
    // names proper-cased, and the social security number and phone parts go through their own
    // formatters.
    onLeave(txtInitials, [](const QString &t) { return t.toLower(); });
    onLeave(txtDisplayName, &InputRules::properCase);
    onLeave(txtFullName, &InputRules::properCase);
    onLeave(txtSSNum, &TransRecord::ssNumber);
    for (QLineEdit *code : {txtMainAreaCode, txtFaxAreaCode, txtAltAreaCode})
        onLeave(code, &InputRules::areaCode);
    for (QLineEdit *line : {txtMainLine, txtFaxLine, txtAltLine})
        onLeave(line, &InputRules::line);
    dateField(txtHireDate);
    dateField(txtTerminationDate);
    return page;
}

QWidget *frmQLMTransInformation::buildProductionTab()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // Pay and production controls fill the left grid one row each; the doctor lists are added
    // last, in column 3, across all of these rows.
    cboPayType = pickList(page, "cboPayType", TransRecord::kPayTypes);
    txtPayRate = lineEdit(page, "txtPayRate");
    lblPayRate = label(page, "lblPayRate", QStringLiteral("Pay Rate"));
    cboPayFrequency = pickList(page, "cboPayFrequency", TransRecord::kPayFrequencies);
    lblPayFrequency = label(page, "lblPayFrequency", QStringLiteral("Pay Frequency"));
    chkSubContractor = makeControl<QCheckBox>(page, "chkSubContractor", QStringLiteral("Sub-Contractor"));
    cboFlexibility = pickList(page, "cboFlexibility", TransRecord::kFlexibilities);
    lblFlexibility = label(page, "lblFlexibility", QStringLiteral("Flexibility"));
    txtDailyProduction = lineEdit(page, "txtDailyProduction", 7);
    lblDailyProduction = label(page, "lblDailyProduction", QStringLiteral("Daily Production"));
    cboUnits = pickList(page, "cboUnits", TransRecord::kUnits);
    lblUnits = label(page, "lblUnits", QStringLiteral("Units"));
    chkBufferBox = makeControl<QCheckBox>(page, "chkBufferBox", QStringLiteral("Build In A Buffer"));
    txtBuffer = lineEdit(page, "txtBuffer", 7);
    lblBuffer = label(page, "lblBuffer", QStringLiteral("Buffer"));
    chkTrackProduction = makeControl<QCheckBox>(page, "chkTrackProduction", QStringLiteral("Track Production"));

    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Pay Type"), page), row, 0);
    grid->addWidget(cboPayType, row++, 1);
    grid->addWidget(lblPayRate, row, 0);
    grid->addWidget(txtPayRate, row++, 1);
    grid->addWidget(lblPayFrequency, row, 0);
    grid->addWidget(cboPayFrequency, row++, 1);
    grid->addWidget(chkSubContractor, row++, 1);
    grid->addWidget(lblFlexibility, row, 0);
    grid->addWidget(cboFlexibility, row++, 1);
    grid->addWidget(lblDailyProduction, row, 0);
    grid->addWidget(txtDailyProduction, row++, 1);
    grid->addWidget(lblUnits, row, 0);
    grid->addWidget(cboUnits, row++, 1);
    // The buffer row holds three cells: check box in column 0, label in column 1 and field in
    // column 2.
    grid->addWidget(chkBufferBox, row, 0);
    grid->addWidget(lblBuffer, row, 1);
    grid->addWidget(txtBuffer, row++, 2);
    grid->addWidget(chkTrackProduction, row++, 1);

    lstAllDoctors = makeControl<QListWidget>(page, "lstAllDoctors");
    // Only "All Doctors" sorts, so an entry sent back lands in sorted place, while "Able To Type"
    // keeps the order set with the Up and Down buttons.
    lstAllDoctors->setSortingEnabled(true);
    lstAbleToType = makeControl<QListWidget>(page, "lstAbleToType");
    cmdMoveRight = makeControl<QPushButton>(page, "cmdMoveRight", QStringLiteral(">"));
    cmdMoveAllRight = makeControl<QPushButton>(page, "cmdMoveAllRight", QStringLiteral(">>"));
    cmdMoveLeft = makeControl<QPushButton>(page, "cmdMoveLeft", QStringLiteral("<"));
    cmdMoveAllLeft = makeControl<QPushButton>(page, "cmdMoveAllLeft", QStringLiteral("<<"));
    cmdUp = makeControl<QPushButton>(page, "cmdUp", QString());
    cmdUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    cmdDown = makeControl<QPushButton>(page, "cmdDown", QString());
    cmdDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    auto *moves = new QVBoxLayout;
    for (QPushButton *b : {cmdMoveRight, cmdMoveAllRight, cmdMoveLeft, cmdMoveAllLeft})
        moves->addWidget(b);
    auto *upDown = new QVBoxLayout;
    upDown->addWidget(cmdUp);
    upDown->addWidget(cmdDown);
    auto *lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("All Doctors:"), page), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Able To Type:"), page), 0, 2);
    lists->addWidget(lstAllDoctors, 1, 0);
    lists->addLayout(moves, 1, 1);
    lists->addWidget(lstAbleToType, 1, 2);
    lists->addLayout(upDown, 1, 3);
    auto *caption = new QLabel(QStringLiteral("Place a check next to the Doctors that should only be typed if necessary."), page);
    caption->setWordWrap(true);
    lists->addWidget(caption, 2, 2);
    // Here row is 9, one past the track production row, so the list block spans grid rows 0 to 8
    // in column 3.
    grid->addLayout(lists, 0, 3, row, 1);

    onLeave(txtPayRate, &TransRecord::money);
    onLeave(txtDailyProduction, &TransRecord::production);
    onLeave(txtBuffer, &TransRecord::production);
    // currentIndexChanged and toggled also fire when code sets the value. Because of this,
    // clearForm and showRecord re-apply the dependency rules when they set these controls.
    connect(cboPayType, &QComboBox::currentIndexChanged, this, &frmQLMTransInformation::applyPayType);
    connect(cboFlexibility, &QComboBox::currentIndexChanged, this, &frmQLMTransInformation::applyFlexibility);
    connect(chkBufferBox, &QCheckBox::toggled, this, &frmQLMTransInformation::applyBufferBox);

    connect(cmdMoveRight, &QPushButton::clicked, this, &frmQLMTransInformation::moveRight);
    connect(cmdMoveLeft, &QPushButton::clicked, this, &frmQLMTransInformation::moveLeft);
    connect(cmdMoveAllRight, &QPushButton::clicked, this, [this] { moveAll(lstAllDoctors, lstAbleToType); });
    connect(cmdMoveAllLeft, &QPushButton::clicked, this, [this] { moveAll(lstAbleToType, lstAllDoctors); });
    connect(cmdUp, &QPushButton::clicked, this, [this] { moveUpDown(-1); });
    connect(cmdDown, &QPushButton::clicked, this, [this] { moveUpDown(1); });
    // Double-clicking acts on the list's current row, which the click has already set; the clicked
    // item itself is not passed on.
    connect(lstAllDoctors, &QListWidget::itemDoubleClicked, this, &frmQLMTransInformation::moveRight);
    connect(lstAbleToType, &QListWidget::itemDoubleClicked, this, &frmQLMTransInformation::moveLeft);
    // A tick counts as a change too.
    connect(lstAbleToType, &QListWidget::itemChanged, this, &frmQLMTransInformation::listsChanged);

    // What distribution reads; changed by the user.
    const auto distribution = [this] { blnDistributionDataChanged = true; };
    // textEdited fires only for typing by the user and not for setText, so loading or clearing a
    // record does not flag distribution data as changed.
    for (QLineEdit *e : {txtInitials, txtDisplayName, txtPayRate, txtDailyProduction, txtBuffer})
        connect(e, &QLineEdit::textEdited, this, distribution);
    // activated and clicked fire only on user action, unlike the currentIndexChanged and toggled
    // connections above, which also react to loaded values.
    for (QComboBox *c : {cboPayType, cboFlexibility, cboUnits})
        connect(c, &QComboBox::activated, this, distribution);
    for (QCheckBox *c : {chkBufferBox})
        connect(c, &QCheckBox::clicked, this, distribution);
    return page;
}

void frmQLMTransInformation::buildButtons(QWidget *root)
{
    cmdAdd = makeControl<QPushButton>(root, "cmdAdd", QStringLiteral("Add"));
    cmdDelete = makeControl<QPushButton>(root, "cmdDelete", QStringLiteral("Delete"));
    cmdSave = makeControl<QPushButton>(root, "cmdSave", QStringLiteral("Save"));
    cmdClose = makeControl<QPushButton>(root, "cmdClose", QStringLiteral("Close"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdAdd, cmdDelete, cmdSave, cmdClose})
        buttons->addWidget(b);
    // Assumes root's layout is the QVBoxLayout created in the constructor; the button row goes
    // below the tabs.
    static_cast<QVBoxLayout *>(root->layout())->addLayout(buttons);

    // Activating or deactivating a transcriptionist is also distribution data.
    connect(chkActive, &QCheckBox::clicked, this, [this] { blnDistributionDataChanged = true; });
    connect(cmdAdd, &QPushButton::clicked, this, &frmQLMTransInformation::add);
    connect(cmdDelete, &QPushButton::clicked, this, &frmQLMTransInformation::remove);
    connect(cmdSave, &QPushButton::clicked, this, [this] { saveNow(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

void frmQLMTransInformation::showEvent(QShowEvent *event)
{
    MasterDataForm::showEvent(event);
    // Focus returns to the selector each time the form is shown.
    cboSelectTrans->setFocus();
}

QString frmQLMTransInformation::selectedEntry() const
{
    // Row 0 of the selector counts as no selection, the same as no row, and both give an empty
    // string.
    return cboSelectTrans->currentIndex() > 0 ? cboSelectTrans->currentText() : QString();
}

QString frmQLMTransInformation::typedEntry() const
{
    // Gives empty only when both name fields are empty; if just one is filled, TransRecord::entry
    // still builds an entry from it.
    if (txtInitials->text().isEmpty() && txtDisplayName->text().isEmpty())
        return QString();
    return TransRecord::entry(txtInitials->text(), txtDisplayName->text());
}

void frmQLMTransInformation::setNameFieldsEnabled(bool enabled)
{
    // The initials and display name together form the stored entry, so they are locked once a
    // record is loaded or saved and unlocked for a new one.
    enable({txtInitials, lblInitials, txtDisplayName, lblDisplayName}, enabled);
}

void frmQLMTransInformation::fillAllDoctors(bool fromClearForm)
{
    const SettingsStore &store = settings();
    // names with false is checked first, so the "no practices" warning wins; the "no active
    // practices" warning shows only when practices exist but none comes back for true.
    if (PracticeRecord::names(store, false).isEmpty())
        msgBox(QStringLiteral("There are no Practices set up. \n\n"
                              "You will not be able to add Doctors for this Trans to type until you set up a Practice.\n\n"
                              "This can be done from the Practice Information Screen."));
    else if (PracticeRecord::names(store, true).isEmpty())
        msgBox(QStringLiteral("There are not any Active Practices setup.\n\n"
                              "You will not be able to add Doctors for this Trans to type until you Activate a Practice.\n\n"
                              "This can be done from the Practice Information screen."));

    // Cleared first so repeated calls from clearForm do not add the doctors twice.
    lstAllDoctors->clear();
    lstAllDoctors->addItems(TransRecord::offeredDoctors(store));
    // fromClearForm only changes the last sentence of this warning.
    if (lstAllDoctors->count() == 0)
        msgBox(QStringLiteral("There are no Doctors set up or they are not Activated. \n\n"
                              "You will not be able to add Doctors for this Trans to type.\n\n")
               + (fromClearForm ? QStringLiteral("This can be done from the Doctor Information Screen.")
                                : QStringLiteral("Go to the Doctor Information Screen.")));
    else
        lstAllDoctors->setCurrentRow(0);
}

void frmQLMTransInformation::clearForm()
{
    setNameFieldsEnabled(true);
    // Everything is enabled before the combos are reset, because resetting them re-runs
    // applyPayType and applyFlexibility only when their index actually changes.
    enable({txtPayRate, lblPayRate, cboPayFrequency, lblPayFrequency, chkSubContractor, cboFlexibility,
                lblFlexibility, txtDailyProduction, lblDailyProduction, cboUnits, lblUnits, chkBufferBox,
                chkTrackProduction},
               true);
    enable({txtBuffer, lblBuffer}, false);
    chkActive->setChecked(true);
    // Line edits that belong to a combo box are skipped, so only the form's own text fields are
    // emptied.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (!qobject_cast<QComboBox *>(e->parentWidget()))
            e->clear();
    txtAddress->clear();
    for (QComboBox *c : {cboPayType, cboPayFrequency, cboFlexibility, cboUnits})
        c->setCurrentIndex(0);
    for (QCheckBox *c : {chkSubContractor, chkBufferBox, chkTrackProduction})
        c->setChecked(false);
    // Able To Type is emptied and All Doctors refilled with every offered doctor, so the two lists
    // start with no doctor in both.
    lstAbleToType->clear();
    fillAllDoctors(true);
    if (isVisible())
        txtInitials->setFocus();
    // Reset last, after the combo, check box and list resets above.
    boolDirty = false;
}

void frmQLMTransInformation::loadSelected()
{
    // Clearing first means that any field the record leaves untouched shows its empty default and
    // not the previous transcriptionist's value.
    clearForm();
    const QString entry = selectedEntry();
    // Row 0 or no row stops here, leaving an empty form with the name fields open for a new entry.
    if (entry.isEmpty())
        return;
    showRecord(TransRecord::load(settings(), entry));
    setNameFieldsEnabled(false);
    boolDirty = false;
}

void frmQLMTransInformation::showRecord(const TransRecord &r)
{
    // Each controlling control is set before the fields it governs. The rule it triggers may clear
    // them, and the record's own values are then written over that: flexibility at 453 comes
    // before daily production at 454.
    chkActive->setChecked(r.active);
    txtInitials->setText(r.initials);
    txtDisplayName->setText(r.displayName);
    txtHireDate->setText(r.hireDate);
    txtTerminationDate->setText(r.terminationDate);
    txtFullName->setText(r.fullName);
    txtAddress->setPlainText(r.address);
    txtSSNum->setText(r.ssNum);
    txtMainAreaCode->setText(r.mainAreaCode);
    txtMainLine->setText(r.mainLine);
    txtFaxAreaCode->setText(r.faxAreaCode);
    txtFaxLine->setText(r.faxLine);
    txtAltAreaCode->setText(r.altAreaCode);
    txtAltLine->setText(r.altLine);
    txtEMail->setText(r.eMail);
    cboPayType->setCurrentIndex(r.payType);
    txtPayRate->setText(r.payRate);
    cboPayFrequency->setCurrentIndex(r.payFrequency);
    chkSubContractor->setChecked(r.subContractor);
    cboFlexibility->setCurrentIndex(r.flexibility);
    txtDailyProduction->setText(r.dailyProduction);
    cboUnits->setCurrentIndex(r.units);
    // When the record has the buffer box ticked and the form is visible, applyBufferBox moves
    // focus to the buffer field.
    chkBufferBox->setChecked(r.bufferBox);
    txtBuffer->setText(r.buffer);
    chkTrackProduction->setChecked(r.trackProduction);
    // A doctor no longer offered (its practice made inactive) stays in the list.
    for (int i = 0; i < r.ableToType.size(); ++i) {
        const QString &initials = r.ableToType.at(i);
        // QList::value gives false when typeIfNeeded is shorter than ableToType, so such a doctor
        // arrives unticked.
        lstAbleToType->addItem(ableItem(initials, r.typeIfNeeded.value(i)));
        // Deleting a QListWidgetItem takes it out of its list, which keeps each doctor in only one
        // of the two lists.
        for (QListWidgetItem *offered : lstAllDoctors->findItems(initials, Qt::MatchExactly))
            delete offered;
    }
}

// ---- dependency rules ----

void frmQLMTransInformation::applyPayType()
{
    // An owner pay type clears and disables every pay and production field and forces flexibility
    // to its owner value. Setting that index also runs applyFlexibility, which clears the same
    // production fields.
    if (cboPayType->currentIndex() == TransRecord::kPayOwner) {
        txtPayRate->clear();
        cboPayFrequency->setCurrentIndex(0);
        chkSubContractor->setChecked(false);
        enable({txtPayRate, lblPayRate, cboPayFrequency, lblPayFrequency, chkSubContractor}, false);
        cboFlexibility->setCurrentIndex(TransRecord::kFlexOwner);
        enable({cboFlexibility, lblFlexibility}, false);
        txtDailyProduction->clear();
        cboUnits->setCurrentIndex(0);
        chkBufferBox->setChecked(false);
        enable({txtDailyProduction, lblDailyProduction, cboUnits, lblUnits, chkBufferBox}, false);
        return;
    }
    // Flexibility keeps its owner value after a switch away from owner pay until the user changes
    // it, and the production fields stay disabled until then.
    enable({txtPayRate, lblPayRate, cboPayFrequency, lblPayFrequency, chkSubContractor, cboFlexibility, lblFlexibility}, true);
    if (cboFlexibility->currentIndex() != TransRecord::kFlexOwner)
        enable({txtDailyProduction, lblDailyProduction, cboUnits, lblUnits, chkBufferBox}, true);
}

void frmQLMTransInformation::applyFlexibility()
{
    const int flexibility = cboFlexibility->currentIndex();
    // Owner and no-limit flexibility clear and disable the production fields; any other index,
    // index 0 included, enables them.
    if (flexibility == TransRecord::kFlexOwner || flexibility == TransRecord::kFlexNoLimit) {
        txtDailyProduction->clear();
        cboUnits->setCurrentIndex(0);
        chkBufferBox->setChecked(false);
        enable({txtDailyProduction, lblDailyProduction, cboUnits, lblUnits, chkBufferBox}, false);
    } else {
        enable({txtDailyProduction, lblDailyProduction, cboUnits, lblUnits, chkBufferBox}, true);
    }
}

void frmQLMTransInformation::applyBufferBox()
{
    const bool on = chkBufferBox->isChecked();
    enable({txtBuffer, lblBuffer}, on);
    // Focus moves only while the form is visible, so building the form does not move focus into
    // the buffer.
    if (on && isVisible())
        txtBuffer->setFocus();
}

// ---- the two doctor lists ----

void frmQLMTransInformation::listsChanged()
{
    // Every change to either list marks the form dirty and flags distribution data, including a
    // tick.
    markDirty();
    blnDistributionDataChanged = true;
}

void frmQLMTransInformation::moveRight()
{
    // Nothing happens on an empty list or when no row is current.
    const int row = lstAllDoctors->currentRow();
    if (lstAllDoctors->count() == 0 || row < 0)
        return;
    const QString initials = lstAllDoctors->takeItem(row)->text();
    // The doctor comes in unticked at the end of Able To Type and becomes current there.
    lstAbleToType->addItem(ableItem(initials, false));
    lstAbleToType->setCurrentRow(lstAbleToType->count() - 1);
    // The All Doctors selection stays on the same row, or the last row if the taken one was last:
    // with 3 doctors and row 2 taken, 2 remain and row min(2, 1) = 1 is selected.
    if (lstAllDoctors->count() > 0)
        lstAllDoctors->setCurrentRow(qMin(row, lstAllDoctors->count() - 1));
    listsChanged();
}

void frmQLMTransInformation::moveLeft()
{
    const int row = lstAbleToType->currentRow();
    if (lstAbleToType->count() == 0 || row < 0)
        return;
    QListWidgetItem *taken = lstAbleToType->takeItem(row);
    const QString initials = taken->text();
    delete taken;
    // The returning entry is rebuilt without a check state, so All Doctors shows no tick boxes.
    // Sorting places it, and setCurrentItem follows it to that position.
    auto *back = new QListWidgetItem(initials);
    lstAllDoctors->addItem(back);
    lstAllDoctors->setCurrentItem(back);
    if (lstAbleToType->count() > 0)
        lstAbleToType->setCurrentRow(qMin(row, lstAbleToType->count() - 1));
    listsChanged();
}

void frmQLMTransInformation::moveAll(QListWidget *from, QListWidget *to)
{
    // An empty source list returns before listsChanged, so the form does not become dirty.
    if (from->count() == 0)
        return;
    while (from->count() > 0) {
        // Items are taken from the front, so their order is kept in Able To Type. Each taken item
        // is deleted after its text is copied into the new entry.
        const std::unique_ptr<QListWidgetItem> taken(from->takeItem(0));
        // Entries arrive in "Able To Type:" unticked; "All Doctors:" has no ticks.
        to->addItem(to == lstAbleToType ? ableItem(taken->text(), false) : new QListWidgetItem(taken->text()));
    }
    to->setCurrentRow(0);
    listsChanged();
}

void frmQLMTransInformation::moveUpDown(int step)
{
    const int row = lstAbleToType->currentRow();
    const int to = row + step;
    // Moves stop at the edges: row 0 with step -1 gives -1, and in a 4-row list row 3 with step 1
    // gives 4, equal to the count; neither moves.
    if (row < 0 || to < 0 || to >= lstAbleToType->count())
        return;
    // The moved doctor keeps its "only if necessary" tick.
    QListWidgetItem *item = lstAbleToType->takeItem(row);
    // The same item object is reinserted, so its check state stays with it.
    lstAbleToType->insertItem(to, item);
    lstAbleToType->setCurrentRow(to);
    listsChanged();
}

// ---- Add, Save, Delete, Close ----

void frmQLMTransInformation::add()
{
    const QString entry = selectedEntry();
    // The question names the selected entry when there is one, and asks about "this
    // Transcriptionist" otherwise.
    const QString question = entry.isEmpty() ? QStringLiteral("Do you want to save changes to this Transcriptionist?")
                                             : QStringLiteral("Do you want to save changes to ") + entry + QLatin1Char('?');
    // A refusal or cancel from saveChangesFirst leaves the current record on screen.
    if (!saveChangesFirst(question))
        return;
    // With the selector off any stored entry, the next save takes the new-record path in
    // saveRecord (index 0 or below).
    selectQuietly(cboSelectTrans, QString());
    clearForm();
}

bool frmQLMTransInformation::saveRecord()
{
    // Every failed check goes through refuseSave with the tab widget and the control to focus, and
    // its result is returned as the save result.
    auto refuse = [this](const QString &text, QWidget *focus) { return refuseSave(tabTrans, text, focus); };
    if (txtInitials->text().isEmpty())
        return refuse(QStringLiteral("You must enter the Transcriptionist's Initials before Saving."), txtInitials);
    if (txtDisplayName->text().isEmpty())
        return refuse(QStringLiteral("You must enter the Transcriptionist's Display Name before Saving."), txtDisplayName);
    // Inactive transcriptionists need only initials and display name. Active ones need at least
    // one doctor. They also need pay details unless the pay type is owner, and production details
    // unless flexibility is owner or no-limit.
    if (chkActive->isChecked()) {
        if (lstAbleToType->count() == 0)
            return refuse(QStringLiteral("You must select Doctors To Type since this is an Active Transcriptionist."), lstAllDoctors);
        if (cboPayType->currentIndex() != TransRecord::kPayOwner) {
            if (cboPayType->currentIndex() == 0)
                return refuse(QStringLiteral("You must select a Pay Type."), cboPayType);
            if (txtPayRate->text().isEmpty())
                return refuse(QStringLiteral("You must enter a Pay Rate."), txtPayRate);
        }
        const int flexibility = cboFlexibility->currentIndex();
        if (flexibility != TransRecord::kFlexOwner && flexibility != TransRecord::kFlexNoLimit) {
            if (flexibility == 0)
                return refuse(QStringLiteral("You must enter this Trans Flexibility."), cboFlexibility);
            if (txtDailyProduction->text().isEmpty())
                return refuse(QStringLiteral("You must enter Daily Production."), txtDailyProduction);
            if (cboUnits->currentIndex() == 0)
                return refuse(QStringLiteral("You must select a Unit."), cboUnits);
        }
    }

    // Only a new record is checked against existing names and claimed in the selector. A stored
    // record keeps the entry it was loaded under, because its name fields are locked.
    if (cboSelectTrans->currentIndex() <= 0) {
        const QString entry = TransRecord::entry(txtInitials->text(), txtDisplayName->text());
        // Saved, such a transcriptionist would drop out of "Trans" or overwrite a practice.
        if (!TransRecord::entryUsable(settings(), entry))
            return refuse(QStringLiteral("A Transcriptionist's Initials and Display Name cannot contain a comma, "
                                         "and together cannot be the name of a Practice."),
                          txtInitials->text().contains(QLatin1Char(',')) ? txtInitials : txtDisplayName);
        if (!claimName(cboSelectTrans, entry))
            return false;
    }

    TransRecord r;
    // The section comes from the selector, so for a new record it is whatever claimName left
    // selected.
    r.section = cboSelectTrans->currentText();
    r.active = chkActive->isChecked();
    r.initials = txtInitials->text();
    r.displayName = txtDisplayName->text();
    r.hireDate = txtHireDate->text();
    r.terminationDate = txtTerminationDate->text();
    r.fullName = txtFullName->text();
    r.address = txtAddress->toPlainText();
    r.ssNum = txtSSNum->text();
    r.mainAreaCode = txtMainAreaCode->text();
    r.mainLine = txtMainLine->text();
    r.faxAreaCode = txtFaxAreaCode->text();
    r.faxLine = txtFaxLine->text();
    r.altAreaCode = txtAltAreaCode->text();
    r.altLine = txtAltLine->text();
    r.eMail = txtEMail->text();
    r.payType = cboPayType->currentIndex();
    r.payRate = txtPayRate->text();
    r.payFrequency = cboPayFrequency->currentIndex();
    r.subContractor = chkSubContractor->isChecked();
    r.flexibility = cboFlexibility->currentIndex();
    r.dailyProduction = txtDailyProduction->text();
    r.units = cboUnits->currentIndex();
    r.bufferBox = chkBufferBox->isChecked();
    r.buffer = txtBuffer->text();
    r.trackProduction = chkTrackProduction->isChecked();
    // ableToType and typeIfNeeded are parallel lists built in list order, matching the
    // index-by-index reading in showRecord.
    for (int i = 0; i < lstAbleToType->count(); ++i) {
        r.ableToType.append(lstAbleToType->item(i)->text());
        r.typeIfNeeded.append(lstAbleToType->item(i)->checkState() == Qt::Checked);
    }
    {
        // The master list and the record are written in one batch, and the commit result is
        // checked. On failure the form stays dirty with its name fields open.
        SettingsStore::Batch batch(settings());
        Values::saveMasterList(settings(), Values::kSettings, Values::kTransList, *cboSelectTrans);
        r.save(settings());
        if (!Messages::settingsSaved(batch.commit(), QStringLiteral("cmdSave")))
            return false;
    }
    // The braces end the batch before the form is marked clean and the message is shown.
    boolDirty = false;
    setNameFieldsEnabled(false);
    msgBox(r.section + QStringLiteral(" has been updated."));
    return true;
}

void frmQLMTransInformation::remove()
{
    const QString entry = selectedEntry();
    const QString question = entry.isEmpty() ? QStringLiteral("Do you want to Delete this Transcriptionist?")
                                             : QStringLiteral("Do you want to Delete ") + entry + QLatin1Char('?');
    if (!confirmDelete(question))
        return;
    // Only a selected entry is removed from storage; for an unsaved form, confirming just clears
    // it.
    if (!entry.isEmpty()) {
        SettingsStore::Batch batch(settings());
        TransRecord::remove(settings(), entry);
        removeFromSelection(cboSelectTrans, entry);
        Values::saveMasterList(settings(), Values::kSettings, Values::kTransList, *cboSelectTrans);
        // A failed commit returns before clearForm, so the deleted record stays on screen.
        if (!Messages::settingsSaved(batch.commit(), QStringLiteral("cmdDelete")))
            return;
    }
    clearForm();
}

bool frmQLMTransInformation::queryClose()
{
    const QString entry = selectedEntry();
    const QString question = entry.isEmpty()
        ? exitingQuestion(QString(), kKind)
        : QStringLiteral("Do you want to save changes to ") + entry + QLatin1Char('?');
    // A false result from saveChangesBeforeClose keeps the form open.
    if (!saveChangesBeforeClose(question))
        return false;
    // Also after a close with nothing to save.
    if (frmQLMMainForm *main = frmQLMMainForm::instance())
        main->setStatusText(Messages::kReady);
    // blnUpdateDistributionForm is cleared before the emit, so the signal goes out once until that
    // flag is set again; blnDistributionDataChanged is left as it is.
    if (blnUpdateDistributionForm && blnDistributionDataChanged) {
        blnUpdateDistributionForm = false;
        emit distributionDataChanged();
    }
    return true;
}
