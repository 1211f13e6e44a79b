/*
 * Tests for the main window: its title and the one line it reports through a recording
 * StartupProgress, and its placement. The placement is read from the [Hlavni_okno] section of the
 * program's INI file when the window shows, and written back there when it closes. The INI file is
 * put in a temporary folder by pointing the program's base directory at it. WindowPlacement::read
 * is also checked directly against malformed stored values.
 */
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/files/IniFile.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "core/startup/StartupProgress.h"
#include "shell/mainwindow/WindowPlacement.h"
#include "shell/mainwindow/ui/TFmain.h"

namespace {

// Keeps every line the window passes to appendLine, in order, so a test can compare the whole
// startup report at once.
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

// The placement of the main window comes from VORKA.INI [Hlavni_okno] and goes back there
// when the window closes; a placement off the screen is brought onto it.
TEST(TFmainTest, ThePlacementIsRestoredAndSavedInTheProgramsIniFile) {
    QTemporaryDir folder;
    Akt_program.basedir = folder.path();
    const QString section = QStringLiteral("Hlavni_okno");
    {
        IniFile ini(IniFilePath());
        ini.writeInteger(section, QStringLiteral("ShowCmd"), 1);
        ini.writeString(section, QStringLiteral("NormPos"), QStringLiteral("30,40,730,540"));
        ASSERT_TRUE(ini.save());
    }
    {
        TFmain window;
        window.setLoginOnShow(false);
        window.show();
        EXPECT_FALSE(window.isMaximized());
        EXPECT_EQ(window.geometry(), QRect(30, 40, 700, 500));
        // Moving to 50,60 with size 600x450 must be saved as 50,60,650,510, the right and bottom
        // being left plus width and top plus height.
        window.setGeometry(50, 60, 600, 450);
        window.close();
    }
    IniFile saved(IniFilePath());
    EXPECT_EQ(saved.readString(section, QStringLiteral("NormPos"), {}),
              QStringLiteral("50,60,650,510"));
    EXPECT_EQ(saved.readInteger(section, QStringLiteral("ShowCmd"), 0), 1);
    {
        TFmain window;
        window.setLoginOnShow(false);
        window.showMaximized();
        window.close();
    }
    // After closing maximized the stored ShowCmd is 3, against 1 for the normal window closed
    // before.
    EXPECT_EQ(IniFile(IniFilePath()).readInteger(section, QStringLiteral("ShowCmd"), 0), 3);
    {
        IniFile ini(IniFilePath());
        ini.writeInteger(section, QStringLiteral("ShowCmd"), 1);
        // 5000,5000 lies off any screen, so the window is moved into the screen's available area
        // while keeping the stored 700x500 size.
        ini.writeString(section, QStringLiteral("NormPos"), QStringLiteral("5000,5000,5700,5500"));
        ini.save();
        TFmain window;
        window.setLoginOnShow(false);
        window.show();
        ASSERT_NE(window.screen(), nullptr);
        EXPECT_TRUE(window.screen()->availableGeometry().contains(window.geometry()));
        EXPECT_EQ(window.geometry().size(), QSize(700, 500));
    }
    Akt_program = {};
}

TEST(TFmainTest, AnUnusableStoredPlacementIsIgnored) {
    QTemporaryDir folder;
    IniFile ini(folder.filePath(QStringLiteral("VORKA.INI")));
    // An empty value, only three numbers, right and bottom smaller than left and top, and
    // non-numeric text must each give no placement.
    for (const char* text : {"", "1,2,3", "10,10,5,5", "a,b,c,d"}) {
        ini.writeString(QStringLiteral("Hlavni_okno"), QStringLiteral("NormPos"),
                        QString::fromLatin1(text));
        EXPECT_FALSE(WindowPlacement::read(ini, QStringLiteral("Hlavni_okno"))) << text;
    }
}
