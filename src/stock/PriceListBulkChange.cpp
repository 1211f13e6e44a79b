/*
 * Applies the price list's bulk changes and resets to CENIK as set-based UPDATEs. apply first runs
 * check, then reads every typed text as its column's type through a prepared select that is never
 * executed. Only then does it build one UPDATE whose SET list holds the plain assignments as
 * :V<i>, the derivation as a case expression and the date stamp. That statement runs once for All,
 * or once per batch of IDs. Every member that writes does so inside a SharedWork on the shared
 * connection and transaction, and calls finish after its statements.
 */
#include "stock/PriceListBulkChange.h"

#include <QDate>

#include <algorithm>

#include "core/dbhelpers/DB_Support.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/masterdata/KeyList.h"
#include "shell/masterdata/SharedWork.h"
#include "stock/StockMovementChecks.h"

namespace {

// The columns the dialog writes, and the derivation's source SKLAD.
const QStringList& writable() {
    // Built once, on first use. The price levels are appended, so a level can be assigned as well
    // as derived.
    static const QStringList columns = [] {
        QStringList c{QStringLiteral("TYP_POLOZKY"), QStringLiteral("SAZBA_DPH"),
                      QStringLiteral("SKUPINA"),     QStringLiteral("NAZEV"),
                      QStringLiteral("EAN"),         QStringLiteral("ID_REMA"),
                      QStringLiteral("KOEF_TRZBY"),  QStringLiteral("MJ"),
                      QStringLiteral("VYROBCE"),     QStringLiteral("KOMODITA"),
                      QStringLiteral("POPIS"),       QStringLiteral("WWW"),
                      QStringLiteral("AP_KC")};
        return c + PriceListBulkChange::levels();
    }();
    return columns;
}

// Only SKLAD needs another column name; every level is already a CENIK column.
QString sourceColumn(const QString& source) {
    return source == u"SKLAD" ? QStringLiteral("SKLADOVA_CENA") : source;
}

// A step of the list: 10^n or 5 × 10^n. The number of decimals to round to and whether the
// value is doubled first (for the fives); nullopt for any other step.
struct StepRounding {
    int decimals;
    bool five;
};
// 10^n is built by repeated multiplying or dividing for n from -6 to 6, so only steps in that
// range are found. For example, 0,01 gives {2, false}. 0,5 matches 5 × 10^-1 and gives {0, true}:
// the doubled value is rounded to whole units and then halved, landing on halves. 50 gives {-2,
// true}.
std::optional<StepRounding> stepRounding(const Decimal& step) {
    if (step <= Decimal()) return std::nullopt;
    for (int n = -6; n <= 6; ++n) {
        Decimal power = Decimal(1);
        for (int i = 0; i < n; ++i) power = power * Decimal(10);
        for (int i = 0; i > n; --i) power = power / Decimal(10);
        if (step == power) return StepRounding{-n, false};
        if (step == power * Decimal(5)) return StepRounding{-n - 1, true};
    }
    return std::nullopt;
}

// source × factor rounded once to `decimals` (half away from zero) at full precision: two
// six-decimal numbers multiplied in SQL need twelve decimals, which overflow 64 bits from a
// price of about 9 million. The whole part and the fraction of the source are multiplied
// apart; the product of the whole part is split at the rounding place, so that only a small
// remainder meets the fraction's product before the one rounding. The parts share the sign
// of the product, so the sum rounds as the product would.
QString roundedProduct(const QString& source, const QString& factor, int decimals) {
    // Example: source 12,345678, factor 1,21, 2 decimals. The whole part gives 14,52 and the
    // fraction gives 0,41827038. trunc leaves 14,52 and a remainder of 0, and 0 + 0,41827038
    // rounds to 0,42, giving 14,94, just as 14,93827038 would round.
    const QString whole = QStringLiteral("(cast(trunc(%1) as bigint) * %2)").arg(source, factor);
    const QString fraction = QStringLiteral("((%1 - trunc(%1)) * %2)").arg(source, factor);
    // For a negative decimals count, trunc and round work to tens or hundreds, and the cast keeps
    // 0 decimals.
    return QStringLiteral(
               "(trunc(%1, %3) + cast(round(%1 - trunc(%1, %3) + %2, %3) as numeric(18, %4)))")
        .arg(whole, fraction)
        .arg(decimals)
        .arg(std::max(decimals, 0));
}

// Counts the digits after the comma of toString: 1,21 gives 2. The count sets the scale of the
// cast around :KOEF.
int decimalsOf(const Decimal& value) {
    const QString text = value.toString();
    const int comma = int(text.indexOf(u','));
    return comma < 0 ? 0 : int(text.size()) - comma - 1;
}

// A longer list of IDs is split into batches of this size, and their row counts are summed.
constexpr qsizetype kKeysPerStatement = 1000;

}  // namespace

const QStringList& PriceListBulkChange::levels() {
    static const QStringList l{QStringLiteral("PC_A"),      QStringLiteral("PC_B"),
                               QStringLiteral("PC_C"),      QStringLiteral("PC_D"),
                               QStringLiteral("PC_E_SDPH"), QStringLiteral("PC_F_SDPH"),
                               QStringLiteral("PC_G_SDPH"), QStringLiteral("PC_H_SDPH")};
    return l;
}

// A point becomes a comma, so "1.21" and "1,21" read alike. The bounds test the absolute value:
// -1,5 passes, while 0,0005 and 150 do not.
std::optional<Decimal> PriceListBulkChange::coefficient(const QString& text) {
    QString t = text.trimmed();
    t.replace(u'.', u',');
    const std::optional<Decimal> k = Decimal::parse(t);
    if (!k || k->abs() < *Decimal::parse(u"0.001") || k->abs() > Decimal(100)) return std::nullopt;
    return k;
}

// Returns the first refusal, in this order: a column outside writable, an unknown level, the
// coefficient, the step. Returns empty when all of them pass.
QString PriceListBulkChange::check(const Changes& changes) const {
    for (const auto& [column, text] : changes.assign)
        if (!writable().contains(column))
            return QStringLiteral("Pole ") + column + QStringLiteral(" nelze hromadně měnit.");
    if (changes.derive) {
        const Derivation& d = *changes.derive;
        if (!levels().contains(d.target) ||
            !(levels().contains(d.source) || d.source == u"SKLAD"))
            return QStringLiteral("Odvození ceny: neznámá cenová hladina.");
        if (!coefficient(d.coefficient))
            return QStringLiteral("Koef nesmí být menší než 0,001 nebo větší než 100");
        const std::optional<Decimal> step = Decimal::parse(d.step.trimmed());
        if (!step || !stepRounding(*step))
            return QStringLiteral("Zaokrouhlení musí být jedno z 0,01 0,1 0,5 1 5 10 50 100: ") +
                   d.step;
    }
    return {};
}

int PriceListBulkChange::apply(const QString& stred, const QString& sklad, Scope scope,
                               const QStringList& ids, const Changes& changes,
                               const QDate& today) {
    if (changes.boxes() == 0) return 0;
    // The refusal is shown and -1 is returned before any statement runs.
    if (const QString refusal = check(changes); !refusal.isEmpty()) {
        dialogs_.showMessage(refusal);
        return -1;
    }
    // Every text read as its column's type before anything is written.
    QVector<db::Value> values;
    if (!changes.assign.isEmpty()) {
        QStringList columns;
        for (const auto& a : changes.assign) columns << a.first;
        // The probe's field i describes the column of assign[i], so each text is converted and
        // size-checked against that column. values[i] later binds :V<i>.
        db::Query probe(firm_, tx_);
        probe.setSql(QStringLiteral("select ") + columns.join(QStringLiteral(", ")) +
                     QStringLiteral(" from CENIK"));
        probe.prepare();
        for (int i = 0; i < changes.assign.size(); ++i) {
            const QString& text = changes.assign[i].second;
            db::Value v;
            if (!ImportFieldValue(probe.field(i), text, v) || !FitsColumn(probe.field(i), text)) {
                dialogs_.showMessage(QStringLiteral("Hodnota \"") + text +
                                     QStringLiteral("\" není platná pro pole ") +
                                     changes.assign[i].first);
                return -1;
            }
            values << v;
        }
    }
    // This comes after the value checks, so a bad value is reported even when Current or Marked
    // has no IDs.
    if (scope != Scope::All && ids.isEmpty()) return 0;

    QStringList sets;
    // A price set by "Hromadné nastavení ceny" is what the derivation reads of that level.
    int setLevel = -1;
    for (int i = 0; i < changes.assign.size(); ++i) {
        const QString& column = changes.assign[i].first;
        // The target gets no plain SET; the case expression below writes either the derived price
        // or, as its fallback, the typed value.
        if (changes.derive && column == changes.derive->target) {
            setLevel = i;
            continue;  // assigned together with the derivation below
        }
        if (changes.derive && column == changes.derive->source) setLevel = i;
        sets << column + QStringLiteral(" = :V%1").arg(i);
    }
    // The derivation's factor: the coefficient, doubled for a step of five (rounded to the
    // step's ten, then halved).
    Decimal factor;
    if (const auto& d = changes.derive) {
        // check has already accepted the step and the coefficient, so both parse here.
        const StepRounding r = *stepRounding(*Decimal::parse(d->step.trimmed()));
        // Example: coefficient 1,21 with step 5 gives factor 2,42 and decimals -1. A source of 100
        // gives 242, which rounds to tens as 240 and halves to 120, the same as 121 rounded to the
        // nearest 5.
        factor = r.five ? *coefficient(d->coefficient) * Decimal(2) : *coefficient(d->coefficient);
        // A level assigned in this change is read as its typed value instead of the stored column.
        const auto levelValue = [&](const QString& column) -> QString {
            if (setLevel >= 0 && changes.assign[setLevel].first == column)
                return QStringLiteral("cast(:V%1 as numeric(18, 6))").arg(setLevel);
            return column;
        };
        const QString source = levelValue(sourceColumn(d->source));
        const QString current = levelValue(d->target);
        const QString product = roundedProduct(
            source, QStringLiteral("cast(:KOEF as numeric(18, %1))").arg(decimalsOf(factor)),
            r.decimals);
        const QString rounded = r.five ? product + QStringLiteral(" * 0.5") : product;
        // With onlyIncrease, the derived price is written only when it is not below the current
        // one; an empty current counts as 0. Otherwise it is written only when it is at least
        // 0,01. In every other case the row keeps its current value: current 120 and derived 110
        // keeps 120.
        const QString written = d->onlyIncrease
                                    ? rounded + QStringLiteral(" >= coalesce(") + current +
                                          QStringLiteral(", 0)")
                                    : rounded + QStringLiteral(" >= 0.01");
        sets << d->target + QStringLiteral(" = case when ") + written + QStringLiteral(" then ") +
                    rounded + QStringLiteral(" else ") + current + QStringLiteral(" end");
    }
    sets << QStringLiteral("POSLEDNI_AKTUALIZACE = :DNES");

    // hasParam guards the binding because an assigned target's :V<i> appears only when the case
    // expression reads it.
    const auto bindValues = [&](db::Query& q) {
        for (int i = 0; i < values.size(); ++i)
            if (q.hasParam(QStringLiteral("V%1").arg(i))) q.setParam(QStringLiteral("V%1").arg(i), values[i]);
        if (changes.derive) q.setParam(QStringLiteral("KOEF"), factor);
        q.setParams({{QStringLiteral("DNES"), today},
                     {QStringLiteral("STRED"), stred},
                     {QStringLiteral("SKLAD"), sklad}});
    };
    const QString update = QStringLiteral("update CENIK set ") + sets.join(QStringLiteral(", ")) +
                           QStringLiteral(" where STRED = :STRED and ID_SKLAD = :SKLAD");
    // A new item type is carried into the item's lines in the centre.
    bool typeChanged = false;
    for (const auto& a : changes.assign) typeChanged = typeChanged || a.first == u"TYP_POLOZKY";
    // For All, this is called once with an empty ID.
    const auto fixLines = [&](const QString& id) {
        if (typeChanged) StockMovementChecks::OpravaTypuPolozky(firm_, tx_, stred, sklad, id);
    };

    // finish is reached only when no statement has thrown.
    SharedWork work(firm_, tx_);
    std::int64_t rows = 0;
    if (scope == Scope::All) {
        db::Query q(firm_, tx_);
        q.setSql(update);
        bindValues(q);
        q.execute();
        rows = q.rowsAffected();
        fixLines({});
    } else {
        for (qsizetype start = 0; start < ids.size(); start += kKeysPerStatement) {
            const KeyList keys(ids.mid(start, kKeysPerStatement));
            db::Query q(firm_, tx_);
            q.setSql(update + QStringLiteral(" and ") + keys.inList("ID"));
            bindValues(q);
            keys.bind(q);
            q.execute();
            rows += q.rowsAffected();
        }
        if (typeChanged)
            for (const QString& id : ids) fixLines(id.trimmed());
    }
    work.finish();
    // Counts changes, not rows: 40 rows with 3 ticked boxes give 120. The box for a VAT change
    // without a rate counts too.
    return int(rows) * changes.boxes();
}

// Limited to the centre and warehouse, and stamps the date.
int PriceListBulkChange::resetOpeningStates(const QString& stred, const QString& sklad,
                                            const QDate& today) {
    SharedWork work(firm_, tx_);
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral(
        "update CENIK set POCATECNI_STAV = 0, POCATECNI_CENA = 0, POSLEDNI_AKTUALIZACE = :DNES "
        "where STRED = :STRED and ID_SKLAD = :SKLAD"));
    q.setParams({{QStringLiteral("DNES"), today},
                 {QStringLiteral("STRED"), stred},
                 {QStringLiteral("SKLAD"), sklad}});
    q.execute();
    const int rows = int(q.rowsAffected());
    work.finish();
    return rows;
}

// Covers every warehouse of the centre and leaves POSLEDNI_AKTUALIZACE unchanged.
int PriceListBulkChange::initOpeningStates(const QString& stred) {
    SharedWork work(firm_, tx_);
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral(
        "update CENIK set POCATECNI_STAV = 0, POCATECNI_CENA = 0 where STRED = :STRED"));
    q.setParam(QStringLiteral("STRED"), stred);
    q.execute();
    const int rows = int(q.rowsAffected());
    work.finish();
    return rows;
}

// The multiplier is 1 + rate/100, cast at its own scale. A rate of 21 gives 1,21, so PC_A 99,50
// becomes round(120,395, 0) = 120.
int PriceListBulkChange::repairPriceE(const QString& stred, const QString& sklad,
                                      const Decimal& basicRate, const QDate& today) {
    SharedWork work(firm_, tx_);
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral(
        "update CENIK set PC_E_SDPH = round(PC_A * cast(:KOEF as numeric(18, %1)), 0), "
        "POSLEDNI_AKTUALIZACE = :DNES where STRED = :STRED and ID_SKLAD = :SKLAD")
                 .arg(decimalsOf(Decimal(1) + basicRate / Decimal(100))));
    q.setParams({{QStringLiteral("KOEF"), Decimal(1) + basicRate / Decimal(100)},
                 {QStringLiteral("DNES"), today},
                 {QStringLiteral("STRED"), stred},
                 {QStringLiteral("SKLAD"), sklad}});
    q.execute();
    const int rows = int(q.rowsAffected());
    work.finish();
    return rows;
}
