#include "stock/StockWalk.h"

#include <algorithm>

#include "stock/LinkPricer.h"
#include "stock/StockLine.h"

Decimal StockWalk::VydejDoZaporu(const StockCard& card, const std::vector<StockLine>& lines,
                                 std::size_t index, Decimal onStock, Decimal value,
                                 Decimal average, LinkPricer& pricer) {
    const Decimal need = lines[index].qty();
    Decimal total, owed, shortBy;
    if (onStock.sign() > 0) {
        total = value;
        shortBy = need - onStock;
    } else {
        owed = onStock.abs();
        shortBy = need;
    }
    for (std::size_t j = index + 1; j < lines.size() && shortBy.sign() > 0; ++j) {
        if (lines[j].isIssue()) continue;
        const Decimal r = lines[j].qty();
        const Decimal a = std::min(r, owed);
        owed -= a;
        const Decimal u = std::min(r - a, shortBy);
        if (u.isZero()) continue;
        total += u * ReceiptPrice(card, lines, j, pricer, average);
        shortBy -= u;
    }
    return AveragePrice(total, need);
}

void StockWalk::Walk(StockCard& card, std::vector<StockLine>& lines, LinkPricer& pricer) {
    if (!card.startCount()) return;
    Decimal q = card.openingQty;
    Decimal p = card.openingPrice;
    Decimal v = q * p;
    // The average of the last stock above zero: a shortage issue prices the later returns
    // without a link at it, so they come back at it too (not at the shortage's own price).
    Decimal held = p;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        StockLine& line = lines[i];
        const Decimal qty = line.qty();
        const bool keepsStored = line.locked && line.storedPrice.has_value();
        const bool empties = !q.isZero() && (q + line.signedQty()).isZero();
        Decimal price;
        if (line.isIssue()) {
            // A return or credit note whose link prices nothing is an issue like any other.
            const std::optional<Decimal> linked = !keepsStored && line.linkedIssue()
                                                      ? pricer.linkedPrice(card, lines, i)
                                                      : std::nullopt;
            if (keepsStored) {
                price = *line.storedPrice;
            } else if (empties) {
                price = AveragePrice(v, qty);
            } else if (linked) {
                price = *linked;
            } else if ((q - qty).isNegative()) {
                price = VydejDoZaporu(card, lines, i, q, v, held, pricer);
                p = price;
                card.shortage = true;
            } else {
                price = p;
            }
            v -= qty * price;
            q -= qty;
            // The average of what is left (P itself after an issue at P; an issue at another
            // price, linked or locked, moves it).
            if (q.sign() > 0) p = AveragePrice(v, q);
        } else {
            price = ReceiptPrice(card, lines, i, pricer, q.sign() > 0 ? p : held);
            // A receipt covering a shortage to exactly 0 takes back what the shortage owes,
            // never below 0 (a locked issue priced under the stock may owe less than nothing).
            if (empties && !keepsStored) price = std::max(AveragePrice(-v, qty), Decimal());
            v += qty * price;
            q += qty;
            if (!q.isZero()) p = AveragePrice(v, q);
        }
        // The movement that empties the stock took the value left (a locked one keeps its
        // own price), so nothing on stock is worth nothing and the lines add up to the card.
        if (q.isZero()) v = Decimal();
        if (q.sign() > 0) held = p;
        line.price = price;
        line.average = p;
        // Every movement is worth its quantity (with its sign) at the average after it, a
        // return or credit note priced through its link too.
        line.value = line.ks * p;
        line.endQty = q;
        line.done = true;
    }
    card.finishCount(q, v, lines);
    card.skladovaCena = q.isNegative() ? Decimal() : p;
}
