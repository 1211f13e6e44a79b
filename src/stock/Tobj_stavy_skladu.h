#pragma once

#include <QHash>
#include <QString>

#include "platform/db/Value.h"

#include "platform/decimal/Decimal.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// Stored stock states of a period (STAVY_SKLADU): one row per centre, item, warehouse and
// period label, kept unique by IDX_STAVY_SKLADU_1, so storing a state again replaces it.
class Tobj_stavy_skladu {
public:
    Tobj_stavy_skladu(db::Database& firm, db::Transaction& tx);

    bool Find(const QString& stred, const QString& idCenik, const QString& idSklad,
              const QString& obdobi);
    // Writes the state (updated when stored before, else added with a key of GEN_UNIVERSAL).
    void Uloz(const QString& stred, const QString& idCenik, const QString& idSklad,
              const QString& obdobi, Decimal quantity, Decimal unitPrice);

    // "Export STAVY": the state of every SKLAD2 row the condition picks (the stocktaking
    // print's current rows, see InventoryPrint) under the label, in one unit of work: the
    // quantity CELKEM_TOTAL and the unit price CELKEM_TOTAL_KC / CELKEM_TOTAL (0 at no
    // stock). Returns the rows stored; database errors are thrown with nothing stored.
    static int UlozStavy(db::Database& firm, const QString& sklad2Select,
                         const QHash<QString, db::Value>& params, const QString& obdobi);
    static Decimal unitPrice(Decimal quantity, Decimal value);

private:
    db::Database& db_;
    db::Transaction& tx_;
};
