#include "stock/ui/TDP_cenik2.h"

#include <QAction>

#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "stock/PriceListDelete.h"
#include "stock/ui/PriceListFunctions.h"
#include "stock/ui/TZaznam_cenik.h"

TDP_cenik2::TDP_cenik2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohledSeznam(env, view, parent), record_(new TZaznam_cenik(env, this)) {
    setObjectName(QStringLiteral("TDP_cenik2"));
    initItem()->setVisible(true);
    bulk_ = new PriceListFunctions(*this);
}

void TDP_cenik2::bt_dalsiClick() {
    if (!isEnabled("bt_dalsi")) return;
    TDataPohledSeznam::bt_dalsiClick();
    // A new item belongs to the list's cost centre and warehouse; goods unless chosen else.
    const QString stred =
        Datapohled().Parametry.value(QStringLiteral("STRED"), logic().env().costCentre);
    const QString sklad = Datapohled().Parametry.value(QStringLiteral("ID_SKLAD"));
    editNewIn(*record_, [&](db::Dataset& row) {
        row.setField(QStringLiteral("STRED"), stred);
        row.setField(QStringLiteral("ID_SKLAD"), sklad);
        row.setField(QStringLiteral("TYP_POLOZKY"), QStringLiteral("Z"));
        row.setField(QStringLiteral("SAZBA_DPH"), 22);
    });
}

void TDP_cenik2::bt_opravaClick() {
    if (!isEnabled("bt_oprava")) return;
    TDataPohledSeznam::bt_opravaClick();
    editCurrentIn(*record_);
}

QString TDP_cenik2::deleteRefusal(int row) {
    const ListWindowEnv& env = logic().env();
    const QVector<db::Value> key = logic().keyOf(row);  // ID, STRED, ID_SKLAD
    if (!env.firm || !env.tx || key.size() != 3) return {};
    return PriceListDelete::refusal(*env.firm, *env.tx, key[1].trimmed(), key[2].trimmed(),
                                    key[0].trimmed());
}

void RegisterPriceListWindow(ModuleOpener& opener) {
    // The price list's own window edits its rows in the card, so new and edit are on.
    opener.setWindowClass(
        QStringLiteral("CEN"),
        [](ListWindowEnv env, const Tdatapohled& view, QWidget* owner) -> TDataPohled0* {
            return new TDP_cenik2(std::move(env), view, owner);
        });
}
