#include "QlmTest.h"

#include "SettingsBackup.h"
#include "StoreCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

QByteArray readBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class StoreCheckTest : public QlmTest
{
protected:
    // A protected office's store, closed, as the last run left it.
    QString makeStore(const QString &name)
    {
        const QString file = path(name);
        SettingsStore store(file);
        SettingsStore::Batch batch(store);
        store.save("Settings", "EnablePassword", "True");
        store.save("Settings", "Trans", "jd-Jane");
        for (int i = 0; i < 400; ++i)
            store.save("jd-Jane", QStringLiteral("Key%1").arg(i), QString(40, QLatin1Char('v')));
        return file;
    }

    static void overwrite(const QString &file, qint64 offset, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(offset));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QStringList keptFiles() const { return QDir(m_dir.path()).entryList({"*.damaged-*"}, QDir::Files); }
};

TEST_F(StoreCheckTest, UsableStoresPassWithoutAQuestion)
{
    const QString healthy = makeStore("healthy.db");
    QFile(path("empty.db")).open(QIODevice::WriteOnly);
    for (const QString &file : {healthy, path("missing.db"), path("empty.db")}) {
        EXPECT_EQ(StoreCheck::problem(file), "") << file.toStdString();
        EXPECT_TRUE(StoreCheck::checkAtStart(file));
    }
    // A zero-length file becomes a new empty store.
    SettingsStore fresh(path("empty.db"));
    EXPECT_TRUE(fresh.save("Settings", "X", "1"));
}

// A store whose first 100 bytes are damaged is never used as an empty one, which would skip the
// login: the user hears what is wrong, the file is kept, and quitting leaves it as it was.
TEST_F(StoreCheckTest, DamagedHeaderIsToldAndKeptAndCanStartEmpty)
{
    const QString file = makeStore("settings.db");
    overwrite(file, 0, QByteArray(100, '\x5a'));
    const QByteArray damaged = readBytes(file);
    EXPECT_EQ(StoreCheck::problem(file), "file is not a database");

    m_ui->expectMessageContaining(QDir::toNativeSeparators(file) + "\n\ncannot be used:\n\nfile is not a database",
                                  QMessageBox::Cancel);
    EXPECT_FALSE(StoreCheck::checkAtStart(file));
    EXPECT_EQ(readBytes(file), damaged);
    EXPECT_TRUE(keptFiles().isEmpty());

    m_ui->expectMessageContaining("file is not a database", QMessageBox::No)
        .expectMessageContaining("The damaged settings file is kept as");
    EXPECT_TRUE(StoreCheck::checkAtStart(file));
    ASSERT_EQ(keptFiles().size(), 1);
    EXPECT_EQ(readBytes(path(keptFiles().first())), damaged);
    SettingsStore store(file);
    EXPECT_TRUE(store.isOpen());
    EXPECT_TRUE(store.sections().isEmpty());
}

// Damage inside the file shows in SQLite's quick check; the user restores the last backup, so the
// password protection is back on.
TEST_F(StoreCheckTest, DamagedPageCanBeRestoredFromABackup)
{
    const QString file = makeStore("settings.db");
    {
        SettingsStore store(file);
        ASSERT_TRUE(SettingsBackup::write(store, path("last.bak")));
    }
    // The page headers of the table's pages after the first (4 KiB pages).
    for (qint64 page = 1; page * 4096 < QFileInfo(file).size(); ++page)
        overwrite(file, page * 4096, QByteArray(8, '\xff'));
    const QString what = StoreCheck::problem(file);
    EXPECT_FALSE(what.isEmpty());

    // A cancelled file dialog asks again; a backup that cannot be read leaves the choice open.
    m_ui->expectMessageContaining("cannot be used", QMessageBox::Yes)
        .expectOpenFiles({})
        .expectMessageContaining("cannot be used", QMessageBox::Yes)
        .expectOpenFiles({path("none.bak")})
        .expectMessageContaining("The damaged settings file is kept as")
        .expectMessageContaining("We have a problem in mnuFileRestore!!")
        .expectMessageContaining("cannot be used", QMessageBox::Yes)
        .expectOpenFiles({path("last.bak")})
        .expectMessage("Your settings have been restored.");
    EXPECT_TRUE(StoreCheck::checkAtStart(file));
    EXPECT_EQ(keptFiles().size(), 1);
    SettingsStore store(file);
    EXPECT_EQ(store.get("Settings", "EnablePassword"), "True");
    EXPECT_EQ(store.getAll("jd-Jane").size(), 400);
}

// A store another program keeps locked is in use, not damaged: the user is told and the file is
// left where it is.
TEST_F(StoreCheckTest, ALockedStoreIsLeftAlone)
{
    const QString file = makeStore("settings.db");
    const QByteArray before = readBytes(file);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "holder");
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("PRAGMA locking_mode=EXCLUSIVE"));
        ASSERT_TRUE(q.exec("BEGIN EXCLUSIVE"));
        ASSERT_TRUE(q.exec("UPDATE settings SET value = 'x' WHERE key = 'Key1'"));
        m_ui->expectMessageContaining("is in use by another program (database is locked)");
        EXPECT_FALSE(StoreCheck::checkAtStart(file));
        q.exec("ROLLBACK");
        db.close();
    }
    QSqlDatabase::removeDatabase("holder");
    EXPECT_TRUE(keptFiles().isEmpty());
    EXPECT_EQ(StoreCheck::problem(file), "");
}

} // namespace
