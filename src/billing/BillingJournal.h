#pragma once

#include "ReportRows.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The journal of a billing run: everything the run is about to change, written down whole and
// on disk before the first change is made, so that a run stopped at any moment (a kill, a power
// cut, a crash) is finished by the next start of the program instead of being lost or done twice.
//
// The journal lies beside the documents it moves (in the practice folder) or, when that folder
// cannot be written, in the program's own folder of runs. Its writer holds a lock on it while it
// lives; a journal nobody holds belongs to a run that was stopped.
struct BillingJournal
{
    // A billed document's way from the practice folder to the temporary billing folder.
    struct Move
    {
        QString from;
        QString to;
        bool replace = false; // the user chose to replace the file of that name
    };

    enum class ReportKind { None, File, Window };

    QString id; // unique per run; recorded with the run's history rows
    QString practice;
    QString folder; // the practice folder the documents were billed from
    QDate first;
    QDate last;
    QString user;
    QString host;
    QDateTime started;

    // The report as billed: merged rows and the new ones, sorted and subtotalled.
    ReportRows rows;

    bool history = false;
    QString historyDatabase; // a file path or a shared database's name

    QStringList folders; // the doctors' archive folders to make
    QList<Move> moves;

    ReportKind report = ReportKind::None;
    QString reportFile;

    qint64 invoiceNumber = 0; // reserved in the settings store before the journal was written
    QString invoicePdf;

    // "6/1/2026-6/7/2026".
    QString dates() const;

    QByteArray encode() const;
    static std::optional<BillingJournal> decode(const QByteArray &bytes);
};

// A journal on disk, held by this process.
class JournalFile
{
public:
    ~JournalFile(); // lets go of the journal; the file stays for a later start to finish
    JournalFile(const JournalFile &) = delete;
    JournalFile &operator=(const JournalFile &) = delete;

    // Writes the journal into `folder` and holds it: complete on disk when this returns, or no
    // journal at all (null with `error`).
    static std::unique_ptr<JournalFile> write(const QString &folder, const BillingJournal &journal, QString *error);

    // The journals lying in `folder`.
    static QStringList inFolder(const QString &folder);

    // Takes a journal whose run was stopped: null when a live run holds it or it is gone.
    // `error` is set when it is there and free but cannot be read.
    static std::unique_ptr<JournalFile> claim(const QString &path, BillingJournal *journal, QString *error);

    // Removes the journal: its run is done.
    bool drop(QString *error = nullptr);

    QString path() const { return m_path; }

private:
    JournalFile(int fd, QString path) : m_fd(fd), m_path(std::move(path)) {}
    int m_fd = -1;
    QString m_path;
};

namespace BillingFaults {
// Tests stop a run at its steps with a real SIGKILL: QUILLMATE_FAULT_AT=step or step:n (the
// n-th time the step is reached). Without that variable this does nothing.
void point(const char *step);
} // namespace BillingFaults
