/*
 * List of cars whose new and edit actions both open one TZaz_auta record window owned by the list.
 */
#include "vehicle/ui/Tdp_auta2.h"

#include "vehicle/ui/TZaz_auta.h"

Tdp_auta2::Tdp_auta2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohledSeznam(std::move(env), view, parent), record_(new TZaz_auta(this)) {
    setObjectName(QStringLiteral("Tdp_auta2"));
}

void Tdp_auta2::bt_dalsiClick() {
    // A disabled action does nothing.
    if (!isEnabled("bt_dalsi")) return;
    TDataPohledSeznam::bt_dalsiClick();
    editNewIn(*record_);
}

void Tdp_auta2::bt_opravaClick() {
    if (!isEnabled("bt_oprava")) return;
    TDataPohledSeznam::bt_opravaClick();
    // A car's mark is its key: kept while editing.
    record_->setFieldReadOnly(QStringLiteral("SPZ"), true);
    editCurrentIn(*record_);
    record_->setFieldReadOnly(QStringLiteral("SPZ"), false);
}
