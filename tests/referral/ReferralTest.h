/*
 * Test fixture for the referral tests. SetUp copies the delivered database and the animation file
 * into the test's folder and makes that the program folder. Only then does it build the main form,
 * so every window a test opens works on the copy. addPractice and addDoctor append names to the
 * lists in the settings store and write their "1"/"0" flags, and office uses them to build the
 * usual practice. row makes a referral record, store writes records through a DataBinding, and
 * allRows reads every doctor's records back.
 */
#pragma once

#include "DataBinding.h"
#include "Places.h"
#include "QlmDatabase.h"
#include "QlmTest.h"
#include "ReferralTable.h"
#include "Values.h"
#include "frmQLMMainForm.h"

#include <QFile>

#include <memory>

// A copy of the delivered database (and the animation) in the test's folder, made the program
// folder, and an office with one active practice whose doctors the test names.
class ReferralTest : public QlmTest
{
protected:
    void SetUp() override
    {
        QlmTest::SetUp();
        for (const QString &name : {QlmDatabase::kFileName, QStringLiteral("QLM filecopy.AVI")}) {
            ASSERT_TRUE(QFile::copy(Places::supportFile(name), path(name))) << name.toStdString();
            // QFile::copy carries the source's permissions over, so the copies are made owner
            // read-write because the tests write to the database.
            QFile::setPermissions(path(name), QFile::ReadOwner | QFile::WriteOwner);
        }
        // Set before the main form is built, so anything the form opens when it is constructed
        // looks in the test folder.
        Places::setProgramFolder(m_dir.path());
        m_main = std::make_unique<frmQLMMainForm>();
    }
    void TearDown() override
    {
        // The form goes before the base class's TearDown runs.
        m_main.reset();
        QlmTest::TearDown();
    }

    void addPractice(const QString &name, bool active = true)
    {
        // Reads the stored list with "None" as the fallback text, appends the name and writes the
        // list back. Calling this twice with one name lists it twice.
        QStringList names = Values::readNameList(m_store->get(Values::kSettings, Values::kPracticeList, QStringLiteral("None")));
        names.append(name);
        m_store->save(Values::kSettings, Values::kPracticeList, Values::writeNameList(names));
        m_store->save(name, QStringLiteral("Active"), active ? QStringLiteral("1") : QStringLiteral("0"));
    }
    void addDoctor(const QString &practice, const QString &initials, bool maintains = true, bool active = true)
    {
        QStringList names = Values::readNameList(m_store->get(practice, Values::kDoctorList, QStringLiteral("None")));
        names.append(initials);
        m_store->save(practice, Values::kDoctorList, Values::writeNameList(names));
        // The doctor's flags are keyed by initials plus a suffix inside the practice's section,
        // each stored as "1" or "0".
        m_store->save(practice, initials + QStringLiteral("ActiveDoctor"), active ? QStringLiteral("1") : QStringLiteral("0"));
        m_store->save(practice, initials + QStringLiteral("MaintainRefferalDatabase"),
                      maintains ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // The usual office: practice "Main" with the referral doctors ABC and XYZ and one (NRD) that
    // keeps no referral database.
    void office()
    {
        addPractice(QStringLiteral("Main"));
        addDoctor(QStringLiteral("Main"), QStringLiteral("ABC"));
        addDoctor(QStringLiteral("Main"), QStringLiteral("XYZ"));
        addDoctor(QStringLiteral("Main"), QStringLiteral("NRD"), false);
    }

    static ReferralTable::Row row(const QString &doctor, const QString &last, const QString &first,
                                  const QString &address, const QString &drLast = QString(),
                                  const QString &title = QStringLiteral("Dr."))
    {
        ReferralTable::Row r;
        r.doctorInt = doctor;
        r.lastName = last;
        r.firstName = first;
        r.drAddress = address;
        r.drTitle = title;
        r.drLastName = drLast;
        // Every record gets the same entry-date text. The title defaults to "Dr." and the doctor's
        // last name to empty.
        r.dateEntered = QStringLiteral("March 4, 2026");
        return r;
    }
    void store(const QList<ReferralTable::Row> &rows)
    {
        DataBinding b;
        b.setDatabaseName(QlmDatabase::path());
        b.setRecordSource(ReferralTable::kTable);
        // The binding must be refreshed before rows are added. A failing ASSERT here leaves only
        // this helper, not the calling test.
        ASSERT_TRUE(b.refresh()) << b.errorString().toStdString();
        for (const auto &r : rows)
            ASSERT_TRUE(ReferralTable::add(b, r)) << b.errorString().toStdString();
    }
    QList<ReferralTable::Row> allRows()
    {
        // The doctor "All" reads the records of every doctor.
        return ReferralTable::rowsOfDoctor(QlmDatabase::path(), QStringLiteral("All"));
    }

    std::unique_ptr<frmQLMMainForm> m_main;
};
