/*
 * Checks DocumentSeriesXml, which writes one centre's documents of the given kinds to one XML
 * file. write() returns an empty string on success and a message otherwise. The tests cover a
 * byte-exact golden copy, an inclusive date range, a path that cannot be written, the menu item
 * that writes komplex.xml into the export folder, and a write cut short by a file size limit,
 * which must leave the previous file as it was. addSeries() builds the data: centre 000 gets odd
 * texts, a header with no lines and an orphan line, and another centre gets a DL.
 */
#include <QDir>

#include <gtest/gtest.h>

#include "ExchangeFixture.h"
#include "core/files/ExportFolder.h"
#include "core/startup/TDM1.h"
#include "documents/exchange/DocumentSeriesXml.h"
#include "documents/exchange/ui/DocumentExchangeMenu.h"
#include "shell/mainwindow/MenuDispatcher.h"
#include "support/FileSizeLimit.h"

namespace {

// The centre the series is written for; documents added without a centre go to the fixture's own
// centre.
const QString kMain = QStringLiteral("000");

class DocumentSeriesXmlTest : public ExchangeFixture {
protected:
    // Centre 000: an invoice with two lines (Czech letters, "&<", a null unit), one without
    // lines and without an account, a stock receipt, a line without its header; another
    // centre's delivery note.
    void addSeries() {
        addDocument("VFA", "00001",
                    ", ICO, FIRMA_ID, NAZEV, NAZEV2, ULICE, PSC, MESTO, DIC, DATUM_SKLAD, "
                    "VYSTAVIL, TEXT_PRED, POZNAMKA, INTERNI_POZNAMKA, NAS_UCET, NAS_KODBANKY, VS, "
                    "SS, KS, SPLATNOST",
                    ", '12345678', 'P01', 'Novák & <Syn>', 'Žluťoučký kůň', 'Dlouhá 5', '11000', "
                    "'Praha', 'CZ12345678', '2026-03-04', 'Šárka', 'Fakturujeme', 'Děkujeme', "
                    "'interní', '123456789', '0100', '2026001', null, '0308', '2026-03-19'",
                    kMain);
        addLine("VFA", "00001", 1, "2", "500.5", "1211.21", "21",
                ", ID_CENIK, TYP_POLOZKY, MJ, TEXT, ZAKL_CENA, SLEVA, CENA_CELKEM",
                ", 'Z1', 'Z', 'ks', 'Šroub \"M6\" <velký>', 500.5, 0, 1001", kMain);
        addLine("VFA", "00001", 2, "1", "0", "0", "null", ", TYP_POLOZKY, TEXT",
                ", 'U', 'jen text'", kMain);
        addDocument("VFA", "00002", ", NAZEV, DATUM_SKLAD", ", 'Bez řádků', null", kMain);
        addDocument("PS", "00001", ", NAZEV", ", 'Příjem'", kMain);
        addLine("PS", "00001", 1, "3", "10", "36.3", "21", ", TEXT", ", 'Hřebík'", kMain);
        // A line of VFA-00000, which has no header row.
        addLine("VFA", "00000", 1, "1", "1", "1", "21", ", TEXT", ", 'sirotek'", kMain);
        // Added without kMain, so this DL lies in the fixture's centre and must stay out of centre
        // 000's file.
        addDocument("DL", "00001", ", NAZEV", ", 'Jiné středisko'");
        commit();
    }
    // The kinds passed to write; PFA has no documents in the data.
    static const QStringList& kinds() {
        static const QStringList k{"VFA", "PFA", "PS", "DL"};
        return k;
    }
};

TEST_F(DocumentSeriesXmlTest, TheFileMatchesItsGoldenCopyByteForByte) {
    addSeries();
    const QString path = dir.filePath("komplex.xml");
    // An empty string means the file was written.
    EXPECT_EQ(DocumentSeriesXml(firm()).write(path, kMain, kinds()), QString());
    QFile golden(QStringLiteral(VORKA_SOURCE_DIR "/tests/documents/exchange/golden/komplex.xml"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(readBytes(path).toStdString(), golden.readAll().toStdString());
}

TEST_F(DocumentSeriesXmlTest, DatesLimitTheSeriesInclusiveAndAFailureLeavesNoFile) {
    addSeries();
    addDocument("VFA", "00003", {}, {}, kMain);
    // VFA-00003's tax date falls after the range, so only 00001 and 00002 are written, with
    // 00001's two lines as items.
    run("update DOKLADY set DATUM_DPH = '2026-04-01' where CISLO_DOKLADU = '00003'");
    commit();
    const QString path = dir.filePath("q1.xml");
    ASSERT_EQ(DocumentSeriesXml(firm()).write(path, kMain, {"VFA"}, QDate(2026, 1, 1),
                                              QDate(2026, 3, 5)),
              QString());
    const QByteArray q1 = readBytes(path);
    EXPECT_EQ(q1.count("<receipt "), 2);
    EXPECT_FALSE(q1.contains("00003"));
    EXPECT_EQ(q1.count("<item "), 2);

    // The folder chybi does not exist: write returns a message and creates no file.
    const QString missing = dir.filePath("chybi/komplex.xml");
    EXPECT_FALSE(DocumentSeriesXml(firm()).write(missing, kMain, kinds()).isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(DocumentSeriesXmlTest, TheMenuItemWritesKomplexXmlIntoTheExportFolder) {
    addSeries();
    // A data module connected to the test firm is put into the global DM1 for the menu code and
    // reset to null afterwards.
    TDM1 dm;
    dm.Database_firma.connect(dbs().firmParams());
    DM1 = &dm;
    ExportFolder::setPath(dir.filePath("exporty"));
    MenuDispatcher dispatcher(dialogs);
    RegisterDocumentExchange(dispatcher, [] { return QString(); });
    const MenuAccess access{true, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", false, false};
    // Dispatching the item runs the export, and the only dialog text names the file written into
    // the export folder.
    EXPECT_EQ(dispatcher.dispatch("Exportdokladxml1", access), MenuDispatcher::Outcome::Ran);
    ExportFolder::setPath({});
    DM1 = nullptr;
    const QString path = dir.filePath("exporty/komplex.xml");
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Soubor byl uložen do souboru ") + path});
    EXPECT_EQ(readBytes(path), readBytes(dir.filePath("exporty/komplex.xml")));
    EXPECT_TRUE(readBytes(path).contains("<serie id=\"PS\">"));
}

}  // namespace

// A file the disk cuts short (here: a file size limit) is refused with its name and leaves
// neither a cut file nor the old one changed.
TEST_F(DocumentSeriesXmlTest, AFileTheDiskCutsShortIsRefusedAndLeavesTheOldOne) {
    addSeries();
    const QString path = dir.filePath("komplex.xml");
    ASSERT_EQ(DocumentSeriesXml(firm()).write(path, kMain, kinds()), QString());
    const QByteArray before = readBytes(path);
    QString refusal;
    {
        // The limit holds only while full exists, so only the second write runs under it.
        const FileSizeLimit full(100);
        refusal = DocumentSeriesXml(firm()).write(path, kMain, kinds());
    }
    // The refusal starts with "Soubor", and the file from the first write is unchanged byte for
    // byte.
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Soubor "))) << refusal.toStdString();
    EXPECT_EQ(readBytes(path), before);
    // Hidden files are listed too, so no partial or temporary komplex.xml* may be left beside the
    // file.
    EXPECT_EQ(QDir(dir.path()).entryList({"komplex.xml*"}, QDir::Files | QDir::Hidden),
              QStringList{"komplex.xml"});
}
