/*
 * This is the Practice Information window. It lists the practices stored in settings, edits one
 * practice's record, saves or deletes it, and opens the billing and doctor windows tied to the
 * selected practice. The constructor builds the controls and then loads the list, which selects
 * the first practice. Each later selection change asks about unsaved edits before loadSelected
 * refills the form. saveRecord checks the display name, claims it in the list for a new practice,
 * and writes the list and the record in one settings batch. remove deletes in the same way and
 * then closes billing or doctor windows still showing that practice. boolDirty is reset after
 * every load, clear and successful save.
 */
#include "frmQLMPracticeInfo.h"

#include "InputRules.h"
#include "Messages.h"
#include "PracticeRecord.h"
#include "SettingsStore.h"
#include "Values.h"
#include "frmQLMBillingInfo.h"
#include "frmQLMDoctorInfo.h"
#include "frmQLMMainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>

frmQLMPracticeInfo::frmQLMPracticeInfo(QWidget *parent)
    : MasterDataForm(parent)
{
    setObjectName(QStringLiteral("frmQLMPracticeInfo"));
    setWindowTitle(QStringLiteral("Practice Information"));
    // The controls must exist before loadWindow fills and selects the practice list.
    buildForm();
    loadWindow();
}

void frmQLMPracticeInfo::buildForm()
{
    auto *grid = new QGridLayout(this);
    int row = 0;
    // Returns the label it made, so a caller can keep it, as lblDisplayName is kept to be disabled
    // along with its field.
    auto addRow = [&](const QString &label, QWidget *a, QWidget *b = nullptr) {
        auto *l = new QLabel(label, this);
        grid->addWidget(l, row, 0);
        grid->addWidget(a, row, 1, 1, b ? 1 : 2);
        if (b)
            grid->addWidget(b, row, 2);
        ++row;
        return l;
    };

    cboSelectPractice = new QComboBox(this);
    cboSelectPractice->setObjectName(QStringLiteral("cboSelectPractice"));
    addRow(QStringLiteral("Select Practice"), cboSelectPractice);

    chkActive = new QCheckBox(QStringLiteral("Active Practice"), this);
    chkActive->setObjectName(QStringLiteral("chkActive"));
    grid->addWidget(chkActive, row++, 1);

    txtDisplayName = makeLineEdit(this, QStringLiteral("txtDisplayName"));
    // The display name label is kept so it can be disabled together with its field once a record
    // is loaded or saved.
    lblDisplayName = addRow(QStringLiteral("Practice Display Name"), txtDisplayName);
    lblDisplayName->setObjectName(QStringLiteral("lblDisplayName"));
    txtStartDate = makeLineEdit(this, QStringLiteral("txtStartDate"));
    addRow(QStringLiteral("Start Date"), txtStartDate);
    txtTerminationDate = makeLineEdit(this, QStringLiteral("txtTerminationDate"));
    addRow(QStringLiteral("Termination Date"), txtTerminationDate);
    txtFullName = makeLineEdit(this, QStringLiteral("txtFullName"));
    addRow(QStringLiteral("Practice Full Name"), txtFullName);
    txtAddress = new QPlainTextEdit(this);
    txtAddress->setObjectName(QStringLiteral("txtAddress"));
    txtAddress->setTabChangesFocus(true);
    addRow(QStringLiteral("Address"), txtAddress);

    txtMainAreaCode = makeLineEdit(this, QStringLiteral("txtMainAreaCode"), 3);
    txtMainLine = makeLineEdit(this, QStringLiteral("txtMainLine"), 8);
    addRow(QStringLiteral("Phone Number"), txtMainAreaCode, txtMainLine);
    txtFaxAreaCode = makeLineEdit(this, QStringLiteral("txtFaxAreaCode"), 3);
    txtFaxLine = makeLineEdit(this, QStringLiteral("txtFaxLine"), 8);
    addRow(QStringLiteral("Fax Number"), txtFaxAreaCode, txtFaxLine);
    txtAltAreaCode = makeLineEdit(this, QStringLiteral("txtAltAreaCode"), 3);
    txtAltLine = makeLineEdit(this, QStringLiteral("txtAltLine"), 8);
    addRow(QStringLiteral("Alternate Number"), txtAltAreaCode, txtAltLine);

    grid->addWidget(new QLabel(QStringLiteral("Contact Person"), this), row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Comments"), this), row++, 2);
    // Four contact/comment pairs, named txtContact1…4; only the contacts are put in proper case
    // when the user leaves the field.
    for (int i = 0; i < 4; ++i) {
        txtContact[i] = makeLineEdit(this, QStringLiteral("txtContact%1").arg(i + 1));
        txtComments[i] = makeLineEdit(this, QStringLiteral("txtComments%1").arg(i + 1));
        grid->addWidget(txtContact[i], row, 1);
        grid->addWidget(txtComments[i], row++, 2);
        onLeave(txtContact[i], &InputRules::properCase);
    }
    txtTATime = makeLineEdit(this, QStringLiteral("txtTATime"));
    addRow(QStringLiteral("Turn-Around Time"), txtTATime);

    auto *buttons = new QHBoxLayout;
    cmdAdd = makeControl<QPushButton>(this, "cmdAdd", QStringLiteral("Add"));
    cmdDelete = makeControl<QPushButton>(this, "cmdDelete", QStringLiteral("Delete"));
    cmdSave = makeControl<QPushButton>(this, "cmdSave", QStringLiteral("Save"));
    cmdClose = makeControl<QPushButton>(this, "cmdClose", QStringLiteral("Close"));
    cmdBillingInfo = makeControl<QPushButton>(this, "cmdBillingInfo", QStringLiteral("Billing Info"));
    cmdDoctorInfo = makeControl<QPushButton>(this, "cmdDoctorInfo", QStringLiteral("Doctor Info"));
    for (QPushButton *b : {cmdAdd, cmdDelete, cmdSave, cmdClose, cmdBillingInfo, cmdDoctorInfo})
        buttons->addWidget(b);
    grid->addLayout(buttons, row, 0, 1, 3);

    for (QLineEdit *code : {txtMainAreaCode, txtFaxAreaCode, txtAltAreaCode})
        onLeave(code, &InputRules::areaCode);
    for (QLineEdit *line : {txtMainLine, txtFaxLine, txtAltLine})
        onLeave(line, &InputRules::line);
    dateField(txtStartDate);
    dateField(txtTerminationDate);

    connect(cmdAdd, &QPushButton::clicked, this, &frmQLMPracticeInfo::add);
    connect(cmdDelete, &QPushButton::clicked, this, &frmQLMPracticeInfo::remove);
    connect(cmdSave, &QPushButton::clicked, this, [this] { saveNow(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdBillingInfo, &QPushButton::clicked, this, &frmQLMPracticeInfo::openBillingInfo);
    connect(cmdDoctorInfo, &QPushButton::clicked, this, &frmQLMPracticeInfo::openDoctorInfo);

    trackChanges(this, {cboSelectPractice});
    // A selection change first asks about unsaved edits, using the display name in the form as the
    // subject, and only then loads the new selection.
    watchSelection(
        cboSelectPractice,
        [this] { return proceedingQuestion(txtDisplayName->text(), QStringLiteral("Practice")); },
        [this] { loadSelected(); });
}

void frmQLMPracticeInfo::loadWindow()
{
    // The list is read from the settings store, with "None" used when no list is stored. Index 0
    // is treated as no practice, so with a list of a blank, A and B (count 3), index 1 selects A.
    // With only index 0 there is nothing to select, so the form is just cleared.
    fillQuietly(cboSelectPractice, settings().get(Values::kSettings, Values::kPracticeList, QStringLiteral("None")));
    if (cboSelectPractice->count() > 1)
        cboSelectPractice->setCurrentIndex(1);
    else
        clearForm();
    boolDirty = false;
}

QString frmQLMPracticeInfo::selectedPractice() const
{
    // Index 0 or -1 gives an empty name, which the other methods read as a new or unselected
    // practice.
    return cboSelectPractice->currentIndex() > 0 ? cboSelectPractice->currentText() : QString();
}

void frmQLMPracticeInfo::clearForm()
{
    // A cleared form stands for a new practice: it is active by default and the display name can
    // be entered.
    chkActive->setChecked(true);
    lblDisplayName->setEnabled(true);
    txtDisplayName->setEnabled(true);
    // An editable combo box keeps its own QLineEdit child, so that child is skipped and the pick
    // list text is left alone.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (!qobject_cast<QComboBox *>(e->parentWidget())) // not the edit inside a pick list
            e->clear();
    txtAddress->clear();
    boolDirty = false;
}

void frmQLMPracticeInfo::loadSelected()
{
    clearForm();
    const QString name = selectedPractice();
    if (name.isEmpty())
        return;
    const PracticeRecord r = PracticeRecord::load(settings(), name);
    chkActive->setChecked(r.active);
    // The section name is the display name; an older record without the key still shows it.
    txtDisplayName->setText(r.displayName.isEmpty() ? name : r.displayName);
    txtStartDate->setText(r.startDate);
    txtTerminationDate->setText(r.terminationDate);
    txtFullName->setText(r.fullName);
    txtAddress->setPlainText(r.address);
    txtMainAreaCode->setText(r.mainAreaCode);
    txtMainLine->setText(r.mainLine);
    txtFaxAreaCode->setText(r.faxAreaCode);
    txtFaxLine->setText(r.faxLine);
    txtAltAreaCode->setText(r.altAreaCode);
    txtAltLine->setText(r.altLine);
    for (int i = 0; i < 4; ++i) {
        txtContact[i]->setText(r.contacts[i]);
        txtComments[i]->setText(r.comments[i]);
    }
    txtTATime->setText(r.taTime);
    // A loaded practice's display name is its settings section name, so it is locked against
    // edits.
    lblDisplayName->setEnabled(false);
    txtDisplayName->setEnabled(false);
    boolDirty = false;
}

QString frmQLMPracticeInfo::proceedQuestion() const
{
    const QString name = selectedPractice();
    return name.isEmpty() ? QStringLiteral("Do you want to save changes to this Practice?")
                          : QStringLiteral("Do you want to save changes to ") + name + QStringLiteral("?");
}

void frmQLMPracticeInfo::add()
{
    // False means the user cancelled, or saving the current edits failed, so the form is left as
    // it is.
    if (!saveChangesFirst(proceedQuestion()))
        return;
    // Selecting the blank entry puts the combo at an index of 0 or less. saveRecord then treats
    // the form as a new practice.
    selectQuietly(cboSelectPractice, QString());
    clearForm();
    if (isVisible())
        txtDisplayName->setFocus();
}

bool frmQLMPracticeInfo::saveRecord()
{
    const QString displayName = txtDisplayName->text();
    if (displayName.isEmpty()) {
        msgBox(QStringLiteral("You must enter the Practice's Display Name before updating."));
        txtDisplayName->setFocus();
        return false;
    }
    // This check runs only for a new practice; an existing practice's name is already in the list.
    if (cboSelectPractice->currentIndex() <= 0 && !PracticeRecord::nameUsable(settings(), displayName)) {
        // Saved, such a practice would be lost from the list or overwrite other records.
        msgBox(QStringLiteral("A Practice's Display Name cannot contain a comma, and cannot be \"Settings\" or the "
                              "name of a Transcriptionist."));
        txtDisplayName->setFocus();
        return false;
    }
    if (cboSelectPractice->currentIndex() <= 0) {
        if (!claimName(cboSelectPractice, displayName))
            return false;
        // claimName can leave the combo on text other than what was typed. Copying it back keeps
        // the field and the section name the same.
        txtDisplayName->setText(cboSelectPractice->currentText());
    }
    const QString section = cboSelectPractice->currentText();
    {
        // The list and the record are written in one batch. If the commit fails, boolDirty stays
        // set and the window stays editable, so the user can retry.
        SettingsStore::Batch batch(settings());
        Values::saveMasterList(settings(), Values::kSettings, Values::kPracticeList, *cboSelectPractice);

        PracticeRecord r;
        r.section = section;
        r.active = chkActive->isChecked();
        // The display name is stored as the section name, which is what loadSelected falls back to
        // when the key is missing.
        r.displayName = section;
        r.startDate = txtStartDate->text();
        r.terminationDate = txtTerminationDate->text();
        r.fullName = txtFullName->text();
        r.address = txtAddress->toPlainText();
        r.mainAreaCode = txtMainAreaCode->text();
        r.mainLine = txtMainLine->text();
        r.faxAreaCode = txtFaxAreaCode->text();
        r.faxLine = txtFaxLine->text();
        r.altAreaCode = txtAltAreaCode->text();
        r.altLine = txtAltLine->text();
        for (int i = 0; i < 4; ++i) {
            r.contacts[i] = txtContact[i]->text();
            r.comments[i] = txtComments[i]->text();
        }
        r.taTime = txtTATime->text();
        r.save(settings());
        if (!Messages::settingsSaved(batch.commit(), QStringLiteral("cmdSave")))
            return false;
    }
    boolDirty = false;
    lblDisplayName->setEnabled(false);
    txtDisplayName->setEnabled(false);
    msgBox(section + QStringLiteral(" has been updated."));
    return true;
}

void frmQLMPracticeInfo::remove()
{
    const QString name = selectedPractice();
    if (!confirmDelete(deleteQuestion(name, QStringLiteral("Practice"))))
        return;
    // An empty name means an unsaved new practice: nothing is stored, so the form is only cleared.
    if (!name.isEmpty()) {
        SettingsStore::Batch batch(settings());
        PracticeRecord::remove(settings(), name);
        // The name leaves the combo before the list is saved, so the stored list no longer holds
        // it.
        removeFromSelection(cboSelectPractice, name);
        Values::saveMasterList(settings(), Values::kSettings, Values::kPracticeList, *cboSelectPractice);
        if (!Messages::settingsSaved(batch.commit(), QStringLiteral("cmdDelete")))
            return;
        // This runs only after the deletion has been committed.
        closeWindowsOf(name);
    }
    clearForm();
}

void frmQLMPracticeInfo::closeWindowsOf(const QString &practice)
{
    // A billing or doctor window left on the deleted practice would bring its section back
    // with its next save; its unsaved edits belong to a practice that no longer exists.
    const auto shows = [&](QComboBox *selection) {
        // The match ignores case, so "Smith" and "SMITH" count as the same practice.
        return selection->currentText().compare(practice, Qt::CaseInsensitive) == 0;
    };
    if (m_billing && shows(m_billing->cboSelectPractice)) {
        // Clearing the dirty flag first lets close() go ahead without a save prompt that could
        // bring the deleted section back.
        m_billing->boolDirty = false;
        m_billing->close();
    }
    if (m_doctor && shows(m_doctor->cboSelectPractice)) {
        m_doctor->boolDirty = false;
        m_doctor->close();
    }
}

// QPointer becomes null when its window is destroyed, so a closed window is looked up again or
// created anew.
template <typename Form>
void frmQLMPracticeInfo::openForPractice(QPointer<Form> &window, const QString &information)
{
    if (!saveChangesFirst(proceedQuestion()))
        return;
    const QString practice = selectedPractice();
    // Billing and doctor information need an existing practice; a blank or new entry is refused.
    if (practice.isEmpty()) {
        msgBox(QStringLiteral("You must select a Practice before you can process ") + information + QLatin1Char('.'));
        cboSelectPractice->setFocus();
        return;
    }
    frmQLMMainForm *main = frmQLMMainForm::instance();
    // One billing and one doctor window at a time, whichever practice window opened it.
    if (!window && main)
        for (ChildForm *child : main->childWindows())
            if (auto *form = qobject_cast<Form *>(child))
                window = form;
    // The window already exists, for this practice or another. It is reused, and lockPractice
    // below switches it to this practice.
    if (window) {
        // The window is behind this one: bring it forward.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
            sub->mdiArea()->setActiveSubWindow(sub);
    } else {
        window = new Form;
        // A form that sets blnUnloadForm during construction is discarded before it is shown.
        if (window->blnUnloadForm) {
            delete window.data();
            return;
        }
        // Without a main form, the window opens on its own as a top-level window.
        if (main)
            main->addChild(window);
        else
            window->show();
    }
    window->lockPractice(practice);
}

void frmQLMPracticeInfo::openBillingInfo()
{
    openForPractice(m_billing, QStringLiteral("Billing Information"));
}

void frmQLMPracticeInfo::openDoctorInfo()
{
    // The permission check runs only when a main form exists; without one, the doctor window opens
    // unchecked.
    if (frmQLMMainForm *main = frmQLMMainForm::instance())
        if (!main->permitted({QStringLiteral("DoctorInfo")}))
            return;
    openForPractice(m_doctor, QStringLiteral("Doctor Information"));
}

bool frmQLMPracticeInfo::queryClose()
{
    // The closing question names the selected practice, or no practice when the form holds a new
    // one.
    return saveChangesBeforeClose(exitingQuestion(selectedPractice(), QStringLiteral("Practice")));
}
