/*
 * Tests the shared office database from a workstation: how a target's name round-trips, how the
 * options tab stores and tests it, how local settings and history are copied to the server, how
 * start-up connects to it, and how a lost connection is handled. Each fixture test needs the
 * PostgreSQL test cluster and uses its target. TearDown clears the active target and the settings,
 * so no test starts on the shared store. Message-box answers are queued on m_ui before the click
 * or call that shows them, and are used in order.
 */
#include "PgCluster.h"
#include "QlmTest.h"
#include "SettingsStore.h"
#include "SharedDatabase.h"
#include "StoreCheck.h"
#include "frmQLMOptions.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>

namespace {

// Only the opening of the lost-connection message; the tests match it with
// expectMessageContaining, so the rest of the text may vary.
const QString kLost = "The connection to the shared office database was lost";

// The shared office database from this workstation's side: the options tab, the start, and a
// connection that goes away.
class SharedDatabaseTest : public QlmTest
{
protected:
    void SetUp() override
    {
        QlmTest::SetUp();
        // The cluster check comes before target(), which builds the connection from the cluster's
        // folder.
        QLM_REQUIRE_PG_CLUSTER();
        target = PgCluster::instance().target();
        // The options window wants a user for its password tab.
        settings().save("Settings", "Trans", "jd-Jane");
    }
    void TearDown() override
    {
        // An empty target switches off the shared store that a test may have made active.
        SharedDatabase::setActive({});
        resetSettings();
        QlmTest::TearDown();
    }

    // No password field is filled: the test cluster is set up with trust authentication.
    void fill(frmQLMOptions &w, const SharedDatabase::Target &t)
    {
        w.chkSharedDatabase->setChecked(true);
        w.txtSharedHost->setText(t.host);
        w.txtSharedPort->setText(QString::number(t.port));
        w.txtSharedDatabase->setText(t.database);
        w.txtSharedUser->setText(t.user);
    }

    // The cluster's socket folder as host, port 5432, and postgres as both database and user.
    SharedDatabase::Target target;
};

} // namespace

TEST(SharedDatabaseName, NamesATargetAndReadsItBack)
{
    // Host, database and user contain a slash, space, colon, at sign and quote, so a name that did
    // not escape them would read back as a different target.
    const SharedDatabase::Target t{"/tmp/a b:c@d", 5433, "office/db", "o'neil@home"};
    EXPECT_TRUE(SharedDatabase::isServerName(t.name()));
    EXPECT_EQ(SharedDatabase::fromName(t.name()), t);
    EXPECT_EQ(SharedDatabase::fromName("postgresql://u@db.example:5432/qlm"),
              (SharedDatabase::Target{"db.example", 5432, "qlm", "u"}));
    // A file path is not a server name, and a port that is not a number leaves the target unset.
    EXPECT_FALSE(SharedDatabase::fromName("/home/u/.config/Quillmate/settings.db").isSet());
    EXPECT_FALSE(SharedDatabase::fromName("postgresql://u@h:port/db").isSet());
}

TEST_F(SharedDatabaseTest, TabStoresWhereTheDatabaseIsButNoPassword)
{
    frmQLMOptions w;
    // The shared database tab is expected to be the last tab.
    EXPECT_EQ(w.tabOptions->tabText(w.tabOptions->count() - 1), "Shared office database");
    EXPECT_FALSE(w.chkSharedDatabase->isChecked());
    EXPECT_FALSE(w.cmdTestConnection->isEnabled());
    EXPECT_EQ(w.txtSharedPort->text(), "5432");
    fill(w, target);
    EXPECT_TRUE(w.cmdCopyToShared->isEnabled());
    settings().save("Settings", "PrinterMaxPages", "250");
    settings().save("Settings", "PagesPerMinute", "12");
    frmQLMOptions ok;
    fill(ok, target);
    m_ui->expectMessageContaining("From its next start Quillmate keeps the settings and the database in the shared");
    ok.cmdOK->click();
    EXPECT_EQ(ok.result(), QDialog::Accepted);
    // The saved location reads back as the same target.
    EXPECT_EQ(SharedDatabase::configured(settings()), target);
    // No key in the section may be a password, whatever its letter case.
    for (const auto &[key, value] : settings().getAll("Shared Office Database"))
        EXPECT_NE(key.toLower(), "password");

    // Clearing the box goes back to this workstation's files.
    frmQLMOptions off;
    // A new window reads the saved choice, so the box starts ticked.
    EXPECT_TRUE(off.chkSharedDatabase->isChecked());
    off.chkSharedDatabase->setChecked(false);
    m_ui->expectMessageContaining("on this workstation again");
    off.cmdOK->click();
    EXPECT_FALSE(SharedDatabase::configured(settings()).isSet());
}

TEST_F(SharedDatabaseTest, TestConnectionSaysWhetherItWorks)
{
    frmQLMOptions w;
    w.chkSharedDatabase->setChecked(true);
    // The box is ticked but the host and database are still empty.
    m_ui->expectMessage("Enter the host and the database of the shared office database first.");
    w.cmdTestConnection->click();

    fill(w, target);
    m_ui->expectMessageContaining(", works.");
    w.cmdTestConnection->click();

    w.txtSharedDatabase->setText("nosuchdb");
    m_ui->expectMessageContaining("failed:\n\n");
    w.cmdTestConnection->click();
    // The failure text must name the database that was not found.
    EXPECT_TRUE(m_ui->last().text.contains("nosuchdb")) << m_ui->last().text.toStdString();
}

TEST_F(SharedDatabaseTest, CopyTakesSettingsAndHistoryAndAsksBeforeReplacing)
{
    settings().save("Family Practice", "Active", "1");
    settings().save("Settings", "Practice", "Family Practice");
    settings().save("Shared Office Database", "Host", "stays here");
    // This workstation's database file, with one history row.
    ASSERT_TRUE(QFile::copy(Places::supportFile("QLM Database.mdb"), path("QLM Database.mdb")));
    // The copied support file may be read-only; the owner gets write access so SQLite can insert
    // the history row.
    QFile::setPermissions(path("QLM Database.mdb"), QFile::ReadOwner | QFile::WriteOwner);
    Places::setProgramFolder(m_dir.path());
    {
        QSqlDatabase file = QSqlDatabase::addDatabase("QSQLITE", "copy-source");
        file.setDatabaseName(path("QLM Database.mdb"));
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(QSqlQuery(file).exec("INSERT INTO tblQLMDoctor (fldPractice, fldDoctor) VALUES ('Family', 'AB')"));
        file.close();
    }
    // The QSqlDatabase handle leaves scope at the closing brace above, so Qt can remove the
    // connection without reporting it as still in use.
    QSqlDatabase::removeDatabase("copy-source");

    frmQLMOptions w;
    fill(w, target);
    m_ui->expectMessageContaining("This workstation's settings and history were copied");
    w.cmdCopyToShared->click();

    SettingsStore server(target.name());
    EXPECT_EQ(server.get("family practice", "active"), "1");
    EXPECT_EQ(server.get("Settings", "Practice"), "Family Practice");
    EXPECT_FALSE(server.hasKey("Shared Office Database", "Host"));
    // Each call reads the server's history through its own connection, so it sees what the copy
    // wrote.
    const auto history = [&] {
        QString error;
        EXPECT_TRUE(SharedDatabase::open("copy-check", target, &error)) << error.toStdString();
        QSqlQuery q(QSqlDatabase::database("copy-check", false));
        q.exec("SELECT fldPractice || '|' || fldDoctor FROM tblQLMDoctor");
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString();
        return rows;
    };
    EXPECT_EQ(history(), QStringList{"Family|AB"});

    // The shared database holds data now: No leaves it, Yes replaces it.
    server.save("Other Practice", "Active", "1");
    m_ui->expectMessageContaining("already holds settings or history", QMessageBox::No);
    w.cmdCopyToShared->click();
    EXPECT_EQ(m_ui->last().title, "Replace Existing Data?");
    // No is the default button, so pressing Enter does not replace the server's data.
    EXPECT_EQ(m_ui->last().defaultButton, QMessageBox::No);
    EXPECT_EQ(server.get("Other Practice", "Active"), "1");
    // Yes replaces the data: Other Practice disappears, and the history is copied again without
    // duplicating its row.
    m_ui->expectMessageContaining("already holds settings or history", QMessageBox::Yes)
        .expectMessageContaining("were copied");
    w.cmdCopyToShared->click();
    EXPECT_FALSE(server.hasKey("Other Practice", "Active"));
    EXPECT_EQ(history(), QStringList{"Family|AB"});
    QSqlDatabase::removeDatabase("copy-check");
}

TEST_F(SharedDatabaseTest, StartUsesTheSharedStoreOrLetsTheUserWorkLocally)
{
    ASSERT_TRUE(SharedDatabase::setConfigured(settings(), target));
    // Dropping the current store lets connectSharedAtStart choose which store the settings use.
    setSettings(nullptr);
    ASSERT_TRUE(StoreCheck::connectSharedAtStart(Places::settingsFile()));
    EXPECT_EQ(SharedDatabase::active(), target);
    // From here, settings are read and written on the server.
    EXPECT_EQ(settings().fileName(), target.name());
    settings().save("Settings", "CompanyName", "Shared Co");
    SettingsStore server(target.name());
    EXPECT_EQ(server.get("Settings", "CompanyName"), "Shared Co");

    // An unreachable server: try again, then work with this workstation's data.
    resetSettings();
    SharedDatabase::Target wrong = target;
    wrong.database = "nosuchdb";
    // Resets to the local store and configures a target that cannot be reached.
    ASSERT_TRUE(SharedDatabase::setConfigured(*m_store, wrong));
    // Retry fails again and Ignore falls back to local files, so start-up still goes ahead.
    m_ui->expectMessageContaining("cannot be reached", QMessageBox::Retry)
        .expectMessageContaining("cannot be reached", QMessageBox::Ignore);
    ASSERT_TRUE(StoreCheck::connectSharedAtStart(Places::settingsFile()));
    EXPECT_FALSE(SharedDatabase::active().isSet());
    EXPECT_EQ(settings().fileName(), Places::settingsFile());
    // Cancel stops start-up, so connectSharedAtStart returns false.
    m_ui->expectMessageContaining("cannot be reached", QMessageBox::Cancel);
    EXPECT_FALSE(StoreCheck::connectSharedAtStart(Places::settingsFile()));
}

TEST_F(SharedDatabaseTest, ALostConnectionIsToldAndASaveMayBeTriedAgain)
{
    useSettingsStore(target.name());
    ASSERT_TRUE(settings().save("S", "Key", "1"));
    {
        // Another session ends this store's connection, as a restarted server or network would.
        QString error;
        ASSERT_TRUE(SharedDatabase::open("admin", target, &error)) << error.toStdString();
        QSqlQuery q(QSqlDatabase::database("admin", false));
        // Ends every Quillmate session except this admin connection, including the store's own.
        ASSERT_TRUE(q.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                           "WHERE application_name = 'Quillmate' AND pid <> pg_backend_pid()"));
    }
    QSqlDatabase::removeDatabase("admin");
    // The next save finds the connection gone; one Retry reconnects, and the save succeeds.
    m_ui->expectMessageContaining(kLost, QMessageBox::Retry);
    EXPECT_TRUE(settings().save("S", "Key", "2"));
    EXPECT_EQ(settings().get("S", "Key"), "2");

    // With the server stopped, giving up leaves the save failed and said so.
    ASSERT_TRUE(PgCluster::instance().stop()) << PgCluster::instance().error().toStdString();
    // With the server down, Retry fails again, and Cancel gives up.
    m_ui->expectMessageContaining(kLost, QMessageBox::Retry).expectMessageContaining(kLost, QMessageBox::Cancel);
    EXPECT_FALSE(settings().save("S", "Key", "3"));
    EXPECT_FALSE(settings().lastError().isEmpty());
    // The server is back, but the store's connection still dates from before the stop.
    ASSERT_TRUE(PgCluster::instance().start()) << PgCluster::instance().error().toStdString();
    // A batch that finds the connection gone before it begins may be tried again too.
    m_ui->expectMessageContaining(kLost, QMessageBox::Retry);
    {
        // The batch begins on that dead connection; the queued Retry reconnects, and the commit
        // succeeds.
        SettingsStore::Batch batch(settings());
        settings().save("S", "Other", "x");
        EXPECT_TRUE(batch.commit()) << settings().lastError().toStdString();
    }
    // Still 2, because the save of 3 failed.
    EXPECT_EQ(settings().get("S", "Key"), "2");
    EXPECT_EQ(settings().get("S", "Other"), "x");
}
