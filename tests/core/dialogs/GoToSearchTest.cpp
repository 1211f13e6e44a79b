/*
 * Tests the jump-to-key search. GoToSearch::filterKey decides, per KeyKind, which typed characters
 * are kept and how they change, and NajdiKlic moves a MemTableRows list to the first row whose
 * column value begins with the text. The list fixture has five names, two of them beginning "AL",
 * so searches from the start and from the current row land on different rows.
 */
#include <gtest/gtest.h>
#include <stdexcept>

#include "core/dialogs/GoToSearch.h"
#include "core/dialogs/MemTableRows.h"

namespace {

// Feeds each character through filterKey and keeps the non-null results, as the edit field would
// after a sequence of keys.
QString typed(const QString& keys, KeyKind kind) {
    QString out;
    for (QChar c : keys) {
        const QChar kept = GoToSearch::filterKey(c, kind);
        if (!kept.isNull()) out += kept;
    }
    return out;
}

TEST(GoToSearchTest, TypingFilterPerKeyKind) {
    // Decimal numbers keep digits, comma and dot; letters and the minus sign are dropped.
    EXPECT_EQ(typed("12,5a-", KeyKind::DecimalNumber), "12,5");
    EXPECT_EQ(typed("1.5", KeyKind::DecimalNumber), "1.5");
    // Whole numbers drop the comma as well.
    EXPECT_EQ(typed("12,5", KeyKind::WholeNumber), "125");
    // Identifiers are uppercased, a space becomes "_" and "č" is dropped.
    EXPECT_EQ(typed(u"abč x"_qs, KeyKind::Identifier), "AB_X");
    // UpperCase raises the Czech letters but leaves "ä" as typed.
    EXPECT_EQ(typed(u"žluť ä"_qs, KeyKind::UpperCase), u"ŽLUŤ ä"_qs);
    EXPECT_EQ(typed(u"any ä-"_qs, KeyKind::Any), u"any ä-"_qs);
    for (KeyKind kind : {KeyKind::WholeNumber, KeyKind::DecimalNumber})
        EXPECT_EQ(GoToSearch::filterKey(QChar(8), kind), QChar(8));  // backspace still edits
}

class GoToSearchListTest : public ::testing::Test {
protected:
    GoToSearchListTest() : table({"ID", "NAZEV"}), rows(table) {
        // Rows 0–4 are ADAM, ALFA, BETA, ČEŠKA and ALFONS, with ID row + 1.
        for (const char16_t* name : {u"ADAM", u"ALFA", u"BETA", u"ČEŠKA", u"ALFONS"}) {
            const int row = table.appendRow();
            table.setValue(row, "ID", row + 1);
            table.setValue(row, "NAZEV", QString::fromUtf16(name));
        }
    }
    db::MemTable table;
    MemTableRows rows;
};

TEST_F(GoToSearchListTest, FindsTheFirstRowWhoseKeyBeginsWithTheText) {
    // From the start, ALFA (row 1) is the first value beginning "AL"; ALFONS at row 4 is reached
    // only when searching from row 2.
    EXPECT_TRUE(GoToSearch::NajdiKlic(rows, "NAZEV", "AL", KeyKind::Any, true));
    EXPECT_EQ(rows.currentRow(), 1);
    // Not from the start: the current row counts, so the same row is found again.
    EXPECT_TRUE(GoToSearch::NajdiKlic(rows, "NAZEV", "AL", KeyKind::Any, false));
    EXPECT_EQ(rows.currentRow(), 1);
    rows.setCurrentRow(2);
    EXPECT_TRUE(GoToSearch::NajdiKlic(rows, "NAZEV", "AL", KeyKind::Any, false));
    EXPECT_EQ(rows.currentRow(), 4);
    // The lower-case column name still finds NAZEV, and UpperCase raises "češ" so it matches ČEŠKA
    // at row 3.
    EXPECT_TRUE(GoToSearch::NajdiKlic(rows, "nazev", u"češ"_qs, KeyKind::UpperCase, true));
    EXPECT_EQ(rows.currentRow(), 3);
}

TEST_F(GoToSearchListTest, WithoutAMatchTheListStays) {
    rows.setCurrentRow(2);
    // ADAM lies above row 2, so a search from the current row misses and the list stays put.
    EXPECT_FALSE(GoToSearch::NajdiKlic(rows, "NAZEV", "ADAM", KeyKind::Any, false));
    EXPECT_EQ(rows.currentRow(), 2);
    EXPECT_FALSE(GoToSearch::NajdiKlic(rows, "NAZEV", "", KeyKind::Any, true));
    EXPECT_EQ(rows.currentRow(), 2);
    // The numeric key "3" matches the ID of row 2, so the list stays on that row.
    EXPECT_TRUE(GoToSearch::NajdiKlic(rows, "ID", "3", KeyKind::WholeNumber, true));
    EXPECT_EQ(rows.currentRow(), 2);
    // An unknown column throws std::invalid_argument.
    EXPECT_THROW(GoToSearch::NajdiKlic(rows, "MISSING", "A", KeyKind::Any, true),
                 std::invalid_argument);
}

}  // namespace
