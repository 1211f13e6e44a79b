#include "books_single/ui/SingleEntryWindows.h"

#include "books_single/ui/SingleEntryMenuWidgets.h"
#include "books_single/ui/Tdp_archiv_uhrad2.h"
#include "books_single/ui/Tdp_jdenik2.h"
#include "books_single/ui/Tdp_jkonto2.h"
#include "books_single/ui/Tdp_jpohyby2.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/mainwindow/ui/TFmain.h"

namespace {

template <typename Window>
ModuleOpener::WindowFactory factory() {
    return [](ListWindowEnv env, const Tdatapohled& view, QWidget* owner) -> TDataPohled0* {
        return new Window(std::move(env), view, owner);
    };
}

// The widgets and the menu object, owned by the main window.
class MenuHolder : public QObject {
public:
    explicit MenuHolder(TFmain& fmain)
        : QObject(&fmain), widgets(&fmain), menu(&ModuleMenuEnv::program, widgets, DialogService::instance()) {}
    SingleEntryMenuWidgets widgets;
    SingleEntryMenu menu;
};

}  // namespace

void RegisterSingleEntryWindows(ModuleOpener& opener) {
    opener.setWindowClass(QStringLiteral("JDENIK"), factory<Tdp_jdenik2>());
    opener.setWindowClass(QStringLiteral("JPOHYBY"), factory<Tdp_jpohyby2>());
    opener.setWindowClass(QStringLiteral("JKONTO"), factory<Tdp_jkonto2>());
    opener.setWindowClass(QStringLiteral("ArchivJU"), factory<Tdp_archiv_uhrad2>());
}

void RegisterSingleEntryMenu(TFmain& fmain) {
    auto* holder = new MenuHolder(fmain);
    holder->menu.registerHandlers(fmain.dispatcher());
}
