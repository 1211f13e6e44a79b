#include "stock/TObj_sklad_aktualizace.h"

#include <QHash>

#include "core/dialogs/TwoBarProgress.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "stock/StockLinkPricing.h"
#include "stock/StockMovements.h"
#include "stock/StockRecount.h"

namespace {

constexpr int kAttempts = 3;

// The stock lines of the centre and warehouse in item order, read once, forward.
class LineStream {
public:
    LineStream(db::Database& firm, const QString& stred, const QString& sklad,
               std::optional<QDate> limit)
        : tx_(firm, db::TxKind::ReadList), q_(firm, tx_) {
        q_.setSql(StockMovements::LineSelect() +
                  QStringLiteral("where p.STRED = :S and p.ID_SKLAD = :K and p.SKLAD = 'T' "
                                 "and p.ID_CENIK is not null") +
                  (limit ? QStringLiteral(" and p.DATUM <= :LIMIT") : QString()) +
                  QStringLiteral(" order by p.ID_CENIK, p.DATUM, p.PRIJEM desc, "
                                 "p.CISLO_DOKLADU, p.PORADI"));
        q_.setParams({{QStringLiteral("S"), stred}, {QStringLiteral("K"), sklad}});
        if (limit) q_.setParam(QStringLiteral("LIMIT"), *limit);
        q_.execute();
        advance();
    }
    // The lines of the items up to `lastId` (in the database's order), by item.
    QHash<QString, std::vector<StockLine>> takeUpTo(const QByteArray& lastId) {
        QHash<QString, std::vector<StockLine>> out;
        while (has_ && currentId_.toUtf8() <= lastId) {
            out[currentId_].push_back(StockMovements::LineFrom(q_));
            advance();
        }
        return out;
    }

private:
    void advance() {
        has_ = q_.next();
        if (has_) currentId_ = q_.value(15).toString();
    }
    db::Transaction tx_;
    db::Query q_;
    bool has_ = false;
    QString currentId_;
};

struct Batch {
    std::vector<StockCard> cards;
    QHash<QString, std::vector<StockLine>> lines;
};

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
        std::vector<StockLine> lines =
            card.isGoods() ? batch.lines.value(card.id) : std::vector<StockLine>{};
        StockRecount::Recount(card, lines, pricer);
        result.linesWritten += store.WriteLines(lines, QString());
        if (store.WriteCard(card)) ++result.cardsWritten;
        ++result.items;
    }
}

int cardCount(db::Database& firm, const QString& stred, const QString& sklad) {
    db::Transaction tx(firm, db::TxKind::ReadList);
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("select count(*) from CENIK where STRED = :S and ID_SKLAD = :K"));
    q.setParams({{QStringLiteral("S"), stred}, {QStringLiteral("K"), sklad}});
    q.execute();
    q.next();
    return int(q.value(0).toInt());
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
    store.WriteLines(lines, QString());
    store.WriteCard(*card);
    return true;
}

TObj_sklad_aktualizace::Result TObj_sklad_aktualizace::AktualizujVse(
    db::Database& firm, const QString& stred, const QString& sklad, std::optional<QDate> limit,
    TwoBarProgress* progress, int batchSize) {
    Result result;
    const int total = cardCount(firm, stred, sklad);
    if (progress) {
        progress->start();
        progress->SetRanges(0, 2, 0, std::max(total, 1));
        progress->ShowStep(QStringLiteral("Přípravné práce - databáze CENIK"), 1, {}, 0);
    }
    LineStream stream(firm, stred, sklad, limit);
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
                    if (attempt == 1) batch.lines = stream.takeUpTo(batch.cards.back().id.toUtf8());
                    Result counted;
                    recountBatch(store, pricer, batch, counted);
                    tx.commit();
                    result.items += counted.items;
                    result.cardsWritten += counted.cardsWritten;
                    result.linesWritten += counted.linesWritten;
                    break;
                } catch (const db::Error& e) {
                    tx.rollback();
                    if (!e.isUpdateConflict() || attempt == kAttempts) throw;
                }
            }
            if (batch.cards.empty()) break;
            after = batch.cards.back().id;
            if (progress) {
                progress->ShowStep(QStringLiteral("Vlastní aktualizace stavu skladu"), 2,
                                   QStringLiteral("Položka %1").arg(*after), result.items);
                if (progress->aborted()) break;
            }
            if (int(batch.cards.size()) < batchSize) break;
        }
    } catch (const db::Error& e) {
        if (tx.isActive()) tx.rollback();
        result.ok = false;
        result.error = e.message();
    }
    if (progress) progress->finish();
    return result;
}
