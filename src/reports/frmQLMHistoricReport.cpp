/*
 * Shows historic line counts for transcriptionists or doctors over a date range, for the
 * practices, doctors and transcriptionists the user ticks, as an outlined grid with a weekly and
 * monthly chart beside it, and prints or exports that grid. The constructor builds and wires the
 * widgets, then fills the lists from the settings store. cmdRun_Click checks the selection, reads
 * the rows through HistoricReport, sorts and outlines them, fills and paints the grid and sets
 * each row's starting visibility. Columns 0, 2 and 4 hold the level markers "+", "-", " " and "*",
 * which toggle, showSummary and showDetailed read and rewrite to expand and collapse levels. The
 * last column stays hidden and holds the row's date index, which exportTable reads. Print turns
 * the visible rows into template lines and adds the current chart as an appendix.
 */
#include "frmQLMHistoricReport.h"

#include "HistoricChart.h"
#include "InputRules.h"
#include "Messages.h"
#include "Places.h"
#include "ProgressWindow.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "Values.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

using HistoricReport::Kind;
using HistoricReport::Row;

namespace {

// Operation name passed to Messages::errorHandler when reading the report rows reports an error.
const QString kRunError = QStringLiteral("cmdRun");

// Creates a push button owned by parent and gives it an object name, so the button can be found by
// that name.
QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QCheckBox *check(QWidget *parent, const char *name, const QString &text)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// The QListWidgetItem constructor adds the item to list, so nothing else has to insert it. Items
// start unticked unless checked is passed.
void addChecked(QListWidget *list, const QString &text, bool checked = false)
{
    auto *item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// setCheckState emits itemChanged only for items whose state actually changes. On lstPractice each
// such change reloads the doctor list through the connection made in the constructor.
void setAll(QListWidget *list, bool checked)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Returns the texts of the ticked items in the list's current order, which is alphabetical for the
// lists built by listBox.
QStringList ticked(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->text();
    return out;
}

// A titled list with its "only active" box and its two buttons.
QGroupBox *listBox(QWidget *parent, const QString &title, QListWidget *&list, const char *listName, QCheckBox *&active,
                   const char *activeName, const QString &activeText, QPushButton *&all, const char *allName,
                   QPushButton *&none, const char *noneName)
{
    // The created widgets are handed back through the reference parameters, which is how the
    // constructor's members get set. Sorting is turned on, so items are shown alphabetically
    // whatever order they were added in.
    auto *box = new QGroupBox(title, parent);
    auto *l = new QVBoxLayout(box);
    list = new QListWidget(box);
    list->setObjectName(QLatin1String(listName));
    list->setSortingEnabled(true);
    active = check(box, activeName, activeText);
    all = button(box, allName, QStringLiteral("Check All"));
    none = button(box, noneName, QStringLiteral("Clear All"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(all);
    buttons->addWidget(none);
    l->addWidget(list);
    l->addWidget(active);
    l->addLayout(buttons);
    return box;
}

} // namespace

// The form is marked printable but not savable. The grid, the lists and the chart are built first;
// the selection is set and the lists are loaded at the end.
frmQLMHistoricReport::frmQLMHistoricReport(WordApp &word, QWidget *parent) : ChildForm(parent), m_word(word)
{
    setObjectName(QStringLiteral("frmQLMHistoricReport"));
    setWindowTitle(QStringLiteral("QLM - Historic Reports"));
    blnSavableForm = false;
    blnPrintableForm = true;

    fraType = new QGroupBox(QStringLiteral("Main Report Type"), this);
    optTrans = new QRadioButton(QStringLiteral("Transcriptionist"), fraType);
    optTrans->setObjectName(QStringLiteral("optTrans"));
    optDoctor = new QRadioButton(QStringLiteral("Doctor"), fraType);
    optDoctor->setObjectName(QStringLiteral("optDoctor"));
    auto *typeLayout = new QVBoxLayout(fraType);
    typeLayout->addWidget(optTrans);
    typeLayout->addWidget(optDoctor);

    // Every date edit uses a calendar popup and the "M/d/yyyy" display format.
    auto date = [&](const char *name) {
        auto *d = new QDateEdit(this);
        d->setObjectName(QLatin1String(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("M/d/yyyy"));
        return d;
    };
    dtpStartDate = date("dtpStartDate");
    dtpEndDate = date("dtpEndDate");
    auto *dates = new QGridLayout;
    dates->addWidget(new QLabel(QStringLiteral("Report Start Date"), this), 0, 0);
    dates->addWidget(dtpStartDate, 0, 1);
    dates->addWidget(new QLabel(QStringLiteral("Report End Date"), this), 1, 0);
    dates->addWidget(dtpEndDate, 1, 1);

    QGroupBox *practices = listBox(this, QStringLiteral("Practice(s) To Include"), lstPractice, "lstPractice", chkActivePractices,
                                   "chkActivePractices", QStringLiteral("Active Practices Only"), cmdCheckAllPractice,
                                   "cmdCheckAllPractice", cmdClearAllPractice, "cmdClearAllPractice");
    QGroupBox *doctors = listBox(this, QStringLiteral("Doctor(s) To Include"), lstDoctor, "lstDoctor", chkActiveDoctors,
                                 "chkActiveDoctors", QStringLiteral("Active Doctors Only"), cmdCheckAllDoctor,
                                 "cmdCheckAllDoctor", cmdClearAllDoctor, "cmdClearAllDoctor");
    QGroupBox *trans = listBox(this, QStringLiteral("Trans To Include"), lstTrans, "lstTrans", chkActiveTrans,
                               "chkActiveTrans", QStringLiteral("Active Trans Only"), cmdCheckAllTrans, "cmdCheckAllTrans",
                               cmdClearAllTrans, "cmdClearAllTrans");

    auto *order = new QGroupBox(QStringLiteral("Order of Fields"), this);
    lstOrder = new QListWidget(order);
    lstOrder->setObjectName(QStringLiteral("lstOrder"));
    // cmdDown shows "Up" and moves the current field one place earlier (moveField(-1)). cmdUp
    // shows "Down" and moves it one place later.
    cmdDown = button(order, "cmdDown", QStringLiteral("Up"));
    cmdDown->setToolTip(QStringLiteral("Move field up"));
    cmdUp = button(order, "cmdUp", QStringLiteral("Down"));
    cmdUp->setToolTip(QStringLiteral("Move field down"));
    auto *orderLayout = new QVBoxLayout(order);
    orderLayout->addWidget(lstOrder);
    auto *moves = new QHBoxLayout;
    moves->addWidget(cmdDown);
    moves->addWidget(cmdUp);
    orderLayout->addLayout(moves);

    chkSummaryReport = check(this, "chkSummaryReport", QStringLiteral("Summary Report"));
    chkDetailedReport = check(this, "chkDetailedReport", QStringLiteral("Detailed Report"));
    cmdRun = button(this, "cmdRun", QStringLiteral("OK"));
    cmdRun->setToolTip(QStringLiteral("Run/refresh report"));
    cmdRun->setDefault(true);
    cmdPrint = button(this, "cmdPrint", QStringLiteral("Print"));
    cmdClose = button(this, "cmdClose", QStringLiteral("Close"));

    // The grid is read-only. Its row height follows the font plus 6 pixels, and rows are hidden or
    // shown to expand and collapse outline levels.
    FG1 = new QTableWidget(this);
    FG1->setObjectName(QStringLiteral("FG1"));
    FG1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FG1->verticalHeader()->hide();
    FG1->verticalHeader()->setDefaultSectionSize(FG1->fontMetrics().height() + 6);
    FG1->setWordWrap(false);
    FG1->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(fraType);
    left->addLayout(dates);
    left->addWidget(chkSummaryReport);
    left->addWidget(chkDetailedReport);
    left->addStretch();
    top->addLayout(left);
    top->addWidget(practices);
    top->addWidget(doctors);
    top->addWidget(trans);
    top->addWidget(order);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdRun);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdClose);
    buttons->addStretch();
    top->addLayout(buttons);
    // The chart sits beside the grid. The stretch factor of 1 gives the grid and chart the extra
    // height of the form.
    chtHistoric = new ChartPanel(QStringLiteral("chtHistoric"), this);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(besideGrid(this, FG1, chtHistoric), 1);

    // toggled fires for both radio buttons when the choice changes. Acting only on the button
    // turned on runs chooseType once per switch.
    connect(optTrans, &QRadioButton::toggled, this, [this](bool on) { if (on) chooseType(); });
    connect(optDoctor, &QRadioButton::toggled, this, [this](bool on) { if (on) chooseType(); });
    // Changing an "active only" box rebuilds its list, and rebuilt items start unticked.
    connect(chkActivePractices, &QCheckBox::toggled, this, &frmQLMHistoricReport::LoadPractices);
    connect(chkActiveDoctors, &QCheckBox::toggled, this, &frmQLMHistoricReport::LoadDoctors);
    connect(chkActiveTrans, &QCheckBox::toggled, this, &frmQLMHistoricReport::LoadTrans);
    // The doctor list holds the doctors of the ticked practices, so any tick change in the
    // practices rebuilds it.
    connect(lstPractice, &QListWidget::itemChanged, this, &frmQLMHistoricReport::LoadDoctors);
    connect(cmdCheckAllPractice, &QPushButton::clicked, this, [this] { setAll(lstPractice, true); });
    connect(cmdClearAllPractice, &QPushButton::clicked, this, [this] { setAll(lstPractice, false); });
    connect(cmdCheckAllDoctor, &QPushButton::clicked, this, [this] { setAll(lstDoctor, true); });
    connect(cmdClearAllDoctor, &QPushButton::clicked, this, [this] { setAll(lstDoctor, false); });
    connect(cmdCheckAllTrans, &QPushButton::clicked, this, [this] { setAll(lstTrans, true); });
    connect(cmdClearAllTrans, &QPushButton::clicked, this, [this] { setAll(lstTrans, false); });
    // A click on a field ticks every field again, so the order list never has an unticked field.
    // The grid is reset because the current rows follow the old order.
    connect(lstOrder, &QListWidget::itemClicked, this, [this] {
        setAll(lstOrder, true);
        resetGrid();
    });
    connect(cmdDown, &QPushButton::clicked, this, [this] { moveField(-1); });
    connect(cmdUp, &QPushButton::clicked, this, [this] { moveField(1); });
    // Each report box acts only when turned on. showSummary and showDetailed each clear the other
    // box under a signal blocker, so the two never both stay ticked.
    connect(chkSummaryReport, &QCheckBox::toggled, this, [this](bool on) { if (on) showSummary(); });
    connect(chkDetailedReport, &QCheckBox::toggled, this, [this](bool on) { if (on) showDetailed(); });
    connect(cmdRun, &QPushButton::clicked, this, &frmQLMHistoricReport::cmdRun_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmQLMHistoricReport::Print);
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
    });
    connect(FG1, &QTableWidget::cellDoubleClicked, this, &frmQLMHistoricReport::toggle);
    // A double click on the heading row shows every row again.
    connect(FG1->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this] {
        for (int r = 0; r < FG1->rowCount(); ++r)
            setShown(r, true);
    });

    // Opening.
    optTrans->setChecked(true);
    // The blockers stop each box from reloading its list before the database checks below. The
    // lists are loaded explicitly afterwards.
    for (QCheckBox *c : {chkActivePractices, chkActiveDoctors, chkActiveTrans}) {
        const QSignalBlocker block(c);
        c->setChecked(true);
    }
    // Summary and detailed views do nothing until a run; cmdRun_Click enables both boxes.
    for (QCheckBox *c : {chkSummaryReport, chkDetailedReport}) {
        c->setChecked(false);
        c->setEnabled(false);
    }
    dtpStartDate->setDate(Places::today());
    dtpEndDate->setDate(Places::today());
    // A failed report check marks the form for unloading. A failed database open only shows its
    // error text, and the form stays.
    if (!QlmDatabase::checkReports())
        blnUnloadForm = true;
    else if (!m_db.open())
        msgBox(m_db.errorString());

    // LoadPractices also loads the doctors. The no-doctors message appears only when at least one
    // practice is listed and none of the listed practices has a doctor list.
    LoadPractices();
    if (!blnUnloadForm) {
        bool anyDoctor = false;
        for (int i = 0; i < lstPractice->count() && !anyDoctor; ++i)
            anyDoctor = !Values::readNameList(settings().get(lstPractice->item(i)->text(), Values::kDoctorList, QStringLiteral("None"))).isEmpty();
        if (!anyDoctor && lstPractice->count() > 0) {
            msgBox(QStringLiteral("There are no Doctors setup.\nPlease go to the Doctor Information screen, then try again."));
            blnUnloadForm = true;
        }
    }
    // The transcriptionist list is filled even when the form is marked for unloading.
    LoadTrans();
}

// Any state other than the doctor button checked counts as the transcriptionist report.
HistoricReport::Type frmQLMHistoricReport::type() const
{
    return optDoctor->isChecked() ? HistoricReport::Type::Doctor : HistoricReport::Type::Trans;
}

// Every field in its current order. Their ticks are ignored, since the click handler keeps all
// fields ticked.
QStringList frmQLMHistoricReport::fields() const
{
    QStringList out;
    for (int i = 0; i < lstOrder->count(); ++i)
        out << lstOrder->item(i)->text();
    return out;
}

// The blocker stops clear() and each added item from emitting itemChanged, which would rebuild the
// doctors once per practice. A single LoadDoctors call at the end does it instead.
void frmQLMHistoricReport::LoadPractices()
{
    const QSignalBlocker block(lstPractice);
    lstPractice->clear();
    const QString list = settings().get(Values::kSettings, Values::kPracticeList, QStringLiteral("None"));
    const QStringList practices = Values::readNameList(list);
    if (practices.isEmpty()) {
        msgBox(QStringLiteral("There are no Practices setup.\nPlease go to the Practice Information screen, then try again."));
        blnUnloadForm = true;
        return;
    }
    for (const QString &p : practices)
        if (!chkActivePractices->isChecked() || settings().get(p, QStringLiteral("Active"), 0) == QLatin1String("1"))
            addChecked(lstPractice, p);
    LoadDoctors();
}

// Lists the doctors of every ticked practice, so initials used in two practices appear twice.
// Unlike practices, a doctor with no "ActiveDoctor" value reads as 1 and counts as active. Ticks
// are lost on every rebuild.
void frmQLMHistoricReport::LoadDoctors()
{
    lstDoctor->clear();
    for (const QString &practice : ticked(lstPractice))
        for (const QString &initials : Values::readNameList(settings().get(practice, Values::kDoctorList, QStringLiteral("None"))))
            if (!chkActiveDoctors->isChecked()
                || settings().get(practice, Values::doctorKey(initials, QStringLiteral("ActiveDoctor")), 1) == QLatin1String("1"))
                addChecked(lstDoctor, initials);
}

// The default "initials-name" entry is always added first, even when no transcriptionists are set
// up. In that case the message appears and the list holds only the default entry.
void frmQLMHistoricReport::LoadTrans()
{
    lstTrans->clear();
    addChecked(lstTrans, settings().get(Values::kSettings, QStringLiteral("DefaultInitials"), QStringLiteral("qlm")) + u'-'
                             + settings().get(Values::kSettings, QStringLiteral("DefaultName"), QStringLiteral("Quillmate")));
    const QStringList entries = Values::readNameList(settings().get(Values::kSettings, Values::kTransList, QStringLiteral("None")));
    if (entries.isEmpty()) {
        msgBox(QStringLiteral("There are no Transcriptionists setup.\nPlease go to the Transcriptionist Information screen, then try again."));
        return;
    }
    for (const QString &t : entries)
        if (!chkActiveTrans->isChecked() || settings().get(t, QStringLiteral("Active"), 0) == QLatin1String("1"))
            addChecked(lstTrans, t);
}

// Only the transcriptionist report uses the transcriptionist list, so its box, list and buttons
// are enabled only for that type. The field order returns to the type's defaults, all ticked.
void frmQLMHistoricReport::chooseType()
{
    const bool trans = type() == HistoricReport::Type::Trans;
    for (QWidget *w : std::initializer_list<QWidget *>{lstTrans, chkActiveTrans, cmdCheckAllTrans, cmdClearAllTrans})
        w->setEnabled(trans);
    if (lstTrans->parentWidget())
        lstTrans->parentWidget()->setEnabled(trans);
    lstOrder->clear();
    for (const QString &f : HistoricReport::defaultFields(type()))
        addChecked(lstOrder, f, true);
    resetGrid();
}

void frmQLMHistoricReport::ResetTransFlexGrid() { resetGrid(); }
void frmQLMHistoricReport::ResetDoctorFlexGrid() { resetGrid(); }

// The grid cleared to one empty row under the headings of the current order.
void frmQLMHistoricReport::resetGrid()
{
    showChart({}, false);
    const QStringList h = HistoricReport::headings(fields());
    FG1->clear();
    FG1->setColumnCount(int(h.size()));
    FG1->setHorizontalHeaderLabels(h);
    QFont bold = FG1->horizontalHeader()->font();
    bold.setBold(true);
    FG1->horizontalHeader()->setFont(bold);
    FG1->setRowCount(1);
    for (int c = 0; c < h.size(); ++c) {
        int width = 75;
        if (h[c].isEmpty())
            width = 20;
        else if (h[c] == QLatin1String("Transcriptionist"))
            width = 97;
        else if (h[c] == QLatin1String("Practice"))
            width = 87;
        else if (h[c] == QLatin1String("Doctor"))
            width = 57;
        // At least as wide as its bold heading.
        FG1->setColumnWidth(c, std::max(width, FG1->horizontalHeader()->sectionSizeHint(c)));
        FG1->setColumnHidden(c, c == h.size() - 1);
    }
}

// Reads every row, hidden ones included, as one string per column. Cells without an item read as
// empty strings.
QList<Row> frmQLMHistoricReport::gridRows() const
{
    QList<Row> rows;
    for (int r = 0; r < FG1->rowCount(); ++r) {
        Row row;
        for (int c = 0; c < FG1->columnCount(); ++c)
            row << (FG1->item(r, c) ? FG1->item(r, c)->text() : QString());
        rows << row;
    }
    return rows;
}

bool frmQLMHistoricReport::isShown(int row) const { return !FG1->isRowHidden(row); }
void frmQLMHistoricReport::setShown(int row, bool shown) { FG1->setRowHidden(row, !shown); }

QList<bool> frmQLMHistoricReport::shownRows() const
{
    QList<bool> out;
    for (int r = 0; r < FG1->rowCount(); ++r)
        out << isShown(r);
    return out;
}

// The grid keeps at least one row even when rows is empty. value(c) fills columns a row lacks with
// empty text.
void frmQLMHistoricReport::fillGrid(const QList<Row> &rows)
{
    FG1->setRowCount(std::max<int>(1, int(rows.size())));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < FG1->columnCount(); ++c)
            FG1->setItem(r, c, new QTableWidgetItem(rows[r].value(c)));
}

// Bold subtotals and headings, grey level-1 headings, marker columns on the button face, and every
// "*" in the colour of its background.
void frmQLMHistoricReport::paint()
{
    const QColor grey(192, 192, 192);
    const QColor face = palette().color(QPalette::Button);
    for (int r = 0; r < FG1->rowCount(); ++r) {
        const Row row = gridRows().value(r);
        const Kind kind = HistoricReport::kindOf(row);
        int boldFrom = -1;
        if (kind == Kind::Subtotal1 || kind == Kind::Heading1)
            boldFrom = 0;
        else if (kind == Kind::Subtotal2 || kind == Kind::Heading2)
            boldFrom = 2;
        else if (kind == Kind::Subtotal3 || kind == Kind::Heading3)
            boldFrom = 4;
        for (int c = 0; c < FG1->columnCount(); ++c) {
            QTableWidgetItem *item = FG1->item(r, c);
            if (!item)
                continue;
            QFont f = item->font();
            f.setBold(boldFrom >= 0 && c >= boldFrom);
            item->setFont(f);
            QColor background = FG1->palette().color(QPalette::Base);
            if (kind == Kind::Heading1)
                background = grey;
            else if (c == 0 || c == 2 || c == 4)
                background = face;
            item->setBackground(background);
            if (item->text() == QLatin1String("*"))
                item->setForeground(c == 6 ? FG1->palette().color(QPalette::HighlightedText) : background);
            else
                item->setForeground(FG1->palette().color(QPalette::Text));
        }
    }
}

// The report boxes are enabled and cleared under blockers, so no view change runs yet. If the
// progress window is not ok, nothing further happens.
void frmQLMHistoricReport::cmdRun_Click()
{
    for (QCheckBox *c : {chkSummaryReport, chkDetailedReport}) {
        const QSignalBlocker block(c);
        c->setEnabled(true);
        c->setChecked(false);
    }
    ProgressWindow progress(QStringLiteral("Preparing Report..."), QStringLiteral("Preparing Report..."), QString());
    if (!progress.ok())
        return;
    // Equal dates pass; only an end before the start is refused.
    if (dtpEndDate->date() < dtpStartDate->date()) {
        msgBox(QStringLiteral("The End Date must be after the Start Date.\n\nPlease try again."));
        return;
    }
    const bool trans = type() == HistoricReport::Type::Trans;
    if (trans && ticked(lstTrans).isEmpty()) {
        msgBox(QStringLiteral("You must select one or more Transcriptionist(s) to run this report."));
        return;
    }
    // Doctors are required for both report types; transcriptionists only for the transcriptionist
    // report.
    if (ticked(lstDoctor).isEmpty()) {
        msgBox(QStringLiteral("You must select one or more Doctor(s) to run this report."));
        return;
    }
    resetGrid();
    QString error;
    QList<Row> rows = HistoricReport::read(m_db.database(), type(), fields(), ticked(lstTrans), ticked(lstDoctor),
                                           dtpStartDate->date(), dtpEndDate->date(), &error);
    // An error from the read is reported, but the run goes on with whatever rows came back.
    if (!error.isEmpty())
        Messages::errorHandler(kRunError, 0, error);
    HistoricReport::sort(rows, fields());
    showChart(rows, true);
    // With fewer than two rows the rows are shown as read, with no outline, painting or initial
    // view. The chart still gets the rows.
    if (rows.size() < 2) {
        fillGrid(rows);
        return;
    }
    rows = HistoricReport::outline(rows, fields(), type());
    const QList<bool> shown = HistoricReport::initialView(rows);
    fillGrid(rows);
    paint();
    // Widens the visible data columns to their contents, skipping the marker columns 0, 2 and 4. A
    // column never becomes narrower than the width resetGrid gave it.
    for (int c = 0; c < FG1->columnCount(); ++c)
        if (!FG1->isColumnHidden(c) && c != 0 && c != 2 && c != 4) {
            const int least = FG1->columnWidth(c);
            FG1->resizeColumnToContents(c);
            FG1->setColumnWidth(c, std::max(least, FG1->columnWidth(c)));
        }
    for (int r = 0; r < rows.size(); ++r)
        setShown(r, shown[r]);
}

// Builds one week view and one month view of the same rows. resetGrid passes no rows and ran
// false, so an empty chart shows how to fill it.
void frmQLMHistoricReport::showChart(const QList<Row> &rows, bool ran)
{
    if (!chtHistoric)
        return;
    const QDate start = dtpStartDate->date();
    const QDate end = dtpEndDate->date();
    QList<Charts::ChartData> views;
    for (const HistoricReport::Period period : {HistoricReport::Period::Week, HistoricReport::Period::Month}) {
        views << HistoricReport::chart(rows, fields(), type(), start, end, period);
        if (!ran)
            views.last().emptyText = QStringLiteral("Choose the selection and click OK: the chart shows the lines it finds.");
    }
    chtHistoric->setViews(views);
}

// Columns 0–1 act on marker column 0, 2–3 on 2, and 4 onward on 4. The walk goes up over rows
// whose marker is " " to that level's heading. "-" becomes "+", and any other mark except "*"
// becomes "-". If the row after the heading is shown, the following " " rows are hidden; otherwise
// they are shown.
void frmQLMHistoricReport::toggle(int row, int column)
{
    if (row < 0 || row >= FG1->rowCount())
        return;
    const int marker = column <= 1 ? 0 : column <= 3 ? 2 : 4;
    auto text = [&](int r, int c) { return FG1->item(r, c) ? FG1->item(r, c)->text() : QString(); };
    auto setText = [&](int r, int c, const QString &t) {
        if (QTableWidgetItem *item = FG1->item(r, c))
            item->setText(t);
    };
    // Example: a double-click in column 3 of row 7, where rows 6 and 7 hold " " in column 2 and
    // row 5 holds "-". The heading is row 5, its mark becomes "+", and rows 6 and 7 are hidden.
    int head = row;
    while (head > 0 && text(head, marker) == QLatin1String(" "))
        --head;
    const QString mark = text(head, marker);
    if (mark == QLatin1String("-"))
        setText(head, marker, QStringLiteral("+"));
    else if (mark != QLatin1String("*"))
        setText(head, marker, QStringLiteral("-"));
    if (head + 1 >= FG1->rowCount())
        return;
    const bool expanded = isShown(head + 1);
    for (int r = head + 1; r < FG1->rowCount() && text(r, marker) == QLatin1String(" "); ++r) {
        if (expanded) {
            setShown(r, false);
            continue;
        }
        setShown(r, true);
        // On levels 1 and 2, a shown row whose next marker is " " is a detail row and stays
        // hidden. A row with any next marker other than "*" becomes a collapsed "+" heading.
        if (marker < 4) {
            // Showing a level shows its next level's headings collapsed.
            const QString inner = text(r, marker + 2);
            if (inner == QLatin1String(" "))
                setShown(r, false);
            else if (inner != QLatin1String("*"))
                setText(r, marker + 2, QStringLiteral("+"));
        }
    }
}

// Only level-1 headings and subtotals stay visible, and each level-1 heading is marked "+". A grid
// of a single row, such as the empty row after a reset, stays visible.
void frmQLMHistoricReport::showSummary()
{
    {
        const QSignalBlocker block(chkDetailedReport);
        chkDetailedReport->setChecked(false);
    }
    const QList<Row> rows = gridRows();
    for (int r = 0; r < rows.size(); ++r) {
        const Kind k = HistoricReport::kindOf(rows[r]);
        if (k == Kind::Heading1)
            FG1->item(r, 0)->setText(QStringLiteral("+"));
        setShown(r, k == Kind::Heading1 || k == Kind::Subtotal1 || (rows.size() == 1));
    }
}

// Shows every row and turns every "+" cell, in any column, into "-".
void frmQLMHistoricReport::showDetailed()
{
    {
        const QSignalBlocker block(chkSummaryReport);
        chkSummaryReport->setChecked(false);
    }
    for (int r = 0; r < FG1->rowCount(); ++r) {
        setShown(r, true);
        for (int c = 0; c < FG1->columnCount(); ++c)
            if (QTableWidgetItem *item = FG1->item(r, c); item && item->text() == QLatin1String("+"))
                item->setText(QStringLiteral("-"));
    }
}

// The last field never moves, and nothing can move into its place. Example with five fields, last
// index 4: the field at 3 cannot move down, since 3 + 1 >= 4, but the field at 2 can move to 3.
// The moved item is ticked again and stays current.
void frmQLMHistoricReport::moveField(int by)
{
    const int at = lstOrder->currentRow();
    const int last = lstOrder->count() - 1;
    // The lines field stays last.
    if (at < 0 || at == last || (by < 0 && at == 0) || (by > 0 && at + 1 >= last))
        return;
    QListWidgetItem *item = lstOrder->takeItem(at);
    lstOrder->insertItem(at + by, item);
    item->setCheckState(Qt::Checked);
    lstOrder->setCurrentRow(at + by);
}

// rowOfLine maps each print line to its grid row. That lets pageLead repeat the heading lines of
// the row that opens a new page. The lambda captures rows and rowOfLine by reference; report and
// the printer are used only within this call. The current chart, if any, follows the last page.
void frmQLMHistoricReport::Print()
{
    const QList<Row> rows = gridRows();
    QList<int> rowOfLine;
    const QList<PrintLine> lines = HistoricReport::printLines(rows, shownRows(), fields(), type(), &rowOfLine);
    TemplateReport report = HistoricReport::report(fields(), type(), dtpStartDate->date(), dtpEndDate->date());
    report.pageLead = [&](int index) { return HistoricReport::pageLead(rows.value(rowOfLine.value(index))); };
    if (chtHistoric->hasChart())
        report.appendix << Charts::printDocument(chtHistoric->current());
    TemplatePrinter(m_word).print(report, lines);
}

// Any non-blank cell counts, including cells in hidden rows and in the hidden index column.
bool frmQLMHistoricReport::canExport() const
{
    for (int r = 0; r < FG1->rowCount(); ++r)
        for (int c = 0; c < FG1->columnCount(); ++c)
            if (FG1->item(r, c) && !FG1->item(r, c)->text().trimmed().isEmpty())
                return true;
    return false;
}

// For example, 1/5/2026 to 1/31/2026 gives "Historic Report 20260105-20260131".
QString frmQLMHistoricReport::exportName() const
{
    return QStringLiteral("Historic Report %1-%2")
        .arg(dtpStartDate->date().toString(QStringLiteral("yyyyMMdd")),
             dtpEndDate->date().toString(QStringLiteral("yyyyMMdd")));
}

// The last column is the hidden date index that resetGrid hides.
ReportExport::Table frmQLMHistoricReport::exportTable() const
{
    using ReportExport::Cell;
    const int indexColumn = FG1->columnCount() - 1;
    const auto reader = [this, indexColumn](int row, int column, const QString &text) {
        const QTableWidgetItem *header = FG1->horizontalHeaderItem(column);
        const QString heading = header ? header->text() : QString();
        // "*" only marks a level on the screen.
        if (text == QLatin1String("*"))
            return Cell::empty();
        // A date comes from the hidden index column as yyyyMMdd when that parses. Otherwise the
        // shown text is parsed by InputRules. Both keep the shown text.
        if (heading == QLatin1String("Billing Date") && !text.isEmpty()) {
            // The row's date index is the date itself; a heading row has none, only the text.
            const QTableWidgetItem *index = FG1->item(row, indexColumn);
            const QDate date = QDate::fromString(index ? index->text().trimmed() : QString(), QStringLiteral("yyyyMMdd"));
            return Cell::ofDate(text, date.isValid() ? date : InputRules::parseDate(text));
        }
        // Columns headed "... Lines" export as numbers when the text is a plain number; anything
        // else stays text.
        if (heading.endsWith(QLatin1String(" Lines")))
            if (const std::optional<double> value = ReportExport::plainNumber(text))
                return Cell::ofNumber(*value);
        return Cell::ofText(text);
    };
    ReportExport::Table table = ReportExport::fromGrid(*FG1, false, reader);
    table.dateColumns = {QStringLiteral("Billing Date")};
    return table;
}
