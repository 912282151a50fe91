// Stores the referring doctors of ten notes (three addresses each) into a referral table that
// already holds 50,000 rows, and prints the database time. The table is a copy of the delivered
// database in a temporary folder.
#include "DataBinding.h"
#include "Places.h"
#include "QlmDatabase.h"
#include "ReferralTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QlmDatabase::kFileName);
    if (!QFile::copy(QlmDatabase::path(), file)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(QlmDatabase::path()));
        return 1;
    }
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    Places::setProgramFolder(dir.path());

    constexpr int kRows = 50000;
    {
        QlmConnection c;
        if (!c.open(file))
            return 1;
        QSqlDatabase db = c.database();
        db.transaction();
        QSqlQuery q(db);
        q.prepare("INSERT INTO tblQLMDatabase (fldPTLastName, fldPTFirstName, fldDrLastName, fldDrAddress, fldDrTitle,"
                  " fldDateEntered, fldDoctorInt) VALUES (?, ?, ?, ?, 'Dr.', 'March 4, 2026', ?)");
        for (int i = 0; i < kRows; ++i) {
            q.bindValue(0, QStringLiteral("Last%1").arg(i % 9000));
            q.bindValue(1, QStringLiteral("First%1").arg(i % 37));
            q.bindValue(2, QStringLiteral("Dr. Name%1").arg(i % 500));
            q.bindValue(3, QStringLiteral("Dr. A Name%1\r%2 Main St.\rCity, ST 12345").arg(i % 500).arg(i));
            q.bindValue(4, QStringLiteral("D%1").arg(i % 12));
            q.exec();
        }
        db.commit();
    }

    DataBinding binding;
    binding.setDatabaseName(file);
    // One document of ten notes: its rows are written as one group, as formatting does.
    const auto storeTenNotes = [&binding] {
        int added = 0;
        binding.beginChanges();
        for (int note = 0; note < 10; ++note) {
            QList<ReferralTable::Row> rows;
            for (int a = 0; a < 3; ++a) {
                ReferralTable::Row r;
                r.lastName = QStringLiteral("Last%1").arg(note * 7);
                r.firstName = QStringLiteral("First%1").arg(note);
                r.drAddress = QStringLiteral("Dr. Bench Doctor%1\r1 Oak Ave.\rTown, ST 12345").arg(a);
                r.dateEntered = QStringLiteral("March 5, 2026");
                rows << r;
            }
            added += ReferralTable::storeExtracted(binding, rows, QStringLiteral("D3"), false);
        }
        if (!binding.commitChanges())
            return -1;
        return added;
    };
    // The first pass adds every row; the same notes formatted again find them all.
    QElapsedTimer timer;
    timer.start();
    const int added = storeTenNotes();
    const qint64 first = timer.restart();
    const int again = storeTenNotes();
    const qint64 second = timer.elapsed();
    std::printf("referral_bench: 10 notes x 3 addresses into %d rows: %d rows added in %lld ms\n", kRows, added,
                static_cast<long long>(first));
    std::printf("referral_bench: the same notes again: %d rows added in %lld ms\n", again,
                static_cast<long long>(second));
    return added == 30 && again == 0 ? 0 : 1;
}
