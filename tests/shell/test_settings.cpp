#include "PgCluster.h"
#include "QlmTest.h"
#include "SettingsStore.h"
#include "StoreFaults.h"
#include "Values.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QProcess>

using namespace Values;

// The store's cases run on both homes: this workstation's file and the office's server.
class SettingsTest : public QlmTest, public ::testing::WithParamInterface<Backend>
{
protected:
    void SetUp() override
    {
        QlmTest::SetUp();
        // A child process started by a case only runs that case's child part.
        if (GetParam() == Backend::Server && !isChild()) {
            QLM_REQUIRE_PG_CLUSTER();
            useSettingsStore(PgCluster::instance().target().name());
        }
    }

    static bool isChild()
    {
        return qEnvironmentVariableIsSet("QLM_CHILD_READ") || qEnvironmentVariableIsSet("QLM_CHILD_SAVES") ||
               qEnvironmentVariableIsSet("QLM_CHILD_RAISES");
    }

    // Runs this case again in a new process, its child part only.
    static std::unique_ptr<QProcess> startChild(const QProcessEnvironment &env)
    {
        auto child = std::make_unique<QProcess>();
        child->setProcessEnvironment(env);
        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString name = QString::fromLatin1(test->name()).section(QLatin1Char('/'), 0, 0);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=*SettingsTest.%1/SQLite").arg(name)});
        return child;
    }

    bool onServer() const { return GetParam() == Backend::Server; }
};

INSTANTIATE_TEST_SUITE_P(Backends, SettingsTest, ::testing::Values(Backend::File, Backend::Server), backendName);

TEST_P(SettingsTest, NamesCompareWithoutCaseAndKeepTheirFirstSpelling)
{
    SettingsStore &store = settings();
    store.save("Family Practice", "ABCPT.Number", "3");
    EXPECT_EQ(store.get("FAMILY practice", "abcPt.Number"), "3");
    store.save("family PRACTICE", "abcpt.number", "4"); // same section, same key
    EXPECT_EQ(store.getAll("Family Practice"), (QList<QPair<QString, QString>>{{"ABCPT.Number", "4"}}));
    EXPECT_EQ(store.sections(), QStringList{"Family Practice"});
    // Letters beyond ASCII fold too.
    store.save("Ärzte Zentrum", "Active", "1");
    EXPECT_EQ(store.get("ärzte zentrum", "ACTIVE"), "1");
}

TEST_P(SettingsTest, MissingValuesGiveTheDefaultAndDeletesRemoveExactlyWhatTheyName)
{
    SettingsStore &store = settings();
    EXPECT_EQ(store.get("Settings", "QuestionSymbol", "*"), "*");
    EXPECT_EQ(store.get("Settings", "PrinterMaxPages", 0), "0");
    EXPECT_EQ(store.get("Nowhere", "Nothing"), "");

    store.save("P1", "A", "1");
    store.save("P1", "B", "");
    store.save("P2", "A", "2");
    EXPECT_EQ(store.get("P1", "B", "default"), ""); // an empty value is a value
    store.deleteKey("P1", "a");
    store.deleteKey("P1", "Missing");
    EXPECT_EQ(store.getAll("P1"), (QList<QPair<QString, QString>>{{"B", ""}}));
    store.deleteSection("p1");
    EXPECT_TRUE(store.getAll("P1").isEmpty());
    EXPECT_EQ(store.get("P2", "A"), "2");
    // A section named in another case, beyond ASCII too, is the same section.
    store.save(QString::fromUtf8("Ärzte Süd"), "A", "1");
    store.deleteSection(QString::fromUtf8("ÄRZTE SÜD"));
    EXPECT_TRUE(store.sections().filter(QString::fromUtf8("rzte")).isEmpty());
}

// Two workstations on one store: a key one of them saves is what the other reads next.
TEST_P(SettingsTest, ASaveOfOneWorkstationIsReadByTheOthersNextRead)
{
    SettingsStore other(m_storeName);
    ASSERT_TRUE(other.isOpen()) << other.lastError().toStdString();
    settings().save("Settings", "Practice", "Alpha");
    EXPECT_EQ(other.get("settings", "PRACTICE"), "Alpha");
    other.save("Settings", "Practice", "Alpha,Beta");
    EXPECT_EQ(settings().get("Settings", "Practice"), "Alpha,Beta");
    other.deleteSection("settings");
    EXPECT_FALSE(settings().hasKey("Settings", "Practice"));
}

TEST_P(SettingsTest, GetAllKeepsTheOrderKeysWereFirstSaved)
{
    SettingsStore &store = settings();
    for (const char *key : {"Zeta", "Alpha", "Mid"})
        store.save("S", key, key);
    store.save("S", "Alpha", "changed");
    EXPECT_EQ(store.getAll("S"), (QList<QPair<QString, QString>>{{"Zeta", "Zeta"}, {"Alpha", "changed"}, {"Mid", "Mid"}}));
}

// A value saved by one process is read whole by the next one, line breaks and all.
TEST_P(SettingsTest, MultiLineValueSurvivesIntoANewProcess)
{
    const QString address = "Suite 200\r\n14 Main Street\r\nSpringfield, IL 62701";
    if (qEnvironmentVariableIsSet("QLM_CHILD_READ")) {
        SettingsStore store(qEnvironmentVariable("QLM_CHILD_READ"));
        QTextStream(stdout) << "VALUE[" << store.get("Family Practice", "Address") << "]";
        return;
    }
    settings().save("Family Practice", "Address", address);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QLM_CHILD_READ", settings().fileName());
    const auto child = startChild(env);
    ASSERT_TRUE(child->waitForFinished(30000));
    const QString out = QString::fromUtf8(child->readAllStandardOutput());
    EXPECT_TRUE(out.contains("VALUE[" + address + "]")) << out.toStdString();
}

// Two copies of the program saving into one store at once: every save waits for the other's lock,
// none fails and none is lost, single saves and batches alike.
TEST_P(SettingsTest, TwoProcessesSavingAtOnceLoseNothing)
{
    // Fewer on the server, where every save is a round trip; enough to overlap all the time.
    const int kSaves = qEnvironmentVariableIsSet("QLM_CHILD_COUNT") ? qEnvironmentVariableIntValue("QLM_CHILD_COUNT")
                       : onServer()                                 ? 1000
                                                                    : 2000;
    constexpr int kBatchSize = 25;
    if (qEnvironmentVariableIsSet("QLM_CHILD_SAVES")) {
        SettingsStore store(qEnvironmentVariable("QLM_CHILD_SAVES"));
        const QString tag = qEnvironmentVariable("QLM_CHILD_TAG");
        const bool batches = qEnvironmentVariable("QLM_CHILD_BATCH") == "1";
        int failed = 0;
        QString lastError;
        for (int i = 0; i < kSaves;) {
            if (batches) {
                SettingsStore::Batch batch(store);
                for (int k = 0; k < kBatchSize; ++k, ++i)
                    store.save("Shared", QStringLiteral("%1-%2").arg(tag).arg(i), QString::number(i));
                if (!batch.commit()) {
                    failed += kBatchSize;
                    lastError = store.lastError();
                }
            } else {
                if (!store.save("Shared", QStringLiteral("%1-%2").arg(tag).arg(i), QString::number(i))) {
                    ++failed;
                    lastError = store.lastError();
                }
                ++i;
            }
        }
        QTextStream(stdout) << "FAILED[" << failed << "] " << lastError;
        return;
    }

    for (const char *batches : {"0", "1"}) {
        SCOPED_TRACE(std::string("batches ") + batches);
        const QString file = onServer() ? m_storeName : path(QStringLiteral("shared-%1.db").arg(batches));
        if (onServer())
            settings().deleteSection("Shared");
        std::vector<std::unique_ptr<QProcess>> children;
        for (const char *tag : {"A", "B"}) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QLM_CHILD_SAVES", file);
            env.insert("QLM_CHILD_TAG", tag);
            env.insert("QLM_CHILD_BATCH", batches);
            env.insert("QLM_CHILD_COUNT", QString::number(kSaves));
            children.push_back(startChild(env));
        }
        for (auto &child : children) {
            ASSERT_TRUE(child->waitForFinished(300000));
            const QString out = QString::fromUtf8(child->readAllStandardOutput());
            EXPECT_TRUE(out.contains("FAILED[0]")) << out.toStdString();
        }
        SettingsStore store(file);
        const auto all = store.getAll("Shared");
        EXPECT_EQ(all.size(), 2 * kSaves);
        for (const char *tag : {"A", "B"})
            for (int i = 0; i < kSaves; i += 1)
                if (store.get("Shared", QStringLiteral("%1-%2").arg(tag).arg(i)) != QString::number(i)) {
                    ADD_FAILURE() << tag << "-" << i << " is missing";
                    break;
                }
    }
}

// Two copies of the program raising one running total at once, as production saves do: each
// batch reads the value and saves it raised by one. Every batch waits for the other's and none
// fails, so the total ends at the sum of all raises.
TEST_P(SettingsTest, TwoProcessesRaisingOneTotalCountEveryRaise)
{
    const int kRaises = qEnvironmentVariableIsSet("QLM_CHILD_COUNT") ? qEnvironmentVariableIntValue("QLM_CHILD_COUNT") : 300;
    if (qEnvironmentVariableIsSet("QLM_CHILD_RAISES")) {
        SettingsStore store(qEnvironmentVariable("QLM_CHILD_RAISES"));
        int failed = 0;
        QString lastError;
        for (int i = 0; i < kRaises; ++i) {
            SettingsStore::Batch batch(store);
            const int total = store.get("Jane", "ABRunningTotalLines", 0).toInt();
            store.save("Jane", "ABRunningTotalLines", QString::number(total + 1));
            if (!batch.commit()) {
                ++failed;
                lastError = store.lastError();
            }
        }
        QTextStream(stdout) << "FAILED[" << failed << "] " << lastError;
        return;
    }

    const QString file = onServer() ? m_storeName : path("raises.db");
    SettingsStore(file).save("Jane", "ABRunningTotalLines", "0");
    std::vector<std::unique_ptr<QProcess>> children;
    for (int c = 0; c < 2; ++c) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QLM_CHILD_RAISES", file);
        env.insert("QLM_CHILD_COUNT", QString::number(kRaises));
        children.push_back(startChild(env));
    }
    for (auto &child : children) {
        ASSERT_TRUE(child->waitForFinished(300000));
        const QString out = QString::fromUtf8(child->readAllStandardOutput());
        EXPECT_TRUE(out.contains("FAILED[0]")) << out.toStdString();
    }
    EXPECT_EQ(SettingsStore(file).get("Jane", "ABRunningTotalLines"), QString::number(2 * kRaises));
}

// A batch is all or none: once one of its writes fails, nothing of it is kept, and the failure
// is there to report.
TEST_P(SettingsTest, AFailedSaveIsReportedAndUndoesItsBatch)
{
    SettingsStore &store = settings();
    store.save("S", "Before", "1");
    refuseSavesOf(store.fileName(), "Bad");

    EXPECT_FALSE(store.save("S", "Bad", "x"));
    EXPECT_EQ(store.lastErrorNumber(), onServer() ? 23514 : 1811); // check_violation, SQLITE_CONSTRAINT_TRIGGER
    EXPECT_EQ(store.lastError(), "refused");
    {
        SettingsStore::Batch batch(store);
        EXPECT_TRUE(store.save("S", "First", "1"));
        EXPECT_TRUE(store.save("S", "Before", "changed"));
        EXPECT_FALSE(store.save("S", "Bad", "x"));
        EXPECT_FALSE(store.save("S", "After", "1")); // refused: the batch has failed
        EXPECT_FALSE(batch.commit());
    }
    EXPECT_EQ(store.getAll("S"), (QList<QPair<QString, QString>>{{"Before", "1"}}));
    EXPECT_EQ(store.lastError(), "refused");

    // The store goes on working after a failed batch; a nested batch commits with the outer one.
    {
        SettingsStore::Batch outer(store);
        {
            SettingsStore::Batch inner(store);
            store.save("S", "Inner", "1");
        }
        store.save("S", "Outer", "1");
        EXPECT_TRUE(outer.commit());
    }
    reopenSettings();
    EXPECT_EQ(settings().get("S", "Inner"), "1");
    EXPECT_EQ(settings().get("S", "Outer"), "1");
}

TEST(NameList, ReadsAndWritesTheStoredForm)
{
    struct Case { QString stored; QStringList items; };
    const Case cases[] = {
        {"None", {}},
        {"", {}},
        {"ABC", {"ABC"}},
        {"ABC,BC,XY", {"ABC", "BC", "XY"}},
        {"None,ABC", {}}, // a list whose first item reads "None" is empty
    };
    for (const Case &c : cases)
        EXPECT_EQ(readNameList(c.stored), c.items) << c.stored.toStdString();
    EXPECT_EQ(writeNameList({}), "None");
    EXPECT_EQ(writeNameList({"", ""}), "None");
    EXPECT_EQ(writeNameList({"ABC", "", "BC"}), "ABC,BC");
}

TEST(Values, NumbersAndFlags)
{
    EXPECT_EQ(toInt(""), 0);
    EXPECT_EQ(toInt("abc"), 0);
    EXPECT_EQ(toInt(" 12 "), 12);
    EXPECT_EQ(toInt("7.9"), 7);
    EXPECT_DOUBLE_EQ(toDouble("x"), 0.0);
    EXPECT_TRUE(isChecked("1"));
    EXPECT_FALSE(isChecked("0"));
    EXPECT_FALSE(isChecked(""));
    EXPECT_TRUE(isTrue("True"));
    EXPECT_FALSE(isTrue("true"));
    EXPECT_FALSE(isTrue("Yes"));
}

TEST_P(SettingsTest, MasterListsRebuildFromTheSortedSelectionList)
{
    QComboBox list;
    fillSelection(list, "None");
    ASSERT_EQ(list.count(), 1); // the blank entry stays
    EXPECT_EQ(list.itemText(0), "");
    EXPECT_EQ(masterListFromSelection(list), "None");

    // A missing key reads as "None".
    fillSelection(list, settings().get(kSettings, kTransList, "None"));
    EXPECT_EQ(list.count(), 1);

    fillSelection(list, "Westside Clinic,Family Practice,lakeview Ortho");
    EXPECT_EQ(masterListFromSelection(list), "Family Practice,lakeview Ortho,Westside Clinic");

    // Only the active ones, when asked.
    fillSelection(list, "A,B,C", [](const QString &item) { return item != "B"; });
    EXPECT_EQ(masterListFromSelection(list), "A,C");

    list.removeItem(2);
    list.removeItem(1);
    saveMasterList(settings(), kSettings, kPracticeList, list);
    EXPECT_EQ(settings().get(kSettings, kPracticeList), "None");
}
