/*
 * Drives the stock price-list window through the actions of its "Funkce" menu, as a user would.
 * Each test seeds CENIK rows through the fixture and opens the window through a ModuleOpener under
 * the code "CEN". It replaces the window's bulk prompts with lambdas that return fixed answers,
 * triggers an action found by its object name, and then checks the last dialog text and the table
 * rows. The global program state, the export folder and the window are set up before each test and
 * put back in TearDown, so every test starts from the same paths.
 */
#include <QAction>
#include <QDir>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/files/ExportFolder.h"
#include "core/files/IniFile.h"
#include "core/startup/ProgramPaths.h"
#include "core/login/SazbyDPH.h"
#include "core/startup/ProgramState.h"
#include "platform/dialogs/ErrorGuard.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "stock/PriceListBrowse.h"
#include "stock/ui/PriceListFunctions.h"
#include "stock/ui/TDP_cenik2.h"
#include "StockWindowsFixture.h"
#include "support/GuardedRun.h"
#include "support/OtherWorkstation.h"
#include "support/TableDump.h"
#include "support/XlwtWorkbook.h"

namespace {

// The price list of cost centre S1, warehouse 1, opened as the main menu opens it; its
// "Funkce" items are run by their handler names, hidden ones included.
class PriceListFunctionsTest : public StockWindowsFixture {
protected:
    void SetUp() override {
        // ZAMEK is emptied before any window opens. The export folder and the base folder both
        // point into the temporary directory, so files written by actions land there and vanish
        // with it.
        StockWindowsFixture::SetUp();
        TestDatabases::exec(firm(), {QStringLiteral("delete from ZAMEK")});
        ExportFolder::setPath(dir.filePath(QStringLiteral("Exporty")));
        // The copy is taken before basedir is changed, so TearDown restores the whole global,
        // including the dumpdir that the workbook test sets. The trailing slash lets paths be
        // built as basedir plus a name; the synchronisation test expects dir/SYNCHRONIZACE
        // DAT/CEN_SYNCHR.CSV.
        saved = Akt_program;
        Akt_program.basedir = dir.path() + u'/';
    }
    void TearDown() override {
        // The window is deleted before the export path and Akt_program are restored. Deleting a
        // null w, when a test opened no window, does nothing.
        delete w;
        ExportFolder::setPath({});
        Akt_program = saved;
    }
    TDP_cenik2& open(bool supervisor = false) {
        // Starts the fixture's transaction, then builds an opener whose environment factory gives
        // env(supervisor). It registers the price-list window and opens it by code. The test owns
        // w: TearDown deletes it, or a test deletes it itself before reopening.
        tx.start();
        opener = std::make_unique<ModuleOpener>(
            catalogue,
            [this, supervisor] {
                ListWindowEnv e = env(supervisor);
                // Every confirmation code is accepted, so actions that ask for one go ahead
                // without input.
                e.confirmCode = [](const QString&) { return true; };
                return e;
            },
            nullptr);
        RegisterPriceListWindow(*opener);
        w = qobject_cast<TDP_cenik2*>(opener->open(QStringLiteral("CEN")));
        return *w;
    }
    void mark(const QStringList& ids) {
        // Selects whole rows by ID, in the order given. Model values are trimmed before comparing,
        // so padded IDs match. An absent id selects nothing, and an id found on several rows
        // selects each of them. The EAN test relies on this order, marking C before A.
        for (const QString& id : ids)
            for (int r = 0; r < w->logic().model().rowCount(); ++r)
                if (w->logic().model().value(r, QStringLiteral("ID")).trimmed() == id)
                    w->grid()->selectionModel()->select(
                        w->logic().model().index(r, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QAction* item(const char* handler) {
        // Finds an action by its object name, which is the handler name. The result is null when
        // no child has that name, which is why tests assert it before use.
        return w->findChild<QAction*>(QString::fromLatin1(handler));
    }
    static QString priceE(const QString& id) {
        // Reads one item's PC_E_SDPH as text. value(0) gives an empty string when no row matches.
        return rows(QStringLiteral("select PC_E_SDPH from CENIK where ID = :ID"), id).value(0);
    }

    // Declared first, so it is destroyed after the other members; basedir and the export folder
    // point into it.
    QTemporaryDir dir;
    // The global program state as it was before SetUp changed it.
    takt_program saved;
    std::unique_ptr<ModuleOpener> opener;
    // Null until open(). A test that reopens deletes it and sets it to null first, so TearDown
    // never deletes it twice.
    TDP_cenik2* w = nullptr;
};

// Three marked goods items, one with PC_A 99,50: "Hromadné změny" derives PC_E_SDPH from
// PC_A × 1,21 to whole crowns: 120, and reports "počet změn 3"; k 0,0005 gives its message and
// changes nothing.
TEST_F(PriceListFunctionsTest, BulkChangeOfMarkedItemsThroughTheMenu) {
    // Four items, but only A, B and C get marked, so the count of 3 comes from the marking and D
    // is left out.
    for (const char* id : {"A", "B", "C", "D"}) addItem(QString::fromLatin1(id), "0", "0");
    // Only B gets a nonzero PC_A: 99.5 × 1.21 = 120.395, which to whole crowns is 120.
    exec(QStringLiteral("update CENIK set PC_A = 99.5 where ID = 'B'"), {});
    open();
    PriceListFunctions::BulkAnswer answer;
    // Target column, source column, coefficient with a decimal comma, the value "1" that goes with
    // the whole-crown result, and a flag left false.
    answer.changes.derive = PriceListBulkChange::Derivation{
        QStringLiteral("PC_E_SDPH"), QStringLiteral("PC_A"), QStringLiteral("1,21"),
        QStringLiteral("1"), false};
    answer.scope = PriceListBulkChange::Scope::Marked;
    // The lambda captures answer by reference, so the edits made to answer further down reach the
    // second trigger.
    w->bulk().askBulkChange = [&] { return answer; };
    mark({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    ASSERT_NE(item("Hromadnzmnyvcenku1"), nullptr);
    // This item is visible, unlike the hidden items checked in a later test.
    EXPECT_TRUE(item("Hromadnzmnyvcenku1")->isVisible());
    item("Hromadnzmnyvcenku1")->trigger();
    EXPECT_EQ(dialogs.texts().last(),
              QStringLiteral("Hotovo - požadované změny provedeny \rpočet změn 3"));
    EXPECT_EQ(priceE(QStringLiteral("B")), QStringLiteral("120"));
    // A's PC_A is 0, so its derived price stays empty rather than becoming 0.
    EXPECT_EQ(priceE(QStringLiteral("A")), QString());  // 0 × 1,21 is below 0,01

    // 0,0005 is below the 0,001 floor named in the message. The scope widens to All as well, yet B
    // keeps 120, so the refusal comes before any row is touched.
    answer.changes.derive->coefficient = QStringLiteral("0,0005");
    answer.scope = PriceListBulkChange::Scope::All;
    item("Hromadnzmnyvcenku1")->trigger();
    EXPECT_EQ(dialogs.texts().last(),
              QStringLiteral("Koef nesmí být menší než 0,001 nebo větší než 100"));
    EXPECT_EQ(priceE(QStringLiteral("B")), QStringLiteral("120"));
}

// Groups by the first part of the ID: the window says which parts were cut to a group.
TEST_F(PriceListFunctionsTest, GroupsCutToTheirColumnAreSaid) {
    // The first ID part, ŠROUBOVÁKY, is longer than the group column; the expected cut ŠROUBOVÁ
    // keeps its first 8 characters.
    addItem(QStringLiteral("ŠROUBOVÁKY-1"), "0", "0");
    open();
    item("VytvoenskupinzbodleprvnstiID1")->trigger();
    // Only the last two messages are compared: the completion text, then the text PriceListBrowse
    // builds from the list of cuts, so the test follows that function's wording.
    EXPECT_EQ(dialogs.texts().mid(dialogs.texts().size() - 2),
              (QStringList{QStringLiteral("Hotovo..."),
                           PriceListBrowse::cutGroupsText({u"ŠROUBOVÁKY -> ŠROUBOVÁ"_qs})}));
}

// Functions of the price list meeting an item another workstation holds: each shows the
// database's reason, changes nothing (not even after the next commit), and the program's
// event loop goes on.
TEST_F(PriceListFunctionsTest, FunctionsMeetingAHeldItemShowWhyAndChangeNothing) {
    // Nonzero values, so both actions would change rows if the held row did not stop them.
    for (const char* id : {"A", "B", "C"}) addItem(QString::fromLatin1(id), "2", "10");
    // Supervisor rights, so the opening-stock reset passes its permission check and reaches the
    // database.
    open(true);
    PriceListFunctions::BulkAnswer answer;
    answer.changes.derive = PriceListBulkChange::Derivation{
        QStringLiteral("PC_E_SDPH"), QStringLiteral("PC_A"), QStringLiteral("1,21"),
        QStringLiteral("1"), false};
    answer.scope = PriceListBulkChange::Scope::All;
    w->bulk().askBulkChange = [&] { return answer; };
    for (const char* handler : {"Hromadnzmnyvcenku1", "Vynulovatvechnypotenstavyapotenceny1"}) {
        // Commits while keeping the transaction, so the snapshot and the other workstation both
        // see the seeded rows.
        tx.commitRetaining();
        const QStringList before = dumpTables(firm());
        // A separate connection whose uncommitted update holds row B until letGo.
        OtherWorkstation other(dbs().firmParams());
        other.hold(QStringLiteral("update CENIK set NAZEV = 'drží jiná stanice' where ID = 'B'"));
        // Runs the trigger against tx and dialogs, recording the error texts shown and whether the
        // event loop kept going.
        const GuardedRun run = GuardedRun::run([&] { item(handler)->trigger(); }, tx, dialogs);
        EXPECT_TRUE(run.loopWentOn) << handler;
        ASSERT_EQ(run.errors.size(), 1) << handler;
        // The one error starts with the held-rows text and carries the database's own conflict or
        // deadlock wording.
        EXPECT_TRUE(run.errors[0].startsWith(ErrorGuard::heldRowsText()))
            << handler << run.errors[0].toStdString();
        EXPECT_TRUE(run.errors[0].contains(u"conflict"_qs) || run.errors[0].contains(u"deadlock"_qs))
            << handler << run.errors[0].toStdString();
        // Committing before letGo shows that the failed action left nothing pending in tx for a
        // later commit to write.
        tx.commitRetaining();  // the next action's commit
        other.letGo();
        // An empty difference between the two table dumps means neither action changed anything.
        EXPECT_EQ(dumpDifference(before, dumpTables(firm())), "") << handler;
    }
}

// The hidden items are there and not shown; the EAN series runs over the marked rows in the
// order of marking; the opening-stock resets are a supervisor's.
TEST_F(PriceListFunctionsTest, HiddenItemsRunAndResetsNeedASupervisor) {
    for (const char* id : {"A", "B", "C"}) addItem(QString::fromLatin1(id), "5", "10");
    open();
    for (const char* hidden : {"mnu_doplniteankod", "Vytvoitexportnsouborprosynchronizaci1",
                               "ExportvechpoloekdoXML1", "Opravadb1", "Exportvistan1"}) {
        // Each hidden item exists as an action, but it is either invisible itself or sits in a
        // menu whose own action is invisible.
        ASSERT_NE(item(hidden), nullptr) << hidden;
        const QAction* a = item(hidden);
        const QMenu* menu = qobject_cast<QMenu*>(a->parent());
        EXPECT_TRUE(!a->isVisible() || (menu && !menu->menuAction()->isVisible())) << hidden;
    }
    // Every EAN prompt gets the same 12-digit start.
    w->bulk().askText = [](const QString&, const QString&, const QString&) {
        return std::optional<QString>(QStringLiteral("859000000001"));
    };
    // C is marked first, so it gets the first number and A the second. Each expected code is the
    // start counted up by one per row, followed by one more digit: C gets ...0001 then 5, A gets
    // ...0002 then 2. B is unmarked, keeps an empty EAN and is listed first.
    mark({QStringLiteral("C"), QStringLiteral("A")});
    item("PromodeoznaenvytvoitaduEANkdvkontrolnslice1")->trigger();
    EXPECT_EQ(rows(QStringLiteral("select ID, EAN from CENIK order by EAN"), {}),
              (QStringList{QStringLiteral("B|"), QStringLiteral("C|8590000000015"),
                           QStringLiteral("A|8590000000022")}));

    // Opened without supervisor rights, the reset only shows the refusal, and A keeps its opening
    // stock of 5.
    item("Vynulovatvechnypotenstavyapotenceny1")->trigger();
    EXPECT_EQ(dialogs.texts().last(),
              QStringLiteral("Počáteční stavy a ceny skladových karet může měnit jen supervisor."));
    EXPECT_EQ(rows(QStringLiteral("select POCATECNI_STAV from CENIK where ID = :ID"),
                   QStringLiteral("A")),
              QStringList{QStringLiteral("5")});
    // The window is deleted and nulled before the rollback and the reopening, so TearDown deletes
    // only the second window. open() starts the transaction again.
    delete w;
    w = nullptr;
    tx.rollback();
    open(true);
    item("Vynulovatvechnypotenstavyapotenceny1")->trigger();
    // distinct over every row giving the single row 0|0 means every item's opening stock and price
    // were reset.
    EXPECT_EQ(rows(QStringLiteral("select distinct POCATECNI_STAV, POCATECNI_CENA from CENIK"), {}),
              QStringList{QStringLiteral("0|0")});
}

// "Práce se synchronizací ceníku": the export writes CEN_SYNCHR.CSV into "SYNCHRONIZACE DAT";
// the import of a file with a bad price refuses it with line and column and changes nothing.
TEST_F(PriceListFunctionsTest, SynchronisationThroughTheMenu) {
    addItem(QStringLiteral("A"), "5", "10");
    open();
    QString proposed;
    // An engaged optional holding a null QDate, which is different from an empty optional.
    w->bulk().askDate = [] { return std::optional<QDate>(QDate()); };
    // Accepts the proposed path unchanged and records it, so the proposal itself can be checked.
    w->bulk().askSaveFile = [&](const QString&, const QString& proposal) {
        proposed = proposal;
        return proposal;
    };
    item("Vytvoitexportnsouborprosynchronizaci1")->trigger();
    EXPECT_EQ(proposed, dir.filePath(QStringLiteral("SYNCHRONIZACE DAT/CEN_SYNCHR.CSV")));
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Databáze byla vyexportována..."));
    ASSERT_TRUE(QFile::exists(proposed));

    QFile bad(dir.filePath(QStringLiteral("SYNCHRONIZACE DAT/bad.csv")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("\"ID\";\"PC_A\"\r\n\"A\";\"abc\"\r\n");
    bad.close();
    w->bulk().askOpenFile = [&](const QString&, const QString&) { return bad.fileName(); };
    item("Importovatsynchronizansoubor1")->trigger();
    EXPECT_EQ(dialogs.texts().last(),
              QStringLiteral("Import nebyl proveden, ceník zůstal beze změny:\rŘádek 2, sloupec "
                             "PC_A: hodnota \"abc\" neodpovídá poli."));
    // PC_A still reads empty, so the refused file touched nothing.
    EXPECT_EQ(rows(QStringLiteral("select PC_A from CENIK where ID = :ID"), QStringLiteral("A")),
              QStringList{QString()});

    // Reimports the file just exported. A already exists, so it counts as changed, with nothing
    // added.
    w->bulk().askOpenFile = [&](const QString&, const QString&) { return proposed; };
    item("Importovatsynchronizansoubor1")->trigger();
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Importy provedeny... (změněno 1, přidáno 0)"));

    item("ExportvechpoloekdoXML1")->trigger();
    EXPECT_TRUE(dialogs.texts().last().startsWith(QStringLiteral("Soubor byl uložen do souboru ")));
    // Exactly one file ending in cenik.xml is in the export folder.
    EXPECT_EQ(QDir(ExportFolder::path()).entryList({QStringLiteral("*cenik.xml")}).size(), 1);
}

// The workbook export with the column choice stored in VORKA.INI, and the PC_D update from
// "aktualizace_cenik.xls" of the base folder, its unknown ID in the error list.
TEST_F(PriceListFunctionsTest, WorkbookExportAndUpdateThroughTheWindow) {
    addItem(QStringLiteral("A"), "0", "0", QStringLiteral("Z"), QStringLiteral("000"));
    // PC_A 100 and SAZBA_DPH 0 for every row, which here is only A.
    exec(QStringLiteral("update CENIK set PC_A = 100, SAZBA_DPH = 0"), {});
    // Today's rates are known (an earlier test may have left a firm without them).
    const bool ratesKnown = Akt_sazby_urceny;
    Akt_sazby_urceny = true;
    // The destructor restores the flag on every exit from the test body, a failed ASSERT included.
    struct Restore {
        bool known;
        ~Restore() { Akt_sazby_urceny = known; }
    } restore{ratesKnown};
    open();
    // Starts as "?", so the empty value checked below proves the prompt was called and given an
    // empty stored choice.
    QString storedBefore = QStringLiteral("?");
    w->bulk().askColumns = [&](const QString& stored) {
        storedBefore = stored;
        return std::optional<PriceListFunctions::ColumnChoice>(
            {{QStringLiteral("ID"), QStringLiteral("*PC_A +DPH")}, false});
    };
    const QString book = dir.filePath(QStringLiteral("vyber.xlsx"));
    w->bulk().askSaveFile = [&](const QString&, const QString&) { return book; };
    item("ExportdoXLS1")->trigger();
    EXPECT_EQ(storedBefore, QString());
    // The choice is stored under CENIK_EXPORT/POLOZKY, with each column followed by a semicolon.
    EXPECT_EQ(IniFile(IniFilePath()).readString(QStringLiteral("CENIK_EXPORT"),
                                                QStringLiteral("POLOZKY"), {}),
              QStringLiteral("ID;*PC_A +DPH;"));
    EXPECT_TRUE(QFile::exists(book));

    // Writes the update workbook at the path updateWorkbook gives for that name, using an xlwt
    // script passed as text. Its rows are a header ID, C, D, then A with 90 and 3, then an ID that
    // CENIK lacks.
    ASSERT_TRUE(writeXlwtWorkbook(
        PriceListFunctions::updateWorkbook("aktualizace_cenik.xls"),
        QStringLiteral("wb = xlwt.Workbook()\nws = wb.add_sheet('a')\n"
                       "for r, row in enumerate([['ID','C','D'],['A',90,3],['NENI',1,1]]):\n"
                       "    for c, v in enumerate(row): ws.write(r, c, v)\n"
                       "wb.save(sys.argv[1])\n")));
    QStringList report;
    w->bulk().showReport = [&](const QStringList& lines) { report = lines; };
    QString opened;
    w->bulk().openFile = [&](const QString& path) { opened = path; };
    // dumpdir points at the temporary directory, so the error list is saved there.
    Akt_program.dumpdir = dir.path();
    item("ImportXLS1slIDcenaHsl21")->trigger();
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Hotovo"));
    EXPECT_EQ(report, QStringList{QStringLiteral("nenalezeno ID NENI")});
    // The saved list is opened with its program as well as shown.
    EXPECT_EQ(opened, dir.filePath(QStringLiteral("CenikXLSImport-chyby.txt")));
    EXPECT_TRUE(QFile::exists(opened));
    // A's row holds 90 and 3; 30 is the PC_D the action derives from them.
    EXPECT_EQ(rows(QStringLiteral("select PC_D from CENIK where ID = :ID"), QStringLiteral("A")),
              QStringList{QStringLiteral("30")});
}

}  // namespace
