#pragma once

#include <QMap>
#include <QString>

#include <functional>

#include "core/files/FilesUtils.h"
#include "platform/decimal/Decimal.h"

class DialogService;
namespace db {
class Database;
class Transaction;
}  // namespace db

// The rules of the payment-order list ("Příkazy k úhradě") without its windows: a new
// order's preset values, the firm's own accounts, the copy of an order with its items, the
// print's report variables and the bank's exporter program.
class PaymentOrders {
public:
    // One of the firm's own accounts (FIRMY of the system database, account 1 to 6).
    struct OwnAccount {
        QString ucet, iban, kodBanky, mena, ss;
    };
    // Account n (1 to 6) of the firm; SS only for account 1. Nothing found: all empty.
    static OwnAccount ownAccount(db::Database& system, db::Transaction& tx, const QString& firmId, int n);

    // The number of a new order of the cost centre: its highest number + 1.
    static int nextNumber(db::Database& firm, db::Transaction& tx, const QString& stred);
    // The number of a copied order: the highest number of all cost centres + 1, so the copy
    // needs no question.
    static int nextCopyNumber(db::Database& firm, db::Transaction& tx);
    // Writes a new order: `insert` writes it under the number it is given, starting at
    // `first`; when another workstation holds that number (stored meanwhile or being stored)
    // the following one is tried. `insert` leaves nothing behind when it throws. Returns the
    // number written; other errors are thrown.
    static int insertUnderFreeNumber(int first, const std::function<void(int cislo)>& insert);
    // What the user is told when a new order was saved under another number than the one its
    // window showed (another order took that one meanwhile); empty when the numbers agree.
    static QString savedUnderNumberText(int shown, int taken);
    // Copies every item of order `from` of the cost centre to order `to` and gives the copy's
    // header the total of those items, in the caller's unit of work.
    static void copyItems(db::Database& firm, db::Transaction& tx, const QString& stred, int from, int to);

    // The print's report variables: 25 the whole units of the total (the fraction cut off) in
    // Czech words followed by the currency (the total as money when it has no words), 18 the
    // currency.
    static QMap<int, QString> printVariables(const Decimal& celkem, const QString& mena);

    // The home-banking exporter: the program set in VORKA.INI [Internetbanking] Exporter
    // (none by default). It is started with the folder of the two files as its one argument,
    // never through a shell, and waited for (an hour at most; one still running then is
    // reported). Without a program a message says so and the files stay. True when it ran
    // and ended by itself without an error.
    static QString exporterProgram();
    static bool runExporter(const QString& program, const QString& folder, DialogService& dialogs,
                            int timeoutMs = kOutsideProgramSessionMs);
};
