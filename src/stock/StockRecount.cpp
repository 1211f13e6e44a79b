/*
 * Recounts one item by handing its card and lines straight to StockWalk.
 */
#include "stock/StockRecount.h"

#include "stock/StockWalk.h"

void StockRecount::Recount(StockCard& card, std::vector<StockLine>& lines, LinkPricer& pricer) {
    StockWalk::Walk(card, lines, pricer);
}
