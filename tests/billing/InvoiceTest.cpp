/*
 * Tests invoice making: the helpers that format money and parse rates and tax, the paging of
 * billed lines, the invoice window, and the billing report's button that opens that window. Report
 * rows are built by local helpers and sorted and subtotalled as in the report window. They are
 * then passed through linesFromReport, plan and totals, and the resulting rows and totals are
 * checked cell by cell. Window tests store practice settings first and click buttons in a user's
 * order. Each expected message or dialog answer is queued on m_ui before the click that raises it.
 * Printed output is checked by printing to PDF and searching the page text.
 */
#include "InvoiceDocument.h"
#include "InvoiceLines.h"
#include "frmQLMBillingReport.h"
#include "frmQLMInvoiceForm.h"

#include "Messages.h"
#include "OfficeFixture.h"
#include "Values.h"
#include "frmQLMBillingInfo.h"
#include "frmQLMMainForm.h"
#include "windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

using namespace Invoice;

namespace {

// Builds one report row for a dictated file. The date, given as "M/d/yyyy", is also stored as a
// "yyyyMMdd" key, so "6/1/2003" gives "20030601". The line total fills two columns.
ReportRow doc(const QString &date, const QString &doctor, const QString &file, int total)
{
    const QDate d = QDate::fromString(date, "M/d/yyyy");
    return makeReportRow({date, doctor, "jd", file, "Note", QString::number(total), QString::number(total),
                          d.toString("yyyyMMdd")});
}

// Rows as the report window shows them: sorted, with their subtotal rows.
ReportRows report(ReportRows rows)
{
    // Sorting comes first so the subtotals are computed over rows in the order the report window
    // shows them.
    sortReportRows(rows);
    return processSubTotals(rows);
}

// Doctors A and B on June 1 (100 and 50 lines, A's in two files) and A on June 2 (80 lines).
ReportRows juneReport()
{
    // Four report rows but three billed lines: A's two June 1 files (60 + 40) appear as one line
    // of 100 in the plans tested below.
    return report({doc("6/1/2003", "A", "6-1 a1.doc", 60), doc("6/1/2003", "A", "6-1 a2.doc", 40),
                   doc("6/1/2003", "B", "6-1 b.doc", 50), doc("6/2/2003", "A", "6-2 a.doc", 80)});
}

// Forty billed days of doctor A, 25 lines each: $2.50 a day at 0.10, $100.00 in all.
ReportRows fortyDays()
{
    ReportRows rows;
    // Day 0 is June 1 and day 39 is July 10, since June has 30 days. The "M-d" file names keep
    // each day's file distinct.
    for (int i = 0; i < 40; ++i) {
        const QDate day = QDate(2003, 6, 1).addDays(i);
        rows.append(doc(day.toString("M/d/yyyy"), "A", day.toString("M-d") + " a.doc", 25));
    }
    return report(rows);
}

// Gives EXPECT_EQ a QStringList to compare, so a failure prints the cells.
QStringList cells(const Row &row) { return row.cells; }

// In the tests below, itemized adds a subtotal row after each group, and byDoctor groups by doctor
// and then by date rather than by date alone.
Terms terms(bool itemized, bool byDoctor)
{
    Terms t;
    t.itemDescription = "Lines";
    t.itemizedSummary = itemized;
    t.sortDoctorDate = byDoctor;
    return t;
}

} // namespace

TEST(InvoiceMoney, TextsAreUsCurrencyAndGroupedNumbers)
{
    const struct
    {
        Cents cents;
        const char *text;
    } money[] = {{0, "$0.00"}, {5, "$0.05"}, {123450, "$1,234.50"}, {100000000, "$1,000,000.00"}, {-750, "($7.50)"}};
    for (const auto &c : money)
        EXPECT_EQ(currencyText(c.cents), c.text);
    EXPECT_EQ(quantityText(0), "0");
    EXPECT_EQ(quantityText(1234567), "1,234,567");
    // "0.00##": two to four decimals.
    EXPECT_EQ(rateText(*parseMillionths("0.15")), "0.15");
    EXPECT_EQ(rateText(*parseMillionths("0.1450")), "0.145");
    EXPECT_EQ(rateText(*parseMillionths("4.25")), "4.25");
    EXPECT_EQ(rateText(*parseMillionths("1")), "1.00");
    EXPECT_EQ(rateText(*parseMillionths("0.12345")), "0.1235");
    // Commas are accepted in groups of three: "1,234.5" is 1234.5 dollars, or 1234500000
    // millionths.
    EXPECT_EQ(parseMillionths("1,234.5"), 1234500000);
    // A seventh decimal of 5 or more rounds the sixth up.
    EXPECT_EQ(parseMillionths("0.0000005"), 1);
    EXPECT_EQ(parseMillionths("0.0000004"), 0);
    // 0.1234565 keeps six places; its seventh digit 5 lifts 123456 to 123457.
    EXPECT_EQ(parseMillionths("0.1234565"), 123457);
    // Each of these is refused as a whole: an empty text, letters, two points, a dollar sign, or a
    // comma not followed by three digits.
    for (const char *bad : {"", "abc", "1.2.3", "$5", "12,34"})
        EXPECT_FALSE(parseMillionths(bad).has_value()) << bad;
}

TEST(InvoiceMoney, AmountsAndTaxAreWholeCents)
{
    // 0.145 x 101 = 14.645: half a cent rounds up (in binary floating point it reads 14.6449...).
    EXPECT_EQ(amount(*parseMillionths("0.145"), 101), 1465);
    // 0.15 x 150 is exactly 22.50, so no rounding takes place.
    EXPECT_EQ(amount(*parseMillionths("0.15"), 150), 2250);
    EXPECT_EQ(amount(*parseMillionths("0.1450"), 3), 44); // 0.435
    // A tax rate with or without "%" on $100.00: $6.00, total $106.00; 7.25% of $19.99 = 1.449... = $1.45.
    const struct
    {
        const char *rate;
        Cents subtotal, tax;
    } taxes[] = {{"6%", 10000, 600}, {"6", 10000, 600}, {" 6.00% ", 10000, 600}, {"7.25%", 1999, 145}};
    for (const auto &c : taxes)
        EXPECT_EQ(tax(c.subtotal, *parseTaxPercent(c.rate)), c.tax) << c.rate;
    EXPECT_FALSE(parseTaxPercent("six").has_value());

    // Both spellings of the rate must be echoed unchanged in the totals, and both must give 6% of
    // the $100.00 from fortyDays.
    for (const char *rate : {"6%", "6"}) {
        Terms t = terms(false, false);
        t.salesTax = true;
        t.taxRate = rate;
        const qint64 r = *parseMillionths("0.10");
        // plan lays out the forty $2.50 lines; totals then adds the tax: $100.00 + $6.00 =
        // $106.00.
        const Totals total = totals(plan(linesFromReport(fortyDays(), false), t, r), t, r);
        EXPECT_EQ(total.taxRate, rate);
        EXPECT_EQ(total.taxAmount, "$6.00");
        EXPECT_EQ(total.total, "$106.00");
    }
}

TEST(InvoicePlan, DateOrderSubtotalsEachDate)
{
    const Terms t = terms(true, false);
    const qint64 rate = *parseMillionths("0.15");
    const Plan p = plan(linesFromReport(juneReport(), false), t, rate);
    ASSERT_EQ(p.pages.size(), 1);
    const QList<Row> &rows = p.pages.first();
    // Six rows: June 1's lines for A and B, its subtotal, a blank gap row, then June 2's line and
    // its subtotal. No gap follows the last group.
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(cells(rows[0]), QStringList({"6/1/2003", "A", "100", "Lines", "0.15", "$15.00", ""}));
    EXPECT_EQ(cells(rows[1]), QStringList({"6/1/2003", "B", "50", "Lines", "0.15", "$7.50", ""}));
    // A subtotal row leaves the rate blank and sums quantity and amount: 100 + 50 = 150 and $15.00
    // + $7.50 = $22.50.
    EXPECT_EQ(cells(rows[2]), QStringList({"6/1/2003", "Subtotal", "150", "Lines", "", "$22.50", ""}));
    EXPECT_EQ(cells(rows[3]), QStringList(7, ""));
    EXPECT_EQ(cells(rows[4]), QStringList({"6/2/2003", "A", "80", "Lines", "0.15", "$12.00", ""}));
    EXPECT_EQ(cells(rows[5]), QStringList({"6/2/2003", "Subtotal", "80", "Lines", "", "$12.00", ""}));
    EXPECT_TRUE(rows[2].bold && rows[5].bold);
    EXPECT_FALSE(rows[0].bold || rows[4].bold);
    // The total adds only the billed lines, not the subtotal rows: $22.50 + $12.00 = $34.50.
    EXPECT_EQ(totals(p, t, rate).total, "$34.50");
}

TEST(InvoicePlan, DoctorOrderSubtotalsEachDoctor)
{
    const Terms t = terms(true, true);
    const Plan p = plan(linesFromReport(juneReport(), true), t, *parseMillionths("0.15"));
    ASSERT_EQ(p.pages.size(), 1);
    const QList<Row> &rows = p.pages.first();
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(cells(rows[0]), QStringList({"6/1/2003", "A", "100", "Lines", "0.15", "$15.00", ""}));
    EXPECT_EQ(cells(rows[1]), QStringList({"6/2/2003", "A", "80", "Lines", "0.15", "$12.00", ""}));
    // With doctor order, "Subtotal" takes the date column and the doctor stays in the second: 100
    // + 80 = 180 lines at 0.15 = $27.00. Row 3 is the gap.
    EXPECT_EQ(cells(rows[2]), QStringList({"Subtotal", "A", "180", "Lines", "", "$27.00", ""}));
    EXPECT_EQ(cells(rows[4]), QStringList({"6/1/2003", "B", "50", "Lines", "0.15", "$7.50", ""}));
    EXPECT_EQ(cells(rows[5]), QStringList({"Subtotal", "B", "50", "Lines", "", "$7.50", ""}));
}

TEST(InvoicePlan, PagesHoldAtMost34Rows)
{
    // Forty lines without itemizing: 34 on page 1, 6 on page 2.
    Plan p = plan(linesFromReport(fortyDays(), false), terms(false, false), *parseMillionths("0.10"));
    ASSERT_EQ(p.pages.size(), 2);
    EXPECT_EQ(p.pages[0].size(), 34);
    EXPECT_EQ(p.pages[1].size(), 6);
    // The sixth row of page 2 is day 40 of fortyDays, July 10.
    EXPECT_EQ(p.pages[1].last().cells.first(), "7/10/2003");

    // A date of 32 or 33 doctors, then another date: the subtotal, gap and first line of the
    // next group (3 rows) do not fit below row 32 or 33 and go to page 2 together; no page is
    // overfilled.
    for (const int first : {32, 33}) {
        SCOPED_TRACE(first);
        ReportRows rows;
        for (int i = 0; i < first; ++i)
            rows.append(doc("6/1/2003", QStringLiteral("D%1").arg(i, 2, 10, QLatin1Char('0')), QString("f%1.doc").arg(i), 10));
        rows.append(doc("6/2/2003", "A", "g.doc", 10));
        p = plan(linesFromReport(report(rows), false), terms(true, false), *parseMillionths("0.10"));
        ASSERT_EQ(p.pages.size(), 2);
        EXPECT_EQ(p.pages[0].size(), first);
        ASSERT_EQ(p.pages[1].size(), 4);
        // Page 2 holds four rows: June 1's subtotal, the gap, June 2's line and June 2's subtotal.
        EXPECT_EQ(cells(p.pages[1][0]).mid(0, 3), QStringList({"6/1/2003", "Subtotal", QString::number(10 * first)}));
        EXPECT_EQ(cells(p.pages[1][2]).mid(0, 3), QStringList({"6/2/2003", "A", "10"}));
        EXPECT_EQ(cells(p.pages[1][3]).mid(0, 3), QStringList({"6/2/2003", "Subtotal", "10"}));
    }
}

// ------------------------------------------------------------------------------ the window

class InvoiceWindowTest : public OfficeTest
{
protected:
    void SetUp() override
    {
        // The invoice number starts at 1041, and the invoice folder is created because the save
        // tests look for files in it. Rate 0.15 and item text "Transcribed lines" set the expected
        // cells.
        OfficeTest::SetUp();
        SettingsStore &s = settings();
        s.save("Settings", "CompanyName", "Prairie Transcription Services");
        s.save("Settings", "CompanyAddress", "77 Market Street\r\nSpringfield, IL 62701");
        s.save("Settings", "MainAreaCode", "217");
        s.save("Settings", "MainLine", "555-0100");
        s.save("Settings", "InvoiceNum", "1041");
        s.save("Settings", "InvoiceFolder", path("invoices"));
        QDir().mkpath(path("invoices"));
        s.save("Settings", "Practice", "Smith");
        s.save("Smith", "Doctors", "A,B");
        s.save("Smith", "BillingAddress", "Smith Family Practice\r\n1 Main Street\r\nSpringfield, IL 62704");
        s.save("Smith", "BillingTerms", "Net 30");
        s.save("Smith", "InvoiceItemDesc", "Transcribed lines");
        s.save("Smith", "BillingRate", "0.15");
        s.save("Smith", "BillingUnits", "Lines");
        s.save("Smith", "ActualLines", "True");
    }

    // The default dates cover juneReport's two billed days.
    std::unique_ptr<frmQLMInvoiceForm> window(const ReportRows &rows, const QString &start = "6/1/2003",
                                              const QString &end = "6/2/2003")
    {
        return std::make_unique<frmQLMInvoiceForm>(office(), "Smith", start, end, rows);
    }

    // The line table of a page as text, row by row (the heading row left out).
    static QList<QStringList> table(Document doc, int t)
    {
        QList<QStringList> rows;
        // Tables, rows and cells are numbered from 1. Row 1 is the heading, so data starts at row
        // 2, and the seven columns match the seven cells of a planned row.
        for (int r = 2; r <= doc.tableRows(t); ++r) {
            QStringList row;
            for (int c = 1; c <= 7; ++c)
                row.append(doc.cellText(t, r, c).remove('\r').remove(QChar(7)).trimmed());
            rows.append(row);
        }
        return rows;
    }

    static bool boldCell(Document doc, int t, int r, int c)
    {
        // Reads the bold state through a selection placed on the one cell.
        Selection sel = doc.selection();
        sel.selectCell(t, r, c);
        return sel.bold();
    }

    QString printToPdf(frmQLMInvoiceForm &w, const QString &name)
    {
        // The queued choice answers the print dialog with a PDF path and one copy. After the
        // click, last() shows that the window proposed two copies. The path is returned for
        // pdfPages.
        Ui::PrintChoice choice;
        choice.pdfFile = path(name);
        choice.copies = 1;
        m_ui->expectPrint(choice);
        w.cmdPrint->click();
        EXPECT_EQ(m_ui->last().copies, 2); // two copies proposed
        return choice.pdfFile;
    }
};

TEST_F(InvoiceWindowTest, OpeningShowsThePracticeAndProposesNumberAndDate)
{
    settings().save("Smith", "MessageCheck", "1");
    settings().save("Smith", "Message", "Thank you!");
    // Empty start and end dates make the window take the first and last billed dates from the
    // rows.
    auto w = window(juneReport(), "", "");
    EXPECT_EQ(w->windowTitle(), "Create Invoices");
    EXPECT_EQ(w->lblPractice->text(), "Smith Family Practice\n1 Main Street\nSpringfield, IL 62704");
    // Without report headers the first and last billed dates come from the rows.
    EXPECT_EQ(w->lblBillingStartDate->text(), "6/1/2003");
    EXPECT_EQ(w->lblBillingEndDate->text(), "6/2/2003");
    EXPECT_EQ(w->txtInvoiceNum->text(), "1041");
    // The proposed invoice date is the last billed date as MM/dd/yy, and it also forms the
    // proposed file name.
    EXPECT_EQ(w->txtInvoiceDate->text(), "06/02/03");
    EXPECT_TRUE(w->chkMessage->isChecked());
    EXPECT_TRUE(w->txtMessage->isEnabled());
    EXPECT_EQ(w->txtMessage->text(), "Thank you!");
    // Save and Print stay disabled until an invoice has been made.
    EXPECT_FALSE(w->cmdSave->isEnabled());
    EXPECT_FALSE(w->cmdPrint->isEnabled());
    EXPECT_EQ(w->cmdBillingOptions->toolTip(), "Click here to change billing/invoice options");
    EXPECT_EQ(w->proposedName(), "06-02-03 - Smith - Invoice");
    w->chkMessage->setChecked(false);
    EXPECT_FALSE(w->txtMessage->isEnabled());
}

TEST_F(InvoiceWindowTest, EntriesAreCheckedBeforeAnythingIsMade)
{
    auto w = window(juneReport());
    // Invoice number.
    w->txtInvoiceNum->setText("12a");
    m_ui->expectMessage("The Invoice Number must be a number only.");
    // A failed check clears the field. An empty number is then refused only when OK is clicked.
    EXPECT_FALSE(w->txtInvoiceNum_Validate());
    EXPECT_EQ(w->txtInvoiceNum->text(), "");
    m_ui->expectMessage("You must enter an Invoice Number before proceeding.");
    w->cmdOK->click();
    w->txtInvoiceNum->setText("1041");

    // Invoice date: each refusal has its own wording.
    const struct
    {
        const char *entry;
        // Six-digit entries gain slashes, full dates are trimmed but kept as typed, and an empty
        // entry passes this check but is refused by OK.
        const char *shown; // after a good entry
        const char *message;
    } dates[] = {
        {"063003", "06/30/03", nullptr},
        {" 6/30/2003 ", "6/30/2003", nullptr},
        {"", "", nullptr},
        {"13/45/03", nullptr, "This is not a valid Date.  Please try again.\n\nMM/DD/YY  or MMDDYY'"},
        {"134503", nullptr, "This is not a valid Date.  Please try again.\n\n'MM/DD/YY  or MMDDYY'"},
        {"1234", nullptr, "This is not a valid Date.  Please try again.\n\n'MM/DD/YY  or  MMDDYY'"},
    };
    for (const auto &c : dates) {
        w->txtInvoiceDate->setText(c.entry);
        if (c.message)
            m_ui->expectMessage(c.message);
        EXPECT_EQ(w->txtInvoiceDate_Validate(), c.message == nullptr) << c.entry;
        EXPECT_EQ(w->txtInvoiceDate->text(), c.shown ? c.shown : "") << c.entry;
    }
    m_ui->expectMessage("You must enter an Invoice Date before proceeding.");
    w->cmdOK->click();
    w->txtInvoiceDate->setText("06/02/03");

    w->chkMessage->setChecked(true);
    w->txtMessage->clear();
    m_ui->expectMessage("The Billing Message is blank.");
    w->cmdOK->click();
    w->chkMessage->setChecked(false);

    // A rate that is no number would bill nothing: refused, and no number is used up.
    settings().save("Smith", "BillingRate", "");
    auto unrated = window(juneReport());
    m_ui->expectMessage("We have a problem in CreateInvoices!!\n\nError Number: 13\n\n"
                        "Error: The Billing Rate \"\" of Smith is not a number.");
    unrated->cmdOK->click();
    EXPECT_FALSE(unrated->invoiceCreated());
    EXPECT_EQ(settings().get("Settings", "InvoiceNum"), "1041");
}

TEST_F(InvoiceWindowTest, MissingTemplateStopsTheInvoice)
{
    // The template lives in the program folder, and removing it must stop OK before any number is
    // used up.
    QFile::remove(QDir(Places::programFolder()).filePath("QLM Invoice.doc"));
    auto w = window(juneReport());
    m_ui->expectMessage(Messages::missingSupportFileText("QLM Invoice.doc"));
    w->cmdOK->click();
    // The message begins by naming the missing file and then the folder it was looked for in.
    EXPECT_EQ(Messages::missingSupportFileText("QLM Invoice.doc").left(30), "'QLM Invoice.doc' is not in:\n\n");
    EXPECT_FALSE(w->invoiceCreated());
    EXPECT_FALSE(w->cmdSave->isEnabled());
    EXPECT_EQ(settings().get("Settings", "InvoiceNum"), "1041");
}

TEST_F(InvoiceWindowTest, DateOrderItemizedWithUnitsPrintsAndSavesOnClose)
{
    SettingsStore &s = settings();
    s.save("Smith", "ItemizedSummary", "1");
    s.save("Smith", "IncludeBillingUnits", "1");
    s.save("Smith", "FinalSummary", "1");
    auto w = window(juneReport());
    w->chkMessage->setChecked(true);
    w->txtMessage->setText("Please remit within 30 days.");
    w->cmdOK->click();
    ASSERT_TRUE(w->invoiceCreated());
    EXPECT_TRUE(w->cmdSave->isEnabled());
    EXPECT_TRUE(w->cmdPrint->isEnabled());
    // The stored number moves on to 1042 once the invoice is made, while the document itself
    // carries 1041.
    EXPECT_EQ(s.get("Settings", "InvoiceNum"), "1042");

    Document doc = w->invoice();
    EXPECT_EQ(doc.name(), "QLM TempInvoice.doc");
    ASSERT_EQ(doc.tableCount(), 1);
    const QList<QStringList> rows = table(doc, 1);
    ASSERT_EQ(rows.size(), 6);
    // With IncludeBillingUnits the doctor cell gains the unit, "A Lines", and the item text comes
    // from InvoiceItemDesc.
    EXPECT_EQ(rows[0], QStringList({"6/1/2003", "A Lines", "100", "Transcribed lines", "0.15", "$15.00", ""}));
    EXPECT_EQ(rows[1], QStringList({"6/1/2003", "B Lines", "50", "Transcribed lines", "0.15", "$7.50", ""}));
    EXPECT_EQ(rows[2], QStringList({"6/1/2003", "Subtotal", "150", "Transcribed lines", "", "$22.50", ""}));
    EXPECT_EQ(rows[3], QStringList(7, ""));
    EXPECT_EQ(rows[4], QStringList({"6/2/2003", "A Lines", "80", "Transcribed lines", "0.15", "$12.00", ""}));
    EXPECT_EQ(rows[5], QStringList({"6/2/2003", "Subtotal", "80", "Transcribed lines", "", "$12.00", ""}));
    // Table row 4 is data row 3, the June 1 subtotal. Column 6 is its amount and is bold, while
    // the first line's amount in row 2 is not.
    EXPECT_TRUE(boldCell(doc, 1, 4, 6));
    EXPECT_FALSE(boldCell(doc, 1, 2, 6));

    // A cancelled print dialog asks; Yes gives up printing.
    m_ui->expectPrint(std::nullopt).expectMessage(
        "You clicked cancel.\n\nWould you like to cancel printing the Invoices?", QMessageBox::Yes);
    w->cmdPrint->click();
    EXPECT_EQ(m_ui->last().title, "Cancel print?");
    EXPECT_EQ(m_ui->last().defaultButton, QMessageBox::No);

    const QStringList pages = pdfPages(printToPdf(*w, "invoice.pdf"));
    ASSERT_EQ(pages.size(), 1);
    const QString &text = pages.first();
    for (const char *expected :
         {"Prairie Transcription Services", "77 Market Street", "(217) 555-0100", "INVOICE", "1041", "6/2/2003",
          "Smith Family Practice", "Net 30", "Please remit within 30 days."})
        EXPECT_TRUE(text.contains(expected)) << expected;
    // The patterns allow any spacing between cells. The final summary adds the lines of both
    // dates: 230 lines and $34.50.
    for (const char *line : {"6/1/2003\\s+A Lines\\s+100\\s+Transcribed lines\\s+0\\.15\\s+\\$15\\.00",
                             "6/1/2003\\s+Subtotal\\s+150\\s+Transcribed lines\\s+\\$22\\.50",
                             "6/2/2003\\s+Subtotal\\s+80\\s+Transcribed lines\\s+\\$12\\.00",
                             "Subtotal\\s+230\\s+\\$34\\.50", "Total\\s+\\$34\\.50"})
        EXPECT_TRUE(text.contains(QRegularExpression(line))) << line;
    EXPECT_FALSE(text.contains('<')) << text.toStdString();

    // Closing with Yes saves under the proposed name in the invoice folder, without a dialog.
    m_ui->expectMessage("Do you want to save changes to this Invoice?", QMessageBox::Yes);
    w->cmdClose->click();
    EXPECT_EQ(m_ui->last().title, "Save Changes?");
    EXPECT_EQ(m_ui->last().buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    const QString saved = path("invoices/06-02-03 - Smith - Invoice.doc");
    ASSERT_TRUE(QFileInfo::exists(saved));
    EXPECT_FALSE(office().hasDocument("06-02-03 - Smith - Invoice.doc"));
    Document reopened = office().open(saved);
    const QString all = reopened.text();
    EXPECT_TRUE(all.contains("$34.50"));
    EXPECT_TRUE(all.contains("Please remit within 30 days."));
    EXPECT_FALSE(all.contains('<'));
    reopened.close(false);
}

TEST_F(InvoiceWindowTest, FortyLinesContinueOnPage2WithTheTax)
{
    SettingsStore &s = settings();
    s.save("Smith", "BillingRate", "0.10");
    s.save("Smith", "SalesTax", "1");
    s.save("Smith", "TaxRate", "6");
    // The period runs to July 10, the last of the forty billed days.
    auto w = window(fortyDays(), "6/1/2003", "7/10/2003");
    w->cmdOK->click();
    ASSERT_TRUE(w->invoiceCreated());
    Document doc = w->invoice();
    ASSERT_EQ(doc.tableCount(), 2);
    // Each table has one heading row, with 34 lines on page 1 and the remaining 6 on page 2. "T"
    // in the last column appears once sales tax is on.
    EXPECT_EQ(doc.tableRows(1), 1 + 34);
    EXPECT_EQ(doc.tableRows(2), 1 + 6);
    EXPECT_EQ(table(doc, 1).first(), QStringList({"6/1/2003", "A", "25", "Transcribed lines", "0.10", "$2.50", "T"}));
    EXPECT_EQ(table(doc, 2).last(), QStringList({"7/10/2003", "A", "25", "Transcribed lines", "0.10", "$2.50", "T"}));

    const QStringList pages = pdfPages(printToPdf(*w, "forty.pdf"));
    ASSERT_EQ(pages.size(), 2); // each copy of the template fits its page
    // Page 1 only points to page 2. The tax and the $106.00 total appear on page 2, with that
    // page's six $2.50 lines.
    EXPECT_TRUE(pages[0].contains("Continued to Page 2"));
    EXPECT_FALSE(pages[0].contains("Page 2\n") && !pages[0].contains("Continued"));
    EXPECT_FALSE(pages[0].contains("$106.00"));
    EXPECT_FALSE(pages[0].contains("Sales Tax"));
    EXPECT_TRUE(pages[1].contains(QRegularExpression("INVOICE\\s+Page 2")));
    EXPECT_TRUE(pages[1].contains(QRegularExpression("Sales Tax\\s+6\\s+\\$6\\.00")));
    EXPECT_TRUE(pages[1].contains(QRegularExpression("Total\\s+\\$106\\.00")));
    EXPECT_EQ(pages[1].count("$2.50"), 6);

    // Save: a cancelled dialog asks, No brings the dialog back.
    const QString chosen = path("invoices/june.doc");
    m_ui->clear();
    // An empty file from the save dialog counts as a cancel. Answering No to the question that
    // follows shows the dialog again, and this time it returns the chosen path.
    m_ui->expectSaveFile("")
        .expectMessage("You clicked cancel.\n\nWould you like to cancel saving the Saving of the Smith invoice?",
                       QMessageBox::No)
        .expectSaveFile(chosen);
    w->cmdSave->click();
    // The proposed name comes from the invoice date, which defaults to the last billed day,
    // 07-10-03.
    EXPECT_EQ(m_ui->shown().first().file.fileName, "07-10-03 - Smith - Invoice");
    EXPECT_EQ(m_ui->shown().first().file.folder, path("invoices"));
    EXPECT_EQ(m_ui->shown().first().title, "Save Practice Invoice... ");
    EXPECT_TRUE(QFileInfo::exists(chosen));
    EXPECT_FALSE(w->cmdSave->isEnabled());
    EXPECT_EQ(w->savedPath(), chosen);
    // Saved: closing asks nothing and closes the saved document.
    w->cmdClose->click();
    EXPECT_FALSE(office().hasDocument("june.doc"));
}

TEST_F(InvoiceWindowTest, DoctorOrderAndASecondInvoiceSettleTheFirst)
{
    SettingsStore &s = settings();
    s.save("Smith", "ItemizedSummary", "1");
    s.save("Smith", "SortDoctorDate", "True");
    auto w = window(juneReport());
    w->cmdOK->click();
    ASSERT_TRUE(w->invoiceCreated());
    const QList<QStringList> rows = table(w->invoice(), 1);
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[2], QStringList({"Subtotal", "A", "180", "Transcribed lines", "", "$27.00", ""}));
    EXPECT_EQ(rows[5], QStringList({"Subtotal", "B", "50", "Transcribed lines", "", "$7.50", ""}));

    // The next OK makes invoice 1042; the unsaved 1041 is asked about first, and Cancel keeps it.
    EXPECT_EQ(w->txtInvoiceNum->text(), "1041");
    w->txtInvoiceNum->setText("1042");
    // Cancel keeps the unsaved invoice and makes no new one, so the stored number stays at the
    // 1042 reached after the first invoice.
    m_ui->expectMessage("Do you want to save changes to this Invoice?", QMessageBox::Cancel);
    w->cmdOK->click();
    EXPECT_EQ(s.get("Settings", "InvoiceNum"), "1042");
    // No discards the unsaved invoice and makes a new one, which moves the stored number to 1043.
    m_ui->expectMessage("Do you want to save changes to this Invoice?", QMessageBox::No);
    w->cmdOK->click();
    EXPECT_EQ(s.get("Settings", "InvoiceNum"), "1043");
    EXPECT_TRUE(w->invoiceUnsaved());
    // Closing with No discards the temporary invoice and saves nothing into the folder.
    m_ui->expectMessage("Do you want to save changes to this Invoice?", QMessageBox::No);
    w->cmdClose->click();
    EXPECT_FALSE(office().hasDocument("QLM TempInvoice.doc"));
    EXPECT_TRUE(QDir(path("invoices")).isEmpty());
}

TEST_F(InvoiceWindowTest, OptionsOfferOnlyTheInvoiceChoices)
{
    auto w = window(juneReport());
    // The options dialog opens with the practice fixed. Font, tax rate, counting method and units
    // are disabled, and checking sales tax does not enable the tax rate.
    m_ui->expectDialog("frmQLMBillingInfoOptions", [](QDialog &dialog) {
        auto *form = dialog.findChild<frmQLMBillingInfo *>();
        EXPECT_FALSE(form->cboSelectPractice->isEnabled());
        EXPECT_EQ(form->txtDisplayName->text(), "Smith");
        for (QWidget *off : {static_cast<QWidget *>(form->chkExpandFont), static_cast<QWidget *>(form->txtTaxRate),
                             static_cast<QWidget *>(form->optActualLines), static_cast<QWidget *>(form->cboBillingUnits)})
            EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
        form->chkSalesTax->setChecked(true);
        EXPECT_FALSE(form->txtTaxRate->isEnabled());
        form->chkSalesTax->setChecked(false);
        form->chkMessageCheck->setChecked(true);
        form->txtMessage->setText("New message");
        // Saving the options reports that the practice was updated, and on return the window reads
        // its settings again.
        form->cmdSave->click();
        form->cmdClose->click();
        return int(QDialog::Accepted);
    });
    m_ui->expectMessage("Smith has been updated.");
    w->cmdBillingOptions->click();
    // The settings are read again.
    EXPECT_TRUE(w->chkMessage->isChecked());
    EXPECT_EQ(w->txtMessage->text(), "New message");
}

class InvoiceReportTest : public QlmTest
{
protected:
    void SetUp() override
    {
        QlmTest::SetUp();
        settings().save("Settings", "Trans", "jd-Jane");
        settings().save("Settings", "Practice", "Smith");
        settings().save("Settings", "InvoiceNum", "7");
        settings().save("Smith", "Doctors", "A,B");
        settings().save("Smith", "BillingAddress", "Smith Family Practice");
        // The main form is needed because the billing report is loaded into it.
        main = std::make_unique<frmQLMMainForm>();
        registerWindows();
    }
    void TearDown() override
    {
        // The main form is destroyed before the base TearDown runs.
        main.reset();
        QlmTest::TearDown();
    }
    std::unique_ptr<frmQLMMainForm> main;
};

TEST_F(InvoiceReportTest, CreateInvoicesOpensTheWindowForTheReportsPractice)
{
    // The report's practice and dates are set directly before the report is shown.
    frmQLMBillingReport *report = BillingReports::LoadNewBillingReport(*main);
    ASSERT_NE(report, nullptr);
    report->strPractice = "Smith";
    report->strStartDate = "6/1/2003";
    report->strEndDate = "6/30/2003";
    report->setRows(juneReport());
    m_ui->expectDialog("frmQLMInvoiceForm", [](QDialog &dialog) {
        auto &w = static_cast<frmQLMInvoiceForm &>(dialog);
        EXPECT_EQ(w.strPractice, "Smith");
        EXPECT_EQ(w.lblPractice->text(), "Smith Family Practice");
        // The end-date label shows the report's end date, 6/30/2003, not the last billed date. The
        // number comes from the stored InvoiceNum.
        EXPECT_EQ(w.lblBillingEndDate->text(), "6/30/2003");
        EXPECT_EQ(w.txtInvoiceNum->text(), "7");
        return int(QDialog::Rejected);
    });
    report->cmdCreateInvoices->click();

    // With permissions in force the user needs "CreateInvoices".
    main->PermissionsActive = true;
    main->CurrentUser = "jd-Jane";
    m_ui->expectMessage(Messages::kNotAuthorized);
    report->cmdCreateInvoices->click();
}
