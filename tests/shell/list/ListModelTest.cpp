#include <QAbstractItemModelTester>

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/list/ListModel.h"
#include "shell/list/ListOrder.h"
#include "support/TempDb.h"

namespace {

constexpr int kRows = 1000;

// A table whose sort columns repeat and hold NULLs, so the order needs its tie-breaker
// and the keyset conditions meet NULLs on both sides.
class ListModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.exec(
            {"create table T (ID integer not null primary key, GRP varchar(3), "
             "NAME varchar(20), AMOUNT numeric(18,2))"});
        db::Transaction tx(t.db);
        db::Query q(t.db, tx);
        q.setSql(QStringLiteral("insert into T values (:ID, :GRP, :NAME, :AMOUNT)"));
        for (int i = 0; i < kRows; ++i) {
            q.setParam(QStringLiteral("ID"), i);
            q.setParam(QStringLiteral("GRP"),
                       i % 7 == 0 ? db::Value() : db::Value(QString::number(i % 5)));
            q.setParam(QStringLiteral("NAME"),
                       i % 11 == 0 ? db::Value() : db::Value(QStringLiteral("N%1").arg(i % 13)));
            q.setParam(QStringLiteral("AMOUNT"), db::Value(Decimal::fromScaled(i * 100 + 25, 2)));
            q.execute();
        }
        tx.commit();
    }

    // Every ID in the order the database gives for the same sort.
    QVector<qint64> expectedIds(const QString& order) {
        db::Transaction tx(t.db);
        db::Query q(t.db, tx);
        q.setSql(QStringLiteral("select ID from T order by ") + order);
        q.execute();
        QVector<qint64> ids;
        while (q.next()) ids << q.value(0).toInt();
        return ids;
    }

    static QVector<qint64> ids(const ListModel& m) {
        QVector<qint64> out;
        for (int r = 0; r < m.rowCount(); ++r) out << m.value(r, QStringLiteral("ID")).toInt();
        return out;
    }

    TempDb t;
};

TEST_F(ListModelTest, ReadsInBatchesAndGrowsBothWaysInTheListsOrder) {
    const QString order = QStringLiteral("GRP desc, NAME nulls last, ID asc nulls first");
    const QVector<qint64> all = expectedIds(order);
    ListModel m(t.db);
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    m.setQuery(QStringLiteral("select * from T order by GRP desc, NAME nulls last"),
               {QStringLiteral("ID")});
    m.setColumns({QStringLiteral("name"), QStringLiteral("ID"), QStringLiteral("NOPE")});
    m.open();
    EXPECT_EQ(m.rowCount(), ListModel::kScreen);
    EXPECT_EQ(m.columnCount(), 2);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("NAME"));
    EXPECT_TRUE(m.atStart());
    ASSERT_TRUE(m.canFetchMore());
    m.fetchMore();
    EXPECT_EQ(m.rowCount(), ListModel::kScreen + ListModel::kBatch);
    EXPECT_EQ(ids(m), all.mid(0, ListModel::kScreen + ListModel::kBatch));

    // A row near the end: only the rows around it are read, and the window extends to the
    // whole list in both directions without a gap or a repeated row.
    const qint64 target = all[kRows - 30];
    ASSERT_TRUE(m.locate({QStringLiteral("ID")}, {db::Value(target)}));
    EXPECT_EQ(m.value(m.currentRow(), QStringLiteral("ID")).toInt(), target);
    EXPECT_LE(m.rowCount(), 2 * ListModel::kBatch);
    EXPECT_TRUE(m.atEnd());
    while (m.canFetchEarlier()) m.fetchEarlier();
    EXPECT_EQ(ids(m), all);
    EXPECT_EQ(m.value(m.currentRow(), QStringLiteral("ID")).toInt(), target);

    // From a row in the middle the list reads on to its end, NULLs included.
    ASSERT_TRUE(m.locate({QStringLiteral("ID")}, {db::Value(all[kRows / 2])}));
    while (m.canFetchMore()) m.fetchMore();
    while (m.canFetchEarlier()) m.fetchEarlier();
    EXPECT_EQ(ids(m), all);

    m.openAtEnd();
    EXPECT_EQ(m.value(m.currentRow(), QStringLiteral("ID")).toInt(), all.last());
    EXPECT_EQ(m.currentRow(), m.rowCount() - 1);
    while (m.canFetchEarlier()) m.fetchEarlier();
    EXPECT_EQ(ids(m), all);

    EXPECT_FALSE(m.locate({QStringLiteral("ID")}, {db::Value(kRows + 5)}));
    EXPECT_FALSE(m.locate({QStringLiteral("ID; drop table T")}, {db::Value(1)}));
}

// A list that fits in one screen is read whole at the opening: "at its end" is still its
// last row, with or without a keyset order.
TEST_F(ListModelTest, AShortListOpenedAtItsEndStandsOnItsLastRow) {
    for (const char* select : {"select * from T where ID < 10 order by ID",
                               "select * from T where ID < 10 order by upper(NAME), ID"}) {
        SCOPED_TRACE(select);
        ListModel m(t.db);
        m.setQuery(QString::fromLatin1(select), {QStringLiteral("ID")});
        m.openAtEnd();
        ASSERT_EQ(m.rowCount(), 10);
        EXPECT_EQ(m.currentRow(), 9);
    }
}

TEST_F(ListModelTest, ValuesKeepTheirTypesAndDisplayAsText) {
    ListModel m(t.db);
    m.setQuery(QStringLiteral("select T.*, AMOUNT * 100 + 0.5 as BIG from T order by ID"),
               {QStringLiteral("ID")});
    m.open();
    EXPECT_TRUE(m.value(3, QStringLiteral("AMOUNT")).holds<Decimal>());
    // Amounts show two decimals and blanks between thousands.
    const auto shown = [&](int row, const char* field) {
        return m.data(m.index(row, m.columnOfField(QString::fromLatin1(field)))).toString();
    };
    EXPECT_EQ(shown(3, "AMOUNT"), QStringLiteral("3,25"));
    EXPECT_EQ(shown(42, "BIG"), QStringLiteral("4 225,50"));
    EXPECT_EQ(shown(42, "ID"), QStringLiteral("42"));
    EXPECT_EQ(m.values(0, {QStringLiteral("ID"), QStringLiteral("MISSING")}).at(1).isNull(), true);
}

TEST_F(ListModelTest, AnOrderWithoutKeysetFormIsSearchedForwardOnly) {
    ListModel m(t.db);
    m.setQuery(QStringLiteral("select * from T order by upper(NAME), ID"), {QStringLiteral("ID")});
    m.open();
    const QVector<qint64> all = expectedIds(QStringLiteral("upper(NAME), ID"));
    ASSERT_TRUE(m.locate({QStringLiteral("ID")}, {db::Value(all[450])}));
    EXPECT_EQ(m.currentRow(), 450);
    EXPECT_FALSE(m.canFetchEarlier());
}

TEST_F(ListModelTest, OpeningErrorsReachTheCallerAndReopeningSeesOthersCommits) {
    ListModel m(t.db);
    m.setQuery(QStringLiteral("select * from NO_SUCH_TABLE"), {});
    EXPECT_THROW(m.open(), db::Error);
    EXPECT_FALSE(m.isOpen());
    EXPECT_EQ(m.rowCount(), 0);

    m.setQuery(QStringLiteral("select * from T where ID < 3 order by ID"), {QStringLiteral("ID")});
    m.open();
    EXPECT_EQ(m.rowCount(), 3);
    {
        db::Transaction tx(t.db);
        db::Query q(t.db, tx);
        q.setSql(QStringLiteral("insert into T (ID) values (-1)"));
        q.execute();
        tx.commit();
    }
    ASSERT_TRUE(m.locate({QStringLiteral("ID")}, {db::Value(1)}));
    EXPECT_EQ(m.rowCount(), 4);
    EXPECT_EQ(m.currentRow(), 2);
}

// Key fields break ties in the order only where the select shows them: a key field the select
// leaves out, or one that is no column at all, neither stops the list from opening nor leaves
// it without its keyset reads.
TEST_F(ListModelTest, KeyFieldsTheSelectLacksBreakNoTies) {
    const QVector<qint64> all = expectedIds(QStringLiteral("NAME, ID"));
    for (const char* missing : {"GRP", "NOPE"}) {
        SCOPED_TRACE(missing);
        ListModel m(t.db);
        m.setQuery(QStringLiteral("select ID, NAME from T order by NAME"),
                   {QStringLiteral("ID"), QString::fromLatin1(missing)});
        m.open();
        EXPECT_EQ(ids(m), all.mid(0, ListModel::kScreen));
        ASSERT_TRUE(m.locate({QStringLiteral("ID")}, {db::Value(all[kRows - 30])}));
        ASSERT_TRUE(m.canFetchEarlier());
        while (m.canFetchEarlier()) m.fetchEarlier();
        EXPECT_EQ(ids(m), all);
    }
}

// A column that is NOT NULL in its table holds NULLs on the outer side of a join: reading on
// from a located row still reaches the rows without a joined row, wherever the order puts them.
TEST_F(ListModelTest, AnOuterJoinedColumnKeepsItsNullsInTheKeysetReads) {
    t.exec({"create table U (TID integer not null primary key, CODE varchar(3) not null)",
            "insert into U select ID, mod(ID, 4) from T where mod(ID, 3) = 0"});
    const QString from = QStringLiteral("from T left join U on U.TID = T.ID order by ");
    for (const char* order : {"U.CODE desc", "U.CODE nulls last", "U.CODE"}) {
        SCOPED_TRACE(order);
        db::Transaction tx(t.db);
        db::Query q(t.db, tx);
        q.setSql(QStringLiteral("select T.ID ") + from + QString::fromLatin1(order) +
                 QStringLiteral(", T.ID"));
        q.execute();
        QVector<qint64> all;
        while (q.next()) all << q.value(0).toInt();
        ListModel m(t.db);
        m.setQuery(QStringLiteral("select T.ID, T.NAME, U.CODE ") + from +
                       QString::fromLatin1(order),
                   {QStringLiteral("ID")});
        m.open();
        for (const int at : {kRows / 2, kRows - 30, 10}) {
            ASSERT_TRUE(m.locate({QStringLiteral("ID")}, {db::Value(all[at])}));
            while (m.canFetchMore()) m.fetchMore();
            while (m.canFetchEarlier()) m.fetchEarlier();
            EXPECT_EQ(ids(m), all) << at;
        }
    }
}

// Without key fields rows may share their sort values: a located row brings the rows that
// share its values along, so reading on both ways loses none of them.
TEST_F(ListModelTest, RowsSharingTheLocatedRowsSortValuesStayInTheList) {
    ListModel m(t.db);
    m.setQuery(QStringLiteral("select ID, GRP from T order by GRP"), {});
    m.open();
    ASSERT_TRUE(m.locate({QStringLiteral("ID")}, {db::Value(kRows / 2 + 1)}));
    EXPECT_EQ(m.value(m.currentRow(), QStringLiteral("GRP")).trimmed(),
              QString::number((kRows / 2 + 1) % 5));
    while (m.canFetchMore()) m.fetchMore();
    while (m.canFetchEarlier()) m.fetchEarlier();
    QVector<qint64> got = ids(m);
    std::sort(got.begin(), got.end());
    QVector<qint64> all;
    for (int i = 0; i < kRows; ++i) all << i;
    EXPECT_EQ(got, all);
}

// A list shows rows: a stored statement that would change data is refused before it runs.
TEST_F(ListModelTest, AStatementThatIsNoSelectIsNeverRun) {
    for (const char* sql : {"delete from T", "update T set NAME = 'X' order by ID",
                            "execute block as begin delete from T; end"}) {
        SCOPED_TRACE(sql);
        ListModel m(t.db);
        m.setQuery(QString::fromLatin1(sql), {QStringLiteral("ID")});
        EXPECT_THROW(m.open(), db::Error);
        EXPECT_FALSE(m.isOpen());
    }
    db::Transaction tx(t.db);
    db::Query q(t.db, tx);
    q.setSql(QStringLiteral("select count(*), count(nullif(NAME, 'X')), count(NAME) from T"));
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), kRows);
    EXPECT_EQ(q.value(1).toInt(), q.value(2).toInt());
}

// Reading from a row walks the index of the list's order from that row: no part of the
// keyset read sorts what a one-column index on a bounded column found.
TEST(ListModelPlans, EveryPartOfAKeysetReadWalksTheOrdersIndex) {
    TempDb t;
    t.exec(
        {"create table L (TYP varchar(3) not null, CISLO varchar(10) not null, "
         "PORADI integer not null, STRED varchar(3) not null)",
         "create index IDX_L_TYP on L (TYP)", "create index IDX_L_CISLO on L (CISLO)",
         "create index IDX_L_PORADI on L (PORADI)",
         "create index IDX_L_LIST on L (TYP, CISLO, PORADI, STRED)",
         "create descending index IDX_L_LIST_DESC on L (TYP, CISLO, PORADI, STRED)"});
    {
        // Enough rows for the database to weigh the one-column indexes against the walk.
        db::Transaction fill(t.db);
        db::Query q(t.db, fill);
        q.setParamCheck(false);
        q.setSql(QStringLiteral(
            "execute block as declare i integer = 0; begin while (i < 20000) do begin "
            "insert into L values (mod(:i, 3), lpad(:i / 10, 8, '0'), mod(:i, 10), '001'); "
            "i = i + 1; end end"));
        q.execute();
        fill.commit();
    }
    ListOrder o = ListOrder::parse(QStringLiteral("select * from L order by TYP, CISLO, PORADI"));
    o.addTieBreakers({QStringLiteral("STRED")});
    const QVector<db::Value> row = {db::Value(QStringLiteral("VFA")),
                                    db::Value(QStringLiteral("0001")), db::Value(3),
                                    db::Value(QStringLiteral("001"))};
    db::Transaction tx(t.db, db::TxKind::ReadList);
    const auto plans = [&](const QStringList& parts) {
        QStringList out;
        for (const QString& sql : parts) {
            db::Query q(t.db, tx);
            q.setSql(sql);
            out << q.plan();
        }
        return out;
    };
    for (const QString& plan : plans(o.fromParts(row, true)))
        EXPECT_EQ(plan.toStdString(), "PLAN (L ORDER IDX_L_LIST)");
    for (const QString& plan : plans(o.beforeParts(row)))
        EXPECT_EQ(plan.toStdString(), "PLAN (L ORDER IDX_L_LIST_DESC)");
}

}  // namespace

namespace {

// An edited row is read again on its own; the rows around it stay, a deleted row goes.
TEST_F(ListModelTest, RefreshesOneRowInPlace) {
    ListModel m(t.db);
    m.setQuery(QStringLiteral("select * from T order by ID"), {QStringLiteral("ID")});
    m.open();
    QAbstractItemModelTester tester(&m);
    ASSERT_TRUE(m.locate({QStringLiteral("ID")}, {db::Value(500)}));
    const int row = m.currentRow();
    t.exec({"update T set NAME = 'Nový' where ID = 500", "delete from T where ID = 501"});
    EXPECT_TRUE(m.refreshRow(row, {QStringLiteral("ID")}));
    EXPECT_EQ(m.value(row, QStringLiteral("NAME")).trimmed(), QStringLiteral("Nový"));
    EXPECT_EQ(m.value(row - 1, QStringLiteral("ID")).toInt(), 499);
    // The tester reads on at every signal of the model: read to the end, so the removal
    // below is the only change of the row count.
    while (m.canFetchMore()) m.fetchMore();
    const int rows = m.rowCount();
    EXPECT_FALSE(m.refreshRow(row + 1, {QStringLiteral("ID")}));
    EXPECT_EQ(m.rowCount(), rows - 1);
    EXPECT_EQ(m.value(row + 1, QStringLiteral("ID")).toInt(), 502);
}

}  // namespace
