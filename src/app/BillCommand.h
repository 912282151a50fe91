#pragma once

#include "ReportFile.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// "quillmate bill": bills one practice for a range of dates by its saved rules, without a window,
// the way the billing window does (the same run, the same report rows, subtotals and history),
// and writes the report file and the invoice as a PDF when asked.
//
// Exit codes: 0 billed; 2 a bad argument, or a practice, folder, file or set-up that is missing
// (one line on the standard error); 1 a document was not billed (each is listed) or a result
// could not be written.
namespace BillCommand {

struct Options
{
    QString practice;
    QDate first;
    QDate last;
    QString merge;      // report file to merge with
    QString report;     // report file to write
    QString invoicePdf; // invoice PDF to write
    int jobs = 1;
    ReportFile::Contents merged; // the records of --merge, read by parse()
    QString mergeWarning;        // --merge ends in a record cut short: its whole records are merged
};

// Reads the arguments after "bill" and the report file to merge, and checks that the files to
// write can be written; nothing, with a one-line message, when they are bad. Needs neither the
// settings store nor a display, and writes nothing.
std::optional<Options> parse(const QStringList &args, QString *error);

// A date as the command line takes it: M/D/YYYY (leading zeros allowed).
QDate parseDate(const QString &text);

// Bills with the settings store and program folder in use; prints progress on the standard error
// and the results on the standard output. Returns the exit code.
int run(const Options &options);

} // namespace BillCommand
