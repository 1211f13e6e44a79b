#pragma once

#include <QMainWindow>

class StartupProgress;

// The main window of the program. Its menu, status line and the login into a firm are added
// by the modules that own them.
class TFmain : public QMainWindow {
    Q_OBJECT
public:
    // The start-up screen, when given, gets the line that the window is ready.
    explicit TFmain(StartupProgress* startup = nullptr, QWidget* parent = nullptr);
};

extern TFmain* Fmain;
