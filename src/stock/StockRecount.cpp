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
        line.price = price;
        line.average = q.sign() == 0 ? Decimal() : AveragePrice(v, q);
        line.value = line.ks * price;
        line.endQty = q;
        line.done = true;
    }

    // The next receipt after `i` that has not been booked yet.
    std::optional<std::size_t> laterReceipt(std::size_t i) {
        nextReceipt = std::max(nextReceipt, i + 1);
        while (nextReceipt < lines.size() && (moved[nextReceipt] || lines[nextReceipt].isIssue()))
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
            book(*r, ReceiptPrice(card, lines, *r, pricer));
        }
        Decimal price;
        if (line.locked && line.storedPrice)
            price = *line.storedPrice;
        else if (line.linkedIssue())
            price = pricer.linkedPrice(card, lines, i);
        else
            price = AveragePrice(v, q);
        book(i, price);
        if (q.isNegative()) card.shortage = true;
    }

    void run() {
        moved.assign(lines.size(), false);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (moved[i]) continue;
            if (lines[i].isIssue())
                issue(i);
            else
                book(i, ReceiptPrice(card, lines, i, pricer));
        }
    }
};

}  // namespace

void StockRecount::Recount(StockCard& card, std::vector<StockLine>& lines, LinkPricer& pricer) {
    if (!card.startCount()) return;
    Pass pass{card, lines, pricer, card.openingQty, card.openingQty * card.openingPrice, {}};
    pass.run();
    card.finishCount(pass.q, pass.v, lines);
    card.skladovaCena = pass.q.sign() > 0 ? AveragePrice(pass.v, pass.q) : Decimal();
}
