/*
 * Tests how ListOrder turns a list's select into the statements for keyset reads. `parse` splits
 * the select into its head and its ORDER BY columns and decides whether the order allows keyset
 * conditions. `addTieBreakers` and `setNotNull` then adjust the order, and the tests call them
 * before building any statements. `fromParts` and `beforeParts` then return one statement per
 * condition, reading forward from a row or backward before it. Each statement keeps the head's own
 * WHERE, binds the row's values as :K0, :K1… by column position, and ends with a rows limit.
 */
#include <gtest/gtest.h>

#include "shell/list/ListOrder.h"

// Each case gives the expected head, the upper-cased sort columns joined by commas, and the keyset
// flag: an "order by" inside a string literal is no split point, while an expression, a column
// number or a GROUP BY turns keyset off.
TEST(ListOrderTest, SplitsTheSelectAtItsOrderBy) {
    struct Case {
        const char* select;
        const char* head;
        const char* columns;
        bool keyset;
    } cases[] = {
        {"Select * from pohyb order by doklad_typ,cislo_dokladu,poradi", "Select * from pohyb",
         "DOKLAD_TYP,CISLO_DOKLADU,PORADI", true},
        {"Select * from ADRESAR where (stred='001') order by ID",
         "Select * from ADRESAR where (stred='001')", "ID", true},
        {"Select * from Ciselnik", "Select * from Ciselnik", "", true},
        {"select * from T where X = 'order by Y' order by A desc, B nulls last",
         "select * from T where X = 'order by Y'", "A,B", true},
        {"select * from T order by upper(NAZEV)", "select * from T", "UPPER", false},
        {"select * from T order by 2", "select * from T", "2", false},
        {"select A, count(*) from T group by A order by A", "select A, count(*) from T group by A",
         "A", false},
    };
    for (const Case& c : cases) {
        const ListOrder o = ListOrder::parse(QString::fromUtf8(c.select));
        EXPECT_EQ(o.head().toStdString(), c.head);
        EXPECT_EQ(o.columns().join(QLatin1Char(',')), QString::fromUtf8(c.columns)) << c.select;
        EXPECT_EQ(o.keyset(), c.keyset) << c.select;
    }
}

// The view's own condition holds an OR, so it must be parenthesized before the keyset condition is
// ANDed on, or the OR would escape it.
TEST(ListOrderTest, BuildsKeysetConditionsThatKeepTheViewsOwnCondition) {
    ListOrder o =
        ListOrder::parse(QStringLiteral("Select * from T where A=1 or B=2 order by X desc"));
    // X is already in the order, so only ID is appended, upper-cased and ascending.
    o.addTieBreakers({QStringLiteral("id"), QStringLiteral("X")});
    // Every column gets its direction and NULL placement spelled out (a descending column gets
    // NULLs last), so reversedSql can flip both and sort exactly backward.
    EXPECT_EQ(o.sql(),
              QStringLiteral("Select * from T where A=1 or B=2 order by X desc nulls last, "
                             "ID asc nulls first"));
    EXPECT_EQ(o.reversedSql(),
              QStringLiteral("Select * from T where A=1 or B=2 order by X asc nulls "
                             "first, ID desc nulls last"));
    // From a row on: the row, then the rows of its X after its ID, then the rows after its X
    // (NULLs of X last in descending order, as a part of their own).
    EXPECT_EQ(
        o.fromParts({db::Value(5), db::Value(7)}, true),
        (QStringList{
            QStringLiteral("Select * from T where (A=1 or B=2) and (X = :K0 and ID = :K1) "
                           "order by X desc nulls last, ID asc nulls first rows 2147483647"),
            QStringLiteral("Select * from T where (A=1 or B=2) and (X = :K0 and ID > :K1) "
                           "order by X desc nulls last, ID asc nulls first rows 2147483647"),
            QStringLiteral("Select * from T where (A=1 or B=2) and (X < :K0) "
                           "order by X desc nulls last, ID asc nulls first rows 2147483647"),
            QStringLiteral("Select * from T where (A=1 or B=2) and (X is null) "
                           "order by X desc nulls last, ID asc nulls first rows 2147483647")}));
    // Before a row: read backward, so NULLs of ID (last in ascending order) come first.
    EXPECT_EQ(
        o.beforeParts({db::Value(5), db::Value(7)}),
        (QStringList{
            QStringLiteral("Select * from T where (A=1 or B=2) and (X = :K0 and ID < :K1) "
                           "order by X asc nulls first, ID desc nulls last rows 2147483647"),
            QStringLiteral("Select * from T where (A=1 or B=2) and (X = :K0 and ID is null) "
                           "order by X asc nulls first, ID desc nulls last rows 2147483647"),
            QStringLiteral("Select * from T where (A=1 or B=2) and (X > :K0) "
                           "order by X asc nulls first, ID desc nulls last rows 2147483647")}));
    // A NULL sort value: in descending order NULLs come last, so only non-null rows precede it.
    EXPECT_EQ(
        o.beforeParts({db::Value(), db::Value(7)}),
        (QStringList{
            QStringLiteral("Select * from T where (A=1 or B=2) and (X is null and ID < :K1) "
                           "order by X asc nulls first, ID desc nulls last rows 2147483647"),
            QStringLiteral("Select * from T where (A=1 or B=2) and (X is null and ID is "
                           "null) order by X asc nulls first, ID desc nulls last rows 2147483647"),
            QStringLiteral("Select * from T where (A=1 or B=2) and (X is not null) "
                           "order by X asc nulls first, ID desc nulls last rows 2147483647")}));
    // Without a condition of its own the select gets a plain WHERE.
    const ListOrder plain = ListOrder::parse(QStringLiteral("select * from T order by A"));
    // With false the located row itself is left out; A ascending puts NULLs first, so nothing NULL
    // follows A = 1 and a single part suffices.
    EXPECT_EQ(plain.fromParts({db::Value(1)}, false),
              QStringList{QStringLiteral(
                  "select * from T where A > :K0 order by A asc nulls first rows 2147483647")});
}

// Columns that never hold NULL get no parts of NULLs: each part is a statement of its own.
TEST(ListOrderTest, LeavesOutThePartsOfNullsOfColumnsThatHoldNone) {
    ListOrder o = ListOrder::parse(QStringLiteral("select * from T order by X desc, Y"));
    o.addTieBreakers({QStringLiteral("ID")});
    // Only Y may hold NULLs here, so only Y's parts test for NULL.
    o.setNotNull({QStringLiteral("X"), QStringLiteral("ID")});
    const QString order =
        QStringLiteral(" order by X desc nulls last, Y asc nulls first, ID asc nulls first");
    const QString rorder =
        QStringLiteral(" order by X asc nulls first, Y desc nulls last, ID desc nulls last");
    const QString rows = QStringLiteral(" rows 2147483647");
    // Y is NULL, so it binds no parameter; ID still takes :K2, as numbering follows the column's
    // position. Reading on gives ID > 7 within X = 5 and Y NULL, then the non-null Y values that
    // follow NULLs, then smaller X, with no NULL part for X or ID.
    const QVector<db::Value> row{db::Value(5), db::Value(), db::Value(7)};
    EXPECT_EQ(o.fromParts(row, false),
              (QStringList{
                  QStringLiteral("select * from T where X = :K0 and Y is null and ID > :K2") +
                      order + rows,
                  QStringLiteral("select * from T where X = :K0 and Y is not null") + order + rows,
                  QStringLiteral("select * from T where X < :K0") + order + rows}));
    // Backward from (5, 6, 7): ID < 7, then Y < 6, then Y NULL, which sorts before every value of
    // ascending Y, then X > 5 for the rows above in descending X.
    EXPECT_EQ(o.beforeParts({db::Value(5), db::Value(6), db::Value(7)}),
              (QStringList{
                  QStringLiteral("select * from T where X = :K0 and Y = :K1 and ID < :K2") +
                      rorder + rows,
                  QStringLiteral("select * from T where X = :K0 and Y < :K1") + rorder + rows,
                  QStringLiteral("select * from T where X = :K0 and Y is null") + rorder + rows,
                  QStringLiteral("select * from T where X > :K0") + rorder + rows}));
}
