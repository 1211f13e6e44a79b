#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class DialogService;
struct MainMenuItem;

// Who asks for a menu action, as far as the action's own check needs to know.
struct MenuAccess {
    bool loggedIn = false;
    QString letters;  // rights letters of the user
    bool supervisor = false;
    bool busy = false;  // a long action is running (BusyScope)
};

// Runs the handlers of the main-menu items by their handler ids. Before a handler runs, the
// action checks the rights itself, whatever state the menu item is in: the item's rights
// letter and the supervisor flag of supervisor-only actions. No item runs while a long action
// runs (BusyScope): an action started under it would change what the running one works on.
class MenuDispatcher {
public:
    enum class Outcome { Ran, Unknown, NoHandler, NotAllowed, SupervisorOnly, Busy };
    using Handler = std::function<void()>;

    explicit MenuDispatcher(DialogService& dialogs);

    // Registers the handler of an id; a second handler for the same id throws std::logic_error.
    void registerHandler(const QString& action, Handler handler);
    bool hasHandler(const QString& action) const;
    QStringList handlerIds() const { return handlers_.keys(); }
    // The registered handler itself, without the item's checks (to show that an action
    // checks the rights on its own); an empty function for an unknown id.
    Handler handler(const QString& action) const { return handlers_.value(action); }

    // The item's action for that user, with the refusal message shown when it is refused;
    // an error of the action (a database's or any other) is shown as an error message after
    // the shared unit of work is taken back (ErrorGuard).
    Outcome dispatch(const QString& itemName, const MenuAccess& access);
    // The check alone, without running or showing anything.
    static Outcome check(const MainMenuItem& item, const MenuAccess& access);
    static QString refusalText(Outcome outcome);

private:
    DialogService& dialogs_;
    QHash<QString, Handler> handlers_;
};
