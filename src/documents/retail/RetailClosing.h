#pragma once

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "platform/decimal/Decimal.h"

class CashRegisterFiles;
struct CashRegisterSettings;
class DialogService;
namespace db {
class Database;
class Transaction;
}  // namespace db

// One daily retail closing (MAL_UZAVER) as the record window edits it.
struct ClosingRecord {
    QString number;
    QDate date;
    QString lastSale;  // POSLEDNI_DOKLAD_MAL
    Decimal cash, card, payments, handedOver, bank, balance;
    QString issuedBy;
    QString currency = QStringLiteral("CZK");
};

// The takings of the sales a closing covers, and which sales they are.
struct ClosingTakings {
    Decimal cash, card, payments;
    QString lastSale;
    QStringList sales;    // numbers of the summed sales
    bool allowed = true;  // every sale paid in cash or by card
};

// The rules of the daily retail closings of one cost centre and warehouse: takings, the
// lock of the covered sales, running balances, the check and the delete. Each change is one
// unit of work in the given transaction (committed with retaining, rolled back on error, a
// database error shown). A closing is found by its whole key: number, centre and warehouse.
// Editing and deleting are a supervisor's, checked here.
class RetailClosing {
public:
    RetailClosing(db::Database& firm, db::Transaction& tx, DialogService& dialogs, QString centre,
                  QString warehouse, bool supervisor);

    // The next closing number of the cost centre in numeric order: at least six digits,
    // as wide as the last one ("000001" first).
    QString DalsiCisloUzaverky();
    // The sales of the warehouse up to the date that are finished (KOMPLETNE_UHRAZENO 'T')
    // and not closed: cash (less a card part), card. A payment other than cash or card is
    // shown and makes the takings not allowed.
    ClosingTakings SectiTrzby(const QDate& date);
    // Said when a closing is refused for a payment type its takings do not allow.
    static QString refusedTakingsText();
    // KONCOVY_STAV of the last closing of the list (0 when none), or of the one before
    // `number` when given.
    Decimal openingBalance(const QString& before = {});
    static Decimal PrepocetKoncovehoStavu(Decimal opening, const ClosingRecord& r);

    // A new closing: stored with the lock of exactly the sales summed for it, under its number
    // or, when another workstation stored that number meanwhile, the next free one (written
    // back into `record`). False (nothing stored, the reason shown) when the takings were
    // refused (a sale paid otherwise than in cash or by card), when one of the sales was
    // closed or changed meanwhile, or the database refused the closing.
    bool store(ClosingRecord& record, const ClosingTakings& takings, Decimal opening);
    // "Tisk": a new closing is stored first as OK stores it (so its sales cannot be counted
    // again), then the report is written from the stored closing. False when not stored; a
    // failed print of a stored closing is shown and still true.
    bool print(ClosingRecord& record, bool isNew, const ClosingTakings& takings, Decimal opening,
               CashRegisterFiles& files, const QString& formFile,
               const CashRegisterSettings& settings);
    // A stored closing changed (by a supervisor, or by the cashier who stored it here), then
    // the running balances recounted.
    bool edit(const ClosingRecord& record);
    // Deletes a closing after asking (supervisor only), unlocks its sales, recounts balances.
    bool remove(const QString& number);
    // KONCOVY_STAV of every closing of the list, in list order, from 0.
    void PrepocetKoncovychStavu();
    // Compares the stored takings with the sales locked under the closing; the messages.
    QStringList KontrolaUzaverky(const QString& number);
    // Every closing of the list from `number` to the last checked; false when any differs.
    bool checkFrom(const QString& number);
    // UMISTENI of closings from workbook rows (A not empty; B the number; C the location), one
    // unit of work; "Hotovo" after the commit names the rows whose number is no closing number.
    // Returns the closings changed (0 when taken back, its reason shown).
    int importLocations(const std::vector<QStringList>& rows);

    std::optional<ClosingRecord> read(const QString& number);
    QStringList numbersInListOrder();

    // The cost centre and warehouse the next actions work on (the list window sets them at
    // each action, so a change of cost centre meanwhile is followed).
    void setPlace(const QString& centre, const QString& warehouse) {
        centre_ = centre;
        warehouse_ = warehouse;
    }
    const QString& centre() const { return centre_; }

private:
    bool numberUsed(const QString& number);  // by a closing of any warehouse of the centre
    void sumSale(ClosingTakings& t, const QString& number, const QString& payment, Decimal paid,
                 Decimal cardPart);
    template <typename Work>
    bool unit(Work work);

    db::Database& firm_;
    db::Transaction& tx_;
    DialogService& dialogs_;
    QString centre_;
    QString warehouse_;
    bool supervisor_;
    // Closings this object stored: their cashier corrects them after the print, before OK.
    QSet<QString> storedHere_;
};
