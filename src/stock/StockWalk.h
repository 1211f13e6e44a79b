#pragma once

#include <vector>

#include "platform/decimal/Decimal.h"

class LinkPricer;
struct StockCard;
struct StockLine;

// The document engine's walk of one item (run after every save of a stock document): the
// movements in their order from the opening state, a running quantity Q, value V and average
// price P. An issue takes P; an issue beyond the quantity on stock is priced from the stock
// left and the receipts that follow it; a receipt brings its own price, and P = V / Q.
// A return or credit note is priced through its link, at P when the link prices nothing.
// The movement that brings the stock to exactly 0 takes the value left (V over its
// quantity), so an empty stock is worth 0 and the lines add up to the card.
// The value is carried, never recomputed as Q x P, so opening value + receipts = issues +
// value left. Locked lines keep their stored price, which counts. Lines of an item that is
// not goods are left alone and the card gets 0 and 0.
class StockWalk {
public:
    static void Walk(StockCard& card, std::vector<StockLine>& lines, LinkPricer& pricer);
    // The unit price of an issue of `need` at `index` when only `onStock` (value `value`) is
    // left: the stock left, then the later receipts (after covering an earlier shortage); a
    // later return whose link prices nothing counts at `average`, the average before the issue.
    static Decimal VydejDoZaporu(const StockCard& card, const std::vector<StockLine>& lines,
                                 std::size_t index, Decimal onStock, Decimal value,
                                 Decimal average, LinkPricer& pricer);
};
