#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

// One headless office process owned by this program: its own seeded profile, pipe name, temporary
// folder and log file, all under one per-process folder that goes away with the object. The
// office is this program's own child and is killed by the system when this program ends, however
// it ends (kill -9 included). The system counts the thread that launched it as its parent: the
// office is killed as well when that thread ends, so it is launched from a thread that outlives it.
class OfficeProcess
{
public:
    OfficeProcess();
    ~OfficeProcess();
    OfficeProcess(const OfficeProcess &) = delete;
    OfficeProcess &operator=(const OfficeProcess &) = delete;

    // Makes the office's own folder (profile, temporary files, log) unless made already; false when
    // it cannot be made. launch() makes it too; made beforehand, folder() is fixed from then on.
    bool prepare();
    // Launches a fresh office; returns its pipe name (unique per process and launch).
    QString launch();
    bool isAlive();
    pid_t pid() const { return m_pid; }
    // Waits up to graceMs for the office to end by itself, then kills its process group.
    void stop(int graceMs);
    QString folder() const { return m_folder; }
    QString logFile() const;
    // The pipe sockets the running office has made.
    QStringList sockets();

    // Ends the offices and removes the folders and pipes that programs which died without cleaning
    // up left behind (a crash, a kill). Runs before the first launch of each program.
    static void removeLeftovers();

    // Who holds a document's lock file (".~lock.NAME#", which names the profile folder of the
    // office that wrote it): an office of this program on this machine that is gone, the office
    // of `ownFolder`, or anyone else (another office, another user, another machine).
    enum class LockOwner { GoneOffice, ThisOffice, Other };
    static LockOwner lockOwner(const QString &lockFile, const QString &ownFolder);

    // Whether process group `group` still holds the office of `folder`. A group id, like a pid,
    // can be given to an unrelated process once ours have ended; only such a group is signalled.
    static bool groupHoldsOffice(const QString &folder, pid_t group);

private:
    bool spawn();
    // Starts the office again when it ended asking for that (as it does after setting up a
    // fresh profile); true when it did.
    bool followRestart();
    pid_t m_pid = 0;
    int m_restarts = 0;
    QString m_folder;
    QString m_pipe;
};
