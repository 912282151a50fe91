#include "DistributeWorkFixture.h"

#include "ReportExport.h"
#include "frmQLMMainForm.h"

using namespace DistributeWorkTest;

namespace {

// Jane's plan holds one file of ABC: 69 lines, .35 hours, $5.52 pay and $5.52 profit (see the
// fixture's rates); the export writes those figures as numbers, every plan's Daily Summary first.
TEST_F(DistributeWorkWindow, ExportWritesThePlansFromTheirFiguresAndHidesMoneyFromALimitedUser)
{
    ASSERT_EQ(WorkPlanFile::write(file(), {entry(9999, "", "12-13 XY", "XY", "15", "Minutes"),
                                           entry(1, "jd-Jane", "12-13 ABC \"Rush\", 2nd", "ABC", "1/2", "Sides")}),
              "");
    {
        auto form = open();
        ASSERT_TRUE(form->canExport());
        EXPECT_EQ(QString::fromUtf8(ReportExport::toCsv(form->exportTable())),
                  "\"Transcriptionist\",\"File Name\",\"Length\",\"Units\",\"Est. Lines\",\"Est. Time\",\"Payroll\",\"Profit\"\r\n"
                  "\"jd-Jane\",\"Daily Summary\",0.50,,69,0.35,5.52,5.52\r\n"
                  "\"jd-Jane\",\"12-13 ABC \"\"Rush\"\", 2nd\",\"1/2\",\"Sides\",69,0.35,5.52,5.52\r\n"
                  ",\"Daily Summary Total\",,,69,0.35,5.52,5.52\r\n");
    }

    frmQLMMainForm main;
    main.PermissionsActive = true;
    main.CurrentUser = "aa-Ann";
    settings().save("aa-Ann", "DistributeWorkLimited", "1");
    auto form = open();
    EXPECT_EQ(ReportExport::toCsv(form->exportTable()).split('\r').first(),
              "\"Transcriptionist\",\"File Name\",\"Length\",\"Units\",\"Est. Lines\",\"Est. Time\"");

    // Nothing planned: nothing to export.
    form->ResetWorkLoad();
    EXPECT_FALSE(form->canExport());
    form->boolWorkDirty = false;
}

} // namespace
