/*
 * Turns the patient data and copy-to addresses of a note document into rows. In referral mode it
 * hands those rows to a store callback that the application sets. Addresses are found by their ZIP
 * codes and cut back to the empty line before them. ExtractDataFromSourceFile walks the document
 * note by note through PageBreaks, making one row from each note's head plus one per address, and
 * can type known referring doctors into notes that have none. ExtractDataForLabels makes one row
 * per address in the whole text. Document access goes through OfficeSteps::step.
 */
#include "ReferralHook.h"

#include "OfficeSteps.h"
#include "PageBreaks.h"
#include "PatientName.h"
#include "ProgressWindow.h"
#include "ReferralReadBack.h"
#include "Ui.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace ReferralHook {

// Created empty on first use; setStore replaces it, and storeRows skips an empty one.
Store &store()
{
    static Store s;
    return s;
}

const QString kCaption = QStringLiteral("Processing Referral Database for...");

namespace {

// The ZIP codes that end an address: a blank and five digits, with the comma of "City, ST" or
// "City, ST." four or five characters before the blank.
QList<qsizetype> zipEnds(const QString &text)
{
    // In "Springfield, IL 62701" the comma is four characters before the blank; with "IL." it is
    // five. The match ends after the fifth digit, so a ZIP+4 block ends before its hyphen.
    static const QRegularExpression zip(QStringLiteral(" [0-9]{5}"));
    QList<qsizetype> ends;
    for (auto it = zip.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype blank = m.capturedStart();
        const bool comma = (blank >= 4 && text.at(blank - 4) == u',') || (blank >= 5 && text.at(blank - 5) == u',');
        if (comma)
            ends.append(m.capturedEnd());
    }
    return ends;
}

} // namespace

void setStore(Store s) { store() = std::move(s); }

// Each block runs from just after the last "\r\r" before its ZIP end, or from the text start, to
// the ZIP end. It is clamped to start no earlier than the previous block's end so blocks never
// overlap. Blocks left blank after trimming are dropped.
QStringList addresses(const QString &text)
{
    QStringList blocks;
    qsizetype previousEnd = 0;
    for (const qsizetype end : zipEnds(text)) {
        const qsizetype empty = end > 0 ? text.lastIndexOf(QStringLiteral("\r\r"), end - 1) : -1;
        qsizetype start = empty < 0 ? 0 : empty + 2;
        // Addresses without an empty line between them: this one starts after the previous one.
        start = std::max(start, previousEnd);
        const QString block = text.mid(start, end - start).trimmed();
        if (!block.isEmpty())
            blocks.append(block);
        previousEnd = end;
    }
    return blocks;
}

// Example: "John Smith MD, 12 Main St, Springfield, IL 62701" splits into four parts. The blank
// leading " IL 62701" becomes ": ", and ",:" becomes ":". Each ", " becomes "\r", then ":" becomes
// ",", giving "John Smith MD\r12 Main St\rSpringfield, IL 62701". Any ":" already in the address
// also ends up as ",".
QString cleanUpAddress(const QString &block)
{
    QString address = block;
    address.remove(QStringLiteral("Cc:"), Qt::CaseInsensitive);
    address.replace(u'\n', u'\r');
    const QList<qsizetype> ends = zipEnds(address);
    if (!ends.isEmpty())
        address.truncate(ends.first());
    address.remove(u'\t');
    address = address.trimmed();
    const QStringList paragraphs = address.split(u'\r');
    // Three or more paragraphs are taken as already laid out and returned after the clean-up steps
    // above.
    if (paragraphs.size() > 2)
        return address;
    // One or two paragraphs: the commas part the name, street and city lines; the blank between
    // state and ZIP, and a short title beside the name ("MD"), are kept on their line with ":".
    QStringList parts = paragraphs.join(QStringLiteral(", ")).split(u',');
    QString &last = parts.last();
    const qsizetype blank = last.indexOf(u' ');
    if (blank >= 0)
        last.replace(blank, 1, QStringLiteral(": "));
    // A short second part keeps a title on the name line: "John Smith, MD, …" gives " MD" → ":
    // MD", which ends as "John Smith, MD".
    if (parts.size() > 1 && parts.at(1).size() < 7)
        parts[1].replace(u' ', QStringLiteral(": "));
    QString joined = parts.join(u',');
    joined.replace(QStringLiteral(",:"), QStringLiteral(":"));
    joined.replace(QStringLiteral(", "), QStringLiteral("\r"));
    joined.replace(u':', u',');
    return joined.trimmed();
}

// "03/12/26" becomes "March 12, 2026" and "3/12/1999" becomes "March 12, 1999". Month names are
// English whatever the system locale, and an impossible date such as "13/40/20" is returned as
// read.
QString longDate(const QString &date)
{
    const QString text = PatientName::removeMarks(date).trimmed();
    static const QRegularExpression shortDate(QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{2}|[0-9]{4})$"));
    const QRegularExpressionMatch m = shortDate.match(text);
    if (!m.hasMatch())
        return text;
    int year = m.captured(3).toInt();
    // Two-digit years up to 29 are this century's, as the office reads them.
    if (m.captured(3).size() == 2)
        year += year < 30 ? 2000 : 1900;
    const QDate d(year, m.captured(1).toInt(), m.captured(2).toInt());
    if (!d.isValid())
        return text;
    return QLocale(QLocale::English).monthName(d.month()) + QStringLiteral(" %1, %2").arg(d.day()).arg(d.year());
}

// A blank line yields five "MISSING DATA" values and extra values past five are dropped. A value
// left empty between two commas stays empty. "*A, B" gives "A", "B" and three "MISSING DATA".
QStringList customValues(const QString &line)
{
    QStringList values;
    if (!line.trimmed().isEmpty())
        values = line.split(u',');
    for (QString &v : values)
        v = v.trimmed();
    if (!values.isEmpty())
        values[0].remove(u'*');
    while (values.size() < 5)
        values.append(QStringLiteral("MISSING DATA"));
    return values.mid(0, 5);
}

// Doubling the mark makes the find take it literally: "a^b" becomes "a^^b".
QString literal(const QString &text)
{
    QString out = text;
    return out.replace(u'^', QStringLiteral("^^"));
}

// The line count is one more than the number of "\r" in the cleaned address, so a three-line
// address gives "3".
void prepareRow(ExtractedData::Row &row, bool letter)
{
    if (!letter) {
        PatientName::properNames(row);
        row[ExtractedData::Date] = longDate(row[ExtractedData::Date]);
    }
    QString &address = row[ExtractedData::Address];
    if (!address.isEmpty()) {
        address = cleanUpAddress(address);
        row[ExtractedData::AddressLines] = QString::number(address.count(u'\r') + 1);
    }
    for (QString &field : row)
        field = field.trimmed();
}

} // namespace ReferralHook

namespace {

// Nothing is stored when no store is set or no row was made; the rows go out as the caller left
// them.
void storeRows(const ProjectFiles::Entry &file, const QList<ExtractedData::Row> &rows, bool letter)
{
    const ReferralHook::Store &s = ReferralHook::store();
    if (s && !rows.isEmpty())
        s(file.identity.doctor, rows, letter);
}

} // namespace

namespace {

// A note without addresses: the referring doctors kept for its patient become its rows and are
// typed into it as its copy-to block. False when none are known.
bool readBackInto(Document &document, const ProjectFiles::Entry &file, PageBreaks &walk,
                  const ExtractedData::Row &head, ExtractedData &data)
{
    // With no read-back source set the note is treated as having no known doctors.
    const ReferralReadBack::Source &source = ReferralReadBack::source();
    if (!source)
        return false;
    // Only the copy used for the lookup is prepared, so the names are in the form the table keeps;
    // the rows made below start from the unprepared head.
    ExtractedData::Row patient = head;
    ReferralHook::prepareRow(patient, false);
    const QList<ExtractedData::Row> known = source(file.identity.doctor, patient[ExtractedData::LastName],
                                                   patient[ExtractedData::FirstName]);
    if (known.isEmpty())
        return false;
    QStringList addresses;
    for (const ExtractedData::Row &k : known) {
        ExtractedData::Row row = head;
        // The referring doctor comes from the table; the patient and the date stay the note's own
        // (the table keeps names in their stored form).
        for (const int f : {ExtractedData::ReferringTitle, ExtractedData::ReferringSalutation, ExtractedData::Address})
            row[f] = k[f];
        row[ExtractedData::AddressLines] = QString::number(k[ExtractedData::Address].count(u'\r') + 1);
        data.rows.append(row);
        addresses.append(k[ExtractedData::Address]);
    }
    int typed = 0;
    // The count returned by typeCopyTo is reported to the walk before the caller advances to the
    // next note.
    OfficeSteps::step([&] {
        typed = ReferralReadBack::typeCopyTo(document, walk.noteEnd(), walk.profile().trans, addresses);
    });
    walk.noteGrew(typed);
    return true;
}

} // namespace

bool ExtractDataFromSourceFile(Document &document, const ProjectFiles::Entry &file, ExtractedData &data,
                               const ExtractMode &mode)
{
    data.rows.clear();
    QString all;
    OfficeSteps::step([&] { all = document.text(); });
    // One scan of the whole text decides whether the notes are searched for addresses at all.
    const bool anyAddress = !ReferralHook::addresses(all).isEmpty();
    // Referral and summary modes go on without addresses, so every note still yields its row.
    if (!anyAddress && !mode.referral && !mode.summary) {
        msgBox(file.name + QStringLiteral("\n\nDoes not contain any addresses to make Cover Letters.\n\nClick OK to continue."));
        return false;
    }
    int pages = 1;
    OfficeSteps::step([&] { pages = document.pageCount(); });
    const QString caption = mode.referral ? ReferralHook::kCaption
                                          : QStringLiteral("Extracting data to create Cover Letters for...");
    const QString status = mode.referral ? QStringLiteral("Formatting ") + file.name
                                         : QStringLiteral("Creating Cover Letters and Labels for ") + file.name;
    ProgressWindow progress(status, caption, file.name);
    // The maximum is kept at least 1, and the note counter below is capped at it, so a document
    // with more notes than pages stays at full progress.
    progress.setProgress(0, std::max(1, pages));
    PageBreaks walk(document, PageBreaks::Profile::load(file.identity.practice, file.identity.doctor, file.identity.trans));
    walk.setAskNames(false);
    walk.setCoverLetters(mode.coverLetters);
    OfficeSteps::step([&] { walk.homeKey(); });
    QStringList customLines;
    int note = 0;
    // Runs at least once; the 10000 bound stops the walk even if lastNote never becomes true.
    do {
        progress.setProgress(std::min(++note, std::max(1, pages)), std::max(1, pages));
        walk.SelectNote();
        QString text;
        OfficeSteps::step([&] { text = document.selection().text(); });
        walk.GetDataForCoverLetter();
        const ExtractedData::Row head = walk.row();
        const QStringList blocks = anyAddress ? ReferralHook::addresses(text) : QStringList();
        // A note without an address keeps its row, unless its patient's known referring doctors
        // are read back into it.
        if (blocks.isEmpty() && !(mode.readBack && readBackInto(document, file, walk, head, data)))
            data.rows.append(head);
        for (QString block : blocks) {
            ExtractedData::Row row = head;
            if (mode.customData) {
                // The first line of the block is the custom-data line, not part of the address.
                const qsizetype end = block.indexOf(u'\r');
                const QString line = end < 0 ? block : block.left(end);
                block = end < 0 ? QString() : block.mid(end + 1);
                const QStringList values = ReferralHook::customValues(line);
                for (int i = 0; i < 5; ++i)
                    row[ExtractedData::Custom1 + i] = values.at(i);
                // Kept so the line can be deleted from the document once the walk is done.
                if (!line.isEmpty())
                    customLines.append(line);
            }
            row[ExtractedData::Address] = block;
            row[ExtractedData::AddressLines] = QString::number(block.count(u'\r') + 1);
            data.rows.append(row);
        }
        walk.AdvanceToNextNote();
    } while (!walk.lastNote() && note < 10000);

    // The custom-data lines leave the note, each the first of its kind from the start.
    for (const QString &line : customLines) {
        // Each collected line is searched from the start of the story together with its paragraph
        // mark and deleted once, so a repeated line is removed once per time it was collected.
        OfficeSteps::step([&] {
            Selection s = document.selection();
            s.homeKey(Unit::Story);
            if (s.find(OfficeSteps::find(ReferralHook::literal(line) + QStringLiteral("^p"), true, Wrap::Stop, true)))
                s.deleteText();
        });
    }
    // Prepared only after the walk and the deletions, so those used the lines as read. The rows
    // are changed in place, so the caller's data gets the prepared rows too.
    if (mode.referral) {
        for (ExtractedData::Row &row : data.rows)
            ReferralHook::prepareRow(row, false);
        storeRows(file, data.rows, false);
    }
    // False when the document held no address, even when referral or summary mode still made rows.
    return anyAddress;
}

// Reads the whole text without walking notes. With no address it returns false without a message
// and makes no rows.
bool ExtractDataForLabels(Document &document, const ProjectFiles::Entry &file, ExtractedData &data, bool referral)
{
    data.rows.clear();
    QString text;
    OfficeSteps::step([&] { text = document.text(); });
    const QStringList blocks = ReferralHook::addresses(text);
    if (blocks.isEmpty())
        return false;
    int pages = 1;
    OfficeSteps::step([&] { pages = document.pageCount(); });
    ProgressWindow progress(referral ? QStringLiteral("Formatting ") + file.name
                                     : QStringLiteral("Creating Labels for ") + file.name,
                            QStringLiteral("Extracting data from..."), file.name);
    const int maximum = std::max(1, int(1.33 * pages));
    int done = 0;
    for (const QString &block : blocks) {
        // The counter is capped at the maximum, so more addresses than that keep the bar full.
        progress.setProgress(std::min(++done, maximum), maximum);
        ExtractedData::Row row;
        row[ExtractedData::Address] = block;
        row[ExtractedData::AddressLines] = QString::number(block.count(u'\r') + 1);
        // A letter's row only gets its address cleaned, its line count recomputed and its fields
        // trimmed.
        if (referral)
            ReferralHook::prepareRow(row, true);
        data.rows.append(row);
    }
    // Stored with `letter` true, marking the rows as the addresses of a letter.
    if (referral)
        storeRows(file, data.rows, true);
    return true;
}
