/*
 * Tests JournalReports on journal rows seeded through SingleEntryFixture. recountBalance writes a
 * running KONC_STAV into the rows of a movement type for one year. The turnover prints, column
 * sums, financial closing and voucher each return a print code with numbered variables, checked as
 * amounts in Czech format. Each test adds rows with addRow, may adjust them with run, builds
 * JournalReports on the fixture's firm and transaction, and then reads results both from the
 * returned prints and from JDENIK or JKONTO through column.
 */
#include <gtest/gtest.h>

#include "books_single/JournalReports.h"
#include "books_single/SingleEntryFixture.h"

namespace {

class JournalReportsTest : public SingleEntryFixture {};

TEST_F(JournalReportsTest, TheMovementTypeRecountWritesARunningBalanceOverTheYear) {
    addRow(QStringLiteral("2026-01-10"), QStringLiteral("A"), QStringLiteral("100"), QStringLiteral("0"));
    addRow(QStringLiteral("2026-02-10"), QStringLiteral("B"), QStringLiteral("0"), QStringLiteral("100"));
    addRow(QStringLiteral("2026-03-10"), QStringLiteral("C"), QStringLiteral("50"), QStringLiteral("0"));
    // Row D is dated 2025, so the 2026 recount leaves its KONC_STAV null, which the query below
    // shows as -1 through coalesce.
    addRow(QStringLiteral("2025-12-31"), QStringLiteral("D"), QStringLiteral("7"), QStringLiteral("0"));
    // B becomes a transit row, yet the running balance still passes through it: A brings it to
    // 100, B takes it back to 0 and C adds 50.
    run(QStringLiteral("update JDENIK set PP = 'T' where SYMBOL = 'B'"));
    JournalReports r(firm(), *tx);
    r.recountBalance(QStringLiteral("BANKA"), 2026);
    const auto print = r.movementTypeTurnover(QStringLiteral("BANKA"), 2026, QDate(2026, 3, 1),
                                              QDate(2026, 3, 31));
    ASSERT_TRUE(print);
    // Ordering by DATUM puts the 2025 row D first, ahead of the three 2026 rows.
    EXPECT_EQ(column(QStringLiteral("select SYMBOL || '/' || coalesce(cast(KONC_STAV as integer), -1) "
                                    "from JDENIK order by DATUM")),
              (QStringList{u"D/-1"_qs, u"A/100"_qs, u"B/0"_qs, u"C/50"_qs}));
    // The transit row of a bank type: B_VYDEJ 100 and PP_PRIJEM 100.
    EXPECT_EQ(column(QStringLiteral("select cast(B_VYDEJ as integer) || '/' || cast(PP_PRIJEM as "
                                    "integer) from JDENIK where SYMBOL = 'B'")),
              QStringList{u"100/100"_qs});
    EXPECT_EQ(print->code, u"JDENIK_F1");
    EXPECT_EQ(print->variables.value(23), u"BANKA - Banka");
    // Both March openings read 100,00 because rows A and B, each of 100, lie before 1 March.
    EXPECT_EQ(print->variables.value(24), u"100,00");
    EXPECT_EQ(print->variables.value(25), u"100,00");
    EXPECT_EQ(print->variables.value(28), u"Období od 1.3.2026 do 31.3.2026");
    // A period with nothing before it prints its openings as 0,00, in either turnover print.
    const auto january = r.movementTypeTurnover(QStringLiteral("BANKA"), 2026, QDate(2026, 1, 1),
                                                QDate(2026, 1, 31));
    const auto kontoJanuary = r.entryTypeTurnover(QStringLiteral("TRZBY"), 2026, QDate(2026, 1, 1),
                                                  QDate(2026, 1, 31));
    ASSERT_TRUE(january && kontoJanuary);
    for (int v : {24, 25}) EXPECT_EQ(january->variables.value(v), u"0,00") << v;
    for (int v : {24, 25, 26, 27}) EXPECT_EQ(kontoJanuary->variables.value(v), u"0,00") << v;
    // A cancelled period prints nothing.
    EXPECT_FALSE(r.movementTypeTurnover(QStringLiteral("BANKA"), 2026, QDate(), QDate()));
}

TEST_F(JournalReportsTest, SumsTurnoversAndVouchers) {
    // Row A is an income of 12100, split into PZ22 10000, PDPH22 2100 and PSLUZBY 10000. Row B is
    // an expense of 40 in VMAT. The trailing strings are column and value lists, each starting
    // with a comma.
    addRow(QStringLiteral("2026-01-10"), QStringLiteral("A"), QStringLiteral("12100"), QStringLiteral("0"),
           QStringLiteral(", PZ22, PDPH22, PSLUZBY"), QStringLiteral(", 10000, 2100, 10000"));
    addRow(QStringLiteral("2026-02-10"), QStringLiteral("B"), QStringLiteral("0"), QStringLiteral("40"),
           QStringLiteral(", VMAT"), QStringLiteral(", 40"));
    // NIC names no JKONTO entry, and this drives the not-found dialog of entryTypesTurnover below.
    run(QStringLiteral("update JDENIK set KONTO = 'NIC' where SYMBOL = 'B'"));
    JournalReports r(firm(), *tx);
    // Amounts in the Czech form the prints show everywhere.
    const auto sums = r.columnSums(2026);
    // Variable 30 carries A's 12100, variable 39 carries B's 40 and variable 55 carries A's VAT of
    // 2100.
    EXPECT_EQ(sums.variables.value(30), u"12 100,00");
    EXPECT_EQ(sums.variables.value(39), u"40,00");
    EXPECT_EQ(sums.variables.value(55), u"2 100,00");
    const auto closing = r.financialClosing(QDate(2026, 1, 1), QDate(2026, 12, 31));
    EXPECT_EQ(closing.variables.value(26), u"10 000,00");
    EXPECT_EQ(closing.variables.value(28), u"40,00");
    // In a February period row A lies before the start, so its gross 12100 and base 10000 appear
    // in the openings 24 and 26.
    const auto konto = r.entryTypeTurnover(QStringLiteral("TRZBY"), 2026, QDate(2026, 2, 1), QDate(2026, 2, 28));
    ASSERT_TRUE(konto);
    EXPECT_EQ(konto->variables.value(24), u"12 100,00");
    EXPECT_EQ(konto->variables.value(26), u"10 000,00");

    const auto all = r.entryTypesTurnover(QDate(2026, 1, 1), QDate(2026, 12, 31), dialogs);
    EXPECT_EQ(all.code, u"JKONTO_F1");
    // NIC is not the last group of the walk in KONTO order: named at the change, two blanks.
    EXPECT_EQ(dialogs.texts(), QStringList{u"Dané konto není nalezeno v JKONTO  >NIC<"_qs});
    // TRZBY takes the base of 10000 as its turnover, not the gross of 12100.
    EXPECT_EQ(column(QStringLiteral("select cast(OBRATY_PRIJEM as integer) from JKONTO where ID = 'TRZBY'")),
              QStringList{u"10000"_qs});
    // The last group is named with one blank; a period without rows names the empty entry type.
    run(QStringLiteral("update JDENIK set KONTO = 'ZZZ' where SYMBOL = 'B'"));
    dialogs.clear();
    r.entryTypesTurnover(QDate(2026, 1, 1), QDate(2026, 12, 31), dialogs);
    EXPECT_EQ(dialogs.texts(), QStringList{u"Dané konto není nalezeno v JKONTO >ZZZ<"_qs});
    dialogs.clear();
    // There are no 2025 rows, so the message shows nothing between the brackets.
    r.entryTypesTurnover(QDate(2025, 1, 1), QDate(2025, 12, 31), dialogs);
    EXPECT_EQ(dialogs.texts(), QStringList{u"Dané konto není nalezeno v JKONTO ><"_qs});

    const qint64 expense = column(QStringLiteral("select AIC from JDENIK where SYMBOL = 'B'")).value(0).toLongLong();
    const auto voucher = r.voucher(expense);
    ASSERT_TRUE(voucher);
    EXPECT_EQ(voucher->code, u"JDENIK_V");
    EXPECT_EQ(voucher->variables.value(23), u"Výdajový pokladní doklad");
    // Printing the voucher of row B leaves its VZ0 at 0, because B carries its 40 only in VMAT.
    EXPECT_EQ(column(QStringLiteral("select VZ0 from JDENIK where SYMBOL = 'B'")), QStringList{u"0"_qs});
}

}  // namespace
