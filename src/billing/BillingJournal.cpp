/*
 * Stores a billing run's journal as versioned JSON and keeps its file under an exclusive flock.
 * write makes a ".new" file, locks it, writes and fsyncs it, renames it into place and syncs the
 * folder, keeping the descriptor open so the lock lasts as long as the JournalFile. inFolder lists
 * the journals and deletes leftover ".new" files that nobody locks. claim locks a journal nobody
 * holds and decodes it, and drop unlinks a finished one. BillingFaults::point lets tests kill the
 * process at named steps.
 */
#include "BillingJournal.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A journal's name is kPrefix, then the run id, then kSuffix; the leading dot makes it a hidden
// file, so inFolder has to ask for hidden files to see it.
const QString kPrefix = QStringLiteral(".quillmate-billing-");
const QString kSuffix = QStringLiteral(".journal");
// decode rejects any other version, so a journal in another layout is never taken up.
constexpr int kVersion = 1;

// Reads errno, so it has to be called before any later system call can change it.
QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Non-text items come back from textsOf as empty strings.
QJsonArray texts(const QStringList &list)
{
    QJsonArray a;
    for (const QString &t : list)
        a.append(t);
    return a;
}

QStringList textsOf(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &v : value.toArray())
        out << v.toString();
    return out;
}

// These names are what decode maps back; None and anything unknown come out as "none".
const char *kindName(BillingJournal::ReportKind kind)
{
    switch (kind) {
    case BillingJournal::ReportKind::File:
        return "file";
    case BillingJournal::ReportKind::Window:
        return "window";
    case BillingJournal::ReportKind::None:
        break;
    }
    return "none";
}

// Loops because write may store fewer bytes than asked. An interrupted call (EINTR) is retried;
// any other error, or a write of zero bytes, returns false.
bool writeAllFd(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Makes a rename or removal in `folder` durable.
bool syncFolder(const QString &folder)
{
    // O_DIRECTORY makes the open fail on anything but a folder. An fsync on the folder's
    // descriptor flushes its entries, so a rename or unlink survives a power cut.
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    const bool ok = ::fsync(dir) == 0;
    ::close(dir);
    return ok;
}

} // namespace

QString BillingJournal::dates() const
{
    return reportDateText(first) + QLatin1Char('-') + reportDateText(last);
}

QByteArray BillingJournal::encode() const
{
    QJsonObject o;
    o[QStringLiteral("version")] = kVersion;
    o[QStringLiteral("id")] = id;
    o[QStringLiteral("practice")] = practice;
    o[QStringLiteral("folder")] = folder;
    o[QStringLiteral("first")] = first.toString(Qt::ISODate);
    o[QStringLiteral("last")] = last.toString(Qt::ISODate);
    o[QStringLiteral("user")] = user;
    o[QStringLiteral("host")] = host;
    o[QStringLiteral("started")] = started.toString(Qt::ISODate);
    QJsonArray rowArray;
    for (const ReportRow &r : rows)
        rowArray.append(texts(r));
    o[QStringLiteral("rows")] = rowArray;
    o[QStringLiteral("history")] = history;
    o[QStringLiteral("historyDatabase")] = historyDatabase;
    o[QStringLiteral("folders")] = texts(folders);
    QJsonArray moveArray;
    for (const Move &m : moves)
        moveArray.append(QJsonObject{{QStringLiteral("from"), m.from}, {QStringLiteral("to"), m.to}, {QStringLiteral("replace"), m.replace}});
    o[QStringLiteral("moves")] = moveArray;
    o[QStringLiteral("report")] = QLatin1String(kindName(report));
    o[QStringLiteral("reportFile")] = reportFile;
    // Stored as text rather than a JSON number, which is a double and cannot hold every qint64
    // exactly past 2^53; decode reads it back with toLongLong.
    o[QStringLiteral("invoiceNumber")] = QString::number(invoiceNumber);
    o[QStringLiteral("invoicePdf")] = invoicePdf;
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

// Returns nothing on bad JSON, a non-object, another version (a missing version reads as 0), or an
// empty id or practice, or an invalid date. Other missing fields fall back to empty text, false or
// zero.
std::optional<BillingJournal> BillingJournal::decode(const QByteArray &bytes)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("version")).toInt() != kVersion)
        return std::nullopt;
    BillingJournal j;
    j.id = o.value(QStringLiteral("id")).toString();
    j.practice = o.value(QStringLiteral("practice")).toString();
    j.folder = o.value(QStringLiteral("folder")).toString();
    j.first = QDate::fromString(o.value(QStringLiteral("first")).toString(), Qt::ISODate);
    j.last = QDate::fromString(o.value(QStringLiteral("last")).toString(), Qt::ISODate);
    j.user = o.value(QStringLiteral("user")).toString();
    j.host = o.value(QStringLiteral("host")).toString();
    j.started = QDateTime::fromString(o.value(QStringLiteral("started")).toString(), Qt::ISODate);
    for (const QJsonValue &r : o.value(QStringLiteral("rows")).toArray())
        j.rows.append(makeReportRow(textsOf(r)));
    j.history = o.value(QStringLiteral("history")).toBool();
    j.historyDatabase = o.value(QStringLiteral("historyDatabase")).toString();
    j.folders = textsOf(o.value(QStringLiteral("folders")));
    for (const QJsonValue &v : o.value(QStringLiteral("moves")).toArray()) {
        const QJsonObject m = v.toObject();
        j.moves.append({m.value(QStringLiteral("from")).toString(), m.value(QStringLiteral("to")).toString(),
                        m.value(QStringLiteral("replace")).toBool()});
    }
    const QString kind = o.value(QStringLiteral("report")).toString();
    // Any kind text other than "file" or "window" becomes None.
    j.report = kind == QLatin1String("file")     ? ReportKind::File
               : kind == QLatin1String("window") ? ReportKind::Window
                                                 : ReportKind::None;
    j.reportFile = o.value(QStringLiteral("reportFile")).toString();
    j.invoiceNumber = o.value(QStringLiteral("invoiceNumber")).toString().toLongLong();
    j.invoicePdf = o.value(QStringLiteral("invoicePdf")).toString();
    if (j.id.isEmpty() || j.practice.isEmpty() || !j.first.isValid() || !j.last.isValid())
        return std::nullopt;
    return j;
}

JournalFile::~JournalFile()
{
    if (m_fd >= 0)
        ::close(m_fd); // the lock goes with the descriptor
}

std::unique_ptr<JournalFile> JournalFile::write(const QString &folder, const BillingJournal &journal, QString *error)
{
    // For id abc in /p the journal is /p/.quillmate-billing-abc.journal, and it is first written
    // as the same path with ".new" added.
    const QString path = QDir(folder).filePath(kPrefix + journal.id + kSuffix);
    const QString passing = path + QStringLiteral(".new");
    const QByteArray passingName = QFile::encodeName(passing);
    // Locked before a byte is in it and kept locked under its final name: no start of the
    // program can take a journal for a stopped run while its writer lives.
    const int fd = ::open(passingName.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // The open is O_EXCL, so it fails when a ".new" of that id already exists; nothing was created
    // then, so nothing is unlinked.
    if (fd < 0) {
        *error = QStringLiteral("The billing journal %1 could not be made: %2").arg(passing, systemError());
        return nullptr;
    }
    // Each later failure removes the half-written ".new" file and closes the descriptor, which
    // also drops the lock.
    const auto fail = [&](const QString &what) {
        *error = QStringLiteral("The billing journal %1 could not be %2: %3").arg(path, what, systemError());
        ::unlink(passingName.constData());
        ::close(fd);
        return nullptr;
    };
    // Non-blocking: a file that was just made should be free, so a refusal is reported instead of
    // waited on.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail(QStringLiteral("locked"));
    // The fsync comes before the rename, so the final name only ever points at complete bytes.
    if (!writeAllFd(fd, journal.encode()) || ::fsync(fd) != 0)
        return fail(QStringLiteral("written"));
    // A rename keeps the open descriptor, and with it the lock, on the same file under its new
    // name, so the lock is never let go between writing and holding.
    if (::rename(passingName.constData(), QFile::encodeName(path).constData()) != 0)
        return fail(QStringLiteral("put in place"));
    // If the folder cannot be synced, the placed journal is unlinked and null returned, so a
    // caller never holds a journal that might not survive.
    if (!syncFolder(folder)) {
        *error = QStringLiteral("The billing journal %1 could not be made durable: %2").arg(path, systemError());
        ::unlink(QFile::encodeName(path).constData());
        ::close(fd);
        return nullptr;
    }
    // The returned object owns fd; its destructor closes it and leaves the file for a later start.
    return std::unique_ptr<JournalFile>(new JournalFile(fd, path));
}

QStringList JournalFile::inFolder(const QString &folder)
{
    QStringList out;
    const QDir dir(folder);
    // The list is sorted by name, so journals come back in a fixed order.
    for (const QString &name : dir.entryList({kPrefix + QLatin1Char('*') + kSuffix}, QDir::Files | QDir::Hidden, QDir::Name))
        out << dir.filePath(name);
    // A journal never put in place belongs to a run that changed nothing: it goes.
    for (const QString &name : dir.entryList({kPrefix + QLatin1Char('*') + kSuffix + QStringLiteral(".new")},
                                             QDir::Files | QDir::Hidden)) {
        const QByteArray file = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Winning the lock means no living write holds the file. A ".new" still held by a write in
        // progress fails the lock and is left alone.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(file.constData());
        ::close(fd);
    }
    return out;
}

std::unique_ptr<JournalFile> JournalFile::claim(const QString &path, BillingJournal *journal, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    // A journal that cannot be opened, for instance one that is already gone, returns null without
    // setting error.
    if (fd < 0)
        return nullptr;
    // A journal unlinked by drop after inFolder listed it can still be opened and locked through a
    // descriptor taken earlier. Its name then points to another file or to none, so comparing the
    // device and inode of the descriptor and the path rejects it.
    struct stat held = {}, there = {};
    // Held by a live run, or dropped by its run between the listing and the lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 || ::stat(name.constData(), &there) != 0 ||
        held.st_ino != there.st_ino || held.st_dev != there.st_dev) {
        ::close(fd);
        return nullptr;
    }
    QByteArray bytes;
    char buffer[65536];
    // Reads to the end of the file in 64 KiB pieces and retries interrupted reads. A read error
    // ends the loop like end of file, and decode then judges what was read.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    const std::optional<BillingJournal> read = BillingJournal::decode(bytes);
    // An unreadable journal is closed, which drops the lock, and reported; its file stays on disk.
    if (!read) {
        *error = QStringLiteral("The billing journal %1 cannot be read.").arg(path);
        ::close(fd);
        return nullptr;
    }
    *journal = *read;
    return std::unique_ptr<JournalFile>(new JournalFile(fd, path));
}

bool JournalFile::drop(QString *error)
{
    // A journal that is already gone (ENOENT) counts as dropped.
    if (::unlink(QFile::encodeName(m_path).constData()) != 0 && errno != ENOENT) {
        if (error)
            *error = QStringLiteral("The billing journal %1 could not be removed: %2").arg(m_path, systemError());
        return false;
    }
    // The descriptor is closed only after the unlink and folder sync, so the lock is held until
    // the name is gone. The result of the sync is not checked.
    syncFolder(QFileInfo(m_path).absolutePath());
    ::close(m_fd);
    // -1 keeps the destructor from closing the descriptor a second time.
    m_fd = -1;
    return true;
}

namespace BillingFaults {

void point(const char *step)
{
    // Read once per process; while the variable is unset, every call returns here.
    static const QByteArray wanted = qgetenv("QUILLMATE_FAULT_AT");
    if (wanted.isEmpty())
        return;
    static QHash<QByteArray, int> reached;
    const QByteArray name(step);
    // Each step's visits are counted: QUILLMATE_FAULT_AT=counted:3 kills on the third time
    // "counted" is reached, and plain counted kills on the first.
    const int n = ++reached[name];
    const QByteArray at = name + ':' + QByteArray::number(n);
    if (wanted == name || wanted == at)
        ::kill(::getpid(), SIGKILL);
}

} // namespace BillingFaults
