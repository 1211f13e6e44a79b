/*
 * Registers the four help-menu commands with the main window's dispatcher. Each handler creates
 * its dialog as a child of the main window, marks it to delete itself when closed and shows it
 * window-modal through QDialog::open.
 */
#include "shell/help/ui/HelpWindows.h"

#include "shell/help/ui/TDAbout.h"
#include "shell/help/ui/TDNavodOtaznicek.h"
#include "shell/help/ui/TDVyberManualuPDF.h"
#include "shell/help/ui/TFNovaVerze.h"
#include "shell/mainwindow/ui/TFmain.h"

namespace HelpWindows {

namespace {

template <typename Window>
void openModal(TFmain* parent) {
    auto* window = new Window(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

}  // namespace

void Register(TFmain& window) {
    // The handlers capture a pointer to the main window, so they rely on that window outliving the
    // dispatcher's use of them.
    TFmain* w = &window;
    MenuDispatcher& d = window.dispatcher();
    d.registerHandler(QStringLiteral("menu_manualyPDFClick"), [w] { openModal<TDVyberManualuPDF>(w); });
    d.registerHandler(QStringLiteral("mnu_rychlanapovedaClick"), [w] { openModal<TDNavodOtaznicek>(w); });
    d.registerHandler(QStringLiteral("mnu_novaverzeClick"), [w] { openModal<TFNovaVerze>(w); });
    d.registerHandler(QStringLiteral("mnu_oprogramuClick"), [w] { openModal<TDAbout>(w); });
}

}  // namespace HelpWindows
