// The files the program keeps for itself are its user's alone whatever the umask; the files it
// saves in the office's shared folders follow the folder and the umask. The program folder is
// the user's data folder, made from the shipped files on first use.

#include "QlmTest.h"

#include "PrivateFiles.h"
#include "QlmDatabase.h"
#include "ReportFile.h"
#include "SettingsBackup.h"
#include "WorkPlanFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// The permission bits of a file or folder, as `ls -l` counts them; -1 when it is missing.
int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put(const QString &path, const QByteArray &bytes, int mode)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

// The program as installed: shipped files in a read-only support folder, the program folder the
// user's data folder ($XDG_DATA_HOME/Quillmate), under the umask of the case.
class PrivateFilesTest : public QlmTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        QlmTest::SetUp();
        m_umask = ::umask(mode_t(GetParam()));
        m_dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(path("home/.local/share")));
        put(path("share/QLM Database.mdb"), "shipped database", 0644);
        put(path("share/QLM Invoice.doc"), "shipped invoice", 0644);
        Places::setProgramFolder(QString());
        Places::setSupportFolder(path("share"));
    }
    void TearDown() override
    {
        ::umask(m_umask);
        qputenv("XDG_DATA_HOME", m_dataHome);
        QlmTest::TearDown();
    }

    QString data(const QString &name = QString()) const { return path("home/.local/share/Quillmate/" + name); }

    mode_t m_umask = 022;
    QByteArray m_dataHome;
};

TEST_P(PrivateFilesTest, TheProgramsOwnFilesAreItsUsersAlone)
{
    // The settings store, made in a folder that is not there yet; SQLite's journal files follow it.
    {
        SettingsStore store(path("home/.config/Quillmate/settings.sqlite"));
        ASSERT_TRUE(store.save("jd-Jane", "Password", "$argon2id$v=19$..."));
        EXPECT_EQ(modeOf(path("home/.config/Quillmate")), 0700);
        EXPECT_EQ(modeOf(path("home/.config/Quillmate/settings.sqlite")), 0600);
        EXPECT_EQ(modeOf(path("home/.config/Quillmate/settings.sqlite-wal")), 0600);
    }

    // The database is made from the shipped one on first use; the shipped one stays as it was.
    EXPECT_EQ(QlmDatabase::path(), data("QLM Database.mdb"));
    EXPECT_EQ(contents(data("QLM Database.mdb")), "shipped database");
    EXPECT_EQ(modeOf(data()), 0700);
    EXPECT_EQ(modeOf(data("QLM Database.mdb")), 0600);
    EXPECT_EQ(modeOf(path("share/QLM Database.mdb")), 0644);

    // The work plan file, and a settings backup even in a folder others may enter.
    ASSERT_EQ(WorkPlanFile::write(Places::privateFile(WorkPlanFile::kFileName), {}), "");
    EXPECT_EQ(modeOf(data(WorkPlanFile::kFileName)), 0600);
    QDir().mkpath(path("office backups"));
    ::chmod(QFile::encodeName(path("office backups")).constData(), 0755);
    put(path("office backups/old.bak"), "an older backup", 0644);
    QString error;
    for (const QString &name : {QStringLiteral("new.bak"), QStringLiteral("old.bak")}) {
        ASSERT_TRUE(SettingsBackup::write(settings(), path("office backups/" + name), &error)) << error.toStdString();
        EXPECT_EQ(modeOf(path("office backups/" + name)), 0600) << name.toStdString();
    }
}

TEST_P(PrivateFilesTest, AReportInASharedFolderFollowsTheFolderAndItsOldMode)
{
    // A new report file takes the umask; one written over keeps the mode the office gave it.
    QDir().mkpath(path("reports"));
    ReportFile::Writer writer;
    ASSERT_TRUE(writer.write(path("reports/new.rpt"), QString(), {}));
    EXPECT_EQ(modeOf(path("reports/new.rpt")), 0666 & ~GetParam());
    put(path("reports/kept.rpt"), "old report", 0640);
    ASSERT_TRUE(writer.write(path("reports/kept.rpt"), QString(), {}));
    EXPECT_EQ(modeOf(path("reports/kept.rpt")), 0640);
}

TEST_P(PrivateFilesTest, FilesLeftOpenByAnOlderVersionAreNarrowed)
{
    put(path("home/.config/Quillmate/settings.sqlite"), QByteArray(), 0644);
    ::chmod(QFile::encodeName(path("home/.config/Quillmate")).constData(), 0755);
    QDir().mkpath(data());
    ::chmod(QFile::encodeName(data()).constData(), 0755);
    {
        SettingsStore store(path("home/.config/Quillmate/settings.sqlite"));
        EXPECT_TRUE(store.isOpen());
    }
    EXPECT_EQ(modeOf(path("home/.config/Quillmate")), 0700);
    EXPECT_EQ(modeOf(path("home/.config/Quillmate/settings.sqlite")), 0600);
    EXPECT_EQ(Places::programFolder(), data().chopped(1));
    EXPECT_EQ(modeOf(data()), 0755); // naming it changes nothing
    EXPECT_TRUE(Places::makeProgramFolder());
    EXPECT_EQ(modeOf(data()), 0700);
}

TEST_P(PrivateFilesTest, TheUsersOwnFilesComeFirstAndAreNeverReplaced)
{
    // Shipped files are read where they lie until the user puts an own copy into the program folder.
    EXPECT_EQ(Places::supportFile("QLM Invoice.doc"), path("share/QLM Invoice.doc"));
    EXPECT_EQ(Places::supportFile("help"), path("share/help"));
    put(data("QLM Invoice.doc"), "our own invoice", 0600);
    EXPECT_EQ(Places::supportFile("QLM Invoice.doc"), data("QLM Invoice.doc"));

    // A database with history is never made anew from the shipped one.
    put(data("QLM Database.mdb"), "our history", 0600);
    EXPECT_EQ(QlmDatabase::path(), data("QLM Database.mdb"));
    EXPECT_EQ(contents(data("QLM Database.mdb")), "our history");

    // Missing messages name the folder the shipped files belong in.
    EXPECT_EQ(Places::supportFolder(), path("share"));
    // An office of its own keeps everything in its folder.
    Places::setProgramFolder(path("office/program"));
    EXPECT_EQ(Places::supportFile("QLM Invoice.doc"), path("office/program/QLM Invoice.doc"));
    EXPECT_EQ(Places::privateFile("QLMWorkPlan.dat"), path("office/program/QLMWorkPlan.dat"));
    EXPECT_EQ(modeOf(path("office/program")), 0700);
}

INSTANTIATE_TEST_SUITE_P(Umask, PrivateFilesTest, ::testing::Values(022, 077),
                         [](const auto &info) { return info.param == 022 ? "Umask022" : "Umask077"; });

TEST(PrivateCopyTest, ACopyIsWholeOrNotThereAndNeverReplaces)
{
    QTemporaryDir dir;
    const QString from = dir.filePath("shipped");
    put(from, QByteArray(3 << 20, 'x'), 0644);
    QString error;
    // A source that cannot be read leaves nothing behind, not even the temporary copy.
    EXPECT_FALSE(PrivateFiles::copyNew(dir.filePath("missing"), dir.filePath("copy"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"shipped"});
    ASSERT_TRUE(PrivateFiles::copyNew(from, dir.filePath("copy"), &error)) << error.toStdString();
    EXPECT_EQ(contents(dir.filePath("copy")).size(), 3 << 20);
    EXPECT_EQ(modeOf(dir.filePath("copy")), 0600);
    put(from, "changed", 0644);
    EXPECT_TRUE(PrivateFiles::copyNew(from, dir.filePath("copy"), &error));
    EXPECT_EQ(contents(dir.filePath("copy")).size(), 3 << 20);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

} // namespace
