/*
 * Connects the vehicle menu items to the dispatcher and opens their windows through Ui, with the
 * firm and accounting year read at click time.
 */
#include "vehicle/VehicleMenu.h"

#include <utility>
#include <vector>

#include "shell/mainwindow/MenuDispatcher.h"

VehicleMenu::VehicleMenu(std::function<ModuleMenuEnv()> env, Ui& ui, DialogService& dialogs)
    : env_(std::move(env)), ui_(ui), dialogs_(dialogs) {}

void VehicleMenu::registerHandlers(MenuDispatcher& dispatcher) {
    // Handler id and member, one row per item as the module builds it.
    const std::vector<std::pair<const char*, void (VehicleMenu::*)()>> handlers = {
        {"mnu_jizdyhromadneClick", &VehicleMenu::mnu_jizdyhromadneClick},
        {"mnu_kalendarClick", &VehicleMenu::mnu_kalendarClick},
    };
    for (const auto& [id, handler] : handlers)
        dispatcher.registerHandler(QString::fromLatin1(id), [this, h = handler] { (this->*h)(); });
}

int VehicleMenu::accountingYear(const ModuleMenuEnv& env) {
    bool ok = false;
    // Surrounding spaces are ignored: " 2023 " gives 2023, while empty text, non-numbers and 0
    // give 2015.
    const int year = env.year.trimmed().toInt(&ok);
    return ok && year > 0 ? year : 2015;
}

void VehicleMenu::mnu_jizdyhromadneClick() {
    // The environment is fetched on every click, so a changed firm or year takes effect without
    // registering again.
    const ModuleMenuEnv env = env_();
    // Without an open firm the item does nothing.
    if (!env.firm) return;
    ui_.bulkTrips(*env.firm, accountingYear(env));
}

void VehicleMenu::mnu_kalendarClick() { ui_.calendar(accountingYear(env_())); }
