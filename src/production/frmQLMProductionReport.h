#pragma once

#include "ProductionUpdate.h"
#include "frmQLMBillingReport.h"

class QPushButton;
class frmQLMMainForm;

// A saved billing report opened for production: the transcriptionist's time and the
// dictation length are entered record by record through the update window; saving writes the
// report file back and only then adds the queued updates to the running totals.
//
// The grid keeps the file's column order; only its display shows the Transcriptionist column
// before the Doctor column. Rows cannot be edited here.
class frmQLMProductionReport : public frmQLMBillingReport
{
    Q_OBJECT

public:
    explicit frmQLMProductionReport(QWidget *parent = nullptr);

    bool blnUpdateProduction = false;
    bool blnVerifyRowSelection = false;
    // The updates applied since the last save, added to the running totals when it is saved.
    QList<Production::PendingProductionUpdate> colPendingUpdates;

    QPushButton *cmdUpdateProduction = nullptr;

    void ResetProductionReportFlexGrid();
    // Puts rows (file order) into the grid and colours their Lines/Hour.
    void setProductionRows(const ReportRows &rows);
    // Colours a row's Lines/Hour against the transcriptionist's rate for the doctor.
    void colourLinesPerHour(int row);

    ReportRow row(int r) const;
    void setCell(int r, int column, const QString &text);
    // Selects grid rows first..last as one record.
    void selectRecord(int first, int last);
    // The selected rows, top and bottom; false when nothing below the headings is selected.
    bool selectedRows(int &top, int &bottom) const;

    // A mouse button released over the grid, Enter in the grid, or "Update Production".
    void ProductionRecordSelection();

    // Writes the file, then adds the queued updates to the running totals, each exactly once.
    bool SaveReport(const QString &fileName) override;
    void Save() override;
    void SaveAs() override;
    void Print() override;
    bool queryClose() override;

    // The rows as they would be printed (the Date Index left out), for the report printer.
    QList<QStringList> printRows() const;
    // Print and File > Print, through the handler the program sets.
    static std::function<void(frmQLMProductionReport &)> productionPrintHandler;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The save finished; updates whose totals could not be stored keep the report unsaved.
    void afterSave();
    // A click elsewhere while the update window holds a time: true when the click may go on.
    bool leaveRecordWithTime(int clickedRow);

    bool m_ignoreRelease = false; // the press was answered already
};

namespace Production {

// Creates, numbers ("Production Report " + count) and shows a new production report window;
// null when it had nothing to show.
frmQLMProductionReport *LoadNewProductionReport(frmQLMMainForm &main);

} // namespace Production
