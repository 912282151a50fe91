#include "Distribution.h"

#include "ProductionCalc.h"
#include "QlmTest.h"

using namespace Work;

namespace {

class DistributionTest : public QlmTest
{
protected:
    void SetUp() override
    {
        QlmTest::SetUp();
        SettingsStore &s = settings();
        SettingsStore::Batch batch(s);
        s.save("Settings", "Practice", "Alpha");
        s.save("Alpha", "Doctors", "ABC,XY");
        s.save("Alpha", "BillingRate", ".16");
        s.save("Alpha", "ABCLines", "900"); // 138 lines per side
        s.save("Alpha", "ABCTime", "6.5");
        s.save("Alpha", "XYLines", "100");  // 100 lines per side
        s.save("Alpha", "XYTime", "1");
    }

    // A transcriptionist paid per line, typing 200 lines an hour for every doctor.
    TransSetup trans(const QString &name, int flexibility, const QString &production, int units,
                     const QStringList &able, const QString &payRate = "$0.08")
    {
        SettingsStore &s = settings();
        s.save(name, "PayType", flexibility == FlexOwner ? "2" : "3");
        s.save(name, "PayRate", payRate);
        for (const QString d : {"ABC", "XY"}) {
            s.save(name, d + "RunningTotalLines", "2000");
            s.save(name, d + "RunningTotalTime", "10");
        }
        TransSetup t;
        t.name = name;
        t.flexibility = flexibility;
        t.dailyProduction = production;
        t.units = units;
        t.ableToType = able;
        for (int i = 0; i < able.size(); ++i)
            t.typeIfNeeded.append("False");
        return t;
    }

    void receive(const QString &doctor, const QString &length, const QString &units = "Sides", int copies = 1)
    {
        for (int i = 0; i < copies; ++i) {
            FileRow row;
            row[ColFileName] = QStringLiteral("12-13 %1 %2").arg(doctor).arg(++m_files);
            row[ColFileDate] = "12-13";
            row[ColDoctor] = doctor;
            row[ColLength] = length;
            row[ColUnits] = units;
            m_work.workLoad.append(row);
        }
    }

    Outcome distribute()
    {
        m_work.plans.clear();
        for (const TransSetup &t : m_trans)
            m_work.plans.append(WorkPlan(t.name));
        for (const auto &[p, file] : m_planned)
            MoveDataToWorkPlan(m_work, data(), p, rowText(file), file[ColDoctor], file[ColLength],
                               file[ColUnits], m_trans[p].name);
        return distributeWork(m_work, m_trans, data());
    }

    // A file already in plan p before the run.
    void planned(int p, const QString &doctor, const QString &length)
    {
        receive(doctor, length);
        m_planned.append({p, m_work.workLoad.takeLast()});
    }

    int planSize(int p) const { return static_cast<int>(m_work.plans[p].files.size()); }
    // Read once per test, as a run reads the store once.
    const Production::ProductionData &data()
    {
        if (!m_data)
            m_data.emplace(settings(), true);
        return *m_data;
    }

    int m_files = 0;
    WorkData m_work;
    QList<TransSetup> m_trans;
    QList<std::pair<int, FileRow>> m_planned;
    std::optional<Production::ProductionData> m_data;
};

} // namespace

TEST_F(DistributionTest, LimitsByFlexibility)
{
    const struct { int flex; int units; const char *p; const char *b; double min; double max; } cases[] = {
        {FlexNoMoreThan, UnitsHours, "8", "", 0, 8},
        {FlexNoMoreThan, UnitsHours, "8", "1.00", 0, 9},
        {FlexAbout, UnitsSides, "4", "", 3.5, 4.5},
        {FlexAbout, UnitsLines, "1100", "", 1000, 1210},
        {FlexNoLessThan, UnitsLines, "1000", "50", 1050, 1150},
        {FlexNoLimit, UnitsHours, "8", "", 0, 0},
        {FlexOwner, UnitsNone, "", "", 0, 0},
    };
    for (const auto &c : cases) {
        TransSetup t;
        t.flexibility = c.flex;
        t.units = c.units;
        t.dailyProduction = c.p;
        t.buffer = c.b;
        const auto limits = limitsOf(t);
        ASSERT_TRUE(limits.has_value());
        EXPECT_NEAR(limits->minimum, c.min, 1e-9) << c.flex << " " << c.p;
        EXPECT_NEAR(limits->maximum, c.max, 1e-9) << c.flex << " " << c.p;
    }
    EXPECT_FALSE(limitsOf(TransSetup()).has_value());
}

TEST_F(DistributionTest, EmptyWorkLoadIsRefused)
{
    m_trans = {trans("aa-Ann", FlexNoLimit, "", UnitsNone, {"ABC"})};
    m_ui->expectMessage("You need to enter Work into the Work Load.");
    EXPECT_EQ(distribute(), Outcome::EmptyWorkLoad);
}

TEST_F(DistributionTest, FullWhenTheAssignedAmountWithTenPercentExceedsTheMaximum)
{
    // 8 hours, no more: 7.5 hours planned is full (7.5 x 1.1 = 8.25 > 8).
    m_trans = {trans("aa-Ann", FlexNoMoreThan, "8", UnitsHours, {"ABC"})};
    planned(0, "ABC", "10-3/4"); // 1484 lines at 200 an hour: 7.42 hours
    planned(0, "XY", "1/8");     // 12 lines: .06 hours
    receive("ABC", "Blip");      // 12 lines: .06 hours, would fit below 8
    EXPECT_EQ(distribute(), Outcome::Distributed);
    EXPECT_EQ(m_work.plans[0].summary.hours, 748);
    EXPECT_EQ(planSize(0), 2);
    EXPECT_EQ(m_work.workLoad.size(), 1);
}

TEST_F(DistributionTest, AFileReachingExactlyTheMaximumIsNotGiven)
{
    m_trans = {trans("aa-Ann", FlexNoMoreThan, "276", UnitsLines, {"ABC"})};
    receive("ABC", "1", "Sides", 2);   // 138 lines each
    receive("ABC", "15", "Minutes");   // 69 lines
    EXPECT_EQ(distribute(), Outcome::Distributed);
    // 138 fits; 138 + 138 = 276 does not stay below 276; the 69-line file still does.
    ASSERT_EQ(planSize(0), 2);
    EXPECT_EQ(m_work.plans[0].summary.lines, 207);
    ASSERT_EQ(m_work.workLoad.size(), 1);
    EXPECT_EQ(m_work.workLoad[0][ColLength], "1");
}

TEST_F(DistributionTest, TheBestRankedTakesTheDoctorAndEqualProfitsGoByListOrder)
{
    // Ann earns the company 80 per 1000 lines, Bob and Cy 100 each: Bob comes first.
    m_trans = {trans("aa-Ann", FlexNoLimit, "", UnitsNone, {"ABC", "XY"}),
               trans("bb-Bob", FlexNoLimit, "", UnitsNone, {"ABC", "XY"}, "$0.06"),
               trans("cc-Cy", FlexNoLimit, "", UnitsNone, {"ABC", "XY"}, "$0.06")};
    m_trans[1].typeIfNeeded = {"False", "True"}; // Bob types XY only if needed
    receive("ABC", "1", "Sides", 3);
    receive("XY", "2");
    QHash<QString, std::optional<Money>> profits;
    const auto ranking = SetProfitRanking(m_work, m_trans, data(), profits);
    ASSERT_EQ(ranking.size(), 6);
    EXPECT_EQ(ranking[0].trans, 1);
    EXPECT_EQ(ranking[0].profit, 10000); // $160.00 - $60.00 on 1000 lines
    EXPECT_EQ(ranking[1].trans, 2);

    EXPECT_EQ(distribute(), Outcome::Distributed);
    EXPECT_EQ(planSize(0), 0);
    EXPECT_EQ(planSize(1), 3);
    ASSERT_EQ(planSize(2), 1);
    EXPECT_EQ(m_work.plans[2].files[0].file[ColDoctor], "XY");
    EXPECT_TRUE(m_work.workLoad.isEmpty());
    // 3 x 138 + 200 lines; pay 3 x 138 x .06 + 200 x .06; revenue at .16 a line.
    EXPECT_EQ(m_work.totals.lines, 614);
    EXPECT_EQ(displayMoney(m_work.totals.payroll), "$36.84");
    EXPECT_EQ(displayMoney(m_work.totals.revenue), "$98.24");
    EXPECT_EQ(displayMoney(m_work.totals.profit), "$61.40");
}

// A practice billed $4.25 a page beside one billed $0.16 a line: the page rate is never
// multiplied by lines, so its doctor ranks after every pair with a profit and its files show no
// profit; they are still given out.
TEST_F(DistributionTest, APagePracticeIsRankedAfterThePairsWithAProfit)
{
    SettingsStore &s = settings();
    s.save("Settings", "Practice", "Pages,Alpha");
    s.save("Alpha", "BillingUnits", "Lines");
    s.save("Pages", "Doctors", "PG");
    s.save("Pages", "BillingUnits", "Pages");
    s.save("Pages", "BillingRate", "4.25");
    s.save("Pages", "PGLines", "96"); // 48 lines a side
    s.save("Pages", "PGTime", "2");
    m_trans = {trans("aa-Ann", FlexNoLimit, "", UnitsNone, {"PG", "ABC"})};
    receive("PG", "2");
    receive("ABC", "1");
    QHash<QString, std::optional<Money>> profits;
    const auto ranking = SetProfitRanking(m_work, m_trans, data(), profits);
    ASSERT_EQ(ranking.size(), 2);
    EXPECT_EQ(ranking[0].doctor, "ABC");
    EXPECT_EQ(ranking[0].profit, 8000); // $160.00 - $80.00 on 1000 lines
    EXPECT_EQ(ranking[1].doctor, "PG");
    EXPECT_EQ(ranking[1].profit, std::nullopt); // not $4,250.00 - $80.00

    EXPECT_EQ(distribute(), Outcome::Distributed);
    ASSERT_EQ(planSize(0), 2);
    const PlanFile &pg = m_work.plans[0].files[1];
    EXPECT_EQ(pg.file[ColDoctor], "PG");
    EXPECT_EQ(pg.lines, 96);
    EXPECT_EQ(displayMoney(pg.payroll), "$7.68");
    EXPECT_EQ(displayMoney(pg.profit), ""); // not 96 x $4.25 - $7.68 = $400.32
    // ABC's 138 lines earn $22.08 and pay $11.04; the Daily Summary pays both files.
    EXPECT_EQ(displayMoney(m_work.plans[0].summary.profit), "$11.04");
    EXPECT_EQ(displayMoney(m_work.plans[0].summary.payroll), "$18.72");
}

TEST_F(DistributionTest, AnOwnerIsNeverRankedButGivesFilesToWhoIsShort)
{
    m_trans = {trans("oo-Owner", FlexOwner, "", UnitsNone, {"ABC"}),
               trans("rr-Rita", FlexNoLessThan, "2", UnitsSides, {"XY"})};
    for (int i = 0; i < 3; ++i)
        planned(0, "ABC", "1");
    receive("XY", "1/2");
    receive("ABC", "1/4"); // nobody ticked may type it: Rita does not, the owner is never ranked
    QHash<QString, std::optional<Money>> profits;
    EXPECT_EQ(SetProfitRanking(m_work, m_trans, data(), profits).size(), 1);

    m_ui->expectMessage(noTranscriptionistText("ABC"));
    EXPECT_EQ(distribute(), Outcome::NoTranscriptionist);
    EXPECT_EQ(planSize(1), 1); // the XY file given in the first pass stays

    // Without that file, Rita takes from the owner's plan, last file first, until she has 2 sides.
    m_work = WorkData();
    receive("XY", "1/2");
    EXPECT_EQ(distribute(), Outcome::Distributed);
    ASSERT_EQ(planSize(1), 3);
    EXPECT_EQ(m_work.plans[1].files[1].file[ColDoctor], "ABC");
    EXPECT_EQ(m_work.plans[1].summary.sides, 250);
    EXPECT_EQ(m_work.plans[1].summary.lines, 326);
    ASSERT_EQ(planSize(0), 1);
    EXPECT_EQ(m_work.plans[0].files[0].file[ColFileName], m_planned[0].second[ColFileName]);
    EXPECT_EQ(m_work.plans[0].summary.sides, 100);
    EXPECT_EQ(m_work.plans[0].summary.lines, 138);
    EXPECT_EQ(displayMoney(m_work.plans[0].summary.payroll), "$0.00");
    // Totals: the owner's 138 lines at no pay, Rita's 326 at .08.
    EXPECT_EQ(m_work.totals.lines, 464);
    EXPECT_EQ(displayMoney(m_work.totals.payroll), "$26.08");
}

TEST_F(DistributionTest, AboutInSidesIsToppedUpToItsMinimumWithFilesTypedIfNeeded)
{
    m_trans = {trans("aa-Ann", FlexAbout, "4", UnitsSides, {"ABC"})};
    m_trans[0].typeIfNeeded = {"True"};
    receive("ABC", "1", "Sides", 6);
    EXPECT_EQ(distribute(), Outcome::Distributed);
    // Nothing in the first pass; then files until 3.5 sides are reached.
    EXPECT_EQ(planSize(0), 4);
    EXPECT_EQ(m_work.plans[0].summary.sides, 400);
    EXPECT_EQ(m_work.workLoad.size(), 2);

    // Typed regularly, the first pass stops once a file would reach 4.5 sides.
    m_trans[0].typeIfNeeded = {"False"};
    m_work = WorkData();
    receive("ABC", "1", "Sides", 6);
    distribute();
    EXPECT_EQ(planSize(0), 4);
    m_work = WorkData();
    m_planned.clear();
    planned(0, "ABC", "4-1/4");  // 4.25 x 1.1 > 4.5: full
    receive("ABC", "Blip");
    distribute();
    EXPECT_EQ(planSize(0), 1);
}

TEST_F(DistributionTest, ADoctorOnlyAnUntickedTranscriptionistTypesEndsTheRun)
{
    m_trans = {trans("aa-Ann", FlexNoLessThan, "1000", UnitsLines, {"ABC"}),
               trans("bb-Bob", FlexNoLimit, "", UnitsNone, {"XY"})};
    m_trans[1].ticked = false;
    receive("XY", "1");
    receive("ABC", "1");
    receive("XY", "2");
    m_ui->expectMessage(
        "There are not any Transcriptionists set up to type XY.\n\nPlease select one or more "
        "Transcriptionists to type XY from the Transcriptionists Information screen and try again.");
    EXPECT_EQ(distribute(), Outcome::NoTranscriptionist);
    EXPECT_EQ(planSize(0), 1);
    EXPECT_EQ(planSize(1), 0);
    EXPECT_EQ(m_work.workLoad.size(), 2);
}
