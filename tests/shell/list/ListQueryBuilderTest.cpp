/*
 * Checks how ListQueryBuilder turns a view's select into the one a list runs, and how it merges
 * extra field names into a comma list. Each test loops over a table of cases and names the failing
 * input in its message. The first test keeps the select, key fields and table columns fixed and
 * varies the visible, always-shown and layout fields.
 */
#include <gtest/gtest.h>

#include "shell/list/ListQueryBuilder.h"

TEST(ListQueryBuilderTest, ReplacesTheStarByTheWidenedColumnList) {
    // Known columns of ADRESAR; layout names not in this list never reach the select.
    const QStringList table = {QStringLiteral("ID"), QStringLiteral("NAZEV"),
                               QStringLiteral("STRED"), QStringLiteral("MESTO"),
                               QStringLiteral("ICO")};
    struct Case {
        const char* columns;
        const char* always;
        const char* keys;
        QStringList layout;
        // Expected select; "*" is replaced in order by the columns, then the always fields, then
        // the keys, then the layout names, each only once.
        const char* expected;
    } cases[] = {
        {"", "", "ID;STRED", {}, "Select * from ADRESAR where (stred='001') order by ID"},
        {"*",
         "",
         "ID;STRED",
         {QStringLiteral("MESTO")},
         "Select * from ADRESAR where (stred='001') order by ID"},
        {"NAZEV",
         "MESTO",
         "ID;STRED",
         {},
         "Select NAZEV,MESTO,ID,STRED from ADRESAR where (stred='001') order by ID"},
        // Layout names are checked against the table: unknown names and injections are dropped.
        {"NAZEV",
         "",
         "ID",
         {QStringLiteral("ico"), QStringLiteral("X"),
          QStringLiteral("ID from ADRESAR; drop table ADRESAR --")},
         "Select NAZEV,ID,ICO from ADRESAR where (stred='001') order by ID"},
    };
    // An empty or "*" column list leaves the select untouched even with a layout, as the first two
    // cases show.
    for (const Case& c : cases) {
        ListQueryBuilder::Input in;
        in.select = QStringLiteral("Select * from ADRESAR where (stred='001') order by ID");
        in.columns = QString::fromUtf8(c.columns);
        in.alwaysFields = QString::fromUtf8(c.always);
        in.keyFields = QString::fromUtf8(c.keys);
        // In the fourth case "ico" comes out as ICO in the table's spelling, while "X" and the
        // injected text are dropped.
        in.layoutFields = c.layout;
        in.tableColumns = table;
        EXPECT_EQ(ListQueryBuilder::build(in), QString::fromUtf8(c.expected)) << c.columns;
    }
}

// mergeFieldList splits items on either character of ";,", matches existing names
// case-insensitively, leaves "*" alone and stops at the first empty item.
TEST(ListQueryBuilderTest, MergeFieldListAppendsMissingItemsUpToTheFirstEmptyOne) {
    struct Case {
        const char* list;
        const char* items;
        const char* expected;
    } cases[] = {
        {"A,B", "B;C", "A,B,C"},
        {"", "A;B", "A,B"},
        {"*", "A", "*"},
        {"A", "b;;C", "A,b"},  // stops at the first empty item
        {"ID,Nazev", "NAZEV", "ID,Nazev"},
        {"A", "", "A"},
    };
    for (const Case& c : cases) {
        QString list = QString::fromUtf8(c.list);
        ListQueryBuilder::mergeFieldList(list, QString::fromUtf8(c.items), QStringLiteral(";,"));
        EXPECT_EQ(list, QString::fromUtf8(c.expected)) << c.items;
    }
}
