#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <unistd.h>

#include "StockFixture.h"
#include "core/dialogs/TwoBarProgress.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Error.h"
#include "stock/ItemMovements.h"
#include "stock/StockUpdate.h"
#include "stock/TObj_sklad_aktualizace.h"
#include "stock/UpdateWholeStock.h"
#include "support/RecordingDialogService.h"
#include "support/RecordingMainWindowLink.h"

namespace {

const QString A = QStringLiteral("A");
const QString B = QStringLiteral("B");

QDate march(int day) { return QDate(2026, 3, day); }

class StockUpdateTest : public StockFixture {
protected:
    // A save: the document's lines are already written; the stock follows in the same
    // transaction, committed together.
    static void save(const QStringList& ids) {
        db::Transaction tx(firm());
        UpdateStockItems(firm(), tx, kStred, kSklad, ids);
        tx.commit();
    }
    static TObj_sklad_aktualizace::Result recountAll(std::optional<QDate> limit = {},
                                                     int batch = 500) {
        return TObj_sklad_aktualizace::AktualizujVse(firm(), kStred, kSklad, limit, nullptr, batch);
    }
    static void recountItem(const QString& id, std::optional<QDate> limit = {}) {
        db::Transaction tx(firm());
        UpdateStockItem(firm(), tx, kStred, kSklad, id, limit);
        tx.commit();
    }
    static void deleteLine(const QString& typ, const QString& cislo) {
        exec(QStringLiteral("delete from POHYB where DOKLAD_TYP = :T and CISLO_DOKLADU = :C"),
             {{QStringLiteral("T"), typ}, {QStringLiteral("C"), cislo}});
    }
};

TEST_F(StockUpdateTest, EverySaveMovesStockAndTheRecountAgrees) {
    addItem(A, "10", "100");
    addLine({"PS", "0001", 1, march(2), "T", "10", "120", A});
    save({A});
    EXPECT_EQ(card(A), "20|110");
    addLine({"DL", "0001", 1, march(3), "F", "5", "150", A});
    save({A});
    EXPECT_EQ(card(A), "15|110");
    EXPECT_EQ(lines(A), (QStringList{"PS-0001/1|120|110|1100|20", "DL-0001/1|110|110|550|15"}));
    deleteLine("PS", "0001");
    save({A});
    EXPECT_EQ(card(A), "5|100");
    const QStringList before = snapshot();
    const TObj_sklad_aktualizace::Result r = recountAll();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.items, 1);
    EXPECT_EQ(r.cardsWritten, 0);
    EXPECT_EQ(r.linesWritten, 0);
    EXPECT_EQ(snapshot(), before);
}

// With logging on a stock update says so in the log; the recount of an item that is not on
// the price list of the centre and warehouse names it and writes nothing.
TEST_F(StockUpdateTest, TheUpdateLogsAndTheRecountNamesAMissingItem) {
    RecordingDialogService dialogs;
    RecordingMainWindowLink link;
    addItem(A, "0", "0");
    addLine({"PS", "0001", 1, march(2), "T", "2", "10", A});
    const bool logging = Provadet_log;
    for (const bool on : {true, false}) {
        Provadet_log = on;
        save({A});
    }
    Provadet_log = logging;
    EXPECT_EQ(link.log, QStringList{QStringLiteral("Aktualizace skladu provedena...")});
    EXPECT_EQ(link.logShown, 1);  // and the log is shown, only while logging is on
    const QStringList before = snapshot();
    recountItem(QStringLiteral("NENI"));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Položku cenik.id = NENI nelze najít")});
    EXPECT_EQ(snapshot(), before);
}

TEST_F(StockUpdateTest, ItemWhoseLastLineWasDeletedReturnsToItsOpeningState) {
    addItem(A, "3", "40");
    addLine({"PS", "0001", 1, march(2), "T", "10", "120", A});
    save({A});
    deleteLine("PS", "0001");
    save({A});
    EXPECT_EQ(card(A), "3|40");
}

// A linked price that does not read is no price: every path that reads the link (a save, the
// recount of one item, the whole recount with its protocol, the stocktaking) leaves that item's card and lines
// as they were and names the item, document, line and link; the other items move.
TEST_F(StockUpdateTest, AnUnreadableLinkedPriceLeavesItsItemAsItWasAndIsNamed) {
    RecordingDialogService dialogs;
    RecordingMainWindowLink link;
    QTemporaryDir dump;
    addItem(A, "0", "0");
    addItem(B, "0", "0");
    addLine({"PS", "0001", 1, march(1), "T", "10", "30", A});
    addLine({"DVF", "V1", 2, march(2), "T", "2", "99", A, "CENA=40"});
    addLine({"PS", "0002", 1, march(2), "T", "4", "25", B});
    save({A});
    ASSERT_EQ(card(A), "12|31,6667");  // (10 x 30 + 2 x 40) / 12
    exec(QStringLiteral("update POHYB set DOBROPIS_DOKLAD = 'CENA=4O' where DOKLAD_TYP = 'DVF'"), {});
    addLine({"DL", "0003", 1, march(3), "F", "1", "50", A});
    const QString cardA = card(A);
    const QStringList linesA = lines(A);
    const QString named = QStringLiteral(
        "Položka A: doklad DVF-V1, řádek 2 - cenu v odkazu \"CENA=4O\" nelze přečíst, stav "
        "položky nebyl přepočten");

    const struct {
        const char* path;
        std::function<QStringList()> run;  // what the run names besides the status line
    } runs[] = {
        {"save", [&] { save({A, B}); return link.log; }},
        {"one item", [&] {
             recountItem(A);
             recountItem(B);
             return link.log;
         }},
        {"whole recount", [&] {
             const WholeStockLog log = UpdateWholeStock(firm(), kStred, kSklad, std::nullopt,
                                                        QStringLiteral("Demo"),
                                                        QStringLiteral("2026"), dump.path());
             EXPECT_TRUE(log.result.ok);
             EXPECT_EQ(log.result.items, 1);
             EXPECT_EQ(log.result.unreadable, QStringList{named});
             return log.lines;  // its protocol
         }},
        {"stocktaking", [&] {
             const InventoryRun run = RunInventory(firm(), kStred, kSklad, march(1), march(31),
                                                   dump.path());
             EXPECT_TRUE(run.result.ok);
             return run.result.faults;
         }},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.path);
        link.log.clear();
        link.statuses.clear();
        exec(QStringLiteral("update CENIK set SKLADEM = null, SKLADOVA_CENA = null where ID = 'B'"), {});
        const QStringList said = r.run();
        EXPECT_EQ(card(A), cardA);
        EXPECT_EQ(lines(A), linesA);
        EXPECT_EQ(card(B), "4|25");
        EXPECT_EQ(said.count(named), 1);
        EXPECT_EQ(link.statuses, QStringList{named});
    }
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(StockUpdateTest, CreditNotePricedThroughTheHeadersLinkInBothEngines) {
    addItem(A, "10", "100");
    addLine({"PS", "0001", 1, march(2), "T", "10", "120", A});
    addLine({"DL", "0001", 1, march(3), "F", "5", "150", A});
    exec(QStringLiteral(
             "insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DOBROPIS_DOKLAD) "
             "values (:S, 'DVF', 'V1', 2026, 'DL-0001')"),
         {{QStringLiteral("S"), kStred}});
    addLine({"DVF", "V1", 1, march(4), "T", "2", "150", A});
    save({A});
    EXPECT_EQ(lines(A).last(), "DVF-V1/1|110|110|220|17");
    exec(QStringLiteral("update POHYB set JEDN_CENA_SKLAD = null"), {});
    recountItem(A);
    EXPECT_EQ(lines(A).last(), "DVF-V1/1|110|110|220|17");
    EXPECT_EQ(card(A), "17|110");
}

// A linked movement is worth its quantity at the average after it, so a credit note linked to
// a return is priced at that value: 14 pieces at 100 are left, worth the 1400 carried.
TEST_F(StockUpdateTest, LinkedMovementsAreWorthTheirQuantityAtTheAverageAfterThem) {
    addItem(A, "10", "100");
    addLine({"PS", "000001", 1, march(2), "T", "10", "120", A});
    addLine({"PS", "000002", 1, march(2), "T", "-4", "0", A, "CENA=150"});
    addLine({"DPF", "000003", 1, march(2), "F", "2", "0", A, "PS-000002"});
    save({A});
    EXPECT_EQ(lines(A), (QStringList{"DPF-000003/1|100|100|200|14", "PS-000001/1|120|110|1100|20",
                                     "PS-000002/1|150|100|-400|16"}));
    EXPECT_EQ(card(A), "14|100");
}

// The movements window lists the stock lines in the document engine's order, so after a save
// KONC_KS reads as the running balance down the list, a same-day return included.
TEST_F(StockUpdateTest, MovementsWindowShowsTheRunningBalanceInItsOrder) {
    addItem(A, "5", "100");
    addLine({"PS", "000002", 1, march(1), "T", "10", "120", A});
    addLine({"PS", "000001", 1, march(1), "T", "-2", "0", A, "CENA=100"});
    addLine({"DL", "000001", 1, march(1), "F", "3", "150", A});
    addLine({"DL", "000002", 1, march(2), "F", "1", "150", A});
    save({A});
    db::Transaction tx(firm(), db::TxKind::ReadList);
    ItemMovements movements(firm(), tx, kStred);
    const QList<ItemMovements::Line> listed = movements.read(A, ItemMovements::StockLines);
    ASSERT_EQ(listed.size(), 4);
    QStringList shown;
    Decimal balance(5);
    for (const ItemMovements::Line& l : listed) {
        balance += l.isIssue() ? -l.ks.abs() : l.ks.abs();
        EXPECT_EQ(l.koncKs, balance) << l.kind.toStdString() << l.number.toStdString();
        shown << l.kind + u'-' + l.number;
    }
    EXPECT_EQ(shown, (QStringList{"PS-000001", "PS-000002", "DL-000001", "DL-000002"}));
    EXPECT_EQ(card(A), "9|115,3846");
}

TEST_F(StockUpdateTest, OpeningPriceLinkReadsTheItemOfThisCostCentre) {
    addItem(A, "0", "100");
    addItem(A, "0", "999", QStringLiteral("Z"), QStringLiteral("S2"));
    addLine({"DVF", "V1", 1, march(2), "T", "1", "5", A, "CENIK0"});
    save({A});
    EXPECT_EQ(card(A), "1|100");
    recountItem(A);
    EXPECT_EQ(card(A), "1|100");
}

TEST_F(StockUpdateTest, TransfersAndStockInvoiceLinesCountInBothEngines) {
    addItem(A, "0", "0");
    addLine({"PRP", "T1", 1, march(2), "T", "10", "50", A});
    addLine({"PRV", "T2", 1, march(3), "F", "3", "60", A});
    addLine({"VFA", "F1", 1, march(4), "F", "2", "70", A});
    addLine({"PFA", "F2", 1, march(5), "T", "1", "50", A});
    save({A});
    EXPECT_EQ(card(A), "6|50");
    exec(QStringLiteral("update CENIK set SKLADEM = null"), {});
    EXPECT_TRUE(recountAll().ok);
    EXPECT_EQ(card(A), "6|50");
}

TEST_F(StockUpdateTest, RecountKeepsLockedLinesAndLeavesLinesAfterTheLimit) {
    addItem(A, "10", "100");
    addLine({"PS", "0001", 1, march(2), "T", "10", "120", A});
    addLine({"DL", "0001", 1, march(3), "F", "10", "150", A});
    addLine({"PS", "0002", 1, march(20), "T", "10", "500", A});
    save({A});
    exec(QStringLiteral("update POHYB set \"LOCK\" = 'T', JEDN_CENA_SKLAD = 90 "
                        "where DOKLAD_TYP = 'DL'"),
         {});
    const QStringList later = lines(A).filter(QStringLiteral("PS-0002"));
    recountItem(A, march(10));
    EXPECT_EQ(card(A), "10|130");  // 2200 - 10 x 90 left for 10 pieces
    EXPECT_EQ(lines(A).filter(QStringLiteral("DL-")), QStringList{"DL-0001/1|90|110|1100|10"});
    EXPECT_EQ(lines(A).filter(QStringLiteral("PS-0002")), later);
}

TEST_F(StockUpdateTest, ItemsOfOtherTypesGetZero) {
    addItem(A, "5", "10", QStringLiteral("S"));
    addLine({"PS", "0001", 1, march(2), "T", "10", "120", A});
    save({A});
    EXPECT_EQ(card(A), "0|0");
    EXPECT_EQ(lines(A), QStringList{"PS-0001/1||||"});
}

// A failure halfway through leaves the save's transaction to the caller, who rolls it back:
// nothing of the document or the stock is written. The recount keeps the batches it finished
// and never leaves a card nulled.
TEST_F(StockUpdateTest, InjectedFailureChangesNothing) {
    addItem(A, "10", "100");
    addItem(B, "1", "1");
    addLine({"PS", "0001", 1, march(2), "T", "10", "120", A});
    addLine({"PS", "0001", 2, march(2), "T", "10", "120", B});
    const QStringList before = snapshot();
    TestDatabases::exec(
        firm(), {QStringLiteral("create exception E_STOCK_TEST 'injected'"),
                 QStringLiteral("create trigger TRG_STOCK_TEST for CENIK before update as "
                                "begin if (new.ID = 'B') then exception E_STOCK_TEST; end")});
    {
        db::Transaction tx(firm());
        EXPECT_THROW(UpdateStockItems(firm(), tx, kStred, kSklad, {A, B}), db::Error);
        tx.rollback();
    }
    EXPECT_EQ(snapshot(), before);
    const TObj_sklad_aktualizace::Result r = recountAll({}, 1);
    TestDatabases::exec(firm(), {QStringLiteral("drop trigger TRG_STOCK_TEST"),
                                 QStringLiteral("drop exception E_STOCK_TEST")});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(card(A), "20|110");
    EXPECT_EQ(card(B), "|");  // never written, not nulled by the recount
    EXPECT_EQ(rows(QStringLiteral("select POCATECNI_STAV from CENIK where ID = 'B'"), {}),
              QStringList{"1"});
}

// The child: attaches to the firm, updates the stock in an open transaction and is killed
// before the commit. Runs only when the parent test starts it.
TEST(StockKillChild, UpdateAndDie) {
    const QString path = qEnvironmentVariable("VORKA_STOCK_KILL_DB");
    if (path.isEmpty()) GTEST_SKIP();
    db::Database conn;
    db::ConnectParams p;
    p.path = path;
    conn.connect(p);
    db::Transaction tx(conn);
    UpdateStockItems(conn, tx, QStringLiteral("S1"), QStringLiteral("1"), {A});
    ::kill(::getpid(), SIGKILL);
}

TEST_F(StockUpdateTest, KillBeforeTheCommitChangesNothing) {
    addItem(A, "10", "100");
    addLine({"PS", "0001", 1, march(2), "T", "10", "120", A});
    const QStringList before = snapshot();
    dbs().disconnect();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VORKA_STOCK_KILL_DB"), dbs().firmPath());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=StockKillChild.UpdateAndDie")});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(snapshot(), before);
}

}  // namespace

namespace {

// A second workstation saving the same item while the first one's save is still open meets
// the lock on the item's card at once (its save is then tried again), instead of counting
// without the first one's line and overwriting its card when that commits.
TEST_F(StockUpdateTest, SecondSaveOfTheSameItemMeetsTheLock) {
    addItem(A, "0", "0");
    addItem(B, "0", "0");
    save({A, B});  // the cards are current: the first save below writes nothing, only locks
    db::Database second;
    second.connect(dbs().firmParams());
    db::Transaction first(firm());
    UpdateStockItems(firm(), first, kStred, kSklad, {A});
    {
        db::Transaction tx(second);
        try {
            UpdateStockItems(second, tx, kStred, kSklad, {B, A});
            ADD_FAILURE() << "the card of A was not locked";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.isUpdateConflict());
        }
        tx.rollback();
    }
    first.commit();
    int attempts = 0;
    EXPECT_TRUE(SaveWithStock(second, kStred, kSklad, [&](db::Transaction&) {
        ++attempts;
        return QStringList{A};
    }));
    EXPECT_EQ(attempts, 1);
}

// The whole update works in batches; another workstation saves a delivery note of B (dated
// before B's lines) after the batch of A is written: the batch of B counts it.
TEST_F(StockUpdateTest, WholeUpdateCountsADocumentSavedBetweenItsBatches) {
    addItem(A, "10", "100");
    addItem(B, "10", "100");
    addLine({"PS", "0001", 1, march(5), "T", "2", "100", A});
    addLine({"PS", "0002", 1, march(5), "T", "2", "100", B});
    save({A, B});
    db::Database second;
    second.connect(dbs().firmParams());
    struct SaveBetweenBatches : TwoBarProgress {
        std::function<void()> between;
        void start() override {}
        void SetRanges(int, int, int, int) override {}
        void ShowStep(const QString&, int, const QString& item, int) override {
            if (item.endsWith(u" A")) between();
        }
        bool aborted() const override { return false; }
        void finish() override {}
    } progress;
    progress.between = [&] {
        db::Transaction tx(second);
        db::Query q(second, tx);
        q.setSql(QStringLiteral(
            "insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, ID_CENIK, "
            "ID_SKLAD, SKLAD, PRIJEM, KS, JEDN_CENA, CENA_CELKEM, ZAKL_CENA, SAZBA_DPH) values "
            "('S1', 'DL', '0003', 1, '2026-03-01', 'B', '1', 'T', 'F', 6, 150, 0, 0, 21)"));
        q.execute();
        q.close();
        UpdateStockItems(second, tx, kStred, kSklad, {B});
        tx.commit();
    };
    const auto r = TObj_sklad_aktualizace::AktualizujVse(firm(), kStred, kSklad, {}, &progress, 1);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(card(B), "6|100");
    EXPECT_EQ(card(A), "12|100");
}

// An ID typed with a trailing blank names the same item to Firebird ("B " equals "B"): both
// engines count the line on the card of B.
// Two workstations save receipts of A at changing prices and sales of A, interleaved: a save
// meeting the other's open save is refused whole and tried again after it; each save's walk
// reads A's lines after taking A's card, so it counts the other's committed lines. The stock
// sells out to exactly 0 once and is bought again. A full recount afterwards changes nothing,
// cards and lines.
TEST_F(StockUpdateTest, AFullRecountAfterInterleavedSavesOfTwoWorkstationsChangesNothing) {
    addItem(A, "10", "100");
    db::Database second;
    second.connect(dbs().firmParams());
    int number = 0;
    // A save of one line of A on `ws`: the line and the stock in one transaction.
    const auto line = [&](db::Database& ws, db::Transaction& tx, int day, const char* prijem,
                          const char* ks, const char* price) {
        db::Query q(ws, tx);
        q.setSql(QStringLiteral(
            "insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, ID_CENIK, "
            "ID_SKLAD, SKLAD, PRIJEM, KS, JEDN_CENA, CENA_CELKEM, ZAKL_CENA, SAZBA_DPH) values "
            "(:S, :T, :C, 1, :D, :ID, :K, 'T', :PR, :KS, :J, 0, 0, 21)"));
        q.setParams({{QStringLiteral("S"), kStred},
                     {QStringLiteral("T"), QString::fromLatin1(*prijem == 'T' ? "PS" : "DL")},
                     {QStringLiteral("C"), QStringLiteral("%1").arg(++number, 4, 10, QChar(u'0'))},
                     {QStringLiteral("D"), march(day)},
                     {QStringLiteral("ID"), A},
                     {QStringLiteral("K"), kSklad},
                     {QStringLiteral("PR"), QString::fromLatin1(prijem)},
                     {QStringLiteral("KS"), *Decimal::parse(QString::fromLatin1(ks))},
                     {QStringLiteral("J"), *Decimal::parse(QString::fromLatin1(price))}});
        q.execute();
        return QStringList{A};
    };
    const auto saveOn = [&](db::Database& ws, int day, const char* prijem, const char* ks,
                            const char* price) {
        return SaveWithStock(ws, kStred, kSklad, [&](db::Transaction& tx) {
            return line(ws, tx, day, prijem, ks, price);
        });
    };
    struct Step {
        bool first;  // the first workstation, else the second
        int day;
        const char* prijem;
        const char* ks;
        const char* price;
    };
    const Step before[] = {{true, 3, "T", "7", "123.45"}, {false, 2, "T", "3", "98.7"},
                           {true, 4, "F", "6", "150"},     {false, 5, "T", "11", "101.01"}};
    for (const Step& s : before)
        ASSERT_TRUE(saveOn(s.first ? firm() : second, s.day, s.prijem, s.ks, s.price));
    // The first workstation's save of a receipt is open (A's card held) while the second
    // saves a sale dated before it: the second is refused whole, then saves after the commit.
    {
        db::Transaction open(firm());
        UpdateStockItems(firm(), open, kStred, kSklad, line(firm(), open, 6, "T", "9", "87.65"));
        EXPECT_FALSE(SaveWithStock(
            second, kStred, kSklad,
            [&](db::Transaction& tx) { return line(second, tx, 5, "F", "4", "150"); }, 2));
        open.commit();
    }
    ASSERT_TRUE(saveOn(second, 5, "F", "4", "150"));
    // Sold out to exactly 0, bought again at another price, sold in part.
    ASSERT_TRUE(saveOn(firm(), 7, "F", "30", "150"));
    EXPECT_EQ(card(A).section(u'|', 0, 0), QStringLiteral("0"));
    ASSERT_TRUE(saveOn(second, 8, "T", "5", "111.11"));
    ASSERT_TRUE(saveOn(firm(), 9, "T", "4", "77.7"));
    ASSERT_TRUE(saveOn(second, 9, "F", "2", "150"));

    const QStringList afterSaves = snapshot();
    const TObj_sklad_aktualizace::Result r = recountAll();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.linesWritten, 0);
    EXPECT_EQ(r.cardsWritten, 0);
    EXPECT_EQ(snapshot(), afterSaves);
}

// Saves of an item's documents, then the full recount: it rewrites none of the lines or cards
// the saves wrote, for a sale beyond the stock, a return within its date, returns and credit
// notes priced through their links and lines of no quantity.
TEST_F(StockUpdateTest, AFullRecountAfterSavesOfShortagesReturnsLinksAndEmptyLinesChangesNothing) {
    const struct {
        const char* name;
        const char* qty;
        const char* price;
        std::vector<Line> lines;  // of the item, without its ID
        const char* card;         // SKLADEM|SKLADOVA_CENA the saves write
    } cases[] = {
        {"sale beyond the stock, covered by a later receipt",
         "4",
         "50",
         {{"DL", "0001", 1, march(1), "F", "10", "150"},
          {"PS", "0002", 1, march(5), "T", "20", "80"},
          {"DL", "0003", 1, march(6), "F", "3", "150"},
          {"DL", "0004", 1, march(7), "F", "30", "150"}},
         // The sale of 10 from 4 at 50 takes 4 x 50 and 6 x 80: 68; 30 from 11 at 80 leave -19.
         "-19|0"},
        {"a return on the receipt side before a receipt of its date",
         "5",
         "100",
         {{"PFA", "0001", 1, march(1), "T", "-2", "90"},
          {"PS", "0002", 1, march(1), "T", "10", "120"},
          {"DL", "0003", 1, march(1), "F", "4", "150"},
          {"DL", "0004", 1, march(1), "F", "-1", "150", {}, "CENA=105"}},
         // 3 at 100 and 10 at 120 (1500 for 13), 4 out at the average, 1 back at 105.
         "10|114,3462"},
        {"a returned sale linked at a price",
         "10",
         "100",
         {{"DL", "0001", 1, march(2), "F", "-2", "150", {}, "CENA=130"}},
         "12|105"},
        {"a return of a receipt linked at a price",
         "10",
         "100",
         {{"PS", "0001", 1, march(2), "T", "-4", "0", {}, "CENA=150"},
          {"PRP", "0002", 1, march(3), "T", "-1", "0", {}, "CENA=60.5"}},
         // 1000 - 4 x 150 - 60.5 for 5.
         "5|67,9"},
        {"returns whose links price nothing",
         "10",
         "100",
         {{"PS", "0001", 1, march(2), "T", "-2", "70"},
          {"DL", "0002", 1, march(3), "F", "-1", "40", {}, "DL-9999"}},
         // Both at the average, not the return at its own 40.
         "9|100"},
        {"documents of one number and date",
         "0",
         "0",
         {{"PS", "0001", 1, march(2), "T", "10", "70"},
          {"PFA", "0001", 1, march(2), "T", "-2", "40"},
          {"PRP", "0001", 1, march(2), "T", "3", "90"},
          {"MAL", "0001", 1, march(2), "T", "-4", "40"}},
         // By kind on one number: MAL and PFA go out first, priced from PRP and PS.
         "7|70"},
        {"a credit note issued linked to a receipt",
         "10",
         "100",
         {{"PS", "0001", 1, march(2), "T", "10", "120"},
          {"PS", "0002", 1, march(3), "T", "10", "200"},
          {"DPF", "0003", 1, march(4), "F", "2", "0", {}, "PS-0001"}},
         // 4200 for 30, 2 out at the 110 the receipt PS-0001 is worth each: 3980 for 28.
         "28|142,1429"},
        {"lines of no quantity",
         "5",
         "80",
         {{"PS", "0001", 1, march(2), "T", "0", "50"},
          {"PS", "0002", 1, march(2), "T", "5", "100"},
          {"DL", "0003", 1, march(3), "F", "0", "150"}},
         "10|90"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        addItem(A, c.qty, c.price);
        for (Line l : c.lines) {
            l.id = A;
            addLine(l);
            save({A});
        }
        EXPECT_EQ(card(A), c.card);
        const QStringList afterSaves = snapshot();
        const TObj_sklad_aktualizace::Result r = recountAll();
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.linesWritten, 0);
        EXPECT_EQ(r.cardsWritten, 0);
        EXPECT_EQ(snapshot(), afterSaves);
        recountItem(A);
        EXPECT_EQ(snapshot(), afterSaves);
    }
}

// Returns whose link prices nothing come back at the average, and the movement that empties
// the stock carries the value left. A save, the recount of the item and the whole recount
// each write the same figures, and the stocktaking's end value (summed from the lines) is
// the card's.
TEST_F(StockUpdateTest, ReturnsAndEmptyingMovementsKeepTheStockValueInEveryPath) {
    // 10 bought at 100 and 5 sold at 150, then 2 come back at 150.
    const auto afterSale = [](Line back) {
        return std::vector<Line>{{"PS", "0001", 1, march(1), "T", "10", "100"},
                                 {"DL", "0002", 1, march(2), "F", "5", "150"},
                                 back};
    };
    const struct {
        const char* name;
        std::vector<Line> lines;  // of the item, without its ID
        QString line;             // the line the case is about, as lines() shows it
        const char* card;         // SKLADEM|SKLADOVA_CENA
        const char* stocktaking;  // CELKEM_TOTAL|CELKEM_TOTAL_KC
    } cases[] = {
        {"a returned sale without a link",
         afterSale({"DL", "0003", 1, march(3), "F", "-2", "150"}),
         "DL-0003/1|100|100|-200|7",
         "7|100",
         "7|700"},
        {"a credit note whose link names no line of the item",
         afterSale({"DVF", "0003", 1, march(3), "T", "2", "150", {}, "DL-9999"}),
         "DVF-0003/1|100|100|200|7",
         "7|100",
         "7|700"},
        {"a returned cash sale",
         afterSale({"MAL", "0003", 1, march(3), "F", "-2", "150"}),
         "MAL-0003/1|100|100|-200|7",
         "7|100",
         "7|700"},
        {"a returned consumption",
         afterSale({"PHO", "0003", 1, march(3), "F", "-2", "150"}),
         "PHO-0003/1|100|100|-200|7",
         "7|100",
         "7|700"},
        {"a returned transfer",
         afterSale({"PRV", "0003", 1, march(3), "F", "-2", "150"}),
         "PRV-0003/1|100|100|-200|7",
         "7|100",
         "7|700"},
        // All 10 of a receipt credited at 80 while they are worth 1000: the credit note takes
        // the 1000, so 5 bought again at 100 are worth 500 on the card and in the lines.
        {"a credit note that empties the stock",
         {{"PS", "0001", 1, march(1), "T", "10", "100"},
          {"DPF", "0002", 1, march(2), "F", "10", "0", {}, "CENA=80"},
          {"PS", "0003", 1, march(3), "T", "5", "100"}},
         "DPF-0002/1|100|100|1000|0",
         "5|100",
         "5|500"},
        // 10 bought at 100, 13 sold (3 short), 1 sale returned without a link, 10 bought at
        // 200: the shortage counted the return at 100 and so it comes back, and the 8 left
        // are worth 200 each, as bought.
        {"a returned sale without a link during a shortage",
         {{"PS", "0001", 1, march(1), "T", "10", "100"},
          {"DL", "0002", 1, march(2), "F", "13", "150"},
          {"DL", "0003", 1, march(3), "F", "-1", "150"},
          {"PS", "0004", 1, march(4), "T", "10", "200"}},
         "DL-0003/1|100|200|-200|-2",
         "8|200",
         // The shortage's 1500 stored as 13 x 115.3846.
         "8|1600,0002"},
    };
    const auto clearStock = [] {
        exec(QStringLiteral("update POHYB set JEDN_CENA_SKLAD = null, SKLADOVA_CENA1 = null, "
                            "SKLADOVA_CENA_CELKEM = null, KONC_KS = null"),
             {});
        exec(QStringLiteral("update CENIK set SKLADEM = null, SKLADOVA_CENA = null"), {});
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        TestDatabases::exec(firm(), {QStringLiteral("delete from SKLAD2")});
        addItem(A, "0", "0");
        for (Line l : c.lines) {
            l.id = A;
            addLine(l);
            save({A});
        }
        const auto expectFigures = [&](const char* path) {
            SCOPED_TRACE(path);
            EXPECT_EQ(card(A), c.card);
            EXPECT_EQ(lines(A).filter(c.line.section(u'|', 0, 0)), QStringList{c.line});
        };
        expectFigures("save");
        clearStock();
        recountItem(A);
        expectFigures("recount of the item");
        clearStock();
        ASSERT_TRUE(recountAll().ok);
        expectFigures("whole recount");
        ASSERT_TRUE(TObj_sklad_aktualizace::Inventura(firm(), kStred, kSklad, march(1), march(31)).ok);
        EXPECT_EQ(rows(QStringLiteral("select CELKEM_TOTAL, CELKEM_TOTAL_KC from SKLAD2 where "
                                      "CENIK_ID = :ID"),
                       A),
                  QStringList{c.stocktaking});
    }
}

TEST_F(StockUpdateTest, PaddedItemIdsCountOnTheirCardInBothEngines) {
    addItem(A, "0", "0");
    addItem(B, "0", "0");
    addLine({"PS", "0001", 1, march(2), "T", "10", "100", QStringLiteral("B ")});
    addLine({"PS", "0002", 1, march(3), "T", "4", "80", A});
    addLine({"DL", "0003", 1, march(4), "F", "1", "150", QStringLiteral("A  ")});
    save({A, B});
    const QStringList byDocuments = {card(A), card(B)};
    EXPECT_EQ(byDocuments, (QStringList{"3|80", "10|100"}));
    ASSERT_TRUE(recountAll(std::nullopt, 1).ok);
    EXPECT_EQ((QStringList{card(A), card(B)}), byDocuments);
    ASSERT_TRUE(recountAll().ok);
    EXPECT_EQ((QStringList{card(A), card(B)}), byDocuments);
}

}  // namespace
