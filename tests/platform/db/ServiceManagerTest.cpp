#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "platform/db/Error.h"
#include "platform/db/ServiceManager.h"
#include "support/ChildTest.h"
#include "support/TableDump.h"
#include "support/TempDb.h"

TEST(ServiceManagerTest, ABackupWhileAttachedRestoresToEqualTablesAndGbakReadsIt) {
    TempDb temp;
    temp.exec({"create table ADRESAR (ID integer not null primary key, NAZEV varchar(40), "
               "CASTKA numeric(15,2), POZN blob sub_type text)",
               "insert into ADRESAR values (1, 'Zkouška', 12.5, 'řádek')",
               "insert into ADRESAR values (2, 'Žluťoučký kůň', -3, null)",
               "create generator GEN_ADRESAR", "set generator GEN_ADRESAR to 41"});
    const QString fbk = temp.dir.filePath(QStringLiteral("test.fbk"));
    QStringList lines;
    // The database stays attached (temp.db) while it is backed up.
    db::ServiceManager::backup(temp.params(), fbk, [&lines](const QString& l) { lines << l; });
    ASSERT_TRUE(QFile::exists(fbk));
    EXPECT_FALSE(lines.isEmpty());

    db::ConnectParams target = temp.params(QStringLiteral("restored.fdb"));
    db::ServiceManager::restore(fbk, target);
    db::Database restored;
    restored.connect(target);
    const QStringList original = dumpTables(temp.db);
    EXPECT_EQ(dumpTables(restored), original);
    EXPECT_EQ(restored.nextGeneratorValue(QStringLiteral("GEN_ADRESAR")), 42);
    restored.disconnect();

    // Restoring over an existing database is refused; its data stay.
    temp.exec({"insert into ADRESAR values (3, 'after the backup', 0, null)"});
    const db::ConnectParams live = temp.params();
    EXPECT_THROW(db::ServiceManager::restore(fbk, live), db::Error);
    EXPECT_EQ(dumpTables(temp.db).size(), original.size() + 1);

    // Firebird's own gbak restores our backup to the same tables.
    const QString gbak = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    if (gbak.isEmpty()) GTEST_SKIP() << "gbak is not installed";
    const QString byGbak = temp.dir.filePath(QStringLiteral("gbak.fdb"));
    QProcess run;
    run.start(gbak, {"-c", fbk, byGbak, "-user", "SYSDBA"});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    db::Database other;
    other.connect(temp.params(QStringLiteral("gbak.fdb")));
    EXPECT_EQ(dumpTables(other), original);
}

TEST(ServiceManagerTest, AMissingDatabaseOrBackupIsAnError) {
    TempDb temp;
    db::ConnectParams missing = temp.params(QStringLiteral("missing.fdb"));
    EXPECT_THROW(db::ServiceManager::backup(missing, temp.dir.filePath(QStringLiteral("x.fbk"))),
                 db::Error);
    EXPECT_THROW(db::ServiceManager::restore(temp.dir.filePath(QStringLiteral("none.fbk")),
                                             temp.params(QStringLiteral("new.fdb"))),
                 db::Error);
    EXPECT_FALSE(QFile::exists(temp.dir.filePath(QStringLiteral("new.fdb"))));
}

// A backup cut short (a broken copy, a full disk) restores only part of its rows while the
// engine reports no failure status: the restore fails, in Czech with the engine's reason after
// it, and no file stays.
TEST(ServiceManagerTest, ACutBackupIsRefusedAndLeavesNoDatabase) {
    TempDb temp;
    temp.exec({"create table RADKY (ID integer not null primary key, TEXT varchar(60))",
               "insert into RADKY select first 20000 row_number() over (), "
               "'řádek s textem, aby záloha nesla hlavně data' from RDB$TYPES a cross join RDB$TYPES b"});
    const QString whole = temp.dir.filePath(QStringLiteral("whole.fbk"));
    db::ServiceManager::backup(temp.params(), whole);
    for (const int percent : {60, 5}) {
        const QString fbk = temp.dir.filePath(QStringLiteral("cut%1.fbk").arg(percent));
        ASSERT_TRUE(QFile::copy(whole, fbk));
        QFile file(fbk);
        ASSERT_TRUE(file.resize(file.size() * percent / 100));

        const db::ConnectParams target = temp.params(QStringLiteral("cut%1.fdb").arg(percent));
        QStringList lines;
        try {
            db::ServiceManager::restore(fbk, target, [&lines](const QString& l) { lines << l; });
            ADD_FAILURE() << percent << " % restored:\n" << lines.join(u'\n').toStdString();
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Obnova databáze ") + target.path +
                                               QStringLiteral(" selhala:\nzáloha je poškozená nebo neúplná")))
                << e.message().toStdString();
        }
        EXPECT_FALSE(QFile::exists(target.path)) << percent;
    }
}

// An engine that says nothing for longer than the restore allows (here: building an index
// whose every key takes a long computation) ends the restore as one that did not finish in
// time; the backup is not called damaged, and no file stays.
TEST(ServiceManagerTest, ARestoreTheEngineIsSilentInPastTheLimitDidNotFinishInTime) {
    TempDb temp;
    temp.exec({"create function POMALU(X integer) returns integer as declare i integer = 0; begin "
               "if (rdb$get_context('USER_SESSION', 'RYCHLE') is null) then "
               "while (i < 5000000) do i = i + 1; return X; end",
               "create table T (ID integer)",
               "insert into T select first 10 row_number() over () from RDB$TYPES",
               // Only the restore's engine computes the keys the long way.
               "execute block as declare x integer; begin "
               "x = rdb$set_context('USER_SESSION', 'RYCHLE', '1'); end",
               "create index T_POMALU on T computed by (POMALU(ID))"});
    const QString fbk = temp.dir.filePath(QStringLiteral("pomalu.fbk"));
    db::ServiceManager::backup(temp.params(), fbk);

    const db::ConnectParams target = temp.params(QStringLiteral("pomalu.fdb"));
    try {
        db::ServiceManager::restore(fbk, target, {}, 1);
        ADD_FAILURE() << "restored";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Obnova databáze ") + target.path +
                                           QStringLiteral(" nebyla dokončena včas:\ndatabázový "
                                                          "stroj neodpověděl 1 s")))
            << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("poškozená nebo neúplná"))) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(target.path));
}

// Started from a terminal, the program shares it with the engine, which would ask there for
// the rest of a cut backup and wait for an answer nobody types.
TEST(ServiceManagerTest, ACutBackupIsRefusedAtOnceWhenTheProgramRunsInATerminal) {
    if (isTestChild()) GTEST_SKIP();
    const ChildTestRun run = runTestInChild(
        QStringLiteral("ServiceManagerTest.ACutBackupIsRefusedAndLeavesNoDatabase"), {}, ChildTerminal::Pseudo);
    ASSERT_TRUE(run.ended) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("Press return"))) << run.output.toStdString();
}

// Paths reach the engine in UTF-8 whatever the locale the program starts under.
TEST(ServiceManagerTest, FoldersWithCzechNamesWorkUnderAnyLocale) {
    if (!isTestChild()) {
        for (const char* locale : {"C", "cs_CZ.UTF-8", "cs_CZ.ISO-8859-2"}) {
            const ChildTestRun run = runTestInChild(
                QStringLiteral("ServiceManagerTest.FoldersWithCzechNamesWorkUnderAnyLocale"),
                {{QStringLiteral("LANG"), QString::fromLatin1(locale)}, {QStringLiteral("LC_ALL"), {}},
                 {QStringLiteral("LC_CTYPE"), {}}});
            EXPECT_TRUE(run.ended && run.exitCode == 0) << locale << "\n" << run.output.toStdString();
        }
        return;
    }
    TempDb temp(QStringLiteral("Účetnictví.fdb"));
    temp.exec({"create table T (ID integer)", "insert into T values (7)"});
    ASSERT_TRUE(QDir(temp.dir.path()).mkdir(QStringLiteral("Zálohy dat")));
    const QString fbk = temp.dir.filePath(QStringLiteral("Zálohy dat/záloha.fbk"));
    db::ServiceManager::backup(temp.params(QStringLiteral("Účetnictví.fdb")), fbk);
    const db::ConnectParams restored = temp.params(QStringLiteral("Zálohy dat/obnovená.fdb"));
    db::ServiceManager::restore(fbk, restored);
    db::Database check;
    check.connect(restored);
    EXPECT_EQ(dumpTables(check), dumpTables(temp.db));
}
