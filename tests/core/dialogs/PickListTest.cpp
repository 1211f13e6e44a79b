/*
 * Tests building pick lists, each a set of text lines with a preselected index, from a string
 * list, a ';'-separated text, an integer range or an open dataset, and moving a dataset to a
 * chosen line. The dataset fixture fills a temporary table with three ordered rows and keeps a
 * read transaction open for the dataset.
 */
#include <gtest/gtest.h>
#include <stdexcept>

#include "core/dialogs/PickList.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "support/TempDb.h"

namespace {

TEST(PickListTest, ListsTextsAndRanges) {
    // selected is the index of the matching text; no match or an empty preselection gives 0, and
    // an empty list gives -1.
    PickList pick = PickList::fromList({"a", "b", "c"}, "b");
    EXPECT_EQ(pick.selected, 1);
    EXPECT_EQ(PickList::fromList({"a", "b"}, "x").selected, 0);
    EXPECT_EQ(PickList::fromList({"a", "b"}, "").selected, 0);
    EXPECT_EQ(PickList::fromList({}, "a").selected, -1);

    // Parts are trimmed, and the empty part between ";;" is dropped.
    pick = PickList::fromText(" PTS1;;PTS2; ", "PTS2");
    EXPECT_EQ(pick.lines, (QStringList{"PTS1", "PTS2"}));
    EXPECT_EQ(pick.selected, 1);

    // Both ends of the range are included; a start above the end gives no lines.
    pick = PickList::fromRange(2024, 2026, 2025);
    EXPECT_EQ(pick.lines, (QStringList{"2024", "2025", "2026"}));
    EXPECT_EQ(pick.selected, 1);
    EXPECT_TRUE(PickList::fromRange(5, 4, 5).lines.isEmpty());
}

class PickListDatasetTest : public ::testing::Test {
protected:
    void SetUp() override {
        temp.exec({"create table STRED (ID char(3) not null primary key, NAZEV varchar(40))",
                   "insert into STRED values ('000', 'Centrála')",
                   "insert into STRED values ('001', 'Pobočka Brno')",
                   "insert into STRED values ('002', 'Sklad')"});
        // Held by unique_ptr so they can be built in SetUp after temp; tx is declared first, so
        // the dataset is destroyed before its transaction.
        tx = std::make_unique<db::Transaction>(temp.db, db::TxKind::ReadList);
        dataset = std::make_unique<db::Dataset>(temp.db, *tx);
        dataset->setSelectSql("select * from STRED order by ID");
        dataset->open();
    }

    TempDb temp;
    std::unique_ptr<db::Transaction> tx;
    std::unique_ptr<db::Dataset> dataset;
};

TEST_F(PickListDatasetTest, LinesEndWithABlankAndPreselectionMustMatchExactly) {
    // Each line joins the fields with spaces and ends with a blank; a preselection of "$" followed
    // by the exact line text selects that line.
    PickList pick = PickList::fromDataset(*dataset, {"ID", "NAZEV"}, "$001 Pobočka Brno ");
    EXPECT_EQ(pick.lines,
              (QStringList{u"000 Centrála "_qs, u"001 Pobočka Brno "_qs, "002 Sklad "}));
    EXPECT_EQ(pick.selected, 1);
    // Building the list leaves the dataset on its first record.
    EXPECT_EQ(dataset->field("ID").trimmed(), "000");

    // Without the "$" and the trailing blank no line matches, so selected is -1.
    EXPECT_EQ(PickList::fromDataset(*dataset, {"ID", "NAZEV"}, "001 Pobočka Brno").selected, -1);
    EXPECT_EQ(PickList::fromDataset(*dataset, {"ID"}, "nothing").selected, -1);
    EXPECT_THROW(PickList::fromDataset(*dataset, {"MISSING"}, ""), std::invalid_argument);

    PickList::moveToLine(*dataset, 2);
    EXPECT_EQ(dataset->field("NAZEV").trimmed(), "Sklad");
}

}  // namespace
