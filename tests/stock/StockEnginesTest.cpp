#include <QHash>

#include <gtest/gtest.h>

#include "stock/LinkPricer.h"
#include "stock/StockLine.h"
#include "stock/StockRecount.h"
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

enum class Engine { Walk, Recount };

// The lines as the database gives them (the document engine's order); the recount puts them
// into its own.
void run(Engine engine, StockCard& c, std::vector<StockLine>& lines, LinkPricer& pricer) {
    SortStockLines(lines);
    if (engine == Engine::Walk)
        StockWalk::Walk(c, lines, pricer);
    else
        StockRecount::Recount(c, lines, pricer);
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
    Engine engine;
    StockCard card;
    std::vector<StockLine> lines;  // in the order they end up walked
    std::vector<Expected> expected;
    const char* skladem;
    const char* skladovaCena;
};

class StockEngines : public ::testing::TestWithParam<Case> {};

TEST_P(StockEngines, PricesLinesAndCard) {
    Case c = GetParam();
    FixedPricer pricer;
    pricer.prices[QStringLiteral("CENA=12.50")] = dec("12.5");
    pricer.prices[QStringLiteral("CENA=100")] = dec("100");
    run(c.engine, c.card, c.lines, pricer);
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
    expectValueConserved(c.card, c.lines);
}

StockLine locked(StockLine l, const char* stored) {
    l.locked = true;
    l.storedPrice = dec(stored);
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
        Case{"walk_receipt",
             Engine::Walk,
             card("10", "100"),
             {receipt(2, "10", "120")},
             {{"120", "110", "1100", "20"}},
             "20",
             "110"},
        // An issue of 5 from 20 at 110 takes 110 and leaves P at 110.
        Case{"walk_issue",
             Engine::Walk,
             card("10", "100"),
             {receipt(2, "10", "120"), issue(3, "5")},
             {{"120", "110", "1100", "20"}, {"110", "110", "550", "15"}},
             "15",
             "110"},
        // 4 on stock at 50, an issue of 10, later a receipt of 20 at 80: the issue takes
        // (4 x 50 + 6 x 80) / 10 = 68; the 14 left, all bought at 80, are worth 80 (the value
        // is carried; recomputing Q x P after the shortage would give 85.14).
        Case{"walk_beyond_stock",
             Engine::Walk,
             card("4", "50"),
             {issue(1, "10"), receipt(5, "20", "80")},
             {{"68", "68", "680", "-6"}, {"80", "80", "1600", "14"}},
             "14",
             "80"},
        // On one date the receipt side comes first, then the document numbers: a return on the
        // receipt side (PS with KS < 0, linked at 100) before a later-numbered receipt. Each
        // line is worth its quantity at the average after it.
        Case{"walk_same_day_return",
             Engine::Walk,
             card("5", "100"),
             {linked(move("PS", "000001", 1, "T", "-2"), "CENA=100"),
              receipt(1, "10", "120", "000002")},
             {{"100", "100", "-200", "3"}, {"120", "115.3846", "1153.8462", "13"}},
             "13",
             "115.3846"},
        // On one date the receipt comes first, whatever the document numbers.
        Case{"walk_same_day",
             Engine::Walk,
             card("0", "0"),
             {receipt(2, "10", "100", "Z9"), issue(2, "4", "A1")},
             {{"100", "100", "1000", "10"}, {"100", "100", "400", "6"}},
             "6",
             "100"},
        // A credit note linked by a price in its link.
        Case{"walk_cena_link",
             Engine::Walk,
             card("0", "0"),
             {linked(move("DVF", "V1", 2, "T", "2", "99"), "CENA=12.50")},
             {{"12.5", "12.5", "25", "2"}},
             "2",
             "12.5"},
        // A locked issue keeps its stored price, and that price counts: 2200 - 900 = 1300
        // are left for 10 pieces.
        Case{"walk_locked",
             Engine::Walk,
             card("10", "100"),
             {receipt(2, "10", "120"), locked(issue(3, "10"), "90")},
             {{"120", "110", "1100", "20"}, {"90", "130", "1300", "10"}},
             "10",
             "130"},
        // Stock ending below zero: SKLADOVA_CENA 0, SKLADEM negative.
        Case{"walk_negative",
             Engine::Walk,
             card("2", "10"),
             {issue(2, "5")},
             {{"4", "4", "20", "-3"}},
             "-3",
             "0"},
        // Opening 10 at 100, receipt 10 at 120, issue 5: the issue takes 110; 15 at 110. The
        // receipt is worth its quantity at the average after it, as a save writes it.
        Case{"recount_average",
             Engine::Recount,
             card("10", "100"),
             {receipt(2, "10", "120"), issue(3, "5")},
             {{"120", "110", "1100", "20"}, {"110", "110", "550", "15"}},
             "15",
             "110"},
        // The recount walks as a save does. Opening 0, issue of 5 on 1.3., receipt of 10 at 80
        // on 5.3.: the issue is priced from the receipt that covers it, 80; the stock is -5
        // until the receipt, then 5 at 80.
        Case{"recount_beyond_stock",
             Engine::Recount,
             card("0", "0"),
             {issue(1, "5"), receipt(5, "10", "80")},
             {{"80", "80", "400", "-5"}, {"80", "80", "800", "5"}},
             "5",
             "80"},
        // On one date the lines keep the order as read: a return on the receipt side (linked at
        // 100) before a later-numbered receipt.
        Case{"recount_same_day_return",
             Engine::Recount,
             card("5", "100"),
             {linked(move("PS", "000001", 1, "T", "-2"), "CENA=100"),
              receipt(1, "10", "120", "000002")},
             {{"100", "100", "-200", "3"}, {"120", "115.3846", "1153.8462", "13"}},
             "13",
             "115.3846"},
        // Issues of one date: the receipt side first, not the lower number.
        Case{"recount_same_day_issues",
             Engine::Recount,
             card("10", "100"),
             {linked(move("PS", "000002", 2, "T", "-2"), "CENA=100"), issue(2, "3", "000001")},
             {{"100", "100", "-200", "8"}, {"100", "100", "300", "5"}},
             "5",
             "100"},
        // A line with KS 0 is a receipt of nothing at its own price, in its place.
        Case{"recount_zero_quantity",
             Engine::Recount,
             card("0", "0"),
             {receipt(2, "0", "50", "P1"), receipt(2, "5", "80", "P2")},
             {{"50", "0", "0", "0"}, {"80", "80", "400", "5"}},
             "5",
             "80"},
        // Movements ending at exactly 0 keep the last average, on the line and the card.
        Case{"recount_zero",
             Engine::Recount,
             card("3", "10"),
             {issue(2, "3")},
             {{"10", "10", "30", "0"}},
             "0",
             "10"},
        // Quantities of a thousandth are exact (no scaling).
        Case{"recount_small",
             Engine::Recount,
             card("0.001", "100"),
             {receipt(2, "0.001", "120"), issue(3, "0.001")},
             {{"120", "110", "0.11", "0.002"}, {"110", "110", "0.11", "0.001"}},
             "0.001",
             "110"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StockEnginesOther, ItemNotGoodsGetsZeroAndLinesStay) {
    for (Engine engine : {Engine::Walk, Engine::Recount}) {
        StockCard c = card("5", "10", "S");
        std::vector<StockLine> lines{receipt(2, "1", "1")};
        FixedPricer pricer;
        run(engine, c, lines, pricer);
        EXPECT_EQ(c.skladem, Decimal());
        EXPECT_EQ(c.skladovaCena, Decimal());
        EXPECT_FALSE(lines[0].done);
    }
}

// In both engines a movement that leaves exactly 0 on stock leaves no value behind: what a
// locked issue left over does not follow into the next receipt's average. The line leaving
// 0 keeps the average (and is worth its quantity at it), so does a card left at 0.
TEST(StockEnginesOther, BothEnginesStartAgainFromNothingAtZeroKeepingTheAverage) {
    for (Engine engine : {Engine::Walk, Engine::Recount}) {
        SCOPED_TRACE(engine == Engine::Walk ? "walk" : "recount");
        StockCard c = card("3", "10");
        std::vector<StockLine> lines{locked(issue(2, "3"), "9"), receipt(3, "2", "50")};
        FixedPricer pricer;
        run(engine, c, lines, pricer);
        EXPECT_EQ(lines[0].average, dec("10"));
        EXPECT_EQ(lines[0].value, dec("30"));
        EXPECT_EQ(lines[1].average, dec("50"));
        EXPECT_EQ(lines[1].value, dec("100"));
        EXPECT_EQ(c.skladem, dec("2"));
        EXPECT_EQ(c.skladovaCena, dec("50"));
        EXPECT_EQ(c.stockValue, dec("100"));
        StockCard soldOut = card("3", "10");
        std::vector<StockLine> one{issue(2, "3")};
        run(engine, soldOut, one, pricer);
        EXPECT_EQ(soldOut.skladem, Decimal());
        EXPECT_EQ(soldOut.skladovaCena, dec("10"));
    }
}

// Both engines price a credit note received (DVF) and a return of a delivery (DL with KS < 0)
// through their links, never at the line's own price.
TEST(StockEnginesOther, BothEnginesPriceReturnsAndCreditNotesThroughTheirLinks) {
    for (Engine engine : {Engine::Walk, Engine::Recount}) {
        SCOPED_TRACE(engine == Engine::Walk ? "walk" : "recount");
        StockCard c = card("0", "0");
        std::vector<StockLine> lines{linked(move("DVF", "V1", 2, "T", "2", "99"), "CENA=12.50"),
                                     linked(move("DL", "D1", 2, "F", "-2", "40"), "CENA=12.50")};
        FixedPricer pricer;
        pricer.prices[QStringLiteral("CENA=12.50")] = dec("12.5");
        run(engine, c, lines, pricer);
        EXPECT_EQ(lines[0].price, dec("12.5"));
        EXPECT_EQ(lines[1].price, dec("12.5"));
        EXPECT_EQ(c.skladovaCena, dec("12.5"));
    }
}

// A return or credit note whose link is missing or names nothing is priced as a line without
// a link in both engines (an issue at the average, a receipt at its own price), never at 0.
TEST(StockEnginesOther, BothEnginesPriceALineWhoseLinkPricesNothingAsOneWithoutALink) {
    for (Engine engine : {Engine::Walk, Engine::Recount}) {
        SCOPED_TRACE(engine == Engine::Walk ? "walk" : "recount");
        StockCard c = card("10", "100");
        std::vector<StockLine> lines{move("PS", "R1", 2, "T", "-2", "70"),
                                     linked(move("DL", "D1", 3, "F", "-1", "40"), "DL-NIC"),
                                     move("DPF", "C1", 4, "F", "1", "0")};
        FixedPricer pricer;
        run(engine, c, lines, pricer);
        EXPECT_EQ(lines[0].price, dec("100"));
        EXPECT_EQ(lines[1].price, dec("40"));
        EXPECT_EQ(lines[1].average.rounded(4), dec("93.3333"));  // (800 + 40) / 9
        EXPECT_EQ(lines[2].price, lines[1].average);
        EXPECT_EQ(c.skladem, dec("8"));
        EXPECT_EQ(c.skladovaCena.rounded(4), dec("93.3333"));
        expectValueConserved(c, lines);
    }
}

// An issue beyond the stock is priced, in both engines, from the later receipts that cover
// it; one that no receipt covers takes the value left for its whole quantity, so the
// negative stock is worth nothing.
TEST(StockEnginesOther, BothEnginesPriceAShortageFromTheReceiptsThatCoverIt) {
    for (Engine engine : {Engine::Walk, Engine::Recount}) {
        SCOPED_TRACE(engine == Engine::Walk ? "walk" : "recount");
        StockCard c = card("0", "0");
        std::vector<StockLine> lines{issue(1, "15"), receipt(2, "10", "100", "P1"),
                                     receipt(3, "10", "130", "P2"), issue(4, "10", "D2")};
        FixedPricer pricer;
        run(engine, c, lines, pricer);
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
}

}  // namespace
