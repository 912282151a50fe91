#include "OfficeProcess.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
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

} // namespace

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

void OfficeProcess::prepareFolder()
{
    if (!m_folder.isEmpty())
        return;
    QByteArray tmpl = QFile::encodeName(QDir::tempPath() + QStringLiteral("/quillmate-office-%1-XXXXXX").arg(getpid()));
    if (!mkdtemp(tmpl.data()))
        return;
    m_folder = QFile::decodeName(tmpl);
    QDir(m_folder).mkpath(QStringLiteral("profile/user"));
    QDir(m_folder).mkpath(QStringLiteral("tmp"));
    QFile xcu(m_folder + QStringLiteral("/profile/user/registrymodifications.xcu"));
    if (xcu.open(QIODevice::WriteOnly))
        xcu.write(QString::fromLatin1(kSeededRegistry).arg(officeVersion()).toUtf8());
}

QString OfficeProcess::launch()
{
    stop(0);
    prepareFolder();
    const QString pipe = QStringLiteral("quillmate_%1_%2").arg(getpid()).arg(++m_launches);

    const QByteArray program = QByteArrayLiteral(QLM_LO_PROGRAM_DIR "/soffice");
    const QByteArray profile = "-env:UserInstallation="
        + QUrl::fromLocalFile(m_folder + QStringLiteral("/profile")).toEncoded();
    const QByteArray accept = "--accept=pipe,name=" + pipe.toUtf8() + ";urp;StarOffice.ComponentContext";
    std::vector<QByteArray> args = {program, "--headless", "--invisible", "--norestore", "--nologo",
                                    "--nodefault", "--nolockcheck", "--nofirststartwizard", profile, accept};
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The office gets our environment without our UNO bootstrap values, and a private TMPDIR so a
    // killed office leaves nothing in the shared temporary folder.
    std::vector<QByteArray> env;
    for (char **e = environ; *e; ++e) {
        const QByteArray kv(*e);
        if (kv.startsWith("URE_BOOTSTRAP=") || kv.startsWith("UNO_PATH=") || kv.startsWith("TMPDIR="))
            continue;
        env.push_back(kv);
    }
    env.push_back("TMPDIR=" + QFile::encodeName(m_folder + QStringLiteral("/tmp")));
    std::vector<char *> envp;
    for (auto &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // Output goes to a log: an inherited pipe would never close while the office lives.
    const QByteArray log = QFile::encodeName(logFile());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Own process group: stopping it also ends soffice.bin, the launcher's child.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.constData(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    m_pid = rc == 0 ? pid : 0;
    return rc == 0 ? pipe : QString();
}

bool OfficeProcess::isAlive()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    const pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid || (r < 0 && errno == ECHILD)) {
        // The launcher is gone; its soffice.bin may still be in the group.
        return kill(-m_pid, 0) == 0;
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
        if (reaped && kill(-m_pid, 0) != 0)
            break;
        if (steady_clock::now() >= deadline) {
            kill(-m_pid, SIGKILL);
            if (!reaped)
                waitpid(m_pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    m_pid = 0;
}
