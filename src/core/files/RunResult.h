#pragma once

#include <QString>

// How a started program ended.
struct RunResult {
    bool started = false;   // false: the program could not be started (see error)
    bool timedOut = false;  // killed after the time-out
    bool crashed = false;
    bool waited = false;  // false when the caller did not wait for its end
    int exitCode = 0;
    QString error;

    // Started, and (when waited for) ended by itself without crashing.
    bool ok() const { return started && !timedOut && !crashed; }
};
