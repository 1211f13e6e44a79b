/*
 * Tests TransferArchive, which takes a branch's ZIP holding system.gdb, firma.gdb and
 * parametry.txt into an Import folder and merges one centre's data for one period into this
 * office's firm. The fixture has two sets of test databases. Office receives the data, and the
 * program state points at it. Branch's firm is copied, so onBranch changes only the copy that goes
 * into the archive. makeArchive writes the parameter text and zips the three files; the tests then
 * call take and merge and read the office's tables back with rows(). TearDown clears Akt_program
 * because SetUp pointed it at the office.
 */
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "core/startup/ProgramState.h"
#include "core/structure/DatabaseStructure.h"
#include "core/transfer/BatchMove.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/zip/TZip.h"
#include "shell/datatransfer/TransferArchive.h"
#include "support/RecordingDialogService.h"
#include "support/TestDatabases.h"

namespace {

// Seven CRLF-ended lines, of which only STRED, OD and DO vary between cases.
QString params(const QString& centre, const QString& from, const QString& to) {
    return QStringLiteral("FIRMA=DEMO\r\nROK=2026\r\nVERZE=91\r\nPC=pobocka\r\nSTRED=%1\r\nOD=%2\r\nDO=%3\r\n")
        .arg(centre, from, to);
}

// A branch's archive made from a copy of the test firm, merged into this office's firm.
class TransferArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        office.pointProgramHere();
        branchFirm = QDir(branch.dataDir()).filePath(QStringLiteral("firma.gdb"));
        // The copy, not the branch's own firm, goes into the archive, so statements run through
        // onBranch touch only the archive's data.
        ASSERT_TRUE(QFile::copy(branch.firmPath(), branchFirm));
    }
    void TearDown() override { Akt_program = {}; }

    // Runs statements on the archive's firm database (the copy), detached afterwards.
    void onBranch(std::initializer_list<QString> statements) {
        db::Database copy;
        copy.connect(branch.params(branchFirm));
        TestDatabases::exec(copy, statements);
        copy.disconnect();
    }
    // capitals upper-cases the names stored inside the archive only; the files on disk keep their
    // names.
    QString makeArchive(const QString& parameters, bool capitals = false) {
        const auto named = [capitals](const char* name) {
            return capitals ? QString::fromLatin1(name).toUpper() : QString::fromLatin1(name);
        };
        const QString text = QDir(branch.folder()).filePath(QStringLiteral("parametry.txt"));
        QFile f(text);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(parameters.toUtf8());
        f.close();
        const QString zip = QDir(branch.folder()).filePath(QStringLiteral("prenos1.zip"));
        // Removed first so the ZIP is made anew instead of being added to, since every call uses
        // the name prenos1.zip.
        QFile::remove(zip);
        TZip z(dialogs);
        z.OpenArchive(zip);
        z.NamedFiles = {{branch.systemPath(), named("system.gdb")},
                        {branchFirm, named("firma.gdb")},
                        {text, named("parametry.txt")}};
        // Add returns the number of files stored, and all three must go in.
        EXPECT_EQ(z.Add(), 3);
        return zip;
    }
    QStringList rows(const QString& sql) {
        db::Transaction tx(office.firm(), db::TxKind::Report);
        db::Query q(office.firm(), tx);
        q.setSql(sql);
        q.execute();
        QStringList out;
        while (q.next()) {
            QStringList row;
            // Nulls read as the word null and values are trimmed, so padded CHAR columns compare
            // as plain text; the columns of a row are joined with |.
            for (int i = 0; i < q.fieldCount(); ++i) row << (q.isNull(i) ? QStringLiteral("null") : q.value(i).trimmed());
            out << row.join(u'|');
        }
        return out;
    }

    TestDatabases office, branch;
    QString branchFirm;
    RecordingDialogService dialogs;
    QString importFolder() { return QDir(office.folder()).filePath(QStringLiteral("Import")); }
};

// The refused cases are six lines only, 31 February, OD after DO, and an empty centre. Each
// refusal must also fill the error text, and each success must leave it empty.
TEST(TransferArchiveRules, ParametersNeedSevenLinesAndAPeriodAndMonthsSpanYears) {
    const struct {
        QString text;
        bool ok;
    } cases[] = {
        {params("K01", "15.3.2026", "2.5.2026"), true},
        {QStringLiteral("a=1\nb=2\nc=3\nd=4\nSTRED=K01\nOD=1.1.2026\n"), false},
        {params("K01", "31.2.2026", "2.5.2026"), false},
        {params("K01", "2.5.2026", "15.3.2026"), false},
        {params("", "1.1.2026", "2.5.2026"), false},
    };
    for (const auto& c : cases) {
        QString error;
        const auto p = TransferArchive::readParameters(c.text, &error);
        EXPECT_EQ(p.has_value(), c.ok) << c.text.toStdString();
        EXPECT_EQ(error.isEmpty(), c.ok) << c.text.toStdString();
    }
    // A null error pointer is accepted when the caller needs no message.
    const auto p = TransferArchive::readParameters(params("K01", "15.3.2026", "2.5.2026"), nullptr);
    EXPECT_EQ(p->centre, QStringLiteral("K01"));
    EXPECT_EQ(p->lines.size(), 7);

    // months gives whole calendar months touching the period: 15.3. to 2.5. gives March, April and
    // May, each from its first to its last day.
    const auto m = TransferArchive::months(QDate(2026, 3, 15), QDate(2026, 5, 2));
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m[0], qMakePair(QDate(2026, 3, 1), QDate(2026, 3, 31)));
    EXPECT_EQ(m[2], qMakePair(QDate(2026, 5, 1), QDate(2026, 5, 31)));
    // From 15.12.2025 to 2.1.2026 gives December and then January of the next year.
    const auto across = TransferArchive::months(QDate(2025, 12, 15), QDate(2026, 1, 2));
    ASSERT_EQ(across.size(), 2);
    EXPECT_EQ(across[1].first, QDate(2026, 1, 1));
}

TEST_F(TransferArchiveTest, OnlyTheArchivesCentreAndPeriodAreMerged) {
    // Merged from the branch: NOVAK is new, while STARY and document 00009 belong to centre 000,
    // not the archive's K01. Documents 00001 of 1 March and 00002 of 31 May lie outside 15.3.–2.5.
    // but inside its whole months; 00003 of 1 June does not.
    onBranch({
        "insert into ADRESAR (ID, STRED, NAZEV) values ('NOVAK', 'K01', 'Novák z pobočky')",
        "insert into ADRESAR (ID, STRED, NAZEV) values ('STARY', '000', 'zastaralá kopie')",
        "insert into CENIK (ID, STRED, ID_SKLAD, NAZEV) values ('Z1', 'K01', '0', 'z pobočky')",
        "insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH) values ('K01', 'VFA', '00001', 2026, '2026-03-01')",
        "insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH) values ('K01', 'VFA', '00002', 2026, '2026-05-31')",
        "insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH) values ('K01', 'VFA', '00003', 2026, '2026-06-01')",
        "insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH) values ('000', 'VFA', '00009', 2026, '2026-04-01')",
        "insert into MAL_UZAVER (CISLO_DOKLADU, STRED, ID_SKLAD, DATUM) values ('000001', 'K01', '0', '2026-04-10')",
    });
    // The office already has STARY, item Z1, and document 00001 with a line. It also has two K01
    // closings, one of 20 April, inside the months, and one of 20 June, outside them.
    TestDatabases::exec(office.firm(), {
        "insert into ADRESAR (ID, STRED, NAZEV) values ('STARY', '000', 'platný')",
        "insert into CENIK (ID, STRED, ID_SKLAD, NAZEV) values ('Z1', 'K01', '0', 'v centrále')",
        "insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH) values ('K01', 'VFA', '00001', 2026, '2026-03-01')",
        "insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, TEXT) values ('K01', 'VFA', '00001', 1, '2026-03-01', 'řádek')",
        "insert into MAL_UZAVER (CISLO_DOKLADU, STRED, ID_SKLAD, DATUM) values ('000009', 'K01', '0', '2026-04-20')",
        "insert into MAL_UZAVER (CISLO_DOKLADU, STRED, ID_SKLAD, DATUM) values ('000008', 'K01', '0', '2026-06-20')",
    });
    TransferArchive archive(importFolder(), dialogs);
    ASSERT_TRUE(archive.take(makeArchive(params("K01", "15.3.2026", "2.5.2026"))));
    // take unpacks the three files and keeps the archive as prenos.zip in the Import folder.
    EXPECT_EQ(QDir(importFolder()).entryList(QDir::Files, QDir::Name),
              (QStringList{"firma.gdb", "parametry.txt", "prenos.zip", "system.gdb"}));

    TransferArchive::Choice c;
    c.cenikMode = 0;      // an item that exists keeps its values
    c.malUzaverMode = 3;  // the centre's closings of the period go first
    c.pohyby = false;     // documents alone keep their lines
    // Documents arrived: the centre's documents are set from the rest of the data, once.
    QStringList arrived;
    archive.documentsArrived = [&](const QString& centre) { arrived << centre; };
    BatchMove mover(office.firm());
    const QStringList summary = archive.merge(mover, c);
    // Only K01 sent documents, so the callback ran for it alone.
    EXPECT_EQ(arrived, QStringList{"K01"});
    EXPECT_TRUE(summary.contains("DOKLADY OK")) << summary.join(u'|').toStdString();
    EXPECT_EQ(summary.last(), QStringLiteral("Importy dat z jiného PC jsou hotovy."));
    EXPECT_EQ(mover.finalMessage(), BatchMove::doneText());

    // NOVAK arrived; STARY kept the office's name because the branch's STARY is of another centre.
    EXPECT_EQ(rows("select ID, STRED, NAZEV from ADRESAR order by ID"),
              (QStringList{"NOVAK|K01|Novák z pobočky", "STARY|000|platný"}));
    // With cenikMode 0, the office's name for Z1 stays.
    EXPECT_EQ(rows("select NAZEV from CENIK where ID = 'Z1'"), QStringList{"v centrále"});
    // 00001, on both sides, is there once; 00002 came in, and 00003 and 00009 did not.
    EXPECT_EQ(rows("select STRED, CISLO_DOKLADU from DOKLADY order by 1, 2"),
              (QStringList{"K01|00001", "K01|00002"}));
    // With pohyby off, the office's line for 00001 is left as it was.
    EXPECT_EQ(rows("select TEXT from POHYB"), QStringList{"řádek"});
    // Mode 3 removed the office's closing 000009 inside the months, kept 000008 of June, and added
    // the branch's 000001.
    EXPECT_EQ(rows("select CISLO_DOKLADU from MAL_UZAVER order by 1"), (QStringList{"000001", "000008"}));
}

// Both installations number cash documents from 1: the branch's rows take this office's next
// numbers. A document travels with its lines: a refused line keeps the office's document as
// it was, and the summary does not say OK.
TEST_F(TransferArchiveTest, CashDocumentsGetNewNumbersAndDocumentsComeWithTheirLinesOrNotAtAll) {
    // The branch's cash rows carry AIC 1 and 2, while the office already has AIC 1. Document 00001
    // has a line ZAKAZ that CHK_ZAKAZ refuses, and 00002 has one line dated July, outside April.
    onBranch({
        "insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM) values (1, 1, 'HP', 'K01', 'P', 'P00001', '2026-04-01')",
        "insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM) values (2, 2, 'HP', 'K01', 'P', 'P00002', '2026-04-02')",
        "insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, NAZEV) values ('K01', 'VFA', '00001', 2026, '2026-04-01', 'nový')",
        "insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, TEXT) values ('K01', 'VFA', '00001', 1, '2026-04-01', 'a')",
        "insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, TEXT) values ('K01', 'VFA', '00001', 2, '2026-06-01', 'ZAKAZ')",
        "insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, NAZEV) values ('K01', 'VFA', '00002', 2026, '2026-04-02', 'celý')",
        "insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, TEXT) values ('K01', 'VFA', '00002', 1, '2026-07-01', 'b')",
    });
    TestDatabases::exec(office.firm(), {
        // Numbered by this office's generator: AIC 1, as the branch's first one.
        "insert into POKLADNA (CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM) values (1, 'HP', '000', 'P', 'P00001', '2026-04-01')",
        "insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, NAZEV) values ('K01', 'VFA', '00001', 2026, '2026-04-01', 'starý')",
        "insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, TEXT) values ('K01', 'VFA', '00001', 1, '2026-04-01', 'starý řádek')",
        "alter table POHYB add constraint CHK_ZAKAZ check (TEXT is distinct from 'ZAKAZ')",
    });
    TransferArchive archive(importFolder(), dialogs);
    ASSERT_TRUE(archive.take(makeArchive(params("K01", "1.4.2026", "30.4.2026"))));
    TransferArchive::Choice c;
    // Addresses, items and closings are switched off and cash documents are on.
    c.cenik = c.adresar = c.malUzaver = false;
    c.pokladna = true;
    BatchMove mover(office.firm());
    const QStringList summary = archive.merge(mover, c);
    EXPECT_TRUE(summary.contains("POKLADNA U2 OK")) << summary.join(u'|').toStdString();
    EXPECT_TRUE(summary.contains("DOKLADY NEBYLO DOKONČENO: odmítnuto 1 - viz protokol"))
        << summary.join(u'|').toStdString();
    EXPECT_FALSE(summary.contains("DOKLADY OK"));
    EXPECT_FALSE(summary.contains("POHYB OK"));
    // Not every step was done: the summary does not say the imports are.
    EXPECT_FALSE(summary.contains(QStringLiteral("Importy dat z jiného PC jsou hotovy.")));
    EXPECT_EQ(mover.finalMessage(), BatchMove::incompleteText());
    // Both branch rows arrive beside the office's P00001 of centre 000.
    EXPECT_EQ(rows("select STRED, CISLO_DOKLADU from POKLADNA order by 1, 2"),
              (QStringList{"000|P00001", "K01|P00001", "K01|P00002"}));
    // The office's row keeps AIC 1 and the three rows have three different AICs, so the branch's
    // rows took new ones.
    EXPECT_EQ(rows("select AIC from POKLADNA where STRED = '000'"), QStringList{"1"});
    EXPECT_EQ(rows("select count(distinct AIC) from POKLADNA"), QStringList{"3"});
    // 00001 keeps the office's name because its refused line took the whole document back with it;
    // 00002 came in complete.
    EXPECT_EQ(rows("select CISLO_DOKLADU, NAZEV from DOKLADY where STRED = 'K01' order by 1"),
              (QStringList{"00001|starý", "00002|celý"}));
    // Lines come with their document whatever their own dates.
    EXPECT_EQ(rows("select CISLO_DOKLADU, TEXT from POHYB where STRED = 'K01' order by 1, PORADI"),
              (QStringList{"00001|starý řádek", "00002|b"}));
}

// An archive made on Windows may name its files in capitals: they are taken all the same.
TEST_F(TransferArchiveTest, FilesNamedInCapitalsAreTaken) {
    TransferArchive archive(importFolder(), dialogs);
    ASSERT_TRUE(archive.take(makeArchive(params("K01", "15.3.2026", "2.5.2026"), true)))
        << dialogs.texts().join(u'|').toStdString();
    // The files on disk have lower-case names even though the archive named them in capitals.
    EXPECT_EQ(QDir(importFolder()).entryList(QDir::Files, QDir::Name),
              (QStringList{"firma.gdb", "parametry.txt", "prenos.zip", "system.gdb"}));
}

TEST_F(TransferArchiveTest, AnArchiveOfAnotherVersionOrWithoutPeriodIsRefused) {
    TransferArchive archive(importFolder(), dialogs);
    // An empty OD is refused, and the last message mentions the period.
    EXPECT_FALSE(archive.take(makeArchive(params("K01", "", "2.5.2026"))));
    EXPECT_TRUE(dialogs.texts().last().contains(QStringLiteral("období")));

    // A firm of the oldest version the upgrade scripts start from is brought up to date.
    onBranch({"update SYSTEMINFO_F set \"VALUE\" = '91' where ID = 'VERZE'"});
    dialogs.clear();
    EXPECT_TRUE(archive.take(makeArchive(params("K01", "15.3.2026", "2.5.2026"))))
        << dialogs.texts().join(u'|').toStdString();
    // take reports the upgrade of the archive's firm with zero errors, and that firm then reports
    // FirmVersionRequired.
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("FIRMA: upgrade databáze proveden - 0 chyb")));
    EXPECT_EQ(DatabaseStructure(office.settings(), dialogs).FirmDatabaseVersion(archive.firmDatabase()),
              DatabaseStructure::FirmVersionRequired);

    // 90 is below the oldest version the upgrade starts from, so take refuses it and names the
    // version in its message.
    onBranch({"update SYSTEMINFO_F set \"VALUE\" = '90' where ID = 'VERZE'"});
    dialogs.clear();
    EXPECT_FALSE(archive.take(makeArchive(params("K01", "15.3.2026", "2.5.2026"))));
    EXPECT_TRUE(dialogs.texts().last().contains(QStringLiteral("verzi 90"))) << dialogs.texts().join(u'|').toStdString();

    dialogs.clear();
    // A path to no file is refused with a message ending in ' neexistuje !!'.
    EXPECT_FALSE(archive.take(QDir(branch.folder()).filePath(QStringLiteral("chybi.zip"))));
    EXPECT_TRUE(dialogs.texts().last().endsWith(QStringLiteral(" neexistuje !!")));
}

}  // namespace
