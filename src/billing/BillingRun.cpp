/*
 * Bills a practice's documents over a date range. bill takes one listing of the folder and walks
 * each date's files. findDocument checks each file and opens it in the office. recognise assigns
 * the doctor, file type, creation year and transcriptionist, asking the user when the lookups find
 * nothing. countOne counts the document and closes it unsaved. A refused file gets a message and
 * stays in its folder. One order number runs across all dates, so an optional hand-out callback
 * can choose which documents this run takes. withBilledEntries puts the earlier report rows ahead
 * of the new entries.
 */
#include "BillingRun.h"

#include "BillingJournal.h"

#include "Messages.h"
#include "Places.h"
#include "PracticeRecord.h"
#include "ProgressWindow.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "Values.h"
#include "WordApp.h"
#include "frmQLMAssignTempInfo.h"
#include "frmQLMMainForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace BillingMessages {

QString inUse(const QString &fileName)
{
    return fileName + QStringLiteral(" is already in use by LibreOffice outside of QLM\n\n"
                                     "You must close this file before it can be processed by QLM.");
}

QString willBeRemoved(const QString &fileName)
{
    return fileName + QStringLiteral(" will be removed.\n\nFix this problem and then re-process the file.");
}

QString noFiles(const QString &practice, const QString &dates)
{
    return QStringLiteral("No billing files were found for the date(s) you selected for\n\n") + practice +
           QStringLiteral(" - ") + dates + QStringLiteral("\n\nPlease verify the dates to be billed and try again.");
}

QString noTranscriptionists()
{
    return QStringLiteral("There are no Transcriptionists setup.\n"
                          "Please go to the Transcriptionist Information screen, then try again.");
}

QString incompleteTerms(const QString &practice)
{
    return QStringLiteral("The billing terms of ") + practice +
           QStringLiteral(" are not complete: its Billing Units (and, for character lines, its Characters per Line) "
                          "have not been saved.\n\nPlease go to the Billing Information screen of ") +
           practice + QStringLiteral(", save its terms, then try again.");
}

QString isFolder(const QString &fileName)
{
    return fileName + QStringLiteral(" is a folder, not a document, and cannot be billed.\n\nIt is left where it is.");
}

QString officeStopped(const QString &fileName)
{
    return fileName + QStringLiteral(" could not be read: the office stopped while opening it.\n\nIt is left where it is.");
}

} // namespace BillingMessages

namespace {

const QString kLabel = QStringLiteral("Label");

// Does nothing when there is no main form, so a run without a window still goes on.
void status(const QString &text)
{
    if (frmQLMMainForm *main = frmQLMMainForm::instance())
        main->setStatusText(text);
}

void runProblem(const WordError &e)
{
    Messages::errorHandler(QStringLiteral("cmdProcessingBilling"), e.number(), e.description(), QStringLiteral("!"));
}

void findProblem(long number, const QString &description)
{
    msgBox(QStringLiteral("We have a problem in PutFilesToBillInArray!\n\nError Num: ") + QString::number(number) +
           QStringLiteral("\nError    : ") + description);
}

// Word 97 files are compound files; Word also opens RTF and Office Open XML under ".doc".
bool looksLikeDocument(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(8);
    // Only the first eight bytes are read, and the file has to begin with one of the three heads;
    // a file that cannot be opened fails.
    return head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") || head.startsWith("{\\rtf") || head.startsWith("PK\x03\x04");
}

} // namespace

ReportRow BillingEntry::reportRow() const
{
    // Columns follow ReportColumn order; the transcriptionist column holds the initials and name
    // joined by a hyphen.
    return makeReportRow({reportDateText(billingDate), doctor, transInitials + QLatin1Char('-') + transName, fileName,
                          fileType, QString::number(total), QString::number(trans), dateIndexText(billingDate)});
}

// Rows whose billing date is blank are left out and each doctor is trimmed; the new entries are
// appended after the merged rows.
ReportRows withBilledEntries(const ReportRows &merged, const QList<BillingEntry> &entries)
{
    ReportRows rows;
    for (ReportRow r : merged) {
        if (r.at(ReportColumn::BillingDate).trimmed().isEmpty())
            continue;
        r[ReportColumn::Doctor] = r.at(ReportColumn::Doctor).trimmed();
        rows.append(r);
    }
    for (const BillingEntry &e : entries)
        rows.append(e.reportRow());
    return rows;
}

// m_candidates holds each office transcriptionist's initials and display name, with the default
// entry last, so recognise tries every real transcriptionist's initials before the default's.
BillingRun::BillingRun(WordApp &word)
    : m_word(word), m_identifier(word)
{
    const SettingsStore &store = settings();
    for (const OfficeDirectory::Trans &t : m_identifier.office().trans)
        m_candidates.append({t.initials, store.get(t.entry, QStringLiteral("DisplayName"))});
    m_defaultName = store.get(Values::kSettings, QStringLiteral("DefaultName"), QStringLiteral("Quillmate"));
    // The service's own entry: its initials and name are the company's defaults.
    m_candidates.append({m_identifier.office().defaultInitials, m_defaultName});
}

bool BillingRun::checkCancel()
{
    // Once set, the flag stays set until bill resets it, even if the progress window's state
    // changes later.
    if (!m_cancelled && m_progress && m_progress->cancelled())
        m_cancelled = true;
    return m_cancelled;
}

// Without m_next every document is taken. Otherwise m_next is called only once order passes the
// last handed value, and a negative value means no more are handed out. Example: m_next gives 2,
// then -1. Orders 0 and 1 are skipped and 2 is taken; at 3 the -1 sets m_allTaken and bill stops.
bool BillingRun::handedOut(int order)
{
    if (!m_next)
        return true;
    if (m_handed < order && !m_allTaken) {
        m_handed = m_next();
        m_allTaken = m_handed < 0;
    }
    return !m_allTaken && m_handed == order;
}

// Only a lost connection is retried, and only once; a second failure throws to the caller.
Document BillingRun::openFresh(const QString &path)
{
    // An office that died is restarted by the next call: the document is opened once more.
    try {
        return m_word.open(path);
    } catch (const WordError &e) {
        if (e.number() != WordError::LostConnection)
            throw;
        runProblem(e);
        return m_word.open(path);
    }
}

QList<BillingEntry> BillingRun::bill(const QString &practice, const BillingRules &rules, const QDate &first,
                                     const QDate &last)
{
    // The per-run state is reset, so one BillingRun can bill several times.
    m_cancelled = false;
    m_handed = -1;
    m_allTaken = false;
    QList<BillingEntry> billed;
    const QString folder = BillingInfo::load(settings(), practice).practiceFolder;
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir() || !folderInfo.isReadable()) {
        msgBox(QStringLiteral("The folder of ") + practice + QStringLiteral(" cannot be read:\n\n") + folder +
               QStringLiteral("\n\nPlease choose its folder on the Billing Information screen, then try again."));
        return billed;
    }
    // One listing serves every date and prefix; names in a fixed order so runs repeat. Folders
    // are listed too: one named like a document is told about, not passed over in silence.
    const QStringList files = BillingCount::listFolder(folder);
    int order = -1; // the documents' places in the order found, across every date

    // Dates advance one day at a time up to and including last, and stop on cancel or once the
    // hand-out is exhausted.
    for (QDate date = first; date <= last && !m_cancelled && !m_allTaken; date = date.addDays(1)) {
        const QString dateText = reportDateText(date);
        if (m_progress) {
            m_progress->setCaption(QStringLiteral("Adding Billing files for... ") + practice);
            m_progress->setLabel(dateText);
        }
        status(QStringLiteral("Adding billing file for ") + dateText);

        // The day's files in prefix order; each is opened, recognised, counted and closed in
        // turn, so one document at a time is open however many a day holds.
        const QStringList day = BillingCount::filesOfDate(files, date);

        if (m_progress && !day.isEmpty())
            m_progress->setCaption(QStringLiteral("Processing Billing..."));
        const int count = static_cast<int>(day.size());
        for (int i = 0; i < count && !checkCancel(); ++i) {
            // order rises for every file of every date, including skipped ones, so a file keeps
            // the same number whichever documents are handed out.
            if (!handedOut(++order)) {
                if (m_allTaken)
                    break;
                continue;
            }
            // The lowered name is the one used in messages and in the office lookups of recognise,
            // drop and countOne.
            const QString name = day.at(i).toLower();
            if (m_onDocument)
                m_onDocument(name);
            if (m_progress) {
                m_progress->setProgress(i, count);
                m_progress->setLabel(QStringLiteral("Processing ... ") + name + QStringLiteral("\n") +
                                     QString::number(i + 1) + QStringLiteral(" of ") + QString::number(count));
            }
            Found f;
            if (!findDocument(folder, day.at(i), date, f))
                continue;
            f.entry.order = order;
            f.entry.path = f.path;
            status(QStringLiteral("Processing billing for ") + name);
            if (!countOne(f, rules))
                continue;
            billed.append(f.entry);
            // Tests can kill the run here, after a document has been counted and added to billed.
            BillingFaults::point("counted");
        }
        if (m_progress && count > 0)
            m_progress->setProgress(count, count);
    }
    return billed;
}

bool BillingRun::findDocument(const QString &folder, const QString &diskName, const QDate &date, Found &f)
{
    const QString name = diskName.toLower();
    const QString path = QDir(folder).filePath(diskName);
    status(QStringLiteral("Opening ") + name);
    try {
        // Whole names: an open "16-5 a.doc" does not hold up "6-5 a.doc".
        for (const Document &open : m_word.documents()) {
            if (open.name().compare(diskName, Qt::CaseInsensitive) == 0) {
                msgBox(BillingMessages::inUse(name));
                return false;
            }
        }
    } catch (const WordError &e) {
        // A failure while listing open documents is reported, and the checks go on.
        findProblem(e.number(), e.description());
    }
    if (QFileInfo(path).isDir()) {
        msgBox(BillingMessages::isFolder(name));
        return false;
    }
    // Another office (another user, another workstation) marks a document it has open with a
    // lock file beside it; one left by an office of ours that is gone is cleared.
    if (m_word.openElsewhere(path)) {
        msgBox(BillingMessages::inUse(name));
        return false;
    }
    if (QFileInfo(path).size() == 0) {
        msgBox(name + QStringLiteral(" is empty (0 bytes) and cannot be billed.\n\nIt is left where it is."));
        return false;
    }
    if (!looksLikeDocument(path)) {
        msgBox(name + QStringLiteral(" cannot be read as a document.\n\nIt is left where it is."));
        return false;
    }
    f.path = path;
    try {
        Document doc = m_word.open(path);
        // On success the document stays open in the office, and countOne finds it again by name
        // through hasDocument.
        return recognise(doc, name, date, f);
    } catch (const WordError &e) {
        // An office that dies over a document (a damaged file can take it down) is named with the
        // document; the next document starts a fresh office.
        if (e.number() == WordError::LostConnection)
            msgBox(BillingMessages::officeStopped(name));
        else
            findProblem(e.number(), e.description());
        // drop closes whatever the office still holds under the lowered name; if the office is
        // gone, that close fails quietly.
        drop(name);
        return false;
    }
}

bool BillingRun::recognise(Document &doc, const QString &name, const QDate &date, Found &found)
{
    status(QStringLiteral("Initializing ") + name);
    BillingEntry &e = found.entry;
    e.fileName = name;
    e.billingDate = date;

    // Doctor and type come from the document's name. Labels take their doctor from a separate
    // lookup on the file name, and the user is asked only when that lookup comes back empty.
    e.doctor = m_identifier.AssignDoctor(doc.name());
    e.fileType = m_identifier.AssignFileType(doc.name(), e.doctor);
    if (e.fileType == kLabel) {
        e.doctor = m_identifier.AssignDoctorForLabel(name);
        if (e.doctor.isEmpty())
            e.doctor = askTempDoctor(QStringLiteral("QLM does not recognize what Doctor these Labels belong to: ") + name +
                                     QStringLiteral("."));
    } else if (e.doctor.isEmpty()) {
        e.doctor = askTempDoctor(QStringLiteral("QLM does not recognize the person that dictated ") + name +
                                 QStringLiteral("."));
    }
    if (e.doctor.isEmpty()) {
        msgBox(BillingMessages::willBeRemoved(name));
        drop(name);
        return false;
    }

    // Without a readable creation time, the year of the billed date is used.
    e.creationYear = BillingCount::creationYear(doc.property(DocProperty::CreationTime));
    if (e.creationYear.isEmpty())
        e.creationYear = QString::number(date.year());

    const QString trans = m_identifier.AssignTranscriptionist(doc.name(), e.fileType);
    if (trans.isEmpty()) {
        if (!askTempTrans(name, e)) {
            msgBox(BillingMessages::willBeRemoved(name));
            drop(name);
            return false;
        }
    } else {
        // The first character of the identifier's answer is dropped and the rest is kept as the
        // initials.
        e.transInitials = trans.mid(1);
        if (e.fileType == kLabel) {
            e.transName = m_defaultName;
        } else {
            const QString text = m_identifier.textOf(doc.name());
            // Other documents take the display name of the first candidate whose initials follow a
            // "/" in the document text, matching case exactly; with no match, transName stays
            // empty.
            for (const Candidate &c : m_candidates) {
                if (!c.initials.isEmpty() && text.contains(QLatin1Char('/') + c.initials, Qt::CaseSensitive)) {
                    e.transName = c.displayName;
                    break;
                }
            }
        }
    }
    return true;
}

QString BillingRun::askTempDoctor(const QString &problem)
{
    return frmQLMAssignTempInfo::askDoctor(problem, m_identifier.office().allDoctorInitials());
}

bool BillingRun::askTempTrans(const QString &name, BillingEntry &entry)
{
    const auto answer = msgBox(QStringLiteral("QLM does not recognize the person that typed ") + name +
                                   QStringLiteral(".\n\nWould you like to temporarily assign a Trans to this file?."),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, QStringLiteral("Assign Temp Trans"));
    // Declining, or leaving the chooser without a choice, makes recognise remove the document from
    // the run.
    if (answer != QMessageBox::Yes)
        return false;
    const QString chosen = frmQLMAssignTempInfo::choose(QStringLiteral("Select Transcriptionist"),
                                                        QStringLiteral("Assign temporary Trans"),
                                                        m_identifier.office().transEntries());
    if (chosen.isEmpty())
        return false;
    // Initials and display name are read from the chosen entry's settings section.
    entry.transInitials = settings().get(chosen, QStringLiteral("Initials"));
    entry.transName = settings().get(chosen, QStringLiteral("DisplayName"));
    return true;
}

void BillingRun::drop(const QString &name)
{
    try {
        if (m_word.hasDocument(name))
            m_word.document(name).close(false);
    } catch (const WordError &) {
        // Gone with its office already: nothing is left to close.
    }
}

bool BillingRun::countOne(Found &f, const BillingRules &rules)
{
    // At most two attempts: a lost office connection tries once more, opening the document afresh,
    // and any other error ends the loop at once. Either way the document is then closed unsaved
    // and the user is told.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            // After an office restart the documents of the old office are gone: open it again.
            Document doc = m_word.hasDocument(f.entry.fileName) ? m_word.document(f.entry.fileName) : openFresh(f.path);
            const BillingCount::Counts c = BillingCount::countDocument(doc, f.entry.fileName, f.entry.fileType, rules);
            f.entry.total = c.total;
            f.entry.trans = c.trans;
            // Closed without saving, because counting changed the document.
            doc.close(false);
            return true;
        } catch (const WordError &e) {
            runProblem(e);
            if (e.number() != WordError::LostConnection)
                break;
        }
    }
    drop(f.entry.fileName);
    msgBox(BillingMessages::willBeRemoved(f.entry.fileName));
    return false;
}
