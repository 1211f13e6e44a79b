/*
 * The list of saved filters. Each editing button first passes the supervisor gate and the base
 * list's action, then edits one FILTRY row in the record window inside the list's system
 * transaction.
 */
#include "shell/definitions/ui/TDP_filtry2.h"

#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "shell/list/RecordWindowLogic.h"
#include "shell/definitions/DefinitionRows.h"
#include "shell/definitions/ui/TZaznam_filtry.h"

TDP_filtry2::TDP_filtry2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohled0(std::move(env), view, parent), record_(new TZaznam_filtry(this)) {}

void TDP_filtry2::editRow(const QString& key) {
    // Without a system database or transaction, no record window opens.
    if (!logic().env().system || !logic().env().tx) return;
    try {
        std::unique_ptr<db::Dataset> row =
            DefinitionRows::openRow(*logic().env().system, *logic().env().tx,
                                    QStringLiteral("FILTRY"), QStringLiteral("CISLO"), key);
        // A row that was deleted meanwhile gives nullptr, and nothing opens.
        if (row) editInRecordWindow(*record_, *row);
    } catch (const db::Error& e) {
        logic().dialogs().error(RecordWindowLogic::errorText(e));
    }
}

void TDP_filtry2::bt_dalsiClick() {
    if (!DefinitionRows::mayChange(logic().env(), logic().dialogs())) return;
    TDataPohled0::bt_dalsiClick();
    // An empty key makes openRow append a new row.
    editRow({});
}

void TDP_filtry2::bt_opravaClick() {
    if (!DefinitionRows::mayChange(logic().env(), logic().dialogs())) return;
    TDataPohled0::bt_opravaClick();
    // The key is the current row's CISLO, trimmed of padding.
    editRow(logic().model().value(currentRow(), QStringLiteral("CISLO")).trimmed());
}

void TDP_filtry2::BT_kopieClick() {
    if (DefinitionRows::mayChange(logic().env(), logic().dialogs())) TDataPohled0::BT_kopieClick();
}

void TDP_filtry2::bt_zrusitClick() {
    if (DefinitionRows::mayChange(logic().env(), logic().dialogs())) TDataPohled0::bt_zrusitClick();
}
