// The dictation summary appended to a note document (real documents through the office, read
// back as table cells and as the printed PDF), and the label-correction window.

#include "DictationSummary.h"
#include "PrintedPdf.h"
#include "ProjectTest.h"
#include "frmQLMLabelCorrection.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

namespace {

// Only the five fields the summary reads are filled. The address defaults to empty, and the
// expected tables show "No" in the last column for rows without a real address.
ExtractedData::Row summaryRow(const QString &first, const QString &last, const QString &date, const QString &type,
                              const QString &address = {})
{
    ExtractedData::Row row;
    row[ExtractedData::FirstName] = first;
    row[ExtractedData::LastName] = last;
    row[ExtractedData::Date] = date;
    row[ExtractedData::AppointmentDescription] = type;
    row[ExtractedData::Address] = address;
    return row;
}

// Paragraphs are split by "\r", as the office stores them. In the first test, the rows that carry
// this address are the ones expected to read "Yes".
const QString kAddress = QStringLiteral("Dr. John Smith\r1 Main St.\rSpringfield, PA 12345");

} // namespace

// Each test here runs the real office through word() and writes its files under path().
class DictationSummaryTest : public QlmTest
{
protected:
    // Every open document is closed unsaved before the base teardown runs, so the next test's
    // note() starts from a freshly written file.
    void TearDown() override
    {
        for (Document &d : word().documents())
            d.close(false);
        QlmTest::TearDown();
    }

    // A one-page note document, open and active.
    Document note()
    {
        const QString file = path("12-4 morgan.doc");
        // Page 1 of the printed PDF is later checked for the third of these paragraphs.
        SampleOffice::writeDocument(word(), file, {"PATIENT: Mary O'Brien", "03/03/03 - INITIAL EVALUATION",
                                                   "The patient is doing well.", "JRM/jd"});
        return word().open(file);
    }
    // The real program folder holds the summary template. The doctor's name is expected in the
    // finished text, with no "<Doctor>" left behind.
    DictationSummaryOptions options() const
    {
        DictationSummaryOptions o;
        o.programFolder = Places::programFolder();
        o.doctorFullName = QStringLiteral("Dr. Jane Roe-Morgan");
        return o;
    }
    // The text of each page of the document printed to a PDF file.
    QStringList printedPages(Document &doc)
    {
        // Printing to a PDF checks the layout the office actually produces, page by page.
        PrintOptions print;
        print.pdfFile = path("printed.pdf");
        doc.printOut(print);
        return PrintedPdf::pages(print.pdfFile);
    }
    // The rows of the document's table `t` below its caption row, cells joined by "|".
    static QStringList tableRows(const Document &doc, int t)
    {
        // Row 1 is the caption, so reading starts at row 2. Exactly four cells are read, so an
        // empty spacer row comes back as "|||".
        QStringList rows;
        for (int r = 2; r <= doc.tableRows(t); ++r) {
            QStringList cells;
            for (int c = 1; c <= 4; ++c)
                cells << doc.cellText(t, r, c);
            rows << cells.join(u'|');
        }
        return rows;
    }
};

// The rows arrive unsorted, in lower or upper case, and with stray "\r" and "\t". The expected
// rows show names as "Last, First" with only the first letter capitalised, control characters
// dropped, and same-date lines ordered by name (Adams before Zed).
TEST_F(DictationSummaryTest, LinesSortedAndGroupedByDateOnAPageAfterTheNotes)
{
    Document doc = note();
    ExtractedData data;
    data.rows = {
        summaryRow("john", "zed", "03/04/03", "FOLLOW UP", kAddress),
        summaryRow("mary", "o'brien", "03/03/03\r", "INITIAL\tEVALUATION\r"),
        summaryRow("ann", "ADAMS", "03/04/03", "RECHECK", kAddress),
        // No type of note: no line, and no empty row of its own.
        summaryRow("bob", "empty", "03/05/03", "  "),
        // No date: the index of the row before (03/05/03), so it sorts last, not first.
        summaryRow("carl", "missing", "MISSING DATA", "X-RAY"),
        // "00/00/00" is the index 0: first.
        summaryRow("dee", "zero", "00/00/00", "CONSULT", "  "),
    };
    // Returns true when the summary was appended.
    ASSERT_TRUE(ProcessDictationSummarySheet(word(), doc, data, options()));

    ASSERT_EQ(doc.tableCount(), 1);
    // Five lines fall into four date groups: 00/00/00, 03/03/03, 03/04/03, and Carl's line indexed
    // as 03/05/03 from Bob's dropped row. Each change of date adds one empty row, so 5 + 3 = 8
    // rows.
    EXPECT_EQ(tableRows(doc, 1), QStringList({"Zero, Dee|00/00/00|CONSULT|No", "|||",
                                              "O'brien, Mary|03/03/03|INITIALEVALUATION|No", "|||",
                                              "Adams, Ann|03/04/03|RECHECK|Yes", "Zed, John|03/04/03|FOLLOW UP|Yes", "|||",
                                              "Missing, Carl|MISSING DATA|X-RAY|No"}));
    // The note stays first, and neither "<Start>" nor "Continued..." survives on a one-page
    // summary.
    const QString text = doc.text();
    EXPECT_TRUE(text.startsWith("PATIENT: Mary O'Brien")) << text.toStdString();
    EXPECT_TRUE(text.contains("Dr. Jane Roe-Morgan"));
    EXPECT_FALSE(text.contains("<Doctor>"));
    EXPECT_FALSE(text.contains("<Start>"));
    EXPECT_FALSE(text.contains("Continued..."));
    // The process itself saved the document, so nothing is left modified.
    EXPECT_TRUE(doc.saved());

    // The summary is a page of its own after the note, and the saved file holds it.
    const QStringList pages = printedPages(doc);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("The patient is doing well.")) << pages[0].toStdString();
    EXPECT_FALSE(pages[0].contains("Dictation Summary"));
    EXPECT_TRUE(pages[1].contains("Dictation Summary")) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains("Patient Name")) << pages[1].toStdString();
    // The document is reopened from disk to prove the saved file, not only the open copy, holds
    // the summary.
    const QString file = doc.fullName();
    doc.close(false);
    Document reopened = word().open(file);
    EXPECT_TRUE(reopened.text().contains("Missing, Carl"));
}

// Forty lines are entered in reverse order. Sorted by name at 32 lines per page, they split 32 + 8
// over two tables, and the printout has three pages: the note plus two summary pages.
TEST_F(DictationSummaryTest, FortyLinesContinueOnASecondPageNumberedTwo)
{
    Document doc = note();
    ExtractedData data;
    // Zero-padding to two digits makes "patient09" sort before "patient10" as text.
    for (int i = 40; i >= 1; --i)
        data.rows << summaryRow("pat", QStringLiteral("patient%1").arg(i, 2, 10, QLatin1Char('0')), "03/03/03", "OFFICE VISIT");
    ASSERT_TRUE(ProcessDictationSummarySheet(word(), doc, data, options()));

    ASSERT_EQ(doc.tableCount(), 2);
    const QStringList first = tableRows(doc, 1);
    const QStringList second = tableRows(doc, 2);
    ASSERT_EQ(first.size(), 32);
    ASSERT_EQ(second.size(), 8);
    EXPECT_EQ(first.first(), "Patient01, Pat|03/03/03|OFFICE VISIT|No");
    EXPECT_EQ(second.first(), "Patient33, Pat|03/03/03|OFFICE VISIT|No");
    EXPECT_EQ(second.last(), "Patient40, Pat|03/03/03|OFFICE VISIT|No");

    const QStringList pages = printedPages(doc);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[1].contains("Patient32, Pat")) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains("Continued...")) << pages[1].toStdString();
    EXPECT_FALSE(pages[1].contains("Patient33"));
    // The third printed page is the summary's own page 2, and its "<PageNumber>" field is filled
    // in.
    EXPECT_TRUE(pages[2].contains("Page 2")) << pages[2].toStdString();
    EXPECT_TRUE(pages[2].contains("Dr. Jane Roe-Morgan"));
    EXPECT_TRUE(pages[2].contains("Patient40, Pat"));
    EXPECT_FALSE(pages[2].contains("Continued..."));
    EXPECT_FALSE(pages[2].contains("<PageNumber>"));
}

// The line and page splitting are checked without any document or office.
TEST(DictationSummaryPagesTest, PagesHoldThirtyTwoRowsAndADateStartingAPageNeedsNoEmptyRow)
{
    // 31 lines of one date, then two of the next: the empty row and the 32nd line would make 33
    // rows, so the new date begins page 2 at its top.
    ExtractedData data;
    for (int i = 0; i < 31; ++i)
        data.rows << summaryRow("a", QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0')), "03/03/03", "VISIT");
    data.rows << summaryRow("b", "x", "03/04/03", "VISIT") << summaryRow("c", "y", "03/04/03", "VISIT");
    // The false turns the "cl" cover-letter rule off.
    const QList<DictationSummary::Page> pages = DictationSummary::pages(DictationSummary::lines(data, false));
    ASSERT_EQ(pages.size(), 2);
    // The date change falls at the page boundary, so page 1 ends after 31 rows with no trailing
    // empty row.
    EXPECT_EQ(pages[0].rows.size(), 31);
    EXPECT_EQ(pages[1].rows, QList<QStringList>({{"X, B", "03/04/03", "VISIT", "No"}, {"Y, C", "03/04/03", "VISIT", "No"}}));

    // Exactly 32 lines fill one page and make no empty second one.
    data.rows.resize(31);
    // Thirty-two lines of one date need no spacer row, so they fill exactly one page.
    data.rows << summaryRow("z", "zz", "03/03/03", "VISIT");
    EXPECT_EQ(DictationSummary::pages(DictationSummary::lines(data, false)).size(), 1);
}

// Three written date forms must all come out as "MM/DD/YY", with a "YYYYMMDD" index for sorting.
TEST(DictationSummaryLinesTest, CoverLetterColumnAndDatesWrittenOut)
{
    ExtractedData data;
    data.rows << summaryRow("a", "one", "3/4/2003", "VISIT", kAddress) << summaryRow("b", "two", "March 5, 2003", "VISIT", kAddress)
              << summaryRow("c", "three", "03-06-03", "VISIT", kAddress);
    // "CL " in upper case with a trailing space is still expected to count as "cl".
    data.rows[0][ExtractedData::Custom1] = "CL ";
    // With the "cl" rule only the row whose first custom field reads "cl" gets "Yes".
    const struct
    {
        bool rule;
        QStringList letters;
    } cases[] = {{false, {"Yes", "Yes", "Yes"}}, {true, {"Yes", "No", "No"}}};
    // The same three rows are run once with the rule off and once with it on.
    for (const auto &c : cases) {
        const QList<DictationSummary::Line> lines = DictationSummary::lines(data, c.rule);
        ASSERT_EQ(lines.size(), 3);
        QStringList letters, dates, indexes;
        for (const DictationSummary::Line &l : lines) {
            letters << l.coverLetter;
            dates << l.dateOfNote;
            indexes << l.dateIndex;
        }
        EXPECT_EQ(letters, c.letters);
        EXPECT_EQ(dates, QStringList({"03/04/03", "03/05/03", "03/06/03"}));
        EXPECT_EQ(indexes, QStringList({"20030304", "20030305", "20030306"}));
    }
}

// The program folder holds one support file but not the summary template.
TEST_F(DictationSummaryTest, AMissingTemplateIsReportedAndLeavesTheNoteAsItWas)
{
    QDir().mkpath(path("program"));
    ASSERT_TRUE(QFile::copy(Places::supportFile("QLM filecopy.AVI"), path("program/QLM filecopy.AVI")));
    // The global program folder and the options both point at the same folder the message names.
    Places::setProgramFolder(path("program"));
    Document doc = note();
    const QString before = doc.text();
    ExtractedData data;
    data.rows << summaryRow("ann", "lee", "03/03/03", "VISIT");
    DictationSummaryOptions o = options();
    o.programFolder = path("program");
    // The expected message is registered before the call that raises it.
    m_ui->expectMessage("'QLM Dictation Summary.doc' is not in:\n\n" + QDir::toNativeSeparators(path("program"))
                        + "\n\n'QLM Dictation Summary.doc' must be in the same directory as 'Quillmate'");
    EXPECT_FALSE(ProcessDictationSummarySheet(word(), doc, data, o));
    // On failure, the note's text and its saved state are unchanged.
    EXPECT_EQ(doc.text(), before);
    EXPECT_TRUE(doc.saved());
}

// ------------------------------------------------------------------------- label correction

class LabelCorrectionTest : public QlmTest
{
protected:
    // Widgets are found by their object names in the dialog.
    static QTextEdit *box(QDialog &d) { return d.findChild<QTextEdit *>("rtbLabelCorrection"); }
    static QPushButton *button(QDialog &d, const char *name) { return d.findChild<QPushButton *>(name); }
    // Selects the box's paragraph `line` with its mark, as a user drags over it, and deletes it.
    static void deleteLine(QTextEdit *box, int line)
    {
        // Extending the selection to the next block takes the paragraph mark too, so the whole
        // line goes rather than leaving an empty one. The Delete key goes through the editor, so
        // the edit enters the undo history.
        QTextCursor c(box->document()->findBlockByNumber(line));
        c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        box->setTextCursor(c);
        QTest::keyClick(box, Qt::Key_Delete);
    }
};

TEST_F(LabelCorrectionTest, EditsAreUndoneOneByOneAndOkGivesTheCorrectedCell)
{
    // The cell arrives with "\r" separators, and the box shows them as "\n".
    const LabelCellText cell{"Dr. John Smith\rMercy Hospital\rSuite 200\rBuilding 4\r1 Main St.\rSpringfield, PA 12345",
                             "Courier", 11};
    m_ui->expectDialog("frmQLMLabelCorrection", [](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "QVR - Label Correction");
        QTextEdit *rtb = box(d);
        auto *size = d.findChild<QComboBox *>("cmbFontSize");
        auto *name = d.findChild<QComboBox *>("cmbFontName");
        QPushButton *undo = button(d, "cmdUndo");
        EXPECT_EQ(rtb->toPlainText(),
                  "Dr. John Smith\nMercy Hospital\nSuite 200\nBuilding 4\n1 Main St.\nSpringfield, PA 12345");
        EXPECT_EQ(name->currentText(), "Courier");
        EXPECT_EQ(size->currentText(), "11");
        EXPECT_EQ(undo->toolTip(), "Undo last action");
        // Nothing has been done yet, so there is nothing to undo.
        EXPECT_FALSE(undo->isEnabled());

        deleteLine(rtb, 3); // Building 4
        EXPECT_TRUE(undo->isEnabled());
        // The whole text is selected, so the new size applies to every line and corrected()
        // reports 9.
        rtb->selectAll();
        size->setCurrentText("9");
        EXPECT_EQ(static_cast<frmQLMLabelCorrection &>(d).corrected().fontSize, 9);
        // Undo: the size first, then the line.
        undo->click();
        EXPECT_EQ(static_cast<frmQLMLabelCorrection &>(d).corrected().fontSize, 11);
        EXPECT_FALSE(rtb->toPlainText().contains("Building 4"));
        EXPECT_TRUE(undo->isEnabled());
        // The second undo restores the deleted line and empties the history, which disables the
        // button.
        undo->click();
        EXPECT_TRUE(rtb->toPlainText().contains("Building 4"));
        EXPECT_FALSE(undo->isEnabled());

        deleteLine(rtb, 2); // Suite 200
        // A part of the text in another size: the selection shows no size, OK writes 10.
        QTextCursor c(rtb->document());
        // Only the first line is selected, so only it becomes 8 while the rest stays 11.
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        rtb->setTextCursor(c);
        size->setCurrentText("8");
        rtb->selectAll();
        // With 8 and 11 both in the selection, the size combo shows no entry.
        EXPECT_EQ(size->currentIndex(), -1);
        button(d, "cmdOK")->click();
        // The dialog's result is handed back to expectDialog.
        return d.result();
    });
    // correctLabel returns an empty optional unless OK was pressed.
    const std::optional<LabelCellText> result = correctLabel(cell);
    ASSERT_TRUE(result);
    // "Suite 200" is gone and the lines come back joined by "\n".
    EXPECT_EQ(result->text, "Dr. John Smith\nMercy Hospital\nBuilding 4\n1 Main St.\nSpringfield, PA 12345");
    EXPECT_EQ(result->fontName, "Courier");
    EXPECT_EQ(result->fontSize, 10);
}

// A cell with no font name and size 0 opens in Arial 10. Cancelling returns nothing.
TEST_F(LabelCorrectionTest, CancelLeavesTheCellAndAMixedCellStartsInArialTen)
{
    m_ui->expectDialog("frmQLMLabelCorrection", [](QDialog &d) {
        EXPECT_EQ(d.findChild<QComboBox *>("cmbFontName")->currentText(), "Arial");
        EXPECT_EQ(d.findChild<QComboBox *>("cmbFontSize")->currentText(), "10");
        QTest::keyClicks(box(d), "xyz");
        button(d, "cmdCancel")->click();
        // Even after typing "xyz", Cancel leaves an empty history.
        EXPECT_EQ(static_cast<frmQLMLabelCorrection &>(d).historySize(), 0);
        return d.result();
    });
    EXPECT_FALSE(correctLabel({"Dr. Ann Lee\r2 Oak Ave.\rDover, DE 19901", "", 0}));
}
