#pragma once

#include <QObject>
#include <QString>

#include <functional>

class DialogService;

// The one busy state of the program. A long action opens a scope for its whole run; every
// turn of the event loop inside an action goes through pump(). While a scope is open:
// - the user's input (mouse, keys, shortcuts) reaches only the windows the
//   running action allowed (its progress window with its Cancel); everything else is dropped,
// - an action asked for by a menu item, a list's function or a button is refused
//   (refusalText), so nothing starts under the running action,
// - an error in an event delivered by the pump does not take back the shared unit of work:
//   the running action owns it and commits or takes it back itself.
// Scopes nest; the state ends with the outermost one.
class BusyScope {
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    static bool active();
    // True while pump() delivers events.
    static bool pumping();
    // One turn of the event loop for the running action (inside a scope of its own when none
    // is open): pending events run, the user's input only in the allowed windows. `events`
    // replaces the event loop's turn (tests).
    static void pump(const std::function<void()>& events = {});

    // The window (and its children) whose input the running action takes (its Cancel).
    static void allowInput(QObject* window);
    static void disallowInput(QObject* window);

    static QString refusalText();
    // True, with the refusal shown, while a scope is open: what asks starts nothing.
    static bool refuse(DialogService& dialogs);
};
