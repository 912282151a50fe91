/*
 * Builds three report windows: a lines-per-hour summary, a doctor average-lines list and a
 * profitability ranking. Each window is a ChildForm around a read-only outline grid, filled from
 * an Outline computed from the settings store; the summary and profitability windows also have a
 * chart panel beside the grid. load() stops a constructor early when the outline reports a setup
 * problem, so columns are only sized when the grid was filled. The summary and average-lines
 * windows print through a static printHandler that the program sets, and all three name their
 * exports after the window title.
 */
#include "frmQLMProductionSummary.h"

#include "ProductionCharts.h"
#include "ProductionOutlines.h"
#include "SettingsStore.h"
#include "Ui.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Production;

namespace {

// Converts a width in twips to pixels at 15 twips per pixel, with integer division, e.g. 1700
// gives 113 and 300 gives 20.
constexpr int twips(int t) { return t / 15; }


// Makes the report title label bold and four points larger than the default label font.
QLabel *heading(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lblHeading"));
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 4);
    label->setFont(font);
    return label;
}

// Both headers are hidden, so every outline row, row 0 included, is an ordinary cell; the grid
// cannot be edited and allows one selected cell at a time.
QTableWidget *grid(QWidget *parent, const char *name)
{
    auto *g = new QTableWidget(parent);
    g->setObjectName(QLatin1String(name));
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setWordWrap(false);
    return g;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Printing is offered when the program has set up the report printer for the window.
QPushButton *printButton(QWidget *parent, bool printerThere)
{
    // Without a handler, the button is passed to ChildForm::notAvailableYet.
    QPushButton *b = button(parent, "cmdPrint", QStringLiteral("Print"));
    if (!printerThere)
        ChildForm::notAvailableYet(b);
    return b;
}

void printNotAvailable(const QString &report)
{
    // Builds the message from the report name the caller passes.
    msgBox(QStringLiteral("Printing of the ") + report + QStringLiteral(" is not available yet."));
}

// Builds the outline; with a setup problem says so and asks to be closed.
bool load(ChildForm &form, QTableWidget &grid, const Outline &outline)
{
    // On a problem, the message is shown and blnUnloadForm is set; returning false makes the
    // caller leave its constructor before the grid is filled or sized.
    if (!outline.problem.isEmpty()) {
        msgBox(outline.problem);
        form.blnUnloadForm = true;
        return false;
    }
    fillOutlineGrid(grid, outline);
    return true;
}

void closeButton(ChildForm *form, QPushButton *b)
{
    // Closes the frame the form sits in, such as its sub-window, when there is one; otherwise it
    // closes the form itself.
    QObject::connect(b, &QPushButton::clicked, form, [form] {
        if (QWidget *frame = form->parentWidget())
            frame->close();
        else
            form->close();
    });
}

} // namespace

frmQLMProductionSummary::frmQLMProductionSummary(QWidget *parent)
    : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmQLMProductionSummary"));
    setWindowTitle(QStringLiteral("QLM - Production Summary"));
    blnPrintableForm = true;
    lblHeading = heading(this, QStringLiteral("Lines Per Hour"));
    FGLinesPerHour = grid(this, "FGLinesPerHour");
    chkDetailedReport = new QCheckBox(QStringLiteral("Detailed Report"), this);
    chkDetailedReport->setObjectName(QStringLiteral("chkDetailedReport"));
    chkSummaryReport = new QCheckBox(QStringLiteral("Summary Report"), this);
    chkSummaryReport->setObjectName(QStringLiteral("chkSummaryReport"));
    // printHandler is checked once here, when the form is built.
    cmdPrint = printButton(this, static_cast<bool>(printHandler));
    cmdClose = button(this, "cmdClose", QStringLiteral("Close"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkDetailedReport);
    buttons->addWidget(chkSummaryReport);
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    chtLinesPerHour = new ChartPanel(QStringLiteral("chtLinesPerHour"), this);
    layout->addWidget(besideGrid(this, FGLinesPerHour, chtLinesPerHour), 1);
    layout->addLayout(buttons);
    resize(1000, 520);

    connect(FGLinesPerHour, &QTableWidget::cellDoubleClicked, this, &frmQLMProductionSummary::toggle);
    connect(chkDetailedReport, &QCheckBox::clicked, this, &frmQLMProductionSummary::chkDetailedReport_Click);
    connect(chkSummaryReport, &QCheckBox::clicked, this, &frmQLMProductionSummary::chkSummaryReport_Click);
    closeButton(this, cmdClose);

    // Everything below depends on this outline; on a setup problem, the chart gets no views and
    // the columns keep their default widths.
    const Outline outline = productionSummary(settings());
    if (!load(*this, *FGLinesPerHour, outline))
        return;
    // The chart panel gets two views of the same outline: speed and profit.
    chtLinesPerHour->setViews({summarySpeedChart(outline), summaryProfitChart(outline)});
    // The first four columns get fixed twip widths and every further column gets 1000 twips (66
    // px), e.g. column 1 is 113 px wide.
    const int widths[] = {300, 1700, 300, 1500};
    for (int c = 0; c < FGLinesPerHour->columnCount(); ++c) {
        FGLinesPerHour->setColumnWidth(c, twips(c < 4 ? widths[c] : 1000));
        // Columns from index 4 on hold numbers, so their cells are right-aligned.
        if (c >= 4)
            for (int r = 0; r < FGLinesPerHour->rowCount(); ++r)
                if (QTableWidgetItem *item = FGLinesPerHour->item(r, c))
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // The marker "*" only says "no level here": it is not shown.
    for (int r = 1; r < FGLinesPerHour->rowCount(); ++r)
        if (QTableWidgetItem *item = FGLinesPerHour->item(r, 2); item && item->text() == QLatin1String("*"))
            item->setForeground(item->background().style() == Qt::NoBrush ? palette().base() : item->background());
}

void frmQLMProductionSummary::toggle(int row, int column)
{
    // A double-click in column 0 or 1 toggles through the marker in column 0; a click in any other
    // column uses column 2.
    toggleOutline(*FGLinesPerHour, row, column <= 1 ? 0 : 2, 2);
}

void frmQLMProductionSummary::chkDetailedReport_Click()
{
    // Only a check acts; unchecking leaves the outline as it is.
    if (!chkDetailedReport->isChecked())
        return;
    chkSummaryReport->setChecked(false);
    // Row 0 is left alone; every other row is shown again and every "+" marker in any of its
    // columns becomes "-".
    for (int r = 1; r < FGLinesPerHour->rowCount(); ++r) {
        FGLinesPerHour->setRowHidden(r, false);
        for (int c = 0; c < FGLinesPerHour->columnCount(); ++c)
            if (QTableWidgetItem *item = FGLinesPerHour->item(r, c); item && item->text() == QLatin1String("+"))
                item->setText(QStringLiteral("-"));
    }
}

void frmQLMProductionSummary::chkSummaryReport_Click()
{
    // Turns each "-" in column 0 into "+", and hides each row whose column 0 is empty or has no
    // item; rows with any other text there stay as they are.
    if (!chkSummaryReport->isChecked())
        return;
    chkDetailedReport->setChecked(false);
    for (int r = 1; r < FGLinesPerHour->rowCount(); ++r) {
        QTableWidgetItem *marker = FGLinesPerHour->item(r, 0);
        const QString text = marker ? marker->text() : QString();
        if (text == QLatin1String("-"))
            marker->setText(QStringLiteral("+"));
        else if (text.isEmpty())
            FGLinesPerHour->setRowHidden(r, true);
    }
}

// Only the rows currently shown are returned, so the result follows the outline's state.
QList<QStringList> frmQLMProductionSummary::printRows() const { return shownRows(*FGLinesPerHour); }

std::function<void(frmQLMProductionSummary &)> frmQLMProductionSummary::printHandler;

void frmQLMProductionSummary::Print()
{
    // With no handler a message is shown; with one, printing runs only while the Print button is
    // enabled.
    if (!printHandler)
        printNotAvailable(QStringLiteral("Production Summary"));
    else if (cmdPrint->isEnabled())
        printHandler(*this);
}

// Same pattern as the summary window, with a single grid and no chart or report checkboxes.
frmQLMDoctorAvgLines::frmQLMDoctorAvgLines(QWidget *parent)
    : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmQLMDoctorAvgLines"));
    setWindowTitle(QStringLiteral("QLM - Doctor's Average Lines"));
    blnPrintableForm = true;
    lblHeading = heading(this, QStringLiteral("Doctor's Avg. Lines"));
    FGLinesPerUnit = grid(this, "FGLinesPerUnit");
    cmdPrint = printButton(this, static_cast<bool>(printHandler));
    cmdClose = button(this, "cmdClose", QStringLiteral("Close"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    layout->addWidget(FGLinesPerUnit, 1);
    layout->addLayout(buttons);
    resize(520, 420);

    // A double-click anywhere in a row toggles that row through its column 0 marker.
    connect(FGLinesPerUnit, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { toggle(row); });
    closeButton(this, cmdClose);
    if (!load(*this, *FGLinesPerUnit, doctorAverageLines(settings())))
        return;
    // Columns are first sized to their contents, and then columns 0, 1, 3 and 5 are set to fixed
    // widths, e.g. 850 twips is 56 px.
    FGLinesPerUnit->resizeColumnsToContents();
    FGLinesPerUnit->setColumnWidth(0, twips(300));
    FGLinesPerUnit->setColumnWidth(1, twips(1700));
    FGLinesPerUnit->setColumnWidth(3, twips(700));
    FGLinesPerUnit->setColumnWidth(5, twips(850));
}

void frmQLMDoctorAvgLines::toggle(int row) { toggleOutline(*FGLinesPerUnit, row, 0, -1); }

QList<QStringList> frmQLMDoctorAvgLines::printRows() const { return shownRows(*FGLinesPerUnit); }

std::function<void(frmQLMDoctorAvgLines &)> frmQLMDoctorAvgLines::printHandler;

void frmQLMDoctorAvgLines::Print()
{
    if (!printHandler)
        printNotAvailable(QStringLiteral("Doctor Average Lines Report"));
    else if (cmdPrint->isEnabled())
        printHandler(*this);
}

// This window has no print or close button; it only shows the grid and the chart.
frmQLMProfitability::frmQLMProfitability(QWidget *parent)
    : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmQLMProfitability"));
    setWindowTitle(QStringLiteral("QLM - Profitability Report"));
    lblHeading = heading(this, QStringLiteral("Profitability Report"));
    FGProfitability = grid(this, "FGProfitability");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    chtProfitability = new ChartPanel(QStringLiteral("chtProfitability"), this);
    layout->addWidget(besideGrid(this, FGProfitability, chtProfitability), 1);
    resize(860, 480);

    QStringList notes;
    const Outline outline = profitability(settings(), &notes);
    // Each note is shown as its own message, before the setup problem is checked.
    for (const QString &note : notes)
        msgBox(note);
    if (!load(*this, *FGProfitability, outline))
        return;
    chtProfitability->setData(profitabilityChart(outline));
    FGProfitability->resizeColumnsToContents();
    FGProfitability->setColumnWidth(0, twips(700));
    FGProfitability->setColumnWidth(2, twips(1700));
}

// All three export names come from the window title.
QString frmQLMProductionSummary::exportName() const { return ReportExport::fileNameOf(windowTitle()); }
QString frmQLMDoctorAvgLines::exportName() const { return ReportExport::fileNameOf(windowTitle()); }
QString frmQLMProfitability::exportName() const { return ReportExport::fileNameOf(windowTitle()); }
