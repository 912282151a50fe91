#pragma once

#include "BillingJournal.h"
#include "BillingRun.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class WordApp;

// A billing run as one transaction, the same for the billing window and `quillmate bill`:
//
//   1. checkBefore: everything that can refuse and needs nothing counted (the folders, the
//      history database taking writes) is checked; a refusal changes nothing.
//   2. The documents are counted (BillingRun), which changes nothing either.
//   3. plan: the report's rows, the archive folders and the moves to the temporary folder (the
//      user is asked about files in the way), and the report's limits are checked.
//   4. commit: the invoice number is reserved (when an invoice is made), then the journal of
//      all of it is written and made durable.
//   5. apply: the history (once: the run's id is stored with its rows), the folders and moves
//      (a document already at its new place counts as moved), the report file and the invoice,
//      each step repeatable.
//   6. The journal is dropped (the window keeps it until its report is saved or closed).
//
// A run stopped anywhere after 4 is finished by finishInterrupted at the next start, before
// anything else; one stopped before 4 changed nothing. The caller holds the practice's lock
// (PracticeLock) from before step 1 to the end.
namespace BillingTransaction {

struct Request
{
    QString practice;
    QString folder; // the practice folder
    QDate first;
    QDate last;
    ReportRows merged; // the rows of a report file merged with
    bool history = false;
    BillingJournal::ReportKind report = BillingJournal::ReportKind::None;
    QString reportFile;
    QString invoicePdf; // the invoice as a PDF file, with a number of its own; empty: none
};

// Step 1: empty when the run may go ahead, otherwise why not (one text for the user).
QString checkBefore(const Request &request);

// Step 3: the journal of the counted documents; nothing with `refusal` when the report cannot
// hold them. Files in the way in the temporary folder are asked about through the Ui.
std::optional<BillingJournal> plan(const Request &request, const QList<BillingEntry> &entries, QString *refusal);

// Step 4: null with `refusal` when the invoice number cannot be reserved or the journal cannot
// be written; nothing has changed then.
std::unique_ptr<JournalFile> commit(BillingJournal &journal, QString *refusal);

// Step 5. `complete` is false when a step must be tried again (the history could not be
// stored, the report file not written): the journal then stays for the next start.
struct Applied
{
    bool complete = true;
    QStringList problems; // one text each, for the user
};
Applied apply(const BillingJournal &journal);

// A stopped run finished by finishInterrupted; `file` still holds its journal.
struct Finished
{
    BillingJournal journal;
    std::unique_ptr<JournalFile> file;
    Applied applied;
};

// Finishes the stopped runs of the given practices (every practice of the settings store when
// empty): each is claimed, its practice locked (except `lockedPractice`, whose lock the caller
// holds already) and applied. A run another live process holds, or whose practice is being
// billed right now, is left for later.
std::vector<Finished> finishInterrupted(const QStringList &practices, const QString &lockedPractice = QString());

// "An interrupted billing run of <practice> for <dates> was completed".
QString completedText(const BillingJournal &journal);

// The folder of journals and locks for practice folders that cannot be written.
QString runsFolder();

} // namespace BillingTransaction
