#include "books_single/ui/Tdp_archiv_uhrad2.h"

#include "books_single/ui/Tzaz_archiv_uhrad.h"
#include "core/dbhelpers/DB_Support.h"
#include "platform/db/Dataset.h"

Tdp_archiv_uhrad2::Tdp_archiv_uhrad2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohledSeznam(std::move(env), view, parent), record_(new Tzaz_archiv_uhrad(this)) {
    setObjectName(QStringLiteral("Tdp_archiv_uhrad2"));
}

void Tdp_archiv_uhrad2::bt_dalsiClick() {
    if (!isEnabled("bt_dalsi")) return;
    TDataPohledSeznam::bt_dalsiClick();
    editNewIn(*record_, [this](db::Dataset& row) {
        row.setField(QStringLiteral("AIC"),
                     LastAIC(database(), tx(), QStringLiteral("ARCHIV_UHRAD")) + 1);
    });
}

void Tdp_archiv_uhrad2::bt_opravaClick() {
    if (!isEnabled("bt_oprava")) return;
    TDataPohledSeznam::bt_opravaClick();
    editCurrentIn(*record_);
}
