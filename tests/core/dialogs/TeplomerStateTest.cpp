/*
 * Tests the state behind a two-bar progress display. SetRanges sets each bar's minimum and
 * maximum, ShowStep updates the bars' texts and positions and says whether a repaint is due, and
 * deactivated() tells the window what to do when it loses activation, depending on the aborted and
 * finished flags that shown() clears.
 */
#include <gtest/gtest.h>

#include "core/dialogs/TeplomerState.h"

namespace {

TEST(TeplomerStateTest, RangesWithZeroMaximumStayAsTheyAre) {
    TeplomerState state;
    // A zero maximum leaves that bar's range unchanged: bar 2 keeps 0 to 100, and later bar 1
    // keeps 7.
    state.SetRanges(0, 7, 0, 0);
    EXPECT_EQ(state.bar1().maximum, 7);
    EXPECT_EQ(state.bar2().minimum, 0);
    EXPECT_EQ(state.bar2().maximum, 100);
    // Bar 2 moves to 10..20, and its position is raised to the new minimum, 10.
    state.SetRanges(0, 0, 10, 20);
    EXPECT_EQ(state.bar1().maximum, 7);
    EXPECT_EQ(state.bar2().minimum, 10);
    EXPECT_EQ(state.bar2().position, 10);
}

TEST(TeplomerStateTest, EmptyTextLeavesItsBarAlone) {
    TeplomerState state;
    state.ShowStep("Krok 1", 1, "Položka", 40);
    // An empty first text leaves bar 1's text and position as they were, while bar 2 still
    // updates.
    state.ShowStep("", 5, "Další", 60);
    EXPECT_EQ(state.bar1().text, "Krok 1");
    EXPECT_EQ(state.bar1().position, 1);
    EXPECT_EQ(state.bar2().text, "Další");
    EXPECT_EQ(state.bar2().position, 60);
    state.ShowStep("Krok 2", 500, "", 0);
    EXPECT_EQ(state.bar1().position, 100);  // kept inside the range
    EXPECT_EQ(state.bar2().position, 60);
}

TEST(TeplomerStateTest, AMillionRowsRepaintOnlyOnNewStepsAndAtIntervals) {
    TeplomerState state;
    // With an hour between timed repaints, a million calls return true only twice, once for each
    // new step text.
    state.setRepaintInterval(60 * 60 * 1000);
    state.SetRanges(0, 2, 0, 1000000);
    int repaints = 0;
    for (int step = 1; step <= 2; ++step) {
        const QString stepText = QStringLiteral("Krok %1").arg(step);
        for (int row = 0; row < 500000; ++row)
            repaints += state.ShowStep(stepText, step, QStringLiteral("řádek"), row) ? 1 : 0;
    }
    EXPECT_EQ(repaints, 2);
    EXPECT_EQ(state.bar2().position, 499999);
    // An interval of 0 makes every call repaint.
    state.setRepaintInterval(0);
    EXPECT_TRUE(state.ShowStep("", 0, "x", 1));
}

TEST(TeplomerStateTest, LosingActivationComesBackUntilFinished) {
    TeplomerState state;
    state.shown();
    state.ShowStep("Krok", 50, "Řádek", 70);
    // Shown and not finished, so losing activation asks to show the window again.
    EXPECT_EQ(state.deactivated(), TeplomerState::Deactivation::ShowAgain);
    state.abort();
    EXPECT_TRUE(state.aborted());
    EXPECT_EQ(state.deactivated(), TeplomerState::Deactivation::Nothing);
    // Once finished, losing activation resets both bars and the text.
    state.setFinished(true);
    EXPECT_EQ(state.deactivated(), TeplomerState::Deactivation::Reset);
    EXPECT_EQ(state.bar1().text, "");
    EXPECT_EQ(state.bar1().position, 0);
    EXPECT_EQ(state.bar2().position, 0);
    // Showing again clears the aborted and finished flags.
    state.shown();
    EXPECT_FALSE(state.aborted());
    EXPECT_FALSE(state.finished());
}

}  // namespace
