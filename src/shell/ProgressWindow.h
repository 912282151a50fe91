#pragma once

#include <QDialog>

class QLabel;
class QMovie;
class QProgressBar;
class QPushButton;

// The modeless progress window (caption "Progress Window") with its message label, progress
// bar and animation.
class frmQLMProgress : public QDialog
{
    Q_OBJECT

public:
    explicit frmQLMProgress(QWidget *parent = nullptr);

    QLabel *lblMessage = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *aniFileCopy = nullptr;
    QMovie *movie = nullptr;
    QPushButton *cmdCancel = nullptr; // only for operations that offer to stop
};

// The progress pattern every long operation follows: construct it with the operation's texts
// (status text, caption, label) and it shows the window, the hourglass and the animation; its
// end (or destruction) hides them again and sets the status text to "Ready". A missing
// animation file is reported with the missing-support-file message and `ok()` is false: the
// operation is then abandoned.
class ProgressWindow
{
public:
    ProgressWindow(const QString &statusText, const QString &caption, const QString &label);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow &) = delete;
    ProgressWindow &operator=(const ProgressWindow &) = delete;

    bool ok() const { return m_ok; }
    void setLabel(const QString &text);
    void setCaption(const QString &text);
    void setStatusText(const QString &text);
    // Shows the bar with the given range and value.
    void setProgress(int value, int maximum);
    void end();

    // Shows a Cancel button. cancelled() takes the user's clicks on the progress window in at
    // that moment (call it between steps; other windows only repaint) and answers whether
    // Cancel was pressed.
    void offerCancel();
    bool cancelled();

    // Waits `msecs` with the window repainting and only its own button taking clicks: the label
    // reads `what` and the seconds left, and "Stop Waiting" (cmdStopWaiting) ends the wait early.
    // False when the user cut it short.
    bool wait(qint64 msecs, const QString &what);

    frmQLMProgress *window() const { return m_window; }

private:
    frmQLMProgress *m_window = nullptr;
    bool m_ok = false;
    bool m_ended = false;
    bool m_cancelled = false;
    QObject *m_inputGate = nullptr; // keeps clicks and keys away from other windows meanwhile
};
