/*
 * Tests the export helper that runs a select over a temporary database and writes its rows as
 * tab-separated text, clipboard text and an xlsx workbook, and the SQL console that runs single
 * statements. Each test gets a fresh fixture: a table T with two rows holding a quote, a tab, a
 * decimal, nulls and a text blob, and the program's base directory pointed at a temporary folder.
 * The static helpers (statement building, base64, file-name checks, progress text) are checked
 * directly. The exporter and the console are checked by what they write, return and show through
 * the recording dialog service.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/startup/ProgramState.h"
#include "platform/xlsx/XlsxReader.h"
#include "shell/sqlconsole/LookDbExport.h"
#include "shell/sqlconsole/SqlConsole.h"
#include "support/RecordingDialogService.h"
#include "support/TempDb.h"

namespace {

// Each test builds its own table and its own temporary output folder, so earlier exports never
// reach a later test.
class LookDbExportTest : public ::testing::Test {
protected:
    LookDbExportTest() {
        // Row 1 holds a double quote and a blob, and row 2 holds a tab and nulls in the numeric
        // and blob columns, so the exports below show how each form escapes or encodes them.
        temp.exec({"create table T (ID integer, NAZEV varchar(20), CENA numeric(15,2), POZN blob sub_type text)",
                   "insert into T values (1, 'a\"b', 1.5, 'abcd')",
                   "insert into T values (2, 'tab\there', null, null)"});
        // The base directory is given as a folder path ending in a separator.
        Akt_program.basedir = out.path() + u'/';
    }
    // Resetting the global program state keeps the temporary base directory out of later tests.
    ~LookDbExportTest() override { Akt_program = {}; }
    TempDb temp;
    QTemporaryDir out;
    RecordingDialogService dialogs;
};

}  // namespace

TEST_F(LookDbExportTest, TheStatementMustBeASelectAndTakesTheChosenOrder) {
    QString error;
    // Blank lines are dropped, the statement's own order by line is replaced by the chosen column,
    // the leading spaces before select are kept, and each kept line ends in a newline.
    EXPECT_EQ(LookDbExport::buildSelect({"  select * from T", "", "order by ID", ""}, QStringLiteral("NAZEV"), &error),
              QStringLiteral("  select * from T\norder by NAZEV\n"));
    // An empty order choice drops the statement's order by line and adds none.
    EXPECT_EQ(LookDbExport::buildSelect({"select * from T", "order by ID"}, QString(), &error),
              QStringLiteral("select * from T\n"));
    // A statement not starting with select gives an empty string and an error naming the first
    // keyword.
    EXPECT_EQ(LookDbExport::buildSelect({"delete from T"}, std::nullopt, &error), QString());
    EXPECT_EQ(error, QStringLiteral("Špatné klíčové slovo #1 SELECT"));
    // abcd in base64 is YWJjZA==, the form blob text takes in the text file below.
    EXPECT_EQ(LookDbExport::encodeBase64(QStringLiteral("abcd")), QStringLiteral("YWJjZA=="));
    // Parent references, absolute paths, backslashes, an empty name and a leading dash are
    // refused, while a name with a space and accented letters is accepted.
    for (const char* bad : {"../x.txt", "/tmp/x.txt", "a\\b", "", "-rf", ".."})
        EXPECT_FALSE(LookDbExport::isPlainFileName(QString::fromUtf8(bad))) << bad;
    EXPECT_TRUE(LookDbExport::isPlainFileName(QStringLiteral("výpis 1.txt")));
}

// The progress line: the count and percentage, and for the file and the workbook the seconds
// elapsed with the estimated rest in minutes and seconds.
TEST_F(LookDbExportTest, TheProgressLineEstimatesTheRest) {
    // Worked estimates: 400 of 1000 rows in 12 s leaves 600 rows at 400 per 12 s, so 18 s (0:18);
    // in 50 s it leaves 75 s (1:15); 400 of 3000 in 10 s leaves 65 s, shown as 1:5 with unpadded
    // seconds.
    const struct {
        qint64 elapsed, done, total;
        const char* text;
    } cases[] = {
        {12, 400, 1000, "Počet / celkem = 400/1000 (40.00 %) elapsed 12 s. estimated finish in 0:18"},
        {50, 400, 1000, "Počet / celkem = 400/1000 (40.00 %) elapsed 50 s. estimated finish in 1:15"},
        {10, 400, 3000, "Počet / celkem = 400/3000 (13.33 %) elapsed 10 s. estimated finish in 1:5"},
        {0, 800, 800, "Počet / celkem = 800/800 (100.00 %) elapsed 0 s. estimated finish in 0:0"},
    };
    for (const auto& c : cases) {
        const LookDbExport::Estimate e = LookDbExport::estimate(c.elapsed, c.done, c.total);
        EXPECT_EQ(LookDbExport::progressText(c.done, c.total, &e), QString::fromUtf8(c.text));
    }
    // Without an estimate only the count and percentage appear, and 1/3 is rounded to two
    // decimals.
    EXPECT_EQ(LookDbExport::progressText(1, 3), QStringLiteral("Počet / celkem = 1/3 (33.33 %)"));
}

TEST_F(LookDbExportTest, TextClipboardAndWorkbookCarryTheSameRows) {
    LookDbExport exporter(temp.db, QStringLiteral("select * from T order by ID"));
    // Writing stale content first shows that the export replaces an existing file instead of
    // appending to it.
    const QString file = LookDbExport::exportFolder() + QStringLiteral("/export.txt");
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stale content that must go\r\n");
    old.close();
    qint64 lastDone = 0, lastTotal = 0;
    // toText returns the number of rows written, and its last progress call carries done equal to
    // total.
    EXPECT_EQ(exporter.toText(file, [&](qint64 d, qint64 t) { lastDone = d; lastTotal = t; }), 2);
    EXPECT_EQ(lastDone, 2);
    EXPECT_EQ(lastTotal, 2);
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // Every line, header included, ends with a tab before CRLF; 1.5 is written with a decimal
    // comma, the blob as base64 and nulls as empty fields, while the quote and tab inside values
    // stay raw.
    EXPECT_EQ(QString::fromUtf8(text.readAll()),
              QStringLiteral("ID\tNAZEV\tCENA\tPOZN\t\r\n1\ta\"b\t1,5\tYWJjZA==\t\r\n2\ttab\there\t\t\t\r\n"));

    // The clipboard form keeps blob text readable and writes a quote as &#34 and a tab as &#09.
    EXPECT_EQ(exporter.toClipboardText(),
              QStringLiteral("ID\tNAZEV\tCENA\tPOZN\t\r\n1\ta&#34b\t1,5\tabcd\t\r\n2\ttab&#09here\t\t\t\r\n"));

    // An .xls name is asked for, yet the workbook is written with an xlsx extension, and the
    // returned path is the file actually written.
    const QString book = exporter.toWorkbook(LookDbExport::exportFolder() + QStringLiteral("/export1.xls"));
    EXPECT_TRUE(book.endsWith(QStringLiteral("export1.xlsx")));
    const auto rows = XlsxReader::firstSheet(book);
    ASSERT_EQ(rows.size(), 3u);
    // In the workbook the number keeps a decimal point, and the blob is base64 as in the text
    // file.
    EXPECT_EQ(rows[1], (QStringList{"1", "a\"b", "1.5", "YWJjZA=="}));
}

// A database error half-way (here a division by zero on the second row) leaves the export
// folder as it was: an earlier export of the same name whole, nothing half-written.
TEST_F(LookDbExportTest, AnExportFailingHalfWayLeavesNoPartialFile) {
    // 1 / (ID - 2) divides by zero on the row with ID 2, after row 1 has already been read.
    LookDbExport failing(temp.db, QStringLiteral("select ID, 1 / (ID - 2) from T order by ID"));
    const QString folder = LookDbExport::exportFolder();
    for (const QString& name : {QStringLiteral("export.txt"), QStringLiteral("export1.xlsx")}) {
        QFile earlier(folder + u'/' + name);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier export");
    }
    EXPECT_ANY_THROW(failing.toText(folder + QStringLiteral("/export.txt")));
    EXPECT_ANY_THROW(failing.toWorkbook(folder + QStringLiteral("/export1.xls")));
    EXPECT_ANY_THROW(failing.toText(folder + QStringLiteral("/new.txt")));
    // Listing hidden files too shows that no temporary or partial file is left beside the earlier
    // exports and that new.txt was never created.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"export.txt", "export1.xlsx"}));
    for (const QString& name : {QStringLiteral("export.txt"), QStringLiteral("export1.xlsx")}) {
        QFile earlier(folder + u'/' + name);
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), QByteArray("earlier export")) << name.toStdString();
    }
}

TEST_F(LookDbExportTest, TheConsoleRollsBackAFailedStatementAndSaysHotovoOnlyOnSuccess) {
    SqlConsole console(dialogs);
    // A successful update shows exactly one message, HOTOVO.
    EXPECT_EQ(console.execute(temp.db, QStringLiteral("update T set NAZEV = 'x' where ID = 1")),
              SqlConsole::Outcome::Done);
    EXPECT_EQ(dialogs.texts(), QStringList{"HOTOVO"});
    dialogs.clear();
    // A misspelt statement: its error, no HOTOVO.
    EXPECT_EQ(console.execute(temp.db, QStringLiteral("updat T set NAZEV = 'y'")), SqlConsole::Outcome::Failed);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_FALSE(dialogs.texts()[0].contains(QStringLiteral("HOTOVO")));
    dialogs.clear();
    // A statement that changes rows before it fails changes nothing.
    EXPECT_EQ(console.execute(temp.db, QStringLiteral("update T set ID = 10 / (2 - ID)")),
              SqlConsole::Outcome::Failed);
    LookDbExport check(temp.db, QStringLiteral("select ID from T where ID = 10"));
    // No row with ID 10 shows that the first row's change was undone.
    EXPECT_EQ(check.count(), 0);
    // Leading spaces do not stop a select from being recognised as one.
    EXPECT_EQ(console.execute(temp.db, QStringLiteral("  select * from T")), SqlConsole::Outcome::Select);
    // Text as typed: a colon is no parameter.
    EXPECT_EQ(console.execute(temp.db, QStringLiteral("update T set NAZEV = 'a:b' where ID = 2")),
              SqlConsole::Outcome::Done);
}
