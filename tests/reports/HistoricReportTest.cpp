/*
 * Tests the historic report. HistoricReport reads the billing history of chosen transcriptionists
 * or doctors, sorts it by date index and builds an outline of headings, data rows and subtotals.
 * frmQLMHistoricReport shows that outline in a grid that expands and collapses, prints it with a
 * chart page, exports the shown rows and draws a weekly or monthly chart beside it. The fixture
 * writes one active practice with two doctors and two active transcriptionists into the settings,
 * opens the database and inserts history rows into both tables with SQL. A row is a list of marker
 * and value cells, one pair per level, with the date index as its last cell.
 */
#include "ReportsTest.h"

#include "HistoricChart.h"
#include "HistoricReport.h"
#include "QtWarnings.h"
#include "QlmDatabase.h"
#include "ReportExport.h"
#include "frmQLMHistoricReport.h"

#include "DateField.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

using HistoricReport::Row;

namespace {

void tick(QListWidget *list, const QString &text, bool on = true)
{
    const auto items = list->findItems(text, Qt::MatchExactly);
    // A failing ASSERT in this void helper ends only the helper. Every item with the text is
    // ticked.
    ASSERT_FALSE(items.isEmpty()) << text.toStdString();
    for (QListWidgetItem *i : items)
        i->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// A row as "marker|value|..." without the hidden date index.
QString show(const Row &r) { return r.mid(0, r.size() - 1).join('|'); }

} // namespace

class HistoricReportTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // The practice list, its doctors as a comma-separated list, and the transcriptionist
        // entries with their Active flags.
        settings().save("Settings", "Practice", "Smith");
        settings().save("Smith", "Active", "1");
        settings().save("Smith", "Doctors", "AB,CD");
        settings().save("Settings", "Trans", "jd-Jane,ln-Louisa Longname-Whitfield");
        settings().save("jd-Jane", "Active", "1");
        settings().save("ln-Louisa Longname-Whitfield", "Active", "1");
        // In SetUp a failing ASSERT stops the test before its body runs.
        ASSERT_TRUE(db.open());
    }
    void TearDown() override
    {
        // The form is destroyed before the base class's TearDown runs.
        form.reset();
        ReportsTest::TearDown();
    }

    // One history row as a billing run stores it (names cut to what the table keeps).
    void addTrans(const QString &trans, const QString &doctor, const QDate &date, int lines)
    {
        QSqlQuery q(db.database());
        q.prepare("INSERT INTO tblQLMTrans (fldPractice, fldBillingDate, fldTrans, fldDoctor, fldTransLines, fldDateIndex) "
                  "VALUES (?, ?, ?, ?, ?, ?)");
        // Values are bound in placeholder order. The billing date is stored twice: as M/d/yyyy
        // text for display and as a yyyyMMdd index for sorting. The transcriptionist is cut to 30
        // characters and the lines are stored as text.
        for (const QVariant &v : QVariantList{"Smith", date.toString("M/d/yyyy"), trans.left(30), doctor, QString::number(lines),
                                             date.toString("yyyyMMdd")})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec());
    }
    void addDoctor(const QString &doctor, const QDate &date, int lines)
    {
        QSqlQuery q(db.database());
        q.prepare("INSERT INTO tblQLMDoctor (fldPractice, fldBillingDate, fldDoctor, fldTotalLines, fldDateIndex) VALUES (?, ?, ?, ?, ?)");
        for (const QVariant &v : QVariantList{"Smith", date.toString("M/d/yyyy"), doctor, QString::number(lines), date.toString("yyyyMMdd")})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec());
    }

    frmQLMHistoricReport &open()
    {
        // The form is kept in a member, so the returned reference stays valid until TearDown.
        form = std::make_unique<frmQLMHistoricReport>(word());
        EXPECT_FALSE(form->blnUnloadForm);
        return *form;
    }

    void run(frmQLMHistoricReport &w, const QDate &start, const QDate &end)
    {
        w.dtpStartDate->setDate(start);
        w.dtpEndDate->setDate(end);
        w.cmdRun->click();
    }

    QStringList shownRows(frmQLMHistoricReport &w)
    {
        QStringList out;
        const QList<Row> rows = w.gridRows();
        for (int r = 0; r < rows.size(); ++r)
            if (w.shownRows()[r])
                out << show(rows[r]);
        return out;
    }

    QlmConnection db;
    std::unique_ptr<frmQLMHistoricReport> form;
};

// Two records of one transcriptionist, practice and doctor on two dates.
TEST_F(HistoricReportTest, TwoRecordsMakeTheThreeLevelOutline)
{
    addTrans("jd-Jane", "AB", QDate(2026, 12, 1), 30);
    addTrans("jd-Jane", "AB", QDate(2026, 12, 2), 45);
    // This row lies before the range, so the total is 30 + 45 = 75.
    addTrans("jd-Jane", "AB", QDate(2026, 11, 30), 99); // before the range
    frmQLMHistoricReport &w = open();
    tick(w.lstPractice, "Smith");
    tick(w.lstDoctor, "AB");
    tick(w.lstTrans, "jd-Jane");
    run(w, QDate(2026, 12, 1), QDate(2026, 12, 2));

    QStringList all;
    for (const Row &r : w.gridRows())
        all << show(r);
    EXPECT_EQ(all, QStringList({
                       "-|jd-Jane|*|||||",
                       " |jd-Jane|+|Smith|*|||",
                       " |jd-Jane| |Smith|-|AB|*|",
                       " |jd-Jane| |Smith| |AB|12/1/2026|30",
                       " |jd-Jane| |Smith| |AB|12/2/2026|45",
                       " |jd-Jane| |Smith|*|Subtotal||75",
                       " |jd-Jane|*|Subtotal||||75",
                       "*|Subtotal||||||75",
                   }));
    // The level-1 heading starts expanded and the level-2 heading collapsed, which hides the four
    // rows under it. The level-1 subtotal and the grand total stay shown.
    EXPECT_EQ(w.shownRows(), QList<bool>({true, true, false, false, false, false, true, true}));

    // Expanding the level-2 heading shows its level-3 heading collapsed; the detailed view shows all.
    w.toggle(1, 2);
    // toggle takes the grid row and the level of the heading to flip.
    EXPECT_EQ(shownRows(w), QStringList({"-|jd-Jane|*|||||", " |jd-Jane|-|Smith|*|||", " |jd-Jane| |Smith|+|AB|*|",
                                         " |jd-Jane| |Smith|*|Subtotal||75", " |jd-Jane|*|Subtotal||||75", "*|Subtotal||||||75"}));
    w.chkDetailedReport->setChecked(true);
    EXPECT_EQ(shownRows(w).size(), 8);
    // Collapsing the level-1 heading, then the summary view: every level-1 heading and subtotal stays shown.
    w.toggle(0, 1);
    w.chkSummaryReport->setChecked(true);
    EXPECT_EQ(shownRows(w), QStringList({"+|jd-Jane|*|||||", "*|Subtotal||||||75"}));
    // Summary and detailed views exclude each other.
    EXPECT_FALSE(w.chkDetailedReport->isChecked());
}

// Names are compared on what the history stores: a long entry finds its rows; dates count as dates.
TEST_F(HistoricReportTest, LongNamesDatesAndDoctorsTickedTwice)
{
    const QString longEntry = "ln-Louisa Longname-Whitfield";
    addTrans(longEntry, "AB", QDate(2026, 9, 5), 10);
    addTrans(longEntry, "AB", QDate(2026, 10, 1), 20);
    addTrans("jd-Jane", "CD", QDate(2026, 9, 30), 5);
    QlmConnection c;
    ASSERT_TRUE(c.open());
    const QStringList fields = {"Billing Date", "Transcriptionist", "Practice", "Doctor", "Trans Lines"};
    // The end day is included. The doctor list names AB twice.
    QList<Row> rows = HistoricReport::read(c.database(), HistoricReport::Type::Trans, fields, {longEntry, "jd-Jane"},
                                           {"AB", "CD", "AB"}, QDate(2026, 9, 1), QDate(2026, 10, 1));
    // Worked count: AB's two rows read twice make 4, and CD's one row makes 5.
    ASSERT_EQ(rows.size(), 5); // AB ticked twice reads its history twice
    HistoricReport::sort(rows, fields);
    QStringList dates;
    for (const Row &r : rows)
        dates << r[1];
    // By date index, not as text ("10/1/2026" would sort before "9/5/2026").
    EXPECT_EQ(dates, QStringList({"9/5/2026", "9/5/2026", "9/30/2026", "10/1/2026", "10/1/2026"}));
    // Cell 3 is the transcriptionist, the value of the second pair, and it holds the full entry.
    EXPECT_EQ(rows[0][3], longEntry);
}

TEST_F(HistoricReportTest, OneRecordStaysAPlainRowAndNoneLeavesAnEmptyRow)
{
    addDoctor("AB", QDate(2026, 12, 1), 30);
    frmQLMHistoricReport &w = open();
    w.optDoctor->setChecked(true);
    // The doctor report has no transcriptionist choice.
    EXPECT_FALSE(w.lstTrans->isEnabled());
    tick(w.lstPractice, "Smith");
    tick(w.lstDoctor, "AB");
    run(w, QDate(2026, 12, 1), QDate(2026, 12, 1));
    ASSERT_EQ(w.gridRows().size(), 1);
    // A single record gets no headings and no subtotal, only blank markers.
    EXPECT_EQ(show(w.gridRows()[0]), " |Smith| |AB| |12/1/2026|30");

    run(w, QDate(2026, 1, 1), QDate(2026, 1, 31));
    ASSERT_EQ(w.gridRows().size(), 1);
    // A range with no history leaves one row of blank cells.
    EXPECT_EQ(w.gridRows()[0].join("").trimmed(), "");
    // Printing it prints one empty line.
    m_ui->expectPrint(toPdf("empty.pdf"));
    m_ui->expectMessageContaining("Printing of the Historic Report is complete.");
    w.cmdPrint->click();
    const QStringList pages = pdfPages(path("empty.pdf"));
    ASSERT_EQ(pages.size(), 1);
    // The page header gives the range with two-digit years.
    EXPECT_TRUE(pages[0].contains("1/1/26 to 1/31/26"));
    EXPECT_TRUE(pages[0].simplified().contains("Practice Doctor Billing Date Total Lines"));
}

TEST_F(HistoricReportTest, RefusalsBeforeARun)
{
    frmQLMHistoricReport &w = open();
    m_ui->expectMessage("The End Date must be after the Start Date.\n\nPlease try again.");
    // An end date before the start date is refused.
    run(w, QDate(2026, 12, 2), QDate(2026, 12, 1));
    m_ui->expectMessage("You must select one or more Transcriptionist(s) to run this report.");
    // No transcriptionist ticked.
    run(w, QDate(2026, 12, 1), QDate(2026, 12, 1));
    tick(w.lstTrans, "jd-Jane");
    m_ui->expectMessage("You must select one or more Doctor(s) to run this report.");
    // A transcriptionist is ticked but no doctor.
    run(w, QDate(2026, 12, 1), QDate(2026, 12, 1));
    // The order list keeps the lines field last.
    w.lstOrder->setCurrentRow(3);
    w.cmdUp->click(); // "Move field down" from the one before the last: nothing
    w.cmdDown->click();
    QStringList order;
    for (int i = 0; i < w.lstOrder->count(); ++i)
        order << w.lstOrder->item(i)->text();
    // Of the two clicks only one changes the order: the field at row 3 ends one place higher and
    // the lines field stays last.
    EXPECT_EQ(order, QStringList({"Transcriptionist", "Practice", "Billing Date", "Doctor", "Trans Lines"}));
}

// The printout shows what the grid shows; subtotals are followed by an empty line.
TEST_F(HistoricReportTest, PrintsTheShownOutline)
{
    addTrans("jd-Jane", "AB", QDate(2026, 12, 1), 30);
    addTrans("jd-Jane", "AB", QDate(2026, 12, 2), 45);
    addTrans("jd-Jane", "CD", QDate(2026, 12, 2), 7);
    frmQLMHistoricReport &w = open();
    tick(w.lstPractice, "Smith");
    tick(w.lstDoctor, "AB");
    tick(w.lstDoctor, "CD");
    tick(w.lstTrans, "jd-Jane");
    run(w, QDate(2026, 12, 1), QDate(2026, 12, 2));
    // The detailed view makes every row print.
    w.chkDetailedReport->setChecked(true);

    m_ui->expectPrint(toPdf("historic.pdf"));
    m_ui->expectMessage("Printing of the Historic Report is complete.\n\n"
                        "If you would like to review or change the Historic Report, it is saved as a Word Document and is located at:\n\n"
                        + kept("QLM - Temp Historic Report.doc"));
    w.Print();
    const QStringList pages = pdfPages(path("historic.pdf"));
    // The outline, then its chart on a page of its own.
    ASSERT_EQ(pages.size(), 2);
    // The second page is the chart, with none of the outline's subtotals.
    EXPECT_TRUE(pages[1].contains("Lines per week")) << pages[1].toStdString();
    EXPECT_FALSE(pages[1].contains("Subtotal"));
    // The chart itself is a picture on that page.
    QProcess images;
    images.start("pdfimages", {"-list", path("historic.pdf")});
    images.waitForFinished(60000);
    // pdfimages -list prints one line per image, starting with its page number; the pattern looks
    // for an image on page 2.
    EXPECT_TRUE(QString::fromUtf8(images.readAllStandardOutput()).contains(QRegularExpression("\\n\\s+2\\s+\\d+\\s+image")));
    QStringList lines = pages[0].split('\n');
    for (QString &l : lines)
        l = l.simplified();
    // The heading line lists the columns in the report's field order.
    const int head = int(lines.indexOf("Transcriptionist Practice Doctor Billing Date Trans Lines"));
    ASSERT_GE(head, 0) << pages[0].toStdString();
    // Worked: AB gives 30 + 45 = 75 and CD gives 7, so the groups above the doctor total 82. Each
    // subtotal is followed by an empty line.
    EXPECT_EQ(lines.mid(head + 1, 17), QStringList({
                                           "jd-Jane",
                                           "Smith",
                                           "AB",
                                           "12/1/2026 30",
                                           "12/2/2026 45",
                                           "Subtotal 75",
                                           "",
                                           "CD",
                                           "12/2/2026 7",
                                           "Subtotal 7",
                                           "",
                                           "Subtotal 82",
                                           "",
                                           "Subtotal 82",
                                           "",
                                       }));
    EXPECT_TRUE(pages[0].contains("12/1/26 to 12/2/26"));
}

// 37 lines fill the first page; each further page begins with the group it goes on with.
TEST_F(HistoricReportTest, FurtherPagesBeginWithTheirGroup)
{
    for (int i = 0; i < 40; ++i)
        addTrans("jd-Jane", "AB", QDate(2026, 11, 1).addDays(i), 10);
    frmQLMHistoricReport &w = open();
    tick(w.lstPractice, "Smith");
    tick(w.lstDoctor, "AB");
    tick(w.lstTrans, "jd-Jane");
    run(w, QDate(2026, 11, 1), QDate(2026, 12, 31));
    w.chkDetailedReport->setChecked(true);

    m_ui->expectPrint(toPdf("pages.pdf"));
    m_ui->expectMessageContaining("Printing of the Historic Report is complete.");
    w.Print();
    const QStringList pages = pdfPages(path("pages.pdf"));
    ASSERT_EQ(pages.size(), 3); // the chart last
    EXPECT_TRUE(pages[2].contains("Lines per week"));
    // Page 1: three headings and the first 34 dates (11/1 to 12/4); page 2 from 12/5.
    EXPECT_TRUE(pages[0].contains("12/4/2026"));
    EXPECT_FALSE(pages[0].contains("12/5/2026"));
    // Page 1 ends with a note naming the next page.
    EXPECT_TRUE(pages[0].contains("Continued to Page 2"));
    QStringList lines = pages[1].split('\n');
    for (QString &l : lines)
        l = l.simplified();
    const int head = int(lines.indexOf("Transcriptionist Practice Doctor Billing Date Trans Lines"));
    ASSERT_GE(head, 0) << pages[1].toStdString();
    // Page 2 repeats the three group values on one line, then an empty line, then the next date.
    EXPECT_EQ(lines.mid(head + 1, 3), QStringList({"jd-Jane Smith AB", "", "12/5/2026 10"}));
    EXPECT_TRUE(pages[1].contains("Page 2"));
    EXPECT_TRUE(pages[1].simplified().contains("Subtotal 400"));
}

// File > Export: the rows shown, without the outline markers; billing dates with their ISO form
// from the row's date index, lines as numbers.
TEST_F(HistoricReportTest, ExportsTheShownRowsWithIsoDatesAndNumbers)
{
    addTrans("jd-Jane", "AB", QDate(2026, 12, 1), 30);
    addTrans("jd-Jane", "AB", QDate(2026, 12, 2), 45);
    frmQLMHistoricReport &w = open();
    // Nothing can be exported before a run.
    EXPECT_FALSE(w.canExport());
    tick(w.lstPractice, "Smith");
    tick(w.lstDoctor, "AB");
    tick(w.lstTrans, "jd-Jane");
    run(w, QDate(2026, 12, 1), QDate(2026, 12, 2));
    ASSERT_TRUE(w.canExport());
    // The export name carries the start and end date indexes.
    EXPECT_EQ(w.exportName(), "Historic Report 20261201-20261202");

    const QString header = "\"Transcriptionist\",\"Practice\",\"Doctor\",\"Billing Date\",\"Billing Date (ISO 8601)\","
                           "\"Trans Lines\"\r\n";
    w.chkDetailedReport->setChecked(true);
    // Text is quoted and numbers are not, empty cells stay blank and lines end with CRLF. The
    // group values repeat on every row, and an ISO date column follows the billing date.
    EXPECT_EQ(QString::fromUtf8(ReportExport::toCsv(w.exportTable())),
              header + "\"jd-Jane\",,,,,\r\n"
                       "\"jd-Jane\",\"Smith\",,,,\r\n"
                       "\"jd-Jane\",\"Smith\",\"AB\",,,\r\n"
                       "\"jd-Jane\",\"Smith\",\"AB\",\"12/1/2026\",\"2026-12-01\",30\r\n"
                       "\"jd-Jane\",\"Smith\",\"AB\",\"12/2/2026\",\"2026-12-02\",45\r\n"
                       "\"jd-Jane\",\"Smith\",\"Subtotal\",,,75\r\n"
                       "\"jd-Jane\",\"Subtotal\",,,,75\r\n"
                       "\"Subtotal\",,,,,75\r\n");
    w.chkSummaryReport->setChecked(true);
    EXPECT_EQ(QString::fromUtf8(ReportExport::toCsv(w.exportTable())),
              header + "\"jd-Jane\",,,,,\r\n\"Subtotal\",,,,,75\r\n");
}

// Dates typed into the date fields as the office types them are the dates typed, whatever was
// shown and wherever the field was clicked; a text that is no date is said and the date stays.
TEST_F(HistoricReportTest, TypedDatesAreTheDatesTyped)
{
    frmQLMHistoricReport &w = open();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QLineEdit *start = w.dtpStartDate->edit();
    EXPECT_EQ(start->text(), "12/13/2026");
    const struct
    {
        const char *typed;
        QDate date;
    } cases[] = {{"11/30/2026", {2026, 11, 30}}, {"1/5/26", {2026, 1, 5}}, {"113025", {2025, 11, 30}}};
    for (const auto &c : cases) {
        // The click lands near the left edge, halfway down the field.
        QTest::mouseClick(start, Qt::LeftButton, {}, QPoint(3, start->height() / 2));
        QTest::qWait(0); // the click selects the whole date, as a focus does
        QTest::keyClicks(start, c.typed);
        // Tab leaves the field and parses the text. The cases cover a four-digit year, a two-digit
        // year taken in the 2000s, and six digits read as MMDDYY.
        QTest::keyClick(start, Qt::Key_Tab);
        EXPECT_EQ(w.dtpStartDate->date(), c.date) << c.typed;
        // After parsing, the field shows the date again as M/d/yyyy.
        EXPECT_EQ(start->text(), c.date.toString("M/d/yyyy"));
    }

    start->setFocus();
    start->selectAll();
    QTest::keyClicks(start, "13/45/26");
    m_ui->expectMessage("This is not a valid Date.  Please try again.\n\n'MM/DD/YY  or  MMDDYY'");
    // Return on a text that is no date shows the message, and the date stays that of the last
    // valid case.
    QTest::keyClick(start, Qt::Key_Return);
    EXPECT_EQ(w.dtpStartDate->date(), QDate(2025, 11, 30));
    EXPECT_EQ(start->text(), "11/30/2025");
}

// The chart's series from the rows a run reads: one per item of the first level, every week (or
// month) of the range there, zero where nothing was billed; headings and subtotals not counted.
TEST(HistoricChart, LinesPerWeekOrMonthOfEachFirstLevelItem)
{
    using HistoricReport::Period;
    // A plain test with no fixture and no database.
    const QStringList fields = HistoricReport::defaultFields(HistoricReport::Type::Trans);
    const auto row = [](const QString &trans, const QString &doctor, const QDate &date, int lines) {
        // The cells are marker, transcriptionist, marker, practice, marker, doctor, billing date,
        // lines and date index.
        return Row{" ", trans, " ", "Smith", " ", doctor, date.toString("M/d/yyyy"), QString::number(lines), date.toString("yyyyMMdd")};
    };
    QList<Row> rows = {row("jd-Jane", "AB", QDate(2026, 11, 24), 30), row("jd-Jane", "CD", QDate(2026, 11, 29), 5),
                       row("jd-Jane", "AB", QDate(2026, 12, 9), 45), row("kb-Kim", "AB", QDate(2026, 12, 1), 12)};
    HistoricReport::sort(rows, fields);
    // The outline adds headings and subtotals, which the chart has to skip.
    rows = HistoricReport::outline(rows, fields, HistoricReport::Type::Trans);

    // 11/24 and 11/29 fall in the week of 11/23 (Monday to Sunday); nobody billed in the week of 11/30 but Kim.
    const Charts::ChartData weeks =
        HistoricReport::chart(rows, fields, HistoricReport::Type::Trans, QDate(2026, 11, 24), QDate(2026, 12, 13), Period::Week);
    // The first week's 30 and 5 lines of one transcriptionist add up to 35.
    EXPECT_EQ(Charts::tableTexts(weeks), (QList<QStringList>{{"Week of", "jd-Jane", "kb-Kim"},
                                                             {"11/23", "35", "0"},
                                                             {"11/30", "0", "12"},
                                                             {"12/7", "45", "0"}}));
    EXPECT_EQ(weeks.kind, Charts::Kind::Lines);

    const Charts::ChartData months =
        HistoricReport::chart(rows, fields, HistoricReport::Type::Trans, QDate(2026, 10, 2), QDate(2026, 12, 13), Period::Month);
    EXPECT_EQ(Charts::tableTexts(months), (QList<QStringList>{{"Month", "jd-Jane", "kb-Kim"},
                                                              {"Oct 2026", "0", "0"},
                                                              {"Nov 2026", "35", "0"},
                                                              {"Dec 2026", "45", "12"}}));

    // With the billing date as the first level the lines of everybody make one line.
    QStringList byDate = fields;
    // Moves the billing date, at index 3, to the front.
    byDate.move(3, 0);
    QList<Row> dated;
    for (const Row &r : rows)
        if (HistoricReport::kindOf(r) == HistoricReport::Kind::Data)
            dated << Row{" ", r[6], " ", r[1], " ", r[3], r[5], r[7], r[8]};
    const Charts::ChartData all =
        HistoricReport::chart(dated, byDate, HistoricReport::Type::Trans, QDate(2026, 11, 23), QDate(2026, 12, 13), Period::Week);
    // With the date as the first level there is a single series, named "Lines".
    EXPECT_EQ(Charts::tableTexts(all), (QList<QStringList>{{"Week of", "Lines"}, {"11/23", "35"}, {"11/30", "12"}, {"12/7", "45"}}));
}

TEST_F(HistoricReportTest, TheChartBesideTheOutlineFollowsEachRunAndDrawsWithoutWarnings)
{
    addDoctor("AB", QDate(2026, 12, 1), 30);
    addDoctor("CD", QDate(2026, 12, 9), 12);
    frmQLMHistoricReport &w = open();
    // There is no chart before a run.
    EXPECT_FALSE(w.chtHistoric->hasChart());
    w.optDoctor->setChecked(true);
    tick(w.lstPractice, "Smith");
    tick(w.lstDoctor, "AB");
    tick(w.lstDoctor, "CD");
    run(w, QDate(2026, 11, 30), QDate(2026, 12, 13));
    ASSERT_TRUE(w.chtHistoric->hasChart());
    // The first level of the doctor report is the practice.
    EXPECT_EQ(Charts::tableTexts(w.chtHistoric->current()),
              (QList<QStringList>{{"Week of", "Smith"}, {"11/30", "30"}, {"12/7", "12"}}));
    w.chtHistoric->setCurrentView(1);
    // View 1 is the monthly chart.
    EXPECT_EQ(w.chtHistoric->current().title, "Lines per month");

    QtWarnings warnings;
    const QImage image = renderedAt(w, QSize(1024, 600));
    // QtWarnings collects the Qt warnings raised while it exists; drawing at this size must raise
    // none.
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
    // More than 20 colours in the image show that something was drawn.
    EXPECT_GT(colourCount(image), 20);

    // Another order of fields empties the chart with the grid.
    emit w.lstOrder->itemClicked(w.lstOrder->item(0));
    EXPECT_FALSE(w.chtHistoric->hasChart());
}
