/*
 * Tests ColumnChooser, which builds the rows of a column picker from a grid layout and the table's
 * fields, then turns the shown rows back into a layout and preset text. Grid columns come first
 * and the other fields follow, except HESLO. Fields named in the constructor's text, and STRED,
 * are mandatory and always shown.
 */
#include <gtest/gtest.h>

#include "shell/columns/ColumnChooser.h"

namespace {

using Field = ColumnChooser::Field;

TEST(ColumnChooserTest, OffersGridColumnsThenOtherFieldsWithKeysMandatory) {
    ColumnChooser c(QStringLiteral("AIC"));
    const GridLayout grid{{{QStringLiteral("NAZEV"), 202, 0}}};
    c.fill(grid,
           {Field{QStringLiteral("AIC"), 11, true, QStringLiteral("7")},
            Field{QStringLiteral("NAZEV"), 90, false, QStringLiteral("Firma")},
            Field{QStringLiteral("STRED"), 3, false, {}}, Field{QStringLiteral("POZNAMKA"), 100, false, {}},
            Field{QStringLiteral("HESLO"), 128, false, {}}});
    const QList<ColumnChooser::Row>& rows = c.rows();
    ASSERT_EQ(rows.size(), 4);  // never the password
    EXPECT_EQ(rows[0], (ColumnChooser::Row{false, true, QStringLiteral("NAZEV"), 202, 0, 90,
                                           QStringLiteral("Firma")}));
    // AIC is not in the grid. It is added shown because it is mandatory, with width 99 and
    // alignment 1.
    EXPECT_EQ(rows[1], (ColumnChooser::Row{true, true, QStringLiteral("AIC"), 99, 1, 11,
                                           QStringLiteral("7")}));
    EXPECT_EQ(rows[2].width, 40);    // display width 3
    EXPECT_TRUE(rows[2].mandatory);  // STRED
    EXPECT_EQ(rows[3].width, 250);   // display width 100
    EXPECT_FALSE(rows[3].shown);

    // Row 1 is mandatory, so the toggle leaves it shown; row 3, POZNAMKA, becomes shown.
    c.toggleShown(1);  // mandatory: stays shown
    c.toggleShown(3);
    c.cycleAlignment(0);
    EXPECT_EQ(ColumnChooser::alignmentText(c.rows()[0].alignment), QStringLiteral("Střed"));
    // Moving row 3 five places up stops at the first position, and move returns that position, 0.
    EXPECT_EQ(c.move(3, -5), 0);
    // The layout lists only the shown rows in row order: POZNAMKA, moved first, then NAZEV, AIC
    // and STRED.
    EXPECT_EQ(c.layout().fields(), (QStringList{QStringLiteral("POZNAMKA"), QStringLiteral("NAZEV"),
                                                QStringLiteral("AIC"), QStringLiteral("STRED")}));
}

TEST(ColumnChooserTest, ExportsTheShownRowsAsAPreset) {
    ColumnChooser c(QStringLiteral("ID;STRED"));
    // ULICE is not in the grid and is not shown, so the preset text is the grid's own.
    c.fill(GridLayout::fromDefault(QStringLiteral("2;ID/83;NAZEV/202;")),
           {Field{QStringLiteral("ULICE"), 50, false, {}}});
    EXPECT_EQ(c.presetText(), QStringLiteral("2;ID/83;NAZEV/202;"));
}

}  // namespace
