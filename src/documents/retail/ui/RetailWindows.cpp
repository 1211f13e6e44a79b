#include "documents/retail/ui/RetailWindows.h"

#include "core/startup/TDM1.h"
#include "documents/retail/ui/RetailSaleLoop.h"
#include "documents/retail/ui/TDP_mal_uzaver2.h"
#include "documents/statistics/ui/StatisticsMenu.h"
#include "shell/MenuDispatcher.h"
#include "shell/ui/ModuleOpener.h"
#include "shell/ui/TFmain.h"

void RegisterRetailWindows(ModuleOpener& opener) {
    opener.setWindowClass(
        QStringLiteral("MUZAVER"),
        [](ListWindowEnv env, const Tdatapohled& view, QWidget* owner) -> TDataPohled0* {
            return new TDP_mal_uzaver2(std::move(env), view, owner);
        });
    StatisticsMenu::Register();
    if (Fmain)
        Fmain->dispatcher().registerHandler(QStringLiteral("mnu_malClick"), [] {
            const ListWindowEnv env = ModuleOpener::programEnv();
            RunRetailSales(*env.firm, *env.tx, Fmain);
        });
}
