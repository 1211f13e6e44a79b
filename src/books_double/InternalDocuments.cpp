/*
 * Reads and writes internal documents: headers in INTERNI_DOKLADY, lines in INTERNI_DOKLADY_DETAIL
 * keyed by centre, kind, number and PORADI, and postings in DENIK. The posted state is not a flag
 * on the header; isPosted derives it from DENIK rows under the document's centre (DSTRED) and
 * journal number. writeChanges turns an old and a new line list into deletes, updates and inserts,
 * each delete or update guarded by the values read. sums and postedAccount decide which amounts
 * count on each side. post checks the document and writes its journal rows inside a savepoint
 * retried on conflict, committing only when it posted.
 */
#include "books_double/InternalDocuments.h"

#include "books_double/LedgerRules.h"
#include "core/catalogue/EditLock.h"
#include "documents/DocumentNumbering.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"

namespace {

// The parameter names match those bindKey sets. readLines, writeChanges, copyLines and post all
// reuse this clause.
const QString kKeyWhere = QStringLiteral(
    "STRED = :STRED and DOKLAD_TYP = :DOKLAD_TYP and CISLO_DOKLADU = :CISLO_DOKLADU");

void bindKey(db::Query& q, const InternalDocumentKey& key) {
    q.setParams({{QStringLiteral("STRED"), key.stred},
                 {QStringLiteral("DOKLAD_TYP"), key.kind},
                 {QStringLiteral("CISLO_DOKLADU"), key.number}});
}

db::Value textOrNull(const QString& text) {
    // Empty text is stored as NULL. The coalesce in the as-read guard makes such a NULL compare
    // equal to an empty string.
    return text.isEmpty() ? db::Value() : db::Value(text);
}

}  // namespace

InternalDocuments::InternalDocuments(db::Database& firm) : db_(firm) {}

const NumberedTable& InternalDocuments::table() {
    // A single function-local static, so nextNumber and the numbering done at insert share one
    // series per STRED and DOKLAD_TYP.
    static const NumberedTable t{"INTERNI_DOKLADY", "CISLO_DOKLADU", {"STRED", "DOKLAD_TYP"}, 6,
                                 10};
    return t;
}

QString InternalDocuments::nextNumber(db::Transaction& tx, const QString& stred,
                                      const QString& kind) {
    return NextNumberInSeries(db_, tx, table(), {stred, kind});
}

bool InternalDocuments::isPosted(db::Transaction& tx, const InternalDocumentKey& key) {
    db::Query q(db_, tx);
    // Any one DENIK row under the centre and journal number counts as posted.
    q.setSql(QStringLiteral(
        "select first 1 1 from DENIK where DSTRED = :DSTRED and CISLO_DOKLADU = :CISLO"));
    q.setParams({{QStringLiteral("DSTRED"), key.stred},
                 {QStringLiteral("CISLO"), key.journalNumber()}});
    q.execute();
    const bool posted = q.next();
    q.close();
    return posted;
}

bool InternalDocuments::isPosted(const InternalDocumentKey& key) {
    // Same check in a report transaction of its own, for callers without one.
    db::Transaction tx(db_, db::TxKind::Report);
    const bool posted = isPosted(tx, key);
    tx.commit();
    return posted;
}

QList<InternalLine> InternalDocuments::readLines(db::Transaction& tx,
                                                 const InternalDocumentKey& key) {
    db::Query q(db_, tx);
    // Lines come in PORADI order. Texts are trimmed so they compare equal to edited values.
    q.setSql(QStringLiteral("select * from INTERNI_DOKLADY_DETAIL where ") + kKeyWhere +
             QStringLiteral(" order by PORADI"));
    bindKey(q, key);
    q.execute();
    QList<InternalLine> lines;
    while (q.next()) {
        InternalLine l;
        l.poradi = int(q.value(QStringLiteral("PORADI")).toInt());
        l.popis = q.value(QStringLiteral("POPIS")).trimmed();
        l.md = q.value(QStringLiteral("UCET_MD")).trimmed();
        l.dal = q.value(QStringLiteral("UCET_DAL")).trimmed();
        l.castka = q.value(QStringLiteral("CASTKA")).toDecimal();
        l.symbol = q.value(QStringLiteral("SYMBOL")).trimmed();
        l.symbol2 = q.value(QStringLiteral("SYMBOL2")).trimmed();
        l.stred2 = q.value(QStringLiteral("STRED2")).trimmed();
        l.zakazka = q.value(QStringLiteral("ZAKAZKA")).trimmed();
        lines << l;
    }
    return lines;
}

namespace {

bool sameLine(const InternalLine& a, const InternalLine& b) {
    // PORADI is not compared, since callers match lines by PORADI first.
    return a.popis == b.popis && a.md == b.md && a.dal == b.dal && a.castka == b.castka &&
           a.symbol == b.symbol && a.symbol2 == b.symbol2 && a.stred2 == b.stred2 &&
           a.zakazka == b.zakazka;
}

// Returns the first line with that PORADI, or null when there is none.
const InternalLine* lineAt(const QList<InternalLine>& lines, int poradi) {
    for (const InternalLine& l : lines)
        if (l.poradi == poradi) return &l;
    return nullptr;
}

// The line still as it was read: empty texts and a missing amount are stored as NULL.
const QString kAsRead = QStringLiteral(
    " and PORADI = :PORADI and coalesce(UCET_MD, '') = :O_MD and coalesce(UCET_DAL, '') = "
    ":O_DAL and coalesce(CASTKA, 0) = :O_CASTKA and coalesce(POPIS, '') = :O_POPIS and "
    "coalesce(SYMBOL, '') = :O_SYMBOL and coalesce(SYMBOL2, '') = :O_SYMBOL2 and "
    "coalesce(STRED2, '') = :O_STRED2 and coalesce(ZAKAZKA, '') = :O_ZAKAZKA");

void bindLine(db::Query& q, const InternalLine& l, const QString& prefix) {
    // With prefix "O_" (the values read, used in the where clause), empty texts stay empty strings
    // to match the coalesce there. With no prefix (the new values), empty texts become NULL as
    // stored.
    const auto text = [&](const QString& t) { return prefix.isEmpty() ? textOrNull(t) : db::Value(t); };
    q.setParams({{prefix + QStringLiteral("MD"), text(l.md)},
                 {prefix + QStringLiteral("DAL"), text(l.dal)},
                 {prefix + QStringLiteral("CASTKA"), l.castka},
                 {prefix + QStringLiteral("POPIS"), text(l.popis)},
                 {prefix + QStringLiteral("SYMBOL"), text(l.symbol)},
                 {prefix + QStringLiteral("SYMBOL2"), text(l.symbol2)},
                 {prefix + QStringLiteral("STRED2"), text(l.stred2)},
                 {prefix + QStringLiteral("ZAKAZKA"), text(l.zakazka)}});
}

void writeOne(db::Database& db, db::Transaction& tx, const QString& sql,
              const InternalDocumentKey& key, int poradi, const InternalLine* before,
              const InternalLine* after) {
    // Key and PORADI are always bound. The values read are bound only for delete and update, the
    // new values only for update and insert.
    db::Query q(db, tx);
    q.setSql(sql);
    bindKey(q, key);
    q.setParam(QStringLiteral("PORADI"), poradi);
    if (before) bindLine(q, *before, QStringLiteral("O_"));
    if (after) bindLine(q, *after, QString());
    // executeUnchanged gets true for delete and update, which carry the as-read guard, and false
    // for insert.
    EditLock::executeUnchanged(q, before != nullptr);
}

}  // namespace

void InternalDocuments::writeChanges(db::Transaction& tx, const InternalDocumentKey& key,
                                     const QList<InternalLine>& before,
                                     const QList<InternalLine>& after) {
    const QString where = QStringLiteral(" where ") + kKeyWhere + kAsRead;
    const QString remove = QStringLiteral("delete from INTERNI_DOKLADY_DETAIL") + where;
    const QString change = QStringLiteral(
        "update INTERNI_DOKLADY_DETAIL set UCET_MD = :MD, UCET_DAL = :DAL, CASTKA = :CASTKA, "
        "POPIS = :POPIS, SYMBOL = :SYMBOL, SYMBOL2 = :SYMBOL2, STRED2 = :STRED2, ZAKAZKA = "
        ":ZAKAZKA") + where;
    const QString insert = QStringLiteral(
        "insert into INTERNI_DOKLADY_DETAIL (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, UCET_MD, "
        "UCET_DAL, CASTKA, POPIS, SYMBOL, SYMBOL2, STRED2, ZAKAZKA) values (:STRED, :DOKLAD_TYP, "
        ":CISLO_DOKLADU, :PORADI, :MD, :DAL, :CASTKA, :POPIS, :SYMBOL, :SYMBOL2, :STRED2, "
        ":ZAKAZKA)");
    // Example: before {1, 2, 3} and after {1 changed, 3, 4} give a delete of 2, an update of 1,
    // nothing for 3 and an insert of 4. Removals run first, then the rest in the new list's order.
    for (const InternalLine& old : before)
        if (!lineAt(after, old.poradi)) writeOne(db_, tx, remove, key, old.poradi, &old, nullptr);
    for (const InternalLine& l : after) {
        const InternalLine* old = lineAt(before, l.poradi);
        if (!old)
            writeOne(db_, tx, insert, key, l.poradi, nullptr, &l);
        else if (!sameLine(*old, l))
            writeOne(db_, tx, change, key, l.poradi, old, &l);
    }
}

void InternalDocuments::copyLines(db::Transaction& tx, const InternalDocumentKey& from,
                                  const QString& toNumber) {
    db::Query q(db_, tx);
    // Every line is copied under the new number, keeping centre, kind and PORADI.
    q.setSql(QStringLiteral(
        "insert into INTERNI_DOKLADY_DETAIL (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, UCET_MD, "
        "UCET_DAL, CASTKA, POPIS, SYMBOL, SYMBOL2, STRED2, ZAKAZKA) select STRED, DOKLAD_TYP, "
        ":NOVE, PORADI, UCET_MD, UCET_DAL, CASTKA, POPIS, SYMBOL, SYMBOL2, STRED2, ZAKAZKA from "
        "INTERNI_DOKLADY_DETAIL where ") +
             kKeyWhere + QStringLiteral(" order by PORADI"));
    bindKey(q, from);
    q.setParam(QStringLiteral("NOVE"), toNumber);
    q.execute();
}

QString InternalDocuments::postedAccount(const QString& account) {
    const QString a = account.trimmed();
    // A blank account becomes missingAccount; any other account is normalised.
    return a.isEmpty() ? LedgerRules::missingAccount() : LedgerRules::normaliseAccount(a);
}

InternalDocuments::Sums InternalDocuments::sums(const QList<InternalLine>& lines) {
    Sums s;
    for (const InternalLine& l : lines) {
        // An amount counts on a side only when that side's account is not missingAccount. Example:
        // a line of 100 with MD filled and DAL blank adds 100 to md only, so the sums do not
        // balance and post refuses.
        if (postedAccount(l.md) != LedgerRules::missingAccount()) s.md += l.castka;
        if (postedAccount(l.dal) != LedgerRules::missingAccount()) s.dal += l.castka;
    }
    return s;
}

InternalDocuments::PostResult InternalDocuments::post(const InternalDocumentKey& key) {
    PostResult r;
    db::UnitOfWork unit(db_);
    db::Transaction& tx = unit.tx();
    db::Savepoint::retryOnConflict(db_, tx, QStringLiteral("INT_POST"), [&] {
        // retryOnConflict may run the body again, so each attempt starts from an empty result.
        r = PostResult();
        // The header first: a second workstation posting this document meets the row held
        // here and tries again once this unit is over, when the journal shows it posted.
        const QList<InternalLine> lines = readLines(tx, key);
        r.sums = sums(lines);
        db::Query touch(db_, tx);
        touch.setSql(QStringLiteral(
                         "update INTERNI_DOKLADY set SUMA_MD = :MD, SUMA_DAL = :DAL where ") +
                     kKeyWhere);
        bindKey(touch, key);
        touch.setParams({{QStringLiteral("MD"), r.sums.md}, {QStringLiteral("DAL"), r.sums.dal}});
        touch.execute();
        if (touch.rowsAffected() == 0) {
            r.outcome = Outcome::NotFound;
            r.message = QStringLiteral("Doklad %1 nebyl nalezen.").arg(key.journalNumber());
            return;
        }
        db::Query head(db_, tx);
        head.setSql(QStringLiteral("select DATUM, ZAKAZKA from INTERNI_DOKLADY where ") +
                    kKeyWhere);
        bindKey(head, key);
        head.execute();
        // The row exists at this point, since the update above affected it.
        head.next();
        const QDate datum = head.isNull(0) ? QDate() : head.value(0).toDate();
        const QString zakazka = head.value(1).trimmed();
        head.close();
        if (!datum.isValid()) {
            r.outcome = Outcome::NoDate;
            r.message = QStringLiteral("NELZE ZAÚČTOVAT ! datum musí být uvedeno !");
            return;
        }
        if (!r.sums.balanced()) {
            r.outcome = Outcome::Unbalanced;
            r.message = QStringLiteral("NELZE ZAÚČTOVAT ! nesouhlasí MD a DAL");
            return;
        }
        bool anyAmount = false;
        for (const InternalLine& l : lines) {
            // Zero-amount lines are neither checked nor posted, so their accounts may be anything.
            if (l.castka.isZero()) continue;
            anyAmount = true;
            for (const QString& account : {postedAccount(l.md), postedAccount(l.dal)})
                if (!LedgerRules::fitsAccountMask(account)) {
                    r.outcome = Outcome::BadAccount;
                    r.message = QStringLiteral("NELZE ZAÚČTOVAT ! chybný formát čísla účtu "
                                               "\"%1\" v položce %2")
                                    .arg(account)
                                    .arg(l.poradi);
                    return;
                }
        }
        if (!anyAmount) {
            r.outcome = Outcome::NoAmount;
            r.message = QStringLiteral("NELZE ZAÚČTOVAT ! doklad nemá žádnou položku s částkou");
            return;
        }
        // The already-posted check comes after the other checks, while the header row update above
        // is still held.
        if (isPosted(tx, key)) {
            r.outcome = Outcome::AlreadyPosted;
            r.message = QStringLiteral("Doklad je již zaúčtován.");
            return;
        }
        db::Query ins(db_, tx);
        ins.setSql(QStringLiteral(
            "insert into DENIK (DATUM, CISLO_DOKLADU, POPIS, CASTKA, UCET_MD, UCET_DAL, SYMBOL, "
            "SYMBOL2, STRED, DSTRED, ZAKAZKA) values (:DATUM, :CISLO, :POPIS, :CASTKA, :MD, :DAL, "
            ":SYMBOL, :SYMBOL2, :STRED, :DSTRED, :ZAKAZKA)"));
        // Each line with an amount becomes one DENIK row under the header's date and the
        // document's journal number.
        int written = 0;
        for (const InternalLine& l : lines) {
            if (l.castka.isZero()) continue;
            ins.setParams({{QStringLiteral("DATUM"), datum},
                           {QStringLiteral("CISLO"), key.journalNumber()},
                           {QStringLiteral("POPIS"), textOrNull(l.popis)},
                           {QStringLiteral("CASTKA"), l.castka},
                           {QStringLiteral("MD"), postedAccount(l.md)},
                           {QStringLiteral("DAL"), postedAccount(l.dal)},
                           {QStringLiteral("SYMBOL"), textOrNull(l.symbol)},
                           {QStringLiteral("SYMBOL2"), textOrNull(l.symbol2)},
                           {QStringLiteral("STRED"), l.stred2.isEmpty() ? key.stred : l.stred2},
                           {QStringLiteral("DSTRED"), key.stred},
                           {QStringLiteral("ZAKAZKA"), textOrNull(zakazka)}});
            ins.execute();
            ++written;
            // The count restarts at 1 on each attempt, so a retried posting reports its rows
            // again.
            if (onRowWritten) onRowWritten(written);
        }
        r.outcome = Outcome::Posted;
        r.message = QStringLiteral("Doklad je zaúčtován.");
    });
    // Only a posting commits. Every other outcome returns without committing.
    if (r.outcome == Outcome::Posted) unit.commit();
    return r;
}
