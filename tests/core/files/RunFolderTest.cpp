#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/files/RunFolder.h"
#include "support/OldFolder.h"

// A run's folder goes with the run. The clean-up removes the folders of runs that ended
// without it (killed) and spares a running one however long it has been running.
TEST(RunFolderTest, OnlyFoldersOfEndedRunsAreRemoved) {
    QTemporaryDir parent;
    QString ended;
    {
        const RunFolder run(parent.path(), QStringLiteral(".zaloha"));
        ASSERT_TRUE(run.isValid());
        ended = run.path();
        EXPECT_TRUE(QFileInfo(ended).fileName().startsWith(QStringLiteral(".zaloha-")));
    }
    EXPECT_FALSE(QFileInfo::exists(ended));

    const RunFolder running(parent.path(), QStringLiteral(".zaloha"));
    ASSERT_TRUE(running.isValid());
    QFile half(running.filePath(QStringLiteral("DEMO-2026.fbk")));
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    // The lock of a backup that has been running for an hour.
    QFile lock(RunFolder::lockPath(running.path()));
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    lock.close();
    const QString killed = parent.filePath(QStringLiteral(".zaloha-aB3dE9"));
    const QString other = parent.filePath(QStringLiteral("zaloha-firmy"));
    for (const QString& f : {killed, other}) ASSERT_TRUE(QDir().mkpath(f + QStringLiteral("/DATA")));
    // A folder just made, not locked yet, and one a run killed before its lock left long ago.
    const QString fresh = parent.filePath(QStringLiteral(".zaloha-Fr3sh1"));
    ASSERT_TRUE(QDir().mkpath(fresh));
    makeFolderOld(killed);

    EXPECT_TRUE(RunFolder::removeAbandoned(parent.path(), QStringLiteral(".zaloha")));
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_TRUE(QFileInfo::exists(fresh));
    EXPECT_TRUE(QFileInfo::exists(half.fileName()));
    EXPECT_TRUE(QFileInfo::exists(other));
}

// A run's folder is never taken by another run's clean-up, however close together they run:
// from the moment it is made it is held (or too fresh to be taken for an abandoned one).
TEST(RunFolderTest, AFolderJustMadeIsNeverCleanedAway) {
    QTemporaryDir parent;
    std::atomic<bool> done = false;
    std::thread cleaner([&] {
        while (!done) RunFolder::removeAbandoned(parent.path(), QStringLiteral(".zaloha"));
    });
    int lost = 0;
    for (int i = 0; i < 3000; ++i) {
        const RunFolder run(parent.path(), QStringLiteral(".zaloha"));
        QFile file(run.filePath(QStringLiteral("DEMO.fbk")));
        if (!run.isValid() || !file.open(QIODevice::WriteOnly)) ++lost;
    }
    done = true;
    cleaner.join();
    EXPECT_EQ(lost, 0);
}
