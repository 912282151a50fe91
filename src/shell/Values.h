#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class SettingsStore;

// Text encodings of the values kept in the settings store.
namespace Values {

// Lists stored as one value: items joined by "," without blanks; "None" is the empty list.
QStringList readNameList(const QString &value);
QString writeNameList(const QStringList &items);

// A number read from a text: empty or unconvertible text counts as 0.
int toInt(const QString &text);
double toDouble(const QString &text);

// Check boxes are stored as "0"/"1".
QString checkValue(bool ticked);
bool isChecked(const QString &value);

// Yes/no options of "Settings" ("Access", "EnablePassword") are "True"/"False".
QString yesNo(bool yes);
bool isTrue(const QString &value);

// The master lists kept in "Settings" and in a practice section.
inline const QString kSettings = QStringLiteral("Settings");
inline const QString kPracticeList = QStringLiteral("Practice");
inline const QString kTransList = QStringLiteral("Trans");
inline const QString kDoctorList = QStringLiteral("Doctors");

// Rebuilds a master list from a sorted selection list whose first entry is the blank one,
// and saves it; only the blank entry left gives "None".
QString masterListFromSelection(const QComboBox &selection);
void saveMasterList(SettingsStore &store, const QString &section, const QString &key,
                    const QComboBox &selection);

// Reads a master list into a selection list that keeps its blank first entry. With `include`
// given, only the items for which it answers true are added (the active records).
void fillSelection(QComboBox &selection, const QString &listValue,
                   const std::function<bool(const QString &)> &include = {});

// A doctor's value lives in its practice section under its initials + the base name.
inline QString doctorKey(const QString &initials, const QString &baseName) { return initials + baseName; }

} // namespace Values
