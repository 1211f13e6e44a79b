#include "documents/lookups/DocumentLookups.h"

#include "documents/DocumentKinds.h"
#include "platform/db/Query.h"
#include "stock/PriceListDelete.h"

namespace {

const QString kWhereDocument =
    QStringLiteral(" where DOKLAD_TYP = :KIND and CISLO_DOKLADU = :CISLO and STRED = :STRED");

// Kinds found by their number or VS alone.
bool matchedByNumber(const QString& kind) {
    return QStringLiteral("PRO;VFA;DVF;PHO;").contains(kind + u';');
}

QStringList sortedUnique(QStringList list) {
    list.sort();
    list.removeDuplicates();
    return list;
}

}  // namespace

DocumentLookups::DocumentLookups(db::Database& firm, db::Transaction& tx, const QString& centre)
    : db_(firm), tx_(tx), centre_(centre) {}

bool DocumentLookups::NajdiDokladKUhrade(const Payment& payment, Found& found) {
    found.status.clear();
    const QStringList kinds = payment.amount > Decimal() ? QStringList{"VFA", "PRO", "PHO", "DPF"}
                                                         : QStringList{"PFA", "DVF"};
    for (const QString& kind : kinds) {
        QString sql = QStringLiteral(
            "select first 2 STRED, CISLO_DOKLADU, UCTO_PREDKONTACE from "
            "DOKLADY where DOKLAD_TYP = :KIND");
        if (!found.centre.isEmpty()) sql += QStringLiteral(" and STRED = :STRED");
        QDate limit = payment.date;
        if (matchedByNumber(kind)) {
            sql += QStringLiteral(
                " and (CISLO_DOKLADU = cast(:VS as varchar(60)) or VS = cast(:VS as varchar(60)))");
        } else {
            sql += QStringLiteral(
                " and VS = cast(:VS as varchar(60)) and UCET = cast(:UCET as varchar(60)) "
                "and BANKA = cast(:BANKA as varchar(60))");
            if (limit.isValid()) limit = limit.addDays(30);
        }
        if (limit.isValid()) sql += QStringLiteral(" and DATUM_DPH <= :DATUM");
        // Symbols from a statement may be longer than the columns: they are compared as
        // longer texts, so they simply find nothing.
        db::Query q(db_, tx_);
        q.setSql(sql);
        q.setParam(QStringLiteral("KIND"), kind);
        q.setParam(QStringLiteral("VS"), payment.vs);
        if (q.hasParam(QStringLiteral("STRED"))) q.setParam(QStringLiteral("STRED"), found.centre);
        if (q.hasParam(QStringLiteral("UCET"))) {
            q.setParam(QStringLiteral("UCET"), payment.account);
            q.setParam(QStringLiteral("BANKA"), payment.bankCode);
        }
        if (q.hasParam(QStringLiteral("DATUM"))) q.setParam(QStringLiteral("DATUM"), limit);
        q.execute();
        if (!q.next()) continue;
        const QString centre = q.value(0).trimmed();
        const QString number = q.value(1).trimmed();
        const QString postingTemplate = q.value(2).trimmed();
        if (q.next()) continue;  // more than one: no match of this kind
        found.status = QStringLiteral("OK");
        found.reference = DocumentReference(kind, number);
        found.postingTemplate = postingTemplate;
        found.centre = centre;
        return true;
    }
    return false;
}

int DocumentLookups::PocetPohybuPolozky(const QString& itemId) {
    return PriceListDelete::PocetPohybuPolozky(db_, tx_, centre_, itemId);
}

QStringList DocumentLookups::goodsItems(const QString& kind, const QString& number,
                                        bool changedOnly) {
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral("select distinct ID_CENIK from POHYB") + kWhereDocument +
             QStringLiteral(" and TYP_POLOZKY like 'Z%' and ID_CENIK is not null") +
             (changedOnly ? QStringLiteral(" and AKTUALIZUJ = 'T'") : QString()));
    q.setParams({{QStringLiteral("KIND"), KindCode(kind)},
                 {QStringLiteral("CISLO"), number},
                 {QStringLiteral("STRED"), centre_}});
    q.execute();
    QStringList items;
    while (q.next()) items << q.value(0).trimmed();
    return sortedUnique(items);
}

void DocumentLookups::SeznamZboziDokladu(QStringList& items, bool collect, const QString& kind,
                                         const QString& number) {
    if (collect) {
        items = goodsItems(kind, number, false);
        return;
    }
    const QStringList all = goodsItems(kind, number, false);
    QStringList changed = goodsItems(kind, number, true);
    for (const QString& item : items)
        if (!all.contains(item)) changed << item;
    items = sortedUnique(changed);
}

void DocumentLookups::ZrusAktualizujPohyb(const QString& kind, const QString& number) {
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral("update POHYB set AKTUALIZUJ = 'F'") + kWhereDocument);
    q.setParams({{QStringLiteral("KIND"), KindCode(kind)},
                 {QStringLiteral("CISLO"), number},
                 {QStringLiteral("STRED"), centre_}});
    q.execute();
}

int DocumentLookups::DoplnRokDokladu(db::Database& firm, db::Transaction& tx, bool all) {
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("update DOKLADY set ROK = extract(year from DATUM_DPH) "
                            "where DATUM_DPH is not null") +
             (all ? QString() : QStringLiteral(" and (ROK is null or ROK < 1990)")));
    q.execute();
    return int(q.rowsAffected());
}
