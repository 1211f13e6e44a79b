/*
 * Tells whether a journal number is booked in JDENIK, DENIK or POM_DENIK with one select over
 * RDB$DATABASE. One prepared query is kept per form of the look and reused for every number after
 * it.
 */
#include "documents/payments/JournalNumberLookup.h"

#include "platform/db/Query.h"

JournalNumberLookup::JournalNumberLookup(db::Database& firm, db::Transaction& tx) : firm_(firm), tx_(tx) {}

JournalNumberLookup::~JournalNumberLookup() = default;

JournalNumber JournalNumberLookup::find(const QString& number, const QString& centre, JournalNumber::Scope scope) {
    // A centre scope with an empty centre falls back to the firm-wide form, where DENIK ignores
    // the centre; POM_DENIK is filtered by :S in both forms.
    const bool byCentre = scope == JournalNumber::Scope::Centre && !centre.isEmpty();
    std::unique_ptr<db::Query>& q = byCentre ? byCentre_ : byFirm_;
    if (!q) {
        q = std::make_unique<db::Query>(firm_, tx_);
        q->setSql(QStringLiteral("select (select first 1 1 from JDENIK where CISLO_DOKLADU = :C), "
                                 "(select first 1 1 from DENIK where %1CISLO_DOKLADU = :C), "
                                 "(select first 1 1 from POM_DENIK where DSTRED = :S and CISLO_DOKLADU = :C) "
                                 "from RDB$DATABASE")
                      .arg(byCentre ? QStringLiteral("DSTRED = :S and ") : QString()));
    }
    q->setParams({{QStringLiteral("C"), number}, {QStringLiteral("S"), centre}});
    q->execute();
    JournalNumber found;
    if (q->next()) {
        found.singleEntry = !q->isNull(0);
        found.doubleEntry = !q->isNull(1);
        found.proposed = !q->isNull(2);
    }
    // Closing leaves the cached query ready to execute again on the next find.
    q->close();
    return found;
}
