/*
 * Reads VAT rate rows from SAZBY_DPH through the bound database and transaction, keeping the last
 * row found so that repeated look-ups inside its validity period skip the query; rebinding to a
 * database drops that row.
 */
#include "core/login/Tobj_dph.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

// The message is the fixed text followed, in brackets, by the kind and the date as day.month.year.
Tobj_dph::MissingRate::MissingRate(const QString& kind, const QDate& date)
    : std::runtime_error(QStringLiteral("%1 (%2, %3)")
                             .arg(text(), kind, date.toString(QStringLiteral("d.M.yyyy")))
                             .toStdString()) {}

QString Tobj_dph::MissingRate::text() {
    return QStringLiteral("Sazba DPH nelze určit - obraťte se na dodavatele programu.");
}

bool Tobj_dph::Rates::covers(const QString& k, const QDate& d) const {
    // Both ends are inclusive; a null end date leaves the row open-ended.
    return kind == k && from <= d && (to.isNull() || d <= to);
}

void Tobj_dph::SetDatabase(db::Database& firm, db::Transaction& tx) {
    db_ = &firm;
    tx_ = &tx;
    cached_.reset();
}

Decimal Tobj_dph::GetVatRate(int k, const QString& kind, const QDate& date) {
    return ratesOn(kind, date).rate(k);
}

// The returned reference points into cached_, so the next look-up that misses may replace it;
// callers copy what they need at once.
const Tobj_dph::Rates& Tobj_dph::ratesOn(const QString& kind, const QDate& date) {
    if (cached_ && cached_->covers(kind, date)) return *cached_;
    if (db_ == nullptr || tx_ == nullptr)
        throw db::Error(QStringLiteral("Sazby DPH: databáze firmy není připojena."));
    tx_->ensureStarted();
    db::Query q(*db_, *tx_);
    // When rows overlap, the one with the latest start date wins through the descending order.
    q.setSql(
        QStringLiteral("select DATUM1, DATUM2, SAZBA1, SAZBA2, SAZBA3 from SAZBY_DPH"
                       " where DATUM1 <= :D and (DATUM2 >= :D or DATUM2 is null) and TYP_DPH = :TYP"
                       " order by DATUM1 desc"));
    q.setParam(QStringLiteral("D"), date);
    q.setParam(QStringLiteral("TYP"), kind);
    q.execute();
    if (!q.next()) {
        cached_.reset();
        throw MissingRate(kind, date);
    }
    cached_ = Rates{q.value(0).toDate(),    q.value(1).toDate(),    kind,
                    q.value(2).toDecimal(), q.value(3).toDecimal(), q.value(4).toDecimal()};
    q.close();
    return *cached_;
}
