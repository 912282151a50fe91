/*
 * Collects billing projects in a grid and bills them one after another. A RangeCalendar picks the
 * days: its event filter notes Shift or a drag on the day table, and its clicked handler uses that
 * to either restart the range or stretch it from the anchor day, then repaints the highlight. The
 * form keeps projects in FG1 rows 1 to m_projectCount, below a heading row, with hidden columns
 * for the merge path and the start and end dates. Processing checks settings for every project
 * first, then bills row 1 through processProject, removes it and repeats until the list is empty
 * or a run is cancelled.
 */
#include "frmQLMBillingForm.h"

#include "BillingCount.h"
#include "BillingDates.h"
#include "BillingHistory.h"
#include "BillingRun.h"
#include "DataBinding.h"
#include "Messages.h"
#include "Places.h"
#include "PracticeRecord.h"
#include "ProgressWindow.h"
#include "QlmDatabase.h"
#include "ReportFile.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "Values.h"
#include "frmQLMBillingReport.h"
#include "frmQLMMainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Column positions in FG1; MergePath, StartDate and EndDate are hidden and carry what
// processProject reads back from row 1.
enum Column : int { MergePath = 0, Practice = 1, Dates = 2, MergeName = 3, StartDate = 4, EndDate = 5, ColumnCount = 6 };

// Headings are split on '|' and trimmed, and a leading '<' is stripped, so "<Billing Dates " shows
// as "Billing Dates".
const QString kFormatString =
    QStringLiteral("Full Merge File Name|Practice |<Billing Dates |<Merge File|Start Date|EndDate");

// Integer division at 15 twips a pixel: twips(2000) is 133 and twips(1000) is 66, so the Practice
// column gets 132.
constexpr int twips(int t) { return t / 15; }

void setStatus(const QString &text)
{
    if (frmQLMMainForm *main = frmQLMMainForm::instance())
        main->setStatusText(text);
}

// A form inside an MDI sub-window is closed through that frame so the frame goes with it;
// otherwise the form itself is closed.
void closeChild(ChildForm *form)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        sub->close();
    else
        form->close();
}

} // namespace

// ---- RangeCalendar ----

RangeCalendar::RangeCalendar(QWidget *parent)
    : QCalendarWidget(parent)
{
    setObjectName(QStringLiteral("mnvBillingDates"));
    setToolTip(QStringLiteral("Click start date and drag to ending date"));
    setSelectedDate(Places::today());
    // Range, anchor and selection all start on today, so adding a project before any click bills
    // today alone.
    m_first = m_last = m_anchor = Places::today();
    // The day table's viewport receives the mouse events, so the filter sits there to see Shift
    // and drags; without a table view no filter is installed and every click picks one day.
    if (auto *view = findChild<QTableView *>())
        view->viewport()->installEventFilter(this);
    connect(this, &QCalendarWidget::clicked, this, &RangeCalendar::dayClicked);
    paintRange();
}

// Accepts the two ends in either order; the anchor goes to the earlier day so a later Shift-click
// stretches from it.
void RangeCalendar::setDateRange(const QDate &first, const QDate &last)
{
    m_first = std::min(first, last);
    m_last = std::max(first, last);
    m_anchor = m_first;
    setSelectedDate(m_last);
    paintRange();
}

bool RangeCalendar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Only the press reads Shift; a plain press followed by movement still becomes a stretch
        // through the MouseMove branch.
        m_extend = mouse->modifiers() & Qt::ShiftModifier;
        m_dragging = true;
    } else if (event->type() == QEvent::MouseMove && m_dragging) {
        // Dragging moves the selected day with the mouse; the range follows it.
        m_extend = true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        m_dragging = false;
    }
    // The event goes on to the calendar, so its own selection and clicked signal still happen.
    return QCalendarWidget::eventFilter(watched, event);
}

void RangeCalendar::dayClicked(const QDate &date)
{
    // Example: with the anchor on the 3rd, a stretching click on the 10th gives the 3rd to the
    // 10th and one on the 1st gives the 1st to the 3rd, the anchor staying put. A plain click
    // restarts all three on the clicked day.
    if (m_extend && m_anchor.isValid()) {
        m_first = std::min(m_anchor, date);
        m_last = std::max(m_anchor, date);
    } else {
        m_anchor = m_first = m_last = date;
    }
    // Cleared after each click, so the next one is plain unless Shift is held or the mouse drags
    // again.
    m_extend = false;
    paintRange();
}

void RangeCalendar::paintRange()
{
    // A null date clears every day's format, removing the previous range before the new one is
    // painted.
    setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat inRange;
    inRange.setBackground(palette().highlight());
    inRange.setForeground(palette().highlightedText());
    // An invalid first day paints nothing; otherwise each day from first to last gets the
    // highlight colours.
    for (QDate d = m_first; d.isValid() && d <= m_last; d = d.addDays(1))
        setDateTextFormat(d, inRange);
}

// ---- the window ----

frmQLMBillingForm::frmQLMBillingForm(WordApp &word, QWidget *parent)
    : ChildForm(parent), m_word(word)
{
    setObjectName(QStringLiteral("frmQLMBillingForm"));
    setWindowTitle(QStringLiteral("QLM - Billing Window"));

    cmbPractice = new QComboBox(this);
    cmbPractice->setObjectName(QStringLiteral("cmbPractice"));
    mnvBillingDates = new RangeCalendar(this);
    chkMergeBillingFile = new QCheckBox(QStringLiteral("Merge with existing billing file"), this);
    chkMergeBillingFile->setObjectName(QStringLiteral("chkMergeBillingFile"));
    auto button = [this](const char *name, const QString &text, const QString &tip) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        return b;
    };
    cmdAddBillingProject = button("cmdAddBillingProject", QStringLiteral("Add Billing Project"),
                                  QStringLiteral("Click here to add the project to summary"));
    cmdRemove = button("cmdRemove", QStringLiteral("Remove Project(s)"),
                       QStringLiteral("Click here to remove a highlighted project from summary"));
    cmdProcessBilling = button("cmdProcessBilling", QStringLiteral("Process Billing"),
                               QStringLiteral("Click here to process the billing projects listed in summary"));
    CancelButton = button("CancelButton", QStringLiteral("Cancel"), QStringLiteral("Cancel Billing"));

    FG1 = new QTableWidget(this);
    FG1->setObjectName(QStringLiteral("FG1"));
    FG1->horizontalHeader()->hide();
    FG1->verticalHeader()->hide();
    FG1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FG1->setSelectionBehavior(QAbstractItemView::SelectRows);
    FG1->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select Practice to Bill"), this), 0, 0);
    layout->addWidget(cmbPractice, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Select Date(s) to Bill"), this), 2, 0);
    layout->addWidget(mnvBillingDates, 3, 0);
    layout->addWidget(chkMergeBillingFile, 4, 0);
    auto *projectButtons = new QHBoxLayout;
    projectButtons->addWidget(cmdAddBillingProject);
    projectButtons->addWidget(cmdRemove);
    layout->addLayout(projectButtons, 5, 0);
    layout->addWidget(new QLabel(QStringLiteral("Summary of Billing Project(s)"), this), 0, 1);
    layout->addWidget(FG1, 1, 1, 4, 1);
    auto *runButtons = new QHBoxLayout;
    runButtons->addWidget(cmdProcessBilling);
    runButtons->addWidget(CancelButton);
    layout->addLayout(runButtons, 5, 1);

    connect(cmdAddBillingProject, &QPushButton::clicked, this, &frmQLMBillingForm::cmdAddBillingProject_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmQLMBillingForm::cmdRemove_Click);
    connect(cmdProcessBilling, &QPushButton::clicked, this, &frmQLMBillingForm::cmdProcessBilling_Click);
    connect(CancelButton, &QPushButton::clicked, this, [this] { closeChild(this); });
    resize(760, 380);

    ResetBillingProjectFlexGrid();
    chkMergeBillingFile->setChecked(false);

    DataQLMDoctor = std::make_unique<DataBinding>(QStringLiteral("tblQLMDoctor"));
    DataQLMTrans = std::make_unique<DataBinding>(QStringLiteral("tblQLMTrans"));
    frmQLMMainForm *main = frmQLMMainForm::instance();
    // Database names are set only when the main form reports access and the billing check passes;
    // checkBilling runs once per binding.
    if (main && main->blnAccess) {
        for (DataBinding *binding : {DataQLMDoctor.get(), DataQLMTrans.get()})
            if (QlmDatabase::checkBilling())
                binding->setDatabaseName(QlmDatabase::path());
    }

    const QStringList practices = PracticeRecord::names(settings(), true);
    // The empty test reads the practice list setting, not the names gathered above. With none, the
    // combo gets one empty item so Add is refused, and blnUnloadForm is set.
    if (Values::readNameList(settings().get(Values::kSettings, Values::kPracticeList, QStringLiteral("None"))).isEmpty()) {
        cmbPractice->addItem(QString());
        msgBox(QStringLiteral("There are no Practices.\nPlease go to the Practice Information screen, then try again."));
        blnUnloadForm = true;
    } else {
        QStringList sorted = practices;
        sorted.sort(Qt::CaseInsensitive);
        cmbPractice->addItems(sorted);
        // Sorted ignoring case and with no entry chosen, so currentText stays empty until the user
        // picks one.
        cmbPractice->setCurrentIndex(-1);
    }
    setStatus(Messages::kReady);
}

frmQLMBillingForm::~frmQLMBillingForm() = default;

QList<frmQLMBillingReport *> frmQLMBillingForm::lastReports() const
{
    QList<frmQLMBillingReport *> out;
    // Entries go null when their report window closes, so only windows still open are returned.
    for (const auto &r : m_reports)
        if (r)
            out.append(r.data());
    return out;
}

QString frmQLMBillingForm::cell(int row, int column) const
{
    const QTableWidgetItem *item = FG1->item(row, column);
    return item ? item->text() : QString();
}

void frmQLMBillingForm::ResetBillingProjectFlexGrid()
{
    FG1->clear();
    FG1->setColumnCount(ColumnCount);
    // Row 0 holds headings and row 1 stays blank while the list is empty; adding and removing
    // projects rely on this shape.
    FG1->setRowCount(2);
    const QStringList headings = kFormatString.split(QLatin1Char('|'));
    for (int c = 0; c < ColumnCount; ++c) {
        QString heading = headings.value(c).trimmed();
        if (heading.startsWith(QLatin1Char('<')))
            heading.remove(0, 1);
        auto *item = new QTableWidgetItem(heading);
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(palette().button());
        FG1->setItem(0, c, item);
    }
    FG1->setColumnHidden(MergePath, true);
    FG1->setColumnHidden(StartDate, true);
    FG1->setColumnHidden(EndDate, true);
    FG1->setColumnWidth(Practice, twips(1000) * 2);
    FG1->setColumnWidth(Dates, twips(2000));
    FG1->setColumnWidth(MergeName, twips(2000));
    m_projectCount = 0;
}

void frmQLMBillingForm::cmdAddBillingProject_Click()
{
    const QString practice = cmbPractice->currentText();
    if (practice.isEmpty()) {
        msgBox(QStringLiteral("You need to select a Practice before proceeding."));
        return;
    }
    // A non-empty reason from BillingDates::tooLong blocks the project.
    if (const QString why = BillingDates::tooLong(mnvBillingDates->firstDate(), mnvBillingDates->lastDate()); !why.isEmpty()) {
        msgBox(why + QStringLiteral("\n\nPlease select fewer dates and try again."), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    QString mergePath;
    QString mergeName = QStringLiteral("None");
    if (chkMergeBillingFile->isChecked()) {
        Ui::FileRequest request;
        request.title = QStringLiteral("Merge with...");
        request.folder = settings().get(Values::kSettings, QStringLiteral("ReportFolder"), Places::programFolder());
        request.filter = ReportFile::kFilter;
        const QStringList chosen = ui().openFiles(request);
        // Cancelling the file dialog leaves the project unmerged, with "None" as its merge name.
        if (!chosen.isEmpty()) {
            mergePath = chosen.first();
            mergeName = QFileInfo(mergePath).fileName();
        }
    }
    const QString first = reportDateText(mnvBillingDates->firstDate());
    const QString last = reportDateText(mnvBillingDates->lastDate());
    // Example: after a reset the rows are heading and blank; the first project is inserted at 1,
    // pushing the blank row to 2, which is then removed. Later projects go after the last one.
    const int row = m_projectCount + 1;
    FG1->insertRow(row);
    const QStringList cells = {mergePath, practice, first + QLatin1Char('-') + last, mergeName, first, last};
    for (int c = 0; c < ColumnCount; ++c)
        FG1->setItem(row, c, new QTableWidgetItem(cells.at(c)));
    ++m_projectCount;
    // The empty list's blank row goes once the first project is in.
    if (m_projectCount == 1 && FG1->rowCount() > 2)
        FG1->removeRow(2);
}

void frmQLMBillingForm::removeProjectRow(int row)
{
    // The last project is never removed as a row: the grid is reset instead, restoring the heading
    // and blank row and zeroing the count.
    if (m_projectCount <= 1) {
        ResetBillingProjectFlexGrid();
        return;
    }
    FG1->removeRow(row);
    --m_projectCount;
}

void frmQLMBillingForm::cmdRemove_Click()
{
    if (cell(1, Practice).isEmpty())
        return;
    QList<int> rows;
    // Only selected rows within the project range count; the heading row and the blank placeholder
    // are ignored, and without a selection the current row is offered.
    for (const QModelIndex &index : FG1->selectionModel()->selectedRows())
        if (index.row() >= 1 && index.row() <= m_projectCount)
            rows.append(index.row());
    if (rows.isEmpty() && FG1->currentRow() >= 1 && FG1->currentRow() <= m_projectCount)
        rows.append(FG1->currentRow());
    // Rows are handled top to bottom and shifted by the number already removed, since each removal
    // moves later rows up. Example: rows 2 and 4 selected; once row 2 goes, the old row 4 is asked
    // about and removed at row 3.
    std::sort(rows.begin(), rows.end());
    const bool several = rows.size() > 1;
    int removed = 0;
    for (int row : rows) {
        const int at = row - removed;
        const QString project = cell(at, Practice) + (several ? QStringLiteral(" : ") : QStringLiteral(" - ")) + cell(at, Dates);
        // Each row is confirmed on its own with No as the default; a declined row stays and does
        // not add to the shift.
        if (msgBox(QStringLiteral("Would you like to remove ") + project + QStringLiteral(" from the Billing Project window?"),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, QStringLiteral("Remove file?"),
                   QMessageBox::No) == QMessageBox::Yes) {
            removeProjectRow(at);
            ++removed;
        }
    }
}

void frmQLMBillingForm::cmdProcessBilling_Click()
{
    if (m_projectCount == 0)
        return;
    // Cleared first so lastReports returns only this run's windows.
    m_reports.clear();
    // A run needs typists to recognise and complete terms for every practice in the list.
    if (Values::readNameList(settings().get(Values::kSettings, Values::kTransList, QStringLiteral("None"))).isEmpty()) {
        msgBox(BillingMessages::noTranscriptionists());
        closeChild(this);
        return;
    }
    // Every project's rules are loaded before any billing starts, so one practice with incomplete
    // terms stops the whole run with nothing billed.
    for (int row = 1; row <= m_projectCount; ++row) {
        if (!BillingRules::load(settings(), cell(row, Practice))) {
            msgBox(BillingMessages::incompleteTerms(cell(row, Practice)));
            return;
        }
    }
    // Buttons stay off and m_running makes queryClose refuse while projects are billed, so the
    // list cannot change under the loop.
    for (QPushButton *b : {cmdAddBillingProject, cmdRemove, cmdProcessBilling, CancelButton})
        b->setEnabled(false);
    m_running = true;
    // Always bills row 1, then removes it so the next project moves up. A false from
    // processProject leaves that project and the rest listed.
    while (m_projectCount > 0) {
        if (!processProject())
            break;
        removeProjectRow(1);
    }
    m_running = false;
    for (QPushButton *b : {cmdAddBillingProject, cmdRemove, cmdProcessBilling, CancelButton})
        b->setEnabled(true);
    setStatus(Messages::kReady);
}

bool frmQLMBillingForm::processProject()
{
    frmQLMMainForm *main = frmQLMMainForm::instance();
    const QString practice = cell(1, Practice);
    const QString mergeFile = cell(1, MergePath);
    const QDate first = parseReportDate(cell(1, StartDate));
    const QDate last = parseReportDate(cell(1, EndDate));
    const QString dates = cell(1, Dates);
    const std::optional<BillingRules> rules = BillingRules::load(settings(), practice);
    // Without the main form or the practice's rules nothing is billed and the caller's loop stops.
    if (!main || !rules)
        return false;

    // Held as a QPointer so a window closed during the run can be noticed; null when the report
    // form refused to load.
    QPointer<frmQLMBillingReport> report = BillingReports::LoadNewBillingReport(*main);
    if (!report)
        return false;
    report->strPractice = practice;
    report->boolDirty = true;
    report->ResetBillingReportFlexGrid();
    // A merge file that cannot be read is reported, but billing still goes on into the empty grid.
    if (!mergeFile.isEmpty() && !report->OpenBillingReport(mergeFile))
        Messages::errorHandler(QStringLiteral("cmdProcessingBilling"), 75, report->lastError());
    const QString firstText = reportDateText(first);
    const QString lastText = reportDateText(last);
    report->setDescription(practice + QStringLiteral("  -  ") + firstText + QLatin1Char('-') + lastText);
    report->strStartDate = firstText;
    report->strEndDate = lastText;

    QList<BillingEntry> entries;
    bool cancelled = false;
    {
        // The progress window lives only for the run; leaving the block closes it before the
        // report is filled.
        ProgressWindow progress(QStringLiteral("Adding billing files..."),
                                QStringLiteral("Adding Billing files for... ") + practice, QString());
        if (!progress.ok())
            return false;
        progress.offerCancel();
        BillingRun run(m_word);
        run.setProgress(&progress);
        entries = run.bill(practice, *rules, first, last);
        cancelled = run.cancelled();
    }
    // The billed entries are dropped when the window is gone; a run that was not cancelled lets
    // the loop go on to the next project.
    if (!report) // closed by the user while the run went on
        return !cancelled;

    report->setRows(withBilledEntries(report->rows(), entries));
    // hasData looks only at row 1's Billing Date; a report without one is closed and not kept in
    // m_reports.
    if (!report->hasData()) {
        msgBox(BillingMessages::noFiles(practice, dates));
        closeChild(report);
        return !cancelled;
    }
    // Sorting comes first because subtotals are built from sorted rows.
    report->DoSort();
    report->ProcessSubTotals();
    report->boolDirty = true;
    m_reports.append(report);

    // A cancelled run is not the practice's billing for these dates: it leaves no history.
    if (main->blnAccess && !cancelled) {
        // History is written through its own connection; a failure is reported but the report
        // window stays as it is.
        QlmConnection connection;
        if (!connection.open()) {
            Messages::errorHandler(QStringLiteral("cmdProcessingBilling"), 3024, connection.errorString());
        } else {
            BillingHistory history(connection.database());
            if (!history.append(practice, report->rows()))
                Messages::errorHandler(QStringLiteral("cmdProcessingBilling"), 3022, history.errorString());
        }
    }
    return !cancelled;
}
