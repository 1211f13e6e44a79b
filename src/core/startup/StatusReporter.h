#pragma once

#include <QString>

// A one-line status text for long operations: the start-up screen before the main window
// exists, the main window's status line afterwards. Core code reports through this and never
// reaches a window itself.
class StatusReporter {
public:
    virtual ~StatusReporter() = default;
    virtual void showStatus(const QString& text) = 0;
};
