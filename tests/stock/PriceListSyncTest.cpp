/*
 * Tests how PriceListSync exports a centre's price list to a quoted, semicolon-separated
 * Windows-1250 file and imports such files, into the fixture's firm or into a second TestDatabases
 * firm. SetUp gives the fixture's firm two goods items. exportTo writes them inside its own
 * transaction, importInto reads a file in one transaction and commits it, and items() flattens
 * CENIK so a table compares before and after. write() encodes hand-made files in Windows-1250, so
 * malformed inputs reach the importer in the same encoding as an export. The callback passed to
 * importFile decides whether an item matched by EAN under another ID may take the file's ID.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "StockFixture.h"
#include "platform/textcodec/TextCodec.h"
#include "stock/PriceListBrowse.h"
#include "stock/PriceListSync.h"
#include "support/RecordingDialogService.h"
#include "support/RecordingMainWindowLink.h"

namespace {

class PriceListSyncTest : public StockFixture {
protected:
    // Two goods items with what the file must carry whole: a line break, a tab, quotes and
    // Czech letters; a stock that the file never carries.
    void SetUp() override {
        // The fixture's own SetUp runs first.
        StockFixture::SetUp();
        addItem(QStringLiteral("A-1"), "5", "10");
        addItem(QStringLiteral("B-2"), "0", "0");
        // A-1 carries an EAN, a name with quotes and a semicolon, notes with CR LF and a tab, a
        // price, VAT, stock, a stock price and a March date.
        exec(QStringLiteral(
                 "update CENIK set EAN = :EAN, NAZEV = :N, POZNAMKY = :P, PC_A = 99.5, "
                 "SAZBA_DPH = 22, SKLADEM = 7, SKLADOVA_CENA = 12.5, POSLEDNI_AKTUALIZACE = :D "
                 "where ID = 'A-1'"),
             {{QStringLiteral("EAN"), QStringLiteral("8591234567893")},
              {QStringLiteral("N"), QStringLiteral("Šroub \"M6\"; nerez")},
              {QStringLiteral("P"), QStringLiteral("řádek 1\r\nřádek 2\tTAB")},
              {QStringLiteral("D"), QDate(2026, 3, 1)}});
        // B-2 is dated in January, before the cut-off the dated export uses.
        exec(QStringLiteral("update CENIK set NAZEV = 'Matice', PC_B = 1.25, "
                            "POSLEDNI_AKTUALIZACE = :D where ID = 'B-2'"),
             {{QStringLiteral("D"), QDate(2026, 1, 10)}});
    }
    // Returns the files written; a default date exports every item.
    QStringList exportTo(const QString& file, const QDate& since = {}) {
        db::Transaction tx(firm());
        return PriceListSync(firm(), tx, dialogs).exportFile(kStred, kSklad, since, file);
    }
    // Imports into warehouse "2" and refuses every ID change with a reason. The transaction is
    // committed whatever the result, so a failed import must already have undone its own changes.
    static PriceListSync::ImportResult importInto(db::Database& db, const QString& file,
                                                  const QString& stred = kStred) {
        db::Transaction tx(db);
        RecordingDialogService quiet;
        PriceListSync::ImportResult r = PriceListSync(db, tx, quiet).importFile(
            file, stred, QStringLiteral("2"),
            [](const QString&, const QString&, QString& why) {
                why = QStringLiteral("bez změny ID");
                return false;
            });
        tx.commit();
        return r;
    }
    // Values are trimmed so padded columns compare without blanks, and each row is joined with
    // '|'.
    static QStringList items(db::Database& db) {
        db::Transaction tx(db, db::TxKind::ReadList);
        db::Query q(db, tx);
        q.setSql(QStringLiteral(
            "select ID, STRED, ID_SKLAD, EAN, NAZEV, POZNAMKY, PC_A, PC_B, SAZBA_DPH, SKLADEM, "
            "SKLADOVA_CENA from CENIK order by STRED, ID, ID_SKLAD"));
        q.execute();
        QStringList out;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.fieldCount(); ++i) row << q.value(i).trimmed();
            out << row.join(u'|');
        }
        return out;
    }
    static void write(const QString& file, const QString& text) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(TextCodec::encode(text, CodePage::Windows1250));
    }
    RecordingDialogService dialogs;
    QTemporaryDir dir;
};

// The file is exactly the golden one: 35 columns in their order, values quoted and escaped,
// Windows-1250, no stock; a date keeps only the items changed on or after it.
TEST_F(PriceListSyncTest, ExportMatchesTheGoldenFile) {
    // Given a lower-case name, the export writes and returns the upper-case CEN_SYNCHR.CSV.
    const QStringList files = exportTo(dir.filePath(QStringLiteral("cen_synchr.csv")));
    ASSERT_EQ(files, QStringList{dir.filePath(QStringLiteral("CEN_SYNCHR.CSV"))});
    QFile written(files.first()), golden(QStringLiteral(VORKA_SOURCE_DIR
                                                        "/tests/stock/data/CEN_SYNCHR.CSV"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // Compared byte for byte, so the column order, quoting and code page all count.
    EXPECT_EQ(written.readAll(), golden.readAll());

    // With 1 February as the date, B-2, changed on 10 January, is left out.
    const QStringList dated = exportTo(dir.filePath(QStringLiteral("od.csv")), QDate(2026, 2, 1));
    QFile part(dated.value(0));
    ASSERT_TRUE(part.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = part.readAll().split('\n');
    // Three pieces: the header, A-1, and the empty rest after the last line break; so the break
    // inside A-1's notes is not written as a raw line feed.
    EXPECT_EQ(lines.size(), 3);  // header, A-1, the end
    EXPECT_TRUE(lines.value(1).startsWith("\"A-1\""));
}

// Into another firm: the same items in its warehouse, line breaks and tabs back as they were,
// no stock; a second import matches the items and adds nothing.
TEST_F(PriceListSyncTest, ImportIntoAnotherFirmRoundTripsTheItems) {
    const QString file = exportTo(dir.filePath(QStringLiteral("x.csv"))).value(0);
    // A second, empty firm database.
    TestDatabases other;
    PriceListSync::ImportResult r = importInto(other.firm(), file);
    ASSERT_TRUE(r.ok) << r.errors.join(u'\n').toStdString();
    EXPECT_EQ(r.inserted, 2);
    // Both items land in warehouse 2 with stock and stock price empty; PC_A reads back with a
    // decimal comma.
    const QStringList expected{
        QStringLiteral("A-1|S1|2|8591234567893|Šroub \"M6\"; nerez|řádek 1\r\nřádek 2\tTAB|99,5||22||"),
        QStringLiteral("B-2|S1|2||Matice|||1,25|||")};
    EXPECT_EQ(items(other.firm()), expected);
    // The second import matches both items and updates them, leaving the table equal.
    r = importInto(other.firm(), file);
    EXPECT_EQ(r.updated, 2);
    EXPECT_EQ(r.inserted, 0);
    EXPECT_EQ(items(other.firm()), expected);
}

// A file with any fault changes nothing and names the line and column; an EAN held by two items
// is reported and the line matched by ID; a line matching nothing is a new item.
TEST_F(PriceListSyncTest, MalformedFilesChangeNothing) {
    // Four columns; each case breaks one rule.
    const QString header = QStringLiteral("\"ID\";\"EAN\";\"NAZEV\";\"PC_A\"\r\n");
    const struct {
        const char* name;
        QString body;
        const char* error;
    } cases[] = {
        {"price", header + QStringLiteral("\"B-2\";\"\";\"x\";\"abc\"\r\n"),
         "Řádek 2, sloupec PC_A: hodnota \"abc\" neodpovídá poli."},
        {"fields", header + QStringLiteral("\"B-2\";\"\";\"x\"\r\n"), "Řádek 2: 3 polí, záhlaví má 4."},
        {"column", QStringLiteral("\"ID\";\"SKLADEM\"\r\n\"B-2\";\"5\"\r\n"),
         "Řádek 1: sloupec \"SKLADEM\" do synchronizačního souboru nepatří."},
        {"length", header + QStringLiteral("\"B-2\";\"\";\"%1\";\"1\"\r\n").arg(QString(121, u'x')),
         nullptr},
        {"no id", header + QStringLiteral("\"\";\"\";\"x\";\"1\"\r\n"), "Řádek 2: chybí ID."},
        {"late fault", header + QStringLiteral("\"B-2\";\"\";\"ok\";\"1\"\r\n\"NEW\";\"\";\"x\";\"1,2,3\"\r\n"),
         nullptr},
    };
    const QStringList before = items(firm());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".csv"));
        write(file, c.body);
        const PriceListSync::ImportResult r = importInto(firm(), file);
        EXPECT_FALSE(r.ok);
        ASSERT_FALSE(r.errors.isEmpty());
        if (c.error) {
            EXPECT_EQ(r.errors.first(), QString::fromUtf8(c.error));
        }
        EXPECT_EQ(items(firm()), before);
    }

    // B-2 takes A-1's EAN, so the EAN now belongs to two items.
    exec(QStringLiteral("update CENIK set EAN = '8591234567893' where ID = 'B-2'"), {});
    const QString file = dir.filePath(QStringLiteral("dup.csv"));
    write(file, header + QStringLiteral("\"B-2\";\"8591234567893\";\"Nová matice\";\"3\"\r\n"
                                        "\"C-3\";\"\";\"Podložka\";\"0,5\"\r\n"));
    const PriceListSync::ImportResult r = importInto(firm(), file);
    ASSERT_TRUE(r.ok) << r.errors.join(u'\n').toStdString();
    EXPECT_EQ(r.messages, QStringList{QStringLiteral(
                              "EAN je uvedeno v CENIK více než jednou \rEAN 8591234567893\r"
                              "Nebude proveden import dle EANu")});
    // B-2 is updated by its ID and C-3 is added.
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(r.inserted, 1);
    // The existing B-2 stays in warehouse 1, while the new C-3 takes warehouse 2 given to
    // importInto.
    EXPECT_EQ(rows(QStringLiteral("select NAZEV, PC_A, ID_SKLAD, SKLADEM from CENIK where ID = :ID"),
                   QStringLiteral("B-2")),
              QStringList{QStringLiteral("Nová matice|3|1|")});
    EXPECT_EQ(rows(QStringLiteral("select NAZEV, ID_SKLAD from CENIK where ID = :ID"),
                   QStringLiteral("C-3")),
              QStringList{QStringLiteral("Podložka|2")});
}

// An item matched by its EAN under another ID takes the file's ID through the browse's ID
// change, its lines with it; a change the ID change refuses refuses the file.
TEST_F(PriceListSyncTest, AnEanMatchRenamesTheItemWithItsLines) {
    // A-1 gets a line, so a rename must carry it along.
    addLine({QStringLiteral("DL"), QStringLiteral("1"), 1, QDate(2026, 2, 2), QStringLiteral("F"),
             QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("A-1")});
    const QString header = QStringLiteral("\"ID\";\"EAN\";\"NAZEV\"\r\n");
    // The callback runs the browse's static ID change inside the import's own transaction, so the
    // rename and the import commit or fail together.
    const auto run = [&](const QString& body) {
        const QString file = dir.filePath(QStringLiteral("ean.csv"));
        write(file, header + body);
        db::Transaction tx(firm());
        const PriceListSync::ImportResult r = PriceListSync(firm(), tx, dialogs).importFile(
            file, kStred, kSklad, [&](const QString& oldId, const QString& newId, QString& why) {
                return PriceListBrowse::ZmenaID(firm(), tx, kStred, kSklad, oldId, newId, why);
            });
        tx.commit();
        return r;
    };
    // The file gives A-1's EAN with ID B-2, which already exists, so the ID change refuses.
    PriceListSync::ImportResult r = run(QStringLiteral("\"B-2\";\"8591234567893\";\"x\"\r\n"));
    EXPECT_FALSE(r.ok);  // B-2 is taken: the ID change refuses, nothing changes
    EXPECT_EQ(rows(QStringLiteral("select ID, NAZEV from CENIK where EAN = '8591234567893'"), {}),
              QStringList{QStringLiteral("A-1|Šroub \"M6\"; nerez")});
    RecordingMainWindowLink window;
    // A-9 is free, so A-1 is renamed and updated.
    r = run(QStringLiteral("\"A-9\";\"8591234567893\";\"Šroub\"\r\n"));
    ASSERT_TRUE(r.ok) << r.errors.join(u'\n').toStdString();
    // The status line names the EAN and new ID, then is cleared.
    EXPECT_EQ(window.statuses, (QStringList{"Provádím update pro EAN = 8591234567893 ID = A-9", ""}));
    EXPECT_EQ(rows(QStringLiteral("select ID, NAZEV from CENIK where EAN = '8591234567893'"), {}),
              QStringList{QStringLiteral("A-9|Šroub")});
    // The line moved with its item.
    EXPECT_EQ(rows(QStringLiteral("select ID_CENIK from POHYB"), {}), QStringList{QStringLiteral("A-9")});
}

}  // namespace
