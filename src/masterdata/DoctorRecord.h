#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>

class SettingsStore;

// A cell of a doctor's note header layout: rows 1-4, columns 1-6. Stored as "row;column".
struct HeaderCell
{
    int row = 0;
    int column = 0;

    bool isValid() const { return row > 0 && column > 0; }
    QString text() const { return QString::number(row) + QLatin1Char(';') + QString::number(column); }
    // "2;3" gives row 2, column 3; "None" or anything else gives an invalid cell.
    static HeaderCell parse(const QString &text);
    bool operator==(const HeaderCell &other) const = default;
};

namespace HeaderLayout {

inline constexpr int kRows = 4;
inline constexpr int kColumns = 6;
inline const QString kHeading = QStringLiteral("Heading");
inline const QString kShortDate = QStringLiteral("Short Date");
inline const QString kLongDate = QStringLiteral("Long Date");

// The labels a cell can hold, sorted, the blank one first.
QStringList labels();
// The data labels, each of which stands in at most one cell ("Heading" and blank excluded).
QStringList dataLabels();
// A data label's key: the label without blanks ("PT. Name" gives "PT.Name").
QString keyOf(const QString &label);
QString labelOf(const QString &key);
// The two date labels exclude each other.
bool isDate(const QString &label);

} // namespace HeaderLayout

// A doctor as the rest of the program reads it: the keys "<initials><base name>" in its
// practice's section, its initials listed in the practice's "Doctors". Values the doctor lacks
// come from the practice-level copies (the values of the doctor saved last in that practice).
struct DoctorRecord
{
    QString practice;
    QString initials;

    bool active = true;
    QString fullName;
    QString address;
    std::array<QString, 3> contacts;
    std::array<QString, 3> comments;
    QString mainAreaCode, mainNumber;
    QString faxAreaCode, faxNumber;
    QString units = QStringLiteral("Sides"); // "Minutes" or "Sides"
    QStringList additionalInitials; // parallel to additionalNames
    QStringList additionalNames;

    bool removeExtraBlankLines = false;
    QString numOfBlankLines;
    QStringList headingsToRemove;
    bool notePage2s = false;
    QString noteLinesMin;
    QStringList multiPageNoteFormat; // tokens
    bool letterPage2s = false;
    QString letterLinesMin;
    QStringList multiPageLetterFormat;
    bool okToShrinkFont = false;
    QString smallestFont;

    QString noteFontSize;   // "" or "7" to "14"
    QString letterFontSize;
    int notePaperType = 0;  // 0 blank, 1 "Special Paper", 2 "White Paper"
    int letterPaperType = 0; // 0 blank, 1 "Letter Head", 2 "White Paper"
    int letterPage2sPaperType = 0;
    int letterQuestionPaperType = 0;

    bool maintainRefferalDatabase = false;
    bool extractRefferalDatabase = false;
    bool standardCoverLetters = false;
    bool customCoverLetters = false;
    QString formLetterFile;
    QStringList customFields;
    bool labelsNotes = false;
    bool labelsLetters = false;
    bool dictationSummary = false;
    bool printHardcopy = true;
    bool resaveFile = false;

    QList<HeaderCell> headings;        // cells holding the caption marker "Heading"
    QMap<QString, HeaderCell> fields;  // field key ("PT.Name") to its cell; absent: not in the layout

    // Reads a doctor. Empty values fall back to the practice: "DoctorAddress" to its "Address",
    // fonts and paper types to the practice copies, "None" lists to the practice copies. With
    // `saveFallBacks` the address, fonts and paper types taken over are saved under the doctor's
    // keys at once (the doctor window does this).
    static DoctorRecord load(SettingsStore &store, const QString &practice, const QString &initials,
                             bool saveFallBacks = false);
    // The starting values of a new doctor of the practice: its address and the copies of the
    // doctor saved last.
    static DoctorRecord practiceDefaults(const SettingsStore &store, const QString &practice);

    // Saves every doctor key and the practice-level copies (not the "Doctors" list).
    void save(SettingsStore &store) const;
    // Removes every key of the doctor (production figures and practice copies stay).
    static void remove(SettingsStore &store, const QString &practice, const QString &initials);

    // The practice's doctors in stored order; optionally only the active ones.
    static QStringList names(const SettingsStore &store, const QString &practice, bool activeOnly = false);
    // Every base name of a doctor key.
    static const QStringList &baseNames();

    QString key(const QString &baseName) const { return initials + baseName; }
    HeaderCell cellOf(const QString &fieldKey) const { return fields.value(fieldKey); }
};

// A continuation-page format being edited: the tokens, the stored form ("a;b;" while editing),
// the form shown to the user and the undo history of both.
class PageFormatTokens
{
public:
    // Appends a token; a blank one is ignored.
    void add(const QString &token);
    // Back to the state before the last add; false when there is nothing to undo.
    bool undo();
    bool canUndo() const { return !m_history.isEmpty(); }
    int historyLength() const { return int(m_history.size()); }

    // Starts again from a stored value ("None" and "" hold no token), each token recorded in
    // the history as if added.
    void load(const QString &value);
    void clear();

    QString stored() const { return m_stored; }
    QString display() const { return m_display; }
    // The value kept in the store: the tokens joined by ";".
    QString value() const;
    QStringList tokens() const;

    // The display form of tokens: the page break on a line of its own, a line break after
    // "{Return}", every other token as it is.
    static QString displayOf(const QStringList &tokens);

private:
    struct Step
    {
        QString stored;
        QString display;
    };
    QString m_stored;
    QString m_display;
    QList<Step> m_history;
};
