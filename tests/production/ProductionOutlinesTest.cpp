#include "ProductionOutlines.h"
#include "frmQLMProductionSummary.h"

#include "QlmTest.h"
#include "SettingsStore.h"

#include <QCheckBox>
#include <QTableWidget>

using namespace Production;

namespace {

class ProductionOutlinesTest : public QlmTest
{
protected:
    void SetUp() override
    {
        QlmTest::SetUp();
        SettingsStore &s = settings();
        s.save("Settings", "Practice", "Smith,Pages,Closed");
        s.save("Smith", "Doctors", "AB,CD,OLD");
        s.save("Smith", "BillingUnits", "Lines");
        s.save("Smith", "BillingRate", "0.15");
        s.save("Smith", "OLDActiveDoctor", "0");
        s.save("Pages", "Doctors", "PG");
        s.save("Pages", "BillingUnits", "Pages");
        s.save("Pages", "BillingRate", "2.00");
        s.save("Closed", "Active", "0");
        s.save("Closed", "Doctors", "ZZ");
        s.save("Settings", "Trans", "jd-Jane,kb-Kim,nt-Nat");
        for (const char *t : {"jd-Jane", "kb-Kim"}) {
            s.save(t, "TrackProduction", "1");
            s.save(t, "PayRate", "$10.00");
        }
        s.save("jd-Jane", "ABRunningTotalLines", "1200");
        s.save("jd-Jane", "ABRunningTotalTime", "8");
        s.save("jd-Jane", "PGRunningTotalLines", "500");
        s.save("jd-Jane", "PGRunningTotalTime", "5");
        s.save("kb-Kim", "CDRunningTotalLines", "900");
        s.save("kb-Kim", "CDRunningTotalTime", "5");
        s.save("nt-Nat", "TrackProduction", "0");
    }

    static QStringList rowStarting(const Outline &o, int from, const QString &label, int column = 3)
    {
        for (int r = from; r < o.rows.size(); ++r)
            if (o.rows[r].cells.value(column) == label)
                return o.rows[r].cells;
        return {};
    }
};

} // namespace

TEST_F(ProductionOutlinesTest, SummaryRatesAndWhatTheyAreWorth)
{
    const Outline o = productionSummary(settings());
    ASSERT_TRUE(o.problem.isEmpty()) << o.problem.toStdString();
    // Untracked Nat has no column.
    EXPECT_EQ(o.headings.mid(4), QStringList({"jd-Jane", "kb-Kim"}));

    // Smith: heading, AB with its three money rows, CD with its three, subtotal and its three.
    EXPECT_EQ(o.rows[0].cells.mid(0, 3), QStringList({"-", "Smith", "*"}));
    EXPECT_EQ(o.rows[1].cells, QStringList({"", "Smith", "+", "AB", "150", "0"})); // 1200 / 8; Kim never typed AB
    EXPECT_EQ(o.rows[2].cells.mid(3), QStringList({"Average Revenue", "$22.50", "$0.00"}));
    EXPECT_EQ(o.rows[3].cells.mid(3), QStringList({"Hourly Rate", "$10.00", "$10.00"}));
    EXPECT_EQ(o.rows[4].cells.mid(3), QStringList({"Profit per Hour", "$12.50", "($10.00)"}));
    EXPECT_FALSE(o.rows[2].shown);
    EXPECT_EQ(rowStarting(o, 0, "Practice Subtotals", 1).mid(4), QStringList({"150", "180"}));
    // Billed by the page: no revenue, a loss of the pay rate.
    const int pages = static_cast<int>(std::find_if(o.rows.begin(), o.rows.end(), [](const OutlineRow &r) {
                                           return r.cells.value(1) == "Pages";
                                       }) - o.rows.begin());
    EXPECT_EQ(o.rows[pages + 1].cells.mid(3), QStringList({"PG", "100", "0"}));
    EXPECT_EQ(o.rows[pages + 2].cells.value(4), "$0.00");
    EXPECT_EQ(o.rows[pages + 4].cells.value(4), "($10.00)");
    // Inactive doctors and practices are left out.
    for (const OutlineRow &r : o.rows) {
        EXPECT_NE(r.cells.value(3), "OLD");
        EXPECT_NE(r.cells.value(1), "Closed");
    }
    // Grand totals: Jane 1700 lines in 13 hours = 131; her average billing rate over the two
    // doctors she typed is (0.15 + 0) / 2, so 0.075 x 131 = 9.83 an hour.
    const QStringList totals = rowStarting(o, 0, "Grand Totals:", 1);
    EXPECT_EQ(totals.mid(4), QStringList({"131", "180"}));
    const QStringList revenue = o.rows[o.rows.size() - 3].cells;
    EXPECT_EQ(revenue.mid(3), QStringList({"Average Revenue", "$9.83", "$27.00"}));
    // The profit agrees to the cent with the figures above it: $9.83 - $10.00, not 9.825 - 10.
    EXPECT_EQ(o.rows.last().cells.mid(3), QStringList({"Profit per Hour", "($0.17)", "$17.00"}));
    EXPECT_TRUE(o.rows.last().shown);
}

// A typist paid by the line earns her lines per hour at the line rate an hour; a rate per page
// says nothing about an hour, so neither pay nor profit per hour is shown.
TEST_F(ProductionOutlinesTest, HourlyPayOfTypistsPaidByTheLineOrPage)
{
    settings().save("kb-Kim", "PayType", "3");
    settings().save("kb-Kim", "PayRate", "$0.09");
    settings().save("jd-Jane", "PayType", "4");
    const Outline o = productionSummary(settings());
    ASSERT_TRUE(o.problem.isEmpty());
    // CD: Kim types 900 lines in 5 hours, 180 an hour: $27.00 billed at 0.15, $16.20 paid at 0.09.
    ASSERT_EQ(o.rows[5].cells.mid(3), QStringList({"CD", "0", "180"}));
    EXPECT_EQ(o.rows[6].cells.mid(3), QStringList({"Average Revenue", "$0.00", "$27.00"}));
    EXPECT_EQ(o.rows[7].cells.mid(3), QStringList({"Hourly Rate", "", "$16.20"}));
    EXPECT_EQ(o.rows[8].cells.mid(3), QStringList({"Profit per Hour", "", "$10.80"}));
    // AB, which Kim never typed: no lines, no pay.
    EXPECT_EQ(o.rows[3].cells.value(5), "$0.00");
    const QStringList pay = o.rows[o.rows.size() - 2].cells;
    EXPECT_EQ(pay.mid(3), QStringList({"Hourly Rate", "", "$16.20"}));
    EXPECT_FALSE(o.rows[o.rows.size() - 2].numbers.value(4).isValid());
    EXPECT_EQ(o.rows[o.rows.size() - 2].numbers.value(5).toDouble(), 16.2);
}

TEST_F(ProductionOutlinesTest, SummaryFoldsAndItsTickBoxes)
{
    frmQLMProductionSummary w;
    ASSERT_FALSE(w.blnUnloadForm);
    QTableWidget *g = w.FGLinesPerHour;
    const int shownAtStart = static_cast<int>(w.printRows().size());
    // Opening AB's money rows, then closing Smith.
    w.toggle(2, 3);
    EXPECT_FALSE(g->isRowHidden(3));
    EXPECT_EQ(g->item(2, 2)->text(), "-");
    w.toggle(2, 1);
    EXPECT_TRUE(g->isRowHidden(2));
    EXPECT_EQ(g->item(1, 0)->text(), "+");
    // Opening Smith again shows its doctors closed.
    w.toggle(1, 0);
    EXPECT_FALSE(g->isRowHidden(2));
    EXPECT_TRUE(g->isRowHidden(3));
    EXPECT_EQ(g->item(2, 2)->text(), "+");
    EXPECT_EQ(static_cast<int>(w.printRows().size()), shownAtStart);

    w.chkSummaryReport->click();
    QStringList kept;
    for (const QStringList &row : w.printRows())
        kept.append(row.value(1));
    EXPECT_EQ(kept, QStringList({"Smith", "Practice Subtotals", "Pages", "Practice Subtotals", "Grand Total"}));

    w.chkDetailedReport->click();
    EXPECT_FALSE(w.chkSummaryReport->isChecked());
    EXPECT_EQ(w.printRows().size(), g->rowCount() - 1);
}

TEST_F(ProductionOutlinesTest, DoctorAverageLines)
{
    settings().save("Smith", "ABLines", "600");
    settings().save("Smith", "ABTime", "4");
    settings().save("Smith", "CDLines", "600");
    settings().save("Smith", "CDTime", "4");
    settings().save("Smith", "CDDoctorUnits", "Minutes");
    frmQLMDoctorAvgLines w;
    ASSERT_FALSE(w.blnUnloadForm);
    const QList<QStringList> rows = w.printRows();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].mid(0, 2), QStringList({"-", "Smith"}));
    EXPECT_EQ(rows[1].mid(2), QStringList({"AB", "Sides", "1 Side", "150"}));
    EXPECT_EQ(rows[2].mid(2), QStringList({"CD", "Minutes", "30 Min", "150"}));
    EXPECT_EQ(rows[4].mid(2), QStringList({"PG", "Sides", "1 Side", "0"})); // never entered

    // A folded practice keeps its own row only.
    w.toggle(2);
    EXPECT_EQ(w.printRows().size(), 3);
    EXPECT_EQ(w.FGLinesPerUnit->item(1, 0)->text(), "+");
    w.toggle(1);
    EXPECT_EQ(w.printRows().size(), 5);
}

TEST_F(ProductionOutlinesTest, OpeningWithoutPracticesOrTypists)
{
    const QString noActive = "There are not any Active Trans setup.\nPlease go to the Transcriptionist Information screen, then try again.";
    settings().save("jd-Jane", "TrackProduction", "0");
    settings().save("kb-Kim", "Active", "0");
    m_ui->expectMessage(noActive);
    frmQLMProductionSummary summary;
    EXPECT_TRUE(summary.blnUnloadForm);

    settings().save("Settings", "Practice", "None");
    m_ui->expectMessage("There are no Practices setup.\nPlease go to the Practice Information screen, then try again.");
    frmQLMDoctorAvgLines averages;
    EXPECT_TRUE(averages.blnUnloadForm);
}

// A practice billed $4.25 a page against one billed $0.10 a line: the page rate is never
// multiplied by lines; its pairs are left out of the ranking, say so, and come last.
TEST_F(ProductionOutlinesTest, ProfitabilityLeavesPageBilledPracticesOutOfTheRanking)
{
    SettingsStore &s = settings();
    s.save("Settings", "Practice", "Pages,Smith");
    s.save("Pages", "BillingRate", "4.25");
    s.save("Pages", "PGLines", "960"); // 48 lines a side: 96 lines an hour of dictation
    s.save("Pages", "PGTime", "20");
    s.save("Smith", "BillingRate", "0.10");
    s.save("Smith", "Doctors", "AB");
    s.save("Smith", "ABLines", "2000"); // 200 lines a side: 400 lines
    s.save("Smith", "ABTime", "10");
    s.save("Settings", "Trans", "lo-Low");
    s.save("lo-Low", "PayType", "1");
    s.save("lo-Low", "PayRate", "8.00");
    s.save("lo-Low", "AbleToType", "PG,AB");
    for (const char *d : {"PG", "AB"}) {
        s.save("lo-Low", QString(d) + "RunningTotalLines", "1000"); // 100 lines an hour
        s.save("lo-Low", QString(d) + "RunningTotalTime", "10");
    }
    const Outline o = profitability(s);
    ASSERT_TRUE(o.problem.isEmpty());
    QList<QStringList> rows;
    for (const OutlineRow &r : o.rows)
        rows.append(r.cells);
    // AB: $40.00 - $32.00 on 400 lines = $20.00 per 1000. PG is not $4,170.00 (96 x 4.25 - $7.68).
    EXPECT_EQ(rows, (QList<QStringList>{{"AB", "lo-Low", "$20.00"}, {"PG", "lo-Low", "Billed by Pages"}}));
    EXPECT_FALSE(o.rows[1].numbers.value(2).isValid());
}

TEST_F(ProductionOutlinesTest, ProfitabilityRanksPairsByProfitPerThousandLines)
{
    SettingsStore &s = settings();
    s.save("Settings", "Practice", "Smith,Empty");
    s.save("Empty", "Doctors", "None");
    s.save("Smith", "BillingRate", "0.10");
    s.save("Smith", "ABLines", "2000"); // 200 lines a side: 400 lines an hour of dictation
    s.save("Smith", "ABTime", "10");
    s.save("Smith", "CDLines", "2000");
    s.save("Smith", "CDTime", "10");
    s.save("Settings", "Trans", "hi-High,lo-Low,sa-Sal,ow-Own");
    for (const char *t : {"hi-High", "lo-Low"}) {
        s.save(t, "PayType", "1");
        s.save(t, "AbleToType", "AB");
        s.save(t, "ABRunningTotalLines", "1000"); // 100 lines an hour: 4 hours
        s.save(t, "ABRunningTotalTime", "10");
    }
    s.save("hi-High", "PayRate", "12.00"); // pay 48 > revenue 40: no profit
    s.save("lo-Low", "PayRate", "8.00");   // pay 32: profit 8 on 400 lines
    s.save("sa-Sal", "PayType", "5");
    s.save("sa-Sal", "AbleToType", "AB");
    s.save("ow-Own", "PayType", "2");
    s.save("ow-Own", "Flexibility", "5");
    s.save("ow-Own", "AbleToType", "AB,CD");

    QStringList notes;
    const Outline o = profitability(s, &notes);
    ASSERT_TRUE(o.problem.isEmpty());
    EXPECT_EQ(notes, QStringList({"There are no Doctors Setup/Activated for Empty\n"
                                  "Please go to the Doctor Information screen, then try again."}));
    QList<QStringList> rows;
    for (const OutlineRow &r : o.rows)
        rows.append(r.cells);
    // Nobody but the owner may type CD: no row for it; the owner has none at all.
    EXPECT_EQ(rows, (QList<QStringList>{{"AB", "lo-Low", "$20.00"}, {"AB", "hi-High", "$0.00"}, {"AB", "sa-Sal", "$0.00"}}));
}
