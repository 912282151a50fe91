// "Record Work": the entry fields of the distribution window and the commands that put the
// day's dictation into the work load and take it out again.
#include "frmQLMDistributeWork.h"

#include "InputRules.h"
#include "LengthUnits.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "Values.h"
#include "WorkGrid.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Work;
using namespace WorkGrids;

namespace {

// Eight column headings go with eight widths. Only File Name, Length and Units get a width that is
// not zero.
const QString kWorkLoadFormat = QStringLiteral("|<File Name||||>Length|>Units|Sort Order");
const QList<int> kWorkLoadWidths = {0, 1415, 0, 0, 0, 700, 740, 0};
const QString kInvalidDate = QStringLiteral("This is not a valid Date.  Please try again.\n\n");

// What leaving the date field makes of its text: the text to show, or the message to show.
struct DateCheck
{
    QString text;
    // An empty message means the text can be shown as it is, and an empty text also counts as
    // fine.
    QString message; // empty when the text is fine
};

// Spaces are removed first. An empty field is accepted. A text with a slash must parse as a date.
// Any other text must be 5 to 8 digits, which are then read as a date.
DateCheck checkFileDate(QString text)
{
    text.remove(QLatin1Char(' '));
    if (text.isEmpty())
        return {text, {}};
    if (text.contains(QLatin1Char('/'))) {
        if (InputRules::parseDate(text).isValid())
            return {text, {}};
        return {{}, kInvalidDate + QStringLiteral("MM/DD/YY  or MMDDYY'")};
    }
    if (text.size() < 5 || text.size() > 8)
        return {{}, kInvalidDate + QStringLiteral("'MM/DD/YY  or  MMDDYY'")};
    const QString wrong = kInvalidDate + QStringLiteral("'MM/DD/YY  or MMDDYY'");
    for (const QChar c : text)
        if (!c.isDigit())
            return {{}, wrong};
    // The digits fill "##/##/##" from the right; leading zeros are dropped (011503: 1/15/03).
    QString digits = text;
    // With 8 digits, "12252003" keeps its digits, takes year "03" and day "20", and leaves "1225".
    // That gives "1225/20/03", which the parse rejects.
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    const QString year = digits.right(2);
    digits.chop(std::min<qsizetype>(2, digits.size()));
    const QString day = digits.right(2);
    digits.chop(std::min<qsizetype>(2, digits.size()));
    const QString formatted = digits + QLatin1Char('/') + day + QLatin1Char('/') + year;
    // The month part is empty when the digits run out first. For example, "00115" becomes "115",
    // with year "15", day "1" and no month, so it is rejected.
    if (digits.isEmpty() || !InputRules::parseDate(formatted).isValid())
        return {{}, wrong};
    return {formatted, {}};
}

// 1/15/03 gives 1-15: the parts before the year joined by "-".
QString dateLabel(const QString &date)
{
    // A text without a slash keeps its one part unchanged. Only the last part is dropped, so
    // "1/15" also gives "1".
    QStringList parts = date.split(QLatin1Char('/'));
    if (parts.size() > 1)
        parts.removeLast();
    return parts.join(QLatin1Char('-'));
}

} // namespace

// The widgets built here are the members that AddFile, RemoveFile and eventFilter use. The event
// filters on the date and comments fields are what run the checks when these fields lose focus.
QWidget *frmQLMDistributeWork::buildRecordWork(QWidget *parent)
{
    auto *box = new QGroupBox(QStringLiteral("Work Received Today"), parent);
    auto *inner = new QVBoxLayout(box);
    auto *fields = new QFormLayout;
    const auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    txtFileDate = new QLineEdit(box);
    named(txtFileDate, "txtFileDate")->setToolTip(QStringLiteral("mm/dd/yy"));
    cmbDoctor = new QComboBox(box);
    named(cmbDoctor, "cmbDoctor");
    txtComments = new QLineEdit(box);
    named(txtComments, "txtComments")->setToolTip(QStringLiteral("i.e., 2nd, 3rd, rush, ime, etc."));
    cmbLength = new QComboBox(box);
    named(cmbLength, "cmbLength");
    cmbWLUnits = new QComboBox(box);
    named(cmbWLUnits, "cmbWLUnits");
    fields->addRow(QStringLiteral("File &Date:"), txtFileDate);
    fields->addRow(QStringLiteral("D&octor:"), cmbDoctor);
    fields->addRow(QStringLiteral("Co&mments:"), txtComments);
    fields->addRow(QStringLiteral("&Length:"), cmbLength);
    fields->addRow(QStringLiteral("U&nits:"), cmbWLUnits);
    inner->addLayout(fields);

    auto *buttons = new QHBoxLayout;
    cmdAddFile = new QPushButton(QStringLiteral("Add File"), box);
    named(cmdAddFile, "cmdAddFile")->setToolTip(QStringLiteral("Add file to unassigned work load"));
    cmdRemoveFile = new QPushButton(QStringLiteral("Remove File"), box);
    named(cmdRemoveFile, "cmdRemoveFile")->setToolTip(QStringLiteral("Remove file from unassigned work load"));
    buttons->addWidget(cmdAddFile);
    buttons->addWidget(cmdRemoveFile);
    buttons->addStretch();
    inner->addLayout(buttons);

    FGWorkLoad1 = makeGrid(box, QStringLiteral("FGWorkLoad1"), kWorkLoadFormat, kWorkLoadWidths);
    FGWorkLoad1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    inner->addWidget(FGWorkLoad1);

    txtFileDate->installEventFilter(this);
    txtComments->installEventFilter(this);
    // A new doctor resets the units, and a new unit choice refills the length list. The doctor
    // therefore drives both lists.
    connect(cmbDoctor, &QComboBox::currentIndexChanged, this, [this] { PopulateProductionBoxes(); });
    connect(cmbWLUnits, &QComboBox::currentIndexChanged, this, [this] { PopulateLengthBox(); });
    connect(cmdAddFile, &QPushButton::clicked, this, [this] { AddFile(); });
    connect(cmdRemoveFile, &QPushButton::clicked, this, [this] { RemoveFile(); });
    return box;
}

bool frmQLMDistributeWork::eventFilter(QObject *watched, QEvent *event)
{
    // Selecting the date on focus lets typing replace it.
    if (event->type() == QEvent::FocusIn && watched == txtFileDate)
        txtFileDate->selectAll();
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtFileDate)
            fileDateLeft();
        else if (watched == txtComments) // first letter of every word upper case, the rest lower
            txtComments->setText(InputRules::properCase(txtComments->text().toLower()));
        else if (watched == txtDailyProduction || watched == txtBuffer)
            productionFieldLeft(static_cast<QLineEdit *>(watched));
    }
    // The event always goes on to ChildForm, so the normal focus handling still runs after the
    // checks.
    return ChildForm::eventFilter(watched, event);
}

void frmQLMDistributeWork::fileDateLeft()
{
    if (m_checkingDate)
        return; // the message box takes the focus while the date is checked
    m_checkingDate = true;
    const DateCheck check = checkFileDate(txtFileDate->text());
    if (check.message.isEmpty()) {
        txtFileDate->setText(check.text);
    } else {
        // On a bad date the text is cleared and the focus goes back, so the field is not left
        // holding an invalid date.
        msgBox(check.message);
        txtFileDate->clear();
        txtFileDate->setFocus();
    }
    m_checkingDate = false;
}

// Reads the practice list, with "None" as default. A practice without an "Active" key counts as
// active, because the default is 1. If no practice is active, the window shows a message, closes
// itself and returns false, so the caller must stop.
bool frmQLMDistributeWork::checkPractices()
{
    const QString tail = QStringLiteral("\nPlease go to the Practice Information screen, then try again.");
    const QStringList practices = Values::readNameList(settings().get(Values::kSettings, Values::kPracticeList, QStringLiteral("None")));
    QString message;
    if (practices.isEmpty()) {
        message = QStringLiteral("There are no Practices setup.") + tail;
    } else {
        bool anyActive = false;
        for (const QString &p : practices)
            anyActive = anyActive || Values::toInt(settings().get(p, QStringLiteral("Active"), 1)) == 1;
        if (!anyActive)
            message = QStringLiteral("There are not any Active Practices setup.") + tail;
    }
    if (message.isEmpty())
        return true;
    msgBox(message);
    close();
    return false;
}

void frmQLMDistributeWork::PopulateProductionBoxes()
{
    {
        // The blocker keeps these three calls from firing currentIndexChanged, so the length list
        // is not refilled here. The units end up with nothing chosen.
        const QSignalBlocker block(cmbWLUnits);
        cmbWLUnits->clear();
        cmbWLUnits->addItems({Production::kMinutes, Production::kSides});
        cmbWLUnits->setCurrentIndex(-1);
    }
    if (!checkPractices())
        return;
    const QString doctor = cmbDoctor->currentText();
    if (doctor.isEmpty())
        return; // the empty doctor matches nobody: the length list keeps its content
    // The first active doctor of an active practice whose name matches decides the units. A doctor
    // with no stored units, or with any value other than minutes, gets sides. If no doctor
    // matches, the units stay blank.
    for (const QString &p : Values::readNameList(settings().get(Values::kSettings, Values::kPracticeList, QStringLiteral("None")))) {
        if (Values::toInt(settings().get(p, QStringLiteral("Active"), 1)) != 1)
            continue;
        for (const QString &d : Values::readNameList(settings().get(p, Values::kDoctorList, QStringLiteral("None")))) {
            if (Values::toInt(settings().get(p, Values::doctorKey(d, QStringLiteral("ActiveDoctor")), 1)) != 1 || d != doctor)
                continue;
            const QString units = settings().get(p, Values::doctorKey(d, QStringLiteral("DoctorUnits")), Production::kSides);
            // Choosing the units fills the length list.
            cmbWLUnits->setCurrentText(units == Production::kMinutes ? Production::kMinutes : Production::kSides);
            return;
        }
    }
}

void frmQLMDistributeWork::PopulateLengthBox()
{
    Production::fillLengthChoiceList(*cmbLength, cmbWLUnits->currentText());
}

void frmQLMDistributeWork::AddFile()
{
    // The checks run in order: the doctor is required, a blank length needs confirming, and the
    // date is required.
    if (cmbDoctor->currentText().isEmpty()) {
        msgBox(QStringLiteral("You must enter a Doctor before proceeding."));
        cmbDoctor->setFocus();
        return;
    }
    if (cmbLength->currentText().isEmpty()
        && msgBox(QStringLiteral("You have not entered the Dictation Length/Units.\n\nWould you like to proceed anyway?"),
                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning)
               != QMessageBox::Yes)
        return;
    if (txtFileDate->text().isEmpty()) {
        msgBox(QStringLiteral("You must enter a File Date before proceeding."));
        txtFileDate->setFocus();
        return;
    }
    FileRow row;
    const QString label = dateLabel(txtFileDate->text());
    // The date 1/15/03, doctor "X" and comments "Rush" give the file name "1-15 X Rush". With no
    // comments, the name ends in a space.
    row[ColFileName] = label + QLatin1Char(' ') + cmbDoctor->currentText() + QLatin1Char(' ') + txtComments->text();
    row[ColFileDate] = label;
    row[ColDoctor] = cmbDoctor->currentText();
    row[ColComments] = txtComments->text();
    row[ColLength] = cmbLength->currentText();
    row[ColUnits] = cmbWLUnits->currentText();
    addToWorkLoad(work, row);
    showWork();

    // Ready for the next file of the same day.
    cmbDoctor->setCurrentIndex(0);
    txtComments->clear();
    if (cmbWLUnits->count() == 0)
        cmbWLUnits->addItems({Production::kMinutes, Production::kSides});
    // When the units already show sides, setting them again fires no signal, so the length list is
    // refilled directly. Otherwise switching to sides refills it through the signal.
    if (cmbWLUnits->currentText() == Production::kSides)
        PopulateLengthBox();
    else
        cmbWLUnits->setCurrentText(Production::kSides);
    txtFileDate->setFocus();
    txtFileDate->selectAll();
    boolWorkDirty = true;
}

void frmQLMDistributeWork::RemoveFile()
{
    // With no row selected, the current row is used. Each file is confirmed on its own, and No is
    // the default.
    if (work.workLoad.isEmpty())
        return;
    QList<int> rows;
    for (const QModelIndex &index : FGWorkLoad1->selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty() && FGWorkLoad1->currentRow() >= 0)
        rows << FGWorkLoad1->currentRow();
    std::sort(rows.begin(), rows.end());
    // From the top, so the rows still to be offered keep their place once one is gone.
    int removed = 0;
    for (const int row : std::as_const(rows)) {
        // After each removal the rows below move up by one. With rows 2 and 5 chosen, once row 2
        // is gone the old row 5 is found at index 4.
        const int i = row - removed;
        if (i < 0 || i >= work.workLoad.size())
            continue;
        if (msgBox(QStringLiteral("Would you like to remove ") + work.workLoad[i][ColFileName]
                       + QStringLiteral(" from the Work Load?"),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, QStringLiteral("Remove file?"),
                   QMessageBox::No)
            != QMessageBox::Yes)
            continue;
        work.workLoad.removeAt(i);
        ++removed;
    }
    showWork();
    boolWorkDirty = true;
}
