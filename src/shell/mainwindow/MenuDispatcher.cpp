#include "shell/mainwindow/MenuDispatcher.h"

#include <stdexcept>

#include "platform/db/ActionUnit.h"
#include "platform/dialogs/BusyScope.h"
#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/ErrorGuard.h"
#include "shell/mainwindow/MainMenu.h"

MenuDispatcher::MenuDispatcher(DialogService& dialogs) : dialogs_(dialogs) {}

void MenuDispatcher::registerHandler(const QString& action, Handler handler) {
    if (handlers_.contains(action))
        throw std::logic_error("menu handler registered twice: " + action.toStdString());
    handlers_.insert(action, std::move(handler));
}

bool MenuDispatcher::hasHandler(const QString& action) const { return handlers_.contains(action); }

MenuDispatcher::Outcome MenuDispatcher::check(const MainMenuItem& item, const MenuAccess& access) {
    if (access.busy) return Outcome::Busy;
    if (item.right == MainMenuItem::Nobody) return Outcome::NotAllowed;
    if (item.right == MainMenuItem::Everyone && !access.loggedIn) return Outcome::NotAllowed;
    if (item.isRightsLetter() &&
        !(access.loggedIn && access.letters.toUpper().contains(QChar::fromLatin1(item.right))))
        return Outcome::NotAllowed;
    if (item.has(MainMenuItem::SupervisorOnly) && !(access.loggedIn && access.supervisor))
        return Outcome::SupervisorOnly;
    return Outcome::Ran;
}

QString MenuDispatcher::refusalText(Outcome outcome) {
    switch (outcome) {
        case Outcome::NotAllowed:
            return QStringLiteral("K této funkci nemáte přístupová práva.");
        case Outcome::SupervisorOnly:
            return QStringLiteral("Tuto funkci nemůže tento uživatel zvolit !!!");
        case Outcome::Busy:
            return BusyScope::refusalText();
        default:
            return {};
    }
}

MenuDispatcher::Outcome MenuDispatcher::dispatch(const QString& itemName,
                                                 const MenuAccess& access) {
    const MainMenuItem* item = MainMenu::find(itemName);
    if (item == nullptr) return Outcome::Unknown;
    const auto handler = handlers_.constFind(item->actionText());
    if (handler == handlers_.constEnd()) return Outcome::NoHandler;
    // A running action's scope refuses every item, whatever the caller knew of it.
    const Outcome outcome = check(*item, {access.loggedIn, access.letters, access.supervisor,
                                          access.busy || BusyScope::active()});
    if (outcome != Outcome::Ran) {
        dialogs_.warning(refusalText(outcome));
        return outcome;
    }
    const Handler run = *handler;  // the handler may open windows that register more
    // The action runs from a menu signal: an error ends as a message, not an abort, and the
    // action's unit of work is taken back. It is one action even where no event carries it.
    const db::ActionUnit action;
    try {
        run();
    } catch (const std::exception& e) {
        ErrorGuard::handle(e, dialogs_);
    }
    return Outcome::Ran;
}
