/*
 * Tests PriceListWorkbooks, the spreadsheet side of the price list: XLSX export of chosen columns,
 * and updates read from XLS files (PC_D level, descriptions, opening states, raising PC_A to PC_C
 * and bulk ID changes). The fixture inserts items with item and writes XLS files through
 * writeXlwtWorkbook from Python list literals. A written XLSX is checked through XlsxReader for
 * values, and for cell types and styles by reading its raw parts with Python's zipfile. Every
 * books() object shares the one transaction tx; tests commit it before reading the database, and
 * failed updates must leave the rows as they were.
 */
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "StockFixture.h"
#include "platform/xlsx/XlsxReader.h"
#include "stock/PriceListBrowse.h"
#include "stock/PriceListWorkbooks.h"
#include "support/RecordingDialogService.h"
#include "support/RecordingMainWindowLink.h"
#include "support/XlwtWorkbook.h"

namespace {

class PriceListWorkbooksTest : public StockFixture {
protected:
    // Inserts into warehouse kSklad of centre stred (kStred unless given), named "Název " plus the
    // ID, with description 'popis'. pcA must be a valid Decimal, because the parse result is
    // dereferenced unchecked; sazba is stored as SAZBA_DPH unchanged and www defaults to "T".
    static void item(const char* id, const char* typ, const char* pcA, int sazba,
                     const char* www = "T", const QString& stred = kStred) {
        exec(QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, NAZEV, POPIS, "
                            "PC_A, SAZBA_DPH, WWW) values (:ID, :S, :K, :T, :N, 'popis', :PC, "
                            ":DPH, :W)"),
             {{QStringLiteral("ID"), QString::fromLatin1(id)},
              {QStringLiteral("S"), stred},
              {QStringLiteral("K"), kSklad},
              {QStringLiteral("T"), QString::fromLatin1(typ)},
              {QStringLiteral("N"), QStringLiteral("Název ") + QString::fromLatin1(id)},
              {QStringLiteral("PC"), *Decimal::parse(QString::fromLatin1(pcA))},
              {QStringLiteral("DPH"), sazba},
              {QStringLiteral("W"), QString::fromLatin1(www)}});
    }
    // Each call builds a new object over the same tx and dialogs, so a later call sees what an
    // earlier one wrote, uncommitted.
    PriceListWorkbooks books() { return PriceListWorkbooks(firm(), tx, dialogs); }
    // Runs python3 to print one member of the zip file as text and waits up to 60 s. Only stdout
    // is returned, so a failed run gives an empty or partial string and the caller's match fails.
    static QString zipPart(const QString& file, const char* part) {
        QProcess python;
        python.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sys, zipfile; sys.stdout.write(zipfile.ZipFile("
                                     "sys.argv[1]).read(sys.argv[2]).decode())"),
                      file, QString::fromLatin1(part)});
        python.waitForFinished(60000);
        return QString::fromUtf8(python.readAllStandardOutput());
    }
    // rows is Python list literal text spliced into the script; None cells are not written and
    // stay empty, and the sheet is named List1.
    QString xls(const char* name, const QString& rows) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(writeXlwtWorkbook(path, QStringLiteral(
                                                "wb = xlwt.Workbook(encoding='utf-8')\n"
                                                "ws = wb.add_sheet('List1')\n"
                                                "for r, row in enumerate(%1):\n"
                                                "    for c, v in enumerate(row):\n"
                                                "        if v is not None: ws.write(r, c, v)\n"
                                                "wb.save(sys.argv[1])\n")
                                                .arg(rows)));
        return path;
    }

    RecordingDialogService dialogs;
    db::Transaction tx{firm()};
    QTemporaryDir dir;
};

// ID, NAZEV and "*PC_A +DPH": 100 at the basic rate of 21 % shows 121, at "0" 100; IDs stay
// texts, prices numbers; a group row has only its ID and name, every cell bold on #CCFFCC; with
// "publikovat na www" a goods item not published leaves no empty row.
TEST_F(PriceListWorkbooksTest, ExportWithChosenColumnsAndGroupRows) {
    item("001", "Z", "100", 22);
    item("002", "Z", "100", 0);
    item("003", "Z", "50", 5, "F");
    item("0G", "I1", "0", 22);
    item("004", "Z", "10", 4);
    item("X", "Z", "1", 22, "T", QStringLiteral("S2"));
    const QString file = dir.filePath(QStringLiteral("cenik.xlsx"));
    const QStringList chosen{QStringLiteral("ID"), QStringLiteral("NAZEV"),
                             QStringLiteral("*PC_A +DPH")};
    // The outcomes fix the rate mapping: 001 (SAZBA_DPH 22) at 100 shows 121, and 004 (SAZBA_DPH
    // 4) at 10 shows 11. 003 has WWW "F" and X sits in centre S2, so neither appears; the group
    // row 0G sorts last.
    ASSERT_TRUE(books().exportWorkbook(kStred, chosen, true,
                                       {Decimal(12), Decimal(21), Decimal(10)}, file));
    const std::vector<XlsxReader::Sheet> sheets = XlsxReader::read(file);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].name, QStringLiteral("cenik"));
    const std::vector<QStringList> expected{
        {"ID", "NAZEV", "*PC_A +DPH"}, {"001", "Název 001", "121"}, {"002", "Název 002", "100"},
        {"004", "Název 004", "11"},    {"0G", "Název 0G", ""}};
    EXPECT_EQ(sheets[0].rows, expected);
    const QString sheet = zipPart(file, "xl/worksheets/sheet1.xml");
    // A shared-string cell keeps "001" as text with its leading zeros, while C2 holds a plain
    // number value.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<c r=\"A2\"[^>]* t=\"s\"")).match(sheet).hasMatch())
        << "001 is a text cell";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<c r=\"C2\"[^>]*><v>121</v>")).match(sheet).hasMatch())
        << "121 is a number cell";
    EXPECT_TRUE(zipPart(file, "xl/styles.xml").contains(QStringLiteral("FFCCFFCC")));
    // The group row: three cells, the empty one too, all of one style that no other row has.
    const QRegularExpression groupCell(QStringLiteral("<c r=\"[ABC]5\" s=\"(\\d+)\""));
    QStringList styles;
    for (auto it = groupCell.globalMatch(sheet); it.hasNext();) styles << it.next().captured(1);
    ASSERT_EQ(styles.size(), 3);
    EXPECT_EQ(styles.count(styles.first()), 3);
    // That style index occurs exactly three times in the whole sheet, so only the group row's
    // cells use it.
    EXPECT_EQ(sheet.count(QStringLiteral("s=\"") + styles.first() + u'"'), 3);
}

// PC_D from price / divisor in file order for centre "000"; a divisor 0, a cell that is no
// number or a missing file refuse the whole file; an unknown ID is listed and skipped.
TEST_F(PriceListWorkbooksTest, PriceLevelDChecksEveryRowFirst) {
    item("A", "Z", "1", 22, "T", QStringLiteral("000"));
    item("B", "Z", "1", 22, "T", QStringLiteral("000"));
    const auto pcD = [] {
        return rows(QStringLiteral("select ID, PC_D, POSLEDNI_AKTUALIZACE from CENIK order by ID"), {});
    };
    const struct {
        const char* name;
        const char* rows;
        // An empty error means the file was accepted.
        const char* error;  // empty: taken
    } cases[] = {
        {"zero.xls", "[['ID','C','D'],['A',100,4],['B',10,0]]", "Řádek 3: dělitel je 0."},
        {"text.xls", "[['ID','C','D'],['A','abc',4]]", "Řádek 2: cena a dělitel musí být čísla: \"abc\", \"4\""},
        {"missing.xls", nullptr, "Aktualizační soubor neexistuje..."},
    };
    const QStringList before = pcD();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // missing.xls has no rows, so no file is written and the path points at nothing.
        const QString path = c.rows ? xls(c.name, QString::fromLatin1(c.rows))
                                    : dir.filePath(QString::fromLatin1(c.name));
        // The date is stored as POSLEDNI_AKTUALIZACE, which is read back as 4.5.2026.
        const PriceListWorkbooks::UpdateResult r = books().priceLevelD(path, QDate(2026, 5, 4));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errors.value(0), QString::fromUtf8(c.error));
        // In the zero case row 2 was valid, yet PC_D is unchanged: every row is checked before
        // anything is written.
        EXPECT_EQ(pcD(), before);
    }
    // A gets 100 / 4 = 25, then 90 / 3 = 30 from the later row; NENI is refused; the None row ends
    // reading, so B's 7 / 7 is never applied.
    const PriceListWorkbooks::UpdateResult r = books().priceLevelD(
        xls("ok.xls", QStringLiteral("[['ID','C','D'],['A',100,4],['NENI',1,1],['A',90,3],"
                                     "[None,5,5],['B',7,7]]")),
        QDate(2026, 5, 4));
    ASSERT_TRUE(r.ok) << r.errors.join(u'\n').toStdString();
    tx.commit();
    EXPECT_EQ(r.refused, QStringList{QStringLiteral("nenalezeno ID NENI")});
    // A's later row wins; reading stops at the row without an ID, so B keeps its price.
    EXPECT_EQ(pcD(), (QStringList{QStringLiteral("A|30|4.5.2026"), QStringLiteral("B||")}));
}

// Descriptions appended in file order, an unknown ID listed, one too long refuses the file;
// opening states from row 2; PC_A raised to PC_C only where it is below.
TEST_F(PriceListWorkbooksTest, DescriptionsOpeningStatesAndLevelA) {
    // "A 1" and "A-1" are separate items; A-1 starts with description Šroub, PC_A 5 and PC_C 7.
    item("A 1", "Z", "5", 22);
    exec(QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, POPIS, PC_A, PC_C) values "
                         "('A-1', :S, :K, 'Šroub', 5, 7)"),
         {{QStringLiteral("S"), kStred}, {QStringLiteral("K"), kSklad}});
    item("B", "Z", "9", 22);
    exec(QStringLiteral("update CENIK set PC_C = 8 where ID = 'B'"), {});
    // Each text is appended with its own leading space. The final check shows A-1 ending as "Šroub
    // M6 nerez", so the " M6" row given for "A 1" also landed on A-1.
    PriceListWorkbooks::UpdateResult r = books().appendDescriptions(
        xls("popis.xls", QStringLiteral("[['A 1',' M6'],['NENI','x'],['A-1',' nerez'],['B','']]")),
        kStred, kSklad, QDate(2026, 5, 4));
    ASSERT_TRUE(r.ok);
    // A refused line keeps the ID and the text it carried.
    EXPECT_EQ(r.refused, QStringList{QStringLiteral("nenalezeno ID NENI > x")});
    r = books().appendDescriptions(
        xls("dlouhy.xls", QStringLiteral("[['A-1','%1']]").arg(QString(120, u'x'))), kStred, kSklad,
        QDate(2026, 5, 4));
    // The 120-character text refuses the whole file, and the final description contains none of
    // it.
    EXPECT_FALSE(r.ok);
    // The header row is skipped; the price "2,5" is stored as given and the quantity 10 becomes
    // POCATECNI_STAV.
    r = books().openingStates(
        xls("stavy.xls", QStringLiteral("[['ID','Název','Cena','Ks'],['A-1','Šroub','2,5',10]]")),
        kStred, kSklad, QDate(2026, 5, 4));
    ASSERT_TRUE(r.ok) << r.errors.join(u'\n').toStdString();
    // Only A-1 is raised, 5 to 7; B keeps 9 because it is not below its PC_C of 8.
    EXPECT_EQ(books().raiseAToC(kStred, kSklad, {QStringLiteral("A-1"), QStringLiteral("B")},
                                QDate(2026, 5, 4)),
              1);
    tx.commit();
    EXPECT_EQ(rows(QStringLiteral("select POPIS, POCATECNI_STAV, POCATECNI_CENA, PC_A from CENIK "
                                  "where ID = :ID"),
                   QStringLiteral("A-1")),
              QStringList{QStringLiteral("Šroub M6 nerez|10|2,5|7")});
    EXPECT_EQ(rows(QStringLiteral("select PC_A from CENIK where ID = :ID"), QStringLiteral("B")),
              QStringList{QStringLiteral("9")});
}

// "Změny ID v ceníku hromadně dle XLS": pairs in file order through the browse's ID change (A
// to B, then B to C), the lines following; refused pairs listed with the reason and skipped.
// The status line names each pair.
TEST_F(PriceListWorkbooksTest, IdChangesInFileOrder) {
    item("A", "Z", "1", 22);
    item("C2", "Z", "1", 22);
    // A movement line pointing at item A; it must follow A through B to C.
    addLine({QStringLiteral("DL"), QStringLiteral("1"), 1, QDate(2026, 2, 2), QStringLiteral("F"),
             QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("A")});
    RecordingMainWindowLink link;
    // Pairs run in file order through ZmenaID, which sets why on refusal. D does not exist, and C2
    // -> C fails because B -> C has already created C.
    const PriceListWorkbooks::UpdateResult r = books().changeIds(
        xls("zmeny_ID.xls", QStringLiteral("[['A','B'],['B','C'],['D','E'],['C2','C']]")),
        [&](const QString& oldId, const QString& newId, QString& why) {
            return PriceListBrowse::ZmenaID(firm(), tx, kStred, kSklad, oldId, newId, why);
        });
    ASSERT_TRUE(r.ok);
    tx.commit();
    EXPECT_EQ(r.changed, 2);
    EXPECT_EQ(r.refused,
              (QStringList{QStringLiteral("Staré ID v databázi neexistuje... D -> E"),
                           QStringLiteral("Nové ID již v databázi existovalo - změna nemohla být "
                                          "provedena ! C2 -> C")}));
    EXPECT_EQ(rows(QStringLiteral("select ID from CENIK order by ID"), {}),
              (QStringList{QStringLiteral("C"), QStringLiteral("C2")}));
    EXPECT_EQ(rows(QStringLiteral("select ID_CENIK from POHYB"), {}), QStringList{QStringLiteral("C")});
    // The status lines are a start message, one per pair including refused ones, then an empty
    // text at the end.
    EXPECT_EQ(link.statuses, (QStringList{QStringLiteral("Aktualizace XLS spuštěna... "),
                                          QStringLiteral("A -> B"), QStringLiteral("B -> C"),
                                          QStringLiteral("D -> E"), QStringLiteral("C2 -> C"),
                                          QString()}));
}

}  // namespace
