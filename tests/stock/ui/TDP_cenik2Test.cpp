/*
 * Tests the price list window as the main menu opens it under "CEN": refusing or allowing a
 * delete, including a movement saved by another workstation while the question is open; the
 * "Funkce" menu's ID change, grouping, rebuilding items from lines and its order; copying with a
 * taken ID; row colours; and the movements window (F9) with its move of lines and the year's
 * stocktaking. Each test fills CENIK and POHYB through the fixture's helpers, opens the window
 * through a ModuleOpener, drives its slots and then checks the texts recorded by `dialogs` and the
 * rows left in the database. Each window is deleted or reset before the transaction ends.
 */
#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "StockWindowsFixture.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "stock/StockUpdate.h"
#include "stock/TObj_sklad_aktualizace.h"
#include "stock/ui/TDP_cenik2.h"
#include "stock/ui/TFPohyby_IDceniku.h"
#include "support/OtherWorkstation.h"

namespace {

// The price list of cost centre S1, warehouse 1, opened as the main menu opens it.
class TDP_cenik2Test : public StockWindowsFixture {
protected:
    // Scans the model row by row, comparing the ID column after trimming, so whitespace stored
    // around an ID does not hide a match. Returns -1 when no row matches, which callers catch with
    // ASSERT_GE before using the row.
    static int rowOf(TDataPohled0& w, const QString& id) {
        for (int r = 0; r < w.logic().model().rowCount(); ++r)
            if (w.logic().model().value(r, QStringLiteral("ID")).trimmed() == id) return r;
        return -1;
    }
};

// An item is refused while it holds an opening stock, a stock or goods movements (offers do
// not count), with the reason; an item free of them is deleted.
TEST_F(TDP_cenik2Test, DeleteIsRefusedWhileTheItemHoldsStockOrMovements) {
    addItem(QStringLiteral("A"), "0", "0");
    // B is the only item with a nonzero opening quantity and price, which is what brings the
    // "počáteční stav" refusal below.
    addItem(QStringLiteral("B"), "5", "10");
    addItem(QStringLiteral("C"), "0", "0");
    addItem(QStringLiteral("D"), "0", "0");
    // The two DL lines on A give the "Počet = 2" in A's refusal. The NAB line on C is an offer, so
    // C still deletes.
    addLine({QStringLiteral("DL"), QStringLiteral("0001"), 1, QDate(2026, 3, 2),
             QStringLiteral("F"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("A")});
    addLine({QStringLiteral("DL"), QStringLiteral("0001"), 2, QDate(2026, 3, 2),
             QStringLiteral("F"), QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("A")});
    addLine({QStringLiteral("NAB"), QStringLiteral("0001"), 1, QDate(2026, 3, 2),
             QStringLiteral("F"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("C")});
    // Every line, the offer included, gets type 'Z', so only the document kind separates the offer
    // on C from the deliveries on A.
    exec(QStringLiteral("update POHYB set TYP_POLOZKY = 'Z'"), {});
    // Even a stock of 0.001 is not empty, so D is refused with the "stav skladu" reason rather
    // than deleted.
    exec(QStringLiteral("update CENIK set SKLADEM = 0.001 where ID = 'D'"), {});
    // The transaction starts only after the data is in place; the window works over it through
    // env().
    tx.start();

    ModuleOpener opener(
        catalogue, [this] { return env(); }, nullptr);
    RegisterPriceListWindow(opener);
    // qobject_cast gives null when open returns no window or a window of another type, which the
    // ASSERT_NE stops.
    auto* w = qobject_cast<TDP_cenik2*>(opener.open(QStringLiteral("CEN")));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->initItem()->isVisible());
    const struct {
        const char* id;
        const char* refusal;  // empty: deleted
    } cases[] = {
        {"A", "Tuto skladovou kartu nelze zrušit... Jsou na ní evidovány pohyby. Počet = 2"},
        {"B", "Tuto skladovou kartu nelze zrušit... nemá prázdný počáteční stav skladu."},
        {"D", "Tuto skladovou kartu nelze zrušit... nemá prázdný stav skladu."},
        {"C", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QString id = QString::fromLatin1(c.id);
        // The row is looked up anew in each pass, because a deleted row shifts the rows after it.
        const int row = rowOf(*w, id);
        ASSERT_GE(row, 0);
        w->setCurrentRow(row);
        // The Yes answer is queued before the click so that the delete question is answered
        // without a user.
        dialogs.answer(DialogButton::Yes);
        w->bt_zrusitClick();
        const QString refusal = QString::fromUtf8(c.refusal);
        // A refusal is checked against the last recorded text; a case with an empty refusal only
        // checks that the row is gone.
        if (!refusal.isEmpty()) EXPECT_EQ(dialogs.texts().last(), refusal);
        // The count stays at "1" for a refused item and drops to "0" for a deleted one.
        EXPECT_EQ(rows(QStringLiteral("select count(*) from CENIK where ID = :ID"), id).value(0),
                  refusal.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
    }
    delete w;  // the window must not outlive the test's transaction
}

// A document line of the item saved on another workstation while the delete question is
// open: the delete asks again with the item taken, refuses with the count, and the item stays.
TEST_F(TDP_cenik2Test, AnItemMovedWhileTheDeleteQuestionIsOpenStays) {
    addItem(QStringLiteral("E"), "0", "0");
    tx.start();
    ModuleOpener opener(
        catalogue, [this] { return env(); }, nullptr);
    RegisterPriceListWindow(opener);
    auto* w = qobject_cast<TDP_cenik2*>(opener.open(QStringLiteral("CEN")));
    ASSERT_NE(w, nullptr);
    // A separate connection whose writes are committed apart from `tx`.
    OtherWorkstation other(dbs().firmParams());
    // The hook runs when the delete question is shown, so the other workstation's line is saved
    // between opening the question and answering it. The expected "Počet = 1" shows that the
    // delete counts the movements again after the Yes.
    dialogs.whenShown(QStringLiteral("Opravdu SMAZAT tento záznam/tyto záznamy ?"), [&] {
        other.write(
            QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, ID_CENIK, "
                           "TYP_POLOZKY, KS) values ('S1', 'DL', '0009', 1, 'E', 'Z', 1)"));
    });
    const int row = rowOf(*w, QStringLiteral("E"));
    ASSERT_GE(row, 0);
    w->setCurrentRow(row);
    dialogs.answer(DialogButton::Yes);
    w->bt_zrusitClick();
    EXPECT_EQ(dialogs.texts().last(),
              QStringLiteral(
                  "Tuto skladovou kartu nelze zrušit... Jsou na ní evidovány pohyby. Počet = 1"));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from CENIK where ID = :ID"), QStringLiteral("E"))
                  .value(0),
              QStringLiteral("1"));
    delete w;
}

}  // namespace

namespace {

class TDP_cenik2FunctionsTest : public TDP_cenik2Test {
protected:
    void SetUp() override {
        TDP_cenik2Test::SetUp();
        tx.start();
        // The opener is built once. Its env lambda runs on each open and adds a code confirmation
        // that always passes and a text prompt that hands out copyIds one answer at a time.
        opener = std::make_unique<ModuleOpener>(
            catalogue,
            [this] {
                ListWindowEnv e = env();
                e.confirmCode = [](const QString&) { return true; };
                e.askText = [this](const QString&, const QString&, const QString&) {
                    // Once copyIds is used up, the prompt returns an empty string rather than
                    // nullopt; the copy test treats that as a cancel.
                    return std::optional<QString>(copyIds.isEmpty() ? QString()
                                                                    : copyIds.takeFirst());
                };
                return e;
            },
            nullptr);
        RegisterPriceListWindow(*opener);
    }
    void TearDown() override {
        // The window goes before the commit, so it never outlives the transaction it reads
        // through.
        window.reset();
        if (tx.isActive()) tx.commit();
    }
    TDP_cenik2& open() {
        // Resetting replaces and deletes any window opened earlier in the same test.
        window.reset(qobject_cast<TDP_cenik2*>(opener->open(QStringLiteral("CEN"))));
        EXPECT_NE(window, nullptr);
        return *window;
    }
    std::unique_ptr<ModuleOpener> opener;
    std::unique_ptr<TDP_cenik2> window;
    QStringList copyIds;  // the answers to "Zvolte nové ID pro zkopírovanou položku ", in turn
};

// The ID change from the menu, the groups by leading characters with their refusal, and the
// items rebuilt from the lines, each leaving the list standing on its row.
TEST_F(TDP_cenik2FunctionsTest, FunctionsOfTheMenu) {
    addItem(QStringLiteral("ABC-1"), "0", "0");
    addItem(QStringLiteral("B"), "0", "0");
    addLine({"DL", "0001", 1, QDate(2026, 3, 2), "F", "1", "10", QStringLiteral("ABC-1")});
    TDP_cenik2& w = open();
    w.setCurrentRow(rowOf(w, QStringLiteral("ABC-1")));
    // The answer is padded with spaces. The expected "ABC-2" in both the list and POHYB shows that
    // it is trimmed, and that the item's line follows the new ID.
    w.askNewId = [] { return std::optional<QString>(QStringLiteral(" ABC-2 ")); };
    w.ZmnaIDcenkovpoloky1Click();
    EXPECT_EQ(dialogs.texts().last(), "Změna úspěšně provedena...");
    EXPECT_EQ(w.currentValue(QStringLiteral("ID")), "ABC-2");
    EXPECT_EQ(rows(QStringLiteral("select ID_CENIK from POHYB"), {}), QStringList{"ABC-2"});
    // "B" is already an item, so the change is refused and nothing is renamed.
    w.askNewId = [] { return std::optional<QString>(QStringLiteral("B")); };
    w.ZmnaIDcenkovpoloky1Click();
    EXPECT_EQ(dialogs.texts().last(),
              "Nové ID již v databázi existovalo - změna nemohla být provedena !");

    // 9 is refused with the "nad 8" message; 3 then groups by the first three characters: "ABC-2"
    // gives "ABC", and the one-character "B" stays "B".
    w.askText = [](const QString&, const QString&) { return std::optional<QString>("9"); };
    w.VytvoenskupindleprvnchXznakID1Click();
    EXPECT_EQ(dialogs.texts().last(), "Hodnota nad 8 není přípustná...");
    w.askText = [](const QString&, const QString&) { return std::optional<QString>("3"); };
    w.VytvoenskupindleprvnchXznakID1Click();
    EXPECT_EQ(rows(QStringLiteral("select SKUPINA from CENIK order by ID"), {}),
              (QStringList{"ABC", "B"}));

    // B loses its card but gains a DL line, so the rebuild from POHYB has exactly one ID to add:
    // "přidáno 1 záznamů".
    exec(QStringLiteral("delete from CENIK where ID = 'B'"), {});
    addLine({"DL", "0002", 1, QDate(2026, 3, 2), "F", "1", "10", QStringLiteral("B")});
    w.findChild<QAction*>(QStringLiteral("DoplnnchybjcchIDanzvzPOHYBnappohavriidatabze1"))->trigger();
    EXPECT_EQ(dialogs.texts().last(), "HOTOVO - přidáno 1 záznamů");
    EXPECT_GE(rowOf(w, QStringLiteral("B")), 0);
    // This helper action exists in the window but is hidden.
    QAction* locked = w.findChild<QAction*>(QStringLiteral("PopisPoznamky1"));
    ASSERT_NE(locked, nullptr);
    EXPECT_FALSE(locked->isVisible());

    // An item removed meanwhile (another workstation) is named, not passed over unseen.
    w.setCurrentRow(rowOf(w, QStringLiteral("B")));
    // The card is deleted after its row becomes current, so the update action runs on an ID that
    // no longer exists.
    exec(QStringLiteral("delete from CENIK where ID = 'B'"), {});
    w.findChild<QAction*>(QStringLiteral("Aktualizaceskladuttopoloky1"))->trigger();
    EXPECT_EQ(dialogs.texts().last(), "Položku cenik.id = B nelze najít");
}

// A copy whose chosen ID is taken says so and asks again, until a free ID or a cancel (which
// leaves no new row); a delete takes the current item only, whatever rows are marked.
TEST_F(TDP_cenik2FunctionsTest, CopyAsksAgainForATakenIdAndDeleteTakesTheCurrentItemOnly) {
    for (const char* id : {"A", "B", "C"}) addItem(QString::fromLatin1(id), "0", "0");
    TDP_cenik2& w = open();
    const QString taken = QStringLiteral("Toto ID již existuje - zkuste jiné!");
    const QString count = QStringLiteral("select count(*) from CENIK");
    // Each case feeds its answers in turn. The number of "taken" messages counts the answers
    // refused as existing IDs, and rows is the CENIK count afterwards.
    const struct {
        QStringList answers;
        bool copied;
        int timesTaken;
        const char* rows;
    } cases[] = {
        {{"B", "C", "A-1"}, true, 2, "4"},
        {{"B", ""}, false, 1, "4"},
        {{""}, false, 0, "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers.join(u',').toStdString());
        w.setCurrentRow(rowOf(w, QStringLiteral("A")));
        copyIds = c.answers;
        // Recorded texts pile up across cases, so only the messages added in this pass are
        // counted.
        const qsizetype before = dialogs.texts().count(taken);
        dialogs.answer(DialogButton::Yes);
        EXPECT_EQ(w.Kopie_zaznamu(), c.copied);
        EXPECT_EQ(dialogs.texts().count(taken) - before, c.timesTaken);
        // Every answer was used up, so the prompt stopped at the free ID or at the cancel and
        // asked no further.
        EXPECT_TRUE(copyIds.isEmpty());
        EXPECT_EQ(rows(count, {}).value(0), c.rows);
        if (c.copied) EXPECT_EQ(w.currentValue(QStringLiteral("ID")), "A-1");
    }

    // B is current while A and C are only marked; the result A, A-1, C shows that B alone was
    // deleted.
    w.setCurrentRow(rowOf(w, QStringLiteral("B")));
    QItemSelectionModel* marks = w.grid()->selectionModel();
    for (const char* id : {"A", "C"})
        marks->select(w.grid()->model()->index(rowOf(w, QString::fromLatin1(id)), 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_GE(w.markedRows().size(), 2);
    dialogs.answer(DialogButton::Yes);
    w.bt_zrusitClick();
    EXPECT_EQ(rows(QStringLiteral("select ID from CENIK order by ID"), {}),
              (QStringList{"A", "A-1", "C"}));
}

// The "Funkce" menu: the price list's items in their order before the base's database
// functions, the helpers in theirs.
TEST_F(TDP_cenik2FunctionsTest, FunctionsMenuOrder) {
    TDP_cenik2& w = open();
    QStringList top;
    // A separator is recorded as "-" so that its place among the items is checked as well.
    for (QAction* a : w.functionsMenu()->actions()) top << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(top, (QStringList{"Aktualizace skladu této položky",
                                "Přehled pohybů této položky ceníku", "Výpis SN",
                                "Aktualizace ceníku z XLS souboru", "Funkce se skupinami",
                                "Inventurní funkce", "Práce se synchronizací ceníku",
                                "EAN funkce", "Změna &ID ceníkové položky",
                                "&Hromadné změny v ceníku #", "-", "Databázové funkce",
                                "&Pomocné funkce"}));
    QStringList helpers;
    // The submenu is found by its full text, ampersand included.
    for (QAction* a : w.functionsMenu()->actions())
        if (a->text() == u"&Pomocné funkce")
            for (QAction* h : a->menu()->actions()) helpers << h->text();
    EXPECT_EQ(helpers,
              (QStringList{"Oprava db (sazba DPH, mj, cena_e)", "Doplnění popis",
                           "Odstranit ze všech ID mezery", "Popis -> Poznamky",
                           "Odstraněné poslední pomlčky z ID ceníku a také z pohybu",
                           "Aktualizace ceníku -  POPISY položek dle DK - z GDB",
                           "Změny ID v ceníku hromadně dle XLS",
                           "Inicializace počátečních stavů v ceníku na 0 ks, 0 Kč",
                           "Oprava POC_STAV a POC_CENA z XLS",
                           "Doplnění chybějících ID a názvů z POHYB (např. po havárii databáze)",
                           "Křížová kontrola s Inventura - koncový stav a cena"}));
}

// An ID changed far down the list: the list stands on the new ID, past the rows it had read.
TEST_F(TDP_cenik2FunctionsTest, TheIdChangeStandsOnItsRowFarDownTheList) {
    {
        // The 250 items go in through their own transaction, which is committed before the window
        // opens.
        db::Transaction fill(firm());
        db::Query q(firm(), fill);
        q.setSql(QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY) values (:ID, :S, :K, 'Z')"));
        for (int i = 1; i <= 250; ++i) {
            // IDs are zero-padded to three digits, e.g. 7 gives "I007" and 240 gives "I240".
            q.setParams({{QStringLiteral("ID"), QStringLiteral("I%1").arg(i, 3, 10, QLatin1Char('0'))},
                         {QStringLiteral("S"), kStred},
                         {QStringLiteral("K"), kSklad}});
            q.execute();
        }
        fill.commit();
    }
    TDP_cenik2& w = open();
    // findRow is used here; rowOf scans only the rows already held in the model.
    const int at = w.logic().findRow({QStringLiteral("ID")}, {QStringLiteral("I240")});
    ASSERT_GE(at, 0);
    w.setCurrentRow(at);
    w.askNewId = [] { return std::optional<QString>(QStringLiteral("I240X")); };
    w.ZmnaIDcenkovpoloky1Click();
    EXPECT_EQ(dialogs.texts().last(), "Změna úspěšně provedena...");
    EXPECT_EQ(w.currentValue(QStringLiteral("ID")), "I240X");
}

// Groups on their colours in bold, goods below zero in red and at zero in blue.
TEST_F(TDP_cenik2FunctionsTest, RowColours) {
    // G and H get the types I1 and I2; the cases expect each drawn bold on its own background,
    // whatever its stock.
    addItem(QStringLiteral("G"), "0", "0", QStringLiteral("I1"));
    addItem(QStringLiteral("H"), "0", "0", QStringLiteral("I2"));
    addItem(QStringLiteral("M"), "0", "0");
    addItem(QStringLiteral("N"), "0", "0");
    addItem(QStringLiteral("P"), "0", "0");
    // M ends below zero, N at zero, and the rest at 2, so only the stock decides the colours of M,
    // N and P.
    exec(QStringLiteral("update CENIK set SKLADEM = case ID when 'M' then -1 when 'N' then 0 "
                        "else 2 end"),
         {});
    TDP_cenik2& w = open();
    // The text colour {1, 1, 1} matches no expected value, so any field the colouring leaves alone
    // stays recognisable. P expects exactly this base, meaning its row is left unchanged.
    const MainWindowServices::CellColours base{{255, 255, 255}, {1, 1, 1}, false};
    const struct {
        const char* id;
        MainWindowServices::CellColours colours;
    } cases[] = {
        {"G", {{0xA6, 0xCA, 0xF0}, {0, 0, 0}, true}},
        {"H", {{0xC0, 0xDC, 0xC0}, {0, 0, 0}, true}},
        {"M", {{255, 255, 255}, {255, 0, 0}, false}},
        {"N", {{255, 255, 255}, {0, 0, 255}, false}},
        {"P", base},
    };
    for (const auto& c : cases) {
        MainWindowServices::CellColours got = base;
        w.Barvy_radku(rowOf(w, QString::fromLatin1(c.id)), got);
        EXPECT_TRUE(got.background == c.colours.background && got.text == c.colours.text &&
                    got.bold == c.colours.bold)
            << c.id;
    }
}

// F9 in the price list of a warehouse shows the movements with that warehouse's card, also
// when the item has a card in warehouse 0.
TEST_F(TDP_cenik2FunctionsTest, MovementsOfTheListsWarehouse) {
    addItem(QStringLiteral("ABC-1"), "10", "100");
    // A second card of ABC-1 in warehouse '0' with 99 at 1. The expected "10" and "1000,00" (10 ×
    // 100) show that the kSklad card is used, not this one.
    exec(QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, POCATECNI_STAV, "
                        "POCATECNI_CENA) values ('ABC-1', :S, '0', 'Z', 99, 1)"),
         {{QStringLiteral("S"), kStred}});
    TDP_cenik2& w = open();
    w.setCurrentRow(rowOf(w, QStringLiteral("ABC-1")));
    // The hook that shows the movements window is swapped for one that records its fields, and it
    // is restored afterwards.
    auto saved = TFPohyby_IDceniku::showWindow();
    QStringList shown;
    TFPohyby_IDceniku::showWindow() = [&](TFPohyby_IDceniku& f9) {
        shown << f9.sklad << f9.summaryEdit(QStringLiteral("openingQty"))->text()
              << f9.summaryEdit(QStringLiteral("startValue"))->text();
    };
    w.Pehledpohybttopolokycenku1Click();
    TFPohyby_IDceniku::showWindow() = saved;
    EXPECT_EQ(shown, (QStringList{kSklad, "10", "1000,00"}));
}

// The user's road: ABC-1 with its opening 10 at 100, a receipt of 10 at 120 and a delivery
// of 5; F9 sums them; a copy ABC-2 starts without stock; the delivery moved onto it leaves
// ABC-1 with 20 at 110 and ABC-2 at -5 in red; the stocktaking of the year closes ABC-1 at 20.
TEST_F(TDP_cenik2FunctionsTest, MovementsCopyMoveAndStocktakingOfAnItem) {
    addItem(QStringLiteral("ABC-1"), "10", "100");
    addLine({"PS", "0001", 1, QDate(2026, 3, 2), "T", "10", "120", QStringLiteral("ABC-1")});
    addLine({"DL", "0001", 1, QDate(2026, 3, 9), "F", "5", "150", QStringLiteral("ABC-1")});
    {
        db::Transaction save(firm());
        // The card is recounted from the lines and committed before the window opens.
        UpdateStockItems(firm(), save, kStred, kSklad, {QStringLiteral("ABC-1")});
        save.commit();
    }
    TDP_cenik2& w = open();
    w.show();
    QApplication::setActiveWindow(&w);
    // The window is shown and made active before the F9 key click on its grid.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.setCurrentRow(rowOf(w, QStringLiteral("ABC-1")));
    auto saved = TFPohyby_IDceniku::showWindow();
    QStringList summary;
    TFPohyby_IDceniku::showWindow() = [&](TFPohyby_IDceniku& f9) {
        for (const char* e : {"receiptQty", "receiptValue", "issueQty", "issueValue", "endQty",
                              "endValue", "endPrice"})
            summary << f9.summaryEdit(QString::fromLatin1(e))->text();
    };
    QTest::keyClick(w.grid(), Qt::Key_F9);
    // Receipt: 10 × 120 = 1200. Average price: (1000 + 1200) / 20 = 110, so the delivery of 5
    // costs -550. End state: 15 pieces worth 2200 - 550 = 1650, at 1650 / 15 = 110.
    EXPECT_EQ(summary, (QStringList{"10", "1200,00", "-5", "-550,00", "15", "1650,00", "110,00"}));

    copyIds = QStringList{QStringLiteral("ABC-2")};
    dialogs.answer(DialogButton::Yes);
    ASSERT_TRUE(w.Kopie_zaznamu());
    // SKLADEM is null, coalesced to -1, so the copy carries no stock value, and its opening
    // quantity is 0.
    EXPECT_EQ(rows(QStringLiteral("select coalesce(SKLADEM, -1) || '|' || POCATECNI_STAV from "
                                  "CENIK where ID = 'ABC-2'"),
                   {}),
              QStringList{"-1.0000|0.0000"});

    w.setCurrentRow(rowOf(w, QStringLiteral("ABC-1")));
    // Inside the F9 window, the delivery on row 1 is moved onto ABC-2.
    TFPohyby_IDceniku::showWindow() = [&](TFPohyby_IDceniku& f9) {
        f9.pickItem = [] { return QStringLiteral("ABC-2"); };
        f9.sklad = kSklad;
        f9.DBGrid1->setCurrentCell(1, 0);  // the delivery
        f9.moveLines();
    };
    w.Pehledpohybttopolokycenku1Click();
    // Without the delivery, ABC-1 holds 10 + 10 = 20 pieces worth 2200, i.e. 110 each. ABC-2
    // carries the issue of 5 at price 0.
    EXPECT_EQ(card(QStringLiteral("ABC-1")), "20|110");
    EXPECT_EQ(card(QStringLiteral("ABC-2")), "-5|0");
    w.setCurrentRow(rowOf(w, QStringLiteral("ABC-2")));
    QColor drawn;
    TFPohyby_IDceniku::showWindow() = [&](TFPohyby_IDceniku& f9) {
        // The moved line is an issue, and its cell is drawn in red.
        drawn = f9.DBGrid1->item(0, 0)->foreground().color();
    };
    w.Pehledpohybttopolokycenku1Click();
    TFPohyby_IDceniku::showWindow() = saved;
    EXPECT_EQ(drawn, QColor(Qt::red));
    MainWindowServices::CellColours colours{{255, 255, 255}, {0, 0, 0}, false};
    w.Barvy_radku(rowOf(w, QStringLiteral("ABC-2")), colours);
    // The negative stock of ABC-2 turns its row's text red in the list.
    EXPECT_TRUE(colours.text == (MainWindowServices::Rgb{255, 0, 0}));

    // Inventura gets only the database, not `tx`, so the work so far is committed while `tx` stays
    // open.
    tx.commitRetaining();
    // SKLAD2 is emptied so that the only ABC-1 row read back is the one this stocktaking writes.
    TestDatabases::exec(firm(), {QStringLiteral("delete from SKLAD2")});
    ASSERT_TRUE(TObj_sklad_aktualizace::Inventura(firm(), kStred, kSklad, QDate(2026, 1, 1),
                                                  QDate(2026, 12, 31))
                    .ok);
    EXPECT_EQ(rows(QStringLiteral("select CELKEM_TOTAL from SKLAD2 where CENIK_ID = 'ABC-1'"), {}),
              QStringList{"20"});
}

}  // namespace
