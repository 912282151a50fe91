#include "ProductionCalc.h"

#include "QlmTest.h"
#include "SettingsStore.h"
#include "frmQLMMainForm.h"

using namespace Production;

namespace {

class ProductionCalcTest : public QlmTest
{
protected:
    void SetUp() override
    {
        QlmTest::SetUp();
        SettingsStore &s = settings();
        s.save("Settings", "Practice", "Alpha,Beta");
        s.save("Alpha", "Doctors", "ABC,XY");
        s.save("Alpha", "BillingRate", "0.16");
        s.save("Alpha", "ABCLines", "900");
        s.save("Alpha", "ABCTime", "6.5");
        s.save("Beta", "Doctors", "ZZ");
        s.save("Beta", "BillingRate", ".2");
        s.save("Beta", "ZZLines", "500");
        s.save("Beta", "ZZTime", "3.5");
        s.save("jd-Jane", "PayType", "3");
        s.save("jd-Jane", "PayRate", "$0.08");
        s.save("jd-Jane", "ABCRunningTotalLines", "2400");
        s.save("jd-Jane", "ABCRunningTotalTime", "10");
    }
};

} // namespace

TEST_F(ProductionCalcTest, LinesFromTheDoctorRateInSidesAndMinutes)
{
    EXPECT_EQ(CalculateLines("ABC", "1/2", "Sides"), 69);  // 900 / 6.5 = 138.46 -> 138
    EXPECT_EQ(CalculateLines("ABC", "15", "Minutes"), 69);
    EXPECT_EQ(CalculateLines("ABC", "3-1/4", "Sides"), 448); // 138 x 3.25 = 448.5, halves to even
    EXPECT_EQ(CalculateLines("ZZ", "1", "Sides"), 143);      // 142.86
    // Initials are matched exactly; a doctor nobody lists gives 0 without a question.
    EXPECT_EQ(CalculateLines("abc", "1", "Sides"), 0);
    EXPECT_EQ(CalculateLines("ABC", "nonsense", "Sides"), 0);
    EXPECT_TRUE(m_ui->shown().isEmpty());
}

TEST_F(ProductionCalcTest, RateHalvesGoToTheEvenNumber)
{
    settings().save("Alpha", "XYLines", "5");
    settings().save("Alpha", "XYTime", "2");   // 2.5 -> 2
    EXPECT_EQ(CalculateLines("XY", "1", "Sides"), 2);
    settings().save("Alpha", "XYLines", "7"); // 3.5 -> 4
    EXPECT_EQ(CalculateLines("XY", "1", "Sides"), 4);
}

TEST_F(ProductionCalcTest, DoctorWithoutDataIsOfferedTheOfficeAverage)
{
    const QString question = "XY does not have any data to calculate Lines.\n\nWould you like to use the average Lines?";
    m_ui->expectMessage(question, QMessageBox::No);
    EXPECT_EQ(CalculateLines("XY", "2", "Sides"), 0);

    // Average over every doctor: (900 + 500) / (6.5 + 3.5) = 140 lines per side.
    m_ui->expectMessage(question, QMessageBox::Yes);
    EXPECT_EQ(CalculateLines("XY", "2", "Sides"), 280);
    const auto &asked = m_ui->last();
    EXPECT_EQ(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(asked.icon, QMessageBox::Warning);

    // An office without any data gives 0 after the question.
    for (const char *key : {"ABCLines", "ABCTime"})
        settings().deleteKey("Alpha", key);
    settings().deleteKey("Beta", "ZZLines");
    m_ui->expectMessage(question, QMessageBox::Yes);
    EXPECT_EQ(CalculateLines("XY", "2", "Sides"), 0);
}

// Estimates are made again whenever a window opens or work moves: with the program running the
// question is asked once per doctor, and its answer holds.
TEST_F(ProductionCalcTest, TheAverageQuestionIsAskedOncePerDoctorAndSession)
{
    frmQLMMainForm main;
    m_ui->expectMessage("XY does not have any data to calculate Lines.\n\nWould you like to use the average Lines?",
                        QMessageBox::Yes);
    EXPECT_EQ(CalculateLines("XY", "2", "Sides"), 280);
    EXPECT_EQ(CalculateLines("XY", "1", "Sides"), 140);
    settings().save("Beta", "Doctors", "ZZ,QQ");
    m_ui->expectMessage("QQ does not have any data to calculate Lines.\n\nWould you like to use the average Lines?",
                        QMessageBox::No);
    EXPECT_EQ(CalculateLines("QQ", "2", "Sides"), 0);
    EXPECT_EQ(CalculateLines("QQ", "2", "Sides"), 0);
    EXPECT_EQ(m_ui->shown().size(), 2);
}

TEST_F(ProductionCalcTest, NoPracticesMessageOncePerCall)
{
    settings().save("Settings", "Practice", "None");
    const QString text = "There are no Practices setup.\nPlease go to the Practice Information screen, then try again.";
    m_ui->expectMessage(text).expectMessage(text).expectMessage(text);
    EXPECT_EQ(CalculateLines("ABC", "1", "Sides"), 0);
    EXPECT_EQ(CalculateRevenue("ABC", 100), "$0.00");
    settings().save("jd-Jane", "PayType", "1");
    EXPECT_EQ(CalculateTime("jd-Jane", "ZZ", 100), ".00");
    EXPECT_EQ(m_ui->last().title, "Quillmate");
    EXPECT_EQ(m_ui->last().icon, QMessageBox::NoIcon);
}

TEST_F(ProductionCalcTest, TimeFromTheTranscriptionistRate)
{
    EXPECT_EQ(CalculateTime("jd-Jane", "ABC", 120), ".50"); // 240 lines per hour
    EXPECT_EQ(CalculateTime("jd-Jane", "ABC", 1000), "4.17");
    // No data for the doctor and not hourly: ".00" without a question.
    EXPECT_EQ(CalculateTime("jd-Jane", "ZZ", 1000), ".00");
    EXPECT_TRUE(m_ui->shown().isEmpty());

    // An hourly one gets the average over every doctor it has typed.
    settings().save("jd-Jane", "PayType", "1");
    settings().save("jd-Jane", "ZZRunningTotalLines", "1600");
    settings().save("jd-Jane", "ZZRunningTotalTime", "0"); // no time: not counted
    settings().save("jd-Jane", "XYRunningTotalLines", "1600");
    settings().save("jd-Jane", "XYRunningTotalTime", "10");
    settings().deleteKey("jd-Jane", "ZZRunningTotalTime");
    // (2400 + 1600) / 20 = 200 lines per hour; ZZ itself has no rate.
    EXPECT_EQ(CalculateTime("jd-Jane", "ZZ", 100), ".50");
    settings().save("Settings", "Practice", "Beta");
    EXPECT_EQ(CalculateTime("jd-Jane", "ZZ", 100), ".00");
}

TEST_F(ProductionCalcTest, RevenueFromTheFirstPracticeListingTheDoctor)
{
    EXPECT_EQ(CalculateRevenue("ABC", 1000), "$160.00");
    EXPECT_EQ(CalculateRevenue("ZZ", 1000), "$200.00");
    EXPECT_EQ(CalculateRevenue("ABC", 0), "$0.00");
    EXPECT_EQ(CalculateRevenue("QQ", 1000), "");
    settings().save("Alpha", "BillingRate", "");
    EXPECT_EQ(CalculateRevenue("ABC", 1000), "");
    // A practice without doctors makes an unknown doctor's revenue the zero amount.
    settings().save("Settings", "Practice", "Alpha,Beta,Gamma");
    EXPECT_EQ(CalculateRevenue("QQ", 1000), "$0.00");
    // A practice without doctors listed before the doctor's own practice does not stop the
    // search: ZZ still earns Beta's rate, 1000 x .2.
    settings().save("Alpha", "BillingRate", "0.16");
    settings().save("Settings", "Practice", "Gamma,Alpha,Beta");
    EXPECT_EQ(CalculateRevenue("ZZ", 1000), "$200.00");
    // A practice billed $4.25 a page earns nothing that lines can tell: no value, never 1000 x 4.25.
    settings().save("Beta", "BillingRate", "4.25");
    settings().save("Beta", "BillingUnits", "Pages");
    EXPECT_EQ(CalculateRevenue("ZZ", 1000), "");
    EXPECT_EQ(CalculateRevenue("ZZ", 0), "");
    settings().save("Beta", "BillingUnits", "Lines");
    EXPECT_EQ(CalculateRevenue("ZZ", 96), "$408.00");
}

TEST_F(ProductionCalcTest, PayrollByPayType)
{
    EXPECT_EQ(CalculatePayroll("jd-Jane", 500, ".00"), "$40.00"); // per line, 0.08
    // The exact product is rounded once: $0.004951 a line is under half a cent.
    settings().save("jd-Jane", "PayRate", "0.004951");
    EXPECT_EQ(CalculatePayroll("jd-Jane", 1, ".00"), "$0.00");
    EXPECT_EQ(CalculatePayroll("jd-Jane", 101, ".00"), "$0.50");
    settings().save("jd-Jane", "PayType", "1");
    settings().save("jd-Jane", "PayRate", "$12.50");
    EXPECT_EQ(CalculatePayroll("jd-Jane", 500, "2.50"), "$31.25");
    EXPECT_EQ(CalculatePayroll("jd-Jane", 500, ".01"), "$0.13"); // 0.125, halves away from zero
    EXPECT_EQ(CalculatePayroll("jd-Jane", 500, ""), "");
    settings().save("jd-Jane", "PayType", "2");
    EXPECT_EQ(CalculatePayroll("jd-Jane", 500, "2.50"), "$0.00");
    for (const char *type : {"0", "4", "5"}) {
        settings().save("jd-Jane", "PayType", type);
        EXPECT_EQ(CalculatePayroll("jd-Jane", 500, "2.50"), "") << type;
    }
    settings().save("jd-Jane", "PayType", "3");
    settings().save("jd-Jane", "PayRate", "");
    EXPECT_EQ(CalculatePayroll("jd-Jane", 500, "2.50"), "");
}

TEST_F(ProductionCalcTest, RememberedValuesAreReadOnce)
{
    ProductionData remembered(settings(), true);
    EXPECT_EQ(CalculateLines(remembered, "ABC", "1", "Sides"), 138);
    settings().save("Alpha", "ABCLines", "1300");
    EXPECT_EQ(CalculateLines(remembered, "ABC", "1", "Sides"), 138);
    EXPECT_EQ(CalculateLines("ABC", "1", "Sides"), 200);
}
