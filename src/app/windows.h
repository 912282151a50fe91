#pragma once

// Plugs the windows and commands of every subsystem into the main window.
void registerWindows();
