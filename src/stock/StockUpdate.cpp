#include "stock/StockUpdate.h"

#include <QRandomGenerator>
#include <QThread>

#include <algorithm>

#include "core/startup/MainWindowLink.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "stock/StockLinkPricing.h"
#include "stock/StockMovements.h"
#include "stock/StockWalk.h"
#include "stock/TObj_sklad_aktualizace.h"

namespace {

QStringList sortedItems(const QStringList& ids) {
    QStringList out;
    for (const QString& id : ids)
        if (!id.trimmed().isEmpty()) out << id;
    std::sort(out.begin(), out.end(),
              [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace

int aktualizace_interni(StockMovements& store, LinkPricer& pricer, const QString& id) {
    std::optional<StockCard> card = store.LoadCard(id, false);
    if (!card) {
        DialogService::instance().showMessage(
            QStringLiteral("Položka k aktualizaci NEBYLA nalezena !"));
        return 0;
    }
    std::vector<StockLine> lines = card->isGoods() ? store.LoadLines(id) : std::vector<StockLine>{};
    StockWalk::Walk(*card, lines, pricer);
    const int written = store.WriteLines(lines, card->typ);
    store.WriteCard(*card);
    return written;
}

void UpdateStockItems(db::Database& firm, db::Transaction& tx, const QString& stred,
                      const QString& sklad, const QStringList& ids) {
    StockMovements store(firm, tx, stred, sklad);
    QStringList present;
    for (const QString& id : sortedItems(ids))
        if (store.LoadCard(id, true)) present << id;
    StockLinkPricing pricer(firm, tx, stred);
    for (const QString& id : present) aktualizace_interni(store, pricer, id);
    if (Provadet_log) MainWindowLink::instance().addLog(QStringLiteral("Aktualizace skladu provedena..."));
}

bool SaveWithStock(db::Database& firm, const QString& stred, const QString& sklad,
                   const std::function<QStringList(db::Transaction&)>& save, int attempts) {
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        db::Transaction tx(firm);
        try {
            UpdateStockItems(firm, tx, stred, sklad, save(tx));
            tx.commit();
            return true;
        } catch (const db::Error& e) {
            tx.rollback();
            if (!e.isUpdateConflict()) throw;
        }
        QThread::msleep(20 * attempt + QRandomGenerator::global()->bounded(20));
    }
    return false;
}

bool UpdateStockItem(db::Database& firm, db::Transaction& tx, const QString& stred,
                     const QString& sklad, const QString& id, std::optional<QDate> limit) {
    TObj_sklad_aktualizace update(firm, tx, stred, sklad);
    if (id.trimmed().isEmpty()) return false;
    const bool found = update.AktualizujPolozku(id, limit);
    if (!found)
        DialogService::instance().showMessage(
            QStringLiteral("Položku cenik.id = %1 nelze najít").arg(id.trimmed()));
    return found;
}
