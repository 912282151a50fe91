#pragma once

#include "Disposition.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QTableWidget;

// "Update Workload Status": every planned file with what became of it today. "Finished",
// "Partially Done" and "Not Started" mark the current row and move on to the next; "OK" accepts
// the statuses in `rows` (the distribution window applies them), "Cancel" changes nothing.
class frmQLMDisposeWork : public QDialog
{
    Q_OBJECT

public:
    frmQLMDisposeWork(const QList<Work::DisposeRow> &rows, bool moneyHidden, QWidget *parent = nullptr);

    QTableWidget *FGWorkPlan = nullptr;
    QPushButton *cmdFinished = nullptr;
    QPushButton *cmdPart = nullptr;
    QPushButton *cmdNotStarted = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    QList<Work::DisposeRow> rows;

    void Finished();
    void PartiallyDone();
    void NotStarted();

private:
    // Shows a row's status, disposition and colour.
    void mark(int r, Work::Status status, Work::Disposal disposal);
    Work::Disposal askKeep(int r);
    void moveOn(int r);
};
