/*
 * Runs UpdateInitialTransData and UpdateInitialDoctorData against scripted dialogs and checks what
 * each command stores. The pick helper queues an answer for the next picker dialog and checks the
 * items it offers; expectInput and expectMessage queue typed answers and message answers, and each
 * is used once in queue order. SetUp seeds one practice, Smith, with doctors AB and CD, and two
 * transcriptionists, one of them inactive.
 */
#include "InitialData.h"

#include "QlmTest.h"
#include "SettingsStore.h"
#include "frmQLMAssignTempInfo.h"

#include <QComboBox>
#include <QPushButton>

using namespace Production;

namespace {

class InitialDataTest : public QlmTest
{
protected:
    void SetUp() override
    {
        QlmTest::SetUp();
        SettingsStore &s = settings();
        s.save("Settings", "Practice", "Smith");
        s.save("Smith", "Doctors", "AB,CD");
        s.save("Settings", "Trans", "jd-Jane,kb-Kim");
        // kb-Kim is inactive, so the transcriptionist picker offers only jd-Jane.
        s.save("kb-Kim", "Active", "0");
    }

    // The picker answered by choosing an item (or cancelled with an empty choice).
    void pick(const QString &item, const QStringList &offered)
    {
        // The handler reads every combo item and compares the list with what is offered. An empty
        // item clicks Cancel and returns Rejected; otherwise it selects the item, clicks OK and
        // returns Accepted.
        m_ui->expectDialog("frmQLMAssignTempInfo", [item, offered](QDialog &d) {
            auto &picker = static_cast<frmQLMAssignTempInfo &>(d);
            QStringList items;
            for (int i = 0; i < picker.cmbTempInfo->count(); ++i)
                items.append(picker.cmbTempInfo->itemText(i));
            EXPECT_EQ(items, offered);
            if (item.isEmpty()) {
                picker.cmdCancel->click();
                return int(QDialog::Rejected);
            }
            picker.cmbTempInfo->setCurrentText(item);
            picker.cmdOk->click();
            return int(QDialog::Accepted);
        });
    }
    QString stored(const QString &section, const QString &key) { return settings().get(section, key); }
};

// Names the chosen transcriptionist and doctor pair, jd-Jane/AB.
const QString kConfirmJane = "There is already data saved for jd-Jane/AB.\nIf you continue you will overwrite the "
                             "existing data.\n\nDo you want to continue?";

} // namespace

TEST_F(InitialDataTest, TransDataReplacesTheHeldValuesWhenConfirmed)
{
    // The trans command asks, in order, for a transcriptionist, a doctor, the lines and the hours.
    // The first run stores its figures without asking, since nothing is held yet.
    pick("jd-Jane", {"jd-Jane"}); // Kim is not active
    pick("AB", {"AB", "CD"});
    m_ui->expectInput("1200");
    m_ui->expectInput("8.5");
    UpdateInitialTransData();
    EXPECT_EQ(stored("jd-Jane", "ABRunningTotalLines"), "1200");
    EXPECT_EQ(stored("jd-Jane", "ABRunningTotalTime"), "8.5");

    // Held figures: No keeps them, Yes replaces them.
    const struct
    {
        QMessageBox::StandardButton answer;
        const char *lines, *hours;
    } cases[] = {{QMessageBox::No, "1200", "8.5"}, {QMessageBox::Yes, "600", "2"}};
    for (const auto &c : cases) {
        pick("jd-Jane", {"jd-Jane"});
        pick("AB", {"AB", "CD"});
        m_ui->expectInput("600");
        m_ui->expectInput("2");
        m_ui->expectMessage(kConfirmJane, c.answer);
        UpdateInitialTransData();
        const auto &asked = m_ui->last();
        EXPECT_EQ(asked.title, "Confirm Change");
        EXPECT_EQ(asked.defaultButton, QMessageBox::No);
        EXPECT_EQ(stored("jd-Jane", "ABRunningTotalLines"), c.lines) << c.answer;
        EXPECT_EQ(stored("jd-Jane", "ABRunningTotalTime"), c.hours) << c.answer;
    }
}

TEST_F(InitialDataTest, CancellingEndsTheCommandStoringNothing)
{
    // Cancel in either picker just closes it.
    pick("", {"jd-Jane"});
    UpdateInitialTransData();
    pick("jd-Jane", {"jd-Jane"});
    pick("", {"AB", "CD"});
    UpdateInitialTransData();
    EXPECT_EQ(m_ui->messages(), QStringList());
    // "OK" with nobody to choose says so.
    settings().save("jd-Jane", "Active", "0");
    m_ui->expectDialog("frmQLMAssignTempInfo", [](QDialog &d) {
        static_cast<frmQLMAssignTempInfo &>(d).cmdOk->click();
        return int(QDialog::Accepted);
    });
    m_ui->expectMessage("You have not selected a Transcriptionist.\n\nYou must select a Transcriptionist to continue, try again.");
    UpdateInitialTransData();
    settings().save("jd-Jane", "Active", "1");

    pick("jd-Jane", {"jd-Jane"});
    pick("AB", {"AB", "CD"});
    // Nonsense and empty answers are asked again; Cancel ends the command.
    for (const char *bad : {"abc", "", "1.5", "-3", "0"}) {
        m_ui->expectInput(QString(bad));
        m_ui->expectMessage(kInvalidNumber);
    }
    m_ui->expectInput(std::nullopt);
    UpdateInitialTransData();
    EXPECT_FALSE(settings().hasKey("jd-Jane", "ABRunningTotalLines"));

    // The doctor command opens only the doctor picker. It then asks for lines, length and units,
    // and only Sides or Minutes are accepted as units.
    pick("CD", {"AB", "CD"});
    m_ui->expectInput("900");
    m_ui->expectInput("18.75");
    m_ui->expectInput("hours");
    m_ui->expectMessage("You must enter either Sides or Minutes\n\nPlease try again.");
    m_ui->expectInput(std::nullopt);
    UpdateInitialDoctorData();
    EXPECT_FALSE(settings().hasKey("Smith", "CDLines"));
    EXPECT_FALSE(settings().hasKey("Smith", "CDTime"));
}

TEST_F(InitialDataTest, DoctorDataIsKeptWhenTheChangeIsNotConfirmed)
{
    // AB already holds figures, so the command asks before overwriting; answering No keeps 900 and
    // 6.5.
    settings().save("Smith", "ABLines", "900");
    settings().save("Smith", "ABTime", "6.5");
    pick("AB", {"AB", "CD"});
    m_ui->expectInput("100");
    m_ui->expectInput("2");
    m_ui->expectMessage("There is already data saved for AB.\nIf you continue you will overwrite the existing "
                        "data.\n\nDo you want to continue?",
                        QMessageBox::No);
    UpdateInitialDoctorData();
    EXPECT_EQ(m_ui->last().title, "Confirm Change");
    EXPECT_EQ(stored("Smith", "ABLines"), "900");
    EXPECT_EQ(stored("Smith", "ABTime"), "6.5");
}

TEST_F(InitialDataTest, DoctorLengthInMinutesIsStoredInSides)
{
    const struct
    {
        const char *units;
        const char *sides;
    } cases[] = {{" minutes ", "0.625"}, {"Sides", "18.75"}};
    bool first = true;
    for (const auto &c : cases) {
        pick("AB", {"AB", "CD"});
        m_ui->expectInput("900");
        m_ui->expectInput("18.75");
        // The second pass overwrites what the first stored, so only that pass is asked to confirm.
        if (!first)
            m_ui->expectMessage("There is already data saved for AB.\nIf you continue you will overwrite the existing "
                                "data.\n\nDo you want to continue?",
                                QMessageBox::Yes);
        m_ui->expectInput(QString(c.units));
        UpdateInitialDoctorData();
        EXPECT_EQ(stored("Smith", "ABLines"), "900");
        EXPECT_EQ(stored("Smith", "ABTime"), c.sides) << c.units;
        first = false;
    }
}
