#pragma once

#include <QStringList>

#include <optional>

// The program's command line (quillmate --help tells it all). Jobs that need no window (a bill,
// the demonstration office) run here; starting the program only takes its --office.
namespace CommandLine {

// Called before the application object is made: a job runs on the offscreen platform, so it works
// on a machine without a display.
void prepare(int argc, char **argv);

// Runs the job the arguments ask for and returns its exit code; nothing when the program is to
// start its window (with --office applied).
std::optional<int> run(const QStringList &arguments);

// The text of --help.
QString helpText();

} // namespace CommandLine
