#include <QDir>

#include <gtest/gtest.h>

#include "ExchangeFixture.h"
#include "documents/lifecycle/DocumentLifeCycle.h"
#include "platform/textcodec/TextCodec.h"

namespace {

class DocumentXmlExchangeTest : public ExchangeFixture {};

TEST_F(DocumentXmlExchangeTest, WritesTheExactFileOfTheDocuments) {
    addInvoices();
    // Marking order is kept; a key that is not found adds nothing.
    const QString path = exportFile({invoices[2], {"001", "VFA", "99999"}, invoices[0]});
    QFile golden(QStringLiteral(VORKA_SOURCE_DIR "/tests/documents/exchange/golden/doklady.xml"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(readBytes(path), golden.readAll());
}

TEST_F(DocumentXmlExchangeTest, ExportThenImportRestoresDeletedAndEditedDocuments) {
    addInvoices();
    unpaid();
    const QStringList before = tables();
    const QString path = exportFile(invoices);
    // After export, one invoice is deleted with its lines, one header is edited, and one line and
    // one closed flag are changed. A plain import must undo all of it.
    run("delete from POHYB where CISLO_DOKLADU = '00001' and DOKLAD_TYP = 'VFA'");
    run("delete from DOKLADY where CISLO_DOKLADU = '00001' and DOKLAD_TYP = 'VFA'");
    run("update DOKLADY set NAZEV = 'Jiný' where CISLO_DOKLADU = '00003'");
    run("update POHYB set TEXT = 'jiný' where CISLO_DOKLADU = '00002'");
    run("update DOKLADY set UZAVRENO = 'F' where CISLO_DOKLADU = '00002'");
    commit();
    const XmlImportResult result = importFile(path);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.records, 3);
    EXPECT_EQ(rowsText(tables()), rowsText(before));
    // The last dialog text reports the file as processed.
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Soubor %1 byl zpracován").arg(path));
}

TEST_F(DocumentXmlExchangeTest, SafetyCopyOfADeletedDocumentImportsBackExactly) {
    addInvoices();
    unpaid();
    const QStringList before = tables();
    const QString folder = dir.filePath(QStringLiteral("smazane_doklady"));
    DocumentLifeCycle cycle({&firm(), &dialogs, QStringLiteral("0"), folder, false});
    // Removing one invoice with this timestamp writes its safety copy, named from the date, time
    // and document, into the folder.
    ASSERT_EQ(cycle.remove({invoices[0]}, QDateTime(QDate(2026, 3, 5), QTime(10, 4, 5))), 1);
    const QString copy = QDir(folder).filePath(
        QStringLiteral("2026-03-05 10-04-05 záloha smazaného dokladu VFA-00001.xml"));
    const QString text = TextCodec::decode(readBytes(copy), CodePage::Windows1250);
    // A line break inside a field is written as &#13; followed by a newline.
    EXPECT_TRUE(text.contains(QStringLiteral("První řádek&#13;\ndruhý"))) << text.toStdString();
    commit();
    EXPECT_NE(rowsText(tables()), rowsText(before));
    const XmlImportResult result = importFile(copy);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.records, 1);
    EXPECT_EQ(rowsText(tables()), rowsText(before));
}

TEST_F(DocumentXmlExchangeTest, ModesInsertOnlyReplaceOnlyAndClosedDocuments) {
    addInvoices();
    const QString path = exportFile(invoices);
    run("update DOKLADY set NAZEV = 'Změněný' where CISLO_DOKLADU = '00003'");
    run("delete from DOKLADY where CISLO_DOKLADU = '00001' and DOKLAD_TYP = 'VFA'");
    run("delete from POHYB where CISLO_DOKLADU = '00001' and DOKLAD_TYP = 'VFA'");
    commit();
    // "R" alone: the missing document stays missing, the existing ones are replaced...
    // except the closed one, which only a supervisor may replace.
    const QStringList edited = tables();
    // Mode R alone replaces nothing when a closed document is among the records. The error names
    // VFA-00002, and all tables stay as they were after the edits.
    XmlImportResult r = importFile(path, "R");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("VFA-00002")) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains("smí jen správce")) << r.error.toStdString();
    EXPECT_EQ(rowsText(tables()), rowsText(edited));
    // With the third argument set, R goes through: deleted 00001 stays absent, and 00003 gets its
    // exported name back.
    r = importFile(path, "R", true);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(scalar("select count(*) from DOKLADY where CISLO_DOKLADU = '00001' and "
                     "DOKLAD_TYP = 'VFA'")
                  .toInt(),
              0);
    EXPECT_EQ(scalar("select NAZEV from DOKLADY where CISLO_DOKLADU = '00003'").toString(),
              "Bez řádků");
    // "I" alone: existing documents are skipped, the missing one comes with its lines.
    run("update DOKLADY set NAZEV = 'Změněný' where CISLO_DOKLADU = '00003'");
    commit();
    r = importFile(path, "I");
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(scalar("select NAZEV from DOKLADY where CISLO_DOKLADU = '00003'").toString(),
              "Změněný");
    EXPECT_EQ(scalar("select count(*) from POHYB where CISLO_DOKLADU = '00001' and "
                     "DOKLAD_TYP = 'VFA'")
                  .toInt(),
              2);
    EXPECT_EQ(scalar("select ID_FIRMA from POHYB where CISLO_DOKLADU = '00001' and "
                     "DOKLAD_TYP = 'VFA' and PORADI = 2")
                  .trimmed(),
              "P01");
}

TEST_F(DocumentXmlExchangeTest, RecordsAreCutAtTheirTagsAndDecodedByTheDeclaration) {
    addInvoices();
    unpaid();
    const QString path = exportFile(invoices);
    const QStringList before = tables();
    // The same file as UTF-8 on few lines, records run together and a comment between.
    QString utf8 = TextCodec::decode(readBytes(path), CodePage::Windows1250);
    // Declares UTF-8 and puts a comment between records with no line break, so records must be
    // found by their tags, not by lines.
    utf8.replace("windows-1250", "UTF-8").replace("\r\n  <RECORD", "<!-- x --><RECORD");
    run("delete from POHYB");
    run("delete from DOKLADY where DOKLAD_TYP = 'VFA'");
    commit();
    const XmlImportResult r = importFile(writeBytes(utf8.toUtf8()));
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.records, 3);
    QStringList after = tables();
    // DL rows are dropped from both sides, since the delete above removed DL lines too and the
    // file holds only the VFA documents.
    after.removeIf([](const QString& row) { return row.contains("DOKLAD_TYP=DL"); });
    QStringList expected = before;
    expected.removeIf([](const QString& row) { return row.contains("DOKLAD_TYP=DL"); });
    EXPECT_EQ(rowsText(after), rowsText(expected));
}

TEST_F(DocumentXmlExchangeTest, ImportedStockLinesMoveTheStockInTheSameUnitOfWork) {
    run("delete from CENIK where ID = 'A'");
    // A stock card A with a starting stock of 10 in store 1.
    run("insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, POCATECNI_STAV, POCATECNI_CENA) "
        "values ('A', '001', '1', 'Z', 10, 100)");
    addDocument("PS", "00020", ", ID_SKLAD", ", '1'");
    // A stock receipt line of 5 pieces of card A.
    addLine("PS", "00020", 1, "5", "120", "726", "21",
            ", ID_CENIK, ID_SKLAD, SKLAD, PRIJEM, TYP_POLOZKY, CENA_CELKEM",
            ", 'A', '1', 'T', 'T', 'Z', 600");
    commit();
    const QString path = exportFile({{"001", "PS", "00020"}});
    auto stock = [&] { return scalar("select SKLADEM from CENIK where ID = 'A'").toString(); };
    EXPECT_NE(stock(), "15");              // not counted yet
    // The document still exists, so the import replaces it, and the card shows 10 + 5 once, not
    // the line twice.
    EXPECT_EQ(importFile(path).ok, true);  // replaced: the card counts the line once
    EXPECT_EQ(stock(), "15");
    run("delete from POHYB where DOKLAD_TYP = 'PS'");
    run("delete from DOKLADY where DOKLAD_TYP = 'PS'");
    commit();
    // With the document gone and the card's stock zeroed, the next import must still bring it to
    // 15. The value is counted from the start stock of 10 plus the line of 5, not added to 0.
    run("update CENIK set SKLADEM = 0 where ID = 'A'");
    commit();
    // Inserted again after a delete: the stock follows with the import's commit.
    EXPECT_EQ(importFile(path).ok, true);
    EXPECT_EQ(stock(), "15");
    // Removes card A, which this test added.
    run("delete from CENIK where ID = 'A'");
    commit();
}

// Each malformed file gives its message and changes nothing.
TEST_F(DocumentXmlExchangeTest, MalformedFilesChangeNothing) {
    addInvoices();
    const QString path = exportFile(invoices);
    const QString good = TextCodec::decode(readBytes(path), CodePage::Windows1250);
    // Makes the database differ from the good file, so any record a bad file let through would
    // show in the table comparison.
    run("update DOKLADY set NAZEV = 'Upraveno', UZAVRENO = 'F'");
    commit();
    const QStringList before = tables();
    // Works on a copy, since QString::replace changes the string in place and the good text must
    // stay intact for the next case.
    auto replaced = [&](const QString& from, const QString& to) {
        QString t = good;
        return t.replace(from, to);
    };
    const struct {
        const char* name;
        QString text;
        const char* message;
    } cases[] = {
        {"cut inside a record", good.left(good.indexOf("</RECORD>", good.indexOf("00002"))),
         "nemá konec </RECORD>"},
        {"cut after a record", good.left(good.lastIndexOf("</DATA_DOKLADY>")),
         "chybí konec </DATA_DOKLADY>"},
        {"another table", replaced("DATA_DOKLADY", "DATA_CENIK"), "očekáváno <DATA_DOKLADY>"},
        {"no records", good.left(good.indexOf("  <RECORD")) + "</DATA_DOKLADY>",
         "neobsahuje žádný záznam"},
        {"bad number", replaced("<CELKEMKC>1210,5</CELKEMKC>", "<CELKEMKC>12x0</CELKEMKC>"),
         "hodnotu \"12x0\" pole CELKEMKC nelze převést"},
        {"bad date", replaced("<DATUM_DPH>5.3.2026", "<DATUM_DPH>35.3.2026"), "pole DATUM_DPH"},
        {"oversize text",
         replaced("<NAZEV>Dvořák</NAZEV>", "<NAZEV>" + QString(91, u'x') + "</NAZEV>"),
         "je delší než 90 znaků"},
        {"unknown column", replaced("<NAZEV>Dvořák</NAZEV>", "<NAZEV_X>Dvořák</NAZEV_X>"),
         "pole NAZEV_X v tabulce DOKLADY není"},
        {"unknown line column", replaced("<TEXT>jen text</TEXT>", "<Text>jen text</Text>"),
         "položka 2: pole Text v tabulce POHYB není"},
        {"no detail", replaced("      <DETAIL>\r\n      </DETAIL>\r\n", ""),
         "chybí element DETAIL"},
        {"unknown kind", replaced("<DOKLAD_TYP>VFA</DOKLAD_TYP>", "<DOKLAD_TYP>XYZ</DOKLAD_TYP>"),
         "neznámý druh dokladu \"XYZ\""},
        {"foreign centre", replaced("<STRED>001</STRED>", "<STRED>999</STRED>"),
         "středisko \"999\""},
        {"broken XML", replaced("<NAZEV>Dvořák</NAZEV>", "<NAZEV>Dvořák</NAZEVX>"),
         "chybný zápis XML"},
        {"other encoding", replaced("windows-1250", "ISO-8859-2"), "se nepodporuje"},
        {"doctype",
         replaced("<DATA_DOKLADY ", "<!DOCTYPE x [<!ENTITY a \"b\">]>\r\n<DATA_DOKLADY "),
         "DOCTYPE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Guards each case: if the replacement text was not found, the case would test the good
        // file.
        ASSERT_NE(c.text, good);
        dialogs.clear();
        const XmlImportResult r =
            importFile(writeBytes(TextCodec::encode(c.text, CodePage::Windows1250)));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.message))) << r.error.toStdString();
        // Exactly one dialog per failure, and it says nothing was changed in the database; the
        // table text confirms this.
        ASSERT_EQ(dialogs.texts().size(), 1);
        EXPECT_TRUE(dialogs.texts().first().contains("v databázi se nic nezměnilo"));
        EXPECT_EQ(rowsText(tables()), rowsText(before));
    }
}

}  // namespace
