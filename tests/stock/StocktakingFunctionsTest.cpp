#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "StockFixture.h"
#include "support/RecordingMainWindowLink.h"
#include "platform/xlsx/XlsxReader.h"
#include "stock/StocktakingFunctions.h"

namespace {

class StocktakingFunctionsTest : public StockFixture {
protected:
    void SetUp() override {
        StockFixture::SetUp();
        TestDatabases::exec(firm(), {QStringLiteral("delete from SKLAD2")});
    }
    static void card(const char* id, const char* skladem, const char* cena,
                     const char* counted = nullptr) {
        addItem(QString::fromLatin1(id), "0", "0");
        exec(QStringLiteral("update CENIK set SKLADEM = :S, SKLADOVA_CENA = :C, INVENTURA_KS = :I, "
                            "NAZEV = :N where ID = :ID"),
             {{QStringLiteral("S"), *Decimal::parse(QString::fromLatin1(skladem))},
              {QStringLiteral("C"), *Decimal::parse(QString::fromLatin1(cena))},
              {QStringLiteral("I"), counted ? db::Value(*Decimal::parse(QString::fromLatin1(counted)))
                                            : db::Value()},
              {QStringLiteral("N"), QStringLiteral("Název ") + QString::fromLatin1(id)},
              {QStringLiteral("ID"), QString::fromLatin1(id)}});
    }
    static void closing(const char* id, const char* qty, const char* value,
                        const QString& stred = kStred) {
        exec(QStringLiteral("insert into SKLAD2 (STRED, ID_SKLAD, CENIK_ID, CELKEM_KONEC_OBDOBI, "
                            "CELKEM_KONEC_OBDOBI_KC) values (:S, :K, :ID, :Q, :V)"),
             {{QStringLiteral("S"), stred},
              {QStringLiteral("K"), kSklad},
              {QStringLiteral("ID"), QString::fromLatin1(id)},
              {QStringLiteral("Q"), *Decimal::parse(QString::fromLatin1(qty))},
              {QStringLiteral("V"), *Decimal::parse(QString::fromLatin1(value))}});
    }
    StocktakingFunctions functions() { return StocktakingFunctions(firm(), kStred, kSklad); }
};

// The cross-check walks the rows of the list's current select (its filter, its order), each
// ID on the status line: a difference of 0.1 agrees, 0.11 does not; an item without a
// stocktaking row of its own centre is reported, a row of another centre does not count for
// it; an item the list does not show is not checked.
TEST_F(StocktakingFunctionsTest, CrossCheckWalksTheListsRowsAndMatchesCentreAndWarehouse) {
    card("A", "10", "2");
    closing("A", "10.1", "20.1");  // agrees
    card("B", "10", "2");
    closing("B", "10.11", "20");   // quantity off by 0.11
    card("C", "5", "1");
    closing("C", "5", "5.11");     // value off by 0.11
    card("D", "1", "1");
    closing("D", "1", "1", QStringLiteral("S2"));  // another centre's row
    card("E", "7", "1");                           // not counted, filtered out of the list
    RecordingMainWindowLink link;
    const QStringList listed = {"A", "B", "C", "D"};
    EXPECT_EQ(functions().crossCheck(listed),
              (QStringList{QStringLiteral("NESOULAD INVENTURA x CENIK B"),
                           QStringLiteral("Inventura = 10,11 20"),
                           QStringLiteral("Ceník = 10 20.0000000000"), QString(),
                           QStringLiteral("NESOULAD INVENTURA x CENIK C"),
                           QStringLiteral("Inventura = 5 5,11"),
                           QStringLiteral("Ceník = 5 5.0000000000"), QString(),
                           QStringLiteral("položka není v INVENTUŘE D")}));
    EXPECT_EQ(link.statuses, listed);
    EXPECT_EQ(functions().crossCheck({"D", "C"}),
              (QStringList{QStringLiteral("položka není v INVENTUŘE D"),
                           QStringLiteral("NESOULAD INVENTURA x CENIK C"),
                           QStringLiteral("Inventura = 5 5,11"),
                           QStringLiteral("Ceník = 5 5.0000000000"), QString()}));
}

// Consumption lines only for counted items off by more than 0.001 (a surplus negative); the
// counted quantities cleared; the counting sheet of the items in stock.
TEST_F(StocktakingFunctionsTest, CountedQuantitiesLinesClearingAndTheCountingSheet) {
    card("A", "10", "50", "8");
    card("B", "4", "10", "4.001");
    card("C", "3", "10");
    card("D", "1", "7", "3");
    card("E", "0", "0", "0");
    db::Transaction tx(firm());
    const auto lines = functions().consumptionLines(tx, {Decimal(12), Decimal(21), Decimal(10)});
    tx.rollback();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].id, QStringLiteral("A"));
    EXPECT_EQ(lines[0].quantity, Decimal(2));
    EXPECT_EQ(lines[1].id, QStringLiteral("D"));
    EXPECT_EQ(lines[1].quantity, Decimal(-2));

    QTemporaryDir dir;
    StocktakingFunctions f = functions();
    const QString book = f.countingWorkbook(QStringLiteral("DEMO"), QStringLiteral("2026"),
                                            dir.filePath(QStringLiteral("inventura.xls")));
    ASSERT_EQ(book, dir.filePath(QStringLiteral("inventura.xlsx"))) << f.error().toStdString();
    const std::vector<XlsxReader::Sheet> sheets = XlsxReader::read(book);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].name, QStringLiteral("V-ORKA DEMO2026"));
    ASSERT_EQ(sheets[0].rows.size(), 5u);  // heading and A to D; E has no stock
    EXPECT_EQ(sheets[0].rows[0], (QStringList{"ID", "Název", "Popis", "Skladem ks", "Fyzicky ks",
                                              "Skladová cena"}));
    EXPECT_EQ(sheets[0].rows[1].value(0), QStringLiteral("A"));
    EXPECT_EQ(sheets[0].rows[1].value(3), QStringLiteral("10"));

    EXPECT_EQ(functions().clearCounted(QDate(2026, 5, 4)), 5);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from CENIK where INVENTURA_KS is not null"), {}),
              QStringList{QStringLiteral("0")});
}

}  // namespace
