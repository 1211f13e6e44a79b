#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace db {
class Database;
class Transaction;
}  // namespace db

class StockMovements;
class LinkPricer;

// Brings the stock cards of the listed items (CENIK.ID, as the document lines carry them) up
// to date from their stock lines, after a stock document was saved, copied, derived or
// deleted: pass the items of the lines before and after the change. Runs in the caller's
// transaction (the one that saves the document) and never commits, so the document and the
// stock commit together or not at all. First locks the items' CENIK rows in ID order; a
// second workstation saving the same item at once gets an update conflict (db::Error with
// isUpdateConflict()): roll back and save again. Items not on the price list of the cost
// centre and warehouse are passed over; an item without lines gets its opening state. With
// logging on, "Aktualizace skladu provedena..." goes into the log. An item with a linked price
// that does not read keeps its figures and is named (SayUnreadableLinks); the others move.
void UpdateStockItems(db::Database& firm, db::Transaction& tx, const QString& stred,
                      const QString& sklad, const QStringList& ids);

// A save of a stock document with its stock: `save` writes the document in the transaction
// and returns the items of its lines before and after; the stock follows and all commits
// together. When another workstation holds an item (update conflict), the transaction is
// rolled back and the save tried again, `attempts` times in all, a little later each time.
// False when every attempt met a conflict (nothing saved); other errors are thrown on.
bool SaveWithStock(db::Database& firm, const QString& stred, const QString& sklad,
                   const std::function<QStringList(db::Transaction&)>& save, int attempts = 5);

// The walk of one item by the document engine: loads its lines, walks, writes what changed.
// The card must be locked by the caller. Returns the line rows written. When a linked price
// does not read, nothing of the item is written and `unreadable` gets the texts naming it.
int aktualizace_interni(StockMovements& store, LinkPricer& pricer, const QString& id,
                        QStringList& unreadable);

// Tells the user about linked prices that do not read (texts of LinkPricer::takeUnreadable):
// into the program's log and the status line (UnreadableLinksStatus).
void SayUnreadableLinks(const QStringList& texts);
// The status line for them: the first text, with how many more there are.
QString UnreadableLinksStatus(const QStringList& texts);

// The recount of one item (price level "SKLAD" of a document line, the price list, the
// movements window), in the caller's transaction, without a commit; lines after `limit`
// (when given) are left as they are and not counted. False when the item is not on the price
// list of the cost centre and warehouse (nothing written): "Položku cenik.id = <id> nelze
// najít" is shown and the caller goes on. A linked price that does not read leaves the item
// as it was and is said (SayUnreadableLinks).
bool UpdateStockItem(db::Database& firm, db::Transaction& tx, const QString& stred,
                     const QString& sklad, const QString& id, std::optional<QDate> limit = {});
