/*
 * Checks that MachineTagOf turns an identifier into two groups of four uppercase hex digits, the
 * same each time, without the identifier's opening digits, and different when one character
 * changes; MachineTag() has that form too and is stable.
 */
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "core/startup/MachineTag.h"

TEST(MachineTag, TwoGroupsOfFourHexDigitsThatHideTheIdentifier) {
    const QRegularExpression form(QStringLiteral("^[0-9A-F]{4} - [0-9A-F]{4}$"));
    const QString tag = MachineTagOf("0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(form.match(tag).hasMatch()) << tag.toStdString();
    EXPECT_FALSE(tag.contains(QStringLiteral("0123")));
    EXPECT_EQ(tag, MachineTagOf("0123456789abcdef0123456789abcdef"));
    EXPECT_NE(tag, MachineTagOf("0123456789abcdef0123456789abcdee"));
    EXPECT_TRUE(form.match(MachineTag()).hasMatch());
    EXPECT_EQ(MachineTag(), MachineTag());
}
