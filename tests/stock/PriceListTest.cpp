/*
 * Tests the price-list object Tobj_cenik against the StockFixture database. It covers XML export
 * and re-import in the "IR" and "I" modes, refusal of bad files with CENIK left unchanged, CSV
 * export split by a size limit, Find and Smazat, and appending supplier codes. Before each test
 * the fixture adds two items to centre 000. exportXml gathers each item's record lines into one
 * file, import feeds a file to ImportXMLFile with a recording dialog service, and priceList takes
 * a snapshot of CENIK so a test can compare the table before and after.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include "StockFixture.h"
#include "core/objects/Tobj_csv9.h"
#include "stock/PridejDodavatelskyKod.h"
#include "stock/Tobj_cenik.h"
#include "support/RecordingDialogService.h"

namespace {

class PriceListTest : public StockFixture {
protected:
    void SetUp() override {
        StockFixture::SetUp();
        // The first item's ID and name hold &, <, >, quotes and a non-ASCII letter, so the XML
        // round trip exercises escaping; its price, type Z and receipt date are read back by the
        // CSV test.
        exec(QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, PC_A, TYP_POLOZKY, "
                            "POSLEDNI_PRIJEM) values ('Š&<1>', '000', '1', 'Šroub \"M6\"', 12.5, "
                            "'Z', '2026-03-07')"),
             {});
        addItem(QStringLiteral("B2"), "3", "40", QStringLiteral("Z"), QStringLiteral("000"));
    }

    // Each ID must be found in centre 000 (a miss is reported but the export goes on); all records
    // go into one cenik.xml under root DATA_CENIK, version Cenik.v1, and the single path is
    // returned as a list.
    QStringList exportXml(const QStringList& ids) {
        QStringList records;
        for (const QString& id : ids) {
            Tobj_cenik cenik(firm());
            EXPECT_TRUE(cenik.Find(QStringLiteral("000"), id));
            QStringList lines;
            cenik.ExportItemXML_SL(lines);
            records += lines;
        }
        const QString path = dir.filePath(QStringLiteral("cenik.xml"));
        EXPECT_TRUE(Tobj_0::WriteFile(path, QStringLiteral("DATA_CENIK"),
                                      QStringLiteral("Cenik.v1"), records));
        return {path};
    }
    // Mode "IR" is the default; the tests show it replacing items that exist, while "I" leaves
    // existing items untouched. Dialog texts collect in the fixture's dialogs so tests can count
    // them.
    XmlImportResult import(const QString& path, const QString& mode = QStringLiteral("IR")) {
        Tobj_cenik cenik(firm());
        cenik.importMode = mode;
        return cenik.ImportXMLFile(path, dialogs);
    }
    // Rows are ordered by STRED, ID and ID_SKLAD, so two snapshots compare equal only when every
    // row and each listed column match.
    static QStringList priceList() {
        return rows(QStringLiteral("select STRED, ID, ID_SKLAD, NAZEV, PC_A, POCATECNI_STAV, "
                                   "POSLEDNI_PRIJEM from CENIK order by STRED, ID, ID_SKLAD"),
                    {});
    }

    // Every file a test writes goes here, and the directory is removed with the fixture.
    QTemporaryDir dir;
    RecordingDialogService dialogs;
};

TEST_F(PriceListTest, XmlRoundTripRestoresTheItemsAndReplacesEveryWarehouse) {
    const QString path = exportXml({QStringLiteral("Š&<1>"), QStringLiteral("B2")}).first();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The exported line escapes &, < and > as entities and ends in CRLF; the raw bytes of the
    // attribute are compared as written.
    EXPECT_TRUE(file.readAll().contains("  <RECORD STRED=\"000\" ID=\"\x8A&amp;&lt;1&gt;\">\r\n"));
    const QStringList before = priceList();
    // A second warehouse of B2 goes: "R" deletes the item in every warehouse of the centre.
    exec(QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD) values ('B2', '000', '2')"), {});
    // Every row is altered, so the equality below holds only if "IR" rewrote both items from the
    // file and dropped B2's warehouse 2 row.
    exec(QStringLiteral("update CENIK set NAZEV = 'změněno', PC_A = 1"), {});
    EXPECT_TRUE(import(path).ok);
    EXPECT_EQ(priceList(), before);
    // "I" alone inserts nothing for items that are there.
    exec(QStringLiteral("update CENIK set NAZEV = 'změněno'"), {});
    EXPECT_TRUE(import(path, QStringLiteral("I")).ok);
    // After the "IR" import there are two rows again, so two changed names mean the "I" import
    // left both existing items as they were.
    EXPECT_EQ(priceList().filter(QStringLiteral("změněno")).size(), 2);
}

// A file holding an item in two warehouses keeps both: the item's old rows (B2 in
// warehouses 1 and 3) go once, at its first record; a new item N1 in two warehouses is
// stored whole too.
TEST_F(PriceListTest, AnItemInSeveralWarehousesOfTheFileKeepsEveryOne) {
    // B2 now has old rows in warehouses 1 and 3, and the file brings warehouses 1 and 2. If each
    // record deleted its item's rows again, B2|1 would be lost when the B2|2 record arrives.
    exec(QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV) values ('B2', '000', '3', "
                        "'stare')"),
         {});
    // Builds one minimal RECORD whose MASTER holds only ID, STRED, ID_SKLAD and NAZEV. The records
    // interleave B2 and N1 to test that deletion happens once per item.
    const auto record = [](const char* id, const char* sklad, const char* name) {
        return QStringLiteral(
                   "  <RECORD STRED=\"000\" ID=\"%1\">\n      <MASTER>\n        "
                   "<ID>%1</ID>\n        <STRED>000</STRED>\n        <ID_SKLAD>%2"
                   "</ID_SKLAD>\n        <NAZEV>%3</NAZEV>\n      </MASTER>\n  </RECORD>")
            .arg(QLatin1String(id), QLatin1String(sklad), QLatin1String(name));
    };
    const QString path = dir.filePath(QStringLiteral("sklady.xml"));
    ASSERT_TRUE(Tobj_0::WriteFile(path, QStringLiteral("DATA_CENIK"), QStringLiteral("Cenik.v1"),
                                  {record("B2", "1", "jedna"), record("N1", "1", "nova"),
                                   record("B2", "2", "dve"), record("N1", "2", "nova 2")}));
    const XmlImportResult result = import(path);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(rows(QStringLiteral("select ID, ID_SKLAD, NAZEV from CENIK where ID in ('B2', 'N1') "
                                  "order by ID, ID_SKLAD"),
                   {}),
              (QStringList{"B2|1|jedna", "B2|2|dve", "N1|1|nova", "N1|2|nova 2"}));
}

// Each file holds a valid first record and a bad second one. The error must name record 2 with its
// STRED and ID, and CENIK must equal the snapshot, so the first record's insert is rolled back
// too.
TEST_F(PriceListTest, BadFilesChangeNothing) {
    const QString good = QStringLiteral(
        "  <RECORD STRED=\"000\" ID=\"N1\">\n      <MASTER>\n        <ID>N1</ID>\n"
        "        <STRED>000</STRED>\n        <ID_SKLAD>1</ID_SKLAD>\n      </MASTER>\n  </RECORD>");
    struct Case {
        const char* name;
        QString root;
        QString second;
        QString reason;
    };
    const std::vector<Case> cases = {
        {"wrong root", QStringLiteral("DATA_ADRESAR"), good,
         QStringLiteral("Tato datová věta XML není určena pro tento import")},
        {"column CENIK lacks", QStringLiteral("DATA_CENIK"),
         QString(good)
             .replace(QStringLiteral("<ID_SKLAD>1</ID_SKLAD>"),
                      QStringLiteral("<HESLO>x</HESLO><ID_SKLAD>1</ID_SKLAD>"))
             .replace(QStringLiteral("N1"), QStringLiteral("N2")),
         QStringLiteral("Záznam 2 (STRED=000, ID=N2): pole HESLO v tabulce CENIK není")},
        {"missing warehouse", QStringLiteral("DATA_CENIK"),
         QString(good)
             .remove(QStringLiteral("<ID_SKLAD>1</ID_SKLAD>"))
             .replace(QStringLiteral("N1"), QStringLiteral("N3")),
         QStringLiteral("Záznam 2 (STRED=000, ID=N3): ")},
        {"existing item replaced, then a bad one", QStringLiteral("DATA_CENIK"),
         QString(good)
             .replace(QStringLiteral("N1"), QStringLiteral("B2"))
             .replace(QStringLiteral("<ID_SKLAD>1</ID_SKLAD>"), QStringLiteral("<PC_A>x</PC_A>")),
         QStringLiteral("Záznam 2 (STRED=000, ID=B2): hodnotu \"x\" pole PC_A nelze převést")},
    };
    const QStringList before = priceList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("bad.xml"));
        // The same bad.xml is rewritten in each pass, so each case sees only its own two records.
        ASSERT_TRUE(Tobj_0::WriteFile(path, c.root, QStringLiteral("Cenik.v1"), {good, c.second}));
        const XmlImportResult result = import(path);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains(c.reason)) << result.error.toStdString();
        EXPECT_EQ(priceList(), before);
    }
}

// A wrong root is refused before any record is read: no records are counted, exactly one dialog
// text is shown, and the message names the expected <DATA_CENIK>.
TEST_F(PriceListTest, AFileOfAnotherTableIsRefusedOnceOnItsRoot) {
    const QString path = dir.filePath(QStringLiteral("adresar.xml"));
    const QString record = QStringLiteral(
        "  <RECORD STRED=\"000\" ID=\"A1\">\n      <MASTER>\n        <ID>A1</ID>\n"
        "        <STRED>000</STRED>\n      </MASTER>\n  </RECORD>");
    ASSERT_TRUE(Tobj_0::WriteFile(path, QStringLiteral("DATA_ADRESAR"),
                                  QStringLiteral("Adresar.v1"), {record, record}));
    const QStringList before = priceList();
    const XmlImportResult result = import(path);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.records, 0);
    EXPECT_TRUE(result.error.startsWith(QStringLiteral(
        "Tato datová věta XML není určena pro tento import - očekáváno <DATA_CENIK>")))
        << result.error.toStdString();
    EXPECT_EQ(dialogs.texts().size(), 1);
    EXPECT_EQ(priceList(), before);
}

TEST_F(PriceListTest, CsvExportOfCentre000SplitsPastTheLimit) {
    Tobj_cenik cenik(firm());
    const QStringList one = cenik.ExportCSV(dir.path());
    ASSERT_EQ(one, QStringList{dir.filePath(QStringLiteral("cenik.csv"))});
    Tobj_csv9 csv(dialogs);
    ASSERT_TRUE(csv.LoadFromFile(one.first()));
    EXPECT_EQ(csv.lineCount(), 3);
    csv.GetLine(1);
    EXPECT_EQ(csv.FieldValueByName(QStringLiteral("ID")), QStringLiteral("B2"));
    EXPECT_EQ(csv.GetID(), QString());
    csv.GetLine(2);
    EXPECT_EQ(csv.FieldValueByName(QStringLiteral("NAZEV")), QStringLiteral("Šroub \"M6\""));
    // The stored date 2026-03-07 is written day.month.year without leading zeros, and the quoted
    // name reads back unchanged.
    EXPECT_EQ(csv.FieldValueByName(QStringLiteral("POSLEDNI_PRIJEM")), QStringLiteral("7.3.2026"));
    // A limit below the header and one row: every row closes its part.
    Tobj_cenik small(firm());
    // A limit of 10 is below the header plus one row, so each of the two rows closes a part, and
    // the second file gets the prefix "2".
    EXPECT_EQ(small.ExportCSV(dir.path(), QStringLiteral("cenik.csv"), 10),
              (QStringList{dir.filePath(QStringLiteral("cenik.csv")),
                           dir.filePath(QStringLiteral("2cenik.csv"))}));
    exec(QStringLiteral("delete from CENIK"), {});
    Tobj_cenik empty(firm());
    // With no rows the export still writes one file holding only the header, one CRLF.
    ASSERT_EQ(empty.ExportCSV(dir.path()).size(), 1);
    QFile header(dir.filePath(QStringLiteral("cenik.csv")));
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    EXPECT_EQ(header.readAll().count("\r\n"), 1);
}

TEST_F(PriceListTest, FindWantsExactlyOneRowAndSmazatTakesEveryWarehouse) {
    // B2 also exists in centre S9, which Smazat on centre 000 must leave alone.
    addItem(QStringLiteral("B2"), "1", "1", QStringLiteral("Z"), QStringLiteral("S9"));
    Tobj_cenik cenik(firm());
    // An ID holding quotes and an always-true clause finds nothing; Find succeeds only on exactly
    // one matching row.
    EXPECT_FALSE(cenik.Find(QStringLiteral("000"), QStringLiteral("' or '1'='1")));
    EXPECT_TRUE(cenik.Find(QStringLiteral("000"), QStringLiteral("B2")));
    cenik.Smazat();
    // Smazat works inside the object's own transaction, so it is committed before the read-back.
    cenik.transaction().commit();
    EXPECT_EQ(rows(QStringLiteral("select STRED from CENIK where ID = 'B2'"), {}),
              QStringList{QStringLiteral("S9")});
}

// A code counts only as a whole entry: "B2" is already listed and is skipped, while "A" and "1"
// are appended even though they occur inside A1. An empty list takes the code with no leading
// space, and an empty code changes nothing.
TEST_F(PriceListTest, SupplierCodesAreWholeCodes) {
    struct Case {
        const char* list;
        const char* code;
        const char* result;
    };
    const Case cases[] = {{"A1 B2", "B2", "A1 B2"},
                          {"A1 B2", "A", "A1 B2 A"},
                          {"A1 B2", "1", "A1 B2 1"},
                          {"", "X", "X"},
                          {"A1", "", "A1"}};
    for (const Case& c : cases) {
        exec(QStringLiteral("update CENIK set DODAVATELSKE_KODY = :K where ID = 'B2'"),
             {{QStringLiteral("K"), QString::fromLatin1(c.list)}});
        // Each case gets its own transaction, committed before DODAVATELSKE_KODY is read back.
        db::Transaction tx(firm());
        EXPECT_FALSE(PridejDodavatelskyKod(firm(), tx, QStringLiteral("000"), kSklad,
                                           QStringLiteral("B2"), QString::fromLatin1(c.code)));
        tx.commit();
        EXPECT_EQ(rows(QStringLiteral("select DODAVATELSKE_KODY from CENIK where ID = 'B2'"), {}),
                  QStringList{QString::fromLatin1(c.result)})
            << c.list << " + " << c.code;
    }
}

}  // namespace
