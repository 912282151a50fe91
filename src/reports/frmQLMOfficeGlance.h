#pragma once

#include "ChartPanel.h"
#include "ChildForm.h"
#include "ReportExport.h"

class QLabel;
class QPushButton;

// "Office at a Glance": the last twelve weeks of billing per practice with this week against the
// four before it, the work waiting in the work plan with what it should bring in and cost, and
// each typist's lines per hour. Every chart has a table of its numbers; File > "Export…" saves the
// chart last worked in (or its table as CSV).
class frmQLMOfficeGlance : public ChildForm, public ExportableReport, public ExportablePanel
{
    Q_OBJECT

public:
    explicit frmQLMOfficeGlance(QWidget *parent = nullptr);

    QLabel *lblHeading = nullptr;
    ChartPanel *chtBilled = nullptr;  // lines, revenue (and pages) per practice per week
    ChartPanel *chtWaiting = nullptr; // the work plan's estimated revenue and pay
    ChartPanel *chtSpeeds = nullptr;  // lines per hour of each typist
    QPushButton *cmdRefresh = nullptr;
    QPushButton *cmdClose = nullptr;

    // Reads everything again.
    void Refresh();
    // The chart File > "Export…" means: the one last worked in, the billing chart at first.
    ChartPanel *currentPanel() const { return m_current; }

    bool canExport() const override;
    ReportExport::Table exportTable() const override;
    QString exportName() const override;

protected:
    const ChartPanel *exportPanel() const override { return m_current; }

private:
    void showBilling();

    ChartPanel *m_current = nullptr;
};
