#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QDate>
#include <QDateTime>
#include <QString>

#include "documents/DocumentRates.h"
#include "platform/decimal/Decimal.h"

class CashRegisterFiles;
struct CashRegisterSettings;
class DialogService;
namespace db {
class Database;
class Transaction;
}  // namespace db

// The rules of one quick retail sale (kind MAL) at the till: the header made when the sale
// starts, the total recounted as lines are posted, the payment (cash, card, or cash with a
// card part), the save with the VAT summary and the stock, the abandon, the receipt. The sale
// is a unit of work of its own: its lines are held in its own transaction (over the
// databases of the program's shared one) until the save, so an error that makes the program
// take back its shared transaction leaves the receipt's lines as the till shows them.
class RetailSale {
public:
    struct Env {
        QString centre, warehouse, userName;
        int year = 0;
        QDate today;
        // The time of the save, written as the sale's TIMESTAMP (the system clock when not set).
        std::function<QDateTime()> clock;
        Decimal roundingStep;  // of the retail total (Odbyt_zaokrouhleni)
        DocumentRates rates;   // today's rates (rate classes of the lines)
        // Asked for the first number of an empty series (caption, prompt, proposed text);
        // nothing asked when not set.
        std::function<std::optional<QString>(const QString&, const QString&, const QString&)>
            askFirstNumber;
    };

    static const QString& cash();  // "Hotově"
    static const QString& card();  // "Platební kartou"

    RetailSale(db::Database& firm, db::Transaction& shared, DialogService& dialogs, Env env);
    ~RetailSale();
    RetailSale(const RetailSale&) = delete;
    RetailSale& operator=(const RetailSale&) = delete;
    // The sale's own transaction: the till's lines window works in it.
    db::Transaction& tx() { return *tx_; }

    // Writes the header of a new sale under the next free number and commits, so lines can
    // refer to it. On an empty series the first number is asked: six or more digits typed
    // (at most ten) become it, anything else keeps the series' own first number. The number
    // written.
    QString begin(const QString& kind = QStringLiteral("MAL"));
    const QString& kind() const { return kind_; }
    const QString& number() const { return number_; }

    // Σ CENA_S_DPH of the lines rounded to the step; a card payment takes all of it by card.
    Decimal PrepocetCelkem();
    // The same from the lines' Σ CENA_S_DPH already read (the till's grid holds them).
    Decimal PrepocetCelkem(const Decimal& linesSum);
    Decimal total() const { return total_; }

    const QString& payment() const { return payment_; }
    Decimal cardPart() const { return cardPart_; }
    // F8: cash -> card (the whole total by card), anything else -> cash with card part 0.
    void Label5Click();
    // The card part of a cash payment; refused (message, false) above the total or negative.
    bool setCardPart(Decimal value);

    // The save: the held lines written, the header pushed into them, the VAT summary with
    // each rate's base taxed at its own rate, paid in full, and the stock of the goods, all
    // in one step (a stock card another workstation holds tried again) or nothing of it, the
    // lines then still held for the next save. False for an empty sale (its header deleted)
    // or a refused card part.
    bool save();
    bool saved() const { return saved_; }
    bool deleted() const { return deleted_; }
    const Env& env() const { return env_; }
    // Closing without a save: the header and its lines are deleted together.
    void abandon();
    // The receipt of the saved sale; nothing for a sale not saved. Throws on a print failure.
    bool printReceipt(CashRegisterFiles& files, const CashRegisterSettings& settings);

private:
    struct Summary;
    Summary summary();
    Summary prepared();  // the header pushed into the lines, the total and the summary
    bool cardPartFits(Decimal value);
    void deleteSale();

    db::Database& firm_;
    std::unique_ptr<db::Transaction> tx_;
    DialogService& dialogs_;
    Env env_;
    QString kind_;
    QString number_;
    QString payment_;
    Decimal cardPart_;
    Decimal total_;
    bool saved_ = false;
    bool deleted_ = false;
};
