#pragma once

#include "BillingRun.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Billing one practice with several offices side by side: the program is started once per job
// as a worker ("quillmate bill-worker ...", each with its own office). Each worker asks for its
// next document as soon as it is ready for one ("next" on its standard output, answered with the
// document's place in the run's order on its standard input, or "none"), so a quicker office
// takes more; the entries come back in the order the run finds the documents.
namespace ParallelBilling {

// The practice folder's documents a run over first..last takes, in its order (date by date,
// each date's four prefixes in turn, names in order), as they are named on disk.
QStringList documents(const QString &folder, const QDate &first, const QDate &last);

// One entry as one line of tab-separated, percent-encoded fields, and back.
QString encode(const BillingEntry &entry);
std::optional<BillingEntry> decode(const QString &line);

struct Hooks
{
    std::function<void(const QString &fileName)> onDocument; // a worker opens a document
    std::function<void(const QString &text)> onMessage;       // a worker's message, one line
};

// Runs `jobs` workers of `program` on the settings and program folder in use, handing out
// `documents` (the run's documents as documents() lists them) one at a time. Entries in the run's
// order; false with `error` when a worker could not start, ended badly or told an entry of a
// document it was not handed (once one has, the others are handed nothing more).
bool bill(const QString &program, const QString &practice, const QDate &first, const QDate &last,
          const QStringList &documents, int jobs, const Hooks &hooks, QList<BillingEntry> &entries, QString *error);

// The worker's side: arguments after "bill-worker" (settings folder, program folder, practice,
// first and last date as yyyy-MM-dd). Writes "next", "doc" and "entry" lines to the standard
// output and its messages to the standard error; ends, unsuccessfully, when its standard input
// closes (the parent is gone). Returns the exit code.
int runWorker(const QStringList &args);

} // namespace ParallelBilling
