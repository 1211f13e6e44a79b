/*
 * Checks that giving an issued invoice a new number from the document list keeps the payments
 * already recorded under its old symbol. Both a journal row and an archive row carry the old
 * symbol. After renumbering and a series payment update, the invoice under its new number must
 * count both and be fully paid.
 */
#include <gtest/gtest.h>

#include "books_single/SingleEntryPayments.h"
#include "books_single/SingleEntryFixture.h"
#include "documents/listfunctions/DocumentListFunctions.h"

namespace {

class RenumberedInvoiceTest : public SingleEntryFixture {};

TEST_F(RenumberedInvoiceTest, ARenumberedInvoiceKeepsItsPayments) {
    addInvoice(QStringLiteral("VFA"), QStringLiteral("00012"), QStringLiteral("0"),
               QStringLiteral("1000"), QStringLiteral("210"));
    addRow(QStringLiteral("2026-02-01"), QStringLiteral("VFA-00012"), QStringLiteral("600"),
           QStringLiteral("0"));
    // The archive row adds 500 + 110 = 610 to the journal's 600. That gives 1210, equal to the
    // invoice total 1000 + 210, so the document must end complete.
    run(QStringLiteral("insert into ARCHIV_UHRAD (AIC, DATUM, SYMBOL, ZAKL22, DPH22, STRED) values "
                       "(1, '2025-12-01', 'VFA-00012', 500, 110, '001')"));
    // The rows are committed before the renumber runs, and the transaction is started again for it
    // to work in.
    tx->commit();
    tx->start();
    DocumentListFunctions::Env env;
    env.firm = &firm();
    env.dialogs = &dialogs;
    env.rates = &rates;
    env.centre = centre();
    ASSERT_TRUE(DocumentListFunctions(env).renumber({centre(), QStringLiteral("VFA"), QStringLiteral("00012")},
                                                    QStringLiteral("400012")));
    tx->commit();
    tx->start();
    SingleEntryPayments payments(firm(), *tx);
    EXPECT_TRUE(payments.updateSeries(QStringLiteral("VFA"), centre()).isEmpty());
    const Payment p = payment(QStringLiteral("VFA"), QStringLiteral("400012"));
    EXPECT_EQ(p.uhrazeno, dec("1210"));
    EXPECT_EQ(p.kompletne, u"T");
}

}  // namespace
