/*
 * Formats the files of a project in the office application. formatFile opens or reuses a file's
 * document. In create-data mode it only extracts referrals from notes and letters; otherwise it
 * formats notes and letters whose Keywords property is not yet "Formated". Note formatting runs in
 * a fixed order: address pruning, heading and date-placeholder removal, blank-line squeezing,
 * added spacing, referral extraction, then page-two breaks through PageBreaks. The page-break
 * step, when the doctor's option is on, writes the lines added to Comments and the mark to
 * Keywords. Per-doctor choices come from settings through doctorValue, and per-site ones from
 * SiteCorrections loaded at construction. Office calls run inside step().
 */
#include "Formatting.h"

#include "OfficeSteps.h"
#include "PageBreaks.h"
#include "Places.h"
#include "ProgressWindow.h"
#include "ReferralHook.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "Values.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

const QString kFormated = QStringLiteral("Formated");
const QString kDone = QStringLiteral("Done");
const QString kDatabaseFile = QStringLiteral("QLM Database.mdb");
// Safety stop for the search-and-insert loops: each pass moves on, but a document the office
// lays out oddly must not keep the command forever.
constexpr int kMaxPasses = 5000;

using OfficeSteps::step;
// A replace-all search whose replacement is `replacement`, with the given wrap setting.
FindOptions replaceAllOf(const QString &text, const QString &replacement, Wrap wrap)
{
    FindOptions f = OfficeSteps::find(text, true, wrap, true);
    f.replacement = replacement;
    f.replace = Replace::All;
    return f;
}

// A progress window shown only while a step runs.
class StepProgress
{
public:
    // The window is built in place, and its maximum is raised to at least 1 so an empty range
    // still shows.
    StepProgress(const QString &caption, const QString &fileName, int maximum)
        : m_window(std::in_place, QStringLiteral("Formatting ") + fileName, caption, fileName), m_maximum(std::max(1, maximum))
    {
        m_window->setProgress(0, m_maximum);
    }
    void set(int value) { m_window->setProgress(std::clamp(value, 0, m_maximum), m_maximum); }
    // The count is raised before it is shown, so the first advance displays 1. Values past the
    // maximum stay at the maximum.
    void advance() { set(++m_value); }

private:
    std::optional<ProgressWindow> m_window;
    int m_maximum;
    int m_value = 0;
};

} // namespace

Formatter::Formatter(WordApp &word, Options options)
    : m_word(word), m_options(options), m_site(SiteCorrections::load(settings()))
{
}

// Returns true when database access is off or the database file is in its private place.
// Otherwise, in create-data mode, it shows where the file belongs and returns false; in formatting
// mode it asks whether to go on, with No as the default.
bool Formatter::databaseReady(bool access, bool createData)
{
    if (!access || QFileInfo::exists(Places::privateFile(kDatabaseFile)))
        return true;
    const QString folder = Places::programFolder();
    const QString notHere = QStringLiteral("The QLM Database is not in the same directory as the QLM program.\n\n"
                                           "Please put the file in the proper location and try again.\n\n");
    if (createData) {
        msgBox(notHere + QStringLiteral("The proper directory is: ") + folder);
        return false;
    }
    return msgBox(notHere + QStringLiteral("No database functions will be able to be performed until you correct the problem.\n\n"
                                           "The proper directory is: ")
                      + folder + QStringLiteral("\n\nWould you like to continue to format anyway?"),
                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, QStringLiteral("Database not found!"),
                  QMessageBox::No)
        == QMessageBox::Yes;
}

QString Formatter::doctorValue(const ProjectFiles::Entry &file, const char *key, const QString &defaultValue) const
{
    return settings().get(file.identity.practice, Values::doctorKey(file.identity.doctor, QLatin1String(key)), defaultValue);
}

Document Formatter::documentOf(const ProjectFiles::Entry &file)
{
    // After a lost office the project's documents are gone: the file is opened in a fresh one.
    if (m_word.hasDocument(file.name))
        return m_word.document(file.name);
    return m_word.open(file.path);
}

// In create-data mode it returns "Done" for notes and letters and nothing for other types, and the
// document is not saved. Otherwise it returns "Formated" when a note or letter was formatted in
// this call, and nothing when the file was already marked. In both formatting cases a changed
// document is saved.
QString Formatter::formatFile(const ProjectFiles::Entry &file)
{
    Document doc = documentOf(file);
    const QString &type = file.identity.fileType;
    if (m_options.createData) {
        if (type != FileTypes::kNote && type != FileTypes::kLetter)
            return QString();
        if (m_options.access)
            extractReferrals(doc, file);
        return kDone;
    }
    doc.activate();
    QString mark;
    QString keywords;
    // When this step fails, keywords stays empty and the file is formatted.
    step([&] { keywords = doc.property(DocProperty::Keywords); });
    if (keywords != kFormated) {
        if (type == FileTypes::kNote) {
            formatNote(doc, file);
            mark = kFormated;
        } else if (type == FileTypes::kLetter) {
            formatLetter(doc, file);
            mark = kFormated;
        }
    }
    if (!doc.saved())
        doc.save();
    return mark;
}

void Formatter::extractReferrals(Document &doc, const ProjectFiles::Entry &file)
{
    ExtractedData data;
    step([&] { doc.selection().homeKey(Unit::Story); });
    if (file.identity.fileType == FileTypes::kNote) {
        ExtractMode mode;
        // Data is read back only outside create-data mode, and only when the doctor's
        // "ExtractRefferalDatabase" setting is 1.
        mode.readBack = !m_options.createData && Values::toInt(doctorValue(file, "ExtractRefferalDatabase")) == 1;
        ExtractDataFromSourceFile(doc, file, data, mode);
    } else {
        ExtractDataForLabels(doc, file, data);
    }
}

void Formatter::pruneAddresses(Document &doc, const ProjectFiles::Entry &file)
{
    Selection sel = doc.selection();
    // The ZIP code is searched with a leading space in front of it.
    const QString zip = QStringLiteral(" ") + m_site.addressPruningZip;
    int lastEnd = -1;
    // The last occurrence of the ZIP code.
    step([&] {
        sel.homeKey(Unit::Story);
        // After the loop, lastEnd is the end of the last match; no match at all leaves -1 and
        // nothing is pruned.
        for (int pass = 0; pass < kMaxPasses && sel.find(OfficeSteps::find(zip, true, Wrap::Stop, true)); ++pass)
            lastEnd = sel.end();
    });
    if (lastEnd < 0)
        return;
    // Progress is measured in character positions, up to the end of the last ZIP code.
    StepProgress progress(QStringLiteral("Removing unwanted doctors for..."), file.name, lastEnd);
    int from = 0;
    int addressStart = 0;
    int previousEnd = -1;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        int zipEnd = -1;
        step([&] {
            sel.setRange(from, from);
            if (sel.find(OfficeSteps::find(zip, true, Wrap::Continue, true)))
                zipEnd = sel.end();
        });
        // A match at or before the previous end means the search wrapped past the last ZIP code.
        if (zipEnd < 0 || zipEnd <= previousEnd) // none left, or wrapped round to an earlier one
            break;
        previousEnd = zipEnd;
        progress.set(zipEnd);
        step([&] {
            // The address runs from the "Dr. " match to the end of this ZIP code. When no "Dr. "
            // is found, the previous start is kept.
            if (sel.find(OfficeSteps::find(QStringLiteral("Dr. "), false, Wrap::Continue)))
                addressStart = sel.start();
        });
        from = zipEnd;
        QString address;
        step([&] { address = doc.range(addressStart, zipEnd); });
        // A surname found in the address triggers the question. Answering No tries the next
        // surname; a deletion ends the surname loop for this address.
        for (const QString &surname : m_site.prunedSurnames) {
            if (surname.isEmpty() || !address.contains(surname, Qt::CaseInsensitive))
                continue;
            const QString question = QString(address).replace(u'\r', u'\n') + QStringLiteral("\n\nDo you want to remove the address for this doctor?");
            if (msgBox(question, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoIcon,
                       QStringLiteral("Caution! Remove address?"))
                != QMessageBox::Yes)
                continue;
            step([&] {
                // The "Dr." line stays; the lines below it up to the ZIP code go.
                sel.setRange(addressStart, addressStart);
                sel.moveDown(1);
                sel.homeKey(Unit::Line);
                const int cut = sel.start();
                if (cut > addressStart && cut < zipEnd) {
                    sel.setRange(cut, zipEnd);
                    sel.deleteText();
                    // Positions after the cut shift back by the deleted length. Example: cut 120,
                    // zipEnd 180 and lastEnd 900 give lastEnd 840. Searching then resumes at the
                    // cut.
                    lastEnd -= zipEnd - cut;
                    previousEnd = cut;
                    from = cut;
                }
            });
            break;
        }
        // The walk stops once it reaches the last ZIP code found before it began.
        if (previousEnd >= lastEnd || zipEnd >= lastEnd)
            break;
    }
    step([&] { sel.homeKey(Unit::Story); });
}

void Formatter::addSpacing(Document &doc, const ProjectFiles::Entry &file)
{
    Selection sel = doc.selection();
    int pages = 1;
    step([&] { pages = doc.pageCount(); });
    StepProgress progress(QStringLiteral("Adding back in extra spaces for..."), file.name, pages);
    int columns = 0;
    step([&] {
        // Only the first table's column count is read; a document without tables counts as 0
        // columns.
        if (doc.tableCount() > 0)
            columns = doc.tableColumns(1);
    });
    step([&] { sel.homeKey(Unit::Story); });
    if (columns < 6) {
        // A blank line after each dated entry ("03/12/03 - ...").
        for (int pass = 0; pass < kMaxPasses; ++pass) {
            bool found = false;
            // In office searches "^#" matches any digit, so this finds dated entries such as
            // "03/12/03 - ".
            step([&] { found = sel.find(OfficeSteps::find(QStringLiteral("^#^#/^#^#/^#^# - "))); });
            if (!found)
                break;
            step([&] {
                sel.moveDown(1);
                sel.homeKey(Unit::Line);
                sel.typeParagraph();
            });
            progress.advance();
        }
    }
    // A blank line above the line before each signature rule.
    step([&] { sel.homeKey(Unit::Story); });
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        bool found = false;
        // A run of 31 underscores marks a signature rule.
        step([&] { found = sel.find(OfficeSteps::find(QString(31, u'_'))); });
        if (!found)
            break;
        step([&] {
            sel.moveUp(1);
            sel.homeKey(Unit::Line);
            sel.removeNumbers();
            sel.typeParagraph();
            // Moving down past the rule keeps the next search from finding the same rule again.
            sel.moveDown(2);
        });
        progress.advance();
    }
}

void Formatter::formatNote(Document &doc, const ProjectFiles::Entry &file)
{
    Selection sel = doc.selection();
    const QString &practice = file.identity.practice;
    step([&] { sel.homeKey(Unit::Story); });

    if (m_site.prunesAddresses(practice))
        pruneAddresses(doc, file);

    // Headings the doctor does not want, each with the empty line after it.
    for (const QString &heading : Values::readNameList(doctorValue(file, "HeadingsToRemove", QStringLiteral("None"))))
        for (const char *ending : {"", " ", "  "})
            step([&] { sel.replaceAll(replaceAllOf(heading + QLatin1String(ending) + QStringLiteral("^p^p"), QString(), Wrap::Continue)); });

    if (m_site.removesDatePlaceholder(practice))
        step([&] { sel.replaceAll(replaceAllOf(QStringLiteral("00/00/00"), QString(), Wrap::Continue)); });

    if (Values::toInt(doctorValue(file, "RemoveExtraBlankLines")) == 1) {
        const int allowed = std::max(0, Values::toInt(doctorValue(file, "NumOfBlankLines")));
        // Example: with 1 blank line allowed, "^p^p^p" becomes "^p^p".
        const QString longer = QStringLiteral("^p").repeated(allowed + 2);
        const QString shorter = QStringLiteral("^p").repeated(allowed + 1);
        step([&] { sel.homeKey(Unit::Story); });
        // A pass that replaced nothing left the text as it was: the passes after it would too.
        for (int pass = 0, replaced = 1; pass < 10 && replaced > 0; ++pass)
            if (!step([&] { replaced = sel.replaceAll(replaceAllOf(longer, shorter, Wrap::Stop)); }))
                replaced = 1;
        // "^m" is a manual page break: an extra paragraph mark before a page break is removed, in
        // at most three passes.
        for (int pass = 0, replaced = 1; pass < 3 && replaced > 0; ++pass)
            if (!step([&] { replaced = sel.replaceAll(replaceAllOf(QStringLiteral("^p^p^m"), QStringLiteral("^p^m"), Wrap::Stop)); }))
                replaced = 1;
    }

    if (m_site.addsSpacing(practice))
        addSpacing(doc, file);

    // The lines referral extraction adds count as lines formatting added; without extraction
    // the two counts agree and are not taken.
    int extraLines = 0;
    step([&] { sel.homeKey(Unit::Story); });
    if (m_options.access && Values::toInt(doctorValue(file, "MaintainRefferalDatabase")) == 1) {
        int before = 0;
        step([&] { before = doc.lineCount(); });
        step([&] { sel.homeKey(Unit::Story); });
        extractReferrals(doc, file);
        int after = 0;
        step([&] { after = doc.lineCount(); });
        // A drop in the line count is taken as 0.
        extraLines = std::max(0, after - before);
    }

    if (Values::toInt(doctorValue(file, "NotePage2s")) == 1) {
        int pages = 1;
        step([&] { pages = doc.pageCount(); });
        // The bar's maximum is twice the page count, and it advances once per note.
        StepProgress progress(QStringLiteral("Formatting..."), file.name, 2 * pages);
        PageBreaks walk(doc, PageBreaks::Profile::load(practice, file.identity.doctor, file.identity.trans));
        step([&] { walk.homeKey(); });
        // The do-while runs the page-break walk on at least one note: select it, measure its
        // pages, add page-two breaks, then move to the next note.
        do {
            progress.advance();
            walk.SelectNote();
            walk.measurePages();
            walk.ProcessNotePageBreaks();
            walk.AdvanceToNextNote();
        } while (!walk.lastNote());
        step([&] {
            // Comments records the lines extraction added plus the lines the page-break walk
            // added, never below 0.
            doc.setProperty(DocProperty::Comments, QString::number(std::max(0, extraLines + walk.linesAdded())));
            doc.setProperty(DocProperty::Keywords, kFormated);
        });
    }
}

void Formatter::formatLetter(Document &doc, const ProjectFiles::Entry &file)
{
    if (m_options.access && Values::toInt(doctorValue(file, "MaintainRefferalDatabase")) == 1)
        extractReferrals(doc, file);
    // When the doctor's "LetterPage2s" setting is not 1, formatting stops here and the Keywords
    // property is left unchanged.
    if (Values::toInt(doctorValue(file, "LetterPage2s")) != 1)
        return;
    int pages = 1;
    step([&] { pages = doc.pageCount(); });
    StepProgress progress(QStringLiteral("Formatting..."), file.name, pages);
    PageBreaks walk(doc, PageBreaks::Profile::load(file.identity.practice, file.identity.doctor, file.identity.trans));
    step([&] { walk.homeKey(); });
    do {
        progress.advance();
        walk.SelectNote();
        walk.measurePages();
        walk.ProcessLetterPageBreaks();
        walk.AdvanceToNextNote();
    } while (!walk.lastNote());
    step([&] {
        doc.setProperty(DocProperty::Comments, QString::number(std::max(0, walk.linesAdded())));
        doc.setProperty(DocProperty::Keywords, kFormated);
    });
}
