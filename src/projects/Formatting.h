#pragma once

#include "ProjectFiles.h"
#include "SiteCorrections.h"
#include "WordApp.h"

#include <QString>

// The project window's Format command for one file at a time: headings the doctor does not want
// removed, blank lines limited, the site's corrections, referral extraction, and notes and
// letters split into continued pages; the result goes into the Keywords and Comments properties.
class Formatter
{
public:
    struct Options
    {
        bool access = false;     // database work is on
        bool createData = false; // only extract referrals and mark the files "Done"
    };

    Formatter(WordApp &word, Options options);

    // Formats one project file, opening it again from its path when its office was lost.
    // Returns the mark for the file's "Formated" column, or empty to leave the column alone.
    // Office failures inside a step are passed over; a lost office (462) is thrown.
    QString formatFile(const ProjectFiles::Entry &file);

    // Before any file: when database work is on and the database file is missing, tells the
    // user; false stops the command.
    static bool databaseReady(bool access, bool createData);

private:
    Document documentOf(const ProjectFiles::Entry &file);
    void formatNote(Document &doc, const ProjectFiles::Entry &file);
    void formatLetter(Document &doc, const ProjectFiles::Entry &file);
    void extractReferrals(Document &doc, const ProjectFiles::Entry &file);
    void pruneAddresses(Document &doc, const ProjectFiles::Entry &file);
    void addSpacing(Document &doc, const ProjectFiles::Entry &file);
    QString doctorValue(const ProjectFiles::Entry &file, const char *key, const QString &defaultValue = QString()) const;

    WordApp &m_word;
    Options m_options;
    SiteCorrections m_site;
};
