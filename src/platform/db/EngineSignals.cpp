#include "platform/db/EngineSignals.h"

#include <atomic>
#include <ibase.h>

namespace db {

namespace {

std::atomic<bool> held{false};

// Called by the engine's shutdown thread, never inside a signal handler: a non-zero answer to
// the confirmation step stops a shutdown before it touches anything.
int declineSignalShutdown(const int reason, const int, void*) {
    return reason == fb_shutrsn_signal && held.load() ? 1 : 0;
}

}  // namespace

void holdEngineShutdownOnSignal(bool hold) {
    static const bool registered = [] {
        ISC_STATUS_ARRAY status;
        return fb_shutdown_callback(status, declineSignalShutdown, fb_shut_confirmation, nullptr) ==
               0;
    }();
    held = hold && registered;
}

}  // namespace db
