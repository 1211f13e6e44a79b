/*
 * Tests JournalRowRules, which fills, settles, splits, checks and stores JDENIK rows, together
 * with the Saldo_symbolu balance query. Each test starts with a row in a journal dataset, made by
 * newRow, by JournalRowRules::journal or by editRow. It settles the row against an invoice with
 * Button3Click or Button6Click, splits it with Button7Click, Button8Click or splitAtRate, and then
 * stores it with bt_okClick or drive. After that the test reads the row's columns and the invoice
 * payment through payment(). The rules object keeps state between calls: messages(),
 * Chyba_kontroly, and dialogs shown or suppressed through Bez_hlaseni.
 */
#include <gtest/gtest.h>

#include "books_single/SymbolBalance.h"
#include "books_single/SingleEntryFixture.h"

namespace {

using Side = JournalRowRules::Side;

// The fixture supplies firm(), tx, the current centre(), dialogs, invoices (addInvoice), stored
// rows (addRow) and query helpers.
class JournalRowRulesTest : public SingleEntryFixture {
protected:
    // A new row of the current centre paying the symbol.
    std::unique_ptr<db::Dataset> newRow(const char* date, const char* symbol, const char* prijem,
                                        const char* vydej = "0") {
        // The returned dataset owns the appended row, which stays unsaved until bt_okClick stores
        // it. The row defaults to the BANKA movement type, the TRZBY entry type and the fixture's
        // centre.
        auto row = JournalRowRules::journal(firm(), *tx);
        row->append();
        row->setField(QStringLiteral("DATUM"), QDate::fromString(QString::fromLatin1(date), Qt::ISODate));
        row->setField(QStringLiteral("SYMBOL"), QString::fromLatin1(symbol));
        row->setField(QStringLiteral("PRIJEM"), dec(prijem));
        row->setField(QStringLiteral("VYDEJ"), dec(vydej));
        row->setField(QStringLiteral("STRED"), centre());
        row->setField(QStringLiteral("POHYB"), QStringLiteral("BANKA"));
        row->setField(QStringLiteral("KONTO"), QStringLiteral("TRZBY"));
        return row;
    }
    qint64 count(const QString& where) {
        // The where text is appended to the query as raw SQL, so callers pass a full condition
        // such as "1 = 1".
        return scalar(QStringLiteral("select count(*) from JDENIK where ") + where).toInt();
    }
};

// The scenario of a new user: an invoice of 1 000 Kč + 21 % paid by 600 and then 610.
TEST_F(JournalRowRulesTest, TwoPaymentsSettleAnInvoiceAndItsStateFollowsEachSaveAndDelete) {
    // The invoice has a zero base of 0, a basic base of 1000 and basic VAT of 210, which makes
    // 1210 gross.
    addInvoice(QStringLiteral("VFA"), QStringLiteral("00001"), QStringLiteral("0"),
               QStringLiteral("1000"), QStringLiteral("210"));
    JournalRowRules r = rules();
    auto row = JournalRowRules::journal(firm(), *tx);
    row->append();
    row->setField(QStringLiteral("POHYB"), QStringLiteral("BANKA"));
    row->setField(QStringLiteral("DATUM"), QDate(2026, 3, 10));
    // Filling from the document copies the invoice's gross 1210 into PRIJEM and its entry type
    // into KONTO.
    ASSERT_TRUE(r.fillFromDocument(*row, QStringLiteral("VFA"), QStringLiteral("00001"), centre()));
    EXPECT_EQ(col(*row, "PRIJEM"), dec("1210"));
    EXPECT_EQ(row->field(QStringLiteral("KONTO")).trimmed(), u"TRZBY");
    // The user types 600 and leaves the field: settled again and split.
    row->setField(QStringLiteral("PRIJEM"), dec("600"));
    // Settlement pays the open VAT first: 210 to PDPH22, with the remaining 390 going to PZ22. The
    // entry-type split then puts that 390 base into PSLUZBY.
    ASSERT_TRUE(r.Button3Click(*row));
    ASSERT_TRUE(r.Button7Click(*row));
    EXPECT_EQ(col(*row, "PDPH22"), dec("210"));
    EXPECT_EQ(col(*row, "PZ22"), dec("390"));
    EXPECT_EQ(col(*row, "PSLUZBY"), dec("390"));
    // Storing the row fills B_PRIJEM and raises the invoice's paid amount to 600, still
    // incomplete.
    ASSERT_TRUE(r.bt_okClick(*row)) << r.messages().join(u'|').toStdString();
    EXPECT_EQ(col(*row, "B_PRIJEM"), dec("600"));
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("00001")).uhrazeno, dec("600"));
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("00001")).kompletne, u"F");

    // The second payment of 610 closes the invoice: 1210 - 600. Its VAT was already paid by the
    // first row, so all 610 lands in PZ22.
    auto second = newRow("2026-03-20", "VFA-00001", "610");
    ASSERT_TRUE(r.Button3Click(*second));
    r.Button7Click(*second);
    EXPECT_EQ(col(*second, "PDPH22"), dec("0"));
    EXPECT_EQ(col(*second, "PZ22"), dec("610"));
    ASSERT_TRUE(r.bt_okClick(*second));
    const auto paid = payment(QStringLiteral("VFA"), QStringLiteral("00001"));
    EXPECT_EQ(paid.uhrazeno, dec("1210"));
    EXPECT_EQ(paid.datum, QDate(2026, 3, 20));
    EXPECT_EQ(paid.kompletne, u"T");

    // Deleting the second row takes its 610 back off the invoice, and it is open again.
    ASSERT_TRUE(r.deleteRow(second->field(QStringLiteral("AIC")).toInt()));
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("00001")).uhrazeno, dec("600"));
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("00001")).kompletne, u"F");
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

TEST_F(JournalRowRulesTest, SettlementFillsWhatEarlierPaymentsLeftOpen) {
    // Invoice: base 0 100, basic base 1000, basic VAT 210, reduced base 200 and VAT 24.
    addInvoice(QStringLiteral("VFA"), QStringLiteral("00002"), QStringLiteral("100"),
               QStringLiteral("1000"), QStringLiteral("210"), centre(), QStringLiteral("200"),
               QStringLiteral("24"));
    struct Case {
        const char* name;
        const char* prijem;
        const char* pdph5;
        const char* pdph22;
        const char* pz5;
        const char* pz22;
        const char* pz0;
    };
    // Each row is settled but never stored, so every case sees the whole invoice open. Worked
    // example for 300: reduced VAT 24 plus basic VAT 210 makes 234, and the other 66 goes to the
    // reduced base PZ5. For 1600: 24 + 210 + 200 + 1000 = 1434, and the surplus of 166 goes to
    // PZ0. For 1534.009: the surplus of 100.009 is cut to 100.
    const Case cases[] = {
        {"reduced VAT first", "20", "20", "0", "0", "0", "0"},
        {"VAT, then bases", "300", "24", "210", "66", "0", "0"},
        {"all open and a surplus to base 0", "1600", "24", "210", "200", "1000", "166"},
        {"a surplus below a heller is dropped", "1534.009", "24", "210", "200", "1000", "100"},
    };
    JournalRowRules r = rules();
    for (const Case& c : cases) {
        auto row = newRow("2026-03-10", "VFA-00002", c.prijem);
        ASSERT_TRUE(r.Button3Click(*row)) << c.name;
        EXPECT_EQ(col(*row, "PDPH5"), dec(c.pdph5)) << c.name;
        EXPECT_EQ(col(*row, "PDPH22"), dec(c.pdph22)) << c.name;
        EXPECT_EQ(col(*row, "PZ5"), dec(c.pz5)) << c.name;
        EXPECT_EQ(col(*row, "PZ22"), dec(c.pz22)) << c.name;
        EXPECT_EQ(col(*row, "PZ0"), dec(c.pz0)) << c.name;
    }
    // An earlier payment (archive of an earlier year) and one of the day before count.
    run(QStringLiteral("insert into ARCHIV_UHRAD (AIC, DATUM, SYMBOL, DPH5, DPH22, STRED) values "
                       "(1, '2025-12-01', 'VFA-00002', 24, 100, '001')"));
    addRow(QStringLiteral("2026-03-09"), QStringLiteral("VFA-00002"), QStringLiteral("110"),
           QStringLiteral("0"), QStringLiteral(", PDPH22"), QStringLiteral(", 110"));
    auto row = newRow("2026-03-10", "VFA-00002", "300");
    ASSERT_TRUE(r.Button3Click(*row));
    EXPECT_EQ(col(*row, "PDPH5"), dec("0"));
    EXPECT_EQ(col(*row, "PDPH22"), dec("0"));
    EXPECT_EQ(col(*row, "PZ5"), dec("200"));
    EXPECT_EQ(col(*row, "PZ22"), dec("100"));
}

TEST_F(JournalRowRulesTest, ExpenseSettlementFillsBaseZeroThird) {
    // The received invoice has a zero base of 40, a basic base of 50 and VAT of 10.
    addInvoice(QStringLiteral("PFA"), QStringLiteral("00001"), QStringLiteral("40"),
               QStringLiteral("50"), QStringLiteral("10"));
    JournalRowRules r = rules();
    auto row = newRow("2026-03-10", "PFA-00001", "0", "100");
    row->setField(QStringLiteral("KONTO"), QStringLiteral("NAKUP"));
    // The expense settlement of 100 fills VAT 10, then VZ22 50, and only then the remaining 40
    // into VZ0.
    ASSERT_TRUE(r.Button6Click(*row));
    EXPECT_EQ(col(*row, "VDPH22"), dec("10"));
    EXPECT_EQ(col(*row, "VZ0"), dec("40"));
    EXPECT_EQ(col(*row, "VZ22"), dec("50"));
    // The expense split puts the whole base, 50 + 40 = 90, into VMAT under NAKUP.
    r.Button8Click(*row);
    EXPECT_EQ(col(*row, "VMAT"), dec("90"));
    ASSERT_TRUE(r.bt_okClick(*row)) << r.messages().join(u'|').toStdString();
    // A received invoice paid by an expense row is written as paid with a positive amount.
    EXPECT_EQ(payment(QStringLiteral("PFA"), QStringLiteral("00001")).uhrazeno, dec("100"));
    EXPECT_EQ(payment(QStringLiteral("PFA"), QStringLiteral("00001")).kompletne, u"T");
}

TEST_F(JournalRowRulesTest, SameDayPaymentsCountByKeyAndTheRowNeverCountsItself) {
    addRow(QStringLiteral("2026-03-10"), QStringLiteral("VFA-7"), QStringLiteral("100"),
           QStringLiteral("0"), QStringLiteral(", PZ0"), QStringLiteral(", 100"));
    addRow(QStringLiteral("2026-03-10"), QStringLiteral("VFA-7"), QStringLiteral("50"),
           QStringLiteral("0"), QStringLiteral(", PZ0"), QStringLiteral(", 50"));
    const qint64 first = scalar(QStringLiteral("select min(AIC) from JDENIK")).toInt();
    const qint64 second = scalar(QStringLiteral("select max(AIC) from JDENIK")).toInt();
    SymbolBalanceQuery q;
    q.symbol = QStringLiteral("VFA-7");
    q.date = QDate(2026, 3, 10);
    // Among rows of the same date, only those with a smaller AIC than q.aic count. With the second
    // row's key only the first row's 100 counts, and with the first row's key nothing does.
    q.aic = q.self = second;
    EXPECT_EQ(Saldo_symbolu(firm(), *tx, q).zakl0, dec("100"));
    q.aic = q.self = first;
    EXPECT_EQ(Saldo_symbolu(firm(), *tx, q).zakl0, dec("0"));
    q.aic.reset();
    q.self.reset();
    // With no key set, both same-day rows count: 100 + 50.
    EXPECT_EQ(Saldo_symbolu(firm(), *tx, q).zakl0, dec("150"));
    // A row whose date was moved later does not count itself as an earlier payment.
    q.date = QDate(2026, 3, 11);
    q.self = q.aic = second;
    // On 11 March both rows are earlier by date, but self excludes the second row, which leaves
    // 100.
    EXPECT_EQ(Saldo_symbolu(firm(), *tx, q).zakl0, dec("100"));
    q.signTurn = true;
    // signTurn reverses the sign of the balance, so the income of 100 reads as -100.
    EXPECT_EQ(Saldo_symbolu(firm(), *tx, q).total(), dec("-100"));
}

// "Dle dokladu" on a new row preset to the current centre finds the document of another
// centre (the row takes its centre, where its payments count); one of the row's own centre
// comes first.
TEST_F(JournalRowRulesTest, SettlementFindsTheDocumentOfAnotherCentre) {
    // The invoice belongs to centre 002, and the payment of 210 VAT recorded there already covers
    // its VAT.
    addInvoice(QStringLiteral("VFA"), QStringLiteral("00002"), QStringLiteral("0"), QStringLiteral("1000"),
               QStringLiteral("210"), QStringLiteral("002"));
    addRow(QStringLiteral("2026-03-01"), QStringLiteral("VFA-00002"), QStringLiteral("210"), QStringLiteral("0"),
           QStringLiteral(", PDPH22"), QStringLiteral(", 210"), QStringLiteral("002"));
    JournalRowRules r = rules();
    auto row = newRow("2026-03-10", "VFA-00002", "1000");
    // The new row starts in the fixture's centre, and settlement switches it to 002, where the
    // document is found.
    ASSERT_TRUE(r.Button3Click(*row)) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(row->field(QStringLiteral("STRED")).trimmed(), u"002");
    // The VAT paid before in that centre is not paid again.
    EXPECT_EQ(col(*row, "PDPH22"), dec("0"));
    EXPECT_EQ(col(*row, "PZ22"), dec("1000"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();

    // A second invoice with the same number in the row's own centre wins over the one in 002, so
    // STRED stays unchanged and its zero base of 500 is taken.
    addInvoice(QStringLiteral("VFA"), QStringLiteral("00002"), QStringLiteral("500"), QStringLiteral("0"),
               QStringLiteral("0"));
    auto own = newRow("2026-03-10", "VFA-00002", "500");
    ASSERT_TRUE(r.Button3Click(*own));
    EXPECT_EQ(own->field(QStringLiteral("STRED")).trimmed(), centre());
    EXPECT_EQ(col(*own, "PZ0"), dec("500"));
}

TEST_F(JournalRowRulesTest, AMissingDocumentOrSymbolLeavesTheVatColumnsEmpty) {
    JournalRowRules r = rules();
    // The first symbol lacks the dash separator, and the second names no existing document. Both
    // fail and clear the VAT columns, PZ0 included.
    for (const char* symbol : {"VFA00001", "VFA-99999"}) {
        auto row = newRow("2026-03-10", symbol, "100");
        row->setField(QStringLiteral("PZ0"), dec("100"));
        EXPECT_FALSE(r.Button3Click(*row));
        EXPECT_EQ(col(*row, "PZ0"), dec("0"));
        EXPECT_EQ(dialogs.texts().last(),
                  QStringLiteral("Doklad není nalezen ! (") + QLatin1String(symbol) + u')');
    }
    auto row = newRow("2026-03-10", "", "100");
    EXPECT_FALSE(r.Button3Click(*row));
    EXPECT_EQ(dialogs.texts().last(), u"Číslo dokladu není v poli SYMBOL uvedeno...");
    // Silent while driven.
    dialogs.clear();
    r.Bez_hlaseni = true;
    EXPECT_FALSE(r.Button3Click(*row));
    EXPECT_TRUE(dialogs.texts().isEmpty());
    // messages() keeps every text across calls, including those suppressed while Bez_hlaseni is
    // set: two not-found texts, the empty-symbol text and the silent repeat.
    EXPECT_EQ(r.messages().size(), 4);
}

TEST_F(JournalRowRulesTest, RateButtonsSplitAGrossAmountOnceToHellers) {
    JournalRowRules r = rules();
    auto row = newRow("2026-03-10", "", "121");
    row->setField(QStringLiteral("POSOBNI"), dec("0"));
    // Rate2 splits 121 into a base of 100 and VAT of 21.
    ASSERT_TRUE(r.splitAtRate(*row, Side::Income, JournalRowRules::RateButton::Rate2));
    EXPECT_EQ(col(*row, "PZ22"), dec("100"));
    EXPECT_EQ(col(*row, "PDPH22"), dec("21"));
    // Amounts at several rates added one after another.
    r.splitAtRate(*row, Side::Income, JournalRowRules::RateButton::Rate1, dec("112"));
    r.splitAtRate(*row, Side::Income, JournalRowRules::RateButton::Zero, dec("5"));
    EXPECT_EQ(col(*row, "PZ5"), dec("100"));
    EXPECT_EQ(col(*row, "PDPH5"), dec("12"));
    EXPECT_EQ(col(*row, "PZ0"), dec("5"));
    EXPECT_EQ(col(*row, "PZ22"), dec("100"));
    // Whole-amount mode replaces and clears the other columns; the part outside the base stays out.
    row->setField(QStringLiteral("POSOBNI"), dec("21"));
    // Whole-amount mode splits PRIJEM - POSOBNI = 100 at Rate1: 100 / 1.12 = 89.2857, so the base
    // is 89.29 and the VAT is 10.71. The other columns are zeroed.
    r.splitAtRate(*row, Side::Income, JournalRowRules::RateButton::Rate1);
    EXPECT_EQ(col(*row, "PZ5"), dec("89.29"));
    EXPECT_EQ(col(*row, "PDPH5"), dec("10.71"));
    EXPECT_EQ(col(*row, "PZ0") + col(*row, "PZ22") + col(*row, "PDPH22"), dec("0"));
    // 0.05 * 21 / 121 = 0.0087, which rounds to 0.01. A negative gross gives a negative VAT of the
    // same size. A rate of -100, which would divide by zero, yields 0.
    EXPECT_EQ(JournalRowRules::vatOf(dec("0.05"), Decimal(21)), dec("0.01"));
    EXPECT_EQ(JournalRowRules::vatOf(dec("-121"), Decimal(21)), dec("-21"));
    EXPECT_EQ(JournalRowRules::vatOf(dec("100"), Decimal(-100)), dec("0"));
}

// "Rozúčtovat dle KONTO" on a side typed as one amount: a VAT payer's 1 210 is split into
// base and VAT at the basic rate first (as its button splits it), and the categories take the
// base, so the row passes its check; a non-payer's whole amount goes into the categories.
TEST_F(JournalRowRulesTest, TheEntryTypeSplitOfAnUnsplitSidePassesTheRowsCheck) {
    // ZBOZI sends 100 percent of the base to goods on either side and is not a transit entry type
    // (PP 'F').
    run(QStringLiteral("insert into JKONTO (ID, PP, KOEF_PZBOZI, KOEF_VZBOZI) values ('ZBOZI', 'F', 100, 100)"));
    const struct {
        bool payer;
        Side side;
        const char* columns;  // base 22, VAT 22, goods
        const char* expected;
    } cases[] = {
        {true, Side::Income, "PZ22 PDPH22 PZBOZI", "1000 210 1000"},
        {true, Side::Expense, "VZ22 VDPH22 VZBOZI", "1000 210 1000"},
        {false, Side::Income, "PZ22 PDPH22 PZBOZI", "0 0 1210"},
        {false, Side::Expense, "VZ22 VDPH22 VZBOZI", "0 0 1210"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "payer " << c.payer << ", " << c.columns);
        JournalRowRules r = rules();
        // A VAT payer's 1210 is first split at the basic rate into 1000 + 210, and goods take the
        // 1000. A non-payer's goods take all 1210.
        r.setVatPayer(c.payer);
        const bool income = c.side == Side::Income;
        auto row = newRow("2026-03-10", "", income ? "1210" : "0", income ? "0" : "1210");
        row->setField(QStringLiteral("KONTO"), QStringLiteral("ZBOZI"));
        ASSERT_TRUE(income ? r.Button7Click(*row) : r.Button8Click(*row));
        QStringList got;
        for (const QString& column : QString::fromLatin1(c.columns).split(u' '))
            got << col(*row, column.toLatin1().constData()).toString();
        EXPECT_EQ(got.join(u' '), QString::fromLatin1(c.expected));
        EXPECT_TRUE(r.checkRow(*row)) << r.messages().join(u'|').toStdString();
    }
}

TEST_F(JournalRowRulesTest, EntryTypeSplitsAndTransitRows) {
    // MIX sends 60 percent to PSLUZBY and 50 percent to PZBOZI, 110 percent in all. PRUB is a
    // transit entry type, and NIC has no coefficients.
    run(QStringLiteral("insert into JKONTO (ID, PP, KOEF_PSLUZBY, KOEF_PZBOZI) values ('MIX', "
                       "'F', 60, 50)"));
    run(QStringLiteral("insert into JKONTO (ID, PP) values ('PRUB', 'T')"));
    run(QStringLiteral("insert into JKONTO (ID) values ('NIC')"));
    JournalRowRules r = rules();
    auto row = newRow("2026-03-10", "", "121");
    row->setField(QStringLiteral("KONTO"), QStringLiteral("MIX"));
    r.splitAtRate(*row, Side::Income, JournalRowRules::RateButton::Rate2);
    r.Button7Click(*row);
    // On the base of 100 from Rate2, the categories get 60 and 50, which sum to 110, more than the
    // base.
    EXPECT_EQ(col(*row, "PSLUZBY"), dec("60"));
    EXPECT_EQ(col(*row, "PZBOZI"), dec("50"));
    // Percentages over 100 are applied as they are; the check then fails.
    EXPECT_FALSE(r.KontrolaPrijmu(*row));
    EXPECT_TRUE(r.Chyba_kontroly);

    // An income put back to 0 takes its categories to 0 with it, so the row passes again.
    row->setField(QStringLiteral("PRIJEM"), dec("0"));
    r.clearVat(*row, Side::Income);
    r.Button7Click(*row);
    EXPECT_EQ(col(*row, "PSLUZBY") + col(*row, "PZBOZI"), dec("0"));
    // Chyba_kontroly stays set after a failed check, so it is cleared before the next one.
    r.Chyba_kontroly = false;
    EXPECT_TRUE(r.KontrolaPrijmu(*row));
    row->setField(QStringLiteral("PRIJEM"), dec("121"));

    row->setField(QStringLiteral("KONTO"), QStringLiteral("NIC"));
    // An entry type without coefficients puts nothing into the categories.
    r.Button7Click(*row);
    EXPECT_EQ(col(*row, "PSLUZBY") + col(*row, "PZBOZI"), dec("0"));

    auto transit = newRow("2026-03-10", "", "0", "100");
    transit->setField(QStringLiteral("KONTO"), QStringLiteral("PRUB"));
    // A transit entry type marks the row PP 'T' and moves the expense outside the tax base into
    // VOSOBNI.
    r.Button8Click(*transit);
    EXPECT_EQ(transit->field(QStringLiteral("PP")).trimmed(), u"T");
    EXPECT_EQ(col(*transit, "VOSOBNI"), dec("100"));
    // channelColumns crosses the amount: the bank side as B_VYDEJ and the transit side as
    // PP_PRIJEM.
    ASSERT_TRUE(r.channelColumns(*transit));
    EXPECT_EQ(col(*transit, "B_VYDEJ"), dec("100"));
    EXPECT_EQ(col(*transit, "PP_PRIJEM"), dec("100"));
    EXPECT_EQ(col(*transit, "PP_VYDEJ"), dec("0"));
}

// A row written without a window under a transit entry type (a cash withdrawal, a transfer
// between own accounts) carries its amount outside the tax base with no base, VAT or
// category beside it, passes its check and is stored crossed into the transit columns; with
// a symbol, what the settlement put into the bases goes too.
TEST_F(JournalRowRulesTest, ADrivenTransitRowLiesOutsideTheTaxBaseAndIsStored) {
    // PRUB has category coefficients, but as a transit entry type the driven rows must still leave
    // PSLUZBY and VMAT at 0.
    run(QStringLiteral("insert into JKONTO (ID, NAZEV, PP, KOEF_PSLUZBY, KOEF_VMAT) values "
                       "('PRUB', 'Převod', 'T', 100, 100)"));
    addInvoice(QStringLiteral("VFA"), QStringLiteral("00009"), QStringLiteral("0"),
               QStringLiteral("1000"), QStringLiteral("210"));
    const struct {
        const char* name;
        bool payer, income;
        const char* symbol;
    } cases[] = {{"withdrawal, VAT payer", true, false, ""},
                 {"deposit, VAT payer", true, true, ""},
                 {"withdrawal, non-payer", false, false, ""},
                 {"deposit naming a document, VAT payer", true, true, "VFA-00009"}};
    auto journal = JournalRowRules::journal(firm(), *tx);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JournalRowRules r = rules(c.payer);
        r.Bez_hlaseni = true;
        JournalRowRules::DrivenRow in;
        in.datum = QDate(2026, 3, 12);
        // The voucher number includes the count of stored rows, so each case gets a distinct
        // number.
        in.cisloDokladu = QStringLiteral("B-%1").arg(count(QStringLiteral("1 = 1")));
        in.pohyb = QStringLiteral("BANKA");
        in.konto = QStringLiteral("PRUB");
        in.symbol = QString::fromLatin1(c.symbol);
        in.amount = dec("5000");
        in.income = c.income;
        // drive appends, settles, splits, checks and stores one row in the journal dataset, whose
        // current row is then read back.
        ASSERT_TRUE(r.drive(*journal, in)) << r.messages().join(u'|').toStdString();
        const char* side = c.income ? "P" : "V";
        EXPECT_EQ(col(*journal, c.income ? "POSOBNI" : "VOSOBNI"), dec("5000"));
        Decimal rest;
        for (const char* column : {"Z0", "Z5", "Z22", "DPH5", "DPH22"})
            rest += journal->field(QLatin1String(side) + QLatin1String(column)).toDecimal();
        rest += col(*journal, "PSLUZBY") + col(*journal, "VMAT");
        EXPECT_EQ(rest, dec("0"));
        EXPECT_EQ(journal->field(QStringLiteral("PP")).trimmed(), u"T");
        EXPECT_EQ(col(*journal, c.income ? "B_PRIJEM" : "B_VYDEJ"), dec("5000"));
        // The transit column is the opposite of the bank side: a deposit goes to PP_VYDEJ and a
        // withdrawal to PP_PRIJEM.
        EXPECT_EQ(col(*journal, c.income ? "PP_VYDEJ" : "PP_PRIJEM"), dec("5000"));
    }
    // All four driven rows are stored as transit rows.
    EXPECT_EQ(count(QStringLiteral("PP = 'T'")), 4);
}

TEST_F(JournalRowRulesTest, ChecksPassOrFailByAHeller) {
    struct Case {
        const char* name;
        bool payer;
        bool expense;
        const char* amount;
        const char* z0;
        const char* category;
        int messages;
        const char* firstMessage;  // its second line
    };
    // The amounts differ by tenths of hellers: 99.991 misses 100 by 0.009 and passes, while 99.99
    // misses by a full heller and fails. When both sums are off, two dialogs appear, in the order
    // given by firstMessage.
    const Case cases[] = {
        {"payer, all agree", true, false, "100", "100", "100", 0, ""},
        {"payer, a difference below a heller", true, false, "100", "99.991", "100", 0, ""},
        {"payer, a heller off the VAT total", true, false, "100", "99.99", "99.99", 1,
         "Firemní část příjmu (PRIJEM-POSOBNI)"},
        {"payer, categories off the bases", true, false, "100", "100", "90", 1,
         "Součty základů DPH (SOUCET ZAKLADU DPH)"},
        {"payer, both off", true, false, "100", "90", "80", 2, "Firemní část příjmu (PRIJEM-POSOBNI)"},
        {"non-payer, categories alone", false, false, "100", "0", "100", 0, ""},
        {"non-payer, categories off", false, false, "100", "100", "99", 1, "Firemní část příjmu (PRIJEM-POSOBNI)"},
        {"expense, all agree", true, true, "100", "100", "100", 0, ""},
        {"expense, off the VAT total", true, true, "100", "99", "99", 1, " Firemní část výdajů (VYDEJ-VOSOBNI)"},
        {"expense, non-payer, categories off", false, true, "100", "0", "99", 1,
         "Firemní část výdajů (VYDEJ-VOSOBNI)"},
    };
    for (const Case& c : cases) {
        JournalRowRules r = rules(c.payer);
        dialogs.clear();
        auto row = c.expense ? newRow("2026-03-10", "", "0", c.amount) : newRow("2026-03-10", "", c.amount);
        row->setField(c.expense ? u"VZ0"_qs : u"PZ0"_qs, dec(c.z0));
        row->setField(c.expense ? u"VMAT"_qs : u"PSLUZBY"_qs, dec(c.category));
        EXPECT_EQ(c.expense ? r.KontrolaVydeje(*row) : r.KontrolaPrijmu(*row), c.messages == 0) << c.name;
        EXPECT_EQ(dialogs.texts().size(), c.messages) << c.name;
        EXPECT_EQ(r.Chyba_kontroly, c.messages > 0) << c.name;
        // Only the second line of the first dialog is compared.
        if (c.messages > 0)
            EXPECT_EQ(dialogs.texts().value(0).section(u'\n', 1, 1), QString::fromUtf8(c.firstMessage)) << c.name;
    }
}

TEST_F(JournalRowRulesTest, OnlyAPassingRowIsStored) {
    addInvoice(QStringLiteral("VFA"), QStringLiteral("00003"), QStringLiteral("0"),
               QStringLiteral("1000"), QStringLiteral("210"));
    JournalRowRules r = rules();
    struct Case {
        const char* name;
        const char* pohyb;
        const char* konto;
        const char* psluzby;
    };
    run(QStringLiteral("insert into JPOHYBY (ID, TYP) values ('XX', 'X')"));
    // Cases, in order: a category total of 1 against a base of 121, a movement type missing from
    // JPOHYBY, a movement type whose TYP gives no channel, and an entry type missing from JKONTO.
    const Case cases[] = {{"failing check", "BANKA", "TRZBY", "1"},
                          {"unknown movement type", "NIC", "TRZBY", "100"},
                          {"movement type of no channel", "XX", "TRZBY", "100"},
                          {"unknown entry type", "BANKA", "NIC", "100"}};
    for (const Case& c : cases) {
        auto row = newRow("2026-03-10", "VFA-00003", "121");
        row->setField(QStringLiteral("POHYB"), QString::fromLatin1(c.pohyb));
        row->setField(QStringLiteral("KONTO"), QString::fromLatin1(c.konto));
        row->setField(QStringLiteral("PZ0"), dec("121"));
        row->setField(QStringLiteral("PSLUZBY"), dec(c.psluzby));
        EXPECT_FALSE(r.bt_okClick(*row)) << c.name;
        // A refused row keeps its Insert state, so the user can correct it and try again.
        EXPECT_EQ(row->state(), db::DatasetState::Insert) << c.name;
    }
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 0);
    // Since no row was stored, the invoice stays unpaid.
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("00003")).uhrazeno, dec("0"));
}

TEST_F(JournalRowRulesTest, AFailureAfterTheRowWriteChangesNeitherRowNorInvoice) {
    addInvoice(QStringLiteral("VFA"), QStringLiteral("00004"), QStringLiteral("0"),
               QStringLiteral("1000"), QStringLiteral("210"));
    JournalRowRules r = rules();
    auto row = newRow("2026-03-10", "VFA-00004", "600");
    r.Button3Click(*row);
    r.Button7Click(*row);
    ASSERT_TRUE(r.bt_okClick(*row)) << r.messages().join(u'|').toStdString();
    // The first payment of 600 is committed before the lock is set up.
    tx->commitRetaining();
    const qint64 aic = row->field(QStringLiteral("AIC")).toInt();

    // The documents refuse every change from now on.
    tx->commit();
    TestDatabases::exec(firm(), {QStringLiteral("create exception E_ZAMCENO 'zamčeno'"),
                                 QStringLiteral("create trigger T_ZAMCENO for DOKLADY before update "
                                                "as begin exception E_ZAMCENO; end")});
    tx->start();
    auto edit = JournalRowRules::editRow(firm(), *tx, aic);
    ASSERT_TRUE(edit);
    edit->setField(QStringLiteral("PRIJEM"), dec("700"));
    r.Button3Click(*edit);
    r.Button7Click(*edit);
    // The row write succeeds, but the invoice update fails, so the whole save fails. The row stays
    // in Edit with the 700 the user typed.
    EXPECT_FALSE(r.bt_okClick(*edit));
    EXPECT_EQ(edit->state(), db::DatasetState::Edit);
    EXPECT_EQ(col(*edit, "PRIJEM"), dec("700"));
    auto fresh = newRow("2026-03-11", "VFA-00004", "10");
    r.Button3Click(*fresh);
    r.Button7Click(*fresh);
    EXPECT_FALSE(r.bt_okClick(*fresh));
    EXPECT_EQ(fresh->state(), db::DatasetState::Insert);
    // A delete also changes the invoice, so it fails as well.
    EXPECT_FALSE(r.deleteRow(aic));
    tx->commit();
    TestDatabases::exec(firm(), {QStringLiteral("drop trigger T_ZAMCENO"),
                                 QStringLiteral("drop exception E_ZAMCENO")});
    tx->start();
    // After the lock is dropped, only the first row remains, with its 600 on both the row and the
    // invoice.
    EXPECT_EQ(scalar(QStringLiteral("select PRIJEM from JDENIK")).toDecimal(), dec("600"));
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 1);
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("00004")).uhrazeno, dec("600"));
}

TEST_F(JournalRowRulesTest, ADrivenRowIsStoredOnlyWhenItPasses) {
    addInvoice(QStringLiteral("VFA"), QStringLiteral("00005"), QStringLiteral("0"),
               QStringLiteral("1000"), QStringLiteral("210"));
    JournalRowRules r = rules();
    r.Bez_hlaseni = true;
    auto journal = JournalRowRules::journal(firm(), *tx);
    JournalRowRules::DrivenRow in;
    in.datum = QDate(2026, 3, 12);
    in.cisloDokladu = QStringLiteral("B-1");
    in.pohyb = QStringLiteral("BANKA");
    in.symbol = QStringLiteral("VFA-00005");
    in.konto = QStringLiteral("TRZBY");
    in.popis = QStringLiteral("Úhrada");
    in.amount = dec("1210");
    // The driven income of 1210 is settled against the invoice (VAT 210), its base is split by
    // TRZBY into PSLUZBY, and it is stored under the fixture's centre.
    ASSERT_TRUE(r.drive(*journal, in));
    EXPECT_EQ(col(*journal, "PDPH22"), dec("210"));
    EXPECT_EQ(col(*journal, "PSLUZBY"), dec("1000"));
    EXPECT_EQ(col(*journal, "B_PRIJEM"), dec("1210"));
    EXPECT_EQ(journal->field(QStringLiteral("STRED")).trimmed(), centre());
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("00005")).kompletne, u"T");

    // Without a symbol the amount goes into base 0; an expense by an income entry type fails.
    in.symbol.clear();
    in.income = false;
    in.amount = dec("50");
    // Without a symbol, the 50 goes into the zero base. TRZBY splits only the income side, so the
    // expense row fails its check.
    EXPECT_FALSE(r.drive(*journal, in));
    EXPECT_TRUE(r.Chyba_kontroly);
    in.konto = QStringLiteral("NAKUP");
    ASSERT_TRUE(r.drive(*journal, in));
    EXPECT_EQ(col(*journal, "VZ0"), dec("50"));
    // A document that is not there fails the row.
    in.income = true;
    in.konto = QStringLiteral("TRZBY");
    in.symbol = QStringLiteral("VFA-77777");
    // A symbol naming no document fails the row. Only the two passing rows are stored, and
    // Bez_hlaseni keeps every dialog silent.
    EXPECT_FALSE(r.drive(*journal, in));
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 2);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

}  // namespace
