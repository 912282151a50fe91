// The recognition rules over a document's text and the office directory, without the office.

#include "QlmTest.h"
#include "Recognition.h"
#include "SampleOffice.h"

namespace {

OfficeDirectory::Doctor doc(const QString &initials, const QString &fullName = {}, const QStringList &others = {})
{
    return {initials, fullName, others};
}

// Two practices; "BC" comes before "ABC" in list order.
OfficeDirectory office()
{
    OfficeDirectory o;
    // List order inside and across practices decides ties. "BC" is a substring of "ABC", and "JS"
    // sits in both practices, so several cases depend on this exact order.
    o.practices = {{"Alpha Clinic", {doc("BC", "Bella Cho, M.D."), doc("JS", "John Smith, M.D.")}},
                   {"Beta Clinic", {doc("ABC", "Anna B. Cole, M.D.", {"PA", "NP"}), doc("JS", "Jane Stone, M.D.")}}};
    // "j" is a prefix of "jd", so the transcriptionist cases depend on the order of these entries.
    o.trans = {{"jd-Jane", "jd"}, {"mk-Maria", "mk"}, {"j-Jo", "j"}};
    // The fallback initials. A label file gets these, and "/qlm" in a text is recognised through
    // them.
    o.defaultInitials = "qlm";
    return o;
}

} // namespace

TEST(RecognitionRules, Doctor)
{
    const OfficeDirectory o = office();
    // A copy with the two practices swapped, so ABC is listed before BC. With the same text this
    // turns the expected doctor from "BC" into "ABC": the text alone does not decide.
    OfficeDirectory abcFirst = o;
    std::swap(abcFirst.practices[0], abcFirst.practices[1]);
    // A copy with no practices, for the last case, where even a label file name yields nothing.
    OfficeDirectory empty = o;
    empty.practices.clear();

    struct Case
    {
        const char *what;
        // A reference rather than a copy; every case points at one of the three directories above,
        // which outlive the array.
        const OfficeDirectory &office;
        QString text, fileName, doctor;
    };
    // Read together, the cases fix a precedence. An "initials/" reference comes first, matched
    // case-sensitively. Then a doctor's full name, then additional initials. Last comes "label" in
    // the file name, any case but not at index 0, which yields "Label". An empty expected doctor
    // means none is found.
    const Case cases[] = {
        {"ABC/ also holds BC/: the doctor listed first wins", o, "text\rABC/xyz\r", "a.doc", "BC"},
        {"ABC listed first", abcFirst, "text\rABC/xyz\r", "a.doc", "ABC"},
        {"reference is case-sensitive", o, "abc/xyz and bc/jd", "a.doc", ""},
        {"reference anywhere, even mid-word", o, "XJS/jd", "a.doc", "JS"},
        {"same initials in two practices: the first practice's", o, "JS/mk", "a.doc", "JS"},
        {"full name when no reference", o, "Signed: Anna B. Cole, M.D.\r", "a.doc", "ABC"},
        {"a reference beats a full name", o, "Anna B. Cole, M.D.\rJS/jd", "a.doc", "JS"},
        {"full name of the second JS gives its initials", o, "Jane Stone, M.D.", "a.doc", "JS"},
        {"additional initials give the doctor's own", o, "NP/jd", "a.doc", "ABC"},
        {"full name beats additional initials", o, "PA/jd John Smith, M.D.", "a.doc", "JS"},
        {"label in the name after its start", o, "Mr. A\r1 Elm St", "smith label.doc", "Label"},
        {"label at the start of the name does not count", o, "Mr. A", "label smith.doc", ""},
        {"first LABEL decides, as its position", o, "Mr. A", "label label.doc", ""},
        {"labels upper-cased", o, "Mr. A", "Jones Labels.DOC", "Label"},
        {"a reference beats the label name", o, "JS/jd", "smith label.doc", "JS"},
        {"nothing known", o, "Hello\r", "a.doc", ""},
        {"no practices: nothing, not even labels", empty, "ABC/xyz", "smith label.doc", ""},
    };
    // The case's description goes into the failure message, so a failing row can be found.
    for (const Case &c : cases)
        EXPECT_EQ(Recognition::doctor(c.text, c.fileName, c.office), c.doctor) << c.what;
}

TEST(RecognitionRules, TranscriptionistPracticeAndLabelDoctor)
{
    const OfficeDirectory o = office();
    // Results carry the leading slash. A reference that differs only in case, like "/MK", finds
    // nothing.
    EXPECT_EQ(Recognition::transcriptionist("ABC/mk", "Note", o), "/mk");
    // Trans order decides: "/j" of the third would match "/jd" too, but jd comes first.
    EXPECT_EQ(Recognition::transcriptionist("ABC/jd", "Note", o), "/jd");
    // "/jx" contains no "/jd" or "/mk", but it does contain "/j", so the third entry matches.
    EXPECT_EQ(Recognition::transcriptionist("ABC/jx", "Letter", o), "/j");
    // "qlm" is not a trans entry; it is found as the default initials.
    EXPECT_EQ(Recognition::transcriptionist("ABC/qlm", "Note", o), "/qlm");
    EXPECT_EQ(Recognition::transcriptionist("ABC/MK", "Note", o), "");
    // For type "Label" the reference in the text is ignored and the default initials are returned.
    EXPECT_EQ(Recognition::transcriptionist("ABC/mk", "Label", o), "/qlm") << "labels are always the service's own";

    // Returns the name of the first practice that lists the initials. The match is case-sensitive,
    // and empty initials find nothing.
    EXPECT_EQ(Recognition::practice("ABC", o), "Beta Clinic");
    EXPECT_EQ(Recognition::practice("JS", o), "Alpha Clinic");
    EXPECT_EQ(Recognition::practice("abc", o), "");
    EXPECT_EQ(Recognition::practice("", o), "");

    // "cole abc labels.doc" contains "bc" as well as "abc". BC is checked first in directory
    // order, so BC wins. Case is ignored here, unlike in text references.
    EXPECT_EQ(Recognition::labelDoctor("cole abc labels.doc", o), "BC") << "BC is listed before ABC";
    EXPECT_EQ(Recognition::labelDoctor("12-1 js labels.doc", o), "JS");
    EXPECT_EQ(Recognition::labelDoctor("js labels.doc", o), "") << "initials at the start do not count";
    // "bc" at index 2 counts; only a match at index 0 is refused.
    EXPECT_EQ(Recognition::labelDoctor("x-bc.doc", o), "BC");

    // A first paragraph that reads as a date makes a letter, otherwise a note. A doctor of "Label"
    // overrides both.
    EXPECT_EQ(Recognition::fileType("March 3, 2003", "JS"), "Letter");
    EXPECT_EQ(Recognition::fileType("PATIENT: Ann", "JS"), "Note");
    EXPECT_EQ(Recognition::fileType("March 3, 2003", "Label"), "Label");
    // Cuts at the first carriage return; a text without one is returned whole.
    EXPECT_EQ(Recognition::firstParagraph("March 3, 2003\rDear"), "March 3, 2003");
    EXPECT_EQ(Recognition::firstParagraph("only"), "only");
}

// Accepted forms include full or abbreviated month names, a leading weekday, day-month-year,
// month-year, month-day, and slash or dash numbers. Impossible days or months, words before the
// date, and a bare year or month are rejected.
TEST(RecognitionRules, ReadsAsDate)
{
    const struct
    {
        const char *text;
        bool date;
    } cases[] = {
        {"March 3, 2003", true},     {"  March 3, 2003  ", true}, {"Mar. 3, 2003", true},
        {"Sept 30, 2026", true},     {"Monday, March 3, 2003", true}, {"3 March 2003", true},
        {"March 2003", true},        {"December 2", true},        {"3/3/2003", true},
        {"12/13/26", true},          {"2003-03-03", true},        {"3-3-2003", true},
        {"February 30, 2003", false}, {"13/1/2003", false},       {"PATIENT: John Doe", false},
        {"", false},                 {"2003", false},             {"March", false},
        {"Dear Dr. Smith:", false},  {"RE: March 3, 2003", false}, {"May be seen again", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Recognition::readsAsDate(c.text), c.date) << c.text;
}

class OfficeDirectoryTest : public QlmTest
{
};

// Writes the sample office into the fixture's settings and loads it back. Practice, doctor and
// trans order must survive the round trip.
TEST_F(OfficeDirectoryTest, LoadsTheSampleOfficeInListOrder)
{
    SampleOffice::writeSettings(settings());
    const OfficeDirectory o = OfficeDirectory::load(settings());
    ASSERT_EQ(o.practices.size(), 3);
    EXPECT_EQ(o.practices[1].name, "Northgate Cardiology");
    EXPECT_EQ(o.allDoctorInitials(), QStringList({"JRM", "KL", "DPW", "SAN", "EOR"}));
    EXPECT_EQ(o.practices[1].doctors[1].fullName, "Susan A. Nguyen, M.D.");
    EXPECT_EQ(o.practices[1].doctors[1].additionalInitials, QStringList({"TB"}));
    // A stored "None" loads as an empty list.
    EXPECT_TRUE(o.practices[0].doctors[0].additionalInitials.isEmpty()) << "\"None\" is the empty list";
    EXPECT_EQ(o.transEntries(), QStringList({"jd-Jane", "mk-Maria", "rt-Rob"}));
    EXPECT_EQ(o.transInitials("mk-Maria"), "mk");
    EXPECT_EQ(o.defaultInitials, "qlm");

    // The sample's own expectations hold for its texts.
    for (const SampleOffice::TypedDocument &d : SampleOffice::documents()) {
        // Joined with carriage returns, the paragraph separator firstParagraph cuts at.
        const QString text = d.paragraphs.join('\r');
        QString doctor = Recognition::doctor(text, d.fileName, o);
        const QString type = Recognition::fileType(d.paragraphs.first(), doctor);
        if (type == "Label")
            doctor = Recognition::labelDoctor(d.fileName, o);
        EXPECT_EQ(doctor, d.doctor) << d.fileName.toStdString();
        EXPECT_EQ(type, d.fileType) << d.fileName.toStdString();
        EXPECT_EQ(Recognition::practice(doctor, o), d.practice) << d.fileName.toStdString();
        EXPECT_EQ(Recognition::transcriptionist(text, type, o), d.trans) << d.fileName.toStdString();
    }
}

// Only "None" practices and a trans entry without an Initials key are saved. The entry's initials
// come back empty, and the default initials are still "qlm".
TEST_F(OfficeDirectoryTest, MissingListsAndDefaults)
{
    settings().save("Settings", "Practice", "None");
    settings().save("Settings", "Trans", "jd-Jane");
    const OfficeDirectory o = OfficeDirectory::load(settings());
    EXPECT_FALSE(o.hasPractices());
    EXPECT_EQ(o.transInitials("jd-Jane"), "") << "no Initials key";
    EXPECT_EQ(o.defaultInitials, "qlm");
}
