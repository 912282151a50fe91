/*
 * Checks three parts of a doctor's master data. The first is the page-format token list, with its
 * undo history and its stored, value and display texts. The second is how header cells and labels
 * are parsed and named. The third is how a doctor's entries are loaded from and removed from a
 * practice's section of the settings store. A doctor's key is the practice key prefixed with the
 * doctor's initials, so "ABC" and "NoteFontSize" give "ABCNoteFontSize". Loading uses the
 * unprefixed practice value where the doctor's own value is empty. It writes those fallbacks back
 * only when asked to. The fixture supplies the store through QlmTest and one practice name that
 * both store tests use.
 */
#include "DoctorRecord.h"
#include "QlmTest.h"
#include "Values.h"

// The stored form ends each token with ";" and value() drops that last separator. display() joins
// the tokens with no separator, but "{Return}" adds one "\n" and the page break adds "\n" on each
// side. So "{Return}" followed by the break gives "\n\n" before the break and "\n" after it.
TEST(PageFormatTokens, StoredAndDisplayFormsFollowAddAndUndo)
{
    PageFormatTokens t;
    EXPECT_FALSE(t.canUndo());
    t.add(QStringLiteral("Page"));
    t.add(QString()); // blank choices are ignored
    t.add(QStringLiteral("'PageNum'"));
    t.add(QStringLiteral("{Return}"));
    t.add(QStringLiteral("{-----PageBreak-----}"));
    t.add(QStringLiteral("Continued..."));
    EXPECT_EQ(t.stored(), QStringLiteral("Page;'PageNum';{Return};{-----PageBreak-----};Continued...;"));
    EXPECT_EQ(t.value(), QStringLiteral("Page;'PageNum';{Return};{-----PageBreak-----};Continued..."));
    EXPECT_EQ(t.display(), QStringLiteral("Page'PageNum'{Return}\n\n{-----PageBreak-----}\nContinued..."));
    // The count is five, not six, because the blank add left no history step.
    EXPECT_EQ(t.historyLength(), 5);

    // Each undo takes off the last token added. Two undos remove "Continued..." and then the page
    // break, and the display form then ends with the newline of "{Return}".
    ASSERT_TRUE(t.undo());
    ASSERT_TRUE(t.undo());
    EXPECT_EQ(t.stored(), QStringLiteral("Page;'PageNum';{Return};"));
    EXPECT_EQ(t.display(), QStringLiteral("Page'PageNum'{Return}\n"));
    // undo() returns false once the history is empty, so this loop removes whatever is left.
    while (t.undo()) {
    }
    EXPECT_EQ(t.stored(), QString());
    EXPECT_EQ(t.display(), QString());
    EXPECT_FALSE(t.canUndo());

    // load() replaces the list and records one history step per token, so two tokens give a
    // history length of two.
    t.load(QStringLiteral("CONTINUED;Page"));
    EXPECT_EQ(t.tokens(), (QStringList{QStringLiteral("CONTINUED"), QStringLiteral("Page")}));
    EXPECT_EQ(t.historyLength(), 2);
    // "None" loads as an empty list, so value() is empty rather than "None".
    t.load(QStringLiteral("None"));
    EXPECT_EQ(t.value(), QString());
}

TEST(HeaderLayout, CellsAndLabels)
{
    // A cell is two numbers joined by ";", and text() writes the same form back.
    EXPECT_EQ(HeaderCell::parse(QStringLiteral("2;3")), (HeaderCell{2, 3}));
    EXPECT_EQ((HeaderCell{4, 6}).text(), QStringLiteral("4;6"));
    // Each of these must give an invalid cell: the "None" and empty placeholders, numbers outside
    // the accepted ranges, non-numbers and a third part.
    for (const char *bad : {"None", "", "0;1", "5;1", "1;7", "a;b", "1;2;3"})
        EXPECT_FALSE(HeaderCell::parse(QLatin1String(bad)).isValid()) << bad;
    // keyOf() drops the spaces from a label to make the key suffix. labelOf() maps a key back and
    // writes "Pt." as "PT. ".
    EXPECT_EQ(HeaderLayout::keyOf(QStringLiteral("PT. Name")), QStringLiteral("PT.Name"));
    EXPECT_EQ(HeaderLayout::keyOf(QStringLiteral("Appt. Desc.")), QStringLiteral("Appt.Desc."));
    EXPECT_EQ(HeaderLayout::labelOf(QStringLiteral("Pt.Number")), QStringLiteral("PT. Number"));
    EXPECT_EQ(HeaderLayout::dataLabels().size(), 8);
}

class DoctorRecordTest : public QlmTest
{
protected:
    // This is the practice section that both store tests write into and read from.
    const QString p = QStringLiteral("Acme Medical");
};

TEST_F(DoctorRecordTest, EmptyValuesFallBackToThePracticeAndAreSavedOnlyWhenAsked)
{
    SettingsStore &s = *m_store;
    // These unprefixed keys are the practice's own values, which the doctor "ABC" falls back to.
    s.save(p, QStringLiteral("Address"), QStringLiteral("1 Main St"));
    s.save(p, QStringLiteral("NoteFontSize"), QStringLiteral("11"));
    s.save(p, QStringLiteral("LetterPaperType"), QStringLiteral("2"));
    s.save(p, QStringLiteral("HeadingsToRemove"), QStringLiteral("PLAN,HISTORY"));
    s.save(p, QStringLiteral("MultiPageNoteFormat"), QStringLiteral("Page;'PageNum'"));
    s.save(p, QStringLiteral("ABCDoctorFullName"), QStringLiteral("Dr. A"));
    // For the doctor, "None" counts as empty, so the practice's "PLAN,HISTORY" is loaded in its
    // place.
    s.save(p, QStringLiteral("ABCHeadingsToRemove"), QStringLiteral("None"));
    s.save(p, QStringLiteral("ABCMultiPageLetterFormat"), QString()); // an empty list stays empty
    s.save(p, QStringLiteral("ABCPT.Name"), QStringLiteral("1;2"));
    // "None" for a header field leaves that field with an invalid cell instead of taking the
    // practice's.
    s.save(p, QStringLiteral("ABCShortDate"), QStringLiteral("None"));
    // Headings are cells separated by commas, so this value gives two headings.
    s.save(p, QStringLiteral("ABCHeadings"), QStringLiteral("1;1,2;1"));

    // Without the fourth argument, load() only reads; the check at the end confirms that no "ABC"
    // fallback key was written.
    const DoctorRecord read = DoctorRecord::load(s, p, QStringLiteral("ABC"));
    // No key is saved for these, and the record is expected to come back active, printing hard
    // copy, with units "Sides".
    EXPECT_TRUE(read.active);
    EXPECT_TRUE(read.printHardcopy);
    EXPECT_EQ(read.units, QStringLiteral("Sides"));
    EXPECT_EQ(read.address, QStringLiteral("1 Main St"));
    EXPECT_EQ(read.noteFontSize, QStringLiteral("11"));
    EXPECT_EQ(read.letterPaperType, 2);
    EXPECT_EQ(read.headingsToRemove, (QStringList{QStringLiteral("PLAN"), QStringLiteral("HISTORY")}));
    EXPECT_EQ(read.multiPageNoteFormat, (QStringList{QStringLiteral("Page"), QStringLiteral("'PageNum'")}));
    EXPECT_TRUE(read.multiPageLetterFormat.isEmpty());
    EXPECT_EQ(read.cellOf(QStringLiteral("PT.Name")), (HeaderCell{1, 2}));
    EXPECT_FALSE(read.cellOf(QStringLiteral("ShortDate")).isValid());
    EXPECT_EQ(read.headings.size(), 2);
    EXPECT_FALSE(s.hasKey(p, QStringLiteral("ABCNoteFontSize")));

    // With true, each fallback value is written under the doctor's prefix. The practice's
    // "Address" lands under "ABCDoctorAddress".
    DoctorRecord::load(s, p, QStringLiteral("ABC"), true);
    EXPECT_EQ(s.get(p, QStringLiteral("ABCNoteFontSize")), QStringLiteral("11"));
    EXPECT_EQ(s.get(p, QStringLiteral("ABCLetterPaperType")), QStringLiteral("2"));
    EXPECT_EQ(s.get(p, QStringLiteral("ABCDoctorAddress")), QStringLiteral("1 Main St"));
    EXPECT_FALSE(s.hasKey(p, QStringLiteral("ABCLetterFontSize"))); // the practice has none either
    // Nothing is written when the practice has no value either.
    EXPECT_FALSE(s.hasKey(p, QStringLiteral("ABCNotePaperType")));
}

TEST_F(DoctorRecordTest, RemoveTakesExactlyTheDoctorsKeys)
{
    SettingsStore &s = *m_store;
    DoctorRecord r;
    r.practice = p;
    r.initials = QStringLiteral("ABC");
    r.fullName = QStringLiteral("Dr. A");
    r.noteFontSize = QStringLiteral("10");
    r.fields.insert(QStringLiteral("PT.Name"), HeaderCell{1, 1});
    // Besides the "ABC" keys, the saved section also holds unprefixed "NoteFontSize" and "PT.Name"
    // values with the doctor's values, and the checks below expect them to survive the removal.
    r.save(s);
    s.save(p, QStringLiteral("ABCLabels"), QStringLiteral("1"));
    s.save(p, QStringLiteral("ABCPage2s"), QStringLiteral("1"));
    s.save(p, QStringLiteral("ABCTime"), QStringLiteral("12"));
    s.save(p, QStringLiteral("ABCLines"), QStringLiteral("340"));
    // "ABD" shares two letters with "ABC" but belongs to another doctor, so it must be left alone.
    s.save(p, QStringLiteral("ABDDoctorFullName"), QStringLiteral("Dr. B"));

    DoctorRecord::remove(s, p, QStringLiteral("ABC"));
    QStringList left;
    // getAll() yields key and value pairs, and only the keys with the "ABC" prefix are collected,
    // in the store's order.
    for (const auto &[key, value] : s.getAll(p))
        if (key.startsWith(QLatin1String("ABC")))
            left.append(key);
    // remove() deletes "ABCLabels" and "ABCPage2s" but leaves "ABCTime" and "ABCLines".
    EXPECT_EQ(left, (QStringList{QStringLiteral("ABCTime"), QStringLiteral("ABCLines")}));
    EXPECT_EQ(s.get(p, QStringLiteral("NoteFontSize")), QStringLiteral("10")); // the practice copy stays
    EXPECT_EQ(s.get(p, QStringLiteral("PT.Name")), QStringLiteral("1;1"));
    EXPECT_EQ(s.get(p, QStringLiteral("ABDDoctorFullName")), QStringLiteral("Dr. B"));
}
