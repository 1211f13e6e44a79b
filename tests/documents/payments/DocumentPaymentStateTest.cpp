/*
 * Checks DocumentPaymentState, which recomputes UHRAZENO_KC, UHRADA_DATUM and KOMPLETNE_UHRAZENO
 * of DOKLADY rows from their payments. Double-entry books read DENIK; single-entry books read
 * JDENIK and ARCHIV_UHRAD. In both, POKLADNA and BANKA rows count only until their journal rows
 * take over. Payments reach their document through a kind-number symbol and the centre. update
 * works on a whole kind or a single document, updateSymbols works on a list of symbols, and both
 * report how many documents changed. A second connection shows that a count and a concurrent
 * posting cannot both go through.
 */
#include <gtest/gtest.h>

#include "documents/DocumentFixture.h"
#include "documents/payments/DocumentPaymentState.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "documents/payments/JournalSource.h"

namespace {

using Books = DocumentPaymentState::Books;

class DocumentPaymentStateTest : public DocumentFixture {
protected:
    // Clears the journal, archive, cash and bank tables, so only rows a case writes can be
    // payments.
    void SetUp() override {
        DocumentFixture::SetUp();
        for (const char* t : {"DENIK", "JDENIK", "ARCHIV_UHRAD", "POKLADNA", "BANKA"})
            run(QStringLiteral("delete from ") + QLatin1String(t));
    }
    // A header with the given total, nothing paid and not complete.
    void invoice(const QString& kind, const QString& number, const QString& total,
                 const QString& centreId = centre()) {
        addDocument(kind, number, QStringLiteral(", CELKEMKC, UHRAZENO_KC, KOMPLETNE_UHRAZENO"),
                    QStringLiteral(", %1, 0, 'F'").arg(total), centreId);
    }
    // A double-entry journal row: date, journal document, debit, credit, amount, symbol.
    void journal(const QString& date, const QString& doc, const QString& md, const QString& dal,
                 const QString& amount, const QString& symbol, const QString& centreId = centre()) {
        // AIC comes from the counter, and STRED and DSTRED both take the centre.
        run(QStringLiteral("insert into DENIK (AIC, DATUM, CISLO_DOKLADU, UCET_MD, UCET_DAL, "
                           "CASTKA, SYMBOL, STRED, DSTRED) values (%1, '%2', '%3', '%4', '%5', "
                           "%6, '%7', '%8', '%8')")
                .arg(++aic)
                .arg(date, doc, md, dal, amount, symbol, centreId));
    }
    // "amount|date|complete" of a document of centre 001.
    QString state(const QString& kind, const QString& number) {
        db::Query q(firm(), *tx);
        q.setSql(QStringLiteral("select UHRAZENO_KC, UHRADA_DATUM, KOMPLETNE_UHRAZENO from "
                                "DOKLADY where STRED = '001' and DOKLAD_TYP = :K and "
                                "CISLO_DOKLADU = :C"));
        q.setParams({{QStringLiteral("K"), kind}, {QStringLiteral("C"), number}});
        q.execute();
        // Returns "missing" when there is no row. A null date prints as empty, as in "0||F", and
        // the amount prints with a decimal comma, as in "999,995".
        if (!q.next()) return QStringLiteral("missing");
        return q.value(0).toDecimal().toString() + u'|' +
               q.value(1).toDate().toString(QStringLiteral("d.M.")) + u'|' + q.value(2).trimmed();
    }
    DocumentPaymentState::Result update(Books books, const QString& kind,
                                        const QString& number = {}) {
        // A new DocumentPaymentState per call. An empty number recounts every document of the kind
        // in the fixture's centre.
        return DocumentPaymentState(firm(), *tx, books).update(centre(), kind, number);
    }
    int aic = 0;
};

// Worked example: VFA-00012 is paid 600 on 3 March and 400 on 10 March through 221 against 311,
// reaching its 1000 on the later date. Its own 311/602 posting, the 701 and 000 rows and the
// centre 002 row add nothing.
TEST_F(DocumentPaymentStateTest, DoubleEntryJournalPaymentsSettleTheDocumentOfTheirCentre) {
    invoice(QStringLiteral("VFA"), QStringLiteral("00012"), QStringLiteral("1000"));
    invoice(QStringLiteral("PFA"), QStringLiteral("00007"), QStringLiteral("500"));
    invoice(QStringLiteral("VFA"), QStringLiteral("00013"), QStringLiteral("300"));
    const QString s12 = QStringLiteral("VFA-00012");
    // The invoice's own posting and rows against opening accounts or no account do not pay.
    journal("2026-03-01", s12, "311.0000", "602.0000", "1000", s12);
    journal("2026-03-03", "BV-1", "221.0000", "311.0000", "600", s12);
    journal("2026-03-10", "BV-2", "221.0000", "311.0000", "400", s12);
    journal("2026-03-20", "ZAV", "701.0000", "311.0000", "1000", s12);
    journal("2026-03-21", "X", "000.0000", "311.0000", "5", s12);
    journal("2026-03-22", "BV-9", "221.0000", "311.0000", "77", s12, QStringLiteral("002"));
    // A received invoice paid by a debit of 321 (the sign turned for PFA).
    journal("2026-03-04", "BV-3", "321.0000", "221.0000", "500", QStringLiteral("PFA-00007"));
    // Only rows against 701 leave a document unpaid, without a date.
    journal("2026-03-05", "ZAV", "701.0000", "311.0000", "300", QStringLiteral("VFA-00013"));
    // A payment whose document is not there.
    journal("2026-03-06", "BV-4", "221.0000", "311.0000", "50", QStringLiteral("VFA-09999"));

    // r.orphans lists each symbol that has payments but no document.
    const auto r = update(Books::DoubleEntry, QStringLiteral("VFA"));
    EXPECT_EQ(state(QStringLiteral("VFA"), QStringLiteral("00012")), "1000|10.3.|T");
    EXPECT_EQ(state(QStringLiteral("VFA"), QStringLiteral("00013")), "0||F");
    EXPECT_EQ(r.orphans, QStringList{QStringLiteral("VFA-09999")});
    // Recounts one document, by kind and number.
    update(Books::DoubleEntry, QStringLiteral("PFA"), QStringLiteral("00007"));
    EXPECT_EQ(state(QStringLiteral("PFA"), QStringLiteral("00007")), "500|4.3.|T");
    // A second run changes nothing.
    EXPECT_EQ(update(Books::DoubleEntry, QStringLiteral("VFA")).changed, 0);
}

// A document is complete when the paid sum is within a hundredth of the total. 999.995 and
// 1000.009 are 0.005 and 0.009 off, so they are complete. 999.99 and 1000.01 are a whole hundredth
// off, so they are not.
TEST_F(DocumentPaymentStateTest, CompleteWithinOneHundredthOfTheTotal) {
    struct Case {
        const char* paid;
        const char* complete;
    } cases[] = {{"999.995", "T"}, {"999.99", "F"}, {"1000.009", "T"}, {"1000.01", "F"}};
    for (const Case& c : cases) {
        EXPECT_EQ(DocumentPaymentState::isComplete(*Decimal::parse(QString::fromLatin1(c.paid)),
                                                   Decimal(1000)),
                  QByteArray(c.complete) == "T")
            << c.paid;
    }
    invoice(QStringLiteral("VFA"), QStringLiteral("00001"), QStringLiteral("1000"));
    journal("2026-03-03", "BV-1", "221.0000", "311.0000", "999.995", QStringLiteral("VFA-00001"));
    update(Books::DoubleEntry, QStringLiteral("VFA"), QStringLiteral("00001"));
    // The stored amount keeps all three decimals.
    EXPECT_EQ(state(QStringLiteral("VFA"), QStringLiteral("00001")), "999,995|3.3.|T");
}

// Single-entry worked example: VFA-00001 gets 330 + 70 = 400 from the archive, plus 650 received
// and minus 50 paid out from JDENIK, so 400 + 650 - 50 = 1000. It is dated by its latest row, 3
// February. VFA-00002 gets 330.58 + 69.42 = 400 from the archive alone, dated 20 November. The PFA
// is paid by its VYDEJ of 500.
TEST_F(DocumentPaymentStateTest, SingleEntryJournalAndArchiveOfEarlierYears) {
    invoice(QStringLiteral("VFA"), QStringLiteral("00001"), QStringLiteral("1000"));
    invoice(QStringLiteral("VFA"), QStringLiteral("00002"), QStringLiteral("400"));
    invoice(QStringLiteral("PFA"), QStringLiteral("00003"), QStringLiteral("500"));
    run("insert into ARCHIV_UHRAD (AIC, DATUM, SYMBOL, STRED, ZAKL22, DPH22) values "
        "(1, '2025-12-20', 'VFA-00001', '001', 330, 70)");
    run("insert into ARCHIV_UHRAD (AIC, DATUM, SYMBOL, STRED, ZAKL22, DPH22) values "
        "(2, '2025-11-20', 'VFA-00002', '001', 330.58, 69.42)");
    run("insert into JDENIK (AIC, DATUM, SYMBOL, STRED, PRIJEM, VYDEJ) values "
        "(1, '2026-02-01', 'VFA-00001', '001', 650, 0)");
    run("insert into JDENIK (AIC, DATUM, SYMBOL, STRED, PRIJEM, VYDEJ) values "
        "(2, '2026-02-03', 'VFA-00001', null, 0, 50)");   // a row without a centre counts
    run("insert into JDENIK (AIC, DATUM, SYMBOL, STRED, PRIJEM, VYDEJ) values "
        "(3, '2026-02-05', 'VFA-00001', '002', 999, 0)");  // another centre's does not
    run("insert into JDENIK (AIC, DATUM, SYMBOL, STRED, PRIJEM, VYDEJ) values "
        "(4, '2026-02-07', 'PFA-00003', '001', 0, 500)");
    // The double-entry journal does not count in a single-entry firm.
    journal("2026-03-03", "BV-1", "221.0000", "311.0000", "100", QStringLiteral("VFA-00002"));

    update(Books::SingleEntry, QStringLiteral("VFA"));
    update(Books::SingleEntry, QStringLiteral("PFA"));
    EXPECT_EQ(state(QStringLiteral("VFA"), QStringLiteral("00001")), "1000|3.2.|T");
    EXPECT_EQ(state(QStringLiteral("VFA"), QStringLiteral("00002")), "400|20.11.|T");
    EXPECT_EQ(state(QStringLiteral("PFA"), QStringLiteral("00003")), "500|7.2.|T");
}

// A cash receipt and a paired bank line pay at once and count once after their posting.
TEST_F(DocumentPaymentStateTest, CashAndBankPaymentsCountOnceBeforeAndAfterPosting) {
    // The receipt of 1000 on 2 March and the bank line of 210 on 4 March together give 1210 on 4
    // March. The PFA's bank line of -800 has no centre and still pays 800.
    invoice(QStringLiteral("VFA"), QStringLiteral("00001"), QStringLiteral("1210"));
    invoice(QStringLiteral("PFA"), QStringLiteral("00002"), QStringLiteral("800"));
    run("insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM, "
        "CASTKA, SYMBOL) values (1, 1, 'KC', '001', 'PD', '0001', '2026-03-02', 1000, "
        "'VFA-00001')");
    run("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, SYMBOL, STRED) values "
        "('123', '5/0001', 'CZK', '2026-03-04', 210, 'VFA-00001', '001')");
    run("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, SYMBOL, STRED) values "
        "('123', '5/0002', 'CZK', '2026-03-06', -800, 'PFA-00002', null)");
    DocumentPaymentState paymentState(firm(), *tx, Books::DoubleEntry);
    // The list holds a repeated symbol, an empty one and a bank line's B- symbol, yet only the two
    // documents change.
    const auto r = paymentState.updateSymbols(
        centre(), {QStringLiteral("VFA-00001"), QStringLiteral("PFA-00002"), QString(),
                   QStringLiteral("B-5/0001"), QStringLiteral("VFA-00001")});
    EXPECT_EQ(r.changed, 2);
    EXPECT_EQ(state(QStringLiteral("VFA"), QStringLiteral("00001")), "1210|4.3.|T");
    EXPECT_EQ(state(QStringLiteral("PFA"), QStringLiteral("00002")), "800|6.3.|T");

    // Posting both payments to the journal under the receipt's and the bank line's document names
    // leaves the total at 1210, not 2420.
    journal("2026-03-02", "P-KC-PD0001", "211.0000", "311.0000", "1000",
            QStringLiteral("VFA-00001"));
    journal("2026-03-04", "B-5/0001", "221.0000", "311.0000", "210", QStringLiteral("VFA-00001"));
    paymentState.update(centre(), QStringLiteral("VFA"));
    EXPECT_EQ(state(QStringLiteral("VFA"), QStringLiteral("00001")), "1210|4.3.|T");
}

// A cash receipt is a payment exactly while the cash book does not count it as posted: its
// journal row under the receipt's centre, without a centre (typed by hand, older rows) or in
// the single-entry journal ends both at once.
TEST_F(DocumentPaymentStateTest, ACashReceiptIsAPaymentExactlyWhileItIsNotPosted) {
    // The three rows differ only in DSTRED: 001, null and empty.
    const char* const postings[] = {
        "insert into DENIK (DATUM, CISLO_DOKLADU, UCET_MD, UCET_DAL, CASTKA, SYMBOL, STRED, "
        "DSTRED) values ('2026-03-02', 'P-KC-PD0001', '211.0000', '311.0000', 1000, "
        "'VFA-00001', '001', '001')",
        "insert into DENIK (DATUM, CISLO_DOKLADU, UCET_MD, UCET_DAL, CASTKA, SYMBOL, STRED, "
        "DSTRED) values ('2026-03-02', 'P-KC-PD0001', '211.0000', '311.0000', 1000, "
        "'VFA-00001', '001', null)",
        "insert into DENIK (DATUM, CISLO_DOKLADU, UCET_MD, UCET_DAL, CASTKA, SYMBOL, STRED, "
        "DSTRED) values ('2026-03-02', 'P-KC-PD0001', '211.0000', '311.0000', 1000, "
        "'VFA-00001', '001', '')",
    };
    invoice(QStringLiteral("VFA"), QStringLiteral("00001"), QStringLiteral("1210"));
    run("insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM, "
        "CASTKA, SYMBOL) values (1, 1, 'KC', '001', 'PD', '0001', '2026-03-02', 1000, "
        "'VFA-00001')");
    // posted() is true when the receipt row meets JournalSource's posted condition under the alias
    // p.
    const auto posted = [this] {
        return scalar(QStringLiteral("select count(*) from POKLADNA p where ") +
                      JournalSource::cashPostedSql(QStringLiteral("p")))
                   .toInt() == 1;
    };
    // With no journal row yet, the receipt counts: 1000 of 1210, dated 2 March.
    update(Books::DoubleEntry, QStringLiteral("VFA"));
    EXPECT_FALSE(posted());
    EXPECT_EQ(state(QStringLiteral("VFA"), QStringLiteral("00001")), "1000|2.3.|F");
    // Each posting on its own replaces the receipt as the source of the same 1000, so the amount
    // neither doubles nor drops.
    for (const char* posting : postings) {
        SCOPED_TRACE(posting);
        run("delete from DENIK");
        run(posting);
        update(Books::DoubleEntry, QStringLiteral("VFA"));
        EXPECT_TRUE(posted());
        EXPECT_EQ(state(QStringLiteral("VFA"), QStringLiteral("00001")), "1000|2.3.|F");
    }
}

// Single-entry books: a receipt kept in the cash book is also written into the journal, which
// is what counts; a bank line counts until its "B-" journal row is there.
TEST_F(DocumentPaymentStateTest, SingleEntryCashReceiptAndItsJournalRowPayOnce) {
    // The receipt in POKLADNA and its JDENIK row PD0001 give 1000 only once, and the bank line
    // alone pays VFA-00002.
    invoice(QStringLiteral("VFA"), QStringLiteral("00001"), QStringLiteral("1000"));
    invoice(QStringLiteral("VFA"), QStringLiteral("00002"), QStringLiteral("500"));
    run("insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM, "
        "CASTKA, SYMBOL) values (1, 1, 'KC', '001', 'PD', '0001', '2026-03-02', 1000, "
        "'VFA-00001')");
    run("insert into JDENIK (AIC, DATUM, CISLO_DOKLADU, SYMBOL, STRED, PRIJEM, VYDEJ) values "
        "(1, '2026-03-02', 'PD0001', 'VFA-00001', '001', 1000, 0)");
    run("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, SYMBOL, STRED) values "
        "('123', '5/0001', 'CZK', '2026-03-04', 500, 'VFA-00002', '001')");
    update(Books::SingleEntry, QStringLiteral("VFA"));
    EXPECT_EQ(state(QStringLiteral("VFA"), QStringLiteral("00001")), "1000|2.3.|T");
    EXPECT_EQ(state(QStringLiteral("VFA"), QStringLiteral("00002")), "500|4.3.|T");

    // Once the B-5/0001 row is in JDENIK, the bank line stops counting and the row pays the same
    // 500, so nothing changes.
    run("insert into JDENIK (AIC, DATUM, CISLO_DOKLADU, SYMBOL, STRED, PRIJEM, VYDEJ) values "
        "(2, '2026-03-04', 'B-5/0001', 'VFA-00002', '001', 500, 0)");
    EXPECT_EQ(update(Books::SingleEntry, QStringLiteral("VFA")).changed, 0);
    EXPECT_EQ(state(QStringLiteral("VFA"), QStringLiteral("00002")), "500|4.3.|T");
}

// VFA-00001 is first marked paid on 1 January with no payment behind it. The centre 002 VFA and
// the MAL are also marked paid.
TEST_F(DocumentPaymentStateTest, ASeriesUpdateResetsUnpaidDocumentsAndLeavesRetailSalesAlone) {
    invoice(QStringLiteral("VFA"), QStringLiteral("00001"), QStringLiteral("100"));
    run("update DOKLADY set UHRAZENO_KC = 100, UHRADA_DATUM = '2026-01-01', "
        "KOMPLETNE_UHRAZENO = 'T'");
    invoice(QStringLiteral("VFA"), QStringLiteral("00002"), QStringLiteral("100"),
            QStringLiteral("002"));
    run("update DOKLADY set UHRAZENO_KC = 100 where STRED = '002'");
    invoice(QStringLiteral("MAL"), QStringLiteral("00003"), QStringLiteral("100"));
    run("update DOKLADY set UHRAZENO_KC = 100, KOMPLETNE_UHRAZENO = 'T' where DOKLAD_TYP = 'MAL'");

    // A zero total: open without payments, complete when rows settle it (paid and repaid).
    invoice(QStringLiteral("VFA"), QStringLiteral("00004"), QStringLiteral("0"));
    invoice(QStringLiteral("VFA"), QStringLiteral("00005"), QStringLiteral("0"));
    journal("2026-03-03", "BV-1", "221.0000", "311.0000", "100", QStringLiteral("VFA-00005"));
    journal("2026-03-05", "BV-2", "311.0000", "221.0000", "100", QStringLiteral("VFA-00005"));

    // The two changes are VFA-00001, reset to 0, and VFA-00005. VFA-00005 is paid 100 and repaid
    // 100, a balance of 0 that meets its zero total on 5 March. VFA-00004 already reads 0||F.
    EXPECT_EQ(update(Books::DoubleEntry, QStringLiteral("VFA")).changed, 2);
    EXPECT_EQ(state(QStringLiteral("VFA"), QStringLiteral("00001")), "0||F");
    EXPECT_EQ(state(QStringLiteral("VFA"), QStringLiteral("00004")), "0||F");
    EXPECT_EQ(state(QStringLiteral("VFA"), QStringLiteral("00005")), "0|5.3.|T");
    EXPECT_EQ(scalar("select UHRAZENO_KC from DOKLADY where STRED = '002'").toDecimal(),
              Decimal(100));  // another centre's document keeps its state
    // A recount of MAL changes nothing, and its 100||T stays.
    EXPECT_EQ(update(Books::DoubleEntry, QStringLiteral("MAL")).changed, 0);
    EXPECT_EQ(state(QStringLiteral("MAL"), QStringLiteral("00003")), "100||T");
}

// Another workstation posts a bank line that pays the invoice while this one counts the
// invoice's payments. The count holds the invoice before it reads the payments, so the
// posting's own recount of the invoice meets it and cannot commit in between (where the line
// would be counted neither as a line nor as journal rows); a posting still in its unit holds
// the invoice, and the count meets it. Either way the invoice reads what its payments give.
TEST_F(DocumentPaymentStateTest, ACountAndAPostingOfOneOfItsPaymentsNeverPassEachOther) {
    // Runs the race both ways. The first count settles the invoice through the bank line and is
    // committed, so the second connection sees it.
    for (const bool countFirst : {true, false}) {
        SCOPED_TRACE(countFirst ? "count first" : "posting first");
        for (const char* t : {"DENIK", "BANKA", "DOKLADY"}) run(QStringLiteral("delete from ") + QLatin1String(t));
        invoice(QStringLiteral("VFA"), QStringLiteral("00012"), QStringLiteral("1210"));
        run(QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, SYMBOL, STRED) values "
                           "('1', '17', 'CZK', '2026-03-06', 1210, 'VFA-00012', '001')"));
        update(Books::DoubleEntry, QStringLiteral("VFA"), QStringLiteral("00012"));
        tx->commit();
        tx->start();
        db::Database second;
        second.connect(dbs().firmParams());
        db::Transaction posting(second);
        // The posting writes the bank line's B-17 journal row and recounts the invoice within its
        // own unit.
        const auto post = [&] {
            posting.start();
            db::Query q(second, posting);
            q.setSql(QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, UCET_MD, UCET_DAL, CASTKA, "
                                    "SYMBOL, STRED, DSTRED) values ('2026-03-06', 'B-17', '221.0000', "
                                    "'311.0000', 1210, 'VFA-00012', '001', '001')"));
            q.execute();
            DocumentPaymentState(second, posting, Books::DoubleEntry)
                .update(centre(), QStringLiteral("VFA"), QStringLiteral("00012"));
        };
        const auto count = [&] { update(Books::DoubleEntry, QStringLiteral("VFA"), QStringLiteral("00012")); };
        if (countFirst) {
            count();
            // The posting's recount meets the invoice held by the count and fails with db::Error,
            // and its unit is rolled back.
            EXPECT_THROW(post(), db::Error);
            posting.rollback();
        } else {
            post();
            // Here the count fails instead and the posting commits, so its journal row replaces
            // the bank line.
            EXPECT_THROW(count(), db::Error);
            posting.commit();
        }
        tx->commit();
        tx->start();
        // Either way, a fresh count gives 1210 on 6 March, complete.
        count();
        EXPECT_EQ(state(QStringLiteral("VFA"), QStringLiteral("00012")), u"1210|6.3.|T");
    }
}

}  // namespace
