/*
 * Implements the postal-code list window with one TZaz_psc record window, reused for new and
 * edited rows. A new row gets its ID from PostalCodeIds::next before the window opens. Editing
 * uses the base defaults, so the ID is read-only whenever it belongs to the view's key.
 */
#include "shell/masterdata/ui/TDP_PSC2.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "shell/masterdata/PostalCodeIds.h"
#include "shell/masterdata/ui/TZaz_psc.h"

TDP_PSC2::TDP_PSC2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohledSeznam(std::move(env), view, parent), record_(new TZaz_psc(this)) {
    setObjectName(QStringLiteral("TDP_PSC2"));
}

void TDP_PSC2::bt_dalsiClick() {
    if (!isEnabled("bt_dalsi")) return;
    TDataPohledSeznam::bt_dalsiClick();
    // The key is given before the save, so the row can be read back.
    editNewIn(*record_, [this](db::Dataset& row) {
        row.setField(QStringLiteral("ID"), qint64(PostalCodeIds::next(database())));
    });
}

void TDP_PSC2::bt_opravaClick() {
    if (!isEnabled("bt_oprava")) return;
    TDataPohledSeznam::bt_opravaClick();
    editCurrentIn(*record_);
}
