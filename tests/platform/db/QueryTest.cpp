/*
 * Exercises the database layer against a temporary Firebird database. SqlParams rewrites named
 * parameters to positional ones, Query binds values and reads them back by name or index, and
 * Transaction and Database give each statement its context. Every fixture test starts from the
 * table T created in SetUp, whose columns cover each type that is bound and read. Rows come from
 * TempDb::exec or from a Query in the test's own transaction. Failures are checked through
 * db::Error's predicates and through the split DialogService makes of a message for display.
 */
#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "platform/db/SqlParams.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "support/TempDb.h"

using db::Query;
using db::Transaction;
using db::Value;

namespace {

// Parses text with a comma as the decimal separator and dereferences the result, so each literal
// passed here is a valid number.
Decimal dec(const char* s) { return *Decimal::parse(QString::fromUtf8(s)); }

class QueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // VALUE is quoted here and in every statement that names it, and MetadataLookUps expects
        // quotedColumn to return it in quotes as well.
        t.exec({"create table T (ID varchar(10) not null primary key, KIND char(3), "
                "AMOUNT numeric(18,4), PRICE numeric(18,6), SMALL numeric(9,2), N integer, "
                "F double precision, D date, TS timestamp, MEMO blob sub_type text, "
                "FLAG char(1), \"VALUE\" varchar(20))"});
    }
    TempDb t;
};

TEST(SqlParams, ReplacesNamesOutsideQuotesAndComments) {
    // Names match regardless of case and come back upper-cased, so :id and :Id both give ID. A
    // repeated name is listed once for each place and each place becomes a ?. Text inside a
    // literal, a quoted identifier, a line comment or a block comment stays as written.
    auto p = db::SqlParams::parse(QStringLiteral(
        "select ':X', \"a:b\" from T -- :C\n where ID = :id and OLD = :OLD_ID /* :D */ or ID=:Id"));
    EXPECT_EQ(p.names, (QStringList{"ID", "OLD_ID", "ID"}));
    EXPECT_EQ(p.sql, QStringLiteral(
        "select ':X', \"a:b\" from T -- :C\n where ID = ? and OLD = ? /* :D */ or ID=?"));
    // A doubled quote does not end the literal, so :no stays text and A is the only parameter.
    auto q = db::SqlParams::parse(QStringLiteral("select 'it''s :no' from T where A=:A"));
    EXPECT_EQ(q.names, QStringList{"A"});
}

TEST_F(QueryTest, RoundTripsEveryTypeExactly) {
    Transaction tx(t.db);
    Query ins(t.db, tx);
    ins.setSql(QStringLiteral(
        "insert into T (ID, KIND, AMOUNT, PRICE, SMALL, N, F, D, TS, MEMO, FLAG, \"VALUE\") values "
        "(:ID, :KIND, :AMOUNT, :PRICE, :SMALL, :N, :F, :D, :TS, :MEMO, :FLAG, :VALUE)"));
    // 39 characters repeated 3000 times give about 117,000 characters of non-Latin-1 text, which
    // must come back unchanged through the text blob.
    const QString memo = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy\n").repeated(3000);
    ins.setParam("ID", "ř1");
    ins.setParam("KIND", "DL");
    ins.setParam("AMOUNT", dec("1234,56785"));  // rounded half away to the column's 4 decimals
    ins.setParam("PRICE", dec("0,123456"));
    // Rounding -0,005 to the column's 2 decimals, half away from zero, gives -0,01, which the read
    // below expects.
    ins.setParam("SMALL", dec("-0,005"));
    ins.setParam("N", 42);
    ins.setParam("F", 0.5);
    ins.setParam("D", QDate(2026, 3, 5));
    ins.setParam("TS", QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58, 120)));
    ins.setParam("MEMO", memo);
    // A true flag is stored in the char(1) column as T, as the read below expects.
    ins.setParam("FLAG", true);
    ins.setParam("VALUE", "it's");
    ins.execute();
    EXPECT_EQ(ins.rowsAffected(), 1);

    Query q(t.db, tx);
    q.setSql(QStringLiteral("select * from T where ID = :ID"));
    // Parameter names, and further down column names, match regardless of case.
    q.setParam("id", "ř1");
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("kind").toString(), QStringLiteral("DL "));  // CHAR keeps its padding
    EXPECT_EQ(q.value("KIND").trimmed(), QStringLiteral("DL"));
    EXPECT_EQ(q.value("AMOUNT").toDecimal(), dec("1234,5679"));
    EXPECT_EQ(q.value("PRICE").toDecimal(), dec("0,123456"));
    EXPECT_EQ(q.value("SMALL").toDecimal(), dec("-0,01"));
    EXPECT_EQ(q.value("N").toInt(), 42);
    EXPECT_DOUBLE_EQ(q.value("F").toDouble(), 0.5);
    EXPECT_EQ(q.value("D").toDate(), QDate(2026, 3, 5));
    // A date converts to text as day.month.year without leading zeros.
    EXPECT_EQ(q.value("D").toString(), QStringLiteral("5.3.2026"));
    EXPECT_EQ(q.value("TS").toDateTime(), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58, 120)));
    EXPECT_EQ(q.value("MEMO").toString(), memo);
    EXPECT_EQ(q.value("FLAG").toString(), QStringLiteral("T"));
    EXPECT_EQ(q.value("VALUE").toString(), QStringLiteral("it's"));
    EXPECT_FALSE(q.next());
    // Moving past the last row also closes the query.
    EXPECT_FALSE(q.isOpen());
}

TEST_F(QueryTest, NullsAndUnknownNames) {
    Transaction tx(t.db);
    Query ins(t.db, tx);
    ins.setSql(QStringLiteral("insert into T (ID, AMOUNT, D) values (:ID, :AMOUNT, :D)"));
    ins.setParam("ID", "A");
    ins.setParam("AMOUNT", Value());
    ins.setParam("D", QDate());  // an invalid date binds as NULL
    ins.execute();
    // Binding a name the SQL does not contain throws instead of being ignored.
    EXPECT_THROW(ins.setParam("NOPE", 1), db::Error);

    Query q(t.db, tx);
    q.setSql(QStringLiteral("select AMOUNT, D, MEMO from T"));
    q.execute();
    ASSERT_TRUE(q.next());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(q.value(i).isNull());
    // A null numeric converts to a default Decimal.
    EXPECT_EQ(q.value("AMOUNT").toDecimal(), Decimal());
    // fieldIndex reports an unknown column as -1, while value throws for it.
    EXPECT_EQ(q.fieldIndex("nope"), -1);
    EXPECT_THROW(q.value("nope"), db::Error);
}

// One statement run again and again keeps its input message while the values fit it: a
// longer text, a null after a value, a value after a null, another type for a parameter.
TEST_F(QueryTest, AStatementRunAgainBindsEachRunsOwnValues) {
    Transaction tx(t.db);
    Query ins(t.db, tx);
    ins.setSql(QStringLiteral("insert into T (ID, \"VALUE\", AMOUNT, N) values (:ID, :VALUE, :AMOUNT, :N)"));
    // Each run binds other types or nulls than the run before into the same prepared insert. For
    // example, run 3 puts the integer 3 into AMOUNT, which reads back as 3,0000. Run 4 puts the
    // text "1.25", written with a dot, into AMOUNT and reads back 1,2500, and it puts the text "5"
    // into N.
    const struct {
        const char* id;
        Value value, amount, n;
        const char* stored;  // VALUE / AMOUNT / N as read back, "-" for null
    } runs[] = {
        {"1", QStringLiteral("dlouhý text"), dec("12,5"), 7, "dlouhý text/12,5000/7"},
        {"2", QStringLiteral("kr"), Value(), Value(), "kr/-/-"},
        {"3", QStringLiteral("mnohem delší text"), 3, dec("4"), "mnohem delší text/3,0000/4"},
        {"4", Value(), QStringLiteral("1.25"), QStringLiteral("5"), "-/1,2500/5"},
        {"5", 42, dec("-0,0001"), 0, "42/-0,0001/0"},
    };
    for (const auto& r : runs) {
        // Each run starts from cleared parameters and sets all four names again.
        ins.clearParams();
        ins.setParams({{"ID", QString::fromLatin1(r.id)}, {"VALUE", r.value}, {"AMOUNT", r.amount}, {"N", r.n}});
        ins.execute();
    }
    Query q(t.db, tx);
    q.setSql(QStringLiteral("select ID, \"VALUE\", AMOUNT, N from T order by ID"));
    q.execute();
    for (const auto& r : runs) {
        ASSERT_TRUE(q.next());
        QStringList got;
        for (int i = 1; i < 4; ++i)
            got << (q.isNull(i) ? QStringLiteral("-") : i == 2 ? q.value(i).toDecimal().toString(4) : q.value(i).toString());
        EXPECT_EQ(got.join(u'/'), QString::fromUtf8(r.stored)) << r.id;
    }
}

TEST_F(QueryTest, SameNameBindsEveryPlaceAndParamCheckOff) {
    t.exec({"insert into T (ID, N) values ('a', 1)", "insert into T (ID, N) values ('b', 2)"});
    Transaction tx(t.db);
    Query q(t.db, tx);
    q.setSql(QStringLiteral("select count(*) from T where ID = :K or N = :K2 or ID = :K"));
    q.setParams({{"K", "a"}, {"K2", 2}});
    q.execute();
    ASSERT_TRUE(q.next());
    // Both places of :K take 'a' and :K2 takes 2, so row a matches by ID and row b matches by N,
    // giving a count of 2.
    EXPECT_EQ(q.value(0).toInt(), 2);

    Query raw(t.db, tx);
    // With parameter checking off the SQL is sent without being scanned for names, so ':x' comes
    // back as written.
    raw.setParamCheck(false);
    raw.setSql(QStringLiteral("select ':x' from RDB$DATABASE"));
    raw.execute();
    ASSERT_TRUE(raw.next());
    EXPECT_EQ(raw.value(0).toString(), QStringLiteral(":x"));
}

TEST_F(QueryTest, ErrorsKeepFirebirdCodes) {
    t.exec({"insert into T (ID) values ('dup')"});
    Transaction tx(t.db);
    Query q(t.db, tx);
    q.setSql(QStringLiteral("insert into T (ID) values (:ID)"));
    q.setParam("ID", "dup");
    try {
        q.execute();
        FAIL() << "duplicate key accepted";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.message().toStdString();
        // The same duplicate-key error also keeps the engine's SQLCODE, -803.
        EXPECT_EQ(e.sqlCode(), -803);
    }
    Query bad(t.db, tx);
    bad.setSql(QStringLiteral("select * from NO_SUCH_TABLE"));
    try {
        bad.execute();
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isMissingObject());
    }
}

TEST_F(QueryTest, NoWaitUpdateConflictBetweenTwoConnections) {
    t.exec({"insert into T (ID, N) values ('x', 1)"});
    db::Database other;
    other.connect(t.params());
    Transaction a(t.db), b(other);
    Query ua(t.db, a), ub(other, b);
    ua.setSql(QStringLiteral("update T set N = 2 where ID = 'x'"));
    ub.setSql(QStringLiteral("update T set N = 3 where ID = 'x'"));
    // a and b run on separate connections. a's uncommitted update holds the row, so b's update
    // must fail at once with an update conflict instead of waiting.
    ua.execute();
    try {
        ub.execute();
        FAIL() << "second writer did not fail at once";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isUpdateConflict()) << e.message().toStdString();
    }
    a.commit();
    // A read-committed reader sees the committed value.
    b.rollback();
    // After its rollback, b is used again for this read and sees the 2 that a committed.
    Query r(other, b);
    r.setSql(QStringLiteral("select N from T where ID = 'x'"));
    r.execute();
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(0).toInt(), 2);
}

TEST_F(QueryTest, TransactionSpansTwoDatabases) {
    TempDb second(QStringLiteral("second.fdb"));
    second.exec({"create table S (ID integer)"});
    {
        Transaction tx({&t.db, &second.db});
        Query q1(t.db, tx), q2(second.db, tx);
        q1.setSql(QStringLiteral("insert into T (ID) values ('m')"));
        q2.setSql(QStringLiteral("insert into S (ID) values (7)"));
        q1.execute();
        q2.execute();
        // A single rollback undoes the inserts in both databases, so a fresh transaction over both
        // counts zero rows in T and in S.
        tx.rollback();
    }
    Transaction check({&t.db, &second.db});
    Query c1(t.db, check), c2(second.db, check);
    c1.setSql(QStringLiteral("select count(*) from T"));
    c2.setSql(QStringLiteral("select count(*) from S"));
    c1.execute();
    c2.execute();
    c1.next();
    c2.next();
    EXPECT_EQ(c1.value(0).toInt(), 0);
    EXPECT_EQ(c2.value(0).toInt(), 0);
}

// TDM1's datasets live across the reconnects around a structure upgrade or a backup.
TEST_F(QueryTest, PreparedStatementFollowsAReconnectOfItsDatabase) {
    t.exec({"insert into T (ID) values ('a')"});
    Transaction tx(t.db);
    Query q(t.db, tx);
    q.setSql(QStringLiteral("select ID from T where ID = :ID"));
    q.setParam("ID", "a");
    q.execute();
    ASSERT_TRUE(q.next());
    tx.commit();
    // The parameters are copied before disconnecting, so the same database is reconnected.
    const db::ConnectParams params = t.db.params();
    t.db.disconnect();
    t.db.connect(params);
    // q runs again with no new setSql or setParam, so both its statement and the bound 'a' must
    // carry over to the new connection.
    ASSERT_NO_THROW(q.execute());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("a"));
}

TEST_F(QueryTest, MetadataLookUps) {
    // Table names match regardless of case.
    EXPECT_TRUE(t.db.tableExists("t"));
    EXPECT_FALSE(t.db.tableExists("T2"));
    EXPECT_EQ(t.db.quotedColumn("T", "value"), QStringLiteral("\"VALUE\""));
    // A name that is not a column of T yields an empty string instead of being quoted.
    EXPECT_EQ(t.db.quotedColumn("T", "x; drop table T"), QString());
    EXPECT_EQ(t.db.columns("T").first(), QStringLiteral("ID"));
    t.exec({"create generator GEN_T"});
    // A new generator's first next value is 1, and generator names match regardless of case.
    EXPECT_EQ(t.db.nextGeneratorValue("GEN_T"), 1);
    EXPECT_EQ(t.db.nextGeneratorValue("gen_t"), 2);
    EXPECT_THROW(t.db.nextGeneratorValue("NOPE"), db::Error);
}

// A failed statement reports its cause first; the statement is only its details.
TEST_F(QueryTest, AFailedStatementGivesItsCauseWithTheStatementAsDetails) {
    Transaction tx(t.db);
    Query q(t.db, tx);
    q.setSql("insert into T (ID, D) values ('A', :D)");
    // 31.2.2026 is not a real date, so the engine rejects the conversion.
    q.setParam("D", QStringLiteral("31.2.2026"));
    try {
        q.execute();
        FAIL() << "an impossible date was stored";
    } catch (const db::Error& e) {
        // shownAndDetails splits the message: the cause, including the bad value, is what is
        // shown, and the SQL as written, with :D not rewritten to ?, is the details.
        const auto [shown, details] = DialogService::shownAndDetails(e.message());
        EXPECT_FALSE(shown.contains("insert into T")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("31.2.2026")) << shown.toStdString();
        EXPECT_EQ(details, "insert into T (ID, D) values ('A', :D)");
    }
}

}  // namespace
