#include "stock/LinkPricer.h"

#include "stock/StockLine.h"

Decimal ReceiptPrice(const StockCard& card, const std::vector<StockLine>& lines, std::size_t index,
                     LinkPricer& pricer, Decimal average) {
    const StockLine& line = lines[index];
    if (line.locked && line.storedPrice) return *line.storedPrice;
    // A receipt's own price with the secondary costs spread onto it.
    if (!line.linkedReceipt()) return line.jednCena + line.spreadShare;
    // A return brought back at its selling price would put the margin into the stock.
    return pricer.linkedPrice(card, lines, index).value_or(average);
}

Decimal AveragePrice(Decimal value, Decimal qty) {
    return qty.isZero() ? Decimal() : value.divided(qty, Rounding::HalfAwayFromZero);
}
