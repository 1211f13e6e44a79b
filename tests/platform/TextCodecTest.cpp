#include <gtest/gtest.h>

#include "platform/textcodec/TextCodec.h"

namespace {

const QString kCzech = QStringLiteral(u"Příliš žluťoučký kůň úpěl ďábelské ódy ĚŠČŘŽÝÁÍÉŮÚŤĎŇ");

TEST(TextCodecTest, RoundTripsCzechInEveryCodePage) {
    for (CodePage page : {CodePage::Windows1250, CodePage::Latin2, CodePage::Kamenicky}) {
        const QByteArray bytes = TextCodec::encode(kCzech, page);
        EXPECT_EQ(bytes.size(), kCzech.size());
        EXPECT_EQ(TextCodec::decode(bytes, page), kCzech) << int(page);
    }
}

TEST(TextCodecTest, UsesThePublishedBytes) {
    EXPECT_EQ(TextCodec::encode(u"Šš", CodePage::Windows1250), QByteArray("\x8A\x9A"));
    EXPECT_EQ(TextCodec::encode(u"Ččô", CodePage::Latin2), QByteArray("\xAC\x9F\x93"));
    EXPECT_EQ(TextCodec::encode(u"ČčŮů", CodePage::Kamenicky), QByteArray("\x80\x87\xA6\x96"));
    // Kamenický shares the box-drawing half of CP437.
    EXPECT_EQ(TextCodec::decode("\xC4\xCD", CodePage::Kamenicky), QStringLiteral(u"─═"));
}

TEST(TextCodecTest, ReplacesWhatTheCodePageLacks) {
    EXPECT_EQ(TextCodec::encode(u"a€b", CodePage::Latin2), QByteArray("a?b"));
    EXPECT_EQ(TextCodec::encode(u"a€b", CodePage::Kamenicky, '_'), QByteArray("a_b"));
    EXPECT_EQ(TextCodec::decode("a\x81"
                                "b",
                                CodePage::Windows1250),
              QStringLiteral(u"a\uFFFDb"));
}

}  // namespace
