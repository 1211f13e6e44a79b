#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <random>

#include "core/structure/DatabaseStructure.h"
#include "support/TestDatabases.h"

// The installer (vorka-install) killed at random moments while it lays out a program folder
// and creates its system database: what it leaves is no system database or a complete one,
// and the installer run again ends with a complete one.
namespace {

class InstallerKillTest : public ::testing::Test {
protected:
    QString systemDb() const { return dist.filePath(QStringLiteral("Data/System_data.gdb")); }

    void start() {
        // Each run keeps Firebird's lock files and shared memory in a folder of its own: a run
        // killed while it holds one of their mutexes cannot stop every other Firebird process
        // on the machine (the next run, this test and the others).
        const QString lockDir = locks.filePath(QString::number(++runs));
        QDir().mkpath(lockDir);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD_LOCK"), lockDir);
        installer.setProcessEnvironment(env);
        installer.setProgram(QStringLiteral(VORKA_INSTALLER));
        installer.setArguments({QStringLiteral(VORKA_SOURCE_DIR), dist.path()});
        installer.setProcessChannelMode(QProcess::MergedChannels);
        installer.start();
        ASSERT_TRUE(installer.waitForStarted());
    }

    // Runs the installer to its end; its output when it fails.
    ::testing::AssertionResult install() {
        start();
        if (!installer.waitForFinished(120000)) return ::testing::AssertionFailure() << "hangs";
        if (installer.exitStatus() != QProcess::NormalExit || installer.exitCode() != 0)
            return ::testing::AssertionFailure() << installer.readAll().toStdString();
        return ::testing::AssertionSuccess();
    }

    QString fault() const {
        return DatabaseStructure::SystemDatabaseFault(systemDb(), TestDatabases::user(), QString(),
                                                      true);
    }

    QTemporaryDir dist;
    QTemporaryDir locks;
    int runs = 0;
    QProcess installer;
};

TEST_F(InstallerKillTest, KilledAtAnyMomentLeavesNoSystemDatabaseOrAWholeOne) {
    // The first run lays out the folder, the second shows how long a run over it takes.
    ASSERT_TRUE(install());
    ASSERT_TRUE(QFile::remove(systemDb()));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(install());
    const int whole = int(clock.elapsed());
    ASSERT_EQ(fault(), QString());

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment(0, whole);
    int none = 0, building = 0, whole_ = 0, finished = 0;
    for (int round = 0; round < 8; ++round) {
        ASSERT_TRUE(QFile::remove(systemDb()));
        start();
        if (installer.waitForFinished(moment(random))) {
            ++finished;
        } else {
            installer.kill();
            ASSERT_TRUE(installer.waitForFinished(10000));
            if (QFile::exists(systemDb()))
                ++whole_;
            else if (QFile::exists(DatabaseStructure::buildingName(systemDb())))
                ++building;
            else
                ++none;
        }
        if (QFile::exists(systemDb())) {
            ASSERT_EQ(fault(), QString()) << "round " << round;
        }
        ASSERT_TRUE(install()) << "round " << round;
        ASSERT_EQ(fault(), QString()) << "round " << round;
        EXPECT_FALSE(QFile::exists(DatabaseStructure::buildingName(systemDb())));
    }
    std::printf("installer killed: %d while building the system database, %d before, %d with "
                "it whole; %d ended before the kill\n",
                building, none, whole_, finished);
    RecordProperty("killed_while_building", building);
    RecordProperty("killed_without_database", none);
    RecordProperty("killed_with_whole_database", whole_);
}

// An existing system database that is not whole is named and kept, not used.
TEST_F(InstallerKillTest, ExistingBrokenSystemDatabaseIsNamedAndKept) {
    ASSERT_TRUE(install());
    QFile::remove(systemDb());
    {
        QFile broken(systemDb());
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(65536, '\0'));
    }
    start();
    ASSERT_TRUE(installer.waitForFinished(60000));
    EXPECT_EQ(installer.exitCode(), 1);
    const QString out = QString::fromLocal8Bit(installer.readAll());
    EXPECT_TRUE(out.contains(QStringLiteral("is not usable: nelze ji otevřít"))) << out.toStdString();
    EXPECT_EQ(QFile(systemDb()).size(), 65536);
}

}  // namespace
