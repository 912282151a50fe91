/*
 * Keeps the project's file entries in list order. append stores each name lower-cased and without
 * its folder, indexOf ignores letter case and returns the first match, and removeAt ignores
 * indexes out of range.
 */
#include "ProjectFiles.h"

#include <QFileInfo>

QStringList ProjectFiles::names() const
{
    QStringList all;
    for (const Entry &e : m_entries)
        all.append(e.name);
    return all;
}

int ProjectFiles::indexOf(const QString &name) const
{
    for (int i = 0; i < count(); ++i)
        if (m_entries[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ProjectFiles::append(const QString &path)
{
    m_entries.append({QFileInfo(path).fileName().toLower(), path, {}});
}

void ProjectFiles::removeAt(int index)
{
    if (index >= 0 && index < count())
        m_entries.removeAt(index);
}
