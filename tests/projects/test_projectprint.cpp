// The project window's Print: paper planning, batches, prompts, pacing, page-list splitting,
// doctor break pages, reprints and closing, printed to a PDF folder and read back page by page.

#include "PrintPlan.h"
#include "PrintedPdf.h"
#include "ProgressWindow.h"
#include "ProjectTest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>

using namespace PrintPlan;

namespace {

// Practice name used both as the settings group that doctor keys are saved under and inside the
// expected prompt texts, so the two must match exactly.
const QString kLakeside = QStringLiteral("Lakeside Family Practice");

// Inclusive range of page numbers: range(1, 3) gives {1, 2, 3}. When from is greater than to, the
// list is empty.
QList<int> range(int from, int to)
{
    QList<int> pages;
    for (int p = from; p <= to; ++p)
        pages.append(p);
    return pages;
}

// HTML-escapes paragraph text so characters such as "&" or "<" cannot break the XML it is spliced
// into, then encodes it as UTF-8.
QByteArray escaped(const QString &text) { return text.toHtmlEscaped().toUtf8(); }

// A flat ODF text whose pages are given as lists of paragraphs; every page after the first
// begins with a manual page break.
QByteArray pagedDocument(const QList<QStringList> &pages)
{
    QByteArray body;
    for (int k = 0; k < pages.size(); ++k) {
        for (int i = 0; i < pages[k].size(); ++i) {
            // Only the first paragraph of each page after the first takes the "PB" style, whose
            // fo:break-before="page" starts a new page. For example, {{"a","b"},{"c"}} gives plain
            // paragraphs a and b, then c with PB. A page with no paragraphs adds nothing and
            // produces no break, so it vanishes from the page count.
            const bool breakBefore = k > 0 && i == 0;
            body += breakBefore ? "<text:p text:style-name=\"PB\">" : "<text:p>";
            body += escaped(pages[k][i]) + "</text:p>";
        }
    }
    // The wrapper declares the PB paragraph style in automatic-styles before the body, so the
    // style name used in the body paragraphs resolves.
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
                             " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
                             " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
                             " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
                             " office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
                             "<office:automatic-styles><style:style style:name=\"PB\" style:family=\"paragraph\">"
                             "<style:paragraph-properties fo:break-before=\"page\"/></style:style></office:automatic-styles>"
                             "<office:body><office:text>")
        + body + QByteArrayLiteral("</office:text></office:body></office:document>\n");
}

// A note of `count` pages, each saying "<tag> page n", ending with the reference line.
QList<QStringList> notePages(const QString &tag, int count, const QString &reference, int starOnPage = 0)
{
    QList<QStringList> pages;
    for (int n = 1; n <= count; ++n) {
        QStringList page{QStringLiteral("%1 page %2").arg(tag).arg(n)};
        // With the default of 0 no page matches, because n starts at 1. The asterisk line marks a
        // question page, as the special-paper test shows when page 2 of "asked" goes first.
        if (n == starOnPage)
            page.append(QStringLiteral("The dose was * mg."));
        // Only the last page gets a blank paragraph and then the reference. Its leading initials
        // are the same ones each test passes to doctor() when it sets up paper settings.
        if (n == count)
            page << QString() << reference;
        pages.append(page);
    }
    return pages;
}

// A letter of `count` pages, its first page opening with the date.
QList<QStringList> letterPages(const QString &tag, int count, const QString &reference)
{
    QList<QStringList> pages;
    for (int n = 1; n <= count; ++n) {
        QStringList page;
        // Only the first page opens with the date and the RE line. That lets letterStarts see
        // where a letter begins. Concatenating two letters' pages therefore yields two dated first
        // pages.
        if (n == 1)
            page << QStringLiteral("December 5, 2026") << QString() << QStringLiteral("RE: Walter Adams") << QString();
        page << QStringLiteral("%1 page %2").arg(tag).arg(n);
        // The sign-off and reference close the last page only. In letterStarts, a page following a
        // reference begins the next letter.
        if (n == count)
            page << QString() << QStringLiteral("Sincerely,") << reference;
        pages.append(page);
    }
    return pages;
}

} // namespace

// ---- planning without the office ----

TEST(PrintPlanTest, LongPageListsAreSentInCallsOf61Then60)
{
    // A page list cut to 254 characters, and an empty one, each go out as a single call unchanged.
    const QString short254 = joinPages(range(1, 90)).left(254);
    EXPECT_EQ(printCalls(short254), QStringList{short254});
    EXPECT_EQ(printCalls(QString()), QStringList{QString()});
    // "1,...,130" is 411 characters: 61 pages, then 60, then the last 9.
    const QStringList calls = printCalls(joinPages(range(1, 130)));
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0], joinPages(range(1, 61)));
    EXPECT_EQ(calls[1], joinPages(range(62, 121)));
    EXPECT_EQ(calls[2], joinPages(range(122, 130)));
}

TEST(PrintPlanTest, LettersPutTheirFirstPagesOnLetterhead)
{
    // Per the case table, type 2 sends a letter's continued pages to white paper, while type 1
    // keeps them on letterhead.
    DoctorPaper whitePage2s;
    whitePage2s.letterPage2sPaperType = 2;
    DoctorPaper allLetterhead;
    allLetterhead.letterPage2sPaperType = 1;
    // Each case gives the page count, the pages where letters start and the pages holding
    // questions. It then gives the expected letterhead, white and question lists.
    const struct
    {
        const char *what;
        int pages;
        QList<int> starts, matches;
        DoctorPaper paper;
        QList<int> letterhead, white, questions;
    } cases[] = {
        {"one letter of three pages", 3, {1}, {}, whitePage2s, {1}, {2, 3}, {}},
        {"continued pages on letterhead", 3, {1}, {}, allLetterhead, {1, 2, 3}, {}, {}},
        {"two letters", 4, {1, 3}, {}, whitePage2s, {1, 3}, {2, 4}, {}},
        // The second letter holds a question on its second page: the whole letter goes first.
        {"a question in the second letter", 4, {1, 3}, {4}, whitePage2s, {1}, {2}, {3, 4}},
        {"a question on letterhead only", 2, {1}, {2}, allLetterhead, {}, {}, {1, 2}},
    };
    for (const auto &c : cases) {
        // For "a question in the second letter", pages 3–4 form the second letter. A question on
        // page 4 moves both of its pages to the question list. The first letter stays split: page
        // 1 on letterhead, page 2 on white.
        const FilePlan plan = planLetter(c.pages, c.starts, c.matches, c.paper);
        EXPECT_EQ(plan.letterPages(), c.letterhead) << c.what;
        EXPECT_EQ(plan.whitePages(), c.white) << c.what;
        EXPECT_EQ(plan.questionPages(), c.questions) << c.what;
    }
}

TEST(PrintPlanTest, NotesByTheirDoctorsPaper)
{
    // "none" sets no note paper type, and planNote then plans nothing to print.
    DoctorPaper white, special, none;
    white.notePaperType = 2;
    special.notePaperType = 1;
    // The question page is taken out of the white run: pages 1 and 3 stay white and page 2 becomes
    // a question page.
    EXPECT_EQ(planNote(3, {2}, white).whitePages(), (QList<int>{1, 3}));
    EXPECT_EQ(planNote(3, {2}, white).questionPages(), QList<int>{2});
    // Special paper prints the note whole, as the special flag, and leaves the white list empty.
    EXPECT_TRUE(planNote(3, {}, special).special);
    EXPECT_TRUE(planNote(3, {}, special).whitePages().isEmpty());
    EXPECT_FALSE(planNote(3, {}, none).printsAnything());
}

// Each page pairs its number with its text, with paragraphs separated by \r. The second argument
// is the reference ending searched for. Page 4 starts a letter because page 3 ends with a
// reference; page 3 does not, since page 2 has no reference.
TEST(PrintPlanTest, LettersEndAtTheTypistsReference)
{
    // Continued pages of a letter hold no reference; the page after a reference begins a letter.
    EXPECT_EQ(letterStarts({{1, "December 1, 2026\rRE: A"}, {2, "Page 2"}, {3, "x\rJRM/jd"}, {4, "December 2, 2026\rJRM/jd"}},
                           "/jd"),
              (QList<int>{1, 4}));
    // Without any reference, each stretch opening with a date is a letter.
    EXPECT_EQ(letterStarts({{1, "December 1, 2026"}, {2, "Page 2"}, {3, "12/2/2026\rtext"}}, "/jd"), (QList<int>{1, 3}));
}

// PaperTray takes the tray's capacity and the batch's total sheets. sent() reports whether more
// paper must be asked for, and remaining() reports what is left of the batch.
TEST(PrintPlanTest, TheTrayAsksForPaperAtItsCapacity)
{
    // 50 sheets, three lists of 30: after the second (60 sent) with 30 to go, not after the third.
    PaperTray tray(50, 90);
    EXPECT_FALSE(tray.sent(30));
    // 30 + 30 = 60 reaches the capacity of 50 with 30 of the 90 still to go, so it asks.
    EXPECT_TRUE(tray.sent(30));
    EXPECT_EQ(tray.remaining(), 30);
    // The last 30 finish the batch, so nothing remains to ask for even though 30 more were sent.
    EXPECT_FALSE(tray.sent(30));
    // A capacity of 0 counts as unset and never asks, even for 500 sheets.
    PaperTray unset(0, 500);
    EXPECT_FALSE(unset.sent(500));
    // A call that fills the tray exactly asks at once, with what is left of the batch.
    PaperTray exact(50, 90);
    EXPECT_TRUE(exact.sent(50));
    EXPECT_EQ(exact.remaining(), 40);
    // A batch that ends exactly at the tray's capacity has nothing left to ask paper for.
    PaperTray ends(50, 50);
    // 20 and then 30 reach the capacity exactly as the batch ends; with 0 remaining there is no
    // prompt.
    EXPECT_FALSE(ends.sent(20));
    EXPECT_FALSE(ends.sent(30));
    EXPECT_EQ(ends.remaining(), 0);
}

TEST(PrintPlanTest, PacingWaitsForThePrintersSpeed)
{
    // 10 pages at 20 a minute take 30000 ms. After 1000 ms have already passed, 29000 ms are left
    // to wait.
    EXPECT_EQ(pacingMsecs(10, 20, 1000), 29000); // 10 pages at 20 a minute take 30 s
    // When more time has already passed than the pages need, the wait is clamped to 0 rather than
    // going negative.
    EXPECT_EQ(pacingMsecs(10, 20, 40000), 0);
    // A speed of 0 gives no wait instead of a division by zero.
    EXPECT_EQ(pacingMsecs(10, 0, 0), 0);
}

TEST(PrintPlanTest, BatchesRunPracticeByPracticeAndDoctorByDoctor)
{
    DoctorPaper white;
    white.notePaperType = 2;
    QList<FilePlan> plans;
    using Row = std::tuple<const char *, const char *, int>;
    // Three white notes: practice A has doctors X (2 pages) and Y (3 pages), and practice B has
    // doctor Z (1 page).
    for (const auto &[practice, doctor, pages] : {Row{"A", "X", 2}, Row{"A", "Y", 3}, Row{"B", "Z", 1}}) {
        FilePlan p = planNote(pages, {}, white);
        p.practice = practice;
        p.doctor = doctor;
        plans.append(p);
    }
    // Runs group plans by practice and total their sheets: A gets 2 + 3 = 5 sheets over two
    // doctors, and B gets 1. The letterhead batch is empty because these notes plan only white
    // pages.
    const QList<PracticeRun> runs = batchRuns(plans, Batch::White);
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].practice, "A");
    EXPECT_EQ(runs[0].sheets, 5);
    EXPECT_EQ(runs[0].doctors.size(), 2);
    EXPECT_EQ(runs[1].sheets, 1);
    EXPECT_TRUE(batchRuns(plans, Batch::Letterhead).isEmpty());
}

// ---- printing a project ----

class ProjectPrintTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // A tray capacity of 50 sheets, which the tests' "add more paper" prompts count against.
        settings().save("Settings", "PrinterMaxPages", "50");
        settings().save("Settings", "PagesPerMinute", "600000"); // a pause too short to see
        // PDFs are written to the "printed" folder, which batches() later reads back.
        outFolder = path("printed");
        choice.pdfFolder = outFolder;
    }
    // The key is the initials joined to the name. For example, "JRM" + "NotePaperType" is saved as
    // "JRMNotePaperType" under the practice's group.
    void doctor(const QString &practice, const QString &initials, const char *key, const QString &value)
    {
        settings().save(practice, initials + QLatin1String(key), value);
    }
    QString document(const QString &name, const QList<QStringList> &pages)
    {
        // The document's text comes from pagedDocument's flat ODF built from the page lists.
        return fromFlat(name, pagedDocument(pages));
    }
    // The print dialog, answered with the PDF folder, then the white paper's loading prompt.
    void loading(const QString &practice, int sheets)
    {
        // Expectations are queued in order and answered as the print flow shows each dialog. This
        // one answers the print dialog with the PDF folder.
        m_ui->expectPrint(choice);
        // The prompt text must match exactly, so it is reproduced word for word, including the
        // practice name twice and the sheet total.
        m_ui->expectMessage(QStringLiteral("Printing is about to begin for ") + practice
                            + QStringLiteral(".\n\nPlease make sure that the printer on and loaded with white paper for ")
                            + practice + QStringLiteral(".\n\nTotal sheets needed: ") + QString::number(sheets));
    }
    void printedOkay() { m_ui->expectMessage("Did the Projects print okay?", QMessageBox::Yes); }
    void keepOpen() { m_ui->expectMessage("Would you like to close the files that were printed?", QMessageBox::No); }
    // The whole print flow runs within this click, so every expectation must be queued before
    // calling print().
    void print() { form->cmdPrint->click(); }
    // Every PDF written, in the order sent: its name and the first line of each page.
    QList<QPair<QString, QStringList>> batches() const
    {
        QList<QPair<QString, QStringList>> out;
        // Sorting by name puts the files in the order they were sent, because each name starts
        // with a three-digit sequence such as "001".
        for (const QString &file : QDir(outFolder).entryList({"*.pdf"}, QDir::Files, QDir::Name)) {
            QStringList pages;
            // PrintedPdf's text separates pages with form feeds. Blank pages are skipped, and each
            // remaining page is reduced to its first trimmed line.
            for (const QString &page : PrintedPdf::text(QDir(outFolder).filePath(file)).split(QLatin1Char('\f'), Qt::SkipEmptyParts))
                if (!page.trimmed().isEmpty())
                    pages.append(page.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed());
            out.append({file, pages});
        }
        return out;
    }
    // The first message shown that starts with `text`.
    const ScriptedUi::Shown &shownStarting(const QString &text) const
    {
        // Searches every shown item in order and returns the first message whose text starts with
        // the given prefix.
        for (const ScriptedUi::Shown &s : m_ui->shown())
            if (s.kind == ScriptedUi::Kind::Message && s.text.startsWith(text))
                return s;
        // The static empty Shown keeps the returned reference valid after a miss. ADD_FAILURE
        // records the miss without ending the test.
        static const ScriptedUi::Shown none;
        ADD_FAILURE() << "not shown: " << text.toStdString();
        return none;
    }
    // Builds the expected first lines in notePages' own "<tag> page n" form, for example
    // tagged("alpha", {1, 2}).
    static QStringList tagged(const QString &tag, const QList<int> &pages)
    {
        QStringList out;
        for (int p : pages)
            out.append(QStringLiteral("%1 page %2").arg(tag).arg(p));
        return out;
    }

    QString outFolder;
    // The print dialog's answer. SetUp points it at the PDF folder, and a test may replace it.
    Ui::PrintChoice choice;
};

// Three 30-page notes against a 50-sheet tray: 30 sent asks nothing, 60 sent asks with 30 left,
// and the last 30 finish the batch.
TEST_F(ProjectPrintTest, ThreeWhiteFilesAskForPaperOnceAfterTheSecond)
{
    doctor(kLakeside, "JRM", "NotePaperType", "2");
    add({document("12-5 morgan a.doc", notePages("alpha", 30, "JRM/jd")),
         document("12-5 morgan b.doc", notePages("beta", 30, "JRM/jd")),
         document("12-5 morgan c.doc", notePages("gamma", 30, "JRM/jd"))});
    loading(kLakeside, 90);
    // The text must match exactly, including "Practicenotes" with no space.
    m_ui->expectMessage(QStringLiteral("Please add more white paper to the printer for Lakeside Family Practicenotes."
                                       "\n\nThen click OK.\n\nPages remaining to print: 30"));
    printedOkay();
    keepOpen();
    print();
    // Zero pending means every queued prompt was shown and answered.
    EXPECT_EQ(m_ui->pending(), 0);
    const auto out = batches();
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out[0], qMakePair(QStringLiteral("001 12-5 morgan a.pdf"), tagged("alpha", range(1, 30))));
    EXPECT_EQ(out[1], qMakePair(QStringLiteral("002 12-5 morgan b.pdf"), tagged("beta", range(1, 30))));
    EXPECT_EQ(out[2], qMakePair(QStringLiteral("003 12-5 morgan c.pdf"), tagged("gamma", range(1, 30))));
    // Each of the three rows is marked "Printed" after the run.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(form->cell(row, frmQLMProjectForm::ColPrinted), "Printed");
    EXPECT_EQ(shownStarting("Please add more").title, "Add note paper.");
    EXPECT_EQ(shownStarting("Please add more").icon, QMessageBox::Warning);
    EXPECT_EQ(shownStarting("Printing is about to begin").title, "Printing notes.");
}

TEST_F(ProjectPrintTest, LettersPrintContinuedPagesOnWhiteAndFirstPagesOnLetterhead)
{
    doctor(kLakeside, "JRM", "LetterPage2sPaperType", "2");
    // The second document holds two letters: "first" over pages 1–2 and "second" on page 3, both
    // dated.
    QList<QStringList> twoLetters = letterPages("first", 2, "JRM/jd");
    twoLetters += letterPages("second", 1, "JRM/jd");
    add({document("12-5 morgan letter.doc", letterPages("letter", 3, "JRM/jd")),
         document("12-5 morgan letters.doc", twoLetters)});
    // The white run covers pages 2–3 of the three-page letter plus the continued page of "first",
    // which makes 3 sheets.
    loading(kLakeside, 3);
    m_ui->expectMessage(QStringLiteral("Printing of Letters is about to begin for Lakeside Family Practice.\n\n"
                                       "Please make sure that the printer on and loaded with Letterhead for Lakeside "
                                       "Family Practice Letters.\n\nTotal sheets needed: 3"));
    printedOkay();
    keepOpen();
    print();
    const auto out = batches();
    ASSERT_EQ(out.size(), 4);
    // White first: page 2 and 3 of the letter, then the continued page of the first letter.
    EXPECT_EQ(out[0].second, tagged("letter", {2, 3}));
    EXPECT_EQ(out[1].second, tagged("first", {2}));
    // Letterhead comes after white: the single letter's first page, then both dated first pages of
    // the second document.
    EXPECT_EQ(out[2].first, "003 12-5 morgan letter.pdf");
    EXPECT_EQ(out[2].second, QStringList{"December 5, 2026"});
    EXPECT_EQ(out[3].second, (QStringList{"December 5, 2026", "December 5, 2026"}));
    EXPECT_EQ(shownStarting("Printing of Letters").title, "Printing Letters.");
}

TEST_F(ProjectPrintTest, SpecialPaperNotesPrintWholeAndQuestionPagesGoFirst)
{
    doctor(kLakeside, "KL", "NotePaperType", "1");
    doctor(kLakeside, "JRM", "NotePaperType", "2");
    // JRM's questions go on white paper, and PrintQuestionPagesFirst sends them ahead of the rest
    // of the white run.
    doctor(kLakeside, "JRM", "LetterQuestionPaperType", "2");
    settings().save("Settings", "PrintQuestionPagesFirst", "1");
    add({document("12-5 li.doc", notePages("special", 2, "KL/mk")),
         document("12-5 morgan.doc", notePages("asked", 3, "JRM/jd", 2))});
    // The white total of 3 counts all of JRM's pages, the question page included. KL's two special
    // pages are counted in the later special prompt.
    loading(kLakeside, 3);
    m_ui->expectMessage(QStringLiteral("Printing of Special paper is about to begin for Lakeside Family Practice.\n\n"
                                       "Please make sure that the printer on and loaded with Special paper for Lakeside "
                                       "Family Practice.\n\nTotal sheets needed: 2"));
    printedOkay();
    keepOpen();
    print();
    const auto out = batches();
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out[0].second, tagged("asked", {2}));
    EXPECT_EQ(out[1].second, tagged("asked", {1, 3}));
    EXPECT_EQ(out[2].second, tagged("special", {1, 2}));
}

TEST_F(ProjectPrintTest, LongPageListsAreSplitAndTheTrayCountedPerCall)
{
    doctor(kLakeside, "JRM", "NotePaperType", "2");
    add({document("12-5 morgan long.doc", notePages("long", 130, "JRM/jd"))});
    // The tray is checked after each call: 61 ≥ 50 asks with 69 left, and 61 + 60 = 121 asks again
    // with 9 left.
    loading(kLakeside, 130);
    // 61 sent (69 to go), 60 more (9 to go), then 9.
    m_ui->expectMessage(QStringLiteral("Please add more white paper to the printer for Lakeside Family Practicenotes."
                                       "\n\nThen click OK.\n\nPages remaining to print: 69"));
    m_ui->expectMessage(QStringLiteral("Please add more white paper to the printer for Lakeside Family Practicenotes."
                                       "\n\nThen click OK.\n\nPages remaining to print: 9"));
    printedOkay();
    keepOpen();
    print();
    const auto out = batches();
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out[0].second, tagged("long", range(1, 61)));
    EXPECT_EQ(out[1].second, tagged("long", range(62, 121)));
    EXPECT_EQ(out[2].second, tagged("long", range(122, 130)));
}

TEST_F(ProjectPrintTest, ABreakPageComesBeforeEachDoctor)
{
    doctor(kLakeside, "JRM", "NotePaperType", "2");
    doctor(kLakeside, "KL", "NotePaperType", "2");
    // DoctorBreak adds a break-page PDF before each doctor's files.
    settings().save("Settings", "DoctorBreak", "1");
    // Added in the other order: the doctors' order in the practice decides.
    add({document("12-5 li.doc", notePages("li", 1, "KL/mk")), document("12-5 morgan.doc", notePages("morgan", 1, "JRM/jd"))});
    // The total of 2 counts the two one-page notes; the break pages are not included.
    loading(kLakeside, 2);
    printedOkay();
    keepOpen();
    print();
    const auto out = batches();
    ASSERT_EQ(out.size(), 4);
    EXPECT_EQ(out[0].first, "001 QLM Doctor Break.pdf");
    // The break page names the doctor by initials, and no "<Doctor>" placeholder is left in it.
    EXPECT_TRUE(PrintedPdf::text(QDir(outFolder).filePath(out[0].first)).contains("JRM"));
    EXPECT_FALSE(PrintedPdf::text(QDir(outFolder).filePath(out[0].first)).contains("<Doctor>"));
    EXPECT_EQ(out[1].second, tagged("morgan", {1}));
    EXPECT_TRUE(PrintedPdf::text(QDir(outFolder).filePath(out[2].first)).contains("KL"));
    EXPECT_EQ(out[3].second, tagged("li", {1}));
}

TEST_F(ProjectPrintTest, AReprintAndTheFilesClosedUnderNewNames)
{
    doctor(kLakeside, "JRM", "NotePaperType", "2");
    // ResaveFile makes closing JRM's file ask for a new name. KL has no such setting, so "12-5
    // li.doc" closes without a prompt.
    doctor(kLakeside, "JRM", "ResaveFile", "1");
    doctor(kLakeside, "KL", "NotePaperType", "2");
    add({document("12-5 morgan.doc", notePages("morgan", 2, "JRM/jd")), document("12-5 li.doc", notePages("li", 1, "KL/mk"))});
    loading(kLakeside, 3);
    m_ui->expectMessage("Did the Projects print okay?", QMessageBox::No);
    m_ui->expectMessage("Would you like to reprint selected Projects?", QMessageBox::Yes);
    // Only the morgan note is reprinted, as a third PDF holding both of its pages.
    m_ui->expectMessage("Do you want to reprint... 12-5 morgan.doc\n\nNote Pages: 1,2", QMessageBox::Yes);
    m_ui->expectMessage("Do you want to reprint... 12-5 li.doc\n\nNote Pages: 1", QMessageBox::No);
    m_ui->expectMessage("Would you like to close the files that were printed?", QMessageBox::Yes);
    // The first Save As is cancelled with an empty path. Declining to close without renaming
    // brings the Save As back, and the second time it is given the new path.
    m_ui->expectSaveFile(QString());
    m_ui->expectMessage("You clicked cancel.\n\nWould you close 12-5 morgan.doc without renaming?", QMessageBox::No);
    const QString renamed = path("practices/Lakeside Family Practice/12-5 morgan final.doc");
    m_ui->expectSaveFile(renamed);
    print();
    const auto out = batches();
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out[2].first, "003 12-5 morgan.pdf");
    EXPECT_EQ(out[2].second, tagged("morgan", {1, 2}));
    EXPECT_TRUE(QFileInfo::exists(renamed));
    // Both files are closed and the project list is emptied.
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_FALSE(word().hasDocument("12-5 morgan.doc"));
    EXPECT_FALSE(word().hasDocument("12-5 li.doc"));
    // The last item shown is the second Save As. Its title names the file, and it opens in the
    // practice's folder.
    const ScriptedUi::Shown &save = m_ui->shown()[m_ui->shown().size() - 1];
    EXPECT_EQ(save.file.title, "Save As... for 12-5 morgan.doc");
    EXPECT_EQ(QDir(save.file.folder), QDir(path("practices/Lakeside Family Practice")));
}

TEST_F(ProjectPrintTest, RePrintedFilesAreMarked)
{
    doctor(kLakeside, "JRM", "NotePaperType", "2");
    add({document("12-5 morgan.doc", notePages("morgan", 1, "JRM/jd"))});
    loading(kLakeside, 1);
    m_ui->expectMessage("Did the Projects print okay?", QMessageBox::No);
    m_ui->expectMessage("Would you like to reprint selected Projects?", QMessageBox::Yes);
    m_ui->expectMessage("Do you want to reprint... 12-5 morgan.doc\n\nNote Pages: 1", QMessageBox::Yes);
    keepOpen();
    print();
    // A reprinted row is marked "Re-Printed", and the run produces two PDFs: the original and the
    // reprint.
    EXPECT_EQ(form->cell(0, frmQLMProjectForm::ColPrinted), "Re-Printed");
    EXPECT_EQ(batches().size(), 2);
}

TEST_F(ProjectPrintTest, APrinterThatRefusesLeavesTheFilesInTheProject)
{
    doctor(kLakeside, "JRM", "NotePaperType", "2");
    add({document("12-5 morgan.doc", notePages("morgan", 2, "JRM/jd"))});
    // Resetting the choice drops the PDF folder, so the job goes to the named printer, which does
    // not exist.
    choice = {};
    choice.printer = QStringLiteral("Quillmate_No_Such_Printer");
    loading(kLakeside, 2);
    m_ui->expectMessageContaining("The printer did not take 12-5 morgan.doc.\n\nPages not printed: 1,2\n\n");
    print();
    EXPECT_EQ(m_ui->pending(), 0);
    // After the printer refuses, the run ends with a "Printing has stopped" message. The file
    // stays listed, unmarked and open.
    EXPECT_TRUE(m_ui->messages().last().contains("Printing has stopped"));
    EXPECT_EQ(listed(), QStringList{"12-5 morgan.doc"});
    EXPECT_EQ(form->cell(0, frmQLMProjectForm::ColPrinted), QString());
    EXPECT_TRUE(word().hasDocument("12-5 morgan.doc"));
}

TEST_F(ProjectPrintTest, ThePaceWaitShowsWhatItWaitsForAndCanBeCutShort)
{
    doctor(kLakeside, "JRM", "NotePaperType", "2");
    // At one page a minute, a one-page note waits about a minute unless the wait is cut short.
    settings().save("Settings", "PagesPerMinute", "1"); // one page: a minute's wait
    add({document("12-5 morgan.doc", notePages("morgan", 1, "JRM/jd"))});
    loading(kLakeside, 1);
    printedOkay();
    keepOpen();
    QString shown;
    // Every 50 ms the timer looks through all top-level windows for a visible "Stop Waiting"
    // button. It can only fire if the wait keeps processing events.
    QTimer poll; // clicks "Stop Waiting" as soon as the wait shows it
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *stop = w->findChild<QPushButton *>("cmdStopWaiting");
            if (stop && stop->isVisible()) {
                shown = w->findChild<QLabel *>("lblMessage")->text();
                // The poll stops before clicking, so the button is clicked and the label read only
                // once.
                poll.stop();
                stop->click();
                return;
            }
        }
    });
    poll.start(50);
    QElapsedTimer clock;
    clock.start();
    print();
    // Finishing well under the minute shows that the click ended the wait.
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_TRUE(shown.startsWith("Waiting for the printer to print 1 pages of 12-5 morgan.doc:")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("seconds left.")) << shown.toStdString();
}

TEST_F(ProjectPrintTest, PrintingStopsBeforeItStarts)
{
    doctor(kLakeside, "JRM", "NotePaperType", "2");
    add({document("12-5 morgan.doc", notePages("morgan", 1, "JRM/jd"))});

    // With nothing selected, printing stops at the "not selected" message.
    form->cmdUnselectAll->click();
    m_ui->expectMessage("You have not selected any files to process.\n\nSelect one or more files and try again.");
    form->cmdPrint->click();

    form->cmdSelectAll->click();
    // std::nullopt answers the print dialog as cancelled. Answering No to "cancel printing" brings
    // the dialog back, and Yes ends the attempt.
    m_ui->expectPrint(std::nullopt);
    m_ui->expectMessage("You clicked cancel.\n\nWould you like to cancel printing the Project?", QMessageBox::No);
    m_ui->expectPrint(std::nullopt);
    m_ui->expectMessage("You clicked cancel.\n\nWould you like to cancel printing the Project?", QMessageBox::Yes);
    form->cmdPrint->click();
    EXPECT_EQ(shownStarting("You clicked cancel.").title, "Cancel print?");
    // The cancel prompt's default button is No, so pressing Enter returns to the print dialog.
    EXPECT_EQ(shownStarting("You clicked cancel.").defaultButton, QMessageBox::No);

    // A speed of 0 counts as printer defaults not set up. Answering No stops printing before any
    // PDF folder is made or any row is marked.
    settings().save("Settings", "PagesPerMinute", "0");
    m_ui->expectMessage("You have not set up your default printer information.  You must set up the printer before "
                        "you can print.\n\nWould you like to set up your default printer information now?",
                        QMessageBox::No);
    form->cmdPrint->click();
    EXPECT_EQ(m_ui->last().title, "Set Printer Defaults?");
    EXPECT_FALSE(QDir(outFolder).exists());
    EXPECT_EQ(form->cell(0, frmQLMProjectForm::ColPrinted), QString());

    // Yes opens the options on the printer's tab; once the speed is saved there, printing goes on.
    m_ui->expectMessage("You have not set up your default printer information.  You must set up the printer before "
                        "you can print.\n\nWould you like to set up your default printer information now?",
                        QMessageBox::Yes);
    // Answering Yes opens the options dialog on its "Print" tab. The callback saves a speed of 60
    // and accepts, so printing goes on to the print dialog, which is then cancelled.
    m_ui->expectDialog("frmQLMOptions", [&](QDialog &dialog) {
        const auto *tabs = dialog.findChild<QTabWidget *>("tabOptions");
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "Print");
        settings().save("Settings", "PagesPerMinute", "60");
        return int(QDialog::Accepted);
    });
    m_ui->expectPrint(std::nullopt);
    m_ui->expectMessage("You clicked cancel.\n\nWould you like to cancel printing the Project?", QMessageBox::Yes);
    form->cmdPrint->click();
    EXPECT_EQ(m_ui->last().title, "Cancel print?");
}
