/*
 * Edits one doctor's record inside a chosen practice, reading it from and writing it to the
 * settings store through DoctorRecord. The constructor builds the widgets and fills the fixed
 * lists. Choosing a practice runs loadPractice, which calls clearForm to preset the practice's
 * copies and then loadDoctor for the first doctor in its list. While loading or clearing,
 * m_loading is set so boxTicked stays silent, and boolDirty is cleared at the end. Ticking options
 * runs applyRules, which enables the dependent controls and the Note Header grid. The grid is
 * edited through a pop-up chooser driven by eventFilter, and saveRecord validates everything in
 * order before writing in one batch.
 */
#include "frmQLMDoctorInfo.h"

#include "InputRules.h"
#include "Messages.h"
#include "Places.h"
#include "SettingsStore.h"
#include "Values.h"
#include "frmQLMMainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Index 0 is blank, so an unchosen field reads as empty text; saveRecord ties four of these names
// to header labels, and "<Date>" and "<PatientName>" are not in that table.
const QStringList kCustomFieldChoices = {QString(), QStringLiteral("<Appt.Desc.>"), QStringLiteral("<DOB>"),
                                         QStringLiteral("<Date>"), QStringLiteral("<PatientName>"),
                                         QStringLiteral("<PatientNumber>"), QStringLiteral("<SSN>")};

void enableAll(std::initializer_list<QWidget *> widgets, bool on)
{
    for (QWidget *w : widgets)
        w->setEnabled(on);
}

void selectText(QComboBox *list, const QString &text)
{
    // findText gives -1 for text not in the list, and that falls back to index 0. In the font
    // lists index 0 is blank, so a stored size of "16", outside 7 to 14, shows as no size and
    // saveRecord then asks for one.
    const int index = list->findText(text);
    list->setCurrentIndex(index < 0 ? 0 : index);
}

void selectPosition(QComboBox *list, int position)
{
    // Paper types are stored as positions, so any position outside the list, such as -1 or one
    // equal to count(), shows index 0, which saveRecord treats as unset.
    list->setCurrentIndex(position >= 0 && position < list->count() ? position : 0);
}

QStringList itemsOf(const QListWidget *list)
{
    QStringList items;
    // Items keep the list's order, which is how they are stored.
    for (int i = 0; i < list->count(); ++i)
        items.append(list->item(i)->text());
    return items;
}

QString cellText(const QTableWidget *grid, int row, int column)
{
    // Cells never written have no item, so they read as empty text and count as blank everywhere.
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

void setCell(QTableWidget *grid, int row, int column, const QString &text)
{
    // An existing item is reused; otherwise a new item is handed to the grid, which owns it from
    // then on.
    if (QTableWidgetItem *item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

} // namespace

frmQLMDoctorInfo::frmQLMDoctorInfo(QWidget *parent)
    : MasterDataForm(parent)
{
    setObjectName(QStringLiteral("frmQLMDoctorInfo"));
    setWindowTitle(QStringLiteral("Doctor Information"));
    // buildForm must run first, because loadWindow fills the widgets it creates.
    buildForm();
    loadWindow();
}

// ---- loading ----

void frmQLMDoctorInfo::loadWindow()
{
    // Each font list gets a blank entry and the sizes 7 to 14, nine entries in all, so index 0
    // always means no size.
    for (QComboBox *fonts : {cboNoteFontSize, cboLetterFontSize}) {
        fonts->addItem(QString());
        for (int size = 7; size <= 14; ++size)
            fonts->addItem(QString::number(size));
    }
    cboCustomFields->addItems(kCustomFieldChoices);
    cboDoctorUnits->addItems({QStringLiteral("Minutes"), QStringLiteral("Sides")});
    // New doctors default to the second unit, "Sides".
    cboDoctorUnits->setCurrentIndex(1);

    // practice() never treats index 0 as a practice, so a list with one entry or fewer holds no
    // practice to work on.
    fillQuietly(cboSelectPractice, settings().get(Values::kSettings, Values::kPracticeList, QStringLiteral("None")));
    if (cboSelectPractice->count() <= 1) {
        msgBox(QStringLiteral("There are no Practices set up.\nPlease go to the Practice Information screen, then try again."));
        // The form is flagged for unloading and clearForm is skipped, because there is no practice
        // to preset from.
        blnUnloadForm = true;
        return;
    }
    clearForm();
}

QString frmQLMDoctorInfo::practice() const
{
    // Index 0 maps to empty text, and callers test isEmpty() for "no practice".
    return cboSelectPractice->currentIndex() > 0 ? cboSelectPractice->currentText() : QString();
}

QString frmQLMDoctorInfo::selectedDoctor() const
{
    return cboSelectDoctor->currentIndex() > 0 ? cboSelectDoctor->currentText() : QString();
}

bool frmQLMDoctorInfo::access() const
{
    // Without a main-form instance this gives false, which disables the referral-database options.
    const frmQLMMainForm *main = frmQLMMainForm::instance();
    return main && main->blnAccess;
}

void frmQLMDoctorInfo::lockPractice(const QString &name)
{
    lockPracticeSelection(cboSelectPractice, name);
}

void frmQLMDoctorInfo::loadPractice()
{
    const QString section = practice();
    // The display name falls back to the practice's section name when none is stored.
    const QString displayName = settings().get(section, QStringLiteral("DisplayName"));
    txtDisplayName->setText(displayName.isEmpty() ? section : displayName);
    clearForm(); // presets the practice's address and the copies of its last saved doctor
    // With no practice the doctor list is filled with "None". A count above one means at least one
    // real doctor after index 0, and the first of them is selected and loaded.
    fillQuietly(cboSelectDoctor, section.isEmpty() ? QStringLiteral("None") : settings().get(section, Values::kDoctorList, QStringLiteral("None")));
    if (cboSelectDoctor->count() > 1) {
        selectQuietly(cboSelectDoctor, cboSelectDoctor->itemText(1));
        loadDoctor();
    }
    // A freshly loaded practice counts as unchanged.
    boolDirty = false;
}

void frmQLMDoctorInfo::clearForm()
{
    // Set for the whole reset so that boxTicked, if triggered by the setChecked calls below, shows
    // no messages.
    m_loading = true;
    // Form files: the ".doc" files of the form-letter folder.
    const QString folder = settings().get(Values::kSettings, QStringLiteral("FormLetterFolder"), Places::programFolder());
    // The form-letter list is rebuilt on every reset, so files added to the folder appear; the
    // blank entry at 0 is what saveRecord rejects when cover letters are on.
    cboFormLetterFile->clear();
    cboFormLetterFile->addItem(QString());
    cboFormLetterFile->addItems(Places::fileNamesIn(folder, {QStringLiteral("*.doc")}));

    // A new doctor may type initials; loadDoctor and saveRecord lock the field again once a doctor
    // exists.
    txtDoctorInitials->setEnabled(true);
    chkActiveDoctor->setChecked(true);
    // Active stays ticked, Print Hardcopy is the only other box left ticked, and every remaining
    // box is cleared.
    for (QCheckBox *box : findChildren<QCheckBox *>())
        if (box != chkActiveDoctor)
            box->setChecked(box == chkPrintHardcopy);
    // Line edits owned by a combo box are that box's own editor and are skipped, as is the hidden
    // display name, so the shown practice stays intact.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (e != txtDisplayName && !qobject_cast<QComboBox *>(e->parentWidget()))
            e->clear();
    txtDoctorAddress->clear();
    lstHeadingsToRemove->clear();
    lstCustomFields->clear();
    cboCustomFields->setCurrentIndex(0);
    cboDoctorUnits->setCurrentIndex(1);
    for (QComboBox *list : {cboNoteFontSize, cboLetterFontSize, cboNotePaperType, cboLetterPaperType,
                            cboLetterPage2sPaperType, cboLetterQuestionPaperType, cboNoteTokens, cboLetterTokens})
        list->setCurrentIndex(0);

    hideChooser();
    grdHeader->clearContents();
    // One empty row is kept as a placeholder; addAdditionalDoctor and deleteAdditionalDoctors read
    // that single empty row as an empty list.
    grdAdditionalDoctors->clearContents();
    grdAdditionalDoctors->setRowCount(1);
    fraAdditionalDoctors->setTitle(QStringLiteral("Additional Doctors"));
    m_noteTokens.clear();
    m_letterTokens.clear();
    // Undo starts off for both token lists until showTokens below decides otherwise.
    m_note.undoAllowed = m_letter.undoAllowed = false;

    // A new doctor starts from the practice's copies of the doctor saved last.
    if (!practice().isEmpty()) {
        // Only with a practice: the presets come from the practice's copies of the last saved
        // doctor.
        const DoctorRecord copies = DoctorRecord::practiceDefaults(settings(), practice());
        txtDoctorAddress->setPlainText(copies.address);
        selectText(cboNoteFontSize, copies.noteFontSize);
        selectText(cboLetterFontSize, copies.letterFontSize);
        selectPosition(cboNotePaperType, copies.notePaperType);
        selectPosition(cboLetterPaperType, copies.letterPaperType);
        selectPosition(cboLetterPage2sPaperType, copies.letterPage2sPaperType);
        selectPosition(cboLetterQuestionPaperType, copies.letterQuestionPaperType);
        lstHeadingsToRemove->addItems(copies.headingsToRemove);
        m_noteTokens.load(copies.multiPageNoteFormat.join(QLatin1Char(';')));
        m_letterTokens.load(copies.multiPageLetterFormat.join(QLatin1Char(';')));
    }
    // Undo is offered only when the token history holds more than one entry.
    showTokens(m_note, m_noteTokens.historyLength() > 1);
    showTokens(m_letter, m_letterTokens.historyLength() > 1);
    // Runs after the boxes are set, so the enabled state matches the reset values.
    applyRules();
    m_loading = false;
    boolDirty = false;
}

void frmQLMDoctorInfo::loadDoctor()
{
    const QString initials = selectedDoctor();
    // With no doctor selected the form is left as clearForm set it.
    if (initials.isEmpty())
        return;
    m_loading = true;
    const DoctorRecord r = DoctorRecord::load(settings(), practice(), initials, true);

    chkActiveDoctor->setChecked(r.active);
    txtDoctorInitials->setText(initials);
    txtDoctorFullName->setText(r.fullName);
    txtDoctorAddress->setPlainText(r.address);
    // Contacts and comments are three fixed pairs, shown in order.
    for (int i = 0; i < 3; ++i) {
        txtDoctorContact[i]->setText(r.contacts[i]);
        txtDoctorComments[i]->setText(r.comments[i]);
    }
    txtDoctorMainAreaCode->setText(r.mainAreaCode);
    txtDoctorMainNumber->setText(r.mainNumber);
    txtDoctorFaxAreaCode->setText(r.faxAreaCode);
    txtDoctorFaxNumber->setText(r.faxNumber);
    // A stored unit that is not in the list leaves the current choice unchanged.
    if (const int units = cboDoctorUnits->findText(r.units); units >= 0)
        cboDoctorUnits->setCurrentIndex(units);
    // At least one row is kept. Names are read with value(), so a names list shorter than the
    // initials gives empty names rather than reading past its end.
    grdAdditionalDoctors->setRowCount(qMax(1, int(r.additionalInitials.size())));
    for (int i = 0; i < r.additionalInitials.size(); ++i) {
        setCell(grdAdditionalDoctors, i, 1, r.additionalInitials[i]);
        setCell(grdAdditionalDoctors, i, 2, r.additionalNames.value(i));
    }

    chkRemoveExtraBlankLines->setChecked(r.removeExtraBlankLines);
    txtNumOfBlankLines->setText(r.numOfBlankLines);
    // Clearing first replaces the practice headings that clearForm preset with the doctor's own.
    lstHeadingsToRemove->clear();
    lstHeadingsToRemove->addItems(r.headingsToRemove);
    chkNotePage2s->setChecked(r.notePage2s);
    txtNoteLinesMin->setText(r.noteLinesMin);
    m_noteTokens.load(r.multiPageNoteFormat.join(QLatin1Char(';')));
    chkLetterPage2s->setChecked(r.letterPage2s);
    txtLetterLinesMin->setText(r.letterLinesMin);
    m_letterTokens.load(r.multiPageLetterFormat.join(QLatin1Char(';')));
    showTokens(m_note, m_noteTokens.historyLength() > 1);
    showTokens(m_letter, m_letterTokens.historyLength() > 1);
    chkOkToShrinkFont->setChecked(r.okToShrinkFont);
    txtSmallestFont->setText(r.smallestFont);

    selectText(cboNoteFontSize, r.noteFontSize);
    selectText(cboLetterFontSize, r.letterFontSize);
    selectPosition(cboNotePaperType, r.notePaperType);
    selectPosition(cboLetterPaperType, r.letterPaperType);
    selectPosition(cboLetterPage2sPaperType, r.letterPage2sPaperType);
    selectPosition(cboLetterQuestionPaperType, r.letterQuestionPaperType);

    chkMaintainRefferalDatabase->setChecked(r.maintainRefferalDatabase);
    chkStandardCoverLetters->setChecked(r.standardCoverLetters);
    chkCustomCoverLetters->setChecked(r.customCoverLetters);
    chkExtractRefferalDatabase->setChecked(r.extractRefferalDatabase);
    chkLabelsNotes->setChecked(r.labelsNotes);
    chkLabelsLetters->setChecked(r.labelsLetters);
    chkDictationSummary->setChecked(r.dictationSummary);
    chkPrintHardcopy->setChecked(r.printHardcopy);
    chkResaveFile->setChecked(r.resaveFile);
    lstCustomFields->addItems(r.customFields);

    // MatchFixedString matches without regard to case, so a stored "Letter.DOC" still finds
    // "letter.doc".
    const int formFile = cboFormLetterFile->findText(r.formLetterFile, Qt::MatchFixedString);
    if (formFile < 0) {
        // The form file is no longer in the form-letter folder.
        settings().save(practice(), r.key(QStringLiteral("FormLetterFile")), QString());
        cboFormLetterFile->setCurrentIndex(0);
    } else {
        cboFormLetterFile->setCurrentIndex(formFile);
    }

    // Stored rows and columns count from 1 and the grid from 0, so a cell stored at row 1, column
    // 1 lands at grid cell 0,0.
    for (const HeaderCell &cell : r.headings)
        setCell(grdHeader, cell.row - 1, cell.column - 1, HeaderLayout::kHeading);
    for (auto it = r.fields.cbegin(); it != r.fields.cend(); ++it)
        setCell(grdHeader, it->row - 1, it->column - 1, HeaderLayout::labelOf(it.key()));

    // Runs after every box is set, so the dependent controls match the loaded record.
    applyRules();
    fraAdditionalDoctors->setTitle(QStringLiteral("Additional Doctors who could be dictating for ") + initials);
    // Loaded initials are locked, since the record is stored under them.
    txtDoctorInitials->setEnabled(false);
    m_loading = false;
    boolDirty = false;
}

// ---- dependency rules ----

bool frmQLMDoctorInfo::headerNeeded() const
{
    // The referral-database option counts only for users with access; Labels for Letters and the
    // letter options never require the header.
    return chkStandardCoverLetters->isChecked() || chkCustomCoverLetters->isChecked() || chkLabelsNotes->isChecked()
        || chkDictationSummary->isChecked() || chkNotePage2s->isChecked()
        || (access() && chkMaintainRefferalDatabase->isChecked());
}

void frmQLMDoctorInfo::applyRules()
{
    // Each dependent field follows its own box.
    enableAll({lblNumOfBlankLines, txtNumOfBlankLines}, chkRemoveExtraBlankLines->isChecked());
    enableAll({lblSmallestFont, txtSmallestFont}, chkOkToShrinkFont->isChecked());
    for (TokenControls *t : {&m_note, &m_letter}) {
        const bool on = t->box->isChecked();
        enableAll({t->linesMin, t->choice, t->display, t->add}, on);
        // Undo needs both the ticked box and a history that allows it.
        t->undo->setEnabled(on && t->undoAllowed);
    }
    const bool cover = chkStandardCoverLetters->isChecked() || chkCustomCoverLetters->isChecked();
    enableAll({lblFormLetterFile, cboFormLetterFile, cboCustomFields, lstCustomFields, cmdAddCustomField,
                cmdDeleteCustomField},
               cover);
    chkMaintainRefferalDatabase->setEnabled(access());
    // Extraction needs access, a referral database and standard cover letters; when any is missing
    // it is also unticked, so a disabled box is never saved as ticked.
    const bool extract = access() && chkMaintainRefferalDatabase->isChecked() && chkStandardCoverLetters->isChecked();
    if (!extract)
        chkExtractRefferalDatabase->setChecked(false);
    chkExtractRefferalDatabase->setEnabled(extract);
    const bool header = headerNeeded();
    enableAll({grdHeader, lblHeaderLayout, cmdAddHeader, cmdDeleteHeader}, header);
    // With no header needed, any open chooser is closed so no label can be placed in the disabled
    // grid.
    if (!header)
        hideChooser();
}

void frmQLMDoctorInfo::boxTicked(QCheckBox *box, bool on)
{
    // Read before applyRules so that the change from not needed to needed can be detected.
    const bool layoutWasNeeded = grdHeader->isEnabled();
    // Standard and custom cover letters exclude each other: ticking one unticks the other.
    if (on && box == chkStandardCoverLetters)
        chkCustomCoverLetters->setChecked(false);
    if (on && box == chkCustomCoverLetters)
        chkStandardCoverLetters->setChecked(false);
    applyRules();
    // A message appears only when a tick outside loading switches the grid from disabled to
    // enabled. Ticking Labels for Notes while nothing else needs the header gives "Because you
    // want to Create Labels from Notes, …"; a box with no entry in the table below gives no
    // message.
    if (m_loading || !on || layoutWasNeeded || !grdHeader->isEnabled())
        return;
    // The layout has just become needed: say why.
    const std::pair<QCheckBox *, const char *> reasons[] = {
        {chkStandardCoverLetters, "to Create Cover Letters from Notes"},
        {chkCustomCoverLetters, "to Create Custom Cover Letters from Notes"},
        {chkMaintainRefferalDatabase, "to Maintain a Referral Database from Notes"},
        {chkLabelsNotes, "to Create Labels from Notes"},
        {chkDictationSummary, "a Dictation Summary"},
        {chkNotePage2s, "to process multiple pages for Notes"},
    };
    for (const auto &[reasonBox, reason] : reasons)
        if (reasonBox == box)
            msgBox(QStringLiteral("Because you want ") + QLatin1String(reason)
                   + QStringLiteral(", you must enter Note Header information."));
}

// ---- header layout ----

void frmQLMDoctorInfo::showChooser(int row, int column)
{
    // Nothing opens on a disabled grid or without a current cell.
    if (!grdHeader->isEnabled() || row < 0 || column < 0)
        return;
    // The choices: every label not yet in the layout; one date label in it takes both.
    QStringList choices;
    const bool dateUsed = layoutHolds(HeaderLayout::kShortDate) || layoutHolds(HeaderLayout::kLongDate);
    for (const QString &label : HeaderLayout::labels()) {
        const bool data = HeaderLayout::dataLabels().contains(label);
        // Labels that are not data labels are always offered; data labels are offered only while
        // absent from the grid. Once Short Date is placed, neither date label is offered.
        if (!data || !(layoutHolds(label) || (HeaderLayout::isDate(label) && dateUsed)))
            choices.append(label);
    }
    // The label in the cell itself may be chosen again (a date brings back both dates).
    const QString current = cellText(grdHeader, row, column);
    // Only when the cell holds a data label is it put back, and the list re-sorted with its first
    // entry kept on top; otherwise the order from HeaderLayout::labels() stands.
    if (HeaderLayout::dataLabels().contains(current)) {
        const QStringList back = HeaderLayout::isDate(current)
            ? QStringList{HeaderLayout::kShortDate, HeaderLayout::kLongDate}
            : QStringList{current};
        for (const QString &label : back)
            if (!choices.contains(label))
                choices.append(label);
        const QString blank = choices.takeFirst();
        choices.sort();
        choices.prepend(blank);
    }
    cboHeaderLabel->clear();
    cboHeaderLabel->addItems(choices);
    cboHeaderLabel->setCurrentIndex(0);
    // Remembered so that commitChooser writes to this cell even if the grid's current cell moves.
    m_chooserRow = row;
    m_chooserColumn = column;
    {
        // Blocks the grid's signals while its current cell is moved under the chooser.
        const QSignalBlocker block(grdHeader);
        grdHeader->setCurrentCell(row, column);
    }
    // The chooser is laid exactly over the cell being edited.
    cboHeaderLabel->setGeometry(grdHeader->visualRect(grdHeader->model()->index(row, column)));
    cboHeaderLabel->show();
    cboHeaderLabel->setFocus();
}

void frmQLMDoctorInfo::commitChooser()
{
    // Nothing is written when the chooser is closed or has no target cell.
    if (cboHeaderLabel->isHidden() || m_chooserRow < 0)
        return;
    const QString label = cboHeaderLabel->currentText();
    // Choosing the blank entry empties the cell.
    setCell(grdHeader, m_chooserRow, m_chooserColumn, label);
    hideChooser();
    markDirty();
}

void frmQLMDoctorInfo::hideChooser()
{
    cboHeaderLabel->hide();
    // -1 marks "no target", which commitChooser checks.
    m_chooserRow = m_chooserColumn = -1;
}

bool frmQLMDoctorInfo::layoutHolds(const QString &label) const
{
    // Scans every cell, so a label counts as placed wherever it sits.
    for (int r = 0; r < grdHeader->rowCount(); ++r)
        for (int c = 0; c < grdHeader->columnCount(); ++c)
            if (cellText(grdHeader, r, c) == label)
                return true;
    return false;
}

void frmQLMDoctorInfo::deleteHeaderCell()
{
    const int row = grdHeader->currentRow();
    const int column = grdHeader->currentColumn();
    // Without a current cell there is nothing to delete.
    if (row < 0 || column < 0)
        return;
    hideChooser();
    const QString label = cellText(grdHeader, row, column);
    setCell(grdHeader, row, column, QString());
    // The field leaves the doctor's layout at once, saved or not.
    if (HeaderLayout::dataLabels().contains(label) && !selectedDoctor().isEmpty())
        settings().save(practice(), selectedDoctor() + HeaderLayout::keyOf(label), QStringLiteral("None"));
}

bool frmQLMDoctorInfo::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses are handled here; all other events go to the base class.
    if (event->type() != QEvent::KeyPress)
        return MasterDataForm::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == cboHeaderLabel) {
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Return or Enter writes the chosen label; Escape closes the chooser without writing.
            commitChooser();
            grdHeader->setFocus();
            return true;
        case Qt::Key_Escape:
            hideChooser();
            grdHeader->setFocus();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down: {
            // Copied first, because commitChooser closes the chooser and resets the row and column
            // to -1.
            const int row = m_chooserRow;
            const int column = m_chooserColumn;
            commitChooser();
            // The move stays inside the grid: Up from row 0 stays on row 0, and Down from the last
            // row stays there.
            const int next = qBound(0, row + (key->key() == Qt::Key_Up ? -1 : 1), HeaderLayout::kRows - 1);
            grdHeader->setCurrentCell(next, column);
            grdHeader->setFocus();
            return true;
        }
        default:
            break;
        }
    } else if (watched == grdHeader && !key->text().trimmed().isEmpty()) {
        // Typing in a cell opens the chooser there.
        showChooser(grdHeader->currentRow(), grdHeader->currentColumn());
        return true;
    }
    return MasterDataForm::eventFilter(watched, event);
}

// ---- lists ----

void frmQLMDoctorInfo::showTokens(TokenControls &t, bool undoAllowed)
{
    // Redraws the token text and sets undo from the box and the flag.
    t.display->setPlainText(t.tokens->display());
    t.undoAllowed = undoAllowed;
    t.undo->setEnabled(t.box->isChecked() && undoAllowed);
}

void frmQLMDoctorInfo::addToken(TokenControls &t)
{
    // The blank choice adds nothing.
    if (t.choice->currentText().trimmed().isEmpty())
        return;
    t.tokens->add(t.choice->currentText());
    // After an add, there is always something to undo.
    showTokens(t, true);
}

void frmQLMDoctorInfo::undoToken(TokenControls &t)
{
    t.tokens->undo();
    // Undo stays available only while the token list reports more history.
    showTokens(t, t.tokens->canUndo());
}

void frmQLMDoctorInfo::addAdditionalDoctor()
{
    if (txtAdditionalInitials->text().isEmpty()) {
        msgBox(QStringLiteral("You must enter the Doctor's Initials."));
        txtAdditionalInitials->setFocus();
        return;
    }
    if (txtAdditionalName->text().isEmpty()) {
        msgBox(QStringLiteral("You must enter the Doctor's Full Name."));
        txtAdditionalName->setFocus();
        return;
    }
    // The two lists are stored side by side as comma lists: a comma would pair later names
    // with the wrong initials.
    if (txtAdditionalInitials->text().contains(QLatin1Char(',')) || txtAdditionalName->text().contains(QLatin1Char(','))) {
        msgBox(QStringLiteral("The Doctor's Initials and Full Name cannot contain a comma."));
        txtAdditionalName->setFocus();
        return;
    }
    // A lone empty row is the placeholder and is filled in place; otherwise a row is appended. One
    // empty row fills row 0, and one filled row inserts row 1.
    int row = 0;
    if (grdAdditionalDoctors->rowCount() > 1 || !cellText(grdAdditionalDoctors, 0, 1).isEmpty()) {
        row = grdAdditionalDoctors->rowCount();
        grdAdditionalDoctors->insertRow(row);
    }
    // Initials are stored in upper case.
    setCell(grdAdditionalDoctors, row, 1, txtAdditionalInitials->text().toUpper());
    setCell(grdAdditionalDoctors, row, 2, txtAdditionalName->text());
    txtAdditionalInitials->clear();
    txtAdditionalName->clear();
    txtAdditionalInitials->setFocus();
}

void frmQLMDoctorInfo::deleteAdditionalDoctors()
{
    // Only the placeholder row: nothing to remove.
    if (grdAdditionalDoctors->rowCount() <= 1 && cellText(grdAdditionalDoctors, 0, 1).isEmpty())
        return;
    QList<int> rows;
    for (const QModelIndex &index : grdAdditionalDoctors->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    QList<int> removed;
    // Each selected row is asked about separately, with No as the default. Accepted rows are
    // prepended in ascending order, so removal runs from the highest row down and lower row
    // numbers stay valid: accepting rows 1 and 3 gives [3, 1].
    for (int row : rows) {
        const QString initials = cellText(grdAdditionalDoctors, row, 1);
        if (msgBox(QStringLiteral("Would you like to remove ") + initials + QStringLiteral(" from the Additional Doctor List?"),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, QStringLiteral("Remove Doctor?"),
                   QMessageBox::No)
            == QMessageBox::Yes)
            removed.prepend(row);
    }
    for (int row : removed)
        grdAdditionalDoctors->removeRow(row);
    // Removing every row leaves one empty placeholder row.
    if (grdAdditionalDoctors->rowCount() == 0)
        grdAdditionalDoctors->setRowCount(1);
    // The form counts as changed only if a row was removed.
    if (!removed.isEmpty())
        markDirty();
}

// ---- add, save, delete, close ----

void frmQLMDoctorInfo::add()
{
    // The question ends in "proceeding." and is turned into a question. If saveChangesFirst gives
    // false, no new doctor is started.
    if (!saveChangesFirst(proceedingQuestion(selectedDoctor(), QStringLiteral("Doctor")).replace(
            QStringLiteral("proceeding."), QStringLiteral("proceeding?"))))
        return;
    // Clearing the selection makes saveRecord treat the next save as a new doctor.
    selectQuietly(cboSelectDoctor, QString());
    clearForm();
    // Focus is moved only when the form is on screen.
    if (isVisible())
        txtDoctorInitials->setFocus();
}

bool frmQLMDoctorInfo::fail(const QString &message, Tab tab, QWidget *focus)
{
    // Shows the message, switches to the tab holding the field and focuses it; the false return
    // lets callers return it directly.
    msgBox(message);
    tabDoctor->setCurrentIndex(tab);
    focus->setFocus();
    return false;
}

bool frmQLMDoctorInfo::saveRecord()
{
    // Checks run in order and the first failure stops the save: General, then Format, then Paper,
    // then Note Header, then the remaining Format and Special Features fields.
    if (practice().isEmpty())
        return fail(QStringLiteral("You must select a Practice before you can process Doctor Information."), General,
                    cboSelectPractice);
    if (txtDoctorInitials->text().isEmpty())
        return fail(QStringLiteral("You must enter the Doctor's Initials before Saving."), General, txtDoctorInitials);
    if (txtDoctorFullName->text().isEmpty())
        return fail(QStringLiteral("You must enter the Doctor's Full Name before Saving."), General, txtDoctorFullName);
    if (chkRemoveExtraBlankLines->isChecked() && txtNumOfBlankLines->text().isEmpty())
        return fail(QStringLiteral("You must enter the Number of Blank Lines that are allowed."), Format, txtNumOfBlankLines);
    if (chkOkToShrinkFont->isChecked() && txtSmallestFont->text().isEmpty())
        return fail(QStringLiteral("You must enter a Minimum Font Size for Letters."), Format, txtSmallestFont);
    const std::pair<QComboBox *, const char *> paper[] = {
        {cboNoteFontSize, "You must enter Note Font Size."},
        {cboNotePaperType, "You must enter Note Paper Type."},
        {cboLetterFontSize, "You must enter Letter Font Size."},
        {cboLetterPaperType, "You must enter Letter Paper Type."},
        {cboLetterPage2sPaperType, "You must enter Letter Multiple Page Paper Type."},
        {cboLetterQuestionPaperType, "You must enter Letter Question Paper Type."},
    };
    // Index 0 counts as unset for every one of these lists.
    for (const auto &[list, message] : paper)
        if (list->currentIndex() <= 0)
            return fail(QString::fromUtf8(message), Paper, list);

    const bool cover = chkStandardCoverLetters->isChecked() || chkCustomCoverLetters->isChecked();
    // The layout is checked only when the grid is enabled, that is, when headerNeeded() holds.
    if (grdHeader->isEnabled()) {
        auto missing = [this](const QString &message) { return fail(message, NoteHeader, cmdAddHeader); };
        if (!layoutHolds(QStringLiteral("PT. Name")))
            return missing(QStringLiteral("You must decide where to put the PT. Name."));
        // headerNeeded() without Labels for Notes: with only that box ticked, the layout needs PT.
        // Name but no Date.
        const bool needsDate = cover || chkDictationSummary->isChecked() || chkNotePage2s->isChecked()
            || (access() && chkMaintainRefferalDatabase->isChecked());
        if (needsDate && !layoutHolds(HeaderLayout::kShortDate) && !layoutHolds(HeaderLayout::kLongDate))
            return missing(QStringLiteral("You must decide where to put the Date."));
        if (chkDictationSummary->isChecked() && !layoutHolds(QStringLiteral("Appt. Desc.")))
            return missing(QStringLiteral("You must decide where to put the Appt. Desc."));
        if (cover) {
            // Each custom field needs the header field it is read from.
            const std::tuple<const char *, const char *, const char *> needs[] = {
                {"<Appt.Desc.>", "Appt. Desc.", "You must decide where to put the Appt. Desc."},
                {"<DOB>", "DOB", "You must decide where to put the DOB."},
                {"<PatientNumber>", "PT. Number", "You must decide where to put the Patient Number."},
                {"<SSN>", "SSN", " You must decide where to put the SSN."},
            };
            // Each listed custom field needs its header label placed; the two other field names
            // add no requirement.
            const QStringList fields = itemsOf(lstCustomFields);
            for (const auto &[field, label, message] : needs)
                if (fields.contains(QLatin1String(field)) && !layoutHolds(QLatin1String(label)))
                    return missing(QString::fromUtf8(message));
        }
    }
    if (chkNotePage2s->isChecked() && txtNoteLinesMin->text().isEmpty())
        return fail(QStringLiteral("You must enter the Minimum Note Lines."), Format, txtNoteLinesMin);
    if (chkLetterPage2s->isChecked() && txtLetterLinesMin->text().isEmpty())
        return fail(QStringLiteral("You must enter the Minimum Letter Lines."), Format, txtLetterLinesMin);
    if (cover && cboFormLetterFile->currentText().isEmpty())
        return fail(QStringLiteral("You must select a Form file for the Cover Letters"), SpecialFeatures, cboFormLetterFile);

    // A new doctor's upper-cased initials must first be claimed in the doctor list; if that fails,
    // the save stops without a message from here.
    if (cboSelectDoctor->currentIndex() <= 0) {
        if (!claimName(cboSelectDoctor, txtDoctorInitials->text().toUpper()))
            return false;
    }

    DoctorRecord r;
    r.practice = practice();
    // The stored initials come from the list's current text rather than the typed field.
    r.initials = cboSelectDoctor->currentText();
    r.active = chkActiveDoctor->isChecked();
    r.fullName = txtDoctorFullName->text();
    r.address = txtDoctorAddress->toPlainText();
    for (int i = 0; i < 3; ++i) {
        r.contacts[i] = txtDoctorContact[i]->text();
        r.comments[i] = txtDoctorComments[i]->text();
    }
    r.mainAreaCode = txtDoctorMainAreaCode->text();
    r.mainNumber = txtDoctorMainNumber->text();
    r.faxAreaCode = txtDoctorFaxAreaCode->text();
    r.faxNumber = txtDoctorFaxNumber->text();
    r.units = cboDoctorUnits->currentText();
    // Rows with empty initials are skipped; initials and names are appended together so their
    // positions stay paired.
    for (int row = 0; row < grdAdditionalDoctors->rowCount(); ++row) {
        if (cellText(grdAdditionalDoctors, row, 1).isEmpty())
            continue;
        r.additionalInitials.append(cellText(grdAdditionalDoctors, row, 1));
        r.additionalNames.append(cellText(grdAdditionalDoctors, row, 2));
    }
    r.removeExtraBlankLines = chkRemoveExtraBlankLines->isChecked();
    r.numOfBlankLines = txtNumOfBlankLines->text();
    r.headingsToRemove = itemsOf(lstHeadingsToRemove);
    r.notePage2s = chkNotePage2s->isChecked();
    r.noteLinesMin = txtNoteLinesMin->text();
    r.multiPageNoteFormat = m_noteTokens.tokens();
    r.letterPage2s = chkLetterPage2s->isChecked();
    r.letterLinesMin = txtLetterLinesMin->text();
    r.multiPageLetterFormat = m_letterTokens.tokens();
    r.okToShrinkFont = chkOkToShrinkFont->isChecked();
    r.smallestFont = txtSmallestFont->text();
    r.noteFontSize = cboNoteFontSize->currentText();
    r.letterFontSize = cboLetterFontSize->currentText();
    r.notePaperType = cboNotePaperType->currentIndex();
    r.letterPaperType = cboLetterPaperType->currentIndex();
    r.letterPage2sPaperType = cboLetterPage2sPaperType->currentIndex();
    r.letterQuestionPaperType = cboLetterQuestionPaperType->currentIndex();
    r.maintainRefferalDatabase = chkMaintainRefferalDatabase->isChecked();
    r.extractRefferalDatabase = chkExtractRefferalDatabase->isChecked();
    r.standardCoverLetters = chkStandardCoverLetters->isChecked();
    r.customCoverLetters = chkCustomCoverLetters->isChecked();
    r.formLetterFile = cboFormLetterFile->currentText();
    r.customFields = itemsOf(lstCustomFields);
    r.labelsNotes = chkLabelsNotes->isChecked();
    r.labelsLetters = chkLabelsLetters->isChecked();
    r.dictationSummary = chkDictationSummary->isChecked();
    r.printHardcopy = chkPrintHardcopy->isChecked();
    r.resaveFile = chkResaveFile->isChecked();
    // The grid returns to 1-based positions. Heading cells are collected as a list, and every
    // other non-empty cell is keyed by its label.
    for (int row = 0; row < HeaderLayout::kRows; ++row) {
        for (int column = 0; column < HeaderLayout::kColumns; ++column) {
            const QString label = cellText(grdHeader, row, column);
            const HeaderCell cell{row + 1, column + 1};
            if (label == HeaderLayout::kHeading)
                r.headings.append(cell);
            else if (!label.isEmpty())
                r.fields.insert(HeaderLayout::keyOf(label), cell);
        }
    }
    {
        // The doctor list and the record are written in one batch. If the commit fails, the save
        // reports failure and the form stays dirty.
        SettingsStore::Batch batch(settings());
        Values::saveMasterList(settings(), r.practice, Values::kDoctorList, *cboSelectDoctor);
        r.save(settings());
        if (!Messages::settingsSaved(batch.commit(), QStringLiteral("cmdSave")))
            return false;
    }
    // A saved doctor's initials are locked like those of a loaded one.
    txtDoctorInitials->setText(r.initials);
    txtDoctorInitials->setEnabled(false);
    boolDirty = false;
    fraAdditionalDoctors->setTitle(QStringLiteral("Additional Doctors who could be dictating for ") + r.initials);
    msgBox(r.initials + QStringLiteral(" has been updated."));
    return true;
}

void frmQLMDoctorInfo::remove()
{
    const QString initials = selectedDoctor();
    // With no doctor selected nothing is removed, yet once the user confirms the form is still
    // cleared.
    if (!confirmDelete(deleteQuestion(initials, QStringLiteral("Doctor"))))
        return;
    if (!initials.isEmpty()) {
        // The record, the list entry and the saved list are written in one batch; if the commit
        // fails, the form is not cleared.
        SettingsStore::Batch batch(settings());
        DoctorRecord::remove(settings(), practice(), initials);
        removeFromSelection(cboSelectDoctor, initials);
        Values::saveMasterList(settings(), practice(), Values::kDoctorList, *cboSelectDoctor);
        if (!Messages::settingsSaved(batch.commit(), QStringLiteral("cmdDelete")))
            return;
    }
    clearForm();
}

bool frmQLMDoctorInfo::queryClose()
{
    // Closing may save or discard unsaved changes, and the answer decides whether the form closes.
    return saveChangesBeforeClose(exitingQuestion(selectedDoctor(), QStringLiteral("Doctor")));
}
