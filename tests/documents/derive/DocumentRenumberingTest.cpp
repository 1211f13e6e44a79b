/*
 * Checks how renumbering, widening and narrowing a VFA document work. The header row in DOKLADY,
 * its lines in POHYB, and every journal, payment and link row naming it as "VFA-<number>" in its
 * centre must move together, while rows of another centre's document with the same number stay.
 * SetUp builds one shared set of documents and journal rows and commits it. Each test then calls
 * DocumentListFunctions through functions() and reads the result with count(), which commits first
 * so it sees what the call wrote. Refusals (a taken number, a missing document, a number the
 * journal still books, a collision within a series) must leave every table as it was.
 */
#include <gtest/gtest.h>

#include "documents/DocumentFixture.h"
#include "documents/listfunctions/DocumentListFunctions.h"
#include "documents/listfunctions/DocumentRenumbering.h"
#include "documents/payments/DocumentJournalRows.h"
#include "documents/payments/DocumentPaymentState.h"

namespace {

// VFA 00012 of centre 001 with two lines, referred to by journal, tax-records, bank and
// cash rows and by another document's link; centre 002 has rows of its own VFA-00012.
class DocumentRenumberingTest : public DocumentFixture {
protected:
    // Empties the journal, posting-proposal, payment-archive, bank and posting-queue tables so
    // that rows left by other tests cannot change the counts below.
    void SetUp() override {
        DocumentFixture::SetUp();
        TestDatabases::exec(
            firm(), {QStringLiteral("delete from DENIK"), QStringLiteral("delete from JDENIK"),
                     QStringLiteral("delete from POM_DENIK"),
                     QStringLiteral("delete from ARCHIV_UHRAD"),
                     QStringLiteral("delete from BANKA"),
                     QStringLiteral("delete from DOKLADY_K_UCTOVANI")});
        addDocument(QStringLiteral("VFA"), QStringLiteral("00012"));
        addDocument(QStringLiteral("VFA"), QStringLiteral("00013"));
        addDocument(QStringLiteral("VFA"), QStringLiteral("00012"), {}, {}, QStringLiteral("002"));
        // The DL document carries VFA-00012 in its DOKLAD column, a link from another document
        // that the first test expects to follow the renumbering.
        addDocument(QStringLiteral("DL"), QStringLiteral("00001"), QStringLiteral(", DOKLAD"),
                    QStringLiteral(", 'VFA-00012'"));
        // Two lines, PORADI 1 and 2, so a POHYB count of 2 means both lines moved with the header.
        for (int p : {1, 2})
            addLine(QStringLiteral("VFA"), QStringLiteral("00012"), p, QStringLiteral("1"),
                    QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("21"));
        // One DENIK and one JDENIK row per centre, all with symbol VFA-00012. Only the centre 001
        // rows belong to the document being renumbered; the 002 rows belong to centre 002's own
        // VFA-00012.
        for (const char* c : {"001", "002"}) {
            run(QStringLiteral("insert into DENIK (AIC, STRED, SYMBOL) values "
                               "(next value for GEN_DENIK_AIC, '%1', 'VFA-00012')")
                    .arg(QLatin1String(c)));
            run(QStringLiteral("insert into JDENIK (AIC, STRED, SYMBOL) values "
                               "(next value for GEN_JDENIK_AIC, '%1', 'VFA-00012')")
                    .arg(QLatin1String(c)));
        }
        // Commits the fixture rows so they are visible to the code under test, then opens a new
        // transaction for the test body.
        tx->commit();
        tx->start();
    }
    // Builds a fresh DocumentListFunctions on each call from the fixture's firm, dialogs, rates
    // and current centre.
    DocumentListFunctions functions() {
        DocumentListFunctions::Env env;
        env.firm = &firm();
        env.dialogs = &dialogs;
        env.rates = &rates;
        env.centre = centre();
        return DocumentListFunctions(env);
    }
    // Commits and restarts the transaction before reading, so the count includes whatever the
    // renumbering committed or rolled back.
    int count(const QString& sql) {
        tx->commit();
        tx->start();
        return int(scalar(sql).toInt());
    }
    // A key in the fixture's current centre, kind VFA, with the given number string as written
    // (leading zeros count).
    static DocumentKey key(const char* number) {
        return {centre(), QStringLiteral("VFA"), QString::fromLatin1(number)};
    }
};

TEST_F(DocumentRenumberingTest, RenumberingCarriesEveryReferenceOfItsCentre) {
    // A renumbering to 4000 is refused, and 00012 stays in place, since the next call still finds
    // it under 00012.
    EXPECT_FALSE(functions().renumber(key("00012"), QStringLiteral("4000")));
    ASSERT_TRUE(functions().renumber(key("00012"), QStringLiteral("400012")));
    // The first dialog text is the success message, shown only after the renumbering went through.
    EXPECT_EQ(dialogs.texts().value(0), u"Doklad je přečíslován...");
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY where CISLO_DOKLADU = '400012'")),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from POHYB where CISLO_DOKLADU = '400012'")),
              2);
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from DENIK where SYMBOL = 'VFA-400012' and STRED = '001'")),
              1);
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from JDENIK where SYMBOL = 'VFA-400012' and STRED = '001'")),
              1);
    // The other centre's rows belong to its own document.
    EXPECT_EQ(count(QStringLiteral("select count(*) from DENIK where SYMBOL = 'VFA-00012'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from JDENIK where SYMBOL = 'VFA-00012'")), 1);
    // The DL document's link now names VFA-400012, so links from other documents follow the new
    // number.
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY where DOKLAD = 'VFA-400012'")), 1);
}

TEST_F(DocumentRenumberingTest, ATakenNumberOrAMissingDocumentChangesNothing) {
    // 00013 is already a VFA of the same centre, so the refusal message names VFA-00013.
    EXPECT_FALSE(functions().renumber(key("00012"), QStringLiteral("00013")));
    EXPECT_TRUE(dialogs.texts().value(0).contains(
        DocumentRenumbering::takenMessage(QStringLiteral("VFA-00013"))));
    // A document the centre does not have is not said to be renumbered.
    dialogs.clear();
    // 00077 does not exist in the centre: the message says so, and the success text must not
    // appear.
    EXPECT_FALSE(functions().renumber(key("00077"), QStringLiteral("00078")));
    EXPECT_TRUE(dialogs.texts().value(0).contains(QStringLiteral("neexistuje"))) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_FALSE(dialogs.texts().contains(QStringLiteral("Doklad je přečíslován...")));
    // Both lines are still under 00012, and DENIK still has both centres' VFA-00012 rows.
    EXPECT_EQ(count(QStringLiteral("select count(*) from POHYB where CISLO_DOKLADU = '00012'")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DENIK where SYMBOL = 'VFA-00012'")), 2);
}

TEST_F(DocumentRenumberingTest, WideningAndNarrowingKeepTheJournalPointingAtTheDocument) {
    // Widening the pair to width 5 reports -1.
    EXPECT_EQ(functions().widen({key("00012"), key("00013")}, 5), -1);
    // Widening to 7 pads with zeros in front, 00012 -> 0000012, and returns 2, one for each
    // document of the series.
    EXPECT_EQ(functions().widen({key("00012"), key("00013")}, 7), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from POHYB where CISLO_DOKLADU = '0000012'")),
              2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DENIK where SYMBOL = 'VFA-0000012'")), 1);
    // Narrowing to 5 drops the two added zeros again, 0000012 -> 00012, for both documents.
    EXPECT_EQ(functions().narrow({key("0000012"), key("0000013")}, 5), 2);
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from DOKLADY where STRED = '001' and CISLO_DOKLADU in ('00012', "
                  "'00013')")),
              2);
    // Both JDENIK rows, the one of centre 001 and the one of 002, read VFA-00012 again.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JDENIK where SYMBOL = 'VFA-00012'")), 2);
    // A number whose digits do not fit the width is left as it is: 1234567 has no leading zeros to
    // drop for width 5, and it is already longer than 6.
    EXPECT_EQ(DocumentRenumbering::narrowed(QStringLiteral("1234567"), 5), u"1234567");
    EXPECT_EQ(DocumentRenumbering::widened(QStringLiteral("1234567"), 6), u"1234567");
}

TEST_F(DocumentRenumberingTest, ACollisionHalfwayRollsBackTheWholeSeries) {
    // 0012 and 00012 both become 12: the second fails and the first is undone.
    addDocument(QStringLiteral("VFA"), QStringLiteral("0012"));
    // Committing the extra 0012 makes it part of the state that the failed series must restore.
    tx->commit();
    tx->start();
    // Narrowed to 2, 0012 becomes 12 first and 00012 would become 12 too, so the whole call
    // returns -1.
    EXPECT_EQ(functions().narrow({key("0012"), key("00012")}, 2), -1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY where CISLO_DOKLADU = '12'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY where CISLO_DOKLADU = '0012'")),
              1);
}

// A bank payment of an earlier, deleted VFA-00050 pays the invoice renumbered onto that
// number at once, as the payment update counts it.
TEST_F(DocumentRenumberingTest, ARenumberedDocumentIsPaidByThePaymentsOfItsNewNumber) {
    // Makes the invoice open: a total of 300, nothing paid, not marked complete.
    run(QStringLiteral("update DOKLADY set CELKEMKC = 300, UHRAZENO_KC = 0, KOMPLETNE_UHRAZENO "
                       "= 'F' where STRED = '001' and CISLO_DOKLADU = '00012'"));
    // A 300 bank line in centre 001 whose symbol names VFA-00050, a number no document holds yet.
    run(QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, SYMBOL, STRED) "
                       "values ('123', '5/0001', 'CZK', '2026-03-04', 300, 'VFA-00050', '001')"));
    tx->commit();
    tx->start();
    ASSERT_TRUE(functions().renumber(key("00012"), QStringLiteral("00050")));
    tx->commit();
    tx->start();
    // Right after the renumbering the header shows the bank line's amount and date and is marked
    // paid in full.
    EXPECT_EQ(scalar(QStringLiteral("select UHRAZENO_KC || '|' || UHRADA_DATUM || '|' || "
                                    "KOMPLETNE_UHRAZENO from DOKLADY where STRED = '001' and "
                                    "CISLO_DOKLADU = '00050'"))
                  .trimmed(),
              u"300.0000|2026-03-04|T");
    // Running the payment update again changes nothing, so the renumbering already left the state
    // that update computes.
    EXPECT_EQ(DocumentPaymentState(firm(), *tx, DocumentPaymentState::Books::DoubleEntry)
                  .update(centre(), QStringLiteral("VFA"), QStringLiteral("00050"))
                  .changed,
              0);
}

// A posted and partly paid invoice keeps its journal document, its posting proposal and its
// payments under the new number, so it is neither posted twice nor shown unpaid.
TEST_F(DocumentRenumberingTest, APostedInvoiceStaysPostedAndKeepsItsPayments) {
    run(QStringLiteral("update DOKLADY set CELKEMKC = 1000 where STRED = '001' and "
                       "CISLO_DOKLADU = '00012'"));
    // The invoice's own posting and a BV-1 bank posting of 600 in centre 001, a posting proposal,
    // a single-entry receipt of 400 with no centre, and an archive row of centre 003.
    for (const char* row :
         {"insert into DENIK (AIC, DATUM, CISLO_DOKLADU, UCET_MD, UCET_DAL, CASTKA, SYMBOL, STRED, "
          "DSTRED) values (next value for GEN_DENIK_AIC, '2026-03-01', 'VFA-00012', '311.0000', "
          "'602.0000', 1000, 'VFA-00012', '001', '001')",
          "insert into DENIK (AIC, DATUM, CISLO_DOKLADU, UCET_MD, UCET_DAL, CASTKA, SYMBOL, STRED, "
          "DSTRED) values (next value for GEN_DENIK_AIC, '2026-03-09', 'BV-1', '221.0000', "
          "'311.0000', 600, 'VFA-00012', '001', '001')",
          "insert into POM_DENIK (ID_UZIVATEL, AIC, CISLO_DOKLADU, SYMBOL, STRED, DSTRED) values "
          "('1', 1, 'VFA-00012', 'VFA-00012', '001', '001')",
          "insert into JDENIK (AIC, DATUM, SYMBOL, STRED, PRIJEM) values "
          "(next value for GEN_JDENIK_AIC, '2026-03-10', 'VFA-00012', null, 400)",
          "insert into ARCHIV_UHRAD (AIC, DATUM, SYMBOL, STRED, ZAKL22) values "
          "(1, '2025-12-01', 'VFA-00012', '003', 10)"})
        run(QString::fromLatin1(row));
    tx->commit();
    tx->start();
    ASSERT_TRUE(functions().renumber(key("00012"), QStringLiteral("00099")));

    // The invoice's own journal document is renamed, and no posting is left under the old number.
    EXPECT_EQ(count(QStringLiteral("select count(*) from DENIK where DSTRED = '001' and "
                                   "CISLO_DOKLADU = 'VFA-00099'")),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DENIK where CISLO_DOKLADU = 'VFA-00012'")),
              0);
    // The posting proposal moves in both its document and symbol columns.
    EXPECT_EQ(count(QStringLiteral("select count(*) from POM_DENIK where CISLO_DOKLADU = "
                                   "'VFA-00099' and SYMBOL = 'VFA-00099'")),
              1);
    // The archive row of a centre without a VFA-00012 of its own follows; 002's rows stay.
    EXPECT_EQ(count(QStringLiteral("select count(*) from ARCHIV_UHRAD where SYMBOL = 'VFA-00099'")),
              1);
    // The one JDENIK row still on VFA-00012 is centre 002's; centre 001's SetUp row and the
    // centre-less receipt moved.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JDENIK where SYMBOL = 'VFA-00012'")), 1);

    // Double-entry payments under the new number sum the 600 BV-1 posting.
    DocumentPaymentState doubleEntry(firm(), *tx, DocumentPaymentState::Books::DoubleEntry);
    EXPECT_EQ(doubleEntry.payments(centre(), QStringLiteral("VFA"), QStringLiteral("00099"))
                  .value(QStringLiteral("00099"))
                  .amount,
              Decimal(600));
    // Single-entry payments under the new number sum the 400 JDENIK receipt.
    DocumentPaymentState singleEntry(firm(), *tx, DocumentPaymentState::Books::SingleEntry);
    EXPECT_EQ(singleEntry.payments(centre(), QStringLiteral("VFA"), QStringLiteral("00099"))
                  .value(QStringLiteral("00099"))
                  .amount,
              Decimal(400));
}

// Every payment the payment state counts for the document, in either books, follows the
// renumbering: bank lines of its centre and of none, cash documents, journal, single-entry
// journal and archive rows. Nothing stays behind to pay the next document of the old number.
TEST_F(DocumentRenumberingTest, EveryPaymentThePaymentStateCountsFollowsTheNewNumber) {
    // SetUp does not clear the cash table, so it is emptied here before cash rows are added.
    TestDatabases::exec(firm(), {QStringLiteral("delete from POKLADNA")});
    // Bank lines with centre 001, null and empty, a cash receipt, a journal posting, a
    // single-entry receipt with no centre, and an archive row with an empty centre.
    for (const char* row :
         {"insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, SYMBOL, STRED) values ('123', "
          "'1/0001', 'CZK', '2026-03-04', 100, 'VFA-00012', '001')",
          "insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, SYMBOL, STRED) values ('123', "
          "'1/0002', 'CZK', '2026-03-05', 200, 'VFA-00012', null)",
          "insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, SYMBOL, STRED) values ('123', "
          "'1/0003', 'CZK', '2026-03-05', 250, 'VFA-00012', '')",
          "insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM, "
          "CASTKA, SYMBOL) values (1, 1, 'KC', '001', 'PD', '0001', '2026-03-06', 300, "
          "'VFA-00012')",
          "insert into DENIK (AIC, DATUM, CISLO_DOKLADU, UCET_MD, UCET_DAL, CASTKA, SYMBOL, STRED, "
          "DSTRED) values (next value for GEN_DENIK_AIC, '2026-03-09', 'BV-1', '221.0000', "
          "'311.0000', 400, 'VFA-00012', '001', '001')",
          "insert into JDENIK (AIC, DATUM, CISLO_DOKLADU, SYMBOL, STRED, PRIJEM) values "
          "(next value for GEN_JDENIK_AIC, '2026-03-10', 'P-9', 'VFA-00012', null, 500)",
          "insert into ARCHIV_UHRAD (AIC, DATUM, SYMBOL, STRED, ZAKL22) values "
          "(1, '2025-12-01', 'VFA-00012', '', 10)"})
        run(QString::fromLatin1(row));
    tx->commit();
    tx->start();
    using Books = DocumentPaymentState::Books;
    // Payer lists per books, keyed by the enum's integer value, taken before the renumbering.
    QHash<int, QStringList> before;
    for (Books books : {Books::DoubleEntry, Books::SingleEntry})
        before[int(books)] = DocumentPaymentState(firm(), *tx, books)
                                 .payers(centre(), QStringLiteral("VFA"), QStringLiteral("00012"));
    // The sizes pin the baseline, so the comparison after renumbering cannot pass on two empty
    // lists.
    ASSERT_EQ(before[int(Books::DoubleEntry)].size(), 6) << before[0].join(u'|').toStdString();
    ASSERT_EQ(before[int(Books::SingleEntry)].size(), 5) << before[1].join(u'|').toStdString();

    ASSERT_TRUE(functions().renumber(key("00012"), QStringLiteral("00099")));
    tx->commit();
    tx->start();
    // In both books the new number has exactly the payers the old one had, in the same order, and
    // the old number has none left.
    for (Books books : {Books::DoubleEntry, Books::SingleEntry}) {
        SCOPED_TRACE(int(books));
        DocumentPaymentState state(firm(), *tx, books);
        EXPECT_EQ(state.payers(centre(), QStringLiteral("VFA"), QStringLiteral("00099")).join(u'|'),
                  before[int(books)].join(u'|'));
        EXPECT_EQ(state.payers(centre(), QStringLiteral("VFA"), QStringLiteral("00012")).join(u'|'),
                  QString());
    }
}

// A number the journal still books in the centre (a deleted document's own rows, a payment
// naming it, a tax-records row) is refused with the reference named, for one document and
// for a series, and nothing moves; another centre's rows do not hold it.
TEST_F(DocumentRenumberingTest, ANumberTheJournalBooksIsRefusedAndNamed) {
    // Bookings of VFA-00020 to VFA-00023 in centre 001 or with no centre, one VFA-00024 booked
    // only in centre 002, and VFA-0000013 booked in 001.
    for (const char* row : {"insert into DENIK (AIC, CISLO_DOKLADU, SYMBOL, STRED, DSTRED) values "
                            "(next value for GEN_DENIK_AIC, "
                            "'VFA-00020', 'VFA-00020', '001', '001')",
                            "insert into DENIK (AIC, CISLO_DOKLADU, SYMBOL, STRED, DSTRED) values "
                            "(next value for GEN_DENIK_AIC, "
                            "'B-3', 'VFA-00021', '001', '001')",
                            "insert into JDENIK (AIC, CISLO_DOKLADU, SYMBOL, STRED) values (next "
                            "value for GEN_JDENIK_AIC, 'P-1', "
                            "'VFA-00022', null)",
                            "insert into JDENIK (AIC, CISLO_DOKLADU, STRED) values (next value for "
                            "GEN_JDENIK_AIC, 'VFA-00023', '001')",
                            "insert into DENIK (AIC, CISLO_DOKLADU, SYMBOL, STRED, DSTRED) values "
                            "(next value for GEN_DENIK_AIC, "
                            "'VFA-00024', 'VFA-00024', '002', '002')",
                            "insert into DENIK (AIC, CISLO_DOKLADU, SYMBOL, STRED, DSTRED) values "
                            "(next value for GEN_DENIK_AIC, "
                            "'VFA-0000013', 'VFA-0000013', '001', '001')"})
        run(QString::fromLatin1(row));
    tx->commit();
    tx->start();
    // Each booked number is refused, and the message names the "VFA-" reference that holds it.
    for (const char* number : {"00020", "00021", "00022", "00023"}) {
        dialogs.clear();
        EXPECT_FALSE(functions().renumber(key("00012"), QString::fromLatin1(number))) << number;
        EXPECT_TRUE(dialogs.texts().value(0).contains(DocumentJournalRows::renumberRefusal(
            QStringLiteral("VFA-") + QString::fromLatin1(number))))
            << dialogs.texts().join(u'\n').toStdString();
    }
    // Both lines of 00012 are still under their number after all four refusals.
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from POHYB where STRED = '001' and CISLO_DOKLADU = '00012'")),
              2);
    // VFA-00024 is booked only in centre 002, so centre 001 may take it.
    EXPECT_TRUE(functions().renumber(key("00012"), QStringLiteral("00024")));
    // 00013 widened would be VFA-0000013, which the journal books: the whole series stays.
    dialogs.clear();
    // Widening 00013 would give VFA-0000013, which the journal books, so the series returns -1 and
    // neither document moves.
    EXPECT_EQ(functions().widen({key("00024"), key("00013")}, 7), -1);
    EXPECT_TRUE(dialogs.texts().value(0).contains(
        DocumentJournalRows::renumberRefusal(QStringLiteral("VFA-0000013"))));
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from DOKLADY where STRED = '001' and CISLO_DOKLADU in "
                  "('00024', '00013')")),
              2);
}

}  // namespace
