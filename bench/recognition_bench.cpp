// Time to recognise one typed document against 40 doctors: the identification procedures as the
// project window and billing call them, the text search alone, and one office find per doctor.

#include "Recognition.h"
#include "SampleOffice.h"
#include "SettingsStore.h"
#include "Values.h"
#include "WordApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Median milliseconds of `runs` calls.
double median(int runs, const std::function<void()> &call)
{
    // Times are stored in milliseconds from the nanosecond clock. runs must be at least 1, because
    // the middle element is read unconditionally.
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        call();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    // For 21 runs the sorted index is 10, with ten faster and ten slower calls on either side; for
    // an even count such as 4, index 2 takes the upper middle.
    return times[times.size() / 2];
}

// The five sample doctors plus a fourth practice of 35 more: 40 in all.
void writeFortyDoctors(SettingsStore &store)
{
    SampleOffice::writeSettings(store);
    SettingsStore::Batch batch(store);
    const QString practice = QStringLiteral("Westfield Internal Medicine");
    QStringList initials;
    for (int i = 0; i < 35; ++i) {
        // Two letters after "W" count from 0: i = 0 gives "WAA", and i = 34 gives 'A'+1 and 'A'+8,
        // so "WBI", the doctor the note is signed with.
        const QString in = QStringLiteral("W%1%2").arg(QChar('A' + i / 26)).arg(QChar('A' + i % 26));
        initials.append(in);
        store.save(practice, Values::doctorKey(in, QStringLiteral("DoctorFullName")),
                   QStringLiteral("Doctor %1 Westfield, M.D.").arg(i + 1));
        store.save(practice, Values::doctorKey(in, QStringLiteral("AdditionalDoctorsInt")), QStringLiteral("None"));
    }
    // The practice's doctor list is written after every per-doctor key it names.
    store.save(practice, QStringLiteral("Doctors"), Values::writeNameList(initials));
    QStringList practices = SampleOffice::practiceNames();
    practices.append(practice);
    // The new practice is appended after the sample practices, so it comes last in the stored
    // list.
    store.save(QStringLiteral("Settings"), QStringLiteral("Practice"), Values::writeNameList(practices));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("settings.db")));
    setSettings(&store);
    writeFortyDoctors(store);
    // The directory is loaded after all 40 doctors are written, so each identification below
    // reuses this one snapshot.
    const OfficeDirectory office = OfficeDirectory::load(store);

    // A note of about a page dictated by the last doctor of the last practice: every doctor
    // before it is searched for first.
    QStringList note = SampleOffice::document(QStringLiteral("12-1 morgan.doc")).paragraphs;
    // The last paragraph is dropped and replaced below by the "WBI/rt" line.
    note.removeLast();
    // Six copies of paragraph 4 are inserted at position 5, which lengthens the note to about a
    // page.
    for (int i = 0; i < 6; ++i)
        note.insert(5, note.at(4));
    note.append(QStringLiteral("WBI/rt"));
    WordApp word;
    const QString name = QStringLiteral("12-4 westfield.doc");
    SampleOffice::writeDocument(word, QDir(dir.path()).filePath(name), note);
    Document doc = word.open(QDir(dir.path()).filePath(name));
    const QString text = doc.text();
    const int runs = 21;

    // AssignDoctor is given only the file name, which refers to the document already open in word.
    const double procedure = median(runs, [&] { (void)AssignDoctor(word, name); });
    const double identify = median(runs, [&] {
        Identifier identifier(word, office);
        (void)identifier.identify(name);
    });
    // A single text search is much faster than the other calls, so it gets 50 times as many runs
    // (1050) for a stable median.
    const double search = median(runs * 50, [&] { (void)Recognition::doctor(text, name, office); });
    // Only 5 runs are taken, because each run can make up to 40 office finds. Each find starts
    // from the top of the story and looks for the initials followed by "/", case-sensitively, and
    // the loop stops at the first doctor found.
    const double finds = median(5, [&] {
        Selection sel = doc.selection();
        for (const QString &d : office.allDoctorInitials()) {
            FindOptions f;
            f.text = d + QLatin1Char('/');
            f.matchCase = true;
            f.wrap = Wrap::Continue;
            sel.homeKey(Unit::Story);
            if (sel.find(f))
                break;
        }
    });

    std::printf("recognition_bench: one %lld-character note against %lld doctors (median of repeated runs)\n",
                static_cast<long long>(text.size()), static_cast<long long>(office.allDoctorInitials().size()));
    std::printf("  AssignDoctor (store read, text read once, search) : %8.3f ms -> %s\n", procedure,
                qPrintable(AssignDoctor(word, name)));
    std::printf("  identify all four facts, directory loaded once      : %8.3f ms\n", identify);
    std::printf("  text search alone                                   : %8.4f ms\n", search);
    std::printf("  one office find per doctor (for comparison)         : %8.3f ms\n", finds);
    // The document is closed without saving before the office quits and the settings are cleared.
    doc.close(false);
    word.quit();
    setSettings(nullptr);
    return 0;
}
