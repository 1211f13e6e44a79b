/*
 * Tests RetailClosing, the closing of retail MAL sales for one warehouse of a centre. SectiTrzby
 * sums finished sales up to a date into cash and card takings, and store writes a MAL_UZAVER row
 * and locks exactly those sales under "UZA-number". read, edit, remove, checkFrom and
 * KontrolaUzaverky work on stored closings, whose balances carry from one closing to the next.
 * print stores a new closing before writing the filled form to the port file, and importLocations
 * writes UMISTENI from imported rows. Several tests hold a row lock on a second connection to show
 * that a refused write leaves the database as it was.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../DocumentFixture.h"
#include "documents/retail/CashRegisterFiles.h"
#include "documents/retail/RetailClosing.h"
#include "support/OtherWorkstation.h"
#include "support/TableDump.h"

namespace {

const QDate kToday(2026, 3, 5);

}  // namespace

class RetailClosingTest : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        // Closing numbers and opening balances depend on the closings already stored, so each test
        // starts without any.
        run(u"delete from MAL_UZAVER"_qs);
    }
    RetailClosing closing(bool supervisor = true) {
        // Closings built here work in warehouse "01"; the supervisor flag decides whether edit and
        // remove are allowed.
        return {firm(), *tx, dialogs, centre(), u"01"_qs, supervisor};
    }
    // A retail sale: payment, paid amount, card part, date, finished flag, warehouse.
    void sale(const QString& number, const QString& payment, const char* paid,
              const char* card = "0", const QString& date = u"2026-03-05"_qs,
              const char* finished = "T", const QString& warehouse = u"01"_qs) {
        // Every sale starts unlocked, with UZAVRENO 'F' and no DOKLAD; finished goes into
        // KOMPLETNE_UHRAZENO, and an 'F' there keeps the sale out of the takings.
        run(QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, "
                           "DATUM_DPH, ID_SKLAD, ZPUSOB_PLATBY, UHRAZENO_KC, KARTOU_KC, "
                           "UZAVRENO, KOMPLETNE_UHRAZENO) values ('001', 'MAL', '%1', 2026, "
                           "'%2', '%3', '%4', %5, %6, 'F', '%7')")
                .arg(number, date, warehouse, payment, QString::fromLatin1(paid),
                     QString::fromLatin1(card), QString::fromLatin1(finished)));
    }
    QString lockOf(const QString& number) {
        // Gives "F" for an open sale and "T" followed by the closing reference, such as
        // "TUZA-000001", for a locked one.
        return scalar(QStringLiteral("select UZAVRENO || coalesce(DOKLAD, '') from DOKLADY "
                                     "where DOKLAD_TYP = 'MAL' and CISLO_DOKLADU = '%1'")
                          .arg(number))
            .trimmed();
    }
    void storeClosing(const QString& number, QDate date, const char* handedOver) {
        RetailClosing c = closing();
        ClosingRecord r;
        r.number = number;
        r.date = date;
        r.handedOver = *Decimal::parse(QString::fromLatin1(handedOver));
        // The opening balance passed in is the one left by the closings stored before.
        ASSERT_TRUE(c.store(r, c.SectiTrzby(date), c.openingBalance()));
    }
    Decimal balanceOf(const QString& number) { return closing().read(number)->balance; }
};

TEST_F(RetailClosingTest, NextNumberIsNumericAndKeepsItsWidth) {
    struct Case {
        QStringList stored;
        const char* next;
    };
    // Numbers are compared as numbers over every stored closing, even those of warehouse "02",
    // padded to six digits; a wider number is kept whole rather than cut.
    const Case cases[] = {
        {{}, "000001"},
        {{u"000009"_qs, u"000010"_qs}, "000011"},
        {{u"99"_qs, u"000100"_qs}, "000101"},  // text order would take 99
        {{u"000001"_qs, u"1000000"_qs}, "1000001"},
    };
    for (const Case& c : cases) {
        run(u"delete from MAL_UZAVER"_qs);
        for (const QString& n : c.stored)
            run(QStringLiteral("insert into MAL_UZAVER (CISLO_DOKLADU, STRED, ID_SKLAD) values "
                               "('%1', '001', '02')")
                    .arg(n));
        EXPECT_EQ(closing().DalsiCisloUzaverky(), QString::fromLatin1(c.next));
    }
}

TEST_F(RetailClosingTest, TakingsOfFinishedSalesOfTheWarehouseUpToTheDate) {
    // Sale 1 was paid 500 with 200 of it by card, leaving 300 cash; sale 2 by card adds 150 to
    // those 200, so card is 350.
    sale(u"1"_qs, u"Hotově"_qs, "500", "200");
    sale(u"2"_qs, u"Platební kartou"_qs, "150");
    sale(u"3"_qs, u"Hotově"_qs, "70", "0", u"2026-03-06"_qs);                 // after the date
    sale(u"4"_qs, u"Hotově"_qs, "80", "0", u"2026-03-05"_qs, "F");            // not finished
    sale(u"5"_qs, u"Hotově"_qs, "90", "0", u"2026-03-05"_qs, "T", u"02"_qs);  // other warehouse
    const ClosingTakings t = closing().SectiTrzby(kToday);
    EXPECT_EQ(t.cash, Decimal(300));
    EXPECT_EQ(t.card, Decimal(350));
    EXPECT_EQ(t.sales, (QStringList{u"1"_qs, u"2"_qs}));
    EXPECT_EQ(t.lastSale, u"2"_qs);
    EXPECT_TRUE(t.allowed);

    // A transfer payment makes the takings not allowed and raises a dialog naming the sale and its
    // payment type.
    sale(u"6"_qs, u"Převodem"_qs, "10");
    EXPECT_FALSE(closing().SectiTrzby(kToday).allowed);
    EXPECT_EQ(dialogs.texts().last(), u"Tento typ úhrady není povolen \rMAL-6\rPřevodem"_qs);
}

TEST_F(RetailClosingTest, StoreLocksExactlyTheSummedSales) {
    sale(u"1"_qs, u"Hotově"_qs, "500");
    RetailClosing c = closing();
    const ClosingTakings t = c.SectiTrzby(kToday);
    // store takes the sales list from t, not from a new sum, so this later sale must stay open.
    sale(u"2"_qs, u"Hotově"_qs, "100");  // saved after the sums were shown
    ClosingRecord r;
    r.number = u"000001"_qs;
    r.date = kToday;
    ASSERT_TRUE(c.store(r, t, Decimal()));
    EXPECT_EQ(lockOf(u"1"_qs), u"TUZA-000001"_qs);
    EXPECT_EQ(lockOf(u"2"_qs), u"F"_qs);
    EXPECT_EQ(c.read(u"000001"_qs)->cash, Decimal(500));
    // An empty KontrolaUzaverky result means the stored closing agrees with its sales.
    EXPECT_TRUE(c.KontrolaUzaverky(u"000001"_qs).isEmpty());

    // A sale another closing took meanwhile: nothing stored.
    const ClosingTakings again = c.SectiTrzby(kToday);
    // again still lists sale 2, which is now locked, so store must refuse the whole closing rather
    // than store it without that sale.
    run(u"update DOKLADY set UZAVRENO = 'T' where CISLO_DOKLADU = '2'"_qs);
    ClosingRecord second;
    second.number = u"000002"_qs;
    second.date = kToday;
    EXPECT_FALSE(c.store(second, again, Decimal()));
    EXPECT_FALSE(c.read(u"000002"_qs));
}

TEST_F(RetailClosingTest, RunningBalancesAndTheCheck) {
    sale(u"1"_qs, u"Hotově"_qs, "1000", "0", u"2026-03-04"_qs);
    // Closing 1: 1000 cash, 900 handed over, balance 100; closing 2 starts from 100, adds 800 and
    // hands over 0, giving 900.
    storeClosing(u"000001"_qs, QDate(2026, 3, 4), "900");
    sale(u"2"_qs, u"Hotově"_qs, "800");
    storeClosing(u"000002"_qs, kToday, "0");
    EXPECT_EQ(balanceOf(u"000001"_qs), Decimal(100));
    EXPECT_EQ(balanceOf(u"000002"_qs), Decimal(900));
    EXPECT_EQ(closing().openingBalance(u"000002"_qs), Decimal(100));

    // Changing the stored cash takings of closing 2 makes checkFrom, started at closing 1, fail
    // and name closing 2.
    run(u"update MAL_UZAVER set TRZBA_HOTOVE = 1 where CISLO_DOKLADU = '000002'"_qs);
    EXPECT_FALSE(closing().checkFrom(u"000001"_qs));
    EXPECT_EQ(dialogs.texts().last(), u"U této uzávěrky nesouhlasí tržba hotově UZA-000002"_qs);
}

TEST_F(RetailClosingTest, OnlyASupervisorEditsOrDeletesAndDeleteAsksUnlocksAndRecounts) {
    sale(u"1"_qs, u"Hotově"_qs, "1000", "0", u"2026-03-04"_qs);
    storeClosing(u"000001"_qs, QDate(2026, 3, 4), "900");
    sale(u"2"_qs, u"Hotově"_qs, "800");
    storeClosing(u"000002"_qs, kToday, "0");

    ClosingRecord r = *closing().read(u"000001"_qs);
    r.handedOver = Decimal(1000);
    // A non-supervisor's edit and remove both return false; the dialog checked is the one from
    // remove.
    EXPECT_FALSE(closing(false).edit(r));
    EXPECT_FALSE(closing(false).remove(u"000001"_qs));
    EXPECT_EQ(dialogs.texts().last(),
              u"Nemáte oprávnění mazat doklady typu UZA. Kontaktujte supervisora."_qs);
    EXPECT_EQ(balanceOf(u"000002"_qs), Decimal(900));

    // Raising the handover of closing 1 to 1000 drops its balance to 0, and closing 2 is recounted
    // to 0 + 800 = 800.
    EXPECT_TRUE(closing().edit(r));
    EXPECT_EQ(balanceOf(u"000002"_qs), Decimal(800));

    // remove asks first; answering No keeps the closing.
    dialogs.answer(DialogButton::No);
    EXPECT_FALSE(closing().remove(u"000001"_qs));
    EXPECT_TRUE(closing().read(u"000001"_qs));
    dialogs.answer(DialogButton::Yes);
    // Removal unlocks sale 1, and closing 2 stays at 800 since the removed closing had left a
    // balance of 0.
    EXPECT_TRUE(closing().remove(u"000001"_qs));
    EXPECT_FALSE(closing().read(u"000001"_qs));
    EXPECT_EQ(lockOf(u"1"_qs), u"F"_qs);
    EXPECT_EQ(balanceOf(u"000002"_qs), Decimal(800));
}

TEST_F(RetailClosingTest, PrintOfANewClosingStoresItFirst) {
    sale(u"1"_qs, u"Hotově"_qs, "500");
    QTemporaryDir dir;
    const QString form = dir.filePath(u"UZA.FOR"_qs);
    {
        QFile f(form);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("UZA-#I #H #0 #3\r\nend\r\n");
    }
    // The second field is the port, here a plain file in the temporary directory, so the printed
    // bytes can be read back.
    CashRegisterSettings settings{{}, dir.filePath(u"port"_qs), u"WIN1250"_qs, u"WIN"_qs, {}};
    CashRegisterFiles files(firm(), *tx, centre(), dir.path(), dir.path());
    RetailClosing c = closing(false);
    ClosingRecord r;
    r.number = u"000001"_qs;
    r.date = kToday;
    ASSERT_TRUE(c.print(r, true, c.SectiTrzby(kToday), Decimal(50), files, form, settings));
    EXPECT_EQ(lockOf(u"1"_qs), u"TUZA-000001"_qs);
    QFile port(settings.port);
    ASSERT_TRUE(port.open(QIODevice::ReadOnly));
    // The form's CRLF line endings pass through to the port unchanged.
    EXPECT_EQ(port.readAll(), QByteArray("UZA-000001 500 50 550\r\nend\r\n"));
    // Counted once: the next closing finds nothing left.
    EXPECT_TRUE(c.SectiTrzby(kToday).sales.isEmpty());
    // Its cashier corrects it after the print and OK keeps the correction; no one else's
    // window may.
    r.handedOver = Decimal(200);
    EXPECT_FALSE(closing(false).edit(r));
    EXPECT_TRUE(c.edit(r));
    // The value is read straight from the table to show that edit stored the correction.
    EXPECT_EQ(scalar(u"select ODVOD_HOTOVE from MAL_UZAVER where CISLO_DOKLADU = '000001'"_qs).toDecimal(),
              Decimal(200));
}

// A sale paid otherwise than in cash or by card is in neither takings: neither OK nor "Tisk"
// stores the closing or locks that sale under it, nothing is printed, and the reason is said.
TEST_F(RetailClosingTest, RefusedTakingsStoreAndPrintNothing) {
    sale(u"1"_qs, u"Hotově"_qs, "500");
    sale(u"2"_qs, u"Převodem"_qs, "10");
    QTemporaryDir dir;
    const QString form = dir.filePath(u"UZA.FOR"_qs);
    {
        QFile f(form);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("UZA-#I #H\r\n");
    }
    CashRegisterSettings settings{{}, dir.filePath(u"port"_qs), u"WIN1250"_qs, u"WIN"_qs, {}};
    CashRegisterFiles files(firm(), *tx, centre(), dir.path(), dir.path());
    RetailClosing c = closing(false);
    const ClosingTakings t = c.SectiTrzby(kToday);
    ASSERT_FALSE(t.allowed);
    // Both paths run on the same refused takings; dialogs are cleared each round, so exactly one
    // refusal text must appear.
    for (const bool viaPrint : {true, false}) {
        SCOPED_TRACE(viaPrint ? "Tisk" : "OK");
        ClosingRecord r;
        r.number = u"000001"_qs;
        r.date = kToday;
        dialogs.clear();
        EXPECT_FALSE(viaPrint ? c.print(r, true, t, Decimal(), files, form, settings)
                              : c.store(r, t, Decimal()));
        EXPECT_EQ(dialogs.texts(), QStringList{RetailClosing::refusedTakingsText()});
        EXPECT_FALSE(c.read(u"000001"_qs));
        EXPECT_EQ(lockOf(u"1"_qs), u"F"_qs);
        EXPECT_EQ(lockOf(u"2"_qs), u"F"_qs);
        // No port file means nothing at all was written to the printer.
        EXPECT_FALSE(QFile::exists(settings.port));
    }
}

// A store the database refuses (a sale held by another workstation) is no failed print: the
// reason is shown, nothing is stored, and the closing stays new to be stored again.
TEST_F(RetailClosingTest, AFailedStoreIsReportedAndStoresNothing) {
    sale(u"1"_qs, u"Hotově"_qs, "500");
    tx->commitRetaining();
    QTemporaryDir dir;
    CashRegisterSettings settings{{}, dir.filePath(u"port"_qs), u"WIN1250"_qs, u"WIN"_qs, {}};
    CashRegisterFiles files(firm(), *tx, centre(), dir.path(), dir.path());
    RetailClosing c = closing();
    const ClosingTakings t = c.SectiTrzby(kToday);
    // This connection's open transaction holds the lock on sale 1 until the block ends.
    db::Database other;
    other.connect(dbs().firmParams());
    {
        db::Transaction holder(other);
        db::Query hold(other, holder);
        // The update touches a column unrelated to closing, only to hold the row.
        hold.setSql(u"update DOKLADY set TEXT_PRED = 'x' where CISLO_DOKLADU = '1'"_qs);
        hold.execute();
        for (const bool viaPrint : {true, false}) {
            ClosingRecord r;
            r.number = u"000001"_qs;
            r.date = kToday;
            dialogs.clear();
            EXPECT_FALSE(viaPrint ? c.print(r, true, t, Decimal(), files,
                                            dir.filePath(u"UZA.FOR"_qs), settings)
                                  : c.store(r, t, Decimal()));
            ASSERT_FALSE(dialogs.texts().isEmpty());
            // The message shown must be the store's reason, not the print failure text.
            EXPECT_FALSE(dialogs.texts().last().startsWith(u"Tisk se nezdařil"_qs));
            EXPECT_FALSE(c.read(u"000001"_qs));
            EXPECT_EQ(lockOf(u"1"_qs), u"F"_qs);
        }
    }
    ClosingRecord r;
    r.number = u"000001"_qs;
    r.date = kToday;
    // Once the holder's block has ended, the same takings and number store and lock sale 1.
    EXPECT_TRUE(c.store(r, t, Decimal()));
    EXPECT_EQ(lockOf(u"1"_qs), u"TUZA-000001"_qs);
}

// Two workstations closing the day in two warehouses of one centre get two numbers; a
// closing is found by its whole key, so deleting or checking one never touches the sales of
// another warehouse's closing under the same number (as older data may hold).
TEST_F(RetailClosingTest, ClosingsOfTwoWarehousesNeverClash) {
    sale(u"1"_qs, u"Hotově"_qs, "500");
    sale(u"2"_qs, u"Hotově"_qs, "300", "0", u"2026-03-05"_qs, "T", u"02"_qs);
    tx->commitRetaining();
    db::Database other;
    other.connect(dbs().firmParams());
    db::Transaction otherTx(other);
    otherTx.start();
    // first and second run on separate connections and transactions, and both draw 000001 before
    // either stores.
    RetailClosing first = closing();
    RetailClosing second(other, otherTx, dialogs, centre(), u"02"_qs, true);
    ClosingRecord r1, r2;
    r1.number = first.DalsiCisloUzaverky();
    r2.number = second.DalsiCisloUzaverky();
    r1.date = r2.date = kToday;
    ASSERT_EQ(r1.number, r2.number);
    const ClosingTakings t2 = second.SectiTrzby(kToday);
    // store sets the final number into the record, so r2 ends as 000002 although both records
    // started as 000001.
    ASSERT_TRUE(first.store(r1, first.SectiTrzby(kToday), Decimal()));
    ASSERT_TRUE(second.store(r2, t2, Decimal()));
    EXPECT_EQ(r1.number, u"000001"_qs);
    EXPECT_EQ(r2.number, u"000002"_qs);
    EXPECT_EQ(lockOf(u"1"_qs), u"TUZA-000001"_qs);
    EXPECT_EQ(lockOf(u"2"_qs), u"TUZA-000002"_qs);
    otherTx.commit();

    // One number in both warehouses: each closing keeps to its own sales.
    sale(u"3"_qs, u"Hotově"_qs, "70");
    sale(u"4"_qs, u"Hotově"_qs, "40", "0", u"2026-03-05"_qs, "T", u"02"_qs);
    for (const char* warehouse : {"01", "02"}) {
        // Both rows share number 000005 and differ only in ID_SKLAD, each holding the cash of its
        // own sale, 70 or 40.
        run(QStringLiteral("insert into MAL_UZAVER (CISLO_DOKLADU, STRED, ID_SKLAD, DATUM, "
                           "TRZBA_HOTOVE, TRZBA_KARTOU) values ('000005', '001', '%1', "
                           "'2026-03-05', %2, 0)")
                .arg(QLatin1String(warehouse), warehouse[1] == '1' ? u"70"_qs : u"40"_qs));
        // Each pass locks only its own warehouse's sale, so sales 3 and 4 carry the same
        // reference.
        run(QStringLiteral("update DOKLADY set UZAVRENO = 'T', DOKLAD = 'UZA-000005' where "
                           "ID_SKLAD = '%1' and CISLO_DOKLADU in ('3', '4')")
                .arg(QLatin1String(warehouse)));
    }
    RetailClosing onSecond(firm(), *tx, dialogs, centre(), u"02"_qs, true);
    EXPECT_TRUE(closing().KontrolaUzaverky(u"000005"_qs).isEmpty());
    EXPECT_TRUE(onSecond.KontrolaUzaverky(u"000005"_qs).isEmpty());
    dialogs.answer(DialogButton::Yes);
    // Removing in warehouse "01" unlocks sale 3 only; warehouse "02"'s closing and sale 4 stay as
    // they were.
    ASSERT_TRUE(closing().remove(u"000005"_qs));
    EXPECT_EQ(lockOf(u"3"_qs), u"F"_qs);
    EXPECT_EQ(lockOf(u"4"_qs), u"TUZA-000005"_qs);
    EXPECT_TRUE(onSecond.read(u"000005"_qs));
}

TEST_F(RetailClosingTest, LocationImportTakesClosingNumbersOnly) {
    // This closing belongs to centre 002 and warehouse 05, yet the import still updates it.
    run(u"insert into MAL_UZAVER (CISLO_DOKLADU, STRED, ID_SKLAD) values ('000001', '002', '05')"_qs);
    run(u"insert into MAL_UZAVER (CISLO_DOKLADU, STRED, ID_SKLAD) values ('000002', '001', '01')"_qs);
    // The closing number is in the second cell and the location in the third.
    const std::vector<QStringList> rows = {{u"x"_qs, u"1"_qs, u"Regál A"_qs},
                                           {u"x"_qs, u"2' or '1'='1"_qs, u"B"_qs},
                                           {u""_qs, u"2"_qs, u"C"_qs}};
    // The count is the number of closings updated: only row 1 is applied; row 2, whose number is
    // not numeric, is listed by its row number, and row 3 updates nothing and is not listed.
    EXPECT_EQ(closing().importLocations(rows), 1);
    EXPECT_EQ(
        scalar(u"select UMISTENI from MAL_UZAVER where CISLO_DOKLADU = '000001'"_qs).trimmed(),
        u"Regál A"_qs);
    EXPECT_TRUE(
        scalar(u"select UMISTENI from MAL_UZAVER where CISLO_DOKLADU = '000002'"_qs).isNull());
    EXPECT_EQ(dialogs.texts().last(),
              u"Hotovo\nVynechané řádky (číslo uzávěrky není číslo):\nřádek 2: 2' or '1'='1"_qs);
}

// A closing held by another workstation stops the import whole: its reason is shown, no
// "Hotovo", and the next commit stores nothing of it.
TEST_F(RetailClosingTest, LocationImportStoppedByAHeldClosingChangesNothing) {
    run(u"insert into MAL_UZAVER (CISLO_DOKLADU, STRED, ID_SKLAD) values ('000001', '001', '01')"_qs);
    run(u"insert into MAL_UZAVER (CISLO_DOKLADU, STRED, ID_SKLAD) values ('000002', '001', '01')"_qs);
    tx->commitRetaining();
    const QStringList before = dumpTables(firm());
    OtherWorkstation other(dbs().firmParams());
    // The no-op update locks closing 000002 on another connection while 000001 stays free.
    other.hold(u"update MAL_UZAVER set UMISTENI = UMISTENI where CISLO_DOKLADU = '000002'"_qs);
    // The import returns 0 even though the closing of the first row is not held.
    EXPECT_EQ(closing().importLocations({{u"x"_qs, u"1"_qs, u"A"_qs}, {u"x"_qs, u"2"_qs, u"B"_qs}}), 0);
    EXPECT_FALSE(dialogs.texts().contains(u"Hotovo"_qs));
    ASSERT_FALSE(dialogs.texts().isEmpty());
    tx->commitRetaining();
    other.letGo();
    EXPECT_EQ(dumpDifference(before, dumpTables(firm())), "");
}
