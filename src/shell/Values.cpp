/*
 * Converts store values to and from text, and moves master lists between the store and selection
 * lists whose first entry is blank.
 */
#include "Values.h"

#include "SettingsStore.h"

#include <QComboBox>

namespace Values {

QStringList readNameList(const QString &value)
{
    const QStringList parts = value.split(QLatin1Char(','));
    // A first item "None" empties the list whatever follows; blanks inside, as in "a,,b", are kept
    // here and dropped only by writeNameList.
    if (parts.isEmpty() || parts.first() == QLatin1String("None"))
        return {};
    // Splitting "" gives one empty part, which is also read as no items.
    if (parts.size() == 1 && parts.first().isEmpty())
        return {};
    return parts;
}

QString writeNameList(const QStringList &items)
{
    QStringList kept;
    for (const QString &item : items)
        if (!item.isEmpty())
            kept.append(item);
    return kept.isEmpty() ? QStringLiteral("None") : kept.join(QLatin1Char(','));
}

int toInt(const QString &text)
{
    bool ok = false;
    // "3.7" fails as an integer and reads through the decimal path as 3, the cast truncating;
    // "abc" gives 0.
    const int value = text.trimmed().toInt(&ok);
    if (ok)
        return value;
    const double d = text.trimmed().toDouble(&ok);
    return ok ? static_cast<int>(d) : 0;
}

double toDouble(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

QString checkValue(bool ticked) { return ticked ? QStringLiteral("1") : QStringLiteral("0"); }

bool isChecked(const QString &value) { return toInt(value) == 1; }

QString yesNo(bool yes) { return yes ? QStringLiteral("True") : QStringLiteral("False"); }

bool isTrue(const QString &value) { return value == QLatin1String("True"); }

QString masterListFromSelection(const QComboBox &selection)
{
    QStringList items;
    // Index 0 is the blank entry and is skipped, so a box holding only it saves "None".
    for (int i = 1; i < selection.count(); ++i)
        items.append(selection.itemText(i));
    return writeNameList(items);
}

void saveMasterList(SettingsStore &store, const QString &section, const QString &key,
                    const QComboBox &selection)
{
    store.save(section, key, masterListFromSelection(selection));
}

void fillSelection(QComboBox &selection, const QString &listValue,
                   const std::function<bool(const QString &)> &include)
{
    selection.clear();
    // The blank entry is added before the other items are sorted, so it stays first.
    selection.addItem(QString());
    QStringList items;
    for (const QString &item : readNameList(listValue))
        if (!include || include(item))
            items.append(item);
    // The selection lists are sorted, the blank entry first.
    items.sort(Qt::CaseInsensitive);
    selection.addItems(items);
}

} // namespace Values
