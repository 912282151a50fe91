#pragma once

#include "frmQLMDistributeWork.h"

#include "QlmTest.h"
#include "WorkGrid.h"
#include "WorkPlanFile.h"

#include <QFile>
#include <QTableWidget>

#include <memory>

// The distribution window over a store with one active practice (doctors ABC and XY), two
// active transcriptionists paid per line (aa-Ann and jd-Jane, "No Limit", typing ABC) and the
// work plan file in the test's own folder. ABC dictates 138 lines a side; each transcriptionist
// types 200 lines an hour; a line bills .16 and pays .08.
namespace DistributeWorkTest {

inline WorkPlanRecord entry(int kind, const QString &trans, const QString &name, const QString &doctor,
                     const QString &length, const QString &units)
{
    WorkPlanRecord r;
    r.kind = kind;
    r.trans = trans;
    r.fileName = name;
    r.fileDate = "12-13";
    r.doctor = doctor;
    r.length = length;
    r.units = units;
    return r;
}

inline QString cell(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

class DistributeWorkWindow : public QlmTest
{
protected:
    void SetUp() override
    {
        QlmTest::SetUp();
        // The work plan file lies in the program folder: here, the test's own folder.
        Places::setProgramFolder(m_dir.path());
        seed();
    }

    // Two active transcriptionists typing ABC, one active practice with two active doctors.
    void seed()
    {
        SettingsStore &s = settings();
        SettingsStore::Batch batch(s);
        s.save("Settings", "Practice", "Alpha");
        s.save("Alpha", "Active", "1");
        s.save("Alpha", "Doctors", "ABC,XY");
        s.save("Alpha", "ABCActiveDoctor", "1");
        s.save("Alpha", "XYActiveDoctor", "1");
        s.save("Alpha", "BillingRate", ".16");
        s.save("Alpha", "ABCLines", "900");
        s.save("Alpha", "ABCTime", "6.5");
        s.save("Settings", "Trans", "aa-Ann,jd-Jane");
        for (const QString t : {"aa-Ann", "jd-Jane"}) {
            s.save(t, "Active", "1");
            s.save(t, "PayType", "3");
            s.save(t, "PayRate", "$0.08");
            s.save(t, "Flexibility", "4");
            s.save(t, "AbleToType", "ABC");
            s.save(t, "TypeIfNeeded", "False");
            s.save(t, "ABCRunningTotalLines", "2000");
            s.save(t, "ABCRunningTotalTime", "10");
        }
        s.save("Settings", "EstLines", "1200");
        s.save("jd-Jane", "Revenue", "$99.00");
    }

    std::unique_ptr<frmQLMDistributeWork> open()
    {
        return std::make_unique<frmQLMDistributeWork>();
    }

    QString file() const { return path(WorkPlanFile::kFileName); }
    QList<WorkPlanRecord> saved() const { return WorkPlanFile::read(file()).records; }
    QByteArray fileBytes() const
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace DistributeWorkTest
