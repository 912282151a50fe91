/*
 * Tests the filing of billed documents from a temporary billing folder into practice, doctor and
 * year folders, and the file move that filing relies on. Two sample notes are written once through
 * the sample office and copied into each test's folder: one with a known doctor's initials and one
 * whose initials match no doctor. FileMoveTest checks that a move never loses a file or overwrites
 * one unasked, even across file systems and under a strict umask. BilledFilesTest sets the
 * settings that turn filing on, then scripts every question and dialog that filing raises, in the
 * order they come.
 */
#include "BilledFiles.h"
#include "FileMove.h"

#include "OfficeFixture.h"
#include "SampleOffice.h"
#include "frmQLMAssignTempInfo.h"
#include "frmQLMMainForm.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A note of Dr. Morgan (JRM, Lakeside Family Practice) created on 6/5/2003, and one that names
// no doctor; made once, copied into each test's temporary folder.
QString morganNote()
{
    // The folder and the path are static, so the note is written on the first call only and every
    // later call returns the same path until the program exits; the tests copy it and never change
    // it.
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString f = dir.filePath("morgan.doc");
        // The creation time set here supplies the year of the year folder in the tests below, 2003
        // for this note and 2004 for the other.
        SampleOffice::writeDocument(office(), f,
                                    {"PATIENT: Walter Adams", "Blood pressure is well controlled.", "",
                                     "James R. Morgan, M.D.", "JRM/jd"},
                                    {{DocProperty::CreationTime, "6/5/2003 10:12:00 AM"}});
        return f;
    }();
    return file;
}

QString unknownNote()
{
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString f = dir.filePath("unknown.doc");
        SampleOffice::writeDocument(office(), f, {"PATIENT: Ann Lee", "Seen today.", "", "XYZ/jd"},
                                    {{DocProperty::CreationTime, "3/9/2004 8:00:00 AM"}});
        return f;
    }();
    return file;
}

// A missing or unreadable file gives an empty array, so it compares equal to empty contents.
QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Only slash-separated dates, with or without a time after them, are expected to yield a year; an
// empty text or another format gives an empty string.
TEST(BilledFileNames, CreationYearIsTheLastPieceOfTheDate)
{
    EXPECT_EQ(BilledFiles::creationYear("6/5/2003 10:12:00 AM"), "2003");
    EXPECT_EQ(BilledFiles::creationYear("12/31/1999"), "1999");
    EXPECT_EQ(BilledFiles::creationYear(""), "");
    EXPECT_EQ(BilledFiles::creationYear("2003-06-05 10:12"), "");
}

class FileMoveTest : public QlmTest
{
protected:
    // Returns the full name of the new file in the test folder; the QFile closes when it goes out
    // of scope, so the bytes are on disk by the time the name is used.
    QString make(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
};

TEST_F(FileMoveTest, NeverLosesAFile)
{
    const QString from = make("a.doc", "new");
    const QString taken = make("b.doc", "old");
    QString error;
    // A name that is taken is left alone unless replacing was asked for.
    EXPECT_EQ(FileMove::move(from, taken, false, &error), FileMove::Result::TargetExists);
    EXPECT_EQ(contents(from), "new");
    EXPECT_EQ(contents(taken), "old");
    // A folder that is not there: the file stays, with the reason.
    EXPECT_EQ(FileMove::move(from, path("missing/a.doc"), false, &error), FileMove::Result::Failed);
    // A failure fills error with a reason.
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contents(from), "new");
    // With replacing asked for, the source is gone and the target holds its bytes.
    EXPECT_EQ(FileMove::move(from, taken, true, &error), FileMove::Result::Moved);
    EXPECT_FALSE(QFileInfo::exists(from));
    EXPECT_EQ(contents(taken), "new");
}

TEST_F(FileMoveTest, AcrossFileSystemsTheWholeFileArrives)
{
    // /dev/shm is commonly a memory file system on Linux, so a folder there usually lies on
    // another device than the test folder; the test is skipped when the folder cannot be made or
    // both folders share st_dev.
    QTemporaryDir other(QStringLiteral("/dev/shm/qlm-move-XXXXXX"));
    struct stat a {}, b {};
    if (!other.isValid() || ::stat(QFile::encodeName(other.path()).constData(), &a) != 0 ||
        ::stat(QFile::encodeName(m_dir.path()).constData(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system here";
    // 3 << 20 is 3145728 bytes, enough that a partial copy would differ from the source.
    const QByteArray big(3 << 20, 'x');
    const QString from = make("big.doc", big);
    const QString to = QDir(other.path()).filePath("big.doc");
    EXPECT_EQ(FileMove::move(from, to, false, nullptr), FileMove::Result::Moved);
    EXPECT_FALSE(QFileInfo::exists(from));
    EXPECT_EQ(contents(to), big);
    const QString again = make("big.doc", "second");
    // The clash rule holds across file systems too, and the source file stays.
    EXPECT_EQ(FileMove::move(again, to, false, nullptr), FileMove::Result::TargetExists);
    EXPECT_EQ(contents(again), "second");
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no copy left behind
}

TEST_F(FileMoveTest, AMovedDocumentKeepsItsModeWhateverTheUmask)
{
    // Within the file system and, where there is a second one, across it: the office shares its
    // documents 0640 among its staff, and neither a private umask nor the copy changes that.
    QTemporaryDir other(QStringLiteral("/dev/shm/qlm-mode-XXXXXX"));
    // umask(077) returns the previous mask, which the guard captures and restores when the test
    // ends, even after a failed ASSERT.
    const auto restore = qScopeGuard([before = ::umask(077)] { ::umask(before); });
    QDir().mkpath(path("archive"));
    // Without a second file system the archive folder is used twice; replacing is asked for, so
    // the second pass overwrites the first.
    for (const QString &folder : {path("archive"), other.isValid() ? other.path() : path("archive")}) {
        const QString from = make("shared.doc", "shared note");
        ASSERT_EQ(::chmod(QFile::encodeName(from).constData(), 0640), 0);
        const QString to = QDir(folder).filePath("shared.doc");
        ASSERT_EQ(FileMove::move(from, to, true, nullptr), FileMove::Result::Moved) << folder.toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(to).constData(), &st), 0);
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file type bits.
        EXPECT_EQ(st.st_mode & 07777, 0640u) << folder.toStdString();
    }
}

class BilledFilesTest : public OfficeTest
{
protected:
    void SetUp() override
    {
        OfficeTest::SetUp();
        morganNote();
        unknownNote();
        SampleOffice::writeSettings(settings(), path("practices"));
        // Filing is turned on with the temporary folder below, and the practice folder points to a
        // place under archive that does not exist yet.
        settings().save("Settings", "SaveTempBillingFiles", "1");
        settings().save("Settings", "TempBillingFolder", temp());
        settings().save("Lakeside Family Practice", "PracticeFolder", path("archive/lakeside"));
        QDir().mkpath(temp());
    }

    QString temp() const { return path("temp billing"); }
    QString inTemp(const QString &name) const { return QDir(temp()).filePath(name); }
    QString yearFolder() const { return path("archive/lakeside/JRM/JRM 2003"); }
    // The name given here, not the note, sets the name the file is filed under.
    void put(const QString &source, const QString &name) { ASSERT_TRUE(QFile::copy(source, inTemp(name))); }

    // Answers the assignment dialog with one of its entries (nothing: Cancel); keeps what it listed.
    void chooseInDialog(const QString &entry, QStringList *listed = nullptr)
    {
        // The entries are collected before any choice is made, so two dialogs can be compared; an
        // empty entry clicks Cancel and returns Rejected.
        m_ui->expectDialog("frmQLMAssignTempInfo", [entry, listed](QDialog &d) {
            auto &dialog = static_cast<frmQLMAssignTempInfo &>(d);
            if (listed)
                for (int i = 0; i < dialog.cmbTempInfo->count(); ++i)
                    listed->append(dialog.cmbTempInfo->itemText(i));
            if (entry.isEmpty()) {
                dialog.cmdCancel->click();
                return int(QDialog::Rejected);
            }
            dialog.cmbTempInfo->setCurrentText(entry);
            dialog.cmdOk->click();
            return int(QDialog::Accepted);
        });
    }
};

TEST_F(BilledFilesTest, NothingToFileShowsNoMessageButTheStatusBarSaysWhy)
{
    frmQLMMainForm main;
    put(morganNote(), "6-5 Smith.DOC");
    // With SaveTempBillingFiles off nothing moves; the status bar gives the reason.
    settings().save("Settings", "SaveTempBillingFiles", "0");
    BilledFiles::FileBilledFiles(office());
    EXPECT_TRUE(QFileInfo::exists(inTemp("6-5 Smith.DOC")));
    EXPECT_EQ(main.statusText(), "Nothing filed: billed files are not kept in a temporary folder (Tools, Options, Billing)");
    settings().save("Settings", "SaveTempBillingFiles", "1");
    QFile::remove(inTemp("6-5 Smith.DOC"));
    BilledFiles::FileBilledFiles(office());
    // An empty temporary folder shows no message either.
    EXPECT_TRUE(m_ui->shown().isEmpty());
    EXPECT_EQ(main.statusText(), "Nothing filed: no billed documents in " + temp());

    put(morganNote(), "6-5 Smith.DOC");
    put(unknownNote(), "6-6 Nobody.doc");
    // Of the two files, the known one is filed and the unknown one is refused, so the status
    // counts 1 of 2.
    m_ui->expectMessageContaining("does not recognize", QMessageBox::No);
    m_ui->expectMessage("6-6 nobody.doc will be left in its present location.\n\nFix this problem and then re-process the file.");
    BilledFiles::FileBilledFiles(office());
    EXPECT_EQ(main.statusText(), "Filed 1 of 2 billed documents from " + temp());
}

TEST_F(BilledFilesTest, FilesUnderPracticeDoctorAndYearInLowerCase)
{
    put(morganNote(), "6-5 Smith.DOC");
    BilledFiles::FileBilledFiles(office());
    EXPECT_TRUE(m_ui->shown().isEmpty());
    // The missing levels of the practice folder were made too.
    EXPECT_TRUE(QFileInfo::exists(QDir(yearFolder()).filePath("6-5 smith.doc")));
    // Name and extension are lowered: 6-5 Smith.DOC is filed as 6-5 smith.doc, and it is the only
    // file in the year folder.
    EXPECT_EQ(QDir(yearFolder()).entryList(QDir::Files), QStringList({"6-5 smith.doc"}));
    EXPECT_FALSE(QFileInfo::exists(inTemp("6-5 Smith.DOC")));
    // No document is left open in the office after filing.
    EXPECT_TRUE(office().documents().isEmpty());
}

TEST_F(BilledFilesTest, ANameClashIsAskedAboutEveryWay)
{
    const QString clash = "'6-5 smith.doc' alreadey exits in the destination directory.\n\n"
                          "Would you like to replace the existing file?";
    const QString duplicate = "Would you like to save '6-5 smith.doc'\n\nas 'Duplicate 6-5 smith.doc'?";
    const QString archived = QDir(yearFolder()).filePath("6-5 smith.doc");
    const QString duplicated = QDir(yearFolder()).filePath("Duplicate 6-5 smith.doc");
    // The cases in order: refuse both questions so the file stays in temp, keep it as a duplicate,
    // replace the old file, and keep a duplicate whose first name is already taken.
    const struct
    {
        // The reply to the replace question comes first and, where there is a second, the reply to
        // the save-as-duplicate question.
        QList<Ui::Button> answers;
        bool duplicateThere;
        QByteArray archivedAfter;
        bool stillInTemp;
        QStringList yearFiles;
    } cases[] = {
        {{QMessageBox::No, QMessageBox::No}, false, "old", true, {"6-5 smith.doc"}},
        {{QMessageBox::No, QMessageBox::Yes}, false, "old", false, {"6-5 smith.doc", "Duplicate 6-5 smith.doc"}},
        {{QMessageBox::Yes}, false, contents(morganNote()), false, {"6-5 smith.doc"}},
        // The duplicate's name is taken too: the next free name, both old files untouched.
        {{QMessageBox::No, QMessageBox::Yes}, true, "old", false,
         {"6-5 smith.doc", "Duplicate (2) 6-5 smith.doc", "Duplicate 6-5 smith.doc"}},
    };
    for (const auto &c : cases) {
        // Each case starts from an archive holding only the old file, plus the old duplicate when
        // duplicateThere is set.
        QDir(path("archive")).removeRecursively();
        QDir().mkpath(yearFolder());
        // An empty name in the list means there is no duplicate to write, and it is skipped.
        for (const QString &name : {archived, c.duplicateThere ? duplicated : QString()}) {
            if (name.isEmpty())
                continue;
            QFile old(name);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        QFile::remove(inTemp("6-5 smith.doc"));
        put(morganNote(), "6-5 smith.doc");

        m_ui->clear();
        m_ui->expectMessage(clash, c.answers[0]);
        if (c.answers.size() > 1)
            m_ui->expectMessage(duplicate, c.answers[1]);
        BilledFiles::FileBilledFiles(office());
        // The first message shown is the replace question, with No as its default button.
        EXPECT_EQ(m_ui->shown().first().title, "Organizing Billed Files...");
        EXPECT_EQ(m_ui->shown().first().defaultButton, QMessageBox::No);
        EXPECT_EQ(contents(archived), c.archivedAfter);
        EXPECT_EQ(QFileInfo::exists(inTemp("6-5 smith.doc")), c.stillInTemp);
        QStringList files = QDir(yearFolder()).entryList(QDir::Files);
        // Sorted so the comparison does not depend on the order the directory lists its files.
        files.sort();
        EXPECT_EQ(files, c.yearFiles);
        if (c.duplicateThere) {
            EXPECT_EQ(contents(duplicated), "old");
            EXPECT_EQ(contents(QDir(yearFolder()).filePath("Duplicate (2) 6-5 smith.doc")), contents(morganNote()));
        }
    }
}

TEST_F(BilledFilesTest, UnknownDoctorsAreAssignedOrLeftForLater)
{
    // Both copies come from the unknown note, so each raises the question.
    put(unknownNote(), "3-9 lee.doc");
    put(unknownNote(), "3-9 lee2.doc");
    const QString question = "QLM does not recognize the person that dictated 3-9 lee.doc.\n\n"
                             "Would you like to temporarily assign a Doctor to this file?";
    // The first is refused, the second given to Dr. Li.
    QStringList listed;
    // Answers are queued in the order they are asked: refuse the first file and acknowledge that
    // it stays, then accept for the second and pick KL in the dialog.
    m_ui->expectMessage(question, QMessageBox::No)
        .expectMessage("3-9 lee.doc will be left in its present location.\n\nFix this problem and then re-process the file.")
        .expectMessageContaining("dictated 3-9 lee2.doc", QMessageBox::Yes);
    chooseInDialog("KL", &listed);
    BilledFiles::FileBilledFiles(office());
    EXPECT_EQ(m_ui->shown().first().title, "Assign Temp Doctor");
    EXPECT_TRUE(QFileInfo::exists(inTemp("3-9 lee.doc")));
    // Assigned to KL, the second file is filed under KL with its note's creation year.
    EXPECT_TRUE(QFileInfo::exists(path("archive/lakeside/KL/KL 2004/3-9 lee2.doc")));
    // The dialog offered five choices; the next pass compares its own lists with this one.
    EXPECT_EQ(listed.size(), 5);

    // The next pass asks again; a second dialog in one pass lists exactly what the first did.
    put(unknownNote(), "3-9 lee3.doc");
    QStringList first, second;
    m_ui->clear();
    m_ui->expectMessageContaining("dictated 3-9 lee.doc", QMessageBox::Yes);
    // Cancel in the dialog leaves the file where it is, and the stays-message follows.
    chooseInDialog("", &first);
    m_ui->expectMessage("3-9 lee.doc will be left in its present location.\n\nFix this problem and then re-process the file.")
        .expectMessageContaining("dictated 3-9 lee3.doc", QMessageBox::Yes);
    chooseInDialog("", &second);
    m_ui->expectMessage("3-9 lee3.doc will be left in its present location.\n\nFix this problem and then re-process the file.");
    BilledFiles::FileBilledFiles(office());
    EXPECT_EQ(first, listed);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(QFileInfo::exists(inTemp("3-9 lee.doc")));
    EXPECT_TRUE(QFileInfo::exists(inTemp("3-9 lee3.doc")));
}

TEST_F(BilledFilesTest, FilesThatCannotBeFiledStayWhereTheyAre)
{
    put(morganNote(), "6-5 smith.doc");

    // Open in the office under a longer name: skipped with the in-use message.
    const QString open = path("copy of 6-5 smith.doc");
    QFile::copy(morganNote(), open);
    Document doc = office().open(open);
    m_ui->expectMessage("6-5 smith.doc is already in use by Word outside of QLM\n\n"
                        "You must close this file before it can be processed by QLM.");
    BilledFiles::FileBilledFiles(office());
    // Closed without saving, so the later steps find the file free.
    doc.close(false);
    EXPECT_TRUE(QFileInfo::exists(inTemp("6-5 smith.doc")));

    // A practice folder that is no full path: left in place without a word.
    settings().save("Lakeside Family Practice", "PracticeFolder", "lakeside");
    BilledFiles::FileBilledFiles(office());
    EXPECT_TRUE(QFileInfo::exists(inTemp("6-5 smith.doc")));
    // Restored so the next step fails only for the reason it sets up.
    settings().save("Lakeside Family Practice", "PracticeFolder", path("archive/lakeside"));

    // The year folder cannot be made (a file holds its name): the file stays and the user is told.
    QDir().mkpath(path("archive/lakeside/JRM"));
    QFile blocker(path("archive/lakeside/JRM/JRM 2003"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Only part of the message is matched.
    m_ui->expectMessageContaining("We have a problem in cmdFileBilledFiles!\n\nError Number: 76");
    BilledFiles::FileBilledFiles(office());
    EXPECT_TRUE(QFileInfo::exists(inTemp("6-5 smith.doc")));
    // The blocker is removed so the year folder can be made again.
    QFile::remove(blocker.fileName());

    // A destination that refuses the file: the move fails, the file stays, the user is told.
    if (::geteuid() != 0) {
        // Run only when not root, since root is not stopped by directory permissions.
        QDir().mkpath(yearFolder());
        // Read and search only: the folder exists, but no file can be created in it.
        QFile::setPermissions(yearFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        m_ui->expectMessageContaining("Error Number: 75");
        BilledFiles::FileBilledFiles(office());
        EXPECT_TRUE(QFileInfo::exists(inTemp("6-5 smith.doc")));
        // Write permission is given back so the temporary folder can be removed after the test.
        QFile::setPermissions(yearFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}
