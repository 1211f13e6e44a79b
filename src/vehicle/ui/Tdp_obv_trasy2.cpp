/*
 * Opens the usual-route list's Tzaz_trasy record window, which the list creates and owns. Each
 * button checks its enable state, runs the base list's handling, then edits a new row or the
 * current one in that window.
 */
#include "vehicle/ui/Tdp_obv_trasy2.h"

#include "vehicle/ui/Tzaz_trasy.h"

Tdp_obv_trasy2::Tdp_obv_trasy2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohledSeznam(std::move(env), view, parent), record_(new Tzaz_trasy(this)) {
    setObjectName(QStringLiteral("Tdp_obv_trasy2"));
}

void Tdp_obv_trasy2::bt_dalsiClick() {
    if (!isEnabled("bt_dalsi")) return;
    TDataPohledSeznam::bt_dalsiClick();
    editNewIn(*record_);
}

void Tdp_obv_trasy2::bt_opravaClick() {
    if (!isEnabled("bt_oprava")) return;
    TDataPohledSeznam::bt_opravaClick();
    editCurrentIn(*record_);
}
