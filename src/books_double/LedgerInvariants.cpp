/*
 * Checks the books after a change. unbalancedDocuments takes the per-document totals from
 * JournalCheck and lists each one that fails LedgerRules::balances with zero tolerance.
 * trialBalanceFaults compares each synthetic line with its analytic lines and, when the opening
 * balances agree, the SOUČET sides. check runs both in one report transaction over a trial balance
 * with very wide date bounds.
 */
#include "books_double/LedgerInvariants.h"

#include "books_double/JournalCheck.h"
#include "books_double/LedgerRules.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

QStringList LedgerInvariants::unbalancedDocuments(db::Database& firm, db::Transaction& tx) {
    QStringList out;
    for (const JournalDocumentTotals& d : JournalCheck::documents(firm, tx))
        if (!LedgerRules::balances(d.debit, d.credit))
            out << QStringLiteral("doklad %1 (%2): MD %3, DAL %4")
                       .arg(d.cislo, d.dstred, d.debit.toString(), d.credit.toString());
    return out;
}

QStringList LedgerInvariants::trialBalanceFaults(db::Database& firm, db::Transaction& tx,
                                                 const QList<TrialBalanceLine>& lines) {
    QStringList out;
    // A synthetic line against the sum of the analytic lines that follow it.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Only synthetic lines start a group, and the inner loop sums the analytic lines up to the
        // next synthetic one. Example: for lines S, A1, A2, S2, the loop for S stops at j = 3 with
        // sum = A1 + A2.
        if (!lines[i].synthetic) continue;
        AccountTurnover sum;
        qsizetype j = i + 1;
        for (; j < lines.size() && !lines[j].synthetic; ++j) sum += lines[j].t;
        // The test j > i + 1 leaves out a synthetic line with no analytic lines after it, so such
        // a line is never flagged.
        if (j > i + 1 && sum != lines[i].t)
            out << QStringLiteral("syntetický účet %1 není součtem analytických").arg(lines[i].account);
    }
    db::Query q(firm, tx);
    q.setSql(QStringLiteral(
        "select (select coalesce(sum(POC_MD), 0) - coalesce(sum(POC_DAL), 0) from OSNOVA "
        "where ID not starting with '701'), "
        "(select coalesce(sum(CASTKA), 0) from DENIK where UCET_MD starting with '701.'), "
        "(select coalesce(sum(CASTKA), 0) from DENIK where UCET_DAL starting with '701.') "
        "from RDB$DATABASE"));
    q.execute();
    q.next();
    // The SOUČET check applies only when POC_MD minus POC_DAL over the accounts outside 701 is
    // zero and the journal rows against 701.* have equal debit and credit. Otherwise the opening
    // balances alone would leave the two sides unequal.
    const bool openingBalances = q.value(0).toDecimal().isZero() &&
                                 q.value(1).toDecimal() == q.value(2).toDecimal();
    const AccountTurnover t = TrialBalance::totals(lines);
    // Each side adds its opening, before-period and period parts. Example: 100 + 0 + 50 on the
    // debit side against 100 + 0 + 50 on the credit side passes.
    if (openingBalances && t.pocMd + t.predMd + t.obratMd != t.pocDal + t.predDal + t.obratDal)
        out << QStringLiteral("SOUČET MD %1 se nerovná DAL %2")
                   .arg((t.pocMd + t.predMd + t.obratMd).toString(),
                        (t.pocDal + t.predDal + t.obratDal).toString());
    return out;
}

QStringList LedgerInvariants::check(db::Database& firm) {
    db::Transaction tx(firm, db::TxKind::Report);
    QStringList out = unbalancedDocuments(firm, tx);
    TrialBalanceOptions all;
    // A row dated between these bounds counts as period turnover, not as before-period turnover.
    all.from = QDate(1900, 1, 1);
    all.to = QDate(2999, 12, 31);
    out += trialBalanceFaults(firm, tx, TrialBalance::compute(firm, tx, all));
    tx.commit();
    return out;
}
