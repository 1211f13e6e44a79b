/*
 * Tests for Tobj_prikaz, which builds payment orders and exports them for the bank as a pair of
 * files: one of items and one of the header. An order is opened with NovyPrikaz, filled with
 * NovaPolozka and closed with FinalizePrikaz. It is later found again with LocatePrikaz and
 * written with ExportUDR1. Each test shares one firm database, one transaction, a recording dialog
 * service and a temporary output folder, so both the stored rows and the shown messages can be
 * checked. The tests pin the exact exported bytes, when a pair counts as belonging together, the
 * order in which an earlier pair is removed, and the refusals for bad items, mismatched totals and
 * negative amounts.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

#include "money/OvereniUctu.h"
#include "money/Tobj_prikaz.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/textcodec/TextCodec.h"
#include "support/RecordingDialogService.h"
#include "support/TestDatabases.h"

namespace {

class Tobj_prikazTest : public ::testing::Test {
protected:
    // dbs_ is declared before tx_, so it is constructed first; the transaction can only be opened
    // on a firm database that already exists.
    Tobj_prikazTest() : tx_(dbs_.firm()) {}

    // Returns -1 when the query yields no row, so a missing result cannot be mistaken for a count
    // of zero.
    int count(const QString& sql) {
        db::Query q(dbs_.firm(), tx_);
        q.setSql(sql);
        q.execute();
        return q.next() ? int(q.value(0).toInt()) : -1;
    }
    // A file that cannot be opened reads as "<missing>" rather than as empty bytes, so a byte
    // comparison against the expected content fails visibly.
    QByteArray read(const QString& name) {
        QFile f(QDir(out_.path()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The due date 2026-12-15 set here reappears as 15.12.2026 in every items row, and SS lands in
    // the header file; an empty SS leaves that field empty.
    void setHeader(int cislo, const QString& ss) {
        db::Query q(dbs_.firm(), tx_);
        q.setSql(QStringLiteral(
            "update PRIKAZ set SPLATNOST = :D, SS = :SS where CISLO = :C and STRED = 'P1'"));
        q.setParams({{QStringLiteral("D"), QDate(2026, 12, 15)}, {QStringLiteral("SS"), ss},
                     {QStringLiteral("C"), cislo}});
        q.execute();
    }

    TestDatabases dbs_;
    db::Transaction tx_;
    RecordingDialogService dialogs_;
    QTemporaryDir out_;
    // Bank codes passed to Tobj_prikaz as the valid ones; 0801 is not in the set, which triggers
    // the bank-code warning in the bad-item test.
    const QSet<QString> kody_{QStringLiteral("0800"), QStringLiteral("0100")};
};

TEST_F(Tobj_prikazTest, AnOrderIsExportedForTheBankInBothFiles) {
    Tobj_prikaz p(dbs_.firm(), tx_, kody_, dialogs_);
    p.NovyPrikaz(QStringLiteral("2000145399"), QStringLiteral("0800"), QStringLiteral("P1"));
    // The amounts are 1000 and fromScaled(2345, 1), which is 234.5; together they give the 1234.5
    // checked below. The third item has amount zero, so it is not stored and DPRIKAZ keeps 2 rows.
    p.NovaPolozka(QStringLiteral("19-123457"), QStringLiteral("0800"), Decimal::fromInt(1000),
                  QStringLiteral("12"), QStringLiteral("0308"), QString(),
                  QStringLiteral("Úhrada; žluťoučký kůň\r\nč. 12"), QString());
    p.NovaPolozka(QStringLiteral("123457"), QStringLiteral("0100"), Decimal::fromScaled(2345, 1),
                  QStringLiteral("13"), QString(), QStringLiteral("7"), QStringLiteral("Nájem"), QString());
    p.NovaPolozka(QStringLiteral("123457"), QStringLiteral("0100"), Decimal(), QString(), QString(),
                  QString(), QStringLiteral("nic"), QString());  // amount 0: no item
    p.FinalizePrikaz();
    EXPECT_TRUE(dialogs_.texts().isEmpty()) << dialogs_.texts().join(u'|').toStdString();
    EXPECT_EQ(p.cislo(), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DPRIKAZ where CISLO = 1 and STRED = 'P1'")), 2);
    EXPECT_EQ(p.GetSumaPrikazu(), Decimal::fromScaled(12345, 1));
    setHeader(1, QStringLiteral("0558"));

    Tobj_prikaz e(dbs_.firm(), tx_, kody_, dialogs_);
    ASSERT_TRUE(e.LocatePrikaz(QStringLiteral("P1"), 1));
    QString guid = QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000ABCD}");
    ASSERT_TRUE(e.ExportUDR1(out_.path(), guid, QDate(2026, 12, 13)));
    // The text is written without diacritics, and ';', CR and LF each become a space. So "Úhrada;
    // žluťoučký kůň\r\nč. 12" becomes "Uhrada  zlutoucky kun  c. 12" with double spaces. The same
    // text fills POPIS1 and POPIS_PRIKAZCE, and decimals use a comma (234,5).
    EXPECT_EQ(read(Tobj_prikaz::souborPolozek()),
              QByteArray("SPLATNOST;CASTKA;MENA;URGENTNI;PROTI_UCET;PROTI_BANKA;VS;KS;SS;POPIS1;POPIS2;"
                         "POPIS3;POPIS4;POPIS_PRIKAZCE\r\n"
                         "15.12.2026;1000;CZK;0;19-123457;0800;12;0308;;Uhrada  zlutoucky kun  c. 12;;;;"
                         "Uhrada  zlutoucky kun  c. 12\r\n"
                         "15.12.2026;234,5;CZK;0;123457;0100;13;;7;Najem;;;;Najem\r\n"));
    // The creation date comes from the third argument of ExportUDR1, SUMA_KC is the item total
    // 1234,5, and the caller's guid closes the row.
    EXPECT_EQ(read(Tobj_prikaz::souborHlavicky()),
              QByteArray("DATUM_VYTVORENI;ZDROJOVY_UCET;KOD_BANKY;SUMA_KC;MENA;SS;RADEK;ID_PRIKAZU_KONTROLA\r\n"
                         "13.12.2026;2000145399;0800;1234,5;CZK;0558;0;{0A1B2C3D-0000-4000-8000-00000000ABCD}\r\n"));
    // Exactly the two files of the pair remain; no other file is left behind in the folder.
    EXPECT_EQ(QDir(out_.path()).entryList(QDir::Files).size(), 2);

    // An empty guid gets a fresh one in the registry form; an empty SS leaves its field empty.
    setHeader(1, QString());
    QString fresh;
    // fresh is passed empty and receives the generated guid by reference. The checks below require
    // braces and upper case, and the header row must end with that same guid.
    ASSERT_TRUE(e.ExportUDR1(out_.path(), fresh, QDate(2026, 12, 13)));
    EXPECT_TRUE(fresh.startsWith(u'{') && fresh.endsWith(u'}') && fresh == fresh.toUpper());
    EXPECT_TRUE(read(Tobj_prikaz::souborHlavicky()).endsWith(";CZK;;0;" + fresh.toLatin1() + "\r\n"));
}

// The bank's exporter takes the pair only as one export wrote it: never the items of another
// order beside the header, never one file alone (what a kill between the renames leaves).
TEST_F(Tobj_prikazTest, APairIsTakenOnlyWhenItsFilesBelongTogether) {
    Tobj_prikaz p(dbs_.firm(), tx_, kody_, dialogs_);
    p.NovyPrikaz(QStringLiteral("2000145399"), QStringLiteral("0800"), QStringLiteral("P1"));
    p.NovaPolozka(QStringLiteral("19-123457"), QStringLiteral("0800"), Decimal::fromInt(1000),
                  QStringLiteral("12"), QString(), QString(), QStringLiteral("A"), QString());
    p.FinalizePrikaz();
    p.NovyPrikaz(QStringLiteral("2000145399"), QStringLiteral("0800"), QStringLiteral("P1"));
    p.NovaPolozka(QStringLiteral("19-123457"), QStringLiteral("0800"), Decimal::fromInt(700),
                  QStringLiteral("13"), QString(), QString(), QStringLiteral("B"), QString());
    p.FinalizePrikaz();
    setHeader(1, QString());
    setHeader(2, QString());
    const QDir out(out_.path());
    // A second folder holds order 2's pair, so that its items file can later be copied beside
    // order 1's header.
    QTemporaryDir other;
    QString second;
    ASSERT_TRUE(p.LocatePrikaz(QStringLiteral("P1"), 2));
    ASSERT_TRUE(p.ExportUDR1(other.path(), second));
    QString first;
    ASSERT_TRUE(p.LocatePrikaz(QStringLiteral("P1"), 1));
    ASSERT_TRUE(p.ExportUDR1(out_.path(), first));
    // The pair is accepted for the guid it was written with; the guid of order 2's export is
    // rejected in this folder even though both files are present.
    EXPECT_TRUE(Tobj_prikaz::PairBelongsTogether(out_.path(), first));
    EXPECT_FALSE(Tobj_prikaz::PairBelongsTogether(out_.path(), second));

    const QByteArray items = read(Tobj_prikaz::souborPolozek());
    const QString itemFile = out.filePath(Tobj_prikaz::souborPolozek());
    // Removing the items leaves the header alone, as a kill between the renames would.
    QFile::remove(itemFile);
    EXPECT_FALSE(Tobj_prikaz::PairBelongsTogether(out_.path(), first));  // the header alone
    // Items from the other order's export, placed beside this header, must still be rejected.
    ASSERT_TRUE(QFile::copy(QDir(other.path()).filePath(Tobj_prikaz::souborPolozek()), itemFile));
    EXPECT_FALSE(Tobj_prikaz::PairBelongsTogether(out_.path(), first));  // another order's items
    QFile::remove(out.filePath(Tobj_prikaz::souborHlavicky()));
    EXPECT_FALSE(Tobj_prikaz::PairBelongsTogether(out_.path(), first));  // the items alone
    EXPECT_FALSE(items.isEmpty());
}

// A program killed between the removals of the earlier pair (here stopped by an exception at
// that point) leaves no header without its items: the header goes first.
TEST_F(Tobj_prikazTest, AnExportStoppedWhileRemovingTheOldPairLeavesNoLoneHeader) {
    Tobj_prikaz p(dbs_.firm(), tx_, kody_, dialogs_);
    p.NovyPrikaz(QStringLiteral("2000145399"), QStringLiteral("0800"), QStringLiteral("P1"));
    p.NovaPolozka(QStringLiteral("19-123457"), QStringLiteral("0800"), Decimal::fromInt(1000),
                  QStringLiteral("12"), QString(), QString(), QStringLiteral("A"), QString());
    p.FinalizePrikaz();
    setHeader(1, QString());
    QString first;
    ASSERT_TRUE(p.ExportUDR1(out_.path(), first));
    ASSERT_TRUE(Tobj_prikaz::PairBelongsTogether(out_.path(), first));

    // The hook runs after the first file of the earlier pair has been removed; throwing from it
    // stands in for the program being killed at that moment.
    p.afterFirstRemoval = [] { throw std::runtime_error("killed"); };
    QString second;
    EXPECT_THROW(p.ExportUDR1(out_.path(), second), std::runtime_error);
    const QDir out(out_.path());
    EXPECT_FALSE(out.exists(Tobj_prikaz::souborHlavicky()));
    EXPECT_TRUE(out.exists(Tobj_prikaz::souborPolozek()));  // items alone: no reader takes them
    EXPECT_FALSE(Tobj_prikaz::PairBelongsTogether(out_.path(), first));

    // A header that cannot be removed (here a folder of that name) keeps the items beside it.
    p.afterFirstRemoval = nullptr;
    // A non-empty folder with the header's name cannot be removed as a file. The export then fails
    // with a dialog and leaves the items untouched.
    ASSERT_TRUE(out.mkpath(Tobj_prikaz::souborHlavicky() + QStringLiteral("/x")));
    dialogs_.clear();
    EXPECT_FALSE(p.ExportUDR1(out_.path(), second));
    EXPECT_TRUE(out.exists(Tobj_prikaz::souborPolozek()));
    EXPECT_EQ(dialogs_.texts(), QStringList{QStringLiteral("Soubory příkazu nelze zapsat do složky ") + out_.path()});
}

TEST_F(Tobj_prikazTest, ABadItemIsWarnedWrittenAndThenRefusedByTheExport) {
    {
        // An earlier export leaves its pair behind.
        QFile f(QDir(out_.path()).filePath(Tobj_prikaz::souborPolozek()));
        // A leftover file from an earlier export; the empty folder checked at the end shows that
        // it does not survive the refused export either.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    Tobj_prikaz p(dbs_.firm(), tx_, kody_, dialogs_);
    p.NovyPrikaz(QStringLiteral("2000145399"), QStringLiteral("0800"), QStringLiteral("P1"));
    // Three faults in one item: account 123456 fails the modulo 11 check, 0801 is not in kody_,
    // and VS "1a" contains a letter. Each warning is followed by
    // "account/bank\rdescription\rnote", and the item is still stored.
    p.NovaPolozka(QStringLiteral("123456"), QStringLiteral("0801"), Decimal::fromInt(50),
                  QStringLiteral("1a"), QString(), QString(), QStringLiteral("X"), QStringLiteral("pozn"));
    const QString item = QStringLiteral("123456/0801\rX\rpozn");
    EXPECT_EQ(dialogs_.texts(),
              (QStringList{QStringLiteral("Neplatné číslo účtu:\r") + item,
                           QStringLiteral("upozornění - kód banky nebyl nalezen v seznamu platných kódů bank\r") + item,
                           QStringLiteral("pole VS obsahuje neplatné znaky:\r") + item + QStringLiteral("\rVS=_1a_")}));
    p.FinalizePrikaz();
    EXPECT_EQ(count(QStringLiteral("select count(*) from DPRIKAZ where STRED = 'P1'")), 1);

    dialogs_.clear();
    QString guid;
    EXPECT_FALSE(p.ExportUDR1(out_.path(), guid));
    EXPECT_EQ(dialogs_.texts(), QStringList{QStringLiteral("Exportovat tento příkaz do UDR nelze z důvodů chyb")});
    // The log holds one line per faulty item: its order number, account/bank, then each fault
    // followed by ";".
    EXPECT_EQ(p.log(), QStringList{QStringLiteral(
                           "1 123456/0801 CHYBA modulo 11; ověřte kód banky - nenalezen v databázi; pole VS "
                           "obsahuje nepovolené znaky;")});
    EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(Tobj_prikazTest, AnOrderWithoutItemsIsRemovedAndATotalThatDiffersIsRefused) {
    Tobj_prikaz p(dbs_.firm(), tx_, kody_, dialogs_);
    p.NovyPrikaz(QStringLiteral("2000145399"), QStringLiteral("0800"), QStringLiteral("P1"));
    p.FinalizePrikaz();
    // FinalizePrikaz on an order without items removes its header, so it can no longer be located.
    EXPECT_EQ(count(QStringLiteral("select count(*) from PRIKAZ where STRED = 'P1'")), 0);
    EXPECT_FALSE(p.LocatePrikaz(QStringLiteral("P1"), 1));

    p.NovyPrikaz(QStringLiteral("2000145399"), QStringLiteral("0800"), QStringLiteral("P1"));
    p.NovaPolozka(QStringLiteral("123457"), QStringLiteral("0800"), Decimal::fromInt(10), QString(), QString(),
                  QString(), QStringLiteral("a"), QString());
    p.FinalizePrikaz();
    // Another centre numbers its orders on its own.
    p.NovyPrikaz(QStringLiteral("2000145399"), QStringLiteral("0800"), QStringLiteral("P2"));
    // Numbering is per centre: P2 starts again at 1 even though P1 already has an order 1.
    EXPECT_EQ(p.cislo(), 1);
    p.FinalizePrikaz();

    {
        db::Query q(dbs_.firm(), tx_);
        // The header total 10.02 no longer matches the items' 10, so the export is refused with
        // both totals shown using decimal commas.
        q.setSql(QStringLiteral("update PRIKAZ set CELKOVA_CASTKA = 10.02 where STRED = 'P1'"));
        q.execute();
    }
    ASSERT_TRUE(p.LocatePrikaz(QStringLiteral("P1"), 1));
    dialogs_.clear();
    QString guid;
    EXPECT_FALSE(p.ExportUDR1(out_.path(), guid));
    EXPECT_EQ(dialogs_.texts(),
              (QStringList{QStringLiteral("Nekonzistence příkazu - hlavička x položky. Nelze pokračovat"),
                           QStringLiteral("hlavička 10,02\rpoložky 10")}));
    EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Files).isEmpty());
}

// An order pays out: an item stored with a negative amount (by an earlier build) is named and
// the order is not sent to the bank.
TEST_F(Tobj_prikazTest, ANegativeItemIsNotExported) {
    Tobj_prikaz p(dbs_.firm(), tx_, kody_, dialogs_);
    p.NovyPrikaz(QStringLiteral("2000145399"), QStringLiteral("0800"), QStringLiteral("P1"));
    p.NovaPolozka(QStringLiteral("19-123457"), QStringLiteral("0800"), Decimal::fromInt(1500),
                  QStringLiteral("12"), QString(), QString(), QStringLiteral("a"), QString());
    p.FinalizePrikaz();
    {
        db::Query q(dbs_.firm(), tx_);
        // The header total is set to -1500 as well, so the totals agree and the refusal can only
        // come from the negative item itself.
        q.setSql(QStringLiteral("update DPRIKAZ set CASTKA = -1500 where STRED = 'P1'"));
        q.execute();
        q.setSql(QStringLiteral("update PRIKAZ set CELKOVA_CASTKA = -1500 where STRED = 'P1'"));
        q.execute();
    }
    ASSERT_TRUE(p.LocatePrikaz(QStringLiteral("P1"), 1));
    dialogs_.clear();
    QString guid;
    EXPECT_FALSE(p.ExportUDR1(out_.path(), guid));
    EXPECT_EQ(dialogs_.texts(),
              QStringList{QStringLiteral("Exportovat tento příkaz do UDR nelze z důvodů chyb")});
    // The negative item is named by its order number and account/bank, and nothing is written.
    EXPECT_EQ(p.log(), QStringList{QStringLiteral("1 19-123457/0800 záporná částka;")});
    EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Files).isEmpty());
}

}  // namespace
