/*
 * Runs two DocumentEdit sessions, each on its own connection to the firm database and with its own
 * TZamek. Both create a VFA header before either saves. The numbers must come out consecutive, and
 * both rows must be present after the saves.
 */
#include <gtest/gtest.h>

#include "core/catalogue/TZamek.h"
#include "core/login/Tobj_dph.h"
#include "documents/lifecycle/DocumentEdit.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/RecordingDialogService.h"
#include "support/SharedDatabasesTest.h"

namespace {

// Two workstations, each with its own connection, create an invoice at the same moment:
// the second one's number is taken by the first one's unsaved header.
class TwoWorkstationsTest : public SharedDatabasesTest {
protected:
    void SetUp() override {
        // Only the seeded VFA 99999 is left in DOKLADY, so the first new number is 100000.
        TestDatabases::exec(
            firm(), {QStringLiteral("delete from POHYB"), QStringLiteral("delete from DOKLADY"),
                     QStringLiteral("delete from ZAMEK"),
                     QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, "
                                    "CISLO_DOKLADU, ROK) values ('000', 'VFA', "
                                    "'99999', 2026)")});
        // The second workstation's own connection; its edits and locks go through it.
        second.connect(dbs().firmParams());
        locks.SetDatabase(firm());
        otherLocks.SetDatabase(second);
        rates.SetDatabase(firm(), ratesTx);
    }
    // Both sessions share centre 000, warehouse 0, year 2026, the dialogs and the rates. Only the
    // connection, the locks and the user differ.
    DocumentEdit::Env env(db::Database& db, TZamek& l, const char* user) {
        DocumentEdit::Env e;
        e.firm = &db;
        e.locks = &l;
        e.dialogs = &dialogs;
        e.rates = &rates;
        e.stred = QStringLiteral("000");
        e.sklad = QStringLiteral("0");
        e.userId = QString::fromLatin1(user);
        e.year = 2026;
        return e;
    }

    db::Database second;
    RecordingDialogService dialogs;
    TZamek locks;
    TZamek otherLocks;
    db::Transaction ratesTx{firm()};
    Tobj_dph rates;
};

TEST_F(TwoWorkstationsTest, EachGetsANumberOfItsOwn) {
    DocumentEdit first(env(firm(), locks, "1"));
    DocumentEdit other(env(second, otherLocks, "2"));
    ASSERT_TRUE(first.ZalozHlavickuDokladu(QStringLiteral("VFA")));
    // Created while the first header is still unsaved, so 100000 is taken and this header gets
    // 100001, which is also written into its CISLO_DOKLADU.
    ASSERT_TRUE(other.ZalozHlavickuDokladu(QStringLiteral("VFA")));
    EXPECT_EQ(first.key().number, u"100000");
    EXPECT_EQ(other.key().number, u"100001");
    EXPECT_EQ(other.header().field(QStringLiteral("CISLO_DOKLADU")).trimmed(), u"100001");
    first.save();
    other.save();
    // A new transaction after both saves must find both numbers.
    db::Transaction tx(firm());
    db::Query q(firm(), tx);
    q.setSql(
        QStringLiteral("select count(*) from DOKLADY where CISLO_DOKLADU in "
                       "('100000', '100001')"));
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
}

}  // namespace
