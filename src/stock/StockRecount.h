#pragma once

#include <vector>

class LinkPricer;
struct StockCard;
struct StockLine;

// The recount of one item by weighted average cost (the whole-stock update and the update of
// one item from the price list): from the opening state, the movements in their order; when
// an issue would take the stock below zero, the next later receipts are booked in front of it
// (one ordered pass: each receipt is moved at most once), and only when none is left does the
// stock go negative. An issue takes the average V / Q (0 when Q is 0); the value is carried,
// and where the stock is exactly 0 it starts again from 0. The lines are put into the
// recount's order first (SortStockLinesForRecount); only a credit note received (DVF) is priced
// through its link; a line with KS 0 moves nothing and takes price 0.
// Locked lines keep their stored price, which counts. The card gets SKLADEM, SKLADOVA_CENA
// (0 unless the stock is positive) and LETOSNI_POHYBY (the signed sum of the movements).
class StockRecount {
public:
    static void Recount(StockCard& card, std::vector<StockLine>& lines, LinkPricer& pricer);
};
