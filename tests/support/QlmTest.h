#pragma once

#include "Places.h"
#include "QtPrinters.h"
#include "ScriptedUi.h"
#include "SettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Every test gets a temporary folder, its own settings store in it, a pinned "today" and the
// scripted dialogs. The program folder is the build's, where the support files lie.
class QlmTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A path inside the test's temporary folder.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Closes and reopens the settings store, as a new run of the program would see it.
    void reopenSettings();
    // Makes the store named `name` (a file or a shared database) the program's settings store.
    void useSettingsStore(const QString &name);

    QTemporaryDir m_dir;
    std::unique_ptr<SettingsStore> m_store;
    QString m_storeName;
    std::unique_ptr<ScriptedUi> m_ui;
};
