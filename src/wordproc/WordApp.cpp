// The office core: the connection to the office, its documents, and the errors of the layer.

#include "WordAppDetail.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <utility>

using namespace wordproc_detail;

// The message is built once here as UTF-8 bytes beside the number and text; for example number 5
// with "x" gives "Error 5: x".
WordError::WordError(int number, const QString &description)
    : m_number(number), m_description(description),
      m_what(QStringLiteral("Error %1: %2").arg(number).arg(description).toUtf8())
{
}

namespace wordproc_detail {

namespace {

// An office's first document takes it a second or more beyond the start (Writer, the Word filters
// and the fonts are loaded then); a Word document written and read back once in the background
// leaves the user's first document as quick as any other.
void warmUp(const Reference<frame::XDesktop2> &desktop, const QString &folder)
{
    // The file goes in the office folder's private tmp directory, which spawn also hands the
    // office as TMPDIR.
    const QString file = folder + QStringLiteral("/tmp/first.doc");
    Reference<frame::XComponentLoader> loader(desktop, UNO_QUERY_THROW);
    Reference<lang::XComponent> doc =
        loader->loadComponentFromURL("private:factory/swriter", "_blank", 0, seq({prop("Hidden", Any(true))}));
    Reference<text::XTextDocument>(doc, UNO_QUERY_THROW)->getText()->setString("Quillmate");
    Reference<frame::XStorable>(doc, UNO_QUERY_THROW)
        ->storeToURL(fileUrl(file), seq({prop("FilterName", Any(ou(filterFor(QStringLiteral("doc")))))}));
    Reference<util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
    doc = loader->loadComponentFromURL(fileUrl(file), "_blank", 0, seq({prop("Hidden", Any(true))}));
    Reference<util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
    // Only reached when every step above succeeded; after an exception the file stays in the
    // office folder's tmp.
    QFile::remove(file);
}

} // namespace

// Launches the office under processLock, then retries the pipe every 25 ms until the bridge
// connects, the start is cancelled, the office dies or 60 seconds pass. On any of the failures the
// office is stopped and CannotStart is thrown, naming the log file.
Connection Core::connect(OfficeProcess &process, std::mutex &processLock, const std::atomic<bool> &cancelled, bool warm)
{
    // The bridge writes to a pipe whose office may be gone (killed, or ended while it starts): the
    // write must fail with an error the call reports, not end this program with SIGPIPE.
    static std::once_flag ignorePipeSignal;
    std::call_once(ignorePipeSignal, [] {
        struct sigaction current = {};
        // Only a default SIGPIPE disposition is replaced; a handler set elsewhere in the program
        // stays.
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            signal(SIGPIPE, SIG_IGN);
    });
    const Reference<uno::XComponentContext> &local = localContext();
    QString pipe;
    {
        std::lock_guard<std::mutex> hold(processLock);
        // A cancel that comes before the launch leaves pipe empty, which is then reported as
        // CannotStart, just like a launch that failed.
        if (!cancelled)
            pipe = process.launch();
    }
    if (pipe.isEmpty())
        throw WordError(WordError::CannotStart, QStringLiteral("The word processor could not be started."));
    Reference<bridge::XUnoUrlResolver> resolver = bridge::UnoUrlResolver::create(local);
    const OUString url = ou(QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipe));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    Connection c;
    for (;;) {
        try {
            // NoConnectException only means the office has not opened its pipe yet. Any other
            // exception leaves the loop and reaches the caller.
            c.remote.set(resolver->resolve(url), UNO_QUERY_THROW);
            break;
        } catch (const connection::NoConnectException &) {
            std::lock_guard<std::mutex> hold(processLock);
            // isAlive also follows a restart request, and spawn reuses the same pipe name, so an
            // office that restarts itself during its first start keeps this loop waiting.
            if (cancelled || !process.isAlive() || std::chrono::steady_clock::now() > deadline) {
                process.stop(0);
                throw WordError(WordError::CannotStart,
                                QStringLiteral("The word processor could not be started (see %1).").arg(process.logFile()));
            }
        }
        // The sleep is outside the lock, so a waiting connect never blocks stop or prepare on
        // another thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    c.desktop = frame::Desktop::create(c.remote);
    if (warm) {
        // A warm-up failure is fatal only when the office is gone too. A cancelled start returns
        // its connection anyway, for the owner to discard.
        try {
            warmUp(c.desktop, process.folder());
        } catch (const uno::Exception &) {
            // Only a head start: an office that is still there serves the commands all the same.
            std::lock_guard<std::mutex> hold(processLock);
            if (!cancelled && !process.isAlive()) {
                process.stop(0);
                throw WordError(WordError::CannotStart,
                                QStringLiteral("The word processor could not be started (see %1).").arg(process.logFile()));
            }
        }
    }
    return c;
}

// Either takes over the connection a background start made, waiting for it to finish, or connects
// on this thread with no cancel flag and no warm-up.
void Core::ensure()
{
    if (desktop.is())
        return;
    Connection c;
    if (starting) {
        BackgroundStart &s = *starting;
        std::unique_lock<std::mutex> hold(s.lock);
        s.changed.wait(hold, [&] { return s.done; });
        if (s.error) {
            const std::exception_ptr error = s.error;
            hold.unlock();
            endBackgroundStart(); // the failed start left no office to keep
            // The lock is released first because endBackgroundStart takes s.lock again to release
            // the thread.
            std::rethrow_exception(error);
        }
        // exchange leaves an empty connection behind, so the parked thread holds no reference; the
        // thread itself keeps waiting until endBackgroundStart releases it.
        c = std::exchange(s.connection, {});
    } else {
        // This flag never becomes true, so a foreground start ends only on success, office death
        // or the 60-second deadline.
        static const std::atomic<bool> never{false};
        c = connect(process, processLock, never, false);
        // Registers the core with the exit hook, so its office is ended when the program exits.
        endAtExit(this);
    }
    remote = c.remote;
    desktop = c.desktop;
    loader.set(desktop, UNO_QUERY_THROW);
}

void Core::startInBackground()
{
    if (desktop.is() || starting)
        return;
    // The thread stays parked on release after it finishes, so the thread that launched the office
    // outlives it, as OfficeProcess requires.
    starting = std::make_unique<BackgroundStart>();
    BackgroundStart *s = starting.get();
    // s is a raw pointer into starting; it stays valid because starting is reset only after the
    // thread is joined.
    s->thread = std::thread([this, s] {
        Connection c;
        std::exception_ptr error;
        {
            // The folder first (sweeping what crashed programs left too), for folder() to wait on.
            std::lock_guard<std::mutex> hold(processLock);
            // prepared is set even when prepare fails, so folder() never waits forever; it then
            // returns an empty folder.
            process.prepare();
        }
        {
            std::lock_guard<std::mutex> hold(s->lock);
            s->prepared = true;
            s->changed.notify_all();
        }
        try {
            c = connect(process, processLock, s->cancelled, true);
            endAtExit(this);
        } catch (...) {
            error = std::current_exception();
        }
        std::unique_lock<std::mutex> hold(s->lock);
        s->connection = std::move(c);
        s->error = error;
        s->done = true;
        s->changed.notify_all();
        // Parks the thread until endBackgroundStart sets release and joins it.
        s->changed.wait(hold, [s] { return s->release; });
    });
}

// Waits only until the folder is prepared, not for the office to connect, so callers can learn the
// folder early.
QString Core::folder()
{
    if (starting) {
        BackgroundStart &s = *starting;
        std::unique_lock<std::mutex> hold(s.lock);
        s.changed.wait(hold, [&] { return s.prepared; });
    }
    return process.folder();
}

void Core::endBackgroundStart()
{
    if (!starting)
        return;
    BackgroundStart &s = *starting;
    // Set before stopping, so a connect still polling gives up at its next failed attempt instead
    // of relaunching.
    s.cancelled = true;
    {
        // A start still under way gives up, and an office not taken over goes now.
        std::lock_guard<std::mutex> hold(processLock);
        // An office already taken over as desktop belongs to the core and is left running.
        if (!desktop.is())
            process.stop(0);
    }
    {
        std::lock_guard<std::mutex> hold(s.lock);
        s.release = true;
        s.changed.notify_all();
    }
    // Joining only after release is set; otherwise the parked thread would never return.
    s.thread.join();
    starting.reset();
}

// Removes a core when add is false. Otherwise a single atexit hook is registered and the core is
// added at most once. The hook swaps the list out under the lock and calls shutdown on each core
// with no lock held.
void Core::endAtExit(Core *core, bool add)
{
    // Never destroyed: cores may still go away during static destruction.
    static auto *lock = new std::mutex;
    static auto *live = new std::vector<Core *>;
    static std::once_flag once;
    std::lock_guard<std::mutex> guard(*lock);
    if (!add) {
        live->erase(std::remove(live->begin(), live->end(), core), live->end());
        return;
    }
    std::call_once(once, [] {
        std::atexit([] {
            std::vector<Core *> all;
            {
                std::lock_guard<std::mutex> g(*lock);
                all.swap(*live);
            }
            for (Core *c : all)
                c->shutdown();
        });
    });
    if (std::find(live->begin(), live->end(), core) == live->end())
        live->push_back(core);
}

// Order matters: documents are marked closed and dropped, and the generation is bumped so that
// older handles fail in coreOf with LostConnection. Then the office gets graceMs to end, and any
// background start is ended last.
void Core::forget(int graceMs)
{
    for (auto &d : docs)
        d->open = false;
    docs.clear();
    active.reset();
    loader.clear();
    desktop.clear();
    remote.clear();
    ++generation;
    if (starting)
        starting->cancelled = true;
    {
        std::lock_guard<std::mutex> hold(processLock);
        process.stop(graceMs);
    }
    // desktop is already cleared and m_pid is zero here, so the stop inside endBackgroundStart
    // returns at once.
    endBackgroundStart();
}

void Core::shutdown()
{
    // With no connection there is nothing to close politely, so the office, if any, is killed at
    // once.
    if (!desktop.is()) {
        forget(0);
        return;
    }
    try {
        for (auto &d : docs) {
            Reference<util::XCloseable> c(d->component, UNO_QUERY);
            if (c.is())
                c->close(true);
        }
        // Every document is closed without saving before terminate; forget then allows the office
        // five seconds to exit by itself.
        desktop->terminate();
    } catch (const uno::Exception &) {
        // A terminating office tears the bridge down under the call.
    }
    forget(5000);
}

// Names compare case-insensitively, and the first match in opening order is returned.
std::shared_ptr<DocState> Core::find(const QString &name) const
{
    for (const auto &d : docs)
        if (d->name.compare(name, Qt::CaseInsensitive) == 0)
            return d;
    return {};
}

void Core::remove(const std::shared_ptr<DocState> &d)
{
    d->open = false;
    docs.erase(std::remove(docs.begin(), docs.end(), d), docs.end());
    // When the removed document was active, or the active one has expired, the most recently
    // opened remaining document becomes active, or none when the list is empty.
    if (active.lock() == d || active.expired())
        active = docs.empty() ? std::weak_ptr<DocState>() : std::weak_ptr<DocState>(docs.back());
}

// Checks run in this order: no document gives NoDocument; a core that is gone or has a newer
// generation gives LostConnection; a closed document gives DocumentClosed.
Core &coreOf(const std::shared_ptr<DocState> &d)
{
    if (!d)
        throw WordError(WordError::NoDocument, QStringLiteral("This command is not available because no document is open."));
    auto core = d->core.lock();
    if (!core || core->generation != d->generation)
        throw WordError(WordError::LostConnection, QString::fromLatin1(kLostText));
    if (!d->open)
        throw WordError(WordError::DocumentClosed, QStringLiteral("The document %1 has been closed.").arg(d->name));
    return *core;
}

} // namespace wordproc_detail

// ---------------------------------------------------------------------------------------- WordApp

WordApp::WordApp() : m_core(std::make_shared<Core>()) {}

WordApp::~WordApp()
{
    quit();
}

void WordApp::start()
{
    guarded(*m_core, [&] { m_core->ensure(); });
}

void WordApp::startInBackground()
{
    m_core->startInBackground();
}

bool WordApp::isRunning() const
{
    // Both a connection and a live process are needed; isAlive may also restart an office that
    // asked for it.
    return m_core->desktop.is() && m_core->process.isAlive();
}

qint64 WordApp::officeProcessId() const
{
    // Stays 0 until a connection exists, even while a background start has already spawned the
    // office.
    return m_core->desktop.is() ? m_core->process.pid() : 0;
}

QString WordApp::officeFolder() const
{
    // May block until a background start has prepared the folder.
    return m_core->folder();
}

// Returns true when the lock belongs to someone else, or when a stale lock of ours could not be
// removed. A lock of this office for a document it has open returns false and is kept.
bool WordApp::openElsewhere(const QString &path) const
{
    const QFileInfo info(path);
    const QString lock = info.dir().filePath(QStringLiteral(".~lock.") + info.fileName() + QLatin1Char('#'));
    if (!QFileInfo::exists(lock))
        return false;
    switch (OfficeProcess::lockOwner(lock, m_core->folder())) {
    case OfficeProcess::LockOwner::Other:
        return true;
    case OfficeProcess::LockOwner::ThisOffice:
        // Ours: left behind by an earlier office of this run unless this one has the document open.
        for (const auto &d : m_core->docs)
            if (!d->path.isEmpty() && QFileInfo(d->path) == info)
                return false;
        break;
    case OfficeProcess::LockOwner::GoneOffice:
        break;
    }
    // Reached for a gone office, or for this office without the document open: the lock is
    // removed, and the result is true only if it survived.
    QFile::remove(lock);
    return QFileInfo::exists(lock);
}

void WordApp::quit()
{
    m_core->shutdown();
}

static std::shared_ptr<DocState> makeDocument(Core &core, const std::shared_ptr<Core> &shared,
                                              Reference<lang::XComponent> component, const QString &path,
                                              const QString &name)
{
    auto d = std::make_shared<DocState>();
    d->core = shared;
    // The generation recorded here makes the handle fail with LostConnection once forget ends this
    // office.
    d->generation = core.generation;
    d->component = component;
    d->model.set(component, UNO_QUERY_THROW);
    Reference<text::XTextDocument> td(component, UNO_QUERY_THROW);
    d->body = td->getText();
    d->path = path;
    d->name = name;
    // Only documents without a path (new ones) get a creation date stamped.
    if (path.isEmpty()) {
        // A new document is created now, as in Word.
        Reference<document::XDocumentPropertiesSupplier> sup(component, UNO_QUERY);
        if (sup.is()) {
            sup->getDocumentProperties()->setCreationDate(toOfficeTime(QDateTime::currentDateTime()));
        }
    }
    core.docs.push_back(d);
    core.active = d;
    return d;
}

Document WordApp::open(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        throw WordError(WordError::FileNotFound, QStringLiteral("This file could not be found. (%1)").arg(path));
    Core &core = *m_core;
    return guarded(core, [&] {
        core.ensure();
        for (const auto &d : core.docs) {
            // A file that is already open is not loaded twice: its handle is returned and it
            // becomes active.
            if (!d->path.isEmpty() && QFileInfo(d->path) == info) {
                core.active = d;
                return Document(d);
            }
        }
        // The lock file an office of ours left when it was killed would make the office refuse
        // the document; a lock of anyone else's stays and is the office's to answer.
        openElsewhere(path);
        Reference<lang::XComponent> component = core.loader->loadComponentFromURL(
            fileUrl(path), "_blank", 0, seq({prop("Hidden", Any(true)), prop("MacroExecutionMode", Any(sal_Int16(0)))}));
        if (!component.is())
            throw WordError(WordError::FileNotFound, QStringLiteral("The document could not be read. (%1)").arg(path));
        // The absolute path is stored, so later QFileInfo comparisons match the same file however
        // it was named.
        return Document(makeDocument(core, m_core, component, info.absoluteFilePath(), info.fileName()));
    });
}

Document WordApp::addFromTemplate(const QString &templatePath)
{
    if (!templatePath.isEmpty() && !QFileInfo(templatePath).isFile())
        throw WordError(WordError::FileNotFound, QStringLiteral("This file could not be found. (%1)").arg(templatePath));
    Core &core = *m_core;
    return guarded(core, [&] {
        core.ensure();
        Reference<lang::XComponent> component = core.loader->loadComponentFromURL(
            templatePath.isEmpty() ? OUString("private:factory/swriter") : fileUrl(templatePath), "_blank", 0,
            seq({prop("Hidden", Any(true)), prop("AsTemplate", Any(true)), prop("MacroExecutionMode", Any(sal_Int16(0)))}));
        if (!component.is())
            throw WordError(WordError::FileNotFound, QStringLiteral("The template could not be read. (%1)").arg(templatePath));
        // The counter is never reset by forget, so names such as Document1 and Document2 are not
        // reused after a restart of the office.
        return Document(makeDocument(core, m_core, component, QString(), QStringLiteral("Document%1").arg(++core.untitled)));
    });
}

QList<Document> WordApp::documents() const
{
    QList<Document> out;
    for (const auto &d : m_core->docs)
        out << Document(d);
    return out;
}

bool WordApp::hasDocument(const QString &name) const
{
    return m_core->find(name) != nullptr;
}

Document WordApp::document(const QString &name) const
{
    auto d = m_core->find(name);
    if (!d)
        throw WordError(WordError::NoSuchMember, QStringLiteral("The requested member of the collection does not exist. (%1)").arg(name));
    return Document(d);
}

Document WordApp::activeDocument() const
{
    auto d = m_core->active.lock();
    // A stale active entry for a closed document counts as no document.
    if (!d || !d->open)
        throw WordError(WordError::NoDocument, QStringLiteral("This command is not available because no document is open."));
    return Document(d);
}

Selection WordApp::selection() const
{
    return Selection(activeDocument().d);
}

// ------------------------------------------------------------------------------------ baseline

// Open, count the laid-out lines and close a document in plain UNO calls, nothing of the layer's
// bookkeeping: the yardstick of the benchmark.
int wordprocBareLineCount(WordApp &app, const QString &path)
{
    Core &core = *app.m_core;
    // Called outside guarded, so office exceptions reach the caller unconverted.
    core.ensure();
    Reference<lang::XComponent> doc =
        core.loader->loadComponentFromURL(fileUrl(path), "_blank", 0, seq({prop("Hidden", Any(true))}));
    Reference<frame::XModel> model(doc, UNO_QUERY_THROW);
    Reference<text::XTextViewCursorSupplier> sup(model->getCurrentController(), UNO_QUERY_THROW);
    Reference<text::XTextViewCursor> vc = sup->getViewCursor();
    Reference<view::XViewCursor> moves(vc, UNO_QUERY_THROW);
    Reference<view::XLineCursor> line(vc, UNO_QUERY_THROW);
    vc->gotoStart(false);
    int n = 1;
    // Starting from the first line, n counts each successful move down; goDown returns false once
    // the cursor is on the last line.
    while (moves->goDown(1, false))
        ++n;
    line->gotoStartOfLine(false);
    if (moves->goDown(1, false))
        --n;
    Reference<util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
    return n;
}
