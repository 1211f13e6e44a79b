/*
 * Tests text search over rows. FindSearch::matches applies the options of a FindOptions to a
 * single value, columnItems and chosenColumns turn column titles into the choices offered and the
 * column indexes searched, and findit walks a MemTableRows list from its current row, moves the
 * list to the hit and reports misses through a dialog service. The list fixture holds four rows
 * with titled and hidden columns, so each rule shows on known data.
 */
#include <gtest/gtest.h>

#include "core/dialogs/FindSearch.h"
#include "core/dialogs/MemTableRows.h"
#include "support/RecordingDialogService.h"

namespace {

// Message expected from the dialog service whenever findit finds nothing.
const QString kNotFound = QStringLiteral("Hledaný text nebyl nalezen.");

TEST(FindSearchTest, MatchingOptions) {
    // A default FindOptions matches a substring regardless of case.
    FindOptions o;
    o.text = "abc";
    EXPECT_TRUE(FindSearch(o).matches("xxABCxx"));
    o.caseSensitive = true;
    EXPECT_FALSE(FindSearch(o).matches("xxABCxx"));
    o.caseSensitive = false;
    // Whole word needs the match bounded by spaces or the ends of the value, so "XABC" fails.
    o.wholeWord = true;
    EXPECT_TRUE(FindSearch(o).matches("X ABC Y"));
    EXPECT_TRUE(FindSearch(o).matches("ABC"));
    EXPECT_FALSE(FindSearch(o).matches("XABC"));
    o.wholeWord = false;
    // Whole field needs the entire value to equal the text.
    o.wholeField = true;
    EXPECT_TRUE(FindSearch(o).matches("abc"));
    EXPECT_FALSE(FindSearch(o).matches("abcd"));
    o = FindOptions{};
    o.text = "cesky";
    // Without diacritics, "cesky" matches "Český", and it still matches "ČESKÝ" with case
    // sensitivity on.
    o.withoutDiacritics = true;
    EXPECT_TRUE(FindSearch(o).matches(u"Český Krumlov"_qs));
    o.caseSensitive = true;
    EXPECT_TRUE(FindSearch(o).matches(u"ČESKÝ"_qs));
}

class FindSearchListTest : public ::testing::Test {
protected:
    // Four rows whose ID is row + 1; "Praha" appears in MESTO of rows 0 and 2 and in the hidden
    // POZN of row 3.
    FindSearchListTest() : table({"ID", "NAZEV", "MESTO", "POZN"}), rows(table) {
        const char16_t* data[][3] = {{u"Alfa", u"Praha", u""},
                                     {u"Beta", u"Brno", u"tajné"},
                                     {u"Gama", u"Praha", u""},
                                     {u"Delta", u"Ostrava", u"Praha 2"}};
        for (auto& line : data) {
            const int row = table.appendRow();
            table.setValue(row, "ID", row + 1);
            table.setValue(row, "NAZEV", QString::fromUtf16(line[0]));
            table.setValue(row, "MESTO", QString::fromUtf16(line[1]));
            table.setValue(row, "POZN", QString::fromUtf16(line[2]));
        }
        rows.setColumnTitle("NAZEV", "Název");
        rows.setColumnTitle("MESTO", "Město");
        rows.setColumnHidden("POZN", true);
    }
    FindOptions options(const QString& text, const QString& column = FindOptions::allColumns()) {
        FindOptions o;
        o.text = text;
        o.column = column;
        return o;
    }
    db::MemTable table;
    MemTableRows rows;
    RecordingDialogService dialogs;
};

TEST_F(FindSearchListTest, ColumnItemsAndChosenColumns) {
    // The choices start with the all-columns entry, then list visible columns by title, or by
    // field name when untitled, in sorted order; hidden POZN is left out.
    EXPECT_EQ(FindSearch::columnItems(rows),
              (QStringList{FindOptions::allColumns(), "ID", u"Město"_qs, u"Název"_qs}));
    // All columns gives every index, including hidden POZN (3).
    EXPECT_EQ(FindSearch::chosenColumns(rows, FindOptions::allColumns()),
              (QVector<int>{0, 1, 2, 3}));
    EXPECT_EQ(FindSearch::chosenColumns(rows, u"Město"_qs), QVector<int>{2});
    // When two columns are titled "Město", the later one, column 3, is chosen.
    rows.setColumnTitle("POZN", u"Město"_qs);
    EXPECT_EQ(FindSearch::chosenColumns(rows, u"Město"_qs), QVector<int>{3});
}

TEST_F(FindSearchListTest, WalksDownAndUpFromWhereTheListStands) {
    FindOptions o = options("praha", u"Město"_qs);
    // The first search starts from the top and clears fromStart, so the next one continues below
    // the row found.
    EXPECT_EQ(FindSearch::findit(rows, o, dialogs), 0);
    EXPECT_FALSE(o.fromStart);
    EXPECT_EQ(FindSearch::findit(rows, o, dialogs), 2);
    // All columns, hidden ones included.
    o.column = FindOptions::allColumns();
    EXPECT_EQ(FindSearch::findit(rows, o, dialogs), 3);
    // Searching up from row 3 finds row 2; with fromStart set, the upward walk begins at the last
    // row, which itself matches.
    o.down = false;
    EXPECT_EQ(FindSearch::findit(rows, o, dialogs), 2);
    o.fromStart = true;
    EXPECT_EQ(FindSearch::findit(rows, o, dialogs), 3);
    EXPECT_EQ(rows.currentRow(), 3);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(FindSearchListTest, TheLastRowIsExaminedAgainWhenTheListCannotMove) {
    // At the last row a downward search cannot move, so the current row is checked again: "delta"
    // is found there, while "alfa", above it, is not.
    rows.setCurrentRow(3);
    FindOptions o = options("delta");
    o.fromStart = false;
    EXPECT_EQ(FindSearch::findit(rows, o, dialogs), 3);
    o = options("alfa");
    o.fromStart = false;
    EXPECT_EQ(FindSearch::findit(rows, o, dialogs), -1);
    EXPECT_EQ(dialogs.texts(), QStringList{kNotFound});
}

TEST_F(FindSearchListTest, NoMatchReturnsToTheStartRowAndEmptiesTheText) {
    rows.setCurrentRow(1);
    // On a miss the list goes back to row 1, where it started, and the search text is emptied.
    FindOptions o = options("Zlín");
    EXPECT_EQ(FindSearch::findit(rows, o, dialogs), -1);
    EXPECT_EQ(rows.currentRow(), 1);
    EXPECT_EQ(o.text, "");
    EXPECT_EQ(dialogs.texts(), QStringList{kNotFound});
}

}  // namespace
