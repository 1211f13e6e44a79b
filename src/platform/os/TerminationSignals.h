#pragma once

#include <QObject>

class QSocketNotifier;

// What a desktop logout, a system shutdown, Ctrl+C in a terminal or a service manager's stop
// send: SIGTERM, SIGINT and SIGHUP. While an object of this class lives, the first of them is
// turned into the Qt signal `endRequested`, emitted from the event loop, so the program can end
// in order; a further one ends the process at once, as the signal's default would. Signals
// that come while no object lives end the process as well.
//
// The signal handler only writes the signal's number into a pipe (a self-pipe); a socket
// notifier reads it in the event loop. The handlers are installed once and stay. The embedded
// database engine installs its own for SIGINT and SIGTERM at the first attachment and, finding
// ours installed before, calls them from its own; while an object lives, the engine is told to
// leave the end to the program (db::holdEngineShutdownOnSignal). One object at a time.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // The first signal received, 0 while none came.
    int received() const { return received_; }
    // "SIGTERM", "SIGINT", "SIGHUP".
    static QString name(int signal);

Q_SIGNALS:
    void endRequested(int signal);

private:
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
    int received_ = 0;
};
