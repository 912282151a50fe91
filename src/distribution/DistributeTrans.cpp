// "Transcriptionists": who works today, today's production parameters ("Edit", "Update"), and
// the way to the transcriptionist window and back.
#include "frmQLMDistributeWork.h"

#include "NumberForms.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "Values.h"
#include "WorkGrid.h"
#include "frmQLMMainForm.h"
#include "frmQLMTransInformation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace Work;
using namespace WorkGrids;

// The flexibility and units combos are stored by index, in FGTrans and in the settings, with index
// 0 blank. Changing the order of their items would change what stored numbers mean, including the
// FlexOwner and FlexNoLimit values. lstTrans must already exist, because this function connects to
// it.
QWidget *frmQLMDistributeWork::buildProductionFields(QWidget *parent)
{
    auto *box = new QGroupBox(QStringLiteral("Transcriptionist's Production Data"), parent);
    auto *form = new QGridLayout(box);
    const auto label = [box](QLabel *&l, const char *name, const QString &text, QWidget *buddy) {
        l = new QLabel(text, box);
        l->setObjectName(QLatin1String(name));
        l->setBuddy(buddy);
    };
    cmbFlexibility = new QComboBox(box);
    cmbFlexibility->setObjectName(QStringLiteral("cmbFlexibility"));
    cmbFlexibility->addItems({QString(), QStringLiteral("No More Than"), QStringLiteral("About"),
                              QStringLiteral("No Less Than"), QStringLiteral("No Limit"), QStringLiteral("Owner")});
    txtDailyProduction = new QLineEdit(box);
    txtDailyProduction->setObjectName(QStringLiteral("txtDailyProduction"));
    txtDailyProduction->setMaxLength(7);
    txtDailyProduction->setAlignment(Qt::AlignRight);
    cmbUnits = new QComboBox(box);
    cmbUnits->setObjectName(QStringLiteral("cmbUnits"));
    cmbUnits->addItems({QString(), QStringLiteral("Hours"), QStringLiteral("Lines"), QStringLiteral("Side(s)"),
                        QStringLiteral("Minutes")});
    chkBuffer = new QCheckBox(QStringLiteral("Build In A Buffer"), box);
    chkBuffer->setObjectName(QStringLiteral("chkBuffer"));
    chkBuffer->setToolTip(QStringLiteral("Extra work to give transcriptionist to allow for typing variances"));
    txtBuffer = new QLineEdit(box);
    txtBuffer->setObjectName(QStringLiteral("txtBuffer"));
    txtBuffer->setMaxLength(7);
    txtBuffer->setAlignment(Qt::AlignRight);
    label(lblFlexibility, "lblFlexibility", QStringLiteral("&Flexibility"), cmbFlexibility);
    label(lblDailyProduction, "lblDailyProduction", QStringLiteral("Daily &Production"), txtDailyProduction);
    label(lblUnits, "lblUnits", QStringLiteral("U&nits"), cmbUnits);
    label(lblBuffer, "lblBuffer", QStringLiteral("Buffer"), txtBuffer);
    cmdEdit = new QPushButton(QStringLiteral("Edit"), box);
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    cmdUpdate = new QPushButton(QStringLiteral("Update"), box);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdTransInfo = new QPushButton(QStringLiteral("Transcriptionist Information..."), box);
    cmdTransInfo->setObjectName(QStringLiteral("cmdTransInfo"));
    cmdTransInfo->setToolTip(QStringLiteral("Change the transcriptionists' records; the plans are set up again afterwards"));

    form->addWidget(lblFlexibility, 0, 0);
    form->addWidget(cmbFlexibility, 0, 1);
    form->addWidget(lblDailyProduction, 1, 0);
    form->addWidget(txtDailyProduction, 1, 1);
    form->addWidget(lblUnits, 2, 0);
    form->addWidget(cmbUnits, 2, 1);
    form->addWidget(chkBuffer, 3, 0, 1, 2);
    form->addWidget(lblBuffer, 4, 0);
    form->addWidget(txtBuffer, 4, 1);
    form->addWidget(cmdEdit, 5, 0);
    form->addWidget(cmdUpdate, 5, 1);
    form->addWidget(cmdTransInfo, 6, 0, 1, 2);
    form->setRowStretch(7, 1);

    // The rules run only while editing, that is, while Update is enabled. Showing a row outside
    // editing therefore never turns the fields on.
    connect(cmbFlexibility, &QComboBox::currentIndexChanged, this, [this] {
        markTransChanged();
        if (cmdUpdate->isEnabled())
            applyFlexibilityRule();
    });
    connect(chkBuffer, &QCheckBox::toggled, this, [this] {
        markTransChanged();
        if (cmdUpdate->isEnabled())
            applyBufferRule();
    });
    connect(cmbUnits, &QComboBox::currentIndexChanged, this, [this] { markTransChanged(); });
    connect(txtDailyProduction, &QLineEdit::textChanged, this, [this] { markTransChanged(); });
    connect(txtBuffer, &QLineEdit::textChanged, this, [this] { markTransChanged(); });
    txtDailyProduction->installEventFilter(this);
    txtBuffer->installEventFilter(this);
    connect(cmdEdit, &QPushButton::clicked, this, [this] { Edit(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { Update(); });
    connect(cmdTransInfo, &QPushButton::clicked, this, [this] { OpenTransInformation(); });
    connect(lstTrans, &QListWidget::currentRowChanged, this, [this](int p) { showTransData(p); });
    connect(lstTrans, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) { transTicked(item); });
    return box;
}

// Changes count only once the form is loaded. showTransData clears blnFormLoaded while it fills
// the fields, so its own changes are not counted.
void frmQLMDistributeWork::markTransChanged()
{
    if (blnFormLoaded)
        boolTransDataChanged = true;
}

void frmQLMDistributeWork::showTransData(int p)
{
    // FGTrans row p holds the name, then the flexibility index, the daily production, the units
    // index, the buffer tick and the buffer amount in columns 1 to 5.
    if (p < 0 || p >= FGTrans->rowCount())
        return;
    const bool loaded = blnFormLoaded;
    blnFormLoaded = false; // showing a row is not an edit
    const auto cell = [&](int c) { return cellText(FGTrans, p, c); };
    // Stored indexes are clamped to the items of the combo, so a stored flexibility of 9 shows as
    // 5.
    cmbFlexibility->setCurrentIndex(std::clamp(Values::toInt(cell(1)), 0, 5));
    txtDailyProduction->setText(cell(2));
    cmbUnits->setCurrentIndex(std::clamp(Values::toInt(cell(3)), 0, 4));
    chkBuffer->setChecked(Values::isChecked(cell(4)));
    txtBuffer->setText(cell(5));
    // The buffer fields always start disabled. During editing, applyBufferRule turns them on.
    txtBuffer->setEnabled(false);
    lblBuffer->setEnabled(false);
    blnFormLoaded = loaded;
    boolTransDataChanged = false;
}

void frmQLMDistributeWork::setEditing(bool editing)
{
    // While editing, only Update and the fields are active. The list and the window commands are
    // off, so the current transcriptionist cannot change in the middle of an edit.
    cmdUpdate->setEnabled(editing);
    for (QWidget *w : std::initializer_list<QWidget *>{cmdEdit, cmdResetWorkLoad, cmdDistributeWork, cmdClose, lstTrans, lblTrans})
        w->setEnabled(!editing);
    cmbFlexibility->setEnabled(editing);
    lblFlexibility->setEnabled(editing);
    // Starting an edit enables only flexibility here. The other fields are turned on by
    // applyFlexibilityRule, which Edit calls next.
    if (!editing)
        for (QWidget *w : std::initializer_list<QWidget *>{txtDailyProduction, lblDailyProduction, cmbUnits, lblUnits,
                                                           chkBuffer, txtBuffer, lblBuffer})
            w->setEnabled(false);
}

void frmQLMDistributeWork::applyFlexibilityRule()
{
    const int flexibility = cmbFlexibility->currentIndex();
    // "Owner" and "No Limit" set no production target. Their fields are cleared, units go to
    // blank, the buffer is unticked, and all of them are disabled.
    const bool noProduction = flexibility == FlexOwner || flexibility == FlexNoLimit;
    if (noProduction) {
        txtDailyProduction->clear();
        cmbUnits->setCurrentIndex(0);
        chkBuffer->setChecked(false);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{txtDailyProduction, lblDailyProduction, cmbUnits, lblUnits, chkBuffer})
        w->setEnabled(!noProduction);
    // This runs after the enabled state above has changed. A disabled buffer box then also
    // disables the buffer amount.
    applyBufferRule();
    markTransChanged();
}

void frmQLMDistributeWork::applyBufferRule()
{
    // The amount is usable only when the box is both ticked and enabled. The focus moves to it
    // only when the window is visible.
    const bool ticked = chkBuffer->isChecked() && chkBuffer->isEnabled();
    txtBuffer->setEnabled(ticked);
    lblBuffer->setEnabled(ticked);
    if (ticked && isVisible())
        txtBuffer->setFocus();
    markTransChanged();
}

void frmQLMDistributeWork::productionFieldLeft(QLineEdit *field)
{
    // An empty field is left empty.
    const QString text = field->text();
    if (text.isEmpty())
        return;
    const auto number = Production::parseNumber(text);
    // A text of 8 or more characters, or one that is not a number, is cleared. Anything else is
    // rewritten by formatHours. Because the fields allow at most 7 characters, only typed text
    // that is not a number gets cleared in practice.
    field->setText(text.size() < 8 && number ? Production::formatHours(*number) : QString());
}

void frmQLMDistributeWork::Edit()
{
    setEditing(true);
    applyFlexibilityRule();
    cmbFlexibility->setFocus();
    // This is reset after applyFlexibilityRule, because that rule marks a change itself.
    boolTransDataChanged = false;
}

void frmQLMDistributeWork::Update()
{
    const int p = lstTrans->currentRow();
    // The current row of FGTrans is written only when something changed. Editing ends either way.
    if (boolTransDataChanged && p >= 0 && p < FGTrans->rowCount()) {
        // The row keeps the order and index-as-text form that showTransData reads back.
        setRow(FGTrans, p, QStringList{lstTrans->item(p)->text(), QString::number(cmbFlexibility->currentIndex()),
                                       txtDailyProduction->text(), QString::number(cmbUnits->currentIndex()),
                                       Values::checkValue(chkBuffer->isChecked()), txtBuffer->text()});
        // Saving as default needs an explicit Yes, because No is the default button.
        if (msgBox(QStringLiteral("You have made changes to the Transcriptionist's Data.\n\n"
                                  "Would you like this to be the Default Data for ")
                       + lstTrans->item(p)->text() + QLatin1Char('?'),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, kProgramTitle, QMessageBox::No)
            == QMessageBox::Yes)
            saveTransDefaults();
    }
    boolTransDataChanged = false;
    setEditing(false);
}

void frmQLMDistributeWork::saveTransDefaults()
{
    const QListWidgetItem *item = lstTrans->currentItem();
    if (!item)
        return;
    const QString trans = item->text();
    bool saved = true;
    {
        // The batch groups the five writes. Because save runs before && saved, all five are
        // attempted even after one fails, and saved stays false from the first failure on.
        SettingsStore::Batch batch(settings());
        const auto save = [&](const char *key, const QString &value) {
            saved = settings().save(trans, QLatin1String(key), value) && saved;
        };
        save("Flexibility", QString::number(cmbFlexibility->currentIndex()));
        save("DailyProduction", txtDailyProduction->text());
        save("Units", QString::number(cmbUnits->currentIndex()));
        save("BufferBox", Values::checkValue(chkBuffer->isChecked()));
        save("Buffer", txtBuffer->text());
    }
    if (!saved)
        msgBox(QStringLiteral("The production data of ") + trans
                   + QStringLiteral(" could not be saved to the settings store."),
               QMessageBox::Ok, QMessageBox::Warning);
}

void frmQLMDistributeWork::transTicked(QListWidgetItem *item)
{
    const int p = lstTrans->row(item);
    // Rows beyond the plan grids are ignored. Row p of lstTrans is plan p, and it is the same
    // index for lblTransWorkPlan.
    if (p < 0 || p >= FGWorkPlan.size())
        return;
    // An unticked transcriptionist's plan neither gives nor takes files.
    const bool working = item->checkState() == Qt::Checked;
    FGWorkPlan[p]->setEnabled(working);
    lblTransWorkPlan[p]->setEnabled(working);
}

void frmQLMDistributeWork::OpenTransInformation()
{
    // With a main window, permission is checked first. If openWindow gives no window and no child
    // window exists yet, a new one is made and added. Without a main window, a standalone window
    // is shown that deletes itself when closed.
    frmQLMMainForm *main = frmQLMMainForm::instance();
    frmQLMTransInformation *form = nullptr;
    if (main) {
        if (!main->permitted({QStringLiteral("TransInfo")}))
            return;
        form = qobject_cast<frmQLMTransInformation *>(main->openWindow(QStringLiteral("mnuTransInfo")));
        if (!form && !main->childWindow(QStringLiteral("mnuTransInfo"))) {
            form = new frmQLMTransInformation;
            main->addChild(form);
        }
    } else {
        form = new frmQLMTransInformation;
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
    }
    if (!form)
        return;
    // The flag and the signal connect the other window back to this one. UniqueConnection stops
    // repeated opening from calling TransDataChanged more than once per change.
    form->blnUpdateDistributionForm = true;
    connect(form, &frmQLMTransInformation::distributionDataChanged, this, &frmQLMDistributeWork::TransDataChanged,
            Qt::UniqueConnection);
}

void frmQLMDistributeWork::TransDataChanged()
{
    // Every planned file goes back to the work load; then today's transcriptionists are
    // loaded again, with one empty plan each.
    ResetWorkLoad();
    // With the form marked unloaded, filling the fields during the reload is not counted as an
    // edit. If loading fails, the window closes and the rest is skipped.
    blnFormLoaded = false;
    if (!loadTranscriptionists()) {
        blnUnloadForm = false;
        close();
        return;
    }
    ResetWeeklyTotalsFlexGrid();
    setEditing(false);
    applyMoneyColumns();
    showWork();
    boolTransDataChanged = false;
    blnFormLoaded = true;
    // Inside the MDI area the window becomes the active subwindow. Otherwise it is shown and
    // raised.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        if (sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
    } else {
        show();
        raise();
    }
}
