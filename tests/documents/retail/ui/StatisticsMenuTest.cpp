/*
 * Checks the statistics entries that StatisticsMenu::addItems puts into the functions menu of the
 * document list window TDP_doklady2. SetUp installs addItems as the window's menu hook and
 * TearDown restores the previous one, so each test's window carries the statistics items. The
 * tests build VFA or PHO documents with lines, open their list, pick a starting row and trigger
 * the goods recount. They then check the recomputed header columns, that a row held by another
 * workstation leaves every table unchanged and the program running, and that the recount reaches
 * documents past what the list has loaded. A last test routes list printing of a retail sale
 * through PrintRetailReceipt.
 */
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../../DocumentFixture.h"
#include "../RetailTestEnv.h"
#include "core/catalogue/DataViewCatalogue.h"
#include "core/dbhelpers/TSyI.h"
#include "core/startup/ProgramState.h"
#include "documents/retail/ui/RetailWindows.h"
#include "documents/statistics/ui/StatisticsMenu.h"
#include "documents/ui/TDP_doklady2.h"
#include "platform/dialogs/ErrorGuard.h"
#include "support/GuardedRun.h"
#include "support/OtherWorkstation.h"
#include "support/TableDump.h"

namespace {

class StatisticsMenuTest : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        // SYSTEMINFO_F is emptied so the counters bound to the firm database in the next line
        // start from a known state.
        TestDatabases::exec(firm(), {"delete from SYSTEMINFO_F"});
        counters.SetDatabase(firm());
        catalogue.InitDataViews(centre(), "0");
        Akt_program.rok = "2026";
        saved = TDP_doklady2::hooks().functions;
        // The hook is global; keeping the previous value in saved lets TearDown put it back for
        // later tests.
        TDP_doklady2::hooks().functions = &StatisticsMenu::addItems;
    }
    void TearDown() override {
        TDP_doklady2::hooks().functions = saved;
        DocumentFixture::TearDown();
    }
    std::unique_ptr<TDP_doklady2> window(const QString& kind) {
        const ListWindowEnv e = TestListEnv(firm(), system(), *tx, counters, centre());
        // The documents added by the test are committed before the window is built on the same
        // transaction.
        tx->commitRetaining();
        auto w = std::make_unique<TDP_doklady2>(e, catalogue.Datapohled(kind));
        w->show();
        return w;
    }
    QAction* item(TDP_doklady2& w, const char* name) {
        // Menu items are found by object name; a null result means the item is absent.
        return w.functionsMenu()->findChild<QAction*>(QString::fromLatin1(name));
    }

    std::function<void(TDP_doklady2&, QMenu&)> saved;
    TSyI counters{dialogs};
    DataViewCatalogue catalogue;
};

TEST_F(StatisticsMenuTest, RecountFromTheCurrentRowToTheEnd) {
    for (const char* n : {"1", "2"}) {
        addDocument(u"VFA"_qs, QString::fromLatin1(n));
        addLine(u"VFA"_qs, QString::fromLatin1(n), 1, u"1"_qs, u"40"_qs, u"48.4"_qs, u"21"_qs,
                u", TYP_POLOZKY, ID_CENIK"_qs, u", 'Z', 'A'"_qs);
    }
    auto w = window(u"VFA"_qs);
    ASSERT_EQ(w->logic().model().rowCount(), 2);
    w->setCurrentRow(0);
    QAction* all = item(*w, "mnu_prepocetzbozi");
    ASSERT_TRUE(all);
    all->trigger();
    EXPECT_EQ(
        dialogs.texts().first(),
        u"Od aktuálního dokladu do konce dokladové řady provede přepočet Statistiky ZBOŽÍ"_qs);
    // Each document has one line of 1 × 40, so after the recount both carry 40 in DOKLAD_ZBOZI and
    // in ROZDIL_DOKLAD_SKLAD.
    EXPECT_EQ(scalar(u"select count(*) from DOKLADY where DOKLAD_ZBOZI = 40 "
                     "and ROZDIL_DOKLAD_SKLAD = 40"_qs)
                  .toInt(),
              2);

    auto offers = window(u"NAB"_qs);
    // The NAB list still has the item but hides it, and shows a different recount entry.
    EXPECT_FALSE(item(*offers, "mnu_prepocetzbozi")->isVisible());
    EXPECT_TRUE(item(*offers, "pepoettohotodokladusvpisem1"));
}

// Another workstation has VFA-2 open (holds its row): the recount from VFA-1 on says why,
// leaves VFA-1 as it was too (not even the next commit saves half a run), and the program goes on.
TEST_F(StatisticsMenuTest, RecountMeetingAHeldDocumentSaysWhyAndChangesNothing) {
    for (const char* n : {"1", "2"}) {
        addDocument(u"VFA"_qs, QString::fromLatin1(n));
        addLine(u"VFA"_qs, QString::fromLatin1(n), 1, u"1"_qs, u"40"_qs, u"48.4"_qs, u"21"_qs,
                u", TYP_POLOZKY, ID_CENIK"_qs, u", 'Z', 'A'"_qs);
    }
    auto w = window(u"VFA"_qs);
    w->setCurrentRow(0);
    const QStringList before = dumpTables(firm());
    OtherWorkstation other(dbs().firmParams());
    other.hold(u"update DOKLADY set NAZEV = NAZEV where DOKLAD_TYP = 'VFA' and CISLO_DOKLADU = '2'"_qs);
    // GuardedRun collects the errors shown and reports whether the event loop kept running after
    // the throw.
    const GuardedRun r = GuardedRun::run([&] { item(*w, "mnu_prepocetzbozi")->trigger(); }, *tx, dialogs);
    EXPECT_TRUE(r.loopWentOn);
    ASSERT_EQ(r.errors.size(), 1);
    EXPECT_TRUE(r.errors[0].startsWith(ErrorGuard::heldRowsText())) << r.errors[0].toStdString();
    EXPECT_TRUE(r.errors[0].contains(u"conflict"_qs) || r.errors[0].contains(u"deadlock"_qs))
        << r.errors[0].toStdString();
    // Committing before letting go proves that nothing of VFA-1's recount was left pending in the
    // shared transaction.
    tx->commitRetaining();
    other.letGo();
    EXPECT_EQ(dumpDifference(before, dumpTables(firm())), "");
}

// The recount reaches the end of the series, past the rows the list has read so far.
TEST_F(StatisticsMenuTest, RecountReachesDocumentsTheListHasNotReadYet) {
    // Numbers are padded to five digits (00001 to 00260) so they sort as strings in numeric order.
    for (int i = 1; i <= 260; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        addDocument(u"PHO"_qs, n);
        addLine(u"PHO"_qs, n, 1, u"1"_qs, u"10"_qs, u"12.1"_qs, u"21"_qs,
                u", TYP_POLOZKY, ID_CENIK, JEDN_CENA_SKLAD"_qs, u", 'Z', 'A', 4"_qs);
    }
    auto w = window(u"PHO"_qs);
    // The list must have loaded fewer than all 260 rows for the test to show that the recount is
    // not limited to loaded rows.
    ASSERT_LT(w->logic().model().rowCount(), 260);
    w->setCurrentRow(1);
    item(*w, "mnu_prepocetzbozi")->trigger();
    // Each line is 1 × 4 at the stock unit price, so every recounted document gets SKLAD_ZBOZI0 =
    // 4; starting at row 1, 259 of the 260 are reached.
    EXPECT_EQ(scalar(u"select count(*) from DOKLADY where DOKLAD_TYP = 'PHO' and "
                     "SKLAD_ZBOZI0 = 4"_qs)
                  .toInt(),
              259);
}

}  // namespace

namespace {

TEST_F(StatisticsMenuTest, PrintOfARetailSaleInItsListWritesTheReceipt) {
    QTemporaryDir dir;
    {
        QFile form(dir.filePath(u"mprodej.for"_qs));
        ASSERT_TRUE(form.open(QIODevice::WriteOnly));
        form.write("MAL #I #C\r\n#FF\r\n");
    }
    // The form, port and directories are module-wide settings; ResetModuleSettings at the end puts
    // them back.
    Malo_params.filename_for = dir.filePath(u"mprodej.for"_qs);
    Malo_params.port_tiskarna = dir.filePath(u"lp0"_qs);
    Malo_params.kodovani_for = u"WIN"_qs;
    Akt_program.dumpdir = dir.path();
    Akt_program.exedir = dir.path();
    addDocument(u"MAL"_qs, u"7"_qs, u", CELKEMKC"_qs, u", 121"_qs);
    auto w = window(u"MAL"_qs);
    ASSERT_EQ(w->logic().model().rowCount(), 1);
    w->setCurrentRow(0);
    const auto saved = TDP_doklady2::hooks().print;
    // The print hook is swapped only around the click and restored right after, before any
    // assertion can end the test.
    TDP_doklady2::hooks().print = &PrintRetailReceipt;
    w->bt_TiskClick();
    TDP_doklady2::hooks().print = saved;
    QFile port(Malo_params.port_tiskarna);
    ASSERT_TRUE(port.open(QIODevice::ReadOnly));
    EXPECT_EQ(port.readAll(), QByteArray("MAL 7     121.00\r\n#FF\r\n"));
    ResetModuleSettings();
}

}  // namespace
