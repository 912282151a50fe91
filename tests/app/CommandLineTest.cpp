// The program's command line run as a user runs it: the real quillmate binary as a subprocess,
// offscreen, on a demonstration office it makes itself or on a small office written here.

#include "BillingRun.h"
#include "OfficeProcesses.h"
#include "ParallelBilling.h"
#include "Places.h"
#include "ReportFile.h"
#include "SampleOffice.h"
#include "SettingsStore.h"
#include "WordApp.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <map>

namespace {

struct Outcome
{
    int code = -1;
    QString out;
    QString err;
    qint64 pid = 0;
};


Outcome quillmate(const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QLM_QUILLMATE), args);
    const qint64 pid = p.processId();
    p.waitForFinished(600000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError()), pid};
}

Outcome quillmate(const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The user's program folder too lies in the test's own folder, never in the real home.
    static const QTemporaryDir dataHome;
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
    return quillmate(args, env);
}

// As on a machine without a display, for a user whose home is `home` and nothing else: the
// program has to choose its platform itself, and finds its settings under home/.config.
Outcome quillmateAt(const QString &home, const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("HOME"), home);
    return quillmate(args, env);
}

// Every file and folder under `dir` with its size, one a line: what a command left behind.
std::string filesUnder(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        files << QDir(dir).relativeFilePath(it.filePath()) + QStringLiteral(" ") + QString::number(it.fileInfo().size());
    }
    files.sort();
    return files.join(QLatin1Char('\n')).toStdString();
}

// A Lakeside report file of these documents and their lines on 12/1/2026, as the program writes it.
QByteArray reportBytes(const QList<std::pair<QString, int>> &files)
{
    ReportRows rows;
    for (const auto &[name, lines] : files)
        rows << makeReportRow({"12/1/2026", "JRM", "jd-Jane", name, "Note", QString::number(lines), QString::number(lines), "20261201"});
    ReportFile::Writer writer;
    return writer.encode(ReportFile::makeDescription("Lakeside Family Practice", "12/1/2026", "12/1/2026"), rows);
}

WordApp &office()
{
    static WordApp app;
    return app;
}

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Money as the invoice shows it, from cents.
QString dollars(qint64 cents)
{
    QString whole = QString::number(cents / 100);
    for (int at = int(whole.size()) - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char(','));
    return QStringLiteral("$%1.%2").arg(whole).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

// The demonstration office, made once for the program by `quillmate --demo`.
class DemoOfficeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_demo = s_dir->filePath(QStringLiteral("demo"));
        const Outcome made = quillmate({QStringLiteral("--demo"), s_demo});
        ASSERT_EQ(made.code, 0) << made.err.toStdString();
        const QRegularExpression week(QStringLiteral("Documents dated (\\S+) to (\\S+) in"));
        const auto m = week.match(made.out);
        ASSERT_TRUE(m.hasMatch()) << made.out.toStdString();
        s_from = m.captured(1);
        s_to = m.captured(2);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    static QString practiceFolder(const QString &practice)
    {
        return QDir(s_demo).filePath(QStringLiteral("practices/") + practice);
    }

    static inline QTemporaryDir *s_dir = nullptr;
    static inline QString s_demo, s_from, s_to;
};

TEST_F(DemoOfficeTest, MakesAWeekOfDocumentsInItsOwnFoldersAndRefusesToOverwrite)
{
    // Three Lakeside documents, four Northgate and one Riverside a day, Monday to Friday.
    const std::map<QString, int> expected = {
        {"Lakeside Family Practice", 15}, {"Northgate Cardiology", 20}, {"Riverside Pediatrics", 5}};
    for (const auto &[practice, count] : expected)
        EXPECT_EQ(QDir(practiceFolder(practice)).entryList({QStringLiteral("*.doc")}, QDir::Files).size(), count) << practice.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(s_demo).filePath(QStringLiteral("config/settings.sqlite"))));
    EXPECT_TRUE(QFile::exists(QDir(s_demo).filePath(QStringLiteral("program/QLM Database.mdb"))));
    EXPECT_TRUE(QFile::exists(QDir(s_demo).filePath(QStringLiteral("program/QLM Invoice.doc"))));
    EXPECT_FALSE(QFile::exists(QDir(s_demo).filePath(QStringLiteral("program/quillmate"))));

    const Outcome again = quillmate({QStringLiteral("--demo"), s_demo});
    EXPECT_EQ(again.code, 2);
    EXPECT_TRUE(again.err.contains(QStringLiteral("already holds an office"))) << again.err.toStdString();
    // A folder with other files in it is not made into an office either.
    const Outcome busy = quillmate({QStringLiteral("--demo"), QDir(s_demo).filePath(QStringLiteral("practices"))});
    EXPECT_EQ(busy.code, 2);
    EXPECT_TRUE(busy.err.contains(QStringLiteral("is not empty; choose a new or empty folder"))) << busy.err.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(s_demo).filePath(QStringLiteral("practices/config"))));
}

TEST_F(DemoOfficeTest, BillsLakesideInTwoJobsToTheTotalsOfItsDocuments)
{
    // Lakeside counts laid-out lines; the comments property (lines added by formatting) comes off
    // the typist's count only. Its invoice bills each doctor's lines of a day at $0.145 a line,
    // each amount rounded to the cent.
    const QString practice = QStringLiteral("Lakeside Family Practice");
    const QDir folder(practiceFolder(practice));
    qint64 documents = 0, lines = 0;
    std::map<std::pair<QString, QString>, qint64> perDayDoctor; // (date prefix, doctor) -> lines
    for (const QString &name : folder.entryList({QStringLiteral("*.doc")}, QDir::Files)) {
        Document doc = office().open(folder.filePath(name));
        const qint64 count = doc.statistics().lines;
        doc.close(false);
        ++documents;
        lines += count;
        const QString doctor = name.contains(QStringLiteral("li.doc")) ? QStringLiteral("KL") : QStringLiteral("JRM");
        perDayDoctor[{name.section(QLatin1Char(' '), 0, 0), doctor}] += count;
    }
    qint64 cents = 0;
    for (const auto &[key, quantity] : perDayDoctor)
        cents += std::llround(quantity * 14.5);

    const QString report = s_dir->filePath(QStringLiteral("lakeside.rpt"));
    const QString invoice = s_dir->filePath(QStringLiteral("lakeside invoice.pdf"));
    const Outcome bill = quillmate({QStringLiteral("--office"), s_demo, QStringLiteral("bill"), QStringLiteral("--practice"),
                                QStringLiteral("lakeside family practice"), QStringLiteral("--from"), s_from,
                                QStringLiteral("--to"), s_to, QStringLiteral("--report"), report,
                                QStringLiteral("--invoice-pdf"), invoice, QStringLiteral("--jobs"), QStringLiteral("2")});
    ASSERT_EQ(bill.code, 0) << bill.err.toStdString();
    EXPECT_TRUE(bill.out.startsWith(QStringLiteral("%1 %2-%3: %4 documents, %5 lines, total %6\n")
                                        .arg(practice, s_from, s_to)
                                        .arg(documents)
                                        .arg(lines)
                                        .arg(dollars(cents))))
        << bill.out.toStdString();
    EXPECT_TRUE(bill.out.contains(QStringLiteral("Report file: ") + report));
    EXPECT_TRUE(bill.out.contains(QStringLiteral("Invoice PDF: ") + invoice));
    // Not a terminal: one plain progress line per document.
    EXPECT_EQ(bill.err.count(QStringLiteral("Billing ")), documents) << bill.err.toStdString();

    ReportFile::Reader reader;
    ASSERT_TRUE(reader.read(report)) << reader.errorString().toStdString();
    EXPECT_EQ(reader.contents().practice, practice);
    ASSERT_EQ(reader.contents().rows.size(), documents);
    qint64 fileLines = 0, transLines = 0;
    for (const QStringList &row : reader.contents().rows) {
        fileLines += row.at(5).toLongLong();
        transLines += row.at(6).toLongLong();
    }
    EXPECT_EQ(fileLines, lines);
    EXPECT_EQ(transLines, lines - 5 * 2); // each day's Li note says formatting added 2 lines
    EXPECT_TRUE(pdfText(invoice).contains(dollars(cents))) << pdfText(invoice).toStdString();
}

// A billing worker asks its parent for each document on its standard input; one whose parent is
// gone (the input closed) bills nothing and ends unsuccessfully.
TEST_F(DemoOfficeTest, ABillingWorkerWhoseParentIsGoneStops)
{
    const auto iso = [](const QString &date) { return QDate::fromString(date, QStringLiteral("M/d/yyyy")).toString(Qt::ISODate); };
    QProcess worker;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    worker.setProcessEnvironment(env);
    worker.setStandardInputFile(QProcess::nullDevice());
    worker.start(QStringLiteral(QLM_QUILLMATE), {QStringLiteral("bill-worker"), QDir(s_demo).filePath(QStringLiteral("config")),
                                                 QDir(s_demo).filePath(QStringLiteral("program")),
                                                 QStringLiteral("Lakeside Family Practice"), iso(s_from), iso(s_to)});
    ASSERT_TRUE(worker.waitForFinished(120000));
    EXPECT_EQ(worker.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(worker.exitCode(), 1);
    EXPECT_EQ(worker.readAllStandardOutput(), "next\n");
    EXPECT_EQ(worker.readAllStandardError(),
              "quillmate bill-worker: the billing that started this worker is gone; nothing was counted for it\n");
}

TEST_F(DemoOfficeTest, BillsNorthgateByCharactersInOneJob)
{
    // 65 characters (blanks included) make a line, halves to the even neighbour; labels too.
    const QString practice = QStringLiteral("Northgate Cardiology");
    const QDir folder(practiceFolder(practice));
    qint64 lines = 0;
    std::fesetround(FE_TONEAREST);
    const QStringList names = folder.entryList({QStringLiteral("*.doc")}, QDir::Files);
    for (const QString &name : names) {
        Document doc = office().open(folder.filePath(name));
        lines += static_cast<qint64>(std::nearbyint(doc.statistics().charactersWithSpaces / 65.0));
        doc.close(false);
    }
    const Outcome bill = quillmate({QStringLiteral("--office"), s_demo, QStringLiteral("bill"), QStringLiteral("--practice"),
                                practice, QStringLiteral("--from"), s_from, QStringLiteral("--to"), s_to});
    ASSERT_EQ(bill.code, 0) << bill.err.toStdString();
    EXPECT_TRUE(bill.out.startsWith(QStringLiteral("%1 %2-%3: %4 documents, %5 lines, total ")
                                        .arg(practice, s_from, s_to)
                                        .arg(names.size())
                                        .arg(lines)))
        << bill.out.toStdString();
}

// Two offices, each taking the next document as soon as it is free, bring back the entries one
// office finds, in the run's order. The first note is long (one office bills it while the other
// takes the short ones after it), so the two hand back their entries out of turn.
TEST(ParallelBillingTest, TwoOfficesGiveTheEntriesOfOneInTheRunsOrder)
{
    QTemporaryDir dir;
    Places::setConfigFolder(dir.filePath(QStringLiteral("config")));
    Places::setProgramFolder(dir.filePath(QStringLiteral("program")));
    SettingsStore store(Places::settingsFile());
    setSettings(&store);
    SampleOffice::writeSettings(store, dir.filePath(QStringLiteral("practices")));
    const QString practice = QStringLiteral("Lakeside Family Practice");
    const QString folder = dir.filePath(QStringLiteral("practices/") + practice);
    // Lines of each note's findings: some forty pages first, a page's worth later on, a few lines else.
    const int findings[] = {2000, 2, 3, 2, 40, 2, 3};
    for (int i = 0; i < int(std::size(findings)); ++i) {
        QStringList paragraphs = {QStringLiteral("PATIENT: Patient %1").arg(i), QString()};
        for (int line = 1; line <= findings[i]; ++line)
            paragraphs << QStringLiteral("Finding %1: follow-up in two weeks.").arg(line);
        paragraphs << QString() << QStringLiteral("James R. Morgan, M.D.") << QStringLiteral("JRM/jd");
        SampleOffice::writeDocument(office(), QDir(folder).filePath(QStringLiteral("12-1 note %1.doc").arg(i)), paragraphs);
    }
    const QDate day(2026, 12, 1);
    const auto fields = [](const QList<BillingEntry> &entries) {
        QStringList out;
        for (const BillingEntry &e : entries)
            out << QStringLiteral("%1 %2 %3 %4/%5 %6 %7").arg(e.order).arg(e.fileName, e.doctor, e.transInitials, e.transName).arg(e.total).arg(e.trans);
        return out;
    };
    BillingRun one(office());
    const QStringList expected = fields(one.bill(practice, *BillingRules::load(store, practice), day, day));
    ASSERT_EQ(expected.size(), 7);
    // The patient line, two blank lines, 2,000 findings and the signature: one line each.
    EXPECT_EQ(expected.first(), "0 12-1 note 0.doc JRM jd/Jane 2005 2005") << expected.join('\n').toStdString();

    QList<BillingEntry> entries;
    QString error;
    EXPECT_TRUE(ParallelBilling::bill(QStringLiteral(QLM_QUILLMATE), practice, day, day, ParallelBilling::documents(folder, day, day), 2,
                                      {}, entries, &error))
        << error.toStdString();
    EXPECT_EQ(fields(entries), expected);
    setSettings(nullptr);
}

// A bad command line is refused before the program needs a display or the settings store: one
// line, exit code 2, and nothing made in the user's home (a fresh one here).
TEST(CommandLineRefusals, EndWithOneLineWithoutADisplayAndWriteNothing)
{
    QTemporaryDir dir;
    const QString home = dir.filePath("home");
    const QString office = dir.filePath("office");
    ASSERT_TRUE(QDir().mkpath(home) && QDir().mkpath(office + "/config"));
    QFile officeStore(office + "/config/settings.sqlite");
    ASSERT_TRUE(officeStore.open(QIODevice::WriteOnly));
    officeStore.close();
    const QString store = home + "/.config/Quillmate/settings.sqlite";
    const QStringList week = {"--from", "12/1/2026", "--to", "12/7/2026"};
    const struct
    {
        QStringList args;
        QString line;
    } cases[] = {
        {{"--frobnicate"}, "quillmate: unknown argument \"--frobnicate\" (see quillmate --help)"},
        {{"--office"}, "quillmate: --office needs a folder"},
        {QStringList{"--office", office, "bil", "--practice", "Nope"} + week, "quillmate: unknown argument \"bil\" (see quillmate --help)"},
        {QStringList{"bill", "--practice", "Nope"} + week,
         "quillmate bill: there is no practice \"Nope\": the settings store " + store + " does not exist"},
        // A leap year's 366 days hold every month and day once: they may be billed.
        {{"bill", "--practice", "Nope", "--from", "1/1/2024", "--to", "12/31/2024"},
         "quillmate bill: there is no practice \"Nope\": the settings store " + store + " does not exist"},
        {{"directory", "doctors", "--pdf", dir.filePath("doctors.pdf")},
         "quillmate directory: there is nothing to print: the settings store " + store + " does not exist"},
        {{"directory", "doctors", "--pdf", dir.path()},
         "quillmate directory: --pdf " + dir.path() + " is a folder; give the name of the file to write"},
    };
    const std::string before = filesUnder(dir.path());
    for (const auto &c : cases) {
        const Outcome r = quillmateAt(home, c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.err.toStdString(), (c.line + "\n").toStdString()) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(filesUnder(dir.path()), before) << c.args.join(' ').toStdString();
    }

    // A store of zero bytes is told as such, not taken for a new empty one, and stays as it is.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(store).path()));
    QFile empty(store);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    const std::string withEmptyStore = filesUnder(dir.path());
    const Outcome r = quillmateAt(home, QStringList{"bill", "--practice", "Nope"} + week);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err.toStdString(), ("quillmate bill: there is no practice \"Nope\": the settings store " + store + " is empty (0 bytes)\n").toStdString());
    EXPECT_EQ(filesUnder(dir.path()), withEmptyStore);
}

// A small office written here: the sample practices with empty folders, in the settings store of
// a home of its own.
class BillArgumentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SettingsStore store(home() + "/.config/Quillmate/settings.sqlite");
        SampleOffice::writeSettings(store, m_dir.filePath(QStringLiteral("practices")));
        store.save(QStringLiteral("Riverside Pediatrics"), QStringLiteral("BillingUnits"), QString());
        QDir(m_dir.filePath(QStringLiteral("practices/Northgate Cardiology"))).removeRecursively();
    }

    Outcome bill(const QStringList &args) { return quillmateAt(home(), QStringList{QStringLiteral("bill")} + args); }
    QString home() const { return m_dir.filePath(QStringLiteral("home")); }
    QString lakeside() const { return m_dir.filePath(QStringLiteral("practices/Lakeside Family Practice")); }
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return file.fileName();
    }

    QTemporaryDir m_dir;
};

TEST_F(BillArgumentsTest, EveryBadArgumentEndsWithCodeTwoAndOneLineAndWritesNothing)
{
    const QStringList dates = {"--from", "12/1/2026", "--to", "12/7/2026"};
    const QStringList lakesidePractice = {"--practice", "Lakeside Family Practice"};
    const QString emptyMerge = write("empty.rpt", {});
    const QString headerOnly = write("header only.rpt", reportBytes({}));
    // Three header records, then the documents from record 4 on.
    const QString negative = write("negative.rpt", reportBytes({{"12-1 a.doc", 10}, {"12-1 b.doc", -5}}));
    const QString report = m_dir.filePath("out.rpt");
    const QString yearTooLong = "The file names of the documents carry only the month and day, so a longer range would bill each "
                                "document once for every year it covers. One billing covers a year at most: 365 days, or 366 "
                                "with a February 29.";
    const struct
    {
        QStringList args;
        QString message;
    } cases[] = {
        {{}, "quillmate bill: --practice is missing (see quillmate --help)"},
        {lakesidePractice + QStringList{"--from", "12/1/2026"}, "quillmate bill: --to is missing (see quillmate --help)"},
        {lakesidePractice + dates + QStringList{"--colour", "red"}, "quillmate bill: unknown argument \"--colour\" (see quillmate --help)"},
        {lakesidePractice + QStringList{"--from", "2026-12-01", "--to", "12/7/2026"},
         "quillmate bill: --from \"2026-12-01\" is not a date in the form M/D/YYYY"},
        {lakesidePractice + QStringList{"--from", "12/1/2026", "--to", "2/30/2027"},
         "quillmate bill: --to \"2/30/2027\" is not a date in the form M/D/YYYY"},
        {lakesidePractice + QStringList{"--from", "--to", "12/1/2026"}, "quillmate bill: --from has no date (give it as M/D/YYYY)"},
        {lakesidePractice + QStringList{"--from", "12/7/2026", "--to", "12/1/2026"}, "quillmate bill: --from 12/7/2026 is after --to 12/1/2026"},
        {lakesidePractice + QStringList{"--from", "1/1/2026", "--to", "1/2/2027"},
         "quillmate bill: The dates 1/1/2026-1/2/2027 cover 367 days, more than a year. " + yearTooLong},
        // Without a February 29, 366 days bill the documents of January 1 twice.
        {lakesidePractice + QStringList{"--from", "1/1/2025", "--to", "1/1/2026"},
         "quillmate bill: The dates 1/1/2025-1/1/2026 cover 366 days, more than a year. " + yearTooLong},
        {lakesidePractice + dates + QStringList{"--jobs", "0"}, "quillmate bill: --jobs \"0\" is not a number from 1 to 8"},
        {lakesidePractice + dates + QStringList{"--jobs"}, "quillmate bill: --jobs needs a value"},
        {lakesidePractice + lakesidePractice + dates, "quillmate bill: --practice is given twice"},
        {QStringList{"--practice", "Hillside Clinic"} + dates,
         "quillmate bill: there is no practice \"Hillside Clinic\" (practices: Lakeside Family Practice, Northgate Cardiology, "
         "Riverside Pediatrics)"},
        {QStringList{"--practice", "Northgate Cardiology"} + dates,
         "quillmate bill: the folder of Northgate Cardiology cannot be read: " + m_dir.filePath("practices/Northgate Cardiology")},
        {QStringList{"--practice", "Riverside Pediatrics"} + dates,
         "quillmate bill: The billing terms of Riverside Pediatrics are not complete: its Billing Units (and, for character "
         "lines, its Characters per Line) have not been saved. Please go to the Billing Information screen of Riverside "
         "Pediatrics, save its terms, then try again."},
        {lakesidePractice + dates + QStringList{"--merge", m_dir.filePath("none.rpt")},
         "quillmate bill: the report file to merge " + m_dir.filePath("none.rpt") + " cannot be read"},
        {lakesidePractice + dates + QStringList{"--merge", m_dir.path()},
         "quillmate bill: the report file to merge " + m_dir.path() + " is a folder"},
        {lakesidePractice + dates + QStringList{"--merge", emptyMerge, "--report", report},
         "quillmate bill: the report file to merge " + emptyMerge + " holds no records of billed documents"},
        {lakesidePractice + dates + QStringList{"--merge", headerOnly},
         "quillmate bill: the report file to merge " + headerOnly + " holds no records of billed documents"},
        {lakesidePractice + dates + QStringList{"--merge", negative, "--report", report},
         "quillmate bill: the report file to merge " + negative +
             " cannot be merged: record 5 (12-1 b.doc) has -5 Total Lines; a count cannot be below zero"},
        {lakesidePractice + dates + QStringList{"--report", m_dir.filePath("no/such/folder/a.rpt")},
         "quillmate bill: --report " + m_dir.filePath("no/such/folder/a.rpt") + ": its folder does not exist or cannot be written"},
        {lakesidePractice + dates + QStringList{"--report", m_dir.path()},
         "quillmate bill: --report " + m_dir.path() + " is a folder; give the name of the file to write"},
    };
    const std::string before = filesUnder(m_dir.path());
    for (const auto &c : cases) {
        const Outcome r = bill(c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.err.toStdString(), (c.message + "\n").toStdString()) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(filesUnder(m_dir.path()), before) << c.args.join(' ').toStdString();
    }

    const Outcome noOffice = quillmateAt(home(), {"--office", m_dir.filePath("practices"), "bill"});
    EXPECT_EQ(noOffice.code, 2);
    EXPECT_EQ(noOffice.err.trimmed(), "quillmate: " + m_dir.filePath("practices") +
                                          " holds no office (make one with quillmate --demo DIR)");
}

TEST_F(BillArgumentsTest, AMergeFileCutShortIsMergedUpToTheCutWithItsWarningAndCodeOne)
{
    // Headers in records 1 to 3, documents in 4 to 6; the last is cut 50 bytes into its record.
    const QByteArray whole = reportBytes({{"12-1 a.doc", 10}, {"12-1 b.doc", 20}, {"12-1 c.doc", 30}});
    const QString cut = write("cut.rpt", whole.left(5 * 224 + 50));
    const QString report = m_dir.filePath("out.rpt");
    const Outcome r = bill({"--practice", "Lakeside Family Practice", "--from", "12/1/2026", "--to", "12/1/2026", "--merge", cut,
                            "--report", report});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith(
        "quillmate bill: cut.rpt ends in a record cut short (50 of 120 bytes); the 5 whole records before it were read.\n"))
        << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("Lakeside Family Practice 12/1/2026-12/1/2026: 2 documents, 30 lines,")) << r.out.toStdString();
    ReportFile::Reader reader;
    ASSERT_TRUE(reader.read(report));
    ASSERT_EQ(reader.contents().rows.size(), 2);
    EXPECT_EQ(reader.contents().rows.at(1).at(3), "12-1 b.doc");
}

TEST_F(BillArgumentsTest, DocumentsThatCannotBeBilledAreListedWithCodeOne)
{
    // An unreadable file, a note whose doctor nobody knows (the question is answered No) and a
    // good note: the good one is billed, the two others are listed.
    QFile broken(QDir(lakeside()).filePath("12-1 broken.doc"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("this is not a document");
    broken.close();
    SampleOffice::writeDocument(office(), QDir(lakeside()).filePath("12-2 stranger.doc"),
                                {"PATIENT: Ann Lee", "Seen for a cough.", "Q. R. Stranger, M.D.", "QRS/jd"});
    SampleOffice::writeDocument(office(), QDir(lakeside()).filePath("12-2 morgan.doc"),
                                SampleOffice::document("12-1 morgan.doc").paragraphs);
    const QString report = m_dir.filePath("out.rpt");
    const Outcome r = bill({"--practice", "Lakeside Family Practice", "--from", "12/1/2026", "--to", "12/2/2026", "--report", report});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("quillmate: 12-1 broken.doc cannot be read as a document.")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("quillmate: QLM does not recognize the person that dictated 12-2 stranger.doc."));
    EXPECT_TRUE(r.err.contains("quillmate bill: not billed: " + QDir(lakeside()).filePath("12-1 broken.doc")));
    EXPECT_TRUE(r.err.contains("quillmate bill: not billed: " + QDir(lakeside()).filePath("12-2 stranger.doc")));
    EXPECT_FALSE(r.err.contains("not billed: " + QDir(lakeside()).filePath("12-2 morgan.doc")));
    EXPECT_TRUE(r.out.contains("Lakeside Family Practice 12/1/2026-12/2/2026: 1 documents,")) << r.out.toStdString();
    ReportFile::Reader reader;
    ASSERT_TRUE(reader.read(report));
    ASSERT_EQ(reader.contents().rows.size(), 1);
    EXPECT_EQ(reader.contents().rows.first().at(3), "12-2 morgan.doc");

    // Dates without any document: nothing billed, nothing written. The office the run began to
    // start went with it.
    const Outcome none = bill({"--practice", "Lakeside Family Practice", "--from", "1/5/2027", "--to", "1/6/2027", "--report",
                           m_dir.filePath("none.rpt")});
    EXPECT_EQ(none.code, 1);
    EXPECT_TRUE(none.err.contains("No billing files were found")) << none.err.toStdString();
    EXPECT_FALSE(QFile::exists(m_dir.filePath("none.rpt")));
    EXPECT_EQ(OfficeProcesses::ofProgram(none.pid), QStringList());
    EXPECT_EQ(OfficeProcesses::ofProgram(r.pid), QStringList());
}

} // namespace
