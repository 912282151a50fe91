// The doctor information window: building its tabs and controls.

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

// Builds the entries for a token picker. The base list has 19 entries, and the note list adds five
// patient and appointment fields for 24 in all. The letter picker gets only the 19 base entries.
QStringList tokenChoices(bool notes)
{
    QStringList tokens = {QString(), QStringLiteral("-"), QStringLiteral(","), QStringLiteral("."),
                          QStringLiteral("Continued..."), QStringLiteral("CONTINUED"), QStringLiteral("Page"),
                          QStringLiteral("{BoldON}"), QStringLiteral("{BoldOff}"), QStringLiteral("{UnderlineOn}"),
                          QStringLiteral("{UnderlineOff}"), QStringLiteral("{ItalicOn}"), QStringLiteral("{ItalicOff}"),
                          QStringLiteral("{-----PageBreak-----}"), QStringLiteral("{Return}"),
                          QStringLiteral("'PageNum'"), QStringLiteral("'Date'"), QStringLiteral("'Pt.FirstName'"),
                          QStringLiteral("'Pt.LastName'")};
    // Only the note frame passes true here; the letter frame passes false.
    if (notes)
        tokens << QStringLiteral("'Appt.Desc.'") << QStringLiteral("'DOB'") << QStringLiteral("'Dr.Name'")
               << QStringLiteral("'Pt.Number'") << QStringLiteral("'SSN'");
    // QStringList::sort is case-sensitive, so the empty entry always sorts to index 0. That gives
    // the picker a blank first choice. Quoted fields sort next, then punctuation and words, and
    // the brace tokens sort last.
    tokens.sort();
    return tokens;
}

// Each message is bound to its field through numberField in buildFormatTab.
const QString kNotANumberBlankLines = QStringLiteral("The Number of Blank Lines must be a number.");
const QString kNotANumberSmallestFont = QStringLiteral("The Smallest Font for Letters must be a number.");

} // namespace

// ---- building ----

void frmQLMDoctorInfo::buildForm()
{
    // The top layout stacks three parts: the practice/doctor selection grid, the tab widget and
    // the button row.
    auto *top = new QVBoxLayout(this);
    auto *select = new QGridLayout;
    cboSelectPractice = makeControl<QComboBox>(this, "cboSelectPractice");
    cboSelectDoctor = makeControl<QComboBox>(this, "cboSelectDoctor");
    cboSelectDoctor->setToolTip(QStringLiteral("Click here to change doctors"));
    chkActiveDoctor = makeControl<QCheckBox>(this, "chkActiveDoctor", QStringLiteral("Active Doctor"));
    select->addWidget(new QLabel(QStringLiteral("Select Practice"), this), 0, 0);
    select->addWidget(cboSelectPractice, 0, 1);
    select->addWidget(new QLabel(QStringLiteral("Select Doctor"), this), 1, 0);
    select->addWidget(cboSelectDoctor, 1, 1);
    select->addWidget(chkActiveDoctor, 1, 2);
    top->addLayout(select);
    // This field is hidden and is never put in a layout, so it holds a value without taking up
    // space on screen.
    txtDisplayName = makeControl<QLineEdit>(this, "txtDisplayName");
    txtDisplayName->hide();

    // The tabs are added in the same order as the Tab enum, General through NoteHeader, so each
    // enum value equals its tab's index.
    tabDoctor = makeControl<QTabWidget>(this, "tabDoctor");
    tabDoctor->addTab(buildGeneralTab(), QStringLiteral("General"));
    tabDoctor->addTab(buildFormatTab(), QStringLiteral("Format"));
    tabDoctor->addTab(buildPaperTab(), QStringLiteral("Paper"));
    tabDoctor->addTab(buildSpecialFeaturesTab(), QStringLiteral("Special Features"));
    tabDoctor->addTab(buildNoteHeaderTab(), QStringLiteral("Note Header"));
    top->addWidget(tabDoctor);

    auto *buttons = new QHBoxLayout;
    cmdAdd = makeControl<QPushButton>(this, "cmdAdd", QStringLiteral("Add"));
    cmdDelete = makeControl<QPushButton>(this, "cmdDelete", QStringLiteral("Delete"));
    cmdSave = makeControl<QPushButton>(this, "cmdSave", QStringLiteral("Save"));
    cmdClose = makeControl<QPushButton>(this, "cmdClose", QStringLiteral("Close"));
    for (QPushButton *b : {cmdAdd, cmdDelete, cmdSave, cmdClose})
        buttons->addWidget(b);
    top->addLayout(buttons);

    connect(cmdAdd, &QPushButton::clicked, this, &frmQLMDoctorInfo::add);
    connect(cmdDelete, &QPushButton::clicked, this, &frmQLMDoctorInfo::remove);
    // The lambda drops saveNow's result; the click has nothing to report it to.
    connect(cmdSave, &QPushButton::clicked, this, [this] { saveNow(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    // Dependency rules run on every change of a box, by the user or by loading.
    for (QCheckBox *box : findChildren<QCheckBox *>())
        if (box != chkActiveDoctor)
            connect(box, &QCheckBox::toggled, this, [this, box](bool on) { boxTicked(box, on); });

    // This runs only after every tab is built, so all controls already exist. The listed controls
    // are the selection boxes and the pickers and entry fields. Their values reach the record only
    // through the Add buttons, never directly.
    trackChanges(this, {cboSelectPractice, cboSelectDoctor, cboHeaderLabel, cboCustomFields, cboNoteTokens,
                        cboLetterTokens, txtAdditionalInitials, txtAdditionalName, txtHeadingToRemove});
    // Both selection watchers share this one question. It is built from the initials in the form
    // at the moment the selection changes, not at the moment the form was built.
    auto question = [this] { return proceedingQuestion(txtDoctorInitials->text(), QStringLiteral("Doctor")); };
    // A practice change reloads the whole practice. A doctor change first empties the form, so the
    // next doctor's load does not inherit the previous doctor's field values.
    watchSelection(cboSelectPractice, question, [this] { loadPractice(); });
    watchSelection(cboSelectDoctor, question, [this] {
        clearForm();
        loadDoctor();
    });
}

QWidget *frmQLMDoctorInfo::buildGeneralTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabGeneral"));
    auto *g = new QGridLayout(tab);
    int row = 0;
    // The label goes in column 0. Widget a fills columns 1–2 unless a second widget b is given;
    // then b takes column 2.
    auto addRow = [&](const QString &label, QWidget *a, QWidget *b = nullptr) {
        g->addWidget(new QLabel(label, tab), row, 0);
        g->addWidget(a, row, 1, 1, b ? 1 : 2);
        if (b)
            g->addWidget(b, row, 2);
        ++row;
    };
    txtDoctorInitials = makeLineEdit(tab, QStringLiteral("txtDoctorInitials"), 3);
    addRow(QStringLiteral("Doctor's Initials"), txtDoctorInitials);
    txtDoctorFullName = makeLineEdit(tab, QStringLiteral("txtDoctorFullName"));
    addRow(QStringLiteral("Doctor's Full Name"), txtDoctorFullName);
    txtDoctorAddress = makeControl<QPlainTextEdit>(tab, "txtDoctorAddress");
    txtDoctorAddress->setTabChangesFocus(true);
    addRow(QStringLiteral("Address"), txtDoctorAddress);
    // This header row labels the three contact/comment pairs placed beneath it in columns 1 and 2.
    g->addWidget(new QLabel(QStringLiteral("Contact Person"), tab), row, 1);
    g->addWidget(new QLabel(QStringLiteral("Comments"), tab), row++, 2);
    // The object names count from 1, as in txtDoctorContact1…3. Only the contact names are put in
    // proper case when the user leaves the field.
    for (int i = 0; i < 3; ++i) {
        txtDoctorContact[i] = makeLineEdit(tab, QStringLiteral("txtDoctorContact%1").arg(i + 1));
        txtDoctorComments[i] = makeLineEdit(tab, QStringLiteral("txtDoctorComments%1").arg(i + 1));
        g->addWidget(txtDoctorContact[i], row, 1);
        g->addWidget(txtDoctorComments[i], row++, 2);
        onLeave(txtDoctorContact[i], &InputRules::properCase);
    }
    txtDoctorMainAreaCode = makeLineEdit(tab, QStringLiteral("txtDoctorMainAreaCode"), 3);
    txtDoctorMainNumber = makeLineEdit(tab, QStringLiteral("txtDoctorMainNumber"), 8);
    addRow(QStringLiteral("Phone Number"), txtDoctorMainAreaCode, txtDoctorMainNumber);
    txtDoctorFaxAreaCode = makeLineEdit(tab, QStringLiteral("txtDoctorFaxAreaCode"), 3);
    txtDoctorFaxNumber = makeLineEdit(tab, QStringLiteral("txtDoctorFaxNumber"), 8);
    addRow(QStringLiteral("Fax Number"), txtDoctorFaxAreaCode, txtDoctorFaxNumber);
    // The area codes and line numbers each get their own input rule, applied when the user leaves
    // the field.
    for (QLineEdit *code : {txtDoctorMainAreaCode, txtDoctorFaxAreaCode})
        onLeave(code, &InputRules::areaCode);
    for (QLineEdit *line : {txtDoctorMainNumber, txtDoctorFaxNumber})
        onLeave(line, &InputRules::line);
    cboDoctorUnits = makeControl<QComboBox>(tab, "cboDoctorUnits");
    addRow(QStringLiteral("Preferred Production Units"), cboDoctorUnits);

    fraAdditionalDoctors = makeControl<QGroupBox>(tab, "fraAdditionalDoctors", QStringLiteral("Additional Doctors"));
    auto *a = new QGridLayout(fraAdditionalDoctors);
    // The grid starts with one row and three columns. Column 0 is a narrow unlabeled column, and
    // the two labeled columns hold initials and full name.
    grdAdditionalDoctors = makeControl<QTableWidget>(fraAdditionalDoctors, "grdAdditionalDoctors", 1, 3);
    grdAdditionalDoctors->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Doctor's Initials"), QStringLiteral("Doctor's Full Name")});
    grdAdditionalDoctors->setColumnWidth(0, 12);
    grdAdditionalDoctors->setColumnWidth(2, 167); // 2500 twips
    // Rows are picked whole and cannot be edited in place. They change only through the entry
    // fields and the Add and Delete buttons below.
    grdAdditionalDoctors->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdAdditionalDoctors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    txtAdditionalInitials = makeLineEdit(fraAdditionalDoctors, QStringLiteral("txtAdditionalInitials"), 3);
    txtAdditionalName = makeLineEdit(fraAdditionalDoctors, QStringLiteral("txtAdditionalName"));
    cmdAddAdditionalDoctor = makeControl<QPushButton>(fraAdditionalDoctors, "cmdAddAdditionalDoctor", QStringLiteral("Add"));
    cmdDeleteAdditionalDoctor =
        makeControl<QPushButton>(fraAdditionalDoctors, "cmdDeleteAdditionalDoctor", QStringLiteral("Delete"));
    a->addWidget(grdAdditionalDoctors, 0, 0, 1, 4);
    a->addWidget(txtAdditionalInitials, 1, 0);
    a->addWidget(txtAdditionalName, 1, 1);
    a->addWidget(cmdAddAdditionalDoctor, 1, 2);
    a->addWidget(cmdDeleteAdditionalDoctor, 1, 3);
    // The Additional Doctors frame spans all three columns of the General grid, below the phone
    // and units rows.
    g->addWidget(fraAdditionalDoctors, row++, 0, 1, 3);

    // Initials are upper-cased when the user leaves the field, for both the doctor and an
    // additional doctor. For example, "jd" becomes "JD".
    auto upper = [](const QString &text) { return text.toUpper(); };
    onLeave(txtDoctorInitials, upper);
    onLeave(txtAdditionalInitials, upper);
    connect(cmdAddAdditionalDoctor, &QPushButton::clicked, this, &frmQLMDoctorInfo::addAdditionalDoctor);
    connect(cmdDeleteAdditionalDoctor, &QPushButton::clicked, this, &frmQLMDoctorInfo::deleteAdditionalDoctors);
    return tab;
}

QWidget *frmQLMDoctorInfo::buildFormatTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabFormat"));
    auto *g = new QGridLayout(tab);
    int row = 0;
    // Each box shares a row with the label and field that applyRules enables or disables along
    // with it.
    chkRemoveExtraBlankLines = makeControl<QCheckBox>(tab, "chkRemoveExtraBlankLines", QStringLiteral("Remove Extra Blank Lines"));
    lblNumOfBlankLines = makeControl<QLabel>(tab, "lblNumOfBlankLines", QStringLiteral("Max number of blank lines"));
    txtNumOfBlankLines = makeLineEdit(tab, QStringLiteral("txtNumOfBlankLines"), 1);
    g->addWidget(chkRemoveExtraBlankLines, row, 0);
    g->addWidget(lblNumOfBlankLines, row, 1);
    g->addWidget(txtNumOfBlankLines, row++, 2);
    chkOkToShrinkFont = makeControl<QCheckBox>(tab, "chkOkToShrinkFont", QStringLiteral("Ok to shrink font for Letters"));
    lblSmallestFont = makeControl<QLabel>(tab, "lblSmallestFont", QStringLiteral("Smallest Font for Letters"));
    txtSmallestFont = makeLineEdit(tab, QStringLiteral("txtSmallestFont"), 2);
    g->addWidget(chkOkToShrinkFont, row, 0);
    g->addWidget(lblSmallestFont, row, 1);
    g->addWidget(txtSmallestFont, row++, 2);

    // Headings are entered one at a time in txtHeadingToRemove and moved into the list by Add.
    g->addWidget(new QLabel(QStringLiteral("Headings To Remove If blank"), tab), row++, 0);
    lstHeadingsToRemove = makeControl<QListWidget>(tab, "lstHeadingsToRemove");
    txtHeadingToRemove = makeLineEdit(tab, QStringLiteral("txtHeadingToRemove"));
    cmdAddHeading = makeControl<QPushButton>(tab, "cmdAddHeading", QStringLiteral("Add"));
    cmdDeleteHeading = makeControl<QPushButton>(tab, "cmdDeleteHeading", QStringLiteral("Delete"));
    g->addWidget(lstHeadingsToRemove, row++, 0, 1, 3);
    g->addWidget(txtHeadingToRemove, row, 0);
    g->addWidget(cmdAddHeading, row, 1);
    g->addWidget(cmdDeleteHeading, row++, 2);

    chkNotePage2s = makeControl<QCheckBox>(tab, "chkNotePage2s", QStringLiteral("Auto Insert Note Page 2's"));
    chkLetterPage2s = makeControl<QCheckBox>(tab, "chkLetterPage2s", QStringLiteral("Auto Insert Letter Page 2's"));
    g->addWidget(chkNotePage2s, row, 0);
    g->addWidget(chkLetterPage2s, row++, 1);
    g->addWidget(new QLabel(QStringLiteral("Minimum Number of Lines on Last Page (Including blank lines)"), tab), row++, 0, 1, 3);
    txtNoteLinesMin = makeLineEdit(tab, QStringLiteral("txtNoteLinesMin"), 2);
    txtLetterLinesMin = makeLineEdit(tab, QStringLiteral("txtLetterLinesMin"), 2);
    g->addWidget(new QLabel(QStringLiteral("Notes"), tab), row, 0);
    g->addWidget(txtNoteLinesMin, row, 1);
    g->addWidget(new QLabel(QStringLiteral("Letters"), tab), row, 2);
    g->addWidget(txtLetterLinesMin, row++, 3);

    // Builds one group box for multi-page format: an editable picker, a read-only display and
    // Add/Undo buttons. The lambda returns them with box, linesMin and tokens left null because it
    // does not know them; the caller fills those in afterward.
    auto tokenFrame = [&](const char *frameName, const QString &caption, const char *choice, const char *display,
                          const char *addName, const char *undoName, bool notes) {
        auto *frame = makeControl<QGroupBox>(tab, frameName, caption);
        auto *l = new QGridLayout(frame);
        auto *c = makeControl<QComboBox>(frame, choice);
        // The picker is editable, so text not in the token list can also be added.
        c->setEditable(true);
        c->addItems(tokenChoices(notes));
        auto *d = makeControl<QPlainTextEdit>(frame, display);
        // The display is read-only, so it changes only through addToken and undoToken.
        d->setReadOnly(true);
        auto *addButton = makeControl<QPushButton>(frame, addName, QStringLiteral("Add"));
        auto *undoButton = makeControl<QPushButton>(frame, undoName, QStringLiteral("Undo"));
        l->addWidget(c, 0, 0);
        l->addWidget(addButton, 0, 1);
        l->addWidget(undoButton, 0, 2);
        l->addWidget(d, 1, 0, 1, 3);
        g->addWidget(frame, row++, 0, 1, 4);
        // undoAllowed keeps its default of false, so Undo starts out unavailable until a token is
        // shown with undo allowed.
        return TokenControls{nullptr, nullptr, c, d, addButton, undoButton, nullptr};
    };
    // m_note.tokens points at the member m_noteTokens. It stays valid for the life of the form,
    // since a QObject form is never copied or moved.
    m_note = tokenFrame("fraNoteFormat", QStringLiteral("Multi-Page Note Format Information"), "cboNoteTokens",
                        "txtNoteFormat", "cmdAddNoteToken", "cmdUndoNoteToken", true);
    m_note.box = chkNotePage2s;
    m_note.linesMin = txtNoteLinesMin;
    m_note.tokens = &m_noteTokens;
    m_letter = tokenFrame("fraLetterFormat", QStringLiteral("Multi-Page Letter Format Information"), "cboLetterTokens",
                          "txtLetterFormat", "cmdAddLetterToken", "cmdUndoLetterToken", false);
    m_letter.box = chkLetterPage2s;
    m_letter.linesMin = txtLetterLinesMin;
    m_letter.tokens = &m_letterTokens;
    // The public widget pointers are aliased to the frames' controls, so outside code and the
    // TokenControls pair reach the same widgets.
    cboNoteTokens = m_note.choice;
    txtNoteFormat = m_note.display;
    cmdAddNoteToken = m_note.add;
    cmdUndoNoteToken = m_note.undo;
    cboLetterTokens = m_letter.choice;
    txtLetterFormat = m_letter.display;
    cmdAddLetterToken = m_letter.add;
    cmdUndoLetterToken = m_letter.undo;

    // Checks the field when editing finishes. Empty text or a number passes. Anything else shows
    // the message, empties the field and puts the focus back, so the user cannot leave with, say,
    // "x3". The connection's context is the field itself, so the check lasts exactly as long as
    // the field.
    auto numberField = [](QLineEdit *field, const QString &message) {
        connect(field, &QLineEdit::editingFinished, field, [field, message] {
            if (InputRules::isNumberOrEmpty(field->text()))
                return;
            msgBox(message);
            field->clear();
            field->setFocus();
        });
    };
    numberField(txtNumOfBlankLines, kNotANumberBlankLines);
    numberField(txtSmallestFont, kNotANumberSmallestFont);

    // Moves the typed heading into the list, then empties the field and refocuses it for the next
    // heading.
    connect(cmdAddHeading, &QPushButton::clicked, this, [this] {
        lstHeadingsToRemove->addItem(txtHeadingToRemove->text());
        txtHeadingToRemove->clear();
        txtHeadingToRemove->setFocus();
    });
    // Deletes every selected heading; deleting a QListWidgetItem also removes it from its list.
    // The list is part of the record, so the form is marked dirty.
    connect(cmdDeleteHeading, &QPushButton::clicked, this, [this] {
        const QList<QListWidgetItem *> selected = lstHeadingsToRemove->selectedItems();
        if (selected.isEmpty()) {
            msgBox(QStringLiteral("You have not selected any Headings to Delete.\n\nSelect a Heading and try again."));
            return;
        }
        qDeleteAll(selected);
        markDirty();
    });
    // Each frame's buttons pass their own TokenControls by reference, so the shared add and undo
    // logic updates the right picker, display and token set.
    connect(cmdAddNoteToken, &QPushButton::clicked, this, [this] { addToken(m_note); });
    connect(cmdUndoNoteToken, &QPushButton::clicked, this, [this] { undoToken(m_note); });
    connect(cmdAddLetterToken, &QPushButton::clicked, this, [this] { addToken(m_letter); });
    connect(cmdUndoLetterToken, &QPushButton::clicked, this, [this] { undoToken(m_letter); });
    return tab;
}

QWidget *frmQLMDoctorInfo::buildPaperTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabPaper"));
    auto *g = new QGridLayout(tab);
    int row = 0;
    // Puts the label in column 0 and the combo box in column 1, then moves to the next row.
    auto addRow = [&](const QString &label, QComboBox *list) {
        g->addWidget(new QLabel(label, tab), row, 0);
        g->addWidget(list, row++, 1);
    };
    cboNoteFontSize = makeControl<QComboBox>(tab, "cboNoteFontSize");
    addRow(QStringLiteral("Note Font Size"), cboNoteFontSize);
    cboLetterFontSize = makeControl<QComboBox>(tab, "cboLetterFontSize");
    addRow(QStringLiteral("Letter Font Size"), cboLetterFontSize);
    cboNotePaperType = makeControl<QComboBox>(tab, "cboNotePaperType");
    // The blank first entry stands for no paper type chosen.
    cboNotePaperType->addItems({QString(), QStringLiteral("Special Paper"), QStringLiteral("White Paper")});
    addRow(QStringLiteral("Note Paper Type"), cboNotePaperType);
    // All three letter paper combo boxes get the same three choices, each starting with a blank.
    const QStringList letterPapers = {QString(), QStringLiteral("Letter Head"), QStringLiteral("White Paper")};
    cboLetterPaperType = makeControl<QComboBox>(tab, "cboLetterPaperType");
    cboLetterPaperType->addItems(letterPapers);
    addRow(QStringLiteral("Letter Paper Type"), cboLetterPaperType);
    cboLetterPage2sPaperType = makeControl<QComboBox>(tab, "cboLetterPage2sPaperType");
    cboLetterPage2sPaperType->addItems(letterPapers);
    addRow(QStringLiteral("Multiple Pages for Letters should be printed on:"), cboLetterPage2sPaperType);
    cboLetterQuestionPaperType = makeControl<QComboBox>(tab, "cboLetterQuestionPaperType");
    cboLetterQuestionPaperType->addItems(letterPapers);
    addRow(QStringLiteral("'Question' Pages for Letters should be printed on:"), cboLetterQuestionPaperType);
    return tab;
}

QWidget *frmQLMDoctorInfo::buildSpecialFeaturesTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabSpecialFeatures"));
    auto *g = new QGridLayout(tab);
    int row = 0;
    chkMaintainRefferalDatabase = makeControl<QCheckBox>(tab, "chkMaintainRefferalDatabase", QStringLiteral("Maintain Refferal Database"));
    chkExtractRefferalDatabase = makeControl<QCheckBox>(tab, "chkExtractRefferalDatabase", QStringLiteral("Extract Refferals from Database"));
    chkStandardCoverLetters = makeControl<QCheckBox>(tab, "chkStandardCoverLetters", QStringLiteral("Create Standard Cover Letters from Notes"));
    chkCustomCoverLetters = makeControl<QCheckBox>(tab, "chkCustomCoverLetters", QStringLiteral("Create Custom Cover Letters from Notes"));
    // Each feature box spans all three columns on its own row.
    for (QCheckBox *c : {chkMaintainRefferalDatabase, chkExtractRefferalDatabase, chkStandardCoverLetters, chkCustomCoverLetters})
        g->addWidget(c, row++, 0, 1, 3);
    lblFormLetterFile = makeControl<QLabel>(tab, "lblFormLetterFile", QStringLiteral("Form Cover Letter File Name"));
    cboFormLetterFile = makeControl<QComboBox>(tab, "cboFormLetterFile");
    g->addWidget(lblFormLetterFile, row, 0);
    g->addWidget(cboFormLetterFile, row++, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Fields to include on the Cover Letters"), tab), row++, 0, 1, 3);
    cboCustomFields = makeControl<QComboBox>(tab, "cboCustomFields");
    cmdAddCustomField = makeControl<QPushButton>(tab, "cmdAddCustomField", QStringLiteral("Add"));
    cmdDeleteCustomField = makeControl<QPushButton>(tab, "cmdDeleteCustomField", QStringLiteral("Delete"));
    lstCustomFields = makeControl<QListWidget>(tab, "lstCustomFields");
    g->addWidget(cboCustomFields, row, 0);
    g->addWidget(cmdAddCustomField, row, 1);
    g->addWidget(cmdDeleteCustomField, row++, 2);
    g->addWidget(lstCustomFields, row++, 0, 1, 3);
    chkLabelsNotes = makeControl<QCheckBox>(tab, "chkLabelsNotes", QStringLiteral("Create Labels from Notes"));
    chkLabelsLetters = makeControl<QCheckBox>(tab, "chkLabelsLetters", QStringLiteral("Create Labels from Letters"));
    chkDictationSummary = makeControl<QCheckBox>(tab, "chkDictationSummary", QStringLiteral("Dictation Summary"));
    chkPrintHardcopy = makeControl<QCheckBox>(tab, "chkPrintHardcopy", QStringLiteral("Print Hardcopy for delivery"));
    chkResaveFile = makeControl<QCheckBox>(tab, "chkResaveFile", QStringLiteral("Rename File  when closing"));
    for (QCheckBox *c : {chkLabelsNotes, chkLabelsLetters, chkDictationSummary, chkPrintHardcopy, chkResaveFile})
        g->addWidget(c, row++, 0, 1, 3);

    // Adds the chosen field only if it is not blank; duplicates are allowed. The picker is reset
    // to index 0 either way, ready for the next choice.
    connect(cmdAddCustomField, &QPushButton::clicked, this, [this] {
        if (!cboCustomFields->currentText().isEmpty())
            lstCustomFields->addItem(cboCustomFields->currentText());
        cboCustomFields->setCurrentIndex(0);
    });
    // Works like heading deletion: a warning if nothing is selected, otherwise the selected items
    // are deleted and the form is marked dirty.
    connect(cmdDeleteCustomField, &QPushButton::clicked, this, [this] {
        const QList<QListWidgetItem *> selected = lstCustomFields->selectedItems();
        if (selected.isEmpty()) {
            msgBox(QStringLiteral("You have not selected any Custom Fields to Delete.\n\nSelect a Custom Field and try again."));
            return;
        }
        qDeleteAll(selected);
        markDirty();
    });
    return tab;
}

QWidget *frmQLMDoctorInfo::buildNoteHeaderTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabNoteHeader"));
    auto *g = new QGridLayout(tab);
    lblHeaderLayout = makeControl<QLabel>(tab, "lblHeaderLayout", QStringLiteral("Header Layout"));
    // The grid's size comes from HeaderLayout's row and column constants. Cells cannot be edited
    // in place; labels enter them only through the floating chooser.
    grdHeader = makeControl<QTableWidget>(tab, "grdHeader", HeaderLayout::kRows, HeaderLayout::kColumns);
    grdHeader->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdHeader->setSelectionMode(QAbstractItemView::SingleSelection);
    // The chooser is a child of the viewport, so it can be placed over a cell in the viewport's
    // coordinates. It stays hidden until showChooser.
    cboHeaderLabel = makeControl<QComboBox>(grdHeader->viewport(), "cboHeaderLabel");
    cboHeaderLabel->hide();
    cmdAddHeader = makeControl<QPushButton>(tab, "cmdAddHeader", QStringLiteral("Add"));
    cmdDeleteHeader = makeControl<QPushButton>(tab, "cmdDeleteHeader", QStringLiteral("Delete"));
    g->addWidget(lblHeaderLayout, 0, 0);
    g->addWidget(grdHeader, 1, 0, 1, 3);
    g->addWidget(cmdAddHeader, 2, 1);
    g->addWidget(cmdDeleteHeader, 2, 2);

    // Both the chooser and the grid send their events through this form's eventFilter first.
    cboHeaderLabel->installEventFilter(this);
    grdHeader->installEventFilter(this);
    connect(cmdAddHeader, &QPushButton::clicked, this, [this] {
        // If there is no current cell, currentRow and currentColumn return -1. qMax clamps that to
        // 0, so the chooser opens at the first cell.
        showChooser(qMax(0, grdHeader->currentRow()), qMax(0, grdHeader->currentColumn()));
    });
    connect(cmdDeleteHeader, &QPushButton::clicked, this, &frmQLMDoctorInfo::deleteHeaderCell);
    // A double-click passes the clicked row and column straight to showChooser.
    connect(grdHeader, &QTableWidget::cellDoubleClicked, this, &frmQLMDoctorInfo::showChooser);
    // Leaving the cell writes the chooser's label into it.
    connect(grdHeader, &QTableWidget::currentCellChanged, this, [this] { commitChooser(); });
    return tab;
}
