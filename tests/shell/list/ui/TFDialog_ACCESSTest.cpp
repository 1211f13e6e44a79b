#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

#include <gtest/gtest.h>

#include "shell/list/ui/TFDialog_ACCESS.h"

namespace {

QPushButton* buttonFor(TFDialog_ACCESS& d, const QString& digit) {
    for (QPushButton* b : d.digitButtons)
        if (b->text() == digit) return b;
    return nullptr;
}

// Shows the dialog, types the text and presses the button; the dialog's result.
int answer(TFDialog_ACCESS& d, const std::function<QString(const ConfirmationCode&)>& typed,
           const std::function<QString(const ConfirmationCode&)>& digit) {
    d.show();
    QTest::keyClicks(d.Edit2, typed(d.current()));
    buttonFor(d, digit(d.current()))->click();
    return d.result();
}

}  // namespace

TEST(TFDialog_ACCESSTest, OnlyTheExactCodeWithItsDigitConfirms) {
    QRandomGenerator random(7);
    const auto code = [](const ConfirmationCode& c) { return c.code(); };
    const auto right = [](const ConfirmationCode& c) { return c.digit(); };
    const auto wrong = [](const ConfirmationCode& c) {
        return QString::number((c.digit().toInt() + 1) % 10);
    };
    const auto lower = [](const ConfirmationCode& c) { return c.code().toLower(); };
    const struct {
        std::function<QString(const ConfirmationCode&)> typed, digit;
        int result;
    } cases[] = {
        {code, right, QDialog::Accepted},
        {lower, right, QDialog::Rejected},
        {code, wrong, QDialog::Rejected},
        {[](const ConfirmationCode& c) { return c.code().left(4); }, right, QDialog::Rejected},
    };
    for (const auto& c : cases) {
        TFDialog_ACCESS d(nullptr, &random);
        d.setWarning(QStringLiteral(
            "Funkce VYMAŽE všechna DATA v této databázi\nBEZ MOŽNOSTI obnovení !!!"));
        EXPECT_EQ(answer(d, c.typed, c.digit), c.result);
        EXPECT_FALSE(d.isVisible());
    }
}

TEST(TFDialog_ACCESSTest, EachShowingDrawsFiveLettersAToTAndADigitBelowNine) {
    QRandomGenerator random(11);
    QStringList codes;
    for (int i = 0; i < 50; ++i) {
        TFDialog_ACCESS d(nullptr, &random);
        d.show();
        const QString code = d.Edit1->text();
        EXPECT_EQ(code.size(), 5);
        for (QChar ch : code) EXPECT_TRUE(ch >= u'A' && ch <= u'T') << code.toStdString();
        EXPECT_LE(d.Panel1->text().toInt(), 8);
        EXPECT_TRUE(d.Edit2->text().isEmpty());
        codes << code + d.Panel1->text();
        d.reject();
    }
    codes.removeDuplicates();
    EXPECT_GT(codes.size(), 45);
}
