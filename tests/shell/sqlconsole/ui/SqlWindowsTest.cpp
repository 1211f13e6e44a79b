/*
 * Tests the query result window, its batch-reading model and the SQL console window against test
 * databases. A supervisor test window registers the SQL menu handlers on its main window and adds
 * movement rows with serial numbers to the firm database. The tests drive the handlers or the
 * windows directly and check row counts, labels, exports and dialog texts. Several cases check
 * that the model stays usable when the database fails or is replaced in the middle of a read, and
 * that a serial-number lookup matches whole items and takes the typed text literally.
 */
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/xlsx/XlsxReader.h"
#include "shell/sqlconsole/LookDbModel.h"
#include "shell/sqlconsole/ui/SqlWindows.h"
#include "shell/sqlconsole/ui/TDLookDB.h"
#include "shell/sqlconsole/ui/TDSQL_user.h"
#include "support/SupervisorWindow.h"
#include "support/TestDatabases.h"

namespace {

// Registering on construction wires the SQL menu handlers onto the supervisor's main window; the
// destructor clears the static serial-number prompt so one test's answer never reaches the next.
class SqlWindow : public SupervisorWindow {
public:
    SqlWindow() { SqlWindows::Register(*window); }
    ~SqlWindow() { SqlWindows::setSerialNumberPrompt({}); }
    // Inserts one VFA movement row with the given document number and the serials in VROBNI_CISLA,
    // committing at once so the windows' own queries see it; both values are bound parameters, so
    // quotes in them need no escaping.
    void line(const QString& number, const QString& serials) {
        db::Transaction tx(dm.Database_firma);
        db::Query q(dm.Database_firma, tx);
        q.setSql(QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, "
                                "ID_CENIK, VROBNI_CISLA, TEXT) values ('000', 'VFA', :C, 1, "
                                "'2026-03-05', 'Z1', :S, 'kus')"));
        q.setParam(QStringLiteral("C"), number);
        q.setParam(QStringLiteral("S"), serials);
        q.execute();
        tx.commit();
    }
};

}  // namespace

// Reading on meets a row the database cannot give (a division by zero at row 250): the query
// window's model keeps the rows it read, says why once and never throws into the grid.
TEST(SqlWindowsTest, AReadingThatFailsLaterEndsWithTheReasonNotAnException) {
    TestDatabases dbs;
    LookDbModel model;
    QStringList failures;
    QObject::connect(&model, &LookDbModel::fetchFailed,
                     [&failures](const QString& message) { failures << message; });
    // A recursive select of 300 rows whose expression divides by zero at n = 250, so rows 1 to 249
    // come back before the error.
    model.open(dbs.firm(),
               QStringLiteral("with recursive r (n) as (select 1 from rdb$database union all "
                              "select n + 1 from r where n < 300) select 1 / (250 - n) from r"),
               {});
    // Fetching until the model reports nothing more must not throw, because the error leaves
    // through fetchFailed instead.
    EXPECT_NO_THROW(while (model.canFetchMore({})) model.fetchMore({}));
    EXPECT_EQ(model.rowCount(), 249);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(u"divide by zero"_qs)) << failures[0].toStdString();
}

TEST(SqlWindowsTest, TheSerialNumberIsFoundAsAWholeItemAndExports) {
    SqlWindow w;
    ASSERT_TRUE(w.login());
    // Serials are stored as a semicolon-separated list; SN1 must not match inside SN12, and the
    // third row holds a percent sign and a quote to show they are matched literally.
    w.line(QStringLiteral("000001"), QStringLiteral("SN1;SN12;AB"));
    w.line(QStringLiteral("000002"), QStringLiteral("SN12"));
    w.line(QStringLiteral("000003"), QStringLiteral("X%;'"));

    const struct {
        const char* number;
        int rows;
    } cases[] = {{"SN1", 1}, {"SN12", 2}, {"%", 0}, {"X%", 1}, {"'", 1}, {"' or 1=1 --", 0}};
    for (const auto& c : cases) {
        // The prompt answers with the case's text as if typed, and the handler opens a TDLookDB
        // child of the main window.
        SqlWindows::setSerialNumberPrompt([&c] { return std::optional<QString>(QString::fromUtf8(c.number)); });
        w.window->dispatcher().handler(QStringLiteral("mnu_vyrcislaClick"))();
        auto* look = w.window->findChild<TDLookDB*>();
        ASSERT_NE(look, nullptr) << c.number;
        EXPECT_EQ(look->windowTitle(), QStringLiteral("Výpis výrobních čísel ") + QString::fromUtf8(c.number));
        EXPECT_EQ(look->model()->rowCount(), c.rows) << c.number;
        EXPECT_EQ(look->countLabel()->text(), QStringLiteral("Počet= %1").arg(c.rows)) << c.number;
        EXPECT_FALSE(look->openButton()->isEnabled());
        if (QString::fromUtf8(c.number) == QLatin1String("SN12")) {
            // Choosing the fourth order entry must still leave both rows in the window.
            look->orderBox()->setCurrentIndex(3);
            EXPECT_EQ(look->model()->rowCount(), 2);
            const QString txt = look->ExportCLPB2(QStringLiteral("sn.txt"));
            QFile file(txt);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // Header plus two rows, each ending in CRLF.
            EXPECT_EQ(file.readAll().count("\r\n"), 3);
            const QString book = look->Export2XLS();
            EXPECT_EQ(XlsxReader::firstSheet(book).size(), 3u);
            look->ExportCLPB();
            EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("SN12")));
            w.dialogs.clear();
            // A name leading out of the export folder is refused with exactly one message and no
            // file path.
            EXPECT_EQ(look->ExportCLPB2(QStringLiteral("../ven.txt")), QString());
            EXPECT_EQ(w.dialogs.texts().size(), 1);
        }
        // Closing and flushing deferred deletes removes the window, so the next case's findChild
        // meets only its own window.
        look->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // An empty answer from the prompt opens no window at all.
    SqlWindows::setSerialNumberPrompt([] { return std::optional<QString>(QString()); });
    w.window->dispatcher().handler(QStringLiteral("mnu_vyrcislaClick"))();
    EXPECT_EQ(w.window->findChild<TDLookDB*>(), nullptr);
}

// An order list of a single choice is shown disabled and leaves the statement's own order.
TEST(SqlWindowsTest, AnOrderListOfOneChoiceLeavesTheStatementsOrder) {
    SqlWindow w;
    ASSERT_TRUE(w.login());
    w.line(QStringLiteral("000001"), QStringLiteral("A"));
    w.line(QStringLiteral("000002"), QStringLiteral("B"));
    TDLookDB look;
    look.setDatabase(&w.dm.Database_firma);
    look.setSqlLines({QStringLiteral("select CISLO_DOKLADU from POHYB"),
                      QStringLiteral("order by CISLO_DOKLADU desc")});
    // The order box is disabled, and the statement's own descending order is kept, so 000002 comes
    // first.
    look.setOrderChoices({QStringLiteral("CISLO_DOKLADU")});
    ASSERT_TRUE(look.OtevriDotaz());
    EXPECT_FALSE(look.orderBox()->isEnabled());
    ASSERT_EQ(look.model()->rowCount(), 2);
    // The value is trimmed so surrounding blanks do not affect the comparison.
    EXPECT_EQ(look.model()->value(0, 0).trimmed(), QStringLiteral("000002"));
}

TEST(SqlWindowsTest, TheConsoleRunsOnTheChosenDatabaseAndOpensASelectReadOnly) {
    SqlWindow w;
    ASSERT_TRUE(w.login());
    w.dialogs.clear();
    // Opening the console first warns of possible data loss.
    w.trigger("mnu_sql");
    auto* console = w.window->findChild<TDSQL_user*>();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(w.dialogs.texts(), QStringList{"POZOR !!\rtento příkaz může způsobit ztrátu dat!!!"});
    EXPECT_EQ(console->databaseLabel()->text(), QStringLiteral("Umístění databáze: ") + w.dm.Database_firma.path());
    // Choosing the system database changes the label to the system database's path.
    console->selectSystem(true);
    EXPECT_EQ(console->databaseLabel()->text(), QStringLiteral("Umístění databáze: ") + w.dm.Database_system.path());
    w.dialogs.clear();
    console->setStatement(QStringLiteral("updat FIRMY set NAZEV = 'x'"));
    // A misspelt statement gives one message that is not HOTOVO.
    console->Button2Click();
    ASSERT_EQ(w.dialogs.texts().size(), 1);
    EXPECT_NE(w.dialogs.texts()[0], QStringLiteral("HOTOVO"));
    w.dialogs.clear();
    console->setStatement(QStringLiteral("select ID, NAZEV from FIRMY"));
    // A select opens a result window instead of being run as a plain statement.
    console->Button2Click();
    auto* look = w.window->findChild<TDLookDB*>();
    ASSERT_NE(look, nullptr);
    EXPECT_GE(look->model()->rowCount(), 1);
    // The console stays open (modal to the main window) beside its result: the result's
    // window takes the user's clicks all the same.
    QSignalSpy clicks(look->openButton(), &QPushButton::clicked);
    QPushButton* open = look->openButton();
    // The click goes through the result window's native handle at the button's centre, mapped into
    // window coordinates, so it passes through the window system as a user's click would.
    QTest::mouseClick(look->windowHandle(), Qt::LeftButton, {},
                      open->mapTo(look, open->rect().center()));
    EXPECT_EQ(clicks.size(), 1);
    console->close();
    look->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Anyone but a supervisor is refused by the action itself.
    w.window->user()->Supervisor = false;
    w.dialogs.clear();
    w.window->dispatcher().handler(QStringLiteral("mnu_sqlClick"))();
    EXPECT_EQ(w.window->findChildren<TDSQL_user*>().size(), 0);
    EXPECT_EQ(w.dialogs.texts().size(), 1);
}

// "Volba roku", a firm change or a restore replaces the attachment under an open query
// window: its next batch reads the select anew instead of ending the program.
TEST(SqlWindowsTest, AQueryWindowScrolledAfterTheAttachmentIsReplacedReadsAgain) {
    SqlWindow w;
    ASSERT_TRUE(w.login());
    // kBatch + 50 rows, so the first read fills exactly one batch and leaves 50 unread.
    for (int i = 1; i <= LookDbModel::kBatch + 50; ++i)
        w.line(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("SN9"));
    SqlWindows::setSerialNumberPrompt([] { return std::optional<QString>(QStringLiteral("SN9")); });
    w.window->dispatcher().handler(QStringLiteral("mnu_vyrcislaClick"))();
    auto* look = w.window->findChild<TDLookDB*>();
    ASSERT_NE(look, nullptr);
    ASSERT_EQ(look->model()->rowCount(), LookDbModel::kBatch);

    // Reconnecting with the same parameters puts a new attachment under the model's open select.
    const db::ConnectParams params = w.dm.Database_firma.params();
    w.dm.Database_firma.disconnect();
    w.dm.Database_firma.connect(params);
    ASSERT_TRUE(look->model()->canFetchMore({}));
    look->model()->fetchMore({});  // read again from the start through the new attachment
    while (look->model()->canFetchMore({})) look->model()->fetchMore({});
    // The reread ends with every row once, not the first batch twice.
    EXPECT_EQ(look->model()->rowCount(), LookDbModel::kBatch + 50);

    // Replaced again while rows remain to be read, and no database to read them from: the
    // rows go.
    look->model()->open(w.dm.Database_firma, QStringLiteral("select PORADI from POHYB"), {});
    ASSERT_TRUE(look->model()->canFetchMore({}));
    w.dm.Database_firma.disconnect();
    look->model()->fetchMore({});
    EXPECT_EQ(look->model()->rowCount(), 0);
    // Reconnecting afterwards lets the window close and the test databases tear down normally.
    w.dm.Database_firma.connect(params);
    look->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A select naming two columns alike (here STRED and NAZEV of both tables of a join) opens,
// counts its rows and exports in all three forms.
TEST(SqlWindowsTest, ASelectWithTwoColumnsOfOneNameOpensAndExports) {
    SqlWindow w;
    ASSERT_TRUE(w.login());
    // Both joined tables have STRED and NAZEV columns, so the select * result holds two pairs of
    // columns with the same name.
    TestDatabases::exec(w.dm.Database_firma,
                        {QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV) values ('F1', '000', 'Firma')"),
                         QStringLiteral("insert into DOKLADY (ROK, STRED, DOKLAD_TYP, CISLO_DOKLADU, FIRMA_ID, NAZEV) "
                                        "values (2026, '000', 'VFA', '000001', 'F1', 'Doklad')"),
                         QStringLiteral("insert into DOKLADY (ROK, STRED, DOKLAD_TYP, CISLO_DOKLADU, FIRMA_ID, NAZEV) "
                                        "values (2026, '000', 'VFA', '000002', 'F1', 'Doklad')")});
    TDLookDB look;
    look.setDatabase(&w.dm.Database_firma);
    // The statement ends in a comment line, which must not stop it from opening.
    look.setSqlLines({QStringLiteral("select * from DOKLADY d join ADRESAR a on a.ID = d.FIRMA_ID"),
                      QStringLiteral("-- a comment on the last line")});
    w.dialogs.clear();
    ASSERT_TRUE(look.OtevriDotaz()) << w.dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(look.model()->rowCount(), 2);
    EXPECT_EQ(look.countLabel()->text(), QStringLiteral("Počet= 2"));

    const QString txt = look.ExportCLPB2(QStringLiteral("join.txt"));
    QFile file(txt);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << w.dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(file.readAll().count("\r\n"), 3);
    // The export leaves the count label unchanged.
    EXPECT_EQ(look.countLabel()->text(), QStringLiteral("Počet= 2"));
    EXPECT_EQ(XlsxReader::firstSheet(look.Export2XLS()).size(), 3u);
    look.ExportCLPB();
    // Header plus two rows on the clipboard, each ending in CRLF.
    EXPECT_EQ(QGuiApplication::clipboard()->text().count(QStringLiteral("\r\n")), 3);
}
