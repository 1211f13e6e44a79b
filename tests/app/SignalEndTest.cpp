#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <gtest/gtest.h>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/TestDatabases.h"

// The program started in a child process on a test firm, ended by the signals a desktop
// logout, a shutdown, Ctrl+C or a service manager send.
namespace {

class ChildProgram : public ::testing::Test {
protected:
    void SetUp() override {
        TestDatabases::exec(dbs.firm(), {QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV) "
                                                        "values ('SIG1', '001', 'Původní')")});
        // The supervisor logs in without the forced password change and its message.
        TestDatabases::exec(
            dbs.system(),
            {QStringLiteral("update UZIVATEL set MUSI_ZMENIT = 'F' where ID = 'SUPER'")});
        // The embedded engine lets one process at a time open a database file.
        dbs.disconnect();
    }
    void TearDown() override {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished();
        }
    }

    // Starts the child and waits until it stands in the state of its mode.
    void start(const char* mode) {
        child.setProgram(QStringLiteral(VORKA_SIGNAL_CHILD));
        child.setArguments({dbs.folder(), QString::fromLatin1(mode)});
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dbs.folder());
        child.setProcessEnvironment(env);
        child.start();
        ASSERT_TRUE(child.waitForStarted());
        while (!out.contains("READY") && child.waitForReadyRead(60000))
            out += child.readAllStandardOutput();
        ASSERT_TRUE(out.contains("READY")) << child.readAllStandardError().toStdString();
    }

    void send(int signal) { ::kill(pid_t(child.processId()), signal); }

    // True when the child ended normally with status 0 within the time.
    ::testing::AssertionResult endsWithZero(int ms = 30000) {
        if (!child.waitForFinished(ms)) return ::testing::AssertionFailure() << "still running";
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            return ::testing::AssertionFailure() << "status " << child.exitCode() << "\n"
                                                 << child.readAllStandardError().toStdString();
        return ::testing::AssertionSuccess();
    }

    QString scalar(db::Database& database, const QString& sql) {
        db::Transaction tx(database, db::TxKind::ReadList);
        db::Query q(database, tx);
        q.setSql(sql);
        q.execute();
        return q.next() ? q.value(0).toString() : QString();
    }

    TestDatabases dbs;
    QProcess child;
    QByteArray out;  // what the child printed up to READY
};

class SignalEndTest : public ChildProgram, public ::testing::WithParamInterface<int> {};

// A record window with an unsaved edit and its edit lock: the edit is dropped, the lock
// released, the farewell logged, and both databases open afterwards.
TEST_P(SignalEndTest, EndsLikeKonecWithTheEditDroppedAndTheLockReleased) {
    const int signal = GetParam();
    start("record");
    send(signal);
    ASSERT_TRUE(endsWithZero());
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    const char* name = signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "SIGHUP";
    EXPECT_TRUE(err.contains(QString::fromLatin1(name) + QStringLiteral(": Ukončování programu")))
        << err.toStdString();
    EXPECT_EQ(scalar(dbs.firm(), QStringLiteral("select NAZEV from ADRESAR where ID = 'SIG1'")),
              QStringLiteral("Původní"));
    EXPECT_EQ(scalar(dbs.firm(), QStringLiteral("select count(*) from ZAMEK")),
              QStringLiteral("0"));
    EXPECT_EQ(
        scalar(dbs.system(), QStringLiteral("select count(*) from UZIVATEL where ID = 'SUPER'")),
        QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalEndTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

// A long operation is asked to stop through its progress window; the end follows it.
TEST_F(ChildProgram, ARunningOperationStopsAtItsNextStepThenTheProgramEnds) {
    start("progress");
    send(SIGTERM);
    EXPECT_TRUE(endsWithZero());
}

// A text preview left open does not keep the program running once its main window closes.
TEST_F(ChildProgram, AnOpenTextPreviewEndsWithTheMainWindow) {
    start("viewer");
    send(SIGTERM);
    EXPECT_TRUE(endsWithZero());
}

// An operation that does not stop holds the end up; a second signal ends the process at once.
TEST_F(ChildProgram, ASecondSignalEndsTheProcessAtOnce) {
    start("stubborn");
    send(SIGTERM);
    EXPECT_FALSE(child.waitForFinished(1000)) << "the operation holds the orderly end up";
    QElapsedTimer clock;
    clock.start();
    send(SIGINT);
    ASSERT_TRUE(child.waitForFinished(5000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "ended by the signal itself";
    EXPECT_LT(clock.elapsed(), 2000);
}

// The shared dialogs are made once at start, and the start-up log names those made.
TEST_F(ChildProgram, TheSharedDialogsAreMadeAtStartAndTheLogNamesThem) {
    start("dialogs");
    for (const char* dialog :
         {"TDJdi", "TDFind", "TFVyberParametry", "TTeplomer", "TDNewID", "TFVyberCo"})
        EXPECT_TRUE(out.contains(QByteArray("WINDOW ") + dialog + '\n')) << dialog;
    send(SIGTERM);
    ASSERT_TRUE(endsWithZero());
    QDirIterator it(dbs.folder(), {QStringLiteral("StartUp_log.txt")}, QDir::Files,
                    QDirIterator::Subdirectories);
    ASSERT_TRUE(it.hasNext());
    QFile log(it.next());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(lines.contains(
        QStringLiteral("Inicializace Ostatních dialogů Jdi,Finc,PolSpec,Spec,VyberParam\n")))
        << lines.toStdString();
}

}  // namespace
