/*
 * Tests the DB_Support helpers and CsvOfView against a throwaway database from TempDb. The fixture
 * opens one transaction, tx, that the helpers under test share. A RecordingDialogService collects
 * every message text that would be shown, so a test can check exactly what a user would see.
 * column() reads the first column of a select through a separate read transaction, and dataset()
 * opens a Dataset inside tx. The tests cover name checks in the DDL helpers, AIC renumbering,
 * maxima and counts, locating and copying in datasets, field lists, per-type value import, CSV
 * export and import with code pages and failure reports, and copying a record through a file.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <ibase.h>
#include <memory>
#include <stdexcept>

#include "core/dbhelpers/CsvOfView.h"
#include "core/dbhelpers/DB_Support.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSql.h"
#include "support/FileSizeLimit.h"
#include "support/RecordingDialogService.h"
#include "support/TempDb.h"

namespace {

// Dereferences the parse result without a check, so it is only called with valid decimal literals.
Decimal dec(const char* text) { return *Decimal::parse(QString::fromUtf8(text)); }

class DbSupportTest : public ::testing::Test {
protected:
    // tx is built from temp.db in the initializer list, which works because members are
    // initialised in declaration order and temp is declared before tx.
    DbSupportTest() : tx(temp.db) {}

    // Each value is trimmed, so padded CHAR values and index names compare as plain text.
    QStringList column(const QString& sql) {
        db::Transaction read(temp.db, db::TxKind::ReadList);
        db::Query q(temp.db, read);
        q.setSql(sql);
        q.execute();
        QStringList values;
        while (q.next()) values << q.value(0).trimmed();
        return values;
    }
    std::unique_ptr<db::Dataset> dataset(const QString& sql) {
        auto d = std::make_unique<db::Dataset>(temp.db, tx);
        d->setSelectSql(sql);
        d->open();
        return d;
    }
    // Rows 1..count in table N (one column N), made from a table of ten digits.
    void numbers(int count) {
        temp.exec({"create table DIGIT (D integer)", "create table N (N integer)"});
        for (int d = 0; d < 10; ++d)
            temp.exec(
                {QStringLiteral("insert into DIGIT values (%1)").arg(d).toUtf8().constData()});
        temp.exec({QStringLiteral(
                       "insert into N select a.D + 10*b.D + 100*c.D + 1000*d.D + 10000*e.D + 1 "
                       "from DIGIT a, DIGIT b, DIGIT c, DIGIT d, DIGIT e "
                       "where a.D + 10*b.D + 100*c.D + 1000*d.D + 10000*e.D < %1")
                       .arg(count)
                       .toUtf8()
                       .constData()});
    }

    TempDb temp;
    db::Transaction tx;
    RecordingDialogService dialogs;
};

// The parts are joined with line breaks: the failure text shows "insert into NOWHERE\nvalues
// (1)\n". A statement that succeeds adds no text.
TEST_F(DbSupportTest, ExecSQLTextShowsTheStatementAndThrowsOn) {
    ExecSQLText(temp.db, tx, dialogs, "create table T (", "ID integer", ")");
    tx.commit();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    // A failing statement first records one message holding the statement, then throws db::Error.
    EXPECT_THROW(ExecSQLText(temp.db, tx, dialogs, "insert into NOWHERE", "values (1)"), db::Error);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_EQ(dialogs.texts()[0],
              u"Chyba při vykonávání příkazu \ninsert into NOWHERE\nvalues (1)\n"_qs);
}

TEST_F(DbSupportTest, IndexesAndKeysUseCheckedNames) {
    temp.exec(
        {"create table CENIK (ID varchar(20) not null, STRED char(3) not null, NAZEV varchar(40))",
         "create table ZAKAZ (ID integer not null primary key)",
         "create table ODKAZ (ID integer, constraint FK_ODKAZ foreign key (ID) references ZAKAZ "
         "(ID))",
         "create unique index UQ_CENIK_NAZEV on CENIK (NAZEV)"});
    // Names follow the table and number: PK_CENIK_1 and IDX_CENIK_n. The lower-case "cenik" still
    // gives IDX_CENIK_1, so the table name is upper-cased.
    AddPrimaryKey(temp.db, dialogs, "CENIK", 1, "ID,STRED");
    CreateFieldIndex(temp.db, dialogs, "cenik", 1, "ID");
    CreateFieldIndex(temp.db, dialogs, "CENIK", 2, "STRED, NAZEV");
    const QString indexes =
        "select RDB$INDEX_NAME from RDB$INDICES where RDB$RELATION_NAME = '%1' "
        "order by 1";
    EXPECT_EQ(column(indexes.arg("CENIK")),
              (QStringList{"IDX_CENIK_1", "IDX_CENIK_2", "PK_CENIK_1", "UQ_CENIK_NAZEV"}));

    // Table names, field lists and index definitions that could end the statement early throw
    // std::invalid_argument, as does an empty field list.
    EXPECT_THROW(AddPrimaryKey(temp.db, dialogs, "CENIK; drop table ZAKAZ", 2, "ID"),
                 std::invalid_argument);
    EXPECT_THROW(CreateFieldIndex(temp.db, dialogs, "CENIK", 3, "ID) ; --"), std::invalid_argument);
    EXPECT_THROW(CreateFieldIndex(temp.db, dialogs, "CENIK", 3, ""), std::invalid_argument);
    EXPECT_THROW(CreateTableIndex(temp.db, tx, dialogs,
                                  {"CENIK", "X\" on ZAKAZ (ID) --", TableIndexDefinition::Kind::Plain,
                                   false, "ID", {}}),
                 std::invalid_argument);

    // For one table, every index goes, including the existing unique index and the primary key,
    // and no message is shown.
    DropTableIndexes(temp.db, dialogs, "CENIK");
    EXPECT_TRUE(column(indexes.arg("CENIK")).isEmpty());
    EXPECT_TRUE(dialogs.texts().isEmpty());
    // All tables: a foreign key's index is left alone; the key it references cannot go,
    // which is shown and thrown on.
    EXPECT_THROW(DropTableIndexes(temp.db, dialogs), db::Error);
    EXPECT_EQ(column(indexes.arg("ODKAZ")).size(), 1);
    EXPECT_EQ(column(indexes.arg("ZAKAZ")).size(), 1);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(
        dialogs.texts()[0].startsWith(u"Chyba při vykonávání příkazu \nALTER TABLE \"ZAKAZ\""_qs));
}

// Rows are inserted from 40 down: r40 gets AIC 1 and r1..r39 get i*3. So in AIC order the rows
// read r40, r1, r2 and the old keys reach 117.
TEST_F(DbSupportTest, RenumberAicKeepsTheOrderAndNeverCollides) {
    temp.exec({"create table DENIK (AIC integer not null primary key, TEXT varchar(10))",
               "create generator GEN_DENIK_AIC"});
    // Inserted in reverse so that the table order differs from the AIC order; renumbering
    // in table order would also hit keys still in use.
    for (int i = 40; i >= 1; --i)
        temp.exec({QStringLiteral("insert into DENIK values (%1, 'r%2')")
                       .arg(i == 40 ? 1 : i * 3)
                       .arg(i)
                       .toUtf8()
                       .constData()});
    // Returns the number of rows renumbered. Afterwards the keys run from 1 to 40 in the old AIC
    // order.
    EXPECT_EQ(RenumberAIC(temp.db, tx, dialogs, "DENIK", "GEN_DENIK_AIC", "AIC"), 40);
    tx.commit();
    EXPECT_EQ(column("select AIC from DENIK order by AIC").size(), 40);
    EXPECT_EQ(column("select TEXT from DENIK order by AIC").mid(0, 3),
              (QStringList{"r40", "r1", "r2"}));
    EXPECT_EQ(column("select max(AIC) from DENIK"), QStringList{"40"});
    // The generator value and the reported message both show the same number.
    EXPECT_EQ(column("select gen_id(GEN_DENIK_AIC, 0) from RDB$DATABASE"), QStringList{"46"});
    EXPECT_EQ(dialogs.texts(), QStringList{"Hotovo Oprava AIC pole DENIK 46"});
    // An unknown generator name throws std::invalid_argument.
    EXPECT_THROW(RenumberAIC(temp.db, tx, dialogs, "DENIK", "NO_SUCH_GEN", "AIC"),
                 std::invalid_argument);
}

// Another user's insert of a low AIC, not yet committed, stops the renumbering halfway: the
// rows must keep their numbers, even when the caller's transaction is committed afterwards.
TEST_F(DbSupportTest, RenumberAicThatFailsHalfwayLeavesTheRowsAsTheyWere) {
    // Three rows with keys spaced apart; the other connection's insert of key 2 stays uncommitted
    // while the renumbering runs.
    temp.exec({"create table DENIK (AIC integer not null primary key, TEXT varchar(10))",
               "create generator GEN_DENIK_AIC", "insert into DENIK values (10, 'a')",
               "insert into DENIK values (20, 'b')", "insert into DENIK values (30, 'c')"});
    db::Database other;
    other.connect(temp.params());
    db::Transaction otherTx(other);
    db::Query insert(other, otherTx);
    insert.setSql("insert into DENIK values (2, 'other')");
    insert.execute();

    // Moving the rows to 1, 2, 3 runs into the pending key 2, so RenumberAIC throws db::Error.
    EXPECT_THROW(RenumberAIC(temp.db, tx, dialogs, "DENIK", "GEN_DENIK_AIC", "AIC"), db::Error);
    tx.commit();  // the next action of the program commits its transaction
    // Even after tx is committed the keys are still 10, 20 and 30, so no partial renumbering is
    // left in the caller's transaction.
    EXPECT_EQ(column("select AIC from DENIK order by AIC"), (QStringList{"10", "20", "30"}));
    // Ends the other connection's pending insert.
    otherTx.rollback();
}

TEST_F(DbSupportTest, MaximaAndCountsComeFromTheDatabase) {
    temp.exec({"create table POKLADNA (AIC integer, STRED char(3), CISLO varchar(10))"});
    // Both helpers give 0 on an empty table.
    EXPECT_EQ(LastAIC(temp.db, tx, "POKLADNA"), 0);
    EXPECT_EQ(MaxColumnValue(temp.db, tx, "select * from POKLADNA", "AIC"), 0);
    temp.exec({"insert into POKLADNA values (7, '000', '12')",
               "insert into POKLADNA values (null, '000', '9')",
               "insert into POKLADNA values (3, '001', '100')"});
    // The NULL AIC is ignored, so the maximum is 7.
    EXPECT_EQ(LastAIC(temp.db, tx, "POKLADNA"), 7);
    // An upper-case WHERE and a bound value in the select.
    const QString select = "select * from POKLADNA WHERE STRED = :STRED";
    // The column name is matched regardless of case, and the named parameter is bound into the
    // select.
    EXPECT_EQ(MaxColumnValue(temp.db, tx, select, "aic", {{"STRED", "001"}}), 3);
    // CISLO is text, so '9' sorts above '12' and 9 is the result.
    EXPECT_EQ(MaxColumnValue(temp.db, tx, select, "CISLO", {{"STRED", "000"}}), 9);  // text order
    EXPECT_EQ(SelectRecordCount(temp.db, tx, select, {{"STRED", "000"}}), 2);
    // A select with an ORDER BY is counted as well: 3 rows.
    EXPECT_EQ(SelectRecordCount(temp.db, tx, "select * from POKLADNA order by AIC"), 3);
    // An unknown column throws std::invalid_argument.
    EXPECT_THROW(MaxColumnValue(temp.db, tx, select, "NOPE", {{"STRED", "000"}}),
                 std::invalid_argument);
}

TEST_F(DbSupportTest, DatasetsAreOpenedAndFoundByBoundKeys) {
    temp.exec(
        {"create table POHYB (STRED char(3), DATUM date, CENA numeric(18,2), NAZEV varchar(20), "
         "POZN varchar(20))",
         "insert into POHYB values ('000', '5.3.2026', 12.50, 'první', null)",
         "insert into POHYB values ('000', '6.3.2026', 12.50, 'druhý', null)",
         "insert into POHYB values ('000', '5.3.2026', 99.00, 'třetí', null)"});
    // After open the dataset sits on druhý; one next moves it to první.
    auto source = dataset("select * from POHYB order by NAZEV");  // druhý, první, třetí
    source->next();
    ASSERT_EQ(source->field("NAZEV").trimmed(), u"první"_qs);
    db::Dataset target(temp.db, tx);
    // The target is opened on the source row's values for STRED, DATUM and CENA. Only první
    // matches all three, since druhý differs in DATUM and třetí in CENA.
    OpenByKeyFields(temp.db, "POHYB", "STRED;DATUM;CENA", *source, target);
    ASSERT_FALSE(target.eof());
    EXPECT_EQ(target.field("NAZEV").trimmed(), u"první"_qs);
    EXPECT_FALSE(target.next());
    // A key field the table does not have throws std::invalid_argument.
    EXPECT_THROW(OpenByKeyFields(temp.db, "POHYB", "STRED;NIC", *source, target),
                 std::invalid_argument);

    auto edited = dataset("select * from POHYB order by NAZEV");
    edited->edit();
    // "NAZEV:POZN" copies the source's NAZEV into the target's POZN; a bare "CENA" copies between
    // fields of the same name.
    CopyFieldList(*source, *edited, "NAZEV:POZN;CENA");
    EXPECT_EQ(edited->field("POZN").trimmed(), u"první"_qs);
    EXPECT_EQ(edited->field("CENA").toDecimal(), dec("12.5"));
    // The edit is cancelled, so nothing copied reaches the table.
    edited->cancel();

    // The current row moves to the match.
    EXPECT_TRUE(LocateTableRow(*source, "DATUM", QDate(2026, 3, 6)));
    EXPECT_EQ(source->field("NAZEV").trimmed(), u"druhý"_qs);
    // Several fields are matched at once against a list of values, here reaching třetí.
    EXPECT_TRUE(LocateRefreshed(*source, "DATUM;CENA", {QDate(2026, 3, 5), dec("99")}, true));
    EXPECT_EQ(source->field("NAZEV").trimmed(), u"třetí"_qs);
    // With no match the call returns false.
    EXPECT_FALSE(LocateTableRow(*source, "NAZEV", "nikdo"));

    QStringList names{"old"};
    // The list is replaced, not extended: "old" is gone, and the names follow the dataset's order.
    ColumnToList(*source, "NAZEV", names);
    EXPECT_EQ(names, (QStringList{u"druhý"_qs, u"první"_qs, u"třetí"_qs}));

    // The delete goes through the dataset; afterwards it yields two names, the row with CENA 99
    // gone.
    ReplaceQuerySQL(*source, "delete from POHYB where CENA > 50", false, true);
    ColumnToList(*source, "NAZEV", names);
    EXPECT_EQ(names.size(), 2);
    // The dataset is left on druhý, the only row with that DATUM.
    ReplaceQuerySQL(*source, "select * from POHYB where DATUM = '6.3.2026'", true, false);
    EXPECT_EQ(source->field("NAZEV").trimmed(), u"druhý"_qs);
}

TEST(DbSupportListsTest, CommaLists) {
    // Items are matched whole: "B" is not found in "BB".
    EXPECT_TRUE(IsInCommaList("B", "A,B,C"));
    EXPECT_FALSE(IsInCommaList("B", "A,BB"));
    QString list = "ID";
    // Items already in the list are skipped and new ones are appended with commas: "ID" plus
    // "NAZEV;ID;MESTO" gives "ID,NAZEV,MESTO".
    MergeFieldList(list, "NAZEV;ID;MESTO", ";");
    EXPECT_EQ(list, "ID,NAZEV,MESTO");
    list = "";
    MergeFieldList(list, "A B;;C", "; ");
    EXPECT_EQ(list, "A,B");
    // A list of "*" stays "*" whatever is merged into it.
    list = "*";
    MergeFieldList(list, "A", ";");
    EXPECT_EQ(list, "*");
}

// The text forms an import reads per column kind; what does not read gives false, also a
// number that would round beyond the range of an integer column.
TEST(DbSupportImportValueTest, TextsReadPerColumnKind) {
    // Builds a FieldInfo from just the SQL type and scale, the only attributes these cases vary.
    const auto column = [](unsigned type, int scale = 0) {
        db::FieldInfo f;
        f.type = type;
        f.scale = scale;
        return f;
    };
    struct Case {
        db::FieldInfo field;
        const char* text;
        bool reads;
        const char* value;
    };
    // Spaces group thousands and a comma is the decimal mark. An integer column refuses a
    // fraction, and text columns keep their spaces. The third case rounds beyond the range of an
    // INT64 column and must fail.
    const Case cases[] = {
        {column(SQL_LONG), "1 234", true, "1234"},
        {column(SQL_LONG), "12,5", false, ""},
        {column(SQL_INT64), "9223372036854.75808", false, ""},
        {column(SQL_INT64, -4), "-1 234,5", true, "-1234.5"},
        {column(SQL_TYPE_DATE), "5.3.2026", true, "2026-03-05"},
        {column(SQL_TYPE_DATE), "31.2.2026", false, ""},
        {column(SQL_VARYING), " a ", true, " a "},
        {column(SQL_LONG), "", true, ""},
    };
    for (const Case& c : cases) {
        db::Value value;
        EXPECT_EQ(ImportFieldValue(c.field, QString::fromUtf8(c.text), value), c.reads) << c.text;
        // An empty expected value means the read succeeds but its value is not compared.
        if (c.reads && *c.value) {
            // The text form depends on the type held: ISO text for a date, '.' as the decimal mark
            // for a Decimal.
            const QString got = value.holds<QDate>() ? value.toDate().toString(Qt::ISODate)
                                : value.holds<Decimal>() ? value.toDecimal().toString(-1, u'.')
                                                         : value.toString();
            EXPECT_EQ(got, QString::fromUtf8(c.value)) << c.text;
        }
    }
}

TEST(CsvOfViewTest, EscapesQuotesAndLineBreaks) {
    const QString value = "a \"b\"; c\r\nd\te";
    // Every field is quoted, and quotes, CR, LF and tab become &# codes without a closing
    // semicolon. So the separator inside the value cannot split the field.
    const QString line = CsvOfView::formatLine({value, "x"}, u';');
    EXPECT_EQ(line, "\"a &#34b&#34; c&#13&#10d&#09e\";\"x\"");
    // splitLine reverses formatLine exactly.
    EXPECT_EQ(CsvOfView::splitLine(line, u';'), (QStringList{value, "x"}));
    // baseName drops the extension and upper-cases the file part, keeping the directory.
    EXPECT_EQ(CsvOfView::baseName("/tmp/out/adresar.csv"), "/tmp/out/ADRESAR");
    EXPECT_EQ(CsvOfView::baseName("adresar"), "ADRESAR");
}

TEST_F(DbSupportTest, ExportSplitsEvery10001Rows) {
    // 25000 rows at 10001 per file gives 10001 + 10001 + 4998.
    numbers(25000);
    QTemporaryDir out;
    auto rows = dataset("select N, 'ř' || N as NAZEV from N order by N");
    const QStringList files = ExportDataSetCSV(out.filePath("adresar"), u';', *rows, "");
    // The returned paths are upper-case, with the first file unnumbered and later ones numbered
    // from 1.
    ASSERT_EQ(files, (QStringList{out.filePath("ADRESAR.CSV"), out.filePath("ADRESAR1.CSV"),
                                  out.filePath("ADRESAR2.CSV")}));
    const int expected[] = {10001, 10001, 4998};
    for (int i = 0; i < 3; ++i) {
        QFile file(files[i]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines = CsvOfView::decodeLines(file.readAll());
        // Each file starts with its own header line, so it holds its rows plus one.
        EXPECT_EQ(lines.size(), expected[i] + 1);
        EXPECT_EQ(lines.first(), "\"N\";\"NAZEV\"");
    }
    QFile first(files[0]);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        first.readAll().contains("\"1\";\"\xF8"
                                 "1\"\r\n"));  // Windows-1250, CR LF
}

// An export the disk cuts short (here: a file size limit) fails with the file named and
// leaves no file behind, never a cut one that looks whole.
TEST_F(DbSupportTest, AnExportTheDiskCutsShortLeavesNoFile) {
    // 3000 rows of output cannot fit under the 1000-byte limit set below.
    numbers(3000);
    QTemporaryDir out;
    auto rows = dataset("select N, 'ř' || N as NAZEV from N order by N");
    {
        const FileSizeLimit full(1000);
        EXPECT_THROW(ExportDataSetCSV(out.filePath("adresar"), u';', *rows, ""), std::runtime_error);
    }
    // Hidden files are listed too, so no partial or temporary file is left behind.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(DbSupportTest, CsvRoundTripWithSkippedKeysExactNumbersAndReportedRows) {
    // The trigger fills AIC from the generator only when it is NULL. The row holds a quote and a
    // separator in NAZEV.
    temp.exec(
        {"create table ADRESAR (AIC integer, NAZEV varchar(60), CENA numeric(18,2), "
         "DATUM date, POCET integer)",
         "create generator GEN_ADRESAR_AIC",
         "create trigger ADRESAR_AIC for ADRESAR before insert as begin "
         "if (new.AIC is null) then new.AIC = gen_id(GEN_ADRESAR_AIC, 1); end",
         "insert into ADRESAR values (500, 'Firma \"Alfa\"; s.r.o.', 1234.50, '5.3.2026', 3)"});
    // Adds CR LF to NAZEV, so the export must escape line breaks inside a field.
    temp.exec({"update ADRESAR set NAZEV = NAZEV || ascii_char(13) || ascii_char(10) || 'Praha'"});
    QTemporaryDir out;
    auto rows = dataset("select * from ADRESAR");
    // Only one file results, since there are fewer than 10001 rows.
    const QString exported = ExportDataSetCSV(out.filePath("adresar.csv"), u';', *rows, "").first();
    tx.commit();

    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Appended rows 3 to 8 of the file test three number forms, a currency suffix, an invalid date
    // and a fraction in an integer column.
    file.write(CsvOfView::encodeLines({
        "\"1\";\"Beta\";\"1.234,50\";\"6.3.2026\";\"1\"",
        "\"2\";\"Gama\";\"1,234.50\";\"\";\"2\"",
        "\"3\";\"Delta\";\"12.5\";\"7.3.2026\";\"4\"",
        "\"4\";\"Chybná\";\"12 Kč\";\"7.3.2026\";\"4\"",
        "\"5\";\"Datum\";\"1\";\"31.2.2026\";\"4\"",
        "\"6\";\"Počet\";\"1\";\"7.3.2026\";\"12,5\"",
    }));
    file.close();
    temp.exec({"delete from ADRESAR"});

    const CsvImportResult result =
        ImportCSV(exported, u';', temp.db, tx, "ADRESAR", "AIC", dialogs);
    // The first row that does not read stops the import, named by file, line and column; the
    // rows before it are left in the caller's transaction (committed here to look at them).
    tx.commit();
    EXPECT_EQ(result.imported, 4);
    EXPECT_EQ(result.failure, "Soubor " + exported +
                                  u", řádek 6, sloupec CENA: hodnotu \"12 Kč\" nelze převést."_qs);
    // A failure is returned in the result, not shown in a dialog.
    EXPECT_TRUE(dialogs.texts().isEmpty());

    // The quote, the semicolon and the CR LF survive the round trip unchanged.
    EXPECT_EQ(column("select NAZEV from ADRESAR order by AIC").first(),
              "Firma \"Alfa\"; s.r.o.\r\nPraha");
    // "1.234,50", "1,234.50" and "12.5" all read to the exact value.
    EXPECT_EQ(column("select CENA from ADRESAR order by AIC"),
              (QStringList{"1234,5", "1234,5", "1234,5", "12,5"}));
    EXPECT_EQ(column("select AIC from ADRESAR order by AIC"), (QStringList{"1", "2", "3", "4"}));
    // An empty date field imports as NULL, shown as an empty string.
    EXPECT_EQ(column("select DATUM from ADRESAR order by AIC").mid(0, 3),
              (QStringList{"5.3.2026", "6.3.2026", ""}));

    // Each faulty value names its own column; an integer column takes whole numbers only.
    const std::pair<const char*, const char*> faulty[] = {
        {"\"5\";\"Datum\";\"1\";\"31.2.2026\";\"4\"", "sloupec DATUM"},
        {"\"6\";\"Počet\";\"1\";\"7.3.2026\";\"12,5\"", "sloupec POCET"}};
    for (const auto& [line, named] : faulty) {
        QFile one(out.filePath("one.csv"));
        ASSERT_TRUE(one.open(QIODevice::WriteOnly | QIODevice::Truncate));
        one.write(CsvOfView::encodeLines({"\"AIC\";\"NAZEV\";\"CENA\";\"DATUM\";\"POCET\"",
                                          QString::fromUtf8(line)}));
        one.close();
        const CsvImportResult r =
            ImportCSV(one.fileName(), u';', temp.db, tx, "ADRESAR", "AIC", dialogs);
        // Rolled back so that each round starts from the same table.
        tx.rollback();
        EXPECT_EQ(r.imported, 0) << named;
        EXPECT_TRUE(r.failure.contains(u"řádek 2, "_qs + QString::fromUtf8(named)))
            << r.failure.toStdString();
    }
}

TEST_F(DbSupportTest, CsvIsReadInTheCodePageTheCallerNames) {
    // "ČŠ Praha" in Windows-1250 happens to be valid UTF-8; it must not be read as such.
    const QByteArray cp1250 = TextCodec::encode(u"\"ČŠ Praha\"", CodePage::Windows1250);
    // With no code page given, the bytes are read as Windows-1250, even though they would also
    // decode as UTF-8.
    EXPECT_EQ(CsvOfView::decodeLines(cp1250), QStringList{u"\"ČŠ Praha\""_qs});
    EXPECT_EQ(CsvOfView::decodeLines(TextCodec::encode(u"Čáp", CodePage::Latin2), CodePage::Latin2),
              QStringList{u"Čáp"_qs});
    // Bytes that begin with the UTF-8 byte order mark are read as UTF-8, without the mark, and CR
    // LF splits the lines.
    EXPECT_EQ(CsvOfView::decodeLines("\xEF\xBB\xBF" + QStringLiteral("Čáp\r\nb").toUtf8()),
              (QStringList{u"Čáp"_qs, "b"}));
}

TEST_F(DbSupportTest, ImportReportsColumnsTheTableLacks) {
    temp.exec({"create table T (A integer)"});
    QTemporaryDir out;
    QFile file(out.filePath("t.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(CsvOfView::encodeLines({"\"A\";\"B\"", "\"1\";\"x\""}));
    file.close();
    // Column B, which the table lacks, is reported in problems, while the row is still imported
    // with A.
    const CsvImportResult result = ImportCSV(file.fileName(), u';', temp.db, tx, "T", "", dialogs);
    EXPECT_EQ(result.imported, 1);
    EXPECT_EQ(result.problems.size(), 1);
    // A table name that is not a single identifier throws std::invalid_argument.
    EXPECT_THROW(ImportCSV(file.fileName(), u';', temp.db, tx, "T x", "", dialogs),
                 std::invalid_argument);
}

TEST_F(DbSupportTest, SelectedRowsGoIntoExactlyTheFile) {
    db::MemTable marked({"ID", "NAZEV"});
    for (const char* name : {"B", "A"}) {
        const int row = marked.appendRow();
        // ID is row+1, so the rows hold 1 and 2, and B comes before A.
        marked.setValue(row, "ID", row + 1);
        marked.setValue(row, "NAZEV", name);
    }
    QTemporaryDir out;
    // The given file name is used as it stands: no upper-casing or ".CSV" as in ExportDataSetCSV.
    ExportSelectedCSV(out.filePath("vyber.txt"), u';', marked);
    QFile file(out.filePath("vyber.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Header plus rows in MemTable order, not sorted, all quoted and ended with CR LF.
    EXPECT_EQ(file.readAll(), "\"ID\";\"NAZEV\"\r\n\"1\";\"B\"\r\n\"2\";\"A\"\r\n");
}

TEST_F(DbSupportTest, RecordClipboardCarriesTypedValuesAndBlobs) {
    temp.exec(
        {"create table SABLONA (ID integer, NAZEV varchar(40), CENA numeric(18,2), DATUM date, "
         "OBR blob sub_type 0)",
         "insert into SABLONA values (1, 'Řádek 1', 12.34, '5.3.2026', x'00FF10')"});
    QTemporaryDir folder;
    auto source = dataset("select * from SABLONA");
    // The suffix names the clipboard file in the folder; a suffix that climbs out of the folder is
    // refused with false.
    ASSERT_TRUE(CopyRecordToFile(*source, "_1", folder.path()));
    EXPECT_FALSE(CopyRecordToFile(*source, "../x", folder.path()));

    auto target = dataset("select * from SABLONA");
    target->setUpdateSql(db::UpdateSql::forTable(temp.db, "SABLONA", {"ID"}));
    target->append();
    // The paste fills the appended row; ID is then set to 2 so the posted row does not repeat the
    // source's key.
    ASSERT_TRUE(PasteRecordFromFile(*target, "_1", folder.path()));
    target->setField("ID", 2);
    target->post();
    tx.commit();
    // Number, date and text come back with their types, and the blob bytes match exactly in both
    // rows.
    EXPECT_EQ(column("select NAZEV || '|' || CENA || '|' || DATUM from SABLONA where ID = 2"),
              QStringList{u"Řádek 1|12.34|2026-03-05"_qs});
    EXPECT_EQ(column("select count(*) from SABLONA where OBR = x'00FF10'"), QStringList{"2"});
    // Pasting removes the clipboard file, so a second paste finds nothing and returns false.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(PasteRecordFromFile(*target, "_1", folder.path()));
}

}  // namespace
