#pragma once

#include "ChartPanel.h"
#include "ChildForm.h"
#include "ReportExport.h"

#include <QList>
#include <QStringList>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

// "Lines Per Hour": each tracked transcriptionist's speed per doctor and what it is worth,
// as an outline of practices, doctors and money rows, with a chart of them beside it.
class frmQLMProductionSummary : public ChildForm, public ExportableGrid, public ExportablePanel
{
    Q_OBJECT

public:
    explicit frmQLMProductionSummary(QWidget *parent = nullptr);

    QLabel *lblHeading = nullptr;
    QTableWidget *FGLinesPerHour = nullptr;
    // Lines per hour per transcriptionist for each doctor, or profit per hour.
    ChartPanel *chtLinesPerHour = nullptr;
    QCheckBox *chkDetailedReport = nullptr;
    QCheckBox *chkSummaryReport = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdClose = nullptr;

    // Opens or closes the outline level at a cell, as a double-click does.
    void toggle(int row, int column);
    void chkDetailedReport_Click();
    void chkSummaryReport_Click();
    // The rows shown, as they would be printed.
    QList<QStringList> printRows() const;

    // Print and File > Print, through the handler the program sets.
    void Print() override;
    static std::function<void(frmQLMProductionSummary &)> printHandler;

    // File > "Export…": the rows shown.
    QString exportName() const override;

protected:
    const QTableWidget *exportGrid() const override { return FGLinesPerHour; }
    const ChartPanel *exportPanel() const override { return chtLinesPerHour; }
};

// "Doctor's Avg. Lines": lines per side (or per 30 minutes) of every active doctor.
class frmQLMDoctorAvgLines : public ChildForm, public ExportableGrid
{
    Q_OBJECT

public:
    explicit frmQLMDoctorAvgLines(QWidget *parent = nullptr);

    QLabel *lblHeading = nullptr;
    QTableWidget *FGLinesPerUnit = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdClose = nullptr;

    void toggle(int row);
    QList<QStringList> printRows() const;

    // Print and File > Print, through the handler the program sets.
    void Print() override;
    static std::function<void(frmQLMDoctorAvgLines &)> printHandler;

    // File > "Export…": the rows shown.
    QString exportName() const override;

protected:
    const QTableWidget *exportGrid() const override { return FGLinesPerUnit; }
};

// "Profitability Report": every doctor/transcriptionist pair by profit on 1000 lines, with the
// ranking as a chart beside it.
class frmQLMProfitability : public ChildForm, public ExportableGrid, public ExportablePanel
{
    Q_OBJECT

public:
    explicit frmQLMProfitability(QWidget *parent = nullptr);

    QLabel *lblHeading = nullptr;
    QTableWidget *FGProfitability = nullptr;
    ChartPanel *chtProfitability = nullptr;

    // File > "Export…": the rows shown.
    QString exportName() const override;

protected:
    const QTableWidget *exportGrid() const override { return FGProfitability; }
    const ChartPanel *exportPanel() const override { return chtProfitability; }
};
