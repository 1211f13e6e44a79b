/*
 * Tests how GridLayout stores a list's column layout in an IniFile section and reads it back. Each
 * column is saved as numbered FnN (name) and FnW (width) keys, with the count in Pocet. Loading
 * skips entries with a negative or unreadable width. fromDefault builds a layout from a
 * "count;name/width;" preset. IniFile::saveSection writes only one section back to disk.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/files/IniFile.h"
#include "shell/list/GridLayout.h"

TEST(GridLayoutTest, RoundTripSkipsHiddenEntriesAndReadsDefaults) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("u.ini")));
    const QString s = QStringLiteral("Přehled databáze Adresář");
    GridLayout g;
    // Each column is a name, a width and a third number that the round trip must keep.
    g.columns = {{QStringLiteral("ID"), 60, 0},
                 {QStringLiteral("NAZEV"), 200, 2},
                 {QStringLiteral("ICO"), 70, 1}};
    // The trailing spaces in the section name are dropped, since the count is then read back under
    // the plain name.
    g.SaveGridLayout(ini, s + QStringLiteral("  "));
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("Pocet"), 0), 3);
    EXPECT_EQ(GridLayout::LoadGridLayout(ini, s).columns, g.columns);

    // A negative width hides the second column, so fields() and GridLayoutFields leave NAZEV out.
    ini.writeInteger(s, QStringLiteral("F2W"), -1);
    EXPECT_EQ(GridLayout::LoadGridLayout(ini, s).fields(),
              (QStringList{QStringLiteral("ID"), QStringLiteral("ICO")}));
    EXPECT_EQ(GridLayout::GridLayoutFields(ini, s), QStringLiteral("ID,ICO"));
    // A section that does not exist gives a null string, not an empty list joined.
    EXPECT_EQ(GridLayout::GridLayoutFields(ini, QStringLiteral("Nic")), QString());

    // Without Pocet twenty entries are read; the numbers need not be contiguous.
    ini.writeString(QStringLiteral("Bez"), QStringLiteral("F7N"), QStringLiteral("MESTO"));
    // The section Bez has no Pocet and only its seventh entry. The reader still scans twenty
    // numbers and finds it.
    ini.writeInteger(QStringLiteral("Bez"), QStringLiteral("F7W"), 90);
    EXPECT_EQ(GridLayout::LoadGridLayout(ini, QStringLiteral("Bez")).fields(),
              QStringList{QStringLiteral("MESTO")});

    // The leading 2 is the count, each "name/width;" is one column, and the third number comes out
    // as 0.
    const GridLayout d = GridLayout::fromDefault(QStringLiteral("2;ID/46;NAZEV/144;"));
    EXPECT_EQ(d.columns, (QList<GridLayout::Column>{{QStringLiteral("ID"), 46, 0},
                                                    {QStringLiteral("NAZEV"), 144, 0}}));
}

TEST(GridLayoutTest, ADamagedSectionReadsTheEntriesPresent) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("u.ini")));
    const QString s = QStringLiteral("Přehled databáze Adresář");
    // A huge Pocet does not make the load fail; only the entries actually present are used.
    ini.writeInteger(s, QStringLiteral("Pocet"), 2000000000);
    ini.writeString(s, QStringLiteral("F1N"), QStringLiteral("ID"));
    // "8x" is not a number, so column ID is dropped and NAZEV alone remains.
    ini.writeString(s, QStringLiteral("F1W"), QStringLiteral("8x"));
    ini.writeString(s, QStringLiteral("F2N"), QStringLiteral("NAZEV"));
    ini.writeInteger(s, QStringLiteral("F2W"), 120);
    EXPECT_EQ(GridLayout::LoadGridLayout(ini, s).columns,
              (QList<GridLayout::Column>{{QStringLiteral("NAZEV"), 120, 0}}));
    // A preset whose count is 0 gives no columns, even if names follow.
    EXPECT_TRUE(GridLayout::fromDefault(QStringLiteral("0;ID/46;")).isEmpty());
}

TEST(GridLayoutTest, SavingALayoutRewritesOnlyItsSectionOnDisk) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("u.ini"));
    IniFile mine(path);
    IniFile other(path);  // another window of the same user
    other.writeString(QStringLiteral("Přehled databáze Ceník"), QStringLiteral("Pocet"),
                      QStringLiteral("1"));
    ASSERT_TRUE(other.save());
    GridLayout{{{QStringLiteral("ID"), 60, 0}, {QStringLiteral("NAZEV"), 90, 1}}}.SaveGridLayout(
        mine, QStringLiteral("Přehled databáze Adresář"));
    // The second save of the same section has one column, so the F2 keys of the first save must
    // go.
    GridLayout{{{QStringLiteral("ID"), 60, 0}}}.SaveGridLayout(mine,
                                                     QStringLiteral("Přehled databáze Adresář"));
    // Only the Adresář section is written, so the Ceník section that the other IniFile saved stays
    // on disk.
    ASSERT_TRUE(mine.saveSection(QStringLiteral("Přehled databáze Adresář")));
    const IniFile disk(path);
    EXPECT_EQ(disk.readString(QStringLiteral("Přehled databáze Ceník"), QStringLiteral("Pocet"), {}),
              QStringLiteral("1"));
    EXPECT_EQ(GridLayout::LoadGridLayout(disk, QStringLiteral("Přehled databáze Adresář")).fields(),
              QStringList{QStringLiteral("ID")});
    // F2N is gone from disk, not merely hidden by a lower Pocet.
    EXPECT_FALSE(disk.hasKey(QStringLiteral("Přehled databáze Adresář"), QStringLiteral("F2N")));
}
