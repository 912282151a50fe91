/*
 * Checks the fixed-width work plan file. WorkPlanFile::encode turns records into 228-byte slots
 * and decode reads them back, with an error text for damaged input; read and write do the same
 * with a file on disk. Work::fromRecords and Work::toRecords then move decoded records into the
 * work load and into the plans of named owners, and back again. The loadEntry and slot helpers
 * build a record and its expected bytes, so encoded output can be compared byte for byte.
 */
#include "WorkModel.h"
#include "WorkPlanFile.h"

#include "ProductionCalc.h"
#include "QlmTest.h"

#include <QFile>
#include <QtEndian>

namespace {

// Builds a work-load record dated 12-13; the tests below expect this kind to be written as 9999.
WorkPlanRecord loadEntry(const QString &name, const QString &doctor, const QString &length,
                         const QString &units, const QString &comments = {})
{
    WorkPlanRecord r;
    r.kind = WorkPlanRecord::kWorkLoadKind;
    r.fileName = name;
    r.fileDate = QStringLiteral("12-13");
    r.doctor = doctor;
    r.comments = comments;
    r.length = length;
    r.units = units;
    return r;
}

// The expected slot, written out field by field.
QByteArray slot(qint16 kind, const QByteArray &trans, const QByteArray &name, const QByteArray &date,
                const QByteArray &doctor, const QByteArray &comments, const QByteArray &length,
                const QByteArray &units)
{
    // The kind comes first as a two-byte little-endian number. Seven space-padded text fields
    // follow, 113 bytes in all, which makes 115; the truncate flag of leftJustified cuts longer
    // texts to their width. 113 zero bytes then bring the slot to 228.
    QByteArray s(2, '\0');
    qToLittleEndian(kind, s.data());
    for (const auto &[text, width] : {std::pair{trans, 15}, {name, 50}, {date, 15}, {doctor, 3},
                                      {comments, 15}, {length, 8}, {units, 7}})
        s += text.leftJustified(width, ' ', true);
    EXPECT_EQ(s.size(), 115);
    return s + QByteArray(113, '\0');
}

} // namespace

TEST(WorkPlanFile, NoRecordsIsOneMarkerSlot)
{
    const QByteArray bytes = WorkPlanFile::encode({});
    QByteArray expected(228, '\0');
    // An empty list still gives one slot: kind 0, the text No Records padded in the 15-byte field
    // after the kind, and zeros elsewhere.
    expected.replace(2, 15, "No Records     ");
    EXPECT_EQ(bytes, expected);
    const auto back = WorkPlanFile::decode(bytes);
    EXPECT_TRUE(back.records.isEmpty());
    EXPECT_TRUE(back.error.isEmpty());
}

TEST(WorkPlanFile, SlotsByteForByteAndFieldsCutToTheirLength)
{
    WorkPlanRecord planned = loadEntry("12-13 ABC Rush", "ABC", "-3-1/2", "Sides", "Rush");
    // Kind 1 puts this entry in a plan and trans names its owner; the other two entries keep the
    // work-load kind.
    planned.kind = 1;
    planned.trans = "jd-Jane";
    const QList<WorkPlanRecord> records{
        loadEntry("12-13 ABC", "ABC", "1/2", "Sides"),
        loadEntry("12-13 XY 2nd", "XY", "15", "Minutes", "2nd"),
        planned,
    };
    const QByteArray bytes = WorkPlanFile::encode(records);
    ASSERT_EQ(bytes.size(), 3 * 228);
    EXPECT_EQ(bytes.mid(0, 228), slot(9999, "", "12-13 ABC", "12-13", "ABC", "", "1/2", "Sides"));
    EXPECT_EQ(bytes.mid(228, 228), slot(9999, "", "12-13 XY 2nd", "12-13", "XY", "2nd", "15", "Minutes"));
    EXPECT_EQ(bytes.mid(456, 228),
              slot(1, "jd-Jane", "12-13 ABC Rush", "12-13", "ABC", "Rush", "-3-1/2", "Sides"));
    EXPECT_EQ(WorkPlanFile::decode(bytes).records, records);

    // Longer texts are cut: a 20-character comment comes back as its first 15.
    const WorkPlanRecord longOne = loadEntry("x", "ABCD", "1", "Minutes", "Twenty characters!!!");
    const auto back = WorkPlanFile::decode(WorkPlanFile::encode({longOne})).records;
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].comments, "Twenty characte");
    EXPECT_EQ(back[0].doctor, "ABC");

    // Texts are in the Windows code page: curly quotes and the euro sign are one byte each.
    const WorkPlanRecord quoted = loadEntry("12-13 O\u2019Brien", "ABC", "1", "Minutes", "\u20AC5 \u2013 rush");
    const QByteArray quotedBytes = WorkPlanFile::encode({quoted});
    // The name field starts at byte 17, after the 2-byte kind and the 15-byte trans field. The
    // 13-character name takes 13 bytes, so the 14th byte of the slice is padding, and decoding
    // gives back the same Unicode text.
    EXPECT_EQ(quotedBytes.mid(17, 14), QByteArray("12-13 O\x92" "Brien "));
    EXPECT_EQ(WorkPlanFile::decode(quotedBytes).records, QList<WorkPlanRecord>{quoted});
}

TEST(WorkPlanFile, DamagedFilesAreReportedWithWhatCouldBeRead)
{
    const QByteArray good = WorkPlanFile::encode({loadEntry("a", "ABC", "1", "Sides"),
                                                  loadEntry("b", "ABC", "2", "Sides")});
    // Two full slots are 456 bytes. Keeping 328 leaves record 1 whole and 100 bytes of record 2,
    // so decode returns the first record and names the second in its error.
    const auto cut = WorkPlanFile::decode(good.left(228 + 100));
    EXPECT_EQ(cut.records.size(), 1);
    EXPECT_EQ(cut.error, "The file ends inside record 2.");

    QByteArray garbled = good;
    // Byte 20 of slot 2 lies inside its name field, which starts at byte 17. A 0x01 there makes
    // decode reject record 2 but keep record 1.
    garbled[228 + 20] = '\x01';
    const auto bad = WorkPlanFile::decode(garbled);
    EXPECT_EQ(bad.records.size(), 1);
    EXPECT_EQ(bad.error, "Record 2 is damaged.");

    QByteArray negative = good;
    // Byte 1 is the high byte of record 1's little-endian kind. 9999 is 0x270F, and 0xFF in place
    // of 0x27 gives the qint16 value -241.
    negative[1] = '\xff';
    EXPECT_EQ(WorkPlanFile::decode(negative).error, "Record 1 is damaged.");
}

class WorkPlanFileOnDisk : public QlmTest
{
};

TEST_F(WorkPlanFileOnDisk, WritesWholeFileAndReadsItBack)
{
    // A missing file reads as no records. write returns an empty string on success and a message
    // on failure, and an empty list is still written as the 228-byte marker slot.
    const QString file = path(WorkPlanFile::kFileName);
    EXPECT_TRUE(WorkPlanFile::read(file).records.isEmpty()); // missing: nothing to read
    EXPECT_EQ(WorkPlanFile::write(file, {loadEntry("a", "ABC", "1", "Sides")}), "");
    EXPECT_EQ(QFileInfo(file).size(), 228);
    EXPECT_EQ(WorkPlanFile::write(file, {}), "");
    EXPECT_EQ(QFileInfo(file).size(), 228);
    EXPECT_TRUE(WorkPlanFile::read(file).records.isEmpty());
    EXPECT_NE(WorkPlanFile::write(path("no/such/folder/x.dat"), {}), "");
}

TEST_F(WorkPlanFileOnDisk, RecordsOfTheWorkAndPlansGoingToTheirOwners)
{
    SettingsStore &s = settings();
    s.save("Settings", "Practice", "Alpha");
    s.save("Alpha", "Doctors", "ABC");
    s.save("Alpha", "BillingRate", ".16");
    s.save("Alpha", "ABCLines", "900");
    s.save("Alpha", "ABCTime", "6.5");
    Production::ProductionData data(s);

    Work::WorkData work;
    work.plans = {Work::WorkPlan("aa-Ann"), Work::WorkPlan("jd-Jane")};
    WorkPlanRecord toJane = loadEntry("p", "ABC", "1", "Sides");
    toJane.kind = 0; // the position when saved no longer counts, the name does
    toJane.trans = "jd-Jane";
    WorkPlanRecord orphan = loadEntry("q", "ABC", "1/2", "Sides");
    orphan.kind = 3;
    orphan.trans = "zz-Gone";
    Work::fromRecords(work, data, {loadEntry("w1", "ABC", "1", "Sides"), toJane, orphan,
                                   loadEntry("w2", "ABC", "15", "Minutes")});
    // Load entries fill workLoad in their order, so w2 becomes row 1 with its length 15, and plan
    // 0 (aa-Ann) receives nothing.
    ASSERT_EQ(work.workLoad.size(), 2);
    EXPECT_EQ(work.workLoad[1][Work::ColLength], "15");
    EXPECT_TRUE(work.plans[0].isEmpty());
    // The entry of somebody no longer in the list follows the previous plan entry.
    ASSERT_EQ(work.plans[1].files.size(), 2);
    // The expected values fit ABCLines over ABCTime for one side: 900 / 6.5 is about 138.5, kept
    // as 138, and a half side gives 69.
    EXPECT_EQ(work.plans[1].files[0].lines, 138);
    // The summary adds both files: 138 + 69 = 207 lines, and 1 + 1/2 side = 150 hundredths.
    EXPECT_EQ(work.plans[1].summary.lines, 207);
    EXPECT_EQ(work.plans[1].summary.sides, 150); // hundredths of a side

    const auto records = Work::toRecords(work);
    // toRecords writes the two work-load entries first, then plan 1's files: p with kind 1 and
    // trans jd-Jane, followed by q.
    ASSERT_EQ(records.size(), 4);
    EXPECT_EQ(records[0].kind, 9999);
    EXPECT_EQ(records[1].kind, 9999);
    EXPECT_EQ(records[2].kind, 1);
    EXPECT_EQ(records[2].trans, "jd-Jane");
    EXPECT_EQ(records[3].fileName, "q");
}

TEST_F(WorkPlanFileOnDisk, APlanOwnerWithALongNameGetsItsFilesBack)
{
    settings().save("Settings", "Practice", "Alpha");
    settings().save("Alpha", "Doctors", "ABC");
    settings().save("Alpha", "ABCLines", "900");
    settings().save("Alpha", "ABCTime", "6.5");
    Production::ProductionData data(settings());
    const auto withPlans = [] {
        Work::WorkData work;
        work.plans = {Work::WorkPlan("aa-Ann"), Work::WorkPlan("jd-Jane Doe-Smith")};
        return work;
    };
    Work::WorkData before = withPlans();
    Work::FileRow file;
    file[Work::ColFileName] = "p";
    file[Work::ColDoctor] = "ABC";
    file[Work::ColLength] = "1";
    file[Work::ColUnits] = "Sides";
    // Places this file row in plan 1, whose owner has the 17-character name jd-Jane Doe-Smith.
    Work::MoveDataToWorkPlan(before, data, 1, Work::rowText(file), "ABC", "1", "Sides", before.plans[1].trans);

    // Saved, the name is cut to 15 characters; read back, the file is still Jane's.
    const auto records = WorkPlanFile::decode(WorkPlanFile::encode(Work::toRecords(before))).records;
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].trans, "jd-Jane Doe-Smi");
    Work::WorkData after = withPlans();
    // fromRecords must match the cut name jd-Jane Doe-Smi to plan 1, so plan 0 (aa-Ann) stays
    // empty.
    Work::fromRecords(after, data, records);
    EXPECT_TRUE(after.plans[0].isEmpty());
    EXPECT_EQ(after.plans[1].files.size(), 1);
}
