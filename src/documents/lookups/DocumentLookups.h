#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

#include "platform/decimal/Decimal.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// Small look-ups over document headers and lines that other modules call: the document a
// bank payment belongs to, the goods movements of an item, the goods items whose stock a
// change of a document touches, the change marks of lines and the year of the headers.
// Every value is bound; lines and headers are those of the cost centre given.
class DocumentLookups {
public:
    DocumentLookups(db::Database& firm, db::Transaction& tx, const QString& centre);

    struct Payment {
        QDate date;        // of the payment; invalid: no date limit
        QString account;   // counter-account
        QString bankCode;  // counter-bank code
        Decimal amount;    // positive: money comes in
        QString vs;
        QString ss;  // accepted, not used
    };
    struct Found {
        QString centre;  // in: limits the search when not empty; out: the document's centre
        QString status;  // "OK" when found, cleared otherwise
        QString reference;
        QString postingTemplate;
    };
    // The single document of the first kind that has exactly one match. Incoming money tries
    // VFA, PRO, PHO, DPF (by number or VS, dated up to the payment); outgoing PFA, DVF (DVF by
    // number or VS; PFA by VS, account and bank, dated up to 30 days after the payment).
    // Symbols and numbers are compared without their leading zeros (VS 12 finds 00012, through
    // the expression indexes IDX_DOKLADY_VS_NZ and IDX_DOKLADY_CISLO_NZ); a payment without a
    // VS finds nothing.
    bool NajdiDokladKUhrade(const Payment& payment, Found& found);
    // The same verdict for many payments at once: the candidates of all of them are read in a
    // few bound selects (by the stripped symbols) and matched in memory. `found` gets one
    // entry per payment, its `centre` taken as the search limit when already filled.
    void NajdiDokladyKUhrade(const std::vector<Payment>& payments, std::vector<Found>& found);
    // A symbol or number without its leading zeros (and outer blanks).
    static QString bezNul(const QString& symbol);

    // The goods lines of the item outside offers and orders.
    int PocetPohybuPolozky(const QString& itemId);

    // collect: `items` := the distinct goods items of the document. Otherwise `items` holds
    // the items before an edit and becomes the items of the changed lines plus those that left.
    void SeznamZboziDokladu(QStringList& items, bool collect, const QString& kind,
                            const QString& number);

    // Clears the change marks of the document's lines (no commit).
    void ZrusAktualizujPohyb(const QString& kind, const QString& number);

    // ROK of the headers (every cost centre) from the year of their tax date: those without a
    // sound year, or all of them, in the order of their tax dates. A header without a tax date
    // gets the empty year 0. Each header written is named ("VFA-00001") in the main window's
    // status line. No commit. Returns the number of headers written.
    static int DoplnRokDokladu(db::Database& firm, db::Transaction& tx, bool all);

private:
    QStringList goodsItems(const QString& kind, const QString& number, bool changedOnly);

    db::Database& db_;
    db::Transaction& tx_;
    QString centre_;
};
