/*
 * Builds the SKLAD2 selects and parameters behind the stocktaking print buttons, and marks rows
 * for the marked print. select() joins the centre and warehouse filter with a row condition and
 * orders by group and item. params() supplies the values the selects bind. mark() writes TISKNOUT
 * in its own unit of work, which the Marked select then reads, so mark() must run before that
 * print.
 */
#include "stock/InventoryPrint.h"

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/decimal/Decimal.h"

namespace {

// A row qualifies when any of the five quantity columns is not zero.
const QString kFive = QStringLiteral(
    "SKLADEM_1_1 <> 0 or PRIJEM_PRED <> 0 or VYDEJ_PRED <> 0 or PRIJEM_OBDOBI <> 0 or "
    "VYDEJ_OBDOBI <> 0");
const QString kNegative = QStringLiteral(
    "SKLADEM_1_1 < 0 or PRIJEM_PRED < 0 or VYDEJ_PRED < 0 or PRIJEM_OBDOBI < 0 or "
    "VYDEJ_OBDOBI < 0");
const QString kOwn = QStringLiteral("select * from SKLAD2 where STRED = :S and ID_SKLAD = :K");
const QString kOrder = QStringLiteral(" order by SKUPINA, CENIK_ID");

}  // namespace

InventoryPrint::InventoryPrint(db::Database& firm, const QString& stred, const QString& sklad)
    : db_(firm), stred_(stred), sklad_(sklad) {}

// The grid is ordered by item only, unlike the prints, which order by group first.
QString InventoryPrint::gridSelect() { return kOwn + QStringLiteral(" order by CENIK_ID"); }

QString InventoryPrint::select(Rows rows, bool withGroup) {
    switch (rows) {
        case Rows::All:
            return kOwn + kOrder;
        case Rows::NonZero:
            return kOwn + QStringLiteral(" and (") + kFive + u')' + kOrder;
        case Rows::Negative:
            return kOwn + QStringLiteral(" and (") + kNegative + u')' + kOrder;
        case Rows::Marked:
            // :G appears only when withGroup is set, while params() adds G only for a non-empty
            // group, so the caller must keep the two in step.
            return kOwn + (withGroup ? QStringLiteral(" and SKUPINA = :G") : QString()) +
                   QStringLiteral(" and TISKNOUT = 'T'") + kOrder;
    }
    return {};
}

QHash<QString, db::Value> InventoryPrint::params(const QString& group) const {
    QHash<QString, db::Value> p{{QStringLiteral("S"), stred_}, {QStringLiteral("K"), sklad_}};
    if (!group.isEmpty()) p.insert(QStringLiteral("G"), group);
    return p;
}

bool InventoryPrint::mark(const QString& group, const QString& turnover) {
    std::optional<Decimal> limit;
    // Blanks are removed anywhere in the text, so "1 000" reads as 1000. An empty text means no
    // limit.
    const QString typed = QString(turnover).remove(u' ').trimmed();
    if (!typed.isEmpty()) {
        limit = Decimal::parse(typed);
        if (!limit) return false;
    }
    db::UnitOfWork unit(db_);
    db::Query q(db_, unit.tx());
    q.setSql(QStringLiteral("update SKLAD2 set TISKNOUT = case when (") + kFive +
             QStringLiteral(") and (cast(:LIMITED as integer) = 0 or VYDEJ_OBDOBI <= :LIMIT) "
                            "then 'T' else 'F' end where STRED = :S and ID_SKLAD = :K") +
             (group.isEmpty() ? QString() : QStringLiteral(" and SKUPINA = :G")));
    q.setParams({{QStringLiteral("LIMITED"), limit ? 1 : 0},
                 {QStringLiteral("LIMIT"), limit ? db::Value(*limit) : db::Value(Decimal(0))},
                 {QStringLiteral("S"), stred_},
                 {QStringLiteral("K"), sklad_}});
    if (!group.isEmpty()) q.setParam(QStringLiteral("G"), group);
    q.execute();
    // The commit comes only after the update has run, so if execute() throws nothing is committed.
    unit.commit();
    return true;
}
