/*
 * Checks the double-entry ledger and journal prints against accounts and journal rows seeded
 * through LedgerFixture. GeneralLedgerPrint runs in a report transaction and hands each output
 * line to a sink. The first test compares the single-pass complete ledger with the
 * account-by-account one and with a golden text file, then checks the one-account and synthetic
 * prints as slices of that text. JournalPrint fills DENIK_TISK for a named user, and the other
 * tests read those rows back in AIC order to check grouping, counter-accounts and the open-symbol
 * filter, along with the report code and header variables built from the options.
 */
#include <QFile>

#include "LedgerFixture.h"
#include "books_double/GeneralLedgerPrint.h"
#include "books_double/JournalPrint.h"

namespace {

class LedgerPrintTest : public LedgerFixture {
protected:
    // Emptying DENIK_TISK first means the counts and AIC order read back in each test see only the
    // rows that test's fills wrote.
    void SetUp() override {
        LedgerFixture::SetUp();
        TestDatabases::exec(firm(), {QStringLiteral("delete from DENIK_TISK")});
    }
    // Every date falls in 2026, matching the year in the expected period headers and the golden
    // file; for example d(2, 28) prints as 28.2.2026.
    static QDate d(int month, int day) { return QDate(2026, month, day); }
    // Runs one of the two complete-ledger paths (complete when fast, otherwise completeByAccount)
    // over the same accounts, period and sink, so the two outputs can be compared line by line.
    static QStringList complete(bool fast, const QDate& from, const QDate& to) {
        db::Transaction tx(firm(), db::TxKind::Report);
        GeneralLedgerPrint print(firm(), tx);
        QStringList lines;
        const auto sink = [&](const QString& l) { lines << l; };
        // The complete runs use ledgerAccounts(true); the synthetic print below is given
        // ledgerAccounts(false) instead.
        const QStringList accounts = print.ledgerAccounts(true);
        if (fast)
            print.complete(accounts, from, to, QStringLiteral("F1"), sink);
        else
            print.completeByAccount(accounts, from, to, QStringLiteral("F1"), sink);
        return lines;
    }
};

TEST_F(LedgerPrintTest, TheCompleteLedgerReadsTheJournalOnceAndGivesTheAccountByAccountText) {
    addAccount(QStringLiteral("221.0000"), QStringLiteral("Banka"), QStringLiteral("A"), "1000");
    addAccount(QStringLiteral("311.0001"), QStringLiteral("Novák"), QStringLiteral("A"));
    addAccount(QStringLiteral("311.0002"), QStringLiteral("Dvořák"), QStringLiteral("A"));
    addAccount(QStringLiteral("395.0000"), QStringLiteral("Vnitřní zúčtování"), QStringLiteral("A"));
    addAccount(QStringLiteral("602.0000"), QStringLiteral("Tržby"), QStringLiteral("V"));
    addAccount(QStringLiteral("701.0000"), QStringLiteral("Počáteční účet"), QStringLiteral("Z"));
    // Before the period, on its first day, against 701 within it, on both sides of 311,
    // and on an account the chart lacks.
    addRow({d(1, 31), QStringLiteral("VFA-1"), QStringLiteral("311.0001"), QStringLiteral("602.0000"), "1210"});
    addRow({d(2, 1), QStringLiteral("B-1"), QStringLiteral("221.0000"), QStringLiteral("311.0001"), "1210"});
    addRow({d(2, 2), QStringLiteral("INT-1"), QStringLiteral("311.0002"), QStringLiteral("701.0000"), "50"});
    addRow({d(2, 3), QStringLiteral("INT-2"), QStringLiteral("311.0002"), QStringLiteral("311.0001"), "20"});
    addRow({d(2, 4), QStringLiteral("INT-3"), QStringLiteral("518.0000"), QStringLiteral("221.0000"), "7.5"});
    // Both paths must give identical lines, and that text must also equal the golden file.
    const QStringList fast = complete(true, d(2, 1), d(2, 28));
    EXPECT_EQ(fast, complete(false, d(2, 1), d(2, 28)));
    // VORKA_SOURCE_DIR is joined to the literal at compile time, so the golden file is read from
    // the source tree whatever the working directory.
    QFile golden(QStringLiteral(VORKA_SOURCE_DIR "/tests/books_double/data/complete_ledger.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    QStringList expected = QString::fromUtf8(golden.readAll()).split(u'\n');
    expected.removeLast();  // the file's last line break
    EXPECT_EQ(fast, expected);

    // One account, one synthetic account (its total after its last account).
    db::Transaction tx(firm(), db::TxKind::Report);
    GeneralLedgerPrint print(firm(), tx);
    QStringList one;
    // analytic prints four header lines (title, firm, period, blank) and then the same 12 lines
    // the complete ledger gives for 311.0002, found there by its heading line.
    print.analytic(QStringLiteral("311.0002"), d(2, 1), d(2, 28), QStringLiteral("F1"),
                   [&](const QString& l) { one << l; });
    EXPECT_EQ(one.mid(0, 4), (QStringList{"Obrat analytického účtu 311.0002", "Firma F1",
                                          "Obraty OD 1.2.2026 DO 28.2.2026", ""}));
    EXPECT_EQ(one.mid(4), expected.mid(expected.indexOf(QStringLiteral("Obraty účtu 311.0002 Dvořák")), 12));
    QStringList syn;
    // synthetic is given one account of the group and the account list, and prints the whole 311
    // group. Its last 10 lines must equal the 10 golden lines just before the 395.0000 line, which
    // hold the group's total after 311.0002.
    print.synthetic(QStringLiteral("311.0002"), print.ledgerAccounts(false), d(2, 1), d(2, 28),
                    QStringLiteral("F1"), [&](const QString& l) { syn << l; });
    EXPECT_EQ(syn.first(), "Obraty syntetického účtu 311");
    const qsizetype at395 = expected.indexOf(QStringLiteral("Účet 395.0000 Vnitřní zúčtování  NEMÁ OBRATY"));
    EXPECT_EQ(syn.mid(syn.size() - 10), expected.mid(at395 - 10, 10));
    // The second case shows the mapping: the '/' and the leading '.' of '../x' become '_', while
    // an ordinary account number is kept as it is.
    EXPECT_EQ(GeneralLedgerPrint::analyticFile(QStringLiteral("311.0002")), "Obraty účtu 311.0002.txt");
    EXPECT_EQ(GeneralLedgerPrint::analyticFile(QStringLiteral("../x")), "Obraty účtu _._x.txt");
}

TEST_F(LedgerPrintTest, TheJournalPrintFillsTheUsersRowsInPrintOrder) {
    // Only the first three rows touch 311.0001. INT-1 has 311 on both sides, VFA-2 is against the
    // placeholder 000.0000, B-3 is in centre 002, and B-4 has no 311 account at all.
    addRow({d(1, 31), QStringLiteral("INT-1"), QStringLiteral("311.0001"), QStringLiteral("311.0002"), "100",
            QStringLiteral("001"), {}, QStringLiteral("S1")});
    addRow({d(2, 1), QStringLiteral("VFA-2"), QStringLiteral("311.0001"), QStringLiteral("000.0000"), "50",
            QStringLiteral("001"), QStringLiteral("Z1"), QStringLiteral("S0")});
    addRow({d(2, 2), QStringLiteral("B-3"), QStringLiteral("221.0000"), QStringLiteral("311.0001"), "30",
            QStringLiteral("002"), {}, QStringLiteral("S0")});
    addRow({d(2, 2), QStringLiteral("B-4"), QStringLiteral("221.0000"), QStringLiteral("602.0000"), "9"});
    JournalPrintOptions o;
    o.from = d(1, 1);
    o.to = d(12, 31);
    o.account = QStringLiteral("311.0001");
    o.synthetic = true;
    o.grouping = JournalPrintOptions::Month;
    o.sorting = JournalPrintOptions::BySymbol;
    JournalPrint print(firm(), QStringLiteral("ANNA"));
    // fill returns the count of rows written for ANNA: the three rows on 311.0001 within the year.
    EXPECT_EQ(print.fill(o), 3);
    EXPECT_EQ(JournalPrint::reportCode(o), "DENIK2TG");
    // Both sides of 311 have no counter-account, nor has the placeholder; months group apart.
    EXPECT_EQ(text(QStringLiteral("select GROUP_SYMBOL, CISLO_DOKLADU, CASTKA_MD, CASTKA_DAL, PROTIUCET "
                                  "from DENIK_TISK order by AIC")),
              "202601|INT-1|100|100|--;202602|VFA-2|50||--;202602|B-3||30|221.0000");

    // The same object refills. Centre 001 drops B-3. With synthetic off, 311.0001 must appear
    // itself. Grouping comes before date in the order, so VFA-2 (group '--', 1.2.) comes before
    // the earlier INT-1 (group 311.0002, 31.1.).
    o.synthetic = false;
    o.grouping = JournalPrintOptions::CounterAccount;
    o.sorting = JournalPrintOptions::ByDate;
    o.stred = QStringLiteral("001");
    EXPECT_EQ(print.fill(o), 2);
    EXPECT_EQ(text(QStringLiteral("select GROUP_SYMBOL, CISLO_DOKLADU from DENIK_TISK order by AIC")),
              "--|VFA-2;311.0002|INT-1");
    // The variables are keyed by number: 30 holds the period, 31 the account, 38 the grouping and
    // 36 the symbol choice. Here dates use two-digit days and months (01.01.2026), unlike the
    // ledger headers.
    const QHash<int, QString> v = JournalPrint::variables(o);
    EXPECT_EQ(v.value(30), "Období od : 01.01.2026 do : 31.12.2026");
    EXPECT_EQ(v.value(31), "Účet : 311.0001");
    EXPECT_EQ(v.value(38), "Skupiny : protiúčet");
    EXPECT_EQ(v.value(36), "Všechny symboly");
    // The symbols' choice is named in every report's variables, the standard ones too.
    o.onlyOpenSymbols = true;
    EXPECT_EQ(JournalPrint::variables(o).value(36), "Pouze nevyrovnané symboly");
}

TEST_F(LedgerPrintTest, OnlyOpenSymbolsKeepsUnbalancedOnesAndOtherUsersRows) {
    const struct {
        const char* md;
        const char* dal;
        const char* amount;
        const char* symbol;
    } rows[] = {{"311.0000", "602.0000", "1000", "S1"}, {"221.0000", "311.0000", "999.99", "S1"},
                {"311.0000", "602.0000", "1000", "S2"}, {"221.0000", "311.0000", "1000", "S2"},
                {"311.0000", "602.0000", "5", ""}};
    // The braced list is evaluated left to right, so the first row gets day 1 + 0 and then the
    // number D-1, after n has become 1.
    int n = 0;
    for (const auto& r : rows)
        addRow({d(3, 1 + n++), QStringLiteral("D-%1").arg(n), QString::fromLatin1(r.md),
                QString::fromLatin1(r.dal), r.amount, QStringLiteral("001"), {}, QString::fromLatin1(r.symbol)});
    JournalPrintOptions o;
    o.from = d(1, 1);
    o.to = d(12, 31);
    o.account = QStringLiteral("311.0000");
    o.saldo = true;
    JournalPrint petr(firm(), QStringLiteral("PETR"));
    // With saldo and all symbols, PETR gets all five rows on 311.0000.
    EXPECT_EQ(petr.fill(o), 5);
    o.onlyOpenSymbols = true;
    o.detailedSaldo = true;
    EXPECT_EQ(JournalPrint::reportCode(o), "DENIKSD");
    // S1 debits 1000 and credits 999.99, so 0.01 stays open and both of its rows stay. S2 balances
    // to zero and is dropped. The row without a symbol is kept and grouped as '0', which gives 3.
    EXPECT_EQ(JournalPrint(firm(), QStringLiteral("ANNA")).fill(o), 3);
    // Grouping by user shows that ANNA's fill left PETR's five earlier rows in place.
    EXPECT_EQ(text(QStringLiteral("select ID_UZIVATEL, GROUP_SYMBOL, count(*) from DENIK_TISK group by 1, 2 "
                                  "order by 1, 2")),
              "ANNA|0|1;ANNA|S1|2;PETR|0|1;PETR|S1|2;PETR|S2|2");
    EXPECT_EQ(JournalPrint::variables(o).value(36), "Pouze nevyrovnané symboly");
}

}  // namespace
