/*
 * Turns SIGTERM, SIGINT and SIGHUP into the Qt signal endRequested through a self-pipe. The
 * handler writes the signal's number into a nonblocking pipe, and the notifier made by the
 * constructor runs readPipe in the event loop. The flags listening and caught, shared by the
 * handler and the object, decide whether a signal is passed on or ends the process.
 */
#include "platform/os/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "platform/db/EngineSignals.h"

namespace {

const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe stays open for the whole process, so the handler never writes to a closed or
// reused descriptor.
int pipeFds[2] = {-1, -1};
volatile sig_atomic_t listening = 0;
volatile sig_atomic_t caught = 0;

// Restores the default action before raising, so the process ends with the signal's own status
// instead of entering onSignal again.
void endAsTheSignalWould(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);  // delivered when the handler returns
}

// Async-signal-safe only: the first signal goes into the pipe, any other ends the process.
void onSignal(int signal) {
    // With no object listening, even the first signal ends the process here.
    if (!listening || caught) {
        endAsTheSignalWould(signal);
        return;
    }
    caught = signal;
    // write may change errno, and the interrupted code must find its own value again.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // The pipe is nonblocking, so a full pipe makes this write fail instead of blocking inside the
    // handler.
    [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &byte, 1);
    errno = saved;
}

bool installHandlers() {
    // The static initializer runs the setup once per process; a failed pipe2 keeps installed false
    // for good, and every later constructor leaves notifier_ null.
    static const bool installed = [] {
        if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
        struct sigaction action {};
        action.sa_handler = onSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (int s : kSignals) sigaction(s, &action, nullptr);
        return true;
    }();
    return installed;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    Q_ASSERT(!listening);
    if (!installHandlers()) return;
    // Drains bytes left from an earlier object's lifetime, so an old signal does not emit
    // endRequested as soon as the notifier starts.
    unsigned char stale = 0;
    while (::read(pipeFds[0], &stale, 1) == 1) {
    }
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    // Listening is switched on only after the notifier exists; a signal during setup still ends
    // the process.
    caught = 0;
    listening = 1;
    db::holdEngineShutdownOnSignal(true);
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_) return;
    db::holdEngineShutdownOnSignal(false);
    listening = 0;
}

void TerminationSignals::readPipe() {
    unsigned char byte = 0;
    while (::read(pipeFds[0], &byte, 1) == 1) {
        // Later bytes are read only to empty the pipe; they emit nothing.
        if (received_ != 0) continue;
        received_ = byte;
        Q_EMIT endRequested(received_);
    }
}

QString TerminationSignals::name(int signal) {
    switch (signal) {
        case SIGTERM:
            return QStringLiteral("SIGTERM");
        case SIGINT:
            return QStringLiteral("SIGINT");
        case SIGHUP:
            return QStringLiteral("SIGHUP");
        default:
            return QStringLiteral("signál %1").arg(signal);
    }
}
