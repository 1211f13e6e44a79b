/*
 * Tests TZamek, which keeps record locks as rows of the ZAMEK table, each holding an ID, a holder
 * text in "USER" and an EXPIRES time stored as yyyyMMddHHmmss text. Each TZamek works through the
 * connection given to SetDatabase; two of them on separate attachments stand for two workstations
 * competing for the same IDs. A test clock set through setClock replaces the server time, so
 * expiry can be checked to the second. A lock counts as live while the time is before EXPIRES, and
 * any TakeLock on a live lock fails, even for its holder. Only the holder recorded in the row can
 * renew or release, and ReleaseAll removes just the locks still held.
 */
#include <QDateTime>

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

#include "core/catalogue/TZamek.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/SharedDatabasesTest.h"

namespace {

// Built like a documentId result: the same separator character between cost centre, kind and
// number. The quote in the number checks that IDs containing quotes are stored and matched.
const QString kDoc = QStringLiteral("001") + QChar(0xF7) + QStringLiteral("VFA") + QChar(0xF7) +
                     QStringLiteral("O'Neil-7");
const QString kAnna = QStringLiteral("ANNA 1A2B - 3C4D");
const QString kBeda = QStringLiteral("BEDA 5E6F - 7A8B");

QDateTime at(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

class TZamekTest : public SharedDatabasesTest {
protected:
    // ZAMEK is emptied before each test because the firm database is shared. beda_ gets its own
    // attachment, so its statements run as a different connection from anna_'s.
    void SetUp() override {
        TestDatabases::exec(firm(), {QStringLiteral("delete from ZAMEK")});
        other_.connect(dbs().firmParams());
        anna_.SetDatabase(firm());
        beda_.SetDatabase(other_);
    }
    // Both workstations see the same (fake) server time.
    void setTime(const char* text) {
        const QDateTime t = at(text);
        anna_.setClock([t] { return t; });
        beda_.setClock([t] { return t; });
    }
    // Reads through a separate transaction on the firm connection, so the checks see what TZamek
    // wrote to the table. USER is quoted because it is an SQL reserved word.
    QStringList rows(const QString& id) {
        db::Transaction tx(firm(), db::TxKind::ReadList);
        db::Query q(firm(), tx);
        q.setSql(QStringLiteral("select \"USER\" || '|' || EXPIRES from ZAMEK where ID = :ID"));
        q.setParam(QStringLiteral("ID"), id);
        q.execute();
        QStringList out;
        while (q.next()) out << q.value(0).toString();
        return out;
    }

    db::Database other_;  // a second attachment: another workstation
    TZamek anna_;
    TZamek beda_;
};

// 10:00:00 plus 30 seconds is stored as EXPIRES ending in 100030.
TEST_F(TZamekTest, LockHoldsForItsSecondsAndNamesItsHolder) {
    setTime("2026-03-11 10:00:00");
    ASSERT_TRUE(anna_.TakeLock(kDoc, kAnna, 30));
    EXPECT_EQ(rows(kDoc), QStringList{kAnna + QStringLiteral("|20260311100030")});

    // One second before expiry the lock is live, and TestLock fills the message with the holder
    // and the expiry time.
    setTime("2026-03-11 10:00:29");
    QString message = QStringLiteral("unchanged");
    EXPECT_FALSE(beda_.TestLock(kDoc, message));
    EXPECT_EQ(message, QStringLiteral("Uživatel ") + kAnna +
                           QStringLiteral(" platnost do : 2026.03.11  10:00:30"));
    // The holder's own second window is refused like anyone else.
    EXPECT_FALSE(anna_.TestLock(kDoc, message));
    EXPECT_FALSE(anna_.TakeLock(kDoc, kAnna, 30));
    EXPECT_FALSE(beda_.TakeLock(kDoc, kBeda, 30));

    // At exactly the expiry second the lock is already free, so the end is exclusive. On success
    // the message is left untouched.
    setTime("2026-03-11 10:00:30");
    message = QStringLiteral("unchanged");
    EXPECT_TRUE(beda_.TestLock(kDoc, message));
    EXPECT_EQ(message, QStringLiteral("unchanged"));
}

// anna_'s lock expires at 10:00:30, so beda_ can take it over at 10:01:00.
TEST_F(TZamekTest, ExpiredLockIsTakenOverAndTheOldHolderCannotTouchIt) {
    setTime("2026-03-11 10:00:00");
    ASSERT_TRUE(anna_.TakeLock(kDoc, kAnna, 30));
    setTime("2026-03-11 10:01:00");
    ASSERT_TRUE(beda_.TakeLock(kDoc, kBeda, 30));
    EXPECT_EQ(rows(kDoc), QStringList{kBeda + QStringLiteral("|20260311100130")});

    // Anna's program wakes up: its renewal and release leave Beda's lock alone.
    EXPECT_FALSE(anna_.RenewLock(kDoc, 30));
    EXPECT_FALSE(anna_.ReleaseLock(kDoc));
    EXPECT_EQ(rows(kDoc), QStringList{kBeda + QStringLiteral("|20260311100130")});

    setTime("2026-03-11 10:01:20");
    // The renewal counts from the current time: 10:01:20 + 30 gives 10:01:50, not the old expiry
    // 10:01:30 + 30.
    EXPECT_TRUE(beda_.RenewLock(kDoc, 30));
    EXPECT_EQ(rows(kDoc), QStringList{kBeda + QStringLiteral("|20260311100150")});
    EXPECT_TRUE(beda_.ReleaseLock(kDoc));
    EXPECT_TRUE(rows(kDoc).isEmpty());
    // Once the row is gone, a second release finds nothing and returns false.
    EXPECT_FALSE(beda_.ReleaseLock(kDoc));
}

// The kind's trailing space is dropped, so "DL " and "DL" give the same ID: cost centre,
// separator, kind, separator, number.
TEST_F(TZamekTest, DocumentIdIsTheSameForPaddedAndBareKinds) {
    const QString padded =
        TZamek::documentId(QStringLiteral("001"), QStringLiteral("DL "), QStringLiteral("26007"));
    EXPECT_EQ(padded, TZamek::documentId(QStringLiteral("001"), QStringLiteral("DL"),
                                         QStringLiteral("26007")));
    EXPECT_EQ(padded, QStringLiteral("001\u00F7DL\u00F726007"));
    setTime("2026-03-11 10:00:00");
    ASSERT_TRUE(anna_.TakeLock(padded, kAnna, 30));
    EXPECT_EQ(rows(padded).size(), 1);  // stored unchanged, found again by the same text
}

// While anna_ holds a live lock, beda_'s release and renew are both refused and the row stays.
TEST_F(TZamekTest, ReleaseAndRenewNeedATakenLock) {
    setTime("2026-03-11 10:00:00");
    ASSERT_TRUE(anna_.TakeLock(kDoc, kAnna, 30));
    EXPECT_FALSE(beda_.ReleaseLock(kDoc));
    EXPECT_FALSE(beda_.RenewLock(kDoc, 30));
    EXPECT_EQ(rows(kDoc).size(), 1);
}

// At the end of the program: every lock still held goes, a lock taken over stays its taker's.
TEST_F(TZamekTest, ReleaseAllRemovesOnlyTheLocksStillHeld) {
    const QString second = QStringLiteral("second");
    const QString takenOver = QStringLiteral("taken over");
    setTime("2026-03-11 10:00:00");
    ASSERT_TRUE(anna_.TakeLock(kDoc, kAnna, 30));
    ASSERT_TRUE(anna_.TakeLock(second, kAnna, 30));
    ASSERT_TRUE(anna_.TakeLock(takenOver, kAnna, 30));
    setTime("2026-03-11 10:01:00");
    // takenOver has expired and now belongs to beda_, so ReleaseAll must leave it alone.
    ASSERT_TRUE(beda_.TakeLock(takenOver, kBeda, 30));
    anna_.ReleaseAll();
    EXPECT_TRUE(rows(kDoc).isEmpty());
    EXPECT_TRUE(rows(second).isEmpty());
    EXPECT_EQ(rows(takenOver), QStringList{kBeda + QStringLiteral("|20260311100130")});
    // After ReleaseAll, anna_ no longer holds kDoc, so a further release returns false.
    EXPECT_FALSE(anna_.ReleaseLock(kDoc));
}

TEST_F(TZamekTest, ServerClockDecidesWhatIsLive) {
    // No clock set: the server's CURRENT_TIMESTAMP.
    ASSERT_TRUE(anna_.TakeLock(kDoc, kAnna, 30));
    QString message;
    EXPECT_FALSE(beda_.TestLock(kDoc, message));

    const QString gone = QStringLiteral("gone");
    // A lifetime of -1 second puts EXPIRES in the past, so the lock is free at once to test or to
    // take.
    ASSERT_TRUE(anna_.TakeLock(gone, kAnna, -1));
    EXPECT_TRUE(beda_.TestLock(gone, message));
    EXPECT_TRUE(beda_.TakeLock(gone, kBeda, 30));

    // ExpiryText(0) is the server's current time in the stored text form; it must be within 5
    // seconds of this machine's clock.
    const QDateTime serverNow =
        QDateTime::fromString(anna_.ExpiryText(0), QStringLiteral("yyyyMMddHHmmss"));
    EXPECT_LE(qAbs(serverNow.secsTo(QDateTime::currentDateTime())), 5);
}

// Two threads, each with its own connection and TZamek, race for the same 40 IDs. Each thread
// writes only its own element of won.
TEST_F(TZamekTest, SimultaneousTakersExactlyOneWins) {
    constexpr int kIds = 40;
    std::atomic<int> ready{0};
    int won[2] = {0, 0};
    auto taker = [&](int who) {
        db::Database conn;
        conn.connect(dbs().firmParams());
        TZamek locks;
        locks.SetDatabase(conn);
        // A spin barrier, so both threads start taking locks at the same moment.
        ++ready;
        while (ready < 2) std::this_thread::yield();
        for (int i = 0; i < kIds; ++i)
            if (locks.TakeLock(QStringLiteral("DOC%1").arg(i), who ? kBeda : kAnna, 30)) ++won[who];
    };
    std::thread a(taker, 0), b(taker, 1);
    a.join();
    b.join();
    // Every ID is won exactly once: the wins add up to 40 and each ID has a single row.
    EXPECT_EQ(won[0] + won[1], kIds);
    for (int i = 0; i < kIds; ++i) EXPECT_EQ(rows(QStringLiteral("DOC%1").arg(i)).size(), 1);
}

}  // namespace
