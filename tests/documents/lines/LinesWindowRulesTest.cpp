/*
 * These tests check the rules behind a document's lines window against a shared firm database.
 * They cover numbering and moving lines, discounts, fee lines, copying another document's lines,
 * workbook export, and refusals while another connection holds a row. The fixture seeds four
 * price-list items once per suite and opens a transaction per test. It builds a LinesWindowRules
 * for document 000/VFA/00001 that reports through a recording dialog service, so tests compare the
 * exact texts shown. Helpers add lines by posting and reloading, read positions and texts back
 * from the window, and read committed rows through a separate query.
 */
#include <functional>
#include <gtest/gtest.h>

#include "documents/linedialogs/LineBulkChange.h"
#include "documents/lines/LinesWindowRules.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"
#include "shell/masterdata/Committed.h"
#include "stock/StockUpdate.h"
#include "support/DecimalText.h"
#include "support/OtherWorkstation.h"
#include "support/RecordingDialogService.h"
#include "support/SharedDatabasesTest.h"

namespace {

class LinesWindowRulesTest : public SharedDatabasesTest {
protected:
    // The rows are inserted once for the whole suite, outside any test transaction, so every test
    // sees them. PC's fee code ' R1 ' carries blanks, yet the fee test counts its quantity
    // together with TV's, so the code is matched after trimming.
    static void SetUpTestSuite() {
        SharedDatabasesTest::SetUpTestSuite();
        const QString insert = QStringLiteral(
            "insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, TYP_POLOZKY, PC_A, ID_REMA) values ");
        TestDatabases::exec(
            firm(),
            {
                insert + QStringLiteral("('TV', '000', '0', 'Televize', 'Z', 1000, 'R1')"),
                insert + QStringLiteral("('PC', '000', '0', 'Počítač', 'Z', 2000, ' R1 ')"),
                insert + QStringLiteral("('R1', '000', '0', 'Recyklační poplatek', 'R', 10, null)"),
                insert + QStringLiteral("('KAB', '000', '0', 'Kabel', 'Z', 5, null)"),
            });
    }
    // Every test works inside this transaction. The lines member is built with tx in its
    // initializer, which works only because tx is declared before it.
    void SetUp() override { tx.start(); }
    // Lines with the given texts, item numbers and quantities at positions 1, 2, ...
    void add(LinesWindowRules& l, const QString& text, const QString& item = {}, int ks = 1,
             const char* zakl = nullptr) {
        // The line takes the next free position, so three calls on an empty document give 1, 2, 3
        // even after gaps elsewhere.
        auto line = l.newLine(l.nextPoradi());
        line->setField(QStringLiteral("TEXT"), text);
        if (!item.isEmpty()) line->setField(QStringLiteral("ID_CENIK"), item);
        line->setField(QStringLiteral("KS"), Decimal(ks));
        line->setField(QStringLiteral("SAZBA_DPH"), Decimal(21));
        // The price comes as text through dec so that values such as "100" stay exact decimals.
        if (zakl) line->setField(QStringLiteral("ZAKL_CENA"), dec(zakl));
        // Post then reload: row indexes used right after an add only see the new line once the
        // window is reloaded.
        l.post(*line);
        l.reload();
    }
    // The committed lines of a document: position, text, discount, unit.
    static QString committedLines(const QString& where) {
        // SLEVA and MJ are wrapped in coalesce because concatenating a null in SQL nulls the whole
        // row text; a missing discount or unit shows as '-'.
        return committedRows(firm(), QStringLiteral("select PORADI || '=' || TEXT || '/' || "
                                                    "coalesce(SLEVA, '-') || '/' || coalesce(MJ, '-') "
                                                    "from POHYB") +
                                         where + QStringLiteral(" order by PORADI"))
            .join(u' ');
    }
    // Each row becomes "position=text", so gaps show, e.g. after openGap(2) the rows read 1=a 3=b
    // 4=c.
    QStringList texts(const LinesWindowRules& l) {
        QStringList t;
        for (int r = 0; r < l.count(); ++r)
            t << QString::number(l.poradi(r)) + u'=' +
                     l.value(r, QStringLiteral("TEXT")).toString();
        return t;
    }
    RecordingDialogService dialogs;
    db::Transaction tx{firm()};
    // Document 000/VFA/00001 in warehouse "0"; every message it raises lands in dialogs.
    LinesWindowRules lines{firm(),
                           tx,
                           {QStringLiteral("000"), QStringLiteral("VFA"), QStringLiteral("00001")},
                           QStringLiteral("0"),
                           dialogs};
};

TEST_F(LinesWindowRulesTest, NewInsertedAndMovedLinesKeepTheirPositions) {
    add(lines, QStringLiteral("a"));
    add(lines, QStringLiteral("b"));
    add(lines, QStringLiteral("c"));
    EXPECT_EQ(texts(lines), QStringList({"1=a", "2=b", "3=c"}));
    // A freshly posted line carries AKTUALIZUJ 'T' and ROZPUSTIT 'F'; the values are trimmed
    // because the columns may be padded.
    EXPECT_EQ(lines.value(0, QStringLiteral("AKTUALIZUJ")).trimmed(), QStringLiteral("T"));
    EXPECT_EQ(lines.value(0, QStringLiteral("ROZPUSTIT")).trimmed(), QStringLiteral("F"));
    // A cancelled insert leaves the gap.
    lines.openGap(2);
    EXPECT_EQ(texts(lines), QStringList({"1=a", "3=b", "4=c"}));
    auto inserted = lines.newLine(2, false);
    inserted->setField(QStringLiteral("TEXT"), QStringLiteral("new"));
    lines.post(*inserted);
    lines.reload();
    EXPECT_EQ(texts(lines), QStringList({"1=a", "2=new", "3=b", "4=c"}));

    // move returns the line's new position. The first line cannot go up and the last cannot go
    // down, so 1 and 4 come back unchanged, while moving 2 up swaps "new" and "a".
    EXPECT_EQ(lines.move(1, true), 1);
    EXPECT_EQ(lines.move(4, false), 4);
    EXPECT_EQ(lines.move(2, true), 1);
    EXPECT_EQ(texts(lines), QStringList({"1=new", "2=a", "3=b", "4=c"}));
    EXPECT_EQ(lines.move(3, false), 4);
    EXPECT_EQ(texts(lines), QStringList({"1=new", "2=a", "3=c", "4=b"}));

    EXPECT_TRUE(lines.remove(2));
    EXPECT_EQ(texts(lines), QStringList({"1=new", "3=c", "4=b"}));
    // The next position is one past the highest used (4), not the row count plus one, so removing
    // position 2 leaves its gap.
    EXPECT_EQ(lines.nextPoradi(), 5);
    // search is case-insensitive and returns a row index, not a position: "b" sits in row 2 at
    // position 4.
    EXPECT_EQ(lines.search(QStringLiteral("B"), 0), 2);
}

TEST_F(LinesWindowRulesTest, DiscountOnAllPricedLinesAndATypoChangesNothing) {
    // Two pieces at base price 100, followed by a text line with no price.
    add(lines, QStringLiteral("Kabel UTP"), {}, 2, "100");
    add(lines, QStringLiteral("text"));
    // "1O" has a letter O instead of zero: the discount is refused with the conversion message and
    // no line is touched.
    EXPECT_FALSE(lines.applyDiscount(QStringLiteral("1O")));
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("chyba při převodu hodnoty"));
    EXPECT_TRUE(lines.value(0, QStringLiteral("SLEVA")).isNull());
    EXPECT_FALSE(lines.applyDiscount(QStringLiteral(" % ")));
    // Blanks, a sign and a percent sign are accepted. 10 % off 100 gives 90 a piece, 180 for two,
    // and 217.8 with 21 % VAT.
    ASSERT_TRUE(lines.applyDiscount(QStringLiteral("- 10 %")));
    EXPECT_EQ(lines.value(0, QStringLiteral("JEDN_CENA")).toDecimal(), dec("90"));
    EXPECT_EQ(lines.value(0, QStringLiteral("CENA_CELKEM")).toDecimal(), dec("180"));
    EXPECT_EQ(lines.value(0, QStringLiteral("CENA_S_DPH")).toDecimal(), dec("217.8"));
    EXPECT_TRUE(lines.value(1, QStringLiteral("SLEVA")).isNull());
    EXPECT_EQ(lines.search(QStringLiteral("kabel"), 0), 0);
}

TEST_F(LinesWindowRulesTest, FeeLinesSumTheQuantitiesAtTheGivenRate) {
    add(lines, QStringLiteral("Televize"), QStringLiteral("TV"), 2);
    add(lines, QStringLiteral("Poznámka"));
    add(lines, QStringLiteral("Počítač"), QStringLiteral("PC"), 3);
    add(lines, QStringLiteral("Zrušená položka"), QStringLiteral("STARA"), 4);
    add(lines, QStringLiteral("Kabel"), QStringLiteral("KAB"), 6);
    // TV (2) and PC (3) share fee R1, so one fee line of 5 pieces is added. At R1's price of 10
    // and the given 21 % rate it comes to 5 × 10 × 1.21 = 60.5 with VAT.
    EXPECT_EQ(lines.addRemaLines(Decimal(21)), 1);
    // A line whose item the price list does not hold (a text line too) is reported by the
    // item look-up first; every line without a fee code is named.
    EXPECT_EQ(dialogs.texts(),
              QStringList({"SetSQLCenik2 nenalezlo v ceniku požadovaný záznam \r__",
                           "Položka specifikace  nemá uveden REMA kód.",
                           "SetSQLCenik2 nenalezlo v ceniku požadovaný záznam \r_STARA_",
                           "Položka specifikace STARA nemá uveden REMA kód.",
                           "Položka specifikace KAB nemá uveden REMA kód."}));
    ASSERT_EQ(lines.count(), 6);
    EXPECT_EQ(lines.poradi(5), 6);
    EXPECT_EQ(lines.value(5, QStringLiteral("TYP_POLOZKY")).trimmed(), QStringLiteral("R"));
    EXPECT_EQ(lines.value(5, QStringLiteral("KS")).toDecimal(), Decimal(5));
    EXPECT_EQ(lines.value(5, QStringLiteral("MJ")).trimmed(), QStringLiteral("rec"));
    EXPECT_EQ(lines.value(5, QStringLiteral("SAZBA_DPH")).toDecimal(), Decimal(21));
    EXPECT_EQ(lines.value(5, QStringLiteral("CENA_S_DPH")).toDecimal(), dec("60.5"));
}

TEST_F(LinesWindowRulesTest, TakeOverAppendsAnotherDocumentsLinesOfAKnownKind) {
    // The source document's kind is stored padded as "DL " but is looked up below as "DL".
    LinesWindowRules source(firm(), tx,
                            {QStringLiteral("000"), QStringLiteral("DL "), QStringLiteral("00007")},
                            QStringLiteral("0"), dialogs);
    add(source, QStringLiteral("x"), QStringLiteral("KAB"), 4);
    add(source, QStringLiteral("y"));
    add(lines, QStringLiteral("own"));
    // The source's two lines are appended after the own line, renumbered 2 and 3, and take this
    // document's kind VFA.
    EXPECT_EQ(lines.takeOver(QStringLiteral("DL"), QStringLiteral("00007")), 2);
    EXPECT_EQ(texts(lines), QStringList({"1=own", "2=x", "3=y"}));
    EXPECT_EQ(lines.value(1, QStringLiteral("KS")).toDecimal(), Decimal(4));
    EXPECT_EQ(lines.value(1, QStringLiteral("DOKLAD_TYP")).trimmed(), QStringLiteral("VFA"));
    // A kind containing a quote is not one of the known kinds: it is named in a message and
    // nothing is copied.
    EXPECT_EQ(lines.takeOver(QStringLiteral("DL' or '1'='1"), QStringLiteral("00007")), 0);
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Neznámý druh dokladu: DL' or '1'='1"));
    // A number with an SQL condition appended matches no document, so nothing is copied.
    EXPECT_EQ(lines.takeOver(QStringLiteral("DL"), QStringLiteral("00007' or '1'='1")), 0);

    lines.removeAll();
    EXPECT_EQ(lines.count(), 0);
}

}  // namespace

#include <QFile>
#include <QTemporaryDir>

#include "documents/lines/CenikLookup.h"
#include "documents/lines/LinesWorkbook.h"

namespace {

TEST_F(LinesWindowRulesTest, LinesAreWrittenAsAWorkbook) {
    add(lines, QStringLiteral("Televize"), QStringLiteral("TV"), 2, "1000");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("specifikace.xlsx"));
    // The look-up reads the price list of centre 000 and warehouse 0 for the workbook writer.
    CenikLookup lookup(firm(), tx, QStringLiteral("000"), QStringLiteral("0"));
    ASSERT_TRUE(LinesWorkbook::write(lines, path, QStringLiteral("V-ORKA DEMO2026"), &lookup));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Every .xlsx file is a zip container and starts with "PK".
    EXPECT_TRUE(file.read(2) == "PK");  // a zip container, as every .xlsx is
    // A folder that does not exist makes write return false; a null look-up is accepted.
    EXPECT_FALSE(LinesWorkbook::write(lines, dir.filePath(QStringLiteral("no/such/folder.xlsx")),
                                      QStringLiteral("x"), nullptr));
}

}  // namespace

#include "platform/db/Query.h"

namespace {

TEST_F(LinesWindowRulesTest, ALineThatCannotBeDeletedIsReported) {
    // This line is committed outside the test transaction, so the other transaction below can lock
    // it.
    TestDatabases::exec(
        firm(),
        {QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, TEXT) "
                        "values ('000', 'VFA', '00099', 1, 'held')")});
    db::Transaction other(firm());
    db::Query hold(firm(), other);
    hold.setSql(QStringLiteral("update POHYB set TEXT = 'mine' where CISLO_DOKLADU = '00099'"));
    // The update is left uncommitted, so the other transaction holds the row until its rollback.
    hold.execute();
    LinesWindowRules held(firm(), tx,
                          {QStringLiteral("000"), QStringLiteral("VFA"), QStringLiteral("00099")},
                          QStringLiteral("0"), dialogs);
    // Deleting a held row fails, and remove reports it instead of throwing.
    EXPECT_FALSE(held.remove(1));
    ASSERT_FALSE(dialogs.texts().isEmpty());
    EXPECT_TRUE(
        dialogs.texts().last().startsWith(QStringLiteral("Položku specifikace nelze smazat.")));
    other.rollback();
    // The row was committed outside tx, so it has to be deleted explicitly.
    TestDatabases::exec(firm(),
                        {QStringLiteral("delete from POHYB where CISLO_DOKLADU = '00099'")});
}

// Another workstation's save of item KAB holds its card and writes every line of KAB, this
// document's too: the line editor's post of that line is refused in the saves' words (the
// row is held), nothing of it is held, and once the other save is committed the same post
// goes through.
TEST_F(LinesWindowRulesTest, ALineAnotherSavesStockUpdateHoldsIsRefusedInWordsAndPostsLater) {
    const QString where = QStringLiteral(" where STRED = '000' and DOKLAD_TYP = 'DL' and "
                                         "CISLO_DOKLADU = '00077'");
    // The line is committed outside the test transaction so that the second connection's stock
    // save can reach it.
    TestDatabases::exec(
        firm(), {QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, "
                                "DATUM, ID_CENIK, ID_SKLAD, SKLAD, PRIJEM, KS, JEDN_CENA, TEXT) "
                                "values ('000', 'DL', '00077', 1, '2026-03-05', 'KAB', '0', 'T', "
                                "'F', 2, 5, 'Kabel')")});
    LinesWindowRules own(firm(), tx,
                         {QStringLiteral("000"), QStringLiteral("DL"), QStringLiteral("00077")},
                         QStringLiteral("0"), dialogs);
    db::Database second;
    second.connect(dbs().firmParams());
    {
        db::Transaction save(second);
        // The save on the second connection writes every KAB line and keeps them held until its
        // commit.
        UpdateStockItems(second, save, QStringLiteral("000"), QStringLiteral("0"),
                         {QStringLiteral("KAB")});
        auto line = own.editLine(1);
        ASSERT_TRUE(line);
        line->setField(QStringLiteral("KS"), Decimal(3));
        EXPECT_FALSE(own.post(*line));
        ASSERT_FALSE(dialogs.texts().isEmpty());
        EXPECT_TRUE(dialogs.texts().last().startsWith(
            QStringLiteral("Záznam právě upravuje jiný uživatel - uložení nebylo provedeno\n")))
            << dialogs.texts().last().toStdString();
        // The refused post must leave nothing queued in the test transaction.
        EXPECT_FALSE(tx.hasHeldWrites());
        save.commit();
        // Once the other save commits, the same dataset posts without change.
        EXPECT_TRUE(own.post(*line));
    }
    // Held writes are replayed before the commit, and the committed quantity is read back as the
    // integer 3.
    tx.runHeldWrites();
    tx.commit();
    EXPECT_EQ(committedRows(firm(), QStringLiteral("select cast(KS as integer) from POHYB") + where),
              QStringList{QStringLiteral("3")});
    TestDatabases::exec(firm(), {QStringLiteral("delete from POHYB") + where});
}

// A command of several statements meets a line another workstation holds part way through:
// it fails whole, so the document's save commits none of it.
TEST_F(LinesWindowRulesTest, ACommandStoppedByAHeldLineIsTakenBackWhole) {
    const DocumentKey key{QStringLiteral("000"), QStringLiteral("VFA"), QStringLiteral("00009")};
    const QString where = QStringLiteral(" where STRED = '000' and DOKLAD_TYP = 'VFA' and "
                                         "CISLO_DOKLADU = '00009'");
    const struct {
        const char* name;
        int held;  // PORADI of the held line; the lines before it in the command are written
        std::function<void(LinesWindowRules&)> command;
    } cases[] = {
        {"move up", 2, [](LinesWindowRules& l) { l.move(2, true); }},
        {"gap", 1, [](LinesWindowRules& l) { l.openGap(1); }},
        {"discount", 3, [](LinesWindowRules& l) { l.applyDiscount(QStringLiteral("10")); }},
        {"bulk change", 3, [this, key](LinesWindowRules&) {
             LineBulkChange change;
             change.mj = QStringLiteral("kg");
             // The bulk change writes through its own call on the shared transaction, not through
             // the window.
             change.apply(firm(), tx, key, {1, 2, 3});
         }},
    };
    for (const auto& c : cases) {
        // The previous case's transaction is closed so that the delete of its lines is not blocked
        // by it.
        tx.commit();
        TestDatabases::exec(firm(), {QStringLiteral("delete from POHYB") + where});
        tx.start();
        LinesWindowRules own(firm(), tx, key, QStringLiteral("0"), dialogs);
        for (const char* text : {"a", "b", "c"}) add(own, QString::fromLatin1(text), {}, 1, "100");
        // commitRetaining makes a, b, c visible to the other workstation while keeping the
        // transaction open; the committed text is the baseline.
        tx.commitRetaining();
        const QString before = committedLines(where);

        OtherWorkstation other(dbs().firmParams());
        // The no-op update is enough to hold the chosen line.
        other.hold(QStringLiteral("update POHYB set TEXT = TEXT") + where +
                   QStringLiteral(" and PORADI = %1").arg(c.held));
        try {
            c.command(own);
            ADD_FAILURE() << c.name << ": the held line did not stop it";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.isUpdateConflict()) << c.name << ": " << e.message().toStdString();
        }
        // Lines written before the held one must not reach this commit: the whole command has to
        // be undone.
        tx.commitRetaining();  // the document's save
        other.letGo();
        EXPECT_EQ(committedLines(where), before) << c.name;
        // After the reload the window shows a, b, c at 1 to 3 again, so no renumbering or gap
        // survives the failed command.
        own.reload();
        EXPECT_EQ(texts(own), QStringList({"1=a", "2=b", "3=c"})) << c.name;
    }
    tx.commit();
    TestDatabases::exec(firm(), {QStringLiteral("delete from POHYB") + where});
}

}  // namespace
