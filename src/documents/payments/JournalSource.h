#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace db {
class Database;
class Query;
class Transaction;
}  // namespace db

// The record a journal proposal is built from, known by the proposal's journal number
// (CISLO_DOKLADU of POM_DENIK and DENIK) under the centre of the record it books (DSTRED):
// a trade document ("<kind>-<number>"), a cash document ("P-<desk>-<series><number>"), a bank
// line ("B-" + its ID, one in the whole firm) or an internal document ("INT-", "IND-"). The
// posting, the deletes, the renumberings and the record windows ask it alike:
//  - whether the record is there (exists),
//  - what it is now (imprint: the data its proposal is built from; a proposal row carries
//    the imprint it was built from in POM_DENIK.PUVOD, so the posting sees a record changed
//    since its proposal and never books it as it was; a trade document's proposal imprint is
//    the posting's own, as it depends on the document's lines and template),
//  - whether it is posted (a cash document: postedSql) or proposed (proposers),
//  - whether its key may change: never while it is proposed or posted (keyRefusal), as its
//    journal rows name it by that key.
class JournalSource {
public:
    enum class Kind { TradeDocument, CashDocument, BankLine, InternalDocument, Other };

    JournalSource(db::Database& firm, db::Transaction& tx);
    ~JournalSource();

    static Kind kindOf(const QString& number);

    // Whether the record of the number is there: a trade document or cash document in the
    // centre (a trade document of rows without a centre in any centre), a bank line in any
    // account. Internal documents and numbers of no kind are not looked for (true).
    bool exists(const QString& dstred, const QString& number);
    // The imprint of a cash document or bank line as it is now; nothing when it is gone or
    // the number is of another kind.
    std::optional<QString> imprint(const QString& dstred, const QString& number);
    // The users whose proposals hold rows of the number under the centre (a row without
    // DSTRED under its own STRED; a bank line's number in any centre), in order.
    QStringList proposers(const QString& dstred, const QString& number);

    // The journal number of the POKLADNA row under `alias` in SQL.
    static QString cashNumberSql(const QString& alias);
    // The condition that the POKLADNA row under `alias` is posted: its journal number is in
    // JDENIK, in DENIK under its centre or without one, or an opening internal document books
    // it as its symbol. The payment state, the posting run, the flags and the deletes count by
    // it alike, so a cash document is a payment until it is posted, never both.
    static QString cashPostedSql(const QString& alias);
    // The condition that an opening internal document ("IN…" against 701.*) books the journal
    // number `number` (an SQL expression) as its symbol: such a record counts as posted.
    static QString bookedByOpeningSql(const QString& number);
    // The condition that some user proposes the POKLADNA row under `alias`.
    static QString cashProposedSql(const QString& alias);
    // The condition on POKLADNA aliased p that finds the cash document of a journal number
    // in its centre (:S, :PD, :PRC bound by bindCashDocument).
    static QString cashDocumentSql();
    static void bindCashDocument(db::Query& q, const QString& dstred, const QString& number);

    // Why the key (number, series, desk, ID, account, centre) of a proposed or posted record
    // may not change: its journal rows or proposal name it by that key.
    static QString keyRefusal(const QString& what, bool posted);

private:
    db::Database& firm_;
    db::Transaction& tx_;
};
