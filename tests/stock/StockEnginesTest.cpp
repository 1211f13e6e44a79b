#include <QHash>

#include <gtest/gtest.h>

#include "stock/LinkPricer.h"
#include "stock/StockLine.h"
#include "stock/StockWalk.h"

namespace {

Decimal dec(const char* text) { return *Decimal::parse(QString::fromUtf8(text)); }

// Link prices by link text, as a test fixture.
class FixedPricer : public LinkPricer {
public:
    QHash<QString, Decimal> prices;
    std::optional<Decimal> linkedPrice(const StockCard&, const std::vector<StockLine>& lines,
                                       std::size_t index) override {
        if (!prices.contains(lines[index].link)) return std::nullopt;
        return prices.value(lines[index].link);
    }
};

// "PS 5.3. 10 @ 80" style movement.
StockLine move(const char* typ, const char* cislo, int day, const char* prijem, const char* ks,
               const char* price = "0") {
    StockLine l;
    l.dokladTyp = QString::fromLatin1(typ);
    l.cislo = QString::fromLatin1(cislo);
    l.poradi = 1;
    l.datum = QDate(2026, 3, day);
    l.prijem = QString::fromLatin1(prijem);
    l.ks = dec(ks);
    l.jednCena = dec(price);
    return l;
}
StockLine receipt(int day, const char* ks, const char* price, const char* cislo = "P1") {
    return move("PS", cislo, day, "T", ks, price);
}
StockLine issue(int day, const char* ks, const char* cislo = "D1") {
    return move("DL", cislo, day, "F", ks, "150");
}

StockCard card(const char* qty, const char* price, const char* typ = "Z") {
    StockCard c;
    c.id = QStringLiteral("A");
    c.typ = QString::fromLatin1(typ);
    c.openingQty = dec(qty);
    c.openingPrice = dec(price);
    return c;
}

// The walk both engines run (a save and the recount), over the lines in the order the
// database gives them. Whether the save and the recount paths write these figures is shown
// against the database (StockUpdateTest).
void run(StockCard& c, std::vector<StockLine>& lines, LinkPricer& pricer) {
    SortStockLines(lines);
    StockWalk::Walk(c, lines, pricer);
}

// Opening value + receipts = issues + value left, exactly; and the value left agrees with
// SKLADEM x SKLADOVA_CENA to the haléř when there is stock.
void expectValueConserved(const StockCard& c, const std::vector<StockLine>& lines) {
    Decimal in = c.openingQty * c.openingPrice, out;
    for (const StockLine& l : lines) (l.isIssue() ? out : in) += l.qty() * l.price;
    EXPECT_EQ(in - out, c.stockValue);
    if (c.skladem.sign() > 0)
        EXPECT_LT((c.stockValue - c.skladem * c.skladovaCena).abs(), dec("0.01"));
}

struct Expected {
    const char* price;
    const char* average;
    const char* value;
    const char* endQty;
};

struct Case {
    const char* name;
    StockCard card;
    std::vector<StockLine> lines;  // in the order they end up walked
    std::vector<Expected> expected;
    const char* skladem;
    const char* skladovaCena;
    // Opening value + receipts = issues + value left; a locked line's hand-typed price can
    // leave value that no receipt may take (it would need a price below 0).
    bool valueConserved = true;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class StockEngines : public ::testing::TestWithParam<Case> {};

TEST_P(StockEngines, PricesLinesAndCard) {
    Case c = GetParam();
    FixedPricer pricer;
    pricer.prices[QStringLiteral("CENA=12.50")] = dec("12.5");
    pricer.prices[QStringLiteral("CENA=100")] = dec("100");
    pricer.prices[QStringLiteral("CENA=80")] = dec("80");
    run(c.card, c.lines, pricer);
    ASSERT_EQ(c.lines.size(), c.expected.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        SCOPED_TRACE(c.lines[i].label().toStdString());
        EXPECT_EQ(c.lines[i].price.rounded(4), dec(c.expected[i].price));
        EXPECT_EQ(c.lines[i].average.rounded(4), dec(c.expected[i].average));
        EXPECT_EQ(c.lines[i].value.rounded(4), dec(c.expected[i].value));
        EXPECT_EQ(c.lines[i].endQty, dec(c.expected[i].endQty));
    }
    EXPECT_EQ(c.card.skladem, dec(c.skladem));
    EXPECT_EQ(c.card.skladovaCena.rounded(4), dec(c.skladovaCena));
    for (const StockLine& l : c.lines)
        if (!l.isIssue()) EXPECT_FALSE(l.price.isNegative()) << l.label().toStdString();
    if (c.valueConserved) expectValueConserved(c.card, c.lines);
}

StockLine locked(StockLine l, const char* stored) {
    l.locked = true;
    l.storedPrice = dec(stored);
    return l;
}
StockLine spread(StockLine l, const char* share) {
    l.spreadShare = dec(share);
    return l;
}
StockLine linked(StockLine l, const char* link) {
    l.link = QString::fromLatin1(link);
    return l;
}

INSTANTIATE_TEST_SUITE_P(
    Parts, StockEngines,
    ::testing::Values(
        // Opening 10 at 100, receipt 10 at 120: 20 at 110; the receipt line is worth 1100.
        Case{"receipt",
             card("10", "100"),
             {receipt(2, "10", "120")},
             {{"120", "110", "1100", "20"}},
             "20",
             "110"},
        // An issue of 5 from 20 at 110 takes 110 and leaves P at 110.
        Case{"issue",
             card("10", "100"),
             {receipt(2, "10", "120"), issue(3, "5")},
             {{"120", "110", "1100", "20"}, {"110", "110", "550", "15"}},
             "15",
             "110"},
        // 4 on stock at 50, an issue of 10, later a receipt of 20 at 80: the issue takes
        // (4 x 50 + 6 x 80) / 10 = 68; the 14 left, all bought at 80, are worth 80 (the value
        // is carried; recomputing Q x P after the shortage would give 85.14).
        Case{"beyond_stock",
             card("4", "50"),
             {issue(1, "10"), receipt(5, "20", "80")},
             {{"68", "68", "680", "-6"}, {"80", "80", "1600", "14"}},
             "14",
             "80"},
        // On one date the receipt side comes first, then the document numbers: a return on the
        // receipt side (PS with KS < 0, linked at 100) before a later-numbered receipt. Each
        // line is worth its quantity at the average after it.
        Case{"same_day_return",
             card("5", "100"),
             {linked(move("PS", "000001", 1, "T", "-2"), "CENA=100"),
              receipt(1, "10", "120", "000002")},
             {{"100", "100", "-200", "3"}, {"120", "115.3846", "1153.8462", "13"}},
             "13",
             "115.3846"},
        // On one date the receipt comes first, whatever the document numbers.
        Case{"same_day",
             card("0", "0"),
             {receipt(2, "10", "100", "Z9"), issue(2, "4", "A1")},
             {{"100", "100", "1000", "10"}, {"100", "100", "400", "6"}},
             "6",
             "100"},
        // A credit note linked by a price in its link.
        Case{"cena_link",
             card("0", "0"),
             {linked(move("DVF", "V1", 2, "T", "2", "99"), "CENA=12.50")},
             {{"12.5", "12.5", "25", "2"}},
             "2",
             "12.5"},
        // A locked issue keeps its stored price, and that price counts: 2200 - 900 = 1300
        // are left for 10 pieces.
        Case{"locked",
             card("10", "100"),
             {receipt(2, "10", "120"), locked(issue(3, "10"), "90")},
             {{"120", "110", "1100", "20"}, {"90", "130", "1300", "10"}},
             "10",
             "130"},
        // Stock ending below zero: SKLADOVA_CENA 0, SKLADEM negative.
        Case{"negative",
             card("2", "10"),
             {issue(2, "5")},
             {{"4", "4", "20", "-3"}},
             "-3",
             "0"},
        // Opening 0, issue of 5 on 1.3., receipt of 10 at 80 on 5.3.: the issue is priced from
        // the receipt that covers it, 80; the stock is -5 until the receipt, then 5 at 80.
        Case{"beyond_stock_from_nothing",
             card("0", "0"),
             {issue(1, "5"), receipt(5, "10", "80")},
             {{"80", "80", "400", "-5"}, {"80", "80", "800", "5"}},
             "5",
             "80"},
        // Issues of one date: the receipt side first, not the lower number.
        Case{"same_day_issues",
             card("10", "100"),
             {linked(move("PS", "000002", 2, "T", "-2"), "CENA=100"), issue(2, "3", "000001")},
             {{"100", "100", "-200", "8"}, {"100", "100", "300", "5"}},
             "5",
             "100"},
        // A line with KS 0 is a receipt of nothing at its own price, in its place.
        Case{"zero_quantity",
             card("0", "0"),
             {receipt(2, "0", "50", "P1"), receipt(2, "5", "80", "P2")},
             {{"50", "0", "0", "0"}, {"80", "80", "400", "5"}},
             "5",
             "80"},
        // Movements ending at exactly 0 keep the last average, on the line and the card.
        Case{"sold_out",
             card("3", "10"),
             {issue(2, "3")},
             {{"10", "10", "30", "0"}},
             "0",
             "10"},
        // Quantities of a thousandth are exact (no scaling).
        Case{"small",
             card("0.001", "100"),
             {receipt(2, "0.001", "120"), issue(3, "0.001")},
             {{"120", "110", "0.11", "0.002"}, {"110", "110", "0.11", "0.001"}},
             "0.001",
             "110"},
        // 10 bought at 100, 5 sold, 2 of them returned at their selling price 150 with no
        // link: they come back at the average, 7 at 100 (not 7 at 114.29, the margin put into
        // the stock).
        Case{"unlinked_return_of_a_sale",
             card("0", "0"),
             {receipt(1, "10", "100"), issue(2, "5"), move("DL", "D2", 3, "F", "-2", "150")},
             {{"100", "100", "1000", "10"},
              {"100", "100", "500", "5"},
              {"100", "100", "-200", "7"}},
             "7",
             "100"},
        // A shortage covered later by a return without a link: the return counts at the
        // average (2 at 100 and 3 at 100), not at its selling price (which gave 130).
        Case{"shortage_covered_by_an_unlinked_return",
             card("2", "100"),
             {issue(1, "5"), move("DL", "D2", 2, "F", "-3", "150")},
             {{"100", "100", "500", "-3"}, {"100", "100", "-300", "0"}},
             "0",
             "100"},
        // 10 at 100, then a credit note of all 10 linked at 80: the movement that empties the
        // stock takes the 1000 left (100 each), so nothing is dropped and the 5 bought next
        // are the only value (the lines add up to 5 x 100, not to 700).
        Case{"emptying_linked_issue_takes_the_value_left",
             card("0", "0"),
             {receipt(1, "10", "100"), linked(move("DPF", "C1", 2, "F", "10", "0"), "CENA=80"),
              receipt(3, "5", "100", "P2")},
             {{"100", "100", "1000", "10"},
              {"100", "100", "1000", "0"},
              {"100", "100", "500", "5"}},
             "5",
             "100"},
        // 5 at 100 and a locked issue of 10 at 90 owe 400 for -5: the receipt of 5 that brings
        // the stock back to exactly 0 takes them (80 each, not its own 120), so an empty stock
        // is worth 0 and the lines add up to it.
        Case{"receipt_back_to_zero_takes_what_is_owed",
             card("5", "100"),
             {locked(issue(1, "10"), "90"), receipt(2, "5", "120")},
             {{"90", "100", "1000", "-5"}, {"80", "100", "500", "0"}},
             "0",
             "100"},
        // A locked issue of 10 at 20 from 5 at 100 leaves 300 on -5: the receipt of 5 that
        // brings the stock back to 0 would owe -60 each; it takes 0, never a negative price.
        Case{"receipt_back_to_zero_never_below_nothing",
             card("5", "100"),
             {locked(issue(1, "10"), "20"), receipt(2, "5", "120")},
             {{"20", "100", "1000", "-5"}, {"0", "100", "500", "0"}},
             "0",
             "100",
             false},
        // A receipt of 10 at 60 carrying 10 a piece of spread secondary costs enters at 70; a
        // spread line (minus its own price) enters at 0.
        Case{"spread_secondary_costs",
             card("0", "0"),
             {spread(receipt(1, "10", "60"), "10"), spread(receipt(1, "1", "100", "P2"), "-100")},
             {{"70", "70", "700", "10"}, {"0", "63.6364", "63.6364", "11"}},
             "11",
             "63.6364"},
        // 10 bought at 100, 13 sold (3 short), 1 returned without a link, 10 bought at 200:
        // the shortage issue counted the return at the average before it (100) and the
        // receipt at 200, so the return comes back at 100 too, and the 8 left are worth 200
        // each, as bought (not 201.92, value no line carries).
        Case{"unlinked_return_during_a_shortage",
             card("0", "0"),
             {receipt(1, "10", "100"), issue(2, "13"), move("DL", "D2", 3, "F", "-1", "150"),
              receipt(4, "10", "200", "P2")},
             {{"100", "100", "1000", "10"},
              {"115.3846", "115.3846", "1500", "-3"},
              {"100", "200", "-200", "-2"},
              {"200", "200", "2000", "8"}},
             "8",
             "200"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StockEnginesOther, ItemNotGoodsGetsZeroAndLinesStay) {
    StockCard c = card("5", "10", "S");
    std::vector<StockLine> lines{receipt(2, "1", "1")};
    FixedPricer pricer;
    run(c, lines, pricer);
    EXPECT_EQ(c.skladem, Decimal());
    EXPECT_EQ(c.skladovaCena, Decimal());
    EXPECT_FALSE(lines[0].done);
}

// A movement that leaves exactly 0 on stock leaves no value behind: what a locked issue left
// over does not follow into the next receipt's average. The line leaving 0 keeps the average
// (and is worth its quantity at it), so does a card left at 0.
TEST(StockEnginesOther, StartsAgainFromNothingAtZeroKeepingTheAverage) {
    StockCard c = card("3", "10");
    std::vector<StockLine> lines{locked(issue(2, "3"), "9"), receipt(3, "2", "50")};
    FixedPricer pricer;
    run(c, lines, pricer);
    EXPECT_EQ(lines[0].average, dec("10"));
    EXPECT_EQ(lines[0].value, dec("30"));
    EXPECT_EQ(lines[1].average, dec("50"));
    EXPECT_EQ(lines[1].value, dec("100"));
    EXPECT_EQ(c.skladem, dec("2"));
    EXPECT_EQ(c.skladovaCena, dec("50"));
    EXPECT_EQ(c.stockValue, dec("100"));
    StockCard soldOut = card("3", "10");
    std::vector<StockLine> one{issue(2, "3")};
    run(soldOut, one, pricer);
    EXPECT_EQ(soldOut.skladem, Decimal());
    EXPECT_EQ(soldOut.skladovaCena, dec("10"));
}

// A credit note received (DVF) and a return of a delivery (DL with KS < 0) are priced through
// their links, never at the line's own price.
TEST(StockEnginesOther, PricesReturnsAndCreditNotesThroughTheirLinks) {
    StockCard c = card("0", "0");
    std::vector<StockLine> lines{linked(move("DVF", "V1", 2, "T", "2", "99"), "CENA=12.50"),
                                 linked(move("DL", "D1", 2, "F", "-2", "40"), "CENA=12.50")};
    FixedPricer pricer;
    pricer.prices[QStringLiteral("CENA=12.50")] = dec("12.5");
    run(c, lines, pricer);
    EXPECT_EQ(lines[0].price, dec("12.5"));
    EXPECT_EQ(lines[1].price, dec("12.5"));
    EXPECT_EQ(c.skladovaCena, dec("12.5"));
}

// A return or credit note whose link is missing or names nothing is priced at the current
// average on either side (out or back in), never at 0 and never at its own price: 10 at 100,
// 2 sent back (100), 4 bought at 130 (12 at 110), 1 sale returned with a link naming nothing
// and its own price 40 (back in at 110), 1 credit note without a link (out at 110).
TEST(StockEnginesOther, ALineWhoseLinkPricesNothingTakesTheAverage) {
    StockCard c = card("10", "100");
    std::vector<StockLine> lines{move("PS", "R1", 2, "T", "-2", "70"), receipt(3, "4", "130"),
                                 linked(move("DL", "D1", 4, "F", "-1", "40"), "DL-NIC"),
                                 move("DPF", "C1", 5, "F", "1", "0")};
    FixedPricer pricer;
    run(c, lines, pricer);
    EXPECT_EQ(lines[0].price, dec("100"));
    EXPECT_EQ(lines[1].average, dec("110"));
    EXPECT_EQ(lines[2].price, dec("110"));
    EXPECT_EQ(lines[2].average, dec("110"));
    EXPECT_EQ(lines[3].price, dec("110"));
    EXPECT_EQ(c.skladem, dec("12"));
    EXPECT_EQ(c.skladovaCena, dec("110"));
    EXPECT_EQ(c.stockValue, dec("1320"));
    expectValueConserved(c, lines);
}

// An issue beyond the stock is priced from the later receipts that cover it; one that no
// receipt covers takes the value left for its whole quantity, so the negative stock is worth
// nothing.
TEST(StockEnginesOther, PricesAShortageFromTheReceiptsThatCoverIt) {
    StockCard c = card("0", "0");
    std::vector<StockLine> lines{issue(1, "15"), receipt(2, "10", "100", "P1"),
                                 receipt(3, "10", "130", "P2"), issue(4, "10", "D2")};
    FixedPricer pricer;
    run(c, lines, pricer);
    // 10 at 100 and 5 at 130: (1000 + 650) / 15 = 110.
    EXPECT_EQ(lines[0].price, dec("110"));
    EXPECT_EQ(lines[0].endQty, dec("-15"));
    // 5 left worth 650 for an issue of 10: 65, and -5 worth nothing.
    EXPECT_EQ(lines[3].price, dec("65"));
    EXPECT_EQ(lines[3].endQty, dec("-5"));
    EXPECT_EQ(c.skladem, dec("-5"));
    EXPECT_EQ(c.skladovaCena, Decimal());
    EXPECT_EQ(c.stockValue, Decimal());
    EXPECT_TRUE(c.shortage);
    expectValueConserved(c, lines);
}

}  // namespace
