#include "stock/ui/TDP_cenik2.h"

#include <QAction>

#include "platform/db/Value.h"
#include "shell/mainwindow/ModuleOpening.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "stock/PriceListDelete.h"

TDP_cenik2::TDP_cenik2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohled0(std::move(env), view, parent) {
    initItem()->setVisible(true);
}

QString TDP_cenik2::deleteRefusal(int row) {
    const ListWindowEnv& env = logic().env();
    const QVector<db::Value> key = logic().keyOf(row);  // ID, STRED, ID_SKLAD
    if (!env.firm || !env.tx || key.size() != 3) return {};
    return PriceListDelete::refusal(*env.firm, *env.tx, key[1].trimmed(), key[2].trimmed(),
                                    key[0].trimmed());
}

void RegisterPriceListWindow(ModuleOpener& opener) {
    opener.setWindowClass(
        QStringLiteral("CEN"),
        [](ListWindowEnv env, const Tdatapohled& view, QWidget* owner) -> TDataPohled0* {
            return new TDP_cenik2(std::move(env),
                                  ModuleOpening::forBaseWindow(QStringLiteral("CEN"), view), owner);
        });
}
