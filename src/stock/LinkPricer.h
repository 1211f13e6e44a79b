#pragma once

#include <QStringList>

#include <optional>
#include <vector>

#include "platform/decimal/Decimal.h"

struct StockCard;
struct StockLine;

// Prices a movement through its link (a credit note or a return priced as the stock document
// it names). The engines ask it for the line at `index` of the item's lines; lines already
// walked carry their new results. No price when the link is missing or names nothing to price
// by: the line is then priced at the current average, out or back in, never at 0 and never at
// its own (selling) price.
class LinkPricer {
public:
    virtual ~LinkPricer() = default;
    virtual std::optional<Decimal> linkedPrice(const StockCard& card,
                                               const std::vector<StockLine>& lines,
                                               std::size_t index) = 0;
    // The links met since the last call whose price does not read, one text each naming the
    // item, the document, the line and the link; cleared by the call. An item with any keeps
    // its stock figures: its walk must not be written.
    virtual QStringList takeUnreadable() { return {}; }
};

// The unit price a receipt brings in: the stored price of a locked line, the linked value of
// a return or credit note (`average`, the current average, when its link prices nothing),
// otherwise the line's own unit price with the secondary costs spread onto it.
Decimal ReceiptPrice(const StockCard& card, const std::vector<StockLine>& lines, std::size_t index,
                     LinkPricer& pricer, Decimal average);
// P = V / Q, six decimals, halves away from zero.
Decimal AveragePrice(Decimal value, Decimal qty);
