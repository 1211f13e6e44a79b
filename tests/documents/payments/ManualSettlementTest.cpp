#include <gtest/gtest.h>

#include <utility>

#include "documents/DocumentFixture.h"
#include "documents/payments/DocumentPaymentState.h"
#include "documents/payments/ManualSettlement.h"

namespace {

// A double-entry firm: VFA-00001 of 1 210 paid 500 by a bank line, PFA-00001 of 800 paid
// nothing, both in centre 001.
class ManualSettlementTest : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        clearPayments();
        addDocument("VFA", "00001", ", CELKEMKC", ", 1210");
        addDocument("PFA", "00001", ", CELKEMKC", ", 800");
        run("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, SYMBOL, STRED) values "
            "('123', '1/0001', 'CZK', '2026-03-10', 500, 'VFA-00001', '001')");
        for (const char* kind : {"VFA", "PFA"})
            DocumentPaymentState::updateSaved(firm(), *tx, key(kind));
    }
    void TearDown() override {
        clearPayments();
        DocumentFixture::TearDown();
    }
    void clearPayments() {
        for (const char* table : {"POKLADNA", "BANKA", "DENIK", "ARCHIV_UHRAD"})
            run(QStringLiteral("delete from ") + QLatin1String(table));
    }
    static DocumentKey key(const char* kind) {
        return {centre(), QString::fromLatin1(kind), QStringLiteral("00001")};
    }
    // "amount|date|complete".
    QString state(const char* kind) {
        return scalar(QStringLiteral("select cast(UHRAZENO_KC as numeric(18,2)) || '|' || "
                                     "coalesce(cast(UHRADA_DATUM as varchar(10)), '') || '|' || KOMPLETNE_UHRAZENO "
                                     "from DOKLADY where DOKLAD_TYP = '%1'")
                          .arg(QLatin1String(kind)))
            .trimmed();
    }
    bool settle(const char* kind) {
        return ManualSettlement(firm(), *tx).settle(key(kind), QDate(2026, 3, 20));
    }
    QStringList payers(const char* kind) {
        return DocumentPaymentState(firm(), *tx, DocumentPaymentState::Books::DoubleEntry)
            .payers(centre(), QString::fromLatin1(kind), QStringLiteral("00001"));
    }
};

// The mark settles what was open on its day and lasts: a later save and the series' payment
// update count it, the delete's payments check names it, and it goes only with its row.
TEST_F(ManualSettlementTest, TheMarkIsAPaymentThatLastsUntilItsRowIsDeleted) {
    ASSERT_TRUE(settle("VFA"));
    ASSERT_TRUE(settle("PFA"));
    EXPECT_EQ(scalar("select list(SYMBOL || ' ' || cast(KC as numeric(18,2)) || ' ' || DATUM || "
                     "' ' || CISLO_DOKLADU || ' ' || STRED, '; ') from (select * from "
                     "ARCHIV_UHRAD order by SYMBOL)")
                  .toString(),
              "PFA-00001 -800.00 2026-03-20 Nastaven jako uhrazený 001; "
              "VFA-00001 710.00 2026-03-20 Nastaven jako uhrazený 001");
    for (const auto& [kind, totalText] : {std::pair{"VFA", "1210.00"}, {"PFA", "800.00"}}) {
        SCOPED_TRACE(kind);
        const QString total = QString::fromLatin1(totalText);
        EXPECT_EQ(state(kind), total + "|2026-03-20|T");
        DocumentPaymentState::updateSaved(firm(), *tx, key(kind));  // a later save
        DocumentPaymentState(firm(), *tx, DocumentPaymentState::Books::DoubleEntry)
            .update(centre(), QString::fromLatin1(kind));  // "Aktualizace úhrad dokladů"
        EXPECT_EQ(state(kind), total + "|2026-03-20|T");
        EXPECT_TRUE(payers(kind).contains(QStringLiteral("archiv úhrad, doklad ") +
                                          ManualSettlement::voucher()));
    }
    EXPECT_EQ(payers("VFA").size(), 2);  // the bank line too

    // Marked again: nothing more is open, nothing is written.
    ASSERT_TRUE(settle("VFA"));
    EXPECT_EQ(scalar("select count(*) from ARCHIV_UHRAD").toInt(), 2);
    EXPECT_FALSE(ManualSettlement(firm(), *tx)
                     .settle({centre(), QStringLiteral("VFA"), QStringLiteral("00077")},
                             QDate(2026, 3, 20)));

    // Taken back: the row deleted, the document reads what the bank line paid.
    run("delete from ARCHIV_UHRAD where SYMBOL = 'VFA-00001'");
    DocumentPaymentState::updateSaved(firm(), *tx, key("VFA"));
    EXPECT_EQ(state("VFA"), "500.00|2026-03-10|F");
}

// A retail sale is paid at the till and never recomputed from payments: the mark sets its
// paid amount to its total and writes no payment.
TEST_F(ManualSettlementTest, ARetailSaleTakesItsTotal) {
    addDocument("MAL", "00001", ", CELKEMKC, UHRAZENO_KC, KOMPLETNE_UHRAZENO", ", 99, 0, 'T'");
    ASSERT_TRUE(settle("MAL"));
    EXPECT_EQ(state("MAL"), "99.00||T");
    EXPECT_EQ(scalar("select count(*) from ARCHIV_UHRAD").toInt(), 0);
}

}  // namespace
