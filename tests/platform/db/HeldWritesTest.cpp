#include <gtest/gtest.h>

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "support/OtherWorkstation.h"
#include "support/TempDb.h"

#include <functional>

using namespace db;

namespace {

class HeldWritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.exec({"create table T (ID integer not null primary key, TXT varchar(20))",
                "insert into T values (1, 'one')"});
        tx.start();
    }
    void exec(const char* sql) {
        Query q(t.db, tx);
        q.setSql(QString::fromLatin1(sql));
        q.execute();
    }
    void hold(const char* sql) {
        Savepoint::holdTried(t.db, tx, [this, sql] { exec(sql); });
    }
    QString texts(Transaction& in) {
        Query q(t.db, in);
        q.setSql(QStringLiteral("select list(TXT, ',') from (select TXT from T order by ID)"));
        q.execute();
        return q.next() ? q.value(0).toString() : QString();
    }
    QString throughHeld() {
        QString seen;
        Savepoint::readThroughHeld(t.db, tx, [&] { seen = texts(tx); });
        return seen;
    }
    QString committed() {
        Transaction read(t.db, TxKind::ReadList);
        return texts(read);
    }

    TempDb t;
    Transaction tx{t.db};
};

// Held writes are seen by a read through them and hold no row meanwhile: another attachment
// changes the row at once. A write that fails is not held, and the others stay. The commit
// writes them in order; a rollback drops them.
TEST_F(HeldWritesTest, ReadThroughTheHeldWritesHoldsNoRowAndOnlyTheCommitWritesThem) {
    hold("update T set TXT = 'uno' where ID = 1");
    hold("insert into T values (2, 'two')");
    EXPECT_EQ(throughHeld(), u"uno,two");
    EXPECT_EQ(texts(tx), u"one");
    EXPECT_THROW(hold("insert into T values (2, 'again')"), Error);
    EXPECT_EQ(throughHeld(), u"uno,two");
    {
        Database other;
        other.connect(t.params());
        Transaction otherTx(other);
        otherTx.start();
        Query q(other, otherTx);
        q.setSql(QStringLiteral("update T set TXT = 'eins' where ID = 1"));
        EXPECT_NO_THROW(q.execute());
        otherTx.rollback();
    }
    tx.commit();
    EXPECT_EQ(committed(), u"uno,two");

    tx.start();
    hold("delete from T");
    EXPECT_EQ(throughHeld(), u"");
    tx.rollback();
    EXPECT_EQ(committed(), u"uno,two");
}

// A held write meets a row another workstation holds when the writes are run, by the saver or
// by a commit: what the writes before it wrote is taken back and all stay held, so the next
// try, the row free again, writes each once.
TEST_F(HeldWritesTest, AFailedRunLeavesNothingAndTheNextRunWritesEachOnce) {
    TempDb second(QStringLiteral("second.fdb"));  // the transaction spans two databases
    const std::pair<const char*, std::function<void(Transaction&)>> ways[] = {
        {"run, then commit",
         [](Transaction& both) {
             both.runHeldWrites();
             both.commit();
         }},
        {"commit", [](Transaction& both) { both.commit(); }},
        {"commit retaining", [](Transaction& both) { both.commitRetaining(); }},
    };
    for (const auto& [name, save] : ways) {
        SCOPED_TRACE(name);
        t.exec({"delete from T where ID > 1", "update T set TXT = 'one'"});
        Transaction both({&t.db, &second.db});
        both.start();
        const auto hold = [&](const char* sql) {
            Savepoint::holdTried(t.db, both, [this, &both, sql] {
                Query q(t.db, both);
                q.setSql(QString::fromLatin1(sql));
                q.execute();
            });
        };
        hold("insert into T values (2, 'two')");
        hold("update T set TXT = 'uno' where ID = 1");
        OtherWorkstation other(t.params());
        other.hold(QStringLiteral("update T set TXT = TXT where ID = 1"));
        EXPECT_THROW(save(both), Error);
        EXPECT_TRUE(both.isActive());
        EXPECT_EQ(texts(both), u"one");
        other.letGo();
        EXPECT_NO_THROW(save(both));
        if (both.isActive()) both.commit();
        EXPECT_EQ(committed(), u"uno,two");
    }
}

// A transaction keeps its savepoint statements prepared: they take back and keep the right rows
// step after step, after the transaction was committed and started again, and after the
// connection was renewed.
TEST_F(HeldWritesTest, SavepointsHoldAcrossCommitsAndANewConnection) {
    const auto step = [&](const char* sql, bool keep) {
        Savepoint sp(t.db, tx, QStringLiteral("STEP"));
        exec(sql);
        keep ? sp.release() : sp.rollback();
    };
    step("insert into T values (2, 'two')", false);
    step("insert into T values (3, 'three')", true);
    tx.commit();
    EXPECT_EQ(committed(), u"one,three");

    tx.start();
    step("delete from T where ID = 1", false);
    step("insert into T values (4, 'four')", true);
    tx.commitRetaining();
    EXPECT_EQ(committed(), u"one,three,four");

    // The connection goes while the transaction still holds its statements.
    t.db.disconnect();
    t.db.connect(t.params());
    tx.start();
    step("delete from T", false);
    step("insert into T values (5, 'five')", true);
    tx.commit();
    EXPECT_EQ(committed(), u"one,three,four,five");
}

}  // namespace
