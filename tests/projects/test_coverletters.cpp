// "Create Cover Letters/Labels" on real documents: letters and label sheets read back through the
// printed PDF.

#include "CoverLetters.h"
#include "FlatOdt.h"
#include "Places.h"
#include "PrintedPdf.h"
#include "ProjectTest.h"
#include "SiteCorrections.h"
#include "frmQLMLabelCorrection.h"

#include <QRegularExpression>
#include <QTextEdit>

namespace {

// Escapes the text so apostrophes, ampersands and angle brackets in names and addresses stay
// literal in the ODF paragraph.
QByteArray p(const QString &text) { return "<text:p>" + text.toHtmlEscaped().toUtf8() + "</text:p>"; }

// One note: a one-cell table with the patient's name, the date line, a sentence, the reference
// line, and the copy-to blocks (each a list of lines, an empty line before each).
QByteArray note(const QString &patient, const QList<QStringList> &copies, const QString &date = "03/12/26",
               const QString &reference = "JRM/jd")
{
    // The patient's name sits alone in the first table. The line after it supplies both the visit
    // date and the visit description that letters print, e.g. "03/12/26 - INITIAL EVALUATION".
    QByteArray body = "<table:table table:name=\"T1\"><table:table-column/><table:table-row><table:table-cell>"
                      + p(patient) + "</table:table-cell></table:table-row></table:table>" + p(date + " - INITIAL EVALUATION")
                      + p("The patient is doing well.") + p(reference);
    // An empty paragraph goes before each block, and that blank line divides one address from the
    // next. An empty copies list gives a note with no addresses.
    for (const QStringList &block : copies) {
        body += p("");
        for (const QString &line : block)
            body += p(line);
    }
    return body;
}

// The "Cc:" and tab prefixes are stripped on letters and labels: the first letter shows "Dr. John
// Smith, MD 1 Main St. Springfield, PA 12345".
const QStringList kSmith = {"Cc:\tDr. John Smith, MD", "\t1 Main St.", "\tSpringfield, PA 12345"};
// No doctor title on the first line, so making a letter for it brings up the kNoDoctor question.
const QStringList kHospital = {"Mercy Hospital", "2 Oak Ave.", "Dover, DE 19901"};
const QString kNoDoctor = "\n\nThis Address does not have a doctor.  Would you like to make a letter anyway?";

} // namespace

class CoverLettersTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // JRM makes standard cover letters and labels of notes (the sample office's profile).
        settings().save("Lakeside Family Practice", "JRMFormLetterFile", "QLM Sample Form Letter.doc");
        // The practice folder the save dialogs are expected to suggest; saved() joins file names
        // to it.
        practiceFolder = settings().get("Lakeside Family Practice", "PracticeFolder");
    }
    QString noteFile(const QString &name, const QByteArray &body) { return fromFlat(name, flatOdt(body)); }
    // Every expected dialog must be queued before run, since the UI stub answers them in the order
    // queued.
    void run()
    {
        form->cmdSelectAll->click();
        form->cmdLettersLabels->click();
    }
    QString saved(const QString &name) const { return QDir(practiceFolder).filePath(name); }
    // PDF text breaks lines where the page does, so whitespace is collapsed before substring
    // checks.
    static QString flat(QString text) { return text.simplified(); }

    QString practiceFolder;
};

TEST_F(CoverLettersTest, TwoCopyAddressesGiveTwoLettersAndTheirLabels)
{
    // Both addresses need the hospital prompt kept, so this note gives two letters and three
    // labels, counting the header label.
    add({noteFile("12-4 jrm.doc", note("o'brien, mary", {kSmith, kHospital}))});
    // Asked in order: the letters' name, the patient's name, the hospital without a doctor
    // (kept), the sheet's name.
    m_ui->expectSaveFile(saved("12-4 JRM Cover Letters - QLM.doc"));
    // The patient's name is recapitalised and confirmed. A Yes takes the corrected form, which the
    // letter then shows as "RE: Mary O'Brien".
    m_ui->expectMessage("Replace: Mary O'brien\n\nWith:       Mary O'Brien", QMessageBox::Yes);
    m_ui->expectMessage("Mercy Hospital\n2 Oak Ave.\nDover, DE 19901" + kNoDoctor, QMessageBox::Yes);
    m_ui->expectSaveFile(saved("12-4 JRM Labels - QLM.doc"));
    run();
    // The last dialog shown is the label sheet's save, titled after the source note.
    EXPECT_EQ(m_ui->last().title, "Save As... Labels for 12-4 jrm.doc");

    EXPECT_EQ(listed(), (QStringList{"12-4 jrm.doc", "12-4 jrm cover letters - qlm.doc", "12-4 jrm labels - qlm.doc"}));
    // The source row shows 2 letters and 3 labels.
    EXPECT_EQ(row(0), (QStringList{"", "2", "3", ""}));
    // New files show "Formated" and N/A in the count columns. Both are added under the doctor and
    // practice with "/qlm" as typist.
    EXPECT_EQ(row(1), (QStringList{"Formated", "N/A", "N/A", ""}));
    EXPECT_EQ(form->projectFiles.at(1).identity, (FileIdentity{"JRM", "Lakeside Family Practice", "/qlm", "Letter"}));
    EXPECT_EQ(form->projectFiles.at(2).identity, (FileIdentity{"JRM", "Lakeside Family Practice", "/qlm", "Label"}));
    Document source = word().document("12-4 jrm.doc");
    // The counts are also written into the source document's Subject and Manager properties.
    EXPECT_EQ(source.property(DocProperty::Subject), "2");
    EXPECT_EQ(source.property(DocProperty::Manager), "3");
    EXPECT_TRUE(QFile::exists(saved("12-4 JRM Cover Letters - QLM.doc")));
    EXPECT_EQ(word().document("12-4 jrm cover letters - qlm.doc").property(DocProperty::Author), "QLM");

    // One letter a page, every placeholder filled.
    const QStringList letters = printed("12-4 jrm cover letters - qlm.doc");
    ASSERT_EQ(letters.size(), 2);
    const QString first = flat(letters[0]);
    // The date line becomes "March 12, 2026". A note with no birth date prints MISSING DATA, and
    // the reference's typist initials become "qlm".
    for (const char *expected : {"March 12, 2026", "Dr. John Smith, MD 1 Main St. Springfield, PA 12345",
                                 "RE: Mary O'Brien", "Date of birth: MISSING DATA", "Visit: INITIAL EVALUATION",
                                 "Dear Dr. Smith:", "James R. Morgan, M.D.", "JRM/qlm"})
        EXPECT_TRUE(first.contains(expected)) << expected << "\n" << first.toStdString();
    // Any '<' left would be an unfilled placeholder.
    EXPECT_FALSE(letters.join("").contains(u'<')) << letters.join("").toStdString();
    EXPECT_TRUE(flat(letters[1]).contains("Mercy Hospital 2 Oak Ave. Dover, DE 19901"));
    // An address without a doctor is greeted as "Dear Doctors:".
    EXPECT_TRUE(flat(letters[1]).contains("Dear Doctors:"));

    const QStringList labels = printed("12-4 jrm labels - qlm.doc");
    ASSERT_EQ(labels.size(), 1);
    EXPECT_TRUE(flat(labels[0]).contains("JRM Labels")) << labels[0].toStdString();
    // The sheet's Comments property holds its label count.
    EXPECT_EQ(word().document("12-4 jrm labels - qlm.doc").property(DocProperty::Comments), "3");
}

TEST_F(CoverLettersTest, ASecondNoteAddsToTheFirstsLettersAndLabelSheet)
{
    // Text that means something to a search: kept as typed.
    const QStringList odd = {"Dr. Ann Lee", "Suite ^3? at 4 Elm St.", "Dover, DE 19902"};
    // Letters and labels of the second note are added to the files made for the first, so only one
    // pair of names is asked for.
    add({noteFile("12-4 jrm.doc", note("mcdonald, john", {kSmith})),
         noteFile("12-5 jrm.doc", note("adams, walter", {odd}, "03/13/26"))});
    m_ui->expectSaveFile(saved("12-4 JRM Cover Letters - QLM.doc"));
    m_ui->expectMessage("Replace: John Mcdonald\n\nWith:       John McDonald", QMessageBox::Yes);
    m_ui->expectSaveFile(saved("12-4 JRM Labels - QLM.doc"));
    run();
    EXPECT_EQ(m_ui->last().title, "Save As... Labels for 12-4 jrm.doc");

    EXPECT_EQ(listed(), (QStringList{"12-4 jrm.doc", "12-5 jrm.doc", "12-4 jrm cover letters - qlm.doc",
                                     "12-4 jrm labels - qlm.doc"}));
    // Each note made one letter.
    EXPECT_EQ(row(0)[frmQLMProjectForm::ColCoverLetters], "1");
    EXPECT_EQ(row(1)[frmQLMProjectForm::ColCoverLetters], "1");
    // Header and one label, then one more on the same sheet: the cell shows the sheet's total.
    EXPECT_EQ(row(0)[frmQLMProjectForm::ColLabels], "2");
    EXPECT_EQ(row(1)[frmQLMProjectForm::ColLabels], "3");

    const QStringList letters = printed("12-4 jrm cover letters - qlm.doc");
    ASSERT_EQ(letters.size(), 2);
    EXPECT_TRUE(flat(letters[0]).contains("RE: John McDonald")) << letters[0].toStdString();
    EXPECT_TRUE(flat(letters[1]).contains("Dr. Ann Lee Suite ^3? at 4 Elm St. Dover, DE 19902")) << letters[1].toStdString();
    EXPECT_TRUE(flat(letters[1]).contains("March 13, 2026"));
    const QString sheet = flat(printed("12-4 jrm labels - qlm.doc").join(" "));
    for (const char *label : {"JRM Labels", "Dr. John Smith, MD", "Suite ^3? at 4 Elm St."})
        EXPECT_TRUE(sheet.contains(label)) << label;
}

// The sample office's pediatrician: a file of two notes, each with its patient's name in a table,
// parted by a page break; she makes letters and labels and sends a dictation summary.
TEST_F(CoverLettersTest, TheSampleNotesOfADayGetLettersALabelSheetAndASummary)
{
    // Works on a copy, because making the summary adds a page to the note and the shared sample
    // must stay as made.
    const QString note = path("12-3 ramirez.doc");
    ASSERT_TRUE(QFile::copy(sample("12-3 ramirez.doc"), note));
    const QString folder = settings().get("Riverside Pediatrics", "PracticeFolder");
    add({note});
    m_ui->expectSaveFile(QDir(folder).filePath("12-3 EOR Cover Letters - QLM.doc"));
    m_ui->expectSaveFile(QDir(folder).filePath("12-3 EOR Labels - QLM.doc"));
    run();
    // The shown dialogs are the add-files dialog and the two save names. No name correction or
    // address prompt appears for these notes.
    EXPECT_EQ(m_ui->shown().size(), 3) << "the files to add and the two names, nothing else: " << m_ui->last().text.toStdString();

    EXPECT_EQ(listed(), (QStringList{"12-3 ramirez.doc", "12-3 eor cover letters - qlm.doc", "12-3 eor labels - qlm.doc"}));
    // Three letters; the header label and three addresses.
    EXPECT_EQ(row(0), (QStringList{"", "3", "4", ""}));
    const QStringList letters = printed("12-3 eor cover letters - qlm.doc");
    ASSERT_EQ(letters.size(), 3);
    for (const auto &[page, texts] : std::vector<std::pair<int, QStringList>>{
             {0, {"Dr. Martin Hale 200 Oak Street Springfield, IL 62701", "RE: Noah Bennett", "Dear Dr. Hale:",
                  "December 3, 2026", "Visit: WELL-CHILD VISIT", "Elena O. Ramirez, M.D."}},
             {1, {"St. John's Children's Clinic", "RE: Noah Bennett", "Dear Dr. Shah:"}},
             {2, {"Dr. Angela Ross 15 Center Street Springfield, IL 62703", "RE: Sofia Ortiz", "Dear Dr. Ross:",
                  "Visit: EAR RECHECK"}}})
        for (const QString &text : texts)
            EXPECT_TRUE(flat(letters[page]).contains(text)) << page << " " << text.toStdString() << "\n"
                                                            << letters[page].toStdString();
    const QString sheet = flat(printed("12-3 eor labels - qlm.doc").join(" "));
    for (const char *label : {"EOR Labels", "Dr. Priya Shah", "800 East Carpenter Street", "Springfield, IL 62703"})
        EXPECT_TRUE(sheet.contains(label)) << label << "\n" << sheet.toStdString();

    // The summary follows the two notes on a page of its own, one line a patient.
    const QStringList pages = printed("12-3 ramirez.doc");
    // Two note pages and the summary page.
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(flat(pages[1]).contains("Ortiz, Sofia")) << pages[1].toStdString();
    const QString summary = flat(pages[2]);
    for (const char *text : {"Dictation Summary", "Elena O. Ramirez, M.D.", "Bennett, Noah 12/03/26 WELL-CHILD VISIT Yes",
                             "Ortiz, Sofia 12/03/26 EAR RECHECK Yes"})
        EXPECT_TRUE(summary.contains(text)) << text << "\n" << summary.toStdString();
}

TEST_F(CoverLettersTest, CustomValuesComeFromTheLineBeforeTheAddressWhichLeavesTheNote)
{
    // With custom values on, the line before an address supplies the letter's note values.
    // LabelsNotes off leaves the label cell blank below.
    settings().save("Lakeside Family Practice", "JRMCustomCoverLetters", "1");
    settings().save("Lakeside Family Practice", "JRMLabelsNotes", "0");
    QStringList block = kSmith;
    block.prepend("cl*,^x?,three");
    add({noteFile("12-4 jrm.doc", note("adams, walter", {block}))});
    m_ui->expectSaveFile(saved("12-4 JRM Cover Letters - QLM.doc"));
    run();
    EXPECT_EQ(row(0), (QStringList{"", "1", "", ""}));
    const QString letter = flat(printed("12-4 jrm cover letters - qlm.doc").join(" "));
    // The line splits at commas, and the '*' is dropped from "cl". The other values are kept as
    // typed, and values the line lacks print as MISSING DATA.
    EXPECT_TRUE(letter.contains("Notes: cl ^x? three MISSING DATA MISSING DATA")) << letter.toStdString();
    EXPECT_TRUE(letter.contains("Dr. John Smith, MD 1 Main St.")) << letter.toStdString();
    // The custom line is taken out of the note once read.
    EXPECT_FALSE(word().document("12-4 jrm.doc").text().contains("three"));
}

TEST_F(CoverLettersTest, TheClRuleDoctorWritesOnlyToClRowsAndTheOwnFormDoctorNeedsItsForm)
{
    SiteCorrections site;
    site.coverLetterRuleDoctor = "JRM";
    // With a cover-letter rule doctor set, only blocks whose preceding line is "cl" get letters:
    // one letter, and the "x" hospital block is skipped.
    ASSERT_TRUE(site.save(settings()));
    settings().save("Lakeside Family Practice", "JRMCustomCoverLetters", "1");
    settings().save("Lakeside Family Practice", "JRMLabelsNotes", "0");
    QStringList cl = kSmith, other = kHospital;
    cl.prepend("cl");
    other.prepend("x");
    add({noteFile("12-4 jrm.doc", note("adams, walter", {cl, other}))});
    m_ui->expectSaveFile(saved("12-4 JRM Cover Letters - QLM.doc"));
    run();
    EXPECT_EQ(row(0)[frmQLMProjectForm::ColCoverLetters], "1");
    EXPECT_EQ(printed("12-4 jrm cover letters - qlm.doc").size(), 1);

    // The doctor with forms of his own beside the program: a missing form stops the command.
    site.coverLetterRuleDoctor.clear();
    site.ownFormLetterDoctor = "jrm";
    ASSERT_TRUE(site.save(settings()));
    // The doctor name is stored and loaded in the case given.
    EXPECT_EQ(SiteCorrections::load(settings()).ownFormLetterDoctor, "jrm");
    add({noteFile("12-5 jrm.doc", note("park, lucy", {cl}))});
    // Only the new note, third in the list after the first run's letters file, is processed.
    tick({false, false, true});
    m_ui->expectMessage("'QLM JRM Form' is not in:\n\n" + QDir::toNativeSeparators(Places::programFolder())
                        + "\n\n'QLM JRM Form' must be in the same directory as 'Quillmate'");
    form->cmdLettersLabels->click();
    // A missing own form stops the command with the count at 0.
    EXPECT_EQ(row(2)[frmQLMProjectForm::ColCoverLetters], "0");
}

TEST_F(CoverLettersTest, LabelsWithoutLettersAskAboutListedSurnamesAndLettersGetLabelsToo)
{
    SiteCorrections site;
    site.prunedSurnames = {"Hale"};
    // Surnames listed here bring a question before their label is made. Answering Yes drops Hale's
    // label, leaving the header and Smith: 2.
    ASSERT_TRUE(site.save(settings()));
    settings().save("Lakeside Family Practice", "KLLabelsNotes", "1");
    settings().save("Lakeside Family Practice", "JRMLabelsLetters", "1");
    const QStringList hale = {"Martin Hale, M.D.", "200 Oak Street", "Springfield, IL 62701"};
    add({noteFile("12-4 kl.doc", note("adams, walter", {hale, kSmith}, "03/12/26", "KL/mk")),
         sample("12-3 morgan letter.doc")});
    m_ui->expectSaveFile(saved("12-4 KL Labels - QLM.doc"));
    m_ui->expectMessage("Martin Hale, M.D.\n200 Oak Street\nSpringfield, IL 62701\n\nDo you want to remove the label for this doctor?",
                        QMessageBox::Yes);
    // A letter file with LabelsLetters on gets a label sheet named after the letter itself.
    m_ui->expectSaveFile(saved("12-3 morgan letter JRM Labels - QLM.doc"));
    run();
    // Both rows show N/A for letters, since neither doctor makes letters here.
    EXPECT_EQ(row(0), (QStringList{"", "N/A", "2", ""}));
    EXPECT_EQ(row(1), (QStringList{"", "N/A", "2", ""}));
    const QString kl = flat(printed("12-4 kl labels - qlm.doc").join(" "));
    for (const char *text : {"KL Labels", "Dr. John Smith, MD", "1 Main St.", "Springfield, PA 12345"})
        EXPECT_TRUE(kl.contains(text)) << text << "\n" << kl.toStdString();
    EXPECT_FALSE(kl.contains("Hale"));
    const QString jrm = flat(printed("12-3 morgan letter jrm labels - qlm.doc").join(" "));
    for (const char *text : {"JRM Labels", "Angela Ross, M.D.", "15 Center Street", "Springfield, IL 62703"})
        EXPECT_TRUE(jrm.contains(text)) << text << "\n" << jrm.toStdString();
}

// A label showing more lines than its address had (a long line wrapping) or more than five lines
// goes to the correction window; a label that fits does not.
TEST_F(CoverLettersTest, LabelsThatDoNotFitOpenTheCorrectionWindow)
{
    settings().save("Lakeside Family Practice", "KLLabelsNotes", "1");
    const QStringList six = {"Dr. Alan Baker, MD", "Springfield Clinic", "Department of Surgery", "Suite 400",
                             "200 Oak Street", "Springfield, IL 62701"};
    const QStringList wide = {"Dr. Bartholomew Worthington-Smithson", "1 Main St.", "Springfield, IL 62702"};
    const QStringList fits = {"Dr. Carol Dunn", "5 Elm St.", "Springfield, IL 62703"};
    add({noteFile("12-4 kl.doc", note("adams, walter", {six, wide, fits}, "03/12/26", "KL/mk"))});
    m_ui->expectSaveFile(saved("12-4 KL Labels - QLM.doc"));
    QStringList corrected;
    for (int i = 0; i < 2; ++i)
        m_ui->expectDialog("frmQLMLabelCorrection", [&corrected](QDialog &d) {
            corrected.append(static_cast<frmQLMLabelCorrection &>(d).rtbLabelCorrection->toPlainText().section('\n', 0, 0));
            return int(QDialog::Rejected);
        });
    run();
    // The six-line address and the wrapping name each go to correction, in note order. The
    // three-line address that fits does not.
    EXPECT_EQ(corrected, QStringList({"Dr. Alan Baker, MD", "Dr. Bartholomew Worthington-Smithson"}));
    EXPECT_EQ(row(0)[frmQLMProjectForm::ColLabels], "4");
}

TEST_F(CoverLettersTest, ATableNoteReadsTheDoctorsCellsAndMarksWhatIsMissing)
{
    // Six columns: the patient in 1,1, the birth date in 2,2; the date cell (2,4) is empty and
    // the patient number has no cell.
    QByteArray rows;
    // The second row holds the birth date in column 2 and leaves the date cell empty.
    for (const QStringList &cells : {QStringList{"adams, walter", "a", "b", "c", "d", "e"},
                                     QStringList{"x", "04/05/61", "", "", "", ""}}) {
        rows += "<table:table-row>";
        for (const QString &c : cells)
            rows += "<table:table-cell>" + p(c) + "</table:table-cell>";
        rows += "</table:table-row>";
    }
    QByteArray body = "<table:table table:name=\"T1\"><table:table-column table:number-columns-repeated=\"6\"/>" + rows
                      + "</table:table>" + p("Seen today.") + p("JRM/jd");
    for (const QString &line : QStringList{""} + kSmith)
        body += p(line);
    // Cell positions are given as "row;column". "None" means the field has no cell and prints as
    // MISSING DATA.
    settings().save("Lakeside Family Practice", "JRMPT.Name", "1;1");
    settings().save("Lakeside Family Practice", "JRMDOB", "2;2");
    settings().save("Lakeside Family Practice", "JRMPt.Number", "None");
    settings().save("Lakeside Family Practice", "JRMLabelsNotes", "0");
    add({noteFile("12-4 jrm.doc", body)});
    m_ui->expectSaveFile(saved("12-4 JRM Cover Letters - QLM.doc"));
    run();
    const QString letter = flat(printed("12-4 jrm cover letters - qlm.doc").join(" "));
    // The empty date cell yields "00/00/00", and the note's missing date line leaves the visit
    // MISSING DATA.
    for (const char *text : {"00/00/00", "RE: Walter Adams", "Date of birth: 04/05/61", "Patient number: MISSING DATA",
                             "Visit: MISSING DATA"})
        EXPECT_TRUE(letter.contains(text)) << text << "\n" << letter.toStdString();
}

TEST_F(CoverLettersTest, ANoteWithoutAddressesIsReportedAndMarkedZero)
{
    add({noteFile("12-4 jrm.doc", note("adams, walter", {}))});
    // The note is reported once, and no letter or label file is added.
    m_ui->expectMessage("12-4 jrm.doc\n\nDoes not contain any addresses to make Cover Letters.\n\nClick OK to continue.");
    run();
    EXPECT_EQ(row(0), (QStringList{"", "0", "0", ""}));
    EXPECT_EQ(listed().size(), 1);
}

TEST_F(CoverLettersTest, ADoctorWithASummaryIsNotToldAboutANoteWithoutAddresses)
{
    // With the summary on, no message is queued and the run still marks 0 and adds nothing.
    settings().save("Lakeside Family Practice", "JRMDictationSummary", "1");
    add({noteFile("12-4 jrm.doc", note("adams, walter", {}))});
    run();
    EXPECT_EQ(row(0), (QStringList{"", "0", "0", ""}));
    EXPECT_EQ(listed().size(), 1);
}

TEST_F(CoverLettersTest, NamingCanBeGivenUpAfterAskingAgain)
{
    add({noteFile("12-4 jrm.doc", note("adams, walter", {kSmith}))});
    const QString cancel = "You clicked cancel.\n\nWould you like to cancel the %1 for 12-4 jrm.doc?";
    // An empty save name asks whether to cancel. A No warns and asks again; a Yes gives up the
    // letters, then the labels are asked for and given up the same way.
    m_ui->expectSaveFile("");
    m_ui->expectMessage(cancel.arg("Cover Letters"), QMessageBox::No);
    m_ui->expectMessage("Please enter a valid file name for this project.");
    m_ui->expectSaveFile("");
    m_ui->expectMessage(cancel.arg("Cover Letters"), QMessageBox::Yes);
    m_ui->expectSaveFile("");
    m_ui->expectMessage(cancel.arg("Labels"), QMessageBox::Yes);
    run();
    EXPECT_EQ(m_ui->last().title, "Cancel save?");
    EXPECT_EQ(listed(), QStringList{"12-4 jrm.doc"});
    // Giving up both leaves only the source note open and listed.
    EXPECT_EQ(word().documents().size(), 1);
}

TEST_F(CoverLettersTest, NothingTickedIsReported)
{
    add({noteFile("12-4 jrm.doc", note("adams, walter", {kSmith}))});
    form->cmdUnselectAll->click();
    // The click is made without run, so nothing gets ticked again.
    m_ui->expectMessage("You have not selected any files to process.\n\nSelect one or more files and try again.");
    form->cmdLettersLabels->click();
}

// The label sheet: 30 labels of 2.625" x 1", 3 across and 10 down, 0.5" from the top and
// 0.1875" from the left, 0.125" between columns. Each label's text lies inside its label.
TEST_F(CoverLettersTest, TheLabelSheetPrintsThirtyLabelsInThreeColumnsOfTen)
{
    Document sheet = word().addFromTemplate(Places::supportFile("QLM Labels.dot"));
    for (int n = 0; n < 30; ++n)
        sheet.setCellText(1, n / 3 + 1, n % 3 + 1, QStringLiteral("Label%1\rSecond line").arg(n));
    const QString pdf = path("labels.pdf");
    PrintOptions o;
    o.pdfFile = pdf;
    sheet.printOut(o);
    EXPECT_EQ(PrintedPdf::pageCount(pdf), 1);
    const QString boxes = PrintedPdf::runTool("pdftotext", {"-bbox", pdf, "-"});
    const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">Label(\d+)</word>)re");
    int seen = 0;
    for (auto it = word.globalMatch(boxes); it.hasNext(); ++seen) {
        const QRegularExpressionMatch m = it.next();
        const int n = m.captured(5).toInt();
        // Points are 72 an inch, and columns step 2.625 + 0.125 = 2.75 inches. Label 4 (row 1,
        // column 1) must lie from x 72 × 2.9375 = 211.5 to 400.5, and from y 108 to 180.
        const double left = 72 * (0.1875 + (n % 3) * 2.75);
        const double top = 72 * (0.5 + n / 3);
        EXPECT_GE(m.captured(1).toDouble(), left) << n;
        EXPECT_LE(m.captured(3).toDouble(), left + 72 * 2.625) << n;
        EXPECT_GE(m.captured(2).toDouble(), top) << n;
        EXPECT_LE(m.captured(4).toDouble(), top + 72) << n;
    }
    // Every label's word is found, so none fell outside the text layer.
    EXPECT_EQ(seen, 30);

    // A label shows as many lines as its address has; six lines are more than a label holds.
    sheet.setCellText(1, 1, 1, "Dr. Ann Lee\r1 Main St.\rDover, DE 19901");
    EXPECT_EQ(sheet.cellLineCount(1, 1, 1), 3);
    sheet.setCellText(1, 1, 2, "Dr. Ann Lee\rHeart Center\rBuilding 2\rSuite 300\r1 Main St.\rDover, DE 19901");
    EXPECT_EQ(sheet.cellLineCount(1, 1, 2), 6);
    sheet.setCellText(1, 1, 3, "The Department of Cardiothoracic Surgery of Mercy Hospital\rDover, DE 19901");
    // A single long line wraps inside the cell, so two paragraphs show as more than two lines.
    EXPECT_GT(sheet.cellLineCount(1, 1, 3), 2);
    // A cell past the last row adds the rows it needs.
    sheet.setCellText(1, 12, 1, "Label36");
    // Writing to row 12 of a ten-row sheet grows the table to 12 rows.
    EXPECT_EQ(sheet.tableRows(1), 12);
    sheet.close(false);
}

TEST(CoverLetterDataTest, SalutationsAndPlaceholders)
{
    const struct
    {
        const char *address, *title, *salutation;
    } cases[] = {{"Dr. John Smith, MD\r1 Main St.\rSpringfield, PA 12345", "Dr.", "Dr. Smith"},
                 {"Dr. John Smith Jr.\r1 Main St.\rSpringfield, PA 12345", "Dr.", "Dr. Smith"},
                 {"Mercy Hospital\r2 Oak Ave.\rDover, DE 19901", "Mercy", "Dr. Hospital"}};
    // The title is the address's first word, and the salutation is "Dr." plus a surname with
    // degrees and suffixes dropped. "Mercy Hospital" gives "Dr. Hospital". Tabs and carriage
    // returns are removed from the visit description.
    for (const auto &c : cases) {
        ExtractedData::Row row;
        row[ExtractedData::Address] = c.address;
        row[ExtractedData::AppointmentDescription] = "INITIAL\tEVALUATION\r";
        LettersLabels::FormatDataForCoverLetters(row);
        EXPECT_EQ(row[ExtractedData::ReferringTitle], c.title) << c.address;
        EXPECT_EQ(row[ExtractedData::ReferringSalutation], c.salutation) << c.address;
        EXPECT_EQ(row[ExtractedData::AppointmentDescription], "INITIALEVALUATION");
    }
    ExtractedData::Row row;
    row[ExtractedData::ReferringTitle] = "Mercy";
    row[ExtractedData::NameSuffix] = "Jr.";
    LettersLabels::Doctor doctor;
    // A title other than "Dr." makes the referring last name "Doctors". A suffix shows as ", Jr."
    // after the patient.
    const auto list = LettersLabels::placeholders(row, doctor, "qlm");
    const auto value = [&](const char *placeholder) {
        for (const auto &[p, v] : list)
            if (p == QLatin1String(placeholder))
                return v;
        // Returns "?" for a placeholder missing from the list, so a missing one fails its check
        // instead of matching.
        return QStringLiteral("?");
    };
    EXPECT_EQ(value("<Reff.Dr.LastName>"), "Doctors");
    EXPECT_EQ(value("<PatientTitle>"), ", Jr.");
    EXPECT_EQ(value("<DefaultInitials>"), "qlm");
    EXPECT_EQ(list.size(), 18);
}
