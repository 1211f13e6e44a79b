/*
 * Sums what earlier payments of a symbol covered by VAT part. The archive rows are summed first;
 * the journal's income minus expense is then added unless the query asks for the archive only.
 * Centre, date-and-AIC cut-off and an excluded row narrow the journal sums, and only the centre
 * filter applies to the archive. The result is negated when the query asks for it.
 */
#include "books_single/SymbolBalance.h"

#include "platform/db/Query.h"

// Flips the five amounts; lastDate and anyRow are kept.
SymbolBalance SymbolBalance::negated() const {
    SymbolBalance b = *this;
    b.zakl0 = -zakl0;
    b.zakl5 = -zakl5;
    b.zakl22 = -zakl22;
    b.dph5 = -dph5;
    b.dph22 = -dph22;
    return b;
}

namespace {

// An empty centre adds no filter. Otherwise rows of that centre and rows with a null or empty
// centre count.
QString centreCondition(const QString& stred) {
    return stred.isEmpty() ? QString()
                           : QStringLiteral(" and (STRED = :STRED or STRED is null or STRED = '')");
}

// Bound only when centreCondition added the parameter, so that the statement and its parameters
// match.
void bindCentre(db::Query& q, const QString& stred) {
    if (!stred.isEmpty()) q.setParam(QStringLiteral("STRED"), stred);
}

}  // namespace

SymbolBalance Saldo_symbolu(db::Database& firm, db::Transaction& tx, const SymbolBalanceQuery& in) {
    SymbolBalance b;
    {
        db::Query q(firm, tx);
        q.setSql(QStringLiteral(
                     "select sum(ZAKL0), sum(ZAKL5), sum(ZAKL22), sum(DPH5), sum(DPH22), "
                     "max(DATUM), count(*) from ARCHIV_UHRAD where SYMBOL = :SYMBOL") +
                 centreCondition(in.stred));
        q.setParam(QStringLiteral("SYMBOL"), in.symbol);
        bindCentre(q, in.stred);
        q.execute();
        // The count is checked because sums over no rows are null. With none, the amounts stay
        // zero and anyRow stays false.
        if (q.next() && q.value(6).toInt() > 0) {
            b.zakl0 = q.value(0).toDecimal();
            b.zakl5 = q.value(1).toDecimal();
            b.zakl22 = q.value(2).toDecimal();
            b.dph5 = q.value(3).toDecimal();
            b.dph22 = q.value(4).toDecimal();
            b.lastDate = q.value(5).toDate();
            b.anyRow = true;
        }
    }
    // archiveOnly skips the journal entirely, so the date, aic and self inputs have no effect.
    if (!in.archiveOnly) {
        QString sql = QStringLiteral(
            "select sum(coalesce(PZ0, 0) - coalesce(VZ0, 0)), sum(coalesce(PZ5, 0) - coalesce(VZ5, 0)), "
            "sum(coalesce(PZ22, 0) - coalesce(VZ22, 0)), sum(coalesce(PDPH5, 0) - coalesce(VDPH5, 0)), "
            "sum(coalesce(PDPH22, 0) - coalesce(VDPH22, 0)), max(DATUM), count(*) "
            "from JDENIK where SYMBOL = :SYMBOL");
        // With date D and aic 100, the journal's rows before D count, plus rows of D with an AIC
        // below 100. With no aic, every row up to and including D counts.
        sql += centreCondition(in.stred);
        // "+ 0" keeps the date and key indexes out: the symbol's index finds the few rows,
        // a date range would mark half the journal first.
        if (in.date.isValid())
            sql += in.aic ? QStringLiteral(" and (DATUM + 0 < :DATUM or (DATUM + 0 = :DATUM and "
                                           "AIC + 0 < :AIC))")
                          : QStringLiteral(" and DATUM + 0 <= :DATUM");
        if (in.self) sql += QStringLiteral(" and AIC + 0 <> :SELF");
        db::Query q(firm, tx);
        q.setSql(sql);
        q.setParam(QStringLiteral("SYMBOL"), in.symbol);
        bindCentre(q, in.stred);
        if (in.date.isValid()) {
            q.setParam(QStringLiteral("DATUM"), in.date);
            if (in.aic) q.setParam(QStringLiteral("AIC"), *in.aic);
        }
        if (in.self) q.setParam(QStringLiteral("SELF"), *in.self);
        q.execute();
        // Journal amounts are added to the archive's; coalesce makes a missing income or expense
        // column count as 0.
        if (q.next() && q.value(6).toInt() > 0) {
            b.zakl0 += q.value(0).toDecimal();
            b.zakl5 += q.value(1).toDecimal();
            b.zakl22 += q.value(2).toDecimal();
            b.dph5 += q.value(3).toDecimal();
            b.dph22 += q.value(4).toDecimal();
            // Whenever the journal had rows, its latest date replaces the archive's, even if the
            // archive's date is later.
            if (!q.value(5).isNull()) b.lastDate = q.value(5).toDate();
            b.anyRow = true;
        }
    }
    return in.signTurn ? b.negated() : b;
}
