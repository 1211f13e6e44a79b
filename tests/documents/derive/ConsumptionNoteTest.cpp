/*
 * Tests the consumption delivery note that a stocktaking produces, triggered from the price-list
 * window's menu action. SetUp commits the fixture transaction and writes price-list items straight
 * into the firm database. It then recounts their stock, registers the note function, and starts
 * the transaction again. Each test opens the window through a module opener, triggers the action
 * by its object name, and reads DOKLADY, POHYB and CENIK after a commit. The gap between stock and
 * counted quantity decides which item gets a line and with which sign.
 */
#include <QAction>

#include <gtest/gtest.h>

#include "core/catalogue/DataViewCatalogue.h"
#include "core/dbhelpers/TSyI.h"
#include "core/startup/ProgramState.h"
#include "documents/DocumentFixture.h"
#include "documents/derive/ConsumptionNote.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "stock/StockUpdate.h"
#include "stock/TObj_sklad_aktualizace.h"
#include "stock/ui/TDP_cenik2.h"
#include "support/RecordingMainWindowLink.h"

namespace {

// Item A of centre 001, warehouse 0, with 10 pieces on stock at 50 Kč (basic rate), B with 4
// counted as 4 and C counted as nothing (left empty); the price list opened from the menu.
class ConsumptionNoteTest : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        // The item rows are written by separate statements outside the fixture transaction. So
        // that transaction is committed here and started again only at the end of SetUp.
        tx->commit();
        TestDatabases::exec(
            firm(),
            {QStringLiteral("delete from CENIK"), QStringLiteral("delete from SYSTEMINFO_F"),
             QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, TYP_POLOZKY, MJ, "
                            "SAZBA_DPH, POCATECNI_STAV, POCATECNI_CENA, INVENTURA_KS) values "
                            "('A', '001', '0', 'Zboží A', 'Z', 'ks', 22, 10, 50, 8)"),
             QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, TYP_POLOZKY, "
                            "SAZBA_DPH, POCATECNI_STAV, POCATECNI_CENA, INVENTURA_KS) values "
                            "('B', '001', '0', 'Zboží B', 'Z', 0, 4, 10, 4.0005)"),
             QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, TYP_POLOZKY, "
                            "SAZBA_DPH, POCATECNI_STAV, POCATECNI_CENA) values "
                            "('C', '001', '0', 'Zboží C', 'Z', 0, 3, 10)")});
        {
            db::UnitOfWork unit(firm());
            // The recount gives A, B and C their stock quantity and stock price from the opening
            // state, and the note's lines are priced from these.
            UpdateStockItems(firm(), unit.tx(), centre(), QStringLiteral("0"),
                             {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
            unit.commit();
        }
        NactiDnesniSazby(QDate::currentDate());
        // The program state is global, so it is saved here and restored in TearDown. The year is
        // set to the current one, matching the note dated today.
        saved = Akt_program;
        Akt_program.rok = QString::number(QDate::currentDate().year());
        // Registering installs the function the menu action calls. TearDown resets it, as the
        // status-line test also does to see the refusal.
        ConsumptionNote::Register();
        catalogue.InitDataViews(centre(), QStringLiteral("0"));
        counters.SetDatabase(firm());
        tx->start();
    }
    void TearDown() override {
        delete window;
        StocktakingFunctions::consumptionNote() = {};
        Akt_program = saved;
        DocumentFixture::TearDown();
    }
    TDP_cenik2& open() {
        // The opener builds the window from this environment. It points at the fixture's firm,
        // system, transaction, counters and catalogue, so the window works inside the same
        // transaction the tests then inspect.
        opener = std::make_unique<ModuleOpener>(
            catalogue,
            [this] {
                ListWindowEnv e;
                e.firm = &firm();
                e.system = &system();
                e.tx = tx.get();
                e.counters = &counters;
                e.userName = QStringLiteral("Novák");
                e.costCentre = centre();
                e.catalogue = &catalogue;
                return e;
            },
            nullptr);
        RegisterPriceListWindow(*opener);
        // "CEN" is the code the price-list window was registered under on the line above. The cast
        // gives null if the opener returns another widget.
        window = qobject_cast<TDP_cenik2*>(opener->open(QStringLiteral("CEN")));
        return *window;
    }
    void run(const char* handler) {
        // The handler is the object name of the window's action, looked up among the window's
        // children and triggered as a user would.
        window->findChild<QAction*>(QString::fromLatin1(handler))->trigger();
    }

    takt_program saved;
    RecordingMainWindowLink link;
    TSyI counters{dialogs};
    DataViewCatalogue catalogue;
    std::unique_ptr<ModuleOpener> opener;
    TDP_cenik2* window = nullptr;
};

// Counted 8 of 10: "Vytvořit DL spotřeba…" makes one DL dated today with a line of 2 at the
// stock price, its totals summed and the stock recounted to 8; B (within 0.001) and C (not
// counted) get no line; a second run finds nothing to do.
TEST_F(ConsumptionNoteTest, CountedDifferencesBecomeOneDatedDeliveryNote) {
    open();
    // A has 10 on stock and 8 counted, giving one line of 2 at the stock price 50. That makes 100
    // without tax and 121 with it, which is also the header total. The line carries rate 21 and
    // not the 22 stored on the item.
    run("VytvoitDLspotebapoprovedeninventue1");
    ASSERT_EQ(dialogs.texts().value(0), QStringLiteral("Vytvořen DL spotřeby číslo 00001"));
    // The note is read back only after a commit, in a fresh transaction.
    tx->commit();
    tx->start();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from DOKLADY where DOKLAD_TYP = 'DL'")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select DATUM_DPH from DOKLADY where DOKLAD_TYP = 'DL'")).toDate(),
              QDate::currentDate());
    EXPECT_EQ(scalar(QStringLiteral("select CELKEMKC from DOKLADY where DOKLAD_TYP = 'DL'")).toDecimal(),
              Decimal(121));
    db::Query lines(firm(), *tx);
    lines.setSql(QStringLiteral(
        "select PORADI, ID_CENIK, KS, JEDN_CENA, CENA_CELKEM, CENA_S_DPH, SAZBA_DPH, SKLAD, "
        "PRIJEM, DATUM, TEXT from POHYB where DOKLAD_TYP = 'DL'"));
    lines.execute();
    QStringList got;
    while (lines.next()) {
        QStringList row;
        // Each value is trimmed and the row joined with "|" so that a whole line compares as one
        // string.
        for (int i = 0; i < lines.fieldCount(); ++i) row << lines.value(i).trimmed();
        got << row.join(u'|');
    }
    EXPECT_EQ(got, QStringList{QStringLiteral("1|A|2|50|100|121|21|T|F|%1|Zboží A")
                                   .arg(QDate::currentDate().toString(QStringLiteral("d.M.yyyy")))});
    // Stock now equals the counted 8, so a second run sees no difference for A.
    EXPECT_EQ(scalar(QStringLiteral("select SKLADEM from CENIK where ID = 'A'")).toDecimal(), Decimal(8));

    // On the second run A matches its count, B's 4.0005 lies within 0.001 of its 4, and C has no
    // count, so no note is made and the count of DL stays 1.
    run("VytvoitDLspotebapoprovedeninventue1");
    EXPECT_EQ(dialogs.texts().last(),
              QStringLiteral("Žádná položka nemá inventurní rozdíl - dodací list nebyl vytvořen."));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from DOKLADY where DOKLAD_TYP = 'DL'")).toInt(), 1);
}

// The status line names the running note while it is made and is cleared when the function
// ends: made, nothing to make, or refused.
TEST_F(ConsumptionNoteTest, TheStatusLineIsClearedWhenTheNoteIsMadeOrRefused) {
    const QString making = QStringLiteral("Tvořím DL spotřeby dle provedené inventury...");
    open();
    // The first pass makes the note and the second finds nothing left to make. Both must record
    // exactly the "making" text followed by an empty status.
    for (const char* what : {"made", "nothing to make"}) {
        link.statuses.clear();
        run("VytvoitDLspotebapoprovedeninventue1");
        EXPECT_EQ(link.statuses, (QStringList{making, QString()})) << what;
    }
    // With the registered function cleared, the action refuses with a message, yet the status line
    // is still set and then cleared.
    StocktakingFunctions::consumptionNote() = {};
    link.statuses.clear();
    run("VytvoitDLspotebapoprovedeninventue1");
    EXPECT_EQ(dialogs.texts().last(),
              QStringLiteral("Dodací list spotřeby nelze vytvořit: doklady nejsou k dispozici."));
    EXPECT_EQ(link.statuses, (QStringList{making, QString()}));
}

// A surplus (D: 10 at 80 on stock, 12 counted) comes back on the note as a return linked to
// the stock price: the document engine and the whole-stock recount both leave 12 at 80.
TEST_F(ConsumptionNoteTest, ASurplusIsPricedAlikeByBothStockEngines) {
    // Only D should be counted, so the earlier items' counts are cleared and D is added with 10 on
    // stock at 80 and a count of 12.
    tx->commit();
    TestDatabases::exec(
        firm(), {QStringLiteral("update CENIK set INVENTURA_KS = null"),
                 QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, TYP_POLOZKY, MJ, "
                                "SAZBA_DPH, POCATECNI_STAV, POCATECNI_CENA, INVENTURA_KS) values "
                                "('D', '001', '0', 'Zboží D', 'Z', 'ks', 21, 10, 80, 12)")});
    {
        db::UnitOfWork unit(firm());
        UpdateStockItems(firm(), unit.tx(), centre(), QStringLiteral("0"), {QStringLiteral("D")});
        unit.commit();
    }
    tx->start();
    open();
    run("VytvoitDLspotebapoprovedeninventue1");
    tx->commit();
    tx->start();
    // The surplus of 2 becomes a line of minus 2 on the issuing note.
    EXPECT_EQ(scalar(QStringLiteral("select KS from POHYB where DOKLAD_TYP = 'DL' and "
                                    "ID_CENIK = 'D'"))
                  .toDecimal(),
              Decimal(-2));
    // The line's credit-note field ties the return to D's stock price of 80.
    EXPECT_EQ(scalar(QStringLiteral("select DOBROPIS_DOKLAD from POHYB where DOKLAD_TYP = 'DL' "
                                    "and ID_CENIK = 'D'"))
                  .trimmed(),
              QStringLiteral("CENA=80"));
    const auto card = [&] {
        return scalar(QStringLiteral("select SKLADEM from CENIK where ID = 'D'"))
                   .toDecimal()
                   .toString() +
               u'|' +
               scalar(QStringLiteral("select SKLADOVA_CENA from CENIK where ID = 'D'"))
                   .toDecimal()
                   .toString();
    };
    // After the note, the card shows 12 on stock at a price of 80.
    EXPECT_EQ(card(), QStringLiteral("12|80"));
    tx->commit();
    // The whole-stock recount works outside the test transaction, so that transaction is committed
    // before and restarted after. The recount must leave the same 12 at 80.
    const auto r = TObj_sklad_aktualizace::AktualizujVse(firm(), centre(), QStringLiteral("0"), {});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    tx->start();
    EXPECT_EQ(card(), QStringLiteral("12|80"));
}

}  // namespace
