#pragma once

#include <QString>

// How a started program ended.
struct RunResult {
    bool started = false;   // false: the program could not be started (see error)
    bool timedOut = false;  // not ended within the time-out (killed, or left running)
    bool crashed = false;
    bool waited = false;  // false when the caller did not wait for its end
    int exitCode = 0;
    QString error;

    // Started, and (when waited for) ended by itself in time without crashing.
    bool ok() const { return started && !timedOut && !crashed; }
};
