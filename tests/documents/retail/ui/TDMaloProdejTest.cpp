#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "../../DocumentFixture.h"
#include "../RetailTestEnv.h"
#include "core/catalogue/DataViewCatalogue.h"
#include "core/dbhelpers/TSyI.h"
#include "core/login/SazbyDPH.h"
#include "core/startup/ProgramState.h"
#include "documents/lifecycle/ui/TDVratka.h"
#include "documents/lines/CenikLookup.h"
#include "documents/lines/LineEditorLogic.h"
#include "documents/lines/LinesWindowRules.h"
#include "documents/retail/CashRegisterFiles.h"
#include "documents/retail/RetailClosing.h"
#include "documents/retail/RetailSale.h"
#include "documents/lines/ui/TDSpecifikace.h"
#include "documents/retail/ui/TDMaloProdej.h"
#include "documents/retail/ui/TDP_mal_uzaver2.h"
#include "documents/retail/ui/TMAL_UZAVER.h"
#include "platform/db/Dataset.h"
#include "platform/textcodec/TextCodec.h"
#include "core/login/Tobj_dph.h"
#include "documents/retail/ui/RetailSaleLoop.h"
#include "shell/mainwindow/MenuDispatcher.h"
#include "platform/db/Error.h"
#include "support/GuardedRun.h"
#include "support/TableDump.h"

namespace {

class TDMaloProdejTest : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        run(u"delete from CENIK"_qs);
        const QString insert = QStringLiteral(
            "insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, EAN, TYP_POLOZKY, SAZBA_DPH, MJ, "
            "PC_E_SDPH, SKLADEM) values ");
        run(insert + u"('R1', '001', '0', 'Rohlík', '8590000000101', 'Z', 21, 'ks', 121, 10)"_qs);
        run(insert + u"('M1', '001', '0', 'Mléko', '8590000000202', 'Z', 12, 'ks', 56, 10)"_qs);
        tx->commitRetaining();
        Akt_program.sklad = "0";
        Akt_sazba1_s = u"12"_qs;
        Akt_sazba2_s = u"21"_qs;
        Akt_sazba3_s = u"0"_qs;
        params.psPismeno = 4;
    }
    RetailSale::Env env() { return TestSaleEnv(centre()); }
    // The line editor as the cashier uses it: an EAN scanned, the quantity typed.
    std::function<bool(db::Dataset&)> scanner(std::vector<std::pair<QString, QString>> scans) {
        return [this, scans, next = size_t(0)](db::Dataset& line) mutable {
            if (next == scans.size()) return false;
            CenikLookup lookup(firm(), line.transaction(), centre(), u"0"_qs);
            LineEditorLogic::Settings s;
            s.kind = u"MAL"_qs;
            s.rateList = u"0;12;21"_qs;
            LineEditorLogic editor(line, params, lookup, dialogs, s);
            editor.show();
            const auto& [ean, ks] = scans[next++];
            EXPECT_TRUE(editor.lookupByEan(ean));
            line.setField(u"KS"_qs, *Decimal::parse(ks));
            return editor.save({});
        };
    }

    // One sale at the till as the program runs it: scanned lines, an optional card part,
    // F12 printing through the cash-register settings of VORKA.INI; gives the sale's number.
    QString sellAndPrint(std::vector<std::pair<QString, QString>> scans, const QString& card) {
        RetailSale sale(firm(), *tx, dialogs, env());
        sale.begin();
        TDMaloProdej w(firm(), sale);
        w.lineEditor = scanner(std::move(scans));
        w.showChange = [](TDVratka&) {};
        w.printReceipt = [&] {
            CashRegisterFiles(firm(), *tx, centre(), Akt_program.dumpdir, Akt_program.exedir)
                .ZapisPokladniUctenku(sale.kind(), sale.number(),
                                      CashRegisterSettings::fromProgram());
        };
        w.show();
        QTest::qWait(200);
        if (!card.isEmpty()) {
            w.Label5Click();
            w.Label5Click();
            w.cardEdit()->setText(card);
        }
        w.BTiskClick();
        EXPECT_EQ(w.result(), int(QDialog::Accepted));
        return sale.number();
    }

    // The sale's lines as stored: "item ks" in order.
    QString storedLines(const RetailSale& sale) {
        db::Query q(firm(), *tx);
        q.setSql(u"select ID_CENIK, KS from POHYB where DOKLAD_TYP = 'MAL' and CISLO_DOKLADU = "
                 u":N order by PORADI"_qs);
        q.setParam(u"N"_qs, sale.number());
        q.execute();
        QStringList rows;
        while (q.next()) rows << q.value(0).trimmed() + u' ' + q.value(1).toDecimal().toString();
        return rows.join(u'|');
    }

    ModuleOpening::LineParams params;
};

// No VAT rate covers today: the till opened from its menu item says why, opens no sale and
// writes nothing, and the program goes on. However the till ends, the line parameters it set
// are reset for the other windows: entry by number, the first price level, no prefix,
// coefficient 1.
TEST_F(TDMaloProdejTest, TheTillWithoutTodaysVatRateSaysWhy) {
    ModuleOpening::LineParams& shared = TDSpecifikace::lineParams();
    shared.chbEan = 0;
    shared.priceLevel = 4;
    shared.prefix = u"X"_qs;
    shared.koeficient = u"0,9"_qs;
    QTemporaryDir exe;
    const takt_program saved = Akt_program;
    Akt_program.exedir = exe.path();
    const QStringList before = dumpTables(firm());
    {
        // Seen by the program's rates through their transaction, taken back at the end.
        rateTx->ensureStarted();
        db::Query q(firm(), *rateTx);
        q.setSql(u"delete from SAZBY_DPH"_qs);
        q.execute();
    }
    Obj_dph().forget();
    MenuDispatcher dispatcher(dialogs);
    dispatcher.registerHandler(u"mnu_malClick"_qs, [this] { RunRetailSales(firm(), *tx, nullptr); });
    const GuardedRun r = GuardedRun::run(
        [&] { dispatcher.dispatch(u"mnu_mal"_qs, {true, u"A"_qs, false}); }, *tx, dialogs);
    EXPECT_TRUE(r.loopWentOn);
    ASSERT_EQ(r.errors.size(), 1);
    EXPECT_TRUE(r.errors[0].contains(Tobj_dph::MissingRate::text())) << r.errors[0].toStdString();
    rateTx->rollback();
    Obj_dph().forget();
    Akt_program = saved;
    EXPECT_EQ(dumpDifference(before, dumpTables(firm())), "");
    EXPECT_EQ(shared.chbEan, 1);
    EXPECT_EQ(shared.priceLevel, 0);
    EXPECT_EQ(shared.prefix, QString());
    EXPECT_EQ(shared.koeficient, u"1"_qs);
}

TEST_F(TDMaloProdejTest, FromScanToReceipt) {
    QTemporaryDir dir;
    {
        QFile form(dir.filePath(u"mprodej.for"_qs));
        ASSERT_TRUE(form.open(QIODevice::WriteOnly));
        form.write(
            "#ESC@\r\nDoklad #I  #3\r\n#&\r\n----\r\nCelkem #C  #Z\r\n"
            "Kartou #K\r\n21%: #9 #:\r\n12%: #5 #.\r\n#FF\r\n");
    }
    const CashRegisterSettings settings{u"#K #j#c #D"_qs, dir.filePath(u"lp0"_qs), u"LAT2"_qs,
                                        u"WIN"_qs, dir.filePath(u"mprodej.for"_qs)};
    RetailSale sale(firm(), *tx, dialogs, env());
    sale.begin();
    TDMaloProdej w(firm(), sale);
    w.lineEditor = scanner({{u"8590000000101"_qs, u"2"_qs}, {u"8590000000202"_qs, u"1"_qs}});
    QString change;
    w.showChange = [&](TDVratka& d) { change = d.EdHotove->text(); };
    w.printReceipt = [&] {
        CashRegisterFiles(firm(), *tx, centre(), dir.path(), dir.path())
            .ZapisPokladniUctenku(sale.kind(), sale.number(), settings);
    };
    w.show();
    // The first line editor opens by itself; the lines follow one another.
    QTRY_COMPARE_WITH_TIMEOUT(w.lines().count(), 2, 5000);
    EXPECT_EQ(w.totalLabel()->text(), u"298,00"_qs);
    w.Label5Click();
    EXPECT_EQ(w.paymentLabel()->text(), u"Platební kartou"_qs);
    EXPECT_FALSE(w.cardEdit()->isVisible());
    w.Label5Click();
    w.cardEdit()->setText(u"100"_qs);
    w.BTiskClick();
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
    EXPECT_EQ(change, u"198,00"_qs);
    QFile port(settings.port);
    ASSERT_TRUE(port.open(QIODevice::ReadOnly));
    // Code page 852 on the printer: "í" 0xA1, "é" 0x82, "ě" 0xD8, "-" the box line 0xC4.
    const QByteArray expected = QByteArray("\x1b@\r\n") + "Doklad " + sale.number().toLatin1() +
                                "  5.3.2026\r\n"
                                "Rohl\xA1k\r\n"
                                "          2     121.00    242.00  21%\r\n"
                                "Ml\x82ko\r\n"
                                "          1      56.00     56.00  12%\r\n"
                                "\xC4\xC4\xC4\xC4\r\n"
                                "Celkem     298.00  Hotov\xD8\r\n"
                                "Kartou #K\r\n"
                                "21%:     200.00      42.00\r\n"
                                "12%:      50.00       6.00\r\n"
                                "#FF\r\n";
    EXPECT_EQ(port.readAll(), expected);
    EXPECT_EQ(scalar(u"select KARTOU_KC from DOKLADY where DOKLAD_TYP = 'MAL'"_qs).toDecimal(),
              Decimal(100));
    // The save updated the stock: no line of the sale is left waiting for it.
    EXPECT_EQ(scalar(u"select count(*) from POHYB where DOKLAD_TYP = 'MAL' and AKTUALIZUJ = 'T'"_qs).toInt(), 0);
}

// The card part typed stays through the next line's recount, and the change calculator
// before the save counts with it.
TEST_F(TDMaloProdejTest, TheTypedCardPartSurvivesANewLineAndCountsAtTheTill) {
    RetailSale sale(firm(), *tx, dialogs, env());
    sale.begin();
    TDMaloProdej w(firm(), sale);
    w.lineEditor = scanner({{u"8590000000101"_qs, u"2"_qs}});
    QString change;
    w.showChange = [&](TDVratka& d) { change = d.EdHotove->text(); };
    w.show();
    QTRY_COMPARE_WITH_TIMEOUT(w.lines().count(), 1, 5000);
    w.cardEdit()->setText(u"100"_qs);
    w.PrepocetCelkem();  // what a new line's refill of the grid runs
    EXPECT_EQ(w.cardEdit()->text(), u"100"_qs);
    w.BKasaClick();
    EXPECT_EQ(change, u"142,00"_qs);
    w.reject();
}

// A day at the till: two sales printed to the file named as the printer port, then the
// daily closing counts and locks both, and a cashier who is no supervisor cannot delete it.
TEST_F(TDMaloProdejTest, TwoSalesPrintedThenClosedAndLocked) {
    QTemporaryDir dir;
    const QString form = dir.filePath(u"mprodej.for"_qs);
    {
        QFile file(form);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Doklad #I\r\n#&\r\n----\r\nCelkem #C  #Z\r\n#FF\r\n");
    }
    Malo_params.port_tiskarna = dir.filePath(u"lp0"_qs);
    Malo_params.filename_for = form;
    Malo_params.kodovani_tiskarna = u"LAT2"_qs;
    Malo_params.kodovani_for = u"WIN"_qs;
    Akt_program.dumpdir = Akt_program.exedir = Akt_program.ptsdir = dir.path();
    const auto port = [&] {
        QFile file(Malo_params.port_tiskarna);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    const QString first =
        sellAndPrint({{u"8590000000101"_qs, u"2"_qs}, {u"8590000000202"_qs, u"1"_qs}}, u"100"_qs);
    EXPECT_TRUE(port().startsWith("Doklad " + first.toLatin1() + "\r\n"));
    EXPECT_TRUE(port().contains("Celkem     298.00"));
    const QString second = sellAndPrint({{u"8590000000101"_qs, u"1"_qs}}, {});
    EXPECT_NE(second, first);
    EXPECT_TRUE(port().startsWith("Doklad " + second.toLatin1() + "\r\n"));
    EXPECT_TRUE(port().contains("Celkem     121.00"));

    TestDatabases::exec(firm(), {"delete from SYSTEMINFO_F", "delete from MAL_UZAVER"});
    TSyI counters(dialogs);
    counters.SetDatabase(firm());
    DataViewCatalogue catalogue;
    catalogue.InitDataViews(centre(), "0");
    ListWindowEnv e = TestListEnv(firm(), system(), *tx, counters, centre());
    e.supervisor = false;
    e.askText = [](const QString&, const QString&, const QString& proposal) {
        return std::optional<QString>(proposal);
    };
    tx->commitRetaining();
    TDP_mal_uzaver2 closings(e, catalogue.Datapohled("MUZAVER"));
    closings.show();
    closings.runRecord = [](TMAL_UZAVER& r) {
        EXPECT_EQ(r.record().cash, Decimal(198 + 121));
        EXPECT_EQ(r.record().card, Decimal(100));
        r.accept();
        return int(QDialog::Accepted);
    };
    closings.bt_dalsiClick();
    EXPECT_EQ(scalar(u"select list(trim(CISLO_DOKLADU), ',') from (select CISLO_DOKLADU from "
                     u"DOKLADY where DOKLAD_TYP = 'MAL' and UZAVRENO = 'T' and DOKLAD = "
                     u"'UZA-000001' order by CISLO_DOKLADU)"_qs)
                  .toString(),
              first.trimmed() + u',' + second.trimmed());

    closings.setCurrentRow(0);
    closings.bt_zrusitClick();
    EXPECT_EQ(dialogs.texts().last(),
              u"Nemáte oprávnění mazat doklady typu UZA. Kontaktujte supervisora."_qs);
    EXPECT_TRUE(closings.rules().read(u"000001"_qs));
}

// A receipt that cannot be printed says why; the sale stays saved.
TEST_F(TDMaloProdejTest, FailedReceiptNamesTheReason) {
    QTemporaryDir dir;
    Malo_params.filename_for = dir.filePath(u"chybi.for"_qs);
    Akt_program.dumpdir = Akt_program.exedir = dir.path();
    const QString number = sellAndPrint({{u"8590000000101"_qs, u"1"_qs}}, {});
    ASSERT_FALSE(dialogs.texts().isEmpty());
    EXPECT_TRUE(dialogs.texts().last().startsWith(u"Tisk se nezdařil...\n"_qs));
    EXPECT_TRUE(dialogs.texts().last().contains(u"chybi.for"_qs))
        << dialogs.texts().last().toStdString();
    EXPECT_EQ(scalar(u"select count(*) from DOKLADY where DOKLAD_TYP = 'MAL'"_qs).toInt(), 1);
}

// An error elsewhere makes the program take back its shared transaction while the cashier has
// scanned two lines: the receipt keeps them, and F12 saves them.
TEST_F(TDMaloProdejTest, TheProgramTakingBackItsSharedWorkKeepsTheReceiptsLines) {
    RetailSale sale(firm(), *tx, dialogs, env());
    sale.begin();
    TDMaloProdej w(firm(), sale);
    w.lineEditor = scanner({{u"8590000000101"_qs, u"2"_qs}, {u"8590000000202"_qs, u"1"_qs}});
    w.showChange = [](TDVratka&) {};
    w.show();
    QTRY_COMPARE_WITH_TIMEOUT(w.lines().count(), 2, 5000);
    const GuardedRun r =
        GuardedRun::run([] { throw db::Error(u"Chyba jinde"_qs); }, *tx, dialogs);
    ASSERT_EQ(r.errors.size(), 1);
    QTest::keyClick(&w, Qt::Key_F12);
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
    EXPECT_TRUE(sale.saved());
    EXPECT_EQ(storedLines(sale), u"R1 2|M1 1"_qs);
    EXPECT_EQ(scalar(u"select CELKEMKC from DOKLADY where DOKLAD_TYP = 'MAL'"_qs).toDecimal(),
              Decimal(298));
}

// A save whose writing of the receipt's lines fails part-way (a fault injected into the
// second line's insert) stores nothing; the next F12 stores each line once.
TEST_F(TDMaloProdejTest, ASaveThatFailedPartWayStoresEachLineOnceNextTime) {
    TestDatabases::exec(
        firm(), {"create exception E_TILL_TEST 'injected'", "create sequence G_TILL_TEST",
                 "create trigger TRG_TILL_TEST for POHYB before insert as begin "
                 "if (new.PORADI = 2 and gen_id(G_TILL_TEST, 0) > 0) then "
                 "if (gen_id(G_TILL_TEST, -1) = 0) then exception E_TILL_TEST; end"});
    {
        RetailSale sale(firm(), *tx, dialogs, env());
        sale.begin();
        TDMaloProdej w(firm(), sale);
        w.lineEditor = scanner({{u"8590000000101"_qs, u"2"_qs}, {u"8590000000202"_qs, u"1"_qs}});
        w.showChange = [](TDVratka&) {};
        w.show();
        QTRY_COMPARE_WITH_TIMEOUT(w.lines().count(), 2, 5000);
        // The save's check reads through the lines once; writing them then fails.
        scalar(u"select gen_id(G_TILL_TEST, 2) from RDB$DATABASE"_qs);
        QTest::keyClick(&w, Qt::Key_F12);
        EXPECT_FALSE(sale.saved());
        EXPECT_TRUE(dialogs.texts().last().contains(u"injected"_qs));
        EXPECT_EQ(storedLines(sale), u""_qs);
        QTest::keyClick(&w, Qt::Key_F12);
        EXPECT_TRUE(sale.saved());
        EXPECT_EQ(storedLines(sale), u"R1 2|M1 1"_qs);
    }
    TestDatabases::exec(firm(), {"drop trigger TRG_TILL_TEST", "drop sequence G_TILL_TEST",
                                 "drop exception E_TILL_TEST"});
}

// An invoice for a partner at level B x 0.9 set the line parameters; each sale at the till
// starts again from the retail settings at coefficient 1.
TEST_F(TDMaloProdejTest, EverySaleStartsAtTheRetailPriceLevel) {
    struct Restore {
        tmalo_params saved = Malo_params;
        ~Restore() { Malo_params = saved; }
    } restore;
    Malo_params.Cena_pismeno = 4;
    Malo_params.Typ_vkladani = 0;
    ModuleOpening::LineParams& p = TDSpecifikace::lineParams();
    ModuleOpening::takePartnerLevel(p, u"PC_B"_qs, u"0,9"_qs, u"X"_qs);
    RetailSale sale(firm(), *tx, dialogs, env());
    sale.begin();
    TDMaloProdej w(firm(), sale);
    EXPECT_EQ(p.psPismeno, 4);
    EXPECT_EQ(p.priceLevel, 4);
    EXPECT_EQ(p.chbEan, 0);
    EXPECT_EQ(p.koeficient, u"1"_qs);
    EXPECT_TRUE(p.prefix.isEmpty());
}

}  // namespace
