#pragma once

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

#include "core/catalogue/EditLock.h"
#include "platform/decimal/Decimal.h"

class DialogService;
class TZamek;
namespace db {
class Database;
class Transaction;
}  // namespace db

// The items (DPRIKAZ) of one payment order while its record window is open: they are read
// when the window opens, changed in memory by the window's buttons and written with the order
// when it is saved, so a cancelled window leaves the order's items as they were and a new
// order that is not saved leaves none behind. The items are numbered 1, 2, 3 … in their order.
// A stored order is changed under its edit lock, and its save writes only what changed since
// the items were read: an item removed, corrected or moved up a place is found by its number
// and must still be as it was read, a new item is added after them, so an item another
// workstation wrote meanwhile is kept or the save is refused with the reason. A new order
// takes its number when it is saved, so two workstations starting orders at once both keep
// theirs.
class PaymentOrderItems {
public:
    struct Item {
        QString ucet, kodBanky, vs, ss, ks, popis, iban;
        Decimal castka;
        QDate splatnost;
        int poradi = 0;  // the stored number as read; 0 for an item not stored yet
        bool operator==(const Item&) const = default;
    };

    PaymentOrderItems() = default;
    PaymentOrderItems(const PaymentOrderItems&) = delete;
    PaymentOrderItems& operator=(const PaymentOrderItems&) = delete;

    // The edit lock's key of an order.
    static QString lockId(const QString& stred, int cislo);
    // Takes the edit lock of order `cislo` of the cost centre for `userId` (a lock held before
    // is let go). False, with the refusal naming the holder, when another user has it open:
    // the order is then only to be shown. Without a lock object every order is taken.
    bool lock(TZamek* locks, const QString& userId, const QString& stred, int cislo, QString& refusal);
    // The refusal of deleting order `cislo` of the cost centre while someone has it open (its
    // edit lock held), naming the holder; empty when nobody does or without a lock object.
    static QString heldRefusal(TZamek* locks, const QString& stred, int cislo);
    // Lets the lock go; the next save (a new order's) needs none.
    void unlock();
    // The key of the lock the record window renews; empty when none is held.
    QString lockKey() const { return lock_.held() ? lock_.id() : QString(); }

    // The items of order `cislo` of the cost centre, in PORADI order (none for a new order).
    void load(db::Database& firm, db::Transaction& tx, const QString& stred, int cislo);
    // No items, none read (a new order).
    void reset();

    const QList<Item>& items() const { return items_; }
    int count() const { return int(items_.size()); }
    const Item& at(int index) const { return items_.at(index); }
    // PORADI of the item at `index` (1 for the first).
    static int poradi(int index) { return index + 1; }

    // "&Další": a new item at the end with the order's due date.
    Item newItem(const QDate& splatnost) const;
    // "&Kopie": a copy of the item at `index` without its amount.
    Item copyOf(int index) const;
    // A new item at the end (whatever number it carries, it is stored as a new one). An
    // item's amount is kept in hellers (RoundMoney), as the bank gets it.
    void append(const Item& item);
    // The item at `index` corrected; it keeps its stored number (its amount in hellers).
    void replace(int index, const Item& item);
    // "&Smazat": the items after it move up one place.
    void remove(int index);
    // "&Init": no items.
    void clear() { items_.clear(); }
    // CELKOVA_CASTKA of the order: the sum of the items' amounts.
    Decimal total() const;
    // Whether the items differ from those read by load() (an item added, corrected, moved or
    // removed).
    bool changed() const { return items_ != loaded_; }

    // Writes what changed since load() into the stored items of order `cislo` of the cost
    // centre, numbered 1, 2, 3 … in their order, in the caller's unit of work (nothing is
    // committed here): the items removed go, those corrected or moved up are updated, the new
    // ones are inserted, the others are not touched. Returns the sum of the order's stored
    // items then (another workstation's item included), for the header. db::Error with the
    // reason when the lock was lost to another user or an item was changed, removed or its
    // number taken meanwhile.
    Decimal save(db::Database& firm, db::Transaction& tx, const QString& stred, int cislo);
    // A new order: its header and every item held here (each one a new item, whatever was
    // read before) written together under the next free number of the cost centre, taken
    // now (the highest number + 1), in the caller's unit of work. `postHeader` writes the
    // header under the number it is given, with the items' total; when another workstation
    // holds that number (stored meanwhile or being stored, or items stored under it without
    // their header), the attempt is taken back whole and the following number is tried.
    // Returns the number written; other errors are thrown with nothing of the order left.
    int saveNew(db::Database& firm, db::Transaction& tx, const QString& stred,
                const std::function<void(int cislo, const Decimal& total)>& postHeader);

    // The checks of the item dialog's "OK (F10)", in their order: an empty bank code,
    // account, amount (`castkaText` as typed) or variable symbol, each shown, a negative
    // amount, then an account failing the modulo-11 test. The field of the last failure
    // (KOD_BANKY, UCET, CASTKA, VS) is returned for the focus; empty when the item may be stored.
    static QString checkItem(const Item& item, const QString& castkaText, DialogService& dialogs);

    // "&PFA" / "&DVF": the document's amount, name, symbols and bank account copied into the
    // item (CELKEMKC, NAZEV, VS, CISLO_DOKLADU as SS, KS, UCET, BANKA, IBAN). False when the
    // document is not found.
    static bool fillFromDocument(db::Database& firm, db::Transaction& tx, const QString& stred,
                                 const QString& kind, const QString& number, Item& item);
    // "&Adresář": the partner's account, bank code and IBAN; the name only into an empty text.
    static bool fillFromAddress(db::Database& firm, db::Transaction& tx, const QString& stred,
                                const QString& id, Item& item);

private:
    QList<Item> items_;
    QList<Item> loaded_;
    EditLock lock_;
};
