// The project window's "Create Cover Letters/Labels": the walk over the ticked files and the
// cover letters. The label sheet is in Labels.cpp.

#include "CoverLetters.h"

#include "DictationSummary.h"
#include "Messages.h"
#include "OfficeSteps.h"
#include "PatientName.h"
#include "Places.h"
#include "ProgressWindow.h"
#include "ReferralHook.h"
#include "ReferralTable.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "Values.h"
#include "frmQLMProjectForm.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>

#include <algorithm>

namespace {

// Only a referral title equal to exactly "Dr." counts as a doctor. Any other title asks for
// confirmation before the letter is made, and the letter's salutation becomes "Doctors".
const QString kDr = QStringLiteral("Dr.");

// Paragraph marks (\r) in document text become line breaks for message boxes.
QString onScreen(QString text) { return text.replace(u'\r', u'\n'); }

} // namespace

void frmQLMProjectForm::cmdLettersLabels_Click()
{
    // A fresh LettersLabels is made per click, so its last-name cache and site corrections last
    // for one run only.
    LettersLabels(*this, m_word).run();
}

// The doctor's keys are read under the file's practice. A flag is true only when its value
// converts to 1: a missing StandardCoverLetters reads "0" and gives false, while a missing
// PrintHardcopy defaults to "1" and gives true.
LettersLabels::Doctor LettersLabels::Doctor::load(const FileIdentity &identity)
{
    const SettingsStore &store = settings();
    const auto get = [&](const char *key, const QString &defaultValue = QString()) {
        return store.get(identity.practice, Values::doctorKey(identity.doctor, QLatin1String(key)), defaultValue);
    };
    const auto flag = [&](const char *key, int defaultValue = 0) {
        return Values::toInt(get(key, QString::number(defaultValue))) == 1;
    };
    Doctor d;
    d.initials = identity.doctor;
    d.practice = identity.practice;
    d.standardCoverLetters = flag("StandardCoverLetters");
    d.customCoverLetters = flag("CustomCoverLetters");
    d.labelsNotes = flag("LabelsNotes");
    d.labelsLetters = flag("LabelsLetters");
    d.dictationSummary = flag("DictationSummary");
    d.printHardcopy = flag("PrintHardcopy", 1);
    d.fullName = get("DoctorFullName");
    d.formLetterFile = get("FormLetterFile");
    return d;
}

// The site corrections and the default initials are read once per run; the initials default to
// "qlm".
LettersLabels::LettersLabels(frmQLMProjectForm &form, WordApp &word)
    : m_form(form), m_word(word), m_site(SiteCorrections::load(settings())),
      m_defaultInitials(settings().get(Values::kSettings, QStringLiteral("DefaultInitials"), QStringLiteral("qlm")))
{
}

void LettersLabels::setCell(int row, int column, const QString &text) { m_form.setCell(row, column, text); }

void LettersLabels::run()
{
    // The files ticked now, in project order: the documents made on the way join the list after them.
    const QList<int> rows = m_form.tickedRowsOrTell();
    if (rows.isEmpty())
        return;
    // Rows past the end of projectFiles are skipped. A WordError on one file is reported and the
    // walk goes on with the next file. A false result from processFile, such as a missing template
    // or form letter, stops the walk.
    for (int row : rows) {
        if (row >= m_form.projectFiles.count())
            continue;
        try {
            if (!processFile(row))
                break;
        } catch (const WordError &e) {
            Messages::errorHandler(QStringLiteral("cmdLettersLabels"), e.number(), e.description());
        }
    }
    m_form.setStatus(Messages::kReady);
}

// Returns true to continue the walk. Returning false means a letter or label document could not be
// made, and the file is then neither marked nor saved.
bool LettersLabels::processFile(int row)
{
    const ProjectFiles::Entry file = m_form.projectFiles.at(row);
    m_form.lstSourceProjectFiles->setCurrentRow(row);
    m_form.HighlightRow(row);
    // User input is excluded, so the highlight repaints without accepting clicks during the run.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Document doc = m_word.document(file.name);
    doc.activate();
    // Documents made by this code carry Author "QLM" (see addToProject), so the letters and sheets
    // already made are never treated as sources.
    if (doc.property(DocProperty::Author) == QLatin1String("QLM"))
        return true;
    QString first;
    // The first paragraph is read inside an OfficeSteps step; a dictation summary sheet is passed
    // over.
    OfficeSteps::step([&] { first = doc.paragraph(1); });
    if (first.contains(QLatin1String("Dictation Summary"), Qt::CaseInsensitive))
        return true;
    const Doctor doctor = Doctor::load(file.identity);
    const QString type = file.identity.fileType;
    // Only notes and letters are processed; any other type is left untouched and unsaved.
    if (type != FileTypes::kNote && type != FileTypes::kLetter)
        return true;

    ExtractedData data;       // the note's rows, for letters and the summary
    ExtractedData labelRows;  // the addresses for labels when no letters were made
    bool extracted = false;
    bool addresses = false;
    if (type == FileTypes::kNote) {
        // Traced example: with no letters and labelsNotes on, a note whose extraction finds no
        // address gets "N/A" under letters and "0" under labels.
        if (!doctor.makesLetters()) {
            setCell(row, frmQLMProjectForm::ColCoverLetters, QStringLiteral("N/A"));
            if (!doctor.labelsNotes)
                setCell(row, frmQLMProjectForm::ColLabels, QStringLiteral("N/A"));
            else if (!(addresses = ExtractDataForLabels(doc, file, labelRows, false)))
                setCell(row, frmQLMProjectForm::ColLabels, QStringLiteral("0"));
        } else {
            m_form.setStatus(QStringLiteral("Creating Cover Letters and Labels for ") + file.name);
            ExtractMode mode;
            mode.referral = false;
            mode.coverLetters = true;
            mode.summary = doctor.dictationSummary;
            mode.customData = doctor.customCoverLetters;
            // The result tells whether any addresses were found; with none, both columns read "0".
            addresses = ExtractDataFromSourceFile(doc, file, data, mode);
            extracted = true;
            if (!addresses) {
                setCell(row, frmQLMProjectForm::ColCoverLetters, QStringLiteral("0"));
                setCell(row, frmQLMProjectForm::ColLabels, QStringLiteral("0"));
            } else if (!PutDataIntoCoverLetters(row, data, doctor)) {
                return false;
            }
            // The rows have already been cleaned and prepared by PutDataIntoCoverLetters, since
            // data is passed by reference, so the labels use the same addresses.
            labelRows = data;
        }
        if (doctor.dictationSummary) {
            // The summary needs the note's rows; extraction is run here only when the letter step
            // did not already run it, and its result is ignored.
            if (!extracted) {
                ExtractMode mode;
                mode.referral = false;
                mode.coverLetters = true;
                mode.summary = true;
                ExtractDataFromSourceFile(doc, file, data, mode);
            }
            m_form.setStatus(QStringLiteral("Processing Dictation Summary Sheet..."));
            DictationSummaryOptions options;
            options.programFolder = Places::supportFolder();
            options.doctorFullName = doctor.fullName;
            options.coverLetterRule = m_site.hasCoverLetterRule(doctor.initials);
            ProcessDictationSummarySheet(m_word, doc, data, options);
        }
        // Labels for a note need addresses. The last argument tells PutLabelsOnForm whether
        // letters were made for this doctor.
        if (doctor.labelsNotes && addresses && !PutLabelsOnForm(row, labelRows, doctor, doctor.makesLetters()))
            return false;
    } else if (doctor.labelsLetters) {
        m_form.setStatus(QStringLiteral("Creating Labels for ") + file.name);
        if (!ExtractDataForLabels(doc, file, labelRows, false))
            setCell(row, frmQLMProjectForm::ColLabels, QStringLiteral("0"));
        else if (!PutLabelsOnForm(row, labelRows, doctor, false))
            return false;
    } else {
        setCell(row, frmQLMProjectForm::ColLabels, QStringLiteral("N/A"));
    }

    // The file keeps its marks for the next time it is opened.
    doc.activate();
    // Subject and Manager store the cell texts of the cover-letter and label columns.
    doc.setProperty(DocProperty::Subject, m_form.cell(row, frmQLMProjectForm::ColCoverLetters));
    doc.setProperty(DocProperty::Manager, m_form.cell(row, frmQLMProjectForm::ColLabels));
    Selection sel = doc.selection();
    sel.endKey(Unit::Story);
    sel.typeText(QStringLiteral(" "));
    doc.save();
    // With PrintHardcopy off, the source is unticked once processed; addToProject does the same
    // for the documents it adds.
    if (!doctor.printHardcopy)
        m_form.lstSourceProjectFiles->item(row)->setCheckState(Qt::Unchecked);
    return true;
}

// ---- the letters ----

void LettersLabels::cleanAddress(ExtractedData::Row &row)
{
    // AddressLines counts the lines separated by \r: "Dr A\rMain St\rTown" gives 3, and an empty
    // address gives 0.
    QString &address = row[ExtractedData::Address];
    address = ReferralHook::cleanUpAddress(address).trimmed();
    row[ExtractedData::AddressLines] = QString::number(address.isEmpty() ? 0 : address.count(u'\r') + 1);
}

void LettersLabels::FormatDataForCoverLetters(ExtractedData::Row &row)
{
    // The title and last name for the salutation come from the address text.
    const ReferralTable::DoctorName name = ReferralTable::doctorNameOf(row[ExtractedData::Address]);
    row[ExtractedData::ReferringTitle] = name.title;
    row[ExtractedData::ReferringSalutation] = name.lastName;
    // Every field from AppointmentDescription to the last one is cleaned, except empty values and
    // "MISSING DATA".
    for (int field = ExtractedData::AppointmentDescription; field < ExtractedData::kFieldCount; ++field) {
        QString &value = row[field];
        if (!value.isEmpty() && value != QLatin1String("MISSING DATA"))
            value = PatientName::removeMarks(value);
    }
}

// The steps run in order: format, trim every field, set proper names, then settle the last name,
// and finally turn the date into its long form.
void LettersLabels::prepareForLetter(ExtractedData::Row &row)
{
    FormatDataForCoverLetters(row);
    for (QString &field : row)
        field = field.trimmed();
    // A patient with several copy-to addresses is asked about once.
    PatientName::properNames(row);
    // The key joins the first and last name, as in "John|Smith". The first row for a patient runs
    // FormatPatientName and stores the result; later rows reuse it.
    const QString key = row[ExtractedData::FirstName] + u'|' + row[ExtractedData::LastName];
    if (const auto known = m_lastNames.constFind(key); known != m_lastNames.constEnd()) {
        row[ExtractedData::LastName] = *known;
    } else {
        PatientName::FormatPatientName(row);
        m_lastNames.insert(key, row[ExtractedData::LastName]);
    }
    row[ExtractedData::Date] = ReferralHook::longDate(row[ExtractedData::Date]);
}

QList<QPair<QString, QString>> LettersLabels::placeholders(const ExtractedData::Row &row, const Doctor &doctor,
                                                           const QString &defaultInitials)
{
    // With suffix "Jr", <PatientTitle> becomes ", Jr"; with no suffix it is empty.
    const QString &suffix = row[ExtractedData::NameSuffix];
    QList<QPair<QString, QString>> list = {
        {QStringLiteral("<Date>"), row[ExtractedData::Date]},
        {QStringLiteral("<Reff.Dr.Address>"), row[ExtractedData::Address]},
        {QStringLiteral("<PatientFirstName>"), row[ExtractedData::FirstName]},
        {QStringLiteral("<PatientLastName>"), row[ExtractedData::LastName]},
        {QStringLiteral("<PatientTitle>"), suffix.isEmpty() ? QString() : QStringLiteral(", ") + suffix},
        {QStringLiteral("<Reff.Dr.LastName>"), row[ExtractedData::ReferringTitle] == kDr
                                                   ? row[ExtractedData::ReferringSalutation]
                                                   : QStringLiteral("Doctors")},
        {QStringLiteral("<Appt.Desc.>"), row[ExtractedData::AppointmentDescription]},
        {QStringLiteral("<DOB>"), row[ExtractedData::DateOfBirth]},
        {QStringLiteral("<PatientNumber>"), row[ExtractedData::PatientNumber]},
        {QStringLiteral("<SSN>"), row[ExtractedData::SocialSecurityNumber]},
    };
    // <Custom1> through <Custom5> take the five fields starting at Custom1.
    for (int i = 0; i < 5; ++i)
        list.append({QStringLiteral("<Custom%1>").arg(i + 1), row[ExtractedData::Custom1 + i]});
    list.append({QStringLiteral("<DoctorName>"), doctor.fullName});
    list.append({QStringLiteral("<DoctorInitials>"), doctor.initials});
    list.append({QStringLiteral("<DefaultInitials>"), defaultInitials});
    return list;
}

QString LettersLabels::formLetterOf(const ExtractedData::Row &row, const Doctor &doctor) const
{
    // A doctor with their own forms gets "QLM AB Form" for an "INITIAL EVALUATION" (in any case)
    // and "QLM AB FU Form" otherwise, both from the support folder. Everyone else gets their
    // FormLetterFile from the FormLetterFolder setting.
    if (m_site.hasOwnFormLetters(doctor.initials)) {
        const bool initial = row[ExtractedData::AppointmentDescription].compare(QLatin1String("INITIAL EVALUATION"),
                                                                               Qt::CaseInsensitive) == 0;
        return Places::supportFile(QStringLiteral("QLM ") + doctor.initials
                                   + (initial ? QStringLiteral(" Form") : QStringLiteral(" FU Form")));
    }
    const QString folder = settings().get(Values::kSettings, QStringLiteral("FormLetterFolder"), Places::programFolder());
    return Places::fileIn(folder, doctor.formLetterFile);
}

// Searches from the end, so the newest matching file wins. The file must also be open as a
// document; the name match ignores case. Returns -1 when none matches.
int LettersLabels::projectFileWith(const QString &mark) const
{
    const ProjectFiles &files = m_form.projectFiles;
    for (int i = files.count() - 1; i >= 0; --i)
        if (files.at(i).name.contains(mark, Qt::CaseInsensitive) && m_word.hasDocument(files.at(i).name))
            return i;
    return -1;
}

bool LettersLabels::addToProject(Document &doc, int sourceRow, const QString &what, const QString &fileType,
                                 const Doctor &doctor)
{
    const ProjectFiles::Entry source = m_form.projectFiles.at(sourceRow);
    // The source's name up to the doctor's initials; a name without them keeps its whole stem.
    const qsizetype at = source.name.indexOf(doctor.initials, 0, Qt::CaseInsensitive);
    const QString stem = at >= 0 ? source.name.left(at) : QFileInfo(source.name).completeBaseName() + u' ';
    Ui::FileRequest request;
    request.title = QStringLiteral("Save As... ") + what + QStringLiteral(" for ") + source.name;
    request.folder = settings().get(doctor.practice, QStringLiteral("PracticeFolder"), Places::programFolder());
    request.fileName = stem + doctor.initials + u' ' + what + QStringLiteral(" - QLM");
    request.filter = QStringLiteral("Word Documents (*.doc)");
    request.defaultSuffix = QStringLiteral("doc");
    QString target;
    // The dialog repeats until a name is given, or until the user confirms cancelling. On cancel
    // the document is closed unsaved and false is returned.
    while (target.isEmpty()) {
        target = ui().saveFile(request);
        if (!target.isEmpty())
            break;
        // Asked so that the dialog can be left: without a name the document is not made.
        if (msgBox(QStringLiteral("You clicked cancel.\n\nWould you like to cancel the ") + what + QStringLiteral(" for ")
                       + source.name + u'?',
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QStringLiteral("Cancel save?"),
                   QMessageBox::No)
            == QMessageBox::Yes) {
            doc.close(false);
            return false;
        }
        msgBox(QStringLiteral("Please enter a valid file name for this project."));
    }
    // This Author mark makes processFile skip the document later.
    doc.setProperty(DocProperty::Author, QStringLiteral("QLM"));
    doc.saveAs(target);

    // The new document becomes the last project entry. It takes the doctor's initials and
    // practice, "/" plus the default initials, and the given type.
    m_form.appendFile(doc.fullName());
    const int added = m_form.projectFiles.count() - 1;
    m_form.projectFiles[added].identity = {doctor.initials, doctor.practice, QStringLiteral("/") + m_defaultInitials, fileType};
    setCell(added, frmQLMProjectForm::ColFormated, QStringLiteral("Formated"));
    setCell(added, frmQLMProjectForm::ColCoverLetters, QStringLiteral("N/A"));
    setCell(added, frmQLMProjectForm::ColLabels, QStringLiteral("N/A"));
    if (!doctor.printHardcopy) {
        m_form.lstSourceProjectFiles->item(added)->setCheckState(Qt::Unchecked);
        m_form.lstSourceProjectFiles->item(sourceRow)->setCheckState(Qt::Unchecked);
    }
    // The selection returns to the source row after the append.
    m_form.lstSourceProjectFiles->setCurrentRow(sourceRow);
    m_form.HighlightRow(sourceRow);
    return true;
}

// Found reuses the open document; New adds one from the template; Cancelled means the user gave no
// name. Missing means the template was not found, and the source's column is set to "0". Other
// Word errors propagate to run.
LettersLabels::Made LettersLabels::projectDocument(Document &doc, int row, const QString &what, const QString &fileType,
                                                  const Doctor &doctor)
{
    // For example, "AB Cover Letters" for a doctor with the initials "ab".
    if (const int found = projectFileWith(doctor.initials.toUpper() + u' ' + what); found >= 0) {
        doc = m_word.document(m_form.projectFiles.at(found).name);
        doc.activate();
        return Made::Found;
    }
    const QString templateName = QStringLiteral("QLM ") + what + QStringLiteral(".dot");
    try {
        doc = m_word.addFromTemplate(Places::supportFile(templateName));
    } catch (const WordError &e) {
        if (e.number() != WordError::FileNotFound)
            throw;
        Messages::missingSupportFile(templateName);
        setCell(row, fileType == FileTypes::kLabel ? frmQLMProjectForm::ColLabels : frmQLMProjectForm::ColCoverLetters,
                QStringLiteral("0"));
        return Made::Missing;
    }
    return addToProject(doc, row, what, fileType, doctor) ? Made::New : Made::Cancelled;
}

bool LettersLabels::PutDataIntoCoverLetters(int row, ExtractedData &data, const Doctor &doctor)
{
    const QString name = m_form.projectFiles.at(row).name;
    // Addresses are cleaned first, so an address that cleans to empty is not wanted.
    for (ExtractedData::Row &r : data.rows)
        if (!r[ExtractedData::Address].isEmpty())
            cleanAddress(r);
    // Under the site's cover-letter rule, only rows whose trimmed Custom1 is "cl" (in any case)
    // get letters.
    const bool clRule = m_site.hasCoverLetterRule(doctor.initials);
    const auto wanted = [&](const ExtractedData::Row &r) {
        return !r[ExtractedData::Address].isEmpty()
            && (!clRule || r[ExtractedData::Custom1].trimmed().compare(QLatin1String("cl"), Qt::CaseInsensitive) == 0);
    };
    // With nothing wanted, the column reads "0" and no document is opened or made.
    if (std::none_of(data.rows.cbegin(), data.rows.cend(), wanted)) {
        setCell(row, frmQLMProjectForm::ColCoverLetters, QStringLiteral("0"));
        return true;
    }

    // The doctor's cover-letter document of this project, the newest when there are several (the
    // label sheet made after it is no reason to start another).
    Document letters;
    // Missing stops the walk. Cancelled continues it with this file's letter cell left as it was.
    switch (projectDocument(letters, row, QStringLiteral("Cover Letters"), FileTypes::kLetter, doctor)) {
    case Made::Missing:
        return false;
    case Made::Cancelled:
        return true;
    case Made::Found:
    case Made::New:
        break;
    }

    ProgressWindow progress(QStringLiteral("Creating Cover Letters and Labels for ") + name,
                            QStringLiteral("Creating Cover Letters for..."), name);
    // The maximum is kept at least 1, and done is clamped to it; skipped rows still advance the
    // bar.
    const int maximum = std::max(1, int(data.rows.size()));
    int made = 0;
    int done = 0;
    bool stop = false;
    Selection sel = letters.selection();
    for (ExtractedData::Row &r : data.rows) {
        progress.setProgress(std::min(++done, maximum), maximum);
        if (!wanted(r))
            continue;
        prepareForLetter(r);
        // A row answered No is skipped and not counted.
        if (r[ExtractedData::ReferringTitle] != kDr
            && msgBox(onScreen(r[ExtractedData::Address])
                          + QStringLiteral("\n\nThis Address does not have a doctor.  Would you like to make a letter anyway?"),
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning,
                      QStringLiteral("Caution! Confirm if you want a letter"))
                != QMessageBox::Yes)
            continue;
        const QString form = formLetterOf(r, doctor);
        sel.endKey(Unit::Story);
        // A break goes before each letter only when the document already has text, so the first
        // letter starts at the top.
        if (!letters.text().trimmed().isEmpty())
            sel.insertBreak();
        // Each replacement search starts at this position, the start of the new letter.
        const int start = sel.start();
        try {
            sel.insertFile(form);
        } catch (const WordError &e) {
            // A missing form letter ends the loop; letters already made are still counted and
            // saved, and false is returned. Other errors are rethrown.
            if (e.number() != WordError::FileNotFound)
                throw;
            if (m_site.hasOwnFormLetters(doctor.initials)) {
                const QString file = QStringLiteral("'QLM ") + doctor.initials + QStringLiteral(" Form'");
                msgBox(file + QStringLiteral(" is not in:\n\n") + QDir::toNativeSeparators(Places::programFolder())
                       + QStringLiteral("\n\n") + file + QStringLiteral(" must be in the same directory as 'Quillmate'"));
            } else {
                Messages::errorHandler(QStringLiteral("PutDataIntoCoverLetters"), e.number(), e.description());
            }
            stop = true;
            break;
        }
        // The form letter's own last paragraph mark.
        const int end = sel.start();
        // Removes the last inserted character, and only when the insert added text.
        if (end > start) {
            sel.setRange(end - 1, end);
            sel.deleteText();
        }
        for (const auto &[placeholder, value] : placeholders(r, doctor, m_defaultInitials)) {
            sel.setRange(start, start);
            FindOptions f = OfficeSteps::find(placeholder);
            // The value is made literal, and each \r becomes ^p, the paragraph mark in replacement
            // text.
            f.replacement = ReferralHook::literal(value).replace(u'\r', QStringLiteral("^p"));
            f.replace = Replace::All;
            sel.replaceAll(f);
        }
        ++made;
    }
    // The cell shows the number of letters actually made. The source document is reactivated so
    // the caller continues on it.
    setCell(row, frmQLMProjectForm::ColCoverLetters, QString::number(made));
    if (!letters.saved())
        letters.save();
    m_word.document(name).activate();
    return !stop;
}
