#pragma once

#include <QString>

#include <functional>

class TFmain;

// The program from the start-up screen to the farewell, on the program folder given (the
// folder of the executable): start-up work, data modules, the main window and its message
// loop, then the end. A termination signal (logout, shutdown, Ctrl+C, service stop) ends it
// through the main window's close like "Konec"; the farewell then goes to the standard error
// output instead of the screen. Returns the exit status.
//
// `mainWindowReady` runs once the main window exists, before it is shown (a test program
// drives the window from there).
int runProgram(const QString& programFolder,
               const std::function<void(TFmain&)>& mainWindowReady = {});
