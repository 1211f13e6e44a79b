#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ServerSetup.h"
#include "core/structure/DatabaseStructure.h"
#include "platform/db/Error.h"
#include "support/TestDatabases.h"

// The installer of the first workstation makes the shared system database on the server (where
// the client cannot rename a file), and the installer of the next one finds it there.
TEST(SystemDatabaseOnServer, IsMadeOnTheServerAndFoundByTheNextInstaller) {
    if (!ServerSetup::available()) GTEST_SKIP() << "VORKA_TEST_SERVER not set";
    const QString base = ServerSetup::host() + QLatin1Char(':') + ServerSetup::folder() +
                         QStringLiteral("/system-%1").arg(QCoreApplication::applicationPid());
    const QString path = base + QStringLiteral(".gdb");
    const db::ConnectParams p = ServerSetup::params(path);
    const QString definitions =
        QStringLiteral(VORKA_SOURCE_DIR) + QStringLiteral("/data/Importy dat/sest.csv");

    EXPECT_FALSE(DatabaseStructure::databaseExists(path, p.user, p.password));
    DatabaseStructure::createSystemDatabase(path, TestDatabases::sqlDir(), p.user, p.password,
                                            definitions);
    EXPECT_TRUE(DatabaseStructure::databaseExists(path, p.user, p.password));
    EXPECT_EQ(DatabaseStructure::SystemDatabaseFault(path, p.user, p.password, true), QString());
    EXPECT_THROW(DatabaseStructure::createSystemDatabase(path, TestDatabases::sqlDir(), p.user,
                                                         p.password, definitions),
                 db::Error);
    db::Database made;
    made.connect(p);
    made.drop();

    // Definitions that cannot be read leave no database on the server.
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.csv"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("NAZEV\nonly one column\n");
    f.close();
    const QString broken = base + QStringLiteral("-broken.gdb");
    EXPECT_THROW(DatabaseStructure::createSystemDatabase(broken, TestDatabases::sqlDir(), p.user,
                                                         p.password, bad),
                 db::Error);
    EXPECT_FALSE(DatabaseStructure::databaseExists(broken, p.user, p.password));
}
