/*
 * Checks the office-at-a-glance report from its pure functions up to its window. The first two
 * tests give weeks() billed lines and practice terms, then read back the quantity charts, the
 * revenue chart and the comparison sentences built from the resulting Weeks. The fixture writes
 * practice, doctor and transcriptionist settings so that waitingWork, waitingChart and
 * typistSpeedChart can be checked against a small work plan. The last tests put billed rows in
 * tblQLMDoctor and a plan file on disk, open the window through the main form's command, and check
 * how it draws, what it exports and whether it opens at start-up.
 */
#include "ReportsTest.h"

#include "OfficeGlance.h"
#include "ProductionCalc.h"
#include "QlmDatabase.h"
#include "QtWarnings.h"
#include "frmQLMDistributeWork.h"
#include "frmQLMOfficeGlance.h"

#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <QSqlQuery>
#include <QSvgRenderer>

using namespace OfficeGlance;

namespace {

// Reduces a chart to the rows of text its table would show, header row first, so expected values
// compare as plain strings.
QList<QStringList> texts(const Charts::ChartData &data) { return Charts::tableTexts(data); }

} // namespace

// Five weeks up to the one holding Sunday 12/13/2026: Mondays 11/9 to 12/7.
TEST(OfficeGlanceWeeks, EveryWeekIsThereEachPracticeInItsOwnUnitsAndRevenueAsItsInvoiceLines)
{
    // The bool puts a practice in the lines chart (false) or the pages chart (true), and the rate
    // is in millionths of a dollar: 145000 is $0.145 and 4250000 is $4.25.
    const QList<Terms> terms = {{"Lakeside", false, 145000},           // $0.145 a line
                                {"Riverside", true, 4250000},          // $4.25 a page
                                {"Quiet", false, std::nullopt},        // no rate
                                {"Closed", false, 100000}};            // not active, not billed
    // Lines billed on 11/2 fall before the five weeks and appear nowhere; Gone has no terms yet
    // still shows as a lines practice, with empty revenue.
    const QList<Billed> billed = {{"Lakeside", QDate(2026, 11, 2), 999}, // before the weeks shown
                                  {"Lakeside", QDate(2026, 11, 10), 100},
                                  {"Lakeside", QDate(2026, 11, 24), 5},  // 5 x 0.145 = 0.725 -> $0.73, twice
                                  {"Lakeside", QDate(2026, 11, 25), 5},
                                  {"Lakeside", QDate(2026, 12, 1), 80},
                                  {"Lakeside", QDate(2026, 12, 8), 195}, // 28.275 -> $28.28
                                  {"Riverside", QDate(2026, 11, 17), 12},
                                  {"Riverside", QDate(2026, 12, 9), 3},
                                  {"Gone", QDate(2026, 12, 2), 20}};    // no longer in the practice list
    // Quiet is in the active list but never billed, so it gets a column of zeros; Closed is
    // neither active nor billed and gets no column.
    const Weeks w = weeks(billed, terms, {"Lakeside", "Riverside", "Quiet"}, QDate(2026, 12, 13), 5);

    // The lines chart leaves out Riverside, a pages practice; the week of 11/23 sums Lakeside's
    // two invoices, 5 + 5 = 10, and Gone's 20 lands in the week of 11/30.
    EXPECT_EQ(texts(quantityChart(w, false)), (QList<QStringList>{{"Week of", "Lakeside", "Quiet", "Gone", "Total"},
                                                                  {"11/9", "100", "0", "0", "100"},
                                                                  {"11/16", "0", "0", "0", "0"},
                                                                  {"11/23", "10", "0", "0", "10"},
                                                                  {"11/30", "80", "0", "20", "100"},
                                                                  {"12/7", "195", "0", "0", "195"}}));
    const Charts::ChartData pages = quantityChart(w, true);
    EXPECT_EQ(pages.title, "Pages billed per week");
    // Pages go in their own chart with only Riverside in it; its 12 pages in the week of 11/16
    // become 12 x $4.25 = $51.00 in the revenue rows below.
    EXPECT_EQ(texts(pages), (QList<QStringList>{{"Week of", "Riverside"}, {"11/9", "0"}, {"11/16", "12"}, {"11/23", "0"},
                                                {"11/30", "0"}, {"12/7", "3"}}));
    // Without a rate there is no revenue to show, rather than a made-up zero.
    EXPECT_EQ(texts(revenueChart(w)),
              (QList<QStringList>{{"Week of", "Lakeside", "Riverside", "Quiet", "Gone", "Total"},
                                  {"11/9", "$14.50", "$0.00", "", "", "$14.50"},
                                  {"11/16", "$0.00", "$51.00", "", "", "$51.00"},
                                  {"11/23", "$1.46", "$0.00", "", "", "$1.46"},
                                  {"11/30", "$11.60", "$0.00", "", "", "$11.60"},
                                  {"12/7", "$28.28", "$12.75", "", "", "$41.03"}}));

    // Each sentence sets the latest week against the mean of the four before it: Lakeside's 195
    // against (100 + 0 + 10 + 80) / 4 = 47.5 is about 4.11 times, so 311% above; Riverside's 3
    // against 12 / 4 = 3 is the same; Gone's 0 against 20 / 4 = 5 is 100% below.
    EXPECT_EQ(comparisons(w),
              (QStringList{"Lakeside: 195 lines this week, 311% above its 4-week average.",
                           "Riverside: 3 pages this week, the same as its 4-week average.",
                           "Quiet: nothing billed this week, none in the 4 weeks before.",
                           "Gone: nothing billed this week, 100% below its 4-week average."}));
}

TEST(OfficeGlanceWeeks, SentencesOfThisWeekAgainstTheFourBefore)
{
    // Each case gives the latest week's quantity, the four weeks before, pages or lines, whether
    // the latest week is this one, and the sentence expected.
    const struct
    {
        qint64 latest;
        QList<qint64> previous;
        bool pages, thisWeek;
        const char *sentence;
    } cases[] = {
        // 886 / 4 = 221.5; 195 is 12.0% below.
        {195, {220, 230, 215, 221}, false, true, "Lakeside Family Practice: 195 lines this week, 12% below its 4-week average."},
        {1, {2, 0, 0, 0}, true, true, "Lakeside Family Practice: 1 page this week, 100% above its 4-week average."},
        {1, {1, 0, 0, 0}, false, false, "Lakeside Family Practice: 1 line last week, 300% above its 4-week average."},
        {1250, {1000, 1000, 1000, 1000}, false, true, "Lakeside Family Practice: 1,250 lines this week, 25% above its 4-week average."},
        // 201 against 200: half a percent rounds up, a third of one down.
        {201, {200, 200, 200, 200}, false, true, "Lakeside Family Practice: 201 lines this week, 1% above its 4-week average."},
        {301, {300, 300, 300, 300}, false, true, "Lakeside Family Practice: 301 lines this week, the same as its 4-week average."},
    };
    // Worked cases: 1 against an average of 0.5 is 100% above, 1 against 0.25 is 300% above, 1,250
    // gets a thousands separator, and the units word is singular for 1.
    for (const auto &c : cases)
        EXPECT_EQ(comparison("Lakeside Family Practice", c.pages, c.latest, c.previous, c.thisWeek), c.sentence);

    // Before anything is billed this week, last week is compared with the four before it.
    const QList<Billed> billed = {{"Lakeside", QDate(2026, 11, 10), 100}, {"Lakeside", QDate(2026, 12, 9), 50}};
    // Today is Monday 12/14 and nothing is billed in its week, so the 50 lines of 12/9 are set
    // against the weeks of 11/9 to 11/30, (100 + 0 + 0 + 0) / 4 = 25, giving 100% above.
    const Weeks w = weeks(billed, {{"Lakeside", false, std::nullopt}}, {"Lakeside"}, QDate(2026, 12, 14), 6);
    EXPECT_EQ(comparisons(w), QStringList{"Lakeside: 50 lines last week, 100% above its 4-week average."});
}

// Fixture that stores one practice, its doctors and four transcriptionists in settings before each
// test, and gives a small work plan and a way to add billed rows.
class OfficeGlanceTest : public ReportsTest
{
protected:
    // Lakeside bills lines at $0.15, and AB alone has lines per side recorded, 200 to one side, so
    // only AB files can be estimated.
    void SetUp() override
    {
        ReportsTest::SetUp();
        SettingsStore &s = settings();
        s.save("Settings", "Access", "True");
        s.save("Settings", "Practice", "Lakeside");
        s.save("Lakeside", "Doctors", "AB,CD,NO");
        s.save("Lakeside", "BillingUnits", "Lines");
        s.save("Lakeside", "BillingRate", "0.15");
        s.save("Lakeside", "ABLines", "200"); // 200 lines a side
        s.save("Lakeside", "ABTime", "1");
        s.save("Settings", "Trans", "jd-Jane,sa-Sal,kb-Kim,ol-Old");
        s.save("jd-Jane", "PayType", "3"); // per line
        s.save("jd-Jane", "PayRate", "0.05");
        s.save("jd-Jane", "ABRunningTotalLines", "1200");
        s.save("jd-Jane", "ABRunningTotalTime", "8");
        s.save("jd-Jane", "CDRunningTotalLines", "600");
        s.save("jd-Jane", "CDRunningTotalTime", "2");
        s.save("sa-Sal", "PayType", "5"); // salaried
        s.save("sa-Sal", "ABRunningTotalLines", "700");
        s.save("sa-Sal", "ABRunningTotalTime", "7");
        s.save("kb-Kim", "ABRunningTotalLines", "500"); // lines without hours
        s.save("ol-Old", "Active", "0");
        s.save("ol-Old", "ABRunningTotalLines", "900");
        s.save("ol-Old", "ABRunningTotalTime", "3");
    }

    // Builds a plan entry for one doctor's 12-14 file; kind and trans say whom it is planned for,
    // and length is counted in sides, so "1/2" is half a side.
    static WorkPlanRecord file(int kind, const QString &trans, const QString &doctor, const QString &length)
    {
        WorkPlanRecord r;
        r.kind = kind;
        r.trans = trans;
        r.fileName = "12-14 " + doctor;
        r.fileDate = "12-14";
        r.doctor = doctor;
        r.length = length;
        r.units = "Sides";
        return r;
    }

    QList<WorkPlanRecord> plan() const
    {
        // Two unassigned workload files, one for AB and one for NO, then Jane's half side of AB
        // and Sal's two sides: 200 + 100 + 400 = 700 estimated lines, with the NO file counted but
        // not estimated.
        return {file(WorkPlanRecord::kWorkLoadKind, "", "AB", "1"), file(WorkPlanRecord::kWorkLoadKind, "", "NO", "1"),
                file(0, "jd-Jane", "AB", "1/2"), file(1, "sa-Sal", "AB", "2")};
    }

    // Inserts one billed row for Dr. AB of Lakeside, with the date stored both as M/d/yyyy text
    // and as a yyyyMMdd index.
    void addBilled(const QDate &date, int lines)
    {
        QlmConnection db;
        ASSERT_TRUE(db.open());
        QSqlQuery q(db.database());
        q.prepare("INSERT INTO tblQLMDoctor (fldPractice, fldBillingDate, fldDoctor, fldTotalLines, fldDateIndex) VALUES (?, ?, ?, ?, ?)");
        for (const QVariant &v : QVariantList{"Lakeside", date.toString("M/d/yyyy"), "AB", QString::number(lines), date.toString("yyyyMMdd")})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec());
    }
};

// 1 side of AB is 200 lines, $30.00 at $0.15; Jane's half side is 100 lines, $15.00, paid $5.00;
// salaried Sal has no pay per file. NO has no lines per side: it is counted, not estimated, and
// nobody is asked about the office average (the scripted dialogs would fail the test).
TEST_F(OfficeGlanceTest, WaitingWorkWithItsEstimatedRevenueAndPay)
{
    // Sal's two sides are 400 lines, 400 x $0.15 = $60.00; Kim is asked for but has no files, so
    // she gets no row.
    const Production::ProductionData data(settings());
    const Charts::ChartData chart = waitingChart(waitingWork(data, plan(), {"jd-Jane", "sa-Sal", "kb-Kim"}));
    EXPECT_EQ(texts(chart), (QList<QStringList>{{"Plan", "Estimated revenue", "Estimated pay"},
                                                {"Unassigned (1)", "$30.00", ""},
                                                {"jd-Jane (1)", "$15.00", "$5.00"},
                                                {"sa-Sal (1)", "$60.00", ""}}));
    EXPECT_EQ(chart.note, "3 files waiting, about 700 lines; the number of files is beside each plan.\n"
                          "1 more file is not estimated: no lines per side are recorded for NO.");
    EXPECT_TRUE(waitingChart(waitingWork(data, {}, {"jd-Jane"})).isEmpty());
}

// Jane: 1,800 lines in 10 hours over AB and CD. Kim has lines but no hours and Old is not active:
// both left out.
TEST_F(OfficeGlanceTest, EachTypistsLinesPerHourLeavingOutThoseWithoutHours)
{
    // Sal's 700 lines in 7 hours give 100 an hour, and speeds are shown as whole numbers.
    EXPECT_EQ(texts(typistSpeedChart(settings())),
              (QList<QStringList>{{"Transcriptionist", "Lines per hour"}, {"jd-Jane", "180"}, {"sa-Sal", "100"}}));
}

TEST_F(OfficeGlanceTest, TheWindowDrawsAtASmallScreenAndExportsItsCharts)
{
    // This week against 220, 230, 215 and 221 lines in the four weeks before.
    addBilled(QDate(2026, 12, 8), 195);
    // The four earlier weeks average 886 / 4 = 221.5 lines, so this week's 195 reads as 12% below
    // in the billed chart's note.
    addBilled(QDate(2026, 11, 10), 220);
    addBilled(QDate(2026, 11, 17), 230);
    addBilled(QDate(2026, 11, 24), 215);
    addBilled(QDate(2026, 12, 4), 221);
    // Writes the plan where the distribute-work form reads it; an empty returned string is what
    // the test takes as success.
    ASSERT_EQ(WorkPlanFile::write(frmQLMDistributeWork::workPlanFile(), plan()), QString());

    // Collects the Qt warnings raised while the window opens and draws, so that any one of them
    // fails the test.
    QtWarnings warnings;
    frmQLMOfficeGlance *glance = nullptr;
    // A 1024 x 600 main window is the small screen the charts must still fit.
    main->resize(1024, 600);
    main->show();
    main->runCommand("mnuOfficeGlance");
    glance = qobject_cast<frmQLMOfficeGlance *>(main->activeChild());
    ASSERT_NE(glance, nullptr);
    const QImage image = renderedAt(*main, QSize(1024, 600));
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
    // More than 20 colours in the rendered image shows that charts were drawn, not just an empty
    // frame.
    EXPECT_GT(colourCount(image), 20);

    EXPECT_EQ(glance->chtBilled->current().title, "Lines billed per week");
    EXPECT_EQ(glance->chtBilled->noteLabel()->text(), "Lakeside: 195 lines this week, 12% below its 4-week average.");
    EXPECT_EQ(glance->chtWaiting->current().categories.size(), 3);
    EXPECT_EQ(glance->chtSpeeds->current().categories, (QStringList{"jd-Jane", "sa-Sal"}));

    // File > Export: the chart last worked in, as each kind of file; its numbers as CSV.
    glance->chtWaiting->tableButton()->click();
    // Clicking the waiting chart's table button twice makes it the chart last worked in, which is
    // the one File > Export writes.
    glance->chtWaiting->tableButton()->click();
    // Each pass scripts the save dialog's answer with a different extension, and the kind of file
    // written follows that extension.
    for (const QString name : {"waiting.png", "waiting.svg", "waiting.pdf", "waiting.csv"}) {
        m_ui->expectSaveFile(path(name));
        main->runCommand("mnuExport");
        EXPECT_EQ(main->statusText(), "Exported to " + QDir::toNativeSeparators(path(name)));
    }
    // The suggested name is the chart's title with its colon turned into a hyphen, and CSV is the
    // first filter offered.
    EXPECT_EQ(m_ui->last().file.fileName, QDir(m_ui->last().file.folder).filePath("Work waiting- estimated revenue and pay.csv"));
    EXPECT_TRUE(m_ui->last().file.filter.startsWith("CSV Files (*.csv);;PNG Image (*.png);;SVG Image (*.svg);;PDF Document (*.pdf)"));
    EXPECT_FALSE(QImage(path("waiting.png")).isNull());
    EXPECT_TRUE(QSvgRenderer(path("waiting.svg")).isValid());
    EXPECT_TRUE(pdfPages(path("waiting.pdf")).value(0).contains("Work waiting: estimated revenue and pay"));
    QFile csv(path("waiting.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Text cells are quoted, money goes out as bare numbers without the dollar sign, an empty pay
    // cell stays empty, and rows end in CRLF.
    EXPECT_EQ(csv.readAll(), "\"Plan\",\"Estimated revenue\",\"Estimated pay\"\r\n\"Unassigned (1)\",30.00,\r\n"
                             "\"jd-Jane (1)\",15.00,5.00\r\n\"sa-Sal (1)\",60.00,\r\n");
}

TEST_F(OfficeGlanceTest, OpensAtStartWhenTheOptionsSaySo)
{
    // With the first-run setup marked done, start-up opens no glance window until
    // ShowGlanceAtStart is 1.
    settings().save("Settings", "InitialSetup", "Done");
    ASSERT_TRUE(main->startUp());
    EXPECT_EQ(main->childWindow("mnuOfficeGlance"), nullptr);

    settings().save("Settings", "ShowGlanceAtStart", "1");
    ASSERT_TRUE(main->startUp());
    EXPECT_NE(qobject_cast<frmQLMOfficeGlance *>(main->childWindow("mnuOfficeGlance")), nullptr);
}
