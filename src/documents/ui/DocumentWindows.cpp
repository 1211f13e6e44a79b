#include "documents/ui/DocumentWindows.h"

#include "documents/DocumentKinds.h"
#include "documents/ui/TDP_doklady2.h"
#include "shell/mainwindow/ui/ModuleOpener.h"

void RegisterDocumentWindows(ModuleOpener& opener) {
    const auto factory = [](ListWindowEnv env, const Tdatapohled& view,
                            QWidget* owner) -> TDataPohled0* {
        return new TDP_doklady2(std::move(env), view, owner);
    };
    for (const DocumentKind& kind : DocumentKinds()) opener.setWindowClass(kind.code, factory);
    // The documents of the whole firm, every kind and cost centre.
    opener.setWindowClass(QStringLiteral("DOKLADY"), factory);
}
