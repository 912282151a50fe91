/*
 * Builds the referring doctor report window. The user ticks and orders report fields in one list,
 * picks at most one sort field in a second list, and chooses a doctor and a direction; OK then
 * fetches that doctor's rows and fills the table through ReferringDoctorReport::build. The two
 * lists are kept consistent by itemChanged handlers that share the m_adjusting guard, because
 * their own setCheckState calls emit itemChanged again. The last built table stays in m_table, so
 * the printout through the static printHandler matches what is on screen.
 */
#include "frmQLMReferringDoctorReport.h"

#include "ProgressWindow.h"
#include "QlmDatabase.h"
#include "SettingsStore.h"
#include "Ui.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace ReferringDoctorReport;

namespace {

// Sets the object name and hands the same widget back, so creating and naming a widget fit on one
// line.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Adds one checkable item per field, in fieldNames order, ticked when its name is in ticked. Both
// lists are filled this way, so their items carry the same texts and the handlers match them by
// text.
void fillCheckList(QListWidget *list, const QStringList &ticked)
{
    for (const QString &name : fieldNames()) {
        auto *item = new QListWidgetItem(name, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked.contains(name) ? Qt::Checked : Qt::Unchecked);
    }
}

} // namespace

frmQLMReferringDoctorReport::frmQLMReferringDoctorReport(QWidget *parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmQLMReferringDoctorReport"));
    setWindowTitle(QStringLiteral("QLM - Referring Doctor Report"));

    cmbDoctor = named(new QComboBox, "cmbDoctor");
    lstFields = named(new QListWidget, "lstFields");
    lstFields->setToolTip(QStringLiteral("Select and order the fields that you would like on your report"));
    cmdUp = named(new QPushButton, "cmdUp");
    cmdUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    cmdUp->setAccessibleName(QStringLiteral("Move field up"));
    cmdDown = named(new QPushButton, "cmdDown");
    cmdDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    cmdDown->setAccessibleName(QStringLiteral("Move field down"));
    lstSort = named(new QListWidget, "lstSort");
    lstSort->setToolTip(QStringLiteral("Select the main field that you would like to sort by"));
    cmbSortOrder = named(new QComboBox, "cmbSortOrder");
    cmdRun = named(new QPushButton(QStringLiteral("OK")), "cmdRun");
    cmdRun->setDefault(true);
    cmdPrint = named(new QPushButton(QStringLiteral("Print")), "cmdPrint");
    // The report printer is set up by the program; without it printing is not offered.
    if (!printHandler)
        notAvailableYet(cmdPrint);
    // Follows the same handler test as the Print button, so a handler assigned after this window
    // is built is seen by neither.
    blnPrintableForm = static_cast<bool>(printHandler);
    cmdClose = named(new QPushButton(QStringLiteral("Close")), "cmdClose");
    FGReferringDoctor = named(new QTableWidget, "FGReferringDoctor");
    FGReferringDoctor->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGReferringDoctor->verticalHeader()->hide();
    FGReferringDoctor->hide();
    lblTotalRecordCount = named(new QLabel, "lblTotalRecordCount");

    // The six fields fit without scrolling; the rest of the window is the report's.
    for (QListWidget *list : {lstFields, lstSort})
        list->setMaximumHeight(fontMetrics().lineSpacing() * 6 + 4 * list->frameWidth() + 8);

    auto *choices = new QGridLayout;
    choices->addWidget(new QLabel(QStringLiteral("Select Doctor")), 0, 0);
    choices->addWidget(cmbDoctor, 1, 0);
    choices->addWidget(new QLabel(QStringLiteral("Sort order")), 2, 0);
    choices->addWidget(cmbSortOrder, 3, 0);
    choices->addWidget(new QLabel(QStringLiteral("Fields to include on report")), 0, 1);
    choices->addWidget(lstFields, 1, 1, 4, 1);
    auto *upDown = new QVBoxLayout;
    upDown->addWidget(cmdUp);
    upDown->addWidget(cmdDown);
    upDown->addStretch();
    choices->addLayout(upDown, 1, 2, 4, 1);
    choices->addWidget(new QLabel(QStringLiteral("Sort field:")), 0, 3);
    choices->addWidget(lstSort, 1, 3, 4, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdRun);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(buttons);
    layout->addWidget(lblTotalRecordCount);
    layout->addWidget(FGReferringDoctor, 1);
    layout->addStretch(); // takes the room while the table is hidden

    // Opening.
    fillCheckList(lstFields, {kDrLastNameField, kDrAddressField});
    fillCheckList(lstSort, {});
    cmbSortOrder->addItems({QStringLiteral("Ascending"), QStringLiteral("Descending")});
    // When practicesThere is false the doctor box stays empty, and a run then passes an empty
    // currentText(). With practices but no doctors, "All" is the only choice.
    const ReferralTable::Opening opening = ReferralTable::openWindow(settings());
    if (opening.practicesThere)
        cmbDoctor->addItems(opening.doctors.isEmpty() ? QStringList{QStringLiteral("All")} : opening.doctors);

    // itemChanged also fires for the handlers' own setCheckState calls; m_adjusting keeps those
    // from re-entering the handlers.
    connect(lstFields, &QListWidget::itemChanged, this, &frmQLMReferringDoctorReport::lstFields_Changed);
    connect(lstSort, &QListWidget::itemChanged, this, &frmQLMReferringDoctorReport::lstSort_Changed);
    connect(cmdUp, &QPushButton::clicked, this, [this] { cmdUp_Click(); });
    connect(cmdDown, &QPushButton::clicked, this, [this] { cmdDown_Click(); });
    connect(cmdRun, &QPushButton::clicked, this, [this] { cmdRun_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { Print(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
}

std::function<void(frmQLMReferringDoctorReport &)> frmQLMReferringDoctorReport::printHandler;

void frmQLMReferringDoctorReport::Print()
{
    // Both are tested because Print can also be reached from File > Print while the button is
    // disabled.
    if (cmdPrint->isEnabled() && printHandler)
        printHandler(*this);
}

void frmQLMReferringDoctorReport::lstFields_Changed(QListWidgetItem *item)
{
    if (m_adjusting)
        return;
    // Set while this handler re-ticks a required field or unticks a sort item, so the itemChanged
    // those calls emit is ignored.
    m_adjusting = true;
    // The salutation name and the address are always on the report.
    if (item->checkState() != Qt::Checked && (item->text() == kDrLastNameField || item->text() == kDrAddressField))
        item->setCheckState(Qt::Checked);
    // A field taken off the report is no longer a sort field either.
    if (item->checkState() != Qt::Checked)
        for (int i = 0; i < lstSort->count(); ++i)
            if (lstSort->item(i)->text() == item->text())
                lstSort->item(i)->setCheckState(Qt::Unchecked);
    m_adjusting = false;
}

void frmQLMReferringDoctorReport::lstSort_Changed(QListWidgetItem *item)
{
    // Only a new tick needs work; unticking a sort field changes nothing else.
    if (m_adjusting || item->checkState() != Qt::Checked)
        return;
    m_adjusting = true;
    // A sort field must be on the report, so a tick on a field that is not is undone. Otherwise
    // every other sort item is unticked: ticking one field while another is ticked leaves only the
    // new one.
    if (!tickedFields().contains(item->text())) {
        item->setCheckState(Qt::Unchecked);
    } else {
        for (int i = 0; i < lstSort->count(); ++i)
            if (lstSort->item(i) != item)
                lstSort->item(i)->setCheckState(Qt::Unchecked);
    }
    m_adjusting = false;
}

void frmQLMReferringDoctorReport::moveField(int step)
{
    const int row = lstFields->currentRow();
    const int to = row + step;
    // currentRow() is -1 when nothing is selected. Moves past either end are ignored: row 0 moved
    // up gives -1, and the last row moved down gives count().
    if (row < 0 || to < 0 || to >= lstFields->count())
        return;
    m_adjusting = true;
    QListWidgetItem *item = lstFields->takeItem(row);
    lstFields->insertItem(to, item);
    // A moved field is ticked, so it joins the report at its new place. The guard keeps
    // lstFields_Changed from running for this tick.
    item->setCheckState(Qt::Checked);
    lstFields->setCurrentRow(to);
    m_adjusting = false;
}

// Returned in list order, which build uses as the column order after "Doctor".
QStringList frmQLMReferringDoctorReport::tickedFields() const
{
    QStringList fields;
    for (int i = 0; i < lstFields->count(); ++i)
        if (lstFields->item(i)->checkState() == Qt::Checked)
            fields << lstFields->item(i)->text();
    return fields;
}

void frmQLMReferringDoctorReport::cmdRun_Click()
{
    FGReferringDoctor->hide();
    const QString preparing = QStringLiteral("Preparing 'Referring Doctor Report'...");
    ProgressWindow progress(preparing, preparing, QString());
    // When ok() is false the run stops, and the old table stays hidden.
    if (!progress.ok())
        return;

    QString sortField;
    // The last ticked item wins, though lstSort_Changed leaves at most one ticked. With none
    // ticked, sortField stays empty.
    for (int i = 0; i < lstSort->count(); ++i)
        if (lstSort->item(i)->checkState() == Qt::Checked)
            sortField = lstSort->item(i)->text();
    const QString doctor = cmbDoctor->currentText();
    QString error;
    const QList<ReferralTable::Row> rows = ReferralTable::rowsOfDoctor(QlmDatabase::path(), doctor, &error);
    // The error is shown, but the table is still built from whatever rows came back.
    if (!error.isEmpty())
        msgBox(QStringLiteral("We have a problem in cmdRun\n\nError #: 0\nError: ") + error);
    m_table = build(rows, tickedFields(), sortField, cmbSortOrder->currentText() == QStringLiteral("Descending"));

    FGReferringDoctor->clear();
    FGReferringDoctor->setColumnCount(int(m_table.heading.size()));
    FGReferringDoctor->setHorizontalHeaderLabels(m_table.heading);
    FGReferringDoctor->setRowCount(int(m_table.lines.size()));
    for (int r = 0; r < m_table.lines.size(); ++r)
        for (int c = 0; c < m_table.lines.at(r).size(); ++c)
            FGReferringDoctor->setItem(r, c, new QTableWidgetItem(m_table.lines.at(r).at(c)));
    // Column 0 of the heading is "Doctor", so an index above 0 means the address field is on the
    // report; indexOf gives -1 when it is not.
    const qsizetype addressColumn = m_table.heading.indexOf(kDrAddressField);
    // 1440 twips make an inch, so the width in pixels is dpi × 12500 / 1440; at 96 dpi that is
    // 1,200,000 / 1440 = 833.
    if (addressColumn > 0)
        // 12500 twips, about 8.7 inches.
        FGReferringDoctor->setColumnWidth(int(addressColumn), logicalDpiX() * 12500 / 1440);
    // Counts the table's lines, for example "Total Records for All: 12", so address lines that
    // build leaves out are not counted.
    lblTotalRecordCount->setText(QStringLiteral("Total Records for ") + doctor + QStringLiteral(": ")
                                 + QString::number(m_table.lines.size()));
    FGReferringDoctor->show();
    progress.end();
}
