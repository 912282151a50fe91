#pragma once

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QToolButton;

// A date typed as the office types dates ("11/30/2026", "11/30/26", "113026") or picked from a
// month calendar (the button beside it, or Alt+Down). It always holds a date: a typed text that
// is none is said and the date before stays. Shown as "M/d/yyyy".
class DateField : public QWidget
{
    Q_OBJECT

public:
    explicit DateField(QWidget *parent = nullptr);

    QDate date() const { return m_date; }
    void setDate(const QDate &date);

    QLineEdit *edit() const { return m_edit; }
    QToolButton *calendarButton() const { return m_button; }
    // The month calendar: made when it is first shown.
    QCalendarWidget *calendar() const { return m_calendar; }
    void showCalendar();

signals:
    void dateChanged(const QDate &date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void typed();

    QLineEdit *m_edit = nullptr;
    QToolButton *m_button = nullptr;
    QWidget *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QDate m_date;
};
