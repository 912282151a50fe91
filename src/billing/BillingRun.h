#pragma once

#include "BillingCount.h"
#include "Recognition.h"
#include "ReportRows.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class ProgressWindow;
class WordApp;

// One billed document as the run found, recognised and counted it.
struct BillingEntry
{
    QString fileName;     // lower case, without folder
    QString doctor;
    QString fileType;     // "Note", "Letter" or "Label"
    QString transInitials; // without the "/"
    QString transName;    // display name of the typist found in the text, "Quillmate" for labels
    QString creationYear;
    qint64 total = 0;
    qint64 trans = 0;
    QDate billingDate;
    int order = 0; // place among the run's documents in the order found, from 0
    QString path;  // where the document lies, named as on disk

    // Billing date, doctor, initials-name, file name, file type, counts, date index.
    ReportRow reportRow() const;
};

// The rows of a report before sorting: the rows of a merged report (its empty rows left out and
// its doctor codes trimmed: a report file keeps them padded to three characters, and trimmed a
// merged row meets the same document billed again, so the subtotals keep only one of them),
// then the rows of the documents just billed.
ReportRows withBilledEntries(const ReportRows &merged, const QList<BillingEntry> &entries);

// The counting of one practice's billing for a range of dates: every document in the practice's
// folder whose name begins with a billed date is opened, recognised, counted by the practice's
// rules and closed unsaved. Nothing is changed here: what the count leads to (history, filing,
// the report) is done by the billing transaction (BillingTransaction.h). Problems are told
// through the Ui and the run goes on.
class BillingRun
{
public:
    // Reads the office directory and the company settings once for every project it bills.
    explicit BillingRun(WordApp &word);

    // The progress window to report to; null runs without one (no Cancel then).
    void setProgress(ProgressWindow *progress) { m_progress = progress; }

    // Bills the dates first..last (calendar days) of a practice; entries in the order found,
    // date by date. Stops after the current document when the user cancels.
    QList<BillingEntry> bill(const QString &practice, const BillingRules &rules, const QDate &first, const QDate &last);

    bool cancelled() const { return m_cancelled; }

    // Bills only the documents handed to this run, so that several runs (each with its own office)
    // share one practice's documents, each taking the next one as soon as it is free: after each
    // document of its own (and before the first) the run asks `next` for the place, in the run's
    // order, of the next document it is to bill. Places come in rising order; one below zero means
    // nothing is left, and the run ends. Entries keep their places.
    void setHandOut(std::function<int()> next) { m_next = std::move(next); }
    // Told before each document of the run's share is opened.
    void setOnDocument(std::function<void(const QString &fileName)> onDocument) { m_onDocument = std::move(onDocument); }

private:
    struct Candidate
    {
        QString initials;
        QString displayName;
    };
    struct Found
    {
        QString path;
        BillingEntry entry;
    };

    // Opens and recognises one document; false when it is not billed (told to the user).
    bool findDocument(const QString &folder, const QString &diskName, const QDate &date, Found &found);
    bool recognise(Document &doc, const QString &name, const QDate &date, Found &found);
    QString askTempDoctor(const QString &problem);
    bool askTempTrans(const QString &name, BillingEntry &entry);
    void drop(const QString &name);
    bool countOne(Found &found, const BillingRules &rules);
    bool checkCancel();
    bool handedOut(int order);
    Document openFresh(const QString &path);

    WordApp &m_word;
    Identifier m_identifier;
    QList<Candidate> m_candidates; // the typists, then the service's own entry
    QString m_defaultName;
    ProgressWindow *m_progress = nullptr;
    bool m_cancelled = false;
    std::function<int()> m_next;
    int m_handed = -1;      // the place last handed to this run
    bool m_allTaken = false; // `next` said nothing is left
    std::function<void(const QString &)> m_onDocument;
};

namespace BillingMessages {
QString inUse(const QString &fileName);
QString willBeRemoved(const QString &fileName);
QString noFiles(const QString &practice, const QString &dates);
QString noTranscriptionists();
QString incompleteTerms(const QString &practice);
QString isFolder(const QString &fileName);
QString officeStopped(const QString &fileName);
} // namespace BillingMessages
