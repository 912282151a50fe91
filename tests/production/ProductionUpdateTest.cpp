/*
 * Exercises the production-update helpers one at a time: reading typed entry times and counting
 * the minutes between them, working out what lines, hours and sides a first update or a re-update
 * adds, marking lines per hour against a rate, applying queued totals to the settings store, and
 * putting report rows into production order. Only the pending-update test uses the fixture's
 * settings store. It seeds totals, commits the same queue twice to show a drained queue adds
 * nothing, then makes one key refuse to save to show a failed update stays queued with every total
 * untouched.
 */
#include "ProductionUpdate.h"

#include "QlmTest.h"
#include "StoreFaults.h"
#include "SettingsStore.h"

using namespace Production;

namespace {

class ProductionUpdateTest : public QlmTest
{
};

// Builds one report row for a file. The total fills two columns and the date columns are fixed, so
// rows differ only in file, typist, total and doctor.
ReportRow fileRow(const QString &file, const QString &trans, int total, const QString &doctor = "AB")
{
    return makeReportRow({"6/2/2003", doctor, trans, file, "Note", QString::number(total), QString::number(total), "20030602"});
}

} // namespace

TEST_F(ProductionUpdateTest, TimesAsTypedAndTheHoursBetweenThem)
{
    const struct
    {
        const char *typed;
        const char *read; // empty: refused
    } entries[] = {
        {"11:30", "11:30"}, {"930", "9:30"}, {"1245", "12:45"}, {" 9 30 ", "9:30"}, {"13:15", "13:15"},
        {"25:99", ""},      {"abc", ""},     {"", ""},           {"12", ""},         {"12345", ""}, {"9:75", ""},
    };
    // Accepted entries print back in a normal form: "930" and " 9 30 " both read as 9:30. Hours or
    // minutes out of range, letters, two digits and five digits all yield no time, and compare as
    // an empty string.
    for (const auto &e : entries) {
        const auto time = parseEntryTime(e.typed);
        EXPECT_EQ(time ? entryTimeText(*time) : QString(), QString(e.read)) << e.typed;
    }

    const struct
    {
        const char *start;
        const char *stop;
        int minutes;
    } spans[] = {
        {"11:45", "12:15", 30}, {"930", "1000", 30}, {"11:30", "1:15", 105}, // past noon
        {"23:00", "1:00", 120},                                             // past midnight, never negative
        {"10:00", "10:00", 0},
    };
    // Each string in spans must parse, because the result is dereferenced unchecked. A stop
    // earlier than its start counts forward: 11:30 to 1:15 is 105 minutes, and 23:00 to 1:00 is
    // 120.
    for (const auto &s : spans)
        EXPECT_EQ(minutesWorked(*parseEntryTime(s.start), *parseEntryTime(s.stop)), s.minutes) << s.start << "-" << s.stop;
}

TEST_F(ProductionUpdateTest, FirstUpdateAddsEverythingLaterOnesOnlyTheChange)
{
    // First update: all lines, the hours, and the length in sides (15 minutes is half a side).
    Additions first;
    // Empty previous parts mark a first update, so all 120 lines and 2.00 hours count. The new
    // length of 15 minutes becomes 0.5 side.
    const UpdateEntry fresh{120, "", "", "", "2.00", "15", "Minutes"};
    addTransPart(fresh, first);
    addDoctorPart(fresh, first);
    EXPECT_EQ(first.transLines, 120);
    EXPECT_DOUBLE_EQ(first.hours, 2.0);
    EXPECT_EQ(first.doctorLines, 120);
    EXPECT_DOUBLE_EQ(first.sides, 0.5);

    // Re-updating 2.00 hours to 2.50 and "1/2" to "3/4" side adds 0.50 hours, 0.25 sides, no lines.
    Additions again;
    // With previous values given only the differences count: 2.50 − 2.00 = 0.50 hours and 3/4 −
    // 1/2 = 0.25 sides. The 120 lines were counted before, so none are added.
    const UpdateEntry changed{120, "2.00", "1/2", "Sides", "2.50", "3/4", "Sides"};
    addTransPart(changed, again);
    addDoctorPart(changed, again);
    EXPECT_EQ(again.transLines, 0);
    EXPECT_DOUBLE_EQ(again.hours, 0.5);
    EXPECT_EQ(again.doctorLines, 0);
    EXPECT_DOUBLE_EQ(again.sides, 0.25);

    // The previous length counts in the units it was entered in: 30 minutes -> "3/4" side.
    Additions units;
    // At 15 minutes a half side, the old 30 minutes is one side, so the new 3/4 side adds 0.75 − 1
    // = −0.25. A shorter length lowers the total.
    addDoctorPart({120, "2.00", "30", "Minutes", "2.00", "3/4", "Sides"}, units);
    EXPECT_DOUBLE_EQ(units.sides, -0.25);

    // Without a new length the doctor gets nothing.
    Additions none;
    // New hours alone add no doctor lines or sides.
    addDoctorPart({120, "", "", "", "2.00", "", "Sides"}, none);
    EXPECT_EQ(none.doctorLines, 0);
    EXPECT_DOUBLE_EQ(none.sides, 0.0);
}

TEST_F(ProductionUpdateTest, LinesPerHourAgainstTheRate)
{
    // 300 lines in 1.5 hours = 200 an hour.
    EXPECT_EQ(rateMark(200, 230), RateMark::Slow); // below 207
    EXPECT_EQ(rateMark(200, 170), RateMark::Fast); // above 187
    EXPECT_EQ(rateMark(200, 200), RateMark::Normal);
    // A rate of 0 gives Normal, not Fast.
    EXPECT_EQ(rateMark(200, 0), RateMark::Normal);
}

TEST_F(ProductionUpdateTest, PendingUpdatesAreAppliedOnce)
{
    // The transcriptionist's section keeps running totals under the doctor code as a key prefix.
    // The doctor's own section keeps lines and time.
    SettingsStore &s = settings();
    s.save("jd-Jane", "ABRunningTotalLines", "1000");
    s.save("jd-Jane", "ABRunningTotalTime", "5");
    s.save("Smith", "ABLines", "600");
    s.save("Smith", "ABTime", "4");
    // The doctor comes from a report file padded to three characters.
    QList<PendingProductionUpdate> pending{{"jd-Jane", "Smith", "AB ", 300, 1.5, 0.5, 300},
                                           {"jd-Jane", "Smith", "AB", 0, 0.5, 0.25, 0}};
    // Fields run transcriptionist, doctor, code, lines, hours, sides, doctor lines. Tracing both
    // entries: 1000 + 300 = 1300 lines and 5 + 1.5 + 0.5 = 7 hours for the transcriptionist. For
    // the doctor, 600 + 300 = 900 lines, and time 4 + 0.5 + 0.25 = 4.75 adds the sides.
    ASSERT_TRUE(commitPendingUpdates(s, pending));
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_EQ(s.get("jd-Jane", "ABRunningTotalLines"), "1300");
    EXPECT_EQ(s.get("jd-Jane", "ABRunningTotalTime"), "7");
    EXPECT_EQ(s.get("Smith", "ABLines"), "900");
    EXPECT_EQ(s.get("Smith", "ABTime"), "4.75");
    // The padded code "AB " is trimmed before keys are built, so no key holding a space is
    // written.
    EXPECT_FALSE(s.hasKey("jd-Jane", "AB RunningTotalLines"));

    // The first commit emptied the queue, so this one changes nothing.
    ASSERT_TRUE(commitPendingUpdates(s, pending));
    EXPECT_EQ(s.get("jd-Jane", "ABRunningTotalLines"), "1300");
    EXPECT_EQ(s.get("Smith", "ABTime"), "4.75");

    // An update whose doctor part cannot be stored raises none of its totals and stays queued.
    refuseSavesOf(s.fileName(), "ABLines");
    pending = {{"jd-Jane", "Smith", "AB", 100, 1, 0.5, 100}};
    QString error;
    // The failure leaves even the transcriptionist's totals at their old values. The error names
    // the transcriptionist and code.
    EXPECT_FALSE(commitPendingUpdates(s, pending, &error));
    EXPECT_EQ(error, "The production totals of jd-Jane/AB could not be stored.");
    EXPECT_EQ(pending.size(), 1);
    EXPECT_EQ(s.get("jd-Jane", "ABRunningTotalLines"), "1300");
    EXPECT_EQ(s.get("jd-Jane", "ABRunningTotalTime"), "7");
    EXPECT_EQ(s.get("Smith", "ABTime"), "4.75");
}

TEST_F(ProductionUpdateTest, OpeningDropsDuplicateFilesAndSortsByTranscriptionist)
{
    // File b appears twice with different totals, and the later row (55) is kept. File c's exact
    // repeat is dropped. jd-Jane sorts before kb-Kim, and her files stay in order b, c, so five
    // rows give three.
    const ReportRows rows = productionOrder({fileRow("0602a.doc", "kb-Kim", 30), fileRow("0602b.doc", "jd-Jane", 40),
                                             fileRow("0602b.doc", "jd-Jane", 55), fileRow("0602c.doc", "jd-Jane", 20),
                                             fileRow("0602c.doc", "jd-Jane", 20)});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].at(ReportColumn::FileName), "0602b.doc");
    EXPECT_EQ(rows[0].at(ReportColumn::TotalLines), "55");
    EXPECT_EQ(rows[1].at(ReportColumn::FileName), "0602c.doc");
    EXPECT_EQ(rows[2].at(ReportColumn::Transcriptionist), "kb-Kim");
}
