#include <QAction>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "core/startup/ProgramState.h"
#include "core/login/FirmLogin.h"
#include "../StockFixture.h"
#include "stock/ui/TFPohyby_IDceniku.h"
#include "support/OtherWorkstation.h"
#include "support/RecordingDialogService.h"

namespace {

class TFPohyby_IDcenikuTest : public StockFixture {
protected:
    void SetUp() override {
        StockFixture::SetUp();
        addItem(QStringLiteral("A"), "10", "100");
        addLine({QStringLiteral("PS"), QStringLiteral("1"), 1, QDate(2026, 1, 5),
                 QStringLiteral("T"), QStringLiteral("5"), QStringLiteral("120"),
                 QStringLiteral("A")});
        addLine({QStringLiteral("DL"), QStringLiteral("2"), 1, QDate(2026, 1, 6),
                 QStringLiteral("F"), QStringLiteral("3"), QStringLiteral("150"),
                 QStringLiteral("A")});
        addLine({QStringLiteral("NAB"), QStringLiteral("3"), 1, QDate(2026, 1, 7),
                 QStringLiteral("F"), QStringLiteral("9"), QStringLiteral("150"),
                 QStringLiteral("A")});
        addLine({QStringLiteral("PFA"), QStringLiteral("4"), 1, QDate(2026, 1, 8),
                 QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("150"),
                 QStringLiteral("A")});
        // Stock prices as the stock walk left them; the offer and the invoice move no stock.
        exec(QStringLiteral("update POHYB set JEDN_CENA_SKLAD = case DOKLAD_TYP when 'PS' then 120 "
                            "else 104 end, SKLAD = case when DOKLAD_TYP in ('NAB', 'PFA') then "
                            "'F' else 'T' end"),
             {});
        tx.start();
    }
    RecordingDialogService dialogs;
    db::Transaction tx{firm()};
};

TEST_F(TFPohyby_IDcenikuTest, StockLinesSumIntoTheEndStateAndTheViewsFilterTheLines) {
    TFPohyby_IDceniku window(firm(), tx, kStred, 2026);
    window.sklad = kSklad;
    window.Nastav_polozku(QStringLiteral("A"), QStringLiteral("10"), QStringLiteral("100"),
                          QStringLiteral("Zboží A"), QStringLiteral("A"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Přehled pohybů položky  Zboží A   A"));
    const auto text = [&](const char* name) {
        return window.summaryEdit(QString::fromLatin1(name))->text();
    };
    EXPECT_EQ(QStringList({text("receiptQty"), text("receiptValue"), text("issueQty"),
                           text("issueValue"), text("endQty"), text("endValue"), text("endPrice")}),
              QStringList({"5", "600,00", "-3", "-312,00", "12", "1288,00", "107,33"}));
    // The stock lines, the last one current; an issue in red on green.
    ASSERT_EQ(window.DBGrid1->rowCount(), 2);
    EXPECT_EQ(window.DBGrid1->currentRow(), 1);
    EXPECT_EQ(window.DBGrid1->item(1, 0)->foreground().color(), QColor(Qt::red));
    EXPECT_NE(window.DBGrid1->item(0, 0)->foreground().color(), QColor(Qt::red));
    // F8 steps through the live lines (no offer) and all lines back to the stock lines.
    const QList<int> rows{3, 4, 2};
    for (int expected : rows) {
        window.nextView();
        EXPECT_EQ(window.DBGrid1->rowCount(), expected)
            << window.ComboBox1->currentText().toStdString();
    }
}

TEST_F(TFPohyby_IDcenikuTest, ReceiptOfANegativeQuantityIsAnIssueAndNoEndQuantityNoPrice) {
    ItemMovements::Line back;
    back.sklad = QStringLiteral("T");
    back.prijem = QStringLiteral("T");
    back.ks = Decimal(-2);
    back.jednCenaSklad = Decimal(50);
    EXPECT_TRUE(back.isIssue());
    back.warehouse = kSklad;
    const auto s = ItemMovements::summarize(Decimal(2), Decimal(50), {back}, kSklad);
    EXPECT_EQ(s.issueQty, Decimal(-2));
    EXPECT_EQ(s.endValue, Decimal(0));
    EXPECT_FALSE(s.endPrice);
}

TEST_F(TFPohyby_IDcenikuTest, LockedLinesOfTheViewAndTheCardOpenedByItsId) {
    bool shown = false;
    auto saved = TFPohyby_IDceniku::showWindow();
    exec(QStringLiteral("update CENIK set NAZEV = 'Zboží A' where ID = 'A'"), {});
    TFPohyby_IDceniku::showWindow() = [&](TFPohyby_IDceniku& w) {
        shown = true;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Přehled pohybů položky  A   Zboží A"));
        EXPECT_EQ(w.summaryEdit(QStringLiteral("openingQty"))->text(), QStringLiteral("10"));
        w.lockLines();
        EXPECT_EQ(w.lines().front().lock, QStringLiteral("T"));
    };
    ZobrazPohybyPolozky(firm(), tx, kStred, 2026, QStringLiteral("A"), kSklad, nullptr);
    // A stock price typed for the first line ("1 234.5"); a typo writes nothing.
    TFPohyby_IDceniku window(firm(), tx, kStred, 2026);
    window.Nastav_polozku(QStringLiteral("A"), {}, {}, {}, {});
    window.DBGrid1->setCurrentCell(0, 0);
    for (const char* typed : {"1 234.5", "12x"}) {
        window.askPrice = [typed] { return std::optional<QString>(QString::fromLatin1(typed)); };
        window.setLinePrice(false);
        window.DBGrid1->setCurrentCell(0, 0);
    }
    EXPECT_EQ(window.lines().front().skladovaCena1, *Decimal::parse(u"1234.5"));
    EXPECT_EQ(window.DBGrid1->currentRow(), 0);
    TFPohyby_IDceniku::showWindow() = saved;
    EXPECT_TRUE(shown);
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("Uzamčeno")));
    tx.commit();
    EXPECT_EQ(rows(QStringLiteral("select count(*) from POHYB where \"LOCK\" = 'T'"), {}),
              QStringList({"2"}));
}

// Opened for the item in a warehouse, the window's summary starts from that warehouse's card
// and sums that warehouse's stock lines, whichever warehouse's card comes first.
TEST_F(TFPohyby_IDcenikuTest, TheSummaryIsTheCardOfTheWarehouseShown) {
    exec(QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, NAZEV, "
                        "POCATECNI_STAV, POCATECNI_CENA) values ('A', :S, '0', 'Z', 'V nule', 4, "
                        "50)"),
         {{QStringLiteral("S"), kStred}});
    exec(QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, "
                        "ID_CENIK, ID_SKLAD, SKLAD, PRIJEM, KS, JEDN_CENA, JEDN_CENA_SKLAD) values "
                        "(:S, 'PS', '9', 1, '2026-01-09', 'A', '0', 'T', 'T', 2, 60, 60)"),
         {{QStringLiteral("S"), kStred}});
    struct Case {
        QString warehouse;
        QStringList summary;  // opening quantity and value, end quantity, value and price
    };
    const QList<Case> cases{{kSklad, {"10", "1000,00", "12", "1288,00", "107,33"}},
                            {QStringLiteral("0"), {"4", "200,00", "6", "320,00", "53,33"}}};
    auto saved = TFPohyby_IDceniku::showWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warehouse.toStdString());
        QStringList shown;
        TFPohyby_IDceniku::showWindow() = [&](TFPohyby_IDceniku& w) {
            for (const char* name : {"openingQty", "startValue", "endQty", "endValue", "endPrice"})
                shown << w.summaryEdit(QString::fromLatin1(name))->text();
        };
        ZobrazPohybyPolozky(firm(), tx, kStred, 2026, QStringLiteral("A"), c.warehouse, nullptr);
        EXPECT_EQ(shown, c.summary);
    }
    TFPohyby_IDceniku::showWindow() = saved;
}

// "Přeřadit na jinou skladovou kartu #": the issue goes to B, both cards recounted in one
// unit committed at once; a failure moves nothing. A hand price locks its line.
TEST_F(TFPohyby_IDcenikuTest, MovingLinesToAnotherItemRecountsBoth) {
    addItem(QStringLiteral("B"), "0", "0");
    TFPohyby_IDceniku window(firm(), tx, kStred, 2026);
    window.sklad = kSklad;
    window.Nastav_polozku(QStringLiteral("A"), QStringLiteral("10"), QStringLiteral("100"), {}, {});
    window.pickItem = [] { return QStringLiteral("B"); };
    const QStringList before = snapshot();
    TestDatabases::exec(
        firm(), {QStringLiteral("create exception E_MOVE_TEST 'injected'"),
                 QStringLiteral("create trigger TRG_MOVE_TEST for CENIK before update as "
                                "begin if (new.ID = 'B') then exception E_MOVE_TEST; end")});
    window.DBGrid1->setCurrentCell(1, 0);
    window.moveLines();
    TestDatabases::exec(firm(), {QStringLiteral("drop trigger TRG_MOVE_TEST"),
                                 QStringLiteral("drop exception E_MOVE_TEST")});
    EXPECT_TRUE(dialogs.texts().last().contains(QStringLiteral("injected")));
    tx.commitRetaining();  // whatever the failed move left in the transaction
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(window.lines().size(), 2);

    window.DBGrid1->setCurrentCell(1, 0);
    window.moveLines();
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("NEW ID ceníku je : B")));
    ASSERT_EQ(window.lines().size(), 1);
    EXPECT_EQ(window.summaryEdit(QStringLiteral("endQty"))->text(), QStringLiteral("15"));
    EXPECT_EQ(card(QStringLiteral("A")), "15|106,6667");
    EXPECT_EQ(card(QStringLiteral("B")), "-3|0");
    EXPECT_EQ(rows(QStringLiteral("select ID_CENIK from POHYB where DOKLAD_TYP = 'DL'"), {}),
              QStringList{"B"});

    window.askPrice = [] { return std::optional<QString>(QStringLiteral("99")); };
    window.DBGrid1->setCurrentCell(0, 0);
    window.setLinePrice(true);
    EXPECT_EQ(window.lines().front().lock, QStringLiteral("T"));
}

// The window opened from a record window (its unit still open) over lines of other
// documents: "Lock obraty", a typed stock price and a move are committed when the user acts;
// the record's unit holds no row of them, so another workstation writes those lines and cards
// at once, and the record closed with Esc takes none of them back.
TEST_F(TFPohyby_IDcenikuTest, ChangesFromAnOpenDocumentAreTheirOwnUnitAndHoldNoRow) {
    addItem(QStringLiteral("B"), "0", "0");
    TFPohyby_IDceniku window(firm(), tx, kStred, 2026);
    window.sklad = kSklad;
    window.Nastav_polozku(QStringLiteral("A"), QStringLiteral("10"), QStringLiteral("100"), {}, {});
    window.lockLines();
    window.askPrice = [] { return std::optional<QString>(QStringLiteral("99")); };
    window.DBGrid1->setCurrentCell(0, 0);
    window.setLinePrice(false);
    window.pickItem = [] { return QStringLiteral("B"); };
    window.DBGrid1->setCurrentCell(1, 0);
    window.moveLines();
    {
        OtherWorkstation other(dbs().firmParams());
        EXPECT_NO_THROW(other.hold(QStringLiteral("update POHYB set KS = KS where ID_CENIK in ('A', 'B')")));
        EXPECT_NO_THROW(other.hold(QStringLiteral("update CENIK set NAZEV = NAZEV where ID in ('A', 'B')")));
        other.letGo();
    }
    tx.rollback();
    EXPECT_EQ(rows(QStringLiteral("select DOKLAD_TYP, ID_CENIK, \"LOCK\", SKLADOVA_CENA1 from POHYB "
                                  "where SKLAD = 'T' order by DOKLAD_TYP"),
                   {}),
              QStringList({"DL|B|T|", "PS|A|T|99"}));
}

// A line another workstation put on another item after the window read it: the typed stock
// price is refused with the reason and lands on no line.
TEST_F(TFPohyby_IDcenikuTest, APriceForALineChangedMeanwhileLandsOnNoLine) {
    addItem(QStringLiteral("B"), "0", "0");
    TFPohyby_IDceniku window(firm(), tx, kStred, 2026);
    window.Nastav_polozku(QStringLiteral("A"), QStringLiteral("10"), QStringLiteral("100"), {}, {});
    exec(QStringLiteral("update POHYB set ID_CENIK = 'B' where DOKLAD_TYP = 'DL'"), {});
    window.askPrice = [] { return std::optional<QString>(QStringLiteral("99")); };
    window.DBGrid1->setCurrentCell(1, 0);
    window.setLinePrice(false);
    EXPECT_TRUE(dialogs.texts().last().contains(QStringLiteral("se mezitím změnil")))
        << dialogs.texts().last().toStdString();
    tx.commit();
    EXPECT_EQ(rows(QStringLiteral("select count(*) from POHYB where \"LOCK\" = 'T'"), {}),
              QStringList({"0"}));
}

// The year label opens the same item in the firm's database of the year before, in its own
// window without the summary; a database not named by its year refuses, a missing year is
// named.
TEST_F(TFPohyby_IDcenikuTest, TheYearBeforeOpensItsOwnDatabase) {
    dbs().pointProgramHere();
    Akt_program.firma = QStringLiteral("DEMO");
    const int year = TestDatabases::year();
    TFPohyby_IDceniku window(firm(), tx, kStred, year);
    window.Nastav_polozku(QStringLiteral("A"), {}, {}, {}, {});
    window.previousYear();
    EXPECT_TRUE(dialogs.texts().last().startsWith(
        QStringLiteral("Databáze roku %1 neexistuje: ").arg(year - 1)));

    {
        TestDatabases other;
        ASSERT_TRUE(QFile::copy(other.firmPath(),
                                FirmLogin::firmDatabasePath(QStringLiteral("DEMO"),
                                                            QString::number(year - 1))));
    }
    {
        db::Database before;
        before.connect(dbs().params(FirmLogin::firmDatabasePath(QStringLiteral("DEMO"),
                                                                QString::number(year - 1))));
        TestDatabases::exec(before, {QStringLiteral(
                                        "insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, "
                                        "PORADI, DATUM, ID_CENIK, SKLAD, PRIJEM, KS) values "
                                        "('S1', 'PS', '77', 1, '2025-05-05', 'A', 'T', 'T', 4)")});
        before.disconnect();
    }
    bool shown = false;
    auto saved = TFPohyby_IDceniku::showWindow();
    TFPohyby_IDceniku::showWindow() = [&](TFPohyby_IDceniku& w) {
        shown = true;
        EXPECT_TRUE(w.isPreviousYear());
        EXPECT_EQ(w.year(), year - 1);
        ASSERT_EQ(w.lines().size(), 1);
        EXPECT_EQ(w.lines().front().number, QStringLiteral("77"));
        EXPECT_FALSE(w.summaryEdit(QStringLiteral("endQty"))->isVisibleTo(&w));
    };
    window.previousYear();
    TFPohyby_IDceniku::showWindow() = saved;
    EXPECT_TRUE(shown);

    db::Database elsewhere;
    elsewhere.connect(dbs().params(dbs().systemPath()));
    db::Transaction other(elsewhere);
    TFPohyby_IDceniku wrong(elsewhere, other, kStred, year);
    wrong.previousYear();
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("není povoleno %1").arg(year));
}

}  // namespace
