#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "platform/ui/Calculator.h"

namespace {

class CalculatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        layout->addWidget(field);
        layout->addWidget(new QLineEdit(&window));
        Calculator::attach(field);
        QObject::connect(field, &QLineEdit::editingFinished, [this] { finishedWith = field->text(); });
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }
    Calculator* calculator() const { return Calculator::of(field); }

    QWidget window;
    QLineEdit* field = nullptr;
    QString finishedWith;
};

TEST_F(CalculatorTest, EnterWritesTheResultIntoTheFieldEscLeavesItAsItWas) {
    const struct {
        const char* field;
        const char* typed;
        Qt::Key last;
        const char* result;  // the field's text then
        bool open;           // the calculator still shown
    } cases[] = {
        {"", "12*3", Qt::Key_Return, "36", false},
        {"0", "1,5*3", Qt::Key_Enter, "4,5", false},
        {"100", "*3", Qt::Key_Return, "300", false},  // an operator goes on from the field's number
        {"100", "7", Qt::Key_Return, "7", false},     // a digit starts anew
        {"42", "5+5", Qt::Key_Escape, "42", false},
        {"42", "5/0", Qt::Key_Return, "42", true},  // said in the calculator, nothing written
        {"42", "", Qt::Key_Return, "42", false},
    };
    for (const auto& c : cases) {
        field->setText(QString::fromUtf8(c.field));
        finishedWith.clear();
        QTest::keyClick(field, Qt::Key_F2);
        ASSERT_TRUE(calculator()->isVisible()) << c.typed;
        if (!*c.typed) calculator()->display()->clear();
        QTest::keyClicks(calculator()->display(), QString::fromUtf8(c.typed));
        QTest::keyClick(calculator()->display(), c.last);
        EXPECT_EQ(field->text(), QString::fromUtf8(c.result)) << c.typed;
        EXPECT_EQ(calculator()->isVisible(), c.open) << c.typed;
        if (!c.open) EXPECT_EQ(calculator()->display()->text(), QString()) << c.typed;
        if (c.open) {
            EXPECT_EQ(calculator()->errorLabel()->text(), u"Dělení nulou");
            QTest::keyClick(calculator()->display(), Qt::Key_Escape);
            EXPECT_FALSE(calculator()->isVisible());
        } else if (c.last != Qt::Key_Escape && *c.typed) {
            // The window's rules see the result as typed into the field and left.
            EXPECT_EQ(finishedWith, QString::fromUtf8(c.result)) << c.typed;
        }
    }
}

TEST_F(CalculatorTest, ItsKeysClickedWorkAsTyped) {
    QTest::keyClick(field, Qt::Key_F2);
    for (const char* key : {"1", "2", "×", "3", "="}) calculator()->press(QString::fromUtf8(key));
    EXPECT_EQ(calculator()->display()->text(), u"36");
    for (const char* key : {"÷", "8", "−", "0", ",", "5"}) calculator()->press(QString::fromUtf8(key));
    calculator()->press(QStringLiteral("OK"));
    EXPECT_EQ(field->text(), u"4");
    EXPECT_FALSE(calculator()->isVisible());
}

// A field of an amount keeps four decimals: the result is carried exactly and written
// rounded to them; a number too large is said, and nothing is written.
TEST_F(CalculatorTest, TheResultIsWrittenRoundedToTheFieldsDecimals) {
    auto* amount = new QLineEdit(&window);
    window.layout()->addWidget(amount);
    Calculator::attach(amount, 4);
    const struct {
        const char* typed;
        const char* result;  // the field's text then
        const char* error;   // said in the calculator, which stays open
    } cases[] = {
        {"1/3*3", "1", ""},
        {"100/3*3", "100", ""},
        {"10/3", "3,3333", ""},
        {"2/3", "0,6667", ""},
        {"99999999999999", "7", "Číslo je příliš velké"},
    };
    for (const auto& c : cases) {
        amount->setText(QStringLiteral("7"));
        amount->setFocus();
        QTest::keyClick(amount, Qt::Key_F2);
        Calculator* calc = Calculator::of(amount);
        ASSERT_TRUE(calc->isVisible()) << c.typed;
        calc->display()->clear();
        QTest::keyClicks(calc->display(), QString::fromUtf8(c.typed));
        QTest::keyClick(calc->display(), Qt::Key_Return);
        EXPECT_EQ(amount->text(), QString::fromUtf8(c.result)) << c.typed;
        EXPECT_EQ(calc->errorLabel()->text(), QString::fromUtf8(c.error)) << c.typed;
        if (calc->isVisible()) QTest::keyClick(calc->display(), Qt::Key_Escape);
    }
}

TEST_F(CalculatorTest, AReadOnlyFieldOpensNoCalculator) {
    field->setText(QStringLiteral("5"));
    field->setReadOnly(true);
    QTest::keyClick(field, Qt::Key_F2);
    EXPECT_FALSE(calculator()->isVisible());
    EXPECT_EQ(field->text(), u"5");
}

}  // namespace
