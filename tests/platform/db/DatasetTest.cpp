#include "platform/db/Dataset.h"

#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "platform/db/MemTable.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "support/TempDb.h"

using namespace db;

namespace {

class DatasetTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.exec({"create table KV (ID varchar(20) not null, STRED varchar(3) not null, "
                "\"VALUE\" varchar(40), AMOUNT numeric(18,2), STAMP varchar(20), "
                "constraint PK_KV primary key (ID, STRED))",
                "create table J (AIC integer not null primary key, TXT varchar(20))",
                "create generator GEN_J_AIC",
                "create table F (CISLO integer not null primary key, NAZEV varchar(20))",
                "create trigger F_BI for F before insert as begin if (new.CISLO is null) then "
                "new.CISLO = (select coalesce(max(CISLO), 0) + 1 from F); end",
                // A trigger that changes a column shows whether the refresh after post happens.
                "create trigger KV_BU for KV before insert or update as begin "
                "new.STAMP = 'by trigger'; end"});
    }
    // Table KV read into `ds` with the statements that write it back.
    void openKv(Dataset& ds) {
        ds.setSelectSql("select * from KV");
        ds.setUpdateSql(UpdateSql::forTable(t.db, "KV", {"ID", "STRED"}));
        ds.open();
    }
    // Another workstation runs one statement on the database and commits it.
    void otherRuns(const char* sql) {
        Database other;
        other.connect(t.params());
        Transaction otx(other);
        Query q(other, otx);
        q.setSql(sql);
        q.execute();
        otx.commit();
    }
    TempDb t;
};

TEST_F(DatasetTest, UpdateStatementsAreBuiltFromTheTable) {
    UpdateSql u = UpdateSql::forTable(t.db, "kv", {"ID", "STRED"}, {}, {"STAMP"});
    EXPECT_EQ(u.insertSql, QStringLiteral("insert into \"KV\" (\"ID\", \"STRED\", \"VALUE\", \"AMOUNT\") "
                                          "values (:ID, :STRED, :VALUE, :AMOUNT) returning \"ID\", \"STRED\""));
    EXPECT_EQ(u.modifySql, QStringLiteral("update \"KV\" set \"ID\" = :ID, \"STRED\" = :STRED, "
                                          "\"VALUE\" = :VALUE, \"AMOUNT\" = :AMOUNT where \"ID\" = :OLD_ID "
                                          "and \"STRED\" = :OLD_STRED"));
    EXPECT_EQ(u.deleteSql, QStringLiteral("delete from \"KV\" where \"ID\" = :OLD_ID and \"STRED\" = :OLD_STRED"));
    EXPECT_EQ(u.refreshSql, QStringLiteral("select * from \"KV\" where \"ID\" = :ID and \"STRED\" = :STRED"));
    EXPECT_THROW(UpdateSql::forTable(t.db, "NOPE", {"ID"}), Error);
    EXPECT_THROW(UpdateSql::forTable(t.db, "KV", {"ID; drop table KV"}), Error);
}

TEST_F(DatasetTest, EditInsertDeleteWithRefreshAfterPost) {
    Transaction tx(t.db);
    Dataset ds(t.db, tx);
    ds.setSelectSql("select * from KV order by ID");
    ds.setUpdateSql(UpdateSql::forTable(t.db, "KV", {"ID", "STRED"}));
    ds.open();
    EXPECT_TRUE(ds.eof());

    ds.append();
    EXPECT_EQ(ds.state(), DatasetState::Insert);
    ds.setField("ID", "a");
    ds.setField("stred", "000");
    ds.setField("VALUE", "x'y");
    ds.setField("AMOUNT", *Decimal::parse(u"10,005"));
    ds.post();
    EXPECT_EQ(ds.state(), DatasetState::Browse);
    EXPECT_EQ(ds.field("STAMP").toString(), QStringLiteral("by trigger"));  // read back
    EXPECT_EQ(ds.field("AMOUNT").toDecimal(), *Decimal::parse(u"10,01"));

    // A key change goes through OLD_ values: the row moves, no second row appears.
    ds.edit();
    ds.setField("ID", "b");
    ds.post();
    ds.open();
    ASSERT_FALSE(ds.eof());
    EXPECT_EQ(ds.field("ID").toString(), QStringLiteral("b"));
    EXPECT_FALSE(ds.next());

    ds.open();
    ds.edit();
    ds.setField("VALUE", "changed");
    ds.cancel();
    EXPECT_EQ(ds.field("VALUE").toString(), QStringLiteral("x'y"));
    ds.remove();
    EXPECT_TRUE(ds.eof());
    ds.open();
    EXPECT_TRUE(ds.eof());
    EXPECT_THROW(ds.setField("VALUE", "no edit state"), Error);
}

TEST_F(DatasetTest, GeneratorFillsKeyOnAppendOrOnPost) {
    Transaction tx(t.db);
    Dataset onAppend(t.db, tx), onPost(t.db, tx);
    for (Dataset* ds : {&onAppend, &onPost}) {
        ds->setSelectSql("select * from J order by AIC");
        ds->setUpdateSql(UpdateSql::forTable(t.db, "J", {"AIC"}));
        ds->open();
    }
    onAppend.setGenerator("AIC", "GEN_J_AIC", KeyFill::OnAppend);
    onPost.setGenerator("AIC", "GEN_J_AIC", KeyFill::OnPost);

    onAppend.append();
    EXPECT_EQ(onAppend.field("AIC").toInt(), 1);  // before anything is typed
    onPost.append();
    EXPECT_TRUE(onPost.field("AIC").isNull());
    onPost.setField("TXT", "p");
    onPost.post();
    EXPECT_EQ(onPost.field("AIC").toInt(), 2);
    onAppend.setField("TXT", "a");
    onAppend.post();
    EXPECT_EQ(onAppend.field("AIC").toInt(), 1);
}

TEST_F(DatasetTest, KeyAssignedByTheDatabaseIsReadBackAfterInsert) {
    t.exec({"insert into F values (7, 'seven')"});
    Transaction tx(t.db);
    Dataset ds(t.db, tx);
    ds.setSelectSql("select * from F");
    ds.setUpdateSql(UpdateSql::forTable(t.db, "F", {"CISLO"}, {"CISLO"}));
    ds.open();
    ds.append();
    ds.setField("NAZEV", "new");
    ds.post();
    EXPECT_EQ(ds.field("CISLO").toInt(), 8);
    ds.edit();
    ds.setField("NAZEV", "renamed");
    ds.post();  // the modify finds the row by the returned key
    Query q(t.db, tx);
    q.setSql("select NAZEV from F where CISLO = 8");
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("renamed"));
}

// FIRMY and STRED have columns named OLD_...: such a column is written with its own new
// value, not taken for the old value of a column without the prefix.
TEST_F(DatasetTest, ColumnNamedWithTheOldPrefixIsWrittenAsItself) {
    t.exec({"create table S (ID varchar(8) not null primary key, OLD_DIR varchar(20))"});
    Transaction tx(t.db);
    Dataset ds(t.db, tx);
    ds.setSelectSql("select * from S");
    ds.setUpdateSql(UpdateSql::forTable(t.db, "S", {"ID"}));
    ds.open();
    ds.append();
    ds.setField("ID", "A");
    ds.setField("OLD_DIR", "/old/import");
    ds.post();
    EXPECT_EQ(ds.field("OLD_DIR").toString(), QStringLiteral("/old/import"));
    ds.edit();
    ds.setField("ID", "B");
    ds.setField("OLD_DIR", "/changed");
    ds.post();
    Query q(t.db, tx);
    q.setSql("select ID, OLD_DIR from S");
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("B"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("/changed"));
    EXPECT_FALSE(q.next());
}

// A change of a row that another user deleted in the meantime is not saved: the post says
// so instead of returning as if it had been written.
TEST_F(DatasetTest, PostOfARowDeletedMeanwhileFails) {
    t.exec({"insert into KV (ID, STRED, \"VALUE\") values ('a', '000', 'old')"});
    Transaction tx(t.db);
    Dataset ds(t.db, tx);
    openKv(ds);
    ASSERT_FALSE(ds.eof());
    otherRuns("delete from KV");
    ds.edit();
    ds.setField("VALUE", "new");
    EXPECT_THROW(ds.post(), Error);
    EXPECT_EQ(ds.state(), DatasetState::Edit);
    ds.cancel();
}

// A row open in a record window while another workstation saves a column of it: the window's
// save writes what its user changed and keeps the other's column, and a save with no change
// writes nothing at all.
TEST_F(DatasetTest, SaveKeepsColumnsAnotherUserChangedMeanwhile) {
    t.exec({"insert into KV (ID, STRED, \"VALUE\", AMOUNT) values ('a', '000', 'old', 10)"});
    Transaction tx(t.db);
    Dataset ds(t.db, tx);
    openKv(ds);
    ASSERT_FALSE(ds.eof());
    otherRuns("update KV set AMOUNT = 25");
    ds.edit();
    ds.setField("VALUE", "mine");
    ds.post();
    tx.commit();
    Database other;
    other.connect(t.params());
    const auto stored = [&](const char* column) {
        Transaction rtx(other, TxKind::ReadList);
        Query q(other, rtx);
        q.setSql(QStringLiteral("select %1 from KV").arg(QLatin1String(column)));
        q.execute();
        return q.next() ? q.value(0) : Value();
    };
    EXPECT_EQ(stored("\"VALUE\"").toString(), QStringLiteral("mine"));
    EXPECT_EQ(stored("AMOUNT").toDecimal(), Decimal(25));

    Transaction tx2(t.db);
    Dataset again(t.db, tx2);
    openKv(again);
    otherRuns("update KV set \"VALUE\" = 'theirs'");
    again.edit();
    again.post();
    EXPECT_EQ(again.field("VALUE").toString(), QStringLiteral("theirs"));

    // A save whose unit of work is taken back after the post and run again writes the
    // edit's columns again.
    again.edit();
    again.setField("AMOUNT", Decimal(40));
    {
        Savepoint step(t.db, tx2, QStringLiteral("STEP"));
        again.post();
        step.rollback();
    }
    again.edit();
    again.post();
    tx2.commit();
    EXPECT_EQ(stored("\"VALUE\"").toString(), QStringLiteral("theirs"));
    EXPECT_EQ(stored("AMOUNT").toDecimal(), Decimal(40));
}

TEST(MemTable, SortFindSumAndLoad) {
    MemTable m({"ID", "QTY", "D"});
    const struct {
        const char* id;
        const char* qty;
        QDate d;
    } rows[] = {{"b", "2,5", QDate(2026, 2, 1)}, {"a", "10", QDate(2026, 1, 1)}, {"c", "-1,25", {}}};
    for (const auto& r : rows) {
        int i = m.appendRow();
        m.setValue(i, "id", r.id);
        m.setValue(i, "QTY", *Decimal::parse(QString::fromUtf8(r.qty)));
        m.setValue(i, "D", r.d);
    }
    EXPECT_EQ(m.sum("QTY"), *Decimal::parse(u"11,25"));
    m.sortBy({"QTY"});
    EXPECT_EQ(m.value(0, "ID").toString(), QStringLiteral("c"));
    EXPECT_EQ(m.value(2, "ID").toString(), QStringLiteral("a"));
    m.sortBy({"D"}, {true});
    EXPECT_EQ(m.value(0, "ID").toString(), QStringLiteral("b"));
    EXPECT_EQ(m.value(2, "ID").toString(), QStringLiteral("c"));  // NULL last when descending
    EXPECT_EQ(m.find({"ID"}, {Value("a")}), 1);
    EXPECT_EQ(m.find({"ID"}, {Value("zz")}), -1);
    EXPECT_THROW(m.value(0, "NOPE"), Error);

    TempDb t;
    t.exec({"create table X (A integer, B varchar(5))", "insert into X values (1, 'p')",
            "insert into X values (2, 'q')"});
    Transaction tx(t.db);
    Query q(t.db, tx);
    q.setSql("select * from X order by A");
    q.execute();
    MemTable loaded = MemTable::fromQuery(q);
    ASSERT_EQ(loaded.rowCount(), 2);
    EXPECT_EQ(loaded.value(1, "B").toString(), QStringLiteral("q"));
}

}  // namespace

namespace {

// Each row's values are read over the last row's: a row shows the same values as the query
// reads them (CHAR padding cut to its length, accents, NULLs between values, a shorter text after
// a longer one, numbers with and without a scale, dates), and a field taken from a row keeps its
// value when the next row is read.
TEST_F(DatasetTest, RowsReadOverTheLastKeepTheirOwnValues) {
    t.exec({"create table W (N integer not null primary key, C char(4), V varchar(20), "
            "A numeric(15,2), K integer, D date)",
            "insert into W values (1, 'ab', 'dlouhý text řádku', 12.5, 7, '2026-01-31')",
            "insert into W values (2, 'abcd', 'krátký', -0.01, 8, '2026-02-01')",
            "insert into W values (3, null, null, null, null, null)",
            "insert into W values (4, 'žž', 'x', 3, -2, '2025-12-31')",
            "insert into W values (5, '', '', 0, 0, '2026-06-30')"});
    const QString select = QStringLiteral("select C, V, A, K, D from W order by N");
    Transaction tx(t.db);
    Query q(t.db, tx);
    q.setSql(select);
    q.execute();
    QList<QList<Value>> expected;
    while (q.next()) expected.append({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)});
    ASSERT_EQ(expected.size(), 5);
    EXPECT_EQ(expected.at(1).at(2), Value(Decimal::fromScaled(-1, 2)));
    EXPECT_EQ(expected.at(0).at(3), Value(7));
    EXPECT_EQ(expected.at(3).at(4), Value(QDate(2025, 12, 31)));

    Dataset ds(t.db, tx);
    ds.setSelectSql(select);
    ds.open();
    QList<QList<Value>> kept;
    while (!ds.eof()) {
        kept.append({ds.field(0), ds.field(1), ds.field(2), ds.field(3), ds.field(4)});
        EXPECT_EQ(kept.last(), expected.at(kept.size() - 1)) << kept.size();
        ds.next();
    }
    EXPECT_EQ(kept, expected);
}

}  // namespace
