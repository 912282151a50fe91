/*
 * Keeps a table of project documents that are open in the office suite and runs the project
 * commands over the ticked rows. Adding recognises each file's doctor, file type, practice and
 * typist; other commands remove files, rename them through Save As, or remove everything when the
 * window closes. projectFiles and the FGStatus table stay in step row for row: appendFile adds to
 * both, dropFile removes the same index from both, and removeAll empties both. An Add File command
 * shares one AddContext for its recogniser and progress count, and a partial removal runs
 * recognition again for the files that stay.
 */
#include "frmQLMProjectForm.h"

#include "Messages.h"
#include "Places.h"
#include "ProgressWindow.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "Values.h"
#include "WordApp.h"
#include "frmQLMAssignTempInfo.h"
#include "frmQLMMainForm.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// The main window's referral-database menu action. The constructor enables it and the destructor
// disables it, so it is only active while this window exists.
const QString kCreateAppendReferral = QStringLiteral("mnuCreateAppendReferralDatabase");
const QString kNoTransMessage = QStringLiteral(
    "There are no Transcriptionists setup.\nPlease go to the Transcriptionist Information screen, then try again.");

Ui::Button askYesNo(const QString &text, const QString &title = kProgramTitle,
                    Ui::Button defaultButton = QMessageBox::NoButton)
{
    return msgBox(text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, title, defaultButton);
}

void addProjectError(const WordError &e)
{
    msgBox(QStringLiteral("We have a problem in cmdAddProject!\n\nError Num: ") + QString::number(e.number())
           + QStringLiteral("\nError    : ") + e.description());
}

void renameError(const WordError &e)
{
    msgBox(QStringLiteral("We have a problem in cmdRenameFiles\n\nError #: ") + QString::number(e.number())
           + QStringLiteral("\nError: ") + e.description());
}

} // namespace

// Lives for one Add File command, so the same Identifier serves every chosen file and the step
// counter runs across all of them.
struct frmQLMProjectForm::AddContext
{
    AddContext(WordApp &word, ProgressWindow &window) : identifier(word), progress(window) {}

    Identifier identifier;
    ProgressWindow &progress;
    int maximum = 0; // five steps per chosen file
    int step = 0;
    bool promptQuestions = false;
    QString questionSymbol;

    // Each file starts at 5*k and advances at most five times, reaching 5*(k+1); e.g. with two
    // files the second runs from 5 to the maximum of 10.
    void advance() { progress.setProgress(std::min(++step, maximum), maximum); }
};

frmQLMProjectForm::frmQLMProjectForm(WordApp &word, QWidget *parent)
    : ChildForm(parent), m_word(word)
{
    setObjectName(QStringLiteral("frmQLMProjectForm"));
    setWindowTitle(QStringLiteral("QLM - Project Window"));

    FGStatus = new ProjectFileTable(this);
    FGStatus->setObjectName(QStringLiteral("FGStatus"));
    // Points at the same table, used wherever rows are read as a checked list.
    lstSourceProjectFiles = FGStatus;

    const auto button = [this](QPushButton *&b, const char *name, const QString &text) {
        b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
    };
    button(cmdAddProject, "cmdAddProject", QStringLiteral("Add File"));
    button(cmdRemoveProject, "cmdRemoveProject", QStringLiteral("Remove File(s)"));
    button(cmdFormat, "cmdFormat", QStringLiteral("Format"));
    button(cmdLettersLabels, "cmdLettersLabels", QStringLiteral("Create Cover Letters/Labels"));
    button(cmdPrint, "cmdPrint", QStringLiteral("Print"));
    button(cmdRenameFiles, "cmdRenameFiles", QStringLiteral("Rename and Remove File(s)"));
    button(cmdSelectAll, "cmdSelectAll", QStringLiteral("Check All"));
    button(cmdUnselectAll, "cmdUnselectAll", QStringLiteral("Clear All"));
    button(cmdClose, "cmdClose", QStringLiteral("Close"));

    auto *buttons = new QGridLayout;
    buttons->addWidget(cmdAddProject, 0, 0);
    buttons->addWidget(cmdRemoveProject, 0, 1);
    buttons->addWidget(cmdSelectAll, 0, 2);
    buttons->addWidget(cmdUnselectAll, 0, 3);
    buttons->addWidget(cmdFormat, 1, 0);
    buttons->addWidget(cmdLettersLabels, 1, 1);
    buttons->addWidget(cmdPrint, 1, 2);
    buttons->addWidget(cmdRenameFiles, 1, 3);
    buttons->addWidget(cmdClose, 2, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FGStatus, 1);
    layout->addLayout(buttons);

    connect(cmdAddProject, &QPushButton::clicked, this, &frmQLMProjectForm::cmdAddProject_Click);
    connect(cmdRemoveProject, &QPushButton::clicked, this, &frmQLMProjectForm::cmdRemoveProject_Click);
    connect(cmdFormat, &QPushButton::clicked, this, &frmQLMProjectForm::cmdFormat_Click);
    connect(cmdLettersLabels, &QPushButton::clicked, this, &frmQLMProjectForm::cmdLettersLabels_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmQLMProjectForm::cmdPrint_Click);
    connect(cmdRenameFiles, &QPushButton::clicked, this, &frmQLMProjectForm::cmdRenameFiles_Click);
    connect(cmdSelectAll, &QPushButton::clicked, this, &frmQLMProjectForm::cmdSelectAll_Click);
    connect(cmdUnselectAll, &QPushButton::clicked, this, &frmQLMProjectForm::cmdUnselectAll_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmQLMProjectForm::cmdClose_Click);
    // The current file's row is highlighted whichever of its cells was pressed.
    connect(FGStatus, &QTableWidget::currentCellChanged, this, [this](int row) { HighlightRow(row); });

    projectFiles.clear();
    ResetGrid();
    blnPrintableForm = true;
    blnSavableForm = false;
    if (auto *main = frmQLMMainForm::instance())
        if (QAction *a = main->action(kCreateAppendReferral))
            a->setEnabled(true);
    setStatus(Messages::kReady);
}

frmQLMProjectForm::~frmQLMProjectForm()
{
    if (auto *main = frmQLMMainForm::instance())
        if (QAction *a = main->action(kCreateAppendReferral))
            a->setEnabled(false);
}

void frmQLMProjectForm::setStatus(const QString &text)
{
    // Without a main window, the status text is not shown anywhere.
    if (auto *main = frmQLMMainForm::instance())
        main->setStatusText(text);
}

// ---- the grid ----

void frmQLMProjectForm::ResetGrid() { FGStatus->setRowCount(0); }

QString frmQLMProjectForm::cell(int row, int column) const
{
    // The column argument is an offset from ProjectFileTable::Formated in the table.
    return FGStatus->text(row, ProjectFileTable::Formated + column);
}

void frmQLMProjectForm::setCell(int row, int column, const QString &text)
{
    FGStatus->setText(row, ProjectFileTable::Formated + column, text);
}

void frmQLMProjectForm::setIdentity(int row, const FileIdentity &identity)
{
    // Keeps the file list and the table row in agreement; row must be a valid index into
    // projectFiles.
    projectFiles[row].identity = identity;
    FGStatus->showIdentity(row, identity);
}

void frmQLMProjectForm::HighlightRow(int row)
{
    // Out-of-range rows are ignored, including -1 when the table has no current cell.
    if (row < 0 || row >= FGStatus->rowCount())
        return;
    FGStatus->selectRow(row);
    FGStatus->scrollToItem(FGStatus->item(row));
}

QList<int> frmQLMProjectForm::tickedRows() const
{
    QList<int> rows;
    for (int i = 0; i < lstSourceProjectFiles->count(); ++i)
        if (lstSourceProjectFiles->item(i)->checkState() == Qt::Checked)
            rows.append(i);
    return rows;
}

QList<int> frmQLMProjectForm::tickedRowsOrTell() const
{
    const QList<int> rows = tickedRows();
    // The message appears only when nothing is ticked; the caller still has to check for the empty
    // list.
    if (rows.isEmpty())
        msgBox(QStringLiteral("You have not selected any files to process.\n\nSelect one or more files and try again."));
    return rows;
}

void frmQLMProjectForm::tickAll(bool ticked)
{
    for (int i = 0; i < lstSourceProjectFiles->count(); ++i)
        lstSourceProjectFiles->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void frmQLMProjectForm::cmdSelectAll_Click() { tickAll(true); }

void frmQLMProjectForm::cmdUnselectAll_Click() { tickAll(false); }

// ---- Add File ----

void frmQLMProjectForm::cmdAddProject_Click()
{
    setStatus(QStringLiteral("Adding a project file..."));
    SettingsStore &store = settings();
    // Checked before any file dialog, so no document is opened while the typist list is empty.
    if (Values::readNameList(store.get(Values::kSettings, Values::kTransList, QStringLiteral("None"))).isEmpty()) {
        msgBox(kNoTransMessage);
        setStatus(Messages::kReady);
        return;
    }

    Ui::FileRequest request;
    request.title = QStringLiteral("Open Project Files...");
    request.folder = store.get(Values::kSettings, QStringLiteral("ProjectFolder"), Places::programFolder());
    // Word 97 documents first; the office reads the newer typed-document formats just as well.
    request.filter = QStringLiteral("Word Documents (*.doc *.DOC);;Word Documents (*.docx *.DOCX);;"
                                    "OpenDocument Text (*.odt *.ODT);;Typed Documents (*.doc *.docx *.odt)");
    request.multiple = true;
    const QStringList chosen = ui().openFiles(request);
    if (chosen.isEmpty()) {
        setStatus(Messages::kReady);
        return;
    }
    // The first chosen file's folder with a trailing separator in native form, e.g. "C:\Work\" on
    // Windows for "C:/Work/a.doc".
    strProjectFolder = QDir::toNativeSeparators(QFileInfo(chosen.first()).absolutePath() + QLatin1Char('/'));

    ProgressWindow progress(QStringLiteral("Adding a project file..."), QStringLiteral("Opening and initializing..."),
                            QString());
    // If the progress window did not start, nothing is opened.
    if (!progress.ok())
        return;
    AddContext context(m_word, progress);
    context.maximum = 5 * static_cast<int>(chosen.size());
    // Only a stored value of exactly 1 turns on the leftover-question check.
    context.promptQuestions = Values::toInt(store.get(Values::kSettings, QStringLiteral("PromptQuestions"), 0)) == 1;
    context.questionSymbol = store.get(Values::kSettings, QStringLiteral("QuestionSymbol"), QStringLiteral("*"));
    progress.setProgress(0, context.maximum);

    for (int k = 0; k < chosen.size(); ++k) {
        // Each file starts its progress at 5*k whatever the previous file reached; e.g. the third
        // of three starts at 10 of 15 even if the second stopped early.
        context.step = 5 * k;
        const QString name = QFileInfo(chosen[k]).fileName().toLower();
        // The only chosen file already in the project ends the command without a word.
        if (chosen.size() == 1 && projectFiles.indexOf(name) >= 0)
            break;
        // When several files are chosen, a file already in the project is skipped silently inside
        // addFile and the loop goes on.
        addFile(chosen[k], context);
        // Progress jumps to this file's end mark even when addFile stopped early.
        progress.setProgress(5 * (k + 1), context.maximum);
    }
    progress.end();
}

// Steps 4 to 14 for one chosen file; false when the file did not join the project.
bool frmQLMProjectForm::addFile(const QString &path, AddContext &context)
{
    ProgressWindow &progress = context.progress;
    Identifier &identifier = context.identifier;
    const QString name = QFileInfo(path).fileName().toLower();
    progress.setStatusText(QStringLiteral("Opening ") + name);
    progress.setLabel(name);
    // A file already in the project is skipped before anything is opened.
    if (projectFiles.indexOf(name) >= 0)
        return false;

    try {
        // Whole names: an open "xa.doc" does not hold up "a.doc".
        for (const Document &open : m_word.documents()) {
            if (open.name().compare(name, Qt::CaseInsensitive) == 0) {
                msgBox(name + QStringLiteral(" is already in use by LibreOffice outside of QLM\n\n"
                                             "You must close this file before it can be processed by QLM."));
                return false;
            }
        }
    } catch (const WordError &e) {
        // A failure while listing the open documents is reported, and the add still goes on to
        // open the file.
        addProjectError(e);
    }

    try {
        m_word.open(path);
    } catch (const WordError &e) {
        // Without the document there is nothing to recognise.
        addProjectError(e);
        return false;
    }
    context.advance();
    progress.setStatusText(QStringLiteral("Initializing ") + name);

    // The document's text is searched case-sensitively for the question symbol, and an empty
    // symbol turns the check off. Refusing closes the document before it joins the list.
    if (context.promptQuestions && !context.questionSymbol.isEmpty()
        && identifier.textOf(name).contains(context.questionSymbol, Qt::CaseSensitive)) {
        const auto answer = msgBox(name + QStringLiteral("\n\nThis File still has 'Questions' in it.\n"
                                                         "Would you like to process the file anyway?"),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::NoIcon,
                                   QStringLiteral("Caution! Unread File"));
        if (answer != QMessageBox::Yes) {
            closeDocument(name);
            return false;
        }
    }

    // The file joins the list and table before recognition, so each later failure must take it out
    // again through removeUnidentified.
    appendFile(path);
    const int row = projectFiles.count() - 1;
    showMarks(row, name);

    // An unrecognised dictator leads to the Yes/No offer of a hand-picked doctor; refusing or
    // cancelling removes the file.
    QString doctor = identifier.AssignDoctor(name);
    if (doctor.isEmpty())
        doctor = askTempDoctor(QStringLiteral("QLM does not recognize the person that dictated ") + name
                                   + QStringLiteral("."),
                               identifier);
    if (doctor.isEmpty()) {
        removeUnidentified(name);
        return false;
    }
    context.advance();

    const QString type = identifier.AssignFileType(name, doctor);
    // For a label file, the doctor found so far is replaced by AssignDoctorForLabel's answer, with
    // the same hand-pick fallback.
    if (type == FileTypes::kLabel) {
        doctor = identifier.AssignDoctorForLabel(name);
        if (doctor.isEmpty())
            doctor = askTempDoctor(QStringLiteral("QLM does not recognize what Doctor these Labels belong to: ")
                                       + name + QStringLiteral("."),
                                   identifier);
        if (doctor.isEmpty()) {
            removeUnidentified(name);
            return false;
        }
    }
    context.advance();
    if (type == FileTypes::kLetter)
        setCell(row, ColCoverLetters, QStringLiteral("N/A"));

    // The practice is derived from the doctor and never asked for. An empty result is stored as it
    // is, and Rename later starts such a file in the program folder.
    const QString practice = identifier.AssignPractice(doctor);
    context.advance();

    QString trans = identifier.AssignTranscriptionist(name, type);
    if (trans.isEmpty()) {
        const auto answer = msgBox(QStringLiteral("QLM does not recognize the person that typed ") + name
                                       + QStringLiteral(".\n\nWould you like to temporarily assign a Trans to this file?."),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning,
                                   QStringLiteral("Assign Temp Trans"));
        if (answer == QMessageBox::Yes) {
            // The picked entry is reduced to initials with "/" in front, e.g. "ab" gives "/ab". A
            // cancelled pick, or an entry with no initials, leaves trans empty and the file is
            // removed.
            const QString entry = frmQLMAssignTempInfo::choose(QStringLiteral("Select Transcriptionist"),
                                                               QStringLiteral("Assign temporary Trans"),
                                                               identifier.office().transEntries(), this);
            const QString initials = identifier.office().transInitials(entry);
            if (!initials.isEmpty())
                trans = QStringLiteral("/") + initials;
        }
    }
    if (trans.isEmpty()) {
        removeUnidentified(name);
        return false;
    }
    context.advance();

    // The identity is stored only once doctor, practice, typist and type are all known.
    setIdentity(row, {doctor, practice, trans, type});
    return true;
}

void frmQLMProjectForm::appendFile(const QString &path)
{
    projectFiles.append(path);
    const int row = projectFiles.count() - 1;
    FGStatus->appendFile(projectFiles.at(row).name);
    // Making the new row current and highlighted shows the user which file is being processed.
    FGStatus->setCurrentRow(row);
    HighlightRow(row);
}

void frmQLMProjectForm::showMarks(int row, const QString &name)
{
    try {
        Document doc = m_word.document(name);
        doc.activate();
        // A document whose Author is "QLM" gets all three columns filled here, and its other
        // properties are not read.
        if (doc.property(DocProperty::Author) == QLatin1String("QLM")) {
            // Made by this program: a cover-letter or label document.
            setCell(row, ColFormated, QStringLiteral("Formated"));
            setCell(row, ColCoverLetters, QStringLiteral("N/A"));
            setCell(row, ColLabels, QStringLiteral("N/A"));
            return;
        }
        // Otherwise each column takes its value from a document property: Keywords "Formated",
        // Subject for cover letters, Manager for labels. An empty property leaves its column as it
        // is.
        if (doc.property(DocProperty::Keywords) == QLatin1String("Formated"))
            setCell(row, ColFormated, QStringLiteral("Formated"));
        const QString subject = doc.property(DocProperty::Subject);
        if (!subject.isEmpty())
            setCell(row, ColCoverLetters, subject);
        const QString manager = doc.property(DocProperty::Manager);
        if (!manager.isEmpty())
            setCell(row, ColLabels, manager);
    } catch (const WordError &e) {
        // A failure while reading properties is reported, but the file stays in the project.
        addProjectError(e);
    }
}

QString frmQLMProjectForm::askTempDoctor(const QString &problem, const Identifier &identifier)
{
    return frmQLMAssignTempInfo::askDoctor(problem, identifier.office().allDoctorInitials(), this);
}

void frmQLMProjectForm::removeUnidentified(const QString &name)
{
    // Runs after appendFile, so indexOf normally finds the row; dropFile ignores -1 if it does
    // not.
    msgBox(name + QStringLiteral(" will be removed.\n\nFix this problem and then re-process the file."));
    closeDocument(name);
    dropFile(projectFiles.indexOf(name));
}

// ---- taking files out ----

void frmQLMProjectForm::closeDocument(const QString &name)
{
    try {
        if (m_word.hasDocument(name))
            m_word.document(name).close(false);
    } catch (const WordError &) {
        // Gone already (closed, or lost with the office): it leaves the project all the same.
    }
}

void frmQLMProjectForm::dropFile(int index)
{
    // Out-of-range indexes are ignored; otherwise the list and the table lose the same row.
    if (index < 0 || index >= projectFiles.count())
        return;
    projectFiles.removeAt(index);
    FGStatus->removeRow(index);
}

void frmQLMProjectForm::cmdRemoveProject_Click()
{
    if (projectFiles.isEmpty()) {
        setStatus(Messages::kReady);
        return;
    }
    const QList<int> ticked = tickedRows();
    if (ticked.isEmpty()) {
        // During close every row is ticked first, so this message is shown only for the user's own
        // click.
        if (!blnClosing)
            msgBox(QStringLiteral("You have not selected any files to Remove.\n\nSelect one or more files and try again."));
        return;
    }
    // With every file ticked, the all-files path asks one question instead of one per file.
    if (ticked.size() < projectFiles.count())
        removeSome();
    else
        removeAll();
}

void frmQLMProjectForm::removeSome()
{
    std::optional<ProgressWindow> progress;
    // i advances only past kept rows. After dropFile, the next file slides into index i, so it is
    // examined without being skipped.
    for (int i = 0; i < projectFiles.count();) {
        if (lstSourceProjectFiles->item(i)->checkState() != Qt::Checked) {
            ++i;
            continue;
        }
        HighlightRow(i);
        const QString name = projectFiles.at(i).name;
        if (askYesNo(QStringLiteral("Remove '") + name + QStringLiteral("'?")) != QMessageBox::Yes) {
            ++i;
            continue;
        }
        const QString status = QStringLiteral("Removing Project file ") + name;
        // The progress window opens on the first confirmed removal, so declining every file shows
        // none and skips recognition.
        if (!progress) {
            progress.emplace(status, QStringLiteral("Removing files..."), name);
        } else {
            progress->setStatusText(status);
            progress->setLabel(name);
        }
        closeDocument(name);
        dropFile(i);
    }
    if (!progress)
        return;
    reidentify(*progress);
    progress->end();
}

// After a partial remove every file that stays is recognised again from its document.
void frmQLMProjectForm::reidentify(ProgressWindow &progress)
{
    Identifier identifier(m_word);
    // Four steps per file plus four spare; e.g. three files give 16. Each file's count is reset to
    // 4*(i+1) afterwards, so a label file's extra step does not carry over.
    const int maximum = 4 * (projectFiles.count() + 1);
    int step = 0;
    const auto advance = [&] { progress.setProgress(std::min(++step, maximum), maximum); };
    for (int i = 0; i < projectFiles.count(); ++i) {
        const QString name = projectFiles.at(i).name;
        const FileIdentity before = projectFiles.at(i).identity;
        FileIdentity id;
        // A doctor or typist that the user assigned by hand is kept when the document names none.
        id.doctor = identifier.AssignDoctor(name);
        if (id.doctor.isEmpty())
            id.doctor = before.doctor;
        advance();
        id.fileType = identifier.AssignFileType(name, id.doctor);
        advance();
        if (id.fileType == FileTypes::kLabel) {
            id.doctor = identifier.AssignDoctorForLabel(name);
            // A label answer equal to FileTypes::kLabel also counts as no doctor found.
            if (id.doctor.isEmpty() || id.doctor == FileTypes::kLabel)
                id.doctor = before.doctor;
            advance();
        }
        // The practice has no fallback: it is derived afresh from the doctor settled above.
        id.practice = identifier.AssignPractice(id.doctor);
        advance();
        id.trans = identifier.AssignTranscriptionist(name, id.fileType);
        if (id.trans.isEmpty())
            id.trans = before.trans;
        advance();
        setIdentity(i, id);
        step = 4 * (i + 1);
    }
}

void frmQLMProjectForm::removeAll()
{
    // Closing the window takes the documents out of the office without asking: nothing could
    // reach them there once the window is gone.
    if (!blnClosing
        && askYesNo(QStringLiteral("Do you want to remove all of the Project Files?"), kProgramTitle, QMessageBox::No)
            != QMessageBox::Yes)
        return;
    ProgressWindow progress(QStringLiteral("Removing all project files..."), QStringLiteral("Removing files..."),
                            QString());
    const int count = projectFiles.count();
    // Documents are closed from the last row to the first while the list stays whole; the list and
    // table are emptied once at the end.
    for (int i = count - 1; i >= 0; --i) {
        const QString name = projectFiles.at(i).name;
        progress.setLabel(name);
        lstSourceProjectFiles->setCurrentRow(i);
        HighlightRow(i);
        closeDocument(name);
        // Progress counts closed files: count - i is 1 for the last row and count for row 0.
        progress.setProgress(count - i, count);
    }
    projectFiles.clear();
    ResetGrid();
    progress.end();
}

// ---- Rename and Remove File(s) ----

void frmQLMProjectForm::cmdRenameFiles_Click()
{
    const QList<int> ticked = tickedRowsOrTell();
    if (ticked.isEmpty())
        return;
    ProgressWindow progress(QStringLiteral("Renameing and Removing Project Files..."),
                            QStringLiteral("Renaming and Removing files..."), QString());
    const int maximum = static_cast<int>(ticked.size());
    progress.setProgress(0, maximum);
    int done = 0;
    bool stop = false;
    // As in removeSome, i is not advanced after a dropped row, and stop ends the loop after the
    // user cancels.
    for (int i = 0; i < projectFiles.count() && !stop;) {
        if (lstSourceProjectFiles->item(i)->checkState() != Qt::Checked) {
            ++i;
            continue;
        }
        lstSourceProjectFiles->setCurrentRow(i);
        HighlightRow(i);
        const ProjectFiles::Entry entry = projectFiles.at(i);
        progress.setStatusText(QStringLiteral("Renaming and Removing ") + entry.name);
        progress.setLabel(QStringLiteral("Renaming and Removing ") + entry.name);
        // One step per ticked file reached, capped at the number of ticked files.
        progress.setProgress(std::min(++done, maximum), maximum);

        Ui::FileRequest request;
        request.title = QStringLiteral("Save As... for ") + entry.name;
        // Starts in the practice's stored PracticeFolder. It falls back to the program folder when
        // the file has no practice or no folder is stored for it.
        request.folder = entry.identity.practice.isEmpty()
            ? Places::programFolder()
            : settings().get(entry.identity.practice, QStringLiteral("PracticeFolder"), Places::programFolder());
        request.filter = QStringLiteral("Word Documents (*.doc)");
        QString target;
        // The save dialog repeats until a name is given or the user agrees to close the file
        // without renaming it.
        while (target.isEmpty()) {
            target = ui().saveFile(request);
            if (!target.isEmpty())
                break;
            if (askYesNo(QStringLiteral("You clicked cancel.\n\nWould you like to close ") + entry.name
                             + QStringLiteral(" without renaming?"),
                         QStringLiteral("Cancel save?"), QMessageBox::No)
                == QMessageBox::Yes) {
                stop = true;
                break;
            }
        }
        // Closing without renaming drops that file and ends the whole command, leaving any later
        // ticked files untouched.
        if (stop) {
            closeDocument(entry.name);
            dropFile(i);
            break;
        }
        try {
            Document doc = m_word.document(entry.name);
            doc.activate();
            doc.saveAs(target);
            // After Save As, the renamed document is closed in the office and then leaves the
            // project.
            doc.close(false);
        } catch (const WordError &e) {
            // Not saved: the file stays in the project rather than be closed and lost.
            renameError(e);
            ++i;
            continue;
        }
        dropFile(i);
    }
    // Fills the bar even when the loop stopped early.
    progress.setProgress(maximum, maximum);
    progress.end();
}

// ---- Close ----

void frmQLMProjectForm::cmdClose_Click() { close(); }

bool frmQLMProjectForm::queryClose()
{
    // Ticking every row and raising blnClosing sends the remove command down the all-files path
    // without a question, so every document is closed. The window is always allowed to close.
    tickAll(true);
    blnClosing = true;
    cmdRemoveProject_Click();
    blnClosing = false;
    return true;
}
