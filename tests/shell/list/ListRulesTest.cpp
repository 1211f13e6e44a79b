/*
 * Pins down the pure helpers of ListRules used by list windows. These cover copy-ID proposals, the
 * encoding of picked values, the keys under which a user's row and sort are stored, the letters
 * that disable actions, and the wheel and centring arithmetic.
 */
#include <gtest/gtest.h>

#include "shell/list/ListRules.h"

TEST(ListRulesTest, CopyIdProposals) {
    const struct {
        const char* oldId;
        const char* proposal;
    } cases[] = {
        {"FA-0099", "FA-0100"},   {"A/9", "A/10"}, {"ABC", "ABC-1"},  {"A-0", "A-0-1"},
        {"2024_007", "2024_008"}, {"15", "16"},    {"X.99", "X.100"}, {"A-", "A--1"},
    };
    // A trailing number keeps its width when raised ("0099" to "0100"). No number, or a trailing 0
    // as in "A-0", gets "-1" appended.
    for (const auto& c : cases)
        EXPECT_EQ(ListRules::proposeCopyId(QString::fromUtf8(c.oldId)).toStdString(), c.proposal)
            << c.oldId;
}

TEST(ListRulesTest, PickEncodingWithThePrecedingByte) {
    // The separator is the single character 0xDF, written before every value when more than one is
    // encoded.
    const QChar s = ListRules::kPickSeparator;
    EXPECT_EQ(s.unicode(), 0xDF);
    EXPECT_EQ(ListRules::encodePick({QStringLiteral("P001")}), QStringLiteral("P001"));
    EXPECT_EQ(ListRules::encodePick({QStringLiteral("001"), QStringLiteral("P001")}),
              QString(s) + QStringLiteral("001") + s + QStringLiteral("P001"));
    EXPECT_EQ(
        ListRules::decodePick(QString(s) + QStringLiteral("001") + s + QStringLiteral("P001")),
        (QStringList{QStringLiteral("001"), QStringLiteral("P001")}));
    // Text without a leading separator decodes as one value.
    EXPECT_EQ(ListRules::decodePick(QStringLiteral("P001")), QStringList{QStringLiteral("P001")});
}

TEST(ListRulesTest, KeysCodesAndDisabledLetters) {
    EXPECT_EQ(
        ListRules::positionKey(QStringLiteral("7"), QStringLiteral("001"), QStringLiteral("ADR")),
        QStringLiteral("7;001;ADR"));
    // The sort key holds only the user and the view prefixed with TRIDENI_, with no cost centre.
    EXPECT_EQ(ListRules::sortKey(QStringLiteral("7"), QStringLiteral("ADR")),
              QStringLiteral("7;TRIDENI_ADR"));
    EXPECT_EQ(ListRules::viewCode({}, {}, QStringLiteral("MAJET")), QStringLiteral("MAJET"));
    EXPECT_EQ(ListRules::viewCode({}, QStringLiteral("VFA"), QStringLiteral("Vydané faktury")),
              QStringLiteral("VFA"));
    // Eleven parts are cut to ten.
    EXPECT_EQ(ListRules::splitPosition(QStringLiteral("1;2;3;4;5;6;7;8;9;10;11")).size(), 10);
    EXPECT_TRUE(ListRules::splitPosition({}).isEmpty());
    const QString disabled = QStringLiteral("ZTSDOK");
    // Both the disabled and the enabled actions are checked against the same letters.
    EXPECT_TRUE(ListRules::isDisabled(disabled, ListRules::Action::Delete));
    EXPECT_TRUE(ListRules::isDisabled(disabled, ListRules::Action::Copy));
    EXPECT_FALSE(ListRules::isDisabled(disabled, ListRules::Action::Find));
    EXPECT_FALSE(ListRules::isDisabled(disabled, ListRules::Action::GoTo));
}

TEST(ListRulesTest, WheelAndCentring) {
    // The sign flips and 120 units give 13 rows; 60 gives 6, not 6.5 rounded up.
    EXPECT_EQ(ListRules::wheelRows(120), -13);
    EXPECT_EQ(ListRules::wheelRows(-120), 13);
    EXPECT_EQ(ListRules::wheelRows(60), -6);
    // Unflagged, the offset is (rows - 1) / 2 rounded half to even, so 21 gives 10.
    EXPECT_EQ(ListRules::centreOffset(5, 21, false), 10);
    EXPECT_EQ(ListRules::centreOffset(5, 20, false), 10);  // 9.5 to even
    EXPECT_EQ(ListRules::centreOffset(5, 22, false), 10);  // 10.5 to even
    EXPECT_EQ(ListRules::centreOffset(5, 21, true), 4);
}
