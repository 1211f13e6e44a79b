#include "stock/TObj_sklad_aktualizace.h"

#include <QHash>
#include <QSet>

#include "core/dialogs/TwoBarProgress.h"
#include "core/text/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "stock/StockLinkPricing.h"
#include "stock/StockMovements.h"
#include "stock/StockRecount.h"

namespace {

constexpr int kAttempts = 3;

// Firebird compares texts with the trailing blanks ignored ("B " equals "B"), so a line
// belongs to the card its ID_CENIK equals so; the lines are filed under that form.
QString itemKey(QString id) { return TrimRightBlanks(id); }

// The stock lines of the batch's items (after `after`, up to `last` in the database's
// order), by item, read in the batch's transaction after its cards were locked: a document
// saved meanwhile on another workstation is counted with its lines as they are now.
QHash<QString, std::vector<StockLine>> batchLines(db::Database& firm, db::Transaction& tx,
                                                  const QString& stred, const QString& sklad,
                                                  std::optional<QDate> limit,
                                                  const std::optional<QString>& after,
                                                  const QString& last) {
    db::Query q(firm, tx);
    q.setSql(StockMovements::LineSelect() +
             QStringLiteral("where p.STRED = :S and p.ID_SKLAD = :K and p.SKLAD = 'T' "
                            "and p.ID_CENIK <= :LAST") +
             (after ? QStringLiteral(" and p.ID_CENIK > :AFTER") : QString()) +
             (limit ? QStringLiteral(" and p.DATUM <= :LIMIT") : QString()) +
             QStringLiteral(" order by p.ID_CENIK, p.DATUM, p.PRIJEM desc, "
                            "p.CISLO_DOKLADU, p.PORADI, p.DOKLAD_TYP"));
    q.setParams({{QStringLiteral("S"), stred},
                 {QStringLiteral("K"), sklad},
                 {QStringLiteral("LAST"), last}});
    if (after) q.setParam(QStringLiteral("AFTER"), *after);
    if (limit) q.setParam(QStringLiteral("LIMIT"), *limit);
    q.execute();
    QHash<QString, std::vector<StockLine>> out;
    while (q.next()) out[itemKey(q.value(15).toString())].push_back(StockMovements::LineFrom(q));
    return out;
}

struct Batch {
    std::vector<StockCard> cards;
    QHash<QString, std::vector<StockLine>> lines;
    QSet<QString> moving;  // items with any stock line, whatever the date limit
};

// The batch's cards after `after` up to `last` in the database's order, as a condition on
// CENIK with :S, :K, :LAST (and :AFTER) bound.
QString batchCards(const std::optional<QString>& after, const QString& alias = {}) {
    return QStringLiteral("%1STRED = :S and %1ID_SKLAD = :K and %1ID <= :LAST").arg(alias) +
           (after ? QStringLiteral(" and %1ID > :AFTER").arg(alias) : QString());
}

void bindBatch(db::Query& q, const QString& stred, const QString& sklad,
               const std::optional<QString>& after, const QString& last) {
    q.setParams({{QStringLiteral("S"), stred},
                 {QStringLiteral("K"), sklad},
                 {QStringLiteral("LAST"), last}});
    if (after) q.setParam(QStringLiteral("AFTER"), *after);
}

QSet<QString> movingItems(db::Database& firm, db::Transaction& tx, const QString& stred,
                          const QString& sklad, const std::optional<QString>& after,
                          const QString& last) {
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("select distinct ID_CENIK from POHYB where STRED = :S and ID_SKLAD = "
                            ":K and SKLAD = 'T' and ID_CENIK <= :LAST") +
             (after ? QStringLiteral(" and ID_CENIK > :AFTER") : QString()));
    bindBatch(q, stred, sklad, after, last);
    q.execute();
    QSet<QString> ids;
    while (q.next()) ids.insert(itemKey(q.value(0).toString()));
    return ids;
}

// The preparation of the batch's cards: goods cards without an opening quantity and price
// get 0 for both; cards that are not goods and have no stock line are left empty (no stock,
// no stock price), the others are recounted to 0.
void prepareBatch(db::Database& firm, db::Transaction& tx, const QString& stred,
                  const QString& sklad, const std::optional<QString>& after,
                  const QString& last) {
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("update CENIK set POCATECNI_STAV = 0, POCATECNI_CENA = 0 where ") +
             batchCards(after) +
             QStringLiteral(" and TYP_POLOZKY like 'Z%' and POCATECNI_STAV is null and "
                            "POCATECNI_CENA is null"));
    bindBatch(q, stred, sklad, after, last);
    q.execute();
    q.setSql(QStringLiteral("update CENIK c set c.SKLADEM = null, c.SKLADOVA_CENA = null where ") +
             batchCards(after, QStringLiteral("c.")) +
             QStringLiteral(" and (c.TYP_POLOZKY is null or c.TYP_POLOZKY not like 'Z%') and "
                            "(c.SKLADEM is not null or c.SKLADOVA_CENA is not null) and not exists "
                            "(select 1 from POHYB p where p.STRED = :S and p.ID_SKLAD = :K and "
                            "p.SKLAD = 'T' and p.ID_CENIK = c.ID)"));
    bindBatch(q, stred, sklad, after, last);
    q.execute();
}

std::vector<StockCard> lockBatch(db::Database& firm, db::Transaction& tx, const QString& stred,
                                 const QString& sklad, const std::optional<QString>& after,
                                 int size) {
    db::Query q(firm, tx);
    q.setSql(StockMovements::CardSelect() + QStringLiteral("where STRED = :S and ID_SKLAD = :K") +
             (after ? QStringLiteral(" and ID > :AFTER") : QString()) +
             QStringLiteral(" order by ID rows %1 for update with lock").arg(size));
    q.setParams({{QStringLiteral("S"), stred}, {QStringLiteral("K"), sklad}});
    if (after) q.setParam(QStringLiteral("AFTER"), *after);
    q.execute();
    std::vector<StockCard> cards;
    while (q.next()) cards.push_back(StockMovements::CardFrom(q));
    return cards;
}

void recountBatch(StockMovements& store, LinkPricer& pricer, Batch& batch,
                  TObj_sklad_aktualizace::Result& result) {
    for (StockCard& card : batch.cards) {
        // A card that is not goods and has no stock line was left empty by the preparation.
        if (!card.isGoods() && !batch.moving.contains(itemKey(card.id))) {
            ++result.items;
            continue;
        }
        std::vector<StockLine> lines =
            card.isGoods() ? batch.lines.value(itemKey(card.id)) : std::vector<StockLine>{};
        StockRecount::Recount(card, lines, pricer);
        if (const QStringList texts = pricer.takeUnreadable(); !texts.isEmpty()) {
            result.unreadable << texts;  // the card and its lines stay as they were
            continue;
        }
        result.linesWritten += store.WriteLines(lines, QString());
        if (store.WriteCard(card)) ++result.cardsWritten;
        ++result.items;
    }
}

// How a run of the recount shows on the progress: the steps of the first bar, the texts of
// the steps named before the first batch, and the step and item text shown after each batch
// ("%1" = the batch's last item).
struct RecountSteps {
    int count;
    QStringList named;
    QString batchStep;
    int batchPosition;
    QString itemText;
};

RecountSteps wholeUpdateSteps() {
    return {7,
            {QStringLiteral("Přípravné práce - otevírání databází - Q_CENIK"),
             QStringLiteral("Přípravné práce - vynulování stavů u všech položek"),
             QStringLiteral("Přípravné práce - nastavení POCATECNI_STAV a POCATECNI_CENA kde "
                            "není uvedena"),
             QStringLiteral("Přípravné práce - nastavení SKLADOVE_CENY dle POCATECNI_CENY u ZBOŽÍ"),
             QStringLiteral("Přípravné práce - databáze CENIK")},
            QStringLiteral("Vlastní aktualizace stavu skladu"),
            6,
            QStringLiteral("Položka %1")};
}

// The stocktaking shows its own steps: the recount of the cards runs as its second.
RecountSteps stocktakingSteps() {
    return {4,
            {QStringLiteral("Inventura - přípravné práce - vytvoření databáze INVENTURA a "
                            "vyčištění")},
            QStringLiteral("Inventura - přípravné práce - otevření CENIK"),
            2,
            QStringLiteral("%1")};
}

QString stocktakingCheckStep() { return QStringLiteral("Inventura - ověření v POHYB"); }

int cardCount(db::Database& firm, const QString& stred, const QString& sklad) {
    db::Transaction tx(firm, db::TxKind::ReadList);
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("select count(*) from CENIK where STRED = :S and ID_SKLAD = :K"));
    q.setParams({{QStringLiteral("S"), stred}, {QStringLiteral("K"), sklad}});
    q.execute();
    q.next();
    return int(q.value(0).toInt());
}

// Starts the progress of a recount over the cards of the centre and warehouse and names the
// steps that come before the first batch (the preparation runs with each batch of cards).
void startRecountProgress(TwoBarProgress* progress, const RecountSteps& steps, int cards) {
    if (!progress) return;
    progress->start();
    progress->SetRanges(0, steps.count, 0, std::max(cards, 1));
    for (int step = 0; step < steps.named.size(); ++step)
        progress->ShowStep(steps.named[step], step + 1, {}, 0);
}

// Every card of the centre and warehouse, `batchSize` items per transaction; the progress is
// moved after each batch and left open.
TObj_sklad_aktualizace::Result recountCards(db::Database& firm, const QString& stred,
                                            const QString& sklad, std::optional<QDate> limit,
                                            TwoBarProgress* progress, const RecountSteps& steps,
                                            int batchSize) {
    TObj_sklad_aktualizace::Result result;
    db::Transaction tx(firm, db::TxKind::Edit);
    StockMovements store(firm, tx, stred, sklad);
    StockLinkPricing pricer(firm, tx, stred);
    std::optional<QString> after;
    Batch batch;
    try {
        while (true) {
            for (int attempt = 1;; ++attempt) {
                try {
                    batch.cards = lockBatch(firm, tx, stred, sklad, after, batchSize);
                    if (batch.cards.empty()) break;
                    const QString last = batch.cards.back().id;
                    prepareBatch(firm, tx, stred, sklad, after, last);
                    batch.moving = movingItems(firm, tx, stred, sklad, after, last);
                    batch.lines = batchLines(firm, tx, stred, sklad, limit, after, last);
                    TObj_sklad_aktualizace::Result counted;
                    recountBatch(store, pricer, batch, counted);
                    tx.commit();
                    result.items += counted.items;
                    result.cardsWritten += counted.cardsWritten;
                    result.linesWritten += counted.linesWritten;
                    result.unreadable << counted.unreadable;
                    break;
                } catch (const db::Error& e) {
                    tx.rollback();
                    if (!e.isUpdateConflict() || attempt == kAttempts) throw;
                }
            }
            if (batch.cards.empty()) break;
            after = batch.cards.back().id;
            if (progress) {
                progress->ShowStep(steps.batchStep, steps.batchPosition,
                                   steps.itemText.arg(*after), result.items);
            }
            if (int(batch.cards.size()) < batchSize) break;
            if (progress && progress->aborted()) {
                result.aborted = true;
                break;
            }
        }
    } catch (const db::Error& e) {
        if (tx.isActive()) tx.rollback();
        result.ok = false;
        result.error = e.message();
    }
    return result;
}

}  // namespace

TObj_sklad_aktualizace::TObj_sklad_aktualizace(db::Database& firm, db::Transaction& tx,
                                               const QString& stred, const QString& sklad)
    : db_(firm), tx_(tx), stred_(stred), sklad_(sklad) {}

bool TObj_sklad_aktualizace::AktualizujPolozku(const QString& id, std::optional<QDate> limit) {
    if (id.trimmed().isEmpty()) return false;
    StockMovements store(db_, tx_, stred_, sklad_);
    std::optional<StockCard> card = store.LoadCard(id, true);
    if (!card) return false;
    std::vector<StockLine> lines =
        card->isGoods() ? store.LoadLines(id, limit) : std::vector<StockLine>{};
    StockLinkPricing pricer(db_, tx_, stred_);
    StockRecount::Recount(*card, lines, pricer);
    unreadable_ = pricer.takeUnreadable();
    if (!unreadable_.isEmpty()) return true;  // the card and its lines stay as they were
    store.WriteLines(lines, QString());
    store.WriteCard(*card);
    return true;
}

TObj_sklad_aktualizace::Result TObj_sklad_aktualizace::AktualizujVse(
    db::Database& firm, const QString& stred, const QString& sklad, std::optional<QDate> limit,
    TwoBarProgress* progress, int batchSize) {
    const RecountSteps steps = wholeUpdateSteps();
    startRecountProgress(progress, steps, cardCount(firm, stred, sklad));
    const Result result = recountCards(firm, stred, sklad, limit, progress, steps, batchSize);
    if (progress) progress->finish();
    return result;
}

namespace {

// The sums of the stock lines of the centre and warehouse per item, by part of the period
// (before, within, after) and direction: an issue is PRIJEM "F" with KS > 0 or "T" with
// KS < 0, everything else a receipt; quantities |KS|, issues negative; values |KS| x
// JEDN_CENA_SKLAD and |KS| x JEDN_CENA, each line's product cast to six decimals before the
// sum (the selling price's six decimals are split so no product leaves 64 bits).
QString sumsOfLines() {
    const QString qty = QStringLiteral("abs(coalesce(p.KS, 0))");
    const QString value =
        QStringLiteral("cast(%1 * coalesce(p.JEDN_CENA_SKLAD, 0) as numeric(18,6))").arg(qty);
    const QString price = QStringLiteral("coalesce(p.JEDN_CENA, 0)");
    const QString value2 =
        QStringLiteral("(cast(%1 * cast(%2 as numeric(18,4)) as numeric(18,6)) + cast(%1 * "
                       "(%2 - cast(%2 as numeric(18,4))) as numeric(18,6)))")
            .arg(qty, price);
    const QString issue = QStringLiteral(
        "((coalesce(p.PRIJEM, '') = 'F' and coalesce(p.KS, 0) > 0) or "
        "(coalesce(p.PRIJEM, '') = 'T' and coalesce(p.KS, 0) < 0))");
    const QString parts[3][2] = {
        {QStringLiteral("PRED"), QStringLiteral("p.DATUM < :OD")},
        {QStringLiteral("OBDOBI"),
         QStringLiteral("(p.DATUM is null or (p.DATUM >= :OD and p.DATUM <= :DO))")},
        {QStringLiteral("PO"), QStringLiteral("p.DATUM > :DO")}};
    QStringList cols;
    for (const auto& part : parts) {
        const QString in = QStringLiteral("case when %1 and not %2 then %3 else 0 end");
        const QString out = QStringLiteral("case when %1 and %2 then -%3 else 0 end");
        cols << QStringLiteral("sum(%1) as PRIJEM_%2").arg(in.arg(part[1], issue, qty), part[0])
             << QStringLiteral("sum(%1) as VYDEJ_%2").arg(out.arg(part[1], issue, qty), part[0])
             << QStringLiteral("sum(%1) as PRIJEM_%2_KC")
                    .arg(in.arg(part[1], issue, value), part[0])
             << QStringLiteral("sum(%1) as VYDEJ_%2_KC").arg(out.arg(part[1], issue, value), part[0])
             << QStringLiteral("sum(%1) as VYDEJ2_%2_KC")
                    .arg(out.arg(part[1], issue, value2), part[0]);
    }
    return cols.join(QStringLiteral(", "));
}

const char* const kSumColumns[] = {
    "PRIJEM_PRED",   "VYDEJ_PRED",      "PRIJEM_PRED_KC",   "VYDEJ_PRED_KC",
    "VYDEJ2_PRED_KC", "PRIJEM_OBDOBI",  "VYDEJ_OBDOBI",     "PRIJEM_OBDOBI_KC",
    "VYDEJ_OBDOBI_KC", "VYDEJ2_OBDOBI_KC", "PRIJEM_PO",      "VYDEJ_PO",
    "PRIJEM_PO_KC",  "VYDEJ_PO_KC",     "VYDEJ2_PO_KC"};

// Builds the SKLAD2 rows of the goods cards of the centre and warehouse (one item when `id`
// is given): the cards' rows first with no movement, then the sums of the lines merged into
// them from one grouped pass (the grouped lines drive the merge, so they are read once, not
// once per card), each row written once more at most.
int fillInventory(db::Database& firm, db::Transaction& tx, const QString& stred,
                  const QString& sklad, const QDate& from, const QDate& to, const QString& id,
                  QStringList* uncounted = nullptr) {
    QStringList sums, zeros, merged;
    for (const char* c : kSumColumns) {
        const QString column = QString::fromLatin1(c);
        sums << column;
        zeros << QStringLiteral("0");
        merged << QStringLiteral("%1 = s.%1").arg(column);
    }
    // The totals follow in the same writes: the opening state for a card without lines, the
    // opening plus the sums where the lines are merged in.
    const QString opening = QStringLiteral(
        "cast(coalesce(c.POCATECNI_STAV, 0) * coalesce(c.POCATECNI_CENA, 0) as numeric(18,6))");
    const QString end = QStringLiteral("t.SKLADEM_1_1 + s.PRIJEM_PRED + s.VYDEJ_PRED + "
                                       "s.PRIJEM_OBDOBI + s.VYDEJ_OBDOBI");
    const QString endKc = QStringLiteral(
        "t.SKLADOVA_CENA_CELKEM_1_1 + s.PRIJEM_PRED_KC + s.VYDEJ_PRED_KC + s.PRIJEM_OBDOBI_KC + "
        "s.VYDEJ_OBDOBI_KC");
    merged << QStringLiteral("CELKEM_KONEC_OBDOBI = ") + end
           << QStringLiteral("CELKEM_KONEC_OBDOBI_KC = ") + endKc
           << QStringLiteral("CELKEM_TOTAL = ") + end + QStringLiteral(" + s.PRIJEM_PO + s.VYDEJ_PO")
           << QStringLiteral("CELKEM_TOTAL_KC = ") + endKc +
                  QStringLiteral(" + s.PRIJEM_PO_KC + s.VYDEJ_PO_KC");
    const QString oneItem = id.isNull() ? QString() : QStringLiteral(" and p.ID_CENIK = :ID");
    const QString oneCard = id.isNull() ? QString() : QStringLiteral(" and c.ID = :ID");
    db::Query q(firm, tx);
    q.setSql(QStringLiteral(
                 "insert into SKLAD2 (STRED, ID_SKLAD, CENIK_ID, SKUPINA, NAZEV, POPIS, EAN, "
                 "UZIV_KOD1, UZIV_KOD2, PART_NO, SKLADEM_1_1, SKLADOVA_CENA_1_1, "
                 "SKLADOVA_CENA_CELKEM_1_1, CELKEM_KONEC_OBDOBI, CELKEM_KONEC_OBDOBI_KC, "
                 "CELKEM_TOTAL, CELKEM_TOTAL_KC, ") +
             sums.join(QStringLiteral(", ")) +
             QStringLiteral(
                 ", TISKNOUT) select c.STRED, c.ID_SKLAD, c.ID, c.SKUPINA, c.NAZEV, c.POPIS, "
                 "c.EAN, c.UZIV_KOD1, c.UZIV_KOD2, c.PART_NO, coalesce(c.POCATECNI_STAV, 0), "
                 "coalesce(c.POCATECNI_CENA, 0), ") +
             opening + QStringLiteral(", coalesce(c.POCATECNI_STAV, 0), ") + opening +
             QStringLiteral(", coalesce(c.POCATECNI_STAV, 0), ") + opening + QStringLiteral(", ") +
             zeros.join(QStringLiteral(", ")) +
             QStringLiteral(", 'F' from CENIK c where c.STRED = :S and c.ID_SKLAD = :K and "
                            "c.TYP_POLOZKY like 'Z%'") +
             oneCard);
    q.setParams({{QStringLiteral("S"), stred}, {QStringLiteral("K"), sklad}});
    if (!id.isNull()) q.setParam(QStringLiteral("ID"), id);
    q.execute();
    const int rows = int(q.rowsAffected());
    // A goods line whose item has no row (no goods card here) leaves a marked row, taken out
    // again below as a fault of the stocktaking.
    q.setSql(QStringLiteral("merge into SKLAD2 t using (select p.ID_CENIK, max(case when "
                            "p.TYP_POLOZKY like 'Z%' then 1 else 0 end) as ZBOZI, ") +
             TObj_sklad_aktualizace::inventorySums() +
             QStringLiteral(
                 " from POHYB p where p.STRED = :S and p.ID_SKLAD = :K and p.SKLAD = 'T' and "
                 "p.ID_CENIK is not null") +
             oneItem +
             QStringLiteral(" group by p.ID_CENIK) s on t.STRED = :S and t.ID_SKLAD = :K and "
                            "t.CENIK_ID = s.ID_CENIK when matched then update set ") +
             merged.join(QStringLiteral(", ")) +
             QStringLiteral(" when not matched and s.ZBOZI = 1 then insert (STRED, ID_SKLAD, "
                            "CENIK_ID, FILTR) values (:S, :K, s.ID_CENIK, 'X')"));
    q.setParams({{QStringLiteral("S"), stred},
                 {QStringLiteral("K"), sklad},
                 {QStringLiteral("OD"), from},
                 {QStringLiteral("DO"), to}});
    if (!id.isNull()) q.setParam(QStringLiteral("ID"), id);
    q.execute();
    if (uncounted) {
        q.setSql(QStringLiteral("select CENIK_ID from SKLAD2 where STRED = :S and ID_SKLAD = :K "
                                "and FILTR = 'X' order by CENIK_ID"));
        q.setParams({{QStringLiteral("S"), stred}, {QStringLiteral("K"), sklad}});
        q.execute();
        while (q.next()) *uncounted << q.value(0).toString();
        q.close();
    }
    q.setSql(QStringLiteral("delete from SKLAD2 where STRED = :S and ID_SKLAD = :K and FILTR = 'X'"));
    q.setParams({{QStringLiteral("S"), stred}, {QStringLiteral("K"), sklad}});
    q.execute();
    return rows;
}

void clearInventory(db::Database& firm, db::Transaction& tx, const QString& stred,
                    const QString& sklad, const QString& id) {
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("delete from SKLAD2 where STRED = :S and ID_SKLAD = :K") +
             (id.isNull() ? QString() : QStringLiteral(" and CENIK_ID = :ID")));
    q.setParams({{QStringLiteral("S"), stred}, {QStringLiteral("K"), sklad}});
    if (!id.isNull()) q.setParam(QStringLiteral("ID"), id);
    q.execute();
}

// The centre's and warehouse's rows of SKLAD2 built anew in one transaction after the recount;
// a failed or stopped recount leaves them as they were.
void buildInventory(db::Database& firm, const QString& stred, const QString& sklad,
                    const QDate& from, const QDate& to,
                    const TObj_sklad_aktualizace::Result& recount, TwoBarProgress* progress,
                    TObj_sklad_aktualizace::InventoryResult& result) {
    // A partial recount would build SKLAD2 from cards of which only some are recounted.
    if (!recount.ok || recount.aborted) {
        result.ok = false;
        result.aborted = recount.ok;
        result.error = recount.ok ? TObj_sklad_aktualizace::abortedText() : recount.error;
        result.faults << (recount.ok ? result.error : QStringLiteral("Chyba: ") + recount.error)
                      << QStringLiteral("--- konec sestavy ---");
        return;
    }
    // Items the recount left as they were are faults of the stocktaking.
    result.unreadable = recount.unreadable;
    result.faults << recount.unreadable;
    if (progress) progress->ShowStep(stocktakingCheckStep(), 3, {}, 0);
    db::Transaction tx(firm);
    try {
        tx.start();
        clearInventory(firm, tx, stred, sklad, QString());
        QStringList uncounted;
        result.rows = fillInventory(firm, tx, stred, sklad, from, to, QString(), &uncounted);
        for (const QString& id : uncounted)
            result.faults << QStringLiteral("Položka %1 je v POHYBech ale není v CENIKu").arg(id);
        tx.commit();
    } catch (const db::Error& e) {
        if (tx.isActive()) tx.rollback();
        result.ok = false;
        result.rows = 0;
        result.error = e.message();
        result.faults << QStringLiteral("Chyba: ") + e.message();
    }
    result.faults << QStringLiteral("--- konec sestavy ---");
}

}  // namespace

QString TObj_sklad_aktualizace::inventorySums() { return sumsOfLines(); }

QString TObj_sklad_aktualizace::abortedText() {
    return QStringLiteral("Inventura byla přerušena uživatelem a NEBYLA provedena - data předchozí "
                          "inventury zůstávají beze změny.");
}

bool TObj_sklad_aktualizace::InventuraRadek(db::Database& firm, db::Transaction& tx,
                                            const QString& stred, const QString& sklad,
                                            const QDate& from, const QDate& to,
                                            const QString& id) {
    if (id.isEmpty()) return false;
    clearInventory(firm, tx, stred, sklad, id);
    return fillInventory(firm, tx, stred, sklad, from, to, id) > 0;
}

TObj_sklad_aktualizace::InventoryResult TObj_sklad_aktualizace::Inventura(
    db::Database& firm, const QString& stred, const QString& sklad, const QDate& from,
    const QDate& to, TwoBarProgress* progress, int batchSize) {
    InventoryResult result;
    result.faults << QStringLiteral("Závady inventura") << QString();
    const RecountSteps steps = stocktakingSteps();
    startRecountProgress(progress, steps, cardCount(firm, stred, sklad));
    const Result recount =
        recountCards(firm, stred, sklad, std::nullopt, progress, steps, batchSize);
    buildInventory(firm, stred, sklad, from, to, recount, progress, result);
    if (progress) progress->finish();
    return result;
}
