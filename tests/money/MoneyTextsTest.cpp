/*
 * Checks one formatting rule across the money module's text builders: amounts appear grouped by
 * thousands with spaces, with a comma before two decimals. Each case defers its call in a lambda
 * and carries a label that is printed when its expectation fails.
 */
#include <gtest/gtest.h>

#include <functional>

#include "money/PaymentOrders.h"
#include "money/bank/BankBook.h"
#include "money/cash/CashBook.h"
#include "money/cash/CashDocumentRules.h"

namespace {

// The literal must parse, as the optional result is dereferenced directly.
Decimal dec(const char* text) { return *Decimal::parse(QString::fromLatin1(text)); }

// Every amount the money module's messages and prints show is money as the user reads it
// (1 210,00), whatever form the figure came in.
TEST(MoneyTextsTest, AmountsAreShownAsMoney) {
    // For example 5910.5 must come out as 5 910,50: grouped by thousands, decimal comma, two
    // places.
    const struct {
        const char* place;
        std::function<QString()> text;
        QString expected;
    } cases[] = {
        {"closing balance of a desk", [] { return CashBook::closingText(QStringLiteral("KC"), dec("5910.5")); },
         QStringLiteral("Koncový stav pokladny KC je 5 910,50")},
        {"cash print without words",
         [] { return CashBook::printedAmount(QStringLiteral("Kč"), dec("1234567890.5")); },
         QStringLiteral("1 234 567 890,50")},
        {"cash document's sums",
         [] { return CashDocumentRules::sumsText({dec("1000"), dec("210"), dec("1210")}); },
         QStringLiteral("Součet Zákl.   1 000,00   Součet DPH     210,00   Součet   1 210,00")},
        {"series sign question",
         [] { return CashDocumentRules::seriesSignQuestion(QStringLiteral("PD"), dec("-1605")).section(u'\n', 0, 0); },
         QStringLiteral("Doklad řady PD (příjem) má zápornou částku -1 605,00, podle znaménka se počítá jako "
                        "výdej (výkaz DPH, kontrolní hlášení).")},
        {"bank control sums",
         [] { return BankBook::kontrolniSoucty({dec("12100"), dec("-1210.5")}); },
         QStringLiteral("Kontrolní součty \r\rCREDIT (+) obraty [pocet] = 12 100,00  [1]\rDEBET (-) obraty "
                        "[pocet] = -1 210,50  [1]\r\rSoučet [pocet] = 10 889,50  [2]")},
        {"payment order print without words",
         [] { return PaymentOrders::printVariables(dec("1234567890"), QStringLiteral("Kč")).value(25); },
         QStringLiteral("1 234 567 890,00 Kč")},
    };
    // The lambdas run only here. In the bank sums case, 12100 and -1210.5 give one credit, one
    // debit and a total of 10 889,50 over two entries.
    for (const auto& c : cases) EXPECT_EQ(c.text(), c.expected) << c.place;
}

}  // namespace
