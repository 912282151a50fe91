/*
 * Seeds a demonstration office by writing a fixed set of practices, doctors, typists and documents
 * into a SettingsStore and, through WordApp, into document files. writeSettings saves the global
 * section, then each practice's section with its doctors' keyed entries and formatting profiles,
 * then one section per typist, all inside a single SettingsStore::Batch. documents lists the
 * sample files with their paragraphs, owner, practice, typist suffix, kind and properties.
 * makeDocuments writes each one into a folder through a temporary flat ODF file opened in the word
 * application. document finds one by file name and throws std::out_of_range when there is none.
 */
#include "SampleOffice.h"

#include "SettingsStore.h"
#include "Values.h"
#include "WordApp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <stdexcept>

namespace SampleOffice {

namespace {

// Section of the office-wide values that writeSettings saves.
const QString kSettings = QStringLiteral("Settings");

// One sample practice. writeSettings writes it under a section named by name, and writeDoctor
// copies its address and phone fields into each of its doctors.
struct PracticeData
{
    // The practice's section name. doctors() and documents() refer to the practice by this exact
    // string.
    QString name;
    QString fullName;
    QString address;
    QString areaCode, mainLine, faxLine;
    QString contact;
    QString billingUnits; // "Lines" or "Pages"
    QString billingRate;
    // True means billing by character lines: writeSettings then sets CharacterLines and WithSpaces
    // to yes and CharactersPerLine to 65.00 instead of using actual lines.
    bool characterLines;
};

// Rebuilt on each call. The order here is the order of the settings' practice list and of the
// practice sections written.
QList<PracticeData> practiceData()
{
    return {
        {"Lakeside Family Practice", "Lakeside Family Practice, S.C.", "1200 Lakeshore Drive\r\nSpringfield, IL 62704",
         "217", "555-0142", "555-0143", "Carol Jennings", "Lines", "0.1450", false},
        {"Northgate Cardiology", "Northgate Cardiology Associates", "48 Northgate Plaza, Suite 300\r\nSpringfield, IL 62702",
         "217", "555-0190", "555-0191", "Brian Oates", "Lines", "0.1600", true},
        {"Riverside Pediatrics", "Riverside Pediatrics, Ltd.", "915 River Road\r\nChatham, IL 62629",
         "217", "555-0377", "555-0378", "Dana Whitfield", "Pages", "4.2500", false},
    };
}

// Saves one formatting profile into section, each key being prefix plus the base name. An empty
// prefix gives the practice's own profile, and a doctor's initials give that doctor's. letters
// chooses between a multi-page letter format and None.
void writeProfile(SettingsStore &store, const QString &section, const QString &prefix, bool letters)
{
    const auto put = [&](const char *base, const QString &value) { store.save(section, prefix + QLatin1String(base), value); };
    put("NoteFontSize", QStringLiteral("12"));
    put("LetterFontSize", QStringLiteral("12"));
    put("NotePaperType", QStringLiteral("1"));
    put("LetterPaperType", QStringLiteral("1"));
    put("LetterPage2sPaperType", QStringLiteral("2"));
    put("LetterQuestionPaperType", QStringLiteral("2"));
    put("HeadingsToRemove", QStringLiteral("ALLERGIES:,MEDICATIONS:"));
    put("MultiPageNoteFormat", QStringLiteral("'Pt.LastName';,;'Pt.FirstName';{Return};Page;'PageNum'"));
    put("MultiPageLetterFormat", letters ? QStringLiteral("'Pt.FirstName';'Pt.LastName';{Return};'Date';{Return};Page;'PageNum'")
                                         : QStringLiteral("None"));
    put("Headings", QStringLiteral("1;1,2;1,3;1"));
    put("PT.Name", QStringLiteral("1;2"));
    put("PT.Number", QStringLiteral("2;2"));
    put("DOB", QStringLiteral("3;2"));
    put("Dr.Name", QStringLiteral("1;4"));
    put("ShortDate", QStringLiteral("2;4"));
    put("LongDate", QStringLiteral("None"));
    put("Appt.Desc.", QStringLiteral("None"));
    put("SSN", QStringLiteral("None"));
}

// Saves one doctor's entries under the practice's section, with keys built by Values::doctorKey,
// so several doctors share one section. number is the doctor's 1-based place within the practice.
// Odd places get Sides units, page-2 letters, standard cover letters and note labels. Even places
// get Minutes and none of these, so the first doctor of a practice gets Sides and the second
// Minutes.
void writeDoctor(SettingsStore &store, const PracticeData &practice, const Doctor &doctor, int number)
{
    const QString &s = practice.name;
    const auto put = [&](const char *base, const QString &value) {
        store.save(s, Values::doctorKey(doctor.initials, QLatin1String(base)), value);
    };
    const bool odd = number % 2 == 1;
    put("ActiveDoctor", QStringLiteral("1"));
    put("DoctorInitials", doctor.initials);
    put("DoctorFullName", doctor.fullName);
    put("DoctorAddress", practice.address);
    put("DoctorContact1", practice.contact);
    put("DoctorMainAreaCode", practice.areaCode);
    put("DoctorMainNumber", practice.mainLine);
    put("DoctorFaxAreaCode", practice.areaCode);
    put("DoctorFaxNumber", practice.faxLine);
    put("DoctorUnits", odd ? QStringLiteral("Sides") : QStringLiteral("Minutes"));
    put("AdditionalDoctorsInt", Values::writeNameList(doctor.additionalInitials));
    // A name is written only when the doctor has additional initials. In doctors() just one entry
    // has them.
    put("AdditionalDoctorsName", doctor.additionalInitials.isEmpty() ? QStringLiteral("None")
                                                                     : QStringLiteral("Thomas Brandt, PA-C"));
    put("RemoveExtraBlankLines", QStringLiteral("1"));
    put("NumOfBlankLines", QStringLiteral("2"));
    put("NotePage2s", QStringLiteral("1"));
    put("NoteLinesMin", QStringLiteral("5"));
    put("LetterPage2s", odd ? QStringLiteral("1") : QStringLiteral("0"));
    // Even places write an empty minimum rather than None.
    put("LetterLinesMin", odd ? QStringLiteral("6") : QString());
    put("OkToShrinkFont", QStringLiteral("1"));
    put("SmallestFont", QStringLiteral("10"));
    put("MaintainRefferalDatabase", QStringLiteral("0"));
    put("ExtractRefferalDatabase", QStringLiteral("0"));
    put("StandardCoverLetters", odd ? QStringLiteral("1") : QStringLiteral("0"));
    put("CustomCoverLetters", QStringLiteral("0"));
    put("FormLetterFile", QStringLiteral("QLM Sample Form Letter.doc")); // in the program folder
    put("CustomFields", QStringLiteral("None"));
    put("LabelsNotes", odd ? QStringLiteral("1") : QStringLiteral("0"));
    put("LabelsLetters", QStringLiteral("0"));
    put("DictationSummary", doctor.dictationSummary ? QStringLiteral("1") : QStringLiteral("0"));
    put("PrintHardcopy", QStringLiteral("1"));
    put("ResaveFile", QStringLiteral("0"));
    // The formatting profile holds the paper types too.
    writeProfile(store, s, doctor.initials, odd);
}

} // namespace

// Same order as practiceData.
QStringList practiceNames()
{
    QStringList names;
    for (const PracticeData &p : practiceData())
        names.append(p.name);
    return names;
}

// Doctors are linked to practices by the first string, which must equal a practice name. Only the
// last entry gives a fifth value, which writeDoctor saves as DictationSummary.
QList<Doctor> doctors()
{
    return {
        {"Lakeside Family Practice", "JRM", "James R. Morgan, M.D.", {}},
        {"Lakeside Family Practice", "KL", "Karen Li, M.D.", {}},
        {"Northgate Cardiology", "DPW", "David P. Whitaker, M.D.", {}},
        {"Northgate Cardiology", "SAN", "Susan A. Nguyen, M.D.", {"TB"}},
        {"Riverside Pediatrics", "EOR", "Elena O. Ramirez, M.D.", {}, true},
    };
}

// The first string is the typist's section name and entry in the list. writeSettings takes the
// DisplayName from the text after its hyphen.
QList<Typist> typists()
{
    return {
        {"jd-Jane", "jd", "Jane Dunbar"},
        {"mk-Maria", "mk", "Maria Kowalski"},
        {"rt-Rob", "rt", "Robert Tran"},
    };
}

// All saves happen while one Batch is held for the whole call. Global values come first, then
// practices with their doctors, then typists.
void writeSettings(SettingsStore &store, const QString &practiceFolderRoot)
{
    SettingsStore::Batch batch(store);
    store.save(kSettings, QStringLiteral("Practice"), Values::writeNameList(practiceNames()));
    QStringList entries;
    for (const Typist &t : typists())
        entries.append(t.entry);
    store.save(kSettings, QStringLiteral("Trans"), Values::writeNameList(entries));
    store.save(kSettings, QStringLiteral("DefaultInitials"), QStringLiteral("qlm"));
    store.save(kSettings, QStringLiteral("DefaultName"), QStringLiteral("Quillmate"));
    store.save(kSettings, QStringLiteral("CompanyName"), QStringLiteral("Prairie Transcription Services"));
    store.save(kSettings, QStringLiteral("CompanyAddress"), QStringLiteral("77 Market Street\r\nSpringfield, IL 62701"));
    store.save(kSettings, QStringLiteral("MainAreaCode"), QStringLiteral("217"));
    store.save(kSettings, QStringLiteral("MainLine"), QStringLiteral("555-0100"));
    store.save(kSettings, QStringLiteral("QuestionSymbol"), QStringLiteral("*"));
    store.save(kSettings, QStringLiteral("PromptQuestions"), QStringLiteral("0"));
    store.save(kSettings, QStringLiteral("InitialSetup"), QStringLiteral("Done"));
    // Database functions start turned off.
    store.save(kSettings, QStringLiteral("Access"), QStringLiteral("False"));

    const QList<Doctor> all = doctors();
    for (const PracticeData &p : practiceData()) {
        const auto put = [&](const char *key, const QString &value) { store.save(p.name, QLatin1String(key), value); };
        put("Active", QStringLiteral("1"));
        put("DisplayName", p.name);
        put("StartDate", QStringLiteral("3/1/2004"));
        put("FullName", p.fullName);
        put("Address", p.address);
        put("MainAreaCode", p.areaCode);
        put("MainLine", p.mainLine);
        put("FaxAreaCode", p.areaCode);
        put("FaxLine", p.faxLine);
        put("Contact1", p.contact);
        put("Comments1", QStringLiteral("Office manager"));
        put("TATime", QStringLiteral("24 hours"));
        // Invoices go to the practice by its full name ("Bill To:" shows this block whole).
        put("BillingAddress", p.fullName + QStringLiteral("\r\n") + p.address);
        put("BillingContact", p.contact);
        put("BillingRate", p.billingRate);
        put("BillingUnits", p.billingUnits);
        put("BillingFrequency", QStringLiteral("2"));
        // ActualLines and CharacterLines are always written as opposites, so exactly one of them
        // is yes.
        put("ActualLines", Values::yesNo(!p.characterLines));
        put("CharacterLines", Values::yesNo(p.characterLines));
        put("CharactersPerLine", p.characterLines ? QStringLiteral("65.00") : QString());
        put("WithSpaces", Values::yesNo(p.characterLines));
        put("WithoutSpaces", Values::yesNo(false));
        put("IncludeBillingUnits", QStringLiteral("1"));
        put("ExpandFont", QStringLiteral("0"));
        put("RemoveBlankLines", QStringLiteral("0"));
        put("SalesTax", QStringLiteral("0"));
        put("ItemizedSummary", QStringLiteral("1"));
        put("FinalSummary", QStringLiteral("0"));
        put("SortDateDoctor", QStringLiteral("1"));
        put("SortDoctorDate", QStringLiteral("0"));
        put("InvoiceItemDesc", QStringLiteral("Medical transcription services"));
        put("BillingTerms", QStringLiteral("Net 30"));
        put("MessageCheck", QStringLiteral("0"));
        // Each practice folder is the root joined with the practice name. mkpath also creates the
        // root if it is missing. With an empty root no folder is made and no PracticeFolder key is
        // written.
        if (!practiceFolderRoot.isEmpty()) {
            const QString folder = QDir(practiceFolderRoot).filePath(p.name);
            QDir().mkpath(folder);
            put("PracticeFolder", folder);
        }
        QStringList initials;
        int number = 0;
        // Doctors are taken in list order and numbered from 1 within each practice, so the odd and
        // even choices in writeDoctor restart at every practice.
        for (const Doctor &d : all) {
            if (d.practice != p.name)
                continue;
            initials.append(d.initials);
            writeDoctor(store, p, d, ++number);
        }
        // After the loop, number is this practice's doctor count, and the practice profile follows
        // its parity. Two doctors give even, so the letter format is None. One doctor gives odd,
        // so the letter format is written.
        put("Doctors", Values::writeNameList(initials));
        // The practice keeps the profile of the doctor saved last.
        writeProfile(store, p.name, QString(), number % 2 == 1);
    }

    for (const Typist &t : typists()) {
        const auto put = [&](const char *key, const QString &value) { store.save(t.entry, QLatin1String(key), value); };
        put("Active", QStringLiteral("1"));
        put("Initials", t.initials);
        // section keeps only the field after the first hyphen, up to any second hyphen.
        put("DisplayName", t.entry.section(QLatin1Char('-'), 1));
        put("HireDate", QStringLiteral("6/15/2019"));
        put("FullName", t.fullName);
        put("MainAreaCode", QStringLiteral("217"));
        // The phone suffix is 200 plus the first initial's code point. An initial j (106) gives
        // 306, so the line ends in 0306. Lowercase ASCII initials give 297 to 322, always three
        // digits.
        put("MainLine", QStringLiteral("555-0") + QString::number(200 + t.initials.at(0).unicode()));
        put("PayType", QStringLiteral("3"));
        put("PayRate", QStringLiteral("$0.09"));
        put("PayFrequency", QStringLiteral("2"));
        put("SubContractor", QStringLiteral("0"));
        put("Flexibility", QStringLiteral("2"));
        put("DailyProduction", QStringLiteral("900.00"));
        put("Units", QStringLiteral("2"));
        put("BufferBox", QStringLiteral("0"));
        put("TrackProduction", QStringLiteral("1"));
        // The two lists are parallel, position by position, over the five doctors' initials, and
        // every typist gets the same pair.
        put("AbleToType", QStringLiteral("JRM,KL,DPW,SAN,EOR"));
        put("TypeIfNeeded", QStringLiteral("False,False,False,True,True"));
    }
}

QList<TypedDocument> documents()
{
    const QString lakeside = QStringLiteral("Lakeside Family Practice");
    const QString northgate = QStringLiteral("Northgate Cardiology");
    const QString riverside = QStringLiteral("Riverside Pediatrics");
    // In the two-note entry, paragraphs 1 and 18 (the two patient names) are listed as name cells.
    // Paragraph 17, the second heading, is listed as starting a new page. Only one entry lists
    // properties, three of them.
    return {
        {"12-1 morgan.doc",
         {"PATIENT: Walter Adams", "PATIENT #: 104-2231", "DATE OF SERVICE: 12/01/2026", "",
          "SUBJECTIVE: Mr. Adams returns for follow-up of hypertension. He reports good adherence to lisinopril and "
          "checks his pressure at home, with readings in the 130s over 80s.",
          "OBJECTIVE: BP 134/82, pulse 72 and regular. Lungs are clear. No edema.",
          "ASSESSMENT: Essential hypertension, improving.",
          "PLAN: Continue lisinopril 20 mg daily. Basic metabolic panel in three months.", "",
          "James R. Morgan, M.D.", "JRM/jd"},
         "JRM", lakeside, "/jd", "Note", {}},
        {"12-1 li.doc",
         {"PATIENT: Rosa Delgado", "PATIENT #: 104-5120", "DATE OF SERVICE: 12/01/2026", "",
          "HISTORY: Ms. Delgado is seen for a sore throat of four days with low-grade fever.",
          "EXAMINATION: Tonsils are enlarged with exudate. Rapid strep test is positive.",
          "IMPRESSION: Streptococcal pharyngitis.", "PLAN: Amoxicillin 500 mg twice daily for ten days.", "",
          "cc: Martin Hale, M.D.", "KL/mk"},
         "KL", lakeside, "/mk", "Note",
         {{DocProperty::Keywords, "Formated"}, {DocProperty::Comments, "2"}, {DocProperty::Subject, "Created"}}},
        {"12-2 whitaker.doc",
         {"PATIENT: Harold Finch", "PATIENT #: 220-0318", "DATE OF SERVICE: 12/02/2026", "",
          "REASON FOR VISIT: Atrial fibrillation, rate control.",
          "FINDINGS: Irregularly irregular rhythm at 88. Echocardiogram shows preserved ejection fraction.",
          "PLAN: Continue metoprolol and apixaban. Holter monitor for 48 hours.", "", "DPW/rt"},
         "DPW", northgate, "/rt", "Note", {}},
        {"12-2 brandt.doc",
         {"PATIENT: Lucille Park", "PATIENT #: 220-1187", "DATE OF SERVICE: 12/02/2026", "",
          "Seen today by the physician assistant for review of her stress test, which was negative for ischemia.",
          "PLAN: Return in six months.", "", "TB/jd"},
         "SAN", northgate, "/jd", "Note", {}},
        // Two notes, each opening with the patient's name in a table of its own and ending with
        // the copies to the referring doctors: what cover letters, labels and the dictation
        // summary are made from.
        {"12-3 ramirez.doc",
         {"RIVERSIDE PEDIATRICS", "Bennett, Noah", "12/03/26 - WELL-CHILD VISIT", "",
          "Two-year well-child visit. Growth along the 60th percentile. Immunizations are up to date.", "",
          "Elena O. Ramirez, M.D.", "eor/rt", "", "Cc:\tDr. Martin Hale", "\t200 Oak Street", "\tSpringfield, IL 62701",
          "", "\tDr. Priya Shah", "\tSt. John's Children's Clinic", "\t800 East Carpenter Street",
          "\tSpringfield, IL 62769",
          "RIVERSIDE PEDIATRICS", "Ortiz, Sofia", "12/03/26 - EAR RECHECK", "",
          "Both tympanic membranes are clear after the course of amoxicillin. Hearing screen is normal.", "",
          "Elena O. Ramirez, M.D.", "eor/rt", "", "Cc:\tDr. Angela Ross", "\t15 Center Street",
          "\tSpringfield, IL 62703"},
         "EOR", riverside, "/rt", "Note", {}, {1, 18}, {17}},
        {"12-2 nguyen letter.doc",
         {"December 2, 2026", "", "Martin Hale, M.D.", "200 Oak Street", "Springfield, IL 62701", "",
          "RE: Lucille Park", "", "Dear Dr. Hale:", "",
          "Thank you for referring Mrs. Park, whom I saw in consultation today. Her stress test was negative and "
          "I have made no changes to her medications.",
          "", "Sincerely,", "", "Susan A. Nguyen, M.D.", "SAN/mk"},
         "SAN", northgate, "/mk", "Letter", {}},
        {"12-3 morgan letter.doc",
         {"December 3, 2026", "", "Angela Ross, M.D.", "15 Center Street", "Springfield, IL 62703", "",
          "RE: Walter Adams", "", "Dear Dr. Ross:", "",
          "Mr. Adams was seen in follow-up on December 1. His blood pressure is now well controlled.", "",
          "Sincerely,", "", "James R. Morgan, M.D.", "JRM/jd"},
         "JRM", lakeside, "/jd", "Letter", {}},
        {"12-3 dpw labels.doc",
         {"Harold Finch", "412 Birch Lane", "Springfield, IL 62704", "", "Martin Hale, M.D.", "200 Oak Street",
          "Springfield, IL 62701"},
         "DPW", northgate, "/qlm", "Label", {{DocProperty::Author, "QLM"}}},
    };
}

const TypedDocument &document(const QString &fileName)
{
    // Built once on first use and kept for the program's life, so the returned reference stays
    // valid.
    static const QList<TypedDocument> all = documents();
    for (const TypedDocument &d : all)
        if (d.fileName == fileName)
            return d;
    // The exception message names the file that was not found.
    throw std::out_of_range("no sample document " + fileName.toStdString());
}

namespace {

// Sets the properties on an open document, saves it as `path` and closes it, whatever happens.
void finish(Document doc, const QString &path, const QList<QPair<DocProperty, QString>> &properties,
            const std::function<void(Document &)> &fill = {})
{
    try {
        // The optional fill runs first, then each property in list order, then saveAs.
        if (fill)
            fill(doc);
        for (const auto &[which, value] : properties)
            doc.setProperty(which, value);
        doc.saveAs(path);
    } catch (...) {
        // On any exception the document is closed with false and the same exception is rethrown.
        // Success closes it the same way, so close runs exactly once on either path.
        doc.close(false);
        throw;
    }
    doc.close(false);
}

QByteArray xmlText(const QString &text)
{
    // Escapes XML's special characters, encodes as UTF-8, then turns each tab into an ODF tab
    // element. Escaping first keeps that element's own angle brackets intact.
    return text.toHtmlEscaped().toUtf8().replace('\t', "<text:tab/>");
}

// The document as a flat ODF text on US Letter paper: the office opens it like any document.
QByteArray flatOdt(const TypedDocument &d)
{
    QByteArray body;
    // Each paragraph becomes a text:p. An index in nameCells becomes instead a one-cell table
    // named Name plus the index, for example Name18. An index in newPages uses the NewPage style,
    // whose break-before starts a page. An index in both lists becomes a table with no page break.
    for (int i = 0; i < d.paragraphs.size(); ++i) {
        const QByteArray text = xmlText(d.paragraphs.at(i));
        if (d.nameCells.contains(i)) {
            body += "<table:table table:name=\"Name" + QByteArray::number(i)
                    + "\"><table:table-column/><table:table-row><table:table-cell><text:p>" + text
                    + "</text:p></table:table-cell></table:table-row></table:table>";
        } else {
            body += (d.newPages.contains(i) ? "<text:p text:style-name=\"NewPage\">" : "<text:p>") + text + "</text:p>";
        }
    }
    // The Letter page layout is 8.5 by 11 inches with equal 0.7874-inch margins and is tied to the
    // Standard master page, which is what sets the paper for the whole text.
    return QByteArrayLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
               " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
               " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
               " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
               " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
               " office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
               "<office:automatic-styles><style:style style:name=\"NewPage\" style:family=\"paragraph\">"
               "<style:paragraph-properties fo:break-before=\"page\"/></style:style>"
               "<style:page-layout style:name=\"Letter\"><style:page-layout-properties fo:page-width=\"8.5in\""
               " fo:page-height=\"11in\" fo:margin-top=\"0.7874in\" fo:margin-bottom=\"0.7874in\""
               " fo:margin-left=\"0.7874in\" fo:margin-right=\"0.7874in\"/></style:page-layout>"
               "</office:automatic-styles>"
               "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"Letter\"/>"
               "</office:master-styles>"
               "<office:body><office:text>")
        + body + QByteArrayLiteral("</office:text></office:body></office:document>\n");
}

} // namespace

void writeDocument(WordApp &word, const QString &path, const QStringList &paragraphs,
                   const QList<QPair<DocProperty, QString>> &properties)
{
    // Starts from addFromTemplate with an empty name and types every paragraph as one string,
    // joined with carriage returns.
    finish(word.addFromTemplate(QString()), path, properties,
           [&](Document &doc) { doc.selection().typeText(paragraphs.join(QLatin1Char('\r'))); });
}

void writeDocument(WordApp &word, const QString &path, const TypedDocument &document)
{
    // Written as a flat text rather than typed into a blank document, whose paper follows the
    // office's locale: the office's documents are on US Letter.
    const QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("document.fodt"));
    const QByteArray flat = flatOdt(document);
    QFile file(source);
    // Any failure (no temporary folder, no open, a short write or a failed flush) throws
    // WordError::FileNotFound naming the temporary path. Checks stop at the first one that fails.
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(flat) != flat.size() || !file.flush())
        throw WordError(WordError::FileNotFound, QStringLiteral("The document %1 could not be written.").arg(source));
    // Closed before the word application opens the file, so everything written is on disk.
    file.close();
    finish(word.open(source), path, document.properties);
}

// Creates the folder and any missing parents, writes each sample under its file name, and returns
// the paths in list order. An exception from one write ends the loop and keeps the files already
// written.
QStringList makeDocuments(WordApp &word, const QString &folder)
{
    QDir().mkpath(folder);
    QStringList paths;
    for (const TypedDocument &d : documents()) {
        const QString path = QDir(folder).filePath(d.fileName);
        writeDocument(word, path, d);
        paths.append(path);
    }
    return paths;
}

} // namespace SampleOffice
