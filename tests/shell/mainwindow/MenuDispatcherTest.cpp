/*
 * Tests MenuDispatcher, which maps a menu item name through the table to the handler registered
 * for its action, and runs it only if the caller's MenuAccess allows. dispatch returns an Outcome.
 * A run shows no dialog, while each refusal shows one dialog with the refusal text. The fixture
 * registers five handlers that record their action id in `ran`. An exception from a handler does
 * not leave dispatch: it becomes an error dialog, and the recovery hook set through ErrorGuard
 * runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/BusyScope.h"
#include "platform/dialogs/ErrorGuard.h"
#include "shell/mainwindow/MainMenu.h"
#include "shell/mainwindow/MenuDispatcher.h"
#include "support/RecordingDialogService.h"
#include "support/TestDatabases.h"

namespace {

using Outcome = MenuDispatcher::Outcome;

class MenuDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Handlers are registered under action ids with the "Click" suffix, while dispatch is
        // called with item names that the menu table maps to these ids. The captured `action`
        // points to a string literal, so it outlives the lambdas.
        for (const char* action : {"mnu_vfaClick", "mnu_sqlClick", "mnu_adresarClick",
                                   "Zlohaaktulnfirmyasystmovdatabze1Click", "mnu_konecClick"})
            dispatcher.registerHandler(QString::fromLatin1(action),
                                       [this, action] { ran << QString::fromLatin1(action); });
    }

    RecordingDialogService dialogs;
    MenuDispatcher dispatcher{dialogs};
    QStringList ran;
};

TEST_F(MenuDispatcherTest, AHandlerIdIsRegisteredOnce) {
    // Registering an id a second time throws std::logic_error.
    EXPECT_THROW(dispatcher.registerHandler(QStringLiteral("mnu_vfaClick"), [] {}),
                 std::logic_error);
    // mnu_pfa is in the table and its rights allow it, but its action has no handler here, so the
    // outcome is NoHandler.
    EXPECT_EQ(dispatcher.dispatch(QStringLiteral("mnu_pfa"), {true, QStringLiteral("O"), false}),
              Outcome::NoHandler);
    // A name not in the table gives Unknown even with default access, so the lookup decides before
    // any rights check.
    EXPECT_EQ(dispatcher.dispatch(QStringLiteral("no_such_item"), {}), Outcome::Unknown);
}

TEST_F(MenuDispatcherTest, TheActionChecksRightsWhateverTheMenuShows) {
    struct Case {
        const char* item;
        MenuAccess access;
        Outcome outcome;
    };
    // MenuAccess is given here as logged-in flag, letters, supervisor flag and an optional fourth
    // flag. mnu_vfa needs letter O: "KT" is refused even with the supervisor flag, and logging out
    // refuses it too. mnu_sql needs the supervisor flag, not letters. mnu_adresar needs only a
    // login. With the fourth flag set, the three items shown refuse as Busy, while the backup item
    // runs without it.
    const Case cases[] = {
        {"mnu_vfa", {true, QStringLiteral("O"), false}, Outcome::Ran},
        {"mnu_vfa", {true, QStringLiteral("KT"), true}, Outcome::NotAllowed},
        {"mnu_vfa", {false, QStringLiteral("O"), false}, Outcome::NotAllowed},
        {"mnu_sql", {true, QStringLiteral("SKAOTMJ-RFE-G"), false}, Outcome::SupervisorOnly},
        {"mnu_sql", {true, QString(), true}, Outcome::Ran},
        {"mnu_adresar", {true, QString(), false}, Outcome::Ran},
        {"mnu_adresar", {false, QString(), false}, Outcome::NotAllowed},
        {"Zlohaaktulnfirmyasystmovdatabze1", {true, QString(), true, true}, Outcome::Busy},
        {"mnu_konec", {true, QString(), false, true}, Outcome::Busy},
        {"mnu_adresar", {true, QString(), false, true}, Outcome::Busy},
        {"Zlohaaktulnfirmyasystmovdatabze1", {true, QString(), false}, Outcome::Ran},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ran.clear();
        dialogs.clear();
        EXPECT_EQ(dispatcher.dispatch(QString::fromLatin1(c.item), c.access), c.outcome);
        // A run calls its handler exactly once and shows nothing. A refusal runs nothing and shows
        // exactly the text refusalText gives for its outcome.
        if (c.outcome == Outcome::Ran) {
            EXPECT_EQ(ran.size(), 1);
            EXPECT_TRUE(dialogs.shown().isEmpty());
        } else {
            EXPECT_TRUE(ran.isEmpty());
            EXPECT_EQ(dialogs.texts(), QStringList{MenuDispatcher::refusalText(c.outcome)});
        }
    }
}

// Under a running action every item is refused, whatever the caller knew of the action.
TEST_F(MenuDispatcherTest, NoItemRunsUnderARunningAction) {
    // While a BusyScope is alive, dispatch refuses with BusyScope's own refusal text, even with
    // the fourth access flag set.
    const BusyScope running;
    for (const char* item : {"mnu_adresar", "mnu_vfa", "Zlohaaktulnfirmyasystmovdatabze1"}) {
        SCOPED_TRACE(item);
        dialogs.clear();
        EXPECT_EQ(dispatcher.dispatch(QString::fromLatin1(item), {true, QStringLiteral("O"), true}),
                  Outcome::Busy);
        EXPECT_EQ(dialogs.texts(), QStringList{BusyScope::refusalText()});
    }
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(MenuDispatcherTest, ItemsForNobodyNeverRun) {
    // check is static and judges an item against an access without running anything. mnu_zl stays
    // NotAllowed even with every letter and the supervisor flag.
    const MainMenuItem* zl = MainMenu::find(QStringLiteral("mnu_zl"));
    ASSERT_NE(zl, nullptr);
    EXPECT_EQ(MenuDispatcher::check(*zl, {true, QStringLiteral("SKAOTMJ-RFE-G"), true}),
              Outcome::NotAllowed);
}

// A menu action runs from a Qt signal: an error, the database's or any other, must end as a
// message, never leave the handler (it would abort the program), and what the action wrote
// into the shared transaction before it failed is taken back, not committed with the next one.
TEST_F(MenuDispatcherTest, AnErrorOfTheActionIsShownNotThrownAndItsWritesAreTakenBack) {
    // The shared transaction is started by hand. The recovery hook rolls it back while keeping it
    // open, so a failed action's insert disappears and the next query still has a live
    // transaction.
    TestDatabases dbs;
    db::Transaction shared(dbs.firm());
    shared.start();
    ErrorGuard::setRecovery([&shared](const QString&) { shared.rollbackRetaining(); });
    // Counts matching rows inside the shared transaction itself, so it would see an uncommitted
    // insert that the rollback had not removed.
    const auto written = [&](const QString& id) {
        db::Query q(dbs.firm(), shared);
        q.setSql(QStringLiteral("select count(*) from SYSTEMINFO_F where ID = :ID"));
        q.setParam(QStringLiteral("ID"), id);
        q.execute();
        q.next();
        return q.value(0).toInt() > 0;
    };
    const struct {
        const char* id;
        std::function<void()> fail;
        QString shown;  // empty: the database's own message
    } cases[] = {
        {"DB", [&] {
             // A select from a missing table makes the database raise its own error, and the
             // message shown is the database's text.
             db::Query q(dbs.firm(), shared);
             q.setSql(QStringLiteral("select * from NO_SUCH_TABLE"));
             q.execute();
         }, {}},
        {"WORDS", [] { throw std::out_of_range("Částku nad 999 999 999 nelze vypsat slovy."); },
         QStringLiteral("Funkci nelze dokončit.\nČástku nad 999 999 999 nelze vypsat slovy.")},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        const QString id = QString::fromLatin1(c.id);
        QString failure;
        // A dispatcher per case, with only the firm-choice handler registered. The handler inserts
        // a row, then fails. It records the message ErrorGuard would build and rethrows, so
        // dispatch still sees the exception.
        MenuDispatcher one(dialogs);
        one.registerHandler(QStringLiteral("mnu_volbafirmyClick"), [&] {
            db::Query q(dbs.firm(), shared);
            q.setSql(QStringLiteral("insert into SYSTEMINFO_F (ID) values (:ID)"));
            q.setParam(QStringLiteral("ID"), id);
            q.execute();
            try {
                c.fail();
            } catch (const std::exception& e) {
                failure = ErrorGuard::message(e);
                throw;
            }
        });
        Outcome outcome = Outcome::Unknown;
        EXPECT_NO_THROW(outcome = one.dispatch(QStringLiteral("mnu_volbafirmy"),
                                               {true, QStringLiteral("SKAOTMJ-RFE-G"), true}));
        // The outcome is Ran even though the handler threw, because the check passed and the
        // handler was started.
        EXPECT_EQ(outcome, Outcome::Ran) << c.id;
        ASSERT_FALSE(failure.isEmpty()) << c.id;
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(failure, c.shown) << c.id;
        }
        ASSERT_EQ(dialogs.shown().size(), 1) << c.id;
        EXPECT_EQ(dialogs.shown().front().type, DialogType::Error) << c.id;
        EXPECT_EQ(dialogs.shown().front().text, failure) << c.id;
        // The row inserted before the failure is gone, which shows the recovery hook rolled it
        // back.
        EXPECT_FALSE(written(id)) << c.id;
    }
    // The hook captures `shared`, which dies at the end of this test, so it is cleared before
    // other tests can trigger it.
    ErrorGuard::setRecovery({});
}

}  // namespace
