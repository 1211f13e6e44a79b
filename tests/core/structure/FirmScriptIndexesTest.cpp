/*
 * Checks that FirmScriptIndexes reads the primary keys and indexes of only the asked tables from a
 * structure script, and that it refuses key or index shapes it cannot represent on those tables.
 * The first test feeds one script mixing inline and ALTER TABLE keys, a quoted mixed-case index
 * name, lowercase keywords, a computed index and a comment. The second test runs each unsupported
 * shape against an asked table and an unasked one. It also checks that read() on a missing file
 * throws.
 */
#include <gtest/gtest.h>
#include <stdexcept>

#include "core/structure/FirmScriptIndexes.h"

namespace {

using Kind = TableIndexDefinition::Kind;
// Only CENIK and POHYB are asked; the tests use ADRESAR as the table whose keys and indexes must
// be passed over.
const QStringList kTables{QStringLiteral("CENIK"), QStringLiteral("POHYB")};

}  // namespace

TEST(FirmScriptIndexesTest, KeysAndIndexesOfTheAskedTablesInScriptOrder) {
    const QString script = QStringLiteral(
        "CREATE TABLE CENIK (\n  ID VARCHAR(32) NOT NULL,\n  STRED VARCHAR(8) NOT NULL,\n"
        "  CONSTRAINT PK_CENIK_1 PRIMARY KEY (ID, STRED)\n);\n"
        "CREATE TABLE ADRESAR (ID INTEGER NOT NULL PRIMARY KEY);\n"
        "/* comment naming CENIK */\n"
        "CREATE INDEX IDX_ADRESAR_1 ON ADRESAR (ID);\n"
        "create unique descending index \"Idx mixed\" on cenik (\"ID\", stred);\n"
        "CREATE INDEX IDX_CENIK_REV ON CENIK COMPUTED BY (REVERSE(EAN));\n"
        "ALTER TABLE POHYB ADD CONSTRAINT PK_POHYB_1 PRIMARY KEY (STRED, PORADI);\n"
        "ALTER TABLE POHYB ADD DATUM DATE;\n");
    // A quoted name keeps its case ("Idx mixed"), while table and column names are matched and
    // stored upper-cased ("cenik" gives CENIK, "stred" gives STRED). Columns are joined by commas
    // without spaces. A computed index has no columns, only its expression without the outer
    // parentheses. Entries follow script order, and ADRESAR's key and index, the comment naming
    // CENIK and the ALTER TABLE that adds a column contribute nothing.
    const QVector<TableIndexDefinition> expected{
        {"CENIK", "PK_CENIK_1", Kind::PrimaryKey, false, "ID,STRED", {}},
        {"CENIK", "Idx mixed", Kind::Unique, true, "ID,STRED", {}},
        {"CENIK", "IDX_CENIK_REV", Kind::Plain, false, {}, "REVERSE(EAN)"},
        {"POHYB", "PK_POHYB_1", Kind::PrimaryKey, false, "STRED,PORADI", {}},
    };
    // Whole vectors are compared, so the count and order of entries matter as well as each field.
    EXPECT_EQ(FirmScriptIndexes::parse(script, kTables), expected);
}

// A key or index of an asked table that the reader does not understand stops it, so that a
// rebuild never silently loses it; the same shapes on other tables are passed over.
TEST(FirmScriptIndexesTest, AnUnknownShapeOnAnAskedTableIsRefused) {
    // %1 is filled with the table name by QString::arg, so each shape is tried on an asked and an
    // unasked table.
    const char* const shapes[] = {
        "CREATE TABLE %1 (ID VARCHAR(5) NOT NULL PRIMARY KEY);",
        "CREATE TABLE %1 (ID VARCHAR(5), CONSTRAINT UQ_1 UNIQUE (ID));",
        "CREATE TABLE %1 (ID VARCHAR(5), CONSTRAINT FK_1 FOREIGN KEY (ID) REFERENCES X (ID));",
        "CREATE INDEX IDX_1 ON %1 (ID) WHERE ID > '0';",
        "CREATE INDEX IDX_1 ON %1;",
    };
    for (const char* shape : shapes) {
        SCOPED_TRACE(shape);
        const QString text = QString::fromLatin1(shape);
        EXPECT_THROW(FirmScriptIndexes::parse(text.arg(QStringLiteral("POHYB")), kTables),
                     std::runtime_error);
        // The same text on ADRESAR must neither throw nor yield anything.
        EXPECT_TRUE(FirmScriptIndexes::parse(text.arg(QStringLiteral("ADRESAR")), kTables).isEmpty());
    }
    // A path that cannot be read throws rather than giving an empty list.
    EXPECT_THROW(FirmScriptIndexes::read(QStringLiteral("/nonexistent/firma.met"), kTables),
                 std::runtime_error);
}
