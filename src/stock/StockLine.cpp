/*
 * Decides which movements take their price from a link, puts movements into the engines' walk
 * order, and opens and closes an item's count around an engine's walk of its lines.
 */
#include "stock/StockLine.h"

#include <algorithm>

// A DPF issue is always linked; PS and PRP lines only with a negative quantity, which for an issue
// means the receipt side (for example, a PS line with KS -2 on "T").
bool StockLine::linkedIssue() const {
    if (!isIssue()) return false;
    if (dokladTyp == u"DPF") return true;
    return ks.sign() < 0 && (dokladTyp == u"PS" || dokladTyp == u"PRP");
}

bool StockLine::linkedReceipt() const {
    if (isIssue()) return false;
    if (dokladTyp == u"DVF") return true;
    return ks.sign() < 0 && (dokladTyp == u"DL" || dokladTyp == u"PRV" || dokladTyp == u"MAL" ||
                             dokladTyp == u"PHO");
}

void SortStockLines(std::vector<StockLine>& lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const StockLine& a, const StockLine& b) {
        if (a.datum != b.datum) return a.datum < b.datum;
        // "T" sorts above "F", so receipts come first on a date; stable_sort keeps fully equal
        // lines in their given order.
        if (a.prijem != b.prijem) return a.prijem > b.prijem;
        if (a.cislo != b.cislo) return a.cislo < b.cislo;
        if (a.poradi != b.poradi) return a.poradi < b.poradi;
        return a.dokladTyp < b.dokladTyp;
    });
}

bool StockCard::startCount() {
    shortage = false;
    inventuraDiference.reset();
    if (isGoods()) return true;
    skladem = Decimal();
    skladovaCena = Decimal();
    stockValue = Decimal();
    return false;
}

void StockCard::finishCount(Decimal qty, Decimal value, const std::vector<StockLine>& lines) {
    Decimal yearly;
    for (const StockLine& line : lines) yearly += line.signedQty();
    letosniPohyby = yearly;
    skladem = qty;
    stockValue = value;
    // Counted minus computed: 10 counted and 8 on stock gives 2. Without a count the difference
    // stays as startCount reset it.
    if (inventuraKs) inventuraDiference = *inventuraKs - qty;
}
