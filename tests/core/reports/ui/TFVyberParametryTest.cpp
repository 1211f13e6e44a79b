/*
 * Drives the TFVyberParametry dialog through ask, which blocks until a button closes the dialog. A
 * zero-delay timer queued before ask runs the scripted steps once the dialog's loop starts, then
 * clicks Button1, which makes ask return true, or Button2, which makes it return false. The cases
 * check that only requested inputs are enabled, that presets fill the period from Akt_program.rok
 * and the creation date, and that typed dates are normalised. They also check that OK is refused
 * while a date field holds no date. Tests that change the global Akt_program.rok restore it at the
 * end.
 */
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/reports/ui/TFVyberParametry.h"
#include "core/startup/ProgramState.h"
#include "platform/ui/DateEdit.h"

namespace {

TEST(TFVyberParametryTest, ShowsTheAskedInputsAndReturnsTheirValuesUnlessCancelled) {
    const QString year = Akt_program.rok;
    // The accounting year the presets use. The dialog's date argument is its creation date.
    Akt_program.rok = QStringLiteral("2025");
    TFVyberParametry dialog(nullptr, QDate(2026, 1, 15));
    ParameterRequest request;
    request.period = true;
    request.periodLabel = QStringLiteral("Období dokladů");
    request.check[1] = true;
    request.checkLabel[1] = QStringLiteral("Jen uzavřené");
    ParameterValues values;
    // Runs only after ask has started the dialog, since ask does not return until a button is
    // clicked.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(dialog.PObdobi->isEnabled());
        EXPECT_FALSE(dialog.Datum1->isEnabled());
        EXPECT_FALSE(dialog.CHB[0]->isEnabled());
        EXPECT_EQ(dialog.LObdobi->text(), u"Období dokladů"_qs);
        // Row 2 with year 2025 and creation month January gives December 2024.
        dialog.RadioGroup1->setCurrentRow(
            2);  // "Minulý měsíc": the creation month, the accounting year
        EXPECT_EQ(dialog.Obdobi1->text(), "01.12.2024");
        // After F4 in the to field, from comes back as 1.1.1980 instead of the preset's start, as
        // the checks after ask show.
        QTest::keyClick(dialog.Obdobi2, Qt::Key_F4);
        // A date typed in another form is handed on as "d.M.yyyy".
        dialog.Obdobi2->setText(QStringLiteral("31. 12. 25"));
        dialog.CHB[1]->setChecked(true);
        dialog.Button1->click();
    });
    // OK returns true and fills values, with from normalised to d.M.yyyy as well.
    EXPECT_TRUE(dialog.ask(request, values));
    EXPECT_EQ(values.from, "1.1.1980");
    EXPECT_EQ(values.to, "31.12.2025");
    EXPECT_TRUE(values.check[1]);
    EXPECT_EQ(values.checkCaption[1], u"Jen uzavřené"_qs);
    EXPECT_FALSE(dialog.PObdobi->isEnabled());  // disabled again after use

    // Cancel returns false and leaves values as the earlier OK set them.
    QTimer::singleShot(0, &dialog, [&] { dialog.Button2->click(); });
    EXPECT_FALSE(dialog.ask(request, values));
    EXPECT_EQ(values.from, "1.1.1980");  // the values stay for the next use
    Akt_program.rok = year;
}

// Choosing the preset already highlighted (a click) or leaving the list fills the period again
// over dates typed since.
TEST(TFVyberParametryTest, ThePresetChosenAgainRefillsThePeriod) {
    const QString year = Akt_program.rok;
    Akt_program.rok = QStringLiteral("2025");
    TFVyberParametry dialog(nullptr, QDate(2026, 1, 15));
    ParameterRequest request;
    request.period = true;
    ParameterValues values;
    QStringList seen;
    // Making the dialog active lets the focus moves below deliver focus events.
    QTimer::singleShot(0, &dialog, [&] {
        QApplication::setActiveWindow(&dialog);
        QListWidget* presets = dialog.RadioGroup1;
        // The click below hits the item that is already current, so it brings no row change.
        EXPECT_EQ(presets->currentRow(), 1);  // "Tento měsíc"
        dialog.Obdobi1->setText(QStringLiteral("5.1.2025"));
        QTest::mouseClick(presets->viewport(), Qt::LeftButton, {},
                          presets->visualItemRect(presets->item(1)).center());
        // The click refilled from with the month's start in year 2025, over the typed date.
        seen << dialog.Obdobi1->text();
        dialog.Obdobi1->setText(QStringLiteral("5.1.2025"));
        // Focus enters the list and leaves it for the to field, and leaving the list refills from
        // again.
        presets->setFocus();
        dialog.Obdobi2->setFocus();
        seen << dialog.Obdobi1->text();
        dialog.Button2->click();
    });
    // Cancelled by the timer; only the recorded texts matter.
    dialog.ask(request, values);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("01.01.2025"), QStringLiteral("01.01.2025")}));
    Akt_program.rok = year;
}

// The period's dates are the program's date edit: F2 opens the calendar, and OK is not taken
// while a date field holds no date.
TEST(TFVyberParametryTest, ThePeriodsDatesOpenACalendarAndOkWantsRealDates) {
    TFVyberParametry dialog(nullptr, QDate(2026, 3, 15));
    ParameterRequest request;
    request.period = true;
    ParameterValues values;
    bool refused = false;
    QTimer::singleShot(0, &dialog, [&] {
        // Confirms that the from field is the program's DateEdit, whatever type the member is
        // declared with.
        auto* from = qobject_cast<DateEdit*>(static_cast<QWidget*>(dialog.Obdobi1));
        ASSERT_NE(from, nullptr);
        QTest::keyClick(from, Qt::Key_F2);
        ASSERT_NE(from->calendar(), nullptr);
        EXPECT_TRUE(from->calendar()->isVisible());
        // Activating a day in the calendar writes it into the from field.
        Q_EMIT from->calendar()->activated(QDate(2026, 3, 2));
        // 31 February is no date, so this OK must leave the dialog open.
        dialog.Obdobi2->setText("31.2.20");
        dialog.Button1->click();
        // Still visible means the first click did not close it.
        refused = dialog.isVisible();
        dialog.Obdobi2->setText("31.3.2026");
        dialog.Button1->click();
    });
    EXPECT_TRUE(dialog.ask(request, values));
    EXPECT_TRUE(refused);
    // The calendar's date is handed on unpadded as 2.3.2026.
    EXPECT_EQ(values.from, "2.3.2026");
    EXPECT_EQ(values.to, "31.3.2026");
}

}  // namespace
