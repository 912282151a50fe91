#include "ProgressWindow.h"

#include "Messages.h"
#include "Places.h"
#include "frmQLMMainForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// Builds the dialog: animation label, wrapped message and progress bar, laid out top to bottom.
frmQLMProgress::frmQLMProgress(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQLMProgress"));
    setWindowTitle(QStringLiteral("Progress Window"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    aniFileCopy = new QLabel(this);
    aniFileCopy->setObjectName(QStringLiteral("aniFileCopy"));
    aniFileCopy->setAlignment(Qt::AlignCenter);
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    layout->addWidget(aniFileCopy);
    layout->addWidget(lblMessage);
    layout->addWidget(ProgressBar1);
    resize(360, 160);
    // 200 units in from the main window's right edge and 200 below its top.
    if (QWidget *main = frmQLMMainForm::instance()) {
        const QRect g = main->geometry();
        // With the main window at x = 100 and 1000 wide, a 360-wide dialog goes to x = 100 + 1000
        // - 360 - 200 = 540, and 200 below the main window's top.
        move(g.x() + g.width() - width() - 200, g.y() + 200);
    }
}

// Opens the dialog with a wait cursor before the caller's work starts. m_ok becomes true only
// after the animation has started.
ProgressWindow::ProgressWindow(const QString &statusText, const QString &caption, const QString &label)
{
    m_window = new frmQLMProgress(frmQLMMainForm::instance());
    // The destructor deletes the dialog, so closing it must not delete it first.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->show();
    // Pushed once here and popped once in end(), which the m_ended guard keeps balanced.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_window->lblMessage->clear();
    m_window->ProgressBar1->hide();

    const QString animation = Places::supportFile(Messages::kAnimationFile);
    if (!QFileInfo::exists(animation)) {
        Messages::missingSupportFile(Messages::kAnimationFile);
        // The early return leaves m_ok as it was initialised, and the cursor and status text are
        // already restored.
        end();
        return;
    }
    // The animation is a GIF animation kept under the name the program has always used.
    m_window->movie = new QMovie(animation, "gif", m_window);
    m_window->aniFileCopy->setMovie(m_window->movie);
    m_window->aniFileCopy->show();
    m_window->movie->start();

    setStatusText(statusText);
    setCaption(caption);
    setLabel(label);
    m_ok = true;
}

ProgressWindow::~ProgressWindow()
{
    end();
    delete m_window;
}

void ProgressWindow::setLabel(const QString &text)
{
    m_window->lblMessage->setText(text);
    // Paints and timers are handled, but clicks and keys stay queued, so user input cannot reach
    // other windows while the caller's work runs.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressWindow::setCaption(const QString &text) { m_window->setWindowTitle(text); }

void ProgressWindow::setStatusText(const QString &text)
{
    if (auto *main = frmQLMMainForm::instance())
        main->setStatusText(text);
}

void ProgressWindow::setProgress(int value, int maximum)
{
    m_window->ProgressBar1->show();
    // The range is 0 to `maximum`, so setProgress(3, 10) shows 30%.
    m_window->ProgressBar1->setRange(0, maximum);
    m_window->ProgressBar1->setValue(value);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressWindow::end()
{
    // Lets the destructor run after an explicit end() without restoring the cursor twice.
    if (m_ended)
        return;
    m_ended = true;
    if (m_window->movie)
        m_window->movie->stop();
    m_window->aniFileCopy->hide();
    m_window->hide();
    QApplication::restoreOverrideCursor();
    setStatusText(Messages::kReady);
}

namespace {

// Lets user input reach the progress window only, so a click elsewhere cannot start other work
// in the middle of the operation.
class InputGate : public QObject
{
public:
    InputGate(QWidget *open, QObject *parent) : QObject(parent), m_open(open) {}

protected:
    // Input to the open dialog or any of its children passes. Close events pass for non-widgets
    // and child widgets, so only closing other top-level windows is blocked. All other listed
    // events are ignored and consumed.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Close: {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && m_open && (widget == m_open || m_open->isAncestorOf(widget)))
                return false;
            if (event->type() == QEvent::Close && !widget)
                return false;
            if (event->type() == QEvent::Close && widget && !widget->isWindow())
                return false;
            event->ignore();
            return true;
        }
        default:
            return false;
        }
    }

private:
    QPointer<QWidget> m_open;
};

} // namespace

void ProgressWindow::offerCancel()
{
    if (m_window->cmdCancel)
        return;
    // Made once together with the button and owned by the dialog. It is installed only while
    // cancelled() runs.
    m_inputGate = new InputGate(m_window, m_window);
    m_window->cmdCancel = new QPushButton(QStringLiteral("Cancel"), m_window);
    m_window->cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_window->layout()->addWidget(m_window->cmdCancel);
    // The lambda is tied to the dialog, which ProgressWindow deletes in its destructor, so `this`
    // stays valid for as long as the connection lasts. The button disables itself so it reacts
    // only once.
    QObject::connect(m_window->cmdCancel, &QPushButton::clicked, m_window, [this] {
        m_cancelled = true;
        m_window->cmdCancel->setEnabled(false);
        m_window->lblMessage->setText(QStringLiteral("Stopping after the current document..."));
    });
    m_window->cmdCancel->show();
}

bool ProgressWindow::cancelled()
{
    // Events, including the Cancel click, are processed only through the gate. Once cancelled or
    // ended, nothing more is processed.
    if (m_window->cmdCancel && !m_cancelled && !m_ended) {
        qApp->installEventFilter(m_inputGate);
        QApplication::processEvents(QEventLoop::AllEvents);
        qApp->removeEventFilter(m_inputGate);
    }
    return m_cancelled;
}

bool ProgressWindow::wait(qint64 msecs, const QString &what)
{
    // A zero or negative wait returns at once as not stopped.
    if (msecs <= 0)
        return true;
    auto *stop = new QPushButton(QStringLiteral("Stop Waiting"), m_window);
    stop->setObjectName(QStringLiteral("cmdStopWaiting"));
    m_window->layout()->addWidget(stop);
    stop->show();
    const QString before = m_window->lblMessage->text();
    InputGate gate(m_window, nullptr);
    QEventLoop loop;
    bool cut = false;
    QObject::connect(stop, &QPushButton::clicked, &loop, [&] {
        cut = true;
        loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    const auto show = [&] {
        const qint64 left = msecs - clock.elapsed();
        if (left <= 0) {
            loop.quit();
            return;
        }
        // Seconds round up: 1500 ms left shows "2 seconds left", and 1000 ms shows 1.
        m_window->lblMessage->setText(what + QStringLiteral(" ") + QString::number((left + 999) / 1000)
                                      + QStringLiteral(" seconds left."));
        // Re-armed for 250 ms, or for the time left when that is shorter, so the countdown
        // refreshes and the loop quits close to `msecs`.
        tick.start(int(std::min<qint64>(left, 250)));
    };
    tick.setSingleShot(true);
    QObject::connect(&tick, &QTimer::timeout, &loop, show);
    show();
    qApp->installEventFilter(&gate);
    // If show() already found no time left, it armed no timer and its quit() came before exec(),
    // so exec() would never return. This check skips it.
    if (clock.elapsed() < msecs)
        loop.exec();
    qApp->removeEventFilter(&gate);
    delete stop;
    m_window->lblMessage->setText(before);
    // True when the whole wait ran out, false when Stop Waiting was pressed.
    return !cut;
}
