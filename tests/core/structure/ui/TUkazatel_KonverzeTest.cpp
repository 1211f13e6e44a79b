/*
 * Drives the TUkazatel_Konverze progress window through a Tobj_UpdateFB runner and checks when the
 * window appears, what it shows and how often it repaints. The runner passes steps, lines and
 * clearing on to the window only when Zobrazovat is set. The window delays showing itself through
 * Timer1 and limits repaints to one per kRepaintIntervalMs, yet after HideProgress it still holds
 * the last line it was sent.
 */
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "core/structure/Tobj_UpdateFB.h"
#include "core/structure/ui/TUkazatel_Konverze.h"

namespace {

TEST(TUkazatel_KonverzeTest, AppearsThroughItsTimerAndShowsStepLineAndStatement) {
    TUkazatel_Konverze window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ukazatel průběhu konverze datových struktur"));
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);

    Tobj_UpdateFB runner(&window);
    runner.Zobrazovat = true;
    runner.ShowStep(QStringLiteral("Konverze z verze 8 na verzi 9"));
    // ShowStep only starts Timer1; the window shows itself when the timer fires, which is polled
    // here for up to 40 × 50 = 2000 ms.
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.Timer1.isActive());
    for (int i = 0; i < 40 && !window.isVisible(); ++i) QTest::qWait(50);
    ASSERT_TRUE(window.isVisible());

    runner.ShowLine(QStringLiteral("[ řádek 0] ×"));
    window.showStatement(QStringLiteral("CREATE TABLE A (X INTEGER)"));
    // Waiting one repaint interval plus 30 ms lets the pending repaint run before the labels are
    // read.
    QTest::qWait(TUkazatel_Konverze::kRepaintIntervalMs + 30);  // painted once idle
    EXPECT_EQ(window.Label1->text(), QStringLiteral("Konverze z verze 8 na verzi 9"));
    EXPECT_EQ(window.Label2->text(), QStringLiteral("[ řádek 0] ×"));
    EXPECT_EQ(window.Memo1->toPlainText(), QStringLiteral("CREATE TABLE A (X INTEGER)"));
    runner.ClearMemo();
    runner.HideProgress();
    EXPECT_TRUE(window.Memo1->toPlainText().isEmpty());
    EXPECT_FALSE(window.isVisible());
}

TEST(TUkazatel_KonverzeTest, RepaintsAtMostEveryFiftyMillisecondsAndPaintsTheFinalState) {
    TUkazatel_Konverze window;
    window.show();
    Tobj_UpdateFB runner(&window);
    runner.Zobrazovat = true;
    QElapsedTimer clock;
    clock.start();
    QString last;
    for (int i = 0; i < 20000; ++i) {
        last = QStringLiteral("[ řádek %1] ×").arg(i);
        runner.ShowLine(last);
    }
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(window.repaints(), 1);
    // The 20000 calls may repaint at most once per interval: a loop of 230 ms with a 50 ms
    // interval allows 230 / 50 + 1 = 5 repaints.
    EXPECT_LE(window.repaints(), elapsed / TUkazatel_Konverze::kRepaintIntervalMs + 1);
    runner.HideProgress();
    // After HideProgress, Label2 holds the very last line, not one left from an earlier repaint.
    EXPECT_EQ(window.Label2->text(), last);
}

TEST(TUkazatel_KonverzeTest, StaysHiddenWhenTheRunnerIsNotAskedToShowProgress) {
    TUkazatel_Konverze window;
    Tobj_UpdateFB runner(&window);
    // Zobrazovat keeps its default here, so ShowStep neither shows the window nor sets Label1.
    runner.ShowStep(QStringLiteral("Založení nové firemní databáze"));
    QTest::qWait(200);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.Label1->text().isEmpty());
}

}  // namespace
