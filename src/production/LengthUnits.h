#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QComboBox;

// Dictation lengths: in "Minutes" a plain number, in "Sides" (one side = 30 minutes) a length
// label such as "3-1/4", "-3" or "Blip".
namespace Production {

inline const QString kSides = QStringLiteral("Sides");
inline const QString kMinutes = QStringLiteral("Minutes");

// The value in sides of a length label; no value when the label cannot be read.
std::optional<double> ConvertUnits(const QString &label);

// A length in sides: read through ConvertUnits for units "Sides", otherwise a number of
// minutes divided by 30 (any units text other than exactly "Sides" counts as minutes).
std::optional<double> lengthInSides(const QString &length, const QString &units);

// The drop-down choices for a length in the given units, the empty entry first:
// 1000 entries for minutes, 263 for sides.
QStringList LengthChoiceList(const QString &units);
// Refills a drop-down list with LengthChoiceList and selects its empty first entry.
void fillLengthChoiceList(QComboBox &list, const QString &units);

} // namespace Production
