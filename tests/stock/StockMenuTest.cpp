/*
 * Drives the stock menu items through a MenuDispatcher, checking the database afterwards with the
 * fixture's row helpers. AnsweringUi answers the menu's dialogs, and StepRecorder or a real
 * TTeplomer stands in for the progress window. The fixture builds one StockMenu per test,
 * registers its handlers and grants a logged-in access; env() supplies firm, centre, warehouse,
 * firm name, year and the temporary dump directory. Some tests call UpdateWholeStock, Inventura or
 * VyberREMAPolozku directly to reach the progress or pick window. User clicks are scheduled with
 * QTimer::singleShot(0, ...), so they fire only when the code under test processes events.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "StockFixture.h"
#include "core/dialogs/ui/TTeplomer.h"
#include "core/files/ExportFolder.h"
#include "core/login/PromenneSestav.h"
#include "core/startup/TDM1.h"
#include "core/objects/Tobj_0.h"
#include "shell/mainwindow/MainMenu.h"
#include "shell/mainwindow/MenuDispatcher.h"
#include "shell/masterdata/ui/MasterDataWindows.h"
#include "core/dbhelpers/SystemInfo.h"
#include "core/dialogs/TwoBarProgress.h"
#include "platform/text/DateText.h"
#include "stock/PriceListBrowse.h"
#include "stock/StockMenu.h"
#include "stock/UpdateWholeStock.h"
#include "stock/ui/TFVyberREMA.h"
#include "support/RecordingDialogService.h"

namespace {

// Answers the menu items' windows as a user would.
class AnsweringUi : public StockMenu::Ui {
public:
    // std::nullopt plays Cancel in the date box.
    std::optional<QString> date;
    QString file;
    QStringList log;
    // The preset the menu offered in askDate, kept for checking.
    QString proposal;
    std::optional<QString> askDate(const QString& preset) override {
        proposal = preset;
        return date;
    }
    QString pickXmlFile() override { return file; }
    // Stays null unless a test hands over a real progress window, as the stopped stocktaking does.
    TwoBarProgress* progressWindow = nullptr;
    TwoBarProgress* progress() override { return progressWindow; }
    void showLog(const QStringList& lines) override { log = lines; }
    QString from, to;
    // Confirms only when from is non-empty, so clearing from plays Cancel; the strings pass
    // unchanged, so an invalid date such as "32.12.2026" reaches the menu's own check.
    bool askPeriod(QString& f, QString& t) override {
        f = from;
        t = to;
        return !from.isEmpty();
    }
    int prints = 0;
    void showInventoryPrint() override { ++prints; }
};

// Records the named steps of a progress ("<position> <text>") and the items of its second bar.
struct StepRecorder : TwoBarProgress {
    // A step shown several times is recorded each time, which is why the tests call
    // removeDuplicates before comparing.
    QStringList texts;
    QStringList items;
    int steps = 0;
    int finished = 0;
    void start() override {}
    // Keeps only a non-zero first maximum, so a later call that sets just the second bar's range
    // leaves the step count alone.
    void SetRanges(int, int max1, int, int) override {
        if (max1) steps = max1;
    }
    // Calls with an empty text only move the second bar and add no step; calls with an empty item
    // add no item.
    void ShowStep(const QString& text, int position, const QString& item, int) override {
        if (!text.isEmpty()) texts << QString::number(position) + u' ' + text;
        if (!item.isEmpty()) items << item;
    }
    // Never asks to stop, so the engines run to their end.
    bool aborted() const override { return false; }
    void finish() override {
        ++finished;
        texts << QStringLiteral("konec");
    }
};

class StockMenuTest : public StockFixture {
protected:
    // menu gets a callback rather than an Env, so env() is built afresh on each call. Handlers are
    // registered before any run(), and the access starts logged in with the letter "K", which one
    // test clears to see NotAllowed.
    StockMenuTest() : menu([this] { return env(); }, ui, dialogs), dispatcher(dialogs) {
        ExportFolder::setPath(dir.filePath(QStringLiteral("export")));
        menu.registerHandlers(dispatcher);
        access.loggedIn = true;
        access.letters = QStringLiteral("K");
    }
    // Clears the export path, which points into dir, a temporary directory that goes away with the
    // fixture.
    ~StockMenuTest() override { ExportFolder::setPath(QString()); }
    StockMenu::Env env() {
        StockMenu::Env e;
        e.firm = &firm();
        e.stred = kStred;
        e.sklad = kSklad;
        e.firmName = QStringLiteral("Demo/../s.r.o.");
        e.year = QStringLiteral("2026");
        e.dumpDir = dir.path();
        return e;
    }
    MenuDispatcher::Outcome run(const char* item) {
        return dispatcher.dispatch(QString::fromLatin1(item), access);
    }

    // dir, dialogs and ui are declared before menu and dispatcher, so they exist when the
    // constructor's initialiser list hands them over.
    QTemporaryDir dir;
    RecordingDialogService dialogs;
    AnsweringUi ui;
    StockMenu menu;
    MenuDispatcher dispatcher;
    MenuAccess access;

    // The price list's reports warn while the last whole update has not reached its end.
    static QString unfinishedWarning() {
        return PriceListBrowse::unfinishedUpdateWarning(firm());
    }
};


TEST_F(StockMenuTest, StockUpdateItemsRecountAndLogIntoDump) {
    // Card A starts at 10 pieces for 100; its two lines add 10 at 120 on 2.3. and 10 at 500 on
    // 9.3.
    addItem(QStringLiteral("A"), "10", "100");
    addLine({"PS", "0001", 1, QDate(2026, 3, 2), "T", "10", "120", QStringLiteral("A")});
    addLine({"PS", "0002", 1, QDate(2026, 3, 9), "T", "10", "500", QStringLiteral("A")});
    // The hidden "k datu" item, through the dispatcher: up to 5.3. only.
    ui.date = QStringLiteral("5.3.2026");
    EXPECT_EQ(run("mnu_skladdatum"), MenuDispatcher::Outcome::Ran);
    // Up to 5.3. only the first line counts: 20 pieces worth 10*100 + 10*120 = 2200, an average of
    // 110.
    EXPECT_EQ(card(QStringLiteral("A")), "20|110");
    // The box proposes today the way the program writes dates: no leading zeros.
    EXPECT_EQ(ui.proposal, DateText::format(QDate::currentDate()));
    // Cancel in the date box keeps its proposal: the update runs up to today.
    ui.date = std::nullopt;
    EXPECT_EQ(run("mnu_skladdatum"), MenuDispatcher::Outcome::Ran);
    // With both lines: 30 pieces worth 1000 + 1200 + 5000 = 7200, an average of 240.
    EXPECT_EQ(card(QStringLiteral("A")), "30|240");
    ui.date = QStringLiteral("5.3.2026");
    run("mnu_skladdatum");
    // Whatever the date-limited run before it left, the whole update counts every line and the
    // card reads 30|240 again.
    EXPECT_EQ(run("mnu_aktualizaceSkladu"), MenuDispatcher::Outcome::Ran);
    EXPECT_EQ(card(QStringLiteral("A")), "30|240");
    EXPECT_TRUE(unfinishedWarning().isEmpty());
    EXPECT_EQ(ui.log.first(), "Aktualizace skladu Demo/../s.r.o. 2026");
    EXPECT_EQ(ui.log.at(ui.log.size() - 2), "Konec aktualizace skladu.");
    // The dump file takes the firm name with each '/' replaced by '_': "Demo/../s.r.o." gives
    // "Demo_.._s.r.o.".
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.TXT")}),
              QStringList{QStringLiteral("Aktualizace skladu Demo_.._s.r.o..TXT")});
    // February has no 31st, so the text is refused with the message checked below.
    ui.date = QStringLiteral("31.2.2026");
    run("mnu_skladdatum");
    EXPECT_EQ(dialogs.texts().last(), "31.2.2026 není platné datum.");
    // Hidden in the menu, yet the dispatcher still ran it above.
    EXPECT_TRUE(MainMenu::find(QStringLiteral("mnu_skladdatum"))->has(MainMenuItem::Hidden));
    access.letters.clear();
    // Without the letter "K" the whole update is refused.
    EXPECT_EQ(run("mnu_aktualizaceSkladu"), MenuDispatcher::Outcome::NotAllowed);
}

// "Přerušit" in the progress window stops the whole update after the cards recounted so far,
// and the log says the update was stopped, not that it ended.
TEST_F(StockMenuTest, StockUpdateStoppedByTheUserIsLoggedAsStopped) {
    int line = 0;
    // Three cards, A, B and C, each with an opening state of 0 and one line adding 10 pieces at
    // 120.
    for (const char* id : {"A", "B", "C"}) {
        addItem(QString::fromLatin1(id), "0", "0");
        addLine({"PS", "0001", ++line, QDate(2026, 3, 2), "T", "10", "120", QString::fromLatin1(id)});
    }
    TTeplomer progress;
    progress.state().setRepaintInterval(0);
    // The button is pressed while the first step is shown.
    QTimer::singleShot(0, &progress, [&] { progress.Button1->click(); });
    // The click scheduled above fires once the update lets the progress window process events.
    const WholeStockLog log = UpdateWholeStock(firm(), kStred, kSklad, std::nullopt,
                                               QStringLiteral("Demo"), QStringLiteral("2026"),
                                               dir.path(), &progress, 1);
    EXPECT_TRUE(log.result.aborted);
    // Only the first card was recounted, so only A has its 10 pieces while B and C stay at 0.
    EXPECT_EQ(log.result.items, 1);
    EXPECT_EQ(rows(QStringLiteral("select ID from CENIK where SKLADEM = 10 order by ID"), {}),
              QStringList{"A"});
    EXPECT_FALSE(log.lines.contains(QStringLiteral("Konec aktualizace skladu.")));
    // A stopped run leaves this warning on the price list's reports.
    EXPECT_EQ(unfinishedWarning(),
              "Při poslední aktualizaci skladu tato nebyla dokončena = stavy skladu nesouhlasí");
    // The next update that reaches its end takes the warning away.
    UpdateWholeStock(firm(), kStred, kSklad, std::nullopt, QStringLiteral("Demo"),
                     QStringLiteral("2026"), dir.path());
    EXPECT_TRUE(unfinishedWarning().isEmpty());
    // log still holds the stopped run's lines; their last-but-one is the stop notice, where a
    // finished run has "Konec aktualizace skladu.".
    EXPECT_EQ(log.lines.at(log.lines.size() - 2),
              "Aktualizace skladu byla přerušena uživatelem - stavy skladu zbylých položek nejsou "
              "přepočteny.");
}

// Before the recount goods cards without an opening state get 0 for both; cards that are
// not goods end empty, or at 0 when they have stock lines. The progress names its steps.
TEST_F(StockMenuTest, TheWholeUpdatePreparesTheCardsAndNamesItsSteps) {
    addItem(QStringLiteral("A"), "0", "0");
    addItem(QStringLiteral("S"), "0", "0", QStringLiteral("S"));
    addItem(QStringLiteral("T"), "0", "0", QStringLiteral("S"));
    // A loses its opening state; S and T, of kind "S", get stock 5 worth 7 for the preparation to
    // clear. Only T gets a line below.
    TestDatabases::exec(firm(), {QStringLiteral("update CENIK set POCATECNI_STAV = null, "
                                                "POCATECNI_CENA = null where ID = 'A'"),
                                 QStringLiteral("update CENIK set SKLADEM = 5, SKLADOVA_CENA = 7 "
                                                "where ID in ('S', 'T')")});
    addLine({"PS", "0001", 1, QDate(2026, 3, 2), "T", "10", "120", QStringLiteral("A")});
    addLine({"PS", "0001", 2, QDate(2026, 3, 2), "T", "1", "50", QStringLiteral("T")});
    StepRecorder progress;
    const WholeStockLog log = UpdateWholeStock(firm(), kStred, kSklad, std::nullopt,
                                               QStringLiteral("Demo"), QStringLiteral("2026"),
                                               dir.path(), &progress, 1);
    ASSERT_TRUE(log.result.ok) << log.result.error.toStdString();
    // A gets 0|0 as opening and 10 at 120 from its line; S, without lines, ends with empty stock
    // columns; T, with one, ends at 0.
    EXPECT_EQ(rows(QStringLiteral("select ID, POCATECNI_STAV, POCATECNI_CENA, SKLADEM, "
                                  "SKLADOVA_CENA from CENIK order by ID"),
                   {}),
              (QStringList{"A|0|0|10|120", "S|0|0||", "T|0|0|0|0"}));
    // The first bar has seven steps; only the first six texts are compared below.
    EXPECT_EQ(progress.steps, 7);
    progress.texts.removeDuplicates();
    EXPECT_EQ(progress.texts.mid(0, 6),
              (QStringList{"1 Přípravné práce - otevírání databází - Q_CENIK",
                           "2 Přípravné práce - vynulování stavů u všech položek",
                           "3 Přípravné práce - nastavení POCATECNI_STAV a POCATECNI_CENA kde není uvedena",
                           "4 Přípravné práce - nastavení SKLADOVE_CENY dle POCATECNI_CENY u ZBOŽÍ",
                           "5 Přípravné práce - databáze CENIK",
                           "6 Vlastní aktualizace stavu skladu"}));
}

// The stocktaking shows its own four steps, the recount of the cards as its second with the
// items on the second bar, and closes the progress only after the check of the lines.
TEST_F(StockMenuTest, TheStocktakingNamesItsOwnSteps) {
    // A has an opening state but no lines, B the reverse; the second bar is expected to name both,
    // A first.
    addItem(QStringLiteral("A"), "10", "100");
    addItem(QStringLiteral("B"), "0", "0");
    addLine({"PS", "0001", 1, QDate(2026, 3, 2), "T", "10", "120", QStringLiteral("B")});
    StepRecorder progress;
    const auto r = TObj_sklad_aktualizace::Inventura(firm(), kStred, kSklad, QDate(2026, 1, 1),
                                                     QDate(2026, 12, 31), &progress, 1);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Four steps on the first bar though only three carry texts; the last entry is the recorder's
    // own "konec" from finish().
    EXPECT_EQ(progress.steps, 4);
    progress.texts.removeDuplicates();
    EXPECT_EQ(progress.texts,
              (QStringList{"1 Inventura - přípravné práce - vytvoření databáze INVENTURA a vyčištění",
                           "2 Inventura - přípravné práce - otevření CENIK",
                           "3 Inventura - ověření v POHYB", "konec"}));
    EXPECT_EQ(progress.items, (QStringList{"A", "B"}));
    EXPECT_EQ(progress.finished, 1);
}

// "Provést inventuru" asks the period, recounts and builds SKLAD2, names the period in the
// report variables and shows and saves the fault list; "Vytisknout sestavu" opens the print.
TEST_F(StockMenuTest, StocktakingItems) {
    // The fixture does not clear SKLAD2, so the test empties it to see only this run's rows.
    TestDatabases::exec(firm(), {QStringLiteral("delete from SKLAD2")});
    addItem(QStringLiteral("A"), "10", "100");
    addLine({"PS", "0001", 1, QDate(2026, 3, 2), "T", "10", "120", QStringLiteral("A")});
    ui.from = QStringLiteral("1.1.2026");
    ui.to = QStringLiteral("31.12.2026");
    EXPECT_EQ(run("mnu_inventuraProvest"), MenuDispatcher::Outcome::Ran);
    // 10 opening pieces plus the line's 10 make 20.
    EXPECT_EQ(rows(QStringLiteral("select CELKEM_TOTAL from SKLAD2"), {}), QStringList{"20"});
    EXPECT_EQ(card(QStringLiteral("A")), "20|110");
    EXPECT_EQ(Promenne_sestav.value(PromenneIndex::Stredisko), "Inventura od 1.1.2026 do 31.12.2026");
    // No faults: only the title, a blank line and the end marker.
    EXPECT_EQ(ui.log, (QStringList{"Závady inventura", "", "--- konec sestavy ---"}));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Závady inventura.txt"))));
    // 32.12.2026 is no date, so the period is refused with a message.
    ui.to = QStringLiteral("32.12.2026");
    run("mnu_inventuraProvest");
    EXPECT_EQ(dialogs.texts().last(), "32.12.2026 není platné datum.");
    // The print item is expected to call showInventoryPrint once.
    EXPECT_EQ(run("mnu_inventuraTisk"), MenuDispatcher::Outcome::Ran);
    EXPECT_EQ(ui.prints, 1);
}

// "Přerušit" while the stocktaking recounts the cards: the previous stocktaking's rows stay,
// the period is not named in the report variables, and the fault list says it was not done.
TEST_F(StockMenuTest, AStocktakingStoppedByTheUserKeepsThePreviousOne) {
    TestDatabases::exec(firm(), {QStringLiteral("delete from SKLAD2")});
    addItem(QStringLiteral("A"), "10", "100");
    addLine({"PS", "0001", 1, QDate(2026, 3, 2), "T", "10", "120", QStringLiteral("A")});
    ui.from = QStringLiteral("1.1.2026");
    ui.to = QStringLiteral("31.12.2026");
    // A first stocktaking that completes, leaving A|20 in SKLAD2 and its period in the report
    // variables.
    run("mnu_inventuraProvest");
    const QString previous = QStringLiteral("Inventura od 1.1.2026 do 31.12.2026");
    ASSERT_EQ(Promenne_sestav.value(PromenneIndex::Stredisko), previous);

    // More cards than one batch of the recount, so it stops with cards still to recount.
    TestDatabases::exec(
        firm(), {QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, POCATECNI_STAV, "
                                "POCATECNI_CENA) select first 600 'N' || lpad(cast(row_number() "
                                "over () as varchar(4)), 4, '0'), 'S1', '1', 'Z', 1, 1 from "
                                "RDB$TYPES a cross join RDB$TYPES b")});
    // Adds 5 pieces for A inside the new period; SKLAD2 still reading A|20 afterwards shows the
    // stopped run wrote nothing there.
    addLine({"PS", "0002", 1, QDate(2026, 3, 3), "T", "5", "120", QStringLiteral("A")});
    TTeplomer progress;
    progress.state().setRepaintInterval(0);
    QTimer::singleShot(0, &progress, [&] { progress.Button1->click(); });
    // The menu is expected to take this window from ui.progress(), so the scheduled click reaches
    // it.
    ui.progressWindow = &progress;
    // A period other than the first run's, so the unchanged report variable below can only be the
    // old one.
    ui.to = QStringLiteral("30.6.2026");
    EXPECT_EQ(run("mnu_inventuraProvest"), MenuDispatcher::Outcome::Ran);
    EXPECT_EQ(rows(QStringLiteral("select CENIK_ID, CELKEM_TOTAL from SKLAD2"), {}),
              QStringList{"A|20"});
    EXPECT_EQ(Promenne_sestav.value(PromenneIndex::Stredisko), previous);
    EXPECT_EQ(ui.log, (QStringList{"Závady inventura", "",
                                   "Inventura byla přerušena uživatelem a NEBYLA provedena - data "
                                   "předchozí inventury zůstávají beze změny.",
                                   "--- konec sestavy ---"}));
}

TEST_F(StockMenuTest, PriceListExportAndImportItems) {
    // B2 lies in centre "000", not in the fixture's S1.
    addItem(QStringLiteral("B2"), "3", "40", QStringLiteral("Z"), QStringLiteral("000"));
    EXPECT_EQ(run("Exportcnik1"), MenuDispatcher::Outcome::Ran);
    EXPECT_EQ(dialogs.texts().last(), "Hotovo");
    // The export lands under the ExportFolder path set in the constructor.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("export/cenik.csv"))));
    {
        // "Export adresar" writes beside it, "Import adresar" reads it from there.
        TestDatabases::exec(firm(), {QStringLiteral("delete from ADRESAR"),
                                     QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV) "
                                                    "values ('P1', 'S1', 'Novák')")});
        TDM1 dm;
        dm.Database_firma.connect(dbs().firmParams());
        // DM1 points at dm only inside this block and is reset to nullptr before dm is destroyed
        // at its end.
        DM1 = &dm;
        registerAddressBookExchange(dispatcher);
        EXPECT_EQ(run("Epxortadresar1"), MenuDispatcher::Outcome::Ran);
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("export/adresar.csv"))));
        EXPECT_EQ(run("Importadresar1"), MenuDispatcher::Outcome::Ran);
        EXPECT_EQ(dialogs.texts().last(), "Hotovo");
        DM1 = nullptr;
    }

    const QString path = dir.filePath(QStringLiteral("import.xml"));
    // Writes one CENIK record, N1 in S1 on warehouse 1, as the XML file the import item is handed
    // through ui.file.
    ASSERT_TRUE(Tobj_0::WriteFile(
        path, QStringLiteral("DATA_CENIK"), QStringLiteral("Cenik.v1"),
        {QStringLiteral("  <RECORD STRED=\"S1\" ID=\"N1\">"), QStringLiteral("      <MASTER>"),
         QStringLiteral("        <ID>N1</ID>"), QStringLiteral("        <STRED>S1</STRED>"),
         QStringLiteral("        <ID_SKLAD>1</ID_SKLAD>"), QStringLiteral("      </MASTER>"),
         QStringLiteral("  </RECORD>")}));
    ui.file = path;
    EXPECT_EQ(run("Importcenik1"), MenuDispatcher::Outcome::Ran);
    EXPECT_EQ(dialogs.texts().last(), "Soubor " + path + " byl zpracován");
    // Only N1 is in S1; B2 belongs to centre 000.
    EXPECT_EQ(rows(QStringLiteral("select ID from CENIK where STRED = 'S1'"), {}),
              QStringList{QStringLiteral("N1")});
}

TEST_F(StockMenuTest, RemaPickOpensOnTheGivenItemAndReturnsTheChosenOne) {
    // Three REMA cards of kind "R" and one goods card Z1 that the pick window must leave out.
    for (const char* id : {"R1", "R2", "R3"})
        addItem(QString::fromLatin1(id), "0", "0", QStringLiteral("R"));
    addItem(QStringLiteral("Z1"), "0", "0");
    QString chosen;
    // Scheduled before the modal call, so it runs once the pick window's event loop starts; three
    // rows show Z1 is left out.
    QTimer::singleShot(0, [] {
        auto* window = qobject_cast<TFVyberREMA*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), "Výběr REMA položky");
        EXPECT_EQ(window->grid->rowCount(), 3);
        EXPECT_EQ(window->grid->currentRow(), 1);
        window->grid->setCurrentCell(2, 0);
        window->vybrat->click();
    });
    // chosen is both the ID the window opens on and, on return, the one picked; R2 is row 1.
    chosen = QStringLiteral("R2");
    EXPECT_TRUE(VyberREMAPolozku(firm(), kStred, chosen));
    EXPECT_EQ(chosen, "R3");
    // An ID that is no REMA item opens on the first row; Esc chooses nothing.
    QTimer::singleShot(0, [] {
        auto* window = qobject_cast<TFVyberREMA*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->grid->currentRow(), 0);
        QTest::keyClick(window, Qt::Key_Escape);
    });
    // Z1 is no REMA item; cancelling returns false and leaves chosen empty.
    chosen = QStringLiteral("Z1");
    EXPECT_FALSE(VyberREMAPolozku(firm(), kStred, chosen));
    EXPECT_EQ(chosen, "");
}

}  // namespace
