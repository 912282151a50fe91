/*
 * Shows one billing or production report in a grid and lets the user edit, re-total, save and
 * reopen it. Row 0 of FG1 holds headings; rows() reads the rows below as twelve-text lists and
 * setRows() rebuilds every item from such a list, so sorting, subtotals and row edits all read,
 * change and write back, each ending with a fresh grand-total row in FGGrandTotal. Cells are
 * edited through a line edit laid over the grid, opened by keys or double-click and checked on
 * commit. View mode accepts no edits; Edit strips subtotals and opens the line counts, and Refresh
 * sorts, re-totals and returns to view mode. The BillingReports functions create, number and place
 * report windows and fill them from billing runs or files.
 */
#include "frmQLMBillingReport.h"

#include "BillingTransaction.h"

#include "Messages.h"
#include "Places.h"
#include "ProgressWindow.h"
#include "ReportEditing.h"
#include "ReportFile.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "Values.h"
#include "WindowFit.h"
#include "frmQLMMainForm.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

// Empty handlers leave Print and Create Invoices marked unavailable in setViewMode; when set, each
// receives the report window.
std::function<void(frmQLMBillingReport &)> frmQLMBillingReport::printHandler;
std::function<void(frmQLMBillingReport &)> frmQLMBillingReport::createInvoicesHandler;

namespace {

// Twelve headings in ReportColumn order; a leading '>' right-aligns the heading.
const QString kFormatString = QStringLiteral(
    "Billing Date | Doctor | Transcriptionist | File Name | File Type | Total Lines | Trans.'s Lines | Date Index "
    "|>Time |>Lines/Hour |>Length |>Units");

// Twips as the layout gives them, at 96 dots per inch.
constexpr int twips(int t) { return t / 15; }

void setStatus(const QString &text)
{
    if (frmQLMMainForm *main = frmQLMMainForm::instance())
        main->setStatusText(text);
}

QString reportFolder()
{
    return settings().get(Values::kSettings, QStringLiteral("ReportFolder"), Places::programFolder());
}

// Closes a window the way its frame's close box would.
void closeForm(ChildForm *form)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        sub->close();
    else
        form->close();
}

// Empty paths never match. When both files exist their canonical paths are compared, so links and
// relative forms of one file match; otherwise the absolute paths must be equal.
bool samePath(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

// Whitespace-only cells count as empty, and a row with no cells is blank too.
bool isBlankRow(const ReportRow &row)
{
    return std::all_of(row.begin(), row.end(), [](const QString &cell) { return cell.trimmed().isEmpty(); });
}

} // namespace

frmQLMBillingReport::frmQLMBillingReport(QWidget *parent)
    : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmQLMBillingReport"));
    blnSavableForm = true;
    blnPrintableForm = true;

    lblReportHeading = new QLabel(QStringLiteral("Billing Report"), this);
    lblReportHeading->setObjectName(QStringLiteral("lblReportHeading"));
    QFont headingFont = lblReportHeading->font();
    headingFont.setBold(true);
    headingFont.setPointSize(headingFont.pointSize() + 4);
    lblReportHeading->setFont(headingFont);
    lblReportDescription = new QLabel(this);
    lblReportDescription->setObjectName(QStringLiteral("lblReportDescription"));

    FG1 = new QTableWidget(this);
    FG1->setObjectName(QStringLiteral("FG1"));
    FG1->horizontalHeader()->hide();
    FG1->verticalHeader()->hide();
    FG1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FG1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Key presses and focus on the grid go through eventFilter to open and commit the cell editor.
    FG1->installEventFilter(this);

    // One row of twelve columns that is never focused or scrolled by hand; it follows FG1 through
    // the connections below.
    FGGrandTotal = new QTableWidget(1, ReportColumn::Count, this);
    FGGrandTotal->setObjectName(QStringLiteral("FGGrandTotal"));
    FGGrandTotal->horizontalHeader()->hide();
    FGGrandTotal->verticalHeader()->hide();
    FGGrandTotal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGGrandTotal->setSelectionMode(QAbstractItemView::NoSelection);
    FGGrandTotal->setFocusPolicy(Qt::NoFocus);
    FGGrandTotal->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FGGrandTotal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FGGrandTotal->setWordWrap(false);
    // Exactly one row tall, frame included.
    FGGrandTotal->setFixedHeight(FGGrandTotal->rowHeight(0) + 2 * FGGrandTotal->frameWidth());
    // It keeps to the grid's columns as they are sized and scrolled.
    connect(FG1->horizontalHeader(), &QHeaderView::sectionResized, FGGrandTotal,
            [this](int column, int, int size) { FGGrandTotal->setColumnWidth(column, size); });
    connect(FG1->horizontalScrollBar(), &QScrollBar::valueChanged, FGGrandTotal->horizontalScrollBar(),
            &QScrollBar::setValue);

    // Parented to the grid's viewport, so a cell's visualRect places it directly.
    TxtEdit = new QLineEdit(FG1->viewport());
    TxtEdit->setObjectName(QStringLiteral("TxtEdit"));
    TxtEdit->hide();
    // Its Return, Escape and arrow keys are handled in eventFilter.
    TxtEdit->installEventFilter(this);

    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    cmdEdit = button("cmdEdit", QStringLiteral("Edit"));
    cmdAddRow = button("cmdAddRow", QStringLiteral("Add Row"));
    cmdDeleteRow = button("cmdDeleteRow", QStringLiteral("Delete Row"));
    cmdRefresh = button("cmdRefresh", QStringLiteral("Refresh"));
    cmdSave = button("cmdSave", QStringLiteral("Save"));
    cmdCreateInvoices = button("cmdCreateInvoices", QStringLiteral("Create Invoices"));
    cmdPrint = button("cmdPrint", QStringLiteral("Print"));
    cmdClose = button("cmdClose", QStringLiteral("Close"));

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdEdit, cmdAddRow, cmdDeleteRow, cmdRefresh, cmdSave, cmdCreateInvoices, cmdPrint, cmdClose})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblReportHeading);
    layout->addWidget(lblReportDescription);
    layout->addWidget(FG1, 1);
    layout->addWidget(FGGrandTotal);
    layout->addLayout(buttons);
    resize(760, 480);

    connect(cmdEdit, &QPushButton::clicked, this, &frmQLMBillingReport::cmdEdit_Click);
    connect(cmdAddRow, &QPushButton::clicked, this, &frmQLMBillingReport::cmdAddRow_Click);
    connect(cmdDeleteRow, &QPushButton::clicked, this, &frmQLMBillingReport::cmdDeleteRow_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmQLMBillingReport::cmdRefresh_Click);
    connect(cmdSave, &QPushButton::clicked, this, [this] { FileSaveProject(); });
    connect(cmdCreateInvoices, &QPushButton::clicked, this, &frmQLMBillingReport::cmdCreateInvoices_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmQLMBillingReport::Print);
    connect(cmdClose, &QPushButton::clicked, this, &frmQLMBillingReport::cmdClose_Click);
    // A missing item opens the editor empty.
    connect(FG1, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (QTableWidgetItem *item = FG1->item(row, column))
            openEditor(row, column, item->text());
        else
            openEditor(row, column, QString());
    });
    // Moving to another cell commits whatever is being typed.
    connect(FG1, &QTableWidget::currentCellChanged, this, [this] { commitEditor(); });

    ResetBillingReportFlexGrid();
    setViewMode();

    // A report needs transcriptionists, practices and doctors to bill.
    SettingsStore &store = settings();
    const ReportEditing::Lookups lookups = ReportEditing::readLookups(store);
    QString missing;
    // Checked in order: transcriptionists, practices, doctors; only the first missing one is
    // named. With blnUnloadForm set, showNewReport deletes the window instead of showing it.
    if (Values::readNameList(store.get(Values::kSettings, Values::kTransList, QStringLiteral("None"))).isEmpty())
        missing = ReportEditing::kNoTrans;
    else if (!lookups.hasPractices)
        missing = ReportEditing::kNoPractices;
    else if (lookups.doctors.isEmpty())
        missing = ReportEditing::kNoDoctors;
    if (!missing.isEmpty()) {
        msgBox(missing);
        blnUnloadForm = true;
    }
}

QString frmQLMBillingReport::description() const { return lblReportDescription->text(); }

void frmQLMBillingReport::setDescription(const QString &text) { lblReportDescription->setText(text); }

ReportRows frmQLMBillingReport::rows() const
{
    ReportRows out;
    // Every row below the headings, blank and subtotal rows included; missing items read as empty
    // and each row has exactly twelve texts.
    for (int r = 1; r < FG1->rowCount(); ++r) {
        ReportRow row = makeReportRow();
        for (int c = 0; c < ReportColumn::Count; ++c)
            if (const QTableWidgetItem *item = FG1->item(r, c))
                row[c] = item->text();
        out.append(row);
    }
    return out;
}

void frmQLMBillingReport::setRows(const ReportRows &rows)
{
    // Spans from mergeEqualCells would otherwise cover the rebuilt rows.
    FG1->clearSpans();
    // The grid keeps one (blank) row below its headings even when there is nothing to show.
    FG1->setRowCount(1 + std::max<int>(1, static_cast<int>(rows.size())));
    for (int r = 1; r < FG1->rowCount(); ++r) {
        const ReportRow row = makeReportRow(r - 1 < rows.size() ? rows.at(r - 1) : ReportRow());
        // Subtotal rows are bold in every column.
        const bool bold = isSubtotalRow(row);
        for (int c = 0; c < ReportColumn::Count; ++c) {
            auto *item = new QTableWidgetItem(row.at(c));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // Time, Lines/Hour, Length and Units are right-aligned like their headings.
            if (c >= ReportColumn::Time)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (bold) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
            FG1->setItem(r, c, item);
        }
    }
    // The grand total follows every rebuild of the grid.
    updateGrandTotal();
}

void frmQLMBillingReport::updateGrandTotal()
{
    // A production report's grid shows its columns in another order: the row belongs to billing.
    FGGrandTotal->setVisible(strReportType == QLatin1String("Billing"));
    // Recomputed from all grid rows on each call.
    const ReportTotals totals = grandTotals(rows());
    QFont bold = FGGrandTotal->font();
    bold.setBold(true);
    for (int c = 0; c < ReportColumn::Count; ++c) {
        // Hiding and widths are copied from FG1 column by column so each total sits under its own
        // column.
        FGGrandTotal->setColumnHidden(c, FG1->isColumnHidden(c));
        FGGrandTotal->setColumnWidth(c, FG1->columnWidth(c));
        QString text;
        // Only three cells carry text: the label in File Name and the two line sums; the rest stay
        // empty.
        if (c == ReportColumn::FileName)
            text = QStringLiteral("Grand Total");
        else if (c == ReportColumn::TotalLines)
            text = QString::number(totals.totalLines);
        else if (c == ReportColumn::TransLines)
            text = QString::number(totals.transLines);
        auto *item = new QTableWidgetItem(text);
        item->setFont(bold);
        FGGrandTotal->setItem(0, c, item);
    }
}

bool frmQLMBillingReport::hasData() const
{
    // Only row 1's Billing Date decides: a report whose first row lacks one counts as empty, even
    // with rows below it.
    const QTableWidgetItem *item = FG1->rowCount() > 1 ? FG1->item(1, 0) : nullptr;
    return item && !item->text().isEmpty();
}

void frmQLMBillingReport::ResetBillingReportFlexGrid()
{
    FG1->clear();
    FG1->setColumnCount(ReportColumn::Count);
    FG1->setRowCount(2);
    const QStringList headings = kFormatString.split(QLatin1Char('|'));
    for (int c = 0; c < ReportColumn::Count; ++c) {
        QString heading = headings.value(c).trimmed();
        const bool right = heading.startsWith(QLatin1Char('>'));
        if (right)
            heading.remove(0, 1);
        auto *item = new QTableWidgetItem(heading);
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(palette().button());
        if (right)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        FG1->setItem(0, c, item);
        // Date Index and every column after it start hidden, so Time, Lines/Hour, Length and Units
        // are not shown.
        FG1->setColumnHidden(c, c >= ReportColumn::DateIndex);
    }
    FG1->resizeColumnsToContents();
    // File Name gets twips(2200), 146 pixels, after the other columns fit their headings.
    FG1->setColumnWidth(ReportColumn::FileName, twips(2200));
    FG1->verticalHeader()->setMinimumSectionSize(twips(230));
    // Leaves the single blank data row and puts the current cell on the headings.
    setRows({});
    FG1->setCurrentCell(0, 0);
}

void frmQLMBillingReport::mergeEqualCells()
{
    // A cell joins the one above when both hold the same text and, past the first column,
    // its left neighbour joined too, so a group reads as one block of date, doctor and typist.
    FG1->clearSpans();
    // Example: rows 1 to 3 share a date, rows 1 and 2 a doctor, row 3 another doctor. Column 0
    // spans rows 1 to 3, column 1 spans rows 1 and 2, and row 3's typist cannot join row 2 even
    // with the same name, as its doctor did not join.
    const int rowCount = FG1->rowCount();
    // Starts all true so the first column compares text alone.
    QList<bool> joinedLeft(rowCount, true);
    for (int c = 0; c < ReportColumn::DateIndex; ++c) {
        QList<bool> joined(rowCount, false);
        // Row 1 never joins the heading row above it.
        for (int r = 2; r < rowCount; ++r) {
            const QTableWidgetItem *above = FG1->item(r - 1, c);
            const QTableWidgetItem *item = FG1->item(r, c);
            joined[r] = joinedLeft[r] && above && item && !item->text().isEmpty() && item->text() == above->text();
        }
        // Each run of joined rows, counted from the row that starts it, becomes one vertical span.
        for (int r = 1; r < rowCount;) {
            int end = r + 1;
            while (end < rowCount && joined[end])
                ++end;
            if (end - r > 1)
                FG1->setSpan(r, c, end - r, 1);
            r = end;
        }
        joinedLeft = joined;
    }
}

void frmQLMBillingReport::DoSort()
{
    // Blank rows are dropped before sorting and do not come back.
    ReportRows all = filledRows();
    sortReportRows(all);
    setRows(all);
}

void frmQLMBillingReport::ProcessSubTotals()
{
    setStatus(QStringLiteral("Processing subtotals..."));
    // Rows are read before the reset clears them; the reset also restores column widths and
    // hiding.
    const ReportRows out = processSubTotals(filledRows());
    ResetBillingReportFlexGrid();
    setRows(out);
    // Merging must follow setRows, which clears all spans.
    mergeEqualCells();
    setStatus(Messages::kReady);
}

void frmQLMBillingReport::setViewMode()
{
    m_editMode = false;
    // Fixed columns reach Date Index and every later column is hidden, so openEditor refuses every
    // cell in view mode.
    m_fixedCols = ReportColumn::DateIndex;
    for (QPushButton *b : {cmdEdit, cmdSave, cmdPrint, cmdCreateInvoices, cmdClose})
        b->setEnabled(true);
    for (QPushButton *b : {cmdAddRow, cmdDeleteRow, cmdRefresh})
        b->setEnabled(false);
    // Print and Create Invoices stay off until their commands are plugged in.
    if (!printHandler)
        notAvailableYet(cmdPrint);
    if (!createInvoicesHandler)
        notAvailableYet(cmdCreateInvoices);
}

void frmQLMBillingReport::cmdEdit_Click()
{
    commitEditor();
    m_editMode = true;
    for (QPushButton *b : {cmdAddRow, cmdDeleteRow, cmdRefresh})
        b->setEnabled(true);
    for (QPushButton *b : {cmdCreateInvoices, cmdPrint, cmdSave, cmdClose})
        b->setEnabled(false);
    // Subtotal rows are removed so only file rows are edited; Refresh builds them again.
    removeRowsWhere(isSubtotalRow);
    // Columns before Total Lines stay fixed, so on existing rows only Total Lines and Trans.'s
    // Lines can be edited.
    m_fixedCols = ReportColumn::TotalLines;
}

ReportRows frmQLMBillingReport::filledRows() const
{
    ReportRows all = rows();
    all.removeIf(isBlankRow);
    return all;
}

void frmQLMBillingReport::removeRowsWhere(const std::function<bool(const ReportRow &)> &test)
{
    ReportRows all = rows();
    all.removeIf(test);
    setRows(all);
}

void frmQLMBillingReport::cmdAddRow_Click()
{
    // A rejected entry in the open editor stops the add.
    if (!commitEditor())
        return;
    boolDirty = true;
    // The blank row goes directly under the current one. Example: current row 3 gives at 4, list
    // index 3, so grid row 4; with no current row it goes first.
    const int at = std::max(FG1->currentRow(), 0) + 1;
    ReportRows all = rows();
    all.insert(std::min<qsizetype>(at - 1, all.size()), makeReportRow());
    setRows(all);
    // From here every visible column can be edited, on any row, until view mode returns.
    m_fixedCols = 0;
    FG1->setCurrentCell(at, 0);
}

void frmQLMBillingReport::cmdDeleteRow_Click()
{
    if (!commitEditor())
        return;
    boolDirty = true;
    const int row = FG1->currentRow();
    if (row < 1)
        return;
    FG1->selectRow(row);
    if (msgBox(BillingReports::kConfirmDelete, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
               QStringLiteral("Confirm Delete")) != QMessageBox::Yes)
        return;
    ReportRows all = rows();
    // Grid row r is list index r - 1.
    all.removeAt(row - 1);
    setRows(all);
    // The cursor stays on the same row, or on the last one when the bottom row went; setRows
    // always keeps at least one.
    FG1->setCurrentCell(std::min(row, FG1->rowCount() - 1), 0);
}

void frmQLMBillingReport::cmdRefresh_Click()
{
    if (!commitEditor())
        return;
    // Rows without a Billing Date, such as added rows never filled in, are dropped before sorting
    // and subtotals.
    removeRowsWhere([](const ReportRow &row) { return row.at(ReportColumn::BillingDate).trimmed().isEmpty(); });
    DoSort();
    ProcessSubTotals();
    // Back in view mode, so Save, Print and Close are enabled again.
    setViewMode();
}

void frmQLMBillingReport::cmdCreateInvoices_Click()
{
    frmQLMMainForm *main = frmQLMMainForm::instance();
    // Permission is checked only when a main form exists; without a handler the click does
    // nothing.
    if (main && !main->permitted({QStringLiteral("CreateInvoices")}))
        return;
    if (createInvoicesHandler)
        createInvoicesHandler(*this);
}

void frmQLMBillingReport::cmdClose_Click() { closeForm(this); }

void frmQLMBillingReport::Print()
{
    // Callers other than the button go through the same check, so printing stays off in edit mode.
    if (cmdPrint->isEnabled() && printHandler)
        printHandler(*this);
}

void frmQLMBillingReport::Save()
{
    // Saving is off in edit mode, where cmdSave is disabled; SaveAs below is refused in edit mode
    // the same way.
    if (cmdSave->isEnabled())
        FileSaveProject();
}

void frmQLMBillingReport::SaveAs()
{
    if (!m_editMode)
        FileSaveAs();
}

void frmQLMBillingReport::openEditor(int row, int column, const QString &text)
{
    // Refused on the heading row, on columns before m_fixedCols and on hidden columns.
    if (row < 1 || column < m_fixedCols || column >= ReportColumn::Count || FG1->isColumnHidden(column))
        return;
    m_editRow = row;
    m_editColumn = column;
    m_rejected = false;
    // The editor covers the cell, slightly narrower and shorter, with the caret after the text.
    const QRect cell = FG1->visualRect(FG1->model()->index(row, column));
    TxtEdit->setGeometry(cell.adjusted(0, 0, -2, -1));
    TxtEdit->setText(text);
    TxtEdit->setCursorPosition(static_cast<int>(text.size()));
    TxtEdit->show();
    TxtEdit->setFocus();
}

bool frmQLMBillingReport::commitEditor()
{
    if (m_editRow < 0)
        return true;
    const int row = m_editRow;
    const int column = m_editColumn;
    // The edit position is cleared before the editor is hidden or a message shown, so any commit
    // reached again meanwhile, such as through the grid's focus-in, returns at once.
    m_editRow = m_editColumn = -1;
    const QString entry = TxtEdit->text();
    TxtEdit->hide();
    // The typed text is taken before clearing, so a rejected entry is lost and the cell keeps its
    // old text.
    TxtEdit->clear();

    const auto result = ReportEditing::checkCell(column, entry, ReportEditing::readLookups(settings()));
    if (!result.accepted) {
        msgBox(result.message);
        // Kept for callers that commit through a focus change first, as the arrow keys do, and
        // then find no editor open.
        m_rejected = true;
        FG1->setFocus();
        return false;
    }
    auto set = [this, row](int c, const QString &text) {
        if (QTableWidgetItem *item = FG1->item(row, c))
            item->setText(text);
        else
            FG1->setItem(row, c, new QTableWidgetItem(text));
    };
    set(column, result.text);
    // A changed Billing Date also updates the hidden Date Index, so sorting follows the new date.
    if (column == ReportColumn::BillingDate && !result.dateIndex.isEmpty())
        set(ReportColumn::DateIndex, result.dateIndex);
    updateGrandTotal();
    boolDirty = true;
    m_rejected = false;
    return true;
}

bool frmQLMBillingReport::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TxtEdit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Moving focus to the grid may commit through its focus-in first; the direct call then
            // finds nothing open.
            FG1->setFocus();
            commitEditor();
            return true;
        case Qt::Key_Escape:
            // Escape drops the entry without checking it.
            m_editRow = m_editColumn = -1;
            TxtEdit->hide();
            TxtEdit->clear();
            FG1->setFocus();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down: {
            // Row and column are saved because committing resets them. Only an accepted entry
            // moves the cursor one row up or down in the same column, never onto the headings or
            // past the last row.
            const int row = m_editRow;
            const int column = m_editColumn;
            FG1->setFocus();
            if (commitEditor() && !m_rejected) {
                const int next = row + (key->key() == Qt::Key_Up ? -1 : 1);
                if (next >= 1 && next < FG1->rowCount())
                    FG1->setCurrentCell(next, column);
            }
            return true;
        }
        default:
            break;
        }
    } else if (watched == FG1 && event->type() == QEvent::KeyPress && m_editRow < 0) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const int row = FG1->currentRow();
        const int column = FG1->currentColumn();
        const QTableWidgetItem *item = FG1->item(row, column);
        if (key->key() == Qt::Key_Space) {
            openEditor(row, column, item ? item->text() : QString());
            return true;
        }
        const QString text = key->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            openEditor(row, column, text);
            return true;
        }
    } else if (watched == FG1 && event->type() == QEvent::FocusIn) {
        commitEditor();
    }
    return ChildForm::eventFilter(watched, event);
}

bool frmQLMBillingReport::SaveReport(const QString &fileName)
{
    m_lastError.clear();
    // Also clears the main form's strReportSaveName, which the save commands set before writing.
    if (!hasData()) {
        msgBox(BillingReports::kNoDataToSave, QMessageBox::Ok, QMessageBox::Warning, QStringLiteral("Cancel Save!"));
        if (frmQLMMainForm *main = frmQLMMainForm::instance())
            main->strReportSaveName.clear();
        return false;
    }
    ReportFile::Writer writer;
    // Blank rows are left out of the file; the writer's message and number are kept for the caller
    // to report.
    if (!writer.write(fileName, description(), filledRows())) {
        m_lastError = writer.errorString();
        m_lastErrorNumber = writer.errorNumber();
        return false;
    }
    return true;
}

QString frmQLMBillingReport::askFileName(const QString &title, const QString &proposed, const QString &cancelName)
{
    Ui::FileRequest request;
    request.title = title;
    request.folder = reportFolder();
    request.fileName = proposed;
    request.filter = ReportFile::kFilter;
    // The dialog adds the suffix itself, so its overwrite question is about the file written.
    request.defaultSuffix = QStringLiteral("rpt");
    // Loops until a name is given or the user confirms cancelling; No, the default, returns to the
    // dialog.
    for (;;) {
        QString name = ui().saveFile(request);
        if (!name.isEmpty()) {
            // A name without ".rpt" in any case gets it added: "report" becomes "report.rpt".
            if (!name.endsWith(QStringLiteral(".rpt"), Qt::CaseInsensitive))
                name += QStringLiteral(".rpt");
            return name;
        }
        const auto answer = msgBox(QStringLiteral("You clicked cancel.\n\nWould you like to cancel the saving of ") +
                                       cancelName + QStringLiteral("?"),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning,
                                   QStringLiteral("Cancel save?"), QMessageBox::No);
        // Any answer but No gives up with an empty name.
        if (answer != QMessageBox::No)
            return QString();
    }
}

void frmQLMBillingReport::keepJournal(std::unique_ptr<JournalFile> journal)
{
    // The journal stays with the window until its rows are saved or the window closes.
    m_journal = std::move(journal);
}

void frmQLMBillingReport::dropJournal()
{
    if (!m_journal)
        return;
    QString error;
    // A failed drop is only reported; the journal is released either way.
    if (!m_journal->drop(&error))
        msgBox(error);
    m_journal.reset();
}

bool frmQLMBillingReport::savedAs(const QString &fileName)
{
    dropJournal(); // the billed rows are in their file now
    strFileName = fileName;
    setWindowTitle(QFileInfo(fileName).fileName());
    boolDirty = false;
    // The status bar says what was saved where.
    if (frmQLMMainForm *main = frmQLMMainForm::instance())
        main->showResult(strReportType + QStringLiteral(" Report saved to ") + QDir::toNativeSeparators(fileName));
    // Always true, so the save paths can return its result.
    return true;
}

bool frmQLMBillingReport::FileSaveProject()
{
    // An unchanged report is not written, and the call returns false.
    if (!boolDirty)
        return false;
    if (!hasData()) {
        msgBox(BillingReports::kNoDataToSave, QMessageBox::Ok, QMessageBox::Warning, QStringLiteral("Cancel Save!"));
        return false;
    }
    QString target = strFileName;
    // A report that still carries its running number has never been saved.
    if (caption().startsWith(strReportType + QStringLiteral(" Report"))) {
        const QStringList pieces = ReportFile::descriptionPieces(description());
        // Slashes in the description piece become dashes, since a slash would split the proposed
        // name into folders.
        const QString proposed = QString(pieces.at(2)).replace(QLatin1Char('/'), QLatin1Char('-')).trimmed() +
                                 QStringLiteral(" - ") + pieces.at(0) + QStringLiteral(" Report");
        target = askFileName(QStringLiteral("Save for... ") + description(), proposed, caption());
        if (target.isEmpty())
            return false;
    }
    if (frmQLMMainForm *main = frmQLMMainForm::instance())
        main->strReportSaveName = target;

    ProgressWindow progress(QStringLiteral("Saving report..."), QStringLiteral("Saving Billing/Production Report"),
                            QString());
    if (!progress.ok())
        return false;
    const bool written = SaveReport(target);
    // The progress window ends before any error box appears.
    progress.end();
    if (!written) {
        if (!m_lastError.isEmpty())
            Messages::errorHandler(QStringLiteral("mnuFileSaveReport"), m_lastErrorNumber, m_lastError,
                                   QStringLiteral("!!"));
        return false;
    }
    return savedAs(target);
}

bool frmQLMBillingReport::FileSaveAs()
{
    if (!blnSaveAs)
        return false;
    if (!hasData()) {
        msgBox(BillingReports::kNoDataToSaveAs, QMessageBox::Ok, QMessageBox::Warning, QStringLiteral("Cancel Save!"));
        return false;
    }
    // The current file name is both the proposed name and the name in the cancel question.
    const QString target = askFileName(QStringLiteral("Save As... for ") + description(), strFileName, strFileName);
    if (target.isEmpty())
        return false;
    if (frmQLMMainForm *main = frmQLMMainForm::instance())
        main->strReportSaveName = target;
    if (!SaveReport(target)) {
        if (!m_lastError.isEmpty())
            Messages::errorHandler(QStringLiteral("FileSaveAs"), m_lastErrorNumber, m_lastError, QStringLiteral("!!"));
        return false;
    }
    return savedAs(target);
}

bool frmQLMBillingReport::OpenBillingReport(const QString &fileName)
{
    ReportFile::Reader reader;
    if (!reader.read(fileName)) {
        m_lastError = reader.errorString();
        return false;
    }
    // A warning is shown but the file still opens.
    if (!reader.warning().isEmpty())
        msgBox(reader.warning(), QMessageBox::Ok, QMessageBox::Warning);
    const ReportFile::Contents &c = reader.contents();
    // Practice, dates and description change only when the file has a header; otherwise the values
    // set beforehand stay.
    if (c.hasHeader) {
        strPractice = c.practice;
        strStartDate = c.startDate;
        strEndDate = c.endDate;
        setDescription(c.description);
    }
    setRows(c.rows);
    lRecordsRead = static_cast<int>(c.rows.size());
    // BillingFileEntries keeps the rows as read, for billing reports only.
    if (strReportType == QLatin1String("Billing"))
        BillingFileEntries = c.rows;
    // An empty file still counts as opened, after the message.
    if (c.rows.isEmpty())
        msgBox(QStringLiteral("No billing files were in ") + fileName +
               QStringLiteral("for the file you selected.\nPlease verify the file to be opened and try again."));
    return true;
}

QMessageBox::StandardButton frmQLMBillingReport::askSaveChanges()
{
    // Its sub-window is brought to the front so the user sees which report the question is about.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    return msgBox(QStringLiteral("Do you want to save changes to ") + caption() + QStringLiteral("?"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question,
                  QStringLiteral("Save Changes?"));
}

bool frmQLMBillingReport::queryClose()
{
    // An open edit is committed first so it counts toward boolDirty.
    commitEditor();
    if (hasData() && blnSavableForm && boolDirty) {
        const auto answer = askSaveChanges();
        if (answer == QMessageBox::Cancel)
            return false;
        // A save that did not happen keeps the window, so the changes are not lost.
        if (answer == QMessageBox::Yes && !FileSaveProject())
            return false;
    }
    // Saved, or let go by the user: the billing run that filled the window is done.
    dropJournal();
    if (frmQLMMainForm *main = frmQLMMainForm::instance())
        main->colBillingReport.removeAll(QPointer<ChildForm>(this));
    setStatus(Messages::kReady);
    return true;
}

namespace BillingReports {

frmQLMBillingReport *LoadNewBillingReport(frmQLMMainForm &main)
{
    // The count goes up even when the new form refuses to load, so that number is never shown.
    ++main.lBillingReportCount;
    return showNewReport(main, new frmQLMBillingReport, main.colBillingReport, main.lBillingReportCount,
                         QStringLiteral("Billing Report "));
}

frmQLMBillingReport *showNewReport(frmQLMMainForm &main, frmQLMBillingReport *form, QList<QPointer<ChildForm>> &windows,
                                   int number, const QString &caption)
{
    // A form that set blnUnloadForm in its constructor is deleted and null returned.
    if (form->blnUnloadForm) {
        delete form;
        return nullptr;
    }
    form->Tag = number;
    // Example: number 4 with caption "Billing Report " gives "Billing Report 4", which
    // FileSaveProject reads as never saved.
    form->setWindowTitle(caption + QString::number(number));
    windows.append(form);
    main.addChild(form);
    // At the top left corner, as far as the window stays wholly inside the work area.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        sub->move(WindowFit::placeInside(QPoint(1, 1), sub->size(), main.mdiArea()->viewport()->size(), 0));
    return form;
}

frmQLMBillingReport *showBilledReport(frmQLMMainForm &main, const QString &practice, const QDate &first, const QDate &last,
                                      const ReportRows &rows, std::unique_ptr<JournalFile> journal)
{
    frmQLMBillingReport *report = LoadNewBillingReport(main);
    if (!report)
        return nullptr;
    report->strPractice = practice;
    report->ResetBillingReportFlexGrid();
    report->setDescription(practice + QStringLiteral("  -  ") + reportDateText(first) + QLatin1Char('-') + reportDateText(last));
    report->strStartDate = reportDateText(first);
    report->strEndDate = reportDateText(last);
    // Subtotal rows are dropped because ProcessSubTotals rebuilds them from the sorted rows.
    report->setRows(withoutSubtotalRows(rows));
    report->DoSort();
    report->ProcessSubTotals();
    // Dirty, so closing asks to save; the journal goes when the report is saved or the window
    // closes.
    report->boolDirty = true;
    report->keepJournal(std::move(journal));
    return report;
}

frmQLMBillingReport *showFinishedRun(frmQLMMainForm &main, BillingTransaction::Finished &finished)
{
    const BillingJournal &j = finished.journal;
    // An incomplete run is reported as errors and gets no window.
    if (!finished.applied.complete) {
        for (const QString &problem : finished.applied.problems)
            Messages::errorHandler(QStringLiteral("cmdProcessingBilling"), 3022, problem);
        return nullptr; // its journal stays for the next start
    }
    msgBox(BillingTransaction::completedText(j));
    for (const QString &problem : finished.applied.problems)
        Messages::errorHandler(QStringLiteral("cmdProcessingBilling"), 75, problem);
    // With no rows nothing opens; rows whose report is not a written file open from the journal,
    // which the new window keeps.
    if (j.rows.isEmpty() || j.report != BillingJournal::ReportKind::File)
        return j.rows.isEmpty() ? nullptr : showBilledReport(main, j.practice, j.first, j.last, j.rows, std::move(finished.file));
    // Its report file is written: the report opens from it.
    finished.file->drop();
    // The journal file was dropped just before; the report loads from its saved file, unchanged,
    // sorted and with subtotals.
    frmQLMBillingReport *report = LoadNewBillingReport(main);
    if (!report)
        return nullptr;
    report->ResetBillingReportFlexGrid();
    if (report->OpenBillingReport(j.reportFile)) {
        report->strFileName = j.reportFile;
        report->setWindowTitle(QFileInfo(j.reportFile).fileName());
        report->boolDirty = false;
        report->DoSort();
        report->ProcessSubTotals();
    }
    return report;
}

void finishInterruptedRuns(frmQLMMainForm &main)
{
    // Each interrupted run finished by BillingTransaction is shown in turn; the windows returned
    // are not kept here.
    for (BillingTransaction::Finished &f : BillingTransaction::finishInterrupted({}))
        showFinishedRun(main, f);
}

void OpenBillingReportCommand(frmQLMMainForm &main)
{
    Ui::FileRequest request;
    request.title = QStringLiteral("Open Report...");
    request.folder = reportFolder();
    request.filter = ReportFile::kFilter;
    const QStringList chosen = ui().openFiles(request);
    if (chosen.isEmpty())
        return;
    // Only the first chosen file is opened.
    const QString fileName = chosen.first();

    // A file already open in another report window is not opened twice.
    for (const QPointer<ChildForm> &open : main.colBillingReport) {
        const auto *report = qobject_cast<frmQLMBillingReport *>(open.data());
        if (report && samePath(report->strFileName, fileName)) {
            msgBox(kFileInUse);
            return;
        }
    }

    frmQLMBillingReport *form = LoadNewBillingReport(main);
    if (!form)
        return;
    form->ResetBillingReportFlexGrid();
    if (!form->OpenBillingReport(fileName)) {
        Messages::errorHandler(QStringLiteral("mnuOpenBillingReport"), 75, form->lastError());
        // A file that fails to open closes its new window after the error.
        closeForm(form);
        return;
    }
    form->strFileName = fileName;
    form->setWindowTitle(QFileInfo(fileName).fileName());
    form->boolDirty = false;
    // Sorting and subtotals run only when row 1 has a Billing Date.
    if (form->hasData()) {
        form->DoSort();
        form->ProcessSubTotals();
    }
}

} // namespace BillingReports
