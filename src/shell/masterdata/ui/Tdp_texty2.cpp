/*
 * The list window of preset texts: both the new and the edit action open the one TZaznam_texty
 * window it owns, and a new row starts with the environment's cost centre.
 */
#include "shell/masterdata/ui/Tdp_texty2.h"

#include "platform/db/Dataset.h"
#include "shell/masterdata/ui/TZaznam_texty.h"

Tdp_texty2::Tdp_texty2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohledSeznam(std::move(env), view, parent), record_(new TZaznam_texty(this)) {
    setObjectName(QStringLiteral("Tdp_texty2"));
    setWindowTitle(QStringLiteral("Texty..."));
}

// Does nothing while "bt_dalsi" is disabled; otherwise the base handler runs before the new row
// opens.
void Tdp_texty2::bt_dalsiClick() {
    if (!isEnabled("bt_dalsi")) return;
    TDataPohledSeznam::bt_dalsiClick();
    editNewIn(*record_, [this](db::Dataset& row) {
        row.setField(QStringLiteral("STRED"), logic().env().costCentre);
    });
}

void Tdp_texty2::bt_opravaClick() {
    if (!isEnabled("bt_oprava")) return;
    TDataPohledSeznam::bt_opravaClick();
    // A preset text's centre and code both stay writable: a text may move to another code.
    editCurrentIn(*record_, {}, IdOnEdit::Writable);
}
