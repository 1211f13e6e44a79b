#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

#include "core/startup/SteppedStatus.h"
#include "documents/lifecycle/DocumentKey.h"
#include "platform/decimal/Decimal.h"

namespace db {
class Database;
class Query;
class Transaction;
}  // namespace db

// The payment state of documents (UHRAZENO_KC, UHRADA_DATUM, KOMPLETNE_UHRAZENO of DOKLADY)
// set from the payments that name them by SYMBOL ("<kind>-<number>"), in the document's cost
// centre. The one routine for every caller: the double-entry and single-entry payment updates
// of a series, a saved or deleted journal, cash or bank row recomputing the documents of its
// old and new symbol, and the document list's "paid" mark.
//
// What counts as a payment, by the firm's books:
//  - double-entry: DENIK rows of the symbol in the centre that are not the document's own
//    posting (CISLO_DOKLADU <> SYMBOL): a credit of 311.*/321.* against a payment
//    counter-account adds the amount, a debit subtracts it (a counter-account begins neither
//    with "70" nor with "000.");
//  - single-entry: JDENIK rows (PRIJEM - VYDEJ) of the centre or of none;
//  - in both: the archive of earlier years' payments ARCHIV_UHRAD (its bases and taxes), of
//    the centre or of none (a double-entry firm's transfer from the previous year fills it),
//    and paired bank lines (BANKA, CASTKA, of the centre or of none) that are not in that
//    journal yet (no journal document "B-<line ID>");
//  - double-entry also: cash documents (POKLADNA, CASTKA) of the centre that are not posted
//    (JournalSource::cashPostedSql: their journal document "P-<desk>-<series><number>" under
//    the cash document's centre or without one, the cash book's one rule). Single-entry
//    books never transfer cash documents: there the journal rows written for them count.
// So a payment counts before and after posting, never twice.
// Received invoices and credit notes of issued invoices (PFA, DVF) turn the sign. The paid
// amount is the sum, the payment date the latest payment's, and the document is complete when
// |paid - CELKEMKC| < 0.01 and some payment row names it. A document without payments is
// unpaid (0, no date, 'F'), also when its total is zero. Retail
// sales (MAL) are paid at the till and are never recomputed here.
class DocumentPaymentState {
public:
    enum class Books { DoubleEntry, SingleEntry };

    struct Paid {
        Decimal amount;
        QDate lastDate;  // null when no payment has a date
        bool settled = false;  // some payment row names the document
    };
    struct Result {
        int changed = 0;      // documents whose state changed
        QStringList orphans;  // symbols of payments whose document is not in the centre
    };

    DocumentPaymentState(db::Database& firm, db::Transaction& tx, Books books);
    // The status line of a series' update: "Aktualizace úhrady dokladu <symbol>" for the
    // documents it finds payments of.
    void setStatus(std::function<void(const QString&)> sink) { status_.emplace(std::move(sink)); }
    // The books of the logged-in firm ("Firma používá jednoduché účetnictví").
    static Books firmBooks();

    // The payments of the kind's documents in the centre, by document number (all numbers
    // when `number` is empty), in the document's sense (sign turned for PFA and DVF).
    QHash<QString, Paid> payments(const QString& stred, const QString& kind,
                                  const QString& number = QString());
    // The payment rows that payments() counts for the document, each named for the user
    // ("pokladní doklad KC-PD0001", "bankovní položka 17"); empty when none names it.
    QStringList payers(const QString& stred, const QString& kind, const QString& number);
    // Sets the state of one document, or of the whole series in the centre when the number
    // is empty, from their payments. Within the caller's transaction; it does not commit.
    Result update(const QString& stred, const QString& kind, const QString& number = QString());
    // The documents named by payment symbols ("VFA-00012"; empty or malformed ones skipped),
    // each in the centre: the old and new symbol of a saved or deleted payment.
    Result updateSymbols(const QString& stred, const QStringList& symbols);
    // The documents named by payment sources given as (centre, symbol): a source without a
    // centre counts toward the document of every centre, so each of them is set.
    Result updateSources(const QList<std::pair<QString, QString>>& sources);

    // The state of one document just written (new, edited, copied, derived, renumbered or
    // summed again) by update()'s rule in the firm's books, within the caller's transaction,
    // so it never differs from what the payment update writes. A cash sale (PHO, MAL) is paid
    // at the till when it is saved and keeps that state.
    static void updateSaved(db::Database& firm, db::Transaction& tx, const DocumentKey& key);
    static bool paidAtTill(const QString& kind);  // PHO, MAL

    // The payments naming the document take its new number: every row of every payment
    // source (of either books) that names it in its centre, counted now or once its journal
    // rows are taken back. Within the caller's transaction.
    static void moveSymbols(db::Database& firm, db::Transaction& tx, const DocumentKey& key,
                            const QString& newNumber);
    // A payment about to be saved under `symbol` in the centre (empty: a line of no centre)
    // holds the document the symbol names, so a delete or renumbering of it waits for the
    // payment's unit or refuses it. The refusal when the symbol names a kind of document that
    // no document of that number carries there (deleted or renumbered meanwhile); empty when
    // the document is held or the symbol names no kind of document.
    static QString holdNamed(db::Database& firm, db::Transaction& tx, const QString& stred,
                             const QString& symbol);

    // Every document of the centre but the cash and retail sales, within the caller's
    // transaction: after documents or payments arrived in bulk (a merge from another computer,
    // an archive of payments loaded from a file).
    static void updateCentre(db::Database& firm, db::Transaction& tx, const QString& stred);

    static bool isComplete(const Decimal& paid, const Decimal& total);
    static bool turnsSign(const QString& kind);  // PFA, DVF
    static QString symbol(const QString& kind, const QString& number);

private:
    // One kind of payment row naming documents by its symbol: the table it reads (with an
    // alias), the symbol column, the rows that name a document of the centre :STRED, the rows
    // of those that count now (empty: all), what one row pays, the date it pays on (null for
    // a row that settles nothing) and how a row is named.
    struct PaymentSource {
        QString table;
        QString symbol;
        QString centre;
        QString counts;
        QString amount;
        QString date;
        QString label;
        QString id;
    };
    static QList<PaymentSource> sources(bool single);
    static QList<PaymentSource> symbolHolders();
    static QString rows(const PaymentSource& source);  // "from ... where %FILTER% and ..."
    // The source's rows of one document, or of the kind's documents when the number is empty.
    static QString filtered(const PaymentSource& source, const QString& number);
    static void bindFilter(db::Query& q, const QString& stred, const QString& kind,
                           const QString& number);

    db::Database& firm_;
    db::Transaction& tx_;
    Books books_;
    std::optional<SteppedStatus> status_;
};
