#pragma once

#include <vector>

class LinkPricer;
struct StockCard;
struct StockLine;

// The recount of one item (the whole-stock update, the update of one item from the price list,
// the stocktaking): it walks the item's lines by the document engine's rule (StockWalk), in
// the order they are read, so a full recount after any mix of saves writes what the saves
// wrote. The recount differs from a save only around the walk: its date limit, its batches
// and commits, and it leaves TYP_POLOZKY of the lines as it is.
class StockRecount {
public:
    static void Recount(StockCard& card, std::vector<StockLine>& lines, LinkPricer& pricer);
};
