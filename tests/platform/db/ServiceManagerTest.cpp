#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "platform/db/Error.h"
#include "platform/db/ServiceManager.h"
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
// engine reports no failure status: its report's errors fail the restore and no file stays.
TEST(ServiceManagerTest, ACutBackupIsRefusedAndLeavesNoDatabase) {
    TempDb temp;
    temp.exec({"create table RADKY (ID integer not null primary key, TEXT varchar(60))",
               "insert into RADKY select first 20000 row_number() over (), "
               "'řádek s textem, aby záloha nesla hlavně data' from RDB$TYPES a cross join RDB$TYPES b"});
    const QString fbk = temp.dir.filePath(QStringLiteral("cut.fbk"));
    db::ServiceManager::backup(temp.params(), fbk);
    QFile file(fbk);
    ASSERT_TRUE(file.resize(file.size() * 6 / 10));

    const db::ConnectParams target = temp.params(QStringLiteral("cut.fdb"));
    QStringList lines;
    try {
        db::ServiceManager::restore(fbk, target, [&lines](const QString& l) { lines << l; });
        ADD_FAILURE() << "restored:\n" << lines.join(u'\n').toStdString();
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("poškozená nebo neúplná"))) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(target.path));
}

// Started from a terminal, the program has an input that stays open: the engine's question
// for the rest of a cut backup must not wait for it. The test above runs in a child process
// whose standard input is a pipe nobody writes to or closes.
TEST(ServiceManagerTest, ACutBackupIsRefusedAtOnceWhileTheProgramsInputStaysOpen) {
    if (qEnvironmentVariableIsSet("VORKA_TEST_CHILD")) GTEST_SKIP();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VORKA_TEST_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                {QStringLiteral("--gtest_filter=ServiceManagerTest.ACutBackupIsRefusedAndLeavesNoDatabase")});
    ASSERT_TRUE(child.waitForStarted());
    const bool ended = child.waitForFinished(60000);
    if (!ended) child.kill();
    child.waitForFinished();
    ASSERT_TRUE(ended) << child.readAll().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}
