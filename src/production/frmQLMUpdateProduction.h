#pragma once

#include <QPointer>
#include <QWidget>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class frmQLMProductionReport;

// The update window: the time and the dictation length of one record of the active
// production report. One window serves every production report; it floats at the top right
// of the main window.
class frmQLMUpdateProduction : public QWidget
{
    Q_OBJECT

public:
    // The one update window, made on first use.
    static frmQLMUpdateProduction *instance();
    // Closes it (a production report window closed).
    static void closeInstance();

    int intCurrentStartRow = 0;
    int intCurrentEndRow = 0;
    QString strPractice;
    QPointer<frmQLMProductionReport> report;

    QLabel *lblTranscriptionist = nullptr;
    QLabel *lblDoctor = nullptr;
    QLabel *lblFileDate = nullptr;
    QComboBox *cmbLength = nullptr;
    QComboBox *cmbUnits = nullptr;
    std::array<QLineEdit *, 5> txtStartTime{};
    std::array<QLineEdit *, 5> txtStopTime{};
    std::array<QLineEdit *, 5> txtTime{};
    QLineEdit *txtTotalTime = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdCancel = nullptr;

    // Prepares the window for rows first..last of the report; clears the report's
    // blnUpdateProduction when the record cannot be updated now.
    void PopulateProductionComboBoxs(int first, int last, const QString &practice);
    // Fills the labels from a row and remembers the record.
    void setRecord(int first, int last);
    // Places the window at the top right of the main window, shows it, focus on the length.
    void showForRecord();

    // Extends a selection to a whole dictation: from the row after the record just handled
    // (automatic) or from the clicked row (report's blnVerifyRowSelection).
    void SelectNextRecord(int startRow);
    void UpdateTotalTime();
    // Applies the entered time and length to the current record; false when it was cancelled.
    bool UpdateProductionReport();
    bool hasTimeEntered() const;
    void clearEntries(bool withLength);

    // Leaving a start/stop box, entering and leaving a time box (the event handlers).
    void StartStopLostFocus(int index, bool stop);
    void TimeGotFocus(int index);
    void TimeLostFocus(int index);
    void cmdUpdate_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Enter is "Update" (once the box being left is checked), Esc is "Cancel".
    void keyPressEvent(QKeyEvent *event) override;

private:
    explicit frmQLMUpdateProduction(QWidget *parent);
    void unitsChanged();
    void rowTime(int index);
    void setTimeBoxesEnabled(bool enabled);

    std::array<QString, 5> m_timeOnEntry;
    bool m_steppedAside = false; // hidden while another window is active
    bool m_leaving = false; // a box is being checked: focus moves caused by its message are not checked
};
