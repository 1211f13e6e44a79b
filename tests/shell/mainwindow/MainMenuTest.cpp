/*
 * Tests the static main-menu table and the rights state built on it. MainMenu::items() gives each
 * item a name, parent, caption, shortcut, handler action and right marker. The table tests check
 * that these rows agree with each other. The rights tests drive a MainMenuState through
 * withdrawRights, ApplyUserRights, setHandlerCheck, setSeveralCostCentres and the component-list
 * calls, then read the result back. stateEnabled is read for the effect of rights and lists alone,
 * and isEnabled for rights combined with the handler check and the cost-centre count.
 */
#include <QKeySequence>
#include <QSet>

#include <gtest/gtest.h>

#include "shell/mainwindow/MainMenu.h"
#include "shell/mainwindow/MainMenuState.h"

namespace {

// Collects, in table order, the names of items whose right field equals the given marker. The
// rights test uses it with Everyone and Nobody, so its expected lists follow the table instead of
// naming those items.
QStringList namesWithRight(char right) {
    QStringList out;
    for (const MainMenuItem& item : MainMenu::items())
        if (item.right == right) out << item.nameText();
    return out;
}

// One pass over the table checks three things. Names must be unique ignoring case, because the set
// holds lower-cased names, so "mnu_VFA" and "mnu_vfa" would collide. Each item below the top level
// must have a parent in the table, and that parent must have no action, since a submenu only opens
// its children. Each non-empty shortcut must parse as a QKeySequence.
TEST(MainMenuTable, NamesParentsAndShortcutsAreSound) {
    QSet<QString> names;
    for (const MainMenuItem& item : MainMenu::items()) {
        SCOPED_TRACE(item.name);
        EXPECT_FALSE(names.contains(item.nameText().toLower())) << "name used twice";
        names.insert(item.nameText().toLower());
        if (!item.isTopLevel()) {
            const MainMenuItem* parent = MainMenu::find(item.parentText());
            ASSERT_NE(parent, nullptr);
            EXPECT_TRUE(parent->actionText().isEmpty()) << "a submenu has no handler";
        }
        // The shortcut is a C string, and a leading '\0' means the item has none, which is
        // allowed.
        if (item.shortcut[0] != '\0') {
            EXPECT_FALSE(QKeySequence::fromString(item.shortcutText()).isEmpty());
        }
    }
    // Children of the null string are the top-level menus, and the table must have exactly nine of
    // them.
    EXPECT_EQ(MainMenu::children(QString()).size(), 9u);
}

// Each top-level menu opens with its own Alt+letter.
TEST(MainMenuTable, TopLevelMenusHaveTheirOwnAltKeys) {
    // The key is the character after the first '&', upper-cased, so "&File" gives "F". This makes
    // "&f" and "&F" count as the same Alt key.
    QSet<QString> keys;
    for (const MainMenuItem* item : MainMenu::children(QString())) {
        const QString caption = QString::fromUtf8(item->caption);
        const qsizetype amp = caption.indexOf(u'&');
        // A top-level caption with no '&' has no Alt key. The ASSERT then stops this test at the
        // first such item.
        ASSERT_GE(amp, 0) << item->name;
        const QString key = caption.mid(amp + 1, 1).toUpper();
        EXPECT_FALSE(keys.contains(key)) << item->name << " shares Alt+" << key.toStdString();
        keys.insert(key);
    }
}

// Groups items with a non-empty action by that action and keeps only groups of two or more. The
// result must equal the expected hash exactly, so any new sharing, or a lost one, fails.
// QStringList equality depends on order, so each group's names must appear in table order as
// listed.
TEST(MainMenuTable, OnlyTheDesignedItemsShareAHandler) {
    QHash<QString, QStringList> byHandler;
    for (const MainMenuItem& item : MainMenu::items())
        if (item.action[0] != '\0') byHandler[item.actionText()] << item.nameText();
    QHash<QString, QStringList> shared;
    for (auto it = byHandler.begin(); it != byHandler.end(); ++it)
        if (it->size() > 1) shared.insert(it.key(), *it);
    const QHash<QString, QStringList> expected = {
        {QStringLiteral("mnu_cenikClick"),
         {QStringLiteral("mnu_cenik"), QStringLiteral("mnu_cenikM")}},
        {QStringLiteral("mnu_dph1Click"),
         {QStringLiteral("mnu_dphM"), QStringLiteral("mnu_dph1"), QStringLiteral("mnu_dph2")}},
    };
    EXPECT_EQ(shared, expected);
}

// One rights case: the letters handed to ApplyUserRights, and the items that must end up enabled
// or disabled.
struct RightsCase {
    const char* letters;
    QStringList enabled;   // must be enabled
    QStringList disabled;  // must be disabled
};

TEST(MainMenuRights, LettersEnableTheirItems) {
    const QStringList trade = {QStringLiteral("mnu_vfa"), QStringLiteral("mnu_pro"),
                               QStringLiteral("mnu_pfa"), QStringLiteral("mnu_dvf"),
                               QStringLiteral("mnu_dpf"), QStringLiteral("mnu_nab"),
                               QStringLiteral("mnu_obc"), QStringLiteral("mnu_obv"),
                               QStringLiteral("mnu_pho"), QStringLiteral("mnu_vyrcisla")};
    const QStringList others = {QStringLiteral("mnu_cenik"),
                                QStringLiteral("mnu_dl"),
                                QStringLiteral("mnu_inventuraProvest"),
                                QStringLiteral("mnu_jizdy"),
                                QStringLiteral("mnu_u1_denik"),
                                QStringLiteral("mnu_u2_osnova"),
                                QStringLiteral("mnu_prikazy2"),
                                QStringLiteral("mnu_dph1"),
                                QStringLiteral("mnu_dphM"),
                                QStringLiteral("mnu_mal"),
                                QStringLiteral("mnu_cenikM"),
                                QStringLiteral("mnu_pracZak")};
    const QStringList choices = {QStringLiteral("mnu_volbafirmy"), QStringLiteral("mnu_volbaroku"),
                                 QStringLiteral("mnu_volbastrediska")};
    const QStringList forEveryone = namesWithRight(MainMenuItem::Everyone);
    const QStringList nobody = namesWithRight(MainMenuItem::Nobody);

    // Traced cases: "O" enables only the trade items plus the items for everyone. The full string
    // enables everything except the Nobody items. An empty string leaves only the items for
    // everyone. "KJ", "T" and "F" show single letters each unlocking their own items, and "F"
    // gives the firm choice but not the year or cost-centre choice.
    const RightsCase cases[] = {
        {"O", trade + forEveryone, others + choices + nobody},
        {"SKAOTMJ-RFE-G", trade + others + choices + forEveryone, nobody},
        {"", forEveryone, trade + others + choices + nobody},
        {"KJ",
         {QStringLiteral("mnu_cenik"), QStringLiteral("mnu_jizdy"), QStringLiteral("mnu_pracZak")},
         {QStringLiteral("mnu_cenikM"), QStringLiteral("mnu_vfa"), QStringLiteral("mnu_dph1")}},
        {"T",
         {QStringLiteral("mnu_dph1"), QStringLiteral("mnu_dph2"), QStringLiteral("mnu_dphM"),
          QStringLiteral("mnu_prikazy1"), QStringLiteral("mnu_archivJU")},
         {QStringLiteral("mnu_mal")}},
        {"F",
         {QStringLiteral("mnu_volbafirmy")},
         {QStringLiteral("mnu_volbaroku"), QStringLiteral("mnu_volbastrediska")}},
    };
    for (const RightsCase& c : cases) {
        SCOPED_TRACE(c.letters);
        // Each case starts from a new state with rights withdrawn first, so only the letters
        // applied here decide the listed items.
        MainMenuState menu;
        menu.withdrawRights();
        menu.ApplyUserRights(QString::fromLatin1(c.letters));
        for (const QString& name : c.enabled)
            EXPECT_TRUE(menu.stateEnabled(name)) << name.toStdString();
        for (const QString& name : c.disabled)
            EXPECT_FALSE(menu.stateEnabled(name)) << name.toStdString();
        // Rights never change what is shown, and leave the items they do not name alone.
        EXPECT_FALSE(menu.isVisible(QStringLiteral("mnu_skladdatum")));
        EXPECT_FALSE(menu.isVisible(QStringLiteral("mnu_UcZakazky")));
        EXPECT_FALSE(menu.isVisible(QStringLiteral("mnu_KnihaJizd")));
        // These three items are named by no rights list, so they stay enabled whatever the
        // letters.
        EXPECT_TRUE(menu.stateEnabled(QStringLiteral("mnu_prihlaseni")));
        EXPECT_TRUE(menu.stateEnabled(QStringLiteral("mnu_soubor")));
        EXPECT_TRUE(menu.stateEnabled(QStringLiteral("mnu_konec")));
    }
}

// Applies full rights and then withdraws them. Every item with a right marker other than Untouched
// must end disabled, so withdrawing removes whatever ApplyUserRights enabled.
TEST(MainMenuRights, WithdrawingLeavesOnlyItemsNoListNames) {
    MainMenuState menu;
    menu.ApplyUserRights(QStringLiteral("SKAOTMJ-RFE-G"));
    menu.withdrawRights();
    for (const MainMenuItem& item : MainMenu::items()) {
        SCOPED_TRACE(item.name);
        if (item.right != MainMenuItem::Untouched) {
            EXPECT_FALSE(menu.stateEnabled(item.nameText()));
        }
    }
    EXPECT_TRUE(menu.stateEnabled(QStringLiteral("mnu_prihlaseni")));
}

// isEnabled combines the rights with the handler check and the cost-centre count. Here the check
// rejects only "mnu_vfaClick", so mnu_vfa is off even though full rights allow it, while mnu_pfa
// and mnu_odbyt stay on.
TEST(MainMenuRights, HandlersAndCostCentresGateWhatCanBeClicked) {
    MainMenuState menu;
    menu.ApplyUserRights(QStringLiteral("SKAOTMJ-RFE-G"));
    menu.setHandlerCheck(
        [](const QString& action) { return action != QStringLiteral("mnu_vfaClick"); });
    EXPECT_FALSE(menu.isEnabled(QStringLiteral("mnu_vfa")));
    EXPECT_TRUE(menu.isEnabled(QStringLiteral("mnu_pfa")));
    EXPECT_TRUE(menu.isEnabled(QStringLiteral("mnu_odbyt")));

    // With the default single cost centre, these two items stay off even under full rights.
    // setSeveralCostCentres(true) turns them on.
    EXPECT_FALSE(menu.isEnabled(QStringLiteral("mnu_prp")));
    EXPECT_FALSE(menu.isEnabled(QStringLiteral("mnu_volbastrediska")));
    menu.setSeveralCostCentres(true);
    EXPECT_TRUE(menu.isEnabled(QStringLiteral("mnu_prp")));
    EXPECT_TRUE(menu.isEnabled(QStringLiteral("mnu_volbastrediska")));
    // Several cost centres never give an item the rights deny.
    menu.ApplyUserRights(QStringLiteral("O"));
    EXPECT_FALSE(menu.isEnabled(QStringLiteral("mnu_prv")));
    EXPECT_FALSE(menu.isEnabled(QStringLiteral("mnu_volbastrediska")));
}

// splitComponentList splits on ';', trims the pieces, drops empty ones and keeps their case. The
// list calls match names without regard to case ("MNU_VFA", "mnu_Pfa") and skip unknown names.
// onChange counted once per call here: the disable touched two items, yet the total after two
// calls is 2.
TEST(MainMenuRights, ComponentListsByName) {
    EXPECT_EQ(MainMenuState::splitComponentList(QStringLiteral("mnu_vfa")),
              QStringList{QStringLiteral("mnu_vfa")});
    EXPECT_EQ(MainMenuState::splitComponentList(QStringLiteral(" mnu_vfa ;; MNU_PFA;")),
              (QStringList{QStringLiteral("mnu_vfa"), QStringLiteral("MNU_PFA")}));

    MainMenuState menu;
    int changes = 0;
    menu.onChange = [&] { ++changes; };
    menu.DisableComponentList(QStringLiteral("MNU_VFA; unknown_item ;mnu_Pfa"));
    EXPECT_FALSE(menu.stateEnabled(QStringLiteral("mnu_vfa")));
    EXPECT_FALSE(menu.stateEnabled(QStringLiteral("mnu_pfa")));
    menu.EnableComponentList(QStringLiteral("mnu_vfa"));
    EXPECT_TRUE(menu.stateEnabled(QStringLiteral("mnu_vfa")));
    EXPECT_EQ(changes, 2);
}

}  // namespace
