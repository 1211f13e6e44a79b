/*
 * Drives the trial-balance options dialog through form types 1, 2 and 3. It checks which boxes
 * each type ticks or locks, that an empty start date refuses the choice, and how F4, F3 and F2
 * fill the two date fields. It also checks the options an accepted choice yields.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "books_double/ui/PeriodEdits.h"
#include "books_double/ui/TFVyberObratovaPredvaha.h"
#include "support/RecordingDialogService.h"

namespace {

TEST(OptionDialogs, TrialBalanceModesKeysAndRefusedDates) {
    RecordingDialogService dialogs;
    TFVyberObratovaPredvaha d;
    // Typ_formulare is applied when the dialog shows: type 3's message only appears at show(). So
    // the type is set before show().
    d.Typ_formulare = 1;
    d.show();
    EXPECT_TRUE(d.chb_pocatky->isChecked());
    EXPECT_FALSE(d.chb_pocatky->isEnabled());
    EXPECT_FALSE(d.EZakazka->isEnabled());
    EXPECT_FALSE(d.chb_provozni->isEnabled());
    // An empty date keeps the dialog open with its message.
    d.bt_vybratClick();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Datum OD je potřeba vyplnit... ")});
    // F4 in "Datum OD": from 1980; F3 in "Datum DO": only its year's end; F2: the period dialog.
    d.period->year = 2025;
    QTest::keyClick(d.period->DateEdit1, Qt::Key_F4);
    EXPECT_EQ(d.period->DateEdit1->text() + u' ' + d.period->DateEdit2->text(), "01.01.1980 31.12.2025");
    d.period->DateEdit1->setText(QStringLiteral("5.3.2025"));
    d.period->year = 2026;
    // F3 leaves the typed 5.3.2025 alone and sets only the end, from the new year 2026.
    QTest::keyClick(d.period->DateEdit2, Qt::Key_F3);
    EXPECT_EQ(d.period->DateEdit1->text() + u' ' + d.period->DateEdit2->text(), "5.3.2025 31.12.2026");
    // askPeriod supplies the F2 period without a window; the accepted options read it back as
    // 1.4.2026 to 30.6.2026.
    d.period->askPeriod = [] { return std::optional(std::pair{QStringLiteral("01.04.2026"), QStringLiteral("30.06.2026")}); };
    QTest::keyClick(d.period->DateEdit2, Qt::Key_F2);
    d.EStred->setText(QStringLiteral("002"));
    d.bt_vybratClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const TrialBalanceOptions o = d.options();
    EXPECT_EQ(o.from, QDate(2026, 4, 1));
    EXPECT_EQ(o.to, QDate(2026, 6, 30));
    EXPECT_EQ(o.centre, "002");
    // Type 1 leaves analytic on without the test touching any box.
    EXPECT_TRUE(o.analytic);

    TFVyberObratovaPredvaha closing;
    closing.Typ_formulare = 2;
    closing.show();
    EXPECT_TRUE(closing.chb_pocatky->isEnabled());
    EXPECT_TRUE(closing.chb_provozni->isChecked());
    TFVyberObratovaPredvaha unknown;
    unknown.Typ_formulare = 3;
    // Cleared so the only recorded text is the one that form type 3 raises on show.
    dialogs.clear();
    unknown.show();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("NENÍ URČEN TYP TOHOTO FORMULÁŘE...")});
}

}  // namespace
