/*
 * Checks that GridLayout writes its columns into an IniFile section and reads them back, that a
 * width of -1 hides an entry, that a section without a count is still scanned, and that a default
 * string is parsed into columns.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/files/IniFile.h"
#include "shell/GridLayout.h"

TEST(GridLayoutTest, RoundTripSkipsHiddenEntriesAndReadsDefaults) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("u.ini")));
    const QString s = QStringLiteral("Přehled databáze Adresář");
    GridLayout g;
    g.columns = {{QStringLiteral("ID"), 60, 0},
                 {QStringLiteral("NAZEV"), 200, 2},
                 {QStringLiteral("ICO"), 70, 1}};
    // The section is written with two trailing spaces, yet Pocet and the columns are read back
    // under the bare name, so write is expected to trim the section name.
    g.write(ini, s + QStringLiteral("  "));
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("Pocet"), 0), 3);
    EXPECT_EQ(GridLayout::read(ini, s).columns, g.columns);

    // Entries are numbered from 1, so F2 is NAZEV, and a width of -1 drops it from fields().
    ini.writeInteger(s, QStringLiteral("F2W"), -1);
    EXPECT_EQ(GridLayout::read(ini, s).fields(),
              (QStringList{QStringLiteral("ID"), QStringLiteral("ICO")}));

    // Without Pocet twenty entries are read; the numbers need not be contiguous.
    ini.writeString(QStringLiteral("Bez"), QStringLiteral("F7N"), QStringLiteral("MESTO"));
    ini.writeInteger(QStringLiteral("Bez"), QStringLiteral("F7W"), 90);
    EXPECT_EQ(GridLayout::read(ini, QStringLiteral("Bez")).fields(),
              QStringList{QStringLiteral("MESTO")});

    // The default string gives the count first, then NAME/width pairs separated by semicolons;
    // each parsed column gets 0 as its third value.
    const GridLayout d = GridLayout::fromDefault(QStringLiteral("2;ID/46;NAZEV/144;"));
    EXPECT_EQ(d.columns, (QList<GridLayout::Column>{{QStringLiteral("ID"), 46, 0},
                                                    {QStringLiteral("NAZEV"), 144, 0}}));
}
