/*
 * Checks that an action run as an event through GuardedRun makes the test fail when it ends with
 * its own writes pending in the shared transaction, and not otherwise. The fixture creates table T
 * with one row and starts the shared transaction, write runs a statement in it, and runAsEvent
 * hands an action to GuardedRun with dialogs that only record. Each case is taken back with
 * rollbackRetaining, so the next one starts with row 1 alone and no pending writes.
 */
#include "platform/db/ActionUnit.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <stdexcept>

#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "support/GuardedRun.h"
#include "support/TempDb.h"

using namespace db;

namespace {

class ActionUnitTest : public ::testing::Test {
public:
    void SetUp() override {
        t.exec({"create table T (ID integer not null primary key, TXT varchar(20))",
                "insert into T values (1, 'one')"});
        shared.start();
    }
    // The statement runs in the shared transaction, so its writes stay pending there until a
    // commit or a rollback.
    void write(const char* sql) {
        Query q(t.db, shared);
        q.setSql(QString::fromLatin1(sql));
        q.execute();
    }
    GuardedRun runAsEvent(const std::function<void()>& action) {
        return GuardedRun::run(action, shared, dialogs);
    }

    TempDb t;
    // Declared after t, so t and its db are constructed before the transaction that uses them.
    Transaction shared{t.db};
    RecordingDialogService dialogs;
};

struct Action {
    const char* name;
    std::function<void(ActionUnitTest&)> run;
    // Whether running the action must produce the "unsaved writes" failure.
    bool leftover;
};

// Every action that ends with writes of its own in the shared transaction fails the test it
// runs in; one that commits, takes its writes back, writes nothing, or fails and is taken back
// by the guard does not.
TEST_F(ActionUnitTest, AnActionLeavingWritesInTheSharedTransactionFailsTheTest) {
    const std::vector<Action> actions{
        {"insert left", [](ActionUnitTest& f) { f.write("insert into T values (2, 'two')"); },
         true},
        {"update left after a released savepoint",
         [](ActionUnitTest& f) {
             Savepoint s(f.t.db, f.shared, QStringLiteral("STEP"));
             f.write("update T set TXT = 'uno' where ID = 1");
             // Releasing keeps the savepoint's writes in the shared transaction, so they count as
             // left over.
             s.release();
         },
         true},
        {"delete left by a procedure block",
         [](ActionUnitTest& f) { f.write("execute block as begin delete from T where ID = 1; end"); },
         true},
        {"committed",
         [](ActionUnitTest& f) {
             f.write("insert into T values (2, 'two')");
             // After commitRetaining, nothing of the action is pending.
             f.shared.commitRetaining();
         },
         false},
        {"savepoint taken back",
         [](ActionUnitTest& f) {
             Savepoint s(f.t.db, f.shared, QStringLiteral("STEP"));
             f.write("insert into T values (2, 'two')");
             s.rollback();
         },
         false},
        {"unit refused by its work",
         [](ActionUnitTest& f) {
             // The work returns false and, by the expectation below, its insert is not left
             // pending.
             Savepoint::commitWhole(f.t.db, f.shared, QStringLiteral("STEP"), [&f] {
                 f.write("insert into T values (2, 'two')");
                 return false;
             });
         },
         false},
        {"unit committed whole",
         [](ActionUnitTest& f) {
             Savepoint::commitWhole(f.t.db, f.shared, QStringLiteral("STEP"), [&f] {
                 f.write("insert into T values (2, 'two')");
                 return true;
             });
         },
         false},
        {"failed, taken back by the guard",
         [](ActionUnitTest& f) {
             f.write("insert into T values (2, 'two')");
             // The guard takes back this insert after the throw, so nothing is left.
             throw std::runtime_error("failed");
         },
         false},
        {"update of no row", [](ActionUnitTest& f) { f.write("update T set TXT = 'x' where ID = 9"); },
         false},
        {"read only",
         [](ActionUnitTest& f) {
             Query q(f.t.db, f.shared);
             q.setSql(QStringLiteral("select count(*) from T"));
             q.execute();
         },
         false},
    };
    for (const Action& a : actions) {
        for (const bool nested : {false, true}) {
            SCOPED_TRACE(std::string(a.name) + (nested ? ", nested" : ""));
            // A nested action (a menu item inside an event) reports at the outermost end.
            const auto run = [&] {
                runAsEvent([&] {
                    // The optional lets the ActionUnit exist only in the nested run; it lives
                    // until the end of the event's lambda, inside the unit GuardedRun opens.
                    std::optional<ActionUnit> inner;
                    if (nested) inner.emplace();
                    a.run(*this);
                });
            };
            // EXPECT_NONFATAL_FAILURE passes only if run() reports exactly one nonfatal failure
            // whose message contains this text.
            if (a.leftover)
                EXPECT_NONFATAL_FAILURE(run(), "neuložené zápisy");
            else
                run();
            // Discards whatever the action left, restoring T to its single row before the next
            // case.
            shared.rollbackRetaining();
        }
    }
}

// Writes the shared transaction held before the action began are not the action's: a long
// action letting events through, or a test's own preparation, is not reported by them.
TEST_F(ActionUnitTest, WritesFromBeforeTheActionAreNotItsLeftover) {
    // Pending before any event runs, so it belongs to no action.
    write("insert into T values (2, 'two')");
    runAsEvent([] {});
    // The update touches only the row inserted before the action, and no failure is expected from
    // this event.
    runAsEvent([this] { write("update T set TXT = 'dva' where ID = 2"); });
    EXPECT_TRUE(shared.pendingWritesSince().has_value());
    shared.rollbackRetaining();
    // pendingWritesSince has a value only while the shared transaction holds uncommitted writes.
    EXPECT_FALSE(shared.pendingWritesSince().has_value());
}

}  // namespace
