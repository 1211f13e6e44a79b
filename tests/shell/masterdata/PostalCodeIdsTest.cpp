/*
 * Checks that the next postal-code ID skips IDs that imported PSC rows already hold. The test
 * reads the generator, inserts three rows under the next three IDs by hand, and then asks for a
 * new ID.
 */
#include <gtest/gtest.h>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/masterdata/PostalCodeIds.h"
#include "support/SharedDatabasesTest.h"

namespace {

class PostalCodeIdsTest : public SharedDatabasesTest {};

// Rows imported with their own IDs ahead of the generator are stepped over.
TEST_F(PostalCodeIdsTest, ANewPostalCodeSkipsIdsImportedRowsHold) {
    // gen_id with an increment of 0 reads the generator without moving it, so current is the last
    // ID handed out.
    std::int64_t current = 0;
    {
        db::Transaction tx(system(), db::TxKind::ReadList);
        db::Query q(system(), tx);
        q.setSql(QStringLiteral("select gen_id(GEN_PSC_ID, 0) from RDB$DATABASE"));
        q.execute();
        ASSERT_TRUE(q.next());
        current = q.value(0).toInt();
    }
    for (int i = 1; i <= 3; ++i)
        TestDatabases::exec(system(), {QStringLiteral("insert into PSC (ID, MESTO, PSC) values "
                                                      "(%1, 'Dovezená', '1000%2')")
                                           .arg(current + i)
                                           .arg(i)});
    // For example, current 100 gives imported rows 101, 102 and 103, so the next ID must be 104.
    EXPECT_EQ(PostalCodeIds::next(system()), current + 4);
    TestDatabases::exec(system(), {QStringLiteral("delete from PSC where MESTO = 'Dovezená'")});
}

}  // namespace
