/*
 * Tests the document list window TDP_doklady2 and its DocumentListWindow subclass against a test
 * firm database provided by DocumentFixture. The fixture builds a ListWindowEnv around the shared
 * transaction `tx`, the counters and the data-view catalogue. Windows are opened either through
 * ModuleOpener or directly, after a retaining commit of the rows the test added. Tests drive
 * window actions such as copy, header edit, the functions menu, marking as paid and import, then
 * check model rows, the texts recorded by `dialogs` and database state read through scalar().
 * Several tests act as a second workstation through another connection or transaction, and use
 * zero-delay timers to act inside modal windows before they return.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "../DocumentFixture.h"
#include "core/catalogue/DataViewCatalogue.h"
#include "core/dbhelpers/SystemInfo.h"
#include "core/dbhelpers/TSyI.h"
#include "core/login/SazbyDPH.h"
#include "core/startup/ProgramState.h"
#include "documents/lifecycle/ui/DocumentListWindow.h"
#include "documents/listfunctions/ui/DocumentListMenu.h"
#include "documents/statistics/ui/StatisticsMenu.h"
#include "documents/ui/DocumentWindows.h"
#include "documents/ui/TDP_doklady2.h"
#include "documents/ui/TZaznam1.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "support/OtherWorkstation.h"

namespace {

// Fixture shared by every list-window test below; each test gets fresh counters and a catalogue
// bound to the fixture's firm database.
class TDP_doklady2Test : public DocumentFixture {
protected:
    void SetUp() override {
        // SYSTEMINFO_F is emptied so that the "doklady_rok_ok" flag checked in the first test can
        // only have been written by opening a list during that test.
        DocumentFixture::SetUp();
        TestDatabases::exec(firm(), {"delete from SYSTEMINFO_F"});
        counters.SetDatabase(firm());
        // Global program state (year and firm) is set after the catalogue is initialised; later
        // tests also change Akt_program fields and reset some of them themselves.
        catalogue.InitDataViews(centre(), "0");
        Akt_program.rok = "2026";
        Akt_program.firma = "DEMO";
    }
    // The environment every window gets: the shared transaction, the counters and a fixed user;
    // the user name is what a saved header stores as VYSTAVIL.
    ListWindowEnv env() {
        ListWindowEnv e;
        e.firm = &firm();
        e.system = &system();
        e.tx = tx.get();
        e.counters = &counters;
        e.userId = "3";
        e.userName = "Novák";
        e.costCentre = centre();
        return e;
    }
    // The retaining commit makes the rows added so far committed while `tx` stays usable, so
    // readers in other transactions or connections see them too.
    std::unique_ptr<TDP_doklady2> window(const QString& kind) {
        tx->commitRetaining();
        auto w = std::make_unique<TDP_doklady2>(env(), catalogue.Datapohled(kind));
        w->show();
        return w;
    }
    // The value is trimmed so padded column values compare equal to the plain five-digit numbers
    // used in the tests.
    static QString number(TDP_doklady2& w, int row) {
        return w.logic().model().value(row, "CISLO_DOKLADU").trimmed();
    }

    // Counters report through the fixture's recording dialog service, so their messages show up in
    // dialogs.texts().
    TSyI counters{dialogs};
    DataViewCatalogue catalogue;
};

// Each kind's derive items must match the kind's own `derives` set.
TEST_F(TDP_doklady2Test, EveryKindOpensItsOwnListWindow) {
    ModuleOpener opener(
        catalogue, [this] { return env(); }, nullptr);
    RegisterDocumentWindows(opener);
    for (const QString& kind : DataViewCatalogue::documentKinds()) {
        SCOPED_TRACE(kind.toStdString());
        TDataPohled0* w = opener.open(kind);
        auto* list = qobject_cast<TDP_doklady2*>(w);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->kind(), kind);
        // The derive items the kind shows, and none of the others.
        const DocumentKind* k = FindDocumentKind(kind);
        // Nine target codes are checked for every kind: an item is visible exactly when
        // DocumentKind::derives contains its code.
        for (const char* target : {"DL", "DVF", "NAB", "VFA", "PRO", "OBC", "PS", "DPF", "PFA"})
            EXPECT_EQ(list->deriveItem(target)->isVisible(), k->derives.contains(target)) << target;
        // The control-sums item must be usable in every kind's list.
        EXPECT_TRUE(list->controlSumsItem()->isEnabled());
        delete w;  // the window must not outlive the test's transaction
    }
    // The documents of the whole firm: the same window, with no kind and no derive items.
    auto* all = qobject_cast<TDP_doklady2*>(opener.open("DOKLADY"));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->kind(), "");
    EXPECT_FALSE(all->deriveItem("VFA")->isVisible());
    delete all;
    // The first list filled the years once.
    EXPECT_EQ(GetSystemInfo(firm(), *tx, "doklady_rok_ok"), "ok");
}

// The captions of a menu's visible items, submenus as "name>item|item".
QStringList captions(const QMenu& menu) {
    QStringList out;
    for (const QAction* a : menu.actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        out << (a->menu() ? a->text() + u'>' + captions(*a->menu()).join(u'|') : a->text());
    }
    return out;
}

// The "Funkce" menu of a document list in its order, "Doklad k jinému roku" on "Další";
// F9 shows the current row's document (not the first marked one), also in the list of the
// whole firm, under a caption naming document and centre.
TEST_F(TDP_doklady2Test, FunctionsInTheirPlacesAndF9ShowsTheCurrentDocument) {
    // Snapshots the static hooks and line callbacks and restores them in the destructor, so the
    // replacement installed below does not reach later tests, even when an ASSERT leaves the test
    // early.
    struct Restore {
        TDP_doklady2::Hooks hooks = TDP_doklady2::hooks();
        std::function<void(TZaznam1&, bool)> lines = TZaznam1::linesWindow();
        std::remove_reference_t<decltype(TZaznam1::repriceLines())> reprice =
            TZaznam1::repriceLines();
        ~Restore() {
            TDP_doklady2::hooks() = hooks;
            TZaznam1::linesWindow() = lines;
            TZaznam1::repriceLines() = reprice;
        }
    } restore;
    // A warehouse is set before the documents and windows are created.
    Akt_program.sklad = "0";
    addDocument("VFA", "00001");
    addDocument("VFA", "00002");
    tx->commitRetaining();
    ModuleOpener opener(
        catalogue, [this] { return env(); }, nullptr);
    RegisterDocumentWindows(opener);
    // Registering the life-cycle windows and the list menu makes the opener give a
    // DocumentListWindow for "VFA", which the cast below requires.
    RegisterDocumentLifeCycle(opener);
    DocumentListMenu::Register();
    // The functions menu is built from the list-menu items followed by the statistics items; the
    // order checks below depend on that composition.
    TDP_doklady2::hooks().functions = [](TDP_doklady2& w, QMenu& m) {
        DocumentListMenu::addItems(w, m);
        StatisticsMenu::addItems(w, m);
    };
    auto* list = qobject_cast<DocumentListWindow*>(opener.open("VFA"));
    ASSERT_NE(list, nullptr);
    const QStringList menu = captions(*list->functionsMenu());
    // At least eight captions are needed because the checks below index the first item, six items
    // from one caption onward and the last three.
    ASSERT_GE(menu.size(), 8);
    EXPECT_EQ(menu.first(), "Vytvoř dodací list (doklad DL) #");
    EXPECT_EQ(menu.mid(menu.indexOf("Zobraz specifikaci dokladu"), 6).join(u'/'),
              "Zobraz specifikaci dokladu/Součet označených/Přepočítej zboží... #/přepočet "
              "tohoto dokladu s výpisem/Nastavit doklad jako uhrazený #/&Hromadné Změny v "
              "dokladech");
    // The menu ends with three submenus in a fixed order: database functions, helper functions and
    // author functions.
    EXPECT_TRUE(menu.at(menu.size() - 3).startsWith("Databázové funkce>"));
    EXPECT_EQ(menu.at(menu.size() - 2),
              "Pomocné funkce>Přečíslovat doklad|Zvýšit počet míst čísel dokladové řady /např. 7 "
              "míst/|Snížení počtu míst dtto|Odemknout doklad|Uzamknout doklad");
    EXPECT_EQ(menu.last(), "Autorské funkce>Export vybraných dokladů do XML");
    // The "bt_dalsi" button carries its own popup menu and opens it through a custom context menu.
    const auto* popup = list->button("bt_dalsi")->findChild<QMenu*>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(captions(*popup), QStringList{"Doklad k jinému roku"});
    EXPECT_EQ(list->button("bt_dalsi")->contextMenuPolicy(), Qt::CustomContextMenu);

    QStringList shown;
    // F9 opens a modal window that runs its own event loop. The zero-delay timer is queued first,
    // so it fires inside that loop, records the modal's title and closes it. If no modal window
    // appears, nothing is recorded and the comparison at the end fails.
    const auto f9 = [&](TDP_doklady2& w) {
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                shown << modal->windowTitle();
                modal->close();
            }
        });
        w.linesItem()->trigger();
    };
    // Row 0 is marked but row 1 is current. The first expected title therefore names VFA-00002,
    // which shows that F9 follows the current row and not the marked one.
    list->grid()->selectionModel()->select(list->logic().model().index(0, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->setCurrentRow(1);
    f9(*list);
    auto* all = qobject_cast<TDP_doklady2*>(opener.open("DOKLADY"));
    ASSERT_NE(all, nullptr);
    // In the whole-firm list, row 0 holds VFA-00001, so the second title names it; both titles
    // give centre 001.
    all->setCurrentRow(0);
    f9(*all);
    EXPECT_EQ(shown, (QStringList{"Specifikace dokladu VFA-00002    (středisko 001)",
                                  "Specifikace dokladu VFA-00001    (středisko 001)"}));
    delete all;
    delete list;
}

// Row text colour follows how far the paid amount is from the total, and control sums add up the
// marked rows.
TEST_F(TDP_doklady2Test, RowsColouredByPaymentAndControlSums) {
    const QString cols = ", CELKEM_BEZ_DPH, CELKEMKC, UHRAZENO_KC";
    addDocument("VFA", "00001", cols, ", 100, 121, 120.5");  // 0.50 short: blue
    addDocument("VFA", "00002", cols, ", 100, 121, 116");    // 5 short: red
    addDocument("VFA", "00003", cols, ", 100, 121, 126");    // 5 more: green
    addDocument("VFA", "00004", cols, ", 100, 121, 121");    // paid: black
    auto w = window("VFA");
    // One expected colour per row, in the order the comments on the inserted rows give: blue, red,
    // green, black.
    const MainWindowServices::Rgb expected[] = {{0, 0, 255}, {255, 0, 0}, {0, 128, 0}, {0, 0, 0}};
    for (int row = 0; row < 4; ++row) {
        MainWindowServices::CellColours c;
        // Barvy_radku fills the colours of one row into `c`; only the text colour is checked.
        w->Barvy_radku(row, c);
        EXPECT_EQ(c.text, expected[row]) << row;
    }
    w->grid()->selectionModel()->select(w->logic().model().index(0, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->grid()->selectionModel()->select(w->logic().model().index(2, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Rows 0 and 2 are marked. Without VAT: 100 + 100 = 200; with VAT: 121 + 121 = 242; paid:
    // 120.5 + 126 = 246.5; debt: 242 − 246.5 = −4.5; the count is 2.
    w->controlSumsItem()->trigger();
    EXPECT_EQ(dialogs.texts().last(),
              "Kontrolní součty \r\rCelkem BEZ dph = 200\rCelkem S dph = 242\r"
              "Celkem uhrazeno = 246,5\rCelkem dluh = -4,5\r\rPočet sečtených dokladů  = 2");
}

TEST_F(TDP_doklady2Test, CopyGetsTheNextNumberTodayAndTheLines) {
    // The source has a payment of 50, is posted (ZAUCTOVANO2 'T'), names partner P01 and has one
    // locked line; the copy must reset all of these.
    addDocument("PS", "00001", ", UHRAZENO_KC, ZAUCTOVANO2, FIRMA_ID", ", 50, 'T', 'P01'");
    addDocument("PS", "00002");
    addLine("PS", "00001", 1, "2", "10", "24.2", "21", ", LOCK", ", 'T'");
    auto w = window("PS");
    w->setCurrentRow(0);
    // The heartbeat label's text serves as the change mark; it is compared before and after each
    // copy.
    const QString mark = w->heartbeat()->text();
    // A declined copy changes nothing, not even the change mark.
    dialogs.answer(DialogButton::No);
    w->BT_kopieClick();
    EXPECT_EQ(w->heartbeat()->text(), mark);
    EXPECT_EQ(scalar("select count(*) from DOKLADY where DOKLAD_TYP = 'PS'").toInt(), 2);
    // With 00001 and 00002 taken, the accepted copy becomes 00003. It carries today's VAT date,
    // nothing paid, ZAUCTOVANO2 'F' and one copied line with LOCK cleared.
    dialogs.answer(DialogButton::Yes);
    w->BT_kopieClick();
    EXPECT_EQ(number(*w, w->currentRow()), "00003");
    EXPECT_EQ(w->logic().model().value(w->currentRow(), "DATUM_DPH").toDate(),
              QDate::currentDate());
    EXPECT_TRUE(w->logic().model().value(w->currentRow(), "UHRAZENO_KC").toDecimal().isZero());
    EXPECT_EQ(scalar("select ZAUCTOVANO2 from DOKLADY where CISLO_DOKLADU = '00003'").trimmed(),
              "F");
    EXPECT_EQ(scalar("select count(*) from POHYB where CISLO_DOKLADU = '00003' and SKLAD = 'T' "
                     "and PRIJEM = 'T' and LOCK is null")
                  .toInt(),
              1);
    EXPECT_NE(w->heartbeat()->text(), mark);  // the change mark toggled
}

// A list in which another workstation acts after the copy has read the source's row and
// before it writes anything: between the copy's reads of the header and of the lines.
class ListWithAnotherWorkstation : public TDP_doklady2 {
public:
    using TDP_doklady2::TDP_doklady2;
    // std::exchange empties `meanwhile` before calling it, so the other workstation's writes run
    // once only, even if the base class asks for an ID more than once. The base choice then runs
    // after those writes.
    QString Zvolit_ID_pro_kopii_automat() override {
        if (meanwhile) std::exchange(meanwhile, {})();
        return TDP_doklady2::Zvolit_ID_pro_kopii_automat();
    }
    // Set by the test to the other workstation's writes; left empty, the list behaves as the plain
    // TDP_doklady2.
    std::function<void()> meanwhile;
};

// Another workstation saves the invoice (2 pieces for 242 become 5 for 605) or deletes it
// while the copy is under way: the copy is of one moment, header and lines together, its
// total the source's of that moment; of a deleted invoice no copy is made and the reason is
// said.
TEST_F(TDP_doklady2Test, CopyIsOfOneMomentOfItsSource) {
    // One scenario: the other workstation's statements and whether a copy is expected to be made.
    struct Case {
        const char* name;
        QStringList otherWrites;
        bool copied;
    };
    // In the "saved" case the line goes from 2 pieces to 5 and the header totals go from 242 to
    // 605; in the "deleted" case both the lines and the header are removed.
    const Case cases[] = {
        {"saved meanwhile",
         {"update POHYB set KS = 5, CENA_CELKEM = 500, CENA_S_DPH = 605",
          "update DOKLADY set ZAKL22 = 500, DPH22 = 105, CELKEM_BEZ_DPH = 500, CELKEM_DPH = 105, "
          "CELKEMKC = 605"},
         true},
        {"deleted meanwhile", {"delete from POHYB", "delete from DOKLADY"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied on each pass, so each case starts from the single invoice
        // VFA-00001 with one line.
        run("delete from POHYB");
        run("delete from DOKLADY");
        addDocument("VFA", "00001",
                    ", SAZBY_DPH, ZAKL22, DPH22, CELKEM_BEZ_DPH, CELKEM_DPH, CELKEMKC",
                    ", '0;12;21', 200, 42, 200, 42, 242");
        addLine("VFA", "00001", 1, "2", "100", "242", "21", ", CENA_CELKEM", ", 200");
        // The invoice is committed before the second connection runs, so its updates and deletes
        // find the rows.
        tx->commitRetaining();
        ListWithAnotherWorkstation w(env(), catalogue.Datapohled("VFA"));
        w.show();
        // A separate connection with its own transaction commits its writes before the copy goes
        // on, just as another workstation would.
        w.meanwhile = [&] {
            db::Database second;
            second.connect(dbs().firmParams());
            db::Transaction other(second);
            other.start();
            for (const QString& sql : c.otherWrites) {
                db::Query q(second, other);
                q.setSql(sql);
                q.execute();
            }
            other.commit();
        };
        w.setCurrentRow(0);
        dialogs.answer(DialogButton::Yes);
        w.BT_kopieClick();
        // In the delete case the copy must report an error and leave both tables empty: the other
        // workstation's delete stands and the copy wrote nothing.
        if (!c.copied) {
            EXPECT_EQ(dialogs.shown().last().type, DialogType::Error);
            EXPECT_TRUE(dialogs.texts().last().contains(
                "Doklad VFA-00001 mezitím jiný uživatel smazal, nový doklad nebyl vytvořen."));
            EXPECT_EQ(scalar("select count(*) from DOKLADY").toInt(), 0);
            EXPECT_EQ(scalar("select count(*) from POHYB").toInt(), 0);
            continue;
        }
        // The copy takes 00002. Its header total is the saved 605, and its line sums equal the
        // source's current lines (5 pieces), so header and lines come from the same moment.
        EXPECT_EQ(number(w, w.currentRow()), "00002");
        EXPECT_EQ(scalar("select CELKEMKC from DOKLADY where CISLO_DOKLADU = '00002'").toDecimal(),
                  Decimal(605));
        EXPECT_EQ(scalar("select sum(CENA_S_DPH) || '/' || sum(KS) from POHYB where "
                         "CISLO_DOKLADU = '00002'")
                      .trimmed(),
                  scalar("select sum(CENA_S_DPH) || '/' || sum(KS) from POHYB where "
                         "CISLO_DOKLADU = '00001'")
                      .trimmed());
        EXPECT_EQ(scalar("select sum(KS) from POHYB where CISLO_DOKLADU = '00002'").toDecimal(),
                  Decimal(5));
    }
}

// The copy of a paid invoice is paid as the payments naming its own number give: here a cash
// receipt of 100 left by an earlier, deleted VFA-00002.
TEST_F(TDP_doklady2Test, CopyIsPaidByThePaymentsOfItsOwnNumber) {
    // Accounting is off for this test.
    Akt_program.jucto = false;
    // The payment tables are emptied, so only the two cash receipts inserted below count toward
    // any paid state.
    for (const char* table : {"POKLADNA", "BANKA", "DENIK", "ARCHIV_UHRAD"})
        run(QStringLiteral("delete from ") + QLatin1String(table));
    addDocument("VFA", "00001",
                ", SAZBY_DPH, CELKEMKC, UHRAZENO_KC, UHRADA_DATUM, KOMPLETNE_UHRAZENO",
                ", '0;12;21', 242, 242, '2026-03-06', 'T'");
    addLine("VFA", "00001", 1, "2", "100", "242", "21", ", CENA_CELKEM", ", 200");
    run("insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM, "
        "CASTKA, SYMBOL) values (1, 1, 'KC', '001', 'PD', '0001', '2026-03-06', 242, "
        "'VFA-00001')");
    // This receipt of 100 names VFA-00002, a number no document holds until the copy takes it.
    run("insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM, "
        "CASTKA, SYMBOL) values (2, 2, 'KC', '001', 'PD', '0002', '2026-03-07', 100, "
        "'VFA-00002')");
    auto w = window("VFA");
    w->setCurrentRow(0);
    dialogs.answer(DialogButton::Yes);
    w->BT_kopieClick();
    ASSERT_EQ(number(*w, w->currentRow()), "00002");
    // Returns paid amount, payment date and completeness as one "amount|date|flag" string for the
    // given number.
    const auto state = [&](const char* number) {
        return scalar(QStringLiteral("select UHRAZENO_KC || '|' || UHRADA_DATUM || '|' || "
                                     "KOMPLETNE_UHRAZENO from DOKLADY where CISLO_DOKLADU = '%1'")
                          .arg(QLatin1String(number)))
            .trimmed();
    };
    // The copy counts only the receipt naming its own number: 100 of 242 paid, dated at that
    // receipt, not complete. The source keeps its own 242 and flag 'T'.
    EXPECT_EQ(state("00002"), "100.0000|2026-03-07|F");
    EXPECT_EQ(state("00001"), "242.0000|2026-03-06|T");
}

// Another workstation has a new document open under the next number: the copy takes the
// following free one, as a new document does.
TEST_F(TDP_doklady2Test, CopyBesideANewDocumentOfAnotherWorkstationTakesTheNextFreeNumber) {
    addDocument("PS", "00001");
    addDocument("PS", "00002");
    auto w = window("PS");
    // A second connection inserts PS-00003 and keeps it uncommitted for the whole copy; the copy
    // must skip to 00004 without an error dialog.
    db::Database second;
    second.connect(dbs().firmParams());
    db::Transaction open(second);
    db::Query header(second, open);
    header.setSql("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK) values "
                  "('001', 'PS', '00003', 2026)");
    header.execute();
    w->setCurrentRow(0);
    dialogs.answer(DialogButton::Yes);
    w->BT_kopieClick();
    EXPECT_EQ(number(*w, w->currentRow()), "00004");
    EXPECT_NE(dialogs.shown().last().type, DialogType::Error);
    // Rolling back removes the other workstation's header, so it never becomes visible.
    open.rollback();
}

// A copy whose changes after the copy fail (here the stock of its goods: another workstation
// holds the item's card) leaves nothing behind: no header, no lines, no stock moved.
TEST_F(TDP_doklady2Test, CopyThatFailsHalfwayLeavesNothing) {
    // Item A starts with a stock of 10 in warehouse 0; the copy's line is for this item, so the
    // copy has to update its stock.
    run("delete from CENIK where ID = 'A'");
    run("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, TYP_POLOZKY, POCATECNI_STAV) values "
        "('A', '001', '0', 'Zboží A', 'Z', 10)");
    // The source is closed and posted; the check after the successful copy shows the copy is not
    // closed.
    addDocument("PS", "00001", ", UZAVRENO, ZAUCTOVANO2", ", 'T', 'T'");
    addLine("PS", "00001", 1, "2", "10", "24.2", "21", ", ID_CENIK, TYP_POLOZKY, ID_SKLAD",
            ", 'A', 'Z', '0'");
    // Sets the program's warehouse for the test and clears it in the destructor, even when an
    // assertion ends the test early.
    struct Warehouse {
        Warehouse() { Akt_program.sklad = "0"; }
        ~Warehouse() { Akt_program.sklad.clear(); }
    } warehouse;
    auto w = window("PS");
    w->setCurrentRow(0);
    {
        // The no-op update keeps item A's price-list row held by another transaction while the
        // copy runs inside this block.
        db::Transaction other(firm());
        db::Query hold(firm(), other);
        hold.setSql("update CENIK set NAZEV = NAZEV where ID = 'A'");
        hold.execute();
        dialogs.answer(DialogButton::Yes);
        w->BT_kopieClick();
    }
    EXPECT_EQ(dialogs.shown().last().type, DialogType::Error);
    EXPECT_EQ(scalar("select count(*) from DOKLADY where CISLO_DOKLADU <> '00001'").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from POHYB where CISLO_DOKLADU <> '00001'").toInt(), 0);
    // A fresh transaction reads only committed data: exactly one header, the source, shows that
    // the failed copy committed nothing.
    db::Transaction fresh(firm());
    db::Query q(firm(), fresh);
    q.setSql("select count(*) from DOKLADY");
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    q.close();
    // With the card free the same copy goes through whole.
    w->setCurrentRow(0);
    dialogs.answer(DialogButton::Yes);
    w->BT_kopieClick();
    EXPECT_EQ(number(*w, w->currentRow()), "00002");
    // The copy is not closed, although the source is.
    EXPECT_EQ(scalar("select UZAVRENO from DOKLADY where CISLO_DOKLADU = '00002'").trimmed(), "F");
    // A stock of 12 against the starting 10 shows that the successful copy's line moved the item's
    // stock.
    EXPECT_EQ(scalar("select SKLADEM from CENIK where ID = 'A'").toDecimal(), Decimal(12));
}

// Editing a document in the header window refreshes only its row; the list stays put.
TEST_F(TDP_doklady2Test, EditedHeaderRefreshesItsRow) {
    // Five invoices, with a line on 00004 only, so passing the partner into the lines can be
    // checked on that document.
    for (int i = 1; i <= 5; ++i) addDocument("VFA", QStringLiteral("0000%1").arg(i));
    addLine("VFA", "00004", 1, "1", "100", "121", "21");
    auto w = window("VFA");
    // Row 3 is invoice 00004; the edit must leave the current row there.
    w->setCurrentRow(3);
    // editHeader shows the header window modally. This timer runs inside it to type a description
    // and a partner and press OK.
    QTimer::singleShot(0, [&] {
        TZaznam1& h = w->headerWindow();
        h.edit("POPIS")->setText("Upraveno");
        h.edit("FIRMA_ID")->setText("P77");
        h.okButton()->click();
    });
    // editHeader returns true when the header was saved.
    EXPECT_TRUE(w->editHeader());
    EXPECT_EQ(w->currentRow(), 3);
    EXPECT_EQ(w->logic().model().value(3, "FIRMA_ID").trimmed(), "P77");
    EXPECT_EQ(scalar("select POPIS from DOKLADY where CISLO_DOKLADU = '00004'").trimmed(),
              "Upraveno");
    // Saving also stores the environment's user name as the issuer.
    EXPECT_EQ(scalar("select VYSTAVIL from DOKLADY where CISLO_DOKLADU = '00004'").trimmed(),
              "Novák");
    // The saved partner went into the document's lines.
    EXPECT_EQ(scalar("select ID_FIRMA from POHYB where CISLO_DOKLADU = '00004'").trimmed(), "P77");

    // ZmenitPole writes one field of the current document and refreshes its row; it returns false
    // for a column that does not exist.
    EXPECT_TRUE(w->ZmenitPole("KOMPLETNE_UHRAZENO", "T"));
    EXPECT_EQ(w->logic().model().value(3, "KOMPLETNE_UHRAZENO").trimmed(), "T");
    EXPECT_FALSE(w->ZmenitPole("NEEXISTUJE", "T"));
}

// The save of the header window fails when another workstation holds a line the header goes
// into: the window stays open with the reason and nothing of the save stays in the shared
// transaction. Cancelled then, the document is as it was and its held line change is gone;
// saved again once the line is free, all of it goes in once.
TEST_F(TDP_doklady2Test, AFailedHeaderSaveLeavesNothingInTheSharedTransaction) {
    // The same failed save is followed once by cancelling and once by saving again after the line
    // is freed.
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "saved again" : "cancelled");
        run("delete from POHYB");
        run("delete from DOKLADY");
        addDocument("VFA", "00001");
        addLine("VFA", "00001", 1, "1", "100", "121", "21");
        auto w = window("VFA");
        w->setCurrentRow(0);
        // Clearing the recorded dialogs makes the first one shown below the failed save's message.
        dialogs.clear();
        // The other workstation holds document 00001's line, so a header save that also writes its
        // lines cannot finish.
        OtherWorkstation other(dbs().firmParams());
        other.hold("update POHYB set TEXT = TEXT where CISLO_DOKLADU = '00001'");
        // Both flags start at the failing value, so the test fails if the timer callback never
        // runs.
        bool openAfterFailure = false;
        bool leftInTransaction = true;
        QTimer::singleShot(0, [&] {
            TZaznam1& h = w->headerWindow();
            h.edit("POPIS")->setText("Upraveno");
            // A new line the lines window holds for the save.
            tx->holdUntilSave([this] {
                run("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, KS) values "
                    "('001', 'VFA', '00001', 2, 1)");
            });
            h.okButton()->click();
            // Read right after the failed save: the window must still be open.
            openAfterFailure = h.isVisible();
            // After the failed save, a stored description or any line count other than 1 means
            // part of that save stayed in the shared transaction.
            leftInTransaction =
                !scalar("select POPIS from DOKLADY where CISLO_DOKLADU = '00001'").isNull() ||
                scalar("select count(*) from POHYB").toInt() != 1;
            if (again) {
                other.letGo();
                h.okButton()->click();
            } else {
                h.bt_zrusitClick();
            }
        });
        // Only the second save succeeds, so editHeader returns true in the "saved again" pass
        // only.
        EXPECT_EQ(w->editHeader(), again);
        // The other workstation is released here in the cancel pass as well, before the shared
        // transaction commits.
        other.letGo();
        EXPECT_TRUE(openAfterFailure);
        EXPECT_FALSE(leftInTransaction);
        ASSERT_FALSE(dialogs.shown().isEmpty());
        EXPECT_EQ(dialogs.shown().first().type, DialogType::Error);
        // No queued write may remain after either cancelling or saving.
        EXPECT_FALSE(tx->hasHeldWrites());
        // Committing then checking shows what the pass leaves: the new description and two lines
        // when saved again, or no description and one line when cancelled.
        tx->commit();
        EXPECT_EQ(scalar("select coalesce(POPIS, '-') from DOKLADY").trimmed(),
                  again ? "Upraveno" : "-");
        EXPECT_EQ(scalar("select count(*) from POHYB").toInt(), again ? 2 : 1);
        // The shared transaction is started again for the next pass and for the fixture's
        // teardown.
        tx->start();
    }
}

// "Import databáze" of a document list writes the file's rows; their paid state is then what
// the payments naming them give, not the file's columns.
TEST_F(TDP_doklady2Test, RowsImportedFromAFileArePaidByTheirPayments) {
    // The payment tables are emptied, so only the bank payment inserted below gives the document a
    // paid state.
    for (const char* table : {"POKLADNA", "BANKA", "DENIK", "ARCHIV_UHRAD"})
        run(QStringLiteral("delete from ") + QLatin1String(table));
    // The document claims to be fully paid (121 of 121, complete); the bank payment naming it is
    // only 50.
    addDocument("VFA", "00001", ", CELKEMKC, UHRAZENO_KC, UHRADA_DATUM, KOMPLETNE_UHRAZENO",
                ", 121, 121, '2026-02-01', 'T'");
    run("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, SYMBOL, STRED) values "
        "('123', '1/0001', 'CZK', '2026-03-10', 50, 'VFA-00001', '001')");
    // The program's base directory points to a temporary folder during export and import and is
    // restored right after the import.
    QTemporaryDir base;
    const QString basedir = Akt_program.basedir;
    Akt_program.basedir = base.path() + u'/';
    ListWindowEnv e = env();
    // The environment acts as a supervisor, and every requested confirmation code is accepted.
    e.supervisor = true;
    e.confirmCode = [](const QString&) { return true; };
    tx->commitRetaining();
    DocumentListWindow w(e, catalogue.Datapohled("VFA"));
    w.show();
    // The export writes "<CODE>.CSV" under "Exporty Dat". Copying it to "Importy dat" gives the
    // import the same rows to read back.
    w.CSV1Click();
    const QString code = w.logic().code().toUpper() + ".CSV";
    QDir().mkpath(base.filePath("Importy dat"));
    ASSERT_TRUE(
        QFile::copy(base.filePath("Exporty Dat/" + code), base.filePath("Importy dat/" + code)));
    w.Importdatabze1Click();
    Akt_program.basedir = basedir;
    EXPECT_TRUE(dialogs.texts().contains("Databáze MASTER byla naimportována..."));
    // After the import the paid state comes from the bank payment (50 on its date, not complete),
    // not from the file's 121 and 'T'.
    EXPECT_EQ(scalar("select UHRAZENO_KC || '|' || UHRADA_DATUM || '|' || KOMPLETNE_UHRAZENO "
                     "from DOKLADY where DOKLAD_TYP = 'VFA'")
                  .trimmed(),
              "50.0000|2026-03-10|F");
    // The bank payment is removed so later tests start without it.
    run("delete from BANKA");
}

// "Nastavit doklad jako uhrazený #" settles what is open of the marked documents today, as
// the paid state counts it, and flips the change mark.
TEST_F(TDP_doklady2Test, MarkingAsPaidSettlesTheMarkedDocumentsAndFlipsTheChangeMark) {
    for (const char* table : {"POKLADNA", "BANKA", "DENIK", "ARCHIV_UHRAD"})
        run(QStringLiteral("delete from ") + QLatin1String(table));
    const QString cols = ", CELKEMKC, UHRAZENO_KC, KOMPLETNE_UHRAZENO";
    // Three unpaid invoices; only rows 0 and 2 are marked below, so 00002 shows that an unmarked
    // document is left alone.
    addDocument("VFA", "00001", cols, ", 121, 0, 'F'");
    addDocument("VFA", "00002", cols, ", 242, 10, 'F'");
    addDocument("VFA", "00003", cols, ", 363, 0, 'F'");
    tx->commitRetaining();
    DocumentListWindow w(env(), catalogue.Datapohled("VFA"));
    w.show();
    for (const int row : {0, 2})
        w.grid()->selectionModel()->select(w.logic().model().index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QString mark = w.heartbeat()->text();
    w.Nastavitdokladjakouhrazen1Click();
    EXPECT_NE(w.heartbeat()->text(), mark);
    // Marked documents are paid in full (121 and 363); 00002 keeps its 10.
    for (const auto& [number, paid] : {std::pair{"00001", 121}, {"00002", 10}, {"00003", 363}})
        EXPECT_EQ(scalar(QStringLiteral("select UHRAZENO_KC from DOKLADY where CISLO_DOKLADU = "
                                        "'%1'")
                             .arg(QLatin1String(number)))
                      .toDecimal(),
                  Decimal(paid))
            << number;
    // Only the two marked documents are complete and paid as of today.
    EXPECT_EQ(scalar("select list(CISLO_DOKLADU, ',') from (select CISLO_DOKLADU from DOKLADY "
                     "where KOMPLETNE_UHRAZENO = 'T' and UHRADA_DATUM = current_date order by 1)")
                  .toString(),
              "00001,00003");
    // One archived payment per marked document, named by its symbol.
    EXPECT_EQ(scalar("select list(SYMBOL, ',') from (select SYMBOL from ARCHIV_UHRAD order by 1)")
                  .toString(),
              "VFA-00001,VFA-00003");
    // The archive is emptied again so later tests start without these entries.
    run("delete from ARCHIV_UHRAD");
}

}  // namespace

namespace {

// Retail sales open on the newest document; transfers are coloured by whether their FIRMA_ID is
// the own centre.
TEST_F(TDP_doklady2Test, RetailSalesOpenAtTheNewestAndTransfersMarkTheOwnCentre) {
    // Three closed sales, where only the first is not fully paid.
    for (int i = 1; i <= 3; ++i)
        addDocument("MAL", QStringLiteral("0000%1").arg(i), ", UZAVRENO, KOMPLETNE_UHRAZENO",
                    i == 1 ? ", 'T', 'F'" : ", 'T', 'T'");
    auto mal = window("MAL");
    // The list opens on the newest sale, 00003, not on the first row.
    EXPECT_EQ(number(*mal, mal->currentRow()), "00003");
    EXPECT_TRUE(mal->button("bt_Tisk")->isEnabled());
    MainWindowServices::CellColours c;
    mal->Barvy_radku(0, c);
    EXPECT_EQ(c.text, (MainWindowServices::Rgb{255, 0, 0}));  // closed, not fully paid

    // The first transfer names '001', the centre used throughout these tests, and is coloured red.
    // The second names '002' and stays black.
    addDocument("PRV", "00001", ", FIRMA_ID", ", '001'");
    addDocument("PRV", "00002", ", FIRMA_ID", ", '002'");
    auto prv = window("PRV");
    prv->Barvy_radku(0, c);
    EXPECT_EQ(c.text, (MainWindowServices::Rgb{255, 0, 0}));
    prv->Barvy_radku(1, c);
    EXPECT_EQ(c.text, (MainWindowServices::Rgb{0, 0, 0}));
}

}  // namespace
