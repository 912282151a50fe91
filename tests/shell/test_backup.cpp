#include "QlmTest.h"

#include "SafeSave.h"
#include "SettingsBackup.h"
#include "StoreFaults.h"
#include "frmQLMMainForm.h"
#include "windows.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <functional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using SettingsBackup::Record;

QByteArray readBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every reachable section's keys and values, for comparing two stores.
QList<Record> everything(const SettingsStore &store)
{
    return SettingsBackup::collect(store);
}

class BackupTest : public QlmTest
{
protected:
    // An office with several practices, doctors and transcriptionists, and the awkward values:
    // multi-line addresses (CR LF and bare LF), double quotes, commas, blanks at the ends.
    void fillOffice(SettingsStore &s)
    {
        s.save("Settings", "Practice", "Bayview Clinic,Hill \"Top\" Medical,Oak Family");
        s.save("Settings", "Trans", "jd-Jane,mk-Mary");
        s.save("Settings", "QuestionSymbol", "*");
        s.save("Settings", "CompanyAddress", "12 Harbor Rd\r\nSuite 4\r\nPortland, ME 04101");
        s.save("Settings", "ProjectFolder", "C:\\QLM\\Projects");
        s.save("Settings", "CompanyName", "  Quill \"Best\" Typing  ");
        s.save("jd-Jane", "Initials", "jd");
        s.save("jd-Jane", "Password", "pbkdf2-sha256$100000$c2FsdA==$aGFzaA==");
        s.save("jd-Jane", "AbleToType", "ABC,XY");
        s.save("jd-Jane", "TypeIfNeeded", "False,True");
        s.save("mk-Mary", "Address", "5 Elm St\nApt 2\n");
        s.save("mk-Mary", "ChangePasswordInfo", "1");
        s.save("Bayview Clinic", "Doctors", "ABC,XY");
        s.save("Bayview Clinic", "ABCDoctorAddress", "1 Bay St\r\nBayview, ME");
        s.save("Bayview Clinic", "XYDoctorComments1", "Says \"stat\" often, \"\" twice\r\nand \"at the end\"");
        s.save("Hill \"Top\" Medical", "Doctors", "QQ");
        s.save("Hill \"Top\" Medical", "QQDoctorFullName", "Quinn, Q.");
        s.save("Oak Family", "Doctors", "None");
        s.save("Oak Family", "Comments1", "\"");
    }
};

TEST_F(BackupTest, BackupThenRestoreIntoEmptyStoreGivesBackEveryKeyAndValue)
{
    fillOffice(settings());
    const QString file = path("office.bak");
    // Through the File menu's commands, as the user runs them.
    registerWindows();
    frmQLMMainForm main;
    m_ui->expectSaveFile(file).expectMessage("Your settings have been backed up.");
    main.runCommand("mnuBackupSettings");
    EXPECT_EQ(m_ui->shown().first().file.fileName, "QLM Settings Backup");
    EXPECT_EQ(m_ui->shown().first().file.title, "Save Backup File... ");
    EXPECT_EQ(m_ui->shown().first().file.defaultSuffix, "bak");

    const QByteArray bytes = readBytes(file);
    EXPECT_TRUE(bytes.startsWith("\"Settings\",\"Practice\",\"Bayview Clinic,Hill \"\"Top\"\" Medical,Oak Family\"\r\n"));
    EXPECT_TRUE(bytes.contains("\"Settings\",\"QuestionSymbol\",\"*\"\r\n"));
    EXPECT_TRUE(bytes.endsWith("\"Oak Family\",\"Comments1\",\"\"\"\"\r\n"));

    SettingsStore restored(path("other/settings.db"));
    setSettings(&restored);
    m_ui->expectOpenFiles({file}).expectMessage("Your settings have been restored.");
    main.runCommand("mnuRestoreSettings");
    EXPECT_EQ(m_ui->last().title, "Quillmate");
    setSettings(m_store.get());

    EXPECT_EQ(everything(restored), everything(*m_store));
    // The backup drops blanks at the ends of values, and only those.
    EXPECT_EQ(restored.get("Settings", "CompanyName"), "Quill \"Best\" Typing");
    EXPECT_EQ(restored.get("mk-Mary", "Address"), "5 Elm St\nApt 2\n");
    EXPECT_EQ(restored.get("Bayview Clinic", "XYDoctorComments1"), "Says \"stat\" often, \"\" twice\r\nand \"at the end\"");
    EXPECT_EQ(restored.get("jd-Jane", "Password"), m_store->get("jd-Jane", "Password"));
    EXPECT_EQ(restored.sections().size(), 6);
}

TEST_F(BackupTest, RecordsFollowTheListsAndSkipUnlistedSections)
{
    SettingsStore &s = settings();
    s.save("Settings", "Trans", "None");
    s.save("Settings", "Practice", "None");
    s.save("Orphan Practice", "Active", "1");
    EXPECT_EQ(SettingsBackup::collect(s),
              (QList<Record>{{"Settings", "Trans", "None"}, {"Settings", "Practice", "None"}}));

    // Lists in list order, not in the order the sections were made.
    s.save("zz-Zed", "Initials", "zz");
    s.save("aa-Ann", "Initials", "aa");
    s.save("Clinic", "Active", "1");
    s.save("Settings", "Trans", "aa-Ann,zz-Zed");
    s.save("Settings", "Practice", "Clinic");
    QStringList order;
    for (const Record &r : SettingsBackup::collect(s))
        order.append(r.section);
    EXPECT_EQ(order, (QStringList{"Settings", "Settings", "aa-Ann", "zz-Zed", "Clinic"}));
}

TEST_F(BackupTest, ReadsPlainFilesOfTheOldFormUnchanged)
{
    // Backslashes, commas and blanks inside quotes; a stray quote an old file may hold; LF-only and
    // Windows code page text (curly apostrophe, en dash); a short record that is skipped.
    const QByteArray old = "\"Settings\",\"ProjectFolder\",\"C:\\QLM\\Projects\\\"\r\n"
                           "\"Settings\" , \" QuestionSymbol \" , \"  *  \"\r\n"
                           "\"jd-Jane\",\"FullName\",\"Jane \"J\" Doe, RN\"\n"
                           "\"Caf\xe9 Clinic\",\"Address\",\"Rue \xe9t\xe9\"\r\n"
                           "\"jd-Jane\",\"Address\",\"O\x92" "Brien Rd \x96 Suite 2\"\r\n"
                           "\"Settings\",\"Broken\"\r\n"
                           "\r\n";
    EXPECT_EQ(SettingsBackup::decode(old),
              (QList<Record>{{"Settings", "ProjectFolder", "C:\\QLM\\Projects\\"},
                             {"Settings", "QuestionSymbol", "*"},
                             {"jd-Jane", "FullName", "Jane \"J\" Doe, RN"},
                             {QString::fromUtf8("Caf\xc3\xa9 Clinic"), "Address", QString::fromUtf8("Rue \xc3\xa9t\xc3\xa9")},
                             {"jd-Jane", "Address", QString::fromUtf8("O\xe2\x80\x99" "Brien Rd \xe2\x80\x93 Suite 2")}}));
}

TEST_F(BackupTest, RestoreMergesIntoTheStore)
{
    SettingsStore &s = settings();
    s.save("Settings", "Practice", "Extra,Main");
    s.save("Extra", "Active", "1");
    s.save("Main", "FullName", "Old name");
    writeBytes(path("b.bak"), "\"Settings\",\"Practice\",\"Main\"\r\n\"Main\",\"FullName\",\"Main Street Clinic\"\r\n");
    EXPECT_EQ(SettingsBackup::restore(s, path("b.bak")), 2);
    EXPECT_EQ(s.get("Settings", "Practice"), "Main");
    EXPECT_EQ(s.get("Main", "FullName"), "Main Street Clinic");
    EXPECT_EQ(s.get("Extra", "Active"), "1");
}

TEST_F(BackupTest, CancellingTheSaveDialogAsksAndCanShowItAgain)
{
    settings().save("Settings", "BackupFolder", path(""));
    const QString question = "You clicked cancel.\n\nWould you like to cancel saving the Backup File?";
    m_ui->expectSaveFile("").expectMessage(question, QMessageBox::No)
        .expectSaveFile(path("again")).expectMessage("Your settings have been backed up.");
    SettingsBackup::backupCommand();
    EXPECT_TRUE(QFile::exists(path("again.bak")));
    const auto &asked = m_ui->shown().at(1);
    EXPECT_EQ(asked.title, "Cancel save?");
    EXPECT_EQ(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(asked.icon, QMessageBox::Warning);
    EXPECT_EQ(asked.defaultButton, QMessageBox::No);
    EXPECT_EQ(m_ui->shown().first().file.folder, path(""));

    m_ui->clear();
    m_ui->expectSaveFile("").expectMessage(question, QMessageBox::Yes);
    SettingsBackup::backupCommand();

    // A restore cancelled in its dialog just stops; an unwritable backup says so instead of "backed up".
    m_ui->expectOpenFiles({});
    SettingsBackup::restoreCommand();
    m_ui->expectSaveFile(path("no/such/folder/x.bak")).expectMessageContaining("We have a problem in mnuFileBackUp!!");
    SettingsBackup::backupCommand();
}

// A file system too small for the backup: the user hears of the problem and the older backup
// stays whole. A store with a 60,000-character value does not fit in the 16 KiB given.
class FullDiskBackupTest : public BackupTest
{
protected:
    // `whileFull` runs the backup with the file system (or the process) out of room.
    void backUpOverAnOlderOne(const QString &file, const std::function<void(const std::function<void()> &)> &whileFull)
    {
        const QByteArray older = "\"Settings\",\"QuestionSymbol\",\"*\"\r\n";
        writeBytes(file, older);
        ASSERT_EQ(readBytes(file), older);
        settings().save("Settings", "CompanyAddress", QString(60000, QLatin1Char('x')));
        m_ui->expectSaveFile(file).expectMessageContaining("We have a problem in mnuFileBackUp!!");
        whileFull([] { SettingsBackup::backupCommand(); });
        EXPECT_EQ(readBytes(file), older);
        EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()})
            << "no temporary file is left behind";
    }
};

TEST_F(FullDiskBackupTest, FileSizeLimit)
{
    // Runs without root: writes past 16 KiB fail as they do on a full disk.
    QDir().mkpath(path("full"));
    backUpOverAnOlderOne(path("full/QLM Settings Backup.bak"), [](const std::function<void()> &backup) {
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        auto *previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        limited.rlim_cur = 16 * 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        backup();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    });
}

TEST_F(FullDiskBackupTest, SmallFileSystem)
{
    const QString folder = path("tmpfs");
    QDir().mkpath(folder);
    if (geteuid() != 0 || mount("tmpfs", folder.toLocal8Bit().constData(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "a 16 KiB tmpfs cannot be mounted here (needs root); the file size limit test covers this";
    struct Unmount
    {
        QByteArray at;
        ~Unmount() { umount(at.constData()); }
    } unmount{folder.toLocal8Bit()};
    backUpOverAnOlderOne(folder + "/QLM Settings Backup.bak", [](const std::function<void()> &backup) { backup(); });
}

// Every write is checked: a device that takes a few bytes at a time gets all of them, one that
// stops taking them is a failure, not a shorter file.
TEST(SafeSave, WritesEveryByteOrFails)
{
    class Trickle : public QBuffer
    {
    public:
        qint64 limit = -1; // bytes accepted in all before it fails
    protected:
        qint64 writeData(const char *data, qint64 len) override
        {
            len = qMin<qint64>(len, 7);
            if (limit >= 0) {
                if (size() >= limit)
                    return -1;
                len = qMin(len, limit - size());
            }
            return QBuffer::writeData(data, len);
        }
    };
    const QByteArray bytes(1000, 'a');
    Trickle slow;
    slow.open(QIODevice::WriteOnly);
    EXPECT_TRUE(SafeSave::writeAll(slow, bytes));
    EXPECT_EQ(slow.data(), bytes);

    Trickle full;
    full.limit = 500;
    full.open(QIODevice::WriteOnly);
    EXPECT_FALSE(SafeSave::writeAll(full, bytes));
}

// All records or none: a store that refuses one of them keeps none, and the user is told.
TEST_F(BackupTest, ARestoreTheStoreRefusesKeepsNothingAndSaysSo)
{
    SettingsStore &s = settings();
    s.save("Main", "FullName", "Old name");
    writeBytes(path("b.bak"), "\"Settings\",\"Practice\",\"Main\"\r\n"
                              "\"Main\",\"FullName\",\"Main Street Clinic\"\r\n"
                              "\"Main\",\"Refused\",\"x\"\r\n"
                              "\"Main\",\"Active\",\"1\"\r\n");
    refuseSavesOf(s.fileName(), "Refused");
    m_ui->expectOpenFiles({path("b.bak")})
        .expectMessage("We have a problem in mnuFileRestore!!\n\nError Number: 1811\n\n"
                       "Error: None of the settings were restored: refused");
    SettingsBackup::restoreCommand();
    EXPECT_EQ(s.get("Main", "FullName"), "Old name");
    EXPECT_FALSE(s.hasKey("Settings", "Practice"));
    EXPECT_FALSE(s.hasKey("Main", "Active"));

    // A file without a single record restores nothing and says so too.
    writeBytes(path("empty.bak"), "\r\n");
    m_ui->expectOpenFiles({path("empty.bak")}).expectMessageContaining("empty.bak holds no settings; nothing was restored.");
    SettingsBackup::restoreCommand();
}

// A restore while another copy of the program saves: the restore waits for its turn and
// every record arrives.
TEST_F(BackupTest, RestoreWhileAnotherProcessSavesKeepsEveryRecord)
{
    constexpr int kRecords = 2000;
    if (qEnvironmentVariableIsSet("QLM_CHILD_SAVES")) {
        SettingsStore store(qEnvironmentVariable("QLM_CHILD_SAVES"));
        int failed = 0;
        for (int i = 0; i < kRecords; ++i)
            failed += store.save("Other", QStringLiteral("K%1").arg(i), "v") ? 0 : 1;
        QTextStream(stdout) << "FAILED[" << failed << "]";
        return;
    }
    QByteArray backup;
    for (int i = 0; i < kRecords; ++i)
        backup += QStringLiteral("\"Restored\",\"K%1\",\"%1\"\r\n").arg(i).toUtf8();
    writeBytes(path("big.bak"), backup);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QLM_CHILD_SAVES", settings().fileName());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=BackupTest.RestoreWhileAnotherProcessSavesKeepsEveryRecord"});
    ASSERT_TRUE(child.waitForStarted());
    QString error;
    for (int round = 0; round < 5; ++round)
        EXPECT_EQ(SettingsBackup::restore(settings(), path("big.bak"), &error), kRecords) << error.toStdString();
    ASSERT_TRUE(child.waitForFinished(300000));
    EXPECT_TRUE(QString::fromUtf8(child.readAllStandardOutput()).contains("FAILED[0]"));
    EXPECT_EQ(settings().getAll("Restored").size(), kRecords);
    EXPECT_EQ(settings().getAll("Other").size(), kRecords);
}

} // namespace
