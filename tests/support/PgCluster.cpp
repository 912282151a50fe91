/*
 * Runs a throwaway PostgreSQL server for the tests. instance() gives one server per process, and
 * ensureStarted starts it once: it picks the newest installed version, wipes a folder named after
 * the test binary, runs initdb there and starts the server on a Unix socket in that folder. run()
 * launches the tools, through runuser as postgres when running as root, and records m_error when a
 * tool fails. target() points SharedDatabase at the socket, and clear() drops the tables the tests
 * create. start, stop, stopLater and waitStopped let tests take the server away and bring it back.
 */
#include "PgCluster.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <unistd.h>

#include <cstdlib>

namespace {

bool asRoot() { return ::geteuid() == 0; }

QString newestBinFolder()
{
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList names = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Folder names are compared as numbers, so "9" sorts before "16"; in string order "16" would
    // come first.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    // Newest first: the first version with an executable pg_ctl wins.
    for (auto it = names.crbegin(); it != names.crend(); ++it)
        if (QFileInfo(versions.filePath(*it + QStringLiteral("/bin/pg_ctl"))).isExecutable())
            return versions.filePath(*it + QStringLiteral("/bin"));
    return {};
}

} // namespace

PgCluster &PgCluster::instance()
{
    static PgCluster cluster;
    return cluster;
}

PgCluster::~PgCluster()
{
    // Qt may be gone already: a plain command stops the server.
    if (m_started) {
        // The same shell command stopLater builds; the folder is single-quoted for the shell.
        const QString command = (asRoot() ? QStringLiteral("runuser -u postgres -- ") : QString()) + m_bin +
                                QStringLiteral("/pg_ctl stop -s -m fast -D '") + m_folder + QStringLiteral("'");
        [[maybe_unused]] const int rc = std::system(command.toLocal8Bit().constData());
    }
}

bool PgCluster::run(const QStringList &command, QString *output)
{
    QStringList args = command;
    QString program = args.takeFirst();
    if (asRoot()) {
        // The program becomes an argument, so the call runs as runuser -u postgres -- program
        // args.
        args = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + args;
        program = QStringLiteral("runuser");
    }
    QProcess p;
    // Merged channels put stderr into the output, so the error message includes the tool's
    // complaints.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // Two minutes at most; a tool that has not finished by then counts as a failure.
    const bool finished = p.waitForFinished(120000);
    const QString out = QString::fromLocal8Bit(p.readAll());
    if (output)
        *output = out;
    if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QStringLiteral("%1 %2 failed: %3 %4")
                      .arg(program, args.join(QLatin1Char(' ')), p.errorString(), out.trimmed());
        return false;
    }
    return true;
}

bool PgCluster::ensureStarted()
{
    if (m_started)
        return true;
    // A failed first attempt is not tried again; setting m_failed at the next step makes every
    // early return below final.
    if (m_failed)
        return false;
    m_failed = true; // until it has started
    m_bin = newestBinFolder();
    if (m_bin.isEmpty()) {
        m_error = QStringLiteral("PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/pg_ctl); "
                                 "scripts/install-deps.sh installs it.");
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        m_error = QStringLiteral("Qt's PostgreSQL driver is missing (Debian libqt6sql6-psql).");
        return false;
    }
    // Each test binary gets its own cluster folder under QLM_TEST_PG_ROOT.
    m_folder = QStringLiteral(QLM_TEST_PG_ROOT "/") + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // A server a crashed run left behind goes first.
    if (QFileInfo::exists(m_folder + QStringLiteral("/postmaster.pid")))
        run({m_bin + QStringLiteral("/pg_ctl"), QStringLiteral("stop"), QStringLiteral("-s"), QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("-D"), m_folder});
    // Every run starts from an empty cluster.
    QDir(m_folder).removeRecursively();
    if (!QDir().mkpath(m_folder)) {
        m_error = QStringLiteral("%1 cannot be made.").arg(m_folder);
        return false;
    }
    if (asRoot()) {
        // The server refuses to run as root: its folder belongs to `postgres`.
        QFile::setPermissions(QStringLiteral(QLM_TEST_PG_ROOT),
                              QFile::permissions(QStringLiteral(QLM_TEST_PG_ROOT)) | QFile::ExeOther);
        QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres:postgres"), m_folder});
    }
    // Trust authentication means no password is needed; --no-sync skips flushing the new files to
    // disk.
    if (!run({m_bin + QStringLiteral("/initdb"), QStringLiteral("-D"), m_folder, QStringLiteral("-U"),
              QStringLiteral("postgres"), QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
              QStringLiteral("UTF8"), QStringLiteral("--no-locale"), QStringLiteral("--no-sync")}))
        return false;
    if (!start())
        return false;
    m_started = true;
    m_failed = false;
    return true;
}

// -w waits up to 60 seconds for the server to accept connections; -k puts its socket in the
// cluster folder.
bool PgCluster::start()
{
    // Only the socket in its own folder, nothing on the network; no fsync in a test cluster.
    return run({m_bin + QStringLiteral("/pg_ctl"), QStringLiteral("start"), QStringLiteral("-s"), QStringLiteral("-w"),
                QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-D"), m_folder, QStringLiteral("-l"),
                m_folder + QStringLiteral("/server.log"), QStringLiteral("-o"),
                QStringLiteral("-k %1 -c listen_addresses= -c fsync=off -c full_page_writes=off").arg(m_folder)});
}

bool PgCluster::stop()
{
    // -w waits until the server has stopped; fast mode ends open sessions instead of waiting for
    // them.
    return run({m_bin + QStringLiteral("/pg_ctl"), QStringLiteral("stop"), QStringLiteral("-s"), QStringLiteral("-w"),
                QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-D"), m_folder});
}

void PgCluster::stopLater(double seconds)
{
    // A detached shell sleeps and then stops the server, so the test can keep working while the
    // server goes away; waitStopped then watches for the pid file to vanish.
    const QString stop = (asRoot() ? QStringLiteral("runuser -u postgres -- ") : QString()) + m_bin +
                         QStringLiteral("/pg_ctl stop -s -m fast -D '") + m_folder + QStringLiteral("'");
    QProcess::startDetached(QStringLiteral("sh"),
                            {QStringLiteral("-c"), QStringLiteral("sleep %1; %2").arg(seconds).arg(stop)});
}

bool PgCluster::waitStopped()
{
    // 600 checks 100 ms apart, which allows 60 seconds.
    for (int i = 0; i < 600; ++i) {
        if (!QFileInfo::exists(m_folder + QStringLiteral("/postmaster.pid")))
            return true;
        QThread::msleep(100);
    }
    m_error = QStringLiteral("The server did not stop.");
    return false;
}

SharedDatabase::Target PgCluster::target() const
{
    SharedDatabase::Target t;
    // A host that starts with a slash is the socket folder to libpq, and port 5432 matches the
    // server's default socket name.
    t.host = m_folder;
    t.port = 5432;
    t.database = QStringLiteral("postgres");
    t.user = QStringLiteral("postgres");
    return t;
}

bool PgCluster::clear(QString *error)
{
    const QString name = QStringLiteral("qlm-test-clear");
    bool ok = false;
    {
        QString why;
        ok = SharedDatabase::open(name, target(), &why);
        QSqlDatabase db = QSqlDatabase::database(name, false);
        QSqlQuery q(db);
        // Warning level hides the notices for tables that do not exist yet.
        ok = ok && q.exec(QStringLiteral("SET client_min_messages = warning")) &&
             q.exec(QStringLiteral("DROP TABLE IF EXISTS settings, tblQLMDoctor, tblQLMTrans, tblQLMDatabase"));
        if (!ok && error)
            *error = why.isEmpty() ? q.lastError().text() : why;
        db.close();
    }
    // The handle leaves scope at the brace above, so the connection can be removed.
    QSqlDatabase::removeDatabase(name);
    return ok;
}
