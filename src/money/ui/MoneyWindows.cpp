/*
 * Registers the money module's list-window factories with a ModuleOpener, one per view name, and
 * creates the module's menu for the main window. Each factory lambda builds its concrete window
 * from the environment, view and owner it is given. "BANKA" also gets an opening-mode hook, which
 * is applied to the window after it is built. RegisterMoneyMenu ties the menu to the main window's
 * lifetime and then hands its handlers to the main window's dispatcher.
 */
#include "money/ui/MoneyWindows.h"

#include "books_single/ui/BookMenuWidgets.h"
#include "money/MoneyMenu.h"
#include "money/ui/Tdp_banka2.h"
#include "money/ui/Tdp_pokladna2.h"
#include "money/ui/Tdp_pokladny2.h"
#include "money/ui/Tdp_prikazy2.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/mainwindow/ui/TFmain.h"

void RegisterMoneyWindows(ModuleOpener& opener) {
    // One setWindowClass (and setOpeningMode) call per view as the module builds its window.
    opener.setWindowClass(QStringLiteral("PRIKAZ"),
                          [](ListWindowEnv env, const Tdatapohled& view, QWidget* owner)
                              -> TDataPohled0* { return new Tdp_prikazy2(std::move(env), view, owner); });
    opener.setWindowClass(QStringLiteral("BANKA"),
                          [](ListWindowEnv env, const Tdatapohled& view, QWidget* owner)
                              -> TDataPohled0* { return new Tdp_banka2(std::move(env), view, owner); });
    // Each of the two "Bankovní výpis" items sets its mode on the one window.
    opener.setOpeningMode(QStringLiteral("BANKA"), [](TDataPohled0& window, ModuleOpening::Mode mode) {
        // qobject_cast returns null for any other window class, so the hook does nothing unless
        // the window is a Tdp_banka2. Any mode other than SingleEntry switches that mode off.
        if (auto* bank = qobject_cast<Tdp_banka2*>(&window))
            bank->setJuctoRezim(mode == ModuleOpening::Mode::SingleEntry);
    });
    opener.setWindowClass(QStringLiteral("POKL"),
                          [](ListWindowEnv env, const Tdatapohled& view, QWidget* owner)
                              -> TDataPohled0* { return new Tdp_pokladna2(std::move(env), view, owner); });
    opener.setWindowClass(QStringLiteral("POKLADNY"),
                          [](ListWindowEnv env, const Tdatapohled& view, QWidget* owner)
                              -> TDataPohled0* { return new Tdp_pokladny2(std::move(env), view, owner); });
}

namespace {

// The widgets and the menu object, owned by the main window.
class MenuHolder : public QObject {
public:
    explicit MenuHolder(TFmain& fmain)
        : QObject(&fmain), widgets(&fmain), menu(&ModuleMenuEnv::program, widgets, DialogService::instance()) {}
    // Declared before menu, so it is constructed before menu takes it and destroyed after menu.
    BookMenuWidgets widgets;
    MoneyMenu menu;
};

}  // namespace

void RegisterMoneyMenu(TFmain& fmain) {
    // The holder is parented to fmain, so Qt deletes it, and its widgets and menu, together with
    // the main window. The pointer is not kept.
    auto* holder = new MenuHolder(fmain);
    holder->menu.registerHandlers(fmain.dispatcher());
}
