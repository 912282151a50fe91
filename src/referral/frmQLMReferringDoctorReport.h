#pragma once

#include "ChildForm.h"
#include "ReferringDoctorReport.h"

#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

// "QLM - Referring Doctor Report": the referring doctors of one dictating doctor or of all, with
// the columns and sort field the user picks, in an on-screen table.
class frmQLMReferringDoctorReport : public ChildForm
{
    Q_OBJECT

public:
    explicit frmQLMReferringDoctorReport(QWidget *parent = nullptr);

    QComboBox *cmbDoctor = nullptr;
    QListWidget *lstFields = nullptr;
    QPushButton *cmdUp = nullptr;
    QPushButton *cmdDown = nullptr;
    QListWidget *lstSort = nullptr;
    QComboBox *cmbSortOrder = nullptr;
    QPushButton *cmdRun = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdClose = nullptr;
    QTableWidget *FGReferringDoctor = nullptr;
    QLabel *lblTotalRecordCount = nullptr;

    // Room for the report table below the choices.
    QSize sizeHint() const override { return {880, 480}; }

    void cmdRun_Click();
    // Print and File > Print: the printed report, through the handler the program sets.
    void Print() override;
    static std::function<void(frmQLMReferringDoctorReport &)> printHandler;
    void cmdUp_Click() { moveField(-1); }
    void cmdDown_Click() { moveField(1); }

    // The report shown by the last run, and the rows its printout takes.
    const ReferringDoctorReport::Table &table() const { return m_table; }
    QList<ReferringDoctorReport::PrintRow> printRows() const { return ReferringDoctorReport::printRows(m_table); }

private:
    void lstFields_Changed(class QListWidgetItem *item);
    void lstSort_Changed(class QListWidgetItem *item);
    void moveField(int step);
    QStringList tickedFields() const;

    ReferringDoctorReport::Table m_table;
    bool m_adjusting = false;
};
