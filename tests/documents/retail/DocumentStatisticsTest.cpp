/*
 * Exercises DocumentStatistics against a database fixture. GetCastky3 sums one document's lines
 * into the DOKLADY statistics columns by line type. recount does the same for a list of documents,
 * taking the stock side and margins from the delivery notes linked to each one. The helpers insert
 * DOKLADY and POHYB rows with a line type, sale price, stock price and optional ID_CENIK, and the
 * tests read the stored columns back as Decimal. NamedValues, the store of named values with
 * masks, is checked separately at the end.
 */
#include <gtest/gtest.h>

#include "../DocumentFixture.h"
#include "documents/statistics/DocumentStatistics.h"
#include "platform/db/Error.h"
#include "support/DecimalText.h"
#include "support/OtherWorkstation.h"
#include "support/TableDump.h"

class DocumentStatisticsTest : public DocumentFixture {
protected:
    // Each call builds a new DocumentStatistics over the fixture's firm, transaction, dialog
    // recorder and centre, so a log callback set on one object is not on the next.
    DocumentStatistics statistics() { return {firm(), *tx, dialogs, centre()}; }

    // A line of the given type, quantity, sale price, stock price and item.
    void line(const QString& kind, const QString& number, int poradi, const char* type,
              const char* ks, const char* price, const char* stockPrice, const char* item) {
        // The three extra columns follow the fixed ones; a null item becomes SQL null rather than
        // a quoted id, which is how the tests make lines without an item.
        addLine(kind, number, poradi, QString::fromLatin1(ks), QString::fromLatin1(price), u"0"_qs,
                u"21"_qs, u", TYP_POLOZKY, JEDN_CENA_SKLAD, ID_CENIK"_qs,
                QStringLiteral(", '%1', %2, %3")
                    .arg(QString::fromLatin1(type), QString::fromLatin1(stockPrice),
                         item ? u'\'' + QString::fromLatin1(item) + u'\'' : u"null"_qs));
    }
    void deliveryNote(const QString& number, const QString& invoice) {
        // A delivery note points at its invoice through DOKLAD as "KIND-NUMBER", for example
        // "VFA-1", which is the link the recount follows.
        addDocument(u"DL"_qs, number, u", DOKLAD"_qs, u", '"_qs + invoice + u'\'');
    }
    Decimal column(const QString& kind, const QString& number, const char* name) {
        // The column name is spliced into the SQL text, so only literal names from the tests
        // belong here.
        return scalar(QStringLiteral("select %1 from DOKLADY where DOKLAD_TYP = '%2' and "
                                     "CISLO_DOKLADU = '%3'")
                          .arg(QString::fromLatin1(name), kind, number))
            .toDecimal();
    }
    Decimal stockPrice(const QString& number, int poradi) {
        // Reads VFA lines only, where recount writes the averaged stock price.
        return scalar(QStringLiteral("select JEDN_CENA_SKLAD from POHYB where DOKLAD_TYP = 'VFA' "
                                     "and CISLO_DOKLADU = '%1' and PORADI = %2")
                          .arg(number)
                          .arg(poradi))
            .toDecimal();
    }
};

TEST_F(DocumentStatisticsTest, InvoiceAgainstItsDeliveryNotes) {
    struct Case {
        const char* rate;        // EURO_KURS of the invoice
        const char* delivered;   // sale price of the one DL line (quantity 1)
        const char* goods;       // DOKLAD_ZBOZI
        const char* difference;  // ROZDIL_DOKLAD_SKLAD and NEDODANO_KC
    };
    const Case cases[] = {
        {"1", "100", "100", "0"},
        {"1", "80", "100", "20"},
        {"25", "2500", "2500", "0"},
        // The difference compares the converted goods with the stock side, not the bare goods.
        {"25", "100", "2500", "2400"},
    };
    for (const Case& c : cases) {
        // Each case starts from empty tables so no delivery note of an earlier case stays linked.
        run(u"delete from POHYB"_qs);
        run(u"delete from DOKLADY"_qs);
        addDocument(u"VFA"_qs, u"1"_qs, u", EURO_KURS"_qs, u", "_qs + QString::fromLatin1(c.rate));
        line(u"VFA"_qs, u"1"_qs, 1, "Z", "1", "100", "0", "A");
        deliveryNote(u"5"_qs, u"VFA-1"_qs);
        line(u"DL"_qs, u"5"_qs, 1, "Z", "1", c.delivered, "0", "A");
        QStringList logged;
        DocumentStatistics withLog = statistics();
        // The callback collects what GetCastky3 logs; exactly one entry naming DL-5 is expected.
        withLog.setLog([&](const QString& text) { logged << text; });
        withLog.GetCastky3(u"VFA"_qs, u"1"_qs, u"DL"_qs);
        EXPECT_EQ(logged, QStringList{u"Dílčí doklad je DL-5"_qs});
        EXPECT_EQ(column(u"VFA"_qs, u"1"_qs, "DOKLAD_ZBOZI"), dec(c.goods))
            << c.rate << c.delivered;
        EXPECT_EQ(column(u"VFA"_qs, u"1"_qs, "ROZDIL_DOKLAD_SKLAD"), dec(c.difference));
        EXPECT_EQ(column(u"VFA"_qs, u"1"_qs, "NEDODANO_KC"), dec(c.difference));
        // The delivery note was recounted as a stock document: no stock price, no margin.
        EXPECT_EQ(column(u"DL"_qs, u"5"_qs, "SKLAD_ZBOZI0"), Decimal());
        EXPECT_EQ(column(u"DL"_qs, u"5"_qs, "MARZE_PROC_ZBOZI"), Decimal());
    }
}

TEST_F(DocumentStatisticsTest, GetCastky3CountsTypesAndReportsGoodsWithoutItem) {
    addDocument(u"VFA"_qs, u"2"_qs);
    // Only this line has an item: 2 × 50 = 100 goods; the itemless Z line counts its 7 as other, R
    // and A together give 5 + 3 = 8 fees, and D gives 11 transport.
    line(u"VFA"_qs, u"2"_qs, 1, "Z", "2", "50", "0", "A");
    line(u"VFA"_qs, u"2"_qs, 2, "Z", "1", "7", "0", nullptr);  // no item: other
    line(u"VFA"_qs, u"2"_qs, 3, "R", "1", "5", "0", nullptr);
    line(u"VFA"_qs, u"2"_qs, 4, "A", "1", "3", "0", nullptr);
    line(u"VFA"_qs, u"2"_qs, 5, "D", "1", "11", "0", nullptr);
    statistics().GetCastky3(u"VFA"_qs, u"2"_qs, u"DL"_qs);
    EXPECT_EQ(column(u"VFA"_qs, u"2"_qs, "DOKLAD_ZBOZI"), Decimal(100));
    EXPECT_EQ(column(u"VFA"_qs, u"2"_qs, "DOKLAD_OSTATNI"), Decimal(7));
    EXPECT_EQ(column(u"VFA"_qs, u"2"_qs, "DOKLAD_POPLATKY"), Decimal(8));
    EXPECT_EQ(column(u"VFA"_qs, u"2"_qs, "DOKLAD_DOPRAVA"), Decimal(11));
    // Without linked stock documents the goods margin is 100 %.
    EXPECT_EQ(column(u"VFA"_qs, u"2"_qs, "MARZE_PROC_ZBOZI"), Decimal(100));
    // The itemless Z line also raises exactly one dialog naming the document.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown().front().text.contains(u"v dokladu VFA-2\rale bez ID_CENIK"_qs));
}

TEST_F(DocumentStatisticsTest, RecountOfTheListFromLinkedDocuments) {
    addDocument(u"VFA"_qs, u"1"_qs);
    line(u"VFA"_qs, u"1"_qs, 1, "Z", "2", "100", "0", "A");
    line(u"VFA"_qs, u"1"_qs, 2, "Z", "1", "50", "0", "B");  // on no delivery note
    line(u"VFA"_qs, u"1"_qs, 3, "D", "1", "10", "0", nullptr);
    line(u"VFA"_qs, u"1"_qs, 4, "S", "1", "20", "0", nullptr);
    line(u"VFA"_qs, u"1"_qs, 5, "R", "1", "5", "0", nullptr);
    line(u"VFA"_qs, u"1"_qs, 6, "O", "1", "7", "0", nullptr);
    deliveryNote(u"5"_qs, u"VFA-1"_qs);
    line(u"DL"_qs, u"5"_qs, 1, "Z", "2", "100", "60", "A");
    deliveryNote(u"6"_qs, u"VFA-1"_qs);
    line(u"DL"_qs, u"6"_qs, 1, "Z", "1", "100", "90", "A");
    addDocument(u"VFA"_qs, u"9"_qs, u", DOKLAD_ZBOZI"_qs, u", 1"_qs);  // not in the list
    line(u"VFA"_qs, u"9"_qs, 1, "Z", "1", "500", "0", "A");

    // The list holds only VFA-1, so VFA-9 keeps its preset DOKLAD_ZBOZI of 1, while DL-5 and DL-6
    // linked to VFA-1 are recounted as well.
    statistics().recount(u"VFA"_qs, {u"1"_qs});

    struct Expect {
        const char* kind;
        const char* number;
        const char* column;
        const char* value;
    };
    // Invoice goods are 2 × 100 + 50 = 250; the notes' sale side is 200 + 100 = 300 and their
    // stock side 2 × 60 + 90 = 210, so the goods margin is 90, or 90 / 210 = 42.8571 %; adding
    // transport, services, fees and other gives 90 + 10 + 20 + 5 + 7 = 132, 62.8571 % of 210; the
    // difference is 250 − 300 = −50, and DL-5 alone has (200 − 120) / 120 = 66.6667 %.
    const Expect expected[] = {
        {"VFA", "1", "DOKLAD_ZBOZI", "250"},         {"VFA", "1", "DOKLAD_DOPRAVA", "10"},
        {"VFA", "1", "DOKLAD_SLUZBY", "20"},         {"VFA", "1", "DOKLAD_POPLATKY", "5"},
        {"VFA", "1", "DOKLAD_OSTATNI", "7"},         {"VFA", "1", "SKLAD_ZBOZI", "300"},
        {"VFA", "1", "STAT_ZBOZI_1", "300"},         {"VFA", "1", "SKLAD_ZBOZI0", "210"},
        {"VFA", "1", "STAT_ZBOZI_0", "210"},         {"VFA", "1", "MARZE_KC_ZBOZI", "90"},
        {"VFA", "1", "MARZE_PROC_ZBOZI", "42.8571"}, {"VFA", "1", "MARZE_KC_VSE", "132"},
        {"VFA", "1", "MARZE_PROC_VSE", "62.8571"},   {"VFA", "1", "ROZDIL_DOKLAD_SKLAD", "-50"},
        {"DL", "5", "DOKLAD_ZBOZI", "200"},          {"DL", "5", "SKLAD_ZBOZI", "200"},
        {"DL", "5", "SKLAD_ZBOZI0", "120"},          {"DL", "5", "MARZE_PROC_ZBOZI", "66.6667"},
        {"DL", "6", "MARZE_KC_ZBOZI", "10"},         {"VFA", "9", "DOKLAD_ZBOZI", "1"},
    };
    for (const Expect& e : expected)
        EXPECT_EQ(column(QString::fromLatin1(e.kind), QString::fromLatin1(e.number), e.column),
                  dec(e.value))
            << e.kind << e.number << ' ' << e.column;
    EXPECT_EQ(stockPrice(u"1"_qs, 1), Decimal(70));  // (2 × 60 + 1 × 90) / 3
    // Item B is on no delivery note, so its line gets no stock price.
    EXPECT_EQ(stockPrice(u"1"_qs, 2), Decimal());
}

TEST_F(DocumentStatisticsTest, RecountRunsInBatchesAndWithoutLinkedKind) {
    QStringList numbers;
    // 203 PHO documents make one batch of 200 and a remainder of 3; the status callback reports
    // the last document of each batch.
    for (int i = 1; i <= 203; ++i) {
        const QString n = QString::number(i);
        numbers << n;
        addDocument(u"PHO"_qs, n);
        line(u"PHO"_qs, n, 1, "Z", "1", "10", "4", "A");
    }
    QStringList status;
    statistics().recount(u"PHO"_qs, numbers, [&](const QString& s) { status << s; });
    // Each line sells at 10 with stock price 4, so every document should hold stock 4, margin (10
    // − 4) / 4 = 150 % and difference 0, taken from its own lines since PHO has no linked kind.
    EXPECT_EQ(scalar(u"select count(*) from DOKLADY where DOKLAD_TYP = 'PHO' and "
                     "SKLAD_ZBOZI0 = 4 and MARZE_PROC_ZBOZI = 150 and ROZDIL_DOKLAD_SKLAD = 0"_qs)
                  .toInt(),
              203);
    EXPECT_EQ(status, (QStringList{u"Proveden přepočet dokladu PHO-200"_qs,
                                   u"Proveden přepočet dokladu PHO-203"_qs}));
}

// A document of a later batch held by another workstation stops the recount whole: even when
// the error is caught, the next commit stores nothing of the batches before it.
TEST_F(DocumentStatisticsTest, RecountStoppedInALaterBatchLeavesTheEarlierOnesAsTheyWere) {
    QStringList numbers{u"1"_qs};
    // The 199 absent numbers push "2" to position 201, into the second batch of 200.
    for (int i = 0; i < 199; ++i) numbers << u"X"_qs + QString::number(i);  // not stored
    numbers << u"2"_qs;
    for (const QString& n : {u"1"_qs, u"2"_qs}) {
        addDocument(u"PHO"_qs, n);
        line(u"PHO"_qs, n, 1, "Z", "1", "10", "4", "A");
    }
    // The commit makes both documents visible to the other connection and fixes the baseline dump.
    tx->commitRetaining();
    const QStringList before = dumpTables(firm());
    OtherWorkstation other(dbs().firmParams());
    // The no-op update takes the row lock on PHO-2 without changing any data.
    other.hold(u"update DOKLADY set NAZEV = NAZEV where DOKLAD_TYP = 'PHO' and CISLO_DOKLADU = '2'"_qs);
    EXPECT_THROW(statistics().recount(u"PHO"_qs, numbers), db::Error);
    tx->commitRetaining();
    // The lock is released before the comparison, so the dump reads the committed state.
    other.letGo();
    EXPECT_EQ(dumpDifference(before, dumpTables(firm())), "");
}

// A document whose last line was deleted is recounted to the statistics of no lines; an
// invoice without lines of its own still takes its delivery notes' goods.
TEST_F(DocumentStatisticsTest, ADocumentWithoutLinesIsRecountedToNothing) {
    // Both documents get a Z line of 1 × 10 at stock 4 and an R line of 5; the invoice also gets
    // DL-5 with one piece at 8, stock 3.
    for (const auto& [kind, number] : {std::pair{"PHO", "1"}, std::pair{"VFA", "1"}}) {
        addDocument(QString::fromLatin1(kind), QString::fromLatin1(number));
        line(QString::fromLatin1(kind), QString::fromLatin1(number), 1, "Z", "1", "10", "4", "A");
        line(QString::fromLatin1(kind), QString::fromLatin1(number), 2, "R", "1", "5", "0", nullptr);
    }
    deliveryNote(u"5"_qs, u"VFA-1"_qs);
    line(u"DL"_qs, u"5"_qs, 1, "Z", "1", "8", "3", "A");
    statistics().recount(u"PHO"_qs, {u"1"_qs});
    statistics().recount(u"VFA"_qs, {u"1"_qs});
    // The first recount stored goods of 10, so the zeros checked later come from the second
    // recount, not from defaults.
    ASSERT_EQ(column(u"PHO"_qs, u"1"_qs, "DOKLAD_ZBOZI"), Decimal(10));
    run(u"delete from POHYB where DOKLAD_TYP in ('PHO', 'VFA')"_qs);
    statistics().recount(u"PHO"_qs, {u"1"_qs});
    statistics().recount(u"VFA"_qs, {u"1"_qs});
    // VFA keeps only its delivery note: SKLAD_ZBOZI 8 and difference 0 − 8 = −8.
    const struct {
        const char* kind;
        const char* column;
        const char* value;
    } expected[] = {{"PHO", "DOKLAD_ZBOZI", "0"},   {"PHO", "DOKLAD_POPLATKY", "0"},
                    {"PHO", "SKLAD_ZBOZI", "0"},    {"PHO", "SKLAD_ZBOZI0", "0"},
                    {"PHO", "MARZE_KC_VSE", "0"},   {"PHO", "MARZE_PROC_ZBOZI", "0"},
                    {"VFA", "DOKLAD_ZBOZI", "0"},   {"VFA", "SKLAD_ZBOZI", "8"},
                    {"VFA", "ROZDIL_DOKLAD_SKLAD", "-8"}};
    for (const auto& e : expected)
        EXPECT_EQ(column(QString::fromLatin1(e.kind), u"1"_qs, e.column), dec(e.value))
            << e.kind << ' ' << e.column;
}

// PrictiHodnotu adds to one name and NastavHodnotu sets it; PrictiHodnoty adds every linked value
// whose name matches the mask, where "%" matches the differing suffixes here and a plain name
// matches just itself.
TEST(NamedValues, MasksAddAndDeleteEachNameOnItsOwn) {
    NamedValues own, linked;
    linked.PrictiHodnotu(u"id_ks_A"_qs, Decimal(2));
    linked.PrictiHodnotu(u"id_ks_B"_qs, Decimal(3));
    linked.PrictiHodnotu(u"pocet_ks"_qs, Decimal(5));
    own.NastavHodnotu(u"id_ks_A"_qs, Decimal(1));
    own.PrictiHodnoty(u"id_ks_%"_qs, linked);
    own.PrictiHodnoty(u"pocet_ks"_qs, linked);
    // id_ks_A is 1 + 2; id_ks_B is 3 because own did not hold it yet; pocet_ks is taken over as 5.
    EXPECT_EQ(own.HodnotaCislo(u"id_ks_A"_qs), Decimal(3));
    EXPECT_EQ(own.HodnotaCislo(u"id_ks_B"_qs), Decimal(3));
    EXPECT_EQ(own.HodnotaCislo(u"pocet_ks"_qs), Decimal(5));
    // The mask deletes both id_ks_ names and leaves pocet_ks.
    own.SmazHodnoty(u"id_ks_%"_qs);
    EXPECT_EQ(own.values().size(), 1u);
}
