#pragma once

#include <QString>

#include <optional>

#include "platform/decimal/Decimal.h"

class DialogService;
namespace db {
class Database;
class Transaction;
}  // namespace db

// The two code tables that steer a journal row: the movement type JPOHYBY (the money went
// through the bank 'B' or the cash desk 'P') and the entry type JKONTO (split of the amount
// into tax categories by percentages, transit flag). Look-ups by exact key, values bound;
// and the change of a code's ID everywhere it is used.
class SingleEntryCodes {
public:
    struct MovementType {
        QString id, nazev, typ;
    };
    struct EntryType {
        QString id, nazev;
        bool pp = false;
        // Percentages by the category column they fill (POSOBNI, PZBOZI, ... VREZIE).
        Decimal koef(const QString& category) const;
        Decimal posobni, pzbozi, psluzby, postatni;
        Decimal vosobni, vmat, vzbozi, vhim, vmzdy, vzdrav, vsoc, vdan, vrezie;
    };

    SingleEntryCodes(db::Database& firm, db::Transaction& tx) : firm_(firm), tx_(tx) {}

    std::optional<MovementType> movementType(const QString& id) const;
    std::optional<EntryType> entryType(const QString& id) const;

    static constexpr int kIdLength = 8;
    // "Změnit ID této položky" of the movement types: JPOHYBY.ID and every JDENIK.POHYB
    // of it, one unit of work in `tx` (committed retaining when done, rolled back to where it
    // began when a statement fails). False with the message when the new ID is taken or empty.
    bool changeMovementTypeId(const QString& oldId, const QString& newId, DialogService& dialogs);
    // "Změna ID této položky" of the entry types: JKONTO.ID, JDENIK.KONTO, the documents'
    // UCTO_PREDKONTACE and, in a single-entry firm (whose bank lines carry an entry type
    // there), the bank lines' PREDKONTACE, as one unit of work.
    bool changeEntryTypeId(const QString& oldId, const QString& newId, bool singleEntryFirm,
                           DialogService& dialogs);

    static QString takenMessage();

private:
    bool changeId(const QString& table, const QString& oldId, const QString& newId,
                  const QList<std::pair<QString, QString>>& uses, DialogService& dialogs);

    db::Database& firm_;
    db::Transaction& tx_;
};
