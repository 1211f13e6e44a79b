/*
 * Drives the confirmation dialog the way a user would, through its code field, its digit buttons
 * and Esc. It checks the answer the dialog records, how it breaks the warning into lines and the
 * codes it draws. Each dialog takes a seeded random generator, so the drawn codes are the same on
 * every run. The answer helper shows the dialog before it reads the code, because each showing
 * draws the code that the typed text and the pressed digit are derived from.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

#include <gtest/gtest.h>

#include "shell/list/ui/TFDialog_ACCESS.h"

namespace {

QPushButton* buttonFor(TFDialog_ACCESS& d, const QString& digit) {
    // Finds the digit button by its caption and returns nullptr when no button shows that digit.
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
        // Gives the next digit round the dial, e.g. 3 gives 4 and 9 gives 0, so it never matches
        // the right digit.
        return QString::number((c.digit().toInt() + 1) % 10);
    };
    // The drawn letters are upper case (A to T), so the lower-case form differs from the code and
    // shows that the comparison is case-sensitive.
    const auto lower = [](const ConfirmationCode& c) { return c.code().toLower(); };
    using Answer = ConfirmationCode::Answer;
    const struct {
        std::function<QString(const ConfirmationCode&)> typed, digit;
        int result;
        Answer answer;
    } cases[] = {
        {code, right, QDialog::Accepted, Answer::Confirmed},
        {lower, right, QDialog::Rejected, Answer::WrongCode},
        {code, wrong, QDialog::Rejected, Answer::WrongCode},
        {[](const ConfirmationCode& c) { return c.code().left(4); }, right, QDialog::Rejected,
         Answer::WrongCode},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh dialog, but all of them draw from the one generator, so each case
        // answers a new code.
        TFDialog_ACCESS d(nullptr, &random);
        d.setWarning(QStringLiteral(
            "Funkce VYMAŽE všechna DATA v této databázi\nBEZ MOŽNOSTI obnovení !!!"));
        EXPECT_EQ(answer(d, c.typed, c.digit), c.result);
        EXPECT_EQ(d.answer(), c.answer);
        // Any button press closes the dialog, a wrong answer included.
        EXPECT_FALSE(d.isVisible());
    }
    // Closed without a button (Esc, the window's cross): cancelled, even after a wrong try.
    TFDialog_ACCESS d(nullptr, &random);
    // The first try is wrong and closes the dialog; showing the dialog again and pressing Esc must
    // turn the recorded answer into Cancelled.
    answer(d, code, wrong);
    d.show();
    QTest::keyClick(d.Edit2, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.answer(), Answer::Cancelled);
}

// The callers' warnings break their lines with "\r" (or "\r\n", "\n"): each part is a line of
// its own in the dialog, as tall as the same lines given with "\n".
TEST(TFDialog_ACCESSTest, EveryLineBreakOfTheWarningStartsANewLine) {
    const QString first = QStringLiteral("Funkce VYMAŽE všechna DATA CELÉHO STŘEDISKA ");
    const QString second = QStringLiteral("BEZ MOŽNOSTI obnovení !!!");
    TFDialog_ACCESS d;
    d.resize(700, 400);
    d.show();
    const auto height = [&](const QString& warning) {
        d.setWarning(warning);
        // The label's height at its laid-out width grows with the number of lines it shows.
        return d.label_upozorneni->heightForWidth(d.label_upozorneni->width());
    };
    const int oneLine = height(first);
    const int twoLines = height(first + u'\n' + second);
    ASSERT_GT(twoLines, oneLine);
    for (const QString& breakText : {QStringLiteral("\r"), QStringLiteral("\r\n")}) {
        EXPECT_EQ(height(first + breakText + second), twoLines);
        EXPECT_EQ(d.label_upozorneni->text().split(u'\n'), (QStringList{first, second}));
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
        // Closes each dialog before the next one is made.
        d.reject();
    }
    codes.removeDuplicates();
    // After duplicates are removed, more than 45 of the 50 draws must be distinct, which allows at
    // most four repeats.
    EXPECT_GT(codes.size(), 45);
}
