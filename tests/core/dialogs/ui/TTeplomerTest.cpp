/*
 * Tests the TTeplomer progress window. SetRanges and ShowStep fill its labels and two bars, and
 * Button1 sets the aborted flag. finish() hides the window and clears it, and start() clears the
 * flag again.
 */
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/dialogs/ui/TTeplomer.h"

namespace {

TEST(TTeplomerTest, ShowsStepsAndTheAbortButtonSetsTheFlag) {
    TTeplomer window;
    // A repaint interval of 0 lets the widgets be checked right after each ShowStep.
    window.state().setRepaintInterval(0);
    window.start();
    window.SetRanges(0, 7, 0, 0);
    window.ShowStep("", 0, "Položka ABC", 40);
    EXPECT_EQ(window.Label1->text(), "");
    EXPECT_EQ(window.ProgressBar1->maximum(), 7);
    EXPECT_EQ(window.Label2->text(), u"Položka ABC"_qs);
    EXPECT_EQ(window.ProgressBar2->value(), 40);

    EXPECT_FALSE(window.aborted());
    QTest::mouseClick(window.Button1, Qt::LeftButton);
    EXPECT_TRUE(window.aborted());

    window.finish();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.Label2->text(), "");
    EXPECT_EQ(window.ProgressBar2->value(), 0);
    window.start();
    EXPECT_FALSE(window.aborted());
}

}  // namespace
