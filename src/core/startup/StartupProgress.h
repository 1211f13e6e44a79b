#pragma once

#include <QString>

// Where the start-up and the farewell show their progress lines: the start-up screen in the
// program, a recorder in tests. Implementations repaint at once, since the start-up runs
// before the message loop.
class StartupProgress {
public:
    virtual ~StartupProgress() = default;
    virtual void appendLine(const QString& line) = 0;
};
