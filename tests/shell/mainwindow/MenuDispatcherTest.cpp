#include <gtest/gtest.h>

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/mainwindow/MainMenu.h"
#include "shell/mainwindow/MenuDispatcher.h"
#include "support/RecordingDialogService.h"
#include "support/TestDatabases.h"

namespace {

using Outcome = MenuDispatcher::Outcome;

class MenuDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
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
    EXPECT_THROW(dispatcher.registerHandler(QStringLiteral("mnu_vfaClick"), [] {}),
                 std::logic_error);
    EXPECT_EQ(dispatcher.dispatch(QStringLiteral("mnu_pfa"), {true, QStringLiteral("O"), false}),
              Outcome::NoHandler);
    EXPECT_EQ(dispatcher.dispatch(QStringLiteral("no_such_item"), {}), Outcome::Unknown);
}

TEST_F(MenuDispatcherTest, TheActionChecksRightsWhateverTheMenuShows) {
    struct Case {
        const char* item;
        MenuAccess access;
        Outcome outcome;
    };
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
        {"mnu_adresar", {true, QString(), false, true}, Outcome::Ran},
        {"Zlohaaktulnfirmyasystmovdatabze1", {true, QString(), false}, Outcome::Ran},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ran.clear();
        dialogs.clear();
        EXPECT_EQ(dispatcher.dispatch(QString::fromLatin1(c.item), c.access), c.outcome);
        if (c.outcome == Outcome::Ran) {
            EXPECT_EQ(ran.size(), 1);
            EXPECT_TRUE(dialogs.shown().isEmpty());
        } else {
            EXPECT_TRUE(ran.isEmpty());
            EXPECT_EQ(dialogs.texts(), QStringList{MenuDispatcher::refusalText(c.outcome)});
        }
    }
}

TEST_F(MenuDispatcherTest, ItemsForNobodyNeverRun) {
    const MainMenuItem* zl = MainMenu::find(QStringLiteral("mnu_zl"));
    ASSERT_NE(zl, nullptr);
    EXPECT_EQ(MenuDispatcher::check(*zl, {true, QStringLiteral("SKAOTMJ-RFE-G"), true}),
              Outcome::NotAllowed);
}

// A menu action runs from a Qt signal: a database error must end as a message, never leave
// the handler (it would abort the program).
TEST_F(MenuDispatcherTest, ADatabaseErrorOfTheActionIsShownNotThrown) {
    TestDatabases dbs;
    QString failure;
    dispatcher.registerHandler(QStringLiteral("mnu_volbafirmyClick"), [&] {
        db::Transaction tx(dbs.firm());
        tx.start();
        db::Query q(dbs.firm(), tx);
        q.setSql(QStringLiteral("select * from NO_SUCH_TABLE"));
        try {
            q.execute();
        } catch (const db::Error& e) {
            failure = e.message();
            throw;
        }
    });
    const MainMenuItem* item = MainMenu::find(QStringLiteral("mnu_volbafirmy"));
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->actionText(), QStringLiteral("mnu_volbafirmyClick"));
    Outcome outcome = Outcome::Unknown;
    EXPECT_NO_THROW(outcome = dispatcher.dispatch(QStringLiteral("mnu_volbafirmy"),
                                                  {true, QStringLiteral("SKAOTMJ-RFE-G"), true}));
    EXPECT_EQ(outcome, Outcome::Ran);
    ASSERT_FALSE(failure.isEmpty());
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().front().type, DialogType::Error);
    EXPECT_TRUE(dialogs.shown().front().text.contains(failure));
}

}  // namespace
