/*
 * Builds two read-only reports over the journal list. documentCheck reads the cash book once into
 * a hash keyed by centre and journal number. It then runs documentSql's grouped statement, keeps
 * the totals only for the requested documents and walks those documents in their given order. For
 * each it reports unbalanced sides, a missing source, an internal document whose own sums differ,
 * and a debit turnover that differs from the source amount. accountCheck reads the chart OSNOVA
 * once into a set and lists each row whose accounts are not in it, followed by the sorted missing
 * accounts.
 */
#include "books_double/JournalListChecks.h"

#include <QHash>
#include <QSet>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

// The source lookup depends on the number's prefix. "INT-000012" gives DOKLAD_TYP "INT" (first
// three characters) and number "000012" (from the fifth character), and "B-77" looks up BANKA ID
// "77". Any other number is split at its first dash, so "FV-2301" gives "FV" and "2301". "P-"
// numbers always get null here, so documentCheck must fill them from the cash book.
QString JournalListChecks::documentSql() {
    // The debit and credit totals of every journal document with the amount of its source
    // record (found: not null), read by the source's index inside the one statement: a bank
    // line "B-<id>", an internal document "INT-"/"IND-" (SUMA_MD, SUMA_DAL), any other
    // "<kind>-<number>" of DOKLADY. Cash documents ("P-") are matched apart (cashAmounts).
    return QStringLiteral(
        "select g.DSTRED, g.CISLO_DOKLADU, g.MD, g.DAL, "
        "case when g.CISLO_DOKLADU starting with 'P-' then null "
        "when g.CISLO_DOKLADU starting with 'B-' then (select first 1 coalesce(b.CASTKA, 0) "
        "from BANKA b where b.STRED = g.DSTRED and b.ID = substring(g.CISLO_DOKLADU from 3)) "
        "when g.CISLO_DOKLADU starting with 'INT-' or g.CISLO_DOKLADU starting with 'IND-' then "
        "(select first 1 coalesce(i.SUMA_MD, 0) from INTERNI_DOKLADY i where i.STRED = g.DSTRED "
        "and i.DOKLAD_TYP = substring(g.CISLO_DOKLADU from 1 for 3) and i.CISLO_DOKLADU = "
        "substring(g.CISLO_DOKLADU from 5)) "
        "when position('-' in g.CISLO_DOKLADU) > 0 then (select first 1 coalesce(d.CELKEMKC, 0) "
        "from DOKLADY d where d.STRED = g.DSTRED and d.DOKLAD_TYP = substring(g.CISLO_DOKLADU "
        "from 1 for position('-' in g.CISLO_DOKLADU) - 1) and d.CISLO_DOKLADU = "
        "substring(g.CISLO_DOKLADU from position('-' in g.CISLO_DOKLADU) + 1)) end, "
        "case when g.CISLO_DOKLADU starting with 'INT-' or g.CISLO_DOKLADU starting with 'IND-' "
        "then (select first 1 coalesce(i.SUMA_DAL, 0) from INTERNI_DOKLADY i where i.STRED = "
        "g.DSTRED and i.DOKLAD_TYP = substring(g.CISLO_DOKLADU from 1 for 3) and "
        "i.CISLO_DOKLADU = substring(g.CISLO_DOKLADU from 5)) end "
        "from (select DSTRED, CISLO_DOKLADU, "
        "sum(case when coalesce(UCET_MD, '') <> '000.0000' then CASTKA else 0 end) MD, "
        "sum(case when coalesce(UCET_DAL, '') <> '000.0000' then CASTKA else 0 end) DAL "
        "from DENIK group by DSTRED, CISLO_DOKLADU) g");
}

QString JournalListChecks::cashSql() {
    // The journal number is put together from trimmed parts: desk "1", series "PP" and number
    // "0005" give "P-1-PP0005". There is no dash between the series and the number.
    return QStringLiteral("select STRED, 'P-' || trim(ID_POKLADNA) || '-' || trim(RADA) || "
                          "trim(CISLO_DOKLADU), CASTKA from POKLADNA");
}

QStringList JournalListChecks::documentCheck(const QList<QPair<QString, QString>>& documents) {
    const QString dashes(69, u'-');
    QStringList out{QStringLiteral("Kontrola Zaúčtování dokladů v DENIK - MDxDAL   a ... částka celkem"),
                    QStringLiteral("kontrola stran MD a DAL a souhlas s celkovou částkou dokladu"),
                    dashes};
    struct Totals {
        Decimal debit, credit, amount, second;
        bool found = false;
    };
    // Each requested key starts with zero totals and found=false, so a document the journal does
    // not hold ends up reported as not found.
    QHash<QPair<QString, QString>, Totals> totals;
    totals.reserve(documents.size());
    for (const auto& key : documents) totals.insert(key, {});
    db::Transaction tx(db_, db::TxKind::Report);
    // The cash book once, by the journal number its documents are posted under.
    QHash<QPair<QString, QString>, Decimal> cash;
    {
        db::Query q(db_, tx);
        q.setSql(cashSql());
        q.execute();
        while (q.next()) cash.insert({q.value(0).trimmed(), q.value(1).trimmed()}, q.value(2).toDecimal());
    }
    db::Query q(db_, tx);
    q.setSql(documentSql());
    q.execute();
    while (q.next()) {
        // Keys are looked up by the trimmed centre and number, so callers must pass them trimmed
        // for a match.
        const auto it = totals.find({q.value(0).trimmed(), q.value(1).trimmed()});
        // Journal documents that were not requested are read by the statement but ignored here.
        if (it == totals.end()) continue;
        it->debit = q.value(2).toDecimal();
        it->credit = q.value(3).toDecimal();
        // Column 4 is null for cash documents, so their amount and found flag come from the cash
        // hash instead.
        if (it.key().second.startsWith(QStringLiteral("P-"))) {
            const auto c = cash.constFind(it.key());
            it->found = c != cash.constEnd();
            if (it->found) it->amount = *c;
        } else {
            // A null column 4 means no source row matched. A matched row whose amount is null
            // reads as 0 and still counts as found, because of the coalesce inside the statement.
            it->found = !q.isNull(4);
            it->amount = q.value(4).toDecimal();
            it->second = q.value(5).toDecimal();
        }
    }
    q.close();
    tx.commit();
    // Every check below reports only a difference greater than this tolerance.
    const Decimal tolerance = Decimal::fromRaw(1000);
    QSet<QPair<QString, QString>> seen;
    seen.reserve(documents.size());
    for (const QPair<QString, QString>& key : documents) {
        // A document listed twice is reported once, in the place of its first occurrence.
        if (seen.contains(key)) continue;
        seen.insert(key);
        const auto& [stred, number] = key;
        const Totals d = totals.value(key);
        if ((d.debit - d.credit).abs() > tolerance)
            out << QStringLiteral("CHYBA MD<>DAL %1 %2  MD=%3  DAL=%4")
                       .arg(stred, number, d.debit.toString(), d.credit.toString());
        // Without a source only the side check above applies, and the amount checks are skipped.
        if (!d.found) {
            out << QStringLiteral("DOKLAD %1 %2 nenalezen").arg(stred, number);
            continue;
        }
        const bool internal = number.startsWith(QStringLiteral("INT-")) ||
                              number.startsWith(QStringLiteral("IND-"));
        // For internal documents amount holds SUMA_MD and second holds SUMA_DAL, so this checks
        // the source document's own balance.
        if (internal && (d.amount - d.second).abs() > tolerance)
            out << QStringLiteral("CHYBA ve zdrojovém dokladu %1 %2  INT.MD=%3  INT.DAL=%4")
                       .arg(stred, number, d.amount.toString(), d.second.toString());
        // Absolute values are compared, so a debit turnover of -500 against a source of 500
        // passes. The difference shown is amount minus debit, rounded to 2 places.
        if ((d.debit.abs() - d.amount.abs()).abs() > tolerance)
            out << QStringLiteral("CHYBA zaúčtování %1 %2  MD=%3  DAL=%4    DOKLADY=%5   ROZDÍL je %6")
                       .arg(stred, number, d.debit.toString(), d.credit.toString(), d.amount.toString(),
                            (d.amount - d.debit).rounded(2).toString());
    }
    out << dashes << QStringLiteral("konec kontroly") << dashes;
    return out;
}

QStringList JournalListChecks::accountCheck(const QList<QVector<db::Value>>& rows,
                                            const QDate& today) {
    QStringList out{QStringLiteral("Kontrola existence účtů v DENIK - %1").arg(today.toString(QStringLiteral("d.M.yyyy"))),
                    QString()};
    // The chart is read once; every account of the rows is then looked up in it.
    QSet<QString> chart;
    {
        db::Transaction tx(db_, db::TxKind::Report);
        db::Query q(db_, tx);
        q.setSql(QStringLiteral("select ID from OSNOVA"));
        q.execute();
        while (q.next()) chart.insert(q.value(0).trimmed());
        q.close();
        tx.commit();
    }
    QStringList missing;
    for (const QVector<db::Value>& row : rows) {
        QString line = QStringLiteral("Řádek %1 ").arg(row.value(0).toInt(), 5);
        bool wrong = false;
        // Side 1 is the debit account and side 2 the credit account. A row with both unknown gets
        // two notes on one line, and an empty account is reported unless the chart holds an empty
        // ID.
        for (int side = 1; side <= 2; ++side) {
            const QString account = row.value(side).trimmed();
            if (chart.contains(account)) continue;
            wrong = true;
            line += QStringLiteral(" Účet %1 neexistuje.").arg(account);
            // Each unknown account is listed once, in the order first met; it is sorted before the
            // summary.
            if (!missing.contains(account)) missing << account;
        }
        if (wrong) out << line;
    }
    const QString dashes(45, u'-');
    if (!missing.isEmpty()) {
        missing.sort();
        out << dashes << QStringLiteral("Výpis chybějících účtů") << missing;
    }
    out << dashes << QStringLiteral("KONEC SESTAVY");
    return out;
}
