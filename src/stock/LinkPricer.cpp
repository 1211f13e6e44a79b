#include "stock/LinkPricer.h"

#include "stock/StockLine.h"

Decimal ReceiptPrice(const StockCard& card, const std::vector<StockLine>& lines, std::size_t index,
                     LinkPricer& pricer) {
    const StockLine& line = lines[index];
    if (line.locked && line.storedPrice) return *line.storedPrice;
    if (line.linkedReceipt())
        if (const std::optional<Decimal> linked = pricer.linkedPrice(card, lines, index))
            return *linked;
    return line.jednCena;
}

Decimal AveragePrice(Decimal value, Decimal qty) {
    return qty.isZero() ? Decimal() : value.divided(qty, Rounding::HalfAwayFromZero);
}
