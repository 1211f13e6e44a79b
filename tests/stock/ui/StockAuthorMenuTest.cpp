/*
 * Runs the author-level stock maintenance actions of a supervisor window by handler name and
 * checks their dialogs, table rows and exported workbooks. AuthorWindow logs in through
 * SupervisorWindow, registers StockAuthorMenu on the window and feeds the menu's text prompt from
 * a queue of answers. Export tests point ExportFolder at a temporary directory and clear it
 * afterwards. Tests that read last year's data copy the firm database to DEMO-<year-1>.gdb in the
 * data folder. The index tests compare a catalogue query of keys and indexes before and after the
 * maintenance action.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

#include "core/dialogs/LogBuffer.h"
#include "core/files/ExportFolder.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/xlsx/XlsxReader.h"
#include "stock/ui/StockAuthorMenu.h"
#include "support/SupervisorWindow.h"

namespace {

// A logged-in supervisor window with the author menu registered: answer() and run() drive it, and
// rows() reads the firm database.
class AuthorWindow : public SupervisorWindow {
public:
    AuthorWindow() { StockAuthorMenu::Register(*window); }
    // setPrompt is called on the class, not on the window, so the prompt is cleared here to keep
    // one test's answers from reaching the next.
    ~AuthorWindow() { StockAuthorMenu::setPrompt({}); }
    void answer(QStringList answers) {
        // answers is copied into a mutable lambda, so each call takes the next answer; once the
        // list is empty every call returns an empty optional.
        StockAuthorMenu::setPrompt([answers](const QString&, const QString&, const QString&) mutable {
            return answers.isEmpty() ? std::optional<QString>() : std::optional<QString>(answers.takeFirst());
        });
    }
    // Calls the handler that the dispatcher holds under that name directly, without going through
    // a menu action.
    void run(const char* handler) { window->dispatcher().handler(QString::fromLatin1(handler))(); }
    // Reads in its own report transaction and returns each row as trimmed values joined by "|",
    // with null written as "null". Expectations can then be plain strings such as "Z2|null".
    QStringList rows(const QString& sql) {
        db::Transaction tx(dm.Database_firma, db::TxKind::Report);
        db::Query q(dm.Database_firma, tx);
        q.setSql(sql);
        q.execute();
        QStringList out;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.fieldCount(); ++i) row << (q.isNull(i) ? QStringLiteral("null") : q.value(i).trimmed());
            out << row.join(u'|');
        }
        return out;
    }
};

}  // namespace

TEST(StockAuthorMenuTest, LastYearsStatisticsAreCarriedOnceAndTheFirstPurchaseSet) {
    AuthorWindow w;
    ASSERT_TRUE(w.login());
    // The program's year, used for the expected dates and for the name of last year's database.
    const int year = Akt_program.rok.toInt();
    TestDatabases::exec(w.dm.Database_firma, {
        "insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, POCATECNI_STAV) values ('Z1', '000', '0', 'Z', 5)",
        "insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, POCATECNI_STAV) values ('Z2', '000', '0', 'Z', 0)",
    });
    // Only Z1, the item with nonzero opening stock, gets 1 January of the current year in
    // FIRST_NAKUP_BEFORE; Z2 stays null.
    w.run("NastavenFIRSTNAKUPBEFOREna11trkdejePOCSTAV01Click");
    EXPECT_EQ(w.rows("select ID, FIRST_NAKUP_BEFORE from CENIK order by ID"),
              (QStringList{QStringLiteral("Z1|1.1.%1").arg(year), "Z2|null"}));

    // Without last year's database: said, nothing changes.
    w.answer({"000"});
    w.dialogs.clear();
    w.run("PenosSTATCENIKzminulhoroku1Click");
    ASSERT_EQ(w.dialogs.shown().size(), 1);
    // Exactly one dialog is shown, and it is of the Error type.
    EXPECT_EQ(w.dialogs.shown()[0].type, DialogType::Error);

    // Last year's database is looked for under this name in the data folder. A copy of the firm is
    // made there, and its CENIK is replaced by one Z1 row with last year's dates and turnovers.
    const QString lastPath = QDir(w.dbs.dataDir()).filePath(QStringLiteral("DEMO-%1.gdb").arg(year - 1));
    ASSERT_TRUE(QFile::copy(w.dbs.firmPath(), lastPath));
    {
        // The connection lives only inside the block, so it is closed before the action opens the
        // same file.
        db::Database last;
        last.connect(w.dbs.params(lastPath));
        TestDatabases::exec(last, {QStringLiteral("delete from CENIK"), QStringLiteral(
            "insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, FIRST_NAKUP_THISY, LAST_PRODEJ_THISY, "
            "LAST_PRODEJ_BEFORE, OBRATY_CR_BEFORE, OBRATY_CR_THISY, OBRATY_DT_BEFORE, OBRATY_DT_THISY) "
            "values ('Z1', '000', '0', 'Z', '%1-02-03', '%1-11-30', '%2-05-05', 5, 7, 1, 2)").arg(year - 1).arg(year - 2)});
    }
    // Running twice must leave the same values, so the carry replaces the BEFORE columns rather
    // than adding to them.
    for (int run = 0; run < 2; ++run) {
        w.answer({"000"});
        w.dialogs.clear();
        w.run("PenosSTATCENIKzminulhoroku1Click");
        EXPECT_EQ(w.dialogs.texts(), (QStringList{"lonsky_cenik.assigndb OK", "hotovo"}));
        // Z1 gets OBRATY_CR 5 + 7 = 12 and OBRATY_DT 1 + 2 = 3. Its THISY dates become the BEFORE
        // dates, and the older 5 May date is not used. Z2 is absent from last year and stays all
        // null.
        EXPECT_EQ(w.rows("select ID, FIRST_NAKUP_BEFORE, LAST_PRODEJ_BEFORE, OBRATY_CR_BEFORE, OBRATY_DT_BEFORE "
                         "from CENIK order by ID"),
                  (QStringList{QStringLiteral("Z1|3.2.%1|30.11.%1|12|3").arg(year - 1),
                               QStringLiteral("Z2|null|null|null|null")}));
    }

    w.answer({"000"});
    w.dialogs.clear();
    // The same centre answer for the statistics action, which reports its own attach message and
    // then finishes.
    w.run("Statistikaobrtkovosti1Click");
    EXPECT_EQ(w.dialogs.texts(), (QStringList{"assigndb OK", "hotovo"}));
}

TEST(StockAuthorMenuTest, PurchaseDatesMergeIntoTheTargetAndTheActiveStockGoesToAWorkbook) {
    AuthorWindow w;
    ASSERT_TRUE(w.login());
    // Z1 is in both K01 and 000, Z2 only in K01, and Z3 only in 000, with stock 4 and a price.
    TestDatabases::exec(w.dm.Database_firma, {
        "insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, FIRST_NAKUP_THISY, FIRST_NAKUP_BEFORE) values ('Z1', 'K01', '0', 'Z', '2026-03-01', null)",
        "insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, FIRST_NAKUP_THISY, FIRST_NAKUP_BEFORE) values ('Z1', '000', '0', 'Z', '2026-03-05', '2025-01-01')",
        "insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY) values ('Z2', 'K01', '0', 'Z')",
        "insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, NAZEV, SKLADEM, SKLADOVA_CENA) values ('Z3', '000', '0', 'Z', 'Hřebík', 4, 2.5)",
    });
    // The source centre first, then the target.
    w.answer({"K01", "000"});
    w.dialogs.clear();
    w.run("SloueninformaceonkupechdojinhostediskaK010001Click");
    // Z2 has no row in 000, so it is reported and skipped, and the merge still finishes.
    EXPECT_EQ(w.dialogs.texts(), (QStringList{"V 000 nebylo ID Z2 nalezeno", "hotovo"}));
    // The target's 5 March becomes K01's earlier 1 March. Its FIRST_NAKUP_BEFORE of 1 January 2025
    // is kept, although K01's is null.
    EXPECT_EQ(w.rows("select FIRST_NAKUP_THISY, FIRST_NAKUP_BEFORE from CENIK where ID = 'Z1' and STRED = '000'"),
              QStringList{"1.3.2026|1.1.2025"});

    QTemporaryDir out;
    ExportFolder::setPath(out.path());
    w.dialogs.clear();
    // Exports to akt_sklady.xlsx in the export folder; the path is cleared straight after, so
    // later tests do not write into out.
    w.run("aktivnskladydoExcelu1Click");
    ExportFolder::setPath({});
    const QString file = QDir(out.path()).filePath(QStringLiteral("akt_sklady.xlsx"));
    EXPECT_EQ(w.dialogs.texts(), QStringList{QStringLiteral("Cílový soubor byl uložen do ") + file});
    const auto sheet = XlsxReader::firstSheet(file);
    // A header row and one item: Z3 is the only row with SKLADEM set, its ID in column 1 and its
    // name in column 3.
    ASSERT_EQ(sheet.size(), 2u);
    EXPECT_EQ(sheet[1].value(1), QStringLiteral("Z3"));
    EXPECT_EQ(sheet[1].value(3), QStringLiteral("Hřebík"));
}

TEST(StockAuthorMenuTest, TheTwoYearTurnoverExportLeavesOutItemsWithoutIssues) {
    AuthorWindow w;
    ASSERT_TRUE(w.login());
    const int year = Akt_program.rok.toInt();
    const QString lastPath = QDir(w.dbs.dataDir()).filePath(QStringLiteral("DEMO-%1.gdb").arg(year - 1));
    QTemporaryDir out;
    ExportFolder::setPath(out.path());
    const QString file = QDir(out.path()).filePath(QStringLiteral("obratkovost.xlsx"));
    // Answers in prompt order: an empty first answer (a later run puts Z1 there), last year's
    // database path, then last year's and this year's date ranges.
    const QStringList answers{"", lastPath, QStringLiteral("1.1.%1").arg(year - 1), QStringLiteral("31.12.%1").arg(year - 1),
                              QStringLiteral("1.1.%1").arg(year), QStringLiteral("31.12.%1").arg(year)};

    // Last year's database missing: said, no file.
    w.answer(answers);
    w.dialogs.clear();
    w.run("Exportstatisitkyobrtkovost1Click");
    ASSERT_EQ(w.dialogs.shown().size(), 1);
    EXPECT_EQ(w.dialogs.shown()[0].type, DialogType::Error);
    // The run stops at the missing database before any file is written.
    EXPECT_FALSE(QFile::exists(file));

    TestDatabases::exec(w.dm.Database_firma, {
        "insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, NAZEV) values ('Z1', '000', '0', 'Z', 'Šroub')",
        "insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY) values ('Z1', 'K01', '0', 'Z')",
        "insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY) values ('Z2', '000', '0', 'Z')",
    });
    // The copy is made after the CENIK inserts, so last year's database holds the same items.
    ASSERT_TRUE(QFile::copy(w.dbs.firmPath(), lastPath));
    // Builds one POHYB line for Z1: centre, document kind, number, 1 March of the given year,
    // quantity, stock T.
    const auto line = [](const char* centre, const char* kind, int n, int year, const char* ks) {
        return QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, ID_CENIK, KS, SKLAD) "
                              "values ('%1', '%2', '%3', 1, '%4-03-01', 'Z1', %5, 'T')")
            .arg(QString::fromLatin1(centre), QString::fromLatin1(kind)).arg(n).arg(year).arg(QString::fromLatin1(ks));
    };
    {
        db::Database last;
        last.connect(w.dbs.params(lastPath));
        // Last year: DL 5 and DVF 1 in 000, and PS 9 in K01.
        TestDatabases::exec(last, {line("000", "DL", 1, year - 1, "5"), line("000", "DVF", 2, year - 1, "1"),
                                   line("K01", "PS", 3, year - 1, "9")});
    }
    // This year's database: DL 2 in K01, plus a DL 7 dated last year.
    TestDatabases::exec(w.dm.Database_firma, {line("K01", "DL", 4, year, "2"), line("000", "DL", 5, year - 1, "7")});
    w.answer(answers);
    w.dialogs.clear();
    w.run("Exportstatisitkyobrtkovost1Click");
    EXPECT_EQ(w.dialogs.texts(), (QStringList{"lonsky_cenik.assigndb OK", "letosni_cenik.assigndb OK",
                                              QStringLiteral("Soubor je uložen: ") + file}));
    const auto sheet = XlsxReader::firstSheet(file);
    ExportFolder::setPath({});
    ASSERT_EQ(sheet.size(), 2u);
    // Z1 with its name, then the quantities. The last value, -2, matches K01's DL of 2 and the log
    // line below. Z2 has no movements and does not appear.
    EXPECT_EQ(sheet[1].mid(0, 6), (QStringList{"Z1", "Šroub", "-4", "0", "0", "-2"}));

    // One item: its quantities go to the program's log as well.
    QStringList oneItem = answers;
    // A first answer of Z1 limits the export to that item.
    oneItem[0] = QStringLiteral("Z1");
    ExportFolder::setPath(out.path());
    w.answer(oneItem);
    w.run("Exportstatisitkyobrtkovost1Click");
    ExportFolder::setPath({});
    // The log carries this year's issue for K01 and Z1 over the whole year.
    EXPECT_TRUE(LogBuffer::global().lines().contains(
        QStringLiteral("Letošní DB K01 Z1 1.1.%1 - 31.12.%1: výdej -2").arg(year)))
        << LogBuffer::global().lines().join(u'\n').toStdString();
}

TEST(StockAuthorMenuTest, TheEndStateExportTakesItemsWithAStocktakingRowAndMovement) {
    AuthorWindow w;
    ASSERT_TRUE(w.login());
    const int year = Akt_program.rok.toInt();
    // Z1 has a SKLAD2 row and a movement; Z2 has a SKLAD2 row with end stock 4 and no movement; Z3
    // has only a zero SKLAD2 row; Z4 has only a movement.
    TestDatabases::exec(w.dm.Database_firma, {
        "insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, NAZEV) values ('Z1', '000', '0', 'Z', 'prodávané')",
        "insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, NAZEV) values ('Z2', '000', '0', 'Z', 'ležák')",
        "insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, NAZEV) values ('Z3', '000', '0', 'Z', 'nic')",
        "insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, NAZEV) values ('Z4', '000', '0', 'Z', 'bez inventury')",
        "insert into SKLAD2 (STRED, ID_SKLAD, CENIK_ID, CELKEM_KONEC_OBDOBI) values ('000', '0', 'Z1', 0)",
        "insert into SKLAD2 (STRED, ID_SKLAD, CENIK_ID, CELKEM_KONEC_OBDOBI) values ('000', '0', 'Z2', 4)",
        "insert into SKLAD2 (STRED, ID_SKLAD, CENIK_ID, CELKEM_KONEC_OBDOBI) values ('000', '0', 'Z3', 0)",
        QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, ID_CENIK, KS, SKLAD) "
                       "values ('000', 'DL', '1', 1, '%1-03-01', 'Z1', 3, 'T')").arg(year),
        QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, ID_CENIK, KS, SKLAD) "
                       "values ('000', 'DL', '2', 1, '%1-03-01', 'Z4', 3, 'T')").arg(year),
    });
    QTemporaryDir out;
    ExportFolder::setPath(out.path());
    // All items, from 1 January to 30 September of this year.
    w.answer({"", QStringLiteral("1.1.%1").arg(year), QStringLiteral("30.9.%1").arg(year)});
    w.dialogs.clear();
    w.run("Exportortkovostiakoncovchstav1Click");
    const QString file = QDir(out.path()).filePath(QStringLiteral("obratkovost5.xlsx"));
    EXPECT_EQ(w.dialogs.texts(), (QStringList{"letosni_cenik.assigndb OK", QStringLiteral("Soubor je uložen: ") + file}));
    const auto sheet = XlsxReader::firstSheet(file);
    ExportFolder::setPath({});
    // A header plus Z1, whose DL of 3 shows as -3 in column 4, and Z2 with its end stock; Z3 and
    // Z4 do not appear.
    ASSERT_EQ(sheet.size(), 3u);
    EXPECT_EQ(sheet[1].value(0), QStringLiteral("Z1"));
    EXPECT_EQ(sheet[1].value(4), QStringLiteral("-3"));
    EXPECT_EQ(sheet[2].value(0), QStringLiteral("Z2"));

    w.dialogs.clear();
    // A check over the price list that reports only its completion.
    w.run("testobjcenik1Click");
    EXPECT_EQ(w.dialogs.texts(), QStringList{"Test hotovo"});
}

namespace {

// The keys and indexes of the stock tables as the database stores them: name, table, unique,
// descending, inactive, expression, constraint and columns in order.
const QString kStockIndexes = QStringLiteral(
    "select trim(i.RDB$INDEX_NAME), trim(i.RDB$RELATION_NAME), coalesce(i.RDB$UNIQUE_FLAG, 0), "
    "coalesce(i.RDB$INDEX_TYPE, 0), coalesce(i.RDB$INDEX_INACTIVE, 0), "
    "cast(i.RDB$EXPRESSION_SOURCE as varchar(200)), trim(c.RDB$CONSTRAINT_TYPE), "
    "(select list(f, ',') from (select trim(s.RDB$FIELD_NAME) f from RDB$INDEX_SEGMENTS s "
    " where s.RDB$INDEX_NAME = i.RDB$INDEX_NAME order by s.RDB$FIELD_POSITION)) "
    "from RDB$INDICES i left join RDB$RELATION_CONSTRAINTS c on c.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
    "where i.RDB$RELATION_NAME in ('CENIK', 'POHYB', 'SKLAD2') order by 1");

// Handler name of the index maintenance action, shared by the two index tests.
const char* const kMaintain = "maintainindexesCENIKPOHYBSKLAD21Click";

}  // namespace

TEST(StockAuthorMenuTest, MaintainedIndexesOfTheStockTablesEqualANewFirms) {
    AuthorWindow w;
    ASSERT_TRUE(w.login());
    // The index state of a new firm, read before any damage; it includes the expression index on
    // REVERSE(EAN) with no constraint and no columns.
    const QStringList fresh = w.rows(kStockIndexes);
    ASSERT_TRUE(fresh.contains(QStringLiteral("IDX_CENIK_EAN_REV|CENIK|0|0|0|(REVERSE(EAN))|null|null")));
    // A firm whose keys were lost or changed by hand, with rows in the tables.
    TestDatabases::exec(w.dm.Database_firma, {
        "insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, EAN) values ('Z1', '000', '0', 'Z', '123')",
        "insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY) values ('Z1', 'K01', '0', 'Z')",
        "insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, ID_CENIK) values ('000', 'DL', '1', 1, 'Z1')",
        "insert into SKLAD2 (STRED, ID_SKLAD, CENIK_ID) values ('000', '0', 'Z1')",
        "drop index IDX_CENIK_EAN_REV", "drop index IDX_POHYB_LIST_DESC", "drop index IDX_POHYB_4",
        "alter table SKLAD2 drop constraint PK_SKLAD2_1", "alter table CENIK drop constraint PK_CENIK_1",
        "create index IDX_CENIK_NAZEV on CENIK (NAZEV)",
        "create unique index IDX_CENIK_1A on CENIK (ID, STRED, ID_SKLAD)",
    });
    // Confirms that the damage really changed the catalogue, so the equality after maintenance
    // proves something.
    ASSERT_NE(w.rows(kStockIndexes), fresh);
    w.dialogs.clear();
    w.run(kMaintain);
    EXPECT_EQ(w.dialogs.texts(), QStringList{"Hotovo - indexy obnoveny"});
    EXPECT_EQ(w.rows(kStockIndexes), fresh);
    // The rows survive the rebuild: Z1's EAN 123 reversed is 321, which starts with 32.
    EXPECT_EQ(w.rows("select count(*) from CENIK where reverse(EAN) starting with '32'"), QStringList{"1"});
    // The price list the program keeps open is open again.
    EXPECT_TRUE(w.dm.dataset(QStringLiteral("Q_cenik")).isOpen());
    // Run again on a sound firm: the same state.
    w.dialogs.clear();
    // A second run on the repaired firm gives the same message and the same index state.
    w.run(kMaintain);
    EXPECT_EQ(w.dialogs.texts(), QStringList{"Hotovo - indexy obnoveny"});
    EXPECT_EQ(w.rows(kStockIndexes), fresh);
}

TEST(StockAuthorMenuTest, MaintenanceRefusesDuplicateKeysAndUndoesAFailedRebuild) {
    // One kind of damage: the statements that make it, the start of the first message, and whether
    // a statement stays prepared on a price-list index.
    struct Case {
        const char* name;
        QStringList damage;
        QString message;  // the start of the one message shown
        bool openWindow = false;
    };
    const Case cases[] = {
        {"a duplicate price-list key",
         {"alter table CENIK drop constraint PK_CENIK_1",
          "insert into CENIK (ID, STRED, ID_SKLAD, NAZEV) values ('Z''1', '000', '0', 'a')",
          "insert into CENIK (ID, STRED, ID_SKLAD, NAZEV) values ('Z''1', '000', '0', 'b')"},
         "Tabulka CENIK má více řádků se stejným klíčem ID = 'Z'1', STRED = '000', ID_SKLAD = '0'."},
        {"a duplicate movement key",
         {"alter table POHYB drop constraint PK_POHYB_1",
          "insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI) values ('000', 'DL', '7', 2)",
          "insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI) values ('000', 'DL', '7', 2)"},
         "Tabulka POHYB má více řádků se stejným klíčem STRED = '000', DOKLAD_TYP = 'DL', "
         "CISLO_DOKLADU = '7', PORADI = '2'."},
        // The price-list key cannot go while another table refers to it: the drops of the
        // indexes before it are undone with it.
        {"a key another table refers to",
         {"create table ODKAZ (ID varchar(32), STRED varchar(8), ID_SKLAD varchar(8), constraint "
          "FK_ODKAZ foreign key (ID, STRED, ID_SKLAD) references CENIK (ID, STRED, ID_SKLAD))"},
         "Chyba při vykonávání příkazu \nALTER TABLE \"CENIK\" DROP CONSTRAINT \"PK_CENIK_1\""},
        // A window still holds a statement on a price-list index: said, nothing changed.
        {"an index a window uses", {}, "unsuccessful metadata update", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own logged-in window, which the end of the loop body destroys.
        AuthorWindow w;
        ASSERT_TRUE(w.login());
        // Each statement runs on its own.
        for (const QString& statement : c.damage) TestDatabases::exec(w.dm.Database_firma, {statement});
        std::unique_ptr<db::Transaction> windowTx;
        std::unique_ptr<db::Query> window;  // a list of another window, prepared on its index
        if (c.openWindow) {
            // A ReadList transaction holding a prepared, unexecuted select over CENIK ordered by
            // ID, like another window's list.
            windowTx = std::make_unique<db::Transaction>(w.dm.Database_firma, db::TxKind::ReadList);
            window = std::make_unique<db::Query>(w.dm.Database_firma, *windowTx);
            window->setSql(QStringLiteral("select ID from CENIK order by ID"));
            window->prepare();
        }
        // The catalogue state and the CENIK and POHYB row counts, taken before the action; both
        // must be unchanged after it.
        const QStringList before = w.rows(kStockIndexes);
        const QStringList data = w.rows("select count(*) from CENIK union all select count(*) from POHYB");
        w.dialogs.clear();
        w.run(kMaintain);
        ASSERT_FALSE(w.dialogs.texts().isEmpty());
        // The first message starts with the case's text. The last one ends with the note that
        // indexes were not changed, and it mentions an open window only in the held-statement
        // case.
        EXPECT_TRUE(w.dialogs.texts().first().startsWith(c.message)) << w.dialogs.texts().join(u'\n').toStdString();
        EXPECT_TRUE(w.dialogs.texts().last().endsWith(QStringLiteral("Indexy nebyly změněny.")));
        EXPECT_EQ(w.dialogs.texts().last().contains(QStringLiteral("otevřené okno")), c.openWindow);
        EXPECT_FALSE(w.dialogs.texts().contains(QStringLiteral("Hotovo - indexy obnoveny")));
        // Indexes and row counts are as before, so a failed rebuild is undone, including drops
        // that succeeded before the failure.
        EXPECT_EQ(w.rows(kStockIndexes), before);
        EXPECT_EQ(w.rows("select count(*) from CENIK union all select count(*) from POHYB"), data);
    }
}
