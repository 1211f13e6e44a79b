/*
 * Drives the code-list window TDCiselniky on its own test databases, with a recording dialog
 * service in place of real message boxes. The fixture builds the databases, a main transaction and
 * the window in declaration order, so the window comes last. groups() reads the group list anew
 * through InterniCiselniky in a separate read transaction, so it shows what is in the database
 * rather than what the window holds. Each test selects a group, acts through an action, a key or
 * the rows model, and then checks the row count and the recorded dialogs.
 */
#include <QAction>
#include <QListView>
#include <QStringListModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/db/Transaction.h"
#include "shell/codelists/ui/TDCiselniky.h"
#include "support/RecordingDialogService.h"
#include "support/TestDatabases.h"

namespace {

class TDCiselnikyTest : public ::testing::Test {
protected:
    TestDatabases dbs_;
    // Declared between dbs_ and window_: members are built in declaration order, and the window
    // takes this transaction.
    db::Transaction main_{dbs_.system()};
    RecordingDialogService dialogs_;
    TDCiselniky window_{dbs_.system(), main_, dialogs_};

    QStringList groups() {
        db::Transaction tx(dbs_.system(), db::TxKind::ReadList);
        InterniCiselniky rules(dbs_.system(), tx, dialogs_);
        return rules.Skupiny();
    }
};

TEST_F(TDCiselnikyTest, ShowsGroupsAndTheRowsOfTheSelectedOne) {
    window_.show();
    EXPECT_EQ(window_.windowTitle(), QStringLiteral("Interní číselníky programu"));
    window_.selectSkupina(QStringLiteral("MJ"));
    // MJ holds 13 rows in the test data, and the first of them has the value ks.
    EXPECT_EQ(window_.radky().rowCount(), 13);
    EXPECT_EQ(
        window_.radky().data(window_.radky().index(0, CiselnikRadkyModel::Hodnota)).toString(),
        QStringLiteral("ks"));
    EXPECT_EQ(window_.kopieAction()->text(),
              QStringLiteral("Kompletní kopie skupiny do jiné skupiny"));
}

TEST_F(TDCiselnikyTest, CancelledCopyCopiesNothing) {
    window_.show();
    window_.selectSkupina(QStringLiteral("MJ"));
    QString proposed;
    // The callback stands in for the question that asks for the new ID. It records the proposal it
    // is given, and returning nullopt cancels the copy.
    window_.setAskNewId([&](const QString& proposal) -> std::optional<QString> {
        proposed = proposal;
        return std::nullopt;
    });
    const QStringList before = groups();
    window_.kopieAction()->trigger();
    // The proposal is the group ID with 1 appended: MJ gives MJ1.
    EXPECT_EQ(proposed, QStringLiteral("MJ1"));
    EXPECT_EQ(groups(), before);
}

TEST_F(TDCiselnikyTest, ConfirmedCopyShowsTheNewGroup) {
    window_.show();
    window_.selectSkupina(QStringLiteral("ZP_UHRADA"));
    // Accepts the proposal unchanged, so the copy is named ZP_UHRADA1.
    window_.setAskNewId([](const QString& proposal) -> std::optional<QString> { return proposal; });
    window_.kopieAction()->trigger();
    EXPECT_TRUE(groups().contains(QStringLiteral("ZP_UHRADA1")));
    EXPECT_EQ(window_.currentSkupina(), QStringLiteral("ZP_UHRADA1"));
    // The window switches to the new group, which holds the 5 copied rows.
    EXPECT_EQ(window_.radky().rowCount(), 5);
}

TEST_F(TDCiselnikyTest, InsertAddsARowAndCtrlDeleteRemovesItAfterAsking) {
    window_.show();
    window_.selectSkupina(QStringLiteral("DOPRAVA"));
    window_.radkyView()->setFocus();
    // Insert adds a fifth row to DOPRAVA's 4. The count is asserted before the delete, so a failed
    // insert cannot pass as a delete check.
    QTest::keyClick(window_.radkyView(), Qt::Key_Insert);
    ASSERT_EQ(window_.radky().rowCount(), 5);
    // The recording service answers Yes to the next question, which is the confirmation that
    // Ctrl+Delete asks.
    dialogs_.answer(DialogButton::Yes);
    QTest::keyClick(window_.radkyView(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(window_.radky().rowCount(), 4);
    EXPECT_EQ(dialogs_.texts(), QStringList{QStringLiteral("Smazat záznam?")});
}

// A row moved into another group (a new one) leaves the shown group, and the group list
// shows the new group at once.
TEST_F(TDCiselnikyTest, ARowMovedToAnotherGroupLeavesTheShownOne) {
    window_.show();
    window_.selectSkupina(QStringLiteral("DOPRAVA"));
    ASSERT_EQ(window_.radky().rowCount(), 4);
    auto* list = qobject_cast<QStringListModel*>(window_.skupinyView()->model());
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->stringList().contains(QStringLiteral("DOPRAVA2")));
    // Changing the Id column of row 0 to another group moves the row: the model drops it from
    // DOPRAVA and the group list gains DOPRAVA2 without a reload.
    EXPECT_TRUE(window_.radky().setData(window_.radky().index(0, CiselnikRadkyModel::Id),
                                        QStringLiteral("DOPRAVA2")));
    EXPECT_EQ(window_.radky().rowCount(), 3);
    EXPECT_EQ(window_.currentSkupina(), QStringLiteral("DOPRAVA"));
    EXPECT_TRUE(list->stringList().contains(QStringLiteral("DOPRAVA2")));
    window_.selectSkupina(QStringLiteral("DOPRAVA2"));
    EXPECT_EQ(window_.radky().rowCount(), 1);
}

// A database that cannot be reached: the window shows the error and stays empty, and the
// rows model keeps its reset signals paired.
TEST_F(TDCiselnikyTest, AnUnreachableDatabaseIsShownNotThrown) {
    // Disconnected before show, so every read the window makes meets the broken connection.
    dbs_.system().disconnect();
    // Each about-to-reset adds one and each reset takes one away; 0 at the end means every begun
    // reset was finished even though loading failed.
    int resets = 0;
    QObject::connect(&window_.radky(), &QAbstractItemModel::modelAboutToBeReset, [&] { ++resets; });
    QObject::connect(&window_.radky(), &QAbstractItemModel::modelReset, [&] { --resets; });
    EXPECT_NO_THROW(window_.show());
    EXPECT_NO_THROW(window_.radky().setSkupina(QStringLiteral("MJ")));
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(window_.radky().rowCount(), 0);
    ASSERT_FALSE(dialogs_.shown().isEmpty());
    for (const auto& shown : dialogs_.shown()) EXPECT_EQ(shown.type, DialogType::Error);
}

}  // namespace
