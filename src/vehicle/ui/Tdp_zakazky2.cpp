/*
 * Opens the accounting-job list's own Tzaz_zakazky record window for a new job or for the current
 * one, after each button's enable check and the base list's handling.
 */
#include "vehicle/ui/Tdp_zakazky2.h"

#include "platform/db/Dataset.h"
#include "vehicle/ui/Tzaz_zakazky.h"

Tdp_zakazky2::Tdp_zakazky2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohledSeznam(std::move(env), view, parent), record_(new Tzaz_zakazky(this)) {
    setObjectName(QStringLiteral("Tdp_zakazky2"));
}

void Tdp_zakazky2::bt_dalsiClick() {
    if (!isEnabled("bt_dalsi")) return;
    TDataPohledSeznam::bt_dalsiClick();
    // Only a new row gets these presets; an edited job keeps its stored centre and UZAVRENO.
    editNewIn(*record_, [this](db::Dataset& row) {
        row.setField(QStringLiteral("STRED"), logic().env().costCentre);
        row.setField(QStringLiteral("UZAVRENO"), QStringLiteral("F"));
    });
}

void Tdp_zakazky2::bt_opravaClick() {
    if (!isEnabled("bt_oprava")) return;
    // Only a job with an ID is opened.
    if (currentValue(QStringLiteral("ID")).isEmpty()) return;
    TDataPohledSeznam::bt_opravaClick();
    editCurrentIn(*record_);
}
