/*
 * Runs StartupSequence with a TDM1, a recording dialog service and a line recorder in place of the
 * startup screen, and with a wait function that only records pauses; then it checks each way a
 * start can end. run(folder) reads the INI, fills Akt_program, opens folder/Data/System_data.gdb
 * and upgrades it when it is older. It returns false and sets Ukoncit when the program must end.
 * writeLog writes the recorded lines to DUMP/StartUp_log.txt and returns false after every failed
 * start shown here. Akt_program is state that run fills and every test shares, so the fixture
 * clears it before and after each test. farewell is a static helper that shows two closing lines
 * with pauses.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "core/startup/ProgramState.h"
#include "core/startup/StartupProgress.h"
#include "core/startup/StartupSequence.h"
#include "core/startup/TDM1.h"
#include "core/structure/DatabaseStructure.h"
#include "support/OldFolder.h"
#include "support/RecordingDialogService.h"
#include "support/TestDatabases.h"

namespace {

// Stands in for the startup screen and keeps every line the sequence shows, in order, so the tests
// can compare them.
struct LineRecorder : StartupProgress {
    void appendLine(const QString& line) override { lines << line; }
    QStringList lines;
};

class StartupSequenceTest : public ::testing::Test {
protected:
    // run writes paths and the database password into Akt_program; clearing it on both ends keeps
    // one test's values out of the next.
    void SetUp() override { Akt_program = {}; }
    void TearDown() override { Akt_program = {}; }

    // Replaces real sleeping: each pause the sequence asks for is stored in waits, so the delays
    // can be checked without taking time.
    StartupSequence::Wait recordWaits() {
        return [this](int ms) { waits.push_back(ms); };
    }
    // Gives an empty string when the log is absent or cannot be opened, so a comparison fails
    // instead of throwing.
    static QString readLog(const QString& folder) {
        QFile f(folder + QStringLiteral("/DUMP/StartUp_log.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    RecordingDialogService dialogs;
    LineRecorder screen;
    std::vector<int> waits;
};

TEST_F(StartupSequenceTest, MissingSystemDatabaseEndsTheStart) {
    QTemporaryDir exe;
    TDM1 dm;
    StartupSequence startup(dm, screen, dialogs, recordWaits());
    // The temporary folder has no Data/System_data.gdb, so run must fail at the system database.
    EXPECT_FALSE(startup.run(exe.path()));

    EXPECT_TRUE(startup.Ukoncit());
    EXPECT_EQ(dialogs.texts(),
              QStringList{
                  QStringLiteral("Nebyla nalezena SYSTEM databáze - program bude nyní ukončen.")});
    // This failure path asks for three pauses of 1000 ms; the successful start below asks for
    // none.
    EXPECT_EQ(waits, (std::vector<int>{1000, 1000, 1000}));
    const QString path = exe.path() + QStringLiteral("/Data/System_data.gdb");
    // Only the last three lines are compared; the final one is the path that was looked for,
    // indented by four spaces.
    ASSERT_GE(screen.lines.size(), 2);
    EXPECT_EQ(screen.lines.mid(screen.lines.size() - 3),
              QStringList({QStringLiteral("DM1: Otevírám SYSTEM DATABASE"),
                           QStringLiteral("DM1: Nebyla nalezena SYSTEM databáze"),
                           QStringLiteral("    ") + path}));
    EXPECT_FALSE(dm.Database_system.isConnected());
    // After a failed start writeLog returns false and no log file appears under DUMP.
    EXPECT_FALSE(startup.writeLog());
    EXPECT_FALSE(QFile::exists(exe.path() + QStringLiteral("/DUMP/StartUp_log.txt")));
}

TEST_F(StartupSequenceTest, StartsOnThePresentSystemDatabase) {
    TestDatabases dbs;
    const QString folder = dbs.folder();
    {
        QFile ini(folder + QStringLiteral("/VORKA.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The INI uses CRLF line ends and sets a password that must reach Akt_program but never
        // the log.
        ini.write("[Data]\r\nusername=SYSDBA\r\npassword=Tajne-Heslo-42\r\n");
    }
    // What two backups killed on the way left.
    const QStringList killedBackups{folder + QStringLiteral("/Zálohy dat/.zaloha-aB3dE9"),
                                    folder + QStringLiteral("/Zálohy pro support/.zaloha-Xy7zQ1")};
    // Each leftover folder gets a DATA subfolder and is passed to makeFolderOld; after run both
    // must be gone, so the start clears such leftovers.
    for (const QString& left : killedBackups) {
        ASSERT_TRUE(QDir().mkpath(left + QStringLiteral("/DATA")));
        makeFolderOld(left);
    }
    TDM1 dm;
    StartupSequence startup(dm, screen, dialogs, recordWaits());
    // A line added before run comes first in both the screen lines and the log, so run adds to the
    // same list the caller fills.
    startup.appendLine(QStringLiteral("Start aplikace"));
    ASSERT_TRUE(startup.run(folder));

    EXPECT_FALSE(startup.Ukoncit());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    // A start that succeeds asks for no pauses.
    EXPECT_TRUE(waits.empty());
    EXPECT_TRUE(dm.Database_system.isConnected());
    EXPECT_TRUE(dm.IBTransaction1.isActive());
    EXPECT_EQ(Akt_program.dbpassword, QStringLiteral("Tajne-Heslo-42"));
    EXPECT_TRUE(QDir(folder + QStringLiteral("/PTS")).exists());
    EXPECT_TRUE(QDir(folder + QStringLiteral("/SQL")).exists());
    for (const QString& left : killedBackups) EXPECT_FALSE(QFileInfo::exists(left)) << left.toStdString();
    // The paths are shown with a trailing slash. With the program folder as both exe and base
    // folder, a folder /tmp/x gives exedir and basedir /tmp/x/ and datadir /tmp/x/Data/.
    const QString exe = folder + u'/';
    const QStringList expected = {
        QStringLiteral("Start aplikace"),
        QStringLiteral("DM1: Inicializace programu"),
        QStringLiteral("DM1: INI soubory načteny ok"),
        QStringLiteral("Akt_program.exedir=") + exe,
        QStringLiteral("Akt_program.basedir=") + exe,
        QStringLiteral("Akt_program.datadir=") + exe + QStringLiteral("Data/"),
        QStringLiteral("DM1: Otevírám SYSTEM DATABASE"),
    };
    // The list ends with the line that opens the system database, so a successful open adds no
    // further screen lines.
    EXPECT_EQ(screen.lines, expected);

    startup.appendLine(QStringLiteral("Inicializace dokončena"));
    // The log is every screen line, including those added after run, joined by newlines with a
    // final newline; the INI password must not appear in it.
    ASSERT_TRUE(startup.writeLog());
    const QString log = readLog(folder);
    EXPECT_EQ(log, (expected + QStringList{QStringLiteral("Inicializace dokončena")}).join(u'\n') +
                       u'\n');
    EXPECT_FALSE(log.contains(QStringLiteral("Tajne-Heslo-42")));
}

TEST_F(StartupSequenceTest, DefaultPasswordIsNeverLogged) {
    TestDatabases dbs;
    TDM1 dm;
    StartupSequence startup(dm, screen, dialogs, recordWaits());
    ASSERT_TRUE(startup.run(dbs.folder()));
    // With no INI written in this folder, the default password goes into Akt_program; the checks
    // below require that it reaches neither the log nor the screen lines.
    EXPECT_EQ(Akt_program.dbpassword, QStringLiteral("quillpost"));
    ASSERT_TRUE(startup.writeLog());
    EXPECT_FALSE(readLog(dbs.folder()).contains(QStringLiteral("quillpost")));
    EXPECT_FALSE(screen.lines.join(u'\n').contains(QStringLiteral("quillpost")));
}

// A system database of the first structure is upgraded by the scripts of the program folder.
TEST_F(StartupSequenceTest, OlderSystemDatabaseIsUpgradedAtStart) {
    TestDatabases dbs;
    // The connections are closed so the file can be removed and built again from the script of an
    // older structure.
    dbs.disconnect();
    QFile::remove(dbs.systemPath());
    DatabaseStructure::createDatabaseFromScript(
        dbs.systemPath(),
        QStringLiteral(VORKA_SOURCE_DIR "/tests/core/structure/history/system-03f794b.met"),
        TestDatabases::user(), QString());
    // The current upgrade scripts are copied into the program folder's SQL directory, where run
    // looks for them.
    const QString sql = QDir(dbs.folder()).filePath(QStringLiteral("SQL"));
    QDir().mkpath(sql);
    for (const QString& name : QDir(TestDatabases::sqlDir()).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(TestDatabases::sqlDir()).filePath(name), QDir(sql).filePath(name)));
    TDM1 dm;
    StartupSequence startup(dm, screen, dialogs, recordWaits());
    ASSERT_TRUE(startup.run(dbs.folder()));
    // Two dialogs are expected: the notice that a conversion follows, then the summary with zero
    // errors.
    EXPECT_EQ(dialogs.texts(),
              (QStringList{QStringLiteral("Požadovaná verze databáze SYSTEM je vyšší než verze na "
                                          "disku. Bude provedena konverze..."),
                           QStringLiteral("SYSTEM: upgrade databáze proveden - 0 chyb")}));
    EXPECT_TRUE(dm.Database_system.isConnected());
    EXPECT_TRUE(dm.IBTransaction1.isActive());
    // Opening q_uzivatele shows that the upgraded structure fits the datasets TDM1 defines.
    EXPECT_NO_THROW(dm.dataset(QStringLiteral("q_uzivatele")).open());
    DatabaseStructure structure(dbs.settings(), dialogs);
    EXPECT_EQ(structure.SystemDatabaseVersion(dbs.systemPath()),
              DatabaseStructure::SystemVersionRequired);
}

// Without its upgrade script the program cannot use the system database: the start ends with
// the reason instead of running on without it.
TEST_F(StartupSequenceTest, SystemDatabaseThatCannotBeUpgradedEndsTheStart) {
    TestDatabases dbs;
    // With VERZE set to 9 there is no SYSTEM_9_10.MET, so the upgrade cannot run its first step.
    TestDatabases::exec(dbs.system(), {QStringLiteral("update SYSTEMINFO_S set \"VALUE\" = '9' "
                                                      "where ID = 'VERZE'")});
    dbs.disconnect();
    TDM1 dm;
    StartupSequence startup(dm, screen, dialogs, recordWaits());
    EXPECT_FALSE(startup.run(dbs.folder()));
    EXPECT_TRUE(startup.Ukoncit());
    ASSERT_FALSE(dialogs.texts().isEmpty());
    // Only the last dialog is compared. It names the file, the required version, the version found
    // and the missing script, then says the program ends.
    EXPECT_EQ(dialogs.texts().back(),
              QStringLiteral("SYSTEM databázi %1 se nepodařilo převést na verzi %2: databáze má "
                             "verzi 9 (chybí script SYSTEM_9_10.MET).\nProgram bude nyní ukončen.")
                  .arg(dbs.systemPath())
                  .arg(DatabaseStructure::SystemVersionRequired));
    EXPECT_FALSE(dm.Database_system.isConnected());
    // After the failed upgrade the system database is not left connected and no log is written.
    EXPECT_FALSE(startup.writeLog());
}

// A system database left without its version (an installer stopped half-way in an older
// release) ends the start with the reason instead of failing later at the login.
TEST_F(StartupSequenceTest, SystemDatabaseWithoutItsVersionEndsTheStartWithTheReason) {
    TestDatabases dbs;
    // Removing the VERZE row leaves a database that opens but has no version.
    TestDatabases::exec(dbs.system(),
                        {QStringLiteral("delete from SYSTEMINFO_S where ID = 'VERZE'")});
    dbs.disconnect();
    TDM1 dm;
    StartupSequence startup(dm, screen, dialogs, recordWaits());
    EXPECT_FALSE(startup.run(dbs.folder()));
    EXPECT_TRUE(startup.Ukoncit());
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("SYSTEM databáze ") + dbs.systemPath() +
                          QStringLiteral(" není v pořádku: chybí v ní číslo verze (VERZE).\n"
                                         "Program bude nyní ukončen.")});
    // The screen's last line gives the same reason without the path.
    EXPECT_EQ(screen.lines.back(),
              QStringLiteral("DM1: SYSTEM databáze není v pořádku: chybí v ní číslo verze (VERZE)"));
    EXPECT_FALSE(dm.Database_system.isConnected());
    EXPECT_FALSE(startup.writeLog());
}

// A running copy of the program holds its system database through the embedded engine, which
// locks the file for its process (flock); a second copy's engine then fails with "Database
// already opened with engine instance". That copy is told the database is in use, not that
// it is missing, and starts once the file is free again.
TEST_F(StartupSequenceTest, SystemDatabaseHeldByAnotherProgramIsNotCalledMissing) {
    TestDatabases dbs;
    dbs.disconnect();
    // An exclusive, non-blocking flock on the file stands for another process holding it through
    // the engine; it lasts until fd is closed.
    const QByteArray file = QFile::encodeName(dbs.systemPath());
    const int fd = ::open(file.constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    {
        TDM1 dm;
        StartupSequence startup(dm, screen, dialogs, recordWaits());
        EXPECT_FALSE(startup.run(dbs.folder()));
        EXPECT_TRUE(startup.Ukoncit());
        EXPECT_EQ(dialogs.texts(),
                  QStringList{QStringLiteral("Databáze SYSTEM je používána jiným spuštěným "
                                             "programem V-ORKA - program bude nyní ukončen.")});
        // The in-use case asks for the same three one-second pauses as the missing-database case.
        EXPECT_EQ(waits, (std::vector<int>{1000, 1000, 1000}));
        EXPECT_EQ(screen.lines.mid(screen.lines.size() - 2),
                  QStringList({QStringLiteral("DM1: SYSTEM databáze je používána jiným programem"),
                               QStringLiteral("    ") + dbs.systemPath()}));
        EXPECT_FALSE(dm.Database_system.isConnected());
    }
    ::close(fd);

    // The first attempt's dialogs are cleared so the second run can be checked for none.
    dialogs.clear();
    TDM1 dm;
    StartupSequence startup(dm, screen, dialogs, recordWaits());
    EXPECT_TRUE(startup.run(dbs.folder()));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

// Any other reason a present file will not open is shown as it is.
TEST_F(StartupSequenceTest, SystemDatabaseThatWillNotOpenShowsTheReason) {
    QTemporaryDir exe;
    ASSERT_TRUE(QDir(exe.path()).mkpath(QStringLiteral("Data")));
    const QString path = exe.path() + QStringLiteral("/Data/System_data.gdb");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 8192 bytes of 'x' make a file that exists but is no database, so the open fails with the
        // engine's own reason rather than as missing.
        f.write(QByteArray(8192, 'x'));
    }
    TDM1 dm;
    StartupSequence startup(dm, screen, dialogs, recordWaits());
    EXPECT_FALSE(startup.run(exe.path()));
    EXPECT_TRUE(startup.Ukoncit());
    ASSERT_EQ(dialogs.texts().size(), 1);
    // The dialog is the heading with the path, then the engine's text (checked for "not a valid
    // database"), then the closing sentence.
    const QString shown = dialogs.texts().front();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("SYSTEM databázi nelze otevřít:\n") + path))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("not a valid database"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("Program bude nyní ukončen.")));
    EXPECT_EQ(screen.lines.mid(screen.lines.size() - 2),
              QStringList({QStringLiteral("DM1: SYSTEM databázi nelze otevřít"),
                           QStringLiteral("    ") + path}));
}

TEST(StartupFarewellTest, TwoLinesWithShortPauses) {
    LineRecorder screen;
    std::vector<int> waits;
    // farewell is static and needs no TDM1: it writes its two lines to the given screen and asks
    // for pauses of 50 ms and then 150 ms.
    StartupSequence::farewell(screen, [&](int ms) { waits.push_back(ms); });
    EXPECT_EQ(screen.lines, QStringList({QStringLiteral("Ukončování programu"),
                                         QStringLiteral("Na shledanou :)")}));
    EXPECT_EQ(waits, (std::vector<int>{50, 150}));
}

}  // namespace
