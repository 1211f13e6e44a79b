/*
 * Tests the report file layer. ReportFiles keeps user templates in a PTS folder, with the shipped
 * ones in its autor subfolder, and ReportTemplate parses the text template format.
 * AuthorDefinitions and AuthorFilters turn the shipped report and filter lists to and from
 * semicolon CSV and import them into SESTAVY. The file tests work in temporary folders and record
 * dialogs. The shipped-file tests compare against files in the source tree, and rewrite them when
 * VORKA_WRITE_SEST is 1. The import test expects the author rows to be replaced only when the
 * whole file is read and written.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/catalogue/DataViewCatalogue.h"
#include "core/reports/AuthorDefinitions.h"
#include "core/reports/AuthorFilters.h"
#include "core/reports/ReportFiles.h"
#include "core/reports/ReportTemplate.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/RecordingDialogService.h"
#include "support/SharedDatabasesTest.h"

namespace {

// Missing folders are created first. A failed ASSERT here returns only from this helper, not from
// the calling test.
void write(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A file that cannot be opened reads as an empty array, so a comparison fails rather than the
// helper throwing.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The header line and a record part, which is enough for parse to accept a template.
const QByteArray kTemplate = "VORKA-SESTAVA 1\n[zaznam]\n<p>{{NAZEV}}</p>\n";

// fileName trims spaces and keeps a .pts ending in its own case, otherwise adding .PTS. A name
// that could leave the folder or hide a file gives no result. That covers an empty name, "..", a
// slash or backslash, a drive colon, a leading dot, and two dots inside.
TEST(ReportFilesTest, OnlyBareNamesAreAccepted) {
    EXPECT_EQ(ReportFiles::fileName("seznam"), "seznam.PTS");
    EXPECT_EQ(ReportFiles::fileName(" Faktura.pts "), "Faktura.pts");
    EXPECT_EQ(ReportFiles::fileName(u"Výdejka 2"_qs), u"Výdejka 2.PTS"_qs);
    for (const char* bad :
         {"", "../VORKA", "..", "/etc/passwd", "autor/SEZNAM", "a\\b", "C:x", ".hidden", "a..b"})
        EXPECT_FALSE(ReportFiles::fileName(QString::fromLatin1(bad))) << bad;
}

// The first request copies the shipped autor template into the PTS folder, under the name as asked
// (lower case here), and reports the copy with one message.
TEST(ReportFilesTest, ShippedTemplateIsCopiedOnceAndNeverOverAFile) {
    QTemporaryDir dir;
    RecordingDialogService dialogs;
    const ReportFiles files(dir.path() + "/PTS");
    write(dir.path() + "/PTS/autor/SEZNAM.PTS", kTemplate);
    const QString own = files.userTemplate("seznam", dialogs);
    EXPECT_EQ(QFileInfo(own).fileName(), "seznam.PTS");
    EXPECT_EQ(read(own), kTemplate);
    EXPECT_EQ(dialogs.texts(),
              QStringList{"Založení nové tiskové sestavy dle vzoru bylo provedeno !!!"});
    // The user's own text stays: the next run finds it (any letter case) and copies nothing.
    write(own, "VORKA-SESTAVA 1\n[zaznam]\nvlastní\n");
    dialogs.clear();
    EXPECT_EQ(files.userTemplate("SEZNAM.pts", dialogs), own);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(read(own), "VORKA-SESTAVA 1\n[zaznam]\nvlastní\n");
    // Missing in both folders, or a refused name: an error naming it, no path.
    EXPECT_TRUE(files.userTemplate("NIC", dialogs).isEmpty());
    EXPECT_TRUE(dialogs.texts().last().contains("NIC.PTS"));
    EXPECT_TRUE(files.userTemplate("../autor/SEZNAM", dialogs).isEmpty());
    EXPECT_EQ(dialogs.shown().last().type, DialogType::Error);
}

// save writes only into the PTS folder itself, never over the shipped copy in autor, and it
// refuses any name that fileName refuses.
TEST(ReportFilesTest, SavesGoToThePtsFolderAndDeletingAsksWithoutAShippedOne) {
    QTemporaryDir dir;
    RecordingDialogService dialogs;
    const ReportFiles files(dir.path() + "/PTS");
    write(dir.path() + "/PTS/autor/SEZNAM.PTS", kTemplate);
    ASSERT_TRUE(files.save("SEZNAM", "VORKA-SESTAVA 1\n[zaznam]\nnový\n", dialogs));
    EXPECT_EQ(read(dir.path() + "/PTS/SEZNAM.PTS"), "VORKA-SESTAVA 1\n[zaznam]\nnový\n");
    EXPECT_EQ(read(dir.path() + "/PTS/autor/SEZNAM.PTS"), kTemplate);
    EXPECT_FALSE(files.save("../autor/SEZNAM", "x", dialogs));
    EXPECT_EQ(read(dir.path() + "/PTS/autor/SEZNAM.PTS"), kTemplate);

    // With a shipped template: deleted at once, the next run copies it again.
    dialogs.clear();
    EXPECT_TRUE(files.deleteUserCopy("seznam", dialogs));
    EXPECT_EQ(dialogs.texts(), QStringList{u"Uživatelská sestava smazána."_qs});
    EXPECT_FALSE(QFile::exists(dir.path() + "/PTS/SEZNAM.PTS"));
    // Without one: asked first; "No" keeps the file.
    ASSERT_TRUE(files.save("VLASTNI.pts", kTemplate, dialogs));
    dialogs.answer(DialogButton::No);
    EXPECT_FALSE(files.deleteUserCopy("vlastni.PTS", dialogs));
    EXPECT_TRUE(QFile::exists(dir.path() + "/PTS/VLASTNI.pts"));
    dialogs.answer(DialogButton::Yes);
    EXPECT_TRUE(files.deleteUserCopy("vlastni.PTS", dialogs));
    EXPECT_FALSE(QFile::exists(dir.path() + "/PTS/VLASTNI.pts"));
}

// Lines may end in CR LF, and a part comes back with LF line ends and no trailing newline. Page
// settings come from [stranka], and a margin not given there falls back to 12. serialise followed
// by parse keeps the record part. A binary text without the header line, and a text with no record
// part, both throw Error.
TEST(ReportTemplateTest, ReadsItsPartsAndRefusesOtherFormats) {
    const ReportTemplate t = ReportTemplate::parse(
        "VORKA-SESTAVA 1\r\n[stranka]\r\norientace=na sirku\r\nokraj_levy=20\r\n[css]\r\np{}\r\n"
        "[zaznam]\r\n<p>[x]</p>\r\n<p>{{A}}</p>\r\n",
        "T.PTS");
    EXPECT_TRUE(t.landscape());
    EXPECT_EQ(t.margin("levy"), 20);
    EXPECT_EQ(t.margin("pravy"), 12);
    EXPECT_EQ(t.part("zaznam"), "<p>[x]</p>\n<p>{{A}}</p>");
    EXPECT_EQ(ReportTemplate::parse(t.serialise(), "T").part("zaznam"), t.part("zaznam"));
    for (const QByteArray& other :
         {QByteArray("TPF0\x00\x01\x02QRTemplate", 15), QByteArray("VORKA-SESTAVA 1\n[css]\n")})
        EXPECT_THROW(ReportTemplate::parse(other, "OLD.PTS"), ReportTemplate::Error);
}

// An author id is the code cut to at most three letters, plus a three-digit number counted
// separately for each prefix. DL stays DL, DOKLADY becomes DOK, and its second row gets 002.
TEST(AuthorDefinitionsTest, AuthorIdsRunPerPrefix) {
    QVector<AuthorDefinitions::Row> rows(3);
    rows[0].idDatabaze = "DL";
    rows[1].idDatabaze = "DOKLADY";
    rows[2].idDatabaze = "DOKLADY";
    AuthorDefinitions::numberAuthorIds(rows);
    EXPECT_EQ(rows[0].autorId, "DL001");
    EXPECT_EQ(rows[1].autorId, "DOK001");
    EXPECT_EQ(rows[2].autorId, "DOK002");
}

// The shipped file holds a list and a row print for every view of the catalogue.
// VORKA_WRITE_SEST=1 rewrites it after the catalogue changed.
TEST(AuthorDefinitionsTest, ShippedFileCoversTheCatalogue) {
    // The rows are derived from the catalogue's data views, and the shipped file must match their
    // CSV form byte for byte.
    DataViewCatalogue catalogue;
    catalogue.InitDataViews("01", "HL");
    const QByteArray expected =
        AuthorDefinitions::toCsv(AuthorDefinitions::forCatalogue(catalogue));
    const QString shipped = QStringLiteral(VORKA_SOURCE_DIR) + "/data/Importy dat/sest.csv";
    if (qEnvironmentVariableIntValue("VORKA_WRITE_SEST") == 1) write(shipped, expected);
    EXPECT_EQ(read(shipped), expected);
}

// The shipped filters travel in "Importy dat/filtry.csv" (VORKA_WRITE_SEST=1 rewrites it).
TEST(AuthorFiltersTest, ShippedFileHoldsTheShippedFilters) {
    // Besides matching byte for byte, the file must read back into as many rows as are shipped,
    // with the same first SQL.
    const QByteArray expected = AuthorFilters::toCsv(AuthorFilters::shipped());
    const QString shipped = QStringLiteral(VORKA_SOURCE_DIR) + "/data/Importy dat/filtry.csv";
    if (qEnvironmentVariableIntValue("VORKA_WRITE_SEST") == 1) write(shipped, expected);
    EXPECT_EQ(read(shipped), expected);
    QString error;
    const auto rows = AuthorFilters::readCsv(shipped, error);
    ASSERT_TRUE(rows) << error.toStdString();
    EXPECT_EQ(rows->size(), AuthorFilters::shipped().size());
    EXPECT_EQ(rows->front().sqlDotaz, AuthorFilters::shipped().front().sqlDotaz);
}

// Both shipped files are read by column name; a file that cannot be taken whole is refused
// with the file, the line and the column named.
TEST(AuthorFiltersTest, FilesAreReadByColumnNameAndRefusedWithTheLineNamed) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/filtry.csv";
    const QByteArray header = "ID_DATABAZE;NAZEV;SQL_DOTAZ;PORADI;INTERNI;AKTIVNI\r\n";
    const struct {
        QByteArray content;
        QString error;  // empty: read
    } cases[] = {
        {"AKTIVNI;PORADI;NAZEV;ID_DATABAZE;SQL_DOTAZ;INTERNI\r\nF;2,5;x;ADR;select 1;T\r\n\r\n", {}},
        {header + "ADR;x;select 1;1;F;T\r\nADR;y;select 2;druhy;F;T\r\n",
         "Řádek 3 souboru " + file + ": PORADI není číslo."},
        {header + "ADR;x;select 1;;F;T\r\n", "Řádek 2 souboru " + file + ": PORADI není číslo."},
        {header + "ADR;x;select 1\r\n", "Řádek 2 souboru " + file + " je neúplný."},
        {"ID_DATABAZE;NAZEV;SQL_DOTAZ;PORADI;INTERNI\r\n", "V souboru " + file + " chybí sloupec AKTIVNI."},
        {"", "Soubor " + file + " je prázdný."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        write(file, c.content);
        QString error;
        const auto rows = AuthorFilters::readCsv(file, error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(rows.has_value(), c.error.isEmpty());
        if (!rows) continue;
        ASSERT_EQ(rows->size(), 1);
        EXPECT_EQ(rows->front().idDatabaze, "ADR");
        EXPECT_EQ(rows->front().sqlDotaz, "select 1");
        EXPECT_EQ(rows->front().poradi, 2.5);
        EXPECT_EQ(rows->front().aktivni, "F");
    }
    // A file that cannot be opened gives no rows and a message naming its path.
    QString error;
    EXPECT_FALSE(AuthorFilters::readCsv(dir.path() + "/chybi.csv", error));
    EXPECT_EQ(error, "Soubor " + dir.path() + "/chybi.csv nelze otevřít.");

    // A report definition may leave its order empty.
    write(file, AuthorDefinitions::fields().join(u';').toUtf8() +
                    "\r\nADR;Seznam;;SEZNAM;;T;F;;T;T;ADR001\r\n");
    // For report definitions, an empty PORADI reads as 0, whereas for filters it is refused.
    const auto definitions = AuthorDefinitions::readCsv(file, error);
    ASSERT_TRUE(definitions) << error.toStdString();
    EXPECT_EQ(definitions->front().poradi, 0);
    EXPECT_EQ(definitions->front().autorId, "ADR001");
}

class AuthorImportTest : public SharedDatabasesTest {};

// A file missing columns is refused before anything is deleted. A row too long for NAZEV fails
// during the write, and the expected names show the delete and the earlier row taken back as well.
// With only the good row, the author row "stará" is replaced, while the user's row with AUTORSKA F
// stays.
TEST_F(AuthorImportTest, ReplacesAuthorRowsOnlyAfterAGoodRead) {
    TestDatabases::exec(
        system(),
        {"delete from SESTAVY",
         "insert into SESTAVY (AIC, ID_DATABAZE, NAZEV, AUTORSKA) values (1, 'ADR', 'stará', 'T')",
         "insert into SESTAVY (AIC, ID_DATABAZE, NAZEV, AUTORSKA) values (2, 'ADR', 'vlastní', "
         "'F')"});
    // Each call reads the names in a new Report transaction, so it sees what the import committed;
    // the values are trimmed before comparing.
    auto names = [&] {
        db::Transaction tx(system(), db::TxKind::Report);
        tx.start();
        db::Query q(system(), tx);
        q.setSql("select NAZEV from SESTAVY order by AIC");
        q.execute();
        QStringList out;
        while (q.next()) out << q.value(0).trimmed();
        return out;
    };
    QTemporaryDir dir;
    RecordingDialogService dialogs;
    // A broken file: reported, the old rows stay.
    write(dir.path() + "/bad.csv", "\"ID_DATABAZE\";\"NAZEV\"\r\n\"ADR\";\"x\"\r\n");
    EXPECT_FALSE(AuthorDefinitions::import(dir.path() + "/bad.csv", system(), dialogs));
    EXPECT_EQ(names(), (QStringList{u"stará"_qs, u"vlastní"_qs}));
    EXPECT_EQ(dialogs.shown().last().type, DialogType::Error);

    QVector<AuthorDefinitions::Row> rows(2);
    rows[0].idDatabaze = "ADR";
    rows[0].nazev = "Tisk seznamu";
    rows[0].nazevPts = "SEZNAM";
    rows[0].sestava = "T";
    // A row the table refuses (the name is longer than its column): the rows written before it
    // are taken back with the delete.
    rows[1] = rows[0];
    rows[1].nazev = QString(60, u'x');
    write(dir.path() + "/sest.csv", AuthorDefinitions::toCsv(rows));
    EXPECT_FALSE(AuthorDefinitions::import(dir.path() + "/sest.csv", system(), dialogs));
    EXPECT_EQ(names(), (QStringList{u"stará"_qs, u"vlastní"_qs}));
    EXPECT_EQ(dialogs.shown().last().type, DialogType::Error);
    EXPECT_TRUE(dialogs.texts().last().startsWith(
        u"Import autorských definic se nezdařil, nic nebylo změněno:\n"_qs));

    rows.removeLast();
    write(dir.path() + "/sest.csv", AuthorDefinitions::toCsv(rows));
    EXPECT_TRUE(AuthorDefinitions::import(dir.path() + "/sest.csv", system(), dialogs));
    EXPECT_EQ(names(), (QStringList{u"vlastní"_qs, "Tisk seznamu"}));
    EXPECT_EQ(dialogs.texts().last(), u"Databáze byla naimportována..."_qs);
}

}  // namespace
