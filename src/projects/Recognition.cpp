/*
 * Identifies the dictating doctor, the file type, the practice and the typist of a document that
 * is open in the word processor. OfficeDirectory::load reads practices, doctors and typists from
 * the settings store in one pass. The Recognition functions are plain searches of a document's
 * text and file name against that directory. Identifier wraps them, keeping the directory and the
 * last document's text. identify runs them in a fixed order: doctor, file type from that doctor,
 * the doctor again from the file name for labels, practice from the final doctor, then typist from
 * the file type.
 */
#include "Recognition.h"

#include "Places.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "Values.h"
#include "WordApp.h"

#include <QDate>
#include <QRegularExpression>

// Shown by practicesOrMessage on every call made while the directory holds no practice.
const QString kNoPracticesMessage = QStringLiteral(
    "There are no Practices setup.\nPlease go to the Practice Information screen, then try again.");

// ---- OfficeDirectory ----

QStringList OfficeDirectory::allDoctorInitials() const
{
    QStringList all;
    for (const Practice &p : practices)
        for (const Doctor &d : p.doctors)
            all.append(d.initials);
    return all;
}

QStringList OfficeDirectory::transEntries() const
{
    QStringList entries;
    for (const Trans &t : trans)
        entries.append(t.entry);
    return entries;
}

// Exact, case-sensitive match on the entry text; when entries repeat, the first one's initials
// win, and an unknown entry gives an empty string.
QString OfficeDirectory::transInitials(const QString &entry) const
{
    for (const Trans &t : trans)
        if (t.entry == entry)
            return t.initials;
    return {};
}

// Doctors live in a settings section named after their practice, and typists in a section named
// after their entry, so each name read from a list is then used as a section key.
OfficeDirectory OfficeDirectory::load(const SettingsStore &store)
{
    OfficeDirectory office;
    const QString none = QStringLiteral("None");
    for (const QString &name : Values::readNameList(store.get(Values::kSettings, Values::kPracticeList, none))) {
        Practice practice;
        practice.name = name;
        for (const QString &initials : Values::readNameList(store.get(name, Values::kDoctorList, none))) {
            Doctor doctor;
            doctor.initials = initials;
            // Read without a default, so a doctor with no stored full name gets an empty one,
            // which the full-name pass in doctor() skips.
            doctor.fullName = store.get(name, Values::doctorKey(initials, QStringLiteral("DoctorFullName")));
            doctor.additionalInitials = Values::readNameList(
                store.get(name, Values::doctorKey(initials, QStringLiteral("AdditionalDoctorsInt")), none));
            practice.doctors.append(doctor);
        }
        office.practices.append(practice);
    }
    for (const QString &entry : Values::readNameList(store.get(Values::kSettings, Values::kTransList, none)))
        office.trans.append({entry, store.get(entry, QStringLiteral("Initials"))});
    // Falls back to a fixed set of initials when the setting is absent.
    office.defaultInitials = store.get(Values::kSettings, QStringLiteral("DefaultInitials"), QStringLiteral("qlm"));
    return office;
}

// ---- the rules ----

namespace Recognition {

namespace {

// A reference line reads doctor initials, "/", typist initials.
bool holdsReference(const QString &text, const QString &initials)
{
    // Empty initials never match; otherwise "/" alone would match any slash. "AB" matches "xAB/jd"
    // but also "CAB/jd", which is how one doctor's initials can shadow another's.
    return !initials.isEmpty() && text.contains(initials + QLatin1Char('/'), Qt::CaseSensitive);
}

// The 1-based position of the first occurrence is greater than 1.
bool inNameAfterStart(const QString &fileName, const QString &part)
{
    // A match at index 0 does not count: "LABEL1.doc" gives false, while "X-LABEL.doc" finds it at
    // index 2 and gives true.
    return !part.isEmpty() && fileName.toUpper().indexOf(part, 0, Qt::CaseInsensitive) > 0;
}

} // namespace

// Three passes, each over every doctor in list order: reference lines with the doctor's initials,
// then full names, then reference lines with additional initials. A doctor found in an earlier
// pass beats any later one, so a reference line outranks a full name that appears earlier in the
// text. Only when all three fail does the file name decide between "Label" and empty.
QString doctor(const QString &text, const QString &fileName, const OfficeDirectory &office)
{
    // Returns empty without a message; the message belongs to Identifier and the free procedures.
    if (!office.hasPractices())
        return {};
    // Practices and doctors in list order: the first match wins, so initials that end
    // another doctor's can shadow it.
    for (const auto &p : office.practices)
        for (const auto &d : p.doctors)
            if (holdsReference(text, d.initials))
                return d.initials;
    for (const auto &p : office.practices)
        for (const auto &d : p.doctors)
            if (!d.fullName.isEmpty() && text.contains(d.fullName, Qt::CaseSensitive))
                return d.initials;
    for (const auto &p : office.practices)
        for (const auto &d : p.doctors)
            for (const QString &other : d.additionalInitials)
                if (holdsReference(text, other))
                    return d.initials;
    if (namesLabel(fileName))
        return FileTypes::kLabel;
    return {};
}

// Only a "Label" doctor makes a label; every other doctor, including an empty one, gives Letter or
// Note from the first paragraph.
QString fileType(const QString &firstParagraph, const QString &doctor)
{
    if (doctor == FileTypes::kLabel)
        return FileTypes::kLabel;
    return readsAsDate(firstParagraph) ? FileTypes::kLetter : FileTypes::kNote;
}

// Searches the file name, not the text, for each doctor's initials after its first character; the
// first doctor in list order wins and empty initials never match.
QString labelDoctor(const QString &fileName, const OfficeDirectory &office)
{
    for (const auto &p : office.practices)
        for (const auto &d : p.doctors)
            if (inNameAfterStart(fileName, d.initials))
                return d.initials;
    return {};
}

// Exact, case-sensitive comparison; initials listed under two practices give the first practice,
// and unknown initials give empty.
QString practice(const QString &doctor, const OfficeDirectory &office)
{
    for (const auto &p : office.practices)
        for (const auto &d : p.doctors)
            if (d.initials == doctor)
                return p.name;
    return {};
}

// For a label the text is ignored and the result is "/" plus the default initials, even when those
// are empty. Otherwise typists are tried in list order as substrings, so "/jd" also matches
// "/jdx". The default initials are tried last.
QString transcriptionist(const QString &text, const QString &fileType, const OfficeDirectory &office)
{
    const QString slash = QStringLiteral("/");
    if (fileType == FileTypes::kLabel)
        return slash + office.defaultInitials;
    for (const auto &t : office.trans)
        if (!t.initials.isEmpty() && text.contains(slash + t.initials, Qt::CaseSensitive))
            return slash + t.initials;
    if (!office.defaultInitials.isEmpty() && text.contains(slash + office.defaultInitials, Qt::CaseSensitive))
        return slash + office.defaultInitials;
    return {};
}

bool namesLabel(const QString &fileName) { return inNameAfterStart(fileName, QStringLiteral("LABEL")); }

QString firstParagraph(const QString &text)
{
    // Paragraph marks, line breaks, cell ends and page breaks all end the first paragraph.
    static const QRegularExpression end(QStringLiteral("[\\r\\n\\x07\\f\\x{2029}]"));
    // With no end mark, indexOf gives -1 and the whole text counts as the first paragraph.
    const int at = text.indexOf(end);
    return at < 0 ? text : text.left(at);
}

namespace {

// Returns 1 to 12, or 0 when the word is no month, so callers can test the result as a bool. One
// trailing dot is dropped and case ignored: "Mar." gives 3 and "Sept" gives 9. A four-letter
// prefix such as "Marc" gives 0, since only full names and three-letter prefixes match.
int monthNumber(QString word)
{
    static const QStringList months = {QStringLiteral("january"), QStringLiteral("february"), QStringLiteral("march"),
                                       QStringLiteral("april"),   QStringLiteral("may"),      QStringLiteral("june"),
                                       QStringLiteral("july"),    QStringLiteral("august"),   QStringLiteral("september"),
                                       QStringLiteral("october"), QStringLiteral("november"), QStringLiteral("december")};
    word = word.toLower();
    if (word.endsWith(QLatin1Char('.')))
        word.chop(1);
    if (word == QLatin1String("sept"))
        return 9;
    for (int i = 0; i < months.size(); ++i)
        if (word == months[i] || (word.size() == 3 && months[i].startsWith(word)))
            return i + 1;
    return 0;
}

// Same matching as monthNumber: "Mon." and "monday" pass, while "Tues" fails because it is neither
// three letters nor the full name.
bool isWeekday(QString word)
{
    static const QStringList days = {QStringLiteral("monday"), QStringLiteral("tuesday"), QStringLiteral("wednesday"),
                                     QStringLiteral("thursday"), QStringLiteral("friday"), QStringLiteral("saturday"),
                                     QStringLiteral("sunday")};
    word = word.toLower();
    if (word.endsWith(QLatin1Char('.')))
        word.chop(1);
    for (const QString &d : days)
        if (word == d || (word.size() == 3 && d.startsWith(word)))
            return true;
    return false;
}

bool isNumber(const QString &s, int minDigits, int maxDigits)
{
    if (s.size() < minDigits || s.size() > maxDigits)
        return false;
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

// Two-digit years 00-29 are this century, 30-99 the last one.
int fullYear(const QString &s)
{
    // "05" becomes 2005 and "87" becomes 1987; a four-digit year is returned unchanged.
    const int y = s.toInt();
    return s.size() == 2 ? y + (y < 30 ? 2000 : 1900) : y;
}

bool validDay(int year, int month, const QString &day)
{
    // QDate checks the day against the month and leap years, so day "29" of February 2003 fails
    // and of February 2004 passes.
    return isNumber(day, 1, 2) && QDate(year, month, day.toInt()).isValid();
}

} // namespace

bool readsAsDate(const QString &raw)
{
    // simplified() trims and collapses runs of whitespace, so "  March   3 " is read like "March
    // 3".
    const QString text = raw.simplified();
    if (text.isEmpty())
        return false;

    // 3/3/2003, 3-3-03, 2003-03-03, 3/3 (this year)
    static const QRegularExpression numeric(QStringLiteral("^(\\d{1,4})([/.-])(\\d{1,2})(?:\\2(\\d{2}|\\d{4}))?$"));
    // The third part must use the same separator as the second, so "3/3-03" does not match; a
    // third part can only be two or four digits.
    const QRegularExpressionMatch m = numeric.match(text);
    if (m.hasMatch()) {
        const QString a = m.captured(1), b = m.captured(3), c = m.captured(4);
        // A four-digit first part is a year-first date: "2003-03-03" passes, but a year-first date
        // needs a two-digit day here, so "2003-03" fails.
        if (a.size() == 4)
            return !c.isEmpty() && c.size() <= 2 && QDate(a.toInt(), b.toInt(), c.toInt()).isValid();
        // A first part of three digits is neither a year nor a month.
        if (a.size() > 2)
            return false;
        // Month first: "3/3" uses the current year, while "13/1/2003" fails because month 13 is
        // invalid.
        const int year = c.isEmpty() ? Places::today().year() : fullYear(c);
        return QDate(year, a.toInt(), b.toInt()).isValid();
    }

    // March 3, 2003 / Monday, March 3, 2003 / 3 March 2003 / March 2003 / Mar. 3
    QStringList words = text.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    // A leading weekday is dropped, so "Monday, March 3, 2003" is checked as "March 3 2003".
    if (!words.isEmpty() && isWeekday(words.first()))
        words.removeFirst();
    if (words.size() < 2 || words.size() > 3)
        return false;
    // Returns 0 for anything that is not two or four digits, which the checks below read as false.
    const auto yearOf = [](const QString &s) { return isNumber(s, 4, 4) || isNumber(s, 2, 2) ? fullYear(s) : 0; };
    // "March 3, 2003" checks the day against 2003, "March 2003" passes on the year alone without a
    // day check, and "Mar. 3" checks day 3 in the current year.
    if (int month = monthNumber(words[0])) {
        if (words.size() == 3)
            return yearOf(words[2]) && validDay(yearOf(words[2]), month, words[1]);
        if (isNumber(words[1], 4, 4))
            return true;
        return validDay(Places::today().year(), month, words[1]);
    }
    // Day first: "3 March 2003" gives month 3 from the middle word and checks day 3.
    if (words.size() == 3) {
        const int month = monthNumber(words[1]);
        return month && yearOf(words[2]) && validDay(yearOf(words[2]), month, words[0]);
    }
    return false;
}

} // namespace Recognition

// ---- the procedures ----

Identifier::Identifier(WordApp &word, OfficeDirectory office)
    : m_word(word), m_office(std::move(office))
{
}

// The single-document constructor reads the directory from the settings store at once.
Identifier::Identifier(WordApp &word)
    : Identifier(word, OfficeDirectory::load(settings()))
{
}

namespace {

bool practicesOrMessage(const OfficeDirectory &office)
{
    if (office.hasPractices())
        return true;
    msgBox(kNoPracticesMessage);
    return false;
}

} // namespace

bool Identifier::practicesOrMessage() const { return ::practicesOrMessage(m_office); }

// Activates the document on every call, even when its text is already held. A read failure returns
// empty and leaves the held text as it was.
QString Identifier::textOf(const QString &fileName)
{
    // A document that cannot be read counts as one in which nothing is found. The text kept
    // belongs to one open document: the same name opened again from elsewhere is read afresh.
    try {
        Document doc = m_word.document(fileName);
        doc.activate();
        if (doc != m_textDocument) {
            m_text = doc.text();
            m_textDocument = doc;
        }
    } catch (const WordError &) {
        return {};
    }
    return m_text;
}

QString Identifier::AssignDoctor(const QString &fileName)
{
    if (!practicesOrMessage())
        return {};
    return Recognition::doctor(textOf(fileName), fileName, m_office);
}

// A label needs no text, so the document is only read for other doctors. Afterwards the selection
// is moved to the start of the story; a failure there is ignored and the type is still returned.
QString Identifier::AssignFileType(const QString &fileName, const QString &doctor)
{
    if (doctor == FileTypes::kLabel)
        return FileTypes::kLabel;
    const QString type = Recognition::fileType(Recognition::firstParagraph(textOf(fileName)), doctor);
    try {
        m_word.document(fileName).selection().homeKey(Unit::Story);
    } catch (const WordError &) {
    }
    return type;
}

QString Identifier::AssignDoctorForLabel(const QString &fileName)
{
    if (!practicesOrMessage())
        return {};
    return Recognition::labelDoctor(fileName, m_office);
}

QString Identifier::AssignPractice(const QString &doctor)
{
    if (!practicesOrMessage())
        return {};
    return Recognition::practice(doctor, m_office);
}

// A label's typist is the default one, so its text is not read.
QString Identifier::AssignTranscriptionist(const QString &fileName, const QString &fileType)
{
    if (fileType == FileTypes::kLabel)
        return Recognition::transcriptionist(QString(), fileType, m_office);
    return Recognition::transcriptionist(textOf(fileName), fileType, m_office);
}

// Doctor first, because the file type depends on it. For a label the "Label" placeholder is
// replaced by the doctor named in the file name, which may be empty, before the practice is looked
// up. The typist then follows from the type.
FileIdentity Identifier::identify(const QString &fileName)
{
    FileIdentity id;
    id.doctor = AssignDoctor(fileName);
    id.fileType = AssignFileType(fileName, id.doctor);
    if (id.fileType == FileTypes::kLabel)
        id.doctor = AssignDoctorForLabel(fileName);
    id.practice = AssignPractice(id.doctor);
    id.trans = AssignTranscriptionist(fileName, id.fileType);
    return id;
}

// Each free procedure builds a new Identifier, so the settings and the document's text are read
// afresh on every call.
QString AssignDoctor(WordApp &word, const QString &fileName) { return Identifier(word).AssignDoctor(fileName); }

QString AssignFileType(WordApp &word, const QString &fileName, const QString &doctor)
{
    return Identifier(word).AssignFileType(fileName, doctor);
}

// Needs no document, only the directory loaded from the settings store.
QString AssignDoctorForLabel(const QString &fileName)
{
    const OfficeDirectory office = OfficeDirectory::load(settings());
    return practicesOrMessage(office) ? Recognition::labelDoctor(fileName, office) : QString();
}

QString AssignPractice(const QString &doctor)
{
    const OfficeDirectory office = OfficeDirectory::load(settings());
    return practicesOrMessage(office) ? Recognition::practice(doctor, office) : QString();
}

QString AssignTranscriptionist(WordApp &word, const QString &fileName, const QString &fileType)
{
    return Identifier(word).AssignTranscriptionist(fileName, fileType);
}
