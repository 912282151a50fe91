#pragma once

#include <QDate>
#include <QString>

class SettingsStore;

// The demonstration office's past, so that every window shows real numbers on the first day:
// the weeks before its week to bill were billed (a saved report file per practice and week, the
// billing history rows), production was entered against all of them but the last (the typing
// times and dictation lengths in the report files, the running totals they add up to), and one
// doctor keeps a referral database that already holds his patients' referring doctors.
//
// The numbers are made up but fixed: the same `firstMonday` always gives the same office.
namespace DemoHistory {

// Weeks billed before the week to bill; production is entered for all but the last of them.
inline constexpr int kWeeks = 4;

struct Places
{
    QString reportsFolder; // the report files: "11-27-2026 - Lakeside Family Practice Report.rpt"
    QString databaseFile;  // the office's "QLM Database.mdb"
};

// Writes the past of the weeks before the week of `weekToBill` (a Monday) into the office's
// store (running totals), report folder and database. False with `error` when anything could not
// be written.
bool write(SettingsStore &store, const Places &where, const QDate &weekToBill, QString *error);

} // namespace DemoHistory
