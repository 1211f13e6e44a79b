/*
 * Tests MenuDispatcher, which runs the handler registered as an item's name plus Click only after
 * checking the given MenuAccess, returns an Outcome, and on a refused rights check shows that
 * outcome's refusal text through the dialog service.
 */
#include <gtest/gtest.h>

#include "shell/MainMenu.h"
#include "shell/MenuDispatcher.h"
#include "support/RecordingDialogService.h"

namespace {

using Outcome = MenuDispatcher::Outcome;

class MenuDispatcherTest : public ::testing::Test {
protected:
    // Each handler appends its own id to ran, so a case can tell whether a handler ran and how
    // many times.
    void SetUp() override {
        for (const char* action : {"mnu_vfaClick", "mnu_sqlClick", "mnu_adresarClick",
                                   "Zlohaaktulnfirmyasystmovdatabze1Click", "mnu_konecClick"})
            dispatcher.registerHandler(QString::fromLatin1(action),
                                       [this, action] { ran << QString::fromLatin1(action); });
    }

    RecordingDialogService dialogs;
    // Declared after dialogs so the service it is given is already constructed.
    MenuDispatcher dispatcher{dialogs};
    QStringList ran;
};

TEST_F(MenuDispatcherTest, AHandlerIdIsRegisteredOnce) {
    EXPECT_THROW(dispatcher.registerHandler(QStringLiteral("mnu_vfaClick"), [] {}),
                 std::logic_error);
    // mnu_pfa is a menu item with no handler registered, while no_such_item is no item at all; the
    // two give different outcomes.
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
    // A false first field refuses mnu_vfa and mnu_adresar; mnu_sql runs only with the third field
    // set, whatever the string; with the fourth field set the backup and exit items report Busy
    // while mnu_adresar still runs.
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
        // Both recorders are cleared for each case so the checks below see only this dispatch.
        ran.clear();
        dialogs.clear();
        EXPECT_EQ(dispatcher.dispatch(QString::fromLatin1(c.item), c.access), c.outcome);
        if (c.outcome == Outcome::Ran) {
            EXPECT_EQ(ran.size(), 1);
            EXPECT_TRUE(dialogs.shown().isEmpty());
        } else {
            EXPECT_TRUE(ran.isEmpty());
            // A refused case shows exactly one dialog, whose text is refusalText for that same
            // outcome.
            EXPECT_EQ(dialogs.texts(), QStringList{MenuDispatcher::refusalText(c.outcome)});
        }
    }
}

TEST_F(MenuDispatcherTest, ItemsForNobodyNeverRun) {
    const MainMenuItem* zl = MainMenu::find(QStringLiteral("mnu_zl"));
    ASSERT_NE(zl, nullptr);
    // check works on the menu entry itself, with no handler involved; mnu_zl is refused even with
    // the third field set and the long rights string.
    EXPECT_EQ(MenuDispatcher::check(*zl, {true, QStringLiteral("SKAOTMJ-RFE-G"), true}),
              Outcome::NotAllowed);
}

}  // namespace
