#include "ReportsTest.h"

#include "BillingReportPrint.h"

#include <QRegularExpression>

namespace {

ReportRow doc(const QString &date, const QString &doctor, const QString &trans, const QString &file, int lines)
{
    return makeReportRow({date, doctor, trans, file, QStringLiteral("Note"), QString::number(lines), QString::number(lines)});
}

} // namespace

class TemplatePrinterTest : public ReportsTest
{
};

TEST_F(TemplatePrinterTest, Smoke)
{
    ReportRows rows;
    for (int i = 1; i <= 40; ++i)
        rows << doc("12/1/2026", "AB", "jd-Jane", QStringLiteral("file%1.doc").arg(i), i);
    m_ui->expectPrint(toPdf("b.pdf"));
    m_ui->expectMessageContaining("Printing of the Billing Report is complete.");
    EXPECT_EQ(BillingReportPrint::report("Smith").name, "Billing Report");
    TemplatePrinter(word()).print(BillingReportPrint::report("Smith"), BillingReportPrint::lines(rows));
    const QStringList pages = pdfPages(path("b.pdf"));
    for (const QString &p : pages)
        std::printf("----\n%s\n", qPrintable(p));
}
