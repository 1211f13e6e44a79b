#include "shell/masterdata/ui/MasterDataWindows.h"

#include "shell/masterdata/ui/TDP_Adresar2.h"
#include "shell/masterdata/ui/TDP_PSC2.h"
#include "shell/masterdata/ui/TDP_firmy2.h"
#include "shell/masterdata/ui/TDP_stred2.h"
#include "shell/masterdata/ui/TDP_uzivatele2.h"
#include "shell/masterdata/ui/Tdp_texty2.h"
#include "shell/ui/ModuleOpener.h"

namespace {

template <typename Window>
ModuleOpener::WindowFactory factory() {
    return [](ListWindowEnv env, const Tdatapohled& view, QWidget* owner) -> TDataPohled0* {
        return new Window(std::move(env), view, owner);
    };
}

}  // namespace

void registerMasterDataWindows(ModuleOpener& opener) {
    opener.setWindowClass(QStringLiteral("ADR"), factory<TDP_Adresar2>());
    opener.setWindowClass(QStringLiteral("UZIV"), factory<TDP_uzivatele2>());
    opener.setWindowClass(QStringLiteral("PSC"), factory<TDP_PSC2>());
    opener.setWindowClass(QStringLiteral("STRED"), factory<TDP_stred2>());
    opener.setWindowClass(QStringLiteral("TEXTY"), factory<Tdp_texty2>());
    opener.setWindowClass(QStringLiteral("FIR"), factory<TDP_firmy2>());
}
