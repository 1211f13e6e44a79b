/*
 * Turns cash documents, given by their AIC keys, into posting-proposal rows, with each document in
 * a database transaction of its own. propose builds the shared Statements once and calls one for
 * every key. one reads the document and locks its row, then stops if the document is already
 * posted or proposed. Otherwise it builds entries either from the document's template rows, priced
 * by amountOf, or by spreading the amount over the accounts still open for its symbol. It writes
 * those entries through JournalPosting::PridejRadek and commits. Every refusal and database error
 * becomes a protocol line, and rows_ numbers the written rows across the whole run for the test
 * hooks.
 */
#include "money/cash/CashPosting.h"

#include "books_double/JournalPosting.h"
#include "books_double/LedgerRoutines.h"
#include "books_double/LedgerRules.h"
#include "core/text/Strings.h"
#include "documents/payments/JournalSource.h"
#include "money/cash/CashBook.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

// Tolerance for the check after commit: a cash-account movement that differs from the document
// amount by this much or more is reported.
const Decimal kOneCent = Decimal::fromRaw(10'000);

struct Entry {
    QString md, dal;
    Decimal amount;
};

// One POKLADNA row, filled in the column order of the document query; castka is signed, and its
// sign decides which side the cash account takes in a settlement.
struct Document {
    QString stred, desk, series, number, popis, templ, symbol, job;
    QDate date;
    bool dd = false;
    Decimal castka, zakl0, zakl5, zakl22, dph5, dph22, zaklSs2, danSs2, rounding;
};

// A ZA row's amount: the rounding keeps its sign against the document, so the cash account
// carries the document's own amount. A document rounded up (the amount further from zero
// than its VAT split) books the rounding as it is; one rounded down books it negative on
// the same accounts, lowering the revenue of a receipt or the cost of an expense.
Decimal roundingAmount(const Document& d, Decimal koef) {
    // Worked case with koef 1: castka 100, rounding -40 gives 0.4 rounded down, so -0.4; castka
    // -100, rounding -40 gives +0.4; a zero castka is never treated as rounded down.
    const Decimal amount = (d.rounding / Decimal(100) * koef).abs();
    const bool roundedDown = (d.castka > Decimal() && d.rounding < Decimal()) ||
                             (d.castka < Decimal() && d.rounding > Decimal());
    return roundedDown ? -amount : amount;
}

// The amount of a template row by its code; nothing for an unknown code.
std::optional<Decimal> amountOf(const QString& code, const Document& d, Decimal koef) {
    // Each part takes the absolute value after scaling, so the document's signs never reach a row;
    // the direction comes only from the template's MD and DAL accounts.
    const auto part = [&](Decimal v) { return (v / Decimal(100) * koef).abs(); };
    if (code == QLatin1String("Z0")) return part(d.zakl0);
    if (code == QLatin1String("Z5")) return part(d.zakl5 + d.zaklSs2);
    if (code == QLatin1String("Z2")) return part(d.zakl22);
    if (code == QLatin1String("D5")) return part(d.dph5 + d.danSs2);
    if (code == QLatin1String("D2")) return part(d.dph22);
    // CB and CD take the absolute value of the sum, not a sum of absolute values, so bases of
    // mixed sign net out: zakl0 100 and zakl22 -30 with koef 1 give CB 0.7, while Z0 and Z2 give
    // 1.0 and 0.3.
    if (code == QLatin1String("CB")) return (d.zakl0 + d.zakl5 + d.zakl22 + d.zaklSs2).abs() / Decimal(100) * koef;
    if (code == QLatin1String("CD")) return (d.dph5 + d.dph22 + d.danSs2).abs() / Decimal(100) * koef;
    if (code == QLatin1String("CS")) return part(d.castka);
    if (code == QLatin1String("ZA")) return roundingAmount(d, koef);
    // An unknown code yields no entry at the caller, so that template row is skipped silently.
    return std::nullopt;
}

}  // namespace

// The run's statements, prepared once and run in each document's own transaction.
struct CashPosting::Statements {
    // Every query is bound to the single tx, so a document's reads, row lock and proposal writes
    // commit or roll back together.
    explicit Statements(db::Database& db)
        : tx(db), document(db, tx), lock(db, tx), booked(db, tx), templ(db, tx), templRows(db, tx), write(db, tx),
          ledger(db, tx) {
        // Column 6 falls back to JMENO when UCEL is null or blank after trimming; one reads the
        // columns by index, so their order here must match one.
        document.setSql(QStringLiteral(
            "select STRED, ID_POKLADNA, RADA, CISLO_DOKLADU, DATUM, CASTKA, coalesce(nullif(trim(UCEL), ''), "
            "JMENO), UCTO_PREDKONTACE, SYMBOL, DD, ZAKL0, ZAKL5, ZAKL22, DPH5, DPH22, ZAKL_SS2, DAN_SS2, "
            "ZAOKROUHLENI, ZAKAZKA from POKLADNA where AIC = :A"));
        // The self-assignment changes no data but makes the database take the row's write lock,
        // which this transaction holds until it commits or rolls back.
        lock.setSql(QStringLiteral("update POKLADNA set UZAVRENO = UZAVRENO where AIC = :A"));
        // Posted; else proposed (in POM_DENIK of any user).
        booked.setSql(QStringLiteral("select iif(%1, 1, 0), iif(%2, 1, 0) from POKLADNA p where p.AIC = :A")
                          .arg(postedCondition(QStringLiteral("p")), JournalSource::cashProposedSql(QStringLiteral("p"))));
        templ.setSql(QStringLiteral("select count(*) from VZTAH where ID = :ID"));
        // Rows come back in PORADI order, so the entries, and the proposal rows, keep the
        // template's order.
        templRows.setSql(
            QStringLiteral("select POLOZKA, UCET_MD, UCET_DAL, KOEF from DVZTAH where ID = :ID order by PORADI"));
    }
    db::Transaction tx;
    db::Query document, lock, booked, templ, templRows, write;
    LedgerRoutines ledger;
};

CashPosting::CashPosting(db::Database& firm, QString user) : db_(firm), user_(std::move(user)) {}

// rows_ restarts at zero so that failAtRow and rowWritten count rows from 1 within each run; the
// Statements live only for this run.
CashPosting::Run CashPosting::propose(const QList<qint64>& aics, const QString& cashAccount) {
    Run run;
    rows_ = 0;
    run.protocol << QStringLiteral("Automatizované zaúčtování pokladny") << QString(62, u'-');
    Statements statements(db_);
    // A document that fails is reported by one and does not stop the documents after it.
    for (qint64 aic : aics) one(aic, cashAccount, run, statements);
    // ok counts rows, so it can exceed total: a template document writing 3 rows plus a settlement
    // writing 2 rows gives ok 6 against total 2.
    run.protocol << QStringLiteral("K účtování připraveno záznamů OK/celkem %1 / %2").arg(run.ok).arg(run.total)
                 << QString(62, u'-');
    return run;
}

void CashPosting::one(qint64 aic, const QString& cash, Run& run, Statements& s) {
    db::Transaction& tx = s.tx;
    if (tx.isActive()) tx.rollback();  // what an earlier document left open
    tx.start();
    Document d;
    {
        db::Query& q = s.document;
        q.setParam(QStringLiteral("A"), aic);
        q.execute();
        // A key with no document is neither counted in total nor mentioned in the protocol.
        if (!q.next()) {
            q.close();
            tx.rollback();
            return;
        }
        d.stred = q.value(0).trimmed();
        d.desk = q.value(1).trimmed();
        d.series = q.value(2).trimmed();
        d.number = q.value(3).trimmed();
        d.date = q.value(4).toDate();
        d.castka = q.value(5).toDecimal();
        d.popis = q.value(6).trimmed();
        d.templ = q.value(7).trimmed();
        d.symbol = q.value(8).trimmed();
        d.dd = q.value(9).trimmed() == QLatin1String("T");
        d.zakl0 = q.value(10).toDecimal();
        d.zakl5 = q.value(11).toDecimal();
        d.zakl22 = q.value(12).toDecimal();
        d.dph5 = q.value(13).toDecimal();
        d.dph22 = q.value(14).toDecimal();
        d.zaklSs2 = q.value(15).toDecimal();
        d.danSs2 = q.value(16).toDecimal();
        d.rounding = q.value(17).toDecimal();
        d.job = q.value(18).trimmed();
        q.close();
    }
    // total counts every document found, including those refused below.
    ++run.total;
    const QString number = CashBook::journalNumber(d.desk, d.series, d.number);
    QStringList& p = run.protocol;
    try {
        // The document's row is taken first: a second workstation proposing it meets the row.
        s.lock.setParam(QStringLiteral("A"), aic);
        s.lock.execute();
        s.booked.setParam(QStringLiteral("A"), aic);
        s.booked.execute();
        s.booked.next();
        // The query returns one row for a found document; a document both posted and proposed is
        // reported as posted.
        const bool posted = s.booked.value(0).toInt() == 1, proposed = s.booked.value(1).toInt() == 1;
        s.booked.close();
        if (posted) {
            p << number + QStringLiteral(" je již zaúčtováno");
            tx.rollback();
            return;
        }
        if (proposed) {
            p << number + QStringLiteral(" je již připraveno k zaúčtování");
            tx.rollback();
            return;
        }
        QString templ = d.templ;
        // Choosing the way: a non-DD document needs a template or a symbol, and a symbol wins
        // (settlement even when a template is set); a DD document needs a template, and its symbol
        // is then ignored.
        if (!d.dd) {
            if (templ.isEmpty() && d.symbol.isEmpty()) {
                p << number + QStringLiteral(" není DD a nemá uvedenou PŘEDKONTACI ani SYMBOL");
                tx.rollback();
                return;
            }
            if (!d.symbol.isEmpty()) templ.clear();
        } else if (templ.isEmpty()) {
            p << number + QStringLiteral(" je DD a nemá uvedenou předkontaci");
            tx.rollback();
            return;
        }

        QList<Entry> entries;
        if (!templ.isEmpty()) {
            db::Query& v = s.templ;
            v.setParam(QStringLiteral("ID"), templ);
            v.execute();
            v.next();
            const bool known = v.value(0).toInt() > 0;
            v.close();
            if (!known) {
                p << number + QStringLiteral(" předkontace uvedena u záznamu ( ") + templ +
                         QStringLiteral(" )nebyla nalezena");
                tx.rollback();
                return;
            }
            db::Query& r = s.templRows;
            r.setParam(QStringLiteral("ID"), templ);
            r.execute();
            while (r.next()) {
                // The code is trimmed and upper-cased, so "za " matches ZA; the raw KOEF goes
                // through LedgerRules::templateCoefficient before pricing.
                const auto a = amountOf(r.value(0).trimmed().toUpper(), d,
                                        LedgerRules::templateCoefficient(r.value(3).toDecimal()));
                if (a) entries << Entry{r.value(1).trimmed(), r.value(2).trimmed(), *a};
            }
        } else {
            QStringList lines;
            // Each returned line is ';'-separated: the account is part 1, or part 2 when part 1 is
            // blank, and the open amount is part 3, with an unparsable amount taken as zero.
            s.ledger.Get_Saldo_predpisu(d.stred, d.symbol, lines);
            if (lines.isEmpty()) {
                p << number + QStringLiteral(" - doklad ") + d.symbol +
                         QStringLiteral(" není zaúčtován v deníku, úhradu nelze zaúčtovat");
                tx.rollback();
                return;
            }
            // The amount goes onto the accounts by what is still open on each; what is left
            // (an overpayment) onto the first.
            const Decimal whole = d.castka.abs();
            Decimal rest = whole;
            QList<std::pair<QString, Decimal>> parts;
            for (const QString& line : lines) {
                const QString account = GetStrPart(line, 1, u";").isEmpty() ? GetStrPart(line, 2, u";")
                                                                           : GetStrPart(line, 1, u";");
                const Decimal open = Decimal::parse(GetStrPart(line, 3, u";")).value_or(Decimal());
                // Worked case: whole 1000 with open amounts 600, 300, 0 takes 600, 300, 0 and
                // leaves 100, which the first account gets, giving 700; an open amount of zero or
                // less takes nothing.
                const Decimal take = open <= Decimal() ? Decimal() : (open < rest ? open : rest);
                rest -= take;
                parts.append({account, take});
            }
            parts[0].second += rest;
            // A positive amount debits cash and credits the account, a negative one the reverse; a
            // zero amount adds no entries, so nothing is written.
            for (const auto& [account, amount] : parts) {
                if (d.castka > Decimal())
                    entries << Entry{cash, account, amount};
                else if (d.castka < Decimal())
                    entries << Entry{account, cash, amount};
            }
        }

        db::Query& w = s.write;
        // The document as it is now: the posting books the rows only while it still is.
        const QString origin = JournalSource(db_, tx).imprint(d.stred, number).value_or(QString());
        int written = 0;
        Decimal cashNet;
        for (Entry e : entries) {
            // Rows with a zero amount or a blank account are skipped and count neither in rows_
            // nor in written.
            if (e.amount.isZero() || e.md.isEmpty() || e.dal.isEmpty()) continue;
            // The 211.0000 placeholder is replaced only when the run's cash account itself starts
            // with "211."; otherwise rows keep it as written.
            if (cash.startsWith(QLatin1String("211."))) {
                if (e.md == QLatin1String("211.0000")) e.md = cash;
                if (e.dal == QLatin1String("211.0000")) e.dal = cash;
            }
            // cashNet follows the cash account's movement (debit plus, credit minus) for the check
            // against castka after commit.
            if (e.md == cash) cashNet += e.amount;
            if (e.dal == cash) cashNet -= e.amount;
            // rows_ rises before the hook check, so failAtRow n throws on the n-th row of the run;
            // earlier documents stay committed and only this document's rows are rolled back.
            ++rows_;
            if (failAtRow > 0 && rows_ >= failAtRow) throw db::Error(QStringLiteral("přerušeno při zápisu návrhu"));
            // A missing text is written empty, a missing symbol or job as NULL.
            JournalPosting::PridejRadek(w, user_,
                                        {d.date, number, ProposalRow::stored(d.popis.left(120)), e.amount, e.md, e.dal,
                                         d.symbol.isEmpty() ? QString() : d.symbol, ProposalRow::stored(d.stred),
                                         ProposalRow::stored(d.stred), d.job.isEmpty() ? QString() : d.job},
                                        origin);
            ++written;
            // The hook runs after each row is written but before the commit.
            if (rowWritten) rowWritten(rows_);
        }
        // A document that wrote no rows still commits, which releases its row lock.
        tx.commit();
        // A document counts as posted by its template only when the template wrote rows.
        run.ok += written + (templ.isEmpty() || written == 0 ? 0 : 1);
        // The mismatch report comes after the commit and does not undo the rows.
        if ((cashNet - d.castka).abs() >= kOneCent)
            p << number + QStringLiteral(" - pohyb na účtu ") + cash + QStringLiteral(" ") + FormatMoney(cashNet) +
                     QStringLiteral(" nesouhlasí s částkou dokladu ") + FormatMoney(d.castka);
    } catch (const db::Error& e) {
        // total was already counted, ok stays unchanged, and the error message goes into the
        // protocol.
        if (tx.isActive()) tx.rollback();
        p << number + QStringLiteral(" - nezaúčtováno: ") + e.message();
    }
}

QString CashPosting::postedCondition(const QString& alias) { return LedgerRoutines::cashPostedSql(alias); }

// Only rows whose flag differs are updated ("is distinct from" also treats a NULL flag as
// differing), so the count is the number of flags actually changed; the caller's transaction
// decides whether they are kept.
int CashPosting::repairFlags(db::Database& firm, db::Transaction& tx, const QString& stred) {
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("update POKLADNA p set p.UZAVRENO = iif(%1, 'T', 'F') where p.STRED = :S and "
                            "p.UZAVRENO is distinct from iif(%1, 'T', 'F')")
                 .arg(postedCondition(QStringLiteral("p"))));
    q.setParam(QStringLiteral("S"), stred);
    q.execute();
    return int(q.rowsAffected());
}
