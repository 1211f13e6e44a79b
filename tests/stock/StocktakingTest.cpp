#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "StockFixture.h"
#include "platform/xlsx/XlsxReader.h"
#include "platform/zip/TZip.h"
#include "stock/InventoryPrint.h"
#include "stock/InventoryWorkbook.h"
#include "stock/TObj_sklad_aktualizace.h"
#include "stock/Tobj_stavy_skladu.h"
#include "support/RecordingDialogService.h"

namespace {

const QString kItemA = QStringLiteral("A"), kItemB = QStringLiteral("B"),
              kItemC = QStringLiteral("C");
const QDate kFrom(2026, 3, 1), kTo(2026, 3, 31);

}  // namespace

class StocktakingTest : public StockFixture {
protected:
    void SetUp() override {
        StockFixture::SetUp();
        TestDatabases::exec(firm(), {QStringLiteral("delete from SKLAD2"),
                                     QStringLiteral("delete from STAVY_SKLADU")});
    }
    // A: opening 0, PS 10 at 50 in the period, DL 4 sold at 80 after it.
    // B: opening 5 at 20, no lines. C: opening 3 at 10, a return PS -2 before the period.
    void seed() {
        addItem(kItemA, "0", "0");
        addItem(kItemB, "5", "20");
        addItem(kItemC, "3", "10");
        addItem(QStringLiteral("SLUZBA"), "0", "0", QStringLiteral("S"));
        addLine({"PS", "0001", 1, QDate(2026, 3, 15), "T", "10", "50", kItemA});
        addLine({"DL", "0001", 1, QDate(2026, 4, 10), "F", "4", "80", kItemA});
        addLine({"PS", "0000", 1, QDate(2026, 2, 1), "T", "-2", "10", kItemC});
        // Not this centre's stock: another warehouse, a line of no stock, another centre.
        exec(QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, "
                            "ID_CENIK, ID_SKLAD, SKLAD, PRIJEM, KS, JEDN_CENA) values "
                            "(:S, 'PS', '0009', 1, '2026-03-02', 'A', :K, :SK, 'T', 100, 1)"),
             {{QStringLiteral("S"), kStred}, {QStringLiteral("K"), QStringLiteral("2")},
              {QStringLiteral("SK"), QStringLiteral("T")}});
        exec(QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, "
                            "ID_CENIK, ID_SKLAD, SKLAD, PRIJEM, KS, JEDN_CENA) values "
                            "(:S, 'VFA', '0009', 1, '2026-03-02', 'A', :K, :SK, 'F', 100, 1)"),
             {{QStringLiteral("S"), kStred}, {QStringLiteral("K"), kSklad},
              {QStringLiteral("SK"), QStringLiteral("F")}});
        exec(QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, "
                            "ID_CENIK, ID_SKLAD, SKLAD, PRIJEM, KS, JEDN_CENA) values "
                            "(:S, 'PS', '0009', 1, '2026-03-02', 'A', :K, 'T', 'T', 100, 1)"),
             {{QStringLiteral("S"), QStringLiteral("S2")}, {QStringLiteral("K"), kSklad}});
    }
    static TObj_sklad_aktualizace::InventoryResult run() {
        return TObj_sklad_aktualizace::Inventura(firm(), kStred, kSklad, kFrom, kTo);
    }
    static QString row(const QString& id, const QString& columns) {
        return rows(QStringLiteral("select ") + columns +
                        QStringLiteral(" from SKLAD2 where STRED = 'S1' and CENIK_ID = :ID"),
                    id)
            .value(0);
    }
};

// The sums by part of the period and direction, the totals, and the recounted stock they
// must equal; only the goods cards of the centre and warehouse, only their stock lines.
TEST_F(StocktakingTest, SumsByPeriodAndDirectionEndAtTheRecountedStock) {
    seed();
    const auto r = run();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.rows, 3);
    struct Case {
        QString id, columns, expected;
    } cases[] = {
        {kItemA, "PRIJEM_OBDOBI, PRIJEM_OBDOBI_KC, VYDEJ_OBDOBI", "10|500|0"},
        {kItemA, "VYDEJ_PO, VYDEJ_PO_KC, VYDEJ2_PO_KC, PRIJEM_PO", "-4|-200|-320|0"},
        {kItemA, "CELKEM_KONEC_OBDOBI, CELKEM_KONEC_OBDOBI_KC, CELKEM_TOTAL, CELKEM_TOTAL_KC",
         "10|500|6|300"},
        {kItemB, "SKLADEM_1_1, SKLADOVA_CENA_CELKEM_1_1, CELKEM_KONEC_OBDOBI, CELKEM_TOTAL",
         "5|100|5|5"},
        // A return on a receipt (PS -2) issues stock, as the engines count it.
        {kItemC, "VYDEJ_PRED, VYDEJ_PRED_KC, PRIJEM_PRED, CELKEM_TOTAL", "-2|-20|0|1"},
        {kItemC, "ID_SKLAD, TISKNOUT", "1|F"},
    };
    for (const Case& c : cases) EXPECT_EQ(row(c.id, c.columns), c.expected) << c.columns.toStdString();
    EXPECT_EQ(row(QStringLiteral("SLUZBA"), QStringLiteral("CENIK_ID")), "");
    for (const QString& id : {kItemA, kItemB, kItemC})
        EXPECT_EQ(row(id, QStringLiteral("CELKEM_TOTAL")),
                  card(id).section(u'|', 0, 0)) << id.toStdString();
    EXPECT_EQ(r.faults.first(), "Závady inventura");
    EXPECT_EQ(r.faults.last(), "--- konec sestavy ---");
}

// A run builds this centre's rows anew and keeps the other centres'; a line of goods
// without a card is a fault; a failure leaves the rows as they were.
TEST_F(StocktakingTest, RebuildsOnlyItsCentreAndAFailureChangesNothing) {
    seed();
    exec(QStringLiteral("insert into SKLAD2 (STRED, ID_SKLAD, CENIK_ID, CELKEM_TOTAL) values "
                        "('S2', '1', 'CIZI', 7)"),
         {});
    exec(QStringLiteral("insert into SKLAD2 (STRED, ID_SKLAD, CENIK_ID, CELKEM_TOTAL) values "
                        "(:S, :K, 'STARA', 7)"),
         {{QStringLiteral("S"), kStred}, {QStringLiteral("K"), kSklad}});
    addLine({"PS", "0002", 1, QDate(2026, 3, 3), "T", "1", "1", QStringLiteral("NIKDE")});
    TestDatabases::exec(firm(), {QStringLiteral("update POHYB set TYP_POLOZKY = 'Z'")});
    auto r = run();
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.faults.contains(QStringLiteral("Položka NIKDE je v POHYBech ale není v CENIKu")));
    EXPECT_EQ(rows(QStringLiteral("select STRED || '/' || CENIK_ID from SKLAD2 order by 1"), {}),
              (QStringList{"S1/A", "S1/B", "S1/C", "S2/CIZI"}));

    const QStringList before = rows(QStringLiteral("select * from SKLAD2 order by 1, 2, 3"), {});
    addLine({"PS", "0003", 1, QDate(2026, 3, 4), "T", "5", "1", kItemB});
    TestDatabases::exec(
        firm(), {QStringLiteral("create exception E_INV_TEST 'injected'"),
                 QStringLiteral("create trigger TRG_INV_TEST for SKLAD2 before insert as "
                                "begin if (new.CENIK_ID = 'C') then exception E_INV_TEST; end")});
    r = run();
    TestDatabases::exec(firm(), {QStringLiteral("drop trigger TRG_INV_TEST"),
                                 QStringLiteral("drop exception E_INV_TEST")});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(rows(QStringLiteral("select * from SKLAD2 order by 1, 2, 3"), {}), before);
}

// "Export STAVY": the state per item under a label; a second export under the same label
// replaces the rows; the unit price is the value over the quantity, 0 without stock; a
// failure stores nothing.
TEST_F(StocktakingTest, StoredStatesAreReplacedUnderTheSameLabel) {
    seed();
    ASSERT_TRUE(run().ok);
    InventoryPrint print(firm(), kStred, kSklad);
    const QString all = InventoryPrint::select(InventoryPrint::Rows::All, false);
    EXPECT_EQ(Tobj_stavy_skladu::UlozStavy(firm(), all, print.params(), QStringLiteral("2026-03")), 3);
    TestDatabases::exec(firm(), {QStringLiteral("update SKLAD2 set CELKEM_TOTAL = 3, "
                                                "CELKEM_TOTAL_KC = 100 where CENIK_ID = 'A'"),
                                 QStringLiteral("update SKLAD2 set CELKEM_TOTAL = 0 where "
                                                "CENIK_ID = 'B'")});
    EXPECT_EQ(Tobj_stavy_skladu::UlozStavy(firm(), all, print.params(), QStringLiteral("2026-03")), 3);
    const QString states = QStringLiteral(
        "select ID_CENIK, OBDOBI, STAV_KS, STAV_JEDN_CENA from STAVY_SKLADU order by 1");
    EXPECT_EQ(rows(states, {}), (QStringList{"A|2026-03|3|33,3333", "B|2026-03|0|0",
                                             "C|2026-03|1|10"}));
    {
        db::Transaction tx(firm());
        Tobj_stavy_skladu stavy(firm(), tx);
        EXPECT_TRUE(stavy.Find(kStred, kItemA, kSklad, QStringLiteral("2026-03")));
        EXPECT_FALSE(stavy.Find(kStred, kItemA, kSklad, QStringLiteral("2026-04")));
    }
    TestDatabases::exec(
        firm(), {QStringLiteral("create exception E_ST_TEST 'injected'"),
                 QStringLiteral("create trigger TRG_ST_TEST for STAVY_SKLADU before insert as "
                                "begin if (new.ID_CENIK = 'C') then exception E_ST_TEST; end")});
    EXPECT_THROW(Tobj_stavy_skladu::UlozStavy(firm(), all, print.params(), QStringLiteral("2026-04")),
                 db::Error);
    TestDatabases::exec(firm(), {QStringLiteral("drop trigger TRG_ST_TEST"),
                                 QStringLiteral("drop exception E_ST_TEST")});
    EXPECT_EQ(rows(states, {}).size(), 3);
}

// "Skup, Obrat": issues are negative, so a limit of 5 keeps an issue of 12 and leaves out
// a row whose issues read 6; rows without stock or movement are never marked.
TEST_F(StocktakingTest, GroupAndTurnoverMarkRowsForPrinting) {
    for (const auto& [id, group, issues] :
         {std::tuple{"R1", "G", "-12"}, {"R2", "G", "6"}, {"R3", "H", "-1"}, {"R4", "G", "0"}})
        exec(QStringLiteral("insert into SKLAD2 (STRED, ID_SKLAD, CENIK_ID, SKUPINA, SKLADEM_1_1, "
                            "PRIJEM_PRED, VYDEJ_PRED, PRIJEM_OBDOBI, VYDEJ_OBDOBI) values (:S, :K, "
                            ":ID, :G, 0, 0, 0, 0, :V)"),
             {{QStringLiteral("S"), kStred},
              {QStringLiteral("K"), kSklad},
              {QStringLiteral("ID"), QString::fromLatin1(id)},
              {QStringLiteral("G"), QString::fromLatin1(group)},
              {QStringLiteral("V"), *Decimal::parse(QString::fromLatin1(issues))}});
    InventoryPrint print(firm(), kStred, kSklad);
    const QString marked = QStringLiteral("select CENIK_ID from SKLAD2 where TISKNOUT = 'T' order by 1");
    ASSERT_TRUE(print.mark(QString(), QStringLiteral("5")));
    EXPECT_EQ(rows(marked, {}), (QStringList{"R1", "R3"}));
    ASSERT_TRUE(print.mark(QStringLiteral("G"), QString()));
    EXPECT_EQ(rows(marked, {}), (QStringList{"R1", "R2", "R3"}));  // H kept from before
    EXPECT_FALSE(print.mark(QString(), QStringLiteral("pět")));
    // The print of the group takes only its marked rows.
    db::Transaction tx(firm(), db::TxKind::Report);
    db::Query q(firm(), tx);
    q.setSql(InventoryPrint::select(InventoryPrint::Rows::Marked, true));
    const auto p = print.params(QStringLiteral("G"));
    for (auto it = p.cbegin(); it != p.cend(); ++it) q.setParam(it.key(), it.value());
    q.execute();
    QStringList printed;
    while (q.next()) printed << q.value(QStringLiteral("CENIK_ID")).trimmed();
    EXPECT_EQ(printed, (QStringList{"R1", "R2"}));
}

// "Export XLS2" read back: the inventory and movement sheets with their headers, IDs as
// text, numbers as numbers, rows without stock or movement left out, each item's first
// movement named "IDC<n>" and its inventory ID cell linked to that name.
TEST_F(StocktakingTest, WorkbookWithMovementsReadsBack) {
    seed();
    addItem(QStringLiteral("0077"), "0", "0");
    ASSERT_TRUE(run().ok);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("inventura.xlsx"));
    InventoryPrint print(firm(), kStred, kSklad);
    const auto r = InventoryWorkbook::ExportInventuryXLS(
        firm(), InventoryPrint::select(InventoryPrint::Rows::All, false), print.params(), kStred,
        true, path);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.rows, 3);  // 0077 has neither stock nor movements
    const auto sheets = XlsxReader::read(path);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].name, "Inventura 1");
    EXPECT_EQ(sheets[1].name, "Pohyby1");
    ASSERT_EQ(sheets[0].rows.size(), 4u);
    EXPECT_EQ(sheets[0].rows[0].value(0), "STRED");
    EXPECT_EQ(sheets[0].rows[0].value(2), "CENIK_ID");
    EXPECT_EQ(sheets[0].rows[1].value(2), "A");
    const int total = int(sheets[0].rows[0].indexOf(QStringLiteral("CELKEM_TOTAL")));
    EXPECT_EQ(sheets[0].rows[1].value(total), "6");
    EXPECT_EQ(sheets[1].rows[0].value(0), "ID_CENIK");
    ASSERT_EQ(sheets[1].rows.size(), 4u);  // A's two lines, C's one
    EXPECT_EQ(sheets[1].rows[1].value(1), "PS");
    EXPECT_EQ(sheets[1].rows[3].value(0), "C");

    RecordingDialogService dialogs;
    TZip zip(dialogs);
    zip.OpenArchive(path);
    QDir().mkpath(dir.filePath(QStringLiteral("x")));
    zip.ExtractFolder = dir.filePath(QStringLiteral("x"));
    ASSERT_GT(zip.Extract(), 0);
    auto read = [&](const QString& part) {
        QFile f(dir.filePath(QStringLiteral("x/") + part));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    const QString book = read(QStringLiteral("xl/workbook.xml"));
    EXPECT_TRUE(book.contains(QStringLiteral("<definedName name=\"IDC1\">Pohyby1!$A$2</definedName>")))
        << book.toStdString();
    EXPECT_TRUE(book.contains(QStringLiteral("<definedName name=\"IDC2\">Pohyby1!$A$4</definedName>")));
    const QString sheet = read(QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<hyperlink ref=\"C2\" location=\"IDC1\"")))
        << sheet.toStdString();
}
