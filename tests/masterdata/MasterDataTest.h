#pragma once

#include "QlmTest.h"
#include "SettingsStore.h"
#include "Values.h"
#include "frmQLMMainForm.h"

#include <QPushButton>
#include <QComboBox>
#include <QLineEdit>

#include <memory>

// The master-data windows live inside a real main window; the store starts with the
// practices a test gives it.
class MasterDataTest : public QlmTest
{
protected:
    void SetUp() override
    {
        QlmTest::SetUp();
        m_main = std::make_unique<frmQLMMainForm>();
    }
    void TearDown() override
    {
        m_main.reset();
        QlmTest::TearDown();
    }

    SettingsStore &store() { return *m_store; }
    QString get(const QString &section, const QString &key) { return store().get(section, key, QStringLiteral("<missing>")); }

    // A practice as a saved one looks in the store.
    void addPractice(const QString &name, const QString &address = QString())
    {
        QStringList names = Values::readNameList(store().get(Values::kSettings, Values::kPracticeList, QStringLiteral("None")));
        names.append(name);
        names.sort(Qt::CaseInsensitive);
        store().save(Values::kSettings, Values::kPracticeList, Values::writeNameList(names));
        store().save(name, QStringLiteral("DisplayName"), name);
        store().save(name, QStringLiteral("Active"), QStringLiteral("1"));
        if (!address.isEmpty())
            store().save(name, QStringLiteral("Address"), address);
    }

    // The user types into a field and leaves it.
    static void type(QLineEdit *field, const QString &text)
    {
        field->setText(text);
        emit field->editingFinished();
    }
    static void choose(QComboBox *list, const QString &text)
    {
        const int index = list->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        list->setCurrentIndex(index);
    }
    static void click(QAbstractButton *button)
    {
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        button->click();
    }

    std::unique_ptr<frmQLMMainForm> m_main;
};
