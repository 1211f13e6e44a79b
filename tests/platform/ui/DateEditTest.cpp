#include <QApplication>
#include <QCalendarWidget>
#include <QTest>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "platform/ui/DateEdit.h"
#include "support/RecordingDialogService.h"

namespace {

QString typed(const QString& keys) {
    DateEdit e;
    QTest::keyClicks(&e, keys);
    return e.text();
}

TEST(DateEditTest, AnImpossibleDayOrMonthIsRefusedWhereItIsTyped) {
    EXPECT_EQ(typed("31.02.2026"), "31.02.2026");  // kept as typed, to be named in full
    EXPECT_EQ(typed("31.4.2026"), "31.4.2026");
    EXPECT_EQ(typed("29.2.2028"), "29.2.2028");  // a leap day
    EXPECT_EQ(typed("32.1.2026"), "3.1.2026");   // no day 32: the "2" is refused
    EXPECT_EQ(typed("1.13.2026"), "1.1.2026");   // no month 13
    EXPECT_EQ(typed("1a.3.x2026"), "1.3.2026");  // only digits and dots
    EXPECT_EQ(DateEdit::parse("1.3.26"), QDate(2026, 3, 1));
    EXPECT_EQ(DateEdit::parse("31.2.2026"), std::nullopt);
    EXPECT_EQ(DateEdit::parse(""), std::nullopt);
}

TEST(DateEditTest, AWholeDateTypedOverTheShownOneIsTakenAsTyped) {
    for (const auto& [keys, date] : {std::pair{"01.01.2026", QDate(2026, 1, 1)},
                                     std::pair{"5. 3. 2026", QDate(2026, 3, 5)},
                                     std::pair{"15. 12. 2026", QDate(2026, 12, 15)},
                                     std::pair{"31.3.26", QDate(2026, 3, 31)}}) {
        DateEdit e;
        e.setDate(QDate(2025, 12, 15));
        e.selectAll();
        QTest::keyClicks(&e, QString::fromLatin1(keys));
        EXPECT_EQ(e.text(), QString::fromLatin1(keys));
        EXPECT_EQ(e.date(), date) << keys;
        EXPECT_EQ(e.dateText(), DateEdit::format(date));
    }
}

TEST(DateEditTest, LeavingAFieldThatHoldsNoDatePutsBackItsDateWithAWarning) {
    RecordingDialogService dialogs;
    DialogService::setInstance(&dialogs);
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* date = new DateEdit(&w);
    auto* other = new DateEdit(&w);
    layout->addWidget(date);
    layout->addWidget(other);
    date->setText("1.3.2026");
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    date->setFocus();
    date->selectAll();
    QTest::keyClicks(date, "31.02.2026");
    EXPECT_FALSE(date->isValidInput());
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(date->text(), "1.3.2026");
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.texts().front().contains("\"31.02.2026\""));
    DialogService::setInstance(nullptr);
}

TEST(DateEditTest, F2OpensACalendarWithTheWeekendsMarked) {
    DateEdit e;
    e.setText("5.3.2026");
    e.show();
    QTest::keyClick(&e, Qt::Key_F2);
    QCalendarWidget* calendar = e.calendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 3, 5));
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
    EXPECT_EQ(calendar->windowTitle(), "Zvolte datum");
    const QColor weekday = calendar->weekdayTextFormat(Qt::Wednesday).foreground().color();
    for (Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday}) {
        const QTextCharFormat f = calendar->weekdayTextFormat(day);
        EXPECT_NE(f.foreground().color(), weekday);
        EXPECT_EQ(f.fontWeight(), QFont::Bold);
    }
    // Esc closes it unchanged; a day picked becomes the field's date.
    QTest::keyClick(calendar, Qt::Key_Escape);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(e.text(), "5.3.2026");
    QTest::keyClick(&e, Qt::Key_F2);
    Q_EMIT calendar->activated(QDate(2026, 3, 7));
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(e.text(), "7.3.2026");
    EXPECT_EQ(e.date(), QDate(2026, 3, 7));
}

}  // namespace
