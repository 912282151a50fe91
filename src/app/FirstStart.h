#pragma once

#include <QString>

#include <functional>

class frmQLMMainForm;

// Which office the program works on: the user's own (the settings store of the user's
// configuration folder) or the demonstration office (a folder of its own in the user's data
// folder, DemoOffice). The program starts on the office it last had open and names it in its
// caption; File offers the other one.
namespace FirstStart {

enum class Office { None, Own, Demonstration };

// The office last opened, as remembered in the file "last office" of the user's own
// configuration folder (never in an office's settings, so the user's own office stays empty
// until it is set up). None when nothing is remembered.
Office lastOffice();
// Remembers the Own or the Demonstration office.
bool rememberOffice(Office office, QString *error = nullptr);

// Runs before the start-up sequence: opens the office last opened. While neither office exists
// (a first start) it offers "Open the demonstration office" besides setting up the user's own;
// chosen, the demonstration office is made (with progress) and opened. An office given on the
// command line (--office) is kept as it is, and the switch is not offered.
void openOffice(frmQLMMainForm &main);

// File > "Open the Demonstration Office" / "Open My Own Office": makes the demonstration office
// when it is not there yet, remembers the other office, closes the program's windows (each asks
// about its unsaved changes; one that stays open cancels the switch) and starts the program
// again on it, so that the other office's start-up (its login, its first-start questions) runs
// as at any start.
void switchOffice(frmQLMMainForm &main);

// How the program starts again after a switch; tests put in their own.
void setRestart(std::function<void()> restart);

} // namespace FirstStart
