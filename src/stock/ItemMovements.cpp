#include "stock/ItemMovements.h"

#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "stock/StockUpdate.h"

QString ItemMovements::viewTitle(int view) {
    switch (view) {
        case StockLines:
            return QStringLiteral("Skladové pohyby");
        case LiveLines:
            return QStringLiteral("Ostré  pohyby");
        default:
            return QStringLiteral("Všechny pohyby");
    }
}

bool ItemMovements::Line::isIssue() const {
    return (prijem == u"F" && ks > Decimal(0)) || (prijem == u"T" && ks < Decimal(0));
}

ItemMovements::Summary ItemMovements::summarize(Decimal openingQty, Decimal openingPrice,
                                                const QList<Line>& lines) {
    Summary s;
    s.openingQty = openingQty;
    s.openingPrice = openingPrice;
    s.openingValue = openingQty * openingPrice;
    for (const Line& l : lines) {
        if (!l.isStock()) continue;
        const Decimal qty = l.ks.abs();
        const Decimal value = (l.ks * l.jednCenaSklad).abs();
        if (l.isIssue()) {
            s.issueQty -= qty;
            s.issueValue -= value;
        } else {
            s.receiptQty += qty;
            s.receiptValue += value;
        }
    }
    s.endQty = openingQty + s.receiptQty + s.issueQty;
    s.endValue = s.openingValue + s.receiptValue + s.issueValue;
    if (!s.endQty.isZero()) s.endPrice = s.endValue / s.endQty;
    return s;
}

ItemMovements::ItemMovements(db::Database& firm, db::Transaction& tx, const QString& centre)
    : db_(firm), tx_(tx), centre_(centre) {}

std::optional<ItemMovements::Card> ItemMovements::card(const QString& item) {
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral(
        "select ID, NAZEV, POCATECNI_STAV, POCATECNI_CENA from CENIK where ID = :ITEM and "
        "STRED = :STRED order by case when ID_SKLAD = '0' then 0 else 1 end rows 1"));
    q.setParam(QStringLiteral("ITEM"), item);
    q.setParam(QStringLiteral("STRED"), centre_);
    q.execute();
    if (!q.next()) return std::nullopt;
    Card c{q.value(0).trimmed(), q.value(1).trimmed(), q.value(2).toDecimal(),
           q.value(3).toDecimal()};
    q.close();
    return c;
}

QString ItemMovements::where(int view) {
    QString sql = QStringLiteral(" where ID_CENIK = :ITEM and STRED = :STRED");
    if (view == StockLines) sql += QStringLiteral(" and SKLAD = 'T'");
    if (view == LiveLines)
        sql += QStringLiteral(" and DOKLAD_TYP not in ('PRO', 'NAB', 'OBC', 'OBV')");
    return sql;
}

QList<ItemMovements::Line> ItemMovements::read(const QString& item, int view) {
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral("select DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, ID_FIRMA, "
                            "JEDN_CENA, JEDN_CENA_SKLAD, SKLADOVA_CENA1, KS, SKLAD, PRIJEM, "
                            "ID_CENIK, KONC_KS, \"LOCK\" from POHYB") +
             where(view) +
             QStringLiteral(" order by DATUM, SKLAD, PRIJEM desc, CISLO_DOKLADU, PORADI"));
    q.setParam(QStringLiteral("ITEM"), item);
    q.setParam(QStringLiteral("STRED"), centre_);
    q.execute();
    QList<Line> lines;
    while (q.next())
        lines << Line{q.value(0).trimmed(),    q.value(1).trimmed(),   int(q.value(2).toInt()),
                      q.value(3).toDate(),     q.value(4).trimmed(),   q.value(5).toDecimal(),
                      q.value(6).toDecimal(),  q.value(7).toDecimal(), q.value(8).toDecimal(),
                      q.value(9).trimmed(),    q.value(10).trimmed(),  q.value(11).trimmed(),
                      q.value(12).toDecimal(), q.value(13).trimmed()};
    q.close();
    return lines;
}

template <typename Write>
void ItemMovements::inOwnUnit(const QString& name, Write&& write) {
    db::UnitOfWork unit(db_);
    db::Savepoint::retryOnConflict(db_, unit.tx(), name, [&] { write(unit.tx()); });
    unit.commit();
}

void ItemMovements::lockLines(const QString& item, int view) {
    inOwnUnit(QStringLiteral("LOCK_OBRATY"), [&](db::Transaction& tx) {
        db::Query q(db_, tx);
        q.setSql(QStringLiteral("update POHYB set \"LOCK\" = 'T'") + where(view));
        q.setParam(QStringLiteral("ITEM"), item);
        q.setParam(QStringLiteral("STRED"), centre_);
        q.execute();
    });
}

void ItemMovements::setLinePrice(const Line& line, bool unitPrice, Decimal price) {
    inOwnUnit(QStringLiteral("SKLADOVA_CENA"), [&](db::Transaction& tx) {
        db::Query q(db_, tx);
        q.setSql(QStringLiteral("update POHYB set ") +
                 (unitPrice ? QStringLiteral("JEDN_CENA_SKLAD") : QStringLiteral("SKLADOVA_CENA1")) +
                 QStringLiteral(" = :PRICE, \"LOCK\" = 'T' where DOKLAD_TYP = :KIND and "
                                "CISLO_DOKLADU = :CISLO and PORADI = :PORADI and STRED = :STRED"));
        q.setParams({{QStringLiteral("PRICE"), price},
                     {QStringLiteral("KIND"), line.kind},
                     {QStringLiteral("CISLO"), line.number},
                     {QStringLiteral("PORADI"), line.poradi},
                     {QStringLiteral("STRED"), centre_}});
        q.execute();
    });
}

int ItemMovements::moveLines(const QString& from, const QList<Line>& lines, const QString& to,
                             const QString& sklad) {
    int moved = 0;
    inOwnUnit(QStringLiteral("PRERAZENI"), [&](db::Transaction& tx) {
        moved = 0;
        db::Query lock(db_, tx);
        lock.setSql(QStringLiteral("select ID from CENIK where STRED = :S and ID_SKLAD = :K and "
                                   "ID in (:A, :B) order by ID for update with lock"));
        lock.setParams({{QStringLiteral("S"), centre_},
                        {QStringLiteral("K"), sklad},
                        {QStringLiteral("A"), from},
                        {QStringLiteral("B"), to}});
        lock.execute();
        while (lock.next()) {
        }
        db::Query q(db_, tx);
        q.setSql(QStringLiteral(
            "update POHYB set ID_CENIK = :NEW where DOKLAD_TYP = :KIND and CISLO_DOKLADU = "
            ":CISLO and PORADI = :PORADI and STRED = :STRED"));
        for (const Line& line : lines) {
            q.setParams({{QStringLiteral("NEW"), to},
                         {QStringLiteral("KIND"), line.kind},
                         {QStringLiteral("CISLO"), line.number},
                         {QStringLiteral("PORADI"), line.poradi},
                         {QStringLiteral("STRED"), centre_}});
            q.execute();
            moved += int(q.rowsAffected());
        }
        UpdateStockItem(db_, tx, centre_, sklad, from);
        UpdateStockItem(db_, tx, centre_, sklad, to);
    });
    return moved;
}
