#pragma once

#include <QString>

#include <exception>
#include <functional>

class DialogService;

// The floor under every action: an error that no window handled ends as a message, never as
// the end of the program. Before the message is shown the program recovers: it takes back
// its shared unit of work (so nothing half-done is committed with the next action) and adds
// the message to its log. The message is the database's cause first, with the statement
// behind "Podrobnosti"; any other error is named as the reason the function stopped.
// An error in an event that a running action's pump delivered (BusyScope) is only shown:
// the unit of work is the running action's, which commits it or takes it back itself.
class ErrorGuard {
public:
    using Recovery = std::function<void(const QString& message)>;
    // What the program does with a caught error before it is shown; empty: nothing.
    static void setRecovery(Recovery recovery);

    // The text the user sees for the error: rows held by another workstation are named as
    // the reason first.
    static QString message(const std::exception& error);
    static QString heldRowsText();
    // Recovers (the error is also written to the error output) and returns the message.
    static QString recover(const std::exception& error);
    // The same for an error that is no std::exception.
    static QString recoverUnknown();
    // Recovers and shows the message at once (for callers that are no event handler).
    static void handle(const std::exception& error, DialogService& dialogs);
};
