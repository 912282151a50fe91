/*
 * Turns a billing report window into a production report. The editing and invoice buttons are
 * hidden, Save is rewired, and an Update Production button is added beside Print. A mouse press on
 * the grid first passes through leaveRecordWithTime. The release, Enter or the button then runs
 * ProductionRecordSelection, which checks that the selected rows form one record and hands them to
 * the single update window. That window's additions wait in colPendingUpdates; SaveReport writes
 * the file and only then commits them. afterSave keeps the report dirty while any remain, and
 * queryClose drops them only on a No.
 */
#include "frmQLMProductionReport.h"

#include "InitialData.h"
#include "Messages.h"
#include "ProductionCalc.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "frmQLMMainForm.h"
#include "frmQLMUpdateProduction.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

using namespace Production;

namespace {

// Converts twips to pixels at 15 per pixel with integer division: 2200 gives 146 and 700 gives 46.
constexpr int twips(int t) { return t / 15; }

void setStatus(const QString &text)
{
    if (frmQLMMainForm *main = frmQLMMainForm::instance())
        main->setStatusText(text);
}

// Puts a button into the row of buttons that holds `neighbour`, right after it.
void insertAfter(QWidget *form, QPushButton *neighbour, QPushButton *button)
{
    // Searches every horizontal layout under the form; when none of them holds the neighbour, the
    // button is put into no layout.
    const QList<QHBoxLayout *> rows = form->findChildren<QHBoxLayout *>();
    for (QHBoxLayout *row : rows) {
        const int at = row->indexOf(neighbour);
        if (at >= 0) {
            row->insertWidget(at + 1, button);
            return;
        }
    }
}

} // namespace

frmQLMProductionReport::frmQLMProductionReport(QWidget *parent)
    : frmQLMBillingReport(parent)
{
    setObjectName(QStringLiteral("frmQLMProductionReport"));
    strReportType = QStringLiteral("Production");
    lblReportHeading->setText(QStringLiteral("Production Report"));

    // Rows are not edited here, and invoices belong to billing reports.
    for (QPushButton *b : {cmdEdit, cmdAddRow, cmdDeleteRow, cmdRefresh, cmdCreateInvoices})
        b->hide();
    // Removes every handler the billing report connected to the grid's double-click and to the
    // save button, so only this window's Save runs.
    disconnect(FG1, &QTableWidget::cellDoubleClicked, this, nullptr);
    disconnect(cmdSave, &QPushButton::clicked, this, nullptr);
    connect(cmdSave, &QPushButton::clicked, this, &frmQLMProductionReport::Save);

    cmdUpdateProduction = new QPushButton(QStringLiteral("Update Production"), this);
    cmdUpdateProduction->setObjectName(QStringLiteral("cmdUpdateProduction"));
    insertAfter(this, cmdPrint, cmdUpdateProduction);
    connect(cmdUpdateProduction, &QPushButton::clicked, this, &frmQLMProductionReport::ProductionRecordSelection);

    // Printing is offered when the program has set up the report printer.
    if (!productionPrintHandler)
        notAvailableYet(cmdPrint);

    // Mouse presses and releases on the grid's cells reach eventFilter through its viewport.
    FG1->viewport()->installEventFilter(this);
    ResetProductionReportFlexGrid();
}

void frmQLMProductionReport::ResetProductionReportFlexGrid()
{
    ResetBillingReportFlexGrid();
    FG1->clearSpans();
    // Every column is shown again except the Date Index, which stays in the rows for the
    // one-record check in ProductionRecordSelection.
    for (int c = 0; c < ReportColumn::Count; ++c)
        FG1->setColumnHidden(c, c == ReportColumn::DateIndex);
    FG1->resizeColumnsToContents();
    FG1->setColumnWidth(ReportColumn::FileName, twips(2200));
    FG1->setColumnWidth(ReportColumn::Units, twips(700));
    // The Transcriptionist column is shown before the Doctor column; the rows keep file order.
    QHeaderView *header = FG1->horizontalHeader();
    // moveSection changes only the visual order; logical numbers such as ReportColumn::Doctor
    // still index the same cells, so row() and setCell need no mapping.
    if (header->visualIndex(ReportColumn::Transcriptionist) > header->visualIndex(ReportColumn::Doctor))
        header->moveSection(header->visualIndex(ReportColumn::Transcriptionist), header->visualIndex(ReportColumn::Doctor));
    FG1->setSelectionBehavior(QAbstractItemView::SelectRows);
    FG1->setSelectionMode(QAbstractItemView::ContiguousSelection);
}

void frmQLMProductionReport::setProductionRows(const ReportRows &rows)
{
    setRows(rows);
    // Row 0 holds the headings, so colouring starts at row 1.
    for (int r = 1; r < FG1->rowCount(); ++r)
        colourLinesPerHour(r);
}

ReportRow frmQLMProductionReport::row(int r) const
{
    ReportRow out = makeReportRow();
    // Cells that have no item keep the value makeReportRow gives them.
    for (int c = 0; c < ReportColumn::Count; ++c)
        if (const QTableWidgetItem *item = FG1->item(r, c))
            out[c] = item->text();
    return out;
}

void frmQLMProductionReport::setCell(int r, int column, const QString &text)
{
    if (QTableWidgetItem *item = FG1->item(r, column)) {
        item->setText(text);
        return;
    }
    auto *item = new QTableWidgetItem(text);
    // Without ItemIsEditable, new cells can be selected but not typed into.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    FG1->setItem(r, column, item);
}

void frmQLMProductionReport::colourLinesPerHour(int r)
{
    QTableWidgetItem *item = FG1->item(r, ReportColumn::LinesPerHour);
    if (!item)
        return;
    const ReportRow cells = row(r);
    const ProductionData data(settings());
    const QString trans = cells.at(ReportColumn::Transcriptionist);
    const QString doctor = cells.at(ReportColumn::Doctor).trimmed();
    // The rate comes from the stored running totals of this transcriptionist for this doctor, not
    // from the row's own figures.
    const double lines = data.number(trans, doctor + QStringLiteral("RunningTotalLines"));
    const double hours = data.number(trans, doctor + QStringLiteral("RunningTotalTime"));
    const std::optional<double> value = parseNumber(item->text());
    RateMark mark = RateMark::Normal;
    // A running total of zero, or a Lines/Hour cell that is not a number, leaves the mark Normal.
    if (lines != 0 && hours != 0 && value)
        mark = rateMark(*value, rateOf(lines, hours));
    QFont font = item->font();
    font.setBold(mark == RateMark::Fast);
    font.setItalic(mark == RateMark::Slow);
    item->setFont(font);
    // Slow is red and italic and fast is green and bold; a normal number gets the window's
    // background brush, and a non-number gets the default empty brush.
    if (mark == RateMark::Slow)
        item->setBackground(QColor(255, 0, 0));
    else if (mark == RateMark::Fast)
        item->setBackground(QColor(0, 255, 0));
    else if (value)
        item->setBackground(palette().window());
    else
        item->setBackground(QBrush());
}

void frmQLMProductionReport::selectRecord(int first, int last)
{
    // Row 0, or a range that is reversed or reaches past the grid, is ignored.
    if (first < 1 || last < first || last >= FG1->rowCount())
        return;
    // The current cell stays in the first column, so the grid does not scroll sideways.
    FG1->setCurrentCell(first, 0, QItemSelectionModel::NoUpdate);
    // The current cell was moved without touching the selection, so the selection is cleared here
    // and then set across every column.
    FG1->clearSelection();
    FG1->setRangeSelected(QTableWidgetSelectionRange(first, 0, last, ReportColumn::Count - 1), true);
}

bool frmQLMProductionReport::selectedRows(int &top, int &bottom) const
{
    const QList<QTableWidgetSelectionRange> ranges = FG1->selectedRanges();
    if (ranges.isEmpty())
        return false;
    top = ranges.first().topRow();
    bottom = ranges.first().bottomRow();
    // The rows run from the highest top to the lowest bottom of all ranges, gaps included: ranges
    // 3..4 and 7..7 give 3..7.
    for (const QTableWidgetSelectionRange &range : ranges) {
        top = std::min(top, range.topRow());
        bottom = std::max(bottom, range.bottomRow());
    }
    // The heading row is dropped, so a selection of row 0 alone gives top 1 and bottom 0, and the
    // result is false.
    top = std::max(top, 1);
    return bottom >= top;
}

void frmQLMProductionReport::ProductionRecordSelection()
{
    // The update window is told which report it serves before anything else, even when nothing
    // turns out to be selected.
    frmQLMUpdateProduction *update = frmQLMUpdateProduction::instance();
    update->report = this;
    int top = 0;
    int bottom = 0;
    if (!selectedRows(top, bottom))
        return;

    if (top == bottom) {
        // The flag is set only around SelectNextRecord. The selection is read again afterwards, so
        // the record passed on is whatever is selected once that call returns.
        blnVerifyRowSelection = true;
        update->SelectNextRecord(top);
        blnVerifyRowSelection = false;
        if (!selectedRows(top, bottom))
            return;
    } else {
        // One record only: the rows must share doctor, transcriptionist and date.
        const bool upwards = FG1->currentRow() == top;
        const ReportRow first = row(top);
        QString problem;
        // Every row is compared with the top row, and the first difference found ends the loop.
        for (int r = top + 1; r <= bottom && problem.isEmpty(); ++r) {
            const ReportRow other = row(r);
            if (other.at(ReportColumn::Doctor) != first.at(ReportColumn::Doctor))
                problem = QStringLiteral("The selection you made contains more than one Doctor.");
            else if (other.at(ReportColumn::Transcriptionist) != first.at(ReportColumn::Transcriptionist))
                problem = upwards ? QStringLiteral("The selection you made contains more than one Transcriptionist.")
                                  : QStringLiteral("The selection you made containes more tham one Transcriptionist.");
            else if (other.at(ReportColumn::DateIndex) != first.at(ReportColumn::DateIndex))
                problem = upwards ? QStringLiteral("The selection you made contains more than one Date.")
                                  : QStringLiteral("The selection you made containes more than one Date.");
        }
        if (!problem.isEmpty()) {
            update->hide();
            msgBox(problem + QStringLiteral("\n\nPlease reselect."));
            // Back to the record the update window was on, when it is still a record.
            const int start = update->intCurrentStartRow;
            const int end = update->intCurrentEndRow;
            if (start >= 1 && end >= start && end < FG1->rowCount())
                selectRecord(start, end);
            else
                selectRecord(top, top);
            return;
        }
    }

    update->setRecord(top, bottom);
    // Once the record is passed on, the grid scrolls it to the top when it ends on the last row,
    // or when the row after it is not fully visible.
    if (bottom == FG1->rowCount() - 1)
        FG1->scrollToItem(FG1->item(top, 0), QAbstractItemView::PositionAtTop);
    else if (QTableWidgetItem *next = FG1->item(bottom + 1, 0);
             next && !FG1->viewport()->rect().contains(FG1->visualItemRect(next)))
        FG1->scrollToItem(FG1->item(top, 0), QAbstractItemView::PositionAtTop);
    update->PopulateProductionComboBoxs(top, bottom, strPractice);
    // The combo boxes are filled every time, but the window is shown only while
    // blnUpdateProduction is set.
    if (blnUpdateProduction)
        update->showForRecord();
}

bool frmQLMProductionReport::leaveRecordWithTime(int clickedRow)
{
    frmQLMUpdateProduction *update = frmQLMUpdateProduction::instance();
    // The click goes ahead when the update window serves another report or holds no time.
    if (update->report != this || !update->hasTimeEntered())
        return true;
    const int start = update->intCurrentStartRow;
    const int end = update->intCurrentEndRow;
    // The record being edited is selected again, so the question refers to the rows that are
    // highlighted.
    selectRecord(start, end);
    const auto answer = msgBox(QStringLiteral("Your Time has not been updated for...\n\n") +
                                   update->lblTranscriptionist->text() + QLatin1Char('\n') + update->lblDoctor->text() +
                                   QLatin1Char('\n') + update->lblFileDate->text() +
                                   QStringLiteral("\n\nDo you want to update now?"),
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Yes)
        update->UpdateProductionReport();
    else {
        update->clearEntries(true);
        update->hide();
    }
    // rowAt gives -1 below the last row, and row 0 holds the headings, so only a click on a record
    // row moves to that record.
    if (clickedRow >= 1) {
        selectRecord(clickedRow, clickedRow);
        ProductionRecordSelection();
    }
    // Returns false even after Yes or No: the press is used up here, and the clicked record, if
    // any, has already been selected.
    return false;
}

bool frmQLMProductionReport::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FG1->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const int clicked = FG1->rowAt(mouse->position().toPoint().y());
            if (!leaveRecordWithTime(clicked)) {
                // The release of this same press is then skipped, so ProductionRecordSelection
                // does not run a second time for it.
                m_ignoreRelease = true;
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            if (m_ignoreRelease)
                m_ignoreRelease = false;
            else
                ProductionRecordSelection();
        }
        return false;
    }
    // Return or Enter passes the selection on and is consumed; any other key goes on to the grid's
    // own handling.
    if (watched == FG1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            ProductionRecordSelection();
            return true;
        }
        // Rows cannot be typed into here: the grid only moves.
        return false;
    }
    // All other events of the grid and of TxtEdit go to ChildForm's filter, skipping the billing
    // report's filter.
    if (watched == FG1 || watched == TxtEdit)
        return ChildForm::eventFilter(watched, event);
    return frmQLMBillingReport::eventFilter(watched, event);
}

bool frmQLMProductionReport::SaveReport(const QString &fileName)
{
    // When the file write fails, the function stops here, so no total is raised for a report that
    // was not saved.
    if (!frmQLMBillingReport::SaveReport(fileName))
        return false;
    QString error;
    // A failed commit still returns true, because the file was written; the updates left in the
    // queue wait for the next save.
    if (!commitPendingUpdates(settings(), colPendingUpdates, &error))
        msgBox(QStringLiteral("The report was saved, but not every production update could be added to the "
                              "running totals:\n") +
                   error + QStringLiteral("\n\nSave the report again to add the rest."),
               QMessageBox::Ok, QMessageBox::Critical);
    return true;
}

void frmQLMProductionReport::afterSave()
{
    // Updates still queued were not stored: the report is not done until they are.
    if (!colPendingUpdates.isEmpty())
        boolDirty = true;
}

void frmQLMProductionReport::Save()
{
    // Nothing is written when the report is not dirty, yet afterSave still runs and marks the
    // report dirty again if updates are still queued.
    if (boolDirty)
        FileSaveProject();
    else if (frmQLMMainForm *main = frmQLMMainForm::instance())
        main->showResult(QStringLiteral("No changes to save in ") + caption());
    afterSave();
}

void frmQLMProductionReport::SaveAs()
{
    FileSaveAs();
    afterSave();
}

std::function<void(frmQLMProductionReport &)> frmQLMProductionReport::productionPrintHandler;

void frmQLMProductionReport::Print()
{
    if (!productionPrintHandler)
        msgBox(QStringLiteral("Printing of the Production Report is not available yet."));
    else if (cmdPrint->isEnabled())
        productionPrintHandler(*this);
}

QList<QStringList> frmQLMProductionReport::printRows() const
{
    QList<QStringList> out;
    QString previousTrans;
    // Hidden rows and rows with no Billing Date are left out.
    for (int r = 1; r < FG1->rowCount(); ++r) {
        if (FG1->isRowHidden(r))
            continue;
        const ReportRow cells = row(r);
        if (cells.at(ReportColumn::BillingDate).isEmpty())
            continue;
        const QString trans = cells.at(ReportColumn::Transcriptionist);
        // The transcriptionist is printed only on the first row of each run: rows for A, A, B
        // print A, a blank, then B.
        out.append({cells.at(ReportColumn::BillingDate), out.isEmpty() || trans != previousTrans ? trans : QString(),
                    cells.at(ReportColumn::Doctor), cells.at(ReportColumn::FileName), cells.at(ReportColumn::FileType),
                    cells.at(ReportColumn::TotalLines), cells.at(ReportColumn::TransLines), cells.at(ReportColumn::Time),
                    cells.at(ReportColumn::LinesPerHour), cells.at(ReportColumn::Length), cells.at(ReportColumn::Units)});
        previousTrans = trans;
    }
    return out;
}

bool frmQLMProductionReport::queryClose()
{
    // Only a report that has data and unsaved changes asks anything; any other report closes at
    // once.
    if (hasData() && boolDirty) {
        const auto answer = askSaveChanges();
        if (answer == QMessageBox::Cancel)
            return false;
        if (answer == QMessageBox::Yes) {
            Save();
            // A save that did not happen keeps the window, so the updates are not lost.
            if (boolDirty)
                return false;
        }
        // No: the queued updates go with the window.
        colPendingUpdates.clear();
    }
    // The window leaves the main form's list of production reports, and the shared update window
    // closes with it.
    if (frmQLMMainForm *main = frmQLMMainForm::instance())
        main->colProductionReport.removeAll(QPointer<ChildForm>(this));
    frmQLMUpdateProduction::closeInstance();
    setStatus(Messages::kReady);
    return true;
}

namespace Production {

frmQLMProductionReport *LoadNewProductionReport(frmQLMMainForm &main)
{
    // The count is raised before the window is made, so a report that ends up showing nothing
    // still uses up a number.
    ++main.lProductionReportCount;
    return static_cast<frmQLMProductionReport *>(
        BillingReports::showNewReport(main, new frmQLMProductionReport, main.colProductionReport,
                                      main.lProductionReportCount, QStringLiteral("Production Report ")));
}

} // namespace Production
