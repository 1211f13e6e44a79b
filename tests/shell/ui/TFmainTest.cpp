/*
 * Checks that building the main window with a startup progress sink sets the program title and
 * reports exactly one initialization line to that sink.
 */
#include <gtest/gtest.h>

#include "core/startup/StartupProgress.h"
#include "shell/ui/TFmain.h"

namespace {

struct LineRecorder : StartupProgress {
    void appendLine(const QString& line) override { lines << line; }
    QStringList lines;
};

}  // namespace

TEST(TFmainTest, FrameCarriesTheProgramTitleAndReportsItsStart) {
    LineRecorder startup;
    TFmain window(&startup);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("V-ORKA SQL 2026"));
    EXPECT_EQ(startup.lines, QStringList{QStringLiteral("FMAIN: inicializace OK")});
}
