#include "documents/retail/ui/RetailWindows.h"

#include "documents/retail/ui/TDP_mal_uzaver2.h"
#include "documents/statistics/ui/StatisticsMenu.h"
#include "shell/ui/ModuleOpener.h"

void RegisterRetailWindows(ModuleOpener& opener) {
    opener.setWindowClass(
        QStringLiteral("MUZAVER"),
        [](ListWindowEnv env, const Tdatapohled& view, QWidget* owner) -> TDataPohled0* {
            return new TDP_mal_uzaver2(std::move(env), view, owner);
        });
    StatisticsMenu::Register();
}
