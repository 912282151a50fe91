/*
 * Lists each planned file with its transcriptionist in one grid and records, row by row, what
 * became of it. Finished, Partially Done and Not Started each check the current row against
 * `rows`, store a status and a disposal through mark, then advance with moveOn. Partially Done and
 * Not Started ask askKeep whether the transcriptionist keeps the file; Partially Done first asks
 * for the share still to type. Grid row r shows rows[r].
 */
#include "frmQLMDisposeWork.h"

#include "Ui.h"
#include "WorkGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Work;
using namespace WorkGrids;

namespace {

// Fourteen columns: column 0 is unnamed and later shows the fraction still to type, then the
// transcriptionist, the plan row's file and estimate columns one place to the right, and then
// status and disposition; kWidths has one entry for each.
const QString kFormat = QStringLiteral(
    "|Transcriptionist|<File Name|Date|Doctor|Comments|>Length|>Units|Est. Lines|Est. Time|>Payroll|>Profit|>Status|>Disposition");
// -1: the standard width.
const QList<int> kWidths = {0, -1, 1415, 0, 0, 0, 700, 740, -1, -1, 800, 800, 950, -1};

// Plan column c shows in grid column c + 1: ColFileName 1 goes to ColFirstFile 2, ColEstLines 7 to
// ColFirstEstimate 8, ColProfit 10 to grid column 11.
enum DisposeColumn { ColFraction = 0, ColTrans = 1, ColFirstFile = 2, ColFirstEstimate = 8, ColStatus = 12, ColDisposal = 13 };

// Green for typed, yellow for part typed, red for not started; Status::None gives a default brush,
// so the row shows no status colour.
QBrush colourOf(Status status)
{
    switch (status) {
    case Status::Typed:
        return QColor(0, 255, 0);
    case Status::PartTyped:
        return QColor(255, 255, 0);
    case Status::NotStarted:
        return QColor(255, 0, 0);
    case Status::None:
        break;
    }
    return QBrush();
}

} // namespace

frmQLMDisposeWork::frmQLMDisposeWork(const QList<DisposeRow> &fileRows, bool moneyHidden, QWidget *parent)
    : QDialog(parent), rows(fileRows)
{
    setObjectName(QStringLiteral("frmQLMDisposeWork"));
    setWindowTitle(QStringLiteral("Update Workload Status"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("File &Status"), this);
    layout->addWidget(label);
    FGWorkPlan = makeGrid(this, QStringLiteral("FGWorkPlan"), kFormat, kWidths);
    FGWorkPlan->setToolTip(QStringLiteral("Update the status of previously assigned work"));
    FGWorkPlan->setSelectionMode(QAbstractItemView::SingleSelection);
    FGWorkPlan->setProperty("align9", static_cast<int>(Qt::AlignRight | Qt::AlignVCenter));
    // Right-aligns the Length, Units, Payroll, Profit, Status and Disposition headings; a column
    // without a heading item is skipped.
    for (const int c : {6, 7, 10, 11, 12, 13})
        if (QTableWidgetItem *heading = FGWorkPlan->horizontalHeaderItem(c))
            heading->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only the Payroll and Profit columns are hidden; the figures stay in `rows`.
    if (moneyHidden) {
        FGWorkPlan->setColumnHidden(10, true);
        FGWorkPlan->setColumnHidden(11, true);
    }
    label->setBuddy(FGWorkPlan);
    layout->addWidget(FGWorkPlan, 1);

    // Header and one empty row; then one row per planned file.
    FGWorkPlan->setRowCount(std::max<int>(1, static_cast<int>(rows.size())));
    // Grid columns 2 to 11 take plan columns 1 to 10 of each row's display, e.g. shown[ColEstTime]
    // (8) goes to grid column 9, Est. Time.
    for (int r = 0; r < rows.size(); ++r) {
        const PlanRow shown = displayRow(rows[r].file);
        setCell(FGWorkPlan, r, ColTrans, rows[r].trans);
        for (int c = ColFileName; c < kPlanColumns; ++c)
            setCell(FGWorkPlan, r, ColFirstFile + c - ColFileName, shown[c]);
    }
    // Gives the buttons a current row to act on from the start.
    if (!rows.isEmpty())
        FGWorkPlan->selectRow(0);

    auto *buttons = new QHBoxLayout;
    const auto button = [&](QPushButton *&b, const char *name, const QString &text, const QString &tip) {
        b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(cmdFinished, "cmdFinished", QStringLiteral("Finished"), QStringLiteral("File will be marked completed"));
    button(cmdPart, "cmdPart", QStringLiteral("Partially Done"), QStringLiteral("Click here to update percent complete"));
    button(cmdNotStarted, "cmdNotStarted", QStringLiteral("Not Started"),
           QStringLiteral("File is not started; file may be marked for reassignment or left with this Trans."));
    buttons->addStretch();
    button(cmdOK, "cmdOK", QStringLiteral("OK"), QString());
    button(cmdCancel, "cmdCancel", QStringLiteral("Cancel"), QString());
    layout->addLayout(buttons);
    // With no files the grid still has its one blank row, so the status buttons start disabled.
    for (QPushButton *b : {cmdFinished, cmdPart, cmdNotStarted})
        b->setEnabled(!rows.isEmpty());

    connect(cmdFinished, &QPushButton::clicked, this, [this] { Finished(); });
    connect(cmdPart, &QPushButton::clicked, this, [this] { PartiallyDone(); });
    connect(cmdNotStarted, &QPushButton::clicked, this, [this] { NotStarted(); });
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject); // Esc does the same

    resize(900, 400);
    move(0, 0);
}

// Every cell of row r takes the status colour; a cell never filled has no item, so an empty one is
// made first.
void frmQLMDisposeWork::mark(int r, Status status, Disposal disposal)
{
    rows[r].status = status;
    rows[r].disposal = disposal;
    setCell(FGWorkPlan, r, ColStatus, statusText(status));
    setCell(FGWorkPlan, r, ColDisposal, disposalText(disposal));
    for (int c = 0; c < FGWorkPlan->columnCount(); ++c) {
        if (!FGWorkPlan->item(r, c))
            setCell(FGWorkPlan, r, c, QString());
        FGWorkPlan->item(r, c)->setBackground(colourOf(status));
    }
}

// Yes keeps the file with its transcriptionist (Disposal::Finish); No gives Disposal::ReAssign.
Disposal frmQLMDisposeWork::askKeep(int r)
{
    const QString question = QStringLiteral("You have indicated that the file was not completed.\n\nWould you like ")
                             + rows[r].trans + QStringLiteral(" to keep ") + rows[r].file.file[ColFileName]
                             + QStringLiteral(" ?\n\nOtherwise, click No and the file will be sent to the Unassigned Work Load.");
    return msgBox(question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, QStringLiteral("File Disposition"))
                   == QMessageBox::Yes
               ? Disposal::Finish
               : Disposal::ReAssign;
}

// Advances one row unless r is the last. With 3 rows and r = 1, current becomes 2, the last row,
// so row 2 is scrolled to the top.
void frmQLMDisposeWork::moveOn(int r)
{
    int current = r;
    if (r + 1 < FGWorkPlan->rowCount()) {
        current = r + 1;
        FGWorkPlan->setCurrentCell(current, ColFirstFile);
        FGWorkPlan->selectRow(current);
    }
    // Keep the row after the selection in sight.
    const QModelIndex here = FGWorkPlan->model()->index(current, ColFirstFile);
    const bool last = current + 1 >= FGWorkPlan->rowCount();
    const QRect below = last ? QRect() : FGWorkPlan->visualRect(FGWorkPlan->model()->index(current + 1, ColFirstFile));
    if (last || !FGWorkPlan->viewport()->rect().contains(below))
        FGWorkPlan->scrollTo(here, QAbstractItemView::PositionAtTop);
}

void frmQLMDisposeWork::Finished()
{
    const int r = FGWorkPlan->currentRow();
    if (r < 0 || r >= rows.size())
        return;
    mark(r, Status::Typed, Disposal::Completed);
    moveOn(r);
}

void frmQLMDisposeWork::PartiallyDone()
{
    const int r = FGWorkPlan->currentRow();
    if (r < 0 || r >= rows.size())
        return;
    // The row shows yellow while the percentage is asked for; the earlier status and disposal are
    // kept so Cancel can restore them.
    const Status before = rows[r].status;
    const Disposal disposalBefore = rows[r].disposal;
    mark(r, Status::PartTyped, disposalBefore);
    // Asked again until a number is given; Cancel leaves the row as it was.
    std::optional<double> fraction;
    while (!fraction) {
        const auto answer = ui().input(QStringLiteral("What percentage of the file still needs typed?"), kProgramTitle, QString());
        if (!answer) {
            mark(r, before, disposalBefore);
            return;
        }
        fraction = fractionStillToType(*answer);
        if (!fraction)
            msgBox(QStringLiteral("You have not entered a valid percentage.\n\nPlease hit OK and try again."));
    }
    // The parsed fraction is stored and shown in column 0 before the keep question, whose answer
    // becomes the disposal.
    rows[r].stillToType = *fraction;
    setCell(FGWorkPlan, r, ColFraction, QString::number(*fraction));
    mark(r, Status::PartTyped, askKeep(r));
    moveOn(r);
}

void frmQLMDisposeWork::NotStarted()
{
    const int r = FGWorkPlan->currentRow();
    if (r < 0 || r >= rows.size())
        return;
    // The first mark paints the row red under the old disposal while the question is up; the
    // Yes/No answer then replaces the disposal.
    mark(r, Status::NotStarted, rows[r].disposal);
    mark(r, Status::NotStarted, askKeep(r));
    moveOn(r);
}
