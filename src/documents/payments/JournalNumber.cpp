#include "documents/payments/JournalNumber.h"

#include "platform/db/Query.h"

JournalNumber JournalNumber::find(db::Database& firm, db::Transaction& tx, const QString& number,
                                  const QString& centre, Scope scope) {
    const bool byCentre = scope == Scope::Centre && !centre.isEmpty();
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("select (select first 1 1 from JDENIK where CISLO_DOKLADU = :C), "
                            "(select first 1 1 from DENIK where %1CISLO_DOKLADU = :C), "
                            "(select first 1 1 from POM_DENIK where DSTRED = :S and CISLO_DOKLADU = :C) "
                            "from RDB$DATABASE")
                 .arg(byCentre ? QStringLiteral("DSTRED = :S and ") : QString()));
    q.setParams({{QStringLiteral("C"), number}, {QStringLiteral("S"), centre}});
    q.execute();
    JournalNumber found;
    if (q.next()) {
        found.singleEntry = !q.isNull(0);
        found.doubleEntry = !q.isNull(1);
        found.proposed = !q.isNull(2);
    }
    q.close();
    return found;
}
