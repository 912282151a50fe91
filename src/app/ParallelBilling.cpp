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
#include <sys/prctl.h>
#include <unistd.h>

namespace ParallelBilling {

namespace {

const QString kDoc = QStringLiteral("doc");
const QString kEntry = QStringLiteral("entry");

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

bool bill(const QString &program, const QString &practice, const QDate &first, const QDate &last, int jobs,
          const Hooks &hooks, QList<BillingEntry> &entries, QString *error)
{
    struct Worker
    {
        std::unique_ptr<QProcess> process;
        QByteArray out, err;
        bool badLine = false;
    };
    QList<BillingEntry> found;
    std::vector<Worker> workers(static_cast<size_t>(jobs));
    QEventLoop loop;
    int running = 0;
    const auto readOut = [&](Worker &w) {
        for (const QString &line : takeLines(w.out, w.process->readAllStandardOutput())) {
            if (line.startsWith(kDoc + QLatin1Char('\t'))) {
                if (hooks.onDocument)
                    hooks.onDocument(unfield(line.mid(kDoc.size() + 1)));
            } else if (const auto e = decode(line)) {
                found.append(*e);
            } else {
                w.badLine = true;
            }
        }
    };
    const auto readErr = [&](Worker &w) {
        for (const QString &line : takeLines(w.err, w.process->readAllStandardError()))
            if (hooks.onMessage && !line.trimmed().isEmpty())
                hooks.onMessage(line);
    };
    for (int i = 0; i < jobs; ++i) {
        Worker &w = workers[static_cast<size_t>(i)];
        w.process = std::make_unique<QProcess>();
        QProcess *p = w.process.get();
        QObject::connect(p, &QProcess::readyReadStandardOutput, &loop, [&, i] { readOut(workers[size_t(i)]); });
        QObject::connect(p, &QProcess::readyReadStandardError, &loop, [&, i] { readErr(workers[size_t(i)]); });
        QObject::connect(p, &QProcess::finished, &loop, [&] {
            if (--running == 0)
                loop.quit();
        });
        QObject::connect(p, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart && --running == 0)
                loop.quit();
        });
        // A worker (and with it its office) ends when this program ends, however it ends.
        const pid_t parent = getpid();
        p->setChildProcessModifier([parent] {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(127);
        });
        ++running;
        p->start(program, {QStringLiteral("bill-worker"), QString::number(i), QString::number(jobs), Places::configFolder(),
                           Places::programFolder(), practice, first.toString(Qt::ISODate), last.toString(Qt::ISODate)});
    }
    if (running > 0)
        loop.exec();

    bool ok = true;
    for (int i = 0; i < jobs; ++i) {
        Worker &w = workers[size_t(i)];
        readOut(w);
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
    if (args.size() != 7) {
        std::fprintf(stderr, "quillmate bill-worker: wrong arguments\n");
        return 2;
    }
    // A worker is started to use its office: it starts at once.
    WordApp word;
    word.startInBackground();
    const int index = args.at(0).toInt();
    const int count = args.at(1).toInt();
    Places::setConfigFolder(args.at(2));
    Places::setProgramFolder(args.at(3));
    resetSettings();
    const QString practice = args.at(4);
    const QDate first = QDate::fromString(args.at(5), Qt::ISODate);
    const QDate last = QDate::fromString(args.at(6), Qt::ISODate);
    const std::optional<BillingRules> rules = BillingRules::load(settings(), practice);
    if (!rules || !first.isValid() || !last.isValid() || count < 1 || index < 0 || index >= count) {
        std::fprintf(stderr, "quillmate bill-worker: wrong arguments\n");
        return 2;
    }
    CliUi cli;
    setUi(&cli);
    int code = 0;
    {
        BillingRun run(word);
        run.setShare(index, count);
        run.setOnDocument([](const QString &name) { writeLine(kDoc + QLatin1Char('\t') + field(name)); });
        for (const BillingEntry &e : run.bill(practice, *rules, first, last))
            writeLine(encode(e));
    }
    word.quit();
    setUi(nullptr);
    return code;
}

} // namespace ParallelBilling
