#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "documents/lines/CenikItem.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// Finds price-list items of one cost centre and warehouse for a document line: by item
// number, by EAN (a short code as the end of the EAN) and by a supplier or user code. Every
// typed text is bound; the EAN searches walk indexes, the exact one and the reversed one.
class CenikLookup {
public:
    CenikLookup(db::Database& firm, db::Transaction& tx, QString stred, QString sklad);

    std::optional<CenikItem> byId(const QString& id);
    // The item read again after its stock was recounted (the price level "SKLAD" prices
    // from the current stock price), in the lookup's transaction with the lines its open
    // edit holds; the recount is taken back at once, so an open edit holds no stock row.
    std::optional<CenikItem> withCurrentStock(const CenikItem& item);

    // The EAN as typed at the till: a leading ".." is dropped. A code of more than eight
    // characters is looked up whole; a shorter one as the end of the EAN. A long code that
    // matches nothing falls back to the items whose EAN ends with the code's last four
    // characters (several are offered for a choice).
    std::vector<CenikItem> byEan(const QString& typed);
    static QString eanCode(const QString& typed);  // the typed EAN without its ".."
    // A full 13-character EAN found through a short one is written into the item at once, in
    // a unit of its own committed before it returns (never left in the open document's
    // unit); true when the item was completed. Throws db::Error when it cannot be written.
    bool completeEan(const CenikItem& item, const QString& code);

    // Items whose code column (supplier codes, user code 1 or 2 by `kind`) contains the
    // code, in item order.
    std::vector<CenikItem> byCode(int kind, const QString& code);
    // Adds the code to the item's supplier codes (`PridejDodavatelskyKod`) when the unit of
    // work saves. Nothing is added when the item holds that whole code already (or is not
    // there), nor when the list would grow longer than the column keeps.
    enum class CodeAdding { Added, NotAdded, NoRoom };
    CodeAdding addSupplierCode(const QString& id, const QString& code);
    static QString codeColumn(int kind);  // DODAVATELSKE_KODY, UZIV_KOD1, UZIV_KOD2
    static QString codeOf(const CenikItem& item, int kind);
    // The code is one of the column's blank-separated codes, or the end of one.
    static bool codeOccurs(const QString& columnValue, const QString& code);

private:
    std::vector<CenikItem> select(const QString& where, const QString& paramName,
                                  const QString& value);
    std::optional<CenikItem> recounted(const QString& id);

    db::Database& firm_;
    db::Transaction& tx_;
    QString stred_;
    QString sklad_;
};
