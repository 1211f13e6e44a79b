/*
 * Tests DatabaseStructure. It reads the version stored as VERZE in SYSTEMINFO_S or SYSTEMINFO_F,
 * and it upgrades a database one step at a time with scripts named PREFIX_from_to.MET from
 * settings.sqlDir. It creates firm and system databases from firma.met and system.met, and it
 * mends upgrade steps that a crash left half done. A step works under a lock file, with a snapshot
 * copy of the database taken before it. A failing step puts the copy back and stops; a missing
 * script stops at the version reached. Summaries go to the dialog service, while progress records
 * status texts, steps and the log files it is asked to show. The fixture builds a small database
 * in a temporary folder with SQL and DUMP folders of its own.
 */
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/reports/AuthorFilters.h"
#include "core/structure/DatabaseStructure.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/RecordingDialogService.h"
#include "support/RecordingProgress.h"
#include "support/TestDatabases.h"

namespace {

// A small database that stands for an old system or firm database, with upgrade scripts in
// a folder of the test's own.
class DatabaseStructureTest : public ::testing::Test {
protected:
    // Scripts and logs come only from the fixture's own folders; the database file is created only
    // by makeDatabase.
    void SetUp() override {
        QDir(dir.path()).mkpath(QStringLiteral("SQL"));
        QDir(dir.path()).mkpath(QStringLiteral("DUMP"));
        settings.sqlDir = dir.filePath(QStringLiteral("SQL"));
        settings.dumpDir = dir.filePath(QStringLiteral("DUMP"));
        file = dir.filePath(QStringLiteral("old.fdb"));
    }

    // Version 0 gives an empty database without the info table. -1 gives the table without a VERZE
    // row. Any positive number gives the table with that number as VERZE. The table argument picks
    // SYSTEMINFO_S or SYSTEMINFO_F.
    void makeDatabase(const QString& table, int version) {
        db::Database database;
        database.create(params());
        if (version == 0) return;
        TestDatabases::exec(database,
                            {QStringLiteral("CREATE TABLE %1 (ID VARCHAR(80) NOT NULL PRIMARY KEY, "
                                            "\"VALUE\" VARCHAR(1000))")
                                 .arg(table)});
        if (version > 0)
            TestDatabases::exec(
                database, {QStringLiteral("INSERT INTO %1 (ID, \"VALUE\") VALUES ('VERZE', '%2')")
                               .arg(table)
                               .arg(version)});
    }

    void writeScript(const QString& name, const QString& text) {
        QFile f(QDir(settings.sqlDir).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    // A script that creates the table STEP_<n>.
    void writeStep(const QString& prefix, int from) {
        // For prefix FIRMA_ and from 88 the file is FIRMA_88_89.MET and creates STEP_88, so each
        // step leaves a table showing that it ran.
        writeScript(QStringLiteral("%1%2_%3.MET").arg(prefix).arg(from).arg(from + 1),
                    QStringLiteral("/* step %1 */\nCREATE TABLE STEP_%1 (A INTEGER);\n").arg(from));
    }

    // Only path and user are set; the password is left at its default.
    db::ConnectParams params() const {
        db::ConnectParams p;
        p.path = file;
        p.user = TestDatabases::user();
        return p;
    }

    // Opens a fresh connection for each call, so it sees what was committed to the file.
    bool tableExists(const QString& table) {
        db::Database database;
        database.connect(params());
        return database.tableExists(table);
    }

    // A new DatabaseStructure for each call. The same recorder is passed for both progress
    // parameters, which is why its steps and status lists can be compared as equal.
    DatabaseStructure structure() {
        return DatabaseStructure(settings, dialogs, &progress, &progress);
    }

    QTemporaryDir dir;
    DatabaseStructureSettings settings;
    QString file;
    RecordingDialogService dialogs;
    RecordingProgress progress;
};

TEST_F(DatabaseStructureTest, VersionIsZeroWithoutTheTableAndMinusOneWithoutTheRow) {
    makeDatabase(QStringLiteral("SYSTEMINFO_F"), 0);
    EXPECT_EQ(structure().FirmDatabaseVersion(file), 0);
    QFile::remove(file);
    makeDatabase(QStringLiteral("SYSTEMINFO_F"), -1);
    EXPECT_EQ(structure().FirmDatabaseVersion(file), -1);
    QFile::remove(file);
    makeDatabase(QStringLiteral("SYSTEMINFO_S"), 7);
    EXPECT_EQ(structure().SystemDatabaseVersion(file), 7);
    // A file that does not exist throws instead of giving a version.
    EXPECT_THROW(structure().SystemDatabaseVersion(dir.filePath(QStringLiteral("none.fdb"))),
                 db::Error);
}

TEST_F(DatabaseStructureTest, SystemUpgradeRunsEveryStepToTheRequiredVersion) {
    const int required = DatabaseStructure::SystemVersionRequired;
    // Starting two below the required version needs exactly the two scripts written here, and both
    // must run in order.
    makeDatabase(QStringLiteral("SYSTEMINFO_S"), required - 2);
    writeStep(QStringLiteral("SYSTEM_"), required - 2);
    writeStep(QStringLiteral("SYSTEM_"), required - 1);
    const UpgradeResult r = structure().CheckSystemDatabaseVersion(file);
    EXPECT_TRUE(r.complete());
    EXPECT_EQ(r.version, required);
    EXPECT_EQ(structure().SystemDatabaseVersion(file), required);
    EXPECT_TRUE(tableExists(QStringLiteral("STEP_%1").arg(required - 2)) &&
                tableExists(QStringLiteral("STEP_%1").arg(required - 1)));
    // The dialogs hold only the notice and the summary with zero errors; progress gets two texts
    // per step, first the start and then the success.
    EXPECT_EQ(dialogs.texts(),
              (QStringList{QStringLiteral("Požadovaná verze databáze SYSTEM je vyšší než verze na "
                                          "disku. Bude provedena konverze..."),
                           QStringLiteral("SYSTEM: upgrade databáze proveden - 0 chyb")}));
    const QString a = QString::number(required - 2), b = QString::number(required - 1),
                  c = QString::number(required);
    EXPECT_EQ(progress.status,
              (QStringList{QStringLiteral("Konverze z verze %1 na verzi %2").arg(a, b),
                           QStringLiteral("Konverze z VER-%1 na VER-%2 provedena OK.").arg(a, b),
                           QStringLiteral("Konverze z verze %1 na verzi %2").arg(b, c),
                           QStringLiteral("Konverze z VER-%1 na VER-%2 provedena OK.").arg(b, c)}));
    EXPECT_EQ(progress.steps, progress.status);
    // After a complete upgrade no snapshot copy is left beside the file.
    EXPECT_FALSE(QFile::exists(DatabaseStructure::snapshotName(file)));
}

TEST_F(DatabaseStructureTest, MissingMiddleScriptStopsAndIsNamedInTheSummary) {
    // Version 88 with scripts for 88 to 89 and 90 to 91, but none for 89 to 90: the first step
    // runs and the second stops the upgrade.
    makeDatabase(QStringLiteral("SYSTEMINFO_F"), 88);
    writeStep(QStringLiteral("FIRMA_"), 88);
    writeStep(QStringLiteral("FIRMA_"), 90);
    const UpgradeResult r = structure().CheckFirmDatabaseVersion(file);
    EXPECT_FALSE(r.complete());
    // Both the result and the file keep 89, the version reached, and the later script never runs.
    EXPECT_EQ(r.version, 89);
    EXPECT_EQ(structure().FirmDatabaseVersion(file), 89);
    EXPECT_FALSE(tableExists(QStringLiteral("STEP_90")));
    const QStringList texts = dialogs.texts();
    // The three dialogs are the notice ending with the file path, the full path of the missing
    // script, and the summary naming that script and the version kept.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[0].endsWith(file));
    EXPECT_EQ(texts[1],
              QStringLiteral("Není možné najít soubor se scriptem pro UPGRADE databáze\n") +
                  QDir(settings.sqlDir).filePath(QStringLiteral("FIRMA_89_90.MET")));
    EXPECT_EQ(texts[2], QStringLiteral("FIRMA: upgrade databáze nebyl dokončen - chybí script "
                                       "FIRMA_89_90.MET, databáze zůstává ve verzi 89."));
}

// A failing step is undone as a whole: what its first statements did is gone again.
TEST_F(DatabaseStructureTest, FailingMiddleStepKeepsTheVersionAndStopsTheUpgrade) {
    // Steps 5 and 7 are sound; step 6 creates STEP_6 and then fails on its second statement.
    makeDatabase(QStringLiteral("SYSTEMINFO_F"), 5);
    writeStep(QStringLiteral("FIRMA_"), 5);
    writeScript(QStringLiteral("FIRMA_6_7.MET"),
                QStringLiteral(
                    "CREATE TABLE STEP_6 (A INTEGER);\nINSERT INTO NO_SUCH_TABLE VALUES (1);\n"));
    writeStep(QStringLiteral("FIRMA_"), 7);
    // Called directly from 5 to 8: step 5 commits, step 6 fails and is undone, and step 7 is never
    // tried.
    const UpgradeResult r = structure().UpgradeFirmDatabase(file, 5, 8);
    // version is the last version reached and failedStep the from-version of the step that failed.
    // restored is set because the snapshot went back, which also removes STEP_6, made by the
    // failing step's first statement.
    EXPECT_EQ(r.version, 6);
    EXPECT_EQ(r.failedStep, 6);
    EXPECT_EQ(r.errors, 1);
    EXPECT_TRUE(r.restored);
    EXPECT_EQ(structure().FirmDatabaseVersion(file), 6);
    EXPECT_TRUE(tableExists(QStringLiteral("STEP_5")));
    EXPECT_FALSE(tableExists(QStringLiteral("STEP_6")));
    EXPECT_FALSE(tableExists(QStringLiteral("STEP_7")));
    EXPECT_FALSE(QFile::exists(DatabaseStructure::snapshotName(file)));
    ASSERT_EQ(dialogs.texts().size(), 1);
    const QString text = dialogs.texts()[0];
    // The message names the error count, the failed step, the version kept and that its changes
    // were undone. The cause is given as the line within the script, 2 here because the INSERT is
    // the script's second line, followed by the statement; the engine text after it is not
    // compared.
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "FIRMA: upgrade databáze nebyl dokončen - 1 chyb\nKonverze z verze 6 na verzi 7 "
        "se nezdařila, databáze zůstává ve verzi 6. Změny této konverze byly vráceny.\n"
        "Příčina: řádek 2 scriptu FIRMA_6_7.MET: INSERT INTO NO_SUCH_TABLE")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\nBude zobrazen log soubor.")));
    // The script log is written to DUMP/Update_script_FN.txt, handed to progress once to be shown,
    // and contains the failing statement.
    const QString log = QDir(settings.dumpDir).filePath(QStringLiteral("Update_script_FN.txt"));
    EXPECT_EQ(progress.logFiles, QStringList{log});
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("NO_SUCH_TABLE")));
}

// What a crash leaves of an upgrade step is mended at the next start: the copy taken before
// the step goes back in place of a missing or half-changed database, and the copy of a step
// that was committed goes. A copy whose upgrade runs now is left alone.
TEST_F(DatabaseStructureTest, AnUpgradeStepACrashInterruptedIsMendedAtTheNextStart) {
    const QString snapshot = DatabaseStructure::snapshotName(file);
    const QString failed = DatabaseStructure::failedUpgradeName(file);
    const QString step = QStringLiteral("CREATE TABLE STEP_5 (A INTEGER)");
    const QString commit = QStringLiteral("UPDATE SYSTEMINFO_F SET \"VALUE\" = '6' WHERE ID = 'VERZE'");
    // Each case builds what a crash leaves. done lists statements already applied to the database.
    // setAside renames the database to the failed name. held keeps the upgrade lock as a running
    // upgrade would. version and stepTable are what the database must show after recovery.
    const struct {
        const char* crash;
        QStringList done;  // of the step, on the database
        bool setAside;     // the database renamed away as the old put-back did first
        bool held;
        int version;
        bool stepTable;
    } cases[] = {
        {"between the renames that put the copy back", {}, true, false, 5, false},
        {"inside the step", {step}, false, false, 5, false},
        {"after the step was committed", {step, commit}, false, false, 6, true},
        {"while another upgrade runs", {step}, false, true, 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.crash);
        // Each case starts clean: database, snapshot and set-aside file are removed.
        for (const QString& f : {file, snapshot, failed}) QFile::remove(f);
        makeDatabase(QStringLiteral("SYSTEMINFO_F"), 5);
        // The snapshot is taken at version 5, before any of the case's statements run.
        ASSERT_TRUE(QFile::copy(file, snapshot));
        {
            db::Database d;
            d.connect(params());
            for (const QString& sql : c.done) TestDatabases::exec(d, {sql});
        }
        if (c.setAside) ASSERT_TRUE(QFile::rename(file, failed));
        QLockFile running(DatabaseStructure::upgradeLockName(file));
        // A held lock means the upgrade still runs, so recovery must leave both the database and
        // its snapshot as they are.
        if (c.held) ASSERT_TRUE(running.lock());
        // A message is expected exactly when the snapshot went back, that is when the lock is free
        // and the version is still 5. In the committed case the file is already at 6, so the
        // snapshot is dropped without a message.
        const QStringList said = structure().RecoverInterruptedUpgrades(dir.path());
        EXPECT_EQ(!said.isEmpty(), !c.held && c.version == 5) << said.join(u'\n').toStdString();
        ASSERT_TRUE(QFile::exists(file));
        EXPECT_EQ(structure().FirmDatabaseVersion(file), c.version);
        EXPECT_EQ(tableExists(QStringLiteral("STEP_5")), c.stepTable);
        // Only a held lock keeps the snapshot, and no case leaves the set-aside file behind.
        EXPECT_EQ(QFile::exists(snapshot), c.held);
        EXPECT_FALSE(QFile::exists(failed));
    }
}

// A step run again after a crash inside it starts from the copy taken before the crash: when
// it fails, the database is as it was before the first run, not as the crash left it.
TEST_F(DatabaseStructureTest, AStepRunAgainAfterACrashStartsFromTheCopyBeforeIt) {
    // A snapshot at version 5 and then a HALF_DONE table stand for a step that a crash cut short
    // after its first changes.
    makeDatabase(QStringLiteral("SYSTEMINFO_F"), 5);
    ASSERT_TRUE(QFile::copy(file, DatabaseStructure::snapshotName(file)));
    {
        db::Database d;
        d.connect(params());
        TestDatabases::exec(d, {QStringLiteral("CREATE TABLE HALF_DONE (A INTEGER)")});
    }
    writeScript(QStringLiteral("FIRMA_5_6.MET"), QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1);\n"));
    // The rerun step starts from the copy already there rather than from the half-changed file, so
    // putting it back after the failure also drops HALF_DONE.
    const UpgradeResult r = structure().UpgradeFirmDatabase(file, 5, 6);
    EXPECT_TRUE(r.restored) << r.reason.toStdString();
    EXPECT_EQ(structure().FirmDatabaseVersion(file), 5);
    EXPECT_FALSE(tableExists(QStringLiteral("HALF_DONE")));
    EXPECT_FALSE(QFile::exists(DatabaseStructure::snapshotName(file)));
}

TEST_F(DatabaseStructureTest, UpgradeFromMinusOneWritesTheMissingVersionRow) {
    // A table without VERZE gives version -1. From -1 the script name is FIRMA_-1_0.MET; it
    // changes nothing, yet the step leaves version 0 recorded, and step 0 to 1 then follows.
    makeDatabase(QStringLiteral("SYSTEMINFO_F"), -1);
    writeScript(QStringLiteral("FIRMA_-1_0.MET"), QStringLiteral("/* nothing to change */\n"));
    writeStep(QStringLiteral("FIRMA_"), 0);
    const UpgradeResult r = structure().UpgradeFirmDatabase(file, -1, 1);
    EXPECT_TRUE(r.complete());
    EXPECT_EQ(structure().FirmDatabaseVersion(file), 1);
}

TEST_F(DatabaseStructureTest, SecondUpgradeOfTheSameDatabaseIsRefusedWhileTheFirstRuns) {
    const int required = DatabaseStructure::FirmVersionRequired;
    makeDatabase(QStringLiteral("SYSTEMINFO_F"), required - 1);
    writeStep(QStringLiteral("FIRMA_"), required - 1);
    UpgradeResult second;
    RecordingProgress otherProgress;
    // The callback fires when the first upgrade reports its step, while that upgrade holds the
    // database; a second DatabaseStructure on the same file is tried at that moment.
    progress.onStatus = [&](const QString& text) {
        if (text.startsWith(QStringLiteral("Konverze z verze")))
            second = DatabaseStructure(settings, dialogs, &otherProgress)
                         .UpgradeFirmDatabase(file, required - 1, required);
    };
    const UpgradeResult first = structure().CheckFirmDatabaseVersion(file);
    EXPECT_TRUE(first.complete());
    // The second upgrade is refused without running a step and reports required - 1, while the
    // first finishes at the required version.
    EXPECT_TRUE(second.refused);
    EXPECT_EQ(second.version, required - 1);
    EXPECT_TRUE(otherProgress.steps.isEmpty());
    EXPECT_TRUE(dialogs.texts().contains(
        QStringLiteral("FIRMA: databázi ") + file +
        QStringLiteral(" právě používá jiná stanice nebo jiný upgrade - upgrade "
                       "databáze nyní nelze provést. Zkuste to prosím později.")));
    EXPECT_EQ(structure().FirmDatabaseVersion(file), required);
}

TEST_F(DatabaseStructureTest, UpgradeIsRefusedWhileAnotherProgramHoldsTheDatabase) {
    makeDatabase(QStringLiteral("SYSTEMINFO_F"), 90);
    writeStep(QStringLiteral("FIRMA_"), 90);
    // A real attachment from another process needs the isql-fb client; without it the test is
    // skipped.
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty()) GTEST_SKIP() << "isql-fb is not installed";
    QProcess other;
    other.start(isql, {QStringLiteral("-u"), TestDatabases::user(), file});
    ASSERT_TRUE(other.waitForStarted());
    other.write("SELECT 'ATTACHED' FROM RDB$DATABASE;\n");
    // Output is read until the query's answer arrives, which shows the other process is attached
    // before the upgrade starts; each wait is at most 5 s.
    while (!other.readAllStandardOutput().contains("ATTACHED"))
        ASSERT_TRUE(other.waitForReadyRead(5000));

    // While that attachment lasts the upgrade is refused and the version stays 90.
    const UpgradeResult r = structure().UpgradeFirmDatabase(file, 90, 91);
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.version, 90);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("FIRMA: databázi ")));

    // Closing the input ends the client and releases the file before the version is read again.
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(5000));
    EXPECT_EQ(structure().FirmDatabaseVersion(file), 90);
}

TEST_F(DatabaseStructureTest, CurrentFirmDatabaseIsLeftAlone) {
    // A database already at the required version is neither upgraded nor announced.
    makeDatabase(QStringLiteral("SYSTEMINFO_F"), DatabaseStructure::FirmVersionRequired);
    const UpgradeResult r = structure().CheckFirmDatabaseVersion(file);
    EXPECT_TRUE(r.complete());
    EXPECT_EQ(r.version, DatabaseStructure::FirmVersionRequired);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(DatabaseStructureTest, FirmDatabaseIsCreatedWholeOrNotAtAll) {
    // Missing script: nothing is left behind and the message names what is missing.
    try {
        // Without firma.met in sqlDir the creation throws and leaves no file in the folder.
        structure().CreateFirmDatabase(file);
        ADD_FAILURE() << "created without a script";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("firma.met nebyl nalezen")))
            << e.message().toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});

    // A failing script: the half-built database goes, the log is shown, the message names
    // the first statement that failed and its line.
    writeScript(
        QStringLiteral("firma.met"),
        QStringLiteral("/* the firm */\nCREATE TABLE A (X INTEGER);\nCREATE TABLE A (X INTEGER);\n"
                       "INSERT INTO B VALUES (1);\nINSERT INTO A VALUES ('x');\n"));
    dialogs.clear();
    try {
        structure().CreateFirmDatabase(file);
        ADD_FAILURE() << "a failing script created the database";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("(3 chyb)"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(
            QStringLiteral("řádek 3 scriptu firma.met: CREATE TABLE A (X INTEGER)")))
            << e.message().toStdString();
    }
    // The half-built database is removed; the script log stays in DUMP and is shown once.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});
    const QString log = QDir(settings.dumpDir).filePath(QStringLiteral("Update_script_FN.txt"));
    EXPECT_EQ(progress.logFiles, QStringList{log});
    EXPECT_TRUE(QFile::exists(log));

    // The next try with a sound script creates it.
    writeScript(
        QStringLiteral("firma.met"),
        QStringLiteral("CREATE TABLE SYSTEMINFO_F (ID VARCHAR(80) NOT NULL PRIMARY KEY, \"VALUE\" "
                       "VARCHAR(1000));\n"
                       "INSERT INTO SYSTEMINFO_F (ID, \"VALUE\") VALUES ('VERZE', '91');\n"));
    dialogs.clear();
    // A sound script with the VERZE row gives version 91 and the two dialogs, and the database is
    // the only file in the folder.
    structure().CreateFirmDatabase(file);
    EXPECT_EQ(structure().FirmDatabaseVersion(file), 91);
    EXPECT_EQ(dialogs.texts(),
              (QStringList{QStringLiteral("Založení nové firemní databáze..."),
                           QStringLiteral("FIRMA: nová databáze založena - 0 chyb")}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.fdb")});
    // Creating over an existing database throws and leaves it at 91.
    EXPECT_THROW(structure().CreateFirmDatabase(file), db::Error);
    EXPECT_EQ(structure().FirmDatabaseVersion(file), 91);
}

TEST_F(DatabaseStructureTest, SystemDatabaseIsCreatedWholeOrNotAtAll) {
    const QString path = dir.filePath(QStringLiteral("System_data.gdb"));
    // The real system.met from the test SQL folder builds a database already at the required
    // version; a second creation at the same path throws.
    DatabaseStructure::createSystemDatabase(path, TestDatabases::sqlDir(), TestDatabases::user(),
                                            QString());
    EXPECT_EQ(structure().SystemDatabaseVersion(path), DatabaseStructure::SystemVersionRequired);
    EXPECT_THROW(DatabaseStructure::createSystemDatabase(path, TestDatabases::sqlDir(),
                                                         TestDatabases::user(), QString()),
                 db::Error);

    // A broken system.met in the fixture's SQL folder makes the creation fail and leaves no file
    // at the target path.
    writeScript(QStringLiteral("system.met"),
                QStringLiteral("CREATE TABLE A (X INTEGER);\nCREATE TABLE A (X INTEGER);\n"));
    const QString broken = dir.filePath(QStringLiteral("broken.gdb"));
    EXPECT_THROW(DatabaseStructure::createSystemDatabase(broken, settings.sqlDir,
                                                         TestDatabases::user(), QString()),
                 db::Error);
    EXPECT_FALSE(QFile::exists(broken));
}

// The installer's system database carries the shipped report definitions; a leftover of a
// run that did not finish is replaced, and definitions that cannot be read leave no file.
TEST_F(DatabaseStructureTest, SystemDatabaseTakesItsNameOnlyWithTheDefinitionsImported) {
    const QString path = dir.filePath(QStringLiteral("System_data.gdb"));
    const QString definitions =
        QStringLiteral(VORKA_SOURCE_DIR) + QStringLiteral("/data/Importy dat/sest.csv");
    {
        // A file under buildingName stands for a creation that did not finish; neither failure nor
        // success may leave it behind.
        QFile leftover(DatabaseStructure::buildingName(path));
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        leftover.write("half a database");
    }
    // A definitions file with a single column cannot be imported, so the creation fails with a
    // message naming that file.
    writeScript(QStringLiteral("bad.csv"), QStringLiteral("NAZEV\nonly one column\n"));
    try {
        DatabaseStructure::createSystemDatabase(path, TestDatabases::sqlDir(),
                                                TestDatabases::user(), QString(),
                                                QDir(settings.sqlDir).filePath("bad.csv"));
        ADD_FAILURE() << "created without the definitions";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("bad.csv"))) << e.message().toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});

    // With the shipped definitions only the final name remains in the folder, and the fault check
    // that includes the definitions finds nothing wrong.
    DatabaseStructure::createSystemDatabase(path, TestDatabases::sqlDir(), TestDatabases::user(),
                                            QString(), definitions);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"System_data.gdb"});
    EXPECT_EQ(DatabaseStructure::SystemDatabaseFault(path, TestDatabases::user(), QString(), true),
              QString());
    // The shipped filters come with the definitions.
    db::Database system;
    system.connect({path, TestDatabases::user(), QString()});
    // The count of filters with the shipped author must equal AuthorFilters::shipped(), so the
    // filters come in along with the definitions.
    db::Transaction tx(system, db::TxKind::Report);
    db::Query q(system, tx);
    q.setSql(QStringLiteral("select count(*) from FILTRY where AUTOR = 'V-ORKA'"));
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), AuthorFilters::shipped().size());
}

// What the installer and the start-up find wrong with a system database, one case each.
TEST_F(DatabaseStructureTest, SystemDatabaseFaultNamesWhatIsMissing) {
    // Gives an empty string for a sound database and the reason otherwise; with definitions set it
    // also checks the report table and the shipped definitions.
    const auto fault = [&](bool definitions) {
        return DatabaseStructure::SystemDatabaseFault(file, TestDatabases::user(), QString(),
                                                      definitions);
    };
    // With no file at all, and again with 40000 bytes of junk, the reason starts with the text for
    // a database that cannot be opened.
    EXPECT_TRUE(fault(false).startsWith(QStringLiteral("nelze ji otevřít: "))) << qPrintable(fault(false));
    {
        QFile garbage(file);
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(40000, 'x'));
    }
    EXPECT_TRUE(fault(false).startsWith(QStringLiteral("nelze ji otevřít: "))) << qPrintable(fault(false));
    QFile::remove(file);
    // Then in turn: no tables, a table without VERZE, and version 10, which passes only while
    // definitions are not checked.
    makeDatabase(QStringLiteral("SYSTEMINFO_S"), 0);
    EXPECT_EQ(fault(false), QStringLiteral("nemá tabulky (chybí SYSTEMINFO_S)"));
    QFile::remove(file);
    makeDatabase(QStringLiteral("SYSTEMINFO_S"), -1);
    EXPECT_EQ(fault(false), QStringLiteral("chybí v ní číslo verze (VERZE)"));
    QFile::remove(file);
    makeDatabase(QStringLiteral("SYSTEMINFO_S"), 10);
    EXPECT_EQ(fault(false), QString());
    EXPECT_EQ(fault(true), QStringLiteral("chybí v ní tabulka sestav (SESTAVY)"));

    // A database built by the scripts has the report table but not the shipped definitions, so
    // only the definitions check fails.
    TestDatabases dbs;  // the system database as the scripts make it, without the definitions
    dbs.disconnect();
    file = dbs.systemPath();
    EXPECT_EQ(fault(false), QString());
    EXPECT_EQ(fault(true), QStringLiteral("chybí v ní dodané definice sestav"));
}

}  // namespace
