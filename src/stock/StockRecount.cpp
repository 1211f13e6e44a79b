#include "stock/StockRecount.h"

#include <optional>

#include "stock/LinkPricer.h"
#include "stock/StockLine.h"

namespace {

struct Pass {
    StockCard& card;
    std::vector<StockLine>& lines;
    LinkPricer& pricer;
    Decimal q, v;
    Decimal p;  // the average after the last movement; kept where one leaves exactly 0
    std::vector<bool> moved;
    std::size_t nextReceipt = 0;
    bool moving = true;

    void book(std::size_t i, Decimal price) {
        StockLine& line = lines[i];
        if (line.isIssue()) {
            v -= line.qty() * price;
            q -= line.qty();
        } else {
            v += line.qty() * price;
            q += line.qty();
        }
        // A movement that leaves nothing on stock leaves no value either; the average stays.
        if (q.isZero())
            v = Decimal();
        else
            p = AveragePrice(v, q);
        line.price = price;
        // As a save writes them: the average after the movement, and the movement worth its
        // quantity (with its sign) at that average.
        line.average = p;
        line.value = line.ks * p;
        line.endQty = q;
        line.done = true;
    }

    // The next receipt after `i` that has not been booked yet.
    std::optional<std::size_t> laterReceipt(std::size_t i) {
        nextReceipt = std::max(nextReceipt, i + 1);
        while (nextReceipt < lines.size() && (moved[nextReceipt] || lines[nextReceipt].isIssue() ||
                                              lines[nextReceipt].ks.isZero()))
            ++nextReceipt;
        if (nextReceipt >= lines.size()) return std::nullopt;
        return nextReceipt;
    }

    void issue(std::size_t i) {
        StockLine& line = lines[i];
        while (moving && (q - line.qty()).isNegative()) {
            const std::optional<std::size_t> r = laterReceipt(i);
            if (!r) {
                moving = false;
                break;
            }
            moved[*r] = true;
            card.shortage = true;
            book(*r, receiptPrice(*r));
        }
        // An issue takes the average, linked or not; a locked one its stored price.
        const Decimal price =
            line.locked && line.storedPrice ? *line.storedPrice : AveragePrice(v, q);
        book(i, price);
        if (q.isNegative()) card.shortage = true;
    }

    // A receipt brings its own price; only a credit note received (DVF) is priced through
    // its link. A locked line keeps its stored price.
    Decimal receiptPrice(std::size_t i) {
        const StockLine& line = lines[i];
        if (line.locked && line.storedPrice) return *line.storedPrice;
        if (line.dokladTyp == u"DVF") return pricer.linkedPrice(card, lines, i);
        return line.jednCena;
    }

    void run() {
        moved.assign(lines.size(), false);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (moved[i]) continue;
            if (lines[i].ks.isZero() && !(lines[i].locked && lines[i].storedPrice))
                book(i, Decimal());  // moves nothing and takes no price
            else if (lines[i].isIssue())
                issue(i);
            else
                book(i, receiptPrice(i));
        }
    }
};

}  // namespace

void StockRecount::Recount(StockCard& card, std::vector<StockLine>& lines, LinkPricer& pricer) {
    if (!card.startCount()) return;
    SortStockLinesForRecount(lines);
    Pass pass{card,
              lines,
              pricer,
              card.openingQty,
              card.openingQty * card.openingPrice,
              card.openingPrice,
              {}};
    pass.run();
    card.finishCount(pass.q, pass.v, lines);
    // Only a negative stock has no price; at exactly 0 the last average stays, as a save
    // leaves it.
    card.skladovaCena = pass.q.isNegative() ? Decimal() : pass.p;
}
