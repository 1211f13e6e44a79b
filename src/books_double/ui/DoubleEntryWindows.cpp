/*
 * Registers with the ModuleOpener one factory per double-entry view, each building that view's
 * list window. It also attaches the module's menu to the main window's dispatcher. Each factory
 * moves the ListWindowEnv into the new window and returns it as a TDataPohled0; INT and IND share
 * one window class. The menu and its widgets live in a QObject parented to the main window, so Qt
 * deletes them together with it.
 */
#include "books_double/ui/DoubleEntryWindows.h"

#include "books_double/ui/DoubleEntryMenuWidgets.h"
#include "books_double/ui/TDP_doklady_k_uctovani2.h"
#include "books_double/ui/Tdp_denik2.h"
#include "books_double/ui/Tdp_interni_doklady2.h"
#include "books_double/ui/Tdp_osnova2.h"
#include "books_double/ui/Tdp_vztah2.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/mainwindow/ui/TFmain.h"

void RegisterDoubleEntryWindows(ModuleOpener& opener) {
    // One setWindowClass (and setOpeningMode) call per view as the module builds its window.
    opener.setWindowClass(QStringLiteral("OSNOVA"),
                          [](ListWindowEnv e, const Tdatapohled& v, QWidget* o) -> TDataPohled0* {
                              return new Tdp_osnova2(std::move(e), v, o);
                          });
    opener.setWindowClass(QStringLiteral("Dokl_zauc"),
                          [](ListWindowEnv e, const Tdatapohled& v, QWidget* o) -> TDataPohled0* {
                              return new TDP_doklady_k_uctovani2(std::move(e), v, o);
                          });
    opener.setWindowClass(QStringLiteral("DENIK"),
                          [](ListWindowEnv e, const Tdatapohled& v, QWidget* o) -> TDataPohled0* {
                              return new Tdp_denik2(std::move(e), v, o);
                          });
    opener.setWindowClass(QStringLiteral("VZTAH"),
                          [](ListWindowEnv e, const Tdatapohled& v, QWidget* o) -> TDataPohled0* {
                              return new Tdp_vztah2(std::move(e), v, o);
                          });
    // Both views get the same factory, so INT and IND open the same internal-documents window
    // class.
    for (const char* view : {"INT", "IND"})
        opener.setWindowClass(QString::fromLatin1(view), [](ListWindowEnv e, const Tdatapohled& v,
                                                            QWidget* o) -> TDataPohled0* {
            return new Tdp_interni_doklady2(std::move(e), v, o);
        });
}

namespace {

// The widgets and the menu object, owned by the main window.
class MenuHolder : public QObject {
public:
    // QObject(&fmain) makes the main window own the holder; widgets is declared before menu, so it
    // is constructed first and can be passed to menu's constructor.
    explicit MenuHolder(TFmain& fmain)
        : QObject(&fmain), widgets(&fmain), menu(&ModuleMenuEnv::program, widgets, DialogService::instance()) {}
    DoubleEntryMenuWidgets widgets;
    DoubleEntryMenu menu;
};

}  // namespace

void RegisterDoubleEntryMenu(TFmain& fmain) {
    // Not deleted here: as a child of fmain the holder, with its widgets and menu, is destroyed
    // when fmain is.
    auto* holder = new MenuHolder(fmain);
    holder->menu.registerHandlers(fmain.dispatcher());
}
