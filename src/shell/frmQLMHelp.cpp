/*
 * Provides a single help window that shows local HTML pages in a text browser with Back, Forward
 * and Contents buttons. showHelp finds or makes the window under the current modal window or the
 * main form, places it at the top right of the work area and asks showPage for the page. showPage
 * falls back to the folder's index.html and records it as the Contents page. The window's caption
 * follows the page's own title, and Escape closes it.
 */
#include "frmQLMHelp.h"

#include "Ui.h"
#include "WindowFit.h"
#include "frmQLMMainForm.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

frmQLMHelp::frmQLMHelp(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmQLMHelp"));
    setWindowTitle(QStringLiteral("Quillmate Help"));
    txtHelp = new QTextBrowser(this);
    txtHelp->setObjectName(QStringLiteral("txtHelp"));
    txtHelp->setOpenLinks(true);
    // Links are followed within the browser itself and are not handed to the desktop's own
    // programs.
    txtHelp->setOpenExternalLinks(false);
    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    cmdBack = button("cmdBack", QStringLiteral("< &Back"));
    cmdForward = button("cmdForward", QStringLiteral("&Forward >"));
    cmdContents = button("cmdContents", QStringLiteral("&Contents"));
    // Both start disabled and then follow the browser's history through backwardAvailable and
    // forwardAvailable.
    cmdBack->setEnabled(false);
    cmdForward->setEnabled(false);
    connect(cmdBack, &QPushButton::clicked, txtHelp, &QTextBrowser::backward);
    connect(cmdForward, &QPushButton::clicked, txtHelp, &QTextBrowser::forward);
    // Goes to the contents page recorded by the last showPage call.
    connect(cmdContents, &QPushButton::clicked, this, [this] { showPage(m_contents); });
    connect(txtHelp, &QTextBrowser::backwardAvailable, cmdBack, &QPushButton::setEnabled);
    connect(txtHelp, &QTextBrowser::forwardAvailable, cmdForward, &QPushButton::setEnabled);
    connect(txtHelp, &QTextBrowser::sourceChanged, this, [this] {
        // documentTitle is the page's title element; a page without one gets the default caption.
        const QString title = txtHelp->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Quillmate Help") : title);
    });

    // Escape puts the help away, as it does a dialog.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdBack);
    buttons->addWidget(cmdForward);
    buttons->addWidget(cmdContents);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(txtHelp, 1);
    resize(640, 560);
}

bool frmQLMHelp::showPage(const QString &file)
{
    const QFileInfo page(file);
    // The Contents page is the index.html beside the requested page, whether or not that page
    // exists: help/orders.html gives help/index.html.
    m_contents = page.dir().filePath(QStringLiteral("index.html"));
    const QString shown = page.isFile() ? page.absoluteFilePath() : m_contents;
    if (!QFileInfo(shown).isFile()) {
        msgBox(QStringLiteral("The help page %1 could not be found.").arg(QDir::toNativeSeparators(file)),
               QMessageBox::Ok, QMessageBox::Warning);
        return false;
    }
    // Each page shown this way goes into the browser's history, which Back and Forward then walk.
    txtHelp->setSource(QUrl::fromLocalFile(shown));
    return true;
}

frmQLMHelp *frmQLMHelp::showHelp(const QString &file)
{
    // One window for the whole program; the QPointer reads null once that window has been deleted.
    static QPointer<frmQLMHelp> window;
    // Over a modal window the help belongs to it, or the modal window would keep it from being read.
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner)
        owner = frmQLMMainForm::instance();
    // A window owned by a widget other than the current owner is deleted and made again, so it
    // always sits above the modal window that asks for it.
    if (window && window->parentWidget() != owner)
        delete window.data();
    if (!window) {
        window = new frmQLMHelp(owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // Beside the work, at the top right of the work area.
        const QRect room = WindowFit::roomFor(*window);
        window->resize(window->size().boundedTo(room.size()));
        // The right edge lines up with the room's: with a room whose right is 1279 and a width of
        // 640, x is 640.
        window->move(room.right() + 1 - window->width(), room.top());
    }
    if (!window->showPage(file)) {
        // WA_DeleteOnClose deletes the window on close, so the next call starts a fresh one.
        window->close();
        return nullptr;
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
