#include "vat/VatMenu.h"

#include <utility>
#include <vector>

#include "shell/mainwindow/MenuDispatcher.h"

VatMenu::VatMenu(std::function<ModuleMenuEnv()> env, Ui& ui, DialogService& dialogs)
    : env_(std::move(env)), ui_(ui), dialogs_(dialogs) {}

void VatMenu::registerHandlers(MenuDispatcher& dispatcher) {
    // Handler id and member, one row per item as the module builds it.
    const std::vector<std::pair<const char*, void (VatMenu::*)()>> handlers = {
    };
    for (const auto& [id, handler] : handlers)
        dispatcher.registerHandler(QString::fromLatin1(id), [this, h = handler] { (this->*h)(); });
}
