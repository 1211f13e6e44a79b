/*
 * Reads the document lines (POHYB) of one item in a cost centre and changes them. `summarize`
 * folds the stock lines of one warehouse into an end quantity, value and price, starting from the
 * card's opening state. `lockLines`, `setLinePrice` and `moveLines` each build `Runs`: one per
 * document, with one parameter set per run of the statement. They pass the runs to `change`. It
 * sends the runs of the document set by `setOpenDocument` through `db::Savepoint::holdTried` in
 * the caller's transaction. It writes the other documents' runs in a `db::UnitOfWork` of their
 * own, inside `locks_` when that is set. If that second part throws, the held write is dropped
 * again.
 */
#include "stock/ItemMovements.h"

#include <memory>

#include "platform/db/Error.h"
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
    // Example: prijem "T" with ks -2 is an issue, while prijem "F" with ks -2 is not and counts as
    // a receipt. A zero quantity is never an issue.
    return (prijem == u"F" && ks > Decimal(0)) || (prijem == u"T" && ks < Decimal(0));
}

ItemMovements::Summary ItemMovements::summarize(Decimal openingQty, Decimal openingPrice,
                                                const QList<Line>& lines,
                                                const QString& warehouse) {
    Summary s;
    s.openingQty = openingQty;
    s.openingPrice = openingPrice;
    s.openingValue = openingQty * openingPrice;
    for (const Line& l : lines) {
        // `read` already trims ID_SKLAD, so only the argument needs trimming for the comparison to
        // match.
        if (!l.isStock() || l.warehouse != warehouse.trimmed()) continue;
        // Both amounts are taken as magnitudes and the sign comes from `isIssue`. Example: "F", ks
        // 3, jednCenaSklad 10 takes 3 off issueQty and 30 off issueValue.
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
    // Example: opening 10 at 5 (value 50), receipts 4 worth 24, issues 3 worth 15 give endQty 11
    // and endValue 59, so endPrice is 59/11.
    s.endQty = openingQty + s.receiptQty + s.issueQty;
    s.endValue = s.openingValue + s.receiptValue + s.issueValue;
    // endPrice stays empty at a zero end quantity, so there is no division by zero.
    if (!s.endQty.isZero()) s.endPrice = s.endValue / s.endQty;
    return s;
}

ItemMovements::ItemMovements(db::Database& firm, db::Transaction& tx, const QString& centre)
    : db_(firm), tx_(tx), centre_(centre) {}

std::optional<ItemMovements::Card> ItemMovements::card(const QString& item,
                                                       const QString& warehouse) {
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral(
        "select ID, NAZEV, POCATECNI_STAV, POCATECNI_CENA from CENIK where ID = :ITEM and "
        "STRED = :STRED and ID_SKLAD = :SKLAD"));
    q.setParam(QStringLiteral("ITEM"), item);
    q.setParam(QStringLiteral("STRED"), centre_);
    q.setParam(QStringLiteral("SKLAD"), warehouse.trimmed());
    q.execute();
    // Only the first matching card is read. The query is closed just on this path; the not-found
    // path returns without closing it.
    if (!q.next()) return std::nullopt;
    Card c{q.value(0).trimmed(), q.value(1).trimmed(), q.value(2).toDecimal(),
           q.value(3).toDecimal()};
    q.close();
    return c;
}

QString ItemMovements::viewCondition(int view) {
    // StockLines keeps only the stock lines, and LiveLines leaves out the listed document kinds.
    // Any other view, AllLines included, adds no condition.
    if (view == StockLines) return QStringLiteral(" and SKLAD = 'T'");
    if (view == LiveLines) return QStringLiteral(" and DOKLAD_TYP not in ('PRO', 'NAB', 'OBC', 'OBV')");
    return {};
}

QString ItemMovements::where(int view) {
    return QStringLiteral(" where ID_CENIK = :ITEM and STRED = :STRED") + viewCondition(view);
}

QList<ItemMovements::Line> ItemMovements::read(const QString& item, int view) {
    db::Query q(db_, tx_);
    // Within one date and SKLAD, PRIJEM desc puts "T" lines before "F" lines. The aggregate below
    // fills `Line` by position, so the column order here must stay in step with the member order
    // of `Line`.
    q.setSql(QStringLiteral("select DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, ID_FIRMA, "
                            "JEDN_CENA, JEDN_CENA_SKLAD, SKLADOVA_CENA1, KS, SKLAD, PRIJEM, "
                            "ID_CENIK, KONC_KS, \"LOCK\", ID_SKLAD from POHYB") +
             where(view) +
             QStringLiteral(" order by DATUM, SKLAD, PRIJEM desc, CISLO_DOKLADU, PORADI, "
                            "DOKLAD_TYP"));
    q.setParam(QStringLiteral("ITEM"), item);
    q.setParam(QStringLiteral("STRED"), centre_);
    q.execute();
    QList<Line> lines;
    while (q.next())
        lines << Line{q.value(0).trimmed(),    q.value(1).trimmed(),   int(q.value(2).toInt()),
                      q.value(3).toDate(),     q.value(4).trimmed(),   q.value(5).toDecimal(),
                      q.value(6).toDecimal(),  q.value(7).toDecimal(), q.value(8).toDecimal(),
                      q.value(9).trimmed(),    q.value(10).trimmed(),  q.value(11).trimmed(),
                      q.value(12).toDecimal(), q.value(13).trimmed(),  q.value(14).trimmed()};
    q.close();
    return lines;
}

namespace {

// :KIND, :CISLO and :STRED are bound by `runOver` from each `Runs`' document.
const QString kWhereDocument =
    QStringLiteral(" where DOKLAD_TYP = :KIND and CISLO_DOKLADU = :CISLO and STRED = :STRED");

}  // namespace

// The centre comes from `centre_`, not from the line. The keys are trimmed so that `runsOf` and
// `isOpen` compare trimmed values.
ItemMovements::Document ItemMovements::documentOf(const Line& line) const {
    return {centre_.trimmed(), line.kind.trimmed(), line.number.trimmed()};
}

bool ItemMovements::isOpen(const Document& document) const {
    return openDocument_ && openDocument_->stred.trimmed() == document.stred &&
           openDocument_->kind.trimmed() == document.kind &&
           openDocument_->number.trimmed() == document.number;
}

// A linear search keeps one `Runs` per document in order of first appearance. Callers use the
// returned reference before the next call appends.
ItemMovements::Runs& ItemMovements::runsOf(QList<Runs>& runs, const Document& document) {
    for (Runs& r : runs)
        if (r.document == document) return r;
    runs.append({document, {}});
    return runs.last();
}

// Each parameter set is run with the document's keys bound first and its own values bound after
// them. With `oneLineEach`, a run that affects no row throws and names its PORADI. The result sums
// the affected rows.
int ItemMovements::runOver(db::Query& q, const Runs& runs, bool oneLineEach) {
    int met = 0;
    for (const Params& params : runs.params) {
        q.setParams({{QStringLiteral("KIND"), runs.document.kind},
                     {QStringLiteral("CISLO"), runs.document.number},
                     {QStringLiteral("STRED"), runs.document.stred}});
        for (const auto& [name, value] : params) q.setParam(name, value);
        q.execute();
        if (oneLineEach && q.rowsAffected() == 0)
            throw db::Error(QStringLiteral("Řádek %1 dokladu %2-%3 se mezitím změnil, změna "
                                           "nebyla provedena.")
                                .arg(q.param(QStringLiteral("PORADI")).toString(),
                                     runs.document.kind, runs.document.number));
        met += int(q.rowsAffected());
    }
    return met;
}

int ItemMovements::change(const QString& name, const QString& sql, const QList<Runs>& runs,
                          bool oneLineEach, const Unit& unit) {
    // The count adds the parameter sets of the held runs and the affected rows of the others, so
    // for the open document it counts runs, not rows met.
    int changed = 0;
    bool held = false;
    QList<Runs> others;
    for (const Runs& r : runs) {
        if (!isOpen(r.document)) {
            others << r;
            continue;
        }
        // Tried on the lines as the document's held changes leave them, and held with them.
        auto q = std::make_shared<db::Query>(db_, tx_);
        q->setSql(sql);
        db::Savepoint::holdTried(db_, tx_, [q, r, oneLineEach] { runOver(*q, r, oneLineEach); });
        held = true;
        changed += int(r.params.size());
    }
    if (others.isEmpty()) return changed;
    QList<Document> documents;
    for (const Runs& r : others) documents << r.document;
    // A fresh unit of work is created per call and committed before `change` returns. Only the
    // documents `locks_` hands back as taken are written; the rest are skipped without an error.
    const auto write = [&](const QList<Document>& taken) {
        if (taken.isEmpty()) return;
        db::UnitOfWork own(db_);
        int written = 0;
        db::Savepoint::retryOnConflict(db_, own.tx(), name, [&] {
            // `written` is reset at the start of each attempt, so a retried conflict does not
            // count lines twice.
            written = 0;
            db::Query q(db_, own.tx());
            q.setSql(sql);
            const auto writeLines = [&] {
                for (const Runs& r : others)
                    if (taken.contains(r.document)) written += runOver(q, r, oneLineEach);
            };
            // `unit` lets the caller wrap the writes in its own steps, such as the card locks and
            // recounts of `moveLines`.
            unit ? unit(own.tx(), writeLines) : writeLines();
        });
        own.commit();
        changed += written;
    };
    try {
        locks_ ? locks_(documents, write) : write(documents);
    } catch (...) {
        // The held change of the open document is withdrawn, so neither part of the change stays.
        if (held) tx_.dropLastHeldWrite();  // the change fails whole
        throw;
    }
    return changed;
}

void ItemMovements::lockLines(const QString& item, int view) {
    QList<Line> lines;
    // The lines are read through the held changes, so the open document's lines are seen as
    // already edited.
    db::Savepoint::readThroughHeld(db_, tx_, [&] { lines = read(item, view); });
    QList<Runs> runs;
    for (const Line& line : lines) {
        Runs& r = runsOf(runs, documentOf(line));
        // Each document gets one run that locks all of its lines of the item in the view.
        // `oneLineEach` is false because meeting no line is not a failure here.
        if (r.params.isEmpty()) r.params << Params{{QStringLiteral("ITEM"), item}};
    }
    change(QStringLiteral("LOCK_OBRATY"),
           QStringLiteral("update POHYB set \"LOCK\" = 'T'") + kWhereDocument +
               QStringLiteral(" and ID_CENIK = :ITEM") + viewCondition(view),
           runs, false);
}

void ItemMovements::setLinePrice(const Line& line, bool unitPrice, Decimal price) {
    QList<Runs> runs;
    // `unitPrice` true writes JEDN_CENA_SKLAD, false writes SKLADOVA_CENA1. Binding PORADI and
    // ID_CENIK with `oneLineEach` makes a line renumbered or moved since the read fail the whole
    // change.
    runsOf(runs, documentOf(line)).params << Params{{QStringLiteral("PRICE"), price},
                                                    {QStringLiteral("PORADI"), line.poradi},
                                                    {QStringLiteral("ITEM"), line.item}};
    change(QStringLiteral("SKLADOVA_CENA"),
           QStringLiteral("update POHYB set ") +
               (unitPrice ? QStringLiteral("JEDN_CENA_SKLAD") : QStringLiteral("SKLADOVA_CENA1")) +
               QStringLiteral(" = :PRICE, \"LOCK\" = 'T'") + kWhereDocument +
               QStringLiteral(" and PORADI = :PORADI and ID_CENIK = :ITEM"),
           runs, true);
}

int ItemMovements::moveLines(const QString& from, const QList<Line>& lines, const QString& to,
                             const QString& sklad) {
    QList<Runs> runs;
    for (const Line& line : lines)
        runsOf(runs, documentOf(line)).params << Params{{QStringLiteral("NEW"), to},
                                                        {QStringLiteral("PORADI"), line.poradi},
                                                        {QStringLiteral("ITEM"), from}};
    // :ITEM is `from`, so each line must still belong to the old item. The return value is the
    // count from `change`.
    return change(
        QStringLiteral("PRERAZENI"),
        QStringLiteral("update POHYB set ID_CENIK = :NEW") + kWhereDocument +
            QStringLiteral(" and PORADI = :PORADI and ID_CENIK = :ITEM"),
        runs, true, [&](db::Transaction& tx, const std::function<void()>& writeLines) {
            // Both cards are locked in ID order so that two moves in opposite directions take the
            // locks in the same order. The empty loop fetches every row so that each one is
            // locked.
            db::Query lock(db_, tx);
            lock.setSql(QStringLiteral("select ID from CENIK where STRED = :S and ID_SKLAD = :K "
                                       "and ID in (:A, :B) order by ID for update with lock"));
            lock.setParams({{QStringLiteral("S"), centre_},
                            {QStringLiteral("K"), sklad},
                            {QStringLiteral("A"), from},
                            {QStringLiteral("B"), to}});
            lock.execute();
            while (lock.next()) {
            }
            writeLines();
            // The recounts follow the rewrite in the same transaction. When every line is in the
            // open document, this unit never runs and nothing is recounted here.
            UpdateStockItem(db_, tx, centre_, sklad, from);
            UpdateStockItem(db_, tx, centre_, sklad, to);
        });
}
