// The Format command of the project window on real documents, pages checked in the printed PDF.

#include "FlatOdt.h"
#include "PageBreaks.h"
#include "PatientName.h"
#include "PrintedPdf.h"
#include "SiteCorrections.h"
#include "ProjectTest.h"


#include <QRegularExpression>

#include <csignal>

namespace {

// Enough text for about a third of a page.
QString paragraph(int n)
{
    return QStringLiteral("Paragraph %1 of the history. The patient describes the course of the illness in detail, "
                          "with the medications tried and the results of each, and the examination that followed.")
        .arg(n);
}

QByteArray escaped(const QString &text) { return text.toHtmlEscaped().toUtf8(); }

// A note that starts with a table of `columns` columns (patient name in cell 1,1, date in 2,1),
// followed by `paragraphs` body paragraphs with blank lines between them and the reference line.
QByteArray tableNote(int columns, int paragraphs, const QString &patient, const QString &reference)
{
    QByteArray rows;
    for (const QString &first : {patient, QStringLiteral("03/12/26")}) {
        rows += "<table:table-row>";
        for (int c = 1; c <= columns; ++c)
            rows += "<table:table-cell><text:p>" + escaped(c == 1 ? first : QStringLiteral("x%1").arg(c)) + "</text:p></table:table-cell>";
        rows += "</table:table-row>";
    }
    QByteArray body;
    for (int i = 1; i <= paragraphs; ++i)
        body += "<text:p>" + escaped(paragraph(i)) + "</text:p><text:p/>";
    body += "<text:p>" + escaped(reference) + "</text:p>";
    return flatOdt("<table:table table:name=\"T1\"><table:table-column table:number-columns-repeated=\""
                   + QByteArray::number(columns) + "\"/>" + rows + "</table:table>" + body);
}

QByteArray p(const QString &text) { return "<text:p>" + escaped(text) + "</text:p>"; }

// A note whose lines are paragraphs of one line each: a five-column table (patient name, date),
// the lines "Line 1 of the plan." to "Line <lines> of the plan.", then `tail`.
QByteArray linesBody(int lines, const QByteArray &tail)
{
    QByteArray rows;
    for (const QString &first : {QStringLiteral("Smith, John"), QStringLiteral("03/12/26")}) {
        rows += "<table:table-row>";
        for (int c = 1; c <= 5; ++c)
            rows += "<table:table-cell>" + p(c == 1 ? first : QStringLiteral("x%1").arg(c)) + "</table:table-cell>";
        rows += "</table:table-row>";
    }
    QByteArray body = "<table:table table:name=\"T1\"><table:table-column table:number-columns-repeated=\"5\"/>" + rows +
                      "</table:table>";
    for (int i = 1; i <= lines; ++i)
        body += p(QStringLiteral("Line %1 of the plan.").arg(i));
    return body + tail;
}

// A numbered list style "L1" for list items.
const QByteArray kNumberedList =
    "<text:list-style style:name=\"L1\"><text:list-level-style-number text:level=\"1\" style:num-suffix=\".\""
    " style:num-format=\"1\"><style:list-level-properties text:list-level-position-and-space-mode=\"label-alignment\">"
    "<style:list-level-label-alignment text:label-followed-by=\"listtab\" text:list-tab-stop-position=\"0.25in\""
    " fo:text-indent=\"-0.25in\" fo:margin-left=\"0.25in\"/></style:list-level-properties>"
    "</text:list-level-style-number></text:list-style>";

// How many of the numbered lines a printed page shows.
int planLines(const QString &page)
{
    return int(page.count(QRegularExpression(QStringLiteral("Line \\d+ of the plan\\."))));
}

} // namespace

class FormatTest : public ProjectTest
{
protected:
    void doctor(const char *initials, const char *key, const QString &value)
    {
        const SampleOffice::Doctor d = [&] {
            for (const SampleOffice::Doctor &x : SampleOffice::doctors())
                if (x.initials == QLatin1String(initials))
                    return x;
            return SampleOffice::Doctor{};
        }();
        settings().save(d.practice, QLatin1String(initials) + QLatin1String(key), value);
    }
    // Adds the files, ticks them all and formats them.
    void format(const QStringList &paths)
    {
        add(paths);
        form->cmdSelectAll->click();
        form->cmdFormat->click();
    }
};

TEST(PatientNameTest, NamesFromCellsAndLetters)
{
    const struct
    {
        const char *text, *last, *first, *suffix;
    } cases[] = {
        {"Smith, John (Jack)", "Smith", "John", ""},
        {"Smith", "Smith", "First Name*", ""},
        {"", "Last Name*", "First Name*", ""},
        {"Smith, John, Jr.", "Smith", "John", "Jr."},
        {"Smith John", "Smith", "John", ""},
        {"Smith,", "Smith", "First Name*", ""},
    };
    for (const auto &c : cases) {
        const PatientName::Parts p = PatientName::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(p.last, c.last) << c.text;
        EXPECT_EQ(p.first, c.first) << c.text;
        EXPECT_EQ(p.suffix, c.suffix) << c.text;
    }
}

TEST_F(FormatTest, AThreePageTableNoteGetsNumberedHeads)
{
    doctor("JRM", "MultiPageNoteFormat",
           "Continued...;{-----PageBreak-----};'Pt.FirstName'; ;'Pt.LastName';{Return};Page ;'PageNum';{Return}");
    doctor("JRM", "PT.Name", "1;1");
    doctor("JRM", "ShortDate", "2;1");
    doctor("JRM", "NoteLinesMin", "0");
    const QString file = fromFlat("12-4 morgan.doc", tableNote(6, 40, "Smith, John (Jack)", "JRM/jd"));
    format({file});

    EXPECT_EQ(row(0)[frmQLMProjectForm::ColFormated], "Formated");
    Document doc = word().document("12-4 morgan.doc");
    EXPECT_EQ(doc.property(DocProperty::Keywords), "Formated");
    EXPECT_GT(doc.property(DocProperty::Comments).toInt(), 0);
    const QStringList pages = printed("12-4 morgan.doc");
    ASSERT_GE(pages.size(), 3);
    for (int n = 2; n <= pages.size(); ++n) {
        EXPECT_TRUE(pages[n - 1].contains(QStringLiteral("Page %1").arg(n))) << n << pages[n - 1].toStdString();
        EXPECT_TRUE(pages[n - 1].contains("John Smith")) << n;
        EXPECT_TRUE(pages[n - 2].contains("Continued...")) << n - 1;
    }
    EXPECT_FALSE(pages[0].contains("Page 1"));
    // Nothing of the note is lost: the reference line closes the last page.
    EXPECT_TRUE(pages.last().contains("JRM/jd"));
    EXPECT_TRUE(doc.text().contains(paragraph(40)));
}

TEST_F(FormatTest, AFiveColumnTableNoteGetsTheSimpleHead)
{
    doctor("JRM", "MultiPageNoteFormat", "{-----PageBreak-----};FORMAT HEAD;'PageNum'");
    doctor("JRM", "NoteLinesMin", "0");
    const QString file = fromFlat("12-4 morgan.doc", tableNote(5, 20, "Smith, John", "JRM/jd"));
    format({file});

    const QStringList pages = printed("12-4 morgan.doc");
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("Continued..."));
    EXPECT_TRUE(pages[1].contains("Page 2"));
    EXPECT_TRUE(pages[1].contains("John Smith"));
    EXPECT_TRUE(pages[1].contains("03/12/26"));
    EXPECT_FALSE(pages[1].contains("FORMAT HEAD"));
    // The simple head adds four lines.
    EXPECT_EQ(word().document("12-4 morgan.doc").property(DocProperty::Comments), "4");
}

TEST_F(FormatTest, ALetterThatFitsWhenShrunkKeepsTheSmallerSize)
{
    // JRM: letters broken into pages, shrinking allowed from the practice's 12 points down to 10.
    QStringList letter = {"December 3, 2026", "", "Angela Ross, M.D.", "15 Center Street", "Springfield, IL 62703", "",
                          "RE: Adams, Walter", "", "Dear Dr. Ross:", ""};
    for (int i = 1; i <= 16; ++i)
        letter << paragraph(i) << "";
    letter << "Sincerely," << "" << "James R. Morgan, M.D." << "JRM/jd";
    const QString file = typed("12-4 morgan letter.doc", letter);
    {
        Document doc = word().open(file);
        ASSERT_EQ(doc.pageCount(), 2) << "the letter must start just over a page";
        doc.close(false);
    }
    format({file});

    Document doc = word().document("12-4 morgan letter.doc");
    EXPECT_EQ(row(0)[frmQLMProjectForm::ColFormated], "Formated");
    EXPECT_EQ(doc.property(DocProperty::Keywords), "Formated");
    EXPECT_EQ(doc.property(DocProperty::Comments), "0");
    const QStringList pages = printed("12-4 morgan letter.doc");
    EXPECT_EQ(pages.size(), 1);
    Selection sel = doc.selection();
    sel.wholeStory();
    EXPECT_LT(sel.fontSize(), 12.0);
    EXPECT_GE(sel.fontSize(), 10.0);
    EXPECT_FALSE(doc.text().contains("Continued"));
}

TEST_F(FormatTest, HeadingsAndBlankLines)
{
    // JRM removes "ALLERGIES:" headings and allows one blank line; KL has no headings to remove.
    doctor("JRM", "HeadingsToRemove", "ALLERGIES:");
    doctor("JRM", "NumOfBlankLines", "1");
    doctor("KL", "HeadingsToRemove", "None");
    doctor("KL", "RemoveExtraBlankLines", "0");
    for (const char *d : {"JRM", "KL"})
        doctor(d, "NotePage2s", "0");
    const QString jrm = typed("12-4 morgan.doc", {"PATIENT: Ann Lee", "ALLERGIES: ", "", "Penicillin.", "", "", "",
                                                  "PLAN: Rest.", "JRM/jd"});
    const QString kl = typed("12-4 li.doc", {"PATIENT: Ann Lee", "ALLERGIES:", "", "MEDICATIONS: None", "", "None",
                                             "", "", "", "PLAN: Rest.", "KL/mk"});
    format({jrm, kl});

    // Four paragraph marks became two; the heading went with its empty line.
    EXPECT_EQ(word().document("12-4 morgan.doc").text(), "PATIENT: Ann Lee\rPenicillin.\r\rPLAN: Rest.\rJRM/jd");
    // "None" removes nothing, not even a line ending in the word None.
    EXPECT_EQ(word().document("12-4 li.doc").text(),
              "PATIENT: Ann Lee\rALLERGIES:\r\rMEDICATIONS: None\r\rNone\r\r\r\rPLAN: Rest.\rKL/mk");
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(row(r)[frmQLMProjectForm::ColFormated], "Formated") << r;
    // Without page breaks the file carries no mark and is formatted again next time.
    EXPECT_EQ(word().document("12-4 morgan.doc").property(DocProperty::Keywords), "");
}

TEST_F(FormatTest, AFileMarkedFormatedIsNotFormattedAgain)
{
    const QStringList text = {"PATIENT: Ann Lee", "ALLERGIES:", "", "", "", "", "PLAN: Rest.", "JRM/jd"};
    const QString file = path("12-4 morgan.doc");
    SampleOffice::writeDocument(word(), file, text, {{DocProperty::Keywords, "Formated"}, {DocProperty::Comments, "3"}});
    format({file});

    Document doc = word().document("12-4 morgan.doc");
    EXPECT_EQ(doc.text(), text.join('\r'));
    EXPECT_EQ(doc.property(DocProperty::Comments), "3");
    EXPECT_EQ(row(0)[frmQLMProjectForm::ColFormated], "Formated");
}

TEST_F(FormatTest, NothingTickedAndAMissingDatabase)
{
    const QString file = typed("12-4 morgan.doc", {"PATIENT: Ann Lee", "ALLERGIES:", "", "PLAN: Rest.", "JRM/jd"});
    add({file});
    form->cmdUnselectAll->click();
    m_ui->expectMessage("You have not selected any files to process.\n\nSelect one or more files and try again.");
    form->cmdFormat->click();

    // Database work on without the database file: No leaves the files alone.
    main->blnAccess = true;
    Places::setProgramFolder(path("empty program folder"));
    form->cmdSelectAll->click();
    m_ui->expectMessage("The QLM Database is not in the same directory as the QLM program.\n\n"
                        "Please put the file in the proper location and try again.\n\n"
                        "No database functions will be able to be performed until you correct the problem.\n\n"
                        "The proper directory is: "
                            + path("empty program folder") + "\n\nWould you like to continue to format anyway?",
                        QMessageBox::No);
    form->cmdFormat->click();
    EXPECT_EQ(m_ui->last().title, "Database not found!");
    EXPECT_EQ(m_ui->last().defaultButton, QMessageBox::No);
    EXPECT_EQ(word().document("12-4 morgan.doc").text(), "PATIENT: Ann Lee\rALLERGIES:\r\rPLAN: Rest.\rJRM/jd");

    form->blnCreateData = true;
    m_ui->expectMessage("The QLM Database is not in the same directory as the QLM program.\n\n"
                        "Please put the file in the proper location and try again.\n\n"
                        "The proper directory is: " + path("empty program folder"));
    form->cmdFormat->click();
    EXPECT_EQ(row(0)[frmQLMProjectForm::ColFormated], "");
}

TEST_F(FormatTest, AnOfficeLostMidRunIsReportedAndTheNextFileFormatted)
{
    const QString first = typed("12-4 morgan.doc", {"PATIENT: Ann Lee", "ALLERGIES:", "", "PLAN: Rest.", "JRM/jd"});
    const QString second = typed("12-4 li.doc", {"PATIENT: Bo Li", "ALLERGIES:", "", "PLAN: Rest.", "KL/mk"});
    add({first, second});
    ::kill(-pid_t(word().officeProcessId()), SIGKILL);
    m_ui->expectMessageContaining("We have a problem in cmdFormat!\n\nError Number: 462\n\nError: ");
    form->cmdSelectAll->click();
    form->cmdFormat->click();

    EXPECT_EQ(row(0)[frmQLMProjectForm::ColFormated], "");
    EXPECT_EQ(row(1)[frmQLMProjectForm::ColFormated], "Formated");
    EXPECT_EQ(word().document("12-4 li.doc").text(), "PATIENT: Bo Li\rPLAN: Rest.\rKL/mk");
}

TEST_F(FormatTest, SiteCorrectionsApplyOnlyToTheConfiguredPractice)
{
    doctor("JRM", "NotePage2s", "0");
    const QStringList text = {"PATIENT: Ann Lee", "Seen 00/00/00.", "", "Dr. Martin Hale", "200 Oak Street",
                              "Springfield, IL 62701", "", "Dr. Angela Ross", "15 Center Street", "Springfield, IL 62701",
                              "", "JRM/jd"};
    // Nothing is configured: the note keeps its placeholder and both addresses.
    const QString file = typed("12-4 morgan.doc", text);
    format({file});
    EXPECT_EQ(word().document("12-4 morgan.doc").text(), text.join('\r'));

    SiteCorrections site;
    site.addressPruningPractice = "Lakeside Family Practice";
    site.addressPruningZip = "62701";
    site.prunedSurnames = {"Ross", "Hale"};
    site.datePlaceholderPractice = "Lakeside Family Practice";
    ASSERT_TRUE(site.save(settings()));
    const QString again = typed("12-5 morgan.doc", text);
    add({again});
    tick({false, true});
    // Hale's address is kept, Ross's pruned to its "Dr." line.
    m_ui->expectMessage("Dr. Martin Hale\n200 Oak Street\nSpringfield, IL 62701\n\nDo you want to remove the address for this doctor?",
                        QMessageBox::No);
    m_ui->expectMessage("Dr. Angela Ross\n15 Center Street\nSpringfield, IL 62701\n\nDo you want to remove the address for this doctor?",
                        QMessageBox::Yes);
    form->cmdFormat->click();
    EXPECT_EQ(m_ui->last().title, "Caution! Remove address?");
    EXPECT_EQ(word().document("12-5 morgan.doc").text().replace(u'\r', u'|'),
              "PATIENT: Ann Lee|Seen .||Dr. Martin Hale|200 Oak Street|Springfield, IL 62701||Dr. Angela Ross|||JRM/jd");
}

// The spacing practices get an empty line after each dated entry's line and one above the line
// before each rule of 31 underscores.
TEST_F(FormatTest, SpacingPracticesGetEmptyLinesAfterDatesAndAboveSignatureRules)
{
    doctor("JRM", "NotePage2s", "0");
    SiteCorrections site;
    site.spacingPractices = {"Lakeside Family Practice"};
    ASSERT_TRUE(site.save(settings()));
    const QString file = typed("12-4 morgan.doc", {"PATIENT: Ann Lee", "03/12/03 - Seen today.", "Doing well.",
                                                   "04/02/03 - Seen again.", "Still well.", "Signed by",
                                                   "_______________________________", "JRM/jd"});
    format({file});
    EXPECT_EQ(word().document("12-4 morgan.doc").text().replace(u'\r', u'|'),
              "PATIENT: Ann Lee|03/12/03 - Seen today.||Doing well.|04/02/03 - Seen again.||Still well.||Signed by|"
              "_______________________________|JRM/jd");
}

// A table note whose doctor has no multiple-page format is reported once and stays whole.
TEST_F(FormatTest, ATableNoteWithoutAFormatIsReportedAndLeftWhole)
{
    doctor("JRM", "MultiPageNoteFormat", "None");
    add({fromFlat("12-4 morgan.doc", tableNote(6, 20, "Smith, John", "JRM/jd"))});
    m_ui->expectMessage("You have not set up the multiple page format information for this doctor.");
    form->cmdSelectAll->click();
    form->cmdFormat->click();
    const QStringList pages = printed("12-4 morgan.doc");
    ASSERT_EQ(pages.size(), 2);
    EXPECT_FALSE(pages[0].contains("Continued"));
    EXPECT_FALSE(pages[1].contains("Page 2"));
    EXPECT_EQ(word().document("12-4 morgan.doc").property(DocProperty::Comments), "0");
}

// A minimum of lines for the new page moves the break up: a note running three lines and its
// reference onto page 2 takes 5 lines over without a minimum, 14 and the reference with 15.
TEST_F(FormatTest, NoteLinesMinMovesTheBreakUp)
{
    doctor("JRM", "MultiPageNoteFormat", "None"); // the simple head of a five-column table
    const struct
    {
        const char *minimum, *file;
        int lines;
    } cases[] = {{"0", "12-4 a.doc", 5}, {"15", "12-4 b.doc", 14}};
    for (const auto &c : cases) {
        doctor("JRM", "NoteLinesMin", c.minimum);
        format({fromFlat(c.file, flatOdt(linesBody(53, p("JRM/jd"))))});
        const QStringList pages = printed(c.file);
        ASSERT_EQ(pages.size(), 2) << c.minimum;
        EXPECT_TRUE(pages[1].contains("Page 2")) << c.minimum;
        EXPECT_EQ(planLines(pages[1]), c.lines) << c.minimum;
        EXPECT_EQ(planLines(pages[0]) + planLines(pages[1]), 53) << c.minimum;
    }
}

// A copy-to block running onto page 2 is compacted first: each address of three or more lines
// becomes one paragraph joined with ", " whose wrapped lines stand one tab in; the note then
// fits on its page and is not broken.
TEST_F(FormatTest, ACopyToBlockIsCompactedWithItsWrappedLinesTabbedIn)
{
    doctor("JRM", "MultiPageNoteFormat", "None");
    doctor("JRM", "NoteLinesMin", "0");
    QByteArray tail = p("JRM/jd") + p("") + p("Cc:");
    for (const char *line : {"Dr. Bartholomew Alexander Worthington-Smithson, MD", "Department of Cardiovascular Medicine and Surgery",
                                "1234 University Hospital Boulevard, Suite 1200", "Springfield, IL 62701", "Dr. Carol Dunn",
                                "\t5 Elm St.", "\tSpringfield, IL 62703", "Dr. Alan Price", "12 Main St.", "Dover, DE 19901",
                                "Dr. Eve Stone", "9 Park Rd.", "Dover, DE 19904", "Mercy Hospital", "2 Oak Ave., Dover, DE 19901"})
        tail += p(QString::fromUtf8(line));
    // 37 lines of plan keep clear of both edges, so a line more or less in the office's layout
    // changes nothing: with 33 or fewer the note fits before compacting, with 41 or more not
    // even after.
    format({fromFlat("12-4 morgan.doc", flatOdt(linesBody(37, tail)))});

    Document doc = word().document("12-4 morgan.doc");
    EXPECT_TRUE(doc.text().endsWith(
        "Line 37 of the plan.\rJRM/jd\r\rCc:\r"
        "Dr. Bartholomew Alexander Worthington-Smithson, MD, Department of Cardiovascular Medicine and Surgery, "
        "1234 University Hospital Boulevard, Suite 1200, Springfield, IL 62701\r"
        "Dr. Carol Dunn, 5 Elm St., Springfield, IL 62703\rDr. Alan Price, 12 Main St., Dover, DE 19901\r"
        "Dr. Eve Stone, 9 Park Rd., Dover, DE 19904\rMercy Hospital\r2 Oak Ave., Dover, DE 19901"))
        << doc.text().right(400).replace(u'\r', u'|').toStdString();
    const auto indentsOf = [&doc](const QString &start) {
        for (int i = 1; i <= doc.paragraphCount(); ++i)
            if (doc.paragraph(i).startsWith(start)) {
                Selection s = doc.selection();
                s.selectParagraph(i);
                return s.indents();
            }
        ADD_FAILURE() << start.toStdString();
        return Indents{};
    };
    const Indents joined = indentsOf("Dr. Bartholomew");
    EXPECT_DOUBLE_EQ(joined.left, 36);
    EXPECT_DOUBLE_EQ(joined.firstLine, -36);
    EXPECT_DOUBLE_EQ(indentsOf("Mercy Hospital").left, 0); // two lines: left as they were
    const QStringList pages = printed("12-4 morgan.doc");
    ASSERT_EQ(pages.size(), 1);
    EXPECT_FALSE(pages[0].contains("Continued"));
}

// A break inside a numbered item: the item's rest on the next page carries no number of its own
// and stands one step in.
TEST_F(FormatTest, ANumberedItemSplitAtTheBreakGoesOnIndentedWithoutANumber)
{
    doctor("JRM", "MultiPageNoteFormat", "None");
    doctor("JRM", "NoteLinesMin", "0");
    const QString item = QStringLiteral("Continue Lisinopril Ten Milligrams Daily And Check Blood Pressure Twice Weekly At Home. ")
                             .repeated(17)
                             .trimmed();
    const QByteArray tail = p("") + "<text:list text:style-name=\"L1\"><text:list-item>" + p(item) +
                            "</text:list-item></text:list>" + p("") + p("JRM/jd");
    format({fromFlat("12-4 morgan.doc", flatOdt(linesBody(43, tail), kNumberedList))});

    Document doc = word().document("12-4 morgan.doc");
    // The item's two parts, with the head between them.
    QList<int> parts;
    for (int i = 1; i <= doc.paragraphCount(); ++i)
        if (doc.paragraph(i).startsWith("Continue Lisinopril"))
            parts.append(i);
    ASSERT_EQ(parts.size(), 2) << doc.text().replace(u'\r', u'|').toStdString();
    const int first = parts[0], rest = parts[1];
    EXPECT_EQ(doc.paragraph(first) + doc.paragraph(rest), item);
    EXPECT_EQ(doc.paragraph(rest - 4), "Page 2");
    Selection s = doc.selection();
    s.selectParagraph(first);
    EXPECT_EQ(s.countNumberedItems(), 1);
    s.selectParagraph(rest);
    EXPECT_EQ(s.countNumberedItems(), 0);
    EXPECT_DOUBLE_EQ(s.indents().left, 36);
    EXPECT_DOUBLE_EQ(s.indents().firstLine, 0);
    EXPECT_EQ(printed("12-4 morgan.doc").size(), 2);
}

// A note or letter without tables is broken from its page foot read at once and its text searched
// in the program; every break must fall where the office's own measures, one call each, put it.
TEST_F(FormatTest, BreaksReadAtOnceFallWhereTheOfficesMeasuresPutThem)
{
    // shape 0: paragraphs with blank lines between; 1: some one-line paragraphs, fewer blanks;
    // 2: some longer paragraphs and a copy-to block after the reference line.
    const auto note = [](const QString &patient, int paragraphs, int shape) {
        QByteArray body = p("PATIENT: " + patient) + p("DATE OF SERVICE: 12/01/2026") + p("");
        for (int i = 1; i <= paragraphs; ++i) {
            if (shape == 1 && i % 3 == 0)
                body += p(QStringLiteral("Short line %1.").arg(i));
            else
                body += p(paragraph(i) + (shape == 2 && i % 4 == 0 ? u' ' + paragraph(i) : QString()));
            if (!(shape == 1 && i % 2 == 0))
                body += p("");
        }
        body += p("James R. Morgan, M.D.") + p("JRM/jd");
        if (shape == 2)
            body += p("") + p("Cc:") + p("Dr. Ann Smith") + p("123 Main St") + p("Springfield, IL 62701");
        return body;
    };
    const QByteArray newPage = "<style:style style:name=\"PB\" style:family=\"paragraph\">"
                               "<style:paragraph-properties fo:break-before=\"page\"/></style:style>";
    QByteArray items;
    for (int i = 1; i <= 40; ++i)
        items += "<text:list-item>" + p(QStringLiteral("Item %1 of the plan.").arg(i)) + "</text:list-item>";
    struct Case
    {
        QByteArray flat;
        int linesMin;
        bool letter = false;
    };
    QList<Case> cases;
    for (int shape : {0, 1, 2})
        for (int paragraphs : {18, 29, 40})
            cases.append({flatOdt(note("Walter Adams", paragraphs, shape)), paragraphs == 29 ? 5 : 0});
    // Two notes, the second on a page of its own; a numbered list running over the page's foot.
    cases.append({flatOdt(note("Walter Adams", 20, 0) + "<text:p text:style-name=\"PB\">Mary Lee</text:p>" + note("Mary Lee", 25, 1),
                          newPage),
                  5});
    cases.append({flatOdt(note("Walter Adams", 8, 0) + "<text:list text:style-name=\"L1\">" + items + "</text:list>" + p("JRM/jd"),
                          kNumberedList),
                  0});
    // Letters, whose continuation is the doctor's format typed piece by piece.
    for (int paragraphs : {24, 37}) {
        QByteArray letter = p("December 1, 2026") + p("") + p("Dr. Ann Smith") + p("123 Main St") + p("Springfield, IL 62701") + p("")
                            + p("RE: Walter Adams") + p("") + p("Dear Dr. Smith:") + p("");
        for (int i = 1; i <= paragraphs; ++i)
            letter += p(paragraph(i)) + p("");
        letter += p("Sincerely,") + p("") + p("James R. Morgan, M.D.") + p("JRM/jd");
        cases.append({flatOdt(letter), paragraphs == 37 ? 5 : 0, true});
    }

    struct Broken
    {
        QString text;
        QList<int> sectionPages;
        QStringList sections;
        int linesAdded = 0;
    };
    int broke = 0;
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        int run = 0;
        const auto breakNote = [&](bool atOnce) {
            const QString name = QStringLiteral("note%1-%2.fodt").arg(i).arg(run++);
            QFile f(path(name));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(cases[i].flat) == cases[i].flat.size());
            f.close();
            Document doc = word().open(path(name));
            PageBreaks::Profile profile;
            profile.trans = QStringLiteral("/jd");
            profile.noteLinesMin = cases[i].linesMin;
            profile.letterLinesMin = cases[i].linesMin;
            profile.letterFormat = QStringLiteral("Continued...;{-----PageBreak-----};'Pt.FirstName'; ;'Pt.LastName';{Return};"
                                                  "{BoldON};Page ;'PageNum';{BoldOff};{Return};'Date';{Return}");
            PageBreaks walk(doc, profile);
            walk.setReadAtOnce(atOnce);
            walk.setAskNames(false);
            walk.homeKey();
            do {
                walk.SelectNote();
                walk.measurePages();
                if (cases[i].letter)
                    walk.ProcessLetterPageBreaks();
                else
                    walk.ProcessNotePageBreaks();
                walk.AdvanceToNextNote();
            } while (!walk.lastNote());
            Broken b{doc.text(), {}, {}, walk.linesAdded()};
            for (const PageSection &section : doc.pageSections()) {
                b.sectionPages.append(section.firstPage);
                b.sections.append(section.text);
            }
            doc.close(false);
            return b;
        };
        // Under a heavy load the office's own measures now and then see a page laid out later
        // than usual and break a note differently from one run to the next (by either way): a
        // case is tried again before the two ways are held to differ.
        Broken byOffice, atOnce;
        for (int attempt = 0; attempt < 3; ++attempt) {
            byOffice = breakNote(false);
            atOnce = breakNote(true);
            if (atOnce.text == byOffice.text)
                break;
        }
        EXPECT_EQ(atOnce.text, byOffice.text);
        EXPECT_EQ(atOnce.sectionPages, byOffice.sectionPages);
        EXPECT_EQ(atOnce.sections, byOffice.sections);
        EXPECT_EQ(atOnce.linesAdded, byOffice.linesAdded);
        if (byOffice.linesAdded > 0)
            ++broke;
    }
    EXPECT_GE(broke, 11); // nearly every case runs over a page
}
