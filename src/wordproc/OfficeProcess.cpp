#include "OfficeProcess.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// Without ooSetupLastVersion every start counts as the first after an upgrade and runs seconds of
// rendering self-tests; autosave would only add background work to a headless office.
const char kSeededRegistry[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
    "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
    "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\">"
    "<value>%1</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Recovery/AutoSave\"><prop oor:name=\"Enabled\" oor:op=\"fuse\">"
    "<value>false</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Recovery/RecoveryInfo\"><prop oor:name=\"Enabled\" oor:op=\"fuse\">"
    "<value>false</value></prop></item>\n"
    "</oor:items>\n";

QString officeVersion()
{
    // "LibreOffice 7.4.7.2" -> the major.minor the profile records.
    QFile f(QStringLiteral(QLM_LO_PROGRAM_DIR "/../share/registry/main.xcd"));
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray all = f.readAll();
        const int at = all.indexOf("<prop oor:name=\"ooSetupVersion\">");
        if (at >= 0) {
            const int v = all.indexOf("<value>", at);
            const int e = all.indexOf("</value>", v);
            if (v > 0 && e > v)
                return QString::fromUtf8(all.mid(v + 7, e - v - 7));
        }
    }
    return QStringLiteral("7.4");
}

const char kFolderPrefix[] = "quillmate-office-";

// The exit code with which the office asks its launcher to start it again.
constexpr int kRestartExit = 81;

QByteArray profileUrl(const QString &folder)
{
    return QUrl::fromLocalFile(folder + QStringLiteral("/profile")).toEncoded();
}

// The office makes its pipes as sockets in the shared temporary folder, whatever TMPDIR says, and a
// killed office leaves them there: ours, and its single-instance pipe named by an MD5 of its profile.
QStringList officeSockets(const QString &pipeName, const QString &folder)
{
    const QString url = QString::fromLatin1(profileUrl(folder));
    const QByteArray md5 = QCryptographicHash::hash(
        QByteArray(reinterpret_cast<const char *>(url.utf16()), url.size() * 2), QCryptographicHash::Md5);
    QString instance = QStringLiteral("SingleOfficeIPC_");
    for (const unsigned char byte : md5)
        instance += QString::number(byte, 16); // unpadded, as the office writes it
    QStringList out;
    for (const char *dir : {"/tmp", "/var/tmp"}) {
        for (const QString &name : {pipeName, instance}) {
            const QString socket = QStringLiteral("%1/OSL_PIPE_%2_%3").arg(QLatin1String(dir)).arg(getuid()).arg(name);
            struct stat st;
            if (!name.isEmpty() && lstat(QFile::encodeName(socket).constData(), &st) == 0 && S_ISSOCK(st.st_mode))
                out << socket;
        }
    }
    return out;
}

bool processGone(pid_t pid)
{
    return kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

// Once the launcher is reaped its pid, and so the group id, may be given to an unrelated process
// (pids wrap quickly), which must never be signalled as if it were our office: only a group with
// a member whose command line names our folder is ours.
bool OfficeProcess::groupHoldsOffice(const QString &folder, pid_t group)
{
    if (group <= 0)
        return false;
    const QByteArray mark = QFile::encodeName(QFileInfo(folder).fileName());
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number || getpgid(pid) != group)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(mark))
            return true;
    }
    return false;
}

namespace {

// Kills the process group of an office whose command line names our folder.
void killOfficeOf(const QString &folder, pid_t group)
{
    if (OfficeProcess::groupHoldsOffice(folder, group))
        kill(-group, SIGKILL);
}

} // namespace

OfficeProcess::LockOwner OfficeProcess::lockOwner(const QString &lockFile, const QString &ownFolder)
{
    // "user name,system user,host,date,profile URL;": the office's own record of who has the
    // document open. Only a record naming one of our profile folders on this host is ours.
    QFile f(lockFile);
    if (!f.open(QIODevice::ReadOnly))
        return LockOwner::Other;
    const QString record = QString::fromUtf8(f.read(4096));
    static const QRegularExpression ours(QStringLiteral("file://(/[^,;]*/%1(\\d+)-[^/,;]+)/profile").arg(QLatin1String(kFolderPrefix)));
    const auto m = ours.match(record);
    if (!m.hasMatch())
        return LockOwner::Other;
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    const QStringList fields = record.split(QLatin1Char(','));
    if (fields.size() < 5 || fields.at(2) != QString::fromLocal8Bit(host))
        return LockOwner::Other;
    const QString folder = QUrl::fromPercentEncoding(m.captured(1).toUtf8());
    if (!ownFolder.isEmpty() && QFileInfo(folder) == QFileInfo(ownFolder))
        return LockOwner::ThisOffice;
    const pid_t owner = m.captured(2).toInt();
    if (owner == getpid())
        return LockOwner::ThisOffice; // a folder of ours that is gone: an earlier office of this run
    if (owner <= 0 || processGone(owner) || !QFileInfo(folder).isDir())
        return LockOwner::GoneOffice;
    return LockOwner::Other;
}

void OfficeProcess::removeLeftovers()
{
    static const QRegularExpression owned(QStringLiteral("^%1(\\d+)-").arg(QLatin1String(kFolderPrefix)));
    const QDir temp(QDir::tempPath());
    for (const QString &name : temp.entryList({QLatin1String(kFolderPrefix) + QLatin1Char('*')}, QDir::Dirs)) {
        const auto m = owned.match(name);
        const pid_t owner = m.hasMatch() ? m.captured(1).toInt() : 0;
        if (owner <= 0 || owner == getpid() || !processGone(owner))
            continue;
        const QString folder = temp.filePath(name);
        QFile pid(folder + QStringLiteral("/office.pid"));
        if (pid.open(QIODevice::ReadOnly))
            killOfficeOf(folder, pid_t(pid.readAll().trimmed().toInt()));
        for (const QString &socket : officeSockets(QString(), folder))
            QFile::remove(socket);
        QDir(folder).removeRecursively();
    }
    static const QRegularExpression pipeOwner(QStringLiteral("^OSL_PIPE_%1_quillmate_(\\d+)_\\d+$").arg(getuid()));
    for (const char *dir : {"/tmp", "/var/tmp"}) {
        for (const QString &name : QDir(QLatin1String(dir)).entryList(QDir::System)) {
            const auto m = pipeOwner.match(name);
            const pid_t owner = m.hasMatch() ? m.captured(1).toInt() : 0;
            if (owner > 0 && owner != getpid() && processGone(owner))
                QFile::remove(QLatin1String(dir) + QLatin1Char('/') + name);
        }
    }
}

OfficeProcess::OfficeProcess() = default;

OfficeProcess::~OfficeProcess()
{
    stop(0);
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

QString OfficeProcess::logFile() const
{
    return m_folder + QStringLiteral("/office.log");
}

bool OfficeProcess::prepare()
{
    if (!m_folder.isEmpty())
        return true;
    static const bool swept = (removeLeftovers(), true);
    Q_UNUSED(swept);
    QByteArray tmpl = QFile::encodeName(QDir::tempPath() + QStringLiteral("/%1%2-XXXXXX").arg(QLatin1String(kFolderPrefix)).arg(getpid()));
    if (!mkdtemp(tmpl.data()))
        return false;
    m_folder = QFile::decodeName(tmpl);
    QDir(m_folder).mkpath(QStringLiteral("profile/user"));
    QDir(m_folder).mkpath(QStringLiteral("tmp"));
    QFile xcu(m_folder + QStringLiteral("/profile/user/registrymodifications.xcu"));
    if (xcu.open(QIODevice::WriteOnly))
        xcu.write(QString::fromLatin1(kSeededRegistry).arg(officeVersion()).toUtf8());
    return true;
}

QString OfficeProcess::launch()
{
    stop(0);
    if (!prepare())
        return QString(); // no folder of our own: no office, rather than one whose profile lands elsewhere
    // Counted across the process: two offices of one program must never share a pipe name, or the
    // second one's connection would reach the first.
    static std::atomic<int> launches{0};
    m_pipe = QStringLiteral("quillmate_%1_%2").arg(getpid()).arg(++launches);
    m_restarts = 0;
    if (!spawn()) {
        m_pipe.clear();
        return QString();
    }
    return m_pipe;
}

bool OfficeProcess::spawn()
{
    // The office's real binary, started by this program itself: a launcher between the two
    // (soffice, oosplash) would not pass on the signal that ends the office with its parent.
    const QByteArray program = QByteArrayLiteral(QLM_LO_PROGRAM_DIR "/soffice.bin");
    const QByteArray profile = "-env:UserInstallation=" + profileUrl(m_folder);
    const QByteArray accept = "--accept=pipe,name=" + m_pipe.toUtf8() + ";urp;StarOffice.ComponentContext";
    std::vector<QByteArray> args = {program, "--headless", "--invisible", "--norestore", "--nologo",
                                    "--nodefault", "--nolockcheck", "--nofirststartwizard", profile, accept};
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The office gets our environment without our UNO bootstrap values, and a private TMPDIR so a
    // killed office leaves nothing in the shared temporary folder. Libraries preloaded into this
    // program (a sanitizer runtime) stay out of the office, which is not built for them. Lock
    // files beside open documents are on, as the office's own start script sets them.
    std::vector<QByteArray> env;
    for (char **e = environ; *e; ++e) {
        const QByteArray kv(*e);
        if (kv.startsWith("URE_BOOTSTRAP=") || kv.startsWith("UNO_PATH=") || kv.startsWith("TMPDIR=")
            || kv.startsWith("LD_PRELOAD=") || kv.startsWith("SAL_ENABLE_FILE_LOCKING="))
            continue;
        env.push_back(kv);
    }
    env.push_back("TMPDIR=" + QFile::encodeName(m_folder + QStringLiteral("/tmp")));
    env.push_back("SAL_ENABLE_FILE_LOCKING=1");
    std::vector<char *> envp;
    for (auto &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // Output goes to a log: an inherited pipe would never close while the office lives.
    const QByteArray log = QFile::encodeName(logFile());
    const int logFd = ::open(log.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const int nullFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        setpgid(0, 0); // own process group: stopping it also ends whatever the office starts
        signal(SIGPIPE, SIG_DFL); // this program ignores it (WordApp.cpp); the office decides its own
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) // the parent died before the signal was armed
            _exit(127);
        if (nullFd >= 0)
            dup2(nullFd, 0);
        if (logFd >= 0) {
            dup2(logFd, 1);
            dup2(logFd, 2);
        }
        execve(program.constData(), argv.data(), envp.data());
        _exit(127);
    }
    if (logFd >= 0)
        ::close(logFd);
    if (nullFd >= 0)
        ::close(nullFd);
    if (pid < 0) {
        m_pid = 0;
        return false;
    }
    setpgid(pid, pid); // also from this side, so the group exists before anything signals it
    m_pid = pid;
    // For removeLeftovers, should this program die without ending its office.
    QFile pidFile(m_folder + QStringLiteral("/office.pid"));
    if (pidFile.open(QIODevice::WriteOnly))
        pidFile.write(QByteArray::number(pid));
    return true;
}

bool OfficeProcess::followRestart()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    // Only a restart request is taken here (WNOWAIT leaves any other ending for isAlive and stop).
    siginfo_t info = {};
    if (waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != m_pid ||
        info.si_code != CLD_EXITED || info.si_status != kRestartExit || m_restarts >= 3)
        return false;
    waitpid(m_pid, &status, 0);
    // The office asks to be started again (after setting up a fresh profile): the job its
    // launcher would have done.
    ++m_restarts;
    return spawn();
}

bool OfficeProcess::isAlive()
{
    if (m_pid <= 0)
        return false;
    if (followRestart())
        return true;
    if (m_pid <= 0) // a restart that failed
        return false;
    int status = 0;
    const pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid || (r < 0 && errno == ECHILD)) {
        // The office is gone; something it started may still be in the group.
        return groupHoldsOffice(m_folder, m_pid);
    }
    return true;
}

void OfficeProcess::stop(int graceMs)
{
    if (m_pid <= 0)
        return;
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(graceMs);
    bool reaped = false;
    while (true) {
        if (!reaped) {
            int status = 0;
            const pid_t r = waitpid(m_pid, &status, WNOHANG);
            reaped = r == m_pid || (r < 0 && errno == ECHILD);
        }
        // While the launcher is unreaped its pid cannot be reused and the group is ours; after
        // that only a group still holding our office is.
        if (reaped && !groupHoldsOffice(m_folder, m_pid))
            break;
        if (steady_clock::now() >= deadline) {
            if (reaped)
                killOfficeOf(m_folder, m_pid);
            else {
                kill(-m_pid, SIGKILL);
                waitpid(m_pid, nullptr, 0);
            }
            break;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    m_pid = 0;
    for (const QString &socket : officeSockets(m_pipe, m_folder))
        QFile::remove(socket);
    m_pipe.clear();
}

QStringList OfficeProcess::sockets()
{
    followRestart();
    return m_pid > 0 ? officeSockets(m_pipe, m_folder) : QStringList();
}
