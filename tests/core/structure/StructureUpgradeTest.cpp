/*
 * Creates databases from kept historic structure scripts, runs DatabaseStructure's upgrade steps
 * on them and compares the result with freshly created firm and system databases by metadata
 * description and full table dump. The fixture always builds the old database at one path in a
 * temporary directory, so each oldDatabase call replaces the previous file. Small helpers open
 * their own connection per call to run setup SQL or read rows. Further tests cover how conflicting
 * rows are renamed and reported as notes, dialogs and log lines, and how a failing step is rolled
 * back. A fingerprint table forces every structure change into its own version.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/structure/DatabaseStructure.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/DatabaseMetadata.h"
#include "support/RecordingDialogService.h"
#include "support/RecordingProgress.h"
#include "support/TableDump.h"
#include "support/TestDatabases.h"

// Databases of structures that builds of the program have created, brought up to date by the
// upgrade scripts in sql/, end exactly where a database created today starts.
namespace {

// VORKA_SOURCE_DIR is a string literal joined to the folder at compile time, so the scripts are
// read from the source tree.
QString historyScript(const QString& name) {
    return QStringLiteral(VORKA_SOURCE_DIR "/tests/core/structure/history/") + name;
}

// Lines only one side has, marked "-" (the new database) and "+" (the upgraded one).
std::string difference(const QStringList& fresh, const QStringList& upgraded) {
    // contains() ignores order and repeats, so this text only explains a failure; the EXPECT_EQ on
    // the full lists stays the real check.
    std::string out;
    for (const QString& line : fresh)
        if (!upgraded.contains(line)) out += "- " + line.toStdString() + "\n";
    for (const QString& line : upgraded)
        if (!fresh.contains(line)) out += "+ " + line.toStdString() + "\n";
    return out;
}

// Each test gets a new fixture, so the temporary directory and the recorded dialogs and progress
// start empty; dbs supplies the current databases, settings and connection parameters.
class StructureUpgradeTest : public ::testing::Test {
protected:
    // A database made by an older script, under the name the upgrade works on.
    QString oldDatabase(const QString& script) {
        const QString path = dir.filePath(QStringLiteral("old.fdb"));
        // Removing first lets a loop build several old databases in turn on the same path.
        QFile::remove(path);
        DatabaseStructure::createDatabaseFromScript(path, historyScript(script), TestDatabases::user(),
                                                    QString());
        return path;
    }

    // A new DatabaseStructure per call, but all share the fixture's recorders, so dialog texts
    // from several calls accumulate in dialogs.
    DatabaseStructure structure() { return DatabaseStructure(dbs.settings(), dialogs, &progress); }

    void expectSameAsNew(const QString& path, db::Database& fresh) {
        db::Database upgraded;
        // The upgraded file is opened only after the upgrade has finished with it, then compared
        // first by metadata, then by rows.
        upgraded.connect(dbs.params(path));
        const QStringList freshMeta = describeMetadata(fresh), upgradedMeta = describeMetadata(upgraded);
        EXPECT_EQ(freshMeta, upgradedMeta) << difference(freshMeta, upgradedMeta);
        const QStringList freshRows = dumpTables(fresh), upgradedRows = dumpTables(upgraded);
        EXPECT_EQ(freshRows, upgradedRows) << difference(freshRows, upgradedRows);
    }

    // Exceptions from a refused statement reach the caller, which lets tests check new unique keys
    // with EXPECT_ANY_THROW.
    static void exec(const QString& path, std::initializer_list<QString> statements) {
        db::Database database;
        database.connect({path, TestDatabases::user(), QString()});
        TestDatabases::exec(database, statements);
    }

    // Each row becomes its values joined by '|', and a null turns into an empty field, e.g.
    // "3|0012|" for a row whose GUID comparison is null.
    static QStringList rows(const QString& path, const QString& sql) {
        db::Database database;
        database.connect({path, TestDatabases::user(), QString()});
        db::Transaction tx(database, db::TxKind::ReadList);
        db::Query q(database, tx);
        q.setSql(sql);
        q.execute();
        QStringList out;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.fieldCount(); ++i) values << q.value(i).toString();
            out << values.join(u'|');
        }
        return out;
    }

    TestDatabases dbs;
    QTemporaryDir dir;
    RecordingDialogService dialogs;
    RecordingProgress progress;
};

// The first firm script, a later one whose firms already had part of the changes, and the
// last scripts of versions 92, 93 and 94.
TEST_F(StructureUpgradeTest, FirmOfEveryKeptOlderStructureUpgradesToTheNewOne) {
    // Each script is paired with the version its database must report before the upgrade; two
    // different scripts both report 91.
    const std::pair<const char*, int> scripts[] = {{"firma-03f794b.met", 91},
                                                   {"firma-1f90c31.met", 91},
                                                   {"firma-c149728.met", 92},
                                                   {"firma-6b036eb.met", 93},
                                                   {"firma-86960e8.met", 94}};
    for (const auto& [script, version] : scripts) {
        SCOPED_TRACE(script);
        const QString path = oldDatabase(QString::fromLatin1(script));
        // ASSERT leaves the whole test body, so a wrong starting version also skips the scripts
        // after it.
        ASSERT_EQ(structure().FirmDatabaseVersion(path), version);
        const UpgradeResult r =
            structure().UpgradeFirmDatabase(path, version, DatabaseStructure::FirmVersionRequired);
        ASSERT_TRUE(r.complete()) << r.reason.toStdString();
        // Notes report changed data, so databases with no conflicting rows must give none.
        EXPECT_TRUE(r.notes.isEmpty()) << r.notes.join(u'\n').toStdString();
        expectSameAsNew(path, dbs.firm());
        // A successful upgrade must not leave the snapshot file named by snapshotName behind.
        EXPECT_FALSE(QFile::exists(DatabaseStructure::snapshotName(path)));
    }
}

TEST_F(StructureUpgradeTest, SystemDatabaseOfTheFirstStructureUpgradesToTheNewOne) {
    const QString path = oldDatabase(QStringLiteral("system-03f794b.met"));
    ASSERT_EQ(structure().SystemDatabaseVersion(path), 10);
    const UpgradeResult r =
        structure().UpgradeSystemDatabase(path, 10, DatabaseStructure::SystemVersionRequired);
    ASSERT_TRUE(r.complete()) << r.reason.toStdString();
    expectSameAsNew(path, dbs.system());
}

// A bank code the user already entered (under its own text or place) is not added twice, and
// a place the user took makes the shipped code go to the end of the list.
TEST_F(StructureUpgradeTest, SystemUpgradeKeepsTheUsersBankCodes) {
    const QString path = oldDatabase(QStringLiteral("system-03f794b.met"));
    // The user's rows take places 47 and 60, the second holding code 5400 under the user's own
    // text.
    exec(path, {QStringLiteral("insert into CISELNIK (ID, PORADI, HODNOTA) values ('KOD_BANKY', 47, "
                               "'9999-Moje banka')"),
                QStringLiteral("insert into CISELNIK (ID, PORADI, HODNOTA) values ('KOD_BANKY', 60, "
                               "'5400-ABN AMRO po mém')")});
    // Only the single step from 10 to 11 is run here.
    ASSERT_TRUE(structure().UpgradeSystemDatabase(path, 10, 11).complete());
    const QStringList codes = rows(
        path, QStringLiteral("select PORADI, HODNOTA from CISELNIK where ID = 'KOD_BANKY' and "
                             "PORADI >= 47 order by PORADI"));
    // 5400 appears once, at the user's 60, and no row has 55, so a code already present is matched
    // by its number and not added again. The code at 61 comes after the user's 60, at the end of
    // the list.
    EXPECT_EQ(codes, (QStringList{
                         "47|9999-Moje banka", "48|2030-Československé úvěrní družstvo",
                         "49|2050-WPB Capital, spořitelní družstvo", "50|2210-Evropsko-ruská banka, a.s.",
                         "51|2240-Poštová banka, a.s., pobočka Česká republika",
                         "52|2310-ZUNO BANK AG, organizační složka", "53|3020",
                         "54|5000-CREDIT AGRICOLE CORPORATE AND INVESTMENT BANK S.A.",
                         "56|6800-Sberbank CZ, a.s.", "57|7940-Waldviertler Sparkasse Bank AG",
                         "58|7980-Wüstenrot hypoteční banka a.s.", "60|5400-ABN AMRO po mém",
                         "61|2020-MUFG Bank (Europe) N.V. Prague Branch"}));
}

// Rows that the new unique indexes would refuse are told apart, each reported, none lost; the
// keys drawn afterwards continue above the rows there are.
TEST_F(StructureUpgradeTest, CollidingRowsAreKeptApartAndReported) {
    const QString path = oldDatabase(QStringLiteral("firma-03f794b.met"));
    // Two locks share one ID, two cash documents share a number and a GUID, a third document in
    // the same series has 0012, two stock rows share their key, a trip has an explicit AIC 41, and
    // a posting row has no ID_UZIVATEL.
    exec(path,
         {QStringLiteral("insert into ZAMEK (ID, \"USER\", EXPIRES) values ('DOK-1', 'ANNA', '20260101120000')"),
          QStringLiteral("insert into ZAMEK (ID, \"USER\", EXPIRES) values ('DOK-1', 'BOB', '20270101120000')"),
          QStringLiteral("insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, GUID) "
                         "values (1, 1, 'HL', '000', 'PV', '0007', '{G}')"),
          QStringLiteral("insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, GUID) "
                         "values (2, 2, 'HL', '000', 'PV', '0007', '{G}')"),
          QStringLiteral("insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU) "
                         "values (3, 3, 'HL', '000', 'PV', '0012')"),
          QStringLiteral("insert into STAVY_SKLADU (AIC, STRED, ID_CENIK, ID_SKLAD, OBDOBI, STAV_KS) "
                         "values (5, '000', 'ZBOZI', 'S1', '2025', 4)"),
          QStringLiteral("insert into STAVY_SKLADU (AIC, STRED, ID_CENIK, ID_SKLAD, OBDOBI, STAV_KS) "
                         "values (6, '000', 'ZBOZI', 'S1', '2025', 5)"),
          QStringLiteral("insert into JIZDY (AIC, AUTO_SPZ, DATUM) values (41, '1A2 3456', '2026-03-02')"),
          QStringLiteral("insert into DOKLADY_K_UCTOVANI (STRED, DOKLAD_TYP, CISLO_DOKLADU) "
                         "values ('000', 'VFA', '00001')")});

    // CheckFirmDatabaseVersion finds the old version and runs every step up to the required one by
    // itself, showing dialogs on the way.
    const UpgradeResult r = structure().CheckFirmDatabaseVersion(path);
    ASSERT_TRUE(r.complete()) << r.reason.toStdString();
    const QStringList notes = {
        QStringLiteral("Zámek DOK-1 (ANNA, do 20260101120000) byl v tabulce ZAMEK vícekrát: tento "
                       "řádek má nyní ID DOK-1~2."),
        QStringLiteral("Pokladní doklad 000/HL/PV číslo 0007 (AIC 2) měl stejné číslo jako doklad "
                       "AIC 1: dostal nové číslo 0013."),
        QStringLiteral("Stav skladu 000/ZBOZI/S1 za období 2025 (AIC 6) byl uložen vícekrát: tento "
                       "řádek má nyní období 2025#6.")};
    // There are four notes in order: lock, cash number, cash GUID and stock. The GUID note holds a
    // freshly generated GUID, so it is matched by pattern only.
    ASSERT_EQ(r.notes.size(), 4) << r.notes.join(u'\n').toStdString();
    EXPECT_EQ(r.notes.mid(0, 2), notes.mid(0, 2));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(
                    "^Pokladní doklad AIC 2 měl stejné GUID \\{G\\} jako doklad AIC 1: dostal nové "
                    "GUID \\{[0-9A-F-]{36}\\}\\.$"))
                    .match(r.notes[2])
                    .hasMatch())
        << r.notes[2].toStdString();
    EXPECT_EQ(r.notes[3], notes[2]);
    const QStringList shown = dialogs.texts();
    // The three dialogs are the announcement with the path, the list of notes and the summary with
    // zero errors.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], QStringLiteral("Požadovaná verze databáze FIRMA je vyšší než verze na disku. "
                                       "Bude provedena konverze...\n") + path);
    EXPECT_EQ(shown[1], QStringLiteral("FIRMA: upgrade databáze upravil tato data:\n") +
                            r.notes.join(u'\n'));
    EXPECT_EQ(shown[2], QStringLiteral("FIRMA: upgrade databáze proveden - 0 chyb"));
    // Notes also go to the log file in dbs.dumpDir(), each prefixed with "INFO: ".
    QFile log(QDir(dbs.dumpDir()).filePath(DatabaseStructure::logFileName()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("INFO: ") + notes[0]));

    // One lock keeps DOK-1 and the other gets the suffix ~2.
    EXPECT_EQ(rows(path, QStringLiteral("select ID, \"USER\" from ZAMEK order by ID")),
              (QStringList{"DOK-1|BOB", "DOK-1~2|ANNA"}));
    // The second 0007 gets 0013, one above the series' highest number 0012 rather than the next
    // free 0008. Its GUID no longer equals {G}, and the null GUID of AIC 3 stays null.
    EXPECT_EQ(rows(path, QStringLiteral("select AIC, CISLO_DOKLADU, GUID = '{G}' from POKLADNA order by AIC")),
              (QStringList{"1|0007|T", "2|0013|F", "3|0012|"}));
    // The second stock row is kept apart by appending '#' and its AIC to the period: 2025 becomes
    // 2025#6.
    EXPECT_EQ(rows(path, QStringLiteral("select AIC, OBDOBI, STAV_KS from STAVY_SKLADU order by AIC")),
              (QStringList{"5|2025|4", "6|2025#6|5"}));
    // The old row keeps a null ID_UZIVATEL, and the insert below of the same document with
    // ID_UZIVATEL set is accepted.
    EXPECT_EQ(rows(path, QStringLiteral("select ID_UZIVATEL, CISLO_DOKLADU from DOKLADY_K_UCTOVANI")),
              QStringList{"|00001"});

    // The new keys and indexes hold: the next trip follows the last one, a second lock or cash
    // number is refused.
    exec(path, {QStringLiteral("insert into JIZDY (AUTO_SPZ, DATUM) values ('1A2 3456', '2026-03-03')")});
    // 42 follows the explicit 41, so the key source for trips was set above the existing rows.
    EXPECT_EQ(rows(path, QStringLiteral("select max(AIC) from JIZDY")), QStringList{"42"});
    EXPECT_ANY_THROW(exec(path, {QStringLiteral("insert into ZAMEK (ID, \"USER\") values ('DOK-1', 'EVA')")}));
    EXPECT_ANY_THROW(exec(path, {QStringLiteral(
                                    "insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, "
                                    "CISLO_DOKLADU) values (9, 9, 'HL', '000', 'PV', '0012')")}));
    EXPECT_NO_THROW(exec(path, {QStringLiteral("insert into DOKLADY_K_UCTOVANI (ID_UZIVATEL, STRED, "
                                               "DOKLAD_TYP, CISLO_DOKLADU) values ('SUPER', '000', "
                                               "'VFA', '00001')")}));
}

// Bank lines of two or three own accounts with one ID: the first account's line keeps it, the
// others get "#2", "#3" (cut before the suffix when too long); each journal row "B-" + ID goes
// to the line it fits by date, symbol, centre and amount, or between equal lines by the 221
// account or movement type only that line's account posts with elsewhere; a row fitting none
// or several stays, reported. Every line of such an ID ends with the posted flags of its own
// journal rows, the line that kept the ID too.
TEST_F(StructureUpgradeTest, BankLinesSharingAnIdAreToldApartWithTheirJournalRows) {
    // This database starts at 92, so the steps from 92 onward run over the bank data inserted
    // below.
    const QString path = oldDatabase(QStringLiteral("firma-c149728.met"));
    ASSERT_EQ(structure().FirmDatabaseVersion(path), 92);
    // The ID has 27 characters: with "#2" it is cut to its first 25, so the new ID is again 27
    // long, and the full ID goes to ID_HOMEBANKING.
    const QString longId = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY01");
    // Arguments in order: account, ID, date, amount, symbol, centre and the two posted flags. Text
    // values come with their own quotes so that null can be passed.
    const QString line = QStringLiteral(
        "insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, SYMBOL, STRED, ZAUCTOVANO, "
        "ZAUCTOVANO2) values ('%1', '%2', 'CZK', '%3', %4, %5, %6, %7, %8)");
    // Arguments: AIC, date, the ID after "B-", amount, debit and credit accounts, symbol and
    // DSTRED.
    const QString denik = QStringLiteral(
        "insert into DENIK (AIC, DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, "
        "DSTRED) values (%1, '%2', 'B-%3', %4, '%5', '%6', %7, '000', '%8')");
    // Arguments: AIC, date, the ID after "B-", income, expense, symbol and movement type.
    const QString jdenik = QStringLiteral(
        "insert into JDENIK (AIC, DATUM, CISLO_DOKLADU, PRIJEM, VYDEJ, SYMBOL, STRED, POHYB) "
        "values (%1, '%2', 'B-%3', %4, %5, %6, '000', '%7')");
    // JDENIK 2 and DENIK 12 (300, PFA-00002) fit only the -300 line of account 200 and become
    // B-KB-1#2. DENIK 13 (40, null symbol) fits the null-centre line of account 300 and becomes
    // #3. For KB-7, DENIK 17 posts with 221.0002 and JDENIK 6 with BKB2, which only account 200
    // uses elsewhere (KB-6), so both go to KB-7#2. DENIK 18 with 221.0001 stays, and DENIK 19 with
    // 221.0009 fits neither line.
    exec(path,
         {line.arg("100/0100", "KB-1", "2026-03-02", "500", "'VFA-00001'", "'000'", "'T'", "'T'"),
          line.arg("200/0100", "KB-1", "2026-03-02", "-300", "'PFA-00002'", "'000'", "'T'", "'F'"),
          line.arg("300/0100", "KB-1", "2026-03-02", "-40", "null", "null", "'T'", "null"),
          line.arg("100/0100", longId, "2026-03-03", "10", "'X'", "'000'", "null", "null"),
          line.arg("200/0100", longId, "2026-03-03", "20", "'Y'", "'000'", "null", "null"),
          line.arg("100/0100", "KB-5", "2026-03-01", "-15", "null", "'000'", "null", "'T'"),
          line.arg("200/0100", "KB-6", "2026-03-01", "-15", "null", "'000'", "null", "'T'"),
          line.arg("100/0100", "KB-7", "2026-03-04", "-15", "null", "'000'", "null", "null"),
          line.arg("200/0100", "KB-7", "2026-03-04", "-15", "null", "'000'", "null", "null"),
          // Both flagged by the rows they shared, which fit the second line only.
          line.arg("100/0100", "KB-8", "2026-03-05", "70", "'S1'", "'000'", "'T'", "'T'"),
          line.arg("200/0100", "KB-8", "2026-03-05", "-80", "'S2'", "'000'", "'T'", "'T'"),
          jdenik.arg("7", "2026-03-05", "KB-8", "0", "80", "'S2'", "BKB8"),
          denik.arg("20", "2026-03-05", "KB-8", "80", "568.0000", "221.0008", "'S2'", "000"),
          jdenik.arg("1", "2026-03-02", "KB-1", "500", "0", "'VFA-00001'", "BKB"),
          jdenik.arg("2", "2026-03-02", "KB-1", "0", "300", "'PFA-00002'", "BKB"),
          // The amount was changed by hand: it fits no line.
          jdenik.arg("3", "2026-03-02", "KB-1", "0", "299", "'PFA-00002'", "BKB"),
          // Equal lines of KB-7 told apart by the movement type each account posts with.
          jdenik.arg("4", "2026-03-01", "KB-5", "0", "15", "null", "BKB1"),
          jdenik.arg("5", "2026-03-01", "KB-6", "0", "15", "null", "BKB2"),
          jdenik.arg("6", "2026-03-04", "KB-7", "0", "15", "null", "BKB2"),
          denik.arg("11", "2026-03-02", "KB-1", "500", "221.0001", "311.0000", "'VFA-00001'", "000"),
          denik.arg("12", "2026-03-02", "KB-1", "300", "321.0000", "221.0002", "'PFA-00002'", "000"),
          denik.arg("13", "2026-03-02", "KB-1", "40", "568.0000", "221.0003", "null", "001"),
          denik.arg("14", "2026-03-03", longId, "20", "221.0002", "311.0000", "'Y'", "000"),
          denik.arg("15", "2026-03-01", "KB-5", "15", "568.0000", "221.0001", "null", "000"),
          denik.arg("16", "2026-03-01", "KB-6", "15", "568.0000", "221.0002", "null", "000"),
          denik.arg("17", "2026-03-04", "KB-7", "15", "568.0000", "221.0002", "null", "000"),
          denik.arg("18", "2026-03-04", "KB-7", "15", "568.0000", "221.0001", "null", "000"),
          denik.arg("19", "2026-03-04", "KB-7", "15", "568.0000", "221.0009", "null", "000"),
          QStringLiteral("insert into POM_DENIK (ID_UZIVATEL, AIC, DATUM, CISLO_DOKLADU, CASTKA, "
                         "UCET_MD, UCET_DAL, SYMBOL, STRED, DSTRED) values ('SUPER', 21, "
                         "'2026-03-02', 'B-KB-1', 300, '321.0000', '221.0002', 'PFA-00002', "
                         "'000', '000')")});
    const QString firstLine =
        QStringLiteral("select * from BANKA where NAS_UCET = '100/0100' and ID = 'KB-1'");
    // Taken before the upgrade to show that the line keeping the ID ends unchanged in every
    // column.
    const QStringList firstBefore = rows(path, firstLine);
    const QString lines = QStringLiteral(
        "select NAS_UCET, ID, ID_HOMEBANKING, ZAUCTOVANO, ZAUCTOVANO2 from BANKA order by NAS_UCET, ID");
    const QString journals = QStringLiteral(
        "select 'J', AIC, CISLO_DOKLADU from JDENIK union all select 'D', AIC, CISLO_DOKLADU from "
        "DENIK union all select 'P', AIC, CISLO_DOKLADU from POM_DENIK order by 2");

    const UpgradeResult r = structure().CheckFirmDatabaseVersion(path);
    ASSERT_TRUE(r.complete()) << r.reason.toStdString();
    EXPECT_EQ(structure().FirmDatabaseVersion(path), DatabaseStructure::FirmVersionRequired);
    // The KB-8 line of account 100 ends F|F because both shared rows moved to KB-8#2. The account
    // 300 line of KB-1, whose only row is DENIK 13, ends F|T.
    EXPECT_EQ(rows(path, lines),
              (QStringList{"100/0100|" + longId + "|||", "100/0100|KB-1||T|T", "100/0100|KB-5|||T",
                           "100/0100|KB-7|||T", "100/0100|KB-8||F|F",
                           "200/0100|ABCDEFGHIJKLMNOPQRSTUVWXY#2|" + longId + "||T",
                           "200/0100|KB-1#2|KB-1|T|T", "200/0100|KB-6|||T", "200/0100|KB-7#2|KB-7|T|T",
                           "200/0100|KB-8#2|KB-8|T|T", "300/0100|KB-1#3|KB-1|F|T"}))
        << rows(path, lines).join(u' ').toStdString();
    const QStringList journalRows = {"J|1|B-KB-1",   "J|2|B-KB-1#2",  "J|3|B-KB-1",
                                     "J|4|B-KB-5",   "J|5|B-KB-6",    "J|6|B-KB-7#2",
                                     "J|7|B-KB-8#2", "D|11|B-KB-1",   "D|12|B-KB-1#2",
                                     "D|13|B-KB-1#3", "D|14|B-ABCDEFGHIJKLMNOPQRSTUVWXY#2",
                                     "D|15|B-KB-5",  "D|16|B-KB-6",   "D|17|B-KB-7#2",
                                     "D|18|B-KB-7",  "D|19|B-KB-7",   "D|20|B-KB-8#2",
                                     "P|21|B-KB-1#2"};
    EXPECT_EQ(rows(path, journals), journalRows) << rows(path, journals).join(u' ').toStdString();
    EXPECT_EQ(rows(path, firstLine), firstBefore);

    const QString notes = r.notes.join(u'\n');
    // Only some of the 16 notes are checked. The last one is a prefix, since the list of matching
    // accounts follows it.
    EXPECT_EQ(r.notes.size(), 16) << notes.toStdString();
    for (const QString& note :
         {QStringLiteral("Bankovní řádek účtu 200/0100 měl stejné ID ") + longId +
              QStringLiteral(" jako řádek účtu 100/0100: má nyní ID ABCDEFGHIJKLMNOPQRSTUVWXY#2 (ID je "
                             "zkrácené, aby se přípona vešla; celé je v ID_HOMEBANKING)."),
          QStringLiteral("Bankovní řádek účtu 300/0100 měl stejné ID KB-1 jako řádek účtu 100/0100: "
                         "má nyní ID KB-1#3."),
          QStringLiteral("POM_DENIK AIC 21: doklad B-KB-1 patří bankovnímu řádku KB-1#2, je nyní B-KB-1#2."),
          QStringLiteral("JDENIK AIC 3: doklad B-KB-1 nelze přiřadit jedinému bankovnímu řádku (datem, "
                         "symbolem, střediskem ani částkou neodpovídá žádnému), zůstal beze změny u řádku "
                         "účtu 100/0100 - zkontrolujte jej."),
          QStringLiteral("DENIK AIC 19: doklad B-KB-7 nelze přiřadit jedinému bankovnímu řádku (odpovídá "
                         "řádkům účtů ")})
        EXPECT_TRUE(notes.contains(note)) << note.toStdString() << "\n" << notes.toStdString();

    // A second run of either step finds nothing left to change.
    const QStringList linesAfter = rows(path, lines);
    // Running the steps from 92 and from 93 again over the upgraded database must change nothing
    // and report nothing.
    for (int from : {92, 93}) {
        const UpgradeResult again = structure().UpgradeFirmDatabase(path, from, from + 1);
        ASSERT_TRUE(again.complete()) << again.reason.toStdString();
        EXPECT_TRUE(again.notes.isEmpty()) << again.notes.join(u'\n').toStdString();
        EXPECT_EQ(rows(path, journals), journalRows);
        EXPECT_EQ(rows(path, lines), linesAfter);
        EXPECT_EQ(rows(path, firstLine), firstBefore);
    }
}

// A step that fails puts the database back as it was before the step and says why; the next
// login tries again.
TEST_F(StructureUpgradeTest, FailedFirmStepLeavesTheOldDatabaseAndTheReason) {
    const QString path = oldDatabase(QStringLiteral("firma-03f794b.met"));
    // Two cash documents hold the last number that fits the column: the second one cannot be
    // given a new number, so the unique index cannot be made either.
    exec(path, {QStringLiteral("insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU) "
                               "values (1, 1, 'HL', '000', 'PV', '9999999')"),
                QStringLiteral("insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU) "
                               "values (2, 2, 'HL', '000', 'PV', '9999999')")});
    // The metadata is taken before the upgrade and the connection is closed so that the upgrade
    // starts with no open connection of the test.
    db::Database old;
    old.connect(dbs.params(path));
    const QStringList oldMeta = describeMetadata(old);
    old.disconnect();

    // The last possible number is already taken twice, so the renaming step has no number left and
    // fails.
    const UpgradeResult r = structure().CheckFirmDatabaseVersion(path);
    EXPECT_FALSE(r.complete());
    EXPECT_TRUE(r.restored);
    // The version stays 91 and no notes are returned, since the data changes were undone with the
    // step.
    EXPECT_EQ(r.version, 91);
    EXPECT_TRUE(r.notes.isEmpty());
    EXPECT_EQ(structure().FirmDatabaseVersion(path), 91);
    old.connect(dbs.params(path));
    EXPECT_EQ(describeMetadata(old), oldMeta);
    ASSERT_FALSE(dialogs.texts().isEmpty());
    // The last dialog is the summary, giving the rollback and the reason.
    const QString summary = dialogs.texts().back();
    EXPECT_TRUE(summary.startsWith(QStringLiteral("FIRMA: upgrade databáze nebyl dokončen - ")));
    EXPECT_TRUE(summary.contains(QStringLiteral("Změny této konverze byly vráceny.\nPříčina: řádek ")))
        << summary.toStdString();
}

// The structure a version stands for is fixed once that version is released: a change of
// firma.met or system.met then needs the next version with its upgrade script. A version not
// released yet still takes changes (into its upgrade script too) and a new fingerprint.
struct VersionStructure {
    // The version number, the expected structureFingerprint text for it, and whether its structure
    // may still change.
    int version;
    const char* fingerprint;
    bool released;
};
// Versions 92 to 94 are fixed; 95 may still change, each change recording its new fingerprint
// here.
const VersionStructure kFirmStructures[] = {
    {92, "afeaa33c7467fcad", true}, {93, "c68836e7449d4e34", true},
    {94, "3fde61df99c08b00", true},  {95, "4f07cbe2b169f6fa", false}};
// The system table has one unreleased entry, for 11.
const VersionStructure kSystemStructures[] = {{11, "8d439208be654e97", false}};

// It looks up the entry for the version, the last match winning if one is listed twice, and passes
// when the fingerprints agree. A missing entry stops only this helper, with the line to add. A
// mismatch on a released version asks for a new version and upgrade script, and on an unreleased
// one for extending its script and recording the new fingerprint.
template <std::size_t N>
void expectRecorded(const VersionStructure (&recorded)[N], int version, const QString& fingerprint,
                    const char* script, const char* table) {
    const VersionStructure* entry = nullptr;
    for (const VersionStructure& s : recorded)
        if (s.version == version) entry = &s;
    ASSERT_NE(entry, nullptr) << "no fingerprint recorded for version " << version << " in " << table
                              << ": add {" << version << ", \"" << fingerprint.toStdString()
                              << "\", false}";
    if (fingerprint == QLatin1String(entry->fingerprint)) return;
    if (entry->released)
        ADD_FAILURE() << script << " changed the structure of released version " << version
                      << ": raise the required version and the VERZE row of " << script
                      << ", put the change into a new upgrade script from " << version
                      << " and add {" << version + 1 << ", \"" << fingerprint.toStdString()
                      << "\", false} to " << table << " (docs/database-structure.md)";
    else
        ADD_FAILURE() << script << " changed the structure of version " << version
                      << ", which is not released: put the change at the end of the upgrade script "
                         "to "
                      << version << " too, make the upgrade tests pass and record \""
                      << fingerprint.toStdString() << "\" for " << version << " in " << table;
}

TEST_F(StructureUpgradeTest, EveryStructureChangeHasItsOwnVersion) {
    // Fingerprints are taken from the databases dbs creates from today's scripts.
    expectRecorded(kFirmStructures, DatabaseStructure::FirmVersionRequired,
                   structureFingerprint(dbs.firm()), "firma.met", "kFirmStructures");
    expectRecorded(kSystemStructures, DatabaseStructure::SystemVersionRequired,
                   structureFingerprint(dbs.system()), "system.met", "kSystemStructures");
    // Every step from the oldest kept structure has its script.
    for (int v = DatabaseStructure::FirmVersionOldest; v < DatabaseStructure::FirmVersionRequired; ++v)
        EXPECT_FALSE(DatabaseStructure::findScript(TestDatabases::sqlDir(),
                                                   QStringLiteral("FIRMA_%1_%2.MET").arg(v).arg(v + 1))
                         .isEmpty())
            << v;
    for (int v = DatabaseStructure::SystemVersionOldest; v < DatabaseStructure::SystemVersionRequired; ++v)
        EXPECT_FALSE(DatabaseStructure::findScript(TestDatabases::sqlDir(),
                                                   QStringLiteral("SYSTEM_%1_%2.MET").arg(v).arg(v + 1))
                         .isEmpty())
            << v;
}

}  // namespace
