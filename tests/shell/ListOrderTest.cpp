/*
 * Tests ListOrder, which splits a select at its order by into a head and upper-cased column names,
 * reports whether those columns allow keyset paging, and builds forward, reversed and key-bounded
 * versions of the query.
 */
#include <gtest/gtest.h>

#include "shell/ListOrder.h"

TEST(ListOrderTest, SplitsTheSelectAtItsOrderBy) {
    // Each case gives the full select, the text expected before its order by, the expected columns
    // joined by commas, and whether keyset() should hold.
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
    // An order by inside a quoted literal is not the split point; desc and nulls last are dropped
    // from the column list; a function, an ordinal or a group by clears keyset; a select with no
    // order by gives no columns yet keeps keyset.
    for (const Case& c : cases) {
        const ListOrder o = ListOrder::parse(QString::fromUtf8(c.select));
        EXPECT_EQ(o.head().toStdString(), c.head);
        EXPECT_EQ(o.columns().join(QLatin1Char(',')), QString::fromUtf8(c.columns)) << c.select;
        EXPECT_EQ(o.keyset(), c.keyset) << c.select;
    }
}

TEST(ListOrderTest, BuildsKeysetConditionsThatKeepTheViewsOwnCondition) {
    ListOrder o =
        ListOrder::parse(QStringLiteral("Select * from T where A=1 or B=2 order by X desc"));
    // Tie breakers are upper-cased, and X, already in the order, is not added again, so only ID
    // joins it, ascending with nulls first.
    o.addTieBreakers({QStringLiteral("id"), QStringLiteral("X")});
    EXPECT_EQ(o.sql(),
              QStringLiteral("Select * from T where A=1 or B=2 order by X desc nulls last, "
                             "ID asc nulls first"));
    // Each direction is flipped along with its nulls placement, so the same rows can be read from
    // the other end.
    EXPECT_EQ(o.reversedSql(),
              QStringLiteral("Select * from T where A=1 or B=2 order by X asc nulls "
                             "first, ID desc nulls last"));
    // The values 5 and 7 are bound as :K0 and :K1, and the view's own condition is wrapped in
    // parentheses so its or cannot escape the added and; with X descending and nulls last, the
    // rows after X = 5 are X < 5 or null, and the true flag also admits the row equal to both
    // keys.
    EXPECT_EQ(
        o.fromSql({db::Value(5), db::Value(7)}, true),
        QStringLiteral("Select * from T where (A=1 or B=2) and (((X < :K0 or X is null)) or "
                       "(X = :K0 and ID > :K1) or (X = :K0 and ID = :K1)) order by X desc nulls "
                       "last, ID asc nulls first"));
    // With NULLs before the value the first column bounds the rows plainly.
    EXPECT_EQ(
        o.beforeSql({db::Value(5), db::Value(7)}).toStdString(),
        QStringLiteral("Select * from T where (A=1 or B=2) and (X >= :K0 and ((X > :K0) or "
                       "(X = :K0 and (ID < :K1 or ID is null)))) order by X asc nulls first, ID "
                       "desc nulls last")
            .toStdString());
    // A NULL sort value: in descending order NULLs come last, so only non-null rows precede it.
    EXPECT_EQ(
        o.beforeSql({db::Value(), db::Value(7)}).toStdString(),
        QStringLiteral("Select * from T where (A=1 or B=2) and ((X is not null) or (X is null and "
                       "(ID < :K1 or ID is null))) order by X asc nulls first, ID desc nulls last")
            .toStdString());
}
