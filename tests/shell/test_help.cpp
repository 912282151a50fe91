/*
 * Tests the help window: moving through linked pages with Back, Forward and Contents, and falling
 * back to the contents page for a missing page. It also checks the warning when the help file is
 * not found and that the help folder's pages and links agree. The helper functions find the help
 * folder beside the program and reduce the browser's current source to a bare file name.
 */
#include "QlmTest.h"
#include "frmQLMHelp.h"
#include "frmQLMMainForm.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>

namespace {

QString helpFolder() { return QDir(Places::programFolder()).filePath("help"); }

QString shownFile(const frmQLMHelp &help) { return QFileInfo(help.txtHelp->source().toLocalFile()).fileName(); }

} // namespace

using HelpTest = QlmTest;

TEST_F(HelpTest, WalksLinksBackAndForward)
{
    frmQLMHelp help;
    // `showPage` returns true once a page is shown, and the window title comes from the page.
    ASSERT_TRUE(help.showPage(QDir(helpFolder()).filePath("frmQLMPracticeInfo.html")));
    EXPECT_EQ(shownFile(help), "frmQLMPracticeInfo.html");
    EXPECT_EQ(help.windowTitle(), "Practice Information");
    EXPECT_FALSE(help.cmdBack->isEnabled());
    EXPECT_TRUE(help.txtHelp->toPlainText().contains("Practice"));

    // A link, as a click on it follows it: relative to the page shown.
    const auto follow = [&](const QString &link) { help.txtHelp->setSource(help.txtHelp->source().resolved(QUrl(link))); };
    follow("index.html");
    EXPECT_EQ(shownFile(help), "index.html");
    EXPECT_TRUE(help.cmdBack->isEnabled());
    help.cmdBack->click();
    EXPECT_EQ(shownFile(help), "frmQLMPracticeInfo.html");
    EXPECT_TRUE(help.cmdForward->isEnabled());
    help.cmdForward->click();
    EXPECT_EQ(shownFile(help), "index.html");
    follow("frmQLMDoctorInfo.html");
    EXPECT_EQ(shownFile(help), "frmQLMDoctorInfo.html");
    help.cmdContents->click();
    EXPECT_EQ(shownFile(help), "index.html");
}

TEST_F(HelpTest, MissingPageShowsTheContentsAndNoFolderTellsTheUser)
{
    frmQLMHelp help;
    // A page missing from an existing help folder shows the contents page and still counts as
    // success.
    ASSERT_TRUE(help.showPage(QDir(helpFolder()).filePath("frmQLMNoSuchWindow.html")));
    EXPECT_EQ(shownFile(help), "index.html");

    // When the page's folder does not exist, `showPage` returns false and a warning names the path
    // as given.
    const QString missing = path("nohelp/frmQLMPracticeInfo.html");
    m_ui->expectMessage("The help page " + missing + " could not be found.");
    EXPECT_FALSE(help.showPage(missing));
    EXPECT_EQ(m_ui->last().icon, QMessageBox::Warning);
}

TEST_F(HelpTest, ContentsLinksEveryPageAndEveryLinkLeadsToAPage)
{
    const QDir folder(helpFolder());
    QFile index(folder.filePath("index.html"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QString contents = QString::fromUtf8(index.readAll());
    for (const QString &page : folder.entryList({"*.html"}, QDir::Files))
        if (page != "index.html") {
            EXPECT_TRUE(contents.contains("href=\"" + page + "\"")) << page.toStdString();
        }
    for (const QString &page : folder.entryList({"*.html"}, QDir::Files)) {
        QFile file(folder.filePath(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The capture stops at a quote or `#`, so "page.html#part" is checked as page.html. A link
        // that is only an anchor gives no match, because at least one other character must follow
        // `href="`.
        static const QRegularExpression link("href=\"([^\"#]+)");
        auto it = link.globalMatch(QString::fromUtf8(file.readAll()));
        while (it.hasNext()) {
            const QString target = it.next().captured(1);
            EXPECT_TRUE(folder.exists(target)) << page.toStdString() << " -> " << target.toStdString();
        }
    }
}

TEST_F(HelpTest, F1IsTheHelpKeyOfTheMainWindow)
{
    frmQLMMainForm main;
    EXPECT_EQ(main.action("mnuContents")->shortcut(), QKeySequence(Qt::Key_F1));
}
