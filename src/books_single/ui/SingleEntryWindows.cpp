#include "books_single/ui/SingleEntryWindows.h"

#include "books_single/ui/Tdp_archiv_uhrad2.h"
#include "books_single/ui/Tdp_jdenik2.h"
#include "books_single/ui/Tdp_jkonto2.h"
#include "books_single/ui/Tdp_jpohyby2.h"
#include "shell/mainwindow/ui/ModuleOpener.h"

namespace {

template <typename Window>
ModuleOpener::WindowFactory factory() {
    return [](ListWindowEnv env, const Tdatapohled& view, QWidget* owner) -> TDataPohled0* {
        return new Window(std::move(env), view, owner);
    };
}

}  // namespace

void RegisterSingleEntryWindows(ModuleOpener& opener) {
    opener.setWindowClass(QStringLiteral("JDENIK"), factory<Tdp_jdenik2>());
    opener.setWindowClass(QStringLiteral("JPOHYBY"), factory<Tdp_jpohyby2>());
    opener.setWindowClass(QStringLiteral("JKONTO"), factory<Tdp_jkonto2>());
    opener.setWindowClass(QStringLiteral("ArchivJU"), factory<Tdp_archiv_uhrad2>());
}
