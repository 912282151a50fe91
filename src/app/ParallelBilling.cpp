#include "ParallelBilling.h"

#include "BillingCount.h"
#include "CliUi.h"
#include "Places.h"
#include "SettingsStore.h"
#include "WordApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sched.h>
#include <vector>
#include <sys/prctl.h>
#include <unistd.h>

namespace ParallelBilling {

namespace {

const QString kDoc = QStringLiteral("doc");
const QString kEntry = QStringLiteral("entry");
// A worker asks for its next document with kNext; the parent answers with the document's place
// in the run's order, or kNone when every document is taken.
constexpr char kNext[] = "next";
const QByteArray kNone = QByteArrayLiteral("none");

QString field(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString unfield(const QString &text)
{
    return QUrl::fromPercentEncoding(text.toLatin1());
}

void writeLine(const QString &line)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

// Splits what a worker wrote into whole lines, keeping a partial last line for later.
QStringList takeLines(QByteArray &buffer, const QByteArray &more)
{
    buffer += more;
    QStringList lines;
    for (qsizetype at = buffer.indexOf('\n'); at >= 0; at = buffer.indexOf('\n')) {
        lines << QString::fromUtf8(buffer.left(at));
        buffer.remove(0, at + 1);
    }
    return lines;
}

// The worker's side of the hand-out: the place of its next document, -1 when nothing is left or
// the parent is gone (its end of the standard input closed).
int askNext(bool *parentGone)
{
    writeLine(QLatin1String(kNext));
    char answer[64];
    if (!std::fgets(answer, sizeof answer, stdin)) {
        *parentGone = true;
        return -1;
    }
    const QByteArray text = QByteArray(answer).trimmed();
    bool number = false;
    const int order = text.toInt(&number);
    if (number && order >= 0)
        return order;
    if (text != kNone)
        *parentGone = true; // no parent of ours answers that
    return -1;
}

// The processors this program may run on.
std::vector<int> processors()
{
    std::vector<int> out;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set))
                out.push_back(cpu);
    return out;
}

} // namespace

QStringList documents(const QString &folder, const QDate &first, const QDate &last)
{
    const QStringList files = BillingCount::listFolder(folder);
    QStringList out;
    for (QDate date = first; date <= last; date = date.addDays(1))
        out << BillingCount::filesOfDate(files, date);
    return out;
}

QString encode(const BillingEntry &e)
{
    return QStringList{kEntry,
                       QString::number(e.order),
                       field(e.fileName),
                       field(e.doctor),
                       field(e.fileType),
                       field(e.transInitials),
                       field(e.transName),
                       field(e.creationYear),
                       QString::number(e.total),
                       QString::number(e.trans),
                       e.billingDate.toString(Qt::ISODate),
                       field(e.path)}
        .join(QLatin1Char('\t'));
}

std::optional<BillingEntry> decode(const QString &line)
{
    const QStringList f = line.split(QLatin1Char('\t'));
    if (f.size() != 12 || f.at(0) != kEntry)
        return std::nullopt;
    BillingEntry e;
    bool ok[3] = {};
    e.order = f.at(1).toInt(&ok[0]);
    e.fileName = unfield(f.at(2));
    e.doctor = unfield(f.at(3));
    e.fileType = unfield(f.at(4));
    e.transInitials = unfield(f.at(5));
    e.transName = unfield(f.at(6));
    e.creationYear = unfield(f.at(7));
    e.total = f.at(8).toLongLong(&ok[1]);
    e.trans = f.at(9).toLongLong(&ok[2]);
    e.billingDate = QDate::fromString(f.at(10), Qt::ISODate);
    e.path = unfield(f.at(11));
    if (!ok[0] || !ok[1] || !ok[2] || !e.billingDate.isValid())
        return std::nullopt;
    return e;
}

bool bill(const QString &program, const QString &practice, const QDate &first, const QDate &last,
          const QStringList &documents, int jobs, const Hooks &hooks, QList<BillingEntry> &entries, QString *error)
{
    struct Worker
    {
        std::unique_ptr<QProcess> process;
        QByteArray out, err;
        bool badLine = false; // it wrote a line that is no answer, or an entry it was not handed
    };
    const int count = static_cast<int>(documents.size());
    std::vector<int> holder(static_cast<size_t>(count), -1); // the worker each document was handed to
    std::vector<bool> counted(static_cast<size_t>(count), false);
    int nextOrder = 0;
    bool stopping = false; // a worker ended badly: nothing more is handed out, the others end
    QList<BillingEntry> found;
    std::vector<Worker> workers(static_cast<size_t>(jobs));
    QEventLoop loop;
    int running = 0;
    // The next document in the run's order goes to whichever worker asks first.
    const auto handOut = [&](int i) {
        Worker &w = workers[size_t(i)];
        if (w.process->state() != QProcess::Running)
            return; // asked on its way out: a worker that ended takes nothing
        if (stopping || nextOrder >= count) {
            w.process->write(kNone + "\n");
            return;
        }
        holder[size_t(nextOrder)] = i;
        w.process->write(QByteArray::number(nextOrder++) + '\n');
    };
    // An entry is taken only for a document handed to that worker, once, under the name the run
    // lists at its place: nothing is billed twice however a worker errs.
    const auto take = [&](int i, const BillingEntry &e) {
        const size_t at = size_t(e.order);
        if (e.order < 0 || e.order >= count || holder[at] != i || counted[at] || e.fileName != documents.at(e.order).toLower())
            return false;
        counted[at] = true;
        found.append(e);
        return true;
    };
    const auto readOut = [&](int i) {
        Worker &w = workers[size_t(i)];
        for (const QString &line : takeLines(w.out, w.process->readAllStandardOutput())) {
            if (line == QLatin1String(kNext)) {
                handOut(i);
            } else if (line.startsWith(kDoc + QLatin1Char('\t'))) {
                if (hooks.onDocument)
                    hooks.onDocument(unfield(line.mid(kDoc.size() + 1)));
            } else if (const auto e = decode(line); !e || !take(i, *e)) {
                w.badLine = true;
                stopping = true;
            }
        }
    };
    const auto readErr = [&](Worker &w) {
        for (const QString &line : takeLines(w.err, w.process->readAllStandardError()))
            if (hooks.onMessage && !line.trimmed().isEmpty())
                hooks.onMessage(line);
    };
    const auto ended = [&] {
        if (--running == 0)
            loop.quit();
    };
    // With a processor for each worker, each keeps to its own, its office with it: a worker and its
    // office take turns on every office call, and a turn that waits for the other pair's processor
    // to come free is lost to both.
    const std::vector<int> cpus = processors();
    const bool pinned = jobs > 1 && jobs <= int(cpus.size());
    for (int i = 0; i < jobs; ++i) {
        Worker &w = workers[static_cast<size_t>(i)];
        w.process = std::make_unique<QProcess>();
        QProcess *p = w.process.get();
        QObject::connect(p, &QProcess::readyReadStandardOutput, &loop, [&, i] { readOut(i); });
        QObject::connect(p, &QProcess::readyReadStandardError, &loop, [&, i] { readErr(workers[size_t(i)]); });
        QObject::connect(p, &QProcess::finished, &loop, [&, p](int code, QProcess::ExitStatus status) {
            if (status != QProcess::NormalExit || code != 0)
                stopping = true;
            ended();
        });
        QObject::connect(p, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart) {
                stopping = true;
                ended();
            }
        });
        // A worker (and with it its office) ends when this program ends, however it ends.
        const pid_t parent = getpid();
        const int cpu = pinned ? cpus[size_t(i)] : -1;
        p->setChildProcessModifier([parent, cpu] {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(127);
            if (cpu >= 0) {
                cpu_set_t set;
                CPU_ZERO(&set);
                CPU_SET(cpu, &set);
                sched_setaffinity(0, sizeof set, &set); // a hint: a worker left unpinned still works
            }
        });
        ++running;
        p->start(program, {QStringLiteral("bill-worker"), Places::configFolder(), Places::programFolder(), practice,
                           first.toString(Qt::ISODate), last.toString(Qt::ISODate)});
    }
    if (running > 0)
        loop.exec();

    bool ok = true;
    for (int i = 0; i < jobs; ++i) {
        Worker &w = workers[size_t(i)];
        readOut(i);
        readErr(w);
        if (w.process->error() == QProcess::FailedToStart) {
            *error = QStringLiteral("The billing worker %1 could not be started.").arg(program);
            ok = false;
        } else if (w.process->exitStatus() != QProcess::NormalExit || w.process->exitCode() != 0 || w.badLine) {
            *error = QStringLiteral("Billing worker %1 of %2 ended with an error (exit code %3).")
                         .arg(i + 1)
                         .arg(jobs)
                         .arg(w.process->exitCode());
            ok = false;
        }
    }
    std::sort(found.begin(), found.end(), [](const BillingEntry &a, const BillingEntry &b) { return a.order < b.order; });
    entries = found;
    return ok;
}

int runWorker(const QStringList &args)
{
    if (args.size() != 5) {
        std::fprintf(stderr, "quillmate bill-worker: wrong arguments\n");
        return 2;
    }
    // A worker is started to use its office: it starts at once.
    WordApp word;
    word.startInBackground();
    Places::setConfigFolder(args.at(0));
    Places::setProgramFolder(args.at(1));
    resetSettings();
    const QString practice = args.at(2);
    const QDate first = QDate::fromString(args.at(3), Qt::ISODate);
    const QDate last = QDate::fromString(args.at(4), Qt::ISODate);
    const std::optional<BillingRules> rules = BillingRules::load(settings(), practice);
    if (!rules || !first.isValid() || !last.isValid()) {
        std::fprintf(stderr, "quillmate bill-worker: wrong arguments\n");
        return 2;
    }
    CliUi cli;
    setUi(&cli);
    bool parentGone = false;
    int code = 0;
    {
        BillingRun run(word);
        try {
            // Ready before it asks for a document: a worker whose office is slow to start holds
            // up none of the run's documents.
            word.start();
            run.setHandOut([&parentGone] { return askNext(&parentGone); });
            run.setOnDocument([](const QString &name) { writeLine(kDoc + QLatin1Char('\t') + field(name)); });
            const QList<BillingEntry> billed = run.bill(practice, *rules, first, last);
            if (!parentGone)
                for (const BillingEntry &e : billed)
                    writeLine(encode(e));
        } catch (const WordError &e) {
            std::fprintf(stderr, "quillmate: %s\n", qPrintable(CliUi::oneLine(e.description())));
            code = 1;
        }
        word.quit();
    }
    setUi(nullptr);
    if (parentGone) {
        std::fprintf(stderr, "quillmate bill-worker: the billing that started this worker is gone; nothing was counted for it\n");
        return 1;
    }
    return code;
}

} // namespace ParallelBilling
