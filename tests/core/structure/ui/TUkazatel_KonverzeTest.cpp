#include "core/structure/ui/TUkazatel_Konverze.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "core/structure/Tobj_UpdateFB.h"

namespace {

TEST(TUkazatel_KonverzeTest, AppearsThroughItsTimerAndShowsStepLineAndStatement) {
    TUkazatel_Konverze window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ukazatel průběhu konverze datových struktur"));
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);

    Tobj_UpdateFB runner(&window);
    runner.Zobrazovat = true;
    runner.ShowStep(QStringLiteral("Konverze z verze 8 na verzi 9"));
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.Timer1.isActive());
    for (int i = 0; i < 40 && !window.isVisible(); ++i) QTest::qWait(50);
    ASSERT_TRUE(window.isVisible());

    runner.ShowLine(QStringLiteral("[ řádek 0] ×"));
    window.showStatement(QStringLiteral("CREATE TABLE A (X INTEGER)"));
    EXPECT_EQ(window.Label1->text(), QStringLiteral("Konverze z verze 8 na verzi 9"));
    EXPECT_EQ(window.Label2->text(), QStringLiteral("[ řádek 0] ×"));
    EXPECT_EQ(window.Memo1->toPlainText(), QStringLiteral("CREATE TABLE A (X INTEGER)"));
    runner.ClearMemo();
    EXPECT_TRUE(window.Memo1->toPlainText().isEmpty());
    runner.HideProgress();
    EXPECT_FALSE(window.isVisible());
}

TEST(TUkazatel_KonverzeTest, StaysHiddenWhenTheRunnerIsNotAskedToShowProgress) {
    TUkazatel_Konverze window;
    Tobj_UpdateFB runner(&window);
    runner.ShowStep(QStringLiteral("Založení nové firemní databáze"));
    QTest::qWait(200);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.Label1->text().isEmpty());
}

}  // namespace
