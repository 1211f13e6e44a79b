/*
 * Tests making one document from another: derive through the document list functions,
 * DerivedDocument used directly, and DocumentCopy. The fixture holds one invoice of 2025 with
 * three goods lines of item A, one piece at 100 each, kept off stock so A stays at 10. Each test
 * derives from or copies that invoice, then reads the new header through header(), counts rows in
 * DOKLADY and POHYB, and checks A's stock. A delivery note that issues the three pieces leaves A
 * at 7. A refused or failed derivation must leave no rows and report through the recording
 * dialogs.
 */
#include <gtest/gtest.h>

#include "core/catalogue/TZamek.h"
#include "documents/DocumentCopy.h"
#include "documents/DocumentKinds.h"
#include "documents/DocumentFixture.h"
#include "documents/derive/DerivedDocument.h"
#include "documents/lifecycle/DocumentStock.h"
#include "documents/lifecycle/ListDocumentLocks.h"
#include "documents/listfunctions/DocumentListFunctions.h"

namespace {

// An issued invoice VFA 00007 of last year, paid, closed, posted and reported, with goods
// of item A at positions 1, 2 and 5; item A has 10 pieces on stock.
class DerivedDocumentTest : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        TestDatabases::exec(
            firm(), {QStringLiteral("delete from CENIK"),
                     QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, TYP_POLOZKY, "
                                    "POCATECNI_STAV, POCATECNI_CENA) values "
                                    "('A', '001', '0', 'Zboží A', 'Z', 10, 100)")});
        // The source is paid, closed, posted and reported, has an issuer and a time stamp, and
        // links to a credit note. The tests can then tell which of these a derived document takes
        // over and which it drops.
        run(QStringLiteral(
            "insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, FIRMA_ID, "
            "NAZEV, SAZBY_DPH, CELKEMKC, UHRAZENO_KC, UHRADA_DATUM, KOMPLETNE_UHRAZENO, UZAVRENO, "
            "ZAUCTOVANO, ZAUCTOVANO2, ID_KONTROLNIHLASENI, KH_IDENTIF_DOKLADU, EURO_KURS, "
            "VYSTAVIL, \"TIMESTAMP\", DOBROPIS_DOKLAD) values "
            "('001', 'VFA', '00007', 2025, '2025-11-20', 'P1', 'Odběratel', '0;12;21', 363, 363, "
            "'2025-11-30', 'T', 'T', 'T', 'T', 'KH1', 'X7', 1, 'Petr', '20.11.2025 8:15:00', "
            "'DVF-00003')"));
        for (int poradi : {1, 2, 5})
            addLine(QStringLiteral("VFA"), QStringLiteral("00007"), poradi, QStringLiteral("1"),
                    QStringLiteral("100"), QStringLiteral("121"), QStringLiteral("21"),
                    QStringLiteral(", ID_CENIK, TYP_POLOZKY, ZAKL_CENA, SLEVA, SKLAD, PRIJEM, "
                                   "AKTUALIZUJ, \"LOCK\", SKLADOVA_CENA1, KONC_KS, DATUM"),
                    QStringLiteral(", 'A', 'Z', 100, 0, 'F', 'F', 'T', 'T', 55, 3, "
                                   "'2025-11-20'"));
        // With no line on stock, the recount leaves A at its opening 10.
        DocumentStock::recount(firm(), *tx, centre(), QStringLiteral("0"), {QStringLiteral("A")});
        // The fixture rows are committed so that work in other transactions sees them. This
        // includes the second connection and DerivedDocument's own transaction in later tests.
        tx->commit();
        tx->start();
    }
    // Builds the list functions for the year 2026 with a working date in March 2026 and the user
    // "Novák". Status texts are appended to statuses. A lock table can be passed, and the
    // held-source test shows that the derivation then refuses a source locked by another user.
    DocumentListFunctions functions(TZamek* locks = nullptr) {
        return DocumentListFunctions({&firm(),
                                      &dialogs,
                                      &rates,
                                      centre(),
                                      QStringLiteral("0"),
                                      2026,
                                      QDate(2026, 3, 9),
                                      14,
                                      QStringLiteral("Novák"),
                                      QDateTime(QDate(2026, 3, 9), QTime(10, 0)),
                                      Decimal::fromRaw(10'000),
                                      [this](const QString& s) { statuses << s; },
                                      {},
                                      locks,
                                      QStringLiteral("7")});
    }
    // Reads one column of the only document of a kind as text, with dates coming back as
    // day.month.year. A column name that needs quotes, such as TIMESTAMP, is quoted by the caller.
    QString header(const QString& kind, const QString& column) {
        return scalar(QStringLiteral("select %1 from DOKLADY where DOKLAD_TYP = '%2'")
                          .arg(column, kind))
            .toString();
    }
    // Counts come back as a wider integer and are narrowed for comparison.
    int count(const QString& sql) { return int(scalar(sql).toInt()); }
    Decimal stock() {
        return scalar(QStringLiteral("select SKLADEM from CENIK where ID = 'A'")).toDecimal();
    }
    QStringList statuses;
};

TEST_F(DerivedDocumentTest, DeliveryNoteFromAnInvoiceIsFreshLinkedAndMovesStock) {
    const QStringList numbers = functions().derive(
        QStringLiteral("DL"), {{centre(), QStringLiteral("VFA"), QStringLiteral("00007")}});
    // The note is the first of the delivery-note series and its DOKLAD column links back to the
    // invoice as "VFA-00007".
    ASSERT_EQ(numbers, QStringList{QStringLiteral("00001")});
    tx->commit();
    tx->start();
    EXPECT_EQ(header(QStringLiteral("DL"), QStringLiteral("DOKLAD")), u"VFA-00007");
    EXPECT_EQ(header(QStringLiteral("DL"), QStringLiteral("ROK")), u"2026");
    // The source's dates and texts, not its payment state: nothing pays DL-00001 (the
    // invoice's payments name the invoice). Not closed, not posted.
    EXPECT_EQ(header(QStringLiteral("DL"), QStringLiteral("DATUM_DPH")), u"20.11.2025");
    EXPECT_EQ(header(QStringLiteral("DL"), QStringLiteral("NAZEV")), u"Odběratel");
    EXPECT_EQ(header(QStringLiteral("DL"), QStringLiteral("UHRAZENO_KC")), u"0");
    EXPECT_TRUE(header(QStringLiteral("DL"), QStringLiteral("UHRADA_DATUM")).isEmpty());
    EXPECT_EQ(header(QStringLiteral("DL"), QStringLiteral("KOMPLETNE_UHRAZENO")), u"F");
    for (const char* column : {"UZAVRENO", "ZAUCTOVANO", "ZAUCTOVANO2"})
        EXPECT_EQ(header(QStringLiteral("DL"), QString::fromLatin1(column)), u"F") << column;
    // The issuer, time stamp and credit-note link of the source stay.
    for (const auto& [column, value] : {std::pair{"VYSTAVIL", "Petr"},
                                        std::pair{"TIMESTAMP", "20.11.2025 8:15:00"},
                                        std::pair{"DOBROPIS_DOKLAD", "DVF-00003"}})
        EXPECT_EQ(header(QStringLiteral("DL"), u'"' + QString::fromLatin1(column) + u'"'),
                  QString::fromLatin1(value))
            << column;
    EXPECT_TRUE(header(QStringLiteral("DL"), QStringLiteral("ID_KONTROLNIHLASENI")).isEmpty());
    EXPECT_TRUE(header(QStringLiteral("DL"), QStringLiteral("KH_IDENTIF_DOKLADU")).isEmpty());

    // Lines 1, 2, 3 in order, dated with the header's tax date, on stock as an issue, without
    // change marks, stock values or freeze.
    EXPECT_EQ(scalar(QStringLiteral("select list(PORADI, ',') from (select PORADI from POHYB "
                                    "where DOKLAD_TYP = 'DL' order by PORADI)"))
                  .toString(),
              u"1,2,3");
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from POHYB where DOKLAD_TYP = 'DL' and DATUM = '2025-11-20' "
                  "and SKLAD = 'T' and PRIJEM = 'F' and ODPIS = 'F' and ID_FIRMA = 'P1' and "
                  "AKTUALIZUJ is null and \"LOCK\" is null")),
              3);
    // The three lines of one piece each are issued from stock: 10 - 3 = 7.
    EXPECT_EQ(stock(), Decimal(7));
    EXPECT_EQ(statuses.value(0), u"Vytvořen DL k dokladu VFA-00007");
    // The invoice's statistics count the delivery note just made as its stock side.
    EXPECT_EQ(scalar(QStringLiteral("select DOKLAD_ZBOZI from DOKLADY where DOKLAD_TYP = 'VFA'"))
                  .toDecimal(),
              Decimal(300));
    EXPECT_EQ(scalar(QStringLiteral("select SKLAD_ZBOZI from DOKLADY where DOKLAD_TYP = 'VFA'"))
                  .toDecimal(),
              Decimal(300));
}

// The derivation writes onto its source: a source another user has open is left out and
// named, and nothing is made from it.
TEST_F(DerivedDocumentTest, ASourceAnotherUserHasOpenIsLeftOutAndNamed) {
    // Two lock tables on the same database stand for two users, and "other" holds the invoice's
    // lock under the name Petr.
    TZamek mine, other;
    mine.SetDatabase(firm());
    other.SetDatabase(firm());
    const QString held = DocumentLockKey(centre(), QStringLiteral("VFA"), QStringLiteral("00007"));
    ASSERT_TRUE(other.TakeLock(held, QStringLiteral("Petr"), 30));
    EXPECT_TRUE(functions(&mine)
                    .derive(QStringLiteral("DL"),
                            {{centre(), QStringLiteral("VFA"), QStringLiteral("00007")}})
                    .isEmpty());
    ASSERT_FALSE(dialogs.texts().isEmpty());
    // The refusal begins with the common held-lock text and names both the document and the user
    // holding it.
    EXPECT_TRUE(dialogs.texts().first().startsWith(ListDocumentLocks::heldText()));
    EXPECT_TRUE(dialogs.texts().first().contains(QStringLiteral("VFA-00007 - Uživatel Petr")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY where DOKLAD_TYP = 'DL'")), 0);
    // The lock is released so it does not outlive the test in the shared database.
    other.ReleaseLock(held);
}

// Another workstation deleted the invoice just before: the derivation says so and writes
// nothing, no empty note linked to the missing number.
TEST_F(DerivedDocumentTest, ASourceDeletedMeanwhileStopsTheDerivation) {
    {
        // A second connection deletes the invoice's lines and header and commits, as another
        // workstation would. The fixture transaction then derives from a number that no longer
        // exists.
        db::Database second;
        second.connect(dbs().firmParams());
        db::Transaction other(second);
        other.start();
        for (const char* table : {"POHYB", "DOKLADY"}) {
            db::Query q(second, other);
            q.setSql(QStringLiteral("delete from %1 where DOKLAD_TYP = 'VFA'")
                         .arg(QLatin1String(table)));
            q.execute();
        }
        other.commit();
    }
    EXPECT_TRUE(functions()
                    .derive(QStringLiteral("DL"),
                            {{centre(), QStringLiteral("VFA"), QStringLiteral("00007")}})
                    .isEmpty());
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts().first().contains(
        QStringLiteral("Doklad VFA-00007 mezitím jiný uživatel smazal")));
    tx->commit();
    tx->start();
    // Neither the invoice nor any note is left, and A's stock is unchanged at 10.
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from POHYB")), 0);
    EXPECT_EQ(stock(), Decimal(10));
}

TEST_F(DerivedDocumentTest, InvoiceFromAnOrderLinksBackAndCreditNoteMovesNoStock) {
    // A credit note of kind DVF is derived from the invoice, and its three lines come out off
    // stock with no stock values, so A stays at 10.
    ASSERT_EQ(functions()
                  .derive(QStringLiteral("DVF"),
                          {{centre(), QStringLiteral("VFA"), QStringLiteral("00007")}})
                  .size(),
              1);
    tx->commit();
    tx->start();
    EXPECT_EQ(count(QStringLiteral("select count(*) from POHYB where DOKLAD_TYP = 'DVF' and "
                                   "SKLAD = 'F' and ODPIS = 'F' and PRIJEM = 'F' and "
                                   "SKLADOVA_CENA1 is null and KONC_KS is null")),
              3);
    EXPECT_EQ(stock(), Decimal(10));

    // An order without lines becomes the source of an invoice, committed first so the derivation
    // can find it.
    run(
        QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK) values "
                       "('001', 'OBJ', '00003', 2026)"));
    tx->commit();
    tx->start();
    const QStringList numbers = functions().derive(
        QStringLiteral("VFA"), {{centre(), QStringLiteral("OBJ"), QStringLiteral("00003")}});
    // This year's series: the invoice of last year does not count.
    ASSERT_EQ(numbers, QStringList{QStringLiteral("00001")});
    tx->commit();
    tx->start();
    // The order's DOKLAD column now names the invoice made from it.
    EXPECT_EQ(header(QStringLiteral("OBJ"), QStringLiteral("DOKLAD")), u"VFA-00001");
}

TEST_F(DerivedDocumentTest, DeliveryNoteIsRepricedByTheSourcesRate) {
    // With a rate of 25 on the source, the three lines of 100 come to 3 × 100 × 25 = 7500 crowns
    // on the note.
    run(QStringLiteral("update DOKLADY set EURO_KURS = 25"));
    tx->commit();
    tx->start();
    ASSERT_EQ(functions()
                  .derive(QStringLiteral("DL"),
                          {{centre(), QStringLiteral("VFA"), QStringLiteral("00007")}})
                  .size(),
              1);
    tx->commit();
    tx->start();
    EXPECT_EQ(scalar(QStringLiteral("select sum(CENA_CELKEM) from POHYB where DOKLAD_TYP = 'DL'"))
                  .toDecimal(),
              Decimal(7500));
    EXPECT_EQ(header(QStringLiteral("DL"), QStringLiteral("CELKEM_BEZ_DPH")), u"7500");
    EXPECT_TRUE(statuses.contains(QStringLiteral("Přepočet kurzem DL-00001")));
    // The note is in crowns and says so; the invoice's statistics count it in crowns, so
    // the whole invoice is delivered.
    EXPECT_EQ(header(QStringLiteral("DL"), QStringLiteral("EURO_KURS")), u"1");
    // Counted in crowns, the whole 7500 is both goods and stock side of the invoice, leaving
    // nothing undelivered and no difference.
    EXPECT_EQ(header(QStringLiteral("VFA"), QStringLiteral("DOKLAD_ZBOZI")), u"7500");
    EXPECT_EQ(header(QStringLiteral("VFA"), QStringLiteral("SKLAD_ZBOZI")), u"7500");
    EXPECT_EQ(header(QStringLiteral("VFA"), QStringLiteral("NEDODANO_KC")), u"0");
    EXPECT_EQ(header(QStringLiteral("VFA"), QStringLiteral("ROZDIL_DOKLAD_SKLAD")), u"0");
}

TEST_F(DerivedDocumentTest, AFailingDerivationLeavesNothing) {
    // The second source does not exist, so the second derivation fails and the first is
    // rolled back with it.
    const QStringList numbers = functions().derive(
        QStringLiteral("PS"),
        {{centre(), QStringLiteral("VFA"), QStringLiteral("00007")},
         {centre(), QStringLiteral("VFA"), QStringLiteral("0123456789012345678901234567890")}});
    // Only one message is shown. After the commit, no PS header or line exists and A's stock is
    // still 10.
    EXPECT_TRUE(numbers.isEmpty());
    EXPECT_EQ(dialogs.texts().size(), 1);
    tx->commit();
    tx->start();
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY where DOKLAD_TYP = 'PS'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from POHYB where DOKLAD_TYP = 'PS'")), 0);
    EXPECT_EQ(stock(), Decimal(10));
}

TEST_F(DerivedDocumentTest, TakingOverLinesAppendsBehindTheLastAndWithoutSourceCopiesNone) {
    // DerivedDocument works in its own transaction beside the fixture's. The fixture transaction
    // is committed and restarted afterwards so that its queries see what was written here.
    db::Transaction work(firm());
    work.start();
    DerivedDocument derived({&firm(),
                             &dialogs,
                             centre(),
                             QStringLiteral("0"),
                             2026,
                             QDate(2026, 3, 9),
                             14,
                             QStringLiteral("Novák"),
                             {},
                             {}},
                            work);
    // With no source kind, the note still takes the next number of 2026. Its DOKLAD becomes the
    // empty kind joined to "000000", as the header check below shows.
    const QString dl = derived.VytvorNavaznyDoklad(QStringLiteral("DL"), QString(),
                                                   QStringLiteral("000000"), QStringLiteral("SV"));
    EXPECT_EQ(dl, u"00001");
    // Both calls take over the same three invoice lines, the second call appending behind the
    // first. Since the note made without a source has none of its own, the highest position ends
    // at 6.
    EXPECT_EQ(derived.PrevezmiSpecifikaci(QStringLiteral("DL"), dl, QStringLiteral("VFA"), true,
                                          false, QStringLiteral("00007")),
              3);
    EXPECT_EQ(derived.PrevezmiSpecifikaci(QStringLiteral("DL"), dl, QStringLiteral("VFA"), false,
                                          false, QStringLiteral("00007")),
              3);
    work.commit();
    tx->commit();
    tx->start();
    EXPECT_EQ(header(QStringLiteral("DL"), QStringLiteral("DOKLAD")), u"-000000");
    EXPECT_EQ(count(QStringLiteral("select max(PORADI) from POHYB where DOKLAD_TYP = 'DL'")), 6);
    // The first message reports the take-over of the invoice's specification into DL-00001, with a
    // carriage return between its two parts.
    EXPECT_EQ(dialogs.texts().value(0),
              u"Specifikace dokladu VFA-00007\rpřenesena do dokladu DL-00001");
}

TEST_F(DerivedDocumentTest, ACopiedDocumentsLinesCarryNoMarksStockValuesOrFreeze) {
    DocumentCopy copy(firm(), *tx, dialogs, rates, centre());
    // The copy receives the number 00008 inside the fixture transaction. Its three lines must
    // carry none of the invoice lines' marks, freeze or stock values.
    copy.copyDocument(QStringLiteral("VFA"), QStringLiteral("00007"), QStringLiteral("00008"));
    EXPECT_EQ(int(scalar(QStringLiteral(
                             "select count(*) from POHYB where CISLO_DOKLADU = '00008' and "
                             "AKTUALIZUJ is null and \"LOCK\" is null and SKLADOVA_CENA1 is null "
                             "and KONC_KS is null"))
                      .toInt()),
              3);
}

}  // namespace
