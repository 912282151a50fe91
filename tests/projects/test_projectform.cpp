// The project window with real documents in a real office: adding and recognising files,
// the temporary assignments, renaming and removing.

#include "ProjectTest.h"
#include "Recognition.h"
#include "frmQLMAssignTempInfo.h"
#include "windows.h"

#include <QAction>
#include <QCoreApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Sample file names shared by the tests below; list contents, messages and Word lookups are
// compared against these exact strings.
const QString kMorgan = "12-1 morgan.doc", kLi = "12-1 li.doc", kWhitaker = "12-2 whitaker.doc";

// The doctor as one find per doctor in the office would find it: the reference search that the
// text search must agree with.
QString doctorByFind(Document &doc, const QString &fileName, const OfficeDirectory &office)
{
    // One selection is reused for every search, and each search first moves it back to the start
    // of the story, so an earlier hit never shifts where the next search begins.
    Selection sel = doc.selection();
    // Matching is case sensitive with wrapping on; an empty search text counts as not found
    // without searching, so a doctor with blank initials or name is never looked for.
    const auto found = [&](const QString &what) {
        sel.homeKey(Unit::Story);
        FindOptions f;
        f.text = what;
        f.matchCase = true;
        f.wrap = Wrap::Continue;
        return !what.isEmpty() && sel.find(f);
    };
    // Three passes in fixed order: every doctor's "initials/" first, then full names, then
    // additional initials. A hit in an earlier pass wins over any later one, and within a pass the
    // office's practice and doctor order decides. Example: a text holding "KL/jd" and another
    // doctor's full name gives KL, provided no doctor listed before KL also has "initials/" in the
    // text.
    for (const auto &p : office.practices)
        for (const auto &d : p.doctors)
            if (found(d.initials + "/"))
                return d.initials;
    for (const auto &p : office.practices)
        for (const auto &d : p.doctors)
            if (found(d.fullName))
                return d.initials;
    // A hit on additional initials still returns the doctor's main initials, so a second signature
    // maps back to the same doctor.
    for (const auto &p : office.practices)
        for (const auto &d : p.doctors)
            for (const QString &a : d.additionalInitials)
                if (found(a + "/"))
                    return d.initials;
    // With no doctor found, a file name that Recognition::namesLabel accepts counts as "Label";
    // otherwise the result is empty.
    return Recognition::namesLabel(fileName) ? "Label" : "";
}

// Works the temporary-assignment dialog: checks what it offers and picks `choice` (empty: Cancel).
std::function<int(QDialog &)> pick(const QString &caption, const QString &label, const QStringList &items,
                                   const QString &choice)
{
    // Captures by value because the returned handler runs later, when the code under test opens
    // the dialog, after this call has returned.
    return [=](QDialog &d) {
        // The handler is registered under the frmQLMAssignTempInfo name, which is why the plain
        // dialog handed in is treated as that class here.
        auto &dialog = static_cast<frmQLMAssignTempInfo &>(d);
        EXPECT_EQ(dialog.windowTitle(), caption);
        EXPECT_EQ(dialog.lblTempInfo->text(), label);
        QStringList offered;
        for (int i = 0; i < dialog.cmbTempInfo->count(); ++i)
            offered.append(dialog.cmbTempInfo->itemText(i));
        EXPECT_EQ(offered, items);
        // The first entry must already be selected before any choice is made.
        EXPECT_EQ(dialog.cmbTempInfo->currentIndex(), 0);
        // Pressing Cancel is how callers drive the path where an unassigned file is removed.
        if (choice.isEmpty()) {
            dialog.cmdCancel->click();
        } else {
            dialog.cmbTempInfo->setCurrentText(choice);
            dialog.cmdOk->click();
        }
        return dialog.result();
    };
}

} // namespace

TEST_F(ProjectTest, AddsTheSampleDayAndRecognisesEveryFile)
{
    QStringList paths, names;
    for (const auto &d : SampleOffice::documents()) {
        paths.append(sample(d.fileName));
        names.append(d.fileName);
    }
    // The open project window switches Create/Append on; it shows once its command is plugged in.
    frmQLMMainForm::setCommandHandler("mnuCreateAppendReferralDatabase", [](frmQLMMainForm &) {});
    // The no-op handler is plugged in only long enough to see the menu item switched on.
    EXPECT_TRUE(main->action("mnuCreateAppendReferralDatabase")->isEnabled());
    // Clearing it again keeps the adding below independent of that handler.
    frmQLMMainForm::setCommandHandler("mnuCreateAppendReferralDatabase", {});
    add(paths);

    // The first thing shown is the open-file request made by add; a total of one shown item proves
    // no message or question followed it.
    const auto &request = m_ui->shown().first().file;
    EXPECT_EQ(request.title, "Open Project Files...");
    EXPECT_EQ(request.folder, sampleFolder());
    EXPECT_TRUE(request.multiple);
    // Each ending is checked on its own so a failure names the missing one.
    for (const char *ending : {"*.doc", "*.docx", "*.odt"})
        EXPECT_TRUE(request.filter.contains(ending)) << ending;
    EXPECT_EQ(m_ui->shown().size(), 1) << "every sample file is recognised without a question";

    expectInStep(names);
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(word().hasDocument(names[i])) << "project documents stay open";
        EXPECT_EQ(form->lstSourceProjectFiles->item(i)->checkState(), Qt::Checked);
    }
    // The marks in the documents' properties, and "N/A" for letters' cover letters.
    EXPECT_EQ(row(names.indexOf(kMorgan)), QStringList({"", "", "", ""}));
    EXPECT_EQ(row(names.indexOf(kLi)), QStringList({"Formated", "Created", "", ""}));
    EXPECT_EQ(row(names.indexOf("12-2 nguyen letter.doc")), QStringList({"", "N/A", "", ""}));
    EXPECT_EQ(row(names.indexOf("12-3 dpw labels.doc")), QStringList({"Formated", "N/A", "N/A", ""}));
    // The last file added is left current in both the list and the table.
    EXPECT_EQ(form->lstSourceProjectFiles->currentRow(), names.size() - 1);
    EXPECT_EQ(form->FGStatus->currentRow(), names.size() - 1);
    // One table: a file's name, what recognition found and its marks stand on one row, headed so.
    QStringList headings;
    // Headings are read from the table's own header items, so column order is checked as well as
    // the names.
    for (int c = 0; c < form->FGStatus->columnCount(); ++c)
        headings << form->FGStatus->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headings, (QStringList{"File", "Doctor", "Practice", "Typist", "Type", "Formated", "Cover Letters",
                                     "Labels", "Printed"}));
    const int li = names.indexOf(kLi);
    EXPECT_EQ(form->FGStatus->item(li)->text(), kLi);
    // The typist cell shows bare initials ("mk"), while the FileIdentity values in other tests
    // hold them with a leading slash.
    EXPECT_EQ(identityCells(li), (QStringList{"KL", "Lakeside Family Practice", "mk", "Note"}));
    // A press on a file's row highlights the whole row, whichever cell was pressed.
    form->show();
    ProjectFileTable *table = form->FGStatus;
    // The press lands on the centre of row 2's Printed cell, the last column and far from the file
    // name, yet row 2 as a whole must end up selected.
    QTest::mousePress(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(2, ProjectFileTable::Printed)).center());
    EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), 2);
    // The folder is kept with native separators and a trailing separator.
    EXPECT_EQ(form->strProjectFolder, QDir::toNativeSeparators(sampleFolder() + "/"));
    EXPECT_EQ(main->statusText(), "Ready");
}

TEST_F(ProjectTest, TextSearchAgreesWithOneFindPerDoctor)
{
    // Loaded once so both searches see the same doctors in the same order.
    const OfficeDirectory office = OfficeDirectory::load(settings());
    for (const auto &d : SampleOffice::documents()) {
        Document doc = word().open(sample(d.fileName));
        // For each sample, Recognition's text search must give what the find-based reference above
        // gives.
        EXPECT_EQ(Recognition::doctor(doc.text(), d.fileName, office), doctorByFind(doc, d.fileName, office))
            << d.fileName.toStdString();
        // AssignDoctor, working on the open documents by name, gives "Label" for label samples and
        // the listed doctor otherwise.
        EXPECT_EQ(AssignDoctor(word(), d.fileName), d.fileType == "Label" ? "Label" : d.doctor);
    }
}

TEST_F(ProjectTest, ProceduresOnTypedDocuments)
{
    typed("ref.doc", {"PATIENT: Ann Lee", "ABC/xyz"});
    typed("smith label.doc", {"Ann Lee", "1 Elm Street/jd"});
    typed("label smith.doc", {"Ann Lee", "1 Elm Street"});
    typed("dated.doc", {"March 3, 2003", "", "Dear Dr. Hale:"});
    // The Assign procedures read documents by name, so each typed document is opened first.
    for (const char *name : {"ref.doc", "smith label.doc", "label smith.doc", "dated.doc"})
        word().open(path(name));

    // ABC/xyz where both ABC and BC are doctors: the one listed first.
    settings().save("P1", "Doctors", "BC");
    settings().save("P2", "Doctors", "ABC");
    settings().save("Settings", "Practice", "P1,P2");
    EXPECT_EQ(AssignDoctor(word(), "ref.doc"), "BC");
    EXPECT_EQ(AssignPractice("BC"), "P1");
    settings().save("Settings", "Practice", "P2,P1");
    EXPECT_EQ(AssignDoctor(word(), "ref.doc"), "ABC");
    EXPECT_EQ(AssignFileType(word(), "ref.doc", "ABC"), "Note");
    EXPECT_EQ(AssignTranscriptionist(word(), "ref.doc", "Note"), "") << "xyz is nobody's initials";

    // Only the first of these two counts as labels; they differ both in where "label" sits in the
    // name and in the "/jd" on the second line.
    EXPECT_EQ(AssignDoctor(word(), "smith label.doc"), "Label");
    EXPECT_EQ(AssignDoctor(word(), "label smith.doc"), "");
    EXPECT_EQ(AssignFileType(word(), "smith label.doc", "Label"), "Label");
    EXPECT_EQ(AssignTranscriptionist(word(), "smith label.doc", "Label"), "/qlm") << "whatever the labels hold";
    // A date followed by "Dear Dr." makes a Letter, and the procedure leaves that document active.
    EXPECT_EQ(AssignFileType(word(), "dated.doc", "BC"), "Letter");
    EXPECT_EQ(word().activeDocument().name(), "dated.doc");

    // With "None" as the practice list, both procedures warn and return empty; each call expects
    // its own copy of the message.
    settings().save("Settings", "Practice", "None");
    m_ui->expectMessage("There are no Practices setup.\nPlease go to the Practice Information screen, then try again.");
    EXPECT_EQ(AssignDoctor(word(), "smith label.doc"), "");
    m_ui->expectMessage("There are no Practices setup.\nPlease go to the Practice Information screen, then try again.");
    EXPECT_EQ(AssignPractice("BC"), "");
}

TEST_F(ProjectTest, AnIdentifierReadsEachOpenedDocumentAfresh)
{
    // One name from two days' folders, one after the other, as billing meets them.
    QDir().mkpath(path("day1"));
    QDir().mkpath(path("day2"));
    // Both files carry the same name, and the identifier is given only that name, so the test
    // shows it reads whichever document is open at the time rather than an earlier result.
    const QString first = typed("day1/12-1 a.doc", {"PATIENT: Ann Lee", "KL/jd"});
    const QString second = typed("day2/12-1 a.doc", {"PATIENT: Ann Lee", "JRM/mk"});
    Identifier identifier(word());
    word().open(first);
    EXPECT_EQ(identifier.identify("12-1 a.doc"), (FileIdentity{"KL", "Lakeside Family Practice", "/jd", "Note"}));
    word().document("12-1 a.doc").close(false);
    EXPECT_EQ(identifier.AssignDoctor("12-1 a.doc"), "") << "closed: nothing left to read";
    word().open(second);
    EXPECT_EQ(identifier.identify("12-1 a.doc"), (FileIdentity{"JRM", "Lakeside Family Practice", "/mk", "Note"}));
}

TEST_F(ProjectTest, AFileAlreadyInTheProjectOrInUse)
{
    // Shown counts include each add's open-file request: 2 after the second add means only its
    // request was shown, and 3 after the third means the same while li was added and morgan
    // skipped.
    add({sample(kMorgan)});
    // Alone, it ends the command without a word; among others it is skipped.
    add({sample(kMorgan)});
    EXPECT_EQ(m_ui->shown().size(), 2);
    add({sample(kMorgan), sample(kLi)});
    EXPECT_EQ(m_ui->shown().size(), 3);
    expectInStep({kMorgan, kLi});

    // Whitaker is opened outside the project first, so adding it is refused with a message and the
    // project is unchanged.
    word().open(sample(kWhitaker));
    m_ui->expectOpenFiles({sample(kWhitaker)});
    m_ui->expectMessage("12-2 whitaker.doc is already in use by LibreOffice outside of QLM\n\n"
                        "You must close this file before it can be processed by QLM.");
    form->cmdAddProject->click();
    expectInStep({kMorgan, kLi});

    // Whole names, letter case ignored: "xa.doc" open does not hold up "a.doc", "A.DOC" does.
    const QString a = typed("a.doc", {"PATIENT: Ann Lee", "KL/jd"});
    const QString b = typed("b.doc", {"PATIENT: Ann Lee", "KL/jd"});
    word().open(typed("xa.doc", {"PATIENT: Ann Lee"}));
    QDir().mkpath(path("other"));
    // B.DOC sits in another folder, so the in-use check ignores folders as well as letter case;
    // only b.doc is refused.
    word().open(typed("other/B.DOC", {"PATIENT: Ann Lee"}));
    m_ui->expectOpenFiles({a, b});
    m_ui->expectMessage("b.doc is already in use by LibreOffice outside of QLM\n\n"
                        "You must close this file before it can be processed by QLM.");
    form->cmdAddProject->click();
    EXPECT_EQ(listed(), QStringList({kMorgan, kLi, "a.doc"}));
}

TEST_F(ProjectTest, UnrecognisedFilesAreAssignedThroughTheDialogOrRemoved)
{
    // The dialog must offer exactly these entries in this order: the office's doctors, and typists
    // as "initials-name".
    const QStringList doctors = {"DPW", "EOR", "JRM", "KL", "SAN"};
    const QStringList typists = {"jd-Jane", "mk-Maria", "rt-Rob"};
    const QString ask = "\n\nWould you like to temporarily assign a Doctor to this file?";
    // Every answer is set up before the one click below, in the order the five files raise them.
    m_ui->expectOpenFiles({typed("Typist.doc", {"PATIENT: Ann Lee", "JRM/zz"}),
                           typed("nobody.doc", {"PATIENT: Ann Lee", "Seen today./jd"}),
                           typed("refused.doc", {"PATIENT: Ann Lee"}), typed("cancelled.doc", {"Ann Lee"}),
                           typed("ann labels.doc", {"Ann Lee", "1 Elm Street"})});
    // An unknown typist, assigned.
    m_ui->expectMessage("QLM does not recognize the person that typed typist.doc.\n\n"
                        "Would you like to temporarily assign a Trans to this file?.",
                        QMessageBox::Yes);
    m_ui->expectDialog("frmQLMAssignTempInfo",
                       pick("Assign temporary Trans", "Select Transcriptionist", typists, "mk-Maria"));
    // An unknown doctor, assigned.
    m_ui->expectMessage("QLM does not recognize the person that dictated nobody.doc." + ask, QMessageBox::Yes);
    m_ui->expectDialog("frmQLMAssignTempInfo", pick("Assign temporary Doctor", "Select Doctor", doctors, "KL"));
    // Refused, and cancelled in the dialog: both leave the project.
    m_ui->expectMessage("QLM does not recognize the person that dictated refused.doc." + ask, QMessageBox::No);
    m_ui->expectMessage("refused.doc will be removed.\n\nFix this problem and then re-process the file.");
    m_ui->expectMessage("QLM does not recognize the person that dictated cancelled.doc." + ask, QMessageBox::Yes);
    m_ui->expectDialog("frmQLMAssignTempInfo", pick("Assign temporary Doctor", "Select Doctor", doctors, ""));
    m_ui->expectMessage("cancelled.doc will be removed.\n\nFix this problem and then re-process the file.");
    // Labels whose name holds no doctor's initials.
    m_ui->expectMessage("QLM does not recognize what Doctor these Labels belong to: ann labels.doc." + ask,
                        QMessageBox::Yes);
    m_ui->expectDialog("frmQLMAssignTempInfo", pick("Assign temporary Doctor", "Select Doctor", doctors, "EOR"));
    form->cmdAddProject->click();

    // Names are listed in lower case ("Typist.doc" shows as "typist.doc"), and only the three
    // assigned files remain.
    EXPECT_EQ(listed(), QStringList({"typist.doc", "nobody.doc", "ann labels.doc"}));
    EXPECT_EQ(form->FGStatus->rowCount(), 3);
    EXPECT_EQ(form->projectFiles.at(0).identity, (FileIdentity{"JRM", "Lakeside Family Practice", "/mk", "Note"}));
    EXPECT_EQ(form->projectFiles.at(1).identity, (FileIdentity{"KL", "Lakeside Family Practice", "/jd", "Note"}));
    // Labels assigned to EOR take EOR's practice, the "/qlm" typist and the "Label" type.
    EXPECT_EQ(form->projectFiles.at(2).identity, (FileIdentity{"EOR", "Riverside Pediatrics", "/qlm", "Label"}));
    EXPECT_FALSE(word().hasDocument("refused.doc"));
    EXPECT_FALSE(word().hasDocument("cancelled.doc"));
    // The last temporary assignment stays recorded on the main window.
    EXPECT_TRUE(main->blnUpdateTempInfo);
    EXPECT_EQ(main->strAssignTempInfo, "EOR");
    // Every recognition question must be a warning offering Yes and No.
    for (const auto &shown : m_ui->shown()) {
        if (shown.text.contains("recognize")) {
            EXPECT_TRUE(shown.icon == QMessageBox::Warning && shown.buttons == (QMessageBox::Yes | QMessageBox::No));
        }
    }

    // Removing a file recognises the others again; what the user assigned by hand stays.
    tick({true, false, false});
    m_ui->expectMessage("Remove 'typist.doc'?", QMessageBox::Yes);
    form->cmdRemoveProject->click();
    EXPECT_EQ(listed(), QStringList({"nobody.doc", "ann labels.doc"}));
    EXPECT_EQ(form->projectFiles.at(0).identity, (FileIdentity{"KL", "Lakeside Family Practice", "/jd", "Note"}));
    EXPECT_EQ(form->projectFiles.at(1).identity, (FileIdentity{"EOR", "Riverside Pediatrics", "/qlm", "Label"}));
}

TEST_F(ProjectTest, NewerTypedDocumentFormatsAreAddedToo)
{
    add({typed("12-4 Park.docx", {"December 4, 2026", "Dear Dr. Hale:", "SAN/rt"}),
         typed("12-4 finch.odt", {"PATIENT: Harold Finch", "DPW/mk"})});
    // The .docx and .odt files are accepted, and their names are lower-cased like the .doc ones.
    EXPECT_EQ(listed(), QStringList({"12-4 park.docx", "12-4 finch.odt"}));
    // A date with "Dear Dr." makes a Letter here, as it does for dated.doc.
    EXPECT_EQ(form->projectFiles.at(0).identity, (FileIdentity{"SAN", "Northgate Cardiology", "/rt", "Letter"}));
    EXPECT_EQ(form->projectFiles.at(1).identity, (FileIdentity{"DPW", "Northgate Cardiology", "/mk", "Note"}));
}

TEST_F(ProjectTest, QuestionsAndMissingTranscriptionists)
{
    settings().save("Settings", "PromptQuestions", "1");
    settings().save("Settings", "QuestionSymbol", "??");
    const QString asks = "12-1 asks.doc\n\nThis File still has 'Questions' in it.\nWould you like to process the file anyway?";
    m_ui->expectOpenFiles({typed("12-1 asks.doc", {"PATIENT: Ann Lee", "Seen for ?? cough.", "KL/jd"}), sample(kMorgan)});
    m_ui->expectMessage(asks, QMessageBox::No);
    form->cmdAddProject->click();
    // Index 1 is the question, right after the open request; answering No closes and drops the
    // file while morgan is still added.
    EXPECT_EQ(m_ui->shown()[1].title, "Caution! Unread File");
    EXPECT_FALSE(word().hasDocument("12-1 asks.doc"));
    expectInStep({kMorgan});
    // Offered again and answered Yes, it is appended after morgan.
    m_ui->expectOpenFiles({path("12-1 asks.doc")});
    m_ui->expectMessage(asks, QMessageBox::Yes);
    form->cmdAddProject->click();
    EXPECT_EQ(listed(), QStringList({kMorgan, "12-1 asks.doc"}));

    // "None" as the typist list stops the command with a message, and the status still returns to
    // "Ready".
    settings().save("Settings", "Trans", "None");
    m_ui->expectMessage("There are no Transcriptionists setup.\n"
                        "Please go to the Transcriptionist Information screen, then try again.");
    form->cmdAddProject->click();
    EXPECT_EQ(main->statusText(), "Ready");
}

TEST_F(ProjectTest, RenamingTheSecondOfThreeKeepsTheOthersInStep)
{
    add({sample(kMorgan), sample(kLi), sample(kWhitaker)});
    tick({false, true, false});
    // The save dialog opens in the folder of li's practice, with no file name filled in.
    const QString folder = path("practices/Lakeside Family Practice");
    m_ui->expectSaveFile(folder + "/12-1 li final.doc");
    form->cmdRenameFiles->click();

    const auto &request = m_ui->last().file;
    EXPECT_EQ(request.title, "Save As... for 12-1 li.doc");
    EXPECT_EQ(request.folder, folder);
    EXPECT_TRUE(request.fileName.isEmpty());
    // The renamed copy exists on disk, neither the old nor the new name stays open, and li leaves
    // the project; row 1 is now whitaker's, with no marks.
    EXPECT_TRUE(QFileInfo::exists(folder + "/12-1 li final.doc"));
    EXPECT_FALSE(word().hasDocument(kLi));
    EXPECT_FALSE(word().hasDocument("12-1 li final.doc"));
    expectInStep({kMorgan, kWhitaker});
    EXPECT_EQ(row(1), QStringList({"", "", "", ""}));
    EXPECT_EQ(main->statusText(), "Ready");

    // A save that fails keeps the file open and in the project.
    tick({true, false});
    // A plain file named "a file" means "a file/x.doc" cannot be reached, so the save fails; the
    // message is matched only by its start because an error number follows.
    QFile blocker(path("a file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_ui->expectSaveFile(path("a file/x.doc")); // a folder that cannot be made
    m_ui->expectMessageContaining("We have a problem in cmdRenameFiles\n\nError #: ");
    form->cmdRenameFiles->click();
    EXPECT_TRUE(word().hasDocument(kMorgan));
    expectInStep({kMorgan, kWhitaker});

    // With nothing ticked the command stops with a message before any save dialog.
    tick({false, false});
    m_ui->expectMessage("You have not selected any files to process.\n\nSelect one or more files and try again.");
    form->cmdRenameFiles->click();
}

TEST_F(ProjectTest, CancellingTheSaveDialog)
{
    add({sample(kMorgan), sample(kLi), sample(kWhitaker)});
    const QString question = "You clicked cancel.\n\nWould you like to close 12-1 morgan.doc without renaming?";
    // Morgan comes first: the first cancel answered No brings the save dialog back for it, and the
    // second answered Yes closes it unrenamed.
    m_ui->expectSaveFile("");
    m_ui->expectMessage(question, QMessageBox::No);
    m_ui->expectSaveFile(""); // shown again for the same file
    m_ui->expectMessage(question, QMessageBox::Yes);
    form->cmdRenameFiles->click();

    const auto &asked = m_ui->last();
    EXPECT_EQ(asked.title, "Cancel save?");
    EXPECT_EQ(asked.defaultButton, QMessageBox::No);
    EXPECT_EQ(asked.icon, QMessageBox::Warning);
    // Index 3 is the second save request; the open request, the first save request and the
    // question come before it.
    EXPECT_EQ(m_ui->shown()[3].file.title, "Save As... for 12-1 morgan.doc");
    EXPECT_FALSE(word().hasDocument(kMorgan));
    EXPECT_TRUE(word().hasDocument(kLi));
    expectInStep({kLi, kWhitaker});
    // Li is still open and still ticked, now in row 0.
    EXPECT_TRUE(form->lstSourceProjectFiles->item(0)->checkState() == Qt::Checked);
}

TEST_F(ProjectTest, RemovingSomeFilesRecognisesTheOthersAgain)
{
    add({sample(kMorgan), sample(kWhitaker), sample(kLi)});
    // Whitaker's identity is blanked by hand so the removal below can show it is read again from
    // its document.
    form->projectFiles[1].identity = {};
    // With nothing ticked, Remove only warns.
    form->cmdUnselectAll->click();
    m_ui->expectMessage("You have not selected any files to Remove.\n\nSelect one or more files and try again.");
    form->cmdRemoveProject->click();

    // Morgan and li are ticked and each is asked about on its own; only the Yes removes a file.
    tick({true, false, true});
    m_ui->expectMessage("Remove '12-1 morgan.doc'?", QMessageBox::Yes);
    m_ui->expectMessage("Remove '12-1 li.doc'?", QMessageBox::No);
    form->cmdRemoveProject->click();
    EXPECT_FALSE(word().hasDocument(kMorgan));
    EXPECT_TRUE(word().hasDocument(kLi));
    expectInStep({kWhitaker, kLi}); // whitaker's identity is read again from its document
    // Li keeps its marks after moving up to row 1.
    EXPECT_EQ(row(1), QStringList({"Formated", "Created", "", ""}));
}

TEST_F(ProjectTest, RemovingAllFiles)
{
    add({sample(kMorgan), sample(kLi)});
    form->cmdUnselectAll->click();
    // With every file ticked, Remove asks once about the whole project, with No as the default.
    form->cmdSelectAll->click();
    const QString question = "Do you want to remove all of the Project Files?";
    m_ui->expectMessage(question, QMessageBox::No);
    form->cmdRemoveProject->click();
    EXPECT_EQ(m_ui->last().defaultButton, QMessageBox::No);
    expectInStep({kMorgan, kLi});

    m_ui->expectMessage(question, QMessageBox::Yes);
    form->cmdRemoveProject->click();
    expectInStep({});
    // An empty project still answers row(0) with four empty marks.
    EXPECT_EQ(row(0), QStringList({"", "", "", ""}));
    EXPECT_FALSE(word().hasDocument(kMorgan));
    EXPECT_FALSE(word().hasDocument(kLi));
    form->cmdRemoveProject->click(); // an empty project: nothing to ask
    EXPECT_EQ(main->statusText(), "Ready");
}

TEST_F(ProjectTest, ClosingTheWindowClosesItsDocuments)
{
    add({sample(kMorgan), sample(kLi)});
    // Files are closed with the window even when unticked.
    tick({false, false});
    form->cmdClose->click();
    // The window is deleted through a deferred delete, so those events are run before checking the
    // guarded pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_FALSE(word().hasDocument(kMorgan));
    EXPECT_FALSE(word().hasDocument(kLi));
    // Closing the window switches Create/Append off again.
    EXPECT_FALSE(main->action("mnuCreateAppendReferralDatabase")->isEnabled());
}

// A plain QlmTest fixture: this test builds its own main window and opens the project window
// through the menu command.
class ProjectCommandTest : public QlmTest
{
};

TEST_F(ProjectCommandTest, TranscriptionProjectsOpensTheProjectWindow)
{
    SampleOffice::writeSettings(settings());
    frmQLMMainForm main;
    registerWindows();
    // Create/Append is switched on by the project window once its command is there.
    frmQLMMainForm::setCommandHandler("mnuCreateAppendReferralDatabase", [](frmQLMMainForm &) {});
    main.show();
    main.runCommand("mnuTransProjects");
    // The window is looked up as the child registered under the command's name.
    auto *form = qobject_cast<frmQLMProjectForm *>(main.childWindow("mnuTransProjects"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "QLM - Project Window");
    EXPECT_EQ(form->FGStatus->rowCount(), 0);
    // File > Print runs the window's Print.
    EXPECT_TRUE(form->blnPrintableForm);
    EXPECT_TRUE(main.action("mnuPrint")->isEnabled());
    // The window is printable but not savable.
    EXPECT_FALSE(form->blnSavableForm);
    EXPECT_TRUE(main.action("mnuCreateAppendReferralDatabase")->isEnabled());
    EXPECT_EQ(main.statusText(), "Ready");
    main.runCommand("mnuTransProjects"); // brings the same window forward
    EXPECT_EQ(main.childWindows().size(), 1);
    // The handler is cleared so it does not carry into later tests.
    frmQLMMainForm::setCommandHandler("mnuCreateAppendReferralDatabase", {});
}
