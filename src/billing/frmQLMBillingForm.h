#pragma once

#include "BillingTransaction.h"
#include "ChildForm.h"

#include <QCalendarWidget>
#include <QDate>

#include <memory>

class DataBinding;
class QCheckBox;
class QComboBox;
class QPushButton;
class QTableView;
class QTableWidget;
class WordApp;
class frmQLMBillingReport;

// A month calendar on which a range of days is chosen: a click picks one day, a click with
// Shift held (or a drag) stretches the range from the first day to the one under the mouse,
// grey days of the months before and after included.
class RangeCalendar : public QCalendarWidget
{
    Q_OBJECT

public:
    explicit RangeCalendar(QWidget *parent = nullptr);

    QDate firstDate() const { return m_first; }
    QDate lastDate() const { return m_last; }
    void setDateRange(const QDate &first, const QDate &last);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The day of a cell of the month table (viewport coordinates), on the month shown when the
    // mouse button went down; invalid off the days.
    QDate dateAt(const QPoint &pos) const;
    void stretchTo(const QDate &date);
    void paintRange();

    QTableView *m_view = nullptr;
    QDate m_page; // the first of the month shown when the mouse button went down
    QDate m_anchor;
    QDate m_first;
    QDate m_last;
    bool m_dragging = false;
};

// "QLM - Billing Window": collects billing projects (a practice, a range of dates, optionally a
// report file to merge with) and bills them, each into a new billing report window that is left
// open and unsaved for the user to check.
class frmQLMBillingForm : public ChildForm
{
    Q_OBJECT

public:
    explicit frmQLMBillingForm(WordApp &word, QWidget *parent = nullptr);
    ~frmQLMBillingForm() override;

    QComboBox *cmbPractice = nullptr;
    RangeCalendar *mnvBillingDates = nullptr;
    QCheckBox *chkMergeBillingFile = nullptr;
    QPushButton *cmdAddBillingProject = nullptr;
    QPushButton *cmdRemove = nullptr;
    QTableWidget *FG1 = nullptr;
    QPushButton *cmdProcessBilling = nullptr;
    QPushButton *CancelButton = nullptr;
    std::unique_ptr<DataBinding> DataQLMDoctor;
    std::unique_ptr<DataBinding> DataQLMTrans;

    // Projects listed (the grid's rows below its headings that hold one).
    int projectCount() const { return m_projectCount; }
    // The report windows the last run opened and left open, in project order.
    QList<frmQLMBillingReport *> lastReports() const;

    // The window stays while a run is going on.
    bool queryClose() override { return !m_running; }

    void ResetBillingProjectFlexGrid();
    void cmdAddBillingProject_Click();
    void cmdRemove_Click();
    void cmdProcessBilling_Click();

private:
    QString cell(int row, int column) const;
    // Bills the project of list row 1 into a new report window; false when the run was cancelled.
    bool processProject();
    // Tells of a stopped run of the practice finished before this one and shows its report.
    void showFinished(BillingTransaction::Finished &finished);
    void removeProjectRow(int row);

    WordApp &m_word;
    int m_projectCount = 0;
    bool m_running = false;
    QList<QPointer<frmQLMBillingReport>> m_reports;
};
