/*
 * Tests of FinancialClosing's year closing and its costs-and-revenues report, run against ledger
 * rows the fixture writes into the firm's database. Each test builds a small chart of accounts and
 * journal, calls Financni_uzaverka or Naklady_a_vynosy with a period and a temporary directory,
 * and then checks three things: the report lines, the 710.0000 row left in OSNOVA, and the file
 * written to that directory. One test only checks the static inKind classification and needs no
 * ledger data.
 */
#include <QFile>
#include <QTemporaryDir>

#include "LedgerFixture.h"
#include "books_double/FinancialClosing.h"

namespace {

// gtest builds a fresh fixture per test, so every test starts with an empty dump directory and a
// closing bound to the fixture's firm.
class FinancialClosingTest : public LedgerFixture {
protected:
    // Capital 100 000 in the bank; an invoice of 1 000 + 210 VAT paid through the bank; a
    // purchase of 400 on 518, 300 of interest on 562 and 100 of a fine on 582 paid from the
    // bank; 591 income tax 50. Revenues 1 000, costs 850: result 150.
    void smallFirm() {
        // The N accounts 518, 562, 582 and 591 make up the 850 of costs and the V account 602 the
        // 1 000 of revenues, as the first test checks; the trailing amounts give 221 and 411 their
        // 100 000 opening balances on opposite sides.
        addAccount(QStringLiteral("221.0000"), QStringLiteral("Bankovní účty"), QStringLiteral("A"), "100000");
        addAccount(QStringLiteral("311.0000"), QStringLiteral("Odběratelé"), QStringLiteral("A"));
        addAccount(QStringLiteral("343.0000"), QStringLiteral("DPH"), QStringLiteral("P"));
        addAccount(QStringLiteral("411.0000"), QStringLiteral("Základní kapitál"), QStringLiteral("P"), "0", "100000");
        addAccount(QStringLiteral("518.0000"), QStringLiteral("Ostatní služby"), QStringLiteral("N"));
        addAccount(QStringLiteral("562.0000"), QStringLiteral("Úroky"), QStringLiteral("N"));
        addAccount(QStringLiteral("582.0000"), QStringLiteral("Pokuty"), QStringLiteral("N"));
        addAccount(QStringLiteral("591.0000"), QStringLiteral("Daň z příjmů"), QStringLiteral("N"));
        addAccount(QStringLiteral("602.0000"), QStringLiteral("Tržby z prodeje služeb"), QStringLiteral("V"));
        const QDate d(2026, 3, 5);
        const QString bank = QStringLiteral("221.0000");
        // Each row is date, document, debit account, credit account and amount.
        addRow({d, QStringLiteral("VFA-1"), QStringLiteral("311.0000"), QStringLiteral("602.0000"), "1000"});
        addRow({d, QStringLiteral("VFA-1"), QStringLiteral("311.0000"), QStringLiteral("343.0000"), "210"});
        // The 1 210 received clears the 1 000 + 210 debited to 311, so 311 ends at zero; the bank
        // ends at 100 000 + 1 210 − 400 − 300 − 100 − 50 = 100 360.
        addRow({d, QStringLiteral("B-1/1"), bank, QStringLiteral("311.0000"), "1210"});
        addRow({d, QStringLiteral("B-1/2"), QStringLiteral("518.0000"), bank, "400"});
        addRow({d, QStringLiteral("B-1/3"), QStringLiteral("562.0000"), bank, "300"});
        addRow({d, QStringLiteral("B-1/4"), QStringLiteral("582.0000"), bank, "100"});
        addRow({d, QStringLiteral("B-1/5"), QStringLiteral("591.0000"), bank, "50"});
    }
    // Only the period is set; the first test's header shows the remaining defaults include
    // openings, earlier turnover and the period's turnover.
    static ClosingOptions year2026() {
        ClosingOptions o;
        o.from = QDate(2026, 1, 1);
        o.to = QDate(2026, 12, 31);
        return o;
    }
    // The value at the end of the line that begins with `start`, or "-" when there is none.
    static QString valueOf(const QStringList& report, const QString& start, int from = 0) {
        for (int i = from; i < report.size(); ++i)
            if (report[i].startsWith(start)) return report[i].mid(44).trimmed();
        return QStringLiteral("-");
    }
    // Takes up to 40 lines from the title on; an empty string when the title is absent, so
    // contains() on it is then false.
    static QString section(const QStringList& report, const QString& title) {
        const int at = int(report.indexOf(title));
        return at < 0 ? QString() : report.mid(at, 40).join(u'\n');
    }
    QTemporaryDir dump;
    // The company name given here is what the report prints on its "Firma" line.
    FinancialClosing closing{firm(), QStringLiteral("Firma s.r.o.")};
};

TEST_F(FinancialClosingTest, TheResultGoesToTheProfitAccountAndTheBalanceSheetBalances) {
    smallFirm();
    const ClosingResult r = closing.Financni_uzaverka(year2026(), dump.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.result, dec("150"));
    // mid(0, 3) and mid(4, 12) leave index 3 unchecked.
    EXPECT_EQ(r.report.mid(0, 3), (QStringList{"Finanční uzávěrka - DENIK", "", "Firma     : Firma s.r.o."}));
    EXPECT_EQ(r.report.mid(4, 12),
              (QStringList{"Období    : 01.01.2026 - 31.12.2026", "", "Počáteční stavy     : Ano",
                           "Obraty před obdobím : Ano", "Obraty v období     : Ano", "", "*** VÝSLEDOVKA", "",
                           "NÁKLADY", QString(85, u'-'),
                           "518.0000 " + QStringLiteral("Ostatní služby").leftJustified(55) + "  " +
                               QStringLiteral("400,00").rightJustified(18),
                           "562.0000 " + QStringLiteral("Úroky").leftJustified(55) + "  " +
                               QStringLiteral("300,00").rightJustified(18)}));
    // The total line pads the amount to 74 after the 10-character "SOUČET    ", 400 + 300 + 100 +
    // 50 = 850.
    EXPECT_TRUE(r.report.contains("SOUČET    " + QStringLiteral("850,00").rightJustified(74)));
    EXPECT_TRUE(r.report.contains(QStringLiteral("HOSPODÁŘSKÝ VÝSLEDEK").leftJustified(44) +
                                  QStringLiteral("150,00").rightJustified(40)));
    // Assets 221 100 360 (311 paid off, so no line); liabilities 343 210, 411 100 000, 710 150.
    const int assets = int(r.report.indexOf("AKTIVA"));
    const int liabilities = int(r.report.indexOf("PASIVA"));
    // indexOf returns -1 when a heading is missing, so both must exist and liabilities must follow
    // assets.
    ASSERT_GT(assets, 0);
    ASSERT_GT(liabilities, assets);
    EXPECT_EQ(r.report.mid(assets + 2, 1).value(0).left(8), "221.0000");
    EXPECT_EQ(r.report.at(assets + 4), "SOUČET    " + QStringLiteral("100 360,00").rightJustified(74));
    // Liabilities list 343.0000 and 411.0000 before 710.0000, which holds the result of 150.
    EXPECT_EQ(r.report.at(liabilities + 4), QStringLiteral("710.0000 ") + QStringLiteral("Účet zisků a ztrát").leftJustified(55) +
                                                "  " + QStringLiteral("150,00").rightJustified(18));
    // 210 + 100 000 + 150 = 100 360, the same as the assets total.
    EXPECT_EQ(r.report.at(liabilities + 6), "SOUČET    " + QStringLiteral("100 360,00").rightJustified(74));
    // 710.0000 made with its closing balance; the file in DUMP.
    EXPECT_EQ(text(QStringLiteral("select NAZEV, TYP, OBRAT_DAL, KONC_ZUSTATEK from OSNOVA where ID = '710.0000'")),
              "Účet zisků a ztrát|P|150|-150");
    EXPECT_EQ(r.file, dump.filePath(FinancialClosing::closingFileName()));
    QFile file(r.file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The written file uses CRLF line ends.
    EXPECT_TRUE(file.readAll().startsWith("Finanční uzávěrka - DENIK\r\n\r\nFirma"));
    // Run again: the same result, the account kept once.
    EXPECT_EQ(closing.Financni_uzaverka(year2026(), dump.path()).result, dec("150"));
    // One row with −150 shows the second run neither inserted a second 710.0000 nor added the
    // result again.
    EXPECT_EQ(text(QStringLiteral("select count(*), sum(KONC_ZUSTATEK) from OSNOVA where ID = '710.0000'")), "1|-150");
    expectLedgerSound();
}

// The X18 cost of 10 lowers the total to 140, while the parts add to 600 − 300 − 100 = 200 because
// 591 (50) and X18 (10) belong to none of them.
TEST_F(FinancialClosingTest, PartialResultsAreReportedAndLeaveTheTotalOnTheProfitAccount) {
    smallFirm();
    // An account whose number is no number counts in the total result only.
    addAccount(QStringLiteral("X18.0000"), QStringLiteral("Chybné číslo"), QStringLiteral("N"));
    addRow({QDate(2026, 4, 1), QStringLiteral("INT-9"), QStringLiteral("X18.0000"), QStringLiteral("221.0000"), "10"});
    ClosingOptions o = year2026();
    // Turning on all three kinds adds their sections and result lines to the report.
    o.operating = o.financial = o.extraordinary = true;
    const ClosingResult r = closing.Financni_uzaverka(o, dump.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.result, dec("140"));
    EXPECT_EQ(valueOf(r.report, QStringLiteral("HOSPODÁŘSKÝ VÝSLEDEK")), "140,00");
    // 518 and 602 operating, 562 financial, 582 extraordinary; 591 and X18 in no part.
    EXPECT_EQ(valueOf(r.report, QStringLiteral("PROVOZNÍ HOSPODÁŘSKÝ VÝSLEDEK")), "600,00");
    EXPECT_EQ(valueOf(r.report, QStringLiteral("FINANČNÍ HOSPODÁŘSKÝ VÝSLEDEK")), "-300,00");
    EXPECT_EQ(valueOf(r.report, QStringLiteral("MIMOŘÁDNÝ HOSPODÁŘSKÝ VÝSLEDEK")), "-100,00");
    // Section titles are in mixed case, unlike the uppercase result lines that valueOf looks for.
    EXPECT_TRUE(section(r.report, QStringLiteral("Mimořádný hospodářský výsledek")).contains("582.0000"));
    EXPECT_FALSE(section(r.report, QStringLiteral("Mimořádný hospodářský výsledek")).contains("591.0000"));
    EXPECT_TRUE(section(r.report, QStringLiteral("*** VÝSLEDOVKA")).contains("X18.0000"));
    EXPECT_FALSE(section(r.report, QStringLiteral("Provozní hospodářský výsledek")).contains("X18.0000"));
    // The last section run does not overwrite the total, and the closing balance follows it.
    EXPECT_EQ(text(QStringLiteral("select OBRAT_DAL, KONC_ZUSTATEK from OSNOVA where ID = '710.0000'")), "140|-140");
    expectLedgerSound();
}

TEST_F(FinancialClosingTest, TheIncludedPartsDecideEveryLine) {
    smallFirm();
    // A revenue of 70 dated before the period counts only through the "before" choice.
    addRow({QDate(2025, 12, 1), QStringLiteral("VFA-0"), QStringLiteral("311.0000"), QStringLiteral("602.0000"), "70"});
    struct Case {
        bool openings, before, period;
        const char* result;
        const char* bank;  // 221's line in the balance sheet
    };
    // With earlier turnover the result is 150 + 70 = 220; without openings the bank shows only its
    // 360 of turnover; with nothing included the result is zero and 221 gets no line.
    const Case cases[] = {
        {true, true, true, "220,00", "100 360,00"},
        {false, true, true, "220,00", "360,00"},
        {true, false, true, "150,00", "100 360,00"},
        {false, false, false, "0,00", "-"},
    };
    for (const Case& c : cases) {
        ClosingOptions o = year2026();
        o.openings = c.openings;
        o.before = c.before;
        o.period = c.period;
        const ClosingResult r = closing.Financni_uzaverka(o, dump.path());
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(valueOf(r.report, QStringLiteral("HOSPODÁŘSKÝ VÝSLEDEK")), c.result)
            << c.openings << c.before << c.period;
        const int assets = int(r.report.indexOf("AKTIVA"));
        QString bank = QStringLiteral("-");
        // Scans from the assets heading to its first total and takes the right-hand 18 characters
        // as the amount.
        for (int i = assets; i < r.report.size() && !r.report[i].startsWith("SOUČET"); ++i)
            if (r.report[i].startsWith("221.0000")) bank = r.report[i].right(18).trimmed();
        EXPECT_EQ(bank, c.bank) << c.openings << c.before << c.period;
    }
}

TEST_F(FinancialClosingTest, AccountsTakePartInTheirKindsOfResult) {
    using K = FinancialClosing::Kind;
    struct Case {
        const char* id;
        bool operating, financial, extraordinary;
    };
    // 548 and 602 are operating, 568 and 667 financial, 582 and 688 extraordinary; 591, an id that
    // is no number and the one-character "5" fall in no part.
    const Case cases[] = {
        {"548.0000", true, false, false}, {"568.0000", false, true, false}, {"582.0000", false, false, true},
        {"591.0000", false, false, false}, {"602.0000", true, false, false}, {"667.0000", false, true, false},
        {"688.0000", false, false, true}, {"X18.0000", false, false, false}, {"5", false, false, false},
    };
    for (const Case& c : cases) {
        const QString id = QString::fromLatin1(c.id);
        // Every id, even a malformed one, counts in the total result.
        EXPECT_TRUE(FinancialClosing::inKind(id, K::Total)) << c.id;
        EXPECT_EQ(FinancialClosing::inKind(id, K::Operating), c.operating) << c.id;
        EXPECT_EQ(FinancialClosing::inKind(id, K::Financial), c.financial) << c.id;
        EXPECT_EQ(FinancialClosing::inKind(id, K::Extraordinary), c.extraordinary) << c.id;
    }
}

// The 2025 revenue of 70 must be left out here, since this report takes the period's turnover
// only.
TEST_F(FinancialClosingTest, CostsAndRevenuesOfThePeriod) {
    smallFirm();
    addRow({QDate(2025, 12, 1), QStringLiteral("VFA-0"), QStringLiteral("311.0000"), QStringLiteral("602.0000"), "70"});
    const ClosingResult r = closing.Naklady_a_vynosy(QDate(2026, 1, 1), QDate(2026, 12, 31), dump.path());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.report.first(), "Náklady a výnosy v období - DENIK");
    // The period's turnover only: 850 of costs, 1 000 of revenues.
    EXPECT_TRUE(r.report.contains("SOUČET    " + QStringLiteral("850,00").rightJustified(74)));
    EXPECT_TRUE(r.report.contains("SOUČET    " + QStringLiteral("1 000,00").rightJustified(74)));
    EXPECT_EQ(valueOf(r.report, QStringLiteral("VÝNOSY - NÁKLADY")), "150,00");
    EXPECT_TRUE(QFile::exists(dump.filePath(FinancialClosing::costsFileName())));
    // The report writes its own file but creates no profit account.
    EXPECT_EQ(text(QStringLiteral("select count(*) from OSNOVA where ID = '710.0000'")), "0");
}

}  // namespace
