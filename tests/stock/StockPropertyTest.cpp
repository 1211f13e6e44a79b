#include <random>

#include "stock/ItemMovements.h"
#include "StockFixture.h"
#include "stock/StockUpdate.h"
#include "stock/TObj_sklad_aktualizace.h"

namespace {

// Random saves, edits, deletes, relinks and locks through the document engine (some lines
// naming their item with a trailing blank): receipts and issues, sales beyond the stock,
// returns on either side within their dates, returns and credit notes linked to documents or
// to a price, lines of no quantity. Then the whole-stock recount changes nothing the saves
// wrote, cards and lines; both engines conserve value, and a second run of either changes
// nothing.
class StockPropertyTest : public StockFixture {
protected:
    std::mt19937 rng{20261212};
    int documents = 0;

    int pick(int n) { return int(rng() % unsigned(n)); }
    QString item() { return QStringLiteral("I%1").arg(pick(5)); }
    QDate date() { return QDate(2026, 3, 1 + pick(8)); }
    QString amount(int from, int to) { return QString::number(from + pick(to - from + 1)); }

    static void save(const QStringList& ids) {
        db::Transaction tx(firm());
        UpdateStockItems(firm(), tx, kStred, kSklad, ids);
        tx.commit();
    }

    // A random stock line (kind, side and sign as the documents write them).
    QStringList addRandomLine() {
        struct Kind {
            const char* typ;
            const char* prijem;
            int sign;
            const char* link;
        };
        static const Kind kinds[] = {
            {"PS", "T", 1, ""},           {"PS", "T", 1, ""},      {"DL", "F", 1, ""},
            {"DL", "F", 1, ""},           {"PRP", "T", 1, ""},     {"PRV", "F", 1, ""},
            {"VFA", "F", 1, ""},          {"PFA", "T", 1, ""},     {"DVF", "T", 1, "DL-"},
            {"DPF", "F", 1, "PS-"},       {"DL", "F", -1, "DL-"},  {"DVF", "T", 1, "CENA=12.5"},
            {"PS", "T", -1, "CENA=77,7"}, {"PRP", "T", -1, "PS-"}, {"DPF", "F", 1, "CENA=55.55"},
            {"MAL", "F", -1, "CENA=140"}, {"PFA", "T", -1, ""},    {"VFA", "F", -1, ""},
            {"PS", "T", -1, ""},  // a return whose link is missing
        };
        const bool plain = pick(3) == 0;  // a plain line of S0 or S1 (the first eight kinds)
        const Kind& k = kinds[pick(plain ? 8 : int(std::size(kinds)))];
        QString link = QString::fromLatin1(k.link);
        if (link.endsWith(u'-'))
            link += QStringLiteral("N%1").arg(1 + pick(documents + 1), 4, 10, QChar(u'0'));
        QString id = plain ? QStringLiteral("S%1").arg(pick(2)) : item();
        // An ID typed with a trailing blank names the same item to the database.
        if (pick(4) == 0) id += u' ';
        // Now and then a line of no quantity.
        const QString ks = (k.sign < 0 ? QStringLiteral("-") : QString()) +
                           (pick(12) == 0 ? QStringLiteral("0") : amount(1, 15));
        addLine({QString::fromLatin1(k.typ),
                 QStringLiteral("N%1").arg(++documents, 4, 10, QChar(u'0')), 1, date(),
                 QString::fromLatin1(k.prijem), ks, amount(10, 200), id, link});
        return {id};
    }

    QStringList lineKeys() {
        return rows(QStringLiteral("select DOKLAD_TYP || '|' || CISLO_DOKLADU || '|' || ID_CENIK "
                                   "from POHYB order by 1"),
                    {});
    }

    QStringList randomChange() {
        const QStringList keys = lineKeys();
        const int op = pick(10);
        if (op < 5 || keys.isEmpty()) return addRandomLine();
        const QStringList key = keys[pick(int(keys.size()))].split(u'|');
        const std::initializer_list<std::pair<QString, db::Value>> where = {
            {QStringLiteral("T"), key[0]}, {QStringLiteral("C"), key[1]}};
        const QString match = QStringLiteral(" where DOKLAD_TYP = :T and CISLO_DOKLADU = :C");
        if (op < 7) {
            exec(QStringLiteral("update POHYB set KS = KS + 3, JEDN_CENA = JEDN_CENA + 7, "
                                "DATUM = dateadd(1 day to DATUM)") +
                     match,
                 where);
            return {key[2]};
        }
        if (op == 7) {
            const QString other = item();
            exec(QStringLiteral("update POHYB set ID_CENIK = '") + other + u'\'' + match, where);
            return {key[2], other};
        }
        if (op == 8) {
            exec(QStringLiteral("delete from POHYB") + match, where);
            return {key[2]};
        }
        exec(QStringLiteral("update POHYB set \"LOCK\" = 'T'") + match, where);
        return {};
    }

    static QStringList items() {
        return rows(QStringLiteral("select ID from CENIK order by ID"), {});
    }

    // Opening value + receipts - issues against SKLADEM x SKLADOVA_CENA, from the stored
    // columns: within the rounding of four-decimal prices.
    static void expectValueConserved(const char* engine) {
        const QStringList sums = rows(
            QStringLiteral(
                "select c.ID, c.SKLADEM, c.POCATECNI_STAV * c.POCATECNI_CENA + coalesce(sum("
                "case when (p.PRIJEM = 'F' and p.KS > 0) or (p.PRIJEM = 'T' and p.KS < 0) "
                "then -1 else 1 end * abs(p.KS) * p.JEDN_CENA_SKLAD), 0) - c.SKLADEM * "
                "c.SKLADOVA_CENA, "
                "coalesce(sum(abs(p.KS)), 0) * 0.0001 + 0.01 "
                "from CENIK c left join POHYB p on p.ID_CENIK = c.ID and p.STRED = c.STRED "
                "and p.SKLAD = 'T' group by c.ID, c.SKLADEM, c.POCATECNI_STAV, c.POCATECNI_CENA, "
                "c.SKLADOVA_CENA"),
            {});
        for (const QString& row : sums) {
            const QStringList f = row.split(u'|');
            if (Decimal::parse(f[1]).value_or(Decimal()).sign() <= 0) continue;
            EXPECT_LE(Decimal::parse(f[2])->abs(), *Decimal::parse(f[3]))
                << engine << " " << row.toStdString();
        }
    }
};

TEST_F(StockPropertyTest, IncrementalUpdateAgreesWithTheRecount) {
    for (int i = 0; i < 5; ++i)
        addItem(QStringLiteral("I%1").arg(i), qPrintable(amount(0, 10)),
                qPrintable(amount(10, 100)));
    for (int i = 0; i < 2; ++i)
        addItem(QStringLiteral("S%1").arg(i), qPrintable(amount(20, 40)),
                qPrintable(amount(10, 100)));
    for (int step = 0; step < 150; ++step) save(randomChange());

    const QStringList afterSaves = snapshot();
    save(items());
    EXPECT_EQ(snapshot(), afterSaves) << "a second run of the document engine changed something";
    expectValueConserved("document engine");

    QHash<QString, QStringList> walked;
    QHash<QString, QString> cards;
    for (const QString& id : items()) {
        walked[id] = lines(id);
        cards[id] = card(id);
    }
    const TObj_sklad_aktualizace::Result r =
        TObj_sklad_aktualizace::AktualizujVse(firm(), kStred, kSklad, {}, nullptr, 2);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    expectValueConserved("recount");
    int wentNegative = 0;
    for (const QString& id : items()) {
        if (std::any_of(walked[id].begin(), walked[id].end(),
                        [](const QString& l) { return l.section(u'|', 4, 4).startsWith(u'-'); }))
            ++wentNegative;
        EXPECT_EQ(card(id), cards[id]) << id.toStdString();
        const QStringList recounted = lines(id);
        ASSERT_EQ(recounted.size(), walked[id].size());
        for (int i = 0; i < recounted.size(); ++i) {
            // Label, the line's price, the average after it, its value and the quantity left
            // agree.
            for (int f : {0, 1, 2, 3, 4})
                EXPECT_EQ(recounted[i].section(u'|', f, f), walked[id][i].section(u'|', f, f))
                    << recounted[i].toStdString() << " / " << walked[id][i].toStdString();
        }
    }
    EXPECT_GT(wentNegative, 0);  // the mix had sales beyond the stock
    EXPECT_EQ(r.linesWritten, 0);
    EXPECT_EQ(r.cardsWritten, 0);
    EXPECT_EQ(snapshot(), afterSaves);
    const QStringList afterRecount = snapshot();
    const TObj_sklad_aktualizace::Result again =
        TObj_sklad_aktualizace::AktualizujVse(firm(), kStred, kSklad, {}, nullptr, 3);
    EXPECT_EQ(again.linesWritten, 0);
    EXPECT_EQ(again.cardsWritten, 0);
    EXPECT_EQ(snapshot(), afterRecount);
}

// Random saves, moves between items, locks and hand prices: the end quantity of the
// movements window (F9) equals SKLADEM after every step, and after a stocktaking of the year
// so does every item's CELKEM_TOTAL (the next year's opening reads it).
TEST_F(StockPropertyTest, StocktakingAndMovementsFollowTheStock) {
    TestDatabases::exec(firm(), {QStringLiteral("delete from SKLAD2")});
    for (int i = 0; i < 5; ++i)
        addItem(QStringLiteral("I%1").arg(i), qPrintable(amount(0, 10)),
                qPrintable(amount(10, 100)));
    for (int i = 0; i < 2; ++i)
        addItem(QStringLiteral("S%1").arg(i), qPrintable(amount(20, 40)),
                qPrintable(amount(10, 100)));
    const auto endOfF9 = [](const QString& id) {
        db::Transaction tx(firm(), db::TxKind::ReadList);
        ItemMovements movements(firm(), tx, kStred);
        const auto c = movements.card(id, kSklad);
        return ItemMovements::summarize(c->openingQty, c->openingPrice,
                                        movements.read(id, ItemMovements::StockLines), kSklad)
            .endQty;
    };
    save(items());
    for (int step = 0; step < 80; ++step) {
        const int op = pick(10);
        const QStringList keys = lineKeys();
        if (op < 6 || keys.isEmpty()) {
            save(randomChange());
        } else {
            const QString from = keys[pick(int(keys.size()))].section(u'|', 2, 2);
            db::Transaction tx(firm());
            ItemMovements movements(firm(), tx, kStred);
            const QList<ItemMovements::Line> lines = movements.read(from, ItemMovements::StockLines);
            if (!lines.isEmpty()) {
                const ItemMovements::Line& line = lines[pick(int(lines.size()))];
                if (op < 8)
                    movements.moveLines(from, {line}, item(), kSklad);
                else if (op == 8)
                    movements.setLinePrice(line, pick(2) == 0, Decimal(pick(200)));
                else
                    movements.lockLines(from, ItemMovements::StockLines);
            }
            tx.commit();
        }
        for (const QString& id : items())
            ASSERT_EQ(endOfF9(id).toString(), card(id).section(u'|', 0, 0))
                << "step " << step << " item " << id.toStdString();
    }
    const auto r = TObj_sklad_aktualizace::Inventura(firm(), kStred, kSklad, QDate(2026, 3, 3),
                                                     QDate(2026, 3, 5));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    for (const QString& id : items()) {
        const QString total =
            rows(QStringLiteral("select CELKEM_TOTAL from SKLAD2 where CENIK_ID = :ID"), id).value(0);
        EXPECT_EQ(total, card(id).section(u'|', 0, 0)) << id.toStdString();
        EXPECT_EQ(endOfF9(id).toString(), total) << id.toStdString();
    }
}

}  // namespace
