#include "books_double/JournalListChecks.h"

#include <QHash>
#include <QSet>

#include "books_double/JournalCheck.h"
#include "books_double/LedgerRoutines.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

QStringList JournalListChecks::documentCheck(const QList<QPair<QString, QString>>& documents) {
    const QString dashes(69, u'-');
    QStringList out{QStringLiteral("Kontrola Zaúčtování dokladů v DENIK - MDxDAL   a ... částka celkem"),
                    QStringLiteral("kontrola stran MD a DAL a souhlas s celkovou částkou dokladu"),
                    dashes};
    db::Transaction tx(db_, db::TxKind::Report);
    // The totals of every document in one grouped pass, the scope picked from them.
    QHash<QPair<QString, QString>, JournalDocumentTotals> totals;
    for (const JournalDocumentTotals& d : JournalCheck::documents(db_, tx))
        totals.insert({d.dstred, d.cislo}, d);
    LedgerRoutines routines(db_, tx);
    const Decimal tolerance = Decimal::fromRaw(1000);
    QSet<QPair<QString, QString>> seen;
    for (const QPair<QString, QString>& key : documents) {
        if (seen.contains(key)) continue;
        seen.insert(key);
        const auto& [stred, number] = key;
        const JournalDocumentTotals d = totals.value(key);
        if ((d.debit - d.credit).abs() > tolerance)
            out << QStringLiteral("CHYBA MD<>DAL %1 %2  MD=%3  DAL=%4")
                       .arg(stred, number, d.debit.toString(), d.credit.toString());
        Decimal amount, second;
        if (!routines.Get_Castka_zdrojoveho_dokladu(stred, number, amount, second)) {
            out << QStringLiteral("DOKLAD %1 %2 nenalezen").arg(stred, number);
            continue;
        }
        const bool internal = number.startsWith(QStringLiteral("INT-")) ||
                              number.startsWith(QStringLiteral("IND-"));
        if (internal && (amount - second).abs() > tolerance)
            out << QStringLiteral("CHYBA ve zdrojovém dokladu %1 %2  INT.MD=%3  INT.DAL=%4")
                       .arg(stred, number, amount.toString(), second.toString());
        if ((d.debit.abs() - amount.abs()).abs() > tolerance)
            out << QStringLiteral("CHYBA zaúčtování %1 %2  MD=%3  DAL=%4    DOKLADY=%5   ROZDÍL je %6")
                       .arg(stred, number, d.debit.toString(), d.credit.toString(), amount.toString(),
                            (amount - d.debit).rounded(2).toString());
    }
    tx.commit();
    out << dashes << QStringLiteral("konec kontroly") << dashes;
    return out;
}

QStringList JournalListChecks::accountCheck(const QDate& today) {
    QStringList out{QStringLiteral("Kontrola existence účtů v DENIK - %1").arg(today.toString(QStringLiteral("d.M.yyyy"))),
                    QString()};
    db::Transaction tx(db_, db::TxKind::Report);
    db::Query q(db_, tx);
    q.setSql(QStringLiteral(
        "select j.AIC, j.UCET_MD, j.UCET_DAL, "
        "iif(exists(select 1 from OSNOVA o where o.ID = j.UCET_MD), 0, 1), "
        "iif(exists(select 1 from OSNOVA o where o.ID = j.UCET_DAL), 0, 1) from DENIK j "
        "where not exists(select 1 from OSNOVA o where o.ID = j.UCET_MD) "
        "or not exists(select 1 from OSNOVA o where o.ID = j.UCET_DAL) order by j.AIC"));
    q.execute();
    QStringList missing;
    while (q.next()) {
        QString line = QStringLiteral("Řádek %1 ").arg(q.value(0).toInt(), 5);
        for (int side = 0; side < 2; ++side) {
            if (q.value(3 + side).toInt() == 0) continue;
            const QString account = q.value(1 + side).trimmed();
            line += QStringLiteral(" Účet %1 neexistuje.").arg(account);
            if (!missing.contains(account)) missing << account;
        }
        out << line;
    }
    q.close();
    tx.commit();
    const QString dashes(45, u'-');
    if (!missing.isEmpty()) {
        missing.sort();
        out << dashes << QStringLiteral("Výpis chybějících účtů") << missing;
    }
    out << dashes << QStringLiteral("KONEC SESTAVY");
    return out;
}
