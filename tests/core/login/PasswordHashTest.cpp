/*
 * Checks PasswordHash round trips: hash gives an argon2id string under 128 characters that does
 * not contain the password, verify accepts only the exact password, and a fresh hash needs no
 * rehash. Equal passwords hash differently through their salt, and malformed stored text never
 * verifies.
 */
#include <gtest/gtest.h>

#include "core/login/PasswordHash.h"

TEST(PasswordHashTest, VerifiesOnlyTheRightPassword) {
    for (const QString& password :
         {QString(), QStringLiteral("heslo"), QStringLiteral("Žluťoučký kůň")}) {
        SCOPED_TRACE(password.toStdString());
        const QString stored = PasswordHash::hash(password);
        EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
        EXPECT_LT(stored.size(), 128) << "fits UZIVATEL.HESLO";
        if (!password.isEmpty()) {
            EXPECT_FALSE(stored.contains(password));
        }
        EXPECT_TRUE(PasswordHash::verify(password, stored));
        // A single appended character must already fail verification.
        EXPECT_FALSE(PasswordHash::verify(password + u'x', stored));
        EXPECT_FALSE(PasswordHash::needsRehash(stored));
    }
}

TEST(PasswordHashTest, SaltMakesEqualPasswordsDiffer) {
    const QString a = PasswordHash::hash(QStringLiteral("heslo"));
    const QString b = PasswordHash::hash(QStringLiteral("heslo"));
    EXPECT_NE(a, b);
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("heslo"), b));
}

TEST(PasswordHashTest, MalformedStoredTextNeverMatches) {
    for (const QString& stored : {QString(), QStringLiteral("heslo"),
                                  QStringLiteral("$argon2id$v=19$"), QString(200, u'a')})
        EXPECT_FALSE(PasswordHash::verify(QStringLiteral("heslo"), stored));
}
