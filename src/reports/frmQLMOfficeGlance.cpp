/*
 * Builds the Office at a Glance window, with a heading, the billing chart across the top, the
 * waiting-work and typist-speed charts side by side below, and Refresh and Close buttons. Refresh
 * fills all three charts, the billing one through showBilling, and it runs once when the window is
 * built. Each panel's activated signal stores that panel in m_current. m_current starts as the
 * billing chart and decides what canExport, exportTable and exportPanel work on.
 */
#include "frmQLMOfficeGlance.h"

#include "OfficeGlance.h"
#include "Places.h"
#include "PracticeRecord.h"
#include "ProductionCalc.h"
#include "QlmDatabase.h"
#include "SettingsStore.h"
#include "Values.h"
#include "frmQLMDistributeWork.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

frmQLMOfficeGlance::frmQLMOfficeGlance(QWidget *parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmQLMOfficeGlance"));
    setWindowTitle(QStringLiteral("QLM - Office at a Glance"));
    lblHeading = new QLabel(QStringLiteral("Office at a Glance"), this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont font = lblHeading->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 4);
    lblHeading->setFont(font);

    chtBilled = new ChartPanel(QStringLiteral("chtBilled"), this);
    chtWaiting = new ChartPanel(QStringLiteral("chtWaiting"), this);
    chtSpeeds = new ChartPanel(QStringLiteral("chtSpeeds"), this);
    // Tall enough for every label; on a small screen the window scrolls instead.
    chtBilled->setMinimumHeight(280);
    chtWaiting->setMinimumHeight(290);
    chtSpeeds->setMinimumHeight(290);
    cmdRefresh = new QPushButton(QStringLiteral("Refresh"), this);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    cmdRefresh->setToolTip(QStringLiteral("Read the billing history, the work plan and the production figures again"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto *lower = new QHBoxLayout;
    // Equal stretch of 1 each, so the two lower charts split the row's width in half.
    lower->addWidget(chtWaiting, 1);
    lower->addWidget(chtSpeeds, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdRefresh);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    // Stretch 3 against the lower row's 2, so the billing chart gets three of every five parts of
    // spare height.
    layout->addWidget(chtBilled, 3);
    layout->addLayout(lower, 2);
    layout->addLayout(buttons);
    resize(1000, 680);

    // Set before any panel is activated, so File > Export has a chart to work on from the start.
    m_current = chtBilled;
    for (ChartPanel *panel : {chtBilled, chtWaiting, chtSpeeds})
        connect(panel, &ChartPanel::activated, this, [this](ChartPanel *p) { m_current = p; });
    connect(cmdRefresh, &QPushButton::clicked, this, &frmQLMOfficeGlance::Refresh);
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        // Inside an MDI area the form's parent is the sub-window, and closing that removes the
        // frame too. Shown on its own, the form closes itself.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
    });
    // Runs last, after every widget and connection exists, so the window opens already filled.
    Refresh();
}

void frmQLMOfficeGlance::Refresh()
{
    showBilling();

    SettingsStore &store = settings();
    const Production::ProductionData data(store, true);
    // Owners are the typists in the settings' list whose own section has Active checked. A missing
    // Active value falls back to 1.
    QStringList owners;
    for (const QString &t : Values::readNameList(store.get(Values::kSettings, Values::kTransList, QStringLiteral("None"))))
        if (Values::isChecked(store.get(t, QStringLiteral("Active"), 1)))
            owners << t;
    const WorkPlanFile::ReadResult plan = WorkPlanFile::read(frmQLMDistributeWork::workPlanFile());
    Charts::ChartData waiting = OfficeGlance::waitingChart(OfficeGlance::waitingWork(data, plan.records, owners));
    // A work plan read only in part still charts the records it got. The read error goes on a new
    // line after any note the chart already has.
    if (!plan.error.isEmpty())
        waiting.note = (waiting.note.isEmpty() ? QString() : waiting.note + u'\n')
                       + QStringLiteral("The work plan file could not be read whole: ") + plan.error;
    chtWaiting->setData(waiting);
    chtSpeeds->setData(OfficeGlance::typistSpeedChart(store));
}

void frmQLMOfficeGlance::showBilling()
{
    SettingsStore &store = settings();
    const QDate today = Places::today();
    QList<Charts::ChartData> views;
    QString problem;
    QList<OfficeGlance::Billed> billed;
    // Three failures are checked in order: database functions off (a missing Access value counts
    // as False), no database file, then an open or read error. Each one leaves billed empty, yet
    // the charts are still built.
    if (!Values::isTrue(store.get(Values::kSettings, QStringLiteral("Access"), QStringLiteral("False")))) {
        problem = QStringLiteral("The billing history is not kept: the database functions are turned off "
                                 "(Tools > Options).");
    } else if (!QlmDatabase::exists()) {
        problem = QStringLiteral("The billing history is not there: %1 is missing.").arg(QlmDatabase::path());
    } else {
        QlmConnection db;
        QString error;
        if (!db.open())
            error = db.errorString();
        else
            billed = OfficeGlance::readBilled(db.database(), Charts::weekStart(today).addDays(-7 * 11),
                                              Charts::weekStart(today).addDays(6), &error);
        if (!error.isEmpty())
            problem = QStringLiteral("The billing history could not be read: ") + error;
    }
    const OfficeGlance::Weeks weeks =
        OfficeGlance::weeks(billed, OfficeGlance::practiceTerms(store), PracticeRecord::names(store, true), today);
    views << OfficeGlance::quantityChart(weeks, false) << OfficeGlance::revenueChart(weeks);
    const Charts::ChartData pages = OfficeGlance::quantityChart(weeks, true);
    // The pages view is added only when its chart has at least one series.
    if (!pages.series.isEmpty())
        views << pages;
    // With no problem, the note is the comparisons, one per line. With a problem, that message
    // replaces the note and also becomes the empty text, so a blank chart says why.
    const QString note = problem.isEmpty() ? OfficeGlance::comparisons(weeks).join(u'\n') : problem;
    for (Charts::ChartData &view : views) {
        view.note = note;
        if (!problem.isEmpty())
            view.emptyText = problem;
    }
    chtBilled->setViews(views);
}

// Export needs a current panel that holds a chart.
bool frmQLMOfficeGlance::canExport() const { return m_current && m_current->hasChart(); }

ReportExport::Table frmQLMOfficeGlance::exportTable() const
{
    // Without a current panel the export is an empty table.
    return m_current ? Charts::table(m_current->current()) : ReportExport::Table{};
}

QString frmQLMOfficeGlance::exportName() const { return chartExportName(); }
