/*
 * Tests the report's row logic: sorting, rebuilding transcriptionist and doctor subtotal rows,
 * grand totals, and the editing checks that accept or refuse a typed cell. Rows are built with
 * doc(), which derives the Billing Date text from the date index. Results are compared through
 * summary(), which reduces each row to its file name and lines or to a subtotal marker, so one
 * list shows both order and figures. The editing checks take doctor and transcriptionist lists
 * from settings that each test saves through the QlmTest fixture.
 */
#include "ReportEditing.h"
#include "ReportRows.h"

#include "QlmTest.h"
#include "Values.h"

namespace {

// The Billing Date text is derived from the yyyyMMdd index, so both columns always agree;
// "20030605" gives "6/5/2003", as the expected subtotal rows show. Every row is of type Note.
ReportRow doc(const QString &index, const QString &doctor, const QString &trans, const QString &file,
              const QString &total, const QString &transLines)
{
    const QDate d = QDate::fromString(index, "yyyyMMdd");
    return makeReportRow({reportDateText(d), doctor, trans, file, "Note", total, transLines, index});
}

// Rows reduced to what a reader of the report sees: file name or subtotal and its figure.
QStringList summary(const ReportRows &rows)
{
    QStringList out;
    for (const ReportRow &r : rows) {
        // A doctor subtotal holds its figure in the FileName column and a transcriptionist
        // subtotal in FileType, as the expected rows in the first test show.
        if (isDoctorSubtotalRow(r))
            out << QStringLiteral("D:%1:%2").arg(r[ReportColumn::Doctor], r[ReportColumn::FileName]);
        else if (isTransSubtotalRow(r))
            out << QStringLiteral("T:%1:%2").arg(r[ReportColumn::Transcriptionist], r[ReportColumn::FileType]);
        else
            out << r[ReportColumn::FileName] + ":" + r[ReportColumn::TotalLines];
    }
    return out;
}

// Subtotals are built on sorted rows, so the expected lists follow the sort: date, then doctor,
// then transcriptionist, then file name.
ReportRows sortedSubtotals(ReportRows rows)
{
    sortReportRows(rows);
    return processSubTotals(rows);
}

} // namespace

// Each transcriptionist's files are followed by a T line, and the doctor's D line adds those up:
// 10 + 20 = 30 for a-A, 5 for b-B, 35 in all.
TEST(ReportRows, ThreeDocumentsOfOneDoctorGiveTransAndDoctorSubtotals)
{
    const ReportRows out = sortedSubtotals({doc("20030605", "AB", "b-B", "c.doc", "5", "5"),
                                            doc("20030605", "AB", "a-A", "a.doc", "10", "10"),
                                            doc("20030605", "AB", "a-A", "b.doc", "20", "20")});
    EXPECT_EQ(summary(out),
              QStringList({"a.doc:10", "b.doc:20", "T:a-A:30", "c.doc:5", "T:b-B:5", "D:AB:35"}));
    // A subtotal row takes date, doctor, transcriptionist and date index of the row it describes.
    EXPECT_EQ(out[2], makeReportRow({"6/5/2003", "AB", "a-A", "Sub Total", "30", "", "", "20030605"}));
    EXPECT_EQ(out[5], makeReportRow({"6/5/2003", "AB", "Sub Total", "35", "", "", "", "20030605"}));
}

// Both input orders must leave one x.doc row with 15. The smaller duplicate is dropped, not added
// in to make 27.
TEST(ReportRows, SameFileTwiceCountsTheLargerAndKeepsIt)
{
    for (const auto &order : {QStringList{"12", "15"}, QStringList{"15", "12"}}) {
        const ReportRows out = sortedSubtotals({doc("20030605", "AB", "a-A", "x.doc", order[0], order[0]),
                                                doc("20030605", "AB", "a-A", "x.doc", order[1], order[1])});
        EXPECT_EQ(summary(out), QStringList({"x.doc:15", "T:a-A:15", "D:AB:15"})) << order.join(",").toStdString();
    }
}

TEST(ReportRows, GroupsByDateDoctorAndTranscriptionist)
{
    const ReportRows out = sortedSubtotals({
        doc("20030606", "AB", "a-A", "d.doc", "4", "4"),
        doc("20030605", "CD", "a-A", "c.doc", "3", "3"),
        doc("20030605", "AB", "b-B", "b.doc", "2", "1"),
        doc("20030605", "ab", "a-A", "a.doc", "1", "1"),
    });
    // Sorting ignores case; grouping compares texts as they are.
    EXPECT_EQ(summary(out), QStringList({"a.doc:1", "T:a-A:1", "D:ab:1", "b.doc:2", "T:b-B:1", "D:AB:2", "c.doc:3",
                                         "T:a-A:3", "D:CD:3", "d.doc:4", "T:a-A:4", "D:AB:4"}));
    // Old subtotal rows in the input are rebuilt, not counted.
    EXPECT_EQ(processSubTotals(out), out);
    // An empty input gives no rows, not a lone subtotal.
    EXPECT_TRUE(processSubTotals({}).isEmpty());
}

// The 60000 sum is past the qint16 limit, so subtotals must use a wider type even though each row
// fits the file's 16-bit field.
TEST(ReportRows, SumsDoNotWrapAt16Bits)
{
    const ReportRows out = sortedSubtotals(
        {doc("20030605", "AB", "a-A", "a.doc", "30000", "30000"), doc("20030605", "AB", "a-A", "b.doc", "30000", "30000")});
    EXPECT_EQ(summary(out), QStringList({"a.doc:30000", "b.doc:30000", "T:a-A:60000", "D:AB:60000"}));
}

// The grand total adds up what the subtotals bill: every row, a file listed twice once.
TEST(ReportRows, GrandTotalsAreTheSumOfTheRows)
{
    // Plain sums: 40 + 30 + 10 = 80 total lines and 38 + 30 + 9 = 77 trans lines.
    const ReportRows plain = {doc("20030606", "AB", "a-A", "d.doc", "40", "38"), doc("20030605", "CD", "b-B", "c.doc", "30", "30"),
                              doc("20030605", "AB", "a-A", "a.doc", "10", "9")};
    // In the merge case, d.doc at 44 and 41 replaces 40 and 38, giving 80 - 40 + 44 = 84 and 77 -
    // 38 + 41 = 80.
    const struct
    {
        const char *what;
        ReportRows rows;
        qint64 total, trans;
    } cases[] = {
        {"rows in any order", plain, 80, 77},
        {"subtotal rows and blank rows left out", sortedSubtotals(plain) + ReportRows{makeReportRow()}, 80, 77},
        {"the same file twice (a merge) counts its larger count",
         plain + ReportRows{doc("20030606", "AB", "a-A", "d.doc", "44", "41")}, 84, 80},
        {"an empty report", {}, 0, 0},
    };
    for (const auto &c : cases) {
        const ReportTotals t = grandTotals(c.rows);
        EXPECT_EQ(t.totalLines, c.total) << c.what;
        EXPECT_EQ(t.transLines, c.trans) << c.what;
    }
}

// Five or six digits are read as month, day and two-digit year; eight digits as yyyyMMdd. A
// two-digit year 30 gives 1930 and 03 gives 2003. An empty entry is accepted as empty. 6/31, month
// 13, four or nine digits and dots are refused.
TEST(ReportRows, BillingDateEntries)
{
    struct Case
    {
        const char *entry;
        bool accepted;
        const char *text;
        const char *index;
    } cases[] = {
        {"060503", true, "6/5/2003", "20030605"},  {"60503", true, "6/5/2003", "20030605"},
        {"06 05 03", true, "6/5/2003", "20030605"}, {"6/5/03", true, "6/5/2003", "20030605"},
        {"12/31/1929", true, "12/31/1929", "19291231"}, {"1/1/30", true, "1/1/1930", "19300101"},
        {"20030605", true, "6/5/2003", "20030605"}, {"", true, "", ""},
        {"6/31/2003", false, "", ""},               {"0605", false, "", ""},
        {"123456789", false, "", ""},               {"6.5.03", false, "", ""},
        {"133103", false, "", ""},
    };
    for (const Case &c : cases) {
        const auto r = ReportEditing::checkBillingDate(c.entry);
        EXPECT_EQ(r.accepted, c.accepted) << c.entry;
        EXPECT_EQ(r.text, c.text) << c.entry;
        EXPECT_EQ(r.dateIndex, c.index) << c.entry;
        EXPECT_EQ(r.message, c.accepted ? "" : ReportEditing::kBadDate) << c.entry;
    }
}

class ReportEditingTest : public QlmTest
{
};

// Doctors come from every practice listed under Settings/Practice and are matched without case,
// then stored in the list's case ("xyz" becomes XYZ). Transcriptionists must match exactly, though
// qlm-Quillmate is accepted without being listed.
TEST_F(ReportEditingTest, CellRulesByColumn)
{
    settings().save("Settings", "Practice", "Smith,Jones");
    settings().save("Smith", "Doctors", "AB,CD");
    settings().save("Jones", "Doctors", "XYZ");
    settings().save("Settings", "Trans", "jd-Jane,bk-Bob");
    const auto lookups = ReportEditing::readLookups(settings());

    using namespace ReportEditing;
    struct Case
    {
        int column;
        const char *entry;
        const char *text; // nullptr: refused with `message`
        QString message;
    } cases[] = {
        {1, " xyz ", "XYZ", {}},
        {1, "EF", nullptr, kUnknownDoctor},
        {2, " jd-Jane ", "jd-Jane", {}},
        {2, "qlm-Quillmate", "qlm-Quillmate", {}},
        {2, "jd-jane", nullptr, kUnknownTrans},
        {3, "a.doc", "a.doc", {}},
        {3, "  ", nullptr, kNoFileName},
        {4, " Labels ", "Labels", {}},
        {4, "Label", nullptr, "The File Type must be one of the following:\n\nNote             Letter             Labels"},
        {5, "12.6", "13", {}},
        {5, "-4", "-4", {}},
        {5, "12a", nullptr, kTotalLinesNotNumber},
        {5, "32768", nullptr, kTooLarge},
        {6, "", nullptr, kTransLinesNotNumber},
        {6, "32767", "32767", {}},
        {8, " 1:30 ", " 1:30 ", {}},
    };
    // Entries are trimmed except in column 8. Totals are rounded (12.6 becomes 13), may be
    // negative and must fit 16 bits, and an empty Trans.'s Lines is refused as not a number.
    for (const Case &c : cases) {
        const auto r = checkCell(c.column, c.entry, lookups);
        EXPECT_EQ(r.accepted, c.text != nullptr) << c.column << " " << c.entry;
        if (c.text)
            EXPECT_EQ(r.text, c.text) << c.entry;
        else
            EXPECT_EQ(r.message, c.message) << c.entry;
    }
}

// With no practices saved there is no doctor list at all, and the check reports that rather than
// an unknown doctor.
TEST_F(ReportEditingTest, DoctorCheckWithoutPractices)
{
    const auto lookups = ReportEditing::readLookups(settings());
    const auto r = ReportEditing::checkCell(ReportColumn::Doctor, "AB", lookups);
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(r.message, ReportEditing::kNoPractices);
}
