#pragma once

#include "Recognition.h"

#include <QList>
#include <QString>
#include <QStringList>

// The files of a project in list order, each with what recognition found. Entry i (0-based) is
// item i of the file list and row i of the status grid.
class ProjectFiles
{
public:
    struct Entry
    {
        QString name; // the name as chosen, in lower case, without folder
        QString path; // where it was opened from, letter case as on disk
        FileIdentity identity;
    };

    int count() const { return static_cast<int>(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const Entry &at(int index) const { return m_entries.at(index); }
    Entry &operator[](int index) { return m_entries[index]; }
    QStringList names() const;
    // The entry of a name (letter case ignored), or -1.
    int indexOf(const QString &name) const;

    void append(const QString &path);
    void removeAt(int index);
    void clear() { m_entries.clear(); }

private:
    QList<Entry> m_entries;
};
