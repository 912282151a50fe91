/*
 * Checks the report file's binary form, where every record is a 224-byte slot. When a description
 * is given, three header slots (Practice, Start Date, End Date) split from it come first, then one
 * slot per data row, and subtotal rows get no slot. The local Slot builder lays out the expected
 * bytes field by field, so the writer's output can be compared byte for byte. Readers are fed the
 * same bytes to check round trips, cut tails, a fractional day and refusals of foreign files.
 * Writer refusals must leave the earlier file untouched.
 */
#include "ReportFile.h"

#include "CodePage.h"

#include "QlmTest.h"

#include <QFile>

#include <cstring>

namespace {

// A record slot built straight from the layout table, without the program's field constants.
class Slot
{
public:
    // Every slot starts as 224 zero bytes, so a numeric field that is never set stays zero; the
    // Trans.'s Lines of "0" in the second expected data row relies on this.
    Slot() : m_bytes(224, '\0') {}
    // Fixed-width text: the value's bytes up to the width, then spaces. Longer values are cut, so
    // "jd-Jane Doe With A Long Name" at width 15 becomes "jd-Jane Doe Wit". Callers pass bytes
    // already in the file's encoding.
    Slot &text(int offset, int width, const QByteArray &value)
    {
        for (int i = 0; i < width; ++i)
            m_bytes[offset + i] = i < value.size() ? value[i] : ' ';
        return *this;
    }
    // The Billing Date is an 8-byte double of days at offset 0. memcpy copies the host's byte
    // order, so the expected bytes match the file only on a little-endian host.
    Slot &date(double days)
    {
        std::memcpy(m_bytes.data(), &days, 8); // the test machine is little-endian
        return *this;
    }
    // Little-endian 16-bit integer, low byte first, so -3 is written as FD FF.
    Slot &int16(int offset, qint16 v)
    {
        m_bytes[offset] = char(v & 0xFF);
        m_bytes[offset + 1] = char((v >> 8) & 0xFF);
        return *this;
    }
    // Little-endian 32-bit integer. Shifting the value as unsigned keeps a negative number from
    // sign-extending into the higher bytes.
    Slot &int32(int offset, qint32 v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes[offset + i] = char((quint32(v) >> (8 * i)) & 0xFF);
        return *this;
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// A header slot leaves the date bytes zero and puts its name in the 15-byte transcriptionist field
// and its value in the 50-byte file-name field.
Slot header(const QByteArray &name, const QByteArray &value)
{
    return Slot().text(11, 15, name).text(26, 50, value);
}

// Arguments follow the order makeReportRow takes its first eight columns: date, doctor,
// transcriptionist, file, type, total, trans lines, date index.
ReportRow dataRow(const QString &date, const QString &doctor, const QString &trans, const QString &file,
                  const QString &type, const QString &total, const QString &transLines, const QString &index)
{
    return makeReportRow({date, doctor, trans, file, type, total, transLines, index});
}

// Goes through write() and reads the file back, so the path to disk is tested too. EXPECT lets a
// failing test carry on with whatever bytes could be read.
QByteArray writeFile(const QString &name, const QString &description, const ReportRows &rows)
{
    ReportFile::Writer writer;
    EXPECT_TRUE(writer.write(name, description, rows)) << writer.errorString().toStdString();
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

class ReportFileTest : public QlmTest
{
};

} // namespace

// The first row tests truncation in each text field: "1:30:00" keeps 6 characters ("1:30:0"), the
// 80-character file name keeps 50, and "Min€é" is encoded as Windows-1252 (€ 0x80, é 0xE9) in its
// 7 bytes.
TEST_F(ReportFileTest, WritesTheLayoutByteForByte)
{
    ReportRow production = dataRow("6/5/2003", "AB", "jd-Jane Doe With A Long Name", QString(80, 'x'), "Note",
                                   "12", "-3", "20030605");
    production[ReportColumn::Time] = "1:30:00";
    production[ReportColumn::LinesPerHour] = "150.5";
    production[ReportColumn::Length] = "12:34";
    production[ReportColumn::Units] = QString::fromUtf8("Min€é");
    // The middle row is a subtotal, and no slot is expected for it, so the writer must drop
    // subtotal rows.
    const ReportRows rows{production,
                          makeReportRow({"6/5/2003", "AB", "Sub Total", "12", "", "", "", "20030605"}),
                          dataRow("12/31/1999", "XYZ", "qlm-Quillmate", "b.doc", "Letter", "32767", "0", "19991231")};

    // The description is split at "  -  " and at the dash between the two dates to give the three
    // header values.
    const QByteArray written =
        writeFile(path("r.rpt"), "Smith-Jones Practice  -  6/1/2003-6/30/2003", rows);

    QByteArray expected;
    expected += header("Practice", "Smith-Jones Practice").bytes();
    expected += header("Start Date", "6/1/2003").bytes();
    expected += header("End Date", "6/30/2003").bytes();
    // 6/5/2003 is day 37777 after 12/30/1899; 12/31/1999 is day 36525.
    expected += Slot()
                    .date(37777)
                    .text(8, 3, "AB")
                    .text(11, 15, "jd-Jane Doe Wit")
                    .text(26, 50, QByteArray(50, 'x'))
                    .text(76, 10, "Note")
                    .int16(86, 12)
                    .int16(88, -3)
                    .int32(90, 20030605)
                    .text(94, 6, "1:30:0")
                    .text(100, 5, "150.5")
                    .text(105, 8, "12:34")
                    .text(113, 7, "Min\x80\xE9")
                    .bytes();
    // 32767 is the largest value the 16-bit Total Lines field holds. Empty text fields are written
    // as spaces, not zeros.
    expected += Slot()
                    .date(36525)
                    .text(8, 3, "XYZ")
                    .text(11, 15, "qlm-Quillmate")
                    .text(26, 50, "b.doc")
                    .text(76, 10, "Letter")
                    .int16(86, 32767)
                    .int32(90, 19991231)
                    .text(94, 6, "")
                    .text(100, 5, "")
                    .text(105, 8, "")
                    .text(113, 7, "")
                    .bytes();
    // Comparing hex strings makes a failure show which byte differs.
    EXPECT_EQ(written.toHex(' ').toStdString(), expected.toHex(' ').toStdString());
}

// A character beyond the code page is one "?" whatever its size in UTF-16: an emoji in the
// 3-character doctor field leaves room for the letter after it.
TEST_F(ReportFileTest, AnEmojiIsOneQuestionMark)
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    EXPECT_EQ(CodePage::toWindows1252(smile), "?");
    EXPECT_EQ(CodePage::toWindows1252("a" + smile + "\u20AC"), "a?\x80");
    // With an empty description, encode writes no header slots, so the doctor field sits at bytes
    // 8 to 10 of the first slot.
    const QByteArray bytes = ReportFile::Writer().encode(
        QString(), {dataRow("6/5/2003", "A" + smile + "B", "jd-Jane", "a.doc", "Note", "1", "1", "20030605")});
    EXPECT_EQ(bytes.mid(8, 3), "A?B");
}

TEST_F(ReportFileTest, RoundTripKeepsRowsHeadersAndPadsTheDoctor)
{
    const ReportRows rows{dataRow("6/5/2003", "AB", "jd-Jane", "a.doc", "Note", "10", "9", "20030605"),
                          dataRow("6/6/2003", "XYZ", "bk-Bob", "b.doc", "Letter", "20", "20", "20030606")};
    const QByteArray bytes = writeFile(path("r.rpt"), "Smith  -  6/1/2003-6/30/2003", rows);

    // The reader must give back both the split header fields and the description they came from.
    ReportFile::Reader reader;
    ASSERT_TRUE(reader.read(path("r.rpt"))) << reader.errorString().toStdString();
    const auto &c = reader.contents();
    EXPECT_TRUE(c.hasHeader);
    EXPECT_EQ(c.practice, "Smith");
    EXPECT_EQ(c.startDate, "6/1/2003");
    EXPECT_EQ(c.endDate, "6/30/2003");
    EXPECT_EQ(c.description, "Smith  -  6/1/2003-6/30/2003");
    ASSERT_EQ(c.rows.size(), 2);
    // The doctor is stored padded to three characters ("AB ") and read back trimmed.
    EXPECT_EQ(bytes.mid(224 * 3 + 8, 3), "AB ");
    EXPECT_EQ(c.rows[0], rows[0]);
    EXPECT_EQ(c.rows[1], rows[1]);
}

TEST_F(ReportFileTest, WithoutDescriptionTheFirstDataRowIsRecordOne)
{
    // Without a description the file is a single data slot, and its file name sits at offset 26 of
    // byte 0.
    const QByteArray bytes =
        writeFile(path("r.rpt"), QString(), {dataRow("6/5/2003", "AB", "jd-Jane", "a.doc", "Note", "1", "1", "20030605")});
    ASSERT_EQ(bytes.size(), 224);
    EXPECT_EQ(bytes.mid(26, 5), "a.doc");

    ReportFile::Reader reader;
    ASSERT_TRUE(reader.readBytes(bytes));
    EXPECT_FALSE(reader.contents().hasHeader);
    EXPECT_EQ(reader.contents().description, "");
    EXPECT_EQ(reader.contents().rows.size(), 1);
}

// The description adds 3 header slots to the 2 data slots. The last field ends at 113 + 7 = 120,
// so the cut copy keeps 4 slots and the 120 data bytes of the fifth, leaving out only its padding.
TEST_F(ReportFileTest, LastSlotCutAfterItsDataReadsTheSame)
{
    const ReportRows rows{dataRow("6/5/2003", "AB", "jd-Jane", "a.doc", "Note", "10", "9", "20030605"),
                          dataRow("6/6/2003", "AB", "jd-Jane", "b.doc", "Note", "5", "5", "20030606")};
    ReportFile::Writer writer;
    const QByteArray full = writer.encode("P  -  6/1/2003-6/30/2003", rows);
    ASSERT_EQ(full.size(), 5 * 224);

    ReportFile::Reader a, b;
    ASSERT_TRUE(a.readBytes(full));
    ASSERT_TRUE(b.readBytes(full.left(4 * 224 + 120)));
    EXPECT_EQ(a.contents().rows, b.contents().rows);
    EXPECT_EQ(b.contents().rows.size(), 2);
}

// A Billing Date stored with a time of day (as another program may write it) is that day:
// 37775 is 6/3/2003, and .75 is six in the evening.
TEST_F(ReportFileTest, BillingDateWithATimeOfDayReadsAsThatDay)
{
    // 37775.75 must read as 6/3/2003. The reader keeps the whole day and drops the fraction;
    // rounding would give 37776, which is 6/4/2003.
    const QByteArray bytes = Slot()
                                 .date(37775.75)
                                 .text(8, 3, "AB")
                                 .text(11, 15, "jd-Jane")
                                 .text(26, 50, "a.doc")
                                 .text(76, 10, "Note")
                                 .int16(86, 10)
                                 .int16(88, 10)
                                 .int32(90, 20030603)
                                 .text(94, 6, "")
                                 .text(100, 5, "")
                                 .text(105, 8, "")
                                 .text(113, 7, "")
                                 .bytes();
    ReportFile::Reader reader;
    ASSERT_TRUE(reader.readBytes(bytes)) << reader.errorString().toStdString();
    ASSERT_EQ(reader.contents().rows.size(), 1);
    EXPECT_EQ(reader.contents().rows.at(0).at(ReportColumn::BillingDate), "6/3/2003");
}

TEST_F(ReportFileTest, RefusesFilesThatAreNotReportFiles)
{
    const QByteArray good = ReportFile::Writer().encode(
        QString(), {dataRow("6/5/2003", "AB", "jd-Jane", "a.doc", "Note", "10", "9", "20030605")});
    QByteArray garbageDate = good;
    garbageDate.replace(0, 8, QByteArray(8, '\xFF')); // a NaN

    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *error;
    } cases[] = {
        {"not a date", garbageDate, "no valid date"},
        {"text file", QByteArray(224, 'a'), "no valid date"},
    };
    // Each bad case is written to disk and read by path, so the error can name the file. On
    // refusal no rows may be kept.
    for (const Case &c : cases) {
        QFile f(path("bad.rpt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        ReportFile::Reader reader;
        EXPECT_FALSE(reader.read(path("bad.rpt"))) << c.name;
        EXPECT_TRUE(reader.errorString().contains("bad.rpt is not a report file")) << c.name;
        EXPECT_TRUE(reader.errorString().contains(c.error)) << c.name << ": " << reader.errorString().toStdString();
        EXPECT_TRUE(reader.contents().rows.isEmpty()) << c.name;
    }

    // Whole records are read and a cut tail is reported beside them, not instead of them.
    for (const auto &[bytes, rows, warning] :
         {std::tuple{good + QByteArray(100, ' '), 1, "ends in a record cut short (100 of 120 bytes); the 1 whole records before it were read."},
          std::tuple{good.left(100), 0, "ends in a record cut short (100 of 120 bytes); the 0 whole records before it were read."}}) {
        // A tail shorter than a full record is a warning, not a failure. Adding 100 spaces to one
        // good slot leaves 1 whole record. The first 100 bytes of a slot leave none, and both
        // count 100 of the 120 data bytes.
        ReportFile::Reader reader;
        EXPECT_TRUE(reader.readBytes(bytes));
        EXPECT_EQ(reader.contents().rows.size(), rows);
        EXPECT_EQ(reader.warning(), warning);
    }

    // Zero bytes is an empty report with no warning, while a file that does not exist fails at
    // opening.
    ReportFile::Reader empty;
    EXPECT_TRUE(empty.readBytes({}));
    EXPECT_TRUE(empty.warning().isEmpty());
    EXPECT_TRUE(empty.contents().rows.isEmpty());
    ReportFile::Reader missing;
    EXPECT_FALSE(missing.read(path("nothing.rpt")));
    EXPECT_TRUE(missing.errorString().contains("cannot be opened"));
}

TEST_F(ReportFileTest, RefusesValuesTheFileCannotHoldAndKeepsTheOldFile)
{
    const ReportRows good{dataRow("6/5/2003", "AB", "jd-Jane", "a.doc", "Note", "10", "9", "20030605")};
    const QByteArray before = writeFile(path("r.rpt"), QString(), good);

    // 32768 and -40000 fall outside qint16 (-32768 to 32767), and 2147483648 is one past the
    // qint32 maximum. These are the limits of the 2-byte and 4-byte fields in the layout.
    struct Case
    {
        ReportRow row;
        const char *error;
        int number = 13; // 6: too large for its field; 13: not a date or number
    } cases[] = {
        {dataRow("6/5/2003", "AB", "jd", "a", "Note", "32768", "1", "20030605"),
         "Row 2 cannot be saved: the Total Lines \"32768\" is too large for a report file (at most 32767).", 6},
        {dataRow("6/5/2003", "AB", "jd", "a", "Note", "1", "-40000", "20030605"),
         "Row 2 cannot be saved: the Trans.'s Lines \"-40000\" is too large", 6},
        {dataRow("6/5/2003", "AB", "jd", "a", "Note", "ten", "1", "20030605"), "\"ten\" is not a number."},
        {dataRow("13/45/2003", "AB", "jd", "a", "Note", "1", "1", "20030605"), "Billing Date \"13/45/2003\" is not a date."},
        {dataRow("6/5/2003", "AB", "jd", "a", "Note", "1", "1", "99999999999"), "Date Index", 6},
        {dataRow("6/5/2003", "AB", "jd", "a", "Note", "1", "1", "2147483648"),
         "the Date Index \"2147483648\" is too large for a report file (at most 2147483647).", 6},
        {dataRow("6/5/2003", "AB", "jd", "a", "Note", "1", "1", "2003.5"), "the Date Index \"2003.5\" is not a whole number."},
    };
    // Each bad row follows a good one, so the message names Row 2. The file is reread after every
    // case, so any partial write would show up as a difference from before.
    for (const Case &c : cases) {
        ReportFile::Writer writer;
        EXPECT_FALSE(writer.write(path("r.rpt"), QString(), {good[0], c.row}));
        EXPECT_TRUE(writer.errorString().contains(c.error)) << writer.errorString().toStdString();
        EXPECT_EQ(writer.errorNumber(), c.number) << c.error;
        QFile f(path("r.rpt"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
}
