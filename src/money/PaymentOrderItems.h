#pragma once

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include "platform/decimal/Decimal.h"

class DialogService;
namespace db {
class Database;
class Transaction;
}  // namespace db

// The items (DPRIKAZ) of one payment order while its record window is open: they are read
// when the window opens, changed in memory by the window's buttons and written with the order
// when it is saved, so a cancelled window leaves the order's items as they were and a new
// order that is not saved leaves none behind. The items are numbered 1, 2, 3 … in their order.
class PaymentOrderItems {
public:
    struct Item {
        QString ucet, kodBanky, vs, ss, ks, popis, iban;
        Decimal castka;
        QDate splatnost;
        bool operator==(const Item&) const = default;
    };

    // The items of order `cislo` of the cost centre, in PORADI order (none for a new order).
    void load(db::Database& firm, db::Transaction& tx, const QString& stred, int cislo);

    const QList<Item>& items() const { return items_; }
    int count() const { return int(items_.size()); }
    const Item& at(int index) const { return items_.at(index); }
    // PORADI of the item at `index` (1 for the first).
    static int poradi(int index) { return index + 1; }

    // "&Další": a new item at the end with the order's due date.
    Item newItem(const QDate& splatnost) const;
    // "&Kopie": a copy of the item at `index` without its amount.
    Item copyOf(int index) const;
    void append(const Item& item) { items_.append(item); }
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

    // Replaces the stored items of order `cislo` of the cost centre by these, numbered
    // 1, 2, 3 …, in the caller's unit of work (nothing is committed here).
    void save(db::Database& firm, db::Transaction& tx, const QString& stred, int cislo) const;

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
};
