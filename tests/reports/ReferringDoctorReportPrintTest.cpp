#include "ReportsTest.h"

#include "ReferringDoctorReportPrint.h"
#include "frmQLMReferringDoctorReport.h"

#include <QPushButton>

using ReferringDoctorReportPrint::lines;
using ReferringDoctorReportPrint::report;

class ReferringDoctorReportPrintTest : public ReportsTest
{
};

// 40 lines of one doctor and two of another: page 1 holds the heading and 35 lines, page 2
// starts with the first doctor's heading again, then the second doctor's heading and lines.
TEST_F(ReferringDoctorReportPrintTest, ADoctorsHeadingIsRepeatedAtTheTopOfANewPage)
{
    ReferringDoctorReport::Table t;
    t.heading = {"Doctor", "Patient Last Name", "Ref. Dr. Last Name", "Ref. Dr. Address"};
    for (int i = 1; i <= 40; ++i)
        t.lines.append({"ABC", "Patient", QString("Name%1").arg(i), QString("%1 Main St.").arg(i)});
    t.lines.append({"XYZ", "Patient", "", "Mercy Hospital"});
    t.lines.append({"XYZ", "Patient", "Lee", "3 Elm"});

    const QList<PrintLine> printed = lines(t);
    m_ui->expectPrint(toPdf("referral.pdf"));
    m_ui->expectMessage("Printing of the Referring Doctor Report is complete.\n\n"
                        "If you would like to review or change the Referring Doctor Report, it is saved as a Word Document and is located at:\n\n"
                        + kept("QLM - All - Referring Doctor Report.doc"));
    EXPECT_EQ(TemplatePrinter(word()).print(report("All", printed), printed), TemplatePrinter::Result::Printed);

    const QStringList pages = pdfPages(path("referral.pdf"));
    ASSERT_EQ(pages.size(), 2);
    auto rows = [](const QString &page) {
        QStringList out;
        for (const QString &l : page.split(u'\n'))
            if (!l.simplified().isEmpty())
                out << l.simplified();
        return out;
    };
    const QStringList one = rows(pages[0]);
    const QStringList two = rows(pages[1]);
    EXPECT_TRUE(pages[0].contains("All")) << pages[0].toStdString();
    EXPECT_TRUE(one.contains("ABC"));
    EXPECT_TRUE(one.contains("Name35 35 Main St."));
    EXPECT_FALSE(pages[0].contains("Name36"));
    EXPECT_TRUE(pages[0].contains("Continued to Page 2"));
    // Page 2: the heading again before line 36, the next doctor's heading, an empty name cell.
    const qsizetype abc = two.indexOf("ABC");
    ASSERT_GE(abc, 0) << pages[1].toStdString();
    EXPECT_EQ(two.value(abc + 1), "Name36 36 Main St.");
    const qsizetype xyz = two.indexOf("XYZ");
    ASSERT_GT(xyz, abc);
    EXPECT_EQ(two.value(xyz + 1), "Mercy Hospital");
    EXPECT_EQ(two.value(xyz + 2), "Lee 3 Elm");
    EXPECT_TRUE(pages[1].contains("Page 2"));
}

// With the printer set up the window offers Print and File > Print; with nothing run it says so.
TEST_F(ReferringDoctorReportPrintTest, TheWindowPrintsItsTableAndSaysWhenItIsEmpty)
{
    m_ui->expectMessageContaining("There are no Practices setup.");
    frmQLMReferringDoctorReport w;
    EXPECT_TRUE(w.cmdPrint->isEnabled());
    EXPECT_TRUE(w.blnPrintableForm);
    m_ui->expectMessage("There is no Data in the Referring Doctor Report.\nPlease try again.");
    w.cmdPrint->click();
}
