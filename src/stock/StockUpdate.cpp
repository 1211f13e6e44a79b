/*
 * Brings stock cards up to date after a document save. UpdateStockItems locks the listed items'
 * CENIK rows in sorted order, then walks each one (aktualizace_interni) with one shared link
 * pricer and writes what changed. Items with unreadable link prices are skipped and reported
 * afterwards. SaveWithStock repeats the whole save and update on update conflicts. UpdateStockItem
 * hands a single-item recount to TObj_sklad_aktualizace.
 */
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

// Blank IDs are dropped, the rest sorted by UTF-8 bytes and duplicates removed, so concurrent
// saves request their locks in one order, e.g. {"B", " ", "A", "B"} becomes {"A", "B"}.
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

int aktualizace_interni(StockMovements& store, LinkPricer& pricer, const QString& id,
                        QStringList& unreadable) {
    // Read without a lock, because UpdateStockItems already locked the row.
    std::optional<StockCard> card = store.LoadCard(id, false);
    if (!card) {
        DialogService::instance().showMessage(
            QStringLiteral("Položka k aktualizaci NEBYLA nalezena !"));
        return 0;
    }
    std::vector<StockLine> lines = card->isGoods() ? store.LoadLines(id) : std::vector<StockLine>{};
    StockWalk::Walk(*card, lines, pricer);
    // Any unreadable link stops this item before either write, so its lines and card keep their
    // stored figures.
    if (const QStringList texts = pricer.takeUnreadable(); !texts.isEmpty()) {
        unreadable << texts;
        return 0;
    }
    // The card's type is passed, so the lines also get TYP_POLOZKY from the item.
    const int written = store.WriteLines(lines, card->typ);
    store.WriteCard(*card);
    return written;
}

void UpdateStockItems(db::Database& firm, db::Transaction& tx, const QString& stred,
                      const QString& sklad, const QStringList& ids) {
    StockMovements store(firm, tx, stred, sklad);
    QStringList present;
    // Every item is locked before any walk starts; items missing from the price list are left out.
    for (const QString& id : sortedItems(ids))
        if (store.LoadCard(id, true)) present << id;
    StockLinkPricing pricer(firm, tx, stred);
    QStringList unreadable;
    for (const QString& id : present) aktualizace_interni(store, pricer, id, unreadable);
    if (Provadet_log) {
        MainWindowLink::instance().addLog(QStringLiteral("Aktualizace skladu provedena..."));
        MainWindowLink::instance().showLog();
    }
    SayUnreadableLinks(unreadable);
}

void SayUnreadableLinks(const QStringList& texts) {
    if (texts.isEmpty()) return;
    // The log flag is restored after logLines, so reporting leaves the logging setting as it was.
    const bool logging = Provadet_log;
    MainWindowLink::instance().logLines(texts);
    Provadet_log = logging;
    MainWindowLink::instance().showStatus(UnreadableLinksStatus(texts));
}

QString UnreadableLinksStatus(const QStringList& texts) {
    // With three texts this gives "first (a další: 2)".
    if (texts.size() <= 1) return texts.value(0);
    return QStringLiteral("%1 (a další: %2)").arg(texts.first()).arg(texts.size() - 1);
}

bool SaveWithStock(db::Database& firm, const QString& stred, const QString& sklad,
                   const std::function<QStringList(db::Transaction&)>& save, int attempts) {
    // Each attempt uses a fresh transaction. On an update conflict it rolls back and waits 20 ×
    // attempt plus 0–19 ms before trying again (60–79 ms after the third attempt). Any other
    // db::Error is rethrown after the rollback.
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
    // A blank ID returns false without any message.
    if (id.trimmed().isEmpty()) return false;
    const bool found = update.AktualizujPolozku(id, limit);
    if (!found)
        DialogService::instance().showMessage(
            QStringLiteral("Položku cenik.id = %1 nelze najít").arg(id.trimmed()));
    SayUnreadableLinks(update.unreadableLinks());
    return found;
}
