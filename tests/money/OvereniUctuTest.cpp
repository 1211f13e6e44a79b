/*
 * Checks OvereniUctu's account and bank-code checks. Each part of "prefix-number" is weighed
 * modulo 11 on its own, and format faults come back as messages in the order of the parts. A
 * failed sum or an unknown code gives a false verdict with no message. The file also checks that
 * the bool overloads show those messages through a dialog service, and that the system database's
 * code list holds the expected bank codes.
 */
#include <gtest/gtest.h>

#include "money/OvereniUctu.h"
#include "platform/db/Transaction.h"
#include "support/RecordingDialogService.h"
#include "support/TestDatabases.h"

namespace {

const QString kDlouhe = QStringLiteral("Číslo je dlouhé (>10)");
const QString kZnaky = QStringLiteral("Číslo obsahuje jiné než povolené znaky (0..9)");
const QString kPomlcky = QStringLiteral("Číslo obsahuje více než jednu pomlčku");
const QString kPredcisli = QStringLiteral("Předčíslí účtu je dlouhé (>6)");
const QString kCtyrmistny = QStringLiteral("Kód banky musí být 4-místný");

struct UcetCase {
    const char* ucet;
    bool ok;
    QStringList zpravy;
};

TEST(OvereniUctuTest, AccountNumbersAreCheckedByModulo11InEachPart) {
    // Worked: 123457 with weights 10,5,8,4,2,1 from the right gives 10+10+24+16+10+7 = 77 = 7·11,
    // so it passes, while 123456 gives 76 and fails. For the ten-digit 2000145399 the sum is
    // 12+10+20+40+12+18+9 = 121 = 11·11. The prefix 19 gives 2+9 = 11; 18 gives 10.
    const UcetCase cases[] = {
        {"123457", true, {}},             // 154 from the left, 77 from the right
        {"123456", false, {}},
        {"19-123457", true, {}},
        {"19-123456", false, {}},
        {"18-123457", false, {}},
        {"19-123457-1", false, {kPomlcky}},
        {"0", true, {}},
        {"", true, {}},
        {"-123457", true, {}},            // empty prefix
        {"19-", true, {}},
        {"2000145399", true, {}},         // ten digits, weights 6,3,7,9,10,5,8,4,2,1
        {"0000000019", true, {}},         // leading zeros do not change the verdict
        {"12345678901", false, {kDlouhe}},
        {"123 457", false, {kZnaky}},
        {"12a457", false, {kZnaky}},
        {"000019-2000145399", true, {}},  // six-digit prefix
        // A prefix has at most six digits even when its sum would pass.
        {"1000010-2000145399", false, {kPredcisli}},
        // Both parts are checked and both faults shown.
        {"12345678901-12345678901", false, {kDlouhe, kDlouhe}},
        {"1234567-12345678901", false, {kPredcisli, kDlouhe}},
    };
    // Both the verdict and the message list are compared, so a checksum failure (false, no
    // message) is told apart from a format fault.
    for (const UcetCase& c : cases) {
        const auto v = OvereniUctu::OverCisloUctu(QString::fromUtf8(c.ucet));
        EXPECT_EQ(v.ok, c.ok) << c.ucet;
        EXPECT_EQ(v.zpravy, c.zpravy) << c.ucet;
    }
}

TEST(OvereniUctuTest, OnePartRefusesAHyphenAndLongText) {
    // Given a hyphen, the one-part check fails with its internal-error message instead of
    // splitting the text.
    EXPECT_EQ(OvereniUctu::OverModulo11(QStringLiteral("19-1")).zpravy,
              QStringList{QStringLiteral("Interní chyba ověřování MODULO 11")});
    EXPECT_FALSE(OvereniUctu::OverModulo11(QStringLiteral("19-1")).ok);
    EXPECT_FALSE(OvereniUctu::OverModulo11(QStringLiteral("12345678901")).ok);
    // A part of the standard's six-digit prefix weights 10,5,8,4,2,1 from the right.
    EXPECT_TRUE(OvereniUctu::OverModulo11(QStringLiteral("000019")).ok);
    EXPECT_TRUE(OvereniUctu::OverModulo11(QStringLiteral("19")).ok);
}

TEST(OvereniUctuTest, BankCodesAreFourDigitsFromTheList) {
    // A code that is well-formed but not in this set fails with no message; only length and
    // non-digit faults give one.
    const QSet<QString> kody{QStringLiteral("0800"), QStringLiteral("3030")};
    struct Case {
        const char* kod;
        bool ok;
        QStringList zpravy;
    };
    const Case cases[] = {
        {"0800", true, {}},  {"3030", true, {}},          {"0801", false, {}},
        {"080", false, {kCtyrmistny}},  {"08000", false, {kCtyrmistny}},
        {"", false, {kCtyrmistny}},     {"08a0", false, {kZnaky}},
    };
    for (const Case& c : cases) {
        const auto v = OvereniUctu::OverKodBanky(QString::fromUtf8(c.kod), kody);
        EXPECT_EQ(v.ok, c.ok) << c.kod;
        EXPECT_EQ(v.zpravy, c.zpravy) << c.kod;
    }
}

TEST(OvereniUctuTest, TheMessagesAreShownThroughTheDialogService) {
    RecordingDialogService dialogs;
    // The bool form returns the verdict and shows the same messages, in the same order, through
    // the dialog service.
    EXPECT_FALSE(OvereniUctu::OverCisloUctu(QStringLiteral("1234567-12345678901"), dialogs));
    EXPECT_EQ(dialogs.texts(), (QStringList{kPredcisli, kDlouhe}));
    dialogs.clear();
    EXPECT_TRUE(OvereniUctu::OverCisloUctu(QStringLiteral("19-123457"), dialogs));
    EXPECT_FALSE(OvereniUctu::OverKodBanky(QStringLiteral("0801"), {QStringLiteral("0800")}, dialogs));
    // Neither the valid account nor the unknown bank code showed a dialog.
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST(OvereniUctuTest, TheSystemCodeListKnowsEveryCzechBankCode) {
    TestDatabases dbs;
    db::Transaction tx(dbs.system());
    // KodyBank reads the code list from the system database within the given transaction.
    const QSet<QString> kody = OvereniUctu::KodyBank(dbs.system(), tx);
    const QStringList ocekavane = QStringLiteral(
        "0100 0300 0600 0710 0800 2010 2020 2030 2050 2060 2070 2100 2200 2210 2220 2240 2250 "
        "2600 2700 3020 3500 4000 4300 5000 5400 5500 5800 6000 6100 6200 6210 6300 6700 6800 "
        "7910 7940 7950 7960 7970 7980 7990 8030 8040 8060 8090 8150 8200 2310 3030")
                                      .split(u' ');
    for (const QString& kod : ocekavane) {
        EXPECT_TRUE(kody.contains(kod)) << kod.toStdString();
        EXPECT_TRUE(OvereniUctu::OverKodBanky(kod, kody).ok) << kod.toStdString();
    }
    EXPECT_FALSE(kody.contains(QStringLiteral("0801")));
    // Format joins account and bank code with a slash.
    EXPECT_EQ(OvereniUctu::Format(QStringLiteral("19-123457"), QStringLiteral("0800")),
              QStringLiteral("19-123457/0800"));
}

}  // namespace
