/*
 * Tests a key-value store of settings kept in table SYSTEMINFO_F, reached two ways: the plain
 * SetSystemInfo/GetSystemInfo/DeleteSystemInfo functions, which take a database and a transaction,
 * and a TSyI object bound to a database that reports through a dialog service. Each test starts
 * from an emptied table, writes through one path and checks the stored row directly with a
 * read-only query. Together they pin down the key case rules, the marker written for missing or
 * empty values, the show flag, how IncKey parses and fails, and that concurrent increments from
 * separate connections are not lost.
 */
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "core/dbhelpers/SystemInfo.h"
#include "core/dbhelpers/TSyI.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/RecordingDialogService.h"
#include "support/SharedDatabasesTest.h"

namespace {

class KeyValueTest : public SharedDatabasesTest {
protected:
    void SetUp() override {
        // Emptying the table before each test keeps rows left by other tests on the shared
        // database out of the assertions.
        TestDatabases::exec(firm(), {QStringLiteral("delete from SYSTEMINFO_F")});
        syi_.SetDatabase(firm());
    }
    // The stored row, "<none>" when there is none.
    QString row(const QString& key) {
        // Reads under its own read-only transaction, so it sees only what the accessors have
        // committed.
        db::Transaction tx(firm(), db::TxKind::ReadList);
        db::Query q(firm(), tx);
        q.setSql(QStringLiteral("select \"VALUE\" from SYSTEMINFO_F where ID = :ID"));
        q.setParam(QStringLiteral("ID"), key);
        q.execute();
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    void put(const QString& key, const QString& value) {
        // put commits its own transaction so the value is visible to row() and to later reads.
        db::Transaction tx(firm());
        SetSystemInfo(firm(), tx, key, value);
        tx.commit();
    }
    QString get(const QString& key, const QString& def) {
        db::Transaction tx(firm());
        return GetSystemInfo(firm(), tx, key, def);
    }

    // Declared before syi_, so it is constructed first; syi_ is initialised with a reference to
    // it.
    RecordingDialogService dialogs_;
    TSyI syi_{dialogs_};
};

TEST_F(KeyValueTest, PlainAccessorKeepsKeysAndReplacesValues) {
    // Values containing quotes and semicolons are stored unchanged, and the second put replaces
    // the first rather than adding a row.
    put(QStringLiteral("U1;001;ADR"), QStringLiteral("O'Brien"));
    put(QStringLiteral("U1;001;ADR"), QStringLiteral("D'Artagnan;7"));
    EXPECT_EQ(get(QStringLiteral("U1;001;ADR"), QStringLiteral("x")),
              QStringLiteral("D'Artagnan;7"));
    // The plain accessor matches keys exactly: the lower-case spelling finds nothing and returns
    // the default "x".
    EXPECT_EQ(get(QStringLiteral("u1;001;adr"), QStringLiteral("x")), QStringLiteral("x"));

    // An empty stored value reads back as the default.
    put(QStringLiteral("EMPTY"), QString());
    EXPECT_EQ(get(QStringLiteral("EMPTY"), QStringLiteral("def")), QStringLiteral("def"));

    db::Transaction tx(firm());
    DeleteSystemInfo(firm(), tx, QStringLiteral("U1;001;ADR"));
    tx.commit();
    EXPECT_EQ(row(QStringLiteral("U1;001;ADR")), QStringLiteral("<none>"));
}

TEST_F(KeyValueTest, MissingKeyIsMarkedAndGivesTheDefault) {
    // TSyI looks keys up in lower case: the first read of a missing key returns the default and
    // writes TSyI::NotAvailable under "obdobi.rm1".
    EXPECT_EQ(syi_.GetValue(QStringLiteral("Obdobi.RM1"), QStringLiteral("2015 01")),
              QStringLiteral("2015 01"));
    EXPECT_EQ(row(QStringLiteral("obdobi.rm1")), TSyI::NotAvailable);
    // A second read finds the marker, still gives the default and leaves the marker in place.
    EXPECT_EQ(syi_.GetValue(QStringLiteral("obdobi.rm1"), QStringLiteral("2015 01")),
              QStringLiteral("2015 01"));
    EXPECT_EQ(row(QStringLiteral("obdobi.rm1")), TSyI::NotAvailable);
    // An empty stored value is marked as well.
    put(QStringLiteral("blank"), QString());
    EXPECT_EQ(syi_.GetValue(QStringLiteral("blank"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(row(QStringLiteral("blank")), TSyI::NotAvailable);
}

TEST_F(KeyValueTest, KeyCaseRulesOfTheTwoAccessors) {
    // SetValue stores the key lowered, so the plain accessor asked for "ADR" misses, while
    // TSyI.GetValue("Adr") finds "5".
    syi_.SetValue(QStringLiteral("ADR"), QStringLiteral("5"));
    EXPECT_EQ(row(QStringLiteral("adr")), QStringLiteral("5"));
    EXPECT_EQ(get(QStringLiteral("ADR"), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(syi_.GetValue(QStringLiteral("Adr")), QStringLiteral("5"));
    // Only A-Z are lowered.
    EXPECT_EQ(TSyI::lowerKey(QStringLiteral("U1;TRIDENI_ČÁST")), QStringLiteral("u1;trideni_ČÁst"));

    // Keys starting with an underscore are neither stored by SetValue nor marked by GetValue; the
    // read just returns the default.
    syi_.SetValue(QStringLiteral("_Hidden"), QStringLiteral("1"));
    EXPECT_EQ(row(QStringLiteral("_hidden")), QStringLiteral("<none>"));
    EXPECT_EQ(syi_.GetValue(QStringLiteral("_Hidden"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(row(QStringLiteral("_hidden")), QStringLiteral("<none>"));

    // DeleteKey lowers its key the same way, so it removes the row that SetValue wrote.
    syi_.SetValue(QStringLiteral("U1;TRIDENI_ADR"), QStringLiteral("NAZEV, 'x'"));
    EXPECT_EQ(syi_.GetValue(QStringLiteral("u1;trideni_adr")), QStringLiteral("NAZEV, 'x'"));
    syi_.DeleteKey(QStringLiteral("U1;TRIDENI_ADR"));
    EXPECT_EQ(row(QStringLiteral("u1;trideni_adr")), QStringLiteral("<none>"));
}

TEST_F(KeyValueTest, ShowFlagShowsTheValue) {
    syi_.SetValue(QStringLiteral("k"), QStringLiteral("v"));
    QString v;
    // With the last argument true, the found value is reported through the dialog service as
    // "SystemInfo <lowered key>=<value>".
    syi_.GetValue(QStringLiteral("K"), QString(), v, true);
    EXPECT_EQ(dialogs_.texts(), QStringList{QStringLiteral("SystemInfo k=v")});
}

TEST_F(KeyValueTest, IncKeyCountsFromWhatIsStored) {
    struct Case {
        const char* stored;  // nullptr: no row
        const char* after;
        bool ok;
    };
    // No row, a stored "*N/A" and an empty value all count from zero and give "1"; "7" becomes
    // "8"; "abc" is not a number, so IncKey returns false, leaves the row and shows a message
    // naming the key as it was passed.
    const Case cases[] = {{nullptr, "1", true},
                          {"7", "8", true},
                          {"*N/A", "1", true},
                          {"", "1", true},
                          {"abc", "abc", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "no row");
        // Each case clears the table and the recorded messages, because all cases share one
        // fixture.
        TestDatabases::exec(firm(), {QStringLiteral("delete from SYSTEMINFO_F")});
        dialogs_.clear();
        // The row is written under lower-case "adr" while IncKey gets "ADR", so the case relies on
        // TSyI lowering the key.
        if (c.stored) put(QStringLiteral("adr"), QString::fromUtf8(c.stored));
        EXPECT_EQ(syi_.IncKey(QStringLiteral("ADR")), c.ok);
        EXPECT_EQ(row(QStringLiteral("adr")), QString::fromUtf8(c.after));
        EXPECT_EQ(dialogs_.texts(),
                  c.ok ? QStringList() : QStringList{QStringLiteral("Nedošlo k IncKey ADR")});
    }
}

TEST_F(KeyValueTest, SimultaneousIncrementsAllCount) {
    constexpr int kEach = 25;
    auto worker = [&] {
        // Each thread opens its own connection and its own TSyI, so the increments meet only in
        // the database.
        db::Database conn;
        conn.connect(dbs().firmParams());
        TSyI syi(dialogs_);
        syi.SetDatabase(conn);
        for (int i = 0; i < kEach; ++i) syi.IncKey(QStringLiteral("VFA"));
    };
    std::thread a(worker), b(worker);
    a.join();
    b.join();
    // 2 × 25 = 50; any update lost between the two connections would leave a smaller count.
    EXPECT_EQ(row(QStringLiteral("vfa")), QString::number(2 * kEach));
    EXPECT_TRUE(dialogs_.texts().isEmpty());
}

// Two workstations counting a key that has no row yet: the first increment of each key is
// where they meet, since a missing row cannot be locked.
TEST_F(KeyValueTest, SimultaneousFirstIncrementsOfNewKeysBothCount) {
    constexpr int kKeys = 40;
    // ready is a start barrier: each worker increments it once connected and spins until both
    // have, so their loops over the same new keys begin together.
    std::atomic<int> ready{0};
    auto worker = [&] {
        db::Database conn;
        conn.connect(dbs().firmParams());
        TSyI syi(dialogs_);
        syi.SetDatabase(conn);
        ++ready;
        while (ready < 2) std::this_thread::yield();
        for (int i = 0; i < kKeys; ++i) syi.IncKey(QStringLiteral("NEW%1").arg(i));
    };
    std::thread a(worker), b(worker);
    a.join();
    b.join();
    // Each of the 40 keys must end at "2", meaning both first increments counted and no failure
    // message was shown.
    for (int i = 0; i < kKeys; ++i)
        EXPECT_EQ(row(QStringLiteral("new%1").arg(i)), QStringLiteral("2")) << i;
    EXPECT_TRUE(dialogs_.texts().isEmpty());
}

}  // namespace
