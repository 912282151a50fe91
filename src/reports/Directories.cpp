/*
 * Builds the Reports menu's two phone/fax directories from the settings store and prints each
 * through TemplatePrinter. transLines and doctorLines walk the stored name lists and skip inactive
 * entries. Each entry they keep becomes a table line: a name cell and formatted phone cells. The
 * print functions first check that anything is set up and show a message box if not, then print
 * with a TemplateReport built by directory(). A practice's main and fax numbers also stand in for
 * its doctors who have none of their own.
 */
#include "Directories.h"

#include "SettingsStore.h"
#include "Ui.h"
#include "Values.h"

namespace Directories {

namespace {

// Longer than `limit`: the first `keep` characters and "...".
QString cut(const QString &text, int limit, int keep)
{
    // With limit 46 and keep 44, a 50-character name prints as its first 44 characters plus "...",
    // 47 in all. A text of exactly `limit` characters stays whole.
    return text.size() > limit ? text.left(keep) + QStringLiteral("...") : text;
}

// A number of the directory, or the practice's own marked with "*" when the doctor has none.
QString orPractice(const QString &own, const QString &practice)
{
    if (!own.isEmpty())
        return own;
    // An empty practice number gives an empty cell rather than a lone "*".
    return practice.isEmpty() ? QString() : practice + u'*';
}

} // namespace

QString phoneText(const QString &areaCode, const QString &line)
{
    if (line.trimmed().isEmpty())
        return QString();
    // The area code is joined only when it holds more than spaces. A missing line drops the area
    // code too.
    return areaCode.trimmed().isEmpty() ? line : areaCode + u'-' + line;
}

QList<PrintLine> transLines(SettingsStore &store, bool *setUp)
{
    QList<PrintLine> out;
    const QString list = store.get(Values::kSettings, Values::kTransList, QStringLiteral("None"));
    const QStringList entries = Values::readNameList(list);
    // setUp reports whether the list has any names at all, before the Active filter, so callers
    // can tell an empty list from one where every entry is inactive.
    if (setUp)
        *setUp = !entries.isEmpty();
    for (const QString &entry : entries) {
        // Only entries whose Active value is exactly "1" print.
        if (store.get(entry, QStringLiteral("Active"), 0) != QLatin1String("1"))
            continue;
        auto phone = [&](const char *area, const char *line) {
            return TableCell{phoneText(store.get(entry, QLatin1String(area)), store.get(entry, QLatin1String(line)))};
        };
        const QString name = store.get(entry, QStringLiteral("FullName")) + QStringLiteral(" - ")
            + store.get(entry, QStringLiteral("Initials"));
        out << PrintLine{{TableCell{cut(name, 46, 44), true}, phone("MainAreaCode", "MainLine"),
                          phone("AltAreaCode", "AltLine"), phone("FaxAreaCode", "FaxLine")}};
    }
    return out;
}

QList<PrintLine> doctorLines(SettingsStore &store, bool *setUp)
{
    QList<PrintLine> out;
    const QStringList practices = Values::readNameList(store.get(Values::kSettings, Values::kPracticeList, QStringLiteral("None")));
    if (setUp)
        *setUp = !practices.isEmpty();
    for (const QString &practice : practices) {
        if (store.get(practice, QStringLiteral("Active"), 0) != QLatin1String("1"))
            continue;
        auto get = [&](const QString &key) { return store.get(practice, key); };
        // These two numbers are kept because each doctor of this practice without its own main or
        // fax number prints the practice's, starred.
        const QString main = phoneText(get(QStringLiteral("MainAreaCode")), get(QStringLiteral("MainLine")));
        const QString fax = phoneText(get(QStringLiteral("FaxAreaCode")), get(QStringLiteral("FaxLine")));
        if (!out.isEmpty())
            out << PrintLine{TableLine(5), false}; // an empty row between practices, never a page's first
        out << PrintLine{{TableCell{cut(practice, 32, 30), true}, TableCell{cut(get(QStringLiteral("Contact1")), 14, 12)},
                          TableCell{main}, TableCell{phoneText(get(QStringLiteral("AltAreaCode")), get(QStringLiteral("AltLine")))},
                          TableCell{fax}}};
        for (const QString &initials : Values::readNameList(get(Values::kDoctorList))) {
            auto doctor = [&](const char *base) { return get(Values::doctorKey(initials, QLatin1String(base))); };
            // A doctor is skipped only when its ActiveDoctor value is not "1". This call passes 1
            // as the third argument, where the practice and transcriptionist checks pass 0.
            if (store.get(practice, Values::doctorKey(initials, QStringLiteral("ActiveDoctor")), 1) != QLatin1String("1"))
                continue;
            // A stored DoctorInitials value replaces the list's initials in the printed name,
            // while the list's initials stay the key for every lookup.
            const QString shownInitials = doctor("DoctorInitials").isEmpty() ? initials : doctor("DoctorInitials");
            const QString name = doctor("DoctorFullName") + QStringLiteral(" - ") + shownInitials;
            out << PrintLine{{TableCell{cut(name, 32, 30)}, TableCell{cut(doctor("DoctorContact1"), 14, 12)},
                              TableCell{orPractice(phoneText(doctor("DoctorMainAreaCode"), doctor("DoctorMainNumber")), main)},
                              TableCell{}, TableCell{orPractice(phoneText(doctor("DoctorFaxAreaCode"), doctor("DoctorFaxNumber")), fax)}}};
        }
    }
    return out;
}

// Both directories share these page settings and differ only in name, template file, working name
// and the menu operation recorded.
static TemplateReport directory(const QString &name, const QString &templateFile, const QString &workingName,
                                const QString &operation)
{
    TemplateReport r;
    r.name = name;
    r.templateFile = templateFile;
    r.workingName = workingName;
    r.newPageAt = 42; // 41 rows a page
    r.countAfterBreak = 1;
    r.labelEndsWithPeriod = true;
    r.operation = operation;
    return r;
}

TemplateReport transReport()
{
    return directory(QStringLiteral("Trans Phone/Fax Directory"), QStringLiteral("QLM Trans Directory.doc"),
                     QStringLiteral("QLM TempTransDirectory"), QStringLiteral("mnuReportsTransPhoneFax"));
}

TemplateReport doctorReport()
{
    return directory(QStringLiteral("Doctor Phone/Fax Directory"), QStringLiteral("QLM Doctor Directory.doc"),
                     QStringLiteral("QLM TempDoctorDirectory"), QStringLiteral("mnuReportsDoctorPhoneFax"));
}

void printTransDirectory(WordApp &word)
{
    bool setUp = false;
    const QList<PrintLine> lines = transLines(settings(), &setUp);
    // A list with names but none active still prints, as a report with no rows.
    if (!setUp) {
        msgBox(QStringLiteral("There are no Transcriptionists setup.\nPlease go to the Trans Information screen, then try again."));
        return;
    }
    TemplatePrinter(word).print(transReport(), lines);
}

void printDoctorDirectory(WordApp &word)
{
    bool setUp = false;
    const QList<PrintLine> lines = doctorLines(settings(), &setUp);
    if (!setUp) {
        msgBox(QStringLiteral("There are no Practices setup.\nPlease go to the Practice Information screen, then try again."));
        return;
    }
    // Every active practice adds at least its own line, so an empty result with practices set up
    // means none is active.
    if (lines.isEmpty()) {
        msgBox(QStringLiteral("There are not any Active Practices setup.\nPlease go to the Practice Information screen, then try again."));
        return;
    }
    TemplatePrinter(word).print(doctorReport(), lines);
}

} // namespace Directories
