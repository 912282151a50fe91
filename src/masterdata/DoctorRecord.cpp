/*
 * Reads, writes and deletes one doctor's settings in a SettingsStore section named after the
 * practice, each value under a doctor-specific key built from a base name (remove and names build
 * it as initials plus base). The practice section's own unprefixed keys act as shared defaults:
 * practiceDefaults reads them, load falls back to them for an empty address or font, a zero paper
 * type or a "None" list, and save writes several of its values back to them, so the doctor saved
 * last supplies the defaults for the next. HeaderCell and HeaderLayout describe header-grid cells
 * stored as "row;column", and PageFormatTokens edits a ';'-terminated token list with an undo
 * history.
 */
#include "DoctorRecord.h"

#include "SettingsStore.h"
#include "Values.h"

namespace {

// Stored value meaning "no list"; it is the default for every list read here, so an absent key and
// a stored "None" read the same.
const QString kNone = QStringLiteral("None");

// numbered("DoctorContact", 2) gives "DoctorContact2".
QString numbered(const char *base, int n) { return QLatin1String(base) + QString::number(n); }

// Splits a ';' list. "A;B;" gives ["A","B"], "" and "None" give an empty list, and "A;;B" keeps
// its inner empty token; only trailing empties are dropped.
QStringList tokensOf(const QString &value)
{
    if (value.isEmpty() || value == kNone)
        return {};
    QStringList tokens = value.split(QLatin1Char(';'));
    // Removes the empty piece left by a terminating ';', as PageFormatTokens stores "A;B;".
    while (!tokens.isEmpty() && tokens.last().isEmpty())
        tokens.removeLast();
    return tokens;
}

const char *const kFontKeys[] = {"NoteFontSize", "LetterFontSize"};
const char *const kPaperKeys[] = {"NotePaperType", "LetterPaperType", "LetterPage2sPaperType", "LetterQuestionPaperType"};

// The fonts and paper types in the order of kFontKeys and kPaperKeys.
QString &fontOf(DoctorRecord &r, int i) { return i == 0 ? r.noteFontSize : r.letterFontSize; }
// i runs 0..3 in kPaperKeys order; fontOf takes 0 or 1 likewise, so both loops over the key arrays
// can address fields by index.
int &paperOf(DoctorRecord &r, int i)
{
    int *papers[] = {&r.notePaperType, &r.letterPaperType, &r.letterPage2sPaperType, &r.letterQuestionPaperType};
    return *papers[i];
}

} // namespace

// Accepts exactly two ';'-separated integers, spaces allowed: " 2; 3" gives row 2, column 3.
// "0;1", "2", "a;1" or a value past kRows or kColumns give the default cell, which callers test
// with isValid.
HeaderCell HeaderCell::parse(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(';'));
    if (parts.size() != 2)
        return {};
    bool okRow = false, okColumn = false;
    const HeaderCell cell{parts[0].trimmed().toInt(&okRow), parts[1].trimmed().toInt(&okColumn)};
    if (!okRow || !okColumn || cell.row < 1 || cell.row > HeaderLayout::kRows || cell.column < 1
        || cell.column > HeaderLayout::kColumns)
        return {};
    return cell;
}

namespace HeaderLayout {

// The leading empty label and kHeading are layout entries, not stored fields; dataLabels removes
// both.
QStringList labels()
{
    return {QString(), QStringLiteral("Appt. Desc."), QStringLiteral("DOB"), QStringLiteral("Dr. Name"), kHeading,
            kLongDate, QStringLiteral("PT. Name"), QStringLiteral("PT. Number"), kShortDate, QStringLiteral("SSN")};
}

// The labels that have their own stored key per doctor.
QStringList dataLabels()
{
    QStringList data = labels();
    data.removeAll(QString());
    data.removeAll(kHeading);
    return data;
}

// A label's storage key is the label without spaces: "PT. Name" becomes "PT.Name".
QString keyOf(const QString &label)
{
    QString key = label;
    key.remove(QLatin1Char(' '));
    return key;
}

// Reverses keyOf ignoring case; a key matching no data label gives an empty string.
QString labelOf(const QString &key)
{
    for (const QString &label : dataLabels())
        if (keyOf(label).compare(key, Qt::CaseInsensitive) == 0)
            return label;
    return {};
}

bool isDate(const QString &label) { return label == kShortDate || label == kLongDate; }

} // namespace HeaderLayout

// Every base name a doctor key is built from, built once on first use; remove deletes a doctor by
// walking this list, so a new doctor setting must be added here or it survives removal.
const QStringList &DoctorRecord::baseNames()
{
    static const QStringList names = [] {
        QStringList n = {QStringLiteral("ActiveDoctor"), QStringLiteral("DoctorInitials"),
                         QStringLiteral("DoctorFullName"), QStringLiteral("DoctorAddress")};
        for (int i = 1; i <= 3; ++i)
            n << numbered("DoctorContact", i) << numbered("DoctorComments", i);
        n << QStringLiteral("DoctorMainAreaCode") << QStringLiteral("DoctorMainNumber")
          << QStringLiteral("DoctorFaxAreaCode") << QStringLiteral("DoctorFaxNumber") << QStringLiteral("DoctorUnits")
          << QStringLiteral("NotePage2s") << QStringLiteral("LetterPage2s") << QStringLiteral("NoteLinesMin")
          << QStringLiteral("LetterLinesMin");
        for (const char *k : kFontKeys)
            n << QLatin1String(k);
        for (const char *k : kPaperKeys)
            n << QLatin1String(k);
        n << QStringLiteral("HeadingsToRemove") << QStringLiteral("CustomFields")
          << QStringLiteral("RemoveExtraBlankLines") << QStringLiteral("NumOfBlankLines")
          << QStringLiteral("OkToShrinkFont") << QStringLiteral("SmallestFont")
          << QStringLiteral("StandardCoverLetters") << QStringLiteral("CustomCoverLetters")
          << QStringLiteral("LabelsNotes") << QStringLiteral("LabelsLetters") << QStringLiteral("DictationSummary")
          << QStringLiteral("PrintHardcopy") << QStringLiteral("ResaveFile")
          << QStringLiteral("MaintainRefferalDatabase") << QStringLiteral("ExtractRefferalDatabase")
          << QStringLiteral("FormLetterFile") << QStringLiteral("AdditionalDoctorsInt")
          << QStringLiteral("AdditionalDoctorsName") << QStringLiteral("MultiPageNoteFormat")
          << QStringLiteral("MultiPageLetterFormat") << QStringLiteral("Headings");
        // The header field keys, one per data label, end the list.
        for (const QString &label : HeaderLayout::dataLabels())
            n << HeaderLayout::keyOf(label);
        return n;
    }();
    return names;
}

// Reads the practice-wide values a doctor falls back to. A missing paper type reads 0 and a
// missing list reads "None", which tokensOf and the fallback tests in load treat as empty.
DoctorRecord DoctorRecord::practiceDefaults(const SettingsStore &store, const QString &practice)
{
    DoctorRecord r;
    r.practice = practice;
    r.address = store.get(practice, QStringLiteral("Address"));
    for (int i = 0; i < 2; ++i)
        fontOf(r, i) = store.get(practice, QLatin1String(kFontKeys[i]));
    for (int i = 0; i < 4; ++i)
        paperOf(r, i) = Values::toInt(store.get(practice, QLatin1String(kPaperKeys[i]), 0));
    r.headingsToRemove = Values::readNameList(store.get(practice, QStringLiteral("HeadingsToRemove"), kNone));
    r.multiPageNoteFormat = tokensOf(store.get(practice, QStringLiteral("MultiPageNoteFormat"), kNone));
    r.multiPageLetterFormat = tokensOf(store.get(practice, QStringLiteral("MultiPageLetterFormat"), kNone));
    return r;
}

// Builds the doctor from its own keys. For address, fonts and paper types an empty or zero value
// takes the practice default, and with saveFallBacks that default is also stored under the
// doctor's key so later loads find it there.
DoctorRecord DoctorRecord::load(SettingsStore &store, const QString &practice, const QString &initials,
                                bool saveFallBacks)
{
    DoctorRecord r;
    r.practice = practice;
    r.initials = initials;
    // Reads a doctor key; an absent key gives byDefault, otherwise an empty string.
    auto get = [&](const QString &base, const QString &byDefault = QString()) {
        return store.get(practice, r.key(base), byDefault);
    };
    // Reads a checkbox setting; an absent key counts as byDefault, so ActiveDoctor and
    // PrintHardcopy start ticked and the others unticked.
    auto check = [&](const char *base, int byDefault = 0) {
        return Values::isChecked(get(QLatin1String(base), QString::number(byDefault)));
    };
    DoctorRecord copies = practiceDefaults(store, practice);

    r.active = check("ActiveDoctor", 1);
    r.fullName = get(QStringLiteral("DoctorFullName"));
    r.address = get(QStringLiteral("DoctorAddress"));
    if (r.address.isEmpty() && !copies.address.isEmpty()) {
        r.address = copies.address;
        if (saveFallBacks)
            store.save(practice, r.key(QStringLiteral("DoctorAddress")), r.address);
    }
    for (int i = 0; i < 3; ++i) {
        r.contacts[i] = get(numbered("DoctorContact", i + 1));
        r.comments[i] = get(numbered("DoctorComments", i + 1));
    }
    r.mainAreaCode = get(QStringLiteral("DoctorMainAreaCode"));
    r.mainNumber = get(QStringLiteral("DoctorMainNumber"));
    r.faxAreaCode = get(QStringLiteral("DoctorFaxAreaCode"));
    r.faxNumber = get(QStringLiteral("DoctorFaxNumber"));
    r.units = get(QStringLiteral("DoctorUnits"), QStringLiteral("Sides"));
    r.additionalInitials = Values::readNameList(get(QStringLiteral("AdditionalDoctorsInt"), kNone));
    r.additionalNames = Values::readNameList(get(QStringLiteral("AdditionalDoctorsName"), kNone));
    // Pads the names so each additional initial has a name at the same index; extra names are
    // kept.
    while (r.additionalNames.size() < r.additionalInitials.size())
        r.additionalNames.append(QString());

    r.removeExtraBlankLines = check("RemoveExtraBlankLines");
    r.numOfBlankLines = get(QStringLiteral("NumOfBlankLines"));
    r.headingsToRemove = Values::readNameList(get(QStringLiteral("HeadingsToRemove"), kNone));
    // Only when the stored list starts with "None" (or is absent) do the practice's headings
    // replace the doctor's; any other value, even one read as empty, is kept.
    if (get(QStringLiteral("HeadingsToRemove"), kNone).split(QLatin1Char(',')).first() == kNone)
        r.headingsToRemove = copies.headingsToRemove;
    r.notePage2s = check("NotePage2s");
    r.noteLinesMin = get(QStringLiteral("NoteLinesMin"));
    const QString noteFormat = get(QStringLiteral("MultiPageNoteFormat"), kNone);
    // An empty stored value is not "None", so a doctor saved with an empty list keeps it rather
    // than taking the practice's list.
    r.multiPageNoteFormat = noteFormat == kNone ? copies.multiPageNoteFormat : tokensOf(noteFormat);
    r.letterPage2s = check("LetterPage2s");
    r.letterLinesMin = get(QStringLiteral("LetterLinesMin"));
    const QString letterFormat = get(QStringLiteral("MultiPageLetterFormat"), kNone);
    r.multiPageLetterFormat = letterFormat == kNone ? copies.multiPageLetterFormat : tokensOf(letterFormat);
    r.okToShrinkFont = check("OkToShrinkFont");
    r.smallestFont = get(QStringLiteral("SmallestFont"));

    for (int i = 0; i < 2; ++i) {
        QString &font = fontOf(r, i);
        font = get(QLatin1String(kFontKeys[i]));
        if (font.isEmpty() && !fontOf(copies, i).isEmpty()) {
            font = fontOf(copies, i);
            if (saveFallBacks)
                store.save(practice, r.key(QLatin1String(kFontKeys[i])), font);
        }
    }
    for (int i = 0; i < 4; ++i) {
        int &paper = paperOf(r, i);
        paper = Values::toInt(get(QLatin1String(kPaperKeys[i]), QStringLiteral("0")));
        const int copy = paperOf(copies, i);
        // 0 means no paper type chosen: a doctor 0 with a practice 3 becomes 3, while a doctor 5
        // stays 5 whatever the practice holds.
        if (paper == 0 && copy != 0) {
            paper = copy;
            if (saveFallBacks)
                store.save(practice, r.key(QLatin1String(kPaperKeys[i])), QString::number(paper));
        }
    }

    r.maintainRefferalDatabase = check("MaintainRefferalDatabase");
    r.extractRefferalDatabase = check("ExtractRefferalDatabase");
    r.standardCoverLetters = check("StandardCoverLetters");
    r.customCoverLetters = check("CustomCoverLetters");
    r.formLetterFile = get(QStringLiteral("FormLetterFile"));
    r.customFields = Values::readNameList(get(QStringLiteral("CustomFields"), kNone));
    r.labelsNotes = check("LabelsNotes");
    r.labelsLetters = check("LabelsLetters");
    r.dictationSummary = check("DictationSummary");
    r.printHardcopy = check("PrintHardcopy", 1);
    r.resaveFile = check("ResaveFile");

    // Cells that fail HeaderCell::parse are dropped silently, so a bad cell shortens the list
    // instead of failing the load.
    for (const QString &cell : Values::readNameList(get(QStringLiteral("Headings"), kNone)))
        if (const HeaderCell c = HeaderCell::parse(cell); c.isValid())
            r.headings.append(c);
    // Only fields with a valid cell enter the map; "None" or a bad value leaves the field out.
    for (const QString &label : HeaderLayout::dataLabels()) {
        const QString key = HeaderLayout::keyOf(label);
        if (const HeaderCell c = HeaderCell::parse(get(key, kNone)); c.isValid())
            r.fields.insert(key, c);
    }
    return r;
}

// Writes every setting under the doctor's keys and copies the header layout, headings, headings to
// remove, multi-page lists and any set font or paper type to the practice keys that
// practiceDefaults reads.
void DoctorRecord::save(SettingsStore &store) const
{
    // The writes are made while this batch object lives, which is until the function returns.
    SettingsStore::Batch batch(store);
    auto put = [&](const QString &base, const QString &value) { store.save(practice, key(base), value); };
    auto putCheck = [&](const char *base, bool on) { put(QLatin1String(base), Values::checkValue(on)); };
    // Writes an unprefixed practice key, the default that later loads fall back to.
    auto copy = [&](const QString &base, const QString &value) { store.save(practice, base, value); };

    // General data
    putCheck("ActiveDoctor", active);
    put(QStringLiteral("DoctorInitials"), initials);
    put(QStringLiteral("DoctorFullName"), fullName);
    put(QStringLiteral("DoctorAddress"), address);
    for (int i = 0; i < 3; ++i) {
        put(numbered("DoctorContact", i + 1), contacts[i]);
        put(numbered("DoctorComments", i + 1), comments[i]);
    }
    put(QStringLiteral("DoctorMainAreaCode"), mainAreaCode);
    put(QStringLiteral("DoctorMainNumber"), mainNumber);
    put(QStringLiteral("DoctorFaxAreaCode"), faxAreaCode);
    put(QStringLiteral("DoctorFaxNumber"), faxNumber);
    // Lists, format boxes and special features
    put(QStringLiteral("CustomFields"), Values::writeNameList(customFields));
    const QString headingsValue = Values::writeNameList(headingsToRemove);
    put(QStringLiteral("HeadingsToRemove"), headingsValue);
    copy(QStringLiteral("HeadingsToRemove"), headingsValue);
    putCheck("RemoveExtraBlankLines", removeExtraBlankLines);
    put(QStringLiteral("NumOfBlankLines"), numOfBlankLines);
    putCheck("OkToShrinkFont", okToShrinkFont);
    put(QStringLiteral("SmallestFont"), smallestFont);
    putCheck("StandardCoverLetters", standardCoverLetters);
    putCheck("CustomCoverLetters", customCoverLetters);
    putCheck("LabelsNotes", labelsNotes);
    putCheck("LabelsLetters", labelsLetters);
    putCheck("DictationSummary", dictationSummary);
    putCheck("PrintHardcopy", printHardcopy);
    putCheck("ResaveFile", resaveFile);
    putCheck("MaintainRefferalDatabase", maintainRefferalDatabase);
    putCheck("ExtractRefferalDatabase", extractRefferalDatabase);
    put(QStringLiteral("DoctorUnits"), units);
    putCheck("NotePage2s", notePage2s);
    putCheck("LetterPage2s", letterPage2s);
    put(QStringLiteral("NoteLinesMin"), noteLinesMin);
    put(QStringLiteral("LetterLinesMin"), letterLinesMin);
    put(QStringLiteral("AdditionalDoctorsInt"), Values::writeNameList(additionalInitials));
    put(QStringLiteral("AdditionalDoctorsName"), Values::writeNameList(additionalNames));
    // Fonts, form file, paper
    const QString fonts[] = {noteFontSize, letterFontSize};
    for (int i = 0; i < 2; ++i) {
        put(QLatin1String(kFontKeys[i]), fonts[i]);
        // An empty font is not copied, so one doctor without a font never clears the practice's
        // default.
        if (!fonts[i].isEmpty())
            copy(QLatin1String(kFontKeys[i]), fonts[i]);
    }
    put(QStringLiteral("FormLetterFile"), formLetterFile);
    const int papers[] = {notePaperType, letterPaperType, letterPage2sPaperType, letterQuestionPaperType};
    for (int i = 0; i < 4; ++i) {
        put(QLatin1String(kPaperKeys[i]), QString::number(papers[i]));
        // Likewise a paper type of 0 leaves the practice default as it was.
        if (papers[i] != 0)
            copy(QLatin1String(kPaperKeys[i]), QString::number(papers[i]));
    }
    // Header layout
    for (const QString &label : HeaderLayout::dataLabels()) {
        const QString fieldKey = HeaderLayout::keyOf(label);
        const HeaderCell cell = fields.value(fieldKey);
        // An absent or invalid field is stored as "None", which load's parse rejects, so the field
        // stays absent on the next load.
        const QString value = cell.isValid() ? cell.text() : kNone;
        put(fieldKey, value);
        copy(fieldKey, value);
    }
    QStringList headingCells;
    for (const HeaderCell &cell : headings)
        headingCells.append(cell.text());
    // The cells are joined with ',' while each cell holds ';', so "1;2" and "3;4" are stored as
    // "1;2,3;4".
    put(QStringLiteral("Headings"), headingCells.join(QLatin1Char(',')));
    copy(QStringLiteral("Headings"), headingCells.join(QLatin1Char(',')));
    // Multi-page lists
    put(QStringLiteral("MultiPageNoteFormat"), multiPageNoteFormat.join(QLatin1Char(';')));
    copy(QStringLiteral("MultiPageNoteFormat"), multiPageNoteFormat.join(QLatin1Char(';')));
    put(QStringLiteral("MultiPageLetterFormat"), multiPageLetterFormat.join(QLatin1Char(';')));
    copy(QStringLiteral("MultiPageLetterFormat"), multiPageLetterFormat.join(QLatin1Char(';')));
}

void DoctorRecord::remove(SettingsStore &store, const QString &practice, const QString &initials)
{
    SettingsStore::Batch batch(store);
    for (const QString &base : baseNames())
        store.deleteKey(practice, initials + base);
    // Keys of earlier versions that nothing writes any more.
    store.deleteKey(practice, initials + QStringLiteral("Labels"));
    store.deleteKey(practice, initials + QStringLiteral("Page2s"));
}

// Lists the practice's doctor initials in stored order; with activeOnly a doctor is left out only
// when its ActiveDoctor value reads unchecked, and a doctor with no such key counts as active.
QStringList DoctorRecord::names(const SettingsStore &store, const QString &practice, bool activeOnly)
{
    QStringList names;
    for (const QString &initials : Values::readNameList(store.get(practice, Values::kDoctorList, kNone)))
        if (!activeOnly || Values::isChecked(store.get(practice, initials + QStringLiteral("ActiveDoctor"), 1)))
            names.append(initials);
    return names;
}

// A blank or whitespace-only token is ignored and adds no undo step.
void PageFormatTokens::add(const QString &token)
{
    if (token.trimmed().isEmpty())
        return;
    // The stored text keeps a ';' after each token: adding "A" then "B" gives "A;B;".
    m_stored += token + QLatin1Char(';');
    m_display += displayOf({token});
    // A snapshot of both strings is taken after each add, so undo can restore the state before the
    // last add.
    m_history.append({m_stored, m_display});
}

// Drops the last snapshot and restores the one before it, or empty strings when none is left;
// false only when there is nothing to undo. After "A" and "{Return}", one undo leaves "A;" and
// display "A".
bool PageFormatTokens::undo()
{
    if (m_history.isEmpty())
        return false;
    m_history.removeLast();
    m_stored = m_history.isEmpty() ? QString() : m_history.last().stored;
    m_display = m_history.isEmpty() ? QString() : m_history.last().display;
    return true;
}

// Each loaded token goes through add, so undo after a load removes loaded tokens one by one.
void PageFormatTokens::load(const QString &value)
{
    clear();
    for (const QString &token : tokensOf(value))
        add(token);
}

void PageFormatTokens::clear()
{
    m_stored.clear();
    m_display.clear();
    m_history.clear();
}

// The tokens without the trailing ';': stored "A;B;" gives "A;B".
QString PageFormatTokens::value() const { return tokens().join(QLatin1Char(';')); }

QStringList PageFormatTokens::tokens() const { return tokensOf(m_stored); }

// A page break stands on a line of its own and a Return ends its line; other tokens run on, so
// "A", "{Return}", "B" show as "A{Return}" and "B" on two lines.
QString PageFormatTokens::displayOf(const QStringList &tokens)
{
    QString display;
    for (const QString &token : tokens) {
        if (token == QLatin1String("{-----PageBreak-----}"))
            display += QLatin1Char('\n') + token + QLatin1Char('\n');
        else if (token == QLatin1String("{Return}"))
            display += token + QLatin1Char('\n');
        else
            display += token;
    }
    return display;
}
