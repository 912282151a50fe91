// Distributes a day's work load of 1,000 files among 20 transcriptionists typing for 60 doctors
// and prints how long the run took.

#include "Distribution.h"
#include "ProductionCalc.h"
#include "SettingsStore.h"
#include "BenchUi.h"
#include "Values.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

// Builds six practices of ten doctors each and twenty typists in a throwaway store, makes 1,000
// files, and times only reading the store, the typists' doctors and the distribution. All setup is
// done before the timer starts.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("settings.db")));
    setSettings(&store);
    BenchUi silent; // answers every box with No and counts them: the run is not to ask anything
    setUi(&silent);

    // A fixed seed draws the same doctors, figures and file lengths on every run, so runs can be
    // compared on equal work.
    std::mt19937 random(42);
    // Gives 0 to n-1 by modulo, so n must be positive. Here it is always 4000, 20, 2, 4, 60 or a
    // non-empty list's size.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

    constexpr int kPractices = 6, kDoctorsEach = 10, kTrans = 20, kFiles = 1000;
    QStringList practices, doctors;
    QList<Work::TransSetup> trans;
    {
        // All setup saves are made while this Batch lives, and its scope ends before the timer
        // starts.
        SettingsStore::Batch batch(store);
        for (int p = 0; p < kPractices; ++p) {
            const QString practice = QStringLiteral("Practice %1").arg(p);
            practices << practice;
            QStringList own;
            for (int d = 0; d < kDoctorsEach; ++d) {
                // Names are numbered across practices and padded to two digits: practice 2, doctor
                // 3 gives "D23".
                const QString doctor = QStringLiteral("D%1").arg(p * kDoctorsEach + d, 2, 10, QLatin1Char('0'));
                own << doctor;
                doctors << doctor;
                store.save(practice, doctor + QStringLiteral("Lines"), QString::number(1000 + pick(4000)));
                store.save(practice, doctor + QStringLiteral("Time"), QString::number(10 + pick(20)));
            }
            store.save(practice, Values::kDoctorList, Values::writeNameList(own));
            store.save(practice, QStringLiteral("BillingRate"), QStringLiteral(".%1").arg(14 + p));
        }
        store.save(Values::kSettings, Values::kPracticeList, Values::writeNameList(practices));

        // A mix of flexibilities, so both passes and the donors have work to do.
        const int flex[kTrans] = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 5, 5};
        // Each unit value picks an entry of production. The last five typists have 0, so their
        // daily production is the empty string.
        const int units[kTrans] = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 0, 0, 0, 0, 0};
        const char *production[] = {"", "6", "1500", "10", "300"};
        for (int t = 0; t < kTrans; ++t) {
            Work::TransSetup ts;
            // Both %1 take t, so t = 3 gives "t3-Typist3".
            ts.name = QStringLiteral("t%1-Typist%1").arg(t);
            ts.flexibility = flex[t];
            ts.units = units[t];
            ts.dailyProduction = QString::fromLatin1(production[units[t]]);
            // Flexibility 5 gets "2". The others get "1" for even t and "3" for odd t.
            store.save(ts.name, QStringLiteral("PayType"), flex[t] == 5 ? QStringLiteral("2") : QString::number(1 + 2 * (t % 2)));
            // Odd t gets "$0.06" to "$0.08" by t % 3 (t = 7 gives "$0.07"). Even t gets "$12.50".
            store.save(ts.name, QStringLiteral("PayRate"), t % 2 ? QStringLiteral("$0.0%1").arg(6 + t % 3) : QStringLiteral("$12.50"));
            for (const QString &d : doctors) {
                // Every doctor is typed by somebody; each typist takes about half of them.
                if (pick(2) == 0 && t % 5 != 0)
                    continue;
                // ableToType and typeIfNeeded grow together, one entry each per doctor kept, so
                // their positions match.
                ts.ableToType << d;
                ts.typeIfNeeded << (pick(4) == 0 ? QStringLiteral("True") : QStringLiteral("False"));
                store.save(ts.name, d + QStringLiteral("RunningTotalLines"), QString::number(2000 + pick(3000)));
                store.save(ts.name, d + QStringLiteral("RunningTotalTime"), QString::number(10 + pick(10)));
            }
            store.save(ts.name, QStringLiteral("AbleToType"), Values::writeNameList(ts.ableToType));
            store.save(ts.name, QStringLiteral("TypeIfNeeded"), Values::writeNameList(ts.typeIfNeeded));
            trans << ts;
        }
    }

    // Takes up to 60 sides choices, skipping the list's first entry.
    const QStringList sides = Production::LengthChoiceList(Production::kSides).mid(1, 60);
    Work::WorkData work;
    for (int f = 0; f < kFiles; ++f) {
        Work::FileRow row;
        row[Work::ColDoctor] = doctors[pick(doctors.size())];
        row[Work::ColFileDate] = QStringLiteral("12-13");
        row[Work::ColFileName] = QStringLiteral("12-13 %1 %2").arg(row[Work::ColDoctor]).arg(f);
        // About one file in three is measured in minutes (1 to 60). The rest take a random sides
        // choice.
        const bool minutes = pick(3) == 0;
        row[Work::ColUnits] = minutes ? Production::kMinutes : Production::kSides;
        row[Work::ColLength] = minutes ? QString::number(1 + pick(60)) : sides[pick(sides.size())];
        work.workLoad << row;
    }
    // Each typist starts with an empty plan under its name; the planned count below is read from
    // these.
    for (const Work::TransSetup &t : trans)
        work.plans << Work::WorkPlan(t.name);

    QElapsedTimer timer;
    timer.start();
    // The run reads the store once, as the window does.
    Production::ProductionData data(store, true);
    // Reading each typist's doctors from the data counts toward the timed run.
    for (Work::TransSetup &t : trans)
        t.readDoctors(data);
    const Work::Outcome outcome = Work::distributeWork(work, trans, data);
    const qint64 ms = timer.elapsed();

    // Files in the plans plus those left in work.workLoad show how much of the 1,000 the run
    // placed.
    qsizetype planned = 0;
    for (const Work::WorkPlan &plan : work.plans)
        planned += plan.files.size();
    std::printf("distribution_bench: %d transcriptionists, %lld doctors, %d files\n", kTrans,
                static_cast<long long>(doctors.size()), kFiles);
    // silent.messages counts every box the run raised. Any box would have been a question to a
    // user.
    std::printf("  distributed in %lld ms (%s); %lld files planned, %lld left in the work load, %d messages\n",
                static_cast<long long>(ms),
                outcome == Work::Outcome::Distributed ? "done" : "ended early",
                static_cast<long long>(planned), static_cast<long long>(work.workLoad.size()), silent.messages);
    // The globals are cleared before silent and store are destroyed at return, so no pointer to
    // them outlives them.
    setUi(nullptr);
    setSettings(nullptr);
    // Always 0: the outcome is only printed, never turned into the exit status.
    return 0;
}
