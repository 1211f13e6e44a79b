/*
 * Runs metadata scripts through Tobj_UpdateFB against a temporary database and checks how
 * statements are split, counted, logged and shown. Each test gets a fixture whose runner holds the
 * only open connection to the temporary database file. scalar reads results back through that
 * connection, and executed counts the SQL> entries the runner adds to Log. Progress lines and
 * shown log files are captured by the RecordingProgress passed to the runner.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/structure/Tobj_UpdateFB.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/RecordingProgress.h"
#include "support/TempDb.h"

namespace {

class Tobj_UpdateFBTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture's own connection is dropped before the runner connects to the same file as
        // SYSDBA with an empty password; scalar reads through the runner's connection too.
        temp.db.disconnect();
        runner.ConnectDatabase(temp.params().path, QStringLiteral("SYSDBA"), QString());
    }

    QString writeScript(const QString& text) {
        const QString path = temp.dir.filePath(QStringLiteral("script.met"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
        return path;
    }

    // Each executed statement adds one entry that is exactly "SQL>", and QStringList::count
    // matches whole entries only, so error lines don't add to the count.
    int executed() const { return int(runner.Log.count(QStringLiteral("SQL>"))); }

    QString scalar(const QString& sql) {
        db::Transaction tx(runner.database());
        db::Query q(runner.database(), tx);
        q.setSql(sql);
        q.execute();
        // Returns the first column of the first row, trimmed, or an empty string when there is no
        // row.
        return q.next() ? q.value(0).trimmed() : QString();
    }

    TempDb temp;
    RecordingProgress progress;
    // Members are built in declaration order, so progress exists before runner takes its address.
    Tobj_UpdateFB runner{&progress};
};

TEST_F(Tobj_UpdateFBTest, TableAndProcedureInSetTermRunAsExactlyTwoStatements) {
    const QString script = writeScript(QStringLiteral(
        "CREATE TABLE T (A INTEGER);\n"
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE P AS\n"
        "BEGIN\n"
        "  INSERT INTO T (A) VALUES (1);\n"
        "  INSERT INTO T (A) VALUES (2);\n"
        "END^\n"
        "SET TERM ; ^\n"
        "EXECUTE PROCEDURE P;\n"
        "INSERT INTO T (A) VALUES (3);\n"));
    EXPECT_TRUE(runner.ProcessScriptFile(script));
    // Four statements run: the table, the whole procedure body up to ^ as one statement, the
    // EXECUTE and the last INSERT; the two SET TERM lines run none.
    EXPECT_EQ(executed(), 4);
    EXPECT_EQ(runner.Chyby, 0);
    // 1 + 2 inserted by the procedure plus 3 gives 6.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(A) FROM T")), QStringLiteral("6"));
}

TEST_F(Tobj_UpdateFBTest, FailingStatementsAreLoggedCountedAndTheScriptGoesOn) {
    const QString script = writeScript(QStringLiteral(
        "CREATE TABLE T (A INTEGER);\n"
        "INSERT INTO MISSING_TABLE (A) VALUES (1);\n"
        "INSERT INTO T (A) VALUES ('not a number');\n"
        "INSERT INTO T (A) VALUES (7);\n"));
    EXPECT_FALSE(runner.ProcessScriptFile(script));
    // The missing table and the text value fail; CREATE TABLE and the INSERT of 7 succeed, so each
    // counter ends at 2.
    EXPECT_EQ(runner.Chyby, 2);
    EXPECT_EQ(runner.Uspesne, 2);
    EXPECT_EQ(runner.Log.count(QStringLiteral("ERR exec: Nastala chyba při vykonávání příkazu SQL")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(A) FROM T")), QStringLiteral("7"));
    // Entry 1 names the script, and the entry before the last one opens the closing summary.
    EXPECT_EQ(runner.Log.at(1), QStringLiteral("Zpracování metadata souboru: ") + script);
    EXPECT_TRUE(runner.Log.at(runner.Log.size() - 2).startsWith(QStringLiteral("Konec zpracování ")));
}

TEST_F(Tobj_UpdateFBTest, TerminatorInsideLiteralStaysInTheValue) {
    const QString script = writeScript(QStringLiteral(
        "CREATE TABLE T (S VARCHAR(40));\n"
        "INSERT INTO T (S) VALUES ('Dobírka; zápočet');\n"));
    EXPECT_TRUE(runner.ProcessScriptFile(script));
    EXPECT_EQ(scalar(QStringLiteral("SELECT S FROM T")), QStringLiteral("Dobírka; zápočet"));
}

TEST_F(Tobj_UpdateFBTest, MissingScriptCountsAsAFailure) {
    EXPECT_FALSE(runner.ProcessScriptFile(temp.dir.filePath(QStringLiteral("none.met"))));
    // A file that can't be read counts as one failure.
    EXPECT_EQ(runner.Chyby, 1);
}

TEST_F(Tobj_UpdateFBTest, ShowsEveryLineWithItsMarksOnlyWhenAsked) {
    QString text;
    for (int i = 0; i < 32; ++i) text += QStringLiteral("/* line */\n");
    const QString script = writeScript(text);
    runner.ProcessScriptFile(script);
    // Zobrazovat is off by default, so the first run shows no lines.
    EXPECT_TRUE(progress.lines.isEmpty());

    runner.Zobrazovat = true;
    runner.ProcessScriptFile(script);
    ASSERT_EQ(progress.lines.size(), 32);
    EXPECT_EQ(progress.lines.at(0), QStringLiteral("[ řádek 0] ×"));
    EXPECT_EQ(progress.lines.at(29), QStringLiteral("[ řádek 29] ") + QString(30, QChar(0x00D7)));
    EXPECT_EQ(progress.lines.at(30), QStringLiteral("[ řádek 30] ×"));
}

TEST_F(Tobj_UpdateFBTest, SaveLogWritesTheLinesAndShowOpensTheFile) {
    runner.ExecSQL(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    const QString path = temp.dir.filePath(QStringLiteral("DUMP/Update_script_FN.txt"));
    ASSERT_TRUE(runner.SaveLogAndShow(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Log entries are written one per line: the separator, the SQL> marker, the statement and the
    // closing separator.
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("---\nSQL>\nSELECT 1 FROM RDB$DATABASE\n---\n"));
    // Showing the file goes through the progress object, which records the path it was given.
    EXPECT_EQ(progress.logFiles, QStringList{path});
}

}  // namespace
