/*
 * Defines the global main-window pointer and builds the titled, sized window, reporting readiness
 * to the start-up screen.
 */
#include "shell/ui/TFmain.h"

#include "core/StartupProgress.h"
#include "platform/dialogs/DialogService.h"

TFmain* Fmain = nullptr;

TFmain::TFmain(StartupProgress* startup, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(DialogService::applicationTitle());
    resize(1200, 800);
    if (startup != nullptr) startup->appendLine(QStringLiteral("FMAIN: inicializace OK"));
}
