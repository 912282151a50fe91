/*
 * Provides one floating window for entering the dictation length, the units and up to five
 * start/stop/time rows for the records selected in the production report, then writing the result
 * back into that report. PopulateProductionComboBoxs checks the selection and prefills the boxes,
 * and showForRecord places and shows the window. Focus changes pass through eventFilter, which
 * checks each box as it is left and keeps the row times and the total in step. cmdUpdate_Click
 * validates the entry, UpdateProductionReport writes the report cells and queues a pending update,
 * and the next record is then selected and loaded. m_timeOnEntry holds each time box's text from
 * when it was entered, m_leaving mutes focus handling while a message box is up, and
 * m_steppedAside records that the window hid itself.
 */
#include "frmQLMUpdateProduction.h"

#include "ChildForm.h"
#include "Messages.h"

#include "InitialData.h"
#include "LengthUnits.h"
#include "NumberForms.h"
#include "ProductionCalc.h"
#include "ProductionUpdate.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "Values.h"
#include "frmQLMMainForm.h"
#include "frmQLMProductionReport.h"
#include "WindowFit.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Production;

namespace {

// The QPointer becomes null once the window is deleted, so instance() builds a new one.
QPointer<frmQLMUpdateProduction> g_window;

const QString kNotValidTime = QStringLiteral("This is not a valid Time.  Please try again.");
const QString kNotValidTotal = QStringLiteral("Total Time is not a valid number.  Please try again.");

// A time in hours as typed into a time box: a number, not below 0.
std::optional<double> hoursOf(const QString &text)
{
    // Text containing '$' or '(' is refused before parsing, as is any negative number, e.g. "1.5"
    // gives 1.5 while "-1" and "(1)" give nothing.
    const QString t = text.trimmed();
    if (t.contains(QLatin1Char('$')) || t.contains(QLatin1Char('(')))
        return std::nullopt;
    const std::optional<double> value = parseNumber(t);
    if (!value || *value < 0)
        return std::nullopt;
    return value;
}

bool isTracked(const QString &trans)
{
    // The first list entry whose trimmed name matches decides: it is tracked only when its
    // TrackProduction value is 1; a name not in the list is not tracked.
    SettingsStore &store = settings();
    for (const QString &entry : Values::readNameList(store.get(Values::kSettings, Values::kTransList, QStringLiteral("None"))))
        if (entry.trimmed() == trans.trimmed())
            return Values::toInt(store.get(entry, QStringLiteral("TrackProduction"))) == 1;
    return false;
}

} // namespace

frmQLMUpdateProduction *frmQLMUpdateProduction::instance()
{
    // Created on first use, with the main form as parent.
    if (!g_window)
        g_window = new frmQLMUpdateProduction(frmQLMMainForm::instance());
    return g_window;
}

void frmQLMUpdateProduction::closeInstance()
{
    // Deleting the window clears g_window through the QPointer.
    if (g_window)
        delete g_window.data();
}

frmQLMUpdateProduction::frmQLMUpdateProduction(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmQLMUpdateProduction"));
    setWindowTitle(QStringLiteral("Update Production"));
    // Closing only hides the window, so the single instance survives.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto label = [this](const QString &text, const char *name = nullptr) {
        auto *l = new QLabel(text, this);
        if (name)
            l->setObjectName(QLatin1String(name));
        return l;
    };
    lblTranscriptionist = label(QString(), "lblTranscriptionist");
    lblDoctor = label(QString(), "lblDoctor");
    lblFileDate = label(QString(), "lblFileDate");
    cmbLength = new QComboBox(this);
    cmbLength->setObjectName(QStringLiteral("cmbLength"));
    cmbUnits = new QComboBox(this);
    cmbUnits->setObjectName(QStringLiteral("cmbUnits"));
    txtTotalTime = new QLineEdit(this);
    txtTotalTime->setObjectName(QStringLiteral("txtTotalTime"));
    txtTotalTime->setReadOnly(true);
    cmdUpdate = new QPushButton(QStringLiteral("Update"), this);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdUpdate->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *who = new QGridLayout;
    who->addWidget(label(QStringLiteral("Transcriptionist:")), 0, 0);
    who->addWidget(lblTranscriptionist, 0, 1);
    who->addWidget(label(QStringLiteral("Doctor:")), 1, 0);
    who->addWidget(lblDoctor, 1, 1);
    who->addWidget(label(QStringLiteral("File Date:")), 2, 0);
    who->addWidget(lblFileDate, 2, 1);

    auto *length = new QHBoxLayout;
    length->addWidget(cmbLength);
    length->addWidget(cmbUnits);

    auto *times = new QGridLayout;
    times->addWidget(label(QStringLiteral("Start")), 0, 0);
    times->addWidget(label(QStringLiteral("Stop")), 0, 1);
    times->addWidget(label(QStringLiteral("Time")), 0, 2);
    // Each of the five rows has start, stop and time boxes, named with the row index, limited to 8
    // characters and watched by this window's event filter.
    for (int i = 0; i < 5; ++i) {
        auto box = [this, i](const char *name) {
            auto *e = new QLineEdit(this);
            e->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
            e->setMaxLength(8);
            e->installEventFilter(this);
            return e;
        };
        txtStartTime[i] = box("txtStartTime");
        txtStopTime[i] = box("txtStopTime");
        txtTime[i] = box("txtTime");
        times->addWidget(txtStartTime[i], i + 1, 0);
        times->addWidget(txtStopTime[i], i + 1, 1);
        times->addWidget(txtTime[i], i + 1, 2);
    }
    auto *total = new QHBoxLayout;
    total->addWidget(label(QStringLiteral("The total time for this file is:")));
    total->addWidget(txtTotalTime);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(who);
    layout->addWidget(label(QStringLiteral("Enter dictation Length and Units")));
    layout->addLayout(length);
    layout->addWidget(label(QStringLiteral("Enter Start and Stop Times or enter Time")));
    layout->addLayout(times);
    layout->addLayout(total);
    layout->addLayout(buttons);

    // Setting Sides changes the current item away from Minutes; unitsChanged is also called
    // directly, so the length list is filled either way.
    cmbUnits->addItems({kMinutes, kSides});
    connect(cmbUnits, &QComboBox::currentTextChanged, this, &frmQLMUpdateProduction::unitsChanged);
    cmbUnits->setCurrentText(kSides);
    unitsChanged();
    connect(cmdUpdate, &QPushButton::clicked, this, &frmQLMUpdateProduction::cmdUpdate_Click);
    // The window floats above the main window: it steps aside while another window is worked in.
    if (auto *main = qobject_cast<frmQLMMainForm *>(parent)) {
        connect(main->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
            // No window at all is also what switching to this one or a message box looks like.
            if (!sub)
                return;
            // ours is true only when the activated sub-window holds the report this window works
            // on; the window reappears only if it was hidden by this handler.
            const bool ours = report && sub->widget() == report.data();
            if (!ours && isVisible()) {
                m_steppedAside = true;
                hide();
            } else if (ours && m_steppedAside) {
                m_steppedAside = false;
                show();
            }
        });
    }
    connect(cmdCancel, &QPushButton::clicked, this, &frmQLMUpdateProduction::cmdCancel_Click);
}

// Fills the length choices for the selected units.
void frmQLMUpdateProduction::unitsChanged() { fillLengthChoiceList(*cmbLength, cmbUnits->currentText()); }

bool frmQLMUpdateProduction::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    // Only focus-in and focus-out on line edits are handled; every event is still passed on to the
    // base filter.
    if (!box || (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut))
        return QWidget::eventFilter(watched, event);
    // m_leaving is set while a validation message is shown, so the focus moves of that message box
    // do not check the boxes again.
    const auto reason = static_cast<QFocusEvent *>(event)->reason();
    // Switching windows or opening a menu is not leaving the box.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || m_leaving)
        return QWidget::eventFilter(watched, event);
    for (int i = 0; i < 5; ++i) {
        if (event->type() == QEvent::FocusIn) {
            // Entering a time box records its text, so TimeLostFocus can tell whether it was
            // changed.
            if (box == txtTime[i])
                TimeGotFocus(i);
            // The selection of the first five characters is deferred until the focus change has
            // finished.
            if (box == txtStartTime[i] || box == txtStopTime[i] || box == txtTime[i])
                QTimer::singleShot(0, box, [box] { box->setSelection(0, 5); });
        } else if (box == txtStartTime[i] || box == txtStopTime[i]) {
            StartStopLostFocus(i, box == txtStopTime[i]);
        } else if (box == txtTime[i]) {
            TimeLostFocus(i);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmQLMUpdateProduction::keyPressEvent(QKeyEvent *event)
{
    // Return moves the focus to Update, which makes the box being left check itself. If that box
    // refuses its entry and takes the focus back, focusWidget is no longer cmdUpdate and no update
    // runs.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Moving the focus checks the box being left; a refused entry keeps it there.
        cmdUpdate->setFocus(Qt::OtherFocusReason);
        if (focusWidget() == cmdUpdate)
            cmdUpdate_Click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        // The help page is named after the window's object name.
        ChildForm::showHelpPage(objectName() + QStringLiteral(".html"));
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmQLMUpdateProduction::StartStopLostFocus(int index, bool stop)
{
    QLineEdit *box = stop ? txtStopTime[index] : txtStartTime[index];
    QString text = box->text();
    // Spaces are removed before parsing, and an entry of spaces only counts as empty.
    text.remove(QLatin1Char(' '));
    if (text.isEmpty()) {
        box->clear();
        return;
    }
    const std::optional<QTime> time = parseEntryTime(text);
    if (!time) {
        // m_leaving is held while the message is up and focus returns to the box, so the refusal
        // is not checked again.
        m_leaving = true;
        msgBox(kNotValidTime);
        box->clear();
        box->setFocus();
        m_leaving = false;
        return;
    }
    // A valid time is rewritten in the standard entry form before the row's hours are worked out.
    box->setText(entryTimeText(*time));
    rowTime(index);
}

void frmQLMUpdateProduction::rowTime(int index)
{
    // Nothing happens until both times of the row parse.
    const auto start = parseEntryTime(txtStartTime[index]->text());
    const auto stop = parseEntryTime(txtStopTime[index]->text());
    if (!start || !stop)
        return;
    // Minutes between start and stop are turned into hours, e.g. 90 minutes gives 1.5 before
    // formatting.
    txtTime[index]->setText(formatHours(minutesWorked(*start, *stop) / 60.0));
    // The hours worked out here are the row's own: leaving their box changes nothing.
    m_timeOnEntry[index] = txtTime[index]->text();
    UpdateTotalTime();
}

void frmQLMUpdateProduction::TimeGotFocus(int index) { m_timeOnEntry[index] = txtTime[index]->text(); }

void frmQLMUpdateProduction::TimeLostFocus(int index)
{
    // Three cases follow: an empty box, text that is not a valid number of hours, and a valid
    // number.
    const std::optional<double> hours = hoursOf(txtTime[index]->text());
    if (txtTime[index]->text().trimmed().isEmpty()) {
        // An empty box is no entry; emptying one takes the row's times with it.
        txtTime[index]->clear();
        // The row's start and stop are cleared only when the box held a time on entry.
        if (!m_timeOnEntry[index].isEmpty()) {
            txtStartTime[index]->clear();
            txtStopTime[index]->clear();
        }
    } else if (!hours) {
        // An invalid entry clears the whole row: its start, stop and time.
        m_leaving = true;
        msgBox(kNotValidTotal);
        m_leaving = false;
        txtStartTime[index]->clear();
        txtStopTime[index]->clear();
        txtTime[index]->clear();
    } else {
        // The comparison is made on the formatted text, so a value that reformats to what was
        // there on entry keeps the row's start and stop; any other value clears them, since they
        // no longer match it.
        txtTime[index]->setText(formatHours(*hours));
        if (txtTime[index]->text() != m_timeOnEntry[index]) {
            txtStartTime[index]->clear();
            txtStopTime[index]->clear();
        }
    }
    // The stored entry text is refreshed, so leaving the box again without editing changes
    // nothing.
    m_timeOnEntry[index] = txtTime[index]->text();
    UpdateTotalTime();
}

void frmQLMUpdateProduction::UpdateTotalTime()
{
    // Empty or invalid time boxes add nothing; any is true when at least one box holds a valid
    // number.
    double total = 0;
    bool any = false;
    for (QLineEdit *box : txtTime) {
        if (const auto hours = hoursOf(box->text())) {
            total += *hours;
            any = true;
        }
    }
    // Nothing entered leaves the total empty, so that Update asks for a time.
    txtTotalTime->setText(any ? formatHours(total) : QString());
    // The focus moves to Update only while the window is visible.
    if (isVisible())
        cmdUpdate->setFocus();
}

// Relies on UpdateTotalTime leaving the total empty when nothing is entered.
bool frmQLMUpdateProduction::hasTimeEntered() const { return !txtTotalTime->text().isEmpty(); }

void frmQLMUpdateProduction::clearEntries(bool withLength)
{
    // Clears all five rows and their entry texts; the units choice is never reset here.
    for (int i = 0; i < 5; ++i) {
        txtStartTime[i]->clear();
        txtStopTime[i]->clear();
        txtTime[i]->clear();
        m_timeOnEntry[i].clear();
    }
    txtTotalTime->clear();
    // Only a full reset returns the length to the first choice.
    if (withLength)
        cmbLength->setCurrentIndex(0);
}

void frmQLMUpdateProduction::setTimeBoxesEnabled(bool enabled)
{
    // The total box is enabled with the time boxes, and cmdUpdate_Click and UpdateProductionReport
    // read its enabled state to decide whether time is part of the update.
    for (int i = 0; i < 5; ++i)
        for (QLineEdit *box : {txtStartTime[i], txtStopTime[i], txtTime[i]})
            box->setEnabled(enabled);
    txtTotalTime->setEnabled(enabled);
}

void frmQLMUpdateProduction::setRecord(int first, int last)
{
    // The row range is stored even when the report is gone; the labels and practice are then left
    // as they were.
    intCurrentStartRow = first;
    intCurrentEndRow = last;
    if (!report)
        return;
    // The labels come from the first row of the range only.
    const ReportRow row = report->row(first);
    lblTranscriptionist->setText(row.at(ReportColumn::Transcriptionist));
    lblDoctor->setText(row.at(ReportColumn::Doctor));
    lblFileDate->setText(row.at(ReportColumn::BillingDate));
    strPractice = report->strPractice;
}

void frmQLMUpdateProduction::showForRecord()
{
    m_steppedAside = false;
    if (parentWidget()) {
        // Without a parent, the window is shown wherever it already is.
        adjustSize();
        // At the top right of the work area, clear of the menu bar and the toolbar.
        const QRect room = WindowFit::roomFor(*this);
        // The window's right edge is kept 13 px inside the work area, but never further left than
        // the area's left edge, e.g. a room ending at 1279 and a 300 px window gives x = 967.
        move(std::max(room.left(), room.right() + 1 - width() - 13), room.top());
    }
    show();
    raise();
    activateWindow();
    cmbLength->setFocus();
}

void frmQLMUpdateProduction::PopulateProductionComboBoxs(int first, int last, const QString &practice)
{
    if (!report)
        return;
    frmQLMProductionReport &r = *report;
    // blnUpdateProduction is set at the start, and every refusal below sets it back to false;
    // cmdUpdate_Click shows the window only if it is still true.
    r.blnUpdateProduction = true;
    hide();
    strPractice = practice;
    const ReportRow row = r.row(first);
    if (!isUpdatedRow(row)) {
        // A new multi-row entry must not include any row that is already updated; if one does, the
        // selection is narrowed to the first row alone.
        if (last > first) {
            for (int i = first + 1; i <= last; ++i) {
                if (isUpdatedRow(r.row(i))) {
                    msgBox(QStringLiteral("One of the records selected already contains data.\n\n"
                                          "This record must be updated separately."));
                    r.selectRecord(first, first);
                    setRecord(first, first);
                    r.blnUpdateProduction = false;
                    return;
                }
            }
        } else {
            // A single new row starts with no time, so that Update asks for one.
            txtTime[0]->clear();
            txtTotalTime->clear();
        }
    } else {
        // The row after the range is checked only when it exists; a range that starts on, or is
        // followed by, a continuation row is refused.
        const bool nextContinues = last + 1 < r.FG1->rowCount() && isContinuationRow(r.row(last + 1));
        if (isContinuationRow(row) || nextContinues) {
            msgBox(QStringLiteral("The record that you selected is part of a multi-file record.\n"
                                  "You must select the entire multi-file record to change the current data."));
            r.blnUpdateProduction = false;
            return;
        }
        const auto answer = msgBox(row.at(ReportColumn::Transcriptionist) + QLatin1Char('\n') +
                                       row.at(ReportColumn::Doctor) + QLatin1Char('\n') +
                                       row.at(ReportColumn::BillingDate) +
                                       QStringLiteral("\n\nAlready contains data that has been updated!\n"
                                                      "Would you like to change the current data?"),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Question);
        if (answer != QMessageBox::Yes) {
            r.blnUpdateProduction = false;
            return;
        }
        // After a Yes, the record's stored time is loaded into the first time box and the total.
        // Recording it as the entry text means leaving the box unchanged keeps it.
        clearEntries(false);
        txtTime[0]->setText(row.at(ReportColumn::Time));
        m_timeOnEntry[0] = txtTime[0]->text();
        txtTotalTime->setText(row.at(ReportColumn::Time));
    }

    // Units come from the row when it holds Sides or Minutes; otherwise they come from the
    // doctor's DoctorUnits setting in the practice, and anything but Minutes there counts as
    // Sides.
    QString units = row.at(ReportColumn::Units).trimmed();
    if (units != kSides && units != kMinutes) {
        const QString doctor = row.at(ReportColumn::Doctor).trimmed();
        units = settings().get(practice, Values::doctorKey(doctor, QStringLiteral("DoctorUnits"))).trimmed();
        if (units != kMinutes)
            units = kSides;
    }
    cmbUnits->setCurrentText(units);
    fillLengthChoiceList(*cmbLength, units);
    // The row's length is selected, and added to the choices first when it is not among them.
    const QString length = row.at(ReportColumn::Length).trimmed();
    if (!length.isEmpty()) {
        int at = cmbLength->findText(length);
        if (at < 0) {
            cmbLength->addItem(length);
            at = cmbLength->count() - 1;
        }
        cmbLength->setCurrentIndex(at);
    }
    // Time can be entered only for a transcriptionist whose production is tracked.
    setTimeBoxesEnabled(isTracked(row.at(ReportColumn::Transcriptionist)));
}

void frmQLMUpdateProduction::SelectNextRecord(int startRow)
{
    if (!report)
        return;
    frmQLMProductionReport &r = *report;
    const int lastRow = r.FG1->rowCount() - 1;
    // Row 0 and rows past the end are ignored.
    if (startRow < 1 || startRow > lastRow)
        return;
    const ReportRow reference = r.row(startRow);
    int end = startRow;
    // The range grows over following rows while they are visible, not yet updated and from the
    // same dictation as the start row.
    while (end < lastRow) {
        const ReportRow candidate = r.row(end + 1);
        if (r.FG1->isRowHidden(end + 1) || isUpdatedRow(candidate) || !sameDictation(candidate, reference))
            break;
        ++end;
    }
    // When verification is on and more than one row matched, the rows are selected while the
    // question is asked; No keeps only the start row.
    if (r.blnVerifyRowSelection && end > startRow) {
        r.selectRecord(startRow, end);
        if (msgBox(QStringLiteral("The Record that you selected may be part of a multi-file record.\n\n"
                                  "Should the selected records be considered a multi-file record?"),
                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            end = startRow;
    }
    r.selectRecord(startRow, end);
}

void frmQLMUpdateProduction::cmdCancel_Click()
{
    // Cancel resets the length as well as the times, then hides the window.
    clearEntries(true);
    hide();
}

void frmQLMUpdateProduction::cmdUpdate_Click()
{
    if (!report)
        return;
    frmQLMProductionReport &r = *report;
    const bool timeEnabled = txtTotalTime->isEnabled();
    const double total = hoursOf(txtTotalTime->text()).value_or(0.0);
    bool update = true;
    bool cancelled = false;
    // With time boxes enabled, an empty or zero total refuses the update. OK leaves the window
    // open to enter a time, while Cancel clears the times and hides it.
    if (timeEnabled && total == 0) {
        update = false;
        if (msgBox(QStringLiteral("You have not entered a Time.\n\n"
                                  "Please enter a valid Time to update this record or click Cancel."),
                   QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning) == QMessageBox::Cancel)
            cancelled = true;
    } else if (cmbLength->currentText().isEmpty()) {
        // A missing length may be accepted, with No as the default, only when time is part of the
        // update; without time it is refused like a missing time.
        if (timeEnabled) {
            update = msgBox(QStringLiteral("You have not entered the Length of this dictation.\n\n"
                                           "Would you like still like to update the file?"),
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, kProgramTitle,
                            QMessageBox::No) == QMessageBox::Yes;
        } else {
            update = false;
            if (msgBox(QStringLiteral("You have not entered the Length of this dictation.\n\n"
                                      "Please enter the Length to update this record or click Cancel."),
                       QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning) == QMessageBox::Cancel)
                cancelled = true;
        }
    }
    if (cancelled) {
        for (int i = 0; i < 5; ++i) {
            txtStartTime[i]->clear();
            txtStopTime[i]->clear();
            txtTime[i]->clear();
        }
        txtTotalTime->clear();
        cmbLength->setFocus();
        hide();
        return;
    }
    if (!update) {
        cmbLength->setFocus();
        return;
    }

    // When the update fails, the same range is selected again and the window stays hidden.
    const int end = intCurrentEndRow;
    if (!UpdateProductionReport()) {
        r.selectRecord(intCurrentStartRow, end);
        return;
    }
    // After a successful update, the next visible row after the range starts the next record; at
    // the end of the report, the same range is selected again.
    const int lastRow = r.FG1->rowCount() - 1;
    if (end >= lastRow) {
        r.selectRecord(intCurrentStartRow, end);
    } else {
        int next = end + 1;
        while (next <= lastRow && r.FG1->isRowHidden(next))
            ++next;
        if (next <= lastRow)
            SelectNextRecord(next);
        else
            r.selectRecord(intCurrentStartRow, end);
    }
    int top = 0;
    int bottom = 0;
    // The window moves on to whatever ended up selected, and shows itself again only if
    // PopulateProductionComboBoxs accepted that record.
    if (!r.selectedRows(top, bottom))
        return;
    setRecord(top, bottom);
    if (QTableWidgetItem *item = r.FG1->item(top, 0))
        r.FG1->scrollToItem(item);
    PopulateProductionComboBoxs(top, bottom, r.strPractice);
    if (r.blnUpdateProduction)
        showForRecord();
}

bool frmQLMUpdateProduction::UpdateProductionReport()
{
    // The window is hidden first; it stays hidden on every path through this method.
    hide();
    if (!report)
        return false;
    frmQLMProductionReport &r = *report;
    const int start = intCurrentStartRow;
    const int end = intCurrentEndRow;
    const QString trans = lblTranscriptionist->text();
    const QString doctor = lblDoctor->text().trimmed();
    const QString practice = strPractice;
    const QString pair = trans + QLatin1Char('/') + doctor;
    SettingsStore &store = settings();
    const ProductionData data(store);

    const ReportRow first = r.row(start);
    UpdateEntry entry;
    // The lines of every row in the range are added together for the record.
    for (int i = start; i <= end; ++i)
        entry.lines += static_cast<int>(lineCount(r.row(i).at(ReportColumn::TransLines)));
    entry.previousTime = first.at(ReportColumn::Time);
    entry.previousLength = first.at(ReportColumn::Length);
    entry.previousUnits = first.at(ReportColumn::Units);
    entry.totalTime = txtTotalTime->text();
    entry.length = cmbLength->currentText();
    entry.units = cmbUnits->currentText();
    // Time is part of the update whenever the time boxes are enabled. Length is part of it when
    // time is not, or when a length was chosen, e.g. a tracked entry with no length updates only
    // the transcriptionist's figures.
    const bool timePart = txtTotalTime->isEnabled();
    const bool lengthPart = !timePart || !entry.length.isEmpty();

    Additions add;
    if (timePart) {
        if (data.number(trans, Values::doctorKey(doctor, QStringLiteral("RunningTotalLines"))) == 0) {
            // The running totals change only when the report is saved: a No holds for the session,
            // or every further record of the pair would ask again.
            const QString key = QStringLiteral("initialTransData:") + trans + QLatin1Char('/') + doctor;
            // The session answer is read before asking, so the reminder about entering the data
            // later appears only the first time the pair answers No.
            const bool answered = Messages::answeredThisSession(key);
            const auto answer = Messages::askOnce(
                key,
                {QStringLiteral("This is the first time that you have entered date for ") + pair +
                     QStringLiteral("\nDo you want to enter the initial Data for ") + pair + QStringLiteral("?"),
                 kProgramTitle, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question},
                QMessageBox::No);
            // Yes asks for the starting figures; abandoning that dialog, or a failed store, stops
            // the update with nothing written.
            if (answer == QMessageBox::Yes) {
                const auto startData = askTransStart(trans, doctor);
                if (!startData)
                    return false;
                if (!storeTransStart(store, trans, doctor, *startData)) {
                    storeFailed();
                    return false;
                }
            } else if (answer == QMessageBox::No) {
                if (!answered)
                    msgBox(QStringLiteral("You can come back and enter initial data later by selecting Update Initial "
                                          "Trans Data from the Production Menu."));
            } else {
                return false;
            }
        }
        addTransPart(entry, add);
    }
    if (lengthPart) {
        if (data.number(practice, Values::doctorKey(doctor, QStringLiteral("Lines"))) == 0) {
            // As above: a No holds for the session.
            const QString key = QStringLiteral("initialDoctorData:") + practice + QLatin1Char('/') + doctor;
            // As with the transcriptionist, the reminder appears only on the first No for this
            // practice and doctor.
            const bool answered = Messages::answeredThisSession(key);
            const auto answer = Messages::askOnce(
                key,
                {QStringLiteral("Do you have existing Total Lines/Length data that you would like to enter for ") +
                     doctor + QStringLiteral("?"),
                 kProgramTitle, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question},
                QMessageBox::No);
            if (answer == QMessageBox::Yes) {
                const auto startData = askDoctorStart(doctor);
                if (!startData)
                    return false;
                if (!storeDoctorStart(store, practice, doctor, *startData)) {
                    storeFailed();
                    return false;
                }
            } else if (answer == QMessageBox::No) {
                if (!answered)
                    msgBox(QStringLiteral("You can come back and enter initial data later by selecting Update Initial "
                                          "Doctor Data from the Production Menu."));
            } else {
                return false;
            }
        }
        addDoctorPart(entry, add);
    }
    // One pending update is queued per record, holding the additions worked out for the
    // transcriptionist and the doctor.
    r.colPendingUpdates.append({trans, practice, doctor, add.transLines, add.hours, add.sides, add.doctorLines});

    // The further rows of a multi-file record carry no figures of their own.
    for (int i = start + 1; i <= end; ++i)
        for (int c = ReportColumn::Time; c <= ReportColumn::Units; ++c)
            r.setCell(i, c, kContinued);
    // The record's figures go on its first row. Lines per hour are the summed lines over the total
    // hours, e.g. 300 lines in 1.5 hours give 200; zero hours, or a quotient that toInt16 cannot
    // hold, leave the cell empty.
    r.setCell(start, ReportColumn::Time, entry.totalTime);
    const double hours = parseNumber(entry.totalTime).value_or(0.0);
    if (hours != 0) {
        const std::optional<int> perHour = toInt16(entry.lines / hours);
        r.setCell(start, ReportColumn::LinesPerHour, perHour ? QString::number(*perHour) : QString());
    } else {
        r.setCell(start, ReportColumn::LinesPerHour, QString());
    }
    r.colourLinesPerHour(start);
    r.setCell(start, ReportColumn::Length, entry.length);
    r.setCell(start, ReportColumn::Units, entry.units);
    // The report is marked as changed, and the entry boxes and length are reset for the next
    // record.
    r.boolDirty = true;
    clearEntries(true);
    return true;
}
