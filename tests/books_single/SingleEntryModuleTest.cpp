/*
 * Exercises the single-entry module's windows through the menu dispatcher and window opener of
 * ModuleWindowsTest. The first test runs the journal menu item and opens the code tables directly,
 * checking that each lands in an editable window with its expected object name. The second drives
 * the modal record window through zero-delay timers from inside the pick list of bank movement
 * types. It adds the same ID twice, checking that the first add shows in the list and can be
 * picked. The second must be refused with a Czech message while the window stays open.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "books_single/SingleEntryMenu.h"
#include "books_single/ui/SingleEntryWindows.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/masterdata/ui/TZaznamPolozky.h"
#include "support/ModuleWindowsTest.h"

namespace {

// Supplies the menu's UI without windows: no progress bar, and lines to show are collected in
// shown.
class NoWindows : public SingleEntryMenu::Ui {
public:
    TwoBarProgress* progress() override { return nullptr; }
    void showLines(const QStringList& lines) override { shown << lines; }
    QStringList shown;
};

class SingleEntryModuleTest : public ModuleWindowsTest {};

TEST_F(SingleEntryModuleTest, TheJournalAndItsCodeTablesOpenFromTheMenuInTheirOwnWindows) {
    RegisterSingleEntryWindows(*opener_);
    NoWindows ui;
    SingleEntryMenu menu([this] { return menuEnv(); }, ui, dialogs_);
    menu.registerHandlers(dispatcher_);

    EXPECT_EQ(run("mnu_u1_denik"), MenuDispatcher::Outcome::Ran);
    // The journal window is looked up by its view name after the menu item has opened it.
    TDataPohled0* w = opener_->window(QStringLiteral("JDENIK"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(editable(*w));
    EXPECT_EQ(w->objectName(), u"Tdp_jdenik2");
    const std::pair<const char*, const char*> others[] = {
        {"JPOHYBY", "Tdp_jpohyby2"}, {"JKONTO", "Tdp_jkonto2"}, {"ArchivJU", "Tdp_archiv_uhrad2"}};
    // The other views are opened straight through the opener and must also be editable with their
    // own object names.
    for (const auto& [view, window] : others) {
        TDataPohled0* o = opener_->open(QString::fromLatin1(view));
        EXPECT_TRUE(editable(*o)) << view;
        EXPECT_EQ(o->objectName(), QString::fromLatin1(window));
    }
}

// A movement type added from the pick list of bank movement types is a bank type, shows in the
// list it was added from and can be picked; the same ID again is refused in Czech and the
// window stays open.
TEST_F(SingleEntryModuleTest, AMovementTypeAddedFromThePickListShowsInIt) {
    TestDatabases::exec(firm(), {QStringLiteral("delete from JPOHYBY")});
    RegisterSingleEntryWindows(*opener_);
    // The record window as a user fills it: ID and name, OK; then the window as it stays.
    const auto answerRecord = [this](const char* id, bool* stayedOpen) {
        // The timer fires once the modal record window runs its event loop, so activeModalWidget
        // finds it; run directly, this code would execute before the window exists.
        QTimer::singleShot(0, [this, id, stayedOpen] {
            auto* record = qobject_cast<TZaznamPolozky*>(QApplication::activeModalWidget());
            if (!record) {
                ADD_FAILURE() << "no record window";
                return;
            }
            record->edit(QStringLiteral("ID"))->setText(QString::fromLatin1(id));
            record->edit(QStringLiteral("NAZEV"))->setText(QStringLiteral("Účet u KB"));
            // OK either saves and closes the window or, on a refused ID, leaves it visible.
            // stayedOpen records which happened, and a window still open is rejected so its modal
            // loop returns.
            record->okButton()->click();
            if (stayedOpen) *stayedOpen = record->isVisible();
            if (record->isVisible()) record->reject();
        });
    };
    QStringList shown;
    bool stayedOpen = false;
    opener_->beforePickShown = [&](TDataPohled0& w) {
        // Runs once the pick list is shown. The first KB must be added and appear in the list. The
        // dialogs are then cleared so only the duplicate's message is left. The second KB is
        // refused, and Enter_pressed picks the row.
        QTimer::singleShot(0, &w, [&] {
            answerRecord("KB", nullptr);
            w.bt_dalsiClick();
            for (int r = 0; r < w.logic().model().rowCount(); ++r)
                shown << w.logic().model().value(r, QStringLiteral("ID")).trimmed();
            dialogs_.clear();
            answerRecord("KB", &stayedOpen);
            w.bt_dalsiClick();
            w.Enter_pressed();
        });
    };
    // VyberJPohyby with B opens the pick list of bank types and must return the picked ID.
    EXPECT_EQ(opener_->VyberJPohyby(QStringLiteral("B")), QStringLiteral("KB"));
    opener_->beforePickShown = {};
    EXPECT_EQ(shown, QStringList{QStringLiteral("KB")});
    EXPECT_TRUE(stayedOpen);
    ASSERT_FALSE(dialogs_.texts().isEmpty());
    EXPECT_TRUE(dialogs_.texts().first().startsWith(
        QStringLiteral("Pole pro KEY(ID) je již použito - prosím opravte")))
        << dialogs_.texts().first().toStdString();
    // The rows are committed and read in a separate report transaction, so the stored TYP is
    // checked rather than only what the window showed.
    tx_->commitRetaining();
    db::Transaction read(firm(), db::TxKind::Report);
    db::Query q(firm(), read);
    q.setSql(QStringLiteral("select TYP from JPOHYBY where ID = 'KB'"));
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).trimmed(), QStringLiteral("B"));
}

}  // namespace
