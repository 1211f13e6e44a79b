#include <QStringList>

#include <gtest/gtest.h>

#include "documents/FirstNumberPrompt.h"
#include "support/RecordingDialogService.h"

namespace {

// A typed first number is taken only as a whole number of the series' digits.
TEST(FirstNumberPromptTest, OnlyDigitsOfTheSeriesLengthAreTaken) {
    const struct {
        const char* typed;
        int minDigits;
        bool taken;
    } cases[] = {{"202600", 6, true}, {" 2026001 ", 6, true},    {"UZA2026", 6, false},
                 {"12345", 6, false}, {"12345678901", 6, false}, {"00100", 5, true},
                 {"12ab", 5, false},  {"12abc", 5, false},       {"1234", 5, false},
                 {"-1234", 5, false}};
    for (const auto& c : cases)
        EXPECT_EQ(
            FirstNumberPrompt::refusal(QString::fromLatin1(c.typed), c.minDigits, 10).isEmpty(),
            c.taken)
            << c.typed;
}

// What was typed is named as it stands, a "%2" in it included, beside the series' rule.
TEST(FirstNumberPromptTest, TheRefusalNamesTheTypedTextAsItStands) {
    EXPECT_EQ(FirstNumberPrompt::refusal(QStringLiteral("%2x"), 5, 10),
              QStringLiteral("\"%2x\" nelze použít jako první číslo řady - zadejte 5 až 10 číslic "
                             "(bez písmen a jiných znaků)."));
}

// "12ab" is refused aloud and the prompt asked again with it; a number then is taken, a
// cancel or an empty answer leaves the series' own first number.
TEST(FirstNumberPromptTest, AWrongAnswerIsRefusedAloudAndAskedAgain) {
    const struct {
        QList<std::optional<QString>> answers;
        std::optional<QString> result;
        int warnings;
    } cases[] = {
        {{QStringLiteral("12ab"), QStringLiteral("00100")}, QStringLiteral("00100"), 1},
        {{QStringLiteral("12ab"), std::nullopt}, std::nullopt, 1},
        {{QStringLiteral("")}, std::nullopt, 0},
        {{std::nullopt}, std::nullopt, 0},
        {{QStringLiteral(" 00042 ")}, QStringLiteral("00042"), 0},
    };
    for (const auto& c : cases) {
        RecordingDialogService dialogs;
        QList<std::optional<QString>> answers = c.answers;
        QStringList proposals;
        const auto result = FirstNumberPrompt::ask(
            [&](const QString&, const QString&, const QString& proposal) {
                proposals << proposal;
                return answers.takeFirst();
            },
            dialogs, QStringLiteral("První číslo dokladové řady VFA"),
            QStringLiteral("Číslo - 5 a více číslic"), QStringLiteral("00001"), 5, 10);
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(answers.isEmpty());
        ASSERT_EQ(dialogs.texts().size(), c.warnings);
        if (c.warnings) {
            EXPECT_TRUE(
                dialogs.texts().first().startsWith(QStringLiteral("\"12ab\" nelze použít")));
            EXPECT_EQ(proposals, (QStringList{QStringLiteral("00001"), QStringLiteral("12ab")}));
        }
    }
}

}  // namespace
