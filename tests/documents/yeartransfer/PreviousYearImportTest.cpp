/*
 * Tests PreviousYearImport, which carries tables, documents, stock openings and preset text files
 * from last year's firm database into this year's. The fixture points the program at the test
 * data, copies this year's demo database to a file named for the previous year, and connects to
 * that copy as `last`, so both sides share one structure. Each test seeds rows on one or both
 * sides, builds an import from env() and the fixture's BatchMove, and reads results back through
 * rows(). Several tests run a step twice to show that a repeat changes nothing, and
 * RecordingDialogService captures every message for comparison.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "core/transfer/BatchMove.h"
#include "documents/payments/DocumentPaymentState.h"
#include "documents/yeartransfer/PreviousYearImport.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/FileSizeLimit.h"
#include "support/RecordingDialogService.h"
#include "support/TestDatabases.h"

namespace {

// This year's demo firm and last year's database beside it (a copy of the same structure).
class PreviousYearImportTest : public ::testing::Test {
protected:
    // The copy is named DEMO-<year-1>.gdb in the data folder; with TestDatabases::year() at 2024
    // it is DEMO-2023.gdb, the path the first test expects previousPath() to find. QFile::copy
    // returns false when the target exists, and ASSERT_TRUE then stops the test before `last`
    // connects.
    void SetUp() override {
        dbs.pointProgramHere();
        lastPath = QDir(dbs.dataDir()).filePath(QStringLiteral("DEMO-%1.gdb").arg(TestDatabases::year() - 1));
        ASSERT_TRUE(QFile::copy(dbs.firmPath(), lastPath));
        last.connect(dbs.params(lastPath));
    }
    // Resets the global Akt_program to a default value so the next test does not start from this
    // one's program state.
    void TearDown() override { Akt_program = {}; }

    // Stred "000" and sklad "0" match the rows the tests insert, and sklad "0" is the warehouse
    // the stock openings treat as current. The status callback stays unset here; the stock test
    // sets it to collect status texts.
    PreviousYearImport::Env env() {
        PreviousYearImport::Env e;
        e.firm = &dbs.firm();
        e.firmId = QStringLiteral("DEMO");
        e.year = QString::number(TestDatabases::year());
        e.stred = QStringLiteral("000");
        e.sklad = QStringLiteral("0");
        e.firmName = QStringLiteral("Demo");
        e.dumpDir = dbs.dumpDir();
        e.dialogs = &dialogs;
        return e;
    }
    // Joins each row's fields with '|', writing NULL as "null" and trimming values so padded
    // columns compare as inserted; a row (NAB, 00001, 2023, NULL) becomes "NAB|00001|2023|null".
    // Reading through its own Report transaction, it sees only committed work.
    QStringList rows(db::Database& database, const QString& sql) {
        db::Transaction tx(database, db::TxKind::Report);
        db::Query q(database, tx);
        q.setSql(sql);
        q.execute();
        QStringList out;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.fieldCount(); ++i) row << (q.isNull(i) ? QStringLiteral("null") : q.value(i).trimmed());
            out << row.join(u'|');
        }
        return out;
    }
    QString lastYear() const { return QString::number(TestDatabases::year() - 1); }
    QString thisYear() const { return QString::number(TestDatabases::year()); }

    TestDatabases dbs;
    QString lastPath;
    // Connection to last year's copy, opened in SetUp; a test that deletes the file disconnects it
    // first.
    db::Database last;
    RecordingDialogService dialogs;
    // Members are built in declaration order, so dbs exists before mover takes its firm.
    BatchMove mover{dbs.firm()};
};

// Last year holds VFA 00001 unpaid (UHRAZENO_KC null), 00002 paid in full (500 of 500), 00005 paid
// 0 of 99, and an offer with two lines. This year already has its own VFA 00005 and a text T1 for
// stred 001.
TEST_F(PreviousYearImportTest, PartnersTextsAndUnpaidInvoicesCarryOverOnceAndThisYearsDocumentsStay) {
    const QString ly = lastYear(), ty = thisYear();
    TestDatabases::exec(last, {
        "insert into ADRESAR (ID, STRED, NAZEV) values ('NOVAK', '000', 'Novák')",
        "insert into TEXTY (STRED, ID, POPIS) values ('000', 'T1', 'loňský')",
        QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, CELKEMKC, UHRAZENO_KC) values ('000', 'VFA', '00001', %1, '%1-11-05', 1210, null)").arg(ly),
        "insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, TEXT) values ('000', 'VFA', '00001', 1, 'zboží')",
        QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, CELKEMKC, UHRAZENO_KC) values ('000', 'VFA', '00002', %1, '%1-11-06', 500, 500)").arg(ly),
        QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, CELKEMKC, UHRAZENO_KC) values ('000', 'VFA', '00005', %1, '%1-12-01', 99, 0)").arg(ly),
        QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH) values ('000', 'NAB', '00001', %1, '%1-12-02')").arg(ly),
        "insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, TEXT) values ('000', 'NAB', '00001', 1, 'a')",
        "insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, TEXT) values ('000', 'NAB', '00001', 2, 'b')",
    });
    TestDatabases::exec(dbs.firm(), {
        "insert into TEXTY (STRED, ID, POPIS) values ('001', 'T1', 'jiného střediska')",
        QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, CELKEMKC) values ('000', 'VFA', '00005', %1, '%1-01-10', 7)").arg(ty),
        "insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, TEXT) values ('000', 'VFA', '00005', 1, 'letošní')",
    });
    PreviousYearImport import(env(), mover);
    // The import locates last year's database by itself; it must be the copy SetUp made.
    EXPECT_EQ(import.previousPath(), lastPath);

    // Two runs must leave the same rows and give the same messages, so nothing is added twice.
    for (int run = 0; run < 2; ++run) {
        dialogs.clear();
        using T = PreviousYearImport::Table;
        EXPECT_TRUE(import.transferTables({T::Adresar, T::Texty}));
        EXPECT_EQ(dialogs.texts(), (QStringList{"Adresář OK", "Texty OK"}));
        dialogs.clear();
        PreviousYearImport::Documents docs;
        docs.vfa = true;
        docs.nab = true;
        EXPECT_TRUE(import.transferDocuments(docs));
        // One VFA is kept rather than replaced: 00005 already exists this year.
        EXPECT_EQ(dialogs.texts().value(0), QStringLiteral("VFA OK (ponecháno 1, odmítnuto 0 - viz protokol)"));
        EXPECT_EQ(dialogs.texts().value(1), QStringLiteral("Nabídky OK"));

        EXPECT_EQ(rows(dbs.firm(), "select ID, NAZEV from ADRESAR where ID = 'NOVAK'"), QStringList{"NOVAK|Novák"});
        // Texts are keyed by stred and ID: last year's T1 for 000 arrives beside stred 001's T1,
        // which stays.
        EXPECT_EQ(rows(dbs.firm(), "select STRED, POPIS from TEXTY where ID = 'T1' order by STRED"),
                  (QStringList{"000|loňský", "001|jiného střediska"}));
        // Only unpaid 00001 is carried; paid 00002 is absent, and this year's 00005 keeps its
        // total 7 instead of last year's 99.
        EXPECT_EQ(rows(dbs.firm(), "select DOKLAD_TYP, CISLO_DOKLADU, ROK, CELKEMKC from DOKLADY order by 1, 2"),
                  (QStringList{"NAB|00001|" + ly + "|null", "VFA|00001|" + ly + "|1210", "VFA|00005|" + ty + "|7"}));
        // The offer brings both lines, while carried VFA 00001 arrives without its line, and this
        // year's VFA 00005 keeps its own line.
        EXPECT_EQ(rows(dbs.firm(), "select DOKLAD_TYP, CISLO_DOKLADU, PORADI, TEXT from POHYB order by 1, 2, 3"),
                  (QStringList{"NAB|00001|1|a", "NAB|00001|2|b", "VFA|00005|1|letošní"}));
    }
    QFile report(import.reportPath());
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(report.readAll());
    // contains() matches a line from either run; this one has nothing added and 1 replaced, and
    // the next line belongs to the offer with its 2 POHYB lines.
    EXPECT_TRUE(text.contains(QStringLiteral("DOKLADY OK: přidáno 0, nahrazeno 1, přeskočeno 0, odmítnuto 0, ponecháno 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("odmítnuto 0, ponecháno 0, řádků POHYB: 2")));
    EXPECT_TRUE(text.contains(QStringLiteral("CISLO_DOKLADU=00005 ponechán")));
}

// A double-entry firm: what a carried invoice received last year counts with this year's
// payments, once however often the transfer runs; a row against an opening account does not.
TEST_F(PreviousYearImportTest, CarriedDocumentsKeepWhatTheyReceivedLastYear) {
    // VFA 00007: 2000 total, 1000 received last year; PFA 00003: 500 total, 200 received. This
    // year's journal pays VFA 1000 from the bank and PFA 300, and row 2 puts a further 1000 for
    // VFA against 701.0000.
    const QString ly = lastYear(), ty = thisYear();
    TestDatabases::exec(last, {
        QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, CELKEMKC, UHRAZENO_KC, UHRADA_DATUM) values ('000', 'VFA', '00007', %1, '%1-11-05', 2000, 1000, '%1-12-15')").arg(ly),
        QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, CELKEMKC, UHRAZENO_KC, UHRADA_DATUM) values ('000', 'PFA', '00003', %1, '%1-11-06', 500, 200, '%1-12-16')").arg(ly),
    });
    TestDatabases::exec(dbs.firm(), {
        QStringLiteral("insert into DENIK (AIC, DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED) values (1, '%1-01-10', 'B-1', 1000, '221.0001', '311.0001', 'VFA-00007', '000')").arg(ty),
        QStringLiteral("insert into DENIK (AIC, DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED) values (2, '%1-01-01', 'ID-1', 1000, '701.0000', '311.0001', 'VFA-00007', '000')").arg(ty),
        QStringLiteral("insert into DENIK (AIC, DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED) values (3, '%1-01-11', 'B-2', 300, '321.0001', '221.0001', 'PFA-00003', '000')").arg(ty),
    });
    PreviousYearImport import(env(), mover);
    PreviousYearImport::Documents docs;
    docs.vfa = true;
    docs.pfa = true;
    for (int run = 0; run < 2; ++run) ASSERT_TRUE(import.transferDocuments(docs));
    // Each carried document leaves one archive row despite two runs; the received invoice's amount
    // is negative, and dates read as day.month.year.
    EXPECT_EQ(rows(dbs.firm(), "select SYMBOL, STRED, KC, DATUM from ARCHIV_UHRAD order by SYMBOL"),
              (QStringList{"PFA-00003|000|-200|16.12." + ly, "VFA-00007|000|1000|15.12." + ly}));

    // The recompute must be committed before rows() can read it.
    db::UnitOfWork work(dbs.firm());
    DocumentPaymentState state(dbs.firm(), work.tx(), DocumentPaymentState::Books::DoubleEntry);
    state.update(QStringLiteral("000"), QStringLiteral("VFA"));
    state.update(QStringLiteral("000"), QStringLiteral("PFA"));
    work.commit();
    // VFA: 1000 archived + 1000 bank = 2000 of 2000, complete; counting the 701.0000 row would
    // make 3000. PFA: 200 + 300 = 500 of 500.
    EXPECT_EQ(rows(dbs.firm(), "select DOKLAD_TYP, UHRAZENO_KC, KOMPLETNE_UHRAZENO from DOKLADY order by 1"),
              (QStringList{"PFA|500|T", "VFA|2000|T"}));
}

// A double-entry firm: a document carried by any step arrives paid by what the payments here
// give (what it received last year kept in the archive of earlier payments, this year's bank
// line added), never with the paid amount written in last year's database; a cash sale keeps
// what the till set.
TEST_F(PreviousYearImportTest, EveryCarriedDocumentIsPaidByItsPayments) {
    const QString ly = lastYear(), ty = thisYear();
    // Placeholders: type, number, year, tax date, total, paid, payment date, complete flag.
    const QString doc = QStringLiteral(
        "insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, CELKEMKC, "
        "UHRAZENO_KC, UHRADA_DATUM, KOMPLETNE_UHRAZENO) values ('000', '%1', '%2', %3, '%4', "
        "%5, %6, '%7', '%8')");
    // Last year's paid amounts (1500, 300, 100, 500, 90) are what the cases must not simply copy,
    // except the cash sale.
    TestDatabases::exec(last, {
        doc.arg("VFA", "00011", ly, ly + "-11-05", "2000", "1500", ly + "-12-01", "F"),
        doc.arg("PRO", "00004", ly, ly + "-11-06", "800", "300", ly + "-12-02", "F"),
        doc.arg("OBC", "00002", ly, ly + "-11-07", "100", "100", ly + "-12-03", "T"),
        doc.arg("VFA", "00012", ty, ty + "-01-05", "500", "500", ty + "-01-20", "T"),
        doc.arg("PHO", "00003", ty, ty + "-01-06", "90", "90", ty + "-01-06", "T"),
    });
    struct Case {
        const char* name;
        std::function<void(PreviousYearImport::Documents&)> choose;
        QString kind, number, state;
    };
    // Each case picks one step of transferDocuments and the document it should carry; expected
    // state is paid amount and complete flag. The last two share newYear but check different
    // documents.
    const Case cases[] = {
        {"a series", [](auto& d) { d.series = QStringLiteral("VFA"); }, "VFA", "00011",
         "1600|F"},
        {"proformas", [](auto& d) { d.pro = true; }, "PRO", "00004", "300|F"},
        {"orders", [](auto& d) { d.obc = true; }, "OBC", "00002", "100|T"},
        {"this year's documents", [](auto& d) { d.newYear = true; }, "VFA", "00012", "500|T"},
        {"a cash sale of this year", [](auto& d) { d.newYear = true; }, "PHO", "00003", "90|T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying documents, archive and bank lines makes each case start alone; the bank line is
        // re-added so only VFA-00011 has a payment this year.
        TestDatabases::exec(dbs.firm(), {
            "delete from DOKLADY", "delete from ARCHIV_UHRAD", "delete from BANKA",
            QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, SYMBOL, STRED) values ('123', '1/0001', 'CZK', '%1-01-10', 100, 'VFA-00011', '000')").arg(ty),
        });
        PreviousYearImport import(env(), mover);
        PreviousYearImport::Documents docs;
        c.choose(docs);
        ASSERT_TRUE(import.transferDocuments(docs));
        const QString where = QStringLiteral(" from DOKLADY where DOKLAD_TYP = '%1' and CISLO_DOKLADU = '%2'").arg(c.kind, c.number);
        // Cast to integer so 1600 compares without decimal formatting.
        EXPECT_EQ(rows(dbs.firm(), "select cast(UHRAZENO_KC as integer), KOMPLETNE_UHRAZENO" + where),
                  QStringList{c.state});
        // A document paid at the till keeps what the till set, so it has no recompute to check;
        // its row was already checked above.
        if (DocumentPaymentState::paidAtTill(c.kind)) continue;
        db::UnitOfWork work(dbs.firm());
        // Recomputing just this document changes nothing, showing the transfer already wrote the
        // paid state the payments give.
        EXPECT_EQ(DocumentPaymentState(dbs.firm(), work.tx(), DocumentPaymentState::Books::DoubleEntry)
                      .update(QStringLiteral("000"), c.kind, c.number).changed,
                  0);  // already what the payments give
        work.commit();
    }
}

// The chart arrives without last year's trial balance; the opening balances come as they are.
TEST_F(PreviousYearImportTest, TheChartArrivesWithEmptyWorkingColumns) {
    // Every working column is nonzero last year, so any that survives the transfer shows up as
    // nonzero.
    TestDatabases::exec(last, {
        "insert into OSNOVA (ID, NAZEV, TYP, POC_MD, POC_DAL, POC1_MD, POC1_DAL, PRED_MD, PRED_DAL, "
        "OBRAT_MD, OBRAT_DAL, KONC_ZUSTATEK) values ('311.0001', 'Odběratelé', 'A', 100, 50, 1, 2, "
        "3, 4, 5, 6, 7)",
    });
    PreviousYearImport import(env(), mover);
    ASSERT_TRUE(import.transferTables({PreviousYearImport::Table::Osnova}));
    // distinct turns the single expected row into a check that every chart row ends the same:
    // opening 100 and 50 kept, all else 0.
    EXPECT_EQ(rows(dbs.firm(), "select distinct POC_MD, POC_DAL, POC1_MD, POC1_DAL, PRED_MD, "
                               "PRED_DAL, OBRAT_MD, OBRAT_DAL, KONC_ZUSTATEK from OSNOVA"),
              QStringList{"100|50|0|0|0|0|0|0|0"});
}

// Last year: ZBOZI1 has 12.5 at 7.25 in warehouse 0 and 3 at 50.1234 in warehouse 1, with ending
// stock states 0 pieces worth 40 and 4 pieces worth 10. This year opens ZBOZI1 at 99 and NOVE at
// 5.
TEST_F(PreviousYearImportTest, LastYearsEndStateOpensEachWarehouseOfTheItem) {
    TestDatabases::exec(last, {
        "insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, SKLADEM, SKLADOVA_CENA) values ('ZBOZI1', '000', '0', 'Z', 12.5, 7.25)",
        "insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, SKLADEM, SKLADOVA_CENA) values ('ZBOZI1', '000', '1', 'Z', 3, 50.1234)",
        "insert into SKLAD2 (STRED, ID_SKLAD, CENIK_ID, CELKEM_KONEC_OBDOBI, CELKEM_KONEC_OBDOBI_KC) values ('000', '0', 'ZBOZI1', 0, 40)",
        "insert into SKLAD2 (STRED, ID_SKLAD, CENIK_ID, CELKEM_KONEC_OBDOBI, CELKEM_KONEC_OBDOBI_KC) values ('000', '1', 'ZBOZI1', 4, 10)",
    });
    TestDatabases::exec(dbs.firm(), {
        "insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, POCATECNI_STAV) values ('ZBOZI1', '000', '0', 'Z', 99)",
        "insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY) values ('ZBOZI1', '000', '1', 'Z')",
        "insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, POCATECNI_STAV) values ('NOVE', '000', '0', 'Z', 5)",
    });
    PreviousYearImport::Env e = env();
    QStringList statuses;
    e.status = [&statuses](const QString& text) { statuses << text; };
    PreviousYearImport import(e, mover);
    ASSERT_TRUE(import.openingFromLastPriceList());
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("HOTOVO"));
    // From the price list: stock and price become the opening, the price rounded to three places
    // (50.1234 to 50,123), ID_1_1 set to the ID. NOVE, absent last year, is zeroed.
    EXPECT_EQ(rows(dbs.firm(), "select ID, ID_SKLAD, POCATECNI_STAV, POCATECNI_CENA, SKLADEM, ID_1_1 from CENIK order by ID, ID_SKLAD"),
              (QStringList{"NOVE|0|0|0|0|NOVE", "ZBOZI1|0|12,5|7,25|12,5|ZBOZI1", "ZBOZI1|1|3|50,123|3|ZBOZI1"}));

    // From stock levels, price is value over quantity: warehouse 1 gives 10 / 4 = 2,5; warehouse 0
    // has 0 pieces, so both are 0 rather than 40 / 0.
    ASSERT_TRUE(import.openingFromLastStockLevels());
    EXPECT_EQ(rows(dbs.firm(), "select ID_SKLAD, POCATECNI_STAV, POCATECNI_CENA from CENIK where ID = 'ZBOZI1' order by ID_SKLAD"),
              (QStringList{"0|0|0", "1|4|2,5"}));

    // The checks name what is missing on either side; the status line follows both walks.
    statuses.clear();
    const QString file = import.checkPriceList();
    ASSERT_FALSE(file.isEmpty());
    // The status callback gets one text per item missing on one side, ZBOZI1 then NOVE, and then
    // three empty texts, in exactly this order.
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("pritomnostpolozekzeSvN ZBOZI1"),
                                     QStringLiteral("pritomnostpolozekzNveS NOVE"), QString(), QString(),
                                     QString()}));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The report uses CRLF line ends; NOVE stands alone on its line, and ZBOZI1 is flagged because
    // warehouse 0 now opens at 0 while last year's price list held 12.5.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nNOVE\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("ZBOZI1 nesouhlasí STAVY!")));

    // Last year's stock levels against this year's opening: an item gone from the price list
    // is named as such.
    TestDatabases::exec(last, {"insert into SKLAD2 (STRED, ID_SKLAD, CENIK_ID, CELKEM_TOTAL, "
                               "CELKEM_TOTAL_KC) values ('000', '0', 'STARE', 1, 10)"});
    QFile stock(import.checkStockLevels());
    ASSERT_TRUE(stock.open(QIODevice::ReadOnly));
    const QString stockText = QString::fromUtf8(stock.readAll());
    // The stock check writes to its own fixed file name, separate from the price-list check.
    EXPECT_TRUE(stock.fileName().endsWith(QStringLiteral("nesrovnalosti prechod INV_old x cenik_new.txt")));
    EXPECT_TRUE(stockText.contains(QStringLiteral("\r\nSTARE nenalezeno v novém roce\r\n")));
    EXPECT_TRUE(stockText.contains(QStringLiteral("\r\nNOVE\r\n")));
}

// The opening from last year's stocktaking sets the current warehouse anew as a whole; a
// warehouse not stocktaken last year keeps its opening stock and price, run after run.
TEST_F(PreviousYearImportTest, AWarehouseNotStocktakenLastYearKeepsItsOpening) {
    // Only warehouse 0 was stocktaken last year, with ZBOZI1 at 4 pieces worth 10.
    TestDatabases::exec(last, {
        "insert into SKLAD2 (STRED, ID_SKLAD, CENIK_ID, CELKEM_KONEC_OBDOBI, CELKEM_KONEC_OBDOBI_KC) values ('000', '0', 'ZBOZI1', 4, 10)",
    });
    TestDatabases::exec(dbs.firm(), {
        "insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, POCATECNI_STAV, POCATECNI_CENA) values ('ZBOZI1', '000', '0', 'Z', 99, 1)",
        "insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, POCATECNI_STAV, POCATECNI_CENA) values ('NOVE', '000', '0', 'Z', 5, 2)",
        "insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, POCATECNI_STAV, POCATECNI_CENA) values ('ZBOZI1', '000', '1', 'Z', 7, 3)",
    });
    PreviousYearImport import(env(), mover);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(import.openingFromLastStockLevels());
        // Current warehouse 0 is rewritten whole: ZBOZI1 4 at 10 / 4 = 2,5, NOVE zeroed though it
        // opened at 5; warehouse 1 keeps 7 at 3. Both runs agree.
        EXPECT_EQ(rows(dbs.firm(), "select ID, ID_SKLAD, POCATECNI_STAV, POCATECNI_CENA, SKLADEM from CENIK order by ID_SKLAD, ID"),
                  (QStringList{"NOVE|0|0|0|0", "ZBOZI1|0|4|2,5|4", "ZBOZI1|1|7|3|7"}));
    }
}

// The preset texts' copy says OK only when every folder was made and every file copied; a
// file there already is kept.
TEST_F(PreviousYearImportTest, PresetTextsAreSaidOkOnlyWhenAllWereCopied) {
    // An ASSERT inside this lambda returns only from the lambda; the test records the failure and
    // continues.
    const auto write = [](const QString& folder, const char* name, const QByteArray& text) {
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // A missing file reads as "missing", so the concatenated check below also proves presence.
    const auto read = [](const QString& folder, const char* name) {
        QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    };
    const QString from = PresetTextFolder(QStringLiteral("DEMO"), lastYear());
    const QString to = PresetTextFolder(QStringLiteral("DEMO"), thisYear());
    write(from, "a.txt", "new");
    write(from, "b.txt", "b");
    // The older folder layout is read too: c.txt comes from there.
    write(OldPresetTextFolder(QStringLiteral("DEMO"), lastYear()), "c.txt", "c");
    // a.txt already in the target, so the copy keeps "kept" instead of last year's "new".
    write(to, "a.txt", "kept");
    PreviousYearImport import(env(), mover);
    EXPECT_TRUE(import.transferTables({PreviousYearImport::Table::PresetTexts}));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("prenos_texty2 OK")});
    EXPECT_EQ(read(to, "a.txt") + read(to, "b.txt") + read(to, "c.txt"), QByteArray("keptbc"));

    // A file that cannot be written (as on a full disk) is named.
    write(from, "d.txt", QByteArray(4096, 'd'));
    {
        // The limit holds only inside this block, so the 4096-byte d.txt cannot be written under
        // the 1024-byte cap.
        FileSizeLimit full(1024);
        const PreviousYearImport::PresetTexts texts = import.copyPresetTexts();
        // The fault names the source file and the target folder, and copyPresetTexts returns it
        // rather than showing it.
        EXPECT_EQ(texts.faults, QStringList{QStringLiteral("Soubor %1 nelze zkopírovat do %2.")
                                                 .arg(QDir(from).filePath("d.txt"), to)});
    }
    EXPECT_EQ(read(to, "d.txt"), QByteArray("missing"));

    // A folder that cannot be made: the transfer says so, not OK.
    ASSERT_TRUE(QDir(to).removeRecursively());
    // A plain file with the target folder's name blocks the folder from being made again.
    write(QFileInfo(to).path(), qPrintable(QFileInfo(to).fileName()), "a file in the way");
    dialogs.clear();
    EXPECT_FALSE(import.transferTables({PreviousYearImport::Table::PresetTexts}));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].type, DialogType::Error);
    EXPECT_TRUE(dialogs.texts()[0].contains(QStringLiteral("Složku %1 nelze vytvořit.").arg(to)));
    EXPECT_FALSE(dialogs.texts().contains(QStringLiteral("prenos_texty2 OK")));
}

// A line the target refuses keeps the whole document as it was: its old header and lines.
TEST_F(PreviousYearImportTest, ADocumentWithARefusedLineStaysAsItWas) {
    // Offer 00001 carries a line 'ZAKAZ' that this year's check constraint refuses; offer 00002 is
    // clean.
    const QString ly = lastYear();
    TestDatabases::exec(last, {
        QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, NAZEV) values ('000', 'NAB', '00001', %1, '%1-12-02', 'nová')").arg(ly),
        "insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, TEXT) values ('000', 'NAB', '00001', 1, 'a')",
        "insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, TEXT) values ('000', 'NAB', '00001', 2, 'ZAKAZ')",
        QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, NAZEV) values ('000', 'NAB', '00002', %1, '%1-12-03', 'celá')").arg(ly),
        "insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, TEXT) values ('000', 'NAB', '00002', 1, 'c')",
    });
    TestDatabases::exec(dbs.firm(), {
        QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, NAZEV) values ('000', 'NAB', '00001', %1, '%1-12-02', 'stará')").arg(ly),
        "insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, TEXT) values ('000', 'NAB', '00001', 1, 'starý')",
        "alter table POHYB add constraint CHK_ZAKAZ check (TEXT is distinct from 'ZAKAZ')",
    });
    PreviousYearImport import(env(), mover);
    PreviousYearImport::Documents docs;
    docs.nab = true;
    // The step reports failure: one document refused, and the incomplete-move text follows the
    // counts.
    EXPECT_FALSE(import.transferDocuments(docs));
    EXPECT_EQ(dialogs.texts().value(0), QStringLiteral("Nabídky OK (ponecháno 0, odmítnuto 1 - viz protokol)"));
    EXPECT_EQ(dialogs.texts().value(1), BatchMove::incompleteText());
    // 00001 keeps its old header and single old line, with neither last year's header nor its line
    // 'a' left behind; 00002 arrives whole.
    EXPECT_EQ(rows(dbs.firm(), "select CISLO_DOKLADU, NAZEV from DOKLADY order by 1"),
              (QStringList{"00001|stará", "00002|celá"}));
    EXPECT_EQ(rows(dbs.firm(), "select CISLO_DOKLADU, PORADI, TEXT from POHYB order by 1, 2"),
              (QStringList{"00001|1|starý", "00002|1|c"}));
}

TEST_F(PreviousYearImportTest, WithoutLastYearsDatabaseNothingIsWritten) {
    // The connection holds the file, so it is closed before the file is removed.
    last.disconnect();
    ASSERT_TRUE(QFile::remove(lastPath));
    PreviousYearImport import(env(), mover);
    EXPECT_FALSE(import.transferTables({PreviousYearImport::Table::Adresar}));
    EXPECT_FALSE(import.openingFromLastPriceList());
    // Two failed steps give exactly two dialogs; the first is an error naming the missing path.
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown()[0].type, DialogType::Error);
    EXPECT_TRUE(dialogs.texts()[0].contains(lastPath));

    PreviousYearImport::Documents docs;
    // A series with a quote and a semicolon is not a known document series.
    docs.series = QStringLiteral("X'; delete");
    dialogs.clear();
    EXPECT_FALSE(import.transferDocuments(docs));
    // The series is refused by name, quoted as given, as the only message.
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("\"X'; delete\" není dokladová řada.")});
}

}  // namespace
