/*
 * Runs the price-list searches for a document line within one cost centre and warehouse. Every
 * search goes through select, which adds the same centre and warehouse filter and orders by ID.
 * byEan and byCode build the WHERE part around a bound value. withCurrentStock recounts the item's
 * stock under a savepoint, reads the item and rolls the recount back. completeEan commits in a
 * unit of its own, while addSupplierCode defers its write to the save of the caller's transaction.
 * The lookup keeps references to the database and the transaction, so both must outlive it.
 */
#include "documents/lines/CenikLookup.h"

#include <algorithm>

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "stock/PridejDodavatelskyKod.h"
#include "stock/StockUpdate.h"

namespace {

// Cost centre and warehouse are compared as expressions: the few distinct values of their
// indexes would only widen the search that the item, EAN or code index narrows down.
const QString kCentreAndWarehouse =
    QStringLiteral(" and STRED || '' = :STRED and ID_SKLAD || '' = :SKLAD order by ID");

}  // namespace

CenikLookup::CenikLookup(db::Database& firm, db::Transaction& tx, QString stred, QString sklad)
    : firm_(firm), tx_(tx), stred_(std::move(stred)), sklad_(std::move(sklad)) {}

// where is pasted into the SQL and must use paramName as its only parameter. The value itself is
// bound.
std::vector<CenikItem> CenikLookup::select(const QString& where, const QString& paramName,
                                           const QString& value) {
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral("select ") + CenikItem::columns() +
             QStringLiteral(" from CENIK where ") + where + kCentreAndWarehouse);
    q.setParams(
        {{paramName, value}, {QStringLiteral("STRED"), stred_}, {QStringLiteral("SKLAD"), sklad_}});
    q.execute();
    std::vector<CenikItem> items;
    while (q.next()) items.push_back(CenikItem::fromRow(q));
    return items;
}

std::optional<CenikItem> CenikLookup::byId(const QString& id) {
    // The id is trimmed before binding. When several rows match, the first in ID order is
    // returned.
    auto items = select(QStringLiteral("ID = :ID"), QStringLiteral("ID"), id.trimmed());
    if (items.empty()) return std::nullopt;
    return items.front();
}

QString CenikLookup::eanCode(const QString& typed) {
    QString code = typed.trimmed();
    // "..12345" becomes "12345". The dots are stripped only once, and before the length decision
    // in byEan.
    if (code.startsWith(QStringLiteral(".."))) code.remove(0, 2);
    return code;
}

namespace {

// Reversing the code turns an end-of-EAN match into a prefix match that STARTING WITH can serve
// from the reversed index.
QString reversed(const QString& text) {
    QString r = text;
    std::reverse(r.begin(), r.end());
    return r;
}

}  // namespace

std::vector<CenikItem> CenikLookup::byEan(const QString& typed) {
    const QString code = eanCode(typed);
    if (code.isEmpty()) return {};
    // For example, "1234567890123" is looked up whole. If nothing matches, its last four
    // characters "0123" are reversed to "3210" and matched as the start of REVERSE(EAN), which
    // finds EANs ending in 0123. A code like "4567" goes straight to the end match.
    if (code.size() > 8) {
        auto items = select(QStringLiteral("EAN = :EAN"), QStringLiteral("EAN"), code);
        if (!items.empty()) return items;
        return select(QStringLiteral("REVERSE(EAN) STARTING WITH :REV"), QStringLiteral("REV"),
                      reversed(code.right(4)));
    }
    return select(QStringLiteral("REVERSE(EAN) STARTING WITH :REV"), QStringLiteral("REV"),
                  reversed(code));
}

std::optional<CenikItem> CenikLookup::withCurrentStock(const CenikItem& item) {
    // The recount counts the open edit's held lines and is read and taken back, so the edit
    // holds none of the item's rows; the save recounts the stock for good. While another
    // workstation saves the item, its card as stored serves.
    std::optional<CenikItem> current;
    try {
        db::Savepoint::readThroughHeld(firm_, tx_, [&] { current = recounted(item.id); });
    } catch (const db::Error& e) {
        // Only an update conflict falls back to the stored card through byId. Every other database
        // error is rethrown.
        if (!e.isUpdateConflict()) throw;
        return byId(item.id);
    }
    return current;
}

std::optional<CenikItem> CenikLookup::recounted(const QString& id) {
    // The savepoint bounds the recount: byId reads the fresh stock, and then the recount's writes
    // are rolled back.
    db::Savepoint recount(firm_, tx_, QStringLiteral("CURRENT_STOCK"));
    try {
        UpdateStockItem(firm_, tx_, stred_, sklad_, id);
    } catch (const db::Error& e) {
        if (!e.isUpdateConflict()) throw;
        // On a conflict the savepoint is rolled back first, so the stored card can still be read
        // in the same transaction.
        recount.rollback();
        return byId(id);
    }
    auto current = byId(id);
    recount.rollback();
    return current;
}

bool CenikLookup::completeEan(const CenikItem& item, const QString& code) {
    // Only a 13-character code completes an item whose stored EAN has fewer than six characters.
    // An item stored with "4567" is completed, and one stored with "12345678" is left alone.
    if (code.size() != 13 || item.ean.size() >= 6) return false;
    db::UnitOfWork unit(firm_);
    db::Query q(firm_, unit.tx());
    q.setSql(QStringLiteral("update CENIK set EAN = :EAN where ID = :ID and STRED = :STRED and "
                            "ID_SKLAD = :SKLAD"));
    q.setParams({{QStringLiteral("EAN"), code},
                 {QStringLiteral("ID"), item.id},
                 {QStringLiteral("STRED"), stred_},
                 {QStringLiteral("SKLAD"), sklad_}});
    q.execute();
    // No row changes when the item no longer matches its ID, centre and warehouse. The result is
    // then false, and the unit is still committed.
    const bool completed = q.rowsAffected() > 0;
    q.close();
    unit.commit();
    return completed;
}

QString CenikLookup::codeColumn(int kind) {
    // 1 and 2 select the user codes. Every other number, including 0, selects the supplier codes.
    switch (kind) {
        case 1:
            return QStringLiteral("UZIV_KOD1");
        case 2:
            return QStringLiteral("UZIV_KOD2");
        default:
            return QStringLiteral("DODAVATELSKE_KODY");
    }
}

QString CenikLookup::codeOf(const CenikItem& item, int kind) {
    switch (kind) {
        case 1:
            return item.uzivKod1;
        case 2:
            return item.uzivKod2;
        default:
            return item.dodavatelskeKody;
    }
}

std::vector<CenikItem> CenikLookup::byCode(int kind, const QString& code) {
    if (code.isEmpty()) return {};
    // POSITION finds the code anywhere in the column, including inside a longer code. The column
    // name comes only from codeColumn, so only fixed names reach the SQL.
    return select(QStringLiteral("POSITION(:CODE IN ") + codeColumn(kind) + QStringLiteral(") > 0"),
                  QStringLiteral("CODE"), code);
}

bool CenikLookup::codeOccurs(const QString& columnValue, const QString& code) {
    // A blank is appended to both sides. "AB" therefore occurs in "X AB" and at the end of "XAB",
    // but not in "ABC X".
    return (columnValue + u' ').contains(code + u' ');
}

CenikLookup::CodeAdding CenikLookup::addSupplierCode(const QString& id, const QString& code) {
    const auto item = byId(id);
    const QString wanted = code.trimmed();
    // A missing item or a blank code adds nothing.
    if (!item || wanted.isEmpty()) return CodeAdding::NotAdded;
    const QString codes = SupplierCodesWith(item->dodavatelskeKody, wanted);
    // When SupplierCodesWith returns the trimmed stored list unchanged, there is nothing to add.
    if (codes == item->dodavatelskeKody.trimmed()) return CodeAdding::NotAdded;
    // A list longer than kSupplierCodesLength is refused before anything is queued.
    if (codes.size() > kSupplierCodesLength) return CodeAdding::NoRoom;
    // The queued call copies the id, code, centre and warehouse, but holds the database and
    // transaction by reference. It runs when the transaction saves, so both must still exist then.
    tx_.holdUntilSave([&firm = firm_, &tx = tx_, id = item->id, wanted, stred = stred_,
                       sklad = sklad_] {
        PridejDodavatelskyKod(firm, tx, stred, sklad, id, wanted);
    });
    return CodeAdding::Added;
}
