/*
 * Gives each test a settings store of its own in its temporary folder, installed through
 * setSettings, plus a ScriptedUi; TearDown and useSettingsStore take these down in reverse order.
 */
#include "QlmTest.h"

#include <QDir>

void QlmTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    Places::setConfigFolder(path(QStringLiteral("config")));
    Places::setProgramFolder(QStringLiteral(QLM_TEST_PROGRAM_DIR));
    Places::setToday(QDate(2026, 12, 13));
    m_storeName = Places::settingsFile();
    m_store = std::make_unique<SettingsStore>(m_storeName);
    ASSERT_TRUE(m_store->isOpen());
    setSettings(m_store.get());
    m_ui = std::make_unique<ScriptedUi>();
}

void QlmTest::TearDown()
{
    // The ScriptedUi goes first, so its destructor reports unused expectations while the test is
    // still running.
    m_ui.reset();
    setSettings(nullptr);
    m_store.reset();
    Places::setToday(QDate());
}

void QlmTest::reopenSettings() { useSettingsStore(m_storeName); }

void QlmTest::useSettingsStore(const QString &name)
{
    // The store is uninstalled before it is destroyed, so the program never holds a pointer to a
    // deleted store.
    setSettings(nullptr);
    m_store.reset();
    m_storeName = name;
    m_store = std::make_unique<SettingsStore>(m_storeName);
    ASSERT_TRUE(m_store->isOpen()) << m_store->lastError().toStdString();
    setSettings(m_store.get());
}
