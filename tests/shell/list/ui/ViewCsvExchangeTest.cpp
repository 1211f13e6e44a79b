/*
 * Exercises a list window's CSV export and import actions on the address book table ADRESAR,
 * triggering them by their QAction object names. The fixture fills ADRESAR with three partners of
 * centre 001 and one of centre 002. It also points the program's base directory at a temporary
 * directory, where export writes to "Exporty Dat" and import reads from "Importy dat", each file
 * named after the list's code in upper case. partners() reads the whole table in a fixed order, so
 * a test can compare it before and after an import.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/dbhelpers/CsvOfView.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Query.h"
#include "shell/list/ListModel.h"
#include "shell/masterdata/Committed.h"
#include "shell/list/ListWindowFixture.h"
#include "shell/list/ui/TDataPohled0.h"

namespace {

// "CSV" and "Import databáze" of a list's database functions, on the address book.
class ViewCsvExchangeTest : public ListWindowFixture {
protected:
    void SetUp() override {
        // B2's name holds double quotes so the export's escaping can be checked, and X9 belongs to
        // another centre.
        TestDatabases::exec(
            firm(), {"delete from ADRESAR",
                     "insert into ADRESAR (ID, STRED, NAZEV, MESTO) values ('A1', '001', 'Alfa', "
                     "'Brno')",
                     "insert into ADRESAR (ID, STRED, NAZEV, MESTO) values ('B2', '001', 'Beta "
                     "\"B\"', 'Praha')",
                     "insert into ADRESAR (ID, STRED, NAZEV, MESTO) values ('C3', '001', 'Gama', "
                     "'Ostrava')",
                     "insert into ADRESAR (ID, STRED, NAZEV) values ('X9', '002', 'Jinde')"});
        ListWindowFixture::SetUp();
        // Akt_program is shared program state, so it is copied before basedir is redirected and
        // restored in TearDown.
        saved_ = Akt_program;
        Akt_program.basedir = base_.path() + u'/';
    }
    void TearDown() override {
        Akt_program = saved_;
        ListWindowFixture::TearDown();
    }
    QStringList lines(const QString& path) {
        QFile f(path);
        // A missing or unreadable file gives no lines.
        if (!f.open(QIODevice::ReadOnly)) return {};
        return CsvOfView::decodeLines(f.readAll());
    }
    QString partners() {
        // Commits the transaction first while keeping it open. It then reads every centre's rows,
        // ordered by centre and ID, as "ID:NAZEV:MESTO" joined by commas, with "-" standing for a
        // missing city.
        tx_->commitRetaining();
        db::Query q(firm(), *tx_);
        q.setSql("select list(ID || ':' || NAZEV || ':' || coalesce(MESTO, '-'), ',') from "
                 "(select * from ADRESAR order by STRED, ID)");
        q.execute();
        return q.next() ? q.value(0).toString() : QString();
    }
    static void trigger(TDataPohled0& w, const char* name) {
        // Finds the action by object name; if it is missing, the assertion fails and names it.
        QAction* a = w.findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }

    QTemporaryDir base_;
    takt_program saved_;
};

TEST_F(ViewCsvExchangeTest, MarkedOrAllRowsOutAndTheFileBackIn) {
    ListWindowEnv e = env(true);
    int confirmations = 0;
    // Counts each confirmation and always agrees, so the test can see how often the import asks.
    e.confirmCode = [&](const QString&) { return ++confirmations, true; };
    TDataPohled0 w(e, catalogue_.Datapohled("ADR"));
    w.show();
    QApplication::processEvents();
    const QString code = w.logic().code().toUpper();
    const QString out = base_.filePath("Exporty Dat/" + code + ".CSV");

    // No row marked: every row of the list (this centre's partners).
    trigger(w, "CSV1");
    EXPECT_EQ(dialogs_.texts().last(), u"Databáze byla vyexportována..."_qs);
    const QStringList all = lines(out);
    // A header line plus the three partners of centre 001; X9 belongs to another centre.
    ASSERT_EQ(all.size(), 4);
    EXPECT_TRUE(all[0].startsWith("\"")) << all[0].toStdString();
    // Double quotes inside a value are written as &#34.
    EXPECT_TRUE(all[2].contains("Beta &#34B&#34")) << all[2].toStdString();

    // Marked rows only.
    QItemSelectionModel* selection = w.grid()->selectionModel();
    for (int row : {0, 2})
        selection->select(w.logic().model().index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    trigger(w, "CSV1");
    // With rows 0 and 2 marked, the file holds the header plus two lines.
    EXPECT_EQ(lines(out).size(), 3);
    selection->clearSelection();

    // The import puts the file's rows in place of the list's, after the confirmation.
    QDir().mkpath(base_.filePath("Importy dat"));
    QFile::remove(base_.filePath("Importy dat/" + code + ".CSV"));
    ASSERT_TRUE(QFile::copy(out, base_.filePath("Importy dat/" + code + ".CSV")));
    {
        db::Query q(firm(), *tx_);
        // The table is changed after the export, so the import must replace these changes with the
        // file's rows.
        q.setSql("update ADRESAR set NAZEV = 'Změněno' where ID = 'A1'");
        q.execute();
        q.setSql("insert into ADRESAR (ID, STRED, NAZEV) values ('D4', '001', 'Nový')");
        q.execute();
    }
    // Reloads the list so it shows the changed rows before the import.
    w.Nacti_data();
    trigger(w, "Importdatabze1");
    EXPECT_EQ(confirmations, 1);
    EXPECT_TRUE(dialogs_.texts().contains(u"Databáze MASTER byla naimportována..."_qs));
    // The marked export back; another centre's partner untouched.
    EXPECT_EQ(partners(), "A1:Alfa:Brno,C3:Gama:Ostrava,X9:Jinde:-");

    // Without the file nothing is deleted; a user who is not the supervisor is refused.
    QFile::remove(base_.filePath("Importy dat/" + code + ".CSV"));
    trigger(w, "Importdatabze1");
    // Without the file, the import stops before it asks for confirmation.
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(partners(), "A1:Alfa:Brno,C3:Gama:Ostrava,X9:Jinde:-");
    // env(false) gives a user who is not the supervisor.
    TDataPohled0 user(env(false), catalogue_.Datapohled("ADR"));
    user.show();
    trigger(user, "Importdatabze1");
    EXPECT_EQ(dialogs_.texts().last(), u"tuto funkci může zvolit pouze supervisor !!!"_qs);
}

// The import is one unit of work for the wipe and the file: a faulty row among the last
// thousand of 2,500 stops it with the file, line and column named, and the table stays as it
// was (nothing wiped, nothing of the file kept, nothing committed per thousand rows).
TEST_F(ViewCsvExchangeTest, AFaultyRowLateInTheFileLeavesTheTableAsItWas) {
    ListWindowEnv e = env(true);
    e.confirmCode = [](const QString&) { return true; };
    TDataPohled0 w(e, catalogue_.Datapohled("ADR"));
    w.show();
    QApplication::processEvents();
    const QString code = w.logic().code().toUpper();
    QDir().mkpath(base_.filePath("Importy dat"));
    const QString file = base_.filePath("Importy dat/" + code + ".CSV");
    // Records the table as it is before any import, for comparison after each failure.
    const QString before = partners();
    const struct {
        const char* name;
        QString badRow;  // row 2,401 of the file (line 2,402)
        QString named;   // what the message names besides file and line
    } cases[] = {
        {"no date", "\"Z2400\";\"001\";\"Zet\";\"32.13.2026\";\"\"", "sloupec POSL_KONTAKT"},
        {"too long", "\"Z2400-TOO-LONG\";\"001\";\"Zet\";\"\";\"\"", "sloupec ID"},
        {"not a number", "\"Z2400\";\"001\";\"Zet\";\"\";\"x\"", "sloupec SPLATNOST_FAKTUR"},
        {"key twice", "\"Z0007\";\"001\";\"Zet\";\"\";\"\"", "databáze řádek odmítla"},
    };
    for (const auto& c : cases) {
        QStringList rows{"\"ID\";\"STRED\";\"NAZEV\";\"POSL_KONTAKT\";\"SPLATNOST_FAKTUR\""};
        // Writes 2,500 data rows with zero-padded IDs, e.g. n = 7 gives Z0007, which is the key
        // the "key twice" case repeats.
        for (int n = 0; n < 2500; ++n)
            rows << (n == 2400 ? c.badRow
                               : QStringLiteral("\"Z%1\";\"001\";\"Zet %1\";\"5.3.2026\";\"14\"")
                                     .arg(n, 4, 10, QChar(u'0')));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file starts with a UTF-8 byte order mark and uses CRLF line ends.
        f.write((rows.join("\r\n") + "\r\n").toUtf8().prepend("\xEF\xBB\xBF"));
        f.close();
        dialogs_.clear();
        // Reloads the list before each case so the import works on the current table.
        w.Nacti_data();
        trigger(w, "Importdatabze1");
        ASSERT_FALSE(dialogs_.texts().isEmpty()) << c.name;
        const QString shown = dialogs_.texts().last();
        EXPECT_TRUE(shown.startsWith("Soubor " + file + ", řádek 2402")) << c.name << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.named)) << c.name << shown.toStdString();
        EXPECT_FALSE(dialogs_.texts().contains(u"Databáze MASTER byla naimportována..."_qs)) << c.name;
        EXPECT_EQ(partners(), before) << c.name;
        // Counts committed data only, so any rows committed part way through the import would show
        // up here.
        EXPECT_EQ(committedValue(firm(), "select count(*) from ADRESAR"), "4") << c.name;
    }
}

}  // namespace
