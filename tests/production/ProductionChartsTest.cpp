#include "NumberForms.h"
#include "ProductionCharts.h"
#include "frmQLMProductionSummary.h"

#include "QlmTest.h"
#include "QtWarnings.h"
#include "SettingsStore.h"

#include <QComboBox>
#include <QTableWidget>

using namespace Production;

namespace {

class ProductionChartsTest : public QlmTest
{
protected:
    void SetUp() override
    {
        QlmTest::SetUp();
        SettingsStore &s = settings();
        s.save("Settings", "Practice", "Smith,Pages");
        s.save("Smith", "Doctors", "AB,CD");
        s.save("Smith", "BillingUnits", "Lines");
        s.save("Smith", "BillingRate", "0.15");
        s.save("Pages", "Doctors", "AB,PG"); // initials AB in two practices
        s.save("Pages", "BillingUnits", "Pages");
        s.save("Pages", "BillingRate", "2.00");
        s.save("Settings", "Trans", "jd-Jane,kb-Kim,lu-Lu");
        for (const char *t : {"jd-Jane", "kb-Kim", "lu-Lu"}) {
            s.save(t, "TrackProduction", "1");
            s.save(t, "PayRate", "$10.00");
        }
        s.save("jd-Jane", "ABRunningTotalLines", "1200"); // 150 an hour
        s.save("jd-Jane", "ABRunningTotalTime", "8");
        s.save("jd-Jane", "PGRunningTotalLines", "500"); // 100 an hour
        s.save("jd-Jane", "PGRunningTotalTime", "5");
        s.save("kb-Kim", "CDRunningTotalLines", "900"); // 180 an hour
        s.save("kb-Kim", "CDRunningTotalTime", "5");
        s.save("lu-Lu", "CDRunningTotalLines", "300"); // lines but never any hours
    }

    // A money cell of the grid in cents.
    static std::optional<qint64> cents(const Outline &o, const QString &doctor, const QString &practice, int trans)
    {
        for (int r = 0; r < o.rows.size(); ++r)
            if (o.rows[r].cells.value(3) == doctor && o.rows[r].cells.value(1) == practice) {
                return parseMoney(o.rows[r + 3].cells.value(4 + trans));
            }
        return std::nullopt;
    }
};

} // namespace

// Lines per hour per doctor, a bar per typist who typed it; Lu, who has no hours, has no series.
TEST_F(ProductionChartsTest, SummarySpeedsAndProfitsFromTheGridsFigures)
{
    const Outline summary = productionSummary(settings());
    const Charts::ChartData speeds = summarySpeedChart(summary);
    EXPECT_EQ(speeds.kind, Charts::Kind::Bars);
    EXPECT_EQ(Charts::tableTexts(speeds), (QList<QStringList>{{"Doctor", "jd-Jane", "kb-Kim"},
                                                              {"AB (Smith)", "150", ""},
                                                              {"CD", "", "180"},
                                                              {"AB (Pages)", "150", ""},
                                                              {"PG", "100", ""}}));

    // 150 x $0.15 - $10.00 = $12.50; 180 x $0.15 - $10.00 = $17.00. The practice billed by the
    // page shows what its grid shows, whatever that is.
    const Charts::ChartData profit = summaryProfitChart(summary);
    EXPECT_EQ(profit.measure, Charts::Measure::Cents);
    EXPECT_EQ(profit.series[0].values[0], 1250);
    EXPECT_EQ(profit.series[1].values[1], 1700);
    EXPECT_EQ(profit.series[0].values[1], std::nullopt);
    EXPECT_EQ(profit.series[0].values[3], cents(summary, "PG", "Pages", 0));
}

// Two pairings of AB (200 lines a side, $0.10 a line): 2 sides are 400 lines, $40.00. Kim per line
// at $0.05 costs $20.00: $50.00 on 1,000 lines; Jane hourly at $8.00, 100 an hour: $32.00 for 4
// hours, $20.00 on 1,000 lines. Best first, at the top of the bars.
TEST_F(ProductionChartsTest, ProfitabilityRanksThePairingsAsTheGridDoes)
{
    SettingsStore &s = settings();
    s.save("Settings", "Practice", "Smith");
    s.save("Smith", "Doctors", "AB");
    s.save("Smith", "BillingRate", "0.10");
    s.save("Smith", "ABLines", "400");
    s.save("Smith", "ABTime", "2");
    s.save("Settings", "Trans", "jd-Jane,kb-Kim");
    s.save("jd-Jane", "PayType", "1");
    s.save("jd-Jane", "PayRate", "8.00");
    s.save("jd-Jane", "ABRunningTotalLines", "100");
    s.save("jd-Jane", "ABRunningTotalTime", "1");
    s.save("jd-Jane", "AbleToType", "AB");
    s.save("kb-Kim", "PayType", "3");
    s.save("kb-Kim", "PayRate", "0.05");
    s.save("kb-Kim", "AbleToType", "AB");
    const Charts::ChartData chart = profitabilityChart(profitability(s));
    EXPECT_EQ(chart.kind, Charts::Kind::HorizontalBars);
    EXPECT_EQ(Charts::tableTexts(chart), (QList<QStringList>{{"Doctor / Transcriptionist", "Profit"},
                                                             {"AB / kb-Kim", "$50.00"},
                                                             {"AB / jd-Jane", "$20.00"}}));
}

TEST_F(ProductionChartsTest, WindowsDrawTheirChartsBesideTheGridWithoutWarnings)
{
    QtWarnings warnings;
    frmQLMProductionSummary summary;
    ASSERT_TRUE(summary.chtLinesPerHour->hasChart());
    EXPECT_EQ(summary.chtLinesPerHour->viewPicker()->count(), 2);
    summary.chtLinesPerHour->setCurrentView(1);
    EXPECT_EQ(summary.chtLinesPerHour->current().title, "Profit per hour");
    EXPECT_GT(colourCount(renderedAt(summary, QSize(1024, 600))), 20);

    settings().save("jd-Jane", "AbleToType", "AB");
    settings().save("Smith", "ABLines", "400");
    settings().save("Smith", "ABTime", "2");
    frmQLMProfitability profitability;
    ASSERT_TRUE(profitability.chtProfitability->hasChart());
    EXPECT_GT(colourCount(renderedAt(profitability, QSize(1024, 600))), 20);
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
