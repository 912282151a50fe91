#pragma once

#include "BillCommand.h"

#include <QStringList>

#include <optional>

// The program's command line (quillmate --help tells it all). Jobs that need no window (a bill,
// the demonstration office, a directory) run here; starting the program only takes its --office.
//
// The whole command line is read before the application object is made: a bad one is refused
// with exit code 2 and one line on the standard error, on a machine with a display or without,
// and nothing has been written. Only a good command line that opens the window needs a display.
namespace CommandLine {

// What the command line asks for.
struct Job
{
    enum class Kind { Window, Help, Demo, Bill, Directory, Worker };
    Kind kind = Kind::Window;
    QString office;               // --office DIR; empty for the user's own settings
    QString folder;               // --demo DIR
    BillCommand::Options bill;    // bill ...
    bool doctors = false;         // directory doctors (or transcriptionists)
    QString pdf;                  // directory ... --pdf FILE
    QStringList workerArguments;  // bill-worker ...
};

// Reads the arguments after the program's name. Needs no application object and writes nothing:
// nothing, with the whole line to print, when they are refused.
std::optional<Job> parse(const QStringList &arguments, QString *error);

// Called before the application object is made: reads the command line and returns the exit
// code when the program ends here (a refused command line, --help). A job runs on the offscreen
// platform, so it works on a machine without a display.
std::optional<int> prepare(int argc, char **argv);

// Runs the job prepare() read and returns its exit code; nothing when the program is to start its
// window (with --office applied).
std::optional<int> run();

// The text of --help.
QString helpText();

} // namespace CommandLine
