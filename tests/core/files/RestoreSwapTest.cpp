#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include "core/files/RestoreSwap.h"
#include "core/files/RunFolder.h"
#include "support/OldFolder.h"

namespace {

void write(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(chybí)");
}

// Two live databases (firm and system) and their restored files, as a restore leaves them
// just before the swap.
QVector<RestoreSwap::Entry> prepare(const QString& dir) {
    QVector<RestoreSwap::Entry> entries;
    for (const char* name : {"DEMO-2026.gdb", "System_data.gdb"}) {
        const QString live = dir + u'/' + QString::fromLatin1(name);
        entries.push_back({live, live + QStringLiteral(".obnova"),
                           live + QStringLiteral(".pred-obnovou-20260101-120000")});
        write(live, "stará");
        write(live + QStringLiteral(".obnova"), "obnovená");
    }
    return entries;
}

QStringList leftovers(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral("*.obnova"), QStringLiteral(".obnova-*")},
                               QDir::Files | QDir::Dirs | QDir::Hidden);
}

}  // namespace

// The child of the test below: swaps in the folder it is given and dies after as many
// renames as it is told, as a power cut would end it.
TEST(RestoreSwapTest, ChildKilledAfterRenames) {
    const QString dir = qEnvironmentVariable("VORKA_SWAP_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "run by KilledSwapIsFinishedAtTheNextStart";
    const int killAfter = qEnvironmentVariableIntValue("VORKA_SWAP_KILL");
    RestoreSwap swap(dir);
    swap.setAfterRename([killAfter](int renames) {
        if (renames == killAfter) std::raise(SIGKILL);
    });
    swap.run(prepare(dir));
}

TEST(RestoreSwapTest, KilledSwapIsFinishedAtTheNextStart) {
    for (int killAfter = 1; killAfter <= 4; ++killAfter) {
        SCOPED_TRACE(killAfter);
        QTemporaryDir dir;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VORKA_SWAP_DIR"), dir.path());
        env.insert(QStringLiteral("VORKA_SWAP_KILL"), QString::number(killAfter));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=RestoreSwapTest.ChildKilledAfterRenames")});
        ASSERT_TRUE(child.waitForFinished(60000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
        const QString firm = dir.filePath(QStringLiteral("DEMO-2026.gdb"));
        if (killAfter == 1) EXPECT_TRUE(RestoreSwap::hasRestoreLeftovers(firm));

        const QStringList done = RestoreSwap::recover(dir.path());
        EXPECT_EQ(done.isEmpty(), killAfter == 4);  // after the last rename only the record is left
        for (const char* name : {"DEMO-2026.gdb", "System_data.gdb"}) {
            const QString live = dir.filePath(QString::fromLatin1(name));
            EXPECT_EQ(read(live), QByteArray("obnovená")) << name;
            EXPECT_EQ(read(live + QStringLiteral(".pred-obnovou-20260101-120000")), QByteArray("stará"));
        }
        EXPECT_TRUE(leftovers(dir.path()).isEmpty()) << leftovers(dir.path()).join(u',').toStdString();
        EXPECT_TRUE(RestoreSwap::recover(dir.path()).isEmpty());  // nothing left to do
    }
}

TEST(RestoreSwapTest, AFailedSwapPutsEveryFileBack) {
    QTemporaryDir dir;
    const QVector<RestoreSwap::Entry> entries = prepare(dir.path());
    QFile::remove(entries[1].fresh);  // the second restored file cannot take its place
    const QString failure = RestoreSwap(dir.path()).run(entries);
    EXPECT_TRUE(failure.contains(entries[1].live)) << failure.toStdString();
    EXPECT_EQ(read(entries[0].live), QByteArray("stará"));
    EXPECT_EQ(read(entries[1].live), QByteArray("stará"));
    EXPECT_EQ(read(entries[0].fresh), QByteArray("obnovená"));
    EXPECT_FALSE(QFile::exists(entries[0].kept));
    EXPECT_TRUE(RestoreSwap::recover(dir.path()).isEmpty());
}

TEST(RestoreSwapTest, OnlyStagingFoldersOfEndedRestoresAreRemoved) {
    QTemporaryDir dir;
    const QString ended = dir.filePath(QStringLiteral(".obnova-aB3dE9"));
    const QString running = dir.filePath(QStringLiteral(".obnova-Xy7zQ1"));
    const QString other = dir.filePath(QStringLiteral("obnova-zaloha"));
    for (const QString& f : {ended, running, other}) QDir().mkpath(f + QStringLiteral("/DATA"));
    write(ended + QStringLiteral("/DATA/DEMO-2026.fbk"), "zbytek");
    makeFolderOld(ended);
    QLockFile held(RunFolder::lockPath(running));
    ASSERT_TRUE(held.lock());
    RestoreSwap::recover(dir.path());
    EXPECT_FALSE(QFileInfo::exists(ended));
    EXPECT_TRUE(QFileInfo::exists(running));
    EXPECT_TRUE(QFileInfo::exists(other));
}

// A restore killed before its swap leaves the database it restored beside the live one: the
// next start removes it, unless a restore runs now.
TEST(RestoreSwapTest, TheDatabaseOfAKilledRestoreGoesWhenNoRestoreRuns) {
    QTemporaryDir dir;
    const QString live = dir.filePath(QStringLiteral("DEMO-2026.gdb"));
    write(live, "živá");
    write(live + QStringLiteral(".obnova"), "napůl obnovená");
    const QString running = dir.filePath(QStringLiteral(".obnova-Xy7zQ1"));
    QDir().mkpath(running);
    {
        QLockFile held(RunFolder::lockPath(running));
        ASSERT_TRUE(held.lock());
        RestoreSwap::recover(dir.path());
        EXPECT_TRUE(QFileInfo::exists(live + QStringLiteral(".obnova")));
    }
    // Its lock gone, the restore's folder is one of a run killed long ago.
    makeFolderOld(running);
    EXPECT_TRUE(RestoreSwap::recover(dir.path()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(live + QStringLiteral(".obnova")));
    EXPECT_EQ(read(live), QByteArray("živá"));
}
