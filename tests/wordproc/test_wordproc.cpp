// The word-processor layer against a real headless office.

#include "OfficeProcess.h"
#include "OfficeProcesses.h"
#include "FlatOdt.h"
#include "PrintedPdf.h"
#include "QlmTest.h"
#include "WordApp.h"
#include "WordFind.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// One office for the whole test program, as the main window holds one.
WordApp &word()
{
    static WordApp app;
    return app;
}

int pdfPages(const QString &pdf) { return PrintedPdf::pageCount(pdf); }
QString pdfText(const QString &pdf) { return PrintedPdf::text(pdf); }

// The office pipes of a program (its sockets in the shared temporary folder).
QStringList officePipes(qint64 program)
{
    return QDir(QStringLiteral("/tmp"))
        .entryList({QStringLiteral("OSL_PIPE_%1_quillmate_%2_*").arg(getuid()).arg(program)}, QDir::System);
}

// True once no process of the group is left (zombies aside), waiting up to five seconds.
bool groupEnded(pid_t group)
{
    for (int tries = 0; tries < 250; ++tries) {
        bool alive = false;
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const pid_t pid = entry.toInt(&number);
            if (!number || getpgid(pid) != group)
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            const QByteArray line = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
            alive |= !line.mid(line.lastIndexOf(')') + 2, 1).startsWith('Z');
        }
        if (!alive)
            return true;
        QThread::msleep(20);
    }
    return false;
}

// True once no process of the office of `folder` is left, waiting up to five seconds.
bool officeEnded(const QString &folder)
{
    for (int tries = 0; tries < 250 && !OfficeProcesses::ofFolder(folder).isEmpty(); ++tries)
        QThread::msleep(20);
    return OfficeProcesses::ofFolder(folder).isEmpty();
}

// Runs the crash child `test` of this program (switched on by `variable`) and returns what it printed.
QString crashChild(const char *variable, const QString &test)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(variable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    EXPECT_TRUE(child.waitForFinished(60000));
    return QString::fromUtf8(child.readAllStandardOutput());
}

// One 2 x 3 table between two paragraphs.
const char kTableDoc[] = R"(
  <text:p>Before the table</text:p>
  <table:table table:name="T1"><table:table-column table:number-columns-repeated="3"/>
   <table:table-row><table:table-cell><text:p>Smith, John</text:p></table:table-cell>
    <table:table-cell><text:p>B1</text:p></table:table-cell><table:table-cell><text:p>C1</text:p></table:table-cell></table:table-row>
   <table:table-row><table:table-cell><text:p>A2</text:p></table:table-cell>
    <table:table-cell><text:p>&lt;Start&gt;</text:p></table:table-cell><table:table-cell><text:p>C2</text:p></table:table-cell></table:table-row>
  </table:table>
  <text:p>After the table ABC/xyz</text:p>
)";

// A note that starts with its header table, then blank lines, a second table and a last line.
const char kLeadingTableDoc[] = R"(
  <table:table table:name="T1"><table:table-column table:number-columns-repeated="2"/>
   <table:table-row><table:table-cell><text:p>Smith, John</text:p></table:table-cell>
    <table:table-cell><text:p>03/12/03</text:p></table:table-cell></table:table-row>
  </table:table>
  <text:p>Heading</text:p><text:p/><text:p/><text:p/><text:p>Body two</text:p>
  <table:table table:name="T2"><table:table-column table:number-columns-repeated="2"/>
   <table:table-row><table:table-cell><text:p>C1</text:p></table:table-cell>
    <table:table-cell><text:p>A2</text:p></table:table-cell></table:table-row>
  </table:table>
  <text:p>Last</text:p>
)";

class WordProcTest : public QlmTest
{
protected:
    void TearDown() override
    {
        // Every test leaves the office without documents.
        for (Document &d : word().documents())
            d.close(false);
        QlmTest::TearDown();
    }

    // A new document holding the paragraphs, saved as a .doc in the temporary folder.
    Document makeDoc(const QString &name, const QStringList &paragraphs)
    {
        Document doc = word().addFromTemplate({});
        doc.selection().typeText(paragraphs.join(u'\r'));
        doc.saveAs(path(name));
        return doc;
    }

    QString writeFile(const QString &name, const QByteArray &content)
    {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path(name);
    }
};

TEST_F(WordProcTest, DocumentsAreOpenedSavedNamedAndClosed)
{
    Document a = makeDoc(QStringLiteral("Note One.doc"), {QStringLiteral("First note.")});
    EXPECT_EQ(a.name(), QStringLiteral("Note One.doc"));
    EXPECT_TRUE(a.saved());

    // Word 97 files start with the compound-file signature.
    QFile f(path(QStringLiteral("Note One.doc")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(4), QByteArray("\xD0\xCF\x11\xE0", 4));
    f.close();

    // Names compare without regard to case; the last opened is active until another is activated.
    Document b = makeDoc(QStringLiteral("other.doc"), {QStringLiteral("Second.")});
    EXPECT_TRUE(word().hasDocument(QStringLiteral("NOTE ONE.DOC")));
    EXPECT_EQ(word().document(QStringLiteral("note one.doc")), a);
    EXPECT_EQ(word().activeDocument(), b);
    a.activate();
    EXPECT_EQ(word().activeDocument(), a);
    EXPECT_EQ(word().documents().size(), 2);

    // Close saving keeps the change; close discarding drops it.
    word().selection().endKey(Unit::Story);
    word().selection().typeText(QStringLiteral(" Kept."));
    EXPECT_FALSE(a.saved());
    a.close(true);
    EXPECT_FALSE(a.isOpen());
    EXPECT_EQ(word().activeDocument(), b);
    b.selection().typeText(QStringLiteral("Dropped. "));
    b.close(false);
    EXPECT_TRUE(word().documents().isEmpty());
    EXPECT_EQ(word().open(path(QStringLiteral("Note One.doc"))).text(), QStringLiteral("First note. Kept."));
    EXPECT_EQ(word().open(path(QStringLiteral("other.doc"))).text(), QStringLiteral("Second."));

    // A save-as name without a document ending gets ".doc", like Word's own, also with a dot inside.
    Document c = word().activeDocument();
    for (const QString &name : {QStringLiteral("QLM - Temp Report"), QStringLiteral("QLM - Dr. Smith - Referring Doctor Report")}) {
        c.saveAs(path(name));
        EXPECT_EQ(c.name(), name + QStringLiteral(".doc"));
        EXPECT_TRUE(QFile::exists(path(name + QStringLiteral(".doc"))));
    }

    // Using a closed document is an error of its own.
    try {
        a.text();
        FAIL() << "no error";
    } catch (const WordError &e) {
        EXPECT_EQ(e.number(), WordError::DocumentClosed);
    }
}

TEST_F(WordProcTest, MissingFilesAreError5151WithTheFileName)
{
    const QString missing = path(QStringLiteral("QLM Cover Letters.dot"));
    const std::function<void()> calls[] = {
        [&] { word().open(missing); },
        [&] { word().addFromTemplate(missing); },
        [&] {
            Document d = word().addFromTemplate({});
            d.selection().insertFile(missing);
        },
    };
    for (const auto &call : calls) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const WordError &e) {
            EXPECT_EQ(e.number(), 5151);
            EXPECT_TRUE(e.description().contains(missing)) << e.description().toStdString();
        }
    }
    try {
        word().document(QStringLiteral("nothere.doc"));
        ADD_FAILURE() << "no error";
    } catch (const WordError &e) {
        EXPECT_EQ(e.number(), WordError::NoSuchMember);
    }
}

TEST_F(WordProcTest, ACommandGoesOnAfterTheOfficeIsKilled)
{
    Document doc = makeDoc(QStringLiteral("crash.doc"), {QStringLiteral("Before the crash.")});
    const qint64 pid = word().officeProcessId();
    ASSERT_GT(pid, 0);
    ::kill(-pid_t(pid), SIGKILL);

    // The step in progress fails with 462 ...
    int number = 0;
    try {
        doc.selection().typeText(QStringLiteral("lost"));
        doc.text();
    } catch (const WordError &e) {
        number = e.number();
    }
    EXPECT_EQ(number, WordError::LostConnection);
    EXPECT_FALSE(doc.isOpen());
    EXPECT_TRUE(word().documents().isEmpty());

    // ... and the restarted step runs in a fresh office.
    Document again = word().open(path(QStringLiteral("crash.doc")));
    EXPECT_EQ(again.text(), QStringLiteral("Before the crash."));
    EXPECT_NE(word().officeProcessId(), pid);
    // The killed office's pipe went with it; only the fresh office's is left.
    EXPECT_EQ(officePipes(getpid()).size(), 1) << officePipes(getpid()).join(u' ').toStdString();
    try {
        doc.text();
        ADD_FAILURE() << "old handle still usable";
    } catch (const WordError &e) {
        EXPECT_EQ(e.number(), WordError::LostConnection);
    }
}

TEST_F(WordProcTest, ABackgroundStartServesTheFirstCommandAndItsOfficeStays)
{
    makeDoc(QStringLiteral("early.doc"), {QStringLiteral("Opened while the office starts.")}).close(false);
    WordApp early;
    early.startInBackground();
    Document doc = early.open(path(QStringLiteral("early.doc")));
    EXPECT_EQ(doc.text(), QStringLiteral("Opened while the office starts."));
    doc.close(false);
    const qint64 pid = early.officeProcessId();
    ASSERT_GT(pid, 0);
    EXPECT_NE(pid, word().officeProcessId()) << "two offices of one program share nothing";
    // The thread that started the office is long past its start now; the office must not have
    // gone with it.
    QThread::msleep(300);
    EXPECT_EQ(early.open(path(QStringLiteral("early.doc"))).text(), QStringLiteral("Opened while the office starts."));
    EXPECT_EQ(early.officeProcessId(), pid);
    early.quit();
    EXPECT_TRUE(groupEnded(pid_t(pid)));
}

TEST_F(WordProcTest, EndingDuringABackgroundStartWaitsForNothingAndLeavesNoOffice)
{
    makeDoc(QStringLiteral("after.doc"), {QStringLiteral("After the quit.")}).close(false);
    const qint64 shared = word().officeProcessId();
    // A whole start in the background, to tell ending at once from waiting for the start.
    QElapsedTimer clock;
    qint64 startMs = 0;
    {
        WordApp timed;
        clock.start();
        timed.startInBackground();
        timed.start();
        startMs = clock.elapsed();
    }
    enum class Moment { AtOnce, OfficeRuns, PipeOpen };
    const struct
    {
        Moment moment;
        bool destroy; // the WordApp goes (the window closes) rather than quit() alone
    } cases[] = {{Moment::AtOnce, true}, {Moment::AtOnce, false}, {Moment::OfficeRuns, false}, {Moment::PipeOpen, true},
                 {Moment::PipeOpen, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "moment " << int(c.moment) << (c.destroy ? ", destroyed" : ", quit"));
        auto app = std::make_unique<WordApp>();
        const qsizetype pipesBefore = officePipes(getpid()).size();
        app->startInBackground();
        const QString folder = app->officeFolder();
        ASSERT_FALSE(folder.isEmpty());
        for (int i = 0; i < 1000; ++i) {
            if (c.moment == Moment::AtOnce || (c.moment == Moment::OfficeRuns && !OfficeProcesses::ofFolder(folder).isEmpty())
                || (c.moment == Moment::PipeOpen && officePipes(getpid()).size() > pipesBefore))
                break;
            QThread::msleep(5);
        }
        clock.start();
        if (c.destroy)
            app.reset();
        else
            app->quit();
        const qint64 endMs = clock.elapsed();
        EXPECT_LT(endMs, startMs / 2) << "a whole start takes " << startMs << " ms";
        EXPECT_TRUE(officeEnded(folder)) << OfficeProcesses::ofFolder(folder).join(u' ').toStdString();
        EXPECT_EQ(officePipes(getpid()).size(), pipesBefore);
        // A quit WordApp starts a fresh office at its next command.
        if (app) {
            EXPECT_EQ(app->open(path(QStringLiteral("after.doc"))).text(), QStringLiteral("After the quit."));
        }
    }
    // The other offices of the program were left alone.
    EXPECT_EQ(word().officeProcessId(), shared);
}

TEST_F(WordProcTest, ABackgroundStartThatFailsIsToldByTheFirstCommandAsAnyFailedStart)
{
    makeDoc(QStringLiteral("later.doc"), {QStringLiteral("Once the office can start.")}).close(false);
    // No folder of its own can be made for the office: it cannot be started.
    const QByteArray tmp = qgetenv("TMPDIR");
    const QString notAFolder = writeFile(QStringLiteral("not a folder"), "x");
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "in the background" : "on demand");
        WordApp app;
        qputenv("TMPDIR", QFile::encodeName(notAFolder));
        if (background)
            app.startInBackground(); // says nothing
        try {
            app.open(path(QStringLiteral("later.doc")));
            ADD_FAILURE() << "no error";
        } catch (const WordError &e) {
            EXPECT_EQ(e.number(), WordError::CannotStart);
            EXPECT_EQ(e.description(), QStringLiteral("The word processor could not be started."));
        }
        if (tmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmp);
        // The next command tries again.
        EXPECT_EQ(app.open(path(QStringLiteral("later.doc"))).text(), QStringLiteral("Once the office can start."));
    }
}

// Run by OfficeLeftoversOfACrashAreRemoved in a program of its own: launches an office and dies
// without any clean-up, as a crash would.
TEST(WordProcCrashChild, LaunchesAnOfficeAndDies)
{
    if (!qEnvironmentVariableIsSet("QLM_OFFICE_CRASH_CHILD"))
        GTEST_SKIP() << "run by OfficeLeftoversOfACrashAreRemoved";
    OfficeProcess office;
    office.launch();
    for (int i = 0; i < 500 && office.sockets().size() < 2; ++i)
        QThread::msleep(20);
    std::printf("office %d %s %s\n", int(office.pid()), qPrintable(office.folder()), qPrintable(office.sockets().join(u',')));
    std::fflush(stdout);
    ::kill(getpid(), SIGKILL);
}

// Run by AnOfficeStartingInTheBackgroundEndsWithAKilledProgram: dies by kill -9 while its office
// is being started by a thread.
TEST(WordProcCrashChild, StartsAnOfficeInTheBackgroundAndDies)
{
    if (!qEnvironmentVariableIsSet("QLM_OFFICE_BACKGROUND_CHILD"))
        GTEST_SKIP() << "run by AnOfficeStartingInTheBackgroundEndsWithAKilledProgram";
    WordApp app;
    app.startInBackground();
    for (int i = 0; i < 1000 && OfficeProcesses::ofFolder(app.officeFolder()).isEmpty(); ++i)
        QThread::msleep(5);
    std::printf("office %s %d\n", qPrintable(app.officeFolder()), int(OfficeProcesses::ofFolder(app.officeFolder()).size()));
    std::fflush(stdout);
    ::kill(getpid(), SIGKILL);
}

TEST_F(WordProcTest, AnOfficeStartingInTheBackgroundEndsWithAKilledProgram)
{
    const auto m = QRegularExpression(QStringLiteral("office (\\S+) (\\d+)"))
                       .match(crashChild("QLM_OFFICE_BACKGROUND_CHILD", QStringLiteral("WordProcCrashChild.StartsAnOffice*")));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.captured(2), QStringLiteral("1")) << "the office was running when its program was killed";
    EXPECT_TRUE(officeEnded(m.captured(1))) << OfficeProcesses::ofFolder(m.captured(1)).join(u' ').toStdString();
    OfficeProcess::removeLeftovers();
}

TEST_F(WordProcTest, OfficeLeftoversOfACrashAreRemoved)
{
    const auto m = QRegularExpression(QStringLiteral("office (\\d+) (\\S+) (\\S*)"))
                       .match(crashChild("QLM_OFFICE_CRASH_CHILD", QStringLiteral("WordProcCrashChild.LaunchesAnOffice*")));
    ASSERT_TRUE(m.hasMatch());
    const pid_t group = m.captured(1).toInt();
    const QString folder = m.captured(2);
    const QStringList sockets = m.captured(3).split(u',');
    // The office ended with its program, however that ended; its folder and both its pipes are
    // left behind.
    EXPECT_TRUE(groupEnded(group));
    ASSERT_TRUE(QFileInfo(folder).isDir());
    ASSERT_EQ(sockets.size(), 2);

    OfficeProcess::removeLeftovers();
    EXPECT_FALSE(QFileInfo::exists(folder));
    for (const QString &socket : sockets)
        EXPECT_FALSE(QFileInfo::exists(socket)) << socket.toStdString();
}

TEST_F(WordProcTest, OnlyAGroupHoldingOurOfficeCountsAsOurs)
{
    // Pids wrap: once our office has ended, its group id may lead an unrelated process group,
    // which must never be taken for the office (and killed by stop()).
    QProcess stranger;
    stranger.start(QStringLiteral("setsid"), {QStringLiteral("sleep"), QStringLiteral("60")});
    ASSERT_TRUE(stranger.waitForStarted());
    const pid_t group = pid_t(stranger.processId());
    for (int i = 0; i < 100 && getpgid(group) != group; ++i)
        QThread::msleep(10);
    ASSERT_EQ(getpgid(group), group);

    OfficeProcess office;
    ASSERT_FALSE(office.launch().isEmpty());
    // Until the launcher has started the office, the new process still shows our command line.
    for (int i = 0; i < 500 && office.sockets().size() < 2; ++i)
        QThread::msleep(20);
    EXPECT_TRUE(OfficeProcess::groupHoldsOffice(office.folder(), office.pid()));
    EXPECT_FALSE(OfficeProcess::groupHoldsOffice(office.folder(), group));
    office.stop(0);
    EXPECT_EQ(::kill(group, 0), 0) << "the stranger must live on";
    stranger.kill();
    stranger.waitForFinished();
}

TEST_F(WordProcTest, LockFilesOfOurGoneOfficesAreClearedOthersKept)
{
    // The office's own record of who has a document open; ours name our profile folders.
    Document open = makeDoc(QStringLiteral("open.doc"), {QStringLiteral("Open here.")});
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    const auto record = [&](const QString &machine, const QString &profile) {
        return QStringLiteral(",root,%1,14.12.2026 01:00,%2;").arg(machine, profile).toUtf8();
    };
    const QString here = QString::fromLocal8Bit(host);
    const QString own = QUrl::fromLocalFile(word().officeFolder() + QStringLiteral("/profile")).toString();
    const struct
    {
        const char *document;
        QByteArray lock;
        bool elsewhere;
    } cases[] = {
        // An office of a program that is gone (no such process): cleared.
        {"gone.doc", record(here, QStringLiteral("file:///tmp/quillmate-office-999999999-AbCdEf/profile")), false},
        // Our own office, which does not have the document open (it was restarted): cleared.
        {"restarted.doc", record(here, own), false},
        // Our own office holding it open: not in use elsewhere, and the lock stays.
        {"open.doc", record(here, own), false},
        // A person's own office, or ours on another machine: in use.
        {"person.doc", record(here, QStringLiteral("file:///root/.config/libreoffice/4")), true},
        {"remote.doc", record(QStringLiteral("other-host"), QStringLiteral("file:///tmp/quillmate-office-999999999-AbCdEf/profile")), true},
    };
    for (const auto &c : cases) {
        const QString doc = QLatin1String(c.document) == QLatin1String("open.doc") ? path(QStringLiteral("open.doc"))
                                                                                      : writeFile(QLatin1String(c.document), "x");
        const QString lock = writeFile(QStringLiteral(".~lock.") + QLatin1String(c.document) + QLatin1Char('#'), c.lock);
        EXPECT_EQ(word().openElsewhere(doc), c.elsewhere) << c.document;
        const bool kept = c.elsewhere || QLatin1String(c.document) == QLatin1String("open.doc");
        EXPECT_EQ(QFileInfo::exists(lock), kept) << c.document;
    }
    open.close(false);

    // A document whose lock a killed run of ours left opens, as a formatting run after the kill does.
    Document killed = makeDoc(QStringLiteral("killed.doc"), {QStringLiteral("Formatted when the program was killed.")});
    killed.close(false);
    const QString lock = writeFile(QStringLiteral(".~lock.killed.doc#"), record(here, QStringLiteral("file:///tmp/quillmate-office-999999999-AbCdEf/profile")));
    Document again = word().open(path(QStringLiteral("killed.doc")));
    EXPECT_EQ(again.text(), QStringLiteral("Formatted when the program was killed."));
    again.close(false);
    EXPECT_FALSE(QFileInfo::exists(lock));
}

TEST_F(WordProcTest, NoOfficeWithoutAFolderOfItsOwn)
{
    // The temporary folder cannot be used: nothing is started and nothing is written elsewhere.
    const QByteArray tmp = qgetenv("TMPDIR");
    const QString here = QDir::currentPath();
    const QString notAFolder = writeFile(QStringLiteral("not a folder"), "x");
    qputenv("TMPDIR", QFile::encodeName(notAFolder));
    QDir().mkpath(path(QStringLiteral("cwd")));
    QDir::setCurrent(path(QStringLiteral("cwd")));
    OfficeProcess office;
    EXPECT_TRUE(office.launch().isEmpty());
    EXPECT_EQ(office.pid(), 0);
    EXPECT_EQ(QDir(path(QStringLiteral("cwd"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QDir::setCurrent(here);
    if (tmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmp);
}

TEST_F(WordProcTest, PropertiesSurviveSaveAsDocAndReopen)
{
    Document doc = makeDoc(QStringLiteral("props.doc"), {QStringLiteral("Text.")});
    const QList<std::pair<DocProperty, QString>> values = {
        {DocProperty::Subject, QStringLiteral("2")},       {DocProperty::Author, QStringLiteral("QLM")},
        {DocProperty::Keywords, QStringLiteral("Formated")}, {DocProperty::Comments, QStringLiteral("7")},
        {DocProperty::Manager, QStringLiteral("3 Labels")},
    };
    for (const auto &[which, value] : values)
        doc.setProperty(which, value);
    EXPECT_FALSE(doc.saved());
    doc.saveAs(path(QStringLiteral("props2.doc")));
    doc.close(false);

    Document back = word().open(path(QStringLiteral("props2.doc")));
    for (const auto &[which, value] : values)
        EXPECT_EQ(back.property(which), value) << int(which);
    EXPECT_TRUE(back.property(DocProperty::CreationTime)
                    .contains(QRegularExpression(QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{4} "))))
        << back.property(DocProperty::CreationTime).toStdString();
}

TEST_F(WordProcTest, StatisticsAgreeWithThePrintedPdf)
{
    QStringList paragraphs;
    for (int i = 1; i <= 70; ++i)
        paragraphs << QStringLiteral("Line %1: the patient reports mild discomfort.").arg(i);
    paragraphs << QString() << QStringLiteral("A long paragraph that wraps. ").repeated(12);
    Document doc = makeDoc(QStringLiteral("stats.doc"), paragraphs);
    const Statistics s = doc.statistics();

    const QString pdf = path(QStringLiteral("stats.pdf"));
    PrintOptions toPdf;
    toPdf.pdfFile = pdf;
    doc.printOut(toPdf);
    EXPECT_EQ(s.pages, pdfPages(pdf));
    EXPECT_GE(s.pages, 2);
    // pdftotext shows every laid-out line with text; the empty paragraph is one line more.
    const QStringList printed = pdfText(pdf).split(u'\n', Qt::SkipEmptyParts);
    int printedLines = 0;
    for (const QString &l : printed)
        printedLines += l.trimmed().isEmpty() || l.trimmed() == QStringLiteral("\f") ? 0 : 1;
    EXPECT_EQ(s.lines, printedLines + 1);
    EXPECT_GT(s.lines, 72);
    EXPECT_EQ(doc.lineCount(), s.lines);
    EXPECT_EQ(doc.pageCount(), s.pages);
    EXPECT_EQ(s.paragraphs, 71);
    const QString all = doc.text();
    EXPECT_EQ(s.charactersWithSpaces, all.size() - all.count(u'\r'));
    EXPECT_EQ(s.characters, s.charactersWithSpaces - all.count(u' '));

    // A range: the selection of the first three paragraphs.
    Selection sel = doc.selection();
    sel.homeKey(Unit::Story);
    sel.moveDown(3, true);
    const Statistics r = sel.statistics();
    EXPECT_EQ(r.lines, 3);
    EXPECT_EQ(r.pages, 1);
    EXPECT_EQ(r.paragraphs, 3);
    EXPECT_EQ(sel.start(), 0); // measuring leaves the selection where it was
    EXPECT_EQ(sel.pageCount(), 1);
    sel.endKey(Unit::Story, true);
    EXPECT_EQ(sel.pageCount(), s.pages);
    EXPECT_EQ(sel.start(), 0);
    sel.wholeStory();
    EXPECT_EQ(sel.statistics().lines, s.lines);
}

TEST_F(WordProcTest, PageListsAndCopiesReachThePdf)
{
    Document doc = word().addFromTemplate({});
    Selection sel = doc.selection();
    for (int page = 1; page <= 4; ++page) {
        if (page > 1)
            sel.insertBreak();
        sel.typeText(QStringLiteral("Page marker %1").arg(page));
    }
    EXPECT_EQ(doc.pageCount(), 4);
    const QString pdf = path(QStringLiteral("pages.pdf"));
    PrintOptions options;
    options.pages = QStringLiteral("1, 3-4");
    options.copies = 2;
    options.pdfFile = pdf;
    doc.printOut(options);
    EXPECT_EQ(pdfPages(pdf), 6);
    const QString text = pdfText(pdf);
    QStringList order;
    for (const auto &m : QRegularExpression(QStringLiteral("Page marker (\\d)")).globalMatch(text))
        order << m.captured(1);
    EXPECT_EQ(order, QStringList({"1", "3", "4", "1", "3", "4"}));

    try {
        options.pages = QStringLiteral("1;3");
        doc.printOut(options);
        ADD_FAILURE() << "bad page list accepted";
    } catch (const WordError &e) {
        EXPECT_EQ(e.number(), WordError::InvalidArgument);
    }

    // A printer the print service does not know is an error, not a print that never comes.
    PrintOptions toPrinter;
    toPrinter.printer = QStringLiteral("No Such Printer");
    try {
        doc.printOut(toPrinter);
        ADD_FAILURE() << "unknown printer accepted";
    } catch (const WordError &e) {
        EXPECT_EQ(e.number(), WordError::CommandFailed);
        EXPECT_TRUE(e.description().startsWith("The printer \"No Such Printer\" is not available. The print service says: lp: "))
            << e.description().toStdString();
    }
    // Without the print service's client there is no printing, and the user is told why.
    const QByteArray searchPath = qgetenv("PATH");
    qputenv("PATH", path(QStringLiteral("no-programs")).toUtf8());
    try {
        doc.printOut(toPrinter);
        ADD_FAILURE() << "printed without lp";
    } catch (const WordError &e) {
        EXPECT_EQ(e.description(), "The print service's lp command could not be run (not found); the CUPS client (cups-client) "
                                   "must be installed to print.");
    }
    qputenv("PATH", searchPath);
    // The pages made for the printer do not outlive the attempts.
    QStringList left;
    const QDir temp(QDir::tempPath());
    const QStringList offices = temp.entryList({QStringLiteral("quillmate-office-%1-*").arg(getpid())}, QDir::Dirs);
    ASSERT_FALSE(offices.isEmpty());
    for (const QString &office : offices)
        left += QDir(temp.filePath(office + QStringLiteral("/tmp"))).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    EXPECT_EQ(left, QStringList());
}

TEST_F(WordProcTest, FindCodesDirectionsAndWrap)
{
    Document doc = makeDoc(QStringLiteral("find.doc"),
                           {QStringLiteral("Heading"), QString(), QStringLiteral("03/12/03 - Office visit\tfollow up"),
                            QString(), QString(), QString(), QStringLiteral("ABC/xyz and abc/ again"),
                            QStringLiteral("Last line")});
    Selection sel = doc.selection();
    auto found = [&](FindOptions f) { return sel.find(f) ? sel.text() : QStringLiteral("<none>"); };

    struct Case { const char *what; QString text; bool matchCase; bool whole; QString expected; };
    const Case cases[] = {
        {"digits code", QStringLiteral("^#^#/^#^#/^#^#"), false, false, QStringLiteral("03/12/03")},
        {"tab code", QStringLiteral("visit^tfollow"), false, false, QStringLiteral("visit\tfollow")},
        {"paragraph code", QStringLiteral("Heading^p^p"), false, false, QStringLiteral("Heading\r\r")},
        {"match case", QStringLiteral("abc/"), true, false, QStringLiteral("abc/")},
        {"ignore case", QStringLiteral("abc/"), false, false, QStringLiteral("ABC/")},
        {"whole word", QStringLiteral("and"), false, true, QStringLiteral("and")},
        {"whole word misses", QStringLiteral("agai"), false, true, QStringLiteral("<none>")},
    };
    for (const Case &c : cases) {
        sel.homeKey(Unit::Story);
        FindOptions f;
        f.text = c.text;
        f.matchCase = c.matchCase;
        f.matchWholeWord = c.whole;
        EXPECT_EQ(found(f), c.expected) << c.what;
    }

    // Backwards from the end finds the last match; stop at the end does not wrap, continue does.
    FindOptions f;
    f.text = QStringLiteral("line");
    sel.endKey(Unit::Story);
    f.forward = false;
    ASSERT_TRUE(sel.find(f));
    EXPECT_EQ(sel.start(), doc.text().lastIndexOf(QStringLiteral("line"), -1, Qt::CaseInsensitive));
    f.forward = true;
    f.text = QStringLiteral("Heading");
    EXPECT_FALSE(sel.find(f));
    f.wrap = Wrap::Continue;
    EXPECT_TRUE(sel.find(f));
    EXPECT_EQ(sel.start(), 0);

    // Replace all with codes: runs of empty paragraphs shrink, the count comes back.
    FindOptions r;
    r.text = QStringLiteral("^p^p^p");
    r.replacement = QStringLiteral("^p^p");
    r.wrap = Wrap::Continue;
    r.replace = Replace::All;
    EXPECT_TRUE(sel.find(r));
    EXPECT_EQ(sel.replaceAll(r), 1);
    EXPECT_EQ(sel.replaceAll(r), 0);
    EXPECT_EQ(doc.text(), QStringLiteral("Heading\r\r03/12/03 - Office visit\tfollow up\r\rABC/xyz and abc/ again\rLast line"));

    // Without codes the office replaces, also inside tables; the replacement is literal.
    r.text = QStringLiteral("abc/");
    r.replacement = QStringLiteral("$1 & \\");
    r.matchCase = true;
    EXPECT_EQ(sel.replaceAll(r), 1);
    EXPECT_TRUE(doc.text().contains(QStringLiteral("ABC/xyz and $1 & \\ again")));
}

TEST_F(WordProcTest, ManualPageBreaksAreFoundAndReplaced)
{
    Document doc = word().addFromTemplate({});
    Selection sel = doc.selection();
    sel.typeText(QStringLiteral("Note one\r\r"));
    sel.insertBreak();
    sel.typeText(QStringLiteral("Note two"));
    ASSERT_EQ(doc.pageCount(), 2);

    FindOptions f;
    f.text = QStringLiteral("^m");
    sel.homeKey(Unit::Story);
    ASSERT_TRUE(sel.find(f));
    EXPECT_EQ(sel.start(), QStringLiteral("Note one\r\r\r").size());

    // No empty line before a manual page break, and the break stays.
    f.text = QStringLiteral("^p^p^m");
    f.replacement = QStringLiteral("^p^m");
    f.wrap = Wrap::Continue;
    EXPECT_EQ(sel.replaceAll(f), 1);
    EXPECT_EQ(doc.text(), QStringLiteral("Note one\r\rNote two"));
    EXPECT_EQ(doc.pageCount(), 2);

    // Replacing the marks away joins the notes on one page.
    f.text = QStringLiteral("^p^m");
    f.replacement = QStringLiteral(" ");
    EXPECT_EQ(sel.replaceAll(f), 1);
    EXPECT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.text(), QStringLiteral("Note one\r Note two"));
}

TEST_F(WordProcTest, ManualPageBreaksAreToldFromTextFlowingOntoTheNextPage)
{
    // A paragraph long enough to run over two page ends, then two notes each after a break.
    Document doc = word().addFromTemplate({});
    Selection sel = doc.selection();
    const QString longParagraph = QStringLiteral("word ").repeated(1500);
    sel.typeText(QStringLiteral("Intro\r") + longParagraph);
    sel.insertBreak();
    sel.typeText(QStringLiteral("Second"));
    sel.insertBreak();
    sel.typeText(QStringLiteral("Third"));
    const int pages = doc.pageCount();
    ASSERT_GE(pages, 4);

    const int second = int(QStringLiteral("Intro\r").size() + longParagraph.size()) + 1;
    const int third = second + int(QStringLiteral("Second\r").size());
    FindOptions f;
    f.text = QStringLiteral("^m");
    sel.setRange(3, 3);
    ASSERT_TRUE(sel.find(f));
    EXPECT_EQ(sel.start(), second);
    sel.setRange(second + 1, second + 1);
    ASSERT_TRUE(sel.find(f));
    EXPECT_EQ(sel.start(), third);
    sel.setRange(third + 1, third + 1);
    EXPECT_FALSE(sel.find(f));

    // Replacing across both breaks keeps the text in between exact.
    f.text = QStringLiteral("^mSecond^p^m");
    f.replacement = QStringLiteral("^m2^p");
    f.wrap = Wrap::Continue;
    EXPECT_EQ(sel.replaceAll(f), 1);
    EXPECT_TRUE(doc.text().endsWith(QStringLiteral("word \r2\rThird")));
    EXPECT_EQ(doc.pageCount(), pages - 1); // the break before "Third" is gone
}

TEST_F(WordProcTest, PassesOfReplacingAndFindingSeeTheTextAsTheOfficeHasIt)
{
    // The passes formatting makes over a note: a heading and its empty line away, then runs of
    // empty lines shortened until a pass replaces nothing, with finds and typing in between.
    Document doc = makeDoc(QStringLiteral("passes.doc"),
                           {QStringLiteral("ALLERGIES:"), QString(), QStringLiteral("Penicillin."), QString(), QString(), QString(),
                            QString(), QString(), QStringLiteral("Plan:\tRest"), QString(), QString(), QString(), QStringLiteral("End")});
    Selection sel = doc.selection();
    const auto office = [&] {
        Selection all = doc.selection();
        all.wholeStory();
        const QString text = all.text();
        all.homeKey(Unit::Story);
        return text;
    };
    const auto replacing = [](const QString &text, const QString &replacement, Wrap wrap) {
        FindOptions f;
        f.text = text;
        f.replacement = replacement;
        f.wrap = wrap;
        f.replace = Replace::All;
        return f;
    };
    EXPECT_EQ(sel.replaceAll(replacing(QStringLiteral("ALLERGIES:^p^p"), QString(), Wrap::Continue)), 1);
    EXPECT_EQ(doc.text(), office());

    const FindOptions shorter = replacing(QStringLiteral("^p^p^p^p"), QStringLiteral("^p^p^p"), Wrap::Stop);
    const int replaced[] = {2, 1, 1, 0};
    for (int expected : replaced) {
        sel.homeKey(Unit::Story);
        EXPECT_EQ(sel.replaceAll(shorter), expected);
        EXPECT_EQ(doc.text(), office());
    }
    EXPECT_EQ(doc.text(), QStringLiteral("Penicillin.\r\r\rPlan:\tRest\r\r\rEnd"));

    // A find after the passes lands where the office has the text, and typing there is seen.
    FindOptions plan;
    plan.text = QStringLiteral("^pPlan");
    sel.homeKey(Unit::Story);
    ASSERT_TRUE(sel.find(plan));
    EXPECT_EQ(sel.start(), 13);
    sel.setRange(14, 14);
    sel.typeText(QStringLiteral("New "));
    EXPECT_EQ(doc.text(), QStringLiteral("Penicillin.\r\r\rNew Plan:\tRest\r\r\rEnd"));
    EXPECT_EQ(doc.text(), office());
    EXPECT_EQ(sel.replaceAll(replacing(QStringLiteral("^t"), QStringLiteral(" - "), Wrap::Continue)), 1);
    EXPECT_EQ(doc.text(), office());
    EXPECT_EQ(doc.pageCount(), 1);
}

TEST_F(WordProcTest, TypingAtACollapsedSelectionTakesTheAttributesSetThere)
{
    // A continued page's head is typed in pieces, bold switched on and off between them.
    Document doc = makeDoc(QStringLiteral("typing.doc"), {QStringLiteral("Body text"), QStringLiteral("More")});
    Selection sel = doc.selection();
    sel.setRange(9, 9);
    sel.typeParagraph();
    sel.setBold(true);
    sel.typeText(QStringLiteral("Page 2"));
    sel.setBold(false);
    sel.typeText(QStringLiteral(" of 3"));
    sel.typeParagraph();
    sel.setItalic(true);
    sel.typeText(QStringLiteral("Dr.\rLast"));
    sel.typeText(QStringLiteral("\fPage"));
    EXPECT_EQ(sel.start(), 35);
    EXPECT_EQ(sel.end(), 35);
    EXPECT_EQ(doc.text(), QStringLiteral("Body text\rPage 2 of 3\rDr.\rLast\rPage\rMore"));
    EXPECT_EQ(doc.pageCount(), 2);
    const auto attributes = [&](int start, int end) {
        sel.setRange(start, end);
        return QStringLiteral("%1%2").arg(QChar(sel.bold() ? u'B' : u'-'), QChar(sel.italic() ? u'I' : u'-'));
    };
    EXPECT_EQ(attributes(0, 9), QStringLiteral("--"));
    EXPECT_EQ(attributes(10, 16), QStringLiteral("B-"));
    EXPECT_EQ(attributes(16, 21), QStringLiteral("--"));
    EXPECT_EQ(attributes(22, 30).at(1), u'I');
    EXPECT_EQ(attributes(36, 40), QStringLiteral("--"));

    // Two breaks in one typing, each beginning the paragraph after it.
    sel.endKey(Unit::Story);
    sel.typeText(QStringLiteral("\fSecond\rpage\fThird"));
    EXPECT_EQ(doc.text(), QStringLiteral("Body text\rPage 2 of 3\rDr.\rLast\rPage\rMore\rSecond\rpage\rThird"));
    EXPECT_EQ(sel.start(), doc.text().size());
    QStringList starts;
    for (const PageSection &section : doc.pageSections())
        starts << section.text.left(6);
    EXPECT_EQ(starts, QStringList({QStringLiteral("Body t"), QStringLiteral("Page\rM"), QStringLiteral("Second"), QStringLiteral("Third")}));
    EXPECT_EQ(doc.pageCount(), 4);
}

TEST_F(WordProcTest, AFormFeedTypedIsAManualPageBreak)
{
    Document doc = word().addFromTemplate({});
    Selection sel = doc.selection();
    sel.typeText(QStringLiteral("One"));
    sel.typeText(QStringLiteral("\rHead\fPage 2\rBody\r"));
    sel.typeText(QStringLiteral("End"));
    EXPECT_EQ(doc.text(), QStringLiteral("One\rHead\rPage 2\rBody\rEnd"));
    EXPECT_EQ(doc.pageCount(), 2);
    FindOptions f;
    f.text = QStringLiteral("^m");
    sel.homeKey(Unit::Story);
    ASSERT_TRUE(sel.find(f));
    EXPECT_EQ(sel.start(), QStringLiteral("One\rHead\r").size());
}

TEST_F(WordProcTest, SelectionMovesTypesAndFormats)
{
    Document doc = makeDoc(QStringLiteral("sel.doc"), {QStringLiteral("Hello world"), QStringLiteral("Second paragraph")});
    Selection sel = doc.selection();
    sel.homeKey(Unit::Story);
    sel.moveRight(Unit::Character, 6);
    sel.moveRight(Unit::Character, 5, true);
    EXPECT_EQ(sel.text(), QStringLiteral("world"));
    EXPECT_EQ(sel.start(), 6);
    EXPECT_EQ(sel.end(), 11);
    sel.setBold(true);
    sel.setItalic(true);
    sel.setUnderline(true);
    sel.setFontSize(14);
    sel.setFontName(QStringLiteral("Liberation Serif"));
    EXPECT_TRUE(sel.bold() && sel.italic() && sel.underline());
    EXPECT_EQ(sel.fontSize(), 14.0);
    EXPECT_EQ(sel.fontName(), QStringLiteral("Liberation Serif"));
    // A font with the office's fallbacks (as a Word file's alternate font name reads) is its first.
    sel.setFontName(QStringLiteral("Liberation Sans;Arial"));
    EXPECT_EQ(sel.fontName(), QStringLiteral("Liberation Sans"));
    sel.moveLeft(Unit::Character, 2, true); // mixed sizes now
    sel.setRange(0, 11);
    EXPECT_EQ(sel.text(), QStringLiteral("Hello world"));
    EXPECT_EQ(sel.fontSize(), 0.0);

    // Typing replaces the selection; paragraph marks split.
    sel.setRange(0, 5);
    sel.typeText(QStringLiteral("Goodbye"));
    sel.typeParagraph();
    EXPECT_EQ(doc.paragraph(1), QStringLiteral("Goodbye"));
    EXPECT_EQ(doc.paragraph(2), QStringLiteral(" world"));
    EXPECT_EQ(doc.paragraphCount(), 3);
    EXPECT_EQ(doc.range(8, 14), QStringLiteral(" world"));

    // Delete, collapse, line keys.
    sel.setRange(8, 8);
    sel.deleteText(1);
    sel.endKey(Unit::Line, true);
    EXPECT_EQ(sel.text(), QStringLiteral("world"));
    sel.collapse(true);
    EXPECT_EQ(sel.start(), 8);
    sel.homeKey(Unit::Line);
    sel.moveDown(1);
    sel.endKey(Unit::Line, true);
    EXPECT_EQ(sel.text(), QStringLiteral("Second paragraph"));
    sel.setText(QStringLiteral("Replaced"));
    EXPECT_EQ(sel.text(), QStringLiteral("Replaced"));

    // Paragraph selection, centring; the whole story; pages.
    sel.selectParagraph(1);
    EXPECT_EQ(sel.paragraphCount(), 1);
    sel.centre();
    sel.wholeStory();
    EXPECT_EQ(sel.paragraphCount(), 3);
    sel.endKey(Unit::Story);
    sel.insertBreak();
    sel.typeText(QStringLiteral("Page two"));
    sel.homeKey(Unit::Story);
    EXPECT_TRUE(sel.goToPage(true));
    sel.endKey(Unit::Line, true);
    EXPECT_EQ(sel.text(), QStringLiteral("Page two"));
    EXPECT_FALSE(sel.goToPage(true));
    EXPECT_TRUE(sel.goToPage(false));
    EXPECT_EQ(sel.start(), 0);
}

TEST_F(WordProcTest, TablesCellsAndTheirText)
{
    Document doc = word().open(writeFile(QStringLiteral("table.fodt"), flatOdt(kTableDoc)));
    EXPECT_EQ(doc.tableCount(), 1);
    EXPECT_EQ(doc.tableColumns(1), 3);
    EXPECT_EQ(doc.tableRows(1), 2);
    EXPECT_EQ(doc.cellText(1, 1, 1), QStringLiteral("Smith, John"));
    EXPECT_TRUE(doc.text().contains(QStringLiteral("Smith, John")));
    EXPECT_TRUE(doc.text().contains(QStringLiteral("After the table ABC/xyz")));

    // Find inside a cell, then type row by row; the table grows past its last cell.
    Selection sel = doc.selection();
    sel.homeKey(Unit::Story);
    FindOptions f;
    f.text = QStringLiteral("<Start>");
    f.wrap = Wrap::Continue;
    ASSERT_TRUE(sel.find(f));
    EXPECT_TRUE(sel.inTable());
    sel.typeText(QStringLiteral("first"));
    sel.moveRight(Unit::Cell);
    sel.typeText(QStringLiteral("second"));
    sel.moveRight(Unit::Cell);
    sel.typeText(QStringLiteral("third"));
    EXPECT_EQ(doc.tableRows(1), 3);
    EXPECT_EQ(doc.cellText(1, 2, 2), QStringLiteral("first"));
    EXPECT_EQ(doc.cellText(1, 2, 3), QStringLiteral("second"));
    EXPECT_EQ(doc.cellText(1, 3, 1), QStringLiteral("third"));
    sel.moveLeft(Unit::Cell);
    EXPECT_EQ(sel.text(), QStringLiteral("second"));
    sel.selectCell(1, 1, 2);
    EXPECT_EQ(sel.text(), QStringLiteral("B1"));
    doc.clearTableBorders(1);
    sel.selectTable(1);
    EXPECT_THROW(doc.cellText(2, 1, 1), WordError);

    // Replace all without wrapping starts at the selection and reaches into the tables.
    sel.homeKey(Unit::Story);
    sel.endKey(Unit::Line); // after "Before the table"
    FindOptions r;
    r.text = QStringLiteral("table");
    r.replacement = QStringLiteral("grid");
    EXPECT_EQ(sel.replaceAll(r), 1);
    r.text = QStringLiteral("B^#");
    r.replacement = QStringLiteral("Bee");
    sel.homeKey(Unit::Story);
    EXPECT_EQ(sel.replaceAll(r), 1);
    EXPECT_EQ(doc.cellText(1, 1, 2), QStringLiteral("Bee"));
    EXPECT_TRUE(doc.text().startsWith(QStringLiteral("Before the table\r")));
    EXPECT_TRUE(doc.text().endsWith(QStringLiteral("After the grid ABC/xyz")));
}

// A note with a six-column header table, one cell holding a table of its own, a body and a
// second, narrow table.
const char kWideTableDoc[] = R"(
  <table:table table:name="T1"><table:table-column table:number-columns-repeated="6"/>
   <table:table-row><table:table-cell><text:p>Smith, John</text:p></table:table-cell>
    <table:table-cell><text:p>03/12/03</text:p></table:table-cell><table:table-cell><text:p>Visit</text:p></table:table-cell>
    <table:table-cell><text:p/></table:table-cell><table:table-cell><text:p>Dr. Lee</text:p><text:p>Room 4</text:p></table:table-cell>
    <table:table-cell><table:table table:name="T2"><table:table-column table:number-columns-repeated="2"/>
      <table:table-row><table:table-cell><text:p>N1</text:p></table:table-cell><table:table-cell><text:p>N2</text:p></table:table-cell></table:table-row>
      <table:table-row><table:table-cell><text:p>N3</text:p></table:table-cell><table:table-cell><text:p>N4</text:p></table:table-cell></table:table-row>
     </table:table><text:p/></table:table-cell></table:table-row>
   <table:table-row><table:table-cell><text:p>A2</text:p></table:table-cell><table:table-cell><text:p>B2</text:p></table:table-cell>
    <table:table-cell><text:p>C2</text:p></table:table-cell><table:table-cell><text:p>D2</text:p></table:table-cell>
    <table:table-cell><text:p>E2</text:p></table:table-cell><table:table-cell><text:p>F2</text:p></table:table-cell></table:table-row>
  </table:table>
  <text:p>Body of the note.</text:p>
  <table:table table:name="T3"><table:table-column table:number-columns-repeated="2"/>
   <table:table-row><table:table-cell><text:p>Left</text:p></table:table-cell><table:table-cell><text:p>Right</text:p></table:table-cell></table:table-row>
  </table:table>
  <text:p>Last</text:p>
)";

TEST_F(WordProcTest, TablesConvertToTabbedTextNestedOnesToo)
{
    Document doc = word().open(writeFile(QStringLiteral("wide.fodt"), flatOdt(kWideTableDoc)));
    ASSERT_EQ(doc.tableCount(), 3);
    ASSERT_EQ(doc.tableColumns(1), 6);
    Selection sel = doc.selection();
    sel.homeKey(Unit::Story);
    sel.endKey(Unit::Story); // the conversion brings the cursor back from anywhere

    doc.convertTablesToText();
    EXPECT_EQ(doc.tableCount(), 0);
    // Rows become paragraphs with tabs between the cells; a cell's own paragraphs and the nested
    // table's rows stay paragraphs inside the row's text.
    EXPECT_EQ(doc.text(), QStringLiteral("Smith, John\t03/12/03\tVisit\t\tDr. Lee\rRoom 4\tN1\tN2\rN3\tN4\r\r"
                                         "A2\tB2\tC2\tD2\tE2\tF2\rBody of the note.\rLeft\tRight\rLast"));
    EXPECT_FALSE(sel.inTable());
    EXPECT_EQ(sel.start(), 0);
    EXPECT_EQ(sel.end(), 0);

    // Counting sees plain paragraphs now; a document without tables is left as it is.
    EXPECT_EQ(doc.statistics().paragraphs, 7);
    const QString converted = doc.text();
    doc.convertTablesToText();
    EXPECT_EQ(doc.text(), converted);
}

TEST_F(WordProcTest, TemplatesAndInsertedFilesFromTheProgramFolder)
{
    const QString breakPage = Places::supportFile(QStringLiteral("QLM Doctor Break.doc"));
    ASSERT_TRUE(QFile::exists(breakPage)) << breakPage.toStdString();
    Document fromTemplate = word().addFromTemplate(breakPage);
    EXPECT_TRUE(fromTemplate.name().startsWith(QStringLiteral("Document")));
    EXPECT_TRUE(fromTemplate.text().contains(QStringLiteral("<Doctor>")));
    FindOptions f;
    f.text = QStringLiteral("<Doctor>");
    f.replacement = QStringLiteral("ABC");
    f.wrap = Wrap::Continue;
    f.replace = Replace::One;
    EXPECT_TRUE(fromTemplate.selection().find(f));
    EXPECT_TRUE(fromTemplate.text().startsWith(QStringLiteral("ABC\r")));
    EXPECT_THROW(fromTemplate.save(), WordError); // untitled: only save-as names it

    // Inserting a file keeps its last paragraph mark and leaves the cursor after it.
    Document doc = makeDoc(QStringLiteral("ins.doc"), {QStringLiteral("Top")});
    Selection sel = doc.selection();
    sel.endKey(Unit::Story);
    sel.typeParagraph();
    const int at = sel.start();
    sel.insertFile(breakPage.chopped(4)); // named without its ending, as Word allows
    const QString text = doc.text();
    EXPECT_TRUE(text.mid(at).startsWith(QStringLiteral("<Doctor>\r"))) ;
    EXPECT_EQ(sel.start(), text.size());
    sel.moveLeft(Unit::Character, 1);
    sel.deleteText(1);
    EXPECT_EQ(doc.text(), text.chopped(1));
}

TEST(WordFindCodes, PatternsAndReplacements)
{
    EXPECT_EQ(wordfind::toPattern(QStringLiteral("^#^#/^#^#/^#^# - ")), QStringLiteral("[0-9][0-9]\\/[0-9][0-9]\\/[0-9][0-9] \\- "));
    EXPECT_EQ(wordfind::expandReplacement(QStringLiteral("^p^t^m^^")), QStringLiteral("\r\t\f^"));
    EXPECT_TRUE(wordfind::needsSnapshot(QStringLiteral("a^pb")));
    EXPECT_FALSE(wordfind::needsSnapshot(QStringLiteral("a^^pb")));
    EXPECT_TRUE(wordfind::usesCodes(QStringLiteral("^t")));
    EXPECT_FALSE(wordfind::usesCodes(QStringLiteral("Dr. (Smith)")));
    const auto re = wordfind::compile(QStringLiteral("Dr. (Smith)"), true, false);
    EXPECT_EQ(wordfind::search(QStringLiteral("x Dr. (Smith) y Dr. (Smith)"), re, 3, true).start, 16);
    EXPECT_EQ(wordfind::search(QStringLiteral("x Dr. (Smith) y Dr. (Smith)"), re, 16, false).start, 2);
}


TEST_F(WordProcTest, CodesAndTheWholeStoryInDocumentsWithTables)
{
    Document doc = word().open(writeFile(QStringLiteral("lead.fodt"), flatOdt(kLeadingTableDoc)));
    const QString original = QStringLiteral("Smith, John\r03/12/03\rHeading\r\r\r\rBody two\rC1\rA2\rLast");
    ASSERT_EQ(doc.text(), original);
    EXPECT_TRUE(doc.hasTables());
    EXPECT_TRUE(doc.lines(16, 2, 2).isEmpty()); // lines are walked in documents without tables only
    Selection sel = doc.selection();
    EXPECT_TRUE(sel.inTable());
    EXPECT_EQ(sel.start(), 0); // the table's place
    // The story's end is the document's, not the end of the cell the cursor is in.
    sel.endKey(Unit::Story);
    EXPECT_FALSE(sel.inTable());
    sel.homeKey(Unit::Line, true);
    EXPECT_EQ(sel.text(), QStringLiteral("Last"));
    sel.homeKey(Unit::Story);

    // A paragraph-mark search from inside the table goes on after it.
    FindOptions f;
    f.text = QStringLiteral("^p^p");
    ASSERT_TRUE(sel.find(f));
    EXPECT_EQ(sel.text(), QStringLiteral("\r\r"));
    sel.collapse(true);
    sel.homeKey(Unit::Line, true);
    EXPECT_EQ(sel.text(), QStringLiteral("Heading"));

    // Marks never join cells or a paragraph to a table, and replacements land on their match.
    FindOptions r;
    r.wrap = Wrap::Continue;
    for (const char *across : {"C1^pA2", "two^pC1", "03^pHeading"}) {
        r.text = QString::fromLatin1(across);
        r.replacement = QStringLiteral("-");
        EXPECT_EQ(sel.replaceAll(r), 0) << across;
    }
    EXPECT_EQ(doc.text(), original);
    r.text = QStringLiteral("^p^p^p");
    r.replacement = QStringLiteral("^p^p");
    EXPECT_EQ(sel.replaceAll(r), 1);
    EXPECT_EQ(sel.replaceAll(r), 1);
    EXPECT_EQ(sel.replaceAll(r), 0);
    EXPECT_EQ(doc.text(), QStringLiteral("Smith, John\r03/12/03\rHeading\r\rBody two\rC1\rA2\rLast"));

    // The whole story takes in the leading table: its text, statistics and font.
    sel.wholeStory();
    EXPECT_EQ(sel.text(), doc.text());
    const Statistics whole = sel.statistics();
    const Statistics all = doc.statistics();
    EXPECT_EQ(whole.lines, all.lines);
    EXPECT_EQ(whole.characters, all.characters);
    EXPECT_EQ(whole.paragraphs, 7);
    sel.setFontSize(16);
    sel.selectCell(1, 1, 1);
    EXPECT_EQ(sel.fontSize(), 16.0);
    sel.homeKey(Unit::Story);
    f.text = QStringLiteral("Last");
    ASSERT_TRUE(sel.find(f));
    EXPECT_EQ(sel.fontSize(), 16.0);
    EXPECT_EQ(sel.statistics().paragraphs, 1); // a moved selection is no longer the whole story
}

TEST_F(WordProcTest, RangesToTheEndCountTheLastEmptyLine)
{
    // Typed notes end with an empty paragraph; the printed page shows it as a line.
    Document doc = makeDoc(QStringLiteral("trail.doc"), {QStringLiteral("Alpha"), QStringLiteral("Beta"), QString()});
    const Statistics all = doc.statistics();
    ASSERT_EQ(all.lines, 3);
    Selection sel = doc.selection();
    sel.wholeStory();
    EXPECT_EQ(sel.statistics().lines, all.lines);
    sel.homeKey(Unit::Story);
    sel.moveDown(1);
    sel.endKey(Unit::Story, true);
    EXPECT_EQ(sel.statistics().lines, 2);
    sel.homeKey(Unit::Story);
    sel.moveDown(1, true); // up to the start of the next line: that line stays out
    EXPECT_EQ(sel.statistics().lines, 1);
}

TEST_F(WordProcTest, TheLinesAroundAPlaceAreTheLinesTheCursorWalks)
{
    // Wrapped paragraphs, blank lines and a manual page break, ending in an empty paragraph.
    const QString words = QStringLiteral("The patient describes the course of the illness in detail, with the medications "
                                         "tried and the results of each, and the examination that followed. ");
    Document doc = word().addFromTemplate({});
    Selection sel = doc.selection();
    sel.typeText(QStringLiteral("Head\r\r") + words.repeated(3) + QStringLiteral("\rShort\r\r") + words + QStringLiteral("\fAfter the break\r")
                 + words.repeated(2) + QStringLiteral("\r"));
    EXPECT_FALSE(doc.hasTables());
    const QString all = doc.text();
    // Each line's start as the selection finds it, moving down from the top.
    QList<int> starts;
    sel.homeKey(Unit::Story);
    for (int at = 0, last = -1; at > last; last = at, at = sel.start()) {
        starts.append(at);
        sel.moveDown(1);
        sel.homeKey(Unit::Line);
    }
    ASSERT_GT(starts.size(), 12);
    const int breakLine = int(starts.indexOf(int(all.indexOf(QStringLiteral("After the break")))));
    ASSERT_GT(breakLine, 6);

    struct Case
    {
        int line, above, below;
    };
    for (const Case c : {Case{breakLine, 4, 3}, Case{3, 0, 2}, Case{2, 5, 1}, Case{int(starts.size()) - 2, 2, 6}}) {
        SCOPED_TRACE(QStringLiteral("line %1, %2 above, %3 below").arg(c.line).arg(c.above).arg(c.below).toStdString());
        // From the middle of the line: the line holding the place counts, not where it is in it.
        const int at = starts[c.line] + 3;
        sel.setRange(5, 9);
        const LineSpan span = doc.lines(at, c.above, c.below);
        const int first = std::max(0, c.line - c.above);
        const int last = std::min(int(starts.size()) - 1, c.line + c.below);
        EXPECT_EQ(span.starts, starts.mid(first, last - first + 1));
        EXPECT_EQ(span.atStoryEnd, last == starts.size() - 1);
        EXPECT_EQ(span.lineOf(at), c.line - first);
        EXPECT_EQ(span.lineOf(starts[first] - 1), -1);
        EXPECT_EQ(span.text, all.mid(starts[first], span.end() - starts[first]));
        for (int line = 0; line < span.starts.size(); ++line)
            EXPECT_EQ(span.lineText(line), all.mid(span.starts[line], (line + 1 < span.starts.size() ? span.starts[line + 1] : span.end()) - span.starts[line]));
        EXPECT_EQ(sel.start(), 5); // the selection stays
        EXPECT_EQ(sel.end(), 9);
    }
    // A wrapped line's first position belongs to it, not to the line it wraps from.
    const LineSpan top = doc.lines(starts[3], 1, 1);
    EXPECT_EQ(top.lineOf(starts[3]), 1);
    EXPECT_EQ(top.lineOf(starts[3] - 1), 0);
    EXPECT_TRUE(top.lineText(1).endsWith(u' ')); // a wrapped line keeps the blank it wraps at
    doc.close(false);
}

} // namespace

// Rows typed in bulk land from the selection's cell on, grow the table and keep their text as typed.
TEST_F(WordProcTest, TypeTableFillsRowsFromTheSelectedCell)
{
    Document doc = word().open(writeFile(QStringLiteral("bulk.fodt"), flatOdt(kTableDoc)));
    Selection sel = doc.selection();
    EXPECT_THROW(
        {
            try {
                sel.typeTable({{{QStringLiteral("x")}}});
            } catch (const WordError &e) {
                EXPECT_EQ(e.number(), WordError::CommandFailed);
                throw;
            }
        },
        WordError);
    FindOptions f;
    f.text = QStringLiteral("<Start>");
    f.wrap = Wrap::Continue;
    f.replace = Replace::One;
    ASSERT_TRUE(sel.find(f));
    sel.typeTable({{{QStringLiteral("x")}, {QStringLiteral("007")}, {QStringLiteral("past the edge")}},
                   {{QStringLiteral("bold"), true}},
                   {},
                   {{QStringLiteral("last")}}});
    EXPECT_EQ(doc.tableRows(1), 5);
    EXPECT_EQ(doc.cellText(1, 2, 1), QStringLiteral("A2"));
    EXPECT_EQ(doc.cellText(1, 2, 2), QStringLiteral("x"));
    EXPECT_EQ(doc.cellText(1, 2, 3), QStringLiteral("007"));
    EXPECT_EQ(doc.cellText(1, 3, 2), QStringLiteral("bold"));
    EXPECT_EQ(doc.cellText(1, 3, 3), QString());
    EXPECT_EQ(doc.cellText(1, 4, 2), QString());
    EXPECT_EQ(doc.cellText(1, 5, 2), QStringLiteral("last"));
    EXPECT_FALSE(doc.text().contains(QStringLiteral("past the edge")));
    sel.selectCell(1, 3, 2);
    EXPECT_TRUE(sel.bold());
    sel.selectCell(1, 5, 2);
    EXPECT_FALSE(sel.bold());
}
